// The debugger's menu commands and dialog controls by name, read by its
// resource scripts and its code alike (plain #defines: the resource
// compiler reads this header too).
#pragma once

// The rows whose ids the settings file's forms (shared with the
// environment) give back.
#include "debugger/frame/shared/settings_ids.h"

// Analyze, Performance; the performance window's child menu (its views by
// file, calls and time are also its sorts).
#define IDM_PERF_VIEW 1001
#define IDM_PERF_ZERO 1002
#define IDM_WORK_REFRESH 1003
#define IDM_WORK_SAVE 1004
#define IDM_PERF_BYFILE 1010
#define IDM_PERF_BYCALLS 1011
#define IDM_PERF_BYTIME 1012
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

// A file and a name picked: "FUNCXREF", "VARXREF", "VARUSESELECT" and the
// selection dialogs below.
#define IDC_PICK_OK 601
#define IDC_PICK_CANCEL 602
#define IDC_XREF_FILELABEL 605
#define IDC_XREF_NAMELABEL 606
#define IDC_PICK_FILE 610
#define IDC_PICK_NAME 611
#define IDC_PICK_VARIABLE 615
#define IDC_USAGE_OK 200
#define IDC_USAGE_CANCEL 210
#define IDC_PICK_VARIABLELABEL 100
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

// The frame menu's rows. Debug, Stop is 1 (Ctrl+Break's accelerator too).
#define IDM_DEBUG_STOP 1

// File; 102 loads the file its lParam names, 103 loads and starts, 104
// loads after Start From; 145 closes the frame without asking the menu.
#define IDM_FILE_LOAD 101
#define IDM_FILE_LOADPATH 102
#define IDM_FILE_LOADSTART 103
#define IDM_FILE_LOADFROM 104
#define IDM_FILE_RESTART 107
#define IDM_FILE_SAVECONFIG 111
#define IDM_FILE_SAVEONEXIT 112
#define IDM_FILE_EXIT 117
#define IDM_FILE_MEMORYMAP 130
#define IDM_FILE_LOADSESSION 131
#define IDM_FILE_SAVESESSION 132
#define IDM_FILE_LOADLAYOUT 133
#define IDM_FILE_SAVELAYOUT 134
#define IDM_FILE_CLOSE 145
#define IDM_FILE_RELOADSEGMENT 146
#define IDM_FILE_RECENT_FIRST 180
#define IDM_FILE_RECENT_LAST 184

// The child menu bars' commands, which the frame passes to the active view.
#define IDM_CHILD_SAVE 118
#define IDM_CHILD_REFRESH 119
#define IDM_CHILD_PRINT 121
#define IDM_CHILD_DUMP 122
// A source window's Search; 126 tells the frame its search dialog closed.
#define IDM_SEARCH_CLOSED 126
#define IDM_SEARCH_FIND 127
#define IDM_SEARCH_NEXT 128
#define IDM_SEARCH_CANCEL 129
// The command window's File.
#define IDM_CMD_INPUT 139
#define IDM_CMD_OUTPUT 140

// Debug; 207 runs from where the target stands, as a load's start does.
#define IDM_DEBUG_GO 201
#define IDM_DEBUG_GOTILL 202
#define IDM_DEBUG_STEP 203
#define IDM_DEBUG_ISTEP 204
#define IDM_DEBUG_OSTEP 205
#define IDM_DEBUG_STEPUNTIL 206
#define IDM_DEBUG_GOHERE 207
#define IDM_DEBUG_GORESET 208
#define IDM_DEBUG_RESET 209
#define IDM_DEBUG_ANIMATE 210
#define IDM_DEBUG_MSTEP 211
#define IDM_DEBUG_GOTOFUNCTION 212
#define IDM_DEBUG_STEPTOFUNCTION 213
// The data refresh's rows: help texts, no item.
#define IDM_DEBUG_REFRESH 214
#define IDM_DEBUG_REFRESHRATE 215
#define IDM_DEBUG_INTERRUPT 220

