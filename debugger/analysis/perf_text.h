// The performance and chronology tools without windows: which files and
// functions they show, the sorts, zeroing, each window's text with its bar
// records, and the report files ".prf" and ".chr". The windows (PERFWIN)
// draw these texts; the native report driver writes them as they are.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/frame/menu_ids.h"

namespace vy {

struct FileRec;
struct FuncRec;
struct TextBuf;

// View ids: the frame's sort mode and the window's view.
enum : uint16_t { PERF_BYFILE = IDM_PERF_BYFILE, PERF_BYCALLS = IDM_PERF_BYCALLS, PERF_BYTIME = IDM_PERF_BYTIME };
// The record's kind and flags.
enum : uint16_t { PERF_KIND = 4 };
enum : uint16_t { PERF_WHOLE = 1, PERF_ONEFILE = 2, PERF_CHRON = 16 };
// Flags with one of the low three bits: the performance menu and two bars;
// else the chronology menu and the chart.
constexpr bool twobarlayout(uint16_t flags) { return (flags & 7) != 0; }

// The tool fields of a PERFWIN record.
struct PerfFields {
    uint16_t view = PERF_BYFILE;
    int32_t namewidth = 0;        // name column, in characters
    uint32_t totalcalls = 0, showncalls = 0;
    uint32_t totalcycles = 0, showncycles = 0;
    uint32_t chartstart = 0, chartend = 0;
    FileRec* file = nullptr;      // the file of a one-file window
};

// A file takes part in performance when no later file shadows it and it
// holds a named function record; in the chronology the first is enough.
bool perffile(const FileRec* file);
bool chronfile(const FileRec* file);
// A function record the tools show: named, not compiler-made ('.'), not
// its file's module record.
bool shownfunc(const FuncRec* fn);

// The shown functions of the taking-part files (only `file` when given) in
// descending order of calls or of cycles; equal keys keep table order.
std::vector<FuncRec*> SortPerfByCalls(FileRec* file);
std::vector<FuncRec*> SortPerfByCycles(FileRec* file);
// Calls and cycles of every function become 0 (stamps stay).
void ZeroPerf();

// A performance window's text for fields.view: the whole application, or
// fields.file alone when it is set. `barcolumns` is the bar width in
// characters. Sets the name width, the totals and the shown sums.
void fillperf(TextBuf& text, PerfFields& fields, int32_t barcolumns);
// The function pop-up's text: the calls and the cycles in colour.
std::string perfpopuptext(const FuncRec* fn);
// The chronology window's text; false (nothing filled) without the cycle
// counter. Sets the name width and the chart's start and end.
bool fillchron(TextBuf& text, PerfFields& fields);

// The report texts, with "\n\r" where the report has them (the report
// writer stores each LF as CR LF). `filename` null: the whole application.
std::string perfreport(const char* filename, uint16_t view);
// report: 8010 every file, 8011 the file named, 8012 the function named.
enum : uint16_t { CHRON_FULL = 8010, CHRON_FILE = 8011, CHRON_FUNCTION = 8012 };
std::string chronreport(const char* name, uint16_t report);

}  // namespace vy
