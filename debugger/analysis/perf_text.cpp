/*
 * Builds the performance and chronology texts from each function's counters and timing blocks. For
 * the performance window, fillperf picks the shown functions of the taking-part files, in chain
 * order or sorted by calls or cycles, sums them into PerfFields and writes one linked name per
 * function with 'C' and 'Y' bar records the window scales. For the chronology window, fillchron
 * finds the earliest enter stamp for chartstart and writes an 'H' record for each closed interval
 * plus the running function's open one. perfreport and chronreport produce plain report strings
 * through the Report helper.
 */
#include "debugger/analysis/perf_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "debugger/analysis/bar_records.h"
#include "debugger/engine/numtext.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/symbols.h"
#include "debugger/views/list_text.h"
#include "support/format.h"

namespace vy {

// A function with no next record is never shown, nor one with an empty name or a name starting
// with '.'.
bool shownfunc(const FuncRec* fn) { return fn->next && fn->name && fn->name[0] && fn->name[0] != '.'; }

bool chronfile(const FileRec* file) { return !(file->flags & FILE_NOTUNIQUE); }

bool perffile(const FileRec* file) {
    if (!chronfile(file)) return false;
    // A file takes part when any function before its last record has a name.
    for (const FuncRec* fn = file->funcs; fn && fn->next; fn = fn->next)
        if (fn->name && fn->name[0]) return true;
    return false;
}

// The shown functions of the taking-part files, or of one file, in chain order.
template <class Visit>
static void eachperffunc(FileRec* only, Visit visit) {
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        if (!perffile(f) || (only && f != only)) continue;
        for (FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (shownfunc(fn)) visit(fn);
    }
}

static std::vector<FuncRec*> sortperf(FileRec* file, uint32_t FuncRec::*key) {
    std::vector<FuncRec*> sorted;
    eachperffunc(file, [&](FuncRec* fn) { sorted.push_back(fn); });
    // stable_sort in descending order: equal counts keep chain order, so ties stay grouped by
    // file.
    std::stable_sort(sorted.begin(), sorted.end(), [key](const FuncRec* a, const FuncRec* b) { return a->*key > b->*key; });
    return sorted;
}

std::vector<FuncRec*> SortPerfByCalls(FileRec* file) { return sortperf(file, &FuncRec::calls); }
std::vector<FuncRec*> SortPerfByCycles(FileRec* file) { return sortperf(file, &FuncRec::cycles); }

void ZeroPerf() {
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn && fn->next; fn = fn->next) fn->calls = fn->cycles = 0;
}

static int32_t length(const char* name) { return static_cast<int32_t>(std::strlen(name)); }

// ---------------------------------------------------------------------------
// Performance window

static void perfline(TextBuf& text, PerfFields& fields, const FuncRec* fn) {
    // Shown totals are summed as lines are written, for the window to compare with the totals.
    fields.showncalls += fn->calls;
    fields.showncycles += fn->cycles;
    // The string is split so 'E' is not read as another hex digit of the \x15 escape; the link is
    // 0x15, the letter, the name and 0x1A.
    TextBufCat(text, {"    ", colour(3), std::string_view("\x15" "E"), fn->name, "\x1A", colour(1), "() "});
    std::string calls = barrecord('C', fn->calls), cycles = barrecord('Y', fn->cycles);
    TextBufCat(text, {calls, "   ", cycles, " \n"});
}

void fillperf(TextBuf& text, PerfFields& fields, int32_t barcolumns) {
    // Only the by-file view of every file groups functions under file headings.
    bool grouped = fields.view == PERF_BYFILE && !fields.file;
    std::vector<FuncRec*> shown;
    if (fields.view == PERF_BYCALLS) shown = SortPerfByCalls(fields.file);
    else if (fields.view == PERF_BYTIME) shown = SortPerfByCycles(fields.file);
    else eachperffunc(fields.file, [&](FuncRec* fn) { shown.push_back(fn); });

    fields.totalcalls = fields.totalcycles = 0;
    fields.namewidth = 0;
    for (const FuncRec* fn : shown) {
        fields.totalcalls += fn->calls;
        fields.totalcycles += fn->cycles;
        // Example: "main" widens the name column to 4 + 7 = 11.
        fields.namewidth = std::max(fields.namewidth, length(fn->name) + 7);
    }
    if (grouped)
        for (FileRec* f = filelist; morefiles(f); f = f->next)
            if (perffile(f)) fields.namewidth = std::max(fields.namewidth, length(f->name) + 7);

    std::string calls = decstr(static_cast<int32_t>(fields.totalcalls));
    TextBufCat(text, {"\n", std::string(static_cast<std::size_t>(fields.namewidth), ' '), "Total Calls: ", colour(2), calls});
    // Pads so "Total Cycles" starts after the bar columns: 40 columns and "1234" give 40 - 19 = 21
    // spaces; no padding when that is not positive.
    int32_t gap = barcolumns - (static_cast<int32_t>(calls.size()) + 15);
    if (gap > 0) TextBufCat(text, {std::string(static_cast<std::size_t>(gap), ' ')});
    TextBufCat(text, {colour(1), "     Total Cycles: ", colour(2), decstr(static_cast<int32_t>(fields.totalcycles)), "\n\n\n"});

    fields.showncalls = fields.showncycles = 0;
    if (!grouped) {
        for (const FuncRec* fn : shown) perfline(text, fields, fn);
        return;
    }
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        if (!perffile(f)) continue;
        // File headings are links too, with the letter 'F'.
        TextBufCat(text, {colour(2), " File: ", colour(4), std::string_view("\x15" "F"), f->name, "\x1A", "\n"});
        for (const FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (shownfunc(fn)) perfline(text, fields, fn);
    }
}