// Setup, Interrupts.
#define IDM_INT_TIMED 221
#define IDM_INT_LOCATION 222
#define IDM_INT_VECTORS 223
#define IDM_INT_SHOWTABLE 224
#define IDM_INT_DUMPTABLE 225
#define IDM_INT_SELECTTABLE 226
#define IDM_INT_EDITTABLE 227

// Show; Browse, Memory opens a memory window as Show, Memory does.
#define IDM_SHOW_COMMAND 300
#define IDM_SHOW_REGISTERS 310
#define IDM_SHOW_DISASSEMBLY 320
#define IDM_SHOW_STACK 330
#define IDM_SHOW_MONITORS 340
#define IDM_SHOW_MEMORY 360
#define IDM_SHOW_VARSBRIEF 382
#define IDM_SHOW_VARSFULL 384
// The terminal window: a key binding and a help text, no item.
#define IDM_SHOW_TERMINAL 1200
#define IDM_SHOW_SYNTAX 10000
#define IDM_SHOW_COVER_ICONIC 10010
#define IDM_SHOW_COVER_TIMING 10011
#define IDM_SHOW_COVER_EXECUTIONS 10012
#define IDM_SHOW_COVER_NONE 10013
#define IDM_SHOW_ADDRESS 10014

// The monitors window's pop-up ("MONPOPUP").
#define IDM_MON_ADDRESS 341
#define IDM_MON_DELETE 342
#define IDM_MON_FMT_ADDRESS 343
#define IDM_MON_FMT_CHAR 344
#define IDM_MON_FMT_OCTAL 345
#define IDM_MON_FMT_DECIMAL 346
#define IDM_MON_FMT_UNSIGNED 347
#define IDM_MON_FMT_HEX 348
#define IDM_MON_FMT_STRING 349
#define IDM_MON_UPDATE 350
#define IDM_MON_FMT_BINARY 352

// The memory windows' child menu bars.
#define IDM_MEM_ADDRESS 361
#define IDM_MEM_FORMAT 362
#define IDM_MEM_FILL 363
#define IDM_MEM_DUMP 364
#define IDM_MEM_SRECORDS 367

// Setup; the load options' row is a help text, no item.
#define IDM_SETUP_LOADOPTIONS 108
#define IDM_SETUP_LOADCODE 109
#define IDM_SETUP_LOADSYMBOLS 110
#define IDM_SETUP_STATUSBAR 390
#define IDM_SETUP_RIBBON 392
#define IDM_SETUP_PATH 440
#define IDM_SETUP_USEBREAKPOINTS 451
#define IDM_SETUP_USESTEP 452
#define IDM_SETUP_KEYBINDING 1310
// The radix rows, IDM_RADIX_DECIMAL to IDM_RADIX_BINARY, in settings_ids.h.

// Setup, Fonts.
#define IDM_FONT_SOURCE 401
#define IDM_FONT_ASSEMBLER 402
#define IDM_FONT_REGISTER 403
#define IDM_FONT_MONITOR 404
#define IDM_FONT_STACK 405
#define IDM_FONT_COMMAND 406
#define IDM_FONT_ALL 407
#define IDM_FONT_MEMORY 408
#define IDM_FONT_BROWSER 409

// Setup, Colors; 418 and 419 have no colour of their own and no row.
#define IDM_COLOR_SOURCE 411
#define IDM_COLOR_ASSEMBLER 412
#define IDM_COLOR_INSTRUCTION 413
#define IDM_COLOR_BKPTON 414
#define IDM_COLOR_BKPTOFF 415
#define IDM_COLOR_MEMORY 416
#define IDM_COLOR_KEYWORDS 417
#define IDM_COLOR_SPARE1 418
#define IDM_COLOR_SPARE2 419
#define IDM_COLOR_LIBRARY 420
#define IDM_COLOR_COMMENTS 421
#define IDM_COLOR_MNEMONICS 422
#define IDM_COLOR_PREPROCESSOR 423
#define IDM_COLOR_DEFINES 424
#define IDM_COLOR_TYPEDEFS 425
#define IDM_COLOR_SEARCH 426

// Windows: the tiling of the MDI children, IDM_WINDOW_CASCADE to
// IDM_WINDOW_FREE, in settings_ids.h.

