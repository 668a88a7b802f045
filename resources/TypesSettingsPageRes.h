// resources/TypesSettingsPageRes.h
#pragma once

#define IDD_TYPES_SETTINGS_PAGE 182
#define IDG_TYPES_MODE 1831
// The four mode radios in ScanFiles order: all, by type, by format (hidden), by masks.
#define IDC_TYPES_MODE0 1832
#define IDC_TYPES_MODE1 1833
#define IDC_TYPES_MODE2 1834
#define IDC_TYPES_MODE3 1835
#define IDC_TYPES_TEXT 1836
#define IDC_TYPES_LIST 1837
#define IDB_TYPES_ADD 1838
#define IDB_TYPES_DELETE 1839
#define IDB_TYPES_DEFAULT 1840
#define IDC_TYPES_ARCHIVES 1841
#define IDC_TYPES_MAIL 1842
#define IDC_TYPES_PACKED 1843
