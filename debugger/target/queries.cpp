/*
 * Answers the lookups made into the loaded debug tables: whether an address is C code, which file
 * holds a variable, and which entry and address a source line has. It also resets the target, the
 * debug tables and the memory events. linecode and linecodes share one walk, eachlinecode, so both
 * see a file's entries in the same order.
 */
#include "debugger/target/queries.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "debugger/target/watch.h"
#include "support/format.h"
#include "support/list_node.h"

namespace vy {

int insource(uint16_t address) { return insourcecode(address) ? 1 : 0; }

// Takes each file's last function record as the one holding its file-scope variables, and returns
// it for the first file in list order with a variable of that name.
FuncRec* filevarrec(const char* name) {
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        FuncRec* last = f->funcs;
        while (last && last->next) last = last->next;
        if (!last || !last->locals) continue;
        for (LocalRec* l = last->locals; l < last->localsend; ++l)
            if (std::strcmp(l->name, name) == 0) return last;
    }
    return nullptr;
}

// The entries of a file's lines in the order linecode looks at them;
// `visit` returns true to stop.
template <class Visit>
static void eachlinecode(FileRec* file, Visit visit) {
    if (!file) return;
    FuncRec* first = file->funcs;
    // A file whose first function is named is walked function by function through the entries each
    // one owns, keeping only line, function-end and function-start kinds. Otherwise every entry in
    // the whole list whose text equals the file's name is visited.
    if (first && first->name[0]) {
        for (FuncRec* fn = first; fn; fn = fn->next) {
            if (!fn->name[0]) continue;
            for (DebugEntry* e = fn->start; e && e->func == fn; e = e->next)
                if ((e->kind & (DBG_LINE | DBG_FUNCEND | DBG_FUNCSTART)) && visit(e)) return;
        }
        return;
    }
    for (DebugEntry* e = debuglist; e; e = e->next)
        if (std::strcmp(e->text(), file->name) == 0 && visit(e)) return;
}

DebugEntry* linecode(FileRec* file, uint32_t line) {
    DebugEntry* found = nullptr;
    // The assignment yields the entry, which is non-null, so the walk stops at the first entry of
    // the line.
    eachlinecode(file, [&](DebugEntry* e) { return e->line == line && (found = e); });
    return found;
}

std::unordered_map<uint32_t, DebugEntry*> linecodes(FileRec* file) {
    std::unordered_map<uint32_t, DebugEntry*> lines;
    eachlinecode(file, [&](DebugEntry* e) {
        // emplace keeps the first entry of each line, the same one linecode returns.
        lines.emplace(e->line, e);
        return false;
    });
    return lines;
}

int linehascode(FileRec* file, uint32_t line) { return linecode(file, line) ? 1 : 0; }

void ShowLineAddress(void* owner, uint32_t line, FileRec* file) {
    if (!file) return;
    DebugEntry* e = linecode(file, line);
    if (!e) {
        dberror({" No code at that location"});
        return;
    }
    char text[16];
    // n is the length of the formatted address in the buffer.
    uint32_t n = fmtbuf(text, sizeof text, "0x%hl", e->addr);
    services().infobox("Address of", std::string_view(text, n));
}

void resetprog() {
    initswap();
    for (const char* name : {".text", ".tsize", ".data", ".dsize", ".bss", ".bsize"}) undefsym(name);
    // The pending-interrupt mask is cleared only when one is attached.
    if (irqptr) *irqptr = 0;
    resetrun();
    freedebug(1);
}

void dropdebug() {
    freedebug(0);
    resetrun();
}

void clrbreaks() {
    // While an event is being handled its nodes cannot be freed, so they are only marked, and the
    // breakpoint symbols stay.
    if (reader.event) {
        for (MemEvent* m = memevents; m; m = m->next) m->flags |= MEV_DELETED;
        reindexevents();  // every check reaches them, and purges them
        return;
    }
    while (memevents) {
        // Each event's block is freed before the event itself.
        freenode(memevents->block, nullptr);
        memevents = static_cast<MemEvent*>(freenode(memevents, memevents->next));
    }
    reindexevents();
    undefsym(".abrk");
    undefsym(".nbrk");
}

void dbwarn(std::initializer_list<std::string_view> texts) {
    std::string joined;
    // Texts are joined with no separator, so callers supply their own spaces.
    for (std::string_view t : texts) joined += t;
    services().warningbox(joined);
}

}  // namespace vy
