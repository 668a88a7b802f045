// ui/menu_seam_win32.h
// The menu texts and the Language popup on the main window's real menu.
#pragma once

#include <windows.h>

#include "i18n/language_menu.h"

namespace zorva::ui {

class CMenuSeam final : public i18n::MenuSeam {
public:
    CMenuSeam(HWND frame, HMENU bar) : frame_(frame), bar_(bar) {}
    void ClearLanguagePopup() override;
    void AppendLanguageItem(uint32_t command, const std::string& text) override;
    void CheckLanguageItem(uint32_t command) override;
    void SetItemText(uint32_t command, const std::string& text) override;
    void SetPopupText(i18n::MenuPopup popup, const std::string& text) override;
    void RedrawMenuBar() override;

    // The Language popup (inside "&Settings"), and the item that opens it.
    HMENU LanguagePopup() const;

private:
    HWND frame_;
    HMENU bar_;
};

}  // namespace zorva::ui
