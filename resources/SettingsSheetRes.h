// resources/SettingsSheetRes.h
#pragma once

// The sheet's template id; the ids after it are its tabs and apply button.
#define IDD_SETTINGS_SHEET 180
#define IDC_SHEET_TABS 1801
#define IDB_SHEET_APPLY 1802
