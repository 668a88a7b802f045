// resources/MainWindowRes.h
// The main window: its menu, accelerators, the view with the tab area, the
// report list and its buttons, and the selection page.
#pragma once

#define IDR_MAINFRAME 130
#define IDD_ZORVA_VIEW 131
#define IDD_SCAN_PAGE 132
#define IDB_SCAN_START_ON 133
#define IDB_SCAN_START_OFF 134
#define IDB_SCAN_PAUSE_ON 135
#define IDB_SCAN_PAUSE_OFF 136
#define IDB_SCAN_STOP_ON 137
#define IDB_SCAN_STOP_OFF 138
#define IDB_SCAN_PICTURE 139

// The view.
#define IDC_VIEW_TABS 1301
#define IDC_REPORT_LIST 1302
#define IDC_SELECT_ALL 1303
#define IDC_CURE 1304
#define IDC_RENAME 1305
#define IDC_MOVE 1306
#define IDC_DELETE 1307
#define IDC_PROGRESS 1308
#define IDC_STATUS_BAR 1309

// The selection page.
#define IDC_MODE_EXPRESS 1321
#define IDC_MODE_COMPLETE 1322
#define IDC_MODE_CUSTOM 1323
#define IDC_DRIVE_TREE 1324
#define IDC_MODE_DESCRIPTION 1325
#define IDC_SCAN_PICTURE 1326
#define IDC_SCAN_START 1327
#define IDC_SCAN_PAUSE 1328
#define IDC_SCAN_STOP 1329

// Commands without a menu item (the menu's own commands are those of
// i18n/language_menu.h).
#define ID_VIEW_DISK_TREE 33001
#define ID_VIEW_STATISTICS 33002
#define ID_SCAN_START 33003
#define ID_SCAN_STOP 33004
#define ID_SCAN_PAUSE 33005
#define ID_SCAN_MEMORY 33006
#define ID_TEST_STARTUP 33007
#define ID_NEXT_PANE 33008
#define ID_CONTEXT_HELP 33009
#define ID_HELP_F1 33010
#define ID_LANGUAGE_POPUP 33011