// The frame menu's pop-ups have no command ids: these stand for them where
// the status bar looks up a row's help.
#define IDM_POPUP_FILE 19901
#define IDM_POPUP_EVENTS 19902
#define IDM_POPUP_BROWSE 19903
#define IDM_POPUP_BROWSE_SOURCES 19904
#define IDM_POPUP_BROWSE_VARS 19905
#define IDM_POPUP_VARFORMAT 19906
#define IDM_POPUP_DEBUG 19911
#define IDM_POPUP_SETUP 19916
#define IDM_POPUP_COLORS 19917
#define IDM_POPUP_COLORS_BKPT 19918
#define IDM_POPUP_COLORS_CHROMA 19919
#define IDM_POPUP_FONTS 19920
#define IDM_POPUP_LOADOPTION 19921
#define IDM_POPUP_LAYOUT 19922
#define IDM_POPUP_ANALYZE 19923
#define IDM_POPUP_CHRON 19924
#define IDM_POPUP_PERF 19925
#define IDM_POPUP_PERF_SORT 19926
#define IDM_POPUP_TRACE 19927
#define IDM_POPUP_SHOW 19928
#define IDM_POPUP_SHOW_VARS 19930
#define IDM_POPUP_HELP 19931
#define IDM_POPUP_XREF 19932
#define IDM_POPUP_UTILITIES 19933
#define IDM_POPUP_INTERRUPTS 19934
#define IDM_POPUP_SYMBOLS 19935
#define IDM_POPUP_REPORTS 19936
#define IDM_POPUP_REPORTS_COVER 19937
#define IDM_POPUP_REPORTS_UNCOVERED 19938
#define IDM_POPUP_REPORTS_CHRON 19939
#define IDM_POPUP_REPORTS_PERF 19940
#define IDM_POPUP_REPORTS_PERF_FULL 19941
#define IDM_POPUP_REPORTS_PERF_FILE 19942
#define IDM_POPUP_REPORTS_XREF 19943
#define IDM_POPUP_REPORTS_XREF_FUNCTION 19944
#define IDM_POPUP_REPORTS_XREF_VARIABLE 19945
#define IDM_POPUP_REPORTS_USAGE 19946
#define IDM_POPUP_COVER 19947
#define IDM_POPUP_COVER_UNCOVERED 19948
#define IDM_POPUP_USAGE 19949
#define IDM_POPUP_RADIX 19950
#define IDM_POPUP_SHOW_SOURCE 19951
#define IDM_POPUP_SHOW_COVER 19952
#define IDM_POPUP_TARGET 19953
#define IDM_POPUP_WEB 19954

// Browse.
#define IDM_BROWSE_FILE 620
#define IDM_BROWSE_EVENTS 621
#define IDM_BROWSE_FUNCTION 622
#define IDM_BROWSE_ANYSOURCE 625
#define IDM_BROWSE_APPLICATION 626
#define IDM_BROWSE_VARS_FUNCTION 630
#define IDM_BROWSE_VARS_FILE 631
#define IDM_BROWSE_VARS_GLOBAL 632
// The format rows IDM_VARFMT_BRIEF, _STANDARD and _FULL, in settings_ids.h.
#define IDM_BROWSE_FILELIST 640
#define IDM_BROWSE_FUNCTIONLIST 650
#define IDM_BROWSE_SYMBOLS 670
#define IDM_SYMBOLS_BYADDRESS 671
#define IDM_SYMBOLS_BYNAME 672
// The selection dragged or picked is monitored.
#define IDM_MONITOR_SELECTION 703

// Events; the events browser's and a source line's pop-ups ("BKPTPOPUP",
// "CLINEPOPUP").
#define IDM_EVENT_ONOFF 801
#define IDM_EVENT_DELETE 802
#define IDM_EVENT_EDIT 803
#define IDM_EVENT_CREATE 804
#define IDM_EVENT_CODE 805
#define IDM_EVENT_DATA 806
#define IDM_EVENT_COMPLEX 807
#define IDM_EVENT_SHOW 808
#define IDM_EVENT_ADDRESS 820
#define IDM_ALARM_PC 810
#define IDM_ALARM_STACK 811
#define IDM_ALARM_MEMORY 812

