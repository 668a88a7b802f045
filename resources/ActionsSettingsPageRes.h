// resources/ActionsSettingsPageRes.h
#pragma once

#define IDD_ACTIONS_SETTINGS_PAGE 183
#define IDG_ACTIONS_OBJECTS 1851
#define IDG_ACTIONS_MALWARE 1852
#define IDG_ACTIONS_PACKAGES 1853
// The eleven kinds in the page's order (ui/action_choices.h ActionKind): the
// label of kind n is IDT_ACTIONS_LABEL0 + n, its list IDC_ACTIONS_LIST0 + n.
#define IDT_ACTIONS_LABEL0 1860
#define IDC_ACTIONS_LIST0 1880
#define IDC_ACTIONS_PROMPT 1854
#define IDT_ACTIONS_RENAME 1855
#define IDC_ACTIONS_RENAME 1856
#define IDT_ACTIONS_MOVE 1857
#define IDC_ACTIONS_MOVE 1858
#define IDB_ACTIONS_MOVE_BROWSE 1859
#define IDB_ACTIONS_ADVANCED 1899
