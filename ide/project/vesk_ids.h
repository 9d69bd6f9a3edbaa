// The environment's menu commands and dialog controls by name, for its
// resource scripts and its code alike (plain defines, which the resource
// compiler reads too). Each number is written here once; the code and the
// scripts say the name.
#pragma once

// ---------------------------------------------------------------------------
// The frame's commands: the main menu's items, the toolbar's buttons, the
// key bindings and what other windows send the frame.

// File menu.
#define IDM_FILE_NEW 301
#define IDM_FILE_OPEN 302
#define IDM_FILE_LOAD_READONLY 303
#define IDM_FILE_SAVE 304
#define IDM_FILE_SAVE_AS 305
#define IDM_FILE_SAVE_ALL 306
#define IDM_FILE_PRINT 307
#define IDM_AUTO_SAVE 308
#define IDM_FILE_COMPILE 310
#define IDM_ADD_TO_PROJECT 340
#define IDM_REMOVE_FROM_PROJECT 341
#define IDM_EXIT 101

// File, Default File Type: the kind a new document takes.
#define IDM_FILETYPE_C 324
#define IDM_FILETYPE_ASM 325
#define IDM_FILETYPE_HEADER 326
#define IDM_FILETYPE_LINK 327
#define IDM_FILETYPE_LISTING 328
#define IDM_FILETYPE_ABSLISTING 329
#define IDM_FILETYPE_ANY 330

// Project menu, with the commands that have no item of their own there
// (Remove File, Edit, Configure Build, the browser's second id).
#define IDM_PROJECT_LOAD 1021
#define IDM_PROJECT_NEW 1022
#define IDM_PROJECT_SAVE 1023
#define IDM_PROJECT_SAVE_AS 1024
#define IDM_PROJECT_MAKE 1025
#define IDM_PROJECT_ADD_FILE 1026
#define IDM_PROJECT_REMOVE_FILE 1027
#define IDM_PROJECT_EDIT 1028
#define IDM_PROJECT_CLOSE 1029
#define IDM_PROJECT_BUILD 1030
#define IDM_PROJECT_CONFIGURE_BUILD 1031
#define IDM_PROJECT_BROWSER 1032
#define IDM_PROJECT_DEPENDENCIES 1033
#define IDM_PROJECT_COMPILE_FILE 1034
// The recent projects, added while the Project menu is open.
#define IDM_RECENT_FIRST 395
#define IDM_RECENT_LAST 399

// Tools: the browsers and the re-check of every file ("&Tools" is the tool
// browser); two more ids that only follow the project's Close.
#define IDM_TOOLS_RESERVED1 1101
#define IDM_TOOLS_RESERVED2 1102
#define IDM_BROWSE_PROJECT 1103
#define IDM_BROWSE_TOOLS 1104
#define IDM_RECHECK_FILES 1105

// Edit menu.
#define IDM_EDIT_CUT 351
#define IDM_EDIT_COPY 352
#define IDM_EDIT_PASTE 353
#define IDM_EDIT_DELETE 354
#define IDM_EDIT_REPLACE 355
#define IDM_EDIT_INSERT_FILE 356
#define IDM_EDIT_SEARCH 357
#define IDM_EDIT_SEARCH_NEXT 358
#define IDM_EDIT_SEARCH_PREVIOUS 359
#define IDM_EDIT_SUBSTITUTE 364

// Options menu: the switches shown checked.
#define IDM_SYNTAX_COLOURING 113
#define IDM_AUTOMATIC_ERRORS 114
#define IDM_FORCE_ABSOLUTE_NAMES 116
#define IDM_SHOW_SUBPROCESSES 117
#define IDM_PROJECT_ANALYSIS 118
#define IDM_SHOW_TIPS 119
#define IDM_SAVE_CONFIG 111
#define IDM_SAVE_CONFIG_ON_EXIT 112
#define IDM_DOS_SHELL 908
// Switches without a menu item of their own (a bound key, the toolbar):
// the button bar, the status bar, the error window docked; and Errors,
// Show Error File.
#define IDM_TOOLBAR 121
#define IDM_STATUS_BAR 122
#define IDM_SHOW_ERRORS 131
#define IDM_DOCK_ERRORS 136

