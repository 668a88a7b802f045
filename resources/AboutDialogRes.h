// resources/AboutDialogRes.h
#pragma once

// The dialog's template id; the ids below name its banner and controls.
#define IDD_ABOUT 110
#define IDR_ABOUT_BANNER 111
#define IDC_ABOUT_BANNER 1101
#define IDT_ABOUT_TITLE 1102
#define IDT_ABOUT_VERSION 1103
#define IDC_ABOUT_COMPONENTS 1104
