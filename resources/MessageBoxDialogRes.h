// resources/MessageBoxDialogRes.h
// The program's message box. The controls are placed when the box knows its
// texts; the layout below gives its minimum size and the buttons' size.
#pragma once

#define IDD_MESSAGE_BOX 100
#define IDC_BOX_ICON 1001
#define IDT_BOX_HEADING 1002
#define IDT_BOX_TEXT 1003
#define IDT_BOX_NOTE 1004
#define IDC_BOX_SEPARATOR 1005
// The buttons by their place counted from the right.
#define IDB_BOX_BUTTON1 1011
#define IDB_BOX_BUTTON2 1012
#define IDB_BOX_BUTTON3 1013
#define IDB_BOX_BUTTON4 1014
