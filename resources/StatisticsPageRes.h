// resources/StatisticsPageRes.h
#pragma once

#define IDD_STATISTICS_PAGE 150
#define IDT_STAT_SHOW_FOR 1501
#define IDC_STAT_SELECTOR 1502
#define IDB_STAT_CLEAR 1503
#define IDG_STAT_OBJECTS 1504
#define IDG_STAT_ACTIONS 1505
#define IDG_STAT_TIME 1506
#define IDT_STAT_SCAN_TIME_LABEL 1507
#define IDT_STAT_SCAN_TIME 1508
#define IDT_STAT_SPEED_LABEL 1509
#define IDT_STAT_SPEED 1510
// The counter rows in the page's order (Scanned .. Hacktools, Cured .. Ignored):
// the label of row n is IDT_STAT_LABEL0 + n, its value IDT_STAT_VALUE0 + n.
#define IDT_STAT_LABEL0 1520
#define IDT_STAT_VALUE0 1540