// Analyze, Code Coverage.
#define IDM_COVER_FULL 1400
#define IDM_COVER_FUNCTION 1401
#define IDM_COVER_FILE 1402
#define IDM_COVER_UNCOVERED 1403
#define IDM_COVER_UNCOVERED_FUNCTION 1404
#define IDM_COVER_UNCOVERED_FILE 1405

// Reports, Code Coverage.
#define IDM_SAVE_COVER_FULL 8000
#define IDM_SAVE_COVER_FILE 8001
#define IDM_SAVE_COVER_FUNCTION 8002
#define IDM_SAVE_COVER_UNCOVERED 8003
#define IDM_SAVE_COVER_UNCOVERED_FILE 8004
#define IDM_SAVE_COVER_UNCOVERED_FUNCTION 8005
#define IDM_SAVE_COVER_ADDSOURCE 8050

// Utilities.
#define IDM_TOOLS_CONFIGURE 1301
#define IDM_TOOLS_EDITOR 1302
#define IDM_TOOLS_EDITFILE 1303
#define IDM_TOOLS_COMPILE 1304
#define IDM_TOOLS_COMPILEDEBUG 1305
#define IDM_TOOLS_BUILD 1306
#define IDM_TOOLS_SHELL 1307

// Kernel, Target, the connection's menu ("RHAPSODY"), Talvex, Help.
#define IDM_KERNEL_SELECT 8600
#define IDM_TARGET_IOREGS 9100
#define IDM_AMC_CONNECT 9200
#define IDM_AMC_DISCONNECT 9201
#define IDM_TALVEX_MAIN 14000
#define IDM_HELP_VYR 13001
#define IDM_HELP_C 13002
#define IDM_HELP_CLIB 13003
#define IDM_HELP_ABOUT 113

// The command window's own commands, the end of a drag, and a command that
// does nothing (the views let it pass).
#define IDM_CMDWINDOW 1100
#define IDM_ENDDRAG 1501
#define IDM_NOTHING 13005

// The pop-ups of a C function and a C variable ("FUNCPOPUP", "VARPOPUP");
// the address row is given the id of a variable's or a function's address.
#define IDM_WORD_EVALUATE 901
#define IDM_WORD_MONITOR 902
#define IDM_WORD_WHATIS 903
#define IDM_WORD_WHEREIS 904
#define IDM_WORD_UPDATE 906
#define IDM_WORD_DISPLAY 907
#define IDM_WORD_ADDRESS 908
#define IDM_WORD_VARADDRESS 909
#define IDM_WORD_FUNCADDRESS 910
#define IDM_WORD_FUNCXREF 911
#define IDM_WORD_VARXREF 912
#define IDM_WORD_ACCESSBREAK 913
#define IDM_WORD_READBREAK 914
#define IDM_WORD_WRITEBREAK 915

// An assembler variable's pop-up ("ASMPOPUP"): each "as..." row is byte,
// word, long in turn.
#define IDM_ASM_ADDRESS 920
#define IDM_ASM_EVAL_BYTE 921
#define IDM_ASM_EVAL_WORD 922
#define IDM_ASM_EVAL_LONG 923
#define IDM_ASM_UPDATE_BYTE 924
#define IDM_ASM_UPDATE_WORD 925
#define IDM_ASM_UPDATE_LONG 926
#define IDM_ASM_MONITOR_BYTE 927
#define IDM_ASM_MONITOR_WORD 928
#define IDM_ASM_MONITOR_LONG 929
#define IDM_ASM_SHOWCODE 930
#define IDM_ASM_SHOWDATA 931
#define IDM_ASM_BREAK 932
#define IDM_ASM_WATCH 933

