// ui/shell_choosers_win32.h
// The settings pages' file and folder choosers on the shell's dialogs.
#pragma once

#include "ui/settings_sheet_host.h"

namespace zorva::ui {

class ShellChoosers final : public SettingsChoosers {
public:
    bool ChooseFolder(void* owner, const std::string& title, std::string* folder) override;
    bool ChooseFile(void* owner, const FileChooserRequest& request, std::string* path) override;
};

}  // namespace zorva::ui
