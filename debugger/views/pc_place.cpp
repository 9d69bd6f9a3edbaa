/*
 * Chooses where the views show the program counter: assembly mode wins, then the selected call
 * frame that has a function, then the line record at the PC, and otherwise NOTHING with empty
 * names.
 */
#include "debugger/views/pc_place.h"

#include <cstring>

#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/source_lines.h"

namespace vy {

PCPlace pcplace(uint16_t pc) {
    PCPlace place;
    if (runpos.asmmode) {
        place.how = PCPlace::ASSEMBLY;
        return place;
    }
    if (const FrameNode* f = curframe; f && f->func) {
        place.how = PCPlace::FRAME;
        place.file = f->func->file;
        place.function = f->func->name;
        place.line = f->line;
        place.col = f->col;
        place.endcol = f->endcol;
        const char* own = place.file ? place.file->name : "";
        // A frame whose line entry names a file other than its function's own switches to that
        // file, but only when findfile knows it.
        if (f->entry && std::strcmp(f->entry->text(), own) != 0)
            if (FileRec* other = findfile(f->entry->text())) place.file = other;
        place.filename = place.file ? place.file->name : "";
        return place;
    }
    // Only this fallback uses the pc argument.
    if (DebugEntry* e = lineat(pc)) {
        place.how = PCPlace::LINERECORD;
        place.line = e->line;
        place.file = findfile(e->text());
        place.filename = e->text();
        if (e->func) place.function = e->func->name;
    }
    return place;
}

}  // namespace vy