// A label's pop-up ("LBLPOPUP").
#define IDM_LBL_ADDRESS 960
#define IDM_LBL_EVAL_BYTE 961
#define IDM_LBL_EVAL_WORD 962
#define IDM_LBL_EVAL_LONG 963
#define IDM_LBL_MONITOR_BYTE 967
#define IDM_LBL_MONITOR_WORD 968
#define IDM_LBL_MONITOR_LONG 969
#define IDM_LBL_SHOWCODE 970
#define IDM_LBL_SHOWDATA 971
#define IDM_LBL_BREAK 972
#define IDM_LBL_WATCH 973
#define IDM_LBL_ACCESS_BYTE 974
#define IDM_LBL_ACCESS_WORD 975
#define IDM_LBL_ACCESS_LONG 976
#define IDM_LBL_READ_BYTE 977
#define IDM_LBL_READ_WORD 978
#define IDM_LBL_READ_LONG 979
#define IDM_LBL_WRITE_BYTE 981
#define IDM_LBL_WRITE_WORD 982
#define IDM_LBL_WRITE_LONG 983

// The format pop-ups ("FMTPOPUP", "MINFMTPOPUP").
#define IDM_FMT_CHAR 710
#define IDM_FMT_OCTAL 711
#define IDM_FMT_DECIMAL 712
#define IDM_FMT_UNSIGNED 713
#define IDM_FMT_HEX 714
#define IDM_FMT_STRING 715
#define IDM_FMT_BINARY 717

// The selection dialogs of files, functions and symbols ("FILEBROWSER",
// "FUNCBROWSER", "FUNCSELECT", "SYMBSELECT", "SYMBBROWSER"); the
// function's "Ok" is IDC_PICK_FUNCTIONOK.
#define IDC_PICK_DEFAULT 603
#define IDC_PICK_FUNCTIONOK 609
#define IDC_SYMBOL_NAME 612
#define IDC_SYMBOL_VALUE 613
#define IDC_SYMBOL_SELECT 614

// The dialogs of a value or an address ("WINCVARUPDATE", "WINAVARUPDATE",
// "WINUPDATE", "WINREGUPDATE") and the memory windows' dialogs.
#define IDC_VALUE_OK 701
#define IDC_VALUE_CANCEL 702
#define IDC_VALUE_TEXT 704
#define IDC_VALUE_FORMAT 705
#define IDC_ADDRESS_SYMBOL 707
#define IDC_ADDRESS_FUNCTION 708

// The memory windows' dialogs ("VYRMEM_CONF", "VYRDATA_CONF",
// "VYRASMDATA_CONF", "VYRDATA_FMT", "VYRDATA_FILL" and the dumps' From and
// To). The formats' ids run in the order of the bases, binary first; the
// disassembly's data window has an Ok of its own.
#define IDC_MEMORY_BINARY 707
#define IDC_MEMORY_OCTAL 708
#define IDC_MEMORY_DECIMAL 709
#define IDC_MEMORY_HEX 710
#define IDC_MEMORY_BYTE 711
#define IDC_MEMORY_WORD 712
#define IDC_MEMORY_LONG 713
#define IDC_MEMORY_ASCII 715
#define IDC_MEMORY_NOASCII 716
#define IDC_MEMORY_CODE 717
#define IDC_MEMORY_FROM 721
#define IDC_MEMORY_TO 723
#define IDC_MEMORY_WITH 725
#define IDC_MEMORY_VERIFY 726
#define IDC_MEMORY_RANDOM 727
#define IDC_MEMORY_ASMOK 728
#define IDC_MEMORY_DATA 729

// The step-to and go-till dialogs ("GOEDIT", "STEPEDIT", "STEPTOFN"); the
// file and function are the pickers'.
#define IDC_STEP_COUNT 107
#define IDC_STEP_LINE 109
#define IDC_STEP_ASSEMBLER 110
#define IDC_STEP_ASSEMBLERLABEL 111
#define IDC_STEP_ADDRESS 113
#define IDC_STEP_OK 120
#define IDC_STEP_CANCEL 121

// The event editors ("BKPTEDIT", "BKPTDEDIT", "BKPTTEDIT"); the file,
// function and variable are the pickers', On/off the events pop-up's row.
#define IDC_EVENT_WHOLE 101
#define IDC_EVENT_ENTRY 102
#define IDC_EVENT_COUNT 109
#define IDC_EVENT_START 111
#define IDC_EVENT_END 113
#define IDC_EVENT_STATUS 115
#define IDC_EVENT_ACTION 117
#define IDC_EVENT_ADDRESS 119
#define IDC_EVENT_BREAK 140
#define IDC_EVENT_WATCH 141
#define IDC_EVENT_OK 150
#define IDC_EVENT_CANCEL 151
#define IDC_EVENT_READ 160
#define IDC_EVENT_WRITE 161
#define IDC_EVENT_ACCESS 162

