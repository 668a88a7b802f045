// resources/PromptDialogRes.h
// The prompt window that asks about an action on one object.
#pragma once

#define IDD_PROMPT 190
#define IDC_PROMPT_PICTURE 1001
#define IDE_PROMPT_OBJECT 1002
#define IDE_PROMPT_DETAIL 1003
#define IDT_PROMPT_QUESTION 1004
// The buttons by their place counted from the right, as a box's custom texts are.
#define IDB_PROMPT_BUTTON1 1011
#define IDB_PROMPT_BUTTON2 1012
#define IDB_PROMPT_BUTTON3 1013
#define IDB_PROMPT_BUTTON4 1014
