// resources/CureSettingsDialogRes.h
#pragma once

// The dialog's template id; the ids after it name its controls.
#define IDD_CURE_SETTINGS 186
#define IDT_CURE_NOTE 1941
#define IDG_CURE_MODE 1942
#define IDC_CURE_NO_RESTART 1943
#define IDC_CURE_PROMPT 1944
#define IDC_CURE_AUTO_RESTART 1945
