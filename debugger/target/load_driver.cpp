/*
 * Loads a program and builds its debug tables. dbload runs loadprogram and turns a failed
 * allocation into a refusal. loadprogram resets the interrupt triggers, reads the file through
 * ldprog, clears the frames, then builds the tables in a fixed order: the per-file build pass, the
 * function check, the section markers and the define texts. It then sets the start address and
 * enters its source line. Every step that fails goes through Load::abandon, which undoes the load
 * and calls dbexit(1); Load records which wait and progress displays are open, so each one is
 * closed exactly once.
 */
#include "debugger/target/load_driver.h"

#include <new>

#include <cstring>
#include <string>
#include <unordered_map>

#include "debugger/target/debug_tables.h"
#include "debugger/target/debug_tree.h"
#include "debugger/target/frames.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/loader.h"
#include "debugger/target/messages.h"
#include "debugger/target/object_reader.h"
#include "debugger/target/output.h"
#include "debugger/target/queries.h"
#include "debugger/target/recorder.h"
#include "debugger/target/reference_step.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "support/list_node.h"

namespace vy {

// Set: ldprog is called with nocode 0; clear: with nocode 1.
uint8_t loadimage = 1;
// Set after a load when the PC does not lie in source code.
uint8_t outsidec;
// The cycle counter as it was when the load began (0 while it is undefined).
uint32_t loadcycles;

// Drops the frames, forgets the interrupts and the reference state, and resets the run position.
void clrframes() {
    freeframes();
    forgetinterrupts();
    reference::forget();
    runpos = RunPosition{};
}

// Searches only after entry, never entry itself; a null entry gives null.
DebugEntry* nextfile(DebugEntry* entry) {
    for (DebugEntry* e = entry ? entry->next : nullptr; e; e = e->next)
        if (e->kind == DBG_FILE) return e;
    return nullptr;
}

// Only the first n characters of a record's name are compared, so "main.o" matches "main.c" and
// also "mainloop.c"; the first match in the list wins. A name with no dot, or with a dot first,
// gives null.
FileRec* filebybase(const char* name) {
    const char* dot = std::strchr(name, '.');
    if (!dot || dot == name) return nullptr;
    std::size_t n = static_cast<std::size_t>(dot - name);
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        if (std::strncmp(f->name, name, n) == 0) return f;
    return nullptr;
}

static std::string loadmessage;

bool updmarkers() {
    // The byte order is forced while the marker records are read and is restored on both returns.
    uint8_t saved = byteorder;
    byteorder = BO_LONG;
    for (MarkerNode* m = markers; m; m = m->next) {
        m->file = filebybase(m->name);
        // Each marker names count records of 24 bytes, starting at offset value in objimage.
        uint64_t at = m->value, size = 24ull * m->count;
        // Written so the sum cannot overflow: with a 100-byte image, at 90 and count 1, size 24
        // exceeds the 10 bytes left, so the marker is refused.
        if (m->count && (at > objimage.size() || size > objimage.size() - at)) {
            byteorder = saved;
            loadmessage = std::string(msgtext(MSG_READERROR)) + " marker " + printable(m->name);
            return false;
        }
        for (uint32_t i = 0; i < m->count; ++i) {
            const uint8_t* r = objimage.data() + at + 24 * i;
            auto* sm = static_cast<SectionMarker*>(newnode(sizeof(SectionMarker), nullptr));
            sm->marker = m;
            // The low 7 bits of byte 1 give the name length; at most 14 bytes are copied, starting
            // at byte 2.
            std::size_t n = r[1] & 0x7F;
            std::memcpy(sm->name, r + 2, n < 14 ? n : 14);
            sm->value = ldlong(r + 16);
            // Byte 0 picks the list. The list stays sorted by ascending value, and a new marker
            // goes before any with an equal value.
            SectionMarker** link = &sectionmarkers[r[0]];
            while (*link && (*link)->value < sm->value) link = &(*link)->next;
            sm->next = *link;
            *link = sm;
        }
    }
    byteorder = saved;
    return true;
}

// The state of one load around its reports.
struct Load {
    // Set while the wait display or the load progress display is open.
    bool waiting = false;
    bool progress = false;

