// Where the views show the program counter after a stop: which file and
// line the current-source window takes and whether the disassembly pane
// must be shown. The windows act on what this chooses.
#pragma once
#include <cstdint>

namespace vy {

struct FileRec;
struct FuncRec;

struct PCPlace {
    enum How {
        ASSEMBLY,     // outside C source: the disassembly pane, the source blanked
        FRAME,        // the selected call frame's file and line
        LINERECORD,   // no frame: the line record at the PC, with the pane
        NOTHING,      // no frame and no line record
    } how = NOTHING;
    FileRec* file = nullptr;
    const char* filename = "";   // the file's name ("" without a file record)
    const char* function = "";
    uint32_t line = 0;
    uint32_t col = 0, endcol = 0;   // the frame's statement columns (0: none)
};

// The selected frame's file is its function's, unless the frame's line
// entry names another (code of an included header).
PCPlace pcplace(uint16_t pc);

}  // namespace vy
