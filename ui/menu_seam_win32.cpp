// ui/menu_seam_win32.cpp
#include "ui/menu_seam_win32.h"

namespace zorva::ui {
namespace {

// The popups of the menu bar, in order; Language is the last item of Settings.
constexpr int kFilePosition = 0;
// Positions, not command ids, of the bar's popups.
constexpr int kSettingsPosition = 1;
constexpr int kHelpPosition = 2;

void SetTextByPosition(HMENU menu, int position, const std::string& text)
{
    // MIIM_STRING changes only the item's text; the cast is needed because the structure's field
    // is a non-const pointer.
    MENUITEMINFOA item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<char*>(text.c_str());
    // TRUE makes the second argument a position, not a command id.
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &item);
}

}  // namespace

HMENU CMenuSeam::LanguagePopup() const
{
    // The Language popup is the submenu of the Settings popup's last item; a count of zero or less
    // (an error) yields null.
    HMENU settings = GetSubMenu(bar_, kSettingsPosition);
    const int count = GetMenuItemCount(settings);
    return count > 0 ? GetSubMenu(settings, count - 1) : nullptr;
}

void CMenuSeam::ClearLanguagePopup()
{
    HMENU popup = LanguagePopup();
    // Position 0 is deleted repeatedly until the popup is empty.
    while (popup != nullptr && GetMenuItemCount(popup) > 0)
        DeleteMenu(popup, 0, MF_BYPOSITION);
}

void CMenuSeam::AppendLanguageItem(uint32_t command, const std::string& text)
{
    if (HMENU popup = LanguagePopup())
        AppendMenuA(popup, MF_STRING, command, text.c_str());
}

void CMenuSeam::CheckLanguageItem(uint32_t command)
{
    HMENU popup = LanguagePopup();
    const int count = popup != nullptr ? GetMenuItemCount(popup) : 0;
    if (count <= 0)
        return;
    // The radio range runs from the first to the last item's command ids, so the chosen command
    // gets the mark and the rest lose it.
    const UINT first = GetMenuItemID(popup, 0);
    const UINT last = GetMenuItemID(popup, count - 1);
    CheckMenuRadioItem(popup, first, last, command, MF_BYCOMMAND);
}

void CMenuSeam::SetItemText(uint32_t command, const std::string& text)
{
    MENUITEMINFOA item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<char*>(text.c_str());
    // FALSE looks the item up by command id in the bar and its submenus.
    SetMenuItemInfoA(bar_, command, FALSE, &item);
}

void CMenuSeam::SetPopupText(i18n::MenuPopup popup, const std::string& text)
{
    switch (popup) {
    case i18n::MenuPopup::kFile:
        SetTextByPosition(bar_, kFilePosition, text);
        break;
    case i18n::MenuPopup::kSettings:
        SetTextByPosition(bar_, kSettingsPosition, text);
        break;
    case i18n::MenuPopup::kLanguage: {
        HMENU settings = GetSubMenu(bar_, kSettingsPosition);
        // The Language item is the last item of Settings, hence count minus one.
        SetTextByPosition(settings, GetMenuItemCount(settings) - 1, text);
        break;
    }
    case i18n::MenuPopup::kHelp:
        SetTextByPosition(bar_, kHelpPosition, text);
        break;
    }
}

void CMenuSeam::RedrawMenuBar()
{
    // Redraws the bar so the changed popup texts appear.
    DrawMenuBar(frame_);
}

}  // namespace zorva::ui