// "SEARCH_DLG".
#define IDC_SEARCH_CANCEL 100
#define IDC_SEARCH_NEXT 101
#define IDC_SEARCH_UP 102
#define IDC_SEARCH_DOWN 103
#define IDC_SEARCH_LABEL 104
#define IDC_SEARCH_TEXT 105

// The load's progress boxes ("DEBUGLOAD", "FILELOAD"): the fields, their
// labels and the gauge.
#define IDC_LOAD_FILELABEL 100
#define IDC_LOAD_FILE 101
#define IDC_LOAD_FUNCTIONLABEL 102
#define IDC_LOAD_FUNCTION 103
#define IDC_LOAD_SEGMENTLABEL 104
#define IDC_LOAD_SEGMENT 105
#define IDC_LOAD_ATLABEL 106
#define IDC_LOAD_AT 107
#define IDC_LOAD_SIZELABEL 108
#define IDC_LOAD_SIZE 109
#define IDC_LOAD_GAUGE 150

// "VYRFROM".
#define IDC_FROM_START 105
#define IDC_FROM_OK 106

// "SEGLOAD".
#define IDC_SEGMENT_LIST 300
#define IDC_SEGMENT_ALL 304
#define IDC_SEGMENT_OK 305
#define IDC_SEGMENT_CANCEL 306

// "TOOLSEDIT": Ok, Cancel and the commands' fields.
#define IDC_TOOLS_OK 100
#define IDC_TOOLS_CANCEL 101
#define IDC_TOOLS_EDIT 200
#define IDC_TOOLS_EDITCURRENT 202
#define IDC_TOOLS_COMPILE 205
#define IDC_TOOLS_COMPILEDEBUG 207
#define IDC_TOOLS_BUILD 210

// "AboutBox": the lines the frame fills in.
#define IDC_ABOUT_PRODUCT 115
#define IDC_ABOUT_FORMAT 116
#define IDC_ABOUT_KERNEL 141
#define IDC_ABOUT_PROCESSOR 142
#define IDC_ABOUT_NOTICE 144

// The interrupt dialogs ("VYRTIMEIT", "VYRADDRIT", "VYRSHOWIT"); the file
// and function are the pickers' IDC_PICK_FILE and IDC_PICK_NAME.
#define IDC_INT_FIRSTAT 102
#define IDC_INT_PERIOD 104
#define IDC_INT_SOURCE 106
#define IDC_INT_ACTIVE 114
#define IDC_INT_SUSPEND 116
#define IDC_INT_TRIGGERED 118
#define IDC_INT_HITCOUNT 131
#define IDC_INT_LEFT 133
#define IDC_INT_START 135
#define IDC_INT_END 137
#define IDC_INT_ADDRESS 139
#define IDC_INT_WHOLE 200
#define IDC_INT_ONENTRY 201
#define IDC_INT_SET 302
#define IDC_INT_CANCEL 303
#define IDC_INT_CLOSE 304

// The alarm dialogs ("MEMALRM_CONF", "PCALRM_CONF", "STKALRM_CONF").
#define IDC_ALARM_LOW 120
#define IDC_ALARM_HIGH 130
#define IDC_ALARM_OK 140
#define IDC_ALARM_CANCEL 150
#define IDC_ALARM_BREAK 160
#define IDC_ALARM_ON 180
#define IDC_ALARM_OFF 190
#define IDC_ALARM_MAP 210
#define IDC_ALARM_ADD 220
#define IDC_ALARM_CLEAR 230
#define IDC_ALARM_REMOVE 240
#define IDC_ALARM_INVERT 250
#define IDC_ALARM_OR 260
#define IDC_ALARM_AND 270
#define IDC_ALARM_DEFAULT 280
#define IDC_ALARM_READ 281
#define IDC_ALARM_WRITE 282
#define IDC_ALARM_ANY 283