// Setup menu, with the C extensions that have no item.
#define IDM_FONT 401
#define IDM_COLOUR_COMMENTS 403
#define IDM_COLOUR_C_KEYWORD 404
#define IDM_COLOUR_LIBRARY 405
#define IDM_COLOUR_MNEMONICS 408
#define IDM_COLOUR_DIRECTIVES 409
#define IDM_COLOUR_PREPROCESSOR 410
#define IDM_COLOUR_LINK 411
#define IDM_TAB_WIDTH 412
#define IDM_ASM_EXTENSIONS 103
#define IDM_C_EXTENSIONS 104
#define IDM_WORKING_DIRECTORY 115
#define IDM_KEY_BINDING 420

// Window menu: the arrangements, and the free one the settings file may
// name.
#define IDM_CASCADE 1011
#define IDM_TILE_HORIZONTAL 1012
#define IDM_TILE_VERTICAL 1013
#define IDM_TILE_FREE 1014

// Errors menu.
#define IDM_ERROR_TOP 132
#define IDM_ERROR_BOTTOM 133
#define IDM_ERROR_NEXT 134
#define IDM_ERROR_PREV 135

// Help menu, with the kernel's help file that has no item, the key
// binding's "Help on Kernel" and the F1 accelerator, which do nothing.
#define IDM_HELP_VESK 200
#define IDM_HELP_C_LANGUAGE 201
#define IDM_HELP_C_LIBRARY 202
#define IDM_HELP_KERNEL 203
#define IDM_HELP_KERNEL_BINDING 204
#define IDM_HELP_KEY 205
#define IDM_ABOUT 100

// The tool commands: the toolbar's buttons and the bindable commands.
#define IDM_CONFIGURE_TOOLS 901
#define IDM_CALL_EDITOR 903
#define IDM_COMPILE 904
#define IDM_COMPILE_DEBUG 905
#define IDM_LINK 906
#define IDM_DEBUGGER 907
#define IDM_ASSEMBLE 909
#define IDM_UTILITY1 910
#define IDM_UTILITY2 911
#define IDM_UTILITY3 912
#define IDM_MAKE_COMMAND 913
#define IDM_EXPLORER 914
#define IDM_DEBUGGER2 915

// Sent to the frame by other windows: destroy the window named by the long
// parameter.
#define IDM_DESTROY_WINDOW 102

// The accelerators' ids; the command arrives with the accelerator flag in
// its high half (IDA_COMMAND).
#define IDA_NEW 45575
#define IDA_OPEN 45576
#define IDA_LOAD_READONLY 45577
#define IDA_SAVE 45578
#define IDA_PRINT 45579
#define IDA_CUT 45580
#define IDA_COPY 45581
#define IDA_PASTE 45582
#define IDA_SEARCH 45583
#define IDA_REPLACE 45584
#define IDA_COMMAND(id) ((id) + 65536)

// The help line's identifiers of the main menu's pop-ups.
#define IDH_FILE_MENU 300
#define IDH_FILETYPE_MENU 323
#define IDH_EDIT_MENU 350
#define IDH_OPTIONS_MENU 110
#define IDH_PROJECT_MENU 1020
#define IDH_SETUP_MENU 400
#define IDH_COLORS_MENU 402
#define IDH_ERRORS_MENU 120
#define IDH_WINDOW_MENU 1010

// The MDI client's first child window id.
#define IDM_FIRST_CHILD 2000

// The toolbar's first button window; a button's id is this + its row.
#define IDC_TOOLBAR_FIRST_BUTTON 1000

// The tree control inside a project, tool or link-file tree host.
#define IDC_HOST_TREE 11111

// A document window's own Save and Save As, which the frame sends it before
// saving it itself; a window that saves itself answers non-zero.
#define IDM_DOCUMENT_SAVE 1026
#define IDM_DOCUMENT_SAVE_AS 1027

// ---------------------------------------------------------------------------
// Pop-up menus.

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

// A document window's pop-up menu.
#define IDM_POPUP_CUT 1950
#define IDM_POPUP_COPY 1951
#define IDM_POPUP_DELETE 1952
#define IDM_POPUP_PASTE 1953

// The link editor's pop-up menu.
#define IDM_LINK_INSERT_FILE 1926
#define IDM_LINK_INSERT_FILE_LIST 1927
#define IDM_LINK_INSERT_FROM_LIST 1928
#define IDM_LINK_INSERT_LIBS 1929
#define IDM_LINK_INSERT_DEFAULT_LIBS 1930
#define IDM_LINK_INSERT_SEGMENT 1931
#define IDM_LINK_INSERT_SYMBOL 1932