std::string perfpopuptext(const FuncRec* fn) {
    std::string calls = decstr(static_cast<int32_t>(fn->calls));
    return colour(2) + calls + colour(1) + " Call(s) " + colour(3) + decstr(static_cast<int32_t>(fn->cycles)) + colour(1) +
           " Cycle(s)";
}

// ---------------------------------------------------------------------------
// Chronology window

// The closed intervals of a block: every block but the current one is full.
static uint32_t closedin(const FuncRec* fn, const ChronBlock* block) {
    // Each block holds 10 intervals; only the current block can be partly used, ntiming counting
    // its closed ones.
    return block == fn->curtiming ? std::min<uint32_t>(fn->ntiming, 10) : 10;
}

// The running function has an open interval at the used count's index.
static bool running(const FuncRec* fn) {
    // The running function is matched to the top frame's by name, and its open interval needs a
    // free slot in the current block.
    return topframe && topframe->func && topframe->func->name && std::strcmp(topframe->func->name, fn->name) == 0 &&
           fn->curtiming && fn->ntiming < 10;
}

template <class Visit>
static void eachchronfunc(Visit visit) {
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        if (!chronfile(f)) continue;
        for (FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (shownfunc(fn)) visit(fn);
    }
}

bool fillchron(TextBuf& text, PerfFields& fields) {
    if (!timeptr) return false;
    // The chart ends now; chartstart stays UINT32_MAX when no function has an interval.
    fields.chartend = *timeptr;
    fields.chartstart = UINT32_MAX;
    fields.namewidth = 0;
    eachchronfunc([&](const FuncRec* fn) {
        fields.namewidth = std::max(fields.namewidth, length(fn->name) + 4);
        // The walk stops at the current block, so blocks past it are never read.
        for (const ChronBlock* b = fn->timing; b; b = b == fn->curtiming ? nullptr : b->next)
            for (uint32_t i = 0; i < closedin(fn, b); ++i) fields.chartstart = std::min(fields.chartstart, b->enter[i]);
        if (running(fn)) fields.chartstart = std::min(fields.chartstart, fn->curtiming->enter[fn->ntiming]);
    });

    TextBufCat(text, {"\n\n    Function Chronology    \n\n"});
    eachchronfunc([&](const FuncRec* fn) {
        bool named = false;
        auto name = [&] {
            if (!named) TextBufCat(text, {"  ", colour(3), std::string_view("\x15" "E"), fn->name, "\x1A", colour(1), "()"});
            named = true;
        };
        for (const ChronBlock* b = fn->timing; b; b = b == fn->curtiming ? nullptr : b->next) {
            uint32_t closed = closedin(fn, b);
            // The name is written once, only for a function with at least one interval.
            if (closed) name();
            // Counting down writes each block's intervals newest first.
            for (uint32_t i = closed; i-- > 0;) TextBufCat(text, {barrecord('H', b->enter[i], b->exit[i])});
        }
        if (running(fn)) {
            name();
            // The open interval is drawn up to the chart's end.
            TextBufCat(text, {barrecord('H', fn->curtiming->enter[fn->ntiming], fields.chartend)});
        }
        // Functions with no interval produce no line at all.
        if (named) TextBufCat(text, {" \n"});
    });
    return true;
}

// ---------------------------------------------------------------------------
// Report files

namespace {

// A report text with the format language's conversions.
struct Report {
    std::string text;

    template <class... A>
    void format(const char* format, const A&... args) {
        char buffer[510];
        text.append(buffer, fmtbuf(buffer, sizeof buffer, format, args...));
    }
    void add(std::string_view more) { text += more; }
};

// Example: 25 of 200 is 12.5 percent; a zero total gives 0 rather than dividing.
double share(uint32_t part, uint32_t total) { return total ? part * 100.0 / total : 0.0; }

}  // namespace

