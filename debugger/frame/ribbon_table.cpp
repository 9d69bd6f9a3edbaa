/*
 * Holds the ribbon's 23 rows and the lookups over them. Both lookups scan the constant table in
 * order and return a pointer into it, or null when nothing matches. ribbonx moves only the four
 * drop targets with the strip's width and keeps every other row at its table x. ribbonenabled
 * consults the caller's answer only for RIBBON_TOOL rows.
 */
#include "debugger/frame/ribbon_table.h"

#include "debugger/frame/menu_ids.h"

namespace vy {

// Rows run in strip order and x is each button's left edge in pixels. For the four drop targets, x
// is also the leftmost place they may take. No row has a child id from 1019 to 1021, so looking
// those up returns null.
const std::array<RibbonButton, 23> ribbonbuttons = {{
    {RIBBON_RUNSTATE,                     1000, 10,  "LOADMAP",    IDM_FILE_LOAD},
    {0,                                   1001, 46,  "BRKLSTMAP",  IDM_BROWSE_EVENTS},
    {RIBBON_RUNSTATE,                     1002, 72,  "BRKCSETMAP", IDM_EVENT_CODE},
    {RIBBON_RUNSTATE,                     1003, 98,  "BRKDSETMAP", IDM_EVENT_DATA},
    {RIBBON_RUNSTATE,                     1004, 134, "STPIMAP",    IDM_DEBUG_ISTEP},
    {RIBBON_RUNSTATE | RIBBON_NOTCREATED, 1005, 160, "STPMMAP",    IDM_DEBUG_MSTEP},
    {RIBBON_RUNSTATE,                     1006, 196, "STEPMAP",    IDM_DEBUG_STEP},
    {RIBBON_RUNSTATE,                     1007, 222, "STPOMAP",    IDM_DEBUG_OSTEP},
    {RIBBON_RUNSTATE,                     1008, 258, "GOMAP",      IDM_DEBUG_GO},
    {0,                                   1009, 284, "STOPMAP",    IDM_DEBUG_STOP},
    {RIBBON_RUNSTATE,                     1010, 320, "CMDMAP",     IDM_SHOW_COMMAND},
    {0,                                   1011, 346, "REGSMAP",    IDM_SHOW_REGISTERS},
    {0,                                   1012, 372, "STACKMAP",   IDM_SHOW_STACK},
    {0,                                   1013, 398, "MEMMAP",     IDM_SHOW_MEMORY},
    {0,                                   1014, 424, "MONMAP",     IDM_SHOW_MONITORS},
    {RIBBON_TOOL,                         1015, 460, "EDTCURMAP",  IDM_TOOLS_EDITFILE},
    {RIBBON_TOOL,                         1016, 486, "COMPMAP",    IDM_TOOLS_COMPILE},
    {RIBBON_TOOL,                         1017, 512, "BLDMAP",     IDM_TOOLS_BUILD},
    {RIBBON_TOOL,                         1018, 538, "DSHMAP",     IDM_TOOLS_SHELL},
    {RIBBON_TARGET,                       1022, 640, "VIEWERMAP",  TARGET_VIEWER},
    {RIBBON_TARGET,                       1023, 666, "PRINTERMAP", TARGET_PRINTER},
    {RIBBON_TARGET,                       1024, 692, "TRASHMAP",   TARGET_TRASH},
    {RIBBON_TARGET,                       1025, 718, "HELPERMAP",  TARGET_HELPER},
}};

// The child ids in the table are distinct, so at most one row can match; the returned pointer is
// also what rowof in the ribbon window turns back into an index.
const RibbonButton* ribbonbutton(int childid) {
    for (const RibbonButton& b : ribbonbuttons)
        if (b.childid == childid) return &b;
    return nullptr;
}

// The commands are distinct as well; command 0 or any command not in the table gives null.
const RibbonButton* ribbonbuttonforcommand(int command) {
    for (const RibbonButton& b : ribbonbuttons)
        if (b.command == command) return &b;
    return nullptr;
}

int ribbonx(const RibbonButton& button, int width) {
    int fromright = 0;
    // Only the four target commands reach the computation below. Every other command returns its
    // table x, so WM_SIZE can call this for any row.
    switch (button.command) {
    case TARGET_HELPER: fromright = 30; break;
    case TARGET_TRASH: fromright = 60; break;
    case TARGET_PRINTER: fromright = 90; break;
    case TARGET_VIEWER: fromright = 120; break;
    default: return button.x;
    }
    // For a strip 800 wide, the helper stands at 800-30=770. For a strip 600 wide, the viewer's
    // 600-120=480 lies left of its table x 640, so it stays at 640.
    return width - fromright > button.x ? width - fromright : button.x;
}

bool ribbonenabled(const RibbonButton& button, bool toolconfigured) {
    // A row without RIBBON_TOOL is enabled whatever toolconfigured says.
    return !(button.flags & RIBBON_TOOL) || toolconfigured;
}

}  // namespace vy