// ---------------------------------------------------------------------------
// Dialog controls.

// The Ok and Cancel buttons of the dialogs that do not use IDOK and IDCANCEL.
#define IDC_OK 100
#define IDC_CANCEL 101

// "AboutBox": the product, the version line and the build date.
#define IDC_ABOUT_PRODUCT 1000
#define IDC_ABOUT_VERSION 1001
#define IDC_ABOUT_DATE 1002

// "EXTEDIT": the extensions, their Add and Remove; the item edit below.
#define IDC_EXT_LIST 501
#define IDC_EXT_ADD 502
#define IDC_EXT_REMOVE 503

// The item edit of the list dialogs ("EXTEDIT", "PIRNEDIT", "DREMOEDIT",
// "DEFINEEDIT"), the tab width of "TABSEDIT" and the value of "LKFSYMB".
#define IDC_ITEM 356
// The Remove button of the list dialogs.
#define IDC_REMOVE 352

// An "OPTEDIT" control reports each typed character and the Delete key to
// its parent as this command.
#define IDC_OPTEDIT_TYPED 1025

// The option sheets' pages and "TESKEDIT": the flags (or command) edit, the
// options, the command line, "&Use Defaults", and their labels.
#define IDC_OPTION_FLAGS 300
#define IDC_OPTION_FLAGS_LABEL 301
#define IDC_OPTION_LIST_LABEL 340
#define IDC_OPTION_LIST 341
#define IDC_OPTION_COMMAND_LABEL 342
#define IDC_OPTION_COMMAND 343
#define IDC_USE_DEFAULTS 102

// The output-file row of the tool dialogs: "Output &To File:", its edit and
// its "&Find".
#define IDC_TO_FILE 358
#define IDC_OUTPUT_FILE 357
#define IDC_FIND_FILE 353
// Shared by several tool dialogs: verbose, paging (PIRN's "&Paginated",
// NORVIK's "&Enable", TOVAN's "&Paging "), a segment list (PIRN's
// segments, the link editor's input).
#define IDC_VERBOSE 371
#define IDC_PAGING 412
#define IDC_SEGMENTS 383

// "PIRNEDIT".
#define IDC_PIRN_FORMAT 415
#define IDC_PIRN_NO_HEADER 411
#define IDC_PIRN_STYLE 440
#define IDC_PIRN_INCREASING 413
#define IDC_PIRN_ABSOLUTE_ADDRESS 406
#define IDC_PIRN_ADDRESS_BIAS 408
#define IDC_PIRN_ENTRY_POINT 458
#define IDC_PIRN_BYTES_PER_LINE 410
#define IDC_PIRN_HEADER 416
#define IDC_PIRN_HEADER_TEXT 417
#define IDC_PIRN_ADD 418

// "NORVIKEDIT".
#define IDC_NORVIK_ADD_LIBS 450
#define IDC_NORVIK_LOCAL_DIR 419
#define IDC_NORVIK_PAGED_ADDRESS 454
#define IDC_NORVIK_PAGED_MAPPING 455
#define IDC_NORVIK_PAGED_BANK 456
#define IDC_NORVIK_LS_SUFFIX 421
#define IDC_NORVIK_LA_SUFFIX 423
#define IDC_NORVIK_DIRECTORY 452
#define IDC_NORVIK_BROWSE 453

// "DREMOEDIT".
#define IDC_DREMO_FILES 350
#define IDC_DREMO_FUNCTIONS 351
#define IDC_DREMO_SHOW_FILES 429
#define IDC_DREMO_LABEL 427
#define IDC_DREMO_CHOICE 428
#define IDC_DREMO_ADD_FILE 354
#define IDC_DREMO_ADD_FUNCTION 355

// "TOVANEDIT".
#define IDC_TOVAN_PHYSICAL 434
#define IDC_TOVAN_LOGICAL 435
#define IDC_TOVAN_REVERSE 424
#define IDC_TOVAN_V4 425
#define IDC_TOVAN_OLD_FORMAT 426

