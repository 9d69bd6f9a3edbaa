#include "debugger/frame/ribbon_table.h"

namespace vy {

const std::array<RibbonButton, 23> ribbonbuttons = {{
    {RIBBON_RUNSTATE,                     1000, 10,  "LOADMAP",    101},
    {0,                                   1001, 46,  "BRKLSTMAP",  621},
    {RIBBON_RUNSTATE,                     1002, 72,  "BRKCSETMAP", 805},
    {RIBBON_RUNSTATE,                     1003, 98,  "BRKDSETMAP", 806},
    {RIBBON_RUNSTATE,                     1004, 134, "STPIMAP",    204},
    {RIBBON_RUNSTATE | RIBBON_NOTCREATED, 1005, 160, "STPMMAP",    211},
    {RIBBON_RUNSTATE,                     1006, 196, "STEPMAP",    203},
    {RIBBON_RUNSTATE,                     1007, 222, "STPOMAP",    205},
    {RIBBON_RUNSTATE,                     1008, 258, "GOMAP",      201},
    {0,                                   1009, 284, "STOPMAP",    1},
    {RIBBON_RUNSTATE,                     1010, 320, "CMDMAP",     300},
    {0,                                   1011, 346, "REGSMAP",    310},
    {0,                                   1012, 372, "STACKMAP",   330},
    {0,                                   1013, 398, "MEMMAP",     360},
    {0,                                   1014, 424, "MONMAP",     340},
    {RIBBON_TOOL,                         1015, 460, "EDTCURMAP",  1303},
    {RIBBON_TOOL,                         1016, 486, "COMPMAP",    1304},
    {RIBBON_TOOL,                         1017, 512, "BLDMAP",     1306},
    {RIBBON_TOOL,                         1018, 538, "DSHMAP",     1307},
    {RIBBON_TARGET,                       1022, 640, "VIEWERMAP",  TARGET_VIEWER},
    {RIBBON_TARGET,                       1023, 666, "PRINTERMAP", TARGET_PRINTER},
    {RIBBON_TARGET,                       1024, 692, "TRASHMAP",   TARGET_TRASH},
    {RIBBON_TARGET,                       1025, 718, "HELPERMAP",  TARGET_HELPER},
}};

const RibbonButton* ribbonbutton(int childid) {
    for (const RibbonButton& b : ribbonbuttons)
        if (b.childid == childid) return &b;
    return nullptr;
}

const RibbonButton* ribbonbuttonforcommand(int command) {
    for (const RibbonButton& b : ribbonbuttons)
        if (b.command == command) return &b;
    return nullptr;
}

int ribbonx(const RibbonButton& button, int width) {
    int fromright = 0;
    switch (button.command) {
    case TARGET_HELPER: fromright = 30; break;
    case TARGET_TRASH: fromright = 60; break;
    case TARGET_PRINTER: fromright = 90; break;
    case TARGET_VIEWER: fromright = 120; break;
    default: return button.x;
    }
    return width - fromright > button.x ? width - fromright : button.x;
}

bool ribbonenabled(const RibbonButton& button, bool toolconfigured) {
    return !(button.flags & RIBBON_TOOL) || toolconfigured;
}

}  // namespace vy
