// The debugger's menu commands and dialog controls by name, read by its
// resource scripts and its code alike (plain #defines: the resource
// compiler reads this header too).
#pragma once

// Analyze, Performance; the performance window's child menu (its views by
// file, calls and time are PERF_BYFILE to PERF_BYTIME, 1010-1012).
#define IDM_PERF_VIEW 1001
#define IDM_PERF_ZERO 1002
#define IDM_WORK_REFRESH 1003
#define IDM_WORK_SAVE 1004
// Analyze, Chronology.
#define IDM_CHRON_VIEW 1014

// Analyze, Source Trace; the replay's frame menu ("CTRACEMNU").
#define IDM_TRACE_BEGIN 1020
#define IDM_TRACE_STOP 1021
#define IDM_TRACE_VIEW 1022
#define IDM_TRACE_NEXT 1024
#define IDM_TRACE_PREVIOUS 1025
#define IDM_TRACE_TOP 1026
#define IDM_TRACE_BOTTOM 1027
#define IDM_TRACE_RESET 1028
#define IDM_TRACE_CONFIGURE 1029
#define IDM_TRACE_QUIT 1030
#define IDM_TRACE_MONITORINFO 1031
#define IDM_TRACE_REGISTERINFO 1032
#define IDM_TRACE_STACKINFO 1033

// "TRACEEDIT": the trace's entries, its begin and end functions.
#define IDC_TRACE_OK 1023
#define IDC_TRACE_CANCEL 1034
#define IDC_TRACE_BEGINFUNC 1036
#define IDC_TRACE_ENDFUNC 1037
#define IDC_TRACE_ENTRIES 1038
#define IDC_TRACE_FUNCTIONS 1039
#define IDC_TRACE_BEGIN 1040
#define IDC_TRACE_END 1041
#define IDC_TRACE_BEGINNOT 1042
#define IDC_TRACE_ENDNOT 1043
#define IDC_TRACE_BEGINLABEL 1044
#define IDC_TRACE_ENDLABEL 1045
#define IDC_TRACE_ENTRIESLABEL 1046

// Analyze, Variable Usage.
#define IDM_USAGE_FULL 1410
#define IDM_USAGE_FILE 1411
#define IDM_USAGE_SELECT 1412

// Show, Cross Reference.
#define IDM_XREF_FUNCTION 660
#define IDM_XREF_VARIABLE 661

// "FUNCXREF", "VARXREF" and "VARUSESELECT": a file and a name picked.
#define IDC_XREF_OK 601
#define IDC_XREF_CANCEL 602
#define IDC_XREF_FILELABEL 605
#define IDC_XREF_NAMELABEL 606
#define IDC_PICK_FILE 610
#define IDC_XREF_NAME 611
#define IDC_USAGE_VARIABLE 615
#define IDC_USAGE_OK 200
#define IDC_USAGE_CANCEL 210
#define IDC_USAGE_VARIABLELABEL 100
#define IDC_USAGE_FILELABEL 103

// File, Save: the reports of the analysis tools.
#define IDM_SAVE_CHRON_FULL 8010
#define IDM_SAVE_CHRON_FILE 8011
#define IDM_SAVE_CHRON_FUNCTION 8012
#define IDM_SAVE_PERF_BYFILE 8020
#define IDM_SAVE_PERF_BYCALLS 8021
#define IDM_SAVE_PERF_BYTIME 8022
#define IDM_SAVE_PERF_FILE_BYCALLS 8023
#define IDM_SAVE_PERF_FILE_BYTIME 8024
#define IDM_SAVE_XREF_FUNCTIONS 8030
#define IDM_SAVE_XREF_VARIABLES 8031
#define IDM_SAVE_XREF_FUNCTIONS_FILE 8032
#define IDM_SAVE_XREF_VARIABLES_FILE 8033
#define IDM_SAVE_XREF_FUNCTION 8034
#define IDM_SAVE_XREF_VARIABLE 8035
#define IDM_SAVE_USAGE_ALL 8041
#define IDM_SAVE_USAGE_FILE 8042
#define IDM_SAVE_USAGE_SELECT 8043