// "DEFINEEDIT".
#define IDC_DEFINE_LIST 433
#define IDC_DEFINE_ADD 430
#define IDC_DEFINE_PROJECT 431
#define IDC_DEFINE_REMOVE 432

// "LINKEDIT": the file rows (check box, edit, Find), the switches, the bank
// and the libraries' path.
#define IDC_LINK_FIND_OUTPUT 362
#define IDC_LINK_COMMAND 363
#define IDC_LINK_COMMAND_FILE 364
#define IDC_LINK_FIND_COMMAND 365
#define IDC_LINK_MAP 359
#define IDC_LINK_MAP_FILE 361
#define IDC_LINK_FIND_MAP 360
#define IDC_LINK_ERRORS 366
#define IDC_LINK_ERRORS_FILE 367
#define IDC_LINK_FIND_ERRORS 368
#define IDC_LINK_SYMBOLS_ONLY 372
#define IDC_LINK_PHYSICAL 441
#define IDC_BANK_ON 373
#define IDC_BANK_OFF 374
#define IDC_BANK_SIZE 375
#define IDC_LINK_LIBS 369
#define IDC_LINK_LIBS_TEXT 370

// "BUILDER": a check box per step, the Options buttons, the user utilities'
// commands.
#define IDC_BUILDER_TESK 230
#define IDC_BUILDER_TESK_OPTIONS 231
#define IDC_BUILDER_PIRN 232
#define IDC_BUILDER_PIRN_OPTIONS 233
#define IDC_BUILDER_DREMO 234
#define IDC_BUILDER_DREMO_OPTIONS 235
#define IDC_BUILDER_NORVIK 236
#define IDC_BUILDER_NORVIK_OPTIONS 237
#define IDC_BUILDER_TOVAN 238
#define IDC_BUILDER_TOVAN_OPTIONS 239
#define IDC_BUILDER_USER1 240
#define IDC_BUILDER_USER1_CMD 241
#define IDC_BUILDER_USER2 242
#define IDC_BUILDER_USER2_CMD 243

// The edit commands' Search and Replace dialogs.
#define IDC_FIND_LABEL 200
#define IDC_FIND_TEXT 201
#define IDC_FIND_NEXT 202
#define IDC_FIND_PREVIOUS 203
#define IDC_REPLACE_LABEL 204
#define IDC_REPLACE_TEXT 205
#define IDC_REPLACE_ONCE 206
#define IDC_REPLACE_ALL 207
#define IDC_FIND_OK IDC_OK
#define IDC_FIND_CANCEL IDC_CANCEL

// The link editor's "LKFSEG" (the bank's radios and size are LINKEDIT's).
#define IDC_SEG_NAME 398
#define IDC_SEG_SPACE 404
#define IDC_SEG_PHYSICAL 386
#define IDC_SEG_LOGICAL 388
#define IDC_SEG_MAXSIZE 390
#define IDC_SEG_AFTER 399
#define IDC_SEG_AFTER_NAME 400
#define IDC_SEG_SYMBOLS_ONLY 391
#define IDC_SEG_NO_OVERLAY 392
#define IDC_SEG_BANK_NUMBER 402
#define IDC_SEG_INITIALIZE 394
#define IDC_SEG_NO_INITIALIZE 397
#define IDC_SEG_HOST_INIT 396
#define IDC_SEG_SHARED 395

// The link editor's "LKFSYMB": the type's radios, the symbol, the
// definition's choices (the absolute value is IDC_ITEM).
#define IDC_SYM_ABSOLUTE 378
#define IDC_SYM_SYMBOL 380
#define IDC_SYM_SEGMENT_START 437
#define IDC_SYM_SEGMENT_SIZE 438
#define IDC_SYM_SEGMENT_END 439
#define IDC_SYM_NAME 382
#define IDC_SYM_DEFINITION 381

// The link editor's library and file selections: "LIBSELECT",
// "LMODSELECT", "LKFSELECT".
#define IDC_LIBS_LABEL 200
#define IDC_LIBS_LIST 201
#define IDC_MODELS_LABEL 202
#define IDC_MODELS 203
#define IDC_FILES_LIST 305

// The progress and status boxes of a build: the step's title, its command,
// the gauge and Cancel.
#define IDC_BOX_TITLE 100
#define IDC_BOX_GAUGE 101
#define IDC_BOX_CANCEL 102
#define IDC_BOX_COMMAND 104
