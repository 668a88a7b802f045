// config/ini_file.h
// Reading and writing the INI file zorva32.ini (RunState().iniPath).
//
// Reading takes [Common] first and [Windows] second, so [Windows] wins; lines
// before the first header belong to both. Writing rewrites only [Windows]
// (first in the file) and keeps every other section as it found it.
// Platform-independent (the file is reached through Platform()).
#pragma once

#include "config/main_settings.h"
#include "config/process_settings.h"

namespace zorva::config {

// Reads the file into `record` (the current scan settings when null) and
// `settings` (the process-wide settings when null). Returns 0 at once when
// reading is switched off (NI), -1 when the file cannot be opened, else the
// number of entries in the invalid line list.
int ReadIniFile(ZorvaMainSettings* record, ProcessSettings* settings = nullptr);

// Writes the file from `record` (the current scan settings when null) and
// `settings` (the process-wide settings when null). 0 on success, -1 when the
// file cannot be created or written (it is then left as it was, as far as the
// platform allows).
int WriteIniFile(ZorvaMainSettings* record, ProcessSettings* settings = nullptr);

}  // namespace zorva::config
