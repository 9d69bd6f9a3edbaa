/*
 * Holds the table of interrupt sources, either the built-in one or one read from a file, and the
 * triggers that raise them. A timed trigger becomes due at a cycle count. A location trigger fires
 * at an address or within a line range of a file or function, after counting up to its hit count.
 * Raising an interrupt sets its mask bit in *irqptr. Every change to a trigger ends in
 * triggerschanged, which rebuilds triggerwatch and locarmed; checktriggers reads both on each
 * check. rangechecksfreeslow and rangescheckedslow let a caller skip range checks in bulk while
 * the frame stays put, and then count the skipped hits.
 */
#include "debugger/target/interrupts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "debugger/frame/menu_ids.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/output.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "support/file_save.h"
#include "support/line_read.h"

namespace vy {

// The 68HC11's interrupt sources with their vector addresses; the position
// is the mask bit, bit 0 serving first.
static IntDesc builtin[] = {
    {"COP clock fail", 0xFFFC, 1u << 0},
    {"COP fail", 0xFFFA, 1u << 1},
    {"XIRQ", 0xFFF4, 1u << 2},
    {"IRQ", 0xFFF2, 1u << 3},
    {"Real Time Interrupt", 0xFFF0, 1u << 4},
    {"Timer Input 1", 0xFFEE, 1u << 5},
    {"Timer Input 2", 0xFFEC, 1u << 6},
    {"Timer Input 3", 0xFFEA, 1u << 7},
    {"Timer Output 1", 0xFFE8, 1u << 8},
    {"Timer Output 2", 0xFFE6, 1u << 9},
    {"Timer Output 3", 0xFFE4, 1u << 10},
    {"Timer Output 4", 0xFFE2, 1u << 11},
    {"Timer Output 5", 0xFFE0, 1u << 12},
    {"Timer Overflow", 0xFFDE, 1u << 13},
    {"Pulse acc overflow", 0xFFDC, 1u << 14},
    {"Pulse Input Edge", 0xFFDA, 1u << 15},
    {"SPI", 0xFFD8, 1u << 16},
    {"SCI", 0xFFD6, 1u << 17},
    {nullptr, 0, 0},
};

// The table always ends in an entry with a null name, and every loop here stops there.
IntDesc* inttable = builtin;

// A table read from a file, with its names.
struct LoadedTable {
    std::vector<std::string> names;
    std::vector<IntDesc> descs;
};
// Owns the names and entries that inttable points into after a file is loaded. Replacing it frees
// the old table.
static std::unique_ptr<LoadedTable> loaded;

IntDesc* builtininttable() { return builtin; }

// Counts by scanning up to the terminator, on every call.
int intcount() {
    int n = 0;
    while (inttable[n].name) ++n;
    return n;
}

// The mask must match exactly. In the built-in table, mask 1u << 3 gives 0xFFF2; a mask that
// matches nothing gives 0.
uint32_t intvector(uint32_t mask) {
    for (IntDesc* d = inttable; d->name; ++d)
        if (d->mask == mask) return d->vector;
    return 0;
}

uint32_t getcycles() { return timeptr ? *timeptr : 0; }

// byname chooses between comparing names and comparing vectors, and only the first match is
// raised. The result is 1 on a match even when irqptr is null.
int raiseint(uint32_t vector, const char* name, int byname) {
    for (IntDesc* d = inttable; d->name; ++d) {
        if (byname ? std::strcmp(d->name, name) == 0 : d->vector == vector) {
            if (irqptr) *irqptr |= d->mask;
            return 1;
        }
    }
    return 0;
}

TriggerWatch triggerwatch;

// The sources whose location trigger is armed, each with whether the
// function and line last checked lay in its range.
struct Armed {
    IntDesc* d;
    const FuncRec* func;
    uint32_t line;
    bool in;
};
static std::vector<Armed> locarmed;

// Rebuilt from scratch. highaddr starts at 0 and lowaddr at 0xFFFF, so the first address sets
// both. nextdue at its maximum means that nothing is timed.
void triggerschanged() {
    TriggerWatch& w = triggerwatch;
    w = TriggerWatch{};
    w.nextdue = std::numeric_limits<uint32_t>::max();
    w.lowaddr = 0xFFFF;
    w.inrange = true;  // the next check looks
    locarmed.clear();
    for (IntDesc* d = inttable; d->name; ++d) {
        if (d->timeactive) {
            w.timed = true;
            if (d->nexttime < w.nextdue) w.nextdue = d->nexttime;
        }
        if (!d->locactive) continue;
        locarmed.push_back({d, nullptr, 0, false});
        if (d->byaddress) {
            w.byaddress = true;
            if (d->address < w.lowaddr) w.lowaddr = d->address;
            if (d->address > w.highaddr) w.highaddr = d->address;
        } else {
            w.ranges = true;
        }
    }
    w.armed = w.timed || !locarmed.empty();
}

// Hit count 1 makes a location trigger fire on its first hit.
void resettriggers() {
    for (IntDesc* d = inttable; d->name; ++d) {
        d->timeactive = d->timetriggered = 0;
        d->nexttime = d->firstat = d->period = 0;
        d->locactive = d->loctriggered = 0;
        d->byaddress = d->wholefunc = 0;
        d->staysactive = 0;
        d->hitcount = 1;
        d->hits = 0;
        d->file = nullptr;
        d->func = nullptr;
        d->firstline = d->lastline = 0;
        d->address = 0;
    }
    triggerschanged();
}

static void warnfile(const std::string& text, const std::string& path) {
    dberror({text, printable(path), "\nWill use default description"});
}

// One source line: the vector (at most 20 characters, read with automatic
// base, 16 bits), blanks, the name. False for anything else, a NUL among
// them too (the number or the name would end there).
static bool sourceline(const std::string& line, uint32_t& vector, std::string& name) {
    // A NUL in the line rejects it.
    if (line.find('\0') != std::string::npos) return false;
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    std::size_t end = line.find_first_of(" \t", start);
    // The number must be followed by a blank, so a line with only a number fails.
    if (end == std::string::npos || end - start > 20) return false;
    std::string number = line.substr(start, end - start);
    char* stop;
    // Base 0 reads "0x" as hexadecimal, a leading 0 as octal, and anything else as decimal.
    unsigned long value = std::strtoul(number.c_str(), &stop, 0);
    // A trailing character such as in "12g" is rejected, and so is a sign, which strtoul would
    // accept. "0xFFF2  IRQ" gives vector 0xFFF2 and name "IRQ".
    if (*stop || number[0] == '-' || number[0] == '+' || value > 0xFFFF) return false;
    std::size_t first = line.find_first_not_of(" \t", end);
    if (first == std::string::npos) return false;
    vector = static_cast<uint32_t>(value);
    name = line.substr(first);
    return true;
}

bool readinttable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        warnfile("Can't open INTERRUPT file ", path);
        return false;
    }
    constexpr long LIMIT = 64 * 1024;  // 32 sources take far less
    // size stays -1 when the seek or the tell fails, and the file is refused.
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::rewind(f);
    if (size < 0 || size > LIMIT) {
        std::fclose(f);
        warnfile("Too large INTERRUPT file ", path);
        return false;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    bool read = std::fread(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    if (!read) {
        warnfile("Can't open INTERRUPT file ", path);
        return false;
    }
    auto table = std::make_unique<LoadedTable>();
    std::vector<uint32_t> vectors;
    std::string line;
    int lineno = 0;
    bool bad = false, toomany = false;
    std::size_t at = 0;
    // Reading stops at the first bad line or at overflow, so lineno is then the number of that
    // line.
    for (std::string_view piece; !bad && !toomany && next_line(text, at, piece);) {
        line = piece;
        ++lineno;
        // Empty lines and ';' comments are skipped but still counted.
        if (line.empty() || line[0] == ';') continue;
        uint32_t vector;
        std::string name;
        if (!sourceline(line, vector, name)) {
            bad = true;
        } else if (vectors.size() == MAXINTS) {
            toomany = true;
        } else {
            vectors.push_back(vector);
            table->names.push_back(name);
        }
    }
    // Every failure leaves inttable as it was, and the new table is discarded.
    if (toomany) {
        dberror({"Too Many Interrupts (Max 32)"});
        return false;
    }
    if (bad) {
        warnfile("Bad line " + std::to_string(lineno) + " in INTERRUPT file ", path);
        return false;
    }
    if (vectors.empty()) {
        warnfile("No interrupt in INTERRUPT file ", path);
        return false;
    }
    std::size_t n = vectors.size();
    // Masks go in reverse file order: with three lines, the first gets mask 4 and the last gets
    // mask 1.
    for (std::size_t k = 0; k < n; ++k)
        table->descs.push_back(IntDesc{table->names[k].c_str(), vectors[k], 1u << (n - 1 - k)});
    table->descs.push_back(IntDesc{nullptr, 0, 0});
    // The old loaded table is freed here, and inttable is pointed into the new one right away.
    loaded = std::move(table);
    inttable = loaded->descs.data();
    triggerschanged();
    return true;
}

// "Timing Not Avalaible" is said once a session.
static bool timingwarned;

// The built-in table is set before reading, so a failed read leaves it in use. The timing warning
// can then be given again.
void LoadInterruptTable(int read) {
    if (read) {
        timingwarned = false;
        inttable = builtin;
        std::string path = services().profilestring("TARGET", "Interrupts", "VYRS11.INI");
        if (!path.empty()) readinttable(path);
    }
    // Run whether or not a table was read, because the trigger state lives in the entries of the
    // current table.
    resettriggers();
}

std::string intline(const IntDesc& d) { return hexaddr(d.vector) + " " + d.name; }

bool saveinttable(const std::string& path) {
    std::string text;
    for (IntDesc* d = inttable; d->name; ++d) text += intline(*d) + "\n";
    std::string why;
    if (save_file(path, text, SaveMode::text, &why) == SaveResult::ok) return true;
    dberror({"Can't write ", printable(path), ": ", why});
    return false;
}

// Null for an index outside the entries before the terminator.
static IntDesc* descat(int index) { return index >= 0 && index < intcount() ? &inttable[index] : nullptr; }

void settimeint(int index, int active, uint32_t firstat, uint32_t period) {
    IntDesc* d = descat(index);
    if (!d) return;
    d->timeactive = active ? 1 : 0;
    d->timetriggered = 0;
    d->firstat = firstat;
    d->period = period;
    // The first firing counts from now: with firstat 100 at time 5000, it is due at 5100.
    if (active && timeptr) {
        d->nexttime = firstat + *timeptr;
    } else if (active) {
        d->timeactive = 0;
        if (!timingwarned) dberror({"Timing Not Avalaible"});
        timingwarned = true;
    }
    triggerschanged();
}

bool setlocint(int index, int active, const LocationTrigger& trigger) {
    IntDesc* d = descat(index);
    // A hit count below 1 is refused.
    if (!d || trigger.hitcount < 1) return false;
    d->locactive = active ? 1 : 0;
    d->loctriggered = 0;
    d->byaddress = trigger.byaddress ? 1 : 0;
    d->wholefunc = trigger.whole ? 1 : 0;
    // A by-address trigger clears the range fields, and a range trigger clears the address.
    d->address = trigger.byaddress ? trigger.address : 0;
    d->file = trigger.byaddress ? nullptr : trigger.file;
    d->func = trigger.byaddress ? nullptr : trigger.func;
    d->firstline = trigger.byaddress ? 0 : trigger.firstline;
    d->lastline = trigger.byaddress ? 0 : trigger.lastline;
    d->hitcount = trigger.hitcount;
    d->hits = 0;
    d->staysactive = 0;
    triggerschanged();
    return true;
}

// Whether a line-range trigger looks at the function: its file's, or its own.
static bool lookson(const IntDesc* d, const FuncRec* fn) {
    // With a file set, every function of that file is watched; otherwise only the given function
    // is.
    return fn && (d->file ? fn->file == d->file : fn == d->func);
}

// Whether the running code is where a file/function trigger looks: the
// top frame's function and line; they change only at line entries, so the
// answer for the last pair checked serves until then.
[[gnu::always_inline]] static inline bool inrange(Armed& a) {
    const FrameNode* f = topframe;
    const FuncRec* fn = f ? f->func : nullptr;
    uint32_t line = f ? f->line : 0;
    // The cached answer holds until the top frame's function or line changes.
    if (fn == a.func && line == a.line) return a.in;
    const IntDesc* d = a.d;
    a.func = fn;
    a.line = line;
    a.in = lookson(d, fn) && !(d->firstline && d->firstline > line) &&
           !(d->lastline && d->lastline < line);
    return a.in;
}

static void pend(const IntDesc* d) {
    if (irqptr) *irqptr |= d->mask;
}

void firetimed(IntDesc* d) {
    // Advances from the due time, not from now, so a late check does not shift later firings. With
    // period 0 the trigger fires once.
    d->nexttime += d->period;
    pend(d);
    d->timeactive = d->period != 0;
    d->timetriggered = 1;
}

bool firelocation(IntDesc* d) {
    // With hit count 3, the third hit fires. hits then restarts at 0, so a trigger that stays
    // armed counts afresh.
    if (++d->hits != d->hitcount) return false;
    // An address trigger is always disarmed. A range trigger stays armed only with staysactive.
    d->locactive = d->byaddress ? 0 : d->staysactive != 0;
    d->loctriggered = 1;
    pend(d);
    d->hits = 0;
    return true;
}

void checktriggers() {
    TriggerWatch& w = triggerwatch;
    bool changed = false;
    // Timed entries are scanned only once the earliest due time has been reached.
    if (w.timed && timeptr && w.nextdue <= *timeptr) {
        for (IntDesc* d = inttable; d->name; ++d) {
            if (!d->timeactive || d->nexttime > *timeptr) continue;
            firetimed(d);
            changed = true;
        }
    }
    uint16_t pc = getpc();
    bool inany = false;
    for (Armed& a : locarmed) {
        IntDesc* d = a.d;
        if (!d->locactive) continue;
        if (!d->byaddress) {
            // A range trigger adds one hit on every check made while the frame is in its range.
            if (!inrange(a)) continue;
            inany = true;
        } else if (d->address != pc) {
            continue;
        }
        if (firelocation(d)) changed = true;
    }
    // triggerschanged resets the cached watch state, so the frame is not recorded.
    if (changed) {
        triggerschanged();
        return;
    }
    // Records the frame that was checked and whether any range held it, for rangechecksfreeslow.
    w.func = topframe ? topframe->func : nullptr;
    w.line = topframe ? topframe->line : 0;
    w.inrange = inany;
}

// Returns how many further checks can pass without a range trigger firing. UINT64_MAX means there
// are no ranges or none holds the frame, and 0 means the next check must run. With hit count 5 and
// 2 hits, 2 checks can be skipped, and the third fires.
uint64_t rangechecksfreeslow() {
    TriggerWatch& w = triggerwatch;
    if (!w.ranges) return UINT64_MAX;
    const FrameNode* f = topframe;
    const FuncRec* fn = f ? f->func : nullptr;
    uint32_t line = f ? f->line : 0;
    if (fn != w.func || line != w.line) {
        // The frame moved since the last check: the next check would look
        // at the ranges again, finding what inrange finds here (it counts
        // the hits; rangeschecked does that for the plain steps).
        if (!w.rangesknown || fn != w.rangesfunc) {
            // Whether a range lies in the function at all (its own, or its
            // file's): for a function without one, only its line changes,
            // and no range holds it.
            w.funcranges = false;
            w.rangesfirst = UINT32_MAX;
            w.rangeslast = 0;
            for (const Armed& a : locarmed) {
                const IntDesc* d = a.d;
                if (d->locactive && !d->byaddress && lookson(d, fn)) {
                    w.funcranges = true;
                    w.rangesfirst = std::min<uint32_t>(w.rangesfirst, d->firstline);  // 0: from the first line
                    w.rangeslast = std::max<uint32_t>(w.rangeslast, d->lastline ? d->lastline : UINT32_MAX);
                }
            }
            w.rangesfunc = fn;
            w.rangesknown = true;
        }
        bool inany = false;
        // Without any range in the function, inany stays false and no cache entry is touched.
        if (w.funcranges) {
            for (Armed& a : locarmed)
                if (a.d->locactive && !a.d->byaddress && inrange(a)) inany = true;
        }
        w.func = fn;
        w.line = line;
        w.inrange = inany;
    }
    if (!w.inrange) return UINT64_MAX;  // no range holds the frame: nothing counts
    uint64_t room = UINT64_MAX;
    for (const Armed& a : locarmed) {
        const IntDesc* d = a.d;
        if (!d->locactive || d->byaddress) continue;
        // Any range whose cached pair is not this frame's forces a real check.
        if (a.func != fn || a.line != line) return 0;
        if (!a.in) continue;
        // The check that makes the count reach the hit count fires.
        int64_t left = static_cast<int64_t>(d->hitcount) - static_cast<int64_t>(d->hits) - 1;
        // Zero or less means the next check reaches the hit count.
        if (left <= 0) return 0;
        room = std::min<uint64_t>(room, static_cast<uint64_t>(left));
    }
    return room;
}

// n must stay within the room that rangechecksfreeslow returned. Otherwise hits would pass the hit
// count without firing.
void rangescheckedslow(uint64_t n) {
    for (Armed& a : locarmed)
        if (a.d->locactive && !a.d->byaddress && a.in) a.d->hits = static_cast<decltype(a.d->hits)>(a.d->hits + n);
}

// Returns 0 for the items it handles, and any other id unchanged so that the caller can handle it.
int InterruptMenu(int id) {
    switch (id) {
    case IDM_INT_TIMED:
    case IDM_INT_LOCATION:
    case IDM_INT_SHOWTABLE: services().interruptdialog(id); return 0;
    case IDM_INT_DUMPTABLE: {
        // A cancelled dialog gives an empty path, and nothing is saved.
        std::string path = services().savefilename("Save Interrupt Description", "Interrupt Files(*.int)", "desc.int");
        if (!path.empty()) saveinttable(path);
        return 0;
    }
    default: return id;
    }
}

}  // namespace vy
