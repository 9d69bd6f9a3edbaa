// The menu rows whose ids the settings file's forms give back: the Windows
// menu's tiling, the integer radix and the variables browser's format.
// Plain #defines, read by the debugger's resource script (through
// menu_ids.h) and its code alike.
#pragma once

#define IDM_WINDOW_CASCADE 190
#define IDM_WINDOW_HORIZONTAL 191
#define IDM_WINDOW_VERTICAL 192
#define IDM_WINDOW_FREE 193

#define IDM_RADIX_DECIMAL 460
#define IDM_RADIX_OCTAL 461
#define IDM_RADIX_HEX 462
#define IDM_RADIX_BINARY 463

#define IDM_VARFMT_BRIEF 633
#define IDM_VARFMT_STANDARD 634
#define IDM_VARFMT_FULL 635
