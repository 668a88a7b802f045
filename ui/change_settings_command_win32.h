// ui/change_settings_command_win32.h
// "Change settings" of the main window: the settings sheet on the main
// window's host, its layout values and the shell's choosers.
#pragma once

#include <windows.h>

#include "config/window_layout_values.h"
#include "ui/main_window_host.h"

namespace zorva::ui {

// Shows the sheet modally while holding the scan job's lock; does nothing
// when the lock cannot be taken. `layout` holds the window's CheckBattery
// and UseSettings values, which the General page changes.
void RunChangeSettingsCommand(HWND owner, MainWindowHost& host, config::WindowLayoutValues& layout);

}  // namespace zorva::ui