std::string perfreport(const char* filename, uint16_t view) {
    FileRec* only = nullptr;
    if (filename) {
        for (FileRec* f = filelist; morefiles(f); f = f->next)
            if (perffile(f) && std::strcmp(f->name, filename) == 0) only = f;
    }
    // A name that no taking-part file has shows nothing: an empty walk.
    bool nothing = filename && !only;

    uint32_t calls = 0, cycles = 0;
    if (!nothing)
        eachperffunc(only, [&](const FuncRec* fn) {
            calls += fn->calls;
            cycles += fn->cycles;
        });

    Report r;
    r.add("\n\r        Performance for: ");
    r.add(filename ? filename : " WHOLE Application ");
    r.add("\n\r\n\r");
    // The totals cover only the chosen file when one was named.
    r.format("          Total Calls:%ul          Total Cycles:%ul\n\r", calls, cycles);
    const char* header = "                 Calls                 Cycles   \n\r";
    auto line = [&](const FuncRec* fn, bool withfile) {
        const char* format = withfile ? "     %+ nul(%+ 6.2f%%)    %+ nul(%+ 6.2f%%)    %p (%p)\n\r"
                                      : "     %+ nul(%+ 6.2f%%)    %+ nul(%+ 6.2f%%)    %p\n\r";
        r.format(format, 10, fn->calls, share(fn->calls, calls), 10, fn->cycles, share(fn->cycles, cycles), fn->name,
                 fn->file->name);
    };
    if (nothing) return r.text;
    // A view other than the three known ones gets the title and totals only.
    if (view == PERF_BYFILE) {
        for (FileRec* f = filelist; morefiles(f); f = f->next) {
            if (!perffile(f) || (only && f != only)) continue;
            r.format("\n\r     Source File: %p\n\r", f->name);
            r.add(header);
            for (const FuncRec* fn = f->funcs; fn; fn = fn->next)
                if (shownfunc(fn)) line(fn, false);
        }
    } else if (view == PERF_BYCALLS || view == PERF_BYTIME) {
        r.add(view == PERF_BYCALLS ? "\n\r                         Sorted by Calls\n\r\n\r"
                                   : "\n\r                         Sorted by Time\n\r\n\r");
        r.add(header);
        // The sorted views mix files, so each line also names its function's file.
        for (const FuncRec* fn : view == PERF_BYCALLS ? SortPerfByCalls(only) : SortPerfByCycles(only)) line(fn, true);
    }
    return r.text;
}

static void chronfunction(Report& r, const FuncRec* fn) {
    if (!timeptr) return;
    r.add("\n\r           Function: ");
    r.add(fn->name);
    r.add("()\n\r          Enter             Exit          Cycles\n\r");
    const char* format = "     %+ nul       %+ nul      %+ nul\n\r";
    // Unlike the window, the report lists each block's closed intervals oldest first; exit minus
    // enter is unsigned, so a wrapped counter still gives the right cycles.
    for (const ChronBlock* b = fn->timing; b; b = b == fn->curtiming ? nullptr : b->next)
        for (uint32_t i = 0; i < closedin(fn, b); ++i)
            r.format(format, 10, b->enter[i], 10, b->exit[i], 10, b->exit[i] - b->enter[i]);
    if (running(fn)) {
        uint32_t enter = fn->curtiming->enter[fn->ntiming], now = *timeptr;
        // The open interval is measured up to the current stamp.
        r.format(format, 10, enter, 10, now, 10, now - enter);
    }
}

static void chronfilesection(Report& r, const FileRec* f) {
    r.add("\n\r     File: ");
    r.add(f->name);
    r.add("\n\r");
    for (const FuncRec* fn = f->funcs; fn; fn = fn->next)
        if (shownfunc(fn)) chronfunction(r, fn);
}

std::string chronreport(const char* name, uint16_t report) {
    Report r;
    r.add("\n\r                     Chronology Data \n\r");
    if (report == CHRON_FULL) {
        for (FileRec* f = filelist; morefiles(f); f = f->next)
            if (chronfile(f)) chronfilesection(r, f);
    } else if (report == CHRON_FILE && name) {
        // The file report uses findfile, so it is not limited to the chronology files; an unknown
        // kind or name leaves only the title.
        if (const FileRec* f = findfile(name)) chronfilesection(r, f);
    } else if (report == CHRON_FUNCTION && name) {
        if (const FuncRec* fn = findfunc(name)) chronfunction(r, fn);
    }
    return r.text;
}

}  // namespace vy
