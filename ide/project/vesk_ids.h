// The environment's menu commands by name, for its resource scripts and
// its code alike (plain defines, which the resource compiler reads too).
#pragma once

// Options menu: the switches shown checked.
#define IDM_SYNTAX_COLOURING 113
#define IDM_AUTOMATIC_ERRORS 114
#define IDM_FORCE_ABSOLUTE_NAMES 116
#define IDM_SHOW_SUBPROCESSES 117
#define IDM_PROJECT_ANALYSIS 118
#define IDM_SHOW_TIPS 119
#define IDM_SAVE_CONFIG_ON_EXIT 112
// Switches without a menu item of their own (a bound key, the toolbar):
// the button bar, the status bar, the error window docked; and Errors,
// Show Error File.
#define IDM_TOOLBAR 121
#define IDM_STATUS_BAR 122
#define IDM_SHOW_ERRORS 131
#define IDM_DOCK_ERRORS 136

// File, Default File Type: the kind a new document takes.
#define IDM_FILETYPE_C 324
#define IDM_FILETYPE_ASM 325
#define IDM_FILETYPE_HEADER 326
#define IDM_FILETYPE_LINK 327
#define IDM_FILETYPE_LISTING 328
#define IDM_FILETYPE_ABSLISTING 329
#define IDM_FILETYPE_ANY 330

// The project tree's pop-up menus.
#define IDM_TREE_REFRESH_FOLDER 1300
#define IDM_TREE_REFRESH_PATHS 1301
#define IDM_TREE_UPDATE 1302
#define IDM_TREE_LOAD_READONLY 1901
#define IDM_TREE_OPEN 1902
#define IDM_TREE_REMOVE 1903
#define IDM_TREE_TOUCH 1904
#define IDM_TREE_MARK 1905
#define IDM_TREE_COMPILE 1906
#define IDM_TREE_FILE_OPTIONS 1907
#define IDM_TREE_TOOL_OPTIONS 1908
#define IDM_TREE_ADD_FILE 1911
#define IDM_TREE_SAVE 1912
#define IDM_TREE_SAVE_AS 1913
#define IDM_TREE_FILES_ADD_FILE 1916
#define IDM_TREE_BUILD 1917
#define IDM_TREE_MAKE 1918
#define IDM_TREE_MARK_ALL 1919
#define IDM_TREE_TOUCH_ALL 1920
#define IDM_TREE_INSPECT_OBJECT 1921
#define IDM_TREE_SHOW_DEBUG 1922
#define IDM_TREE_DEBUG_FILE 1923
#define IDM_TREE_EDIT_COMMAND_FILE 1924
#define IDM_TREE_CHANGE_COMMAND_FILE 1925
#define IDM_TREE_HEX_RECORDS 1933
#define IDM_TREE_ABSOLUTE_LISTINGS 1934
#define IDM_TREE_IEEE_OUTPUT 1935
#define IDM_TREE_DEFINES 1936
#define IDM_TREE_ADD_DOC 1937
#define IDM_TREE_FILE_DOCS 1938
#define IDM_TREE_PROJECT_DOCS 1939
#define IDM_TREE_EDIT 1942

// The link editor's pop-up menu.
#define IDM_LINK_INSERT_FILE 1926
#define IDM_LINK_INSERT_FILE_LIST 1927
#define IDM_LINK_INSERT_FROM_LIST 1928
#define IDM_LINK_INSERT_LIBS 1929
#define IDM_LINK_INSERT_DEFAULT_LIBS 1930
#define IDM_LINK_INSERT_SEGMENT 1931
#define IDM_LINK_INSERT_SYMBOL 1932

// The Builder Configuration dialog's Options buttons, one per tool.
#define IDC_BUILDER_TESK_OPTIONS 231
#define IDC_BUILDER_PIRN_OPTIONS 233
#define IDC_BUILDER_DREMO_OPTIONS 235
#define IDC_BUILDER_NORVIK_OPTIONS 237
#define IDC_BUILDER_TOVAN_OPTIONS 239

// The edit commands' Search and Replace dialogs.
#define IDC_FIND_TEXT 201
#define IDC_FIND_NEXT 202
#define IDC_FIND_PREVIOUS 203
#define IDC_REPLACE_TEXT 205
#define IDC_REPLACE_ONCE 206
#define IDC_REPLACE_ALL 207
#define IDC_FIND_OK 100
#define IDC_FIND_CANCEL 101
