// resources/ScanPathDialogRes.h
#pragma once

// The dialog's template id; the two ids after it name its controls.
#define IDD_SCAN_PATH 170
#define IDC_SCAN_PATH_TEXT 1701
#define IDB_SCAN_PATH_BROWSE 1702