    void wait() {
        if (!waiting) services().beginwait();
        waiting = true;
    }
    void endwait() {
        if (waiting) services().endwait();
        waiting = false;
    }
    void closeprogress() {
        if (!progress) return;
        services().resetloadprogress();
        services().loadprogress(0, 0);
        progress = false;
    }
    // The program cannot be used: the message, then nothing of it stays.
    void abandon(const std::string& message) {
        // An empty message reports nothing; the caller uses it when the message is already out.
        if (!message.empty()) dberror({message});
        undoobjload();
        freedebug(1);
        dropsyms();
        dropsectionsymbols();
        freesections();
        endbuild();
        releaseobjimage();
        closeobj();
        services().gaugeend();
        closeprogress();
        services().rightstatus("");
        services().leftstatus("Command");
        services().enableprogrammenus(0);
        endwait();
        dbexit(1);
    }
};

// A function record named "." for a function start that has none.
static FuncRec* dotfunction(FileRec* file, DebugEntry* start) {
    auto* fn = static_cast<FuncRec*>(newnode(sizeof(FuncRec), file->funcs));
    file->funcs = fn;
    fn->file = file;
    fn->name = newtext(".", 1);
    fn->signature = newtext("", 0);
    fn->argtext = newtext("", 0);
    fn->firstline = 1;
    fn->lastline = 40;
    fn->start = start;
    return fn;
}

// The records of the files that only line entries name (included files):
// lines 1 to the largest last line seen.
static void linefile(DebugEntry* e) {
    FileRec* file = findfile(e->text());
    // A file that already has a record only has its last line extended.
    if (file) {
        if (e->endline > file->lastline) file->lastline = e->endline;
        return;
    }
    file = static_cast<FileRec*>(newnode(sizeof(FileRec), filelist));
    filelist = file;
    file->name = newtext(e->text(), std::strlen(e->text()));
    file->firstline = 1;
    file->lastline = e->endline > 1 ? e->endline : 1;
    // A new file gets a single unnamed function, which is also pushed on unnamedfuncs.
    auto* fn = static_cast<FuncRec*>(newnode(sizeof(FuncRec), nullptr));
    file->funcs = fn;
    fn->file = file;
    fn->name = newtext("", 0);
    fn->signature = newtext("", 0);
    fn->argtext = newtext("", 0);
    fn->nextunnamed = unnamedfuncs;
    unnamedfuncs = fn;
}

static DebugEntry* optionfor(const DebugEntry* file) {
    // The first option entry whose text equals the file entry's text, or null.
    for (DebugEntry* o = optionlist; o; o = o->next)
        if (std::strcmp(o->text(), file->text()) == 0) return o;
    return nullptr;
}

// The build pass over the main list; false when the tree of a file cannot
// be read (the message in loadmessage).
static bool buildtables() {
    beginbuild();
    DebugEntry* file = nullptr;
    for (DebugEntry* e = debuglist; e; e = e->next) {
        // An abort still returns true; the caller checks LoadAbortFlag itself.
        if (LoadAbortFlag) return true;
        switch (e->kind) {
        case DBG_FILE:
            file = e;
            // The register map is switched off for each file and loaded again only when the file
            // has an option entry.
            regmapon = false;
            if (DebugEntry* o = optionfor(e)) {
                curoption = o;
                ldregmap(o->addr);
            }
            if (!buildfile(e)) {
                loadmessage = !buildmessage.empty() ? buildmessage
                              : std::string(msgtext(MSG_READERROR)) + " debug information of " +
                                    printable(e->text()) + " at offset " + std::to_string(dbgfaultoffset());
                return false;
            }
            curoption = nullptr;
            break;
        case DBG_LINE:
            // A line entry that names a file other than the current one gives that file a record.
            if (!file || std::strcmp(e->text(), file->text()) != 0) linefile(e);
            break;
        case DBG_FUNCSTART:
            // Clears the flag bits of value 2 and 4 before setting the start flag; the setup case
            // below does the same.
            if (FileRec* f = findfile(e->text())) f->flags = (f->flags & ~6u) | FILE_HASSTART;
            break;
        case DBG_SETUP:
            if (FileRec* f = findfile(e->text())) f->flags = (f->flags & ~6u) | FILE_HASSETUP;
            break;
        default:
            // Any kind at or above DBG_OPTION becomes the current option for the files that
            // follow.
            if (e->kind >= DBG_OPTION) curoption = e;
            break;
        }
    }
    return true;
}

// Every entry gets its function record; a function start that has none
// gets a "." record in its file.
static bool checkconsistency() {
    std::unordered_map<std::string, FuncRec*> byname;  // as findfunc finds them
    // Every record except the last of each file's list is entered. Names starting with '.' are
    // left out, and emplace keeps the first record of a duplicate name.
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn && fn->next; fn = fn->next)
            if (fn->name[0] != '.') byname.emplace(fn->name, fn);
    FuncRec* current = nullptr;
    for (DebugEntry* e = debuglist; e; e = e->next) {
        if (e->kind == DBG_FUNCSTART) {
            // A start named with '.' never matches, so it always gets a new "." record.
            auto found = e->name[0] == '.' ? byname.end() : byname.find(e->name);
            current = found == byname.end() ? nullptr : found->second;
            if (!current) {
                FileRec* file = findfile(e->text());
                if (!file) {
                    loadmessage = std::string("INCONSISTENT DEBUG INFO.\nFILE: ") + printable(e->text()) +
                                  "\nIS REREFENCED BUT CANNOT BE FOUND";
                    return false;
                }
                current = dotfunction(file, e);
            }
        }
        // Each entry takes the function of the latest start before it; entries before the first
        // start get null.
        e->func = current;
    }
    return true;
}

static void loadprogram(Load& load, const char* name, const char* start);

void dbload(const char* name, const char* start) {
    Load load;
    // abandon ends with dbexit(1), so the LoadFailed flag set below is all the caller sees.
    try {
        loadprogram(load, name, start);
    } catch (const std::bad_alloc&) {
        // A program too large for the memory left: refused as any program
        // that cannot be used, and the debugger goes on.
        LoadFailed = 1;
        load.abandon("no memory\n");
    }
}

static void loadprogram(Load& load, const char* name, const char* start) {
    LoadFailed = 0;
    loadmessage.clear();
    segments.clear();
    keepobjload();
    resettriggers();
    runflags.tracecount = 0;
    loadcycles = getcycles();
    dropsyms();

    services().leftstatus("Loading... Please Wait");
    load.wait();
    services().fileloadbox(1, name);
    // Load at base 0; loadimage chooses whether code is loaded.
    int result = ldprog(name, 0, loadimage ? 0 : 1, 0, 0);
    services().fileloadbox(0, name);
    if (LoadFailed) {
        load.abandon("");
        return;
    }
    // For text and raw images, ldprog returns 0 without a failure, so the load ends here with no
    // debug tables.
    if (!result) {
        load.endwait();
        services().leftstatus("Command");
        return;
    }

    clrframes();
    if (LoadAbortFlag) {
        load.endwait();
        return;
    }
    services().rightstatus("Building debug info");
    // The progress total is two steps per file entry plus one per start entry.
    services().loadprogress(1, 2 * nfileentries + nstartentries);
    load.progress = true;
    if (!buildtables()) return load.abandon(loadmessage);
    // An abort during the build closes the displays but is not a refusal: nothing is undone.
    if (LoadAbortFlag) {
        endbuild();
        load.closeprogress();
        services().rightstatus("");
        load.endwait();
        return;
    }
    services().rightstatus("Checking Consistency");
    if (!checkconsistency()) return load.abandon(loadmessage);
    services().rightstatus("Updating Markers");
    // Must run before releaseobjimage, because the marker records are read from objimage.
    if (!updmarkers()) return load.abandon(loadmessage);
    services().rightstatus("Building define info");
    // The fault state is cleared first, so dbgfault reports only faults of the define build.
    dbgclear();
    builddefines();
    if (dbgfault())
        return load.abandon(std::string(msgtext(MSG_READERROR)) + " define texts at offset " +
                            std::to_string(dbgfaultoffset()));
    endbuild();
    variableschanged();

    load.closeprogress();
    load.endwait();
    releaseobjimage();
    closeobj();
    services().rightstatus("");
    services().enableprogrammenus(debuglist != nullptr);
    if (!debuglist) msgout(MSG_NODEBUG);
    services().leftstatus("Command");

    // Kept so that the PC can be restored if entering the start line fails.
    uint16_t pcbefore = getpc();
    if (startpoint(start)) setpc(startaddress);
    if (LoadFailed) return load.abandon("");

    services().repaintasmwindow();
    runflags.runrequest[0] = runflags.runrequest[1] = 0;
    outsidec = !insource(getpc());
    // A nonzero resetstart becomes 3.
    if (resetstart) resetstart = 3;
    if (DebugEntry* e = curline(getpc())) {
        enterline(e);
        if (LoadFailed) {
            // The tables cannot follow the program from its start (the
            // message is out): nothing of it stays, as for any refusal.
            setpc(pcbefore);
            return load.abandon("");
        }
    } else {
        // A PC with no source line: a newline is printed and no line stays marked.
        dbputs({"\n"});
        services().clearlinemarker();
    }
    // The same call as at the start of the load, now for the program that was loaded.
    keepobjload();
}

}  // namespace vy
