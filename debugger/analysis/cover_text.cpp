/*
 * Turns the coverage counts of the debug tables into text: rows appended to a window's TextBuf,
 * and report strings for printing and saving. eachcoverfile walks the files that take part;
 * eachline merges a file's line records in line order with, optionally, the source lines between
 * them; windowlines and reportlines turn each visited line into one formatted row. covertext and
 * coverreporttext choose every file, one file or one function from the kind, and the pop-up
 * functions build the source window's per-line message.
 */
#include "debugger/analysis/cover_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/queries.h"
#include "debugger/views/list_text.h"
#include "debugger/views/source_files.h"
#include "support/format.h"

namespace vy {

namespace {

template <class... A>
std::string formatted(const char* format, const A&... args) {
    char buffer[512];
    // The string takes the count fmtbuf returns for the 512-byte buffer, so a row is bounded by
    // that buffer.
    return std::string(buffer, fmtbuf(buffer, sizeof buffer, format, args...));
}

template <class Visit>
void eachcoverfile(Visit visit) {
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        if (coverfile(f)) visit(f);
}

FileRec* coverfilenamed(const char* name) {
    FileRec* found = nullptr;
    eachcoverfile([&](FileRec* f) {
        // The first matching file in list order is kept; later files with the same name are
        // ignored.
        if (!found && std::strcmp(f->name, name) == 0) found = f;
    });
    return found;
}

// A source that cannot be read still has each line between two line
// records shown (by its name and number) up to this many lines apart.
constexpr uint32_t UNREAD_GAP = 4096;

// The lines from first to last of a file that have line records, in order,
// each with its record; with `sourcelines`, also the lines between them that
// the source file holds. The walk is bounded by what exists, the records
// and the source, never by the range the debug table claims: a damaged
// range (or line record) costs nothing.
template <class Visit>
void eachline(FileRec* file, uint32_t first, uint32_t last, bool sourcelines, Visit visit) {
    // A line range starting at 0, or reversed, visits nothing.
    if (first == 0 || first > last) return;
    std::vector<std::pair<uint32_t, DebugEntry*>> inrange;
    for (const auto& [line, e] : linecodes(file))
        if (line >= first && line <= last) inrange.emplace_back(line, e);
    // The records are sorted by line so the gap filling below can walk forward; duplicates of one
    // line are each visited.
    std::sort(inrange.begin(), inrange.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // held is how many source lines can be shown, capped at last; a source that gives 0 lines
    // counts as unread.
    uint32_t held = sourcelines ? std::min(srclinecount(file->name), last) : 0;
    bool unread = sourcelines && held == 0;
    // 64 bits so at + 1 cannot wrap when a record sits on the largest line number.
    uint64_t line = first;   // the next line without a record to show
    for (const auto& [at, e] : inrange) {
        // Example with an unread source: records at 10 and 20 visit 11 to 19 between them, but
        // after a record at 20 the next at 10000 is 9979 lines away, beyond UNREAD_GAP, so that
        // gap is skipped.
        if (unread && at - line <= UNREAD_GAP)
            for (; line < at; ++line) visit(static_cast<uint32_t>(line), nullptr);
        for (; line < at && line <= held; ++line) visit(static_cast<uint32_t>(line), nullptr);
        visit(at, e);
        line = uint64_t{at} + 1;
    }
    // Source lines after the last record are still shown, up to held.
    for (; line <= held; ++line) visit(static_cast<uint32_t>(line), nullptr);
}

void windowlines(TextBuf& text, FileRec* file, uint32_t first, uint32_t last, bool unreachedonly) {
    eachline(file, first, last, false, [&](uint32_t line, const DebugEntry* e) {
        // Window rows exist only for lines with records; the uncovered kinds drop every reached
        // line.
        if (!e || (unreachedonly && e->calls)) return;
        std::string row = e->calls ? formatted("  0x%+0nhl    %+ nul     %p%+ nul    %p%+ nul \n\r", 4, e->addr, 5, line,
                                               colour(3).c_str(), 10, e->calls, colour(1).c_str(), 10, e->cycles)
                                   : formatted("  0x%+0nhl    %+ nul   %p%p%p   %+ nul \n\r", 4, e->addr, 5, line,
                                               colour(2).c_str(), " NOT REACHED ", colour(1).c_str(), 10, e->cycles);
        TextBufCat(text, {row});
    });
}

// A report's lines in one of its forms.
void reportlines(std::string& text, FileRec* file, uint32_t first, uint32_t last, bool unreachedonly, CoverForm form) {
    eachline(file, first, last, form == CoverForm::savesource, [&](uint32_t line, const DebugEntry* e) {
        // With the source every visited line is written; rows without a record are padded by 34
        // spaces so their line number and source line up with the rows that have an address and
        // counts.
        if (form == CoverForm::savesource) {
            std::string source = coversourceline(file->name, line);
            if (!e) {
                text += std::string(34, ' ') + formatted("%+ nul: ", 5, line) + source + " \n\r";
            } else if (!e->calls) {
                text += formatted("  0x%+0nhl             %p  %+ nul: ", 4, e->addr, "NOT REACHED", 5, line) + source + " \n\r";
            } else if (!unreachedonly) {
                text += formatted("  0x%+0nhl    %+ nul %+ nul %+ nul: ", 4, e->addr, 10, e->calls, 10, e->cycles, 5, line) +
                        source + " \n\r";
            }
            return;
        }
        if (!e || (unreachedonly && e->calls)) return;
        // Print rows include the cycles of an unreached line; the saved form leaves them out.
        if (form == CoverForm::print)
            text += e->calls ? formatted("  0x%+0nhl    %+ nul     %+ nul    %+ nul \n\r", 4, e->addr, 5, line, 10, e->calls, 10,
                                         e->cycles)
                             : formatted("  0x%+0nhl    %+ nul   %p   %+ nul \n\r", 4, e->addr, 5, line, " NOT REACHED ", 10,
                                         e->cycles);
        else
            text += e->calls ? formatted("  0x%+0nhl    %+ nul %+ nul %+ nul \n\r", 4, e->addr, 5, line, 10, e->calls, 10,
                                         e->cycles)
                             : formatted("  0x%+0nhl    %+ nul    %p \n\r", 4, e->addr, 5, line, " NOT REACHED");
    });
}

const char* reportheader(CoverForm form) {
    switch (form) {
    case CoverForm::print: return COVER_HEADER;
    case CoverForm::save: return "\n\r Address  SRC Line Executions    Timing\n\r\n\r";
    // The source form falls through to the header without the line column, since its line number
    // sits before the source text.
    case CoverForm::savesource: break;
    }
    return "\n\r Address    Executions     Timing\n\r\n\r";
}

}  // namespace

bool coverfile(const FileRec* file) { return !(file->flags & FILE_NOTUNIQUE) && (file->flags & 6); }

std::string coversourceline(const char* file, uint32_t line) { return srcline(file, line, false); }

// File kinds look the name up with findfile; an unknown file still returns true with no rows
// added, while an unknown function returns false.
bool covertext(TextBuf& text, uint16_t kind, const char* name) {
    bool unreached = uncoveredonly(kind);
    switch (kind) {
    case COVER_FULL:
    case UNCOVERED_FULL:
        eachcoverfile([&](FileRec* f) {
            TextBufCat(text, {colour(3), "\n\r Source File: ", colour(4), f->name, colour(1), ":\n\r"});
            windowlines(text, f, f->firstline, f->lastline, unreached);
        });
        return true;
    case COVER_FILE:
    case UNCOVERED_FILE:
        if (FileRec* f = name ? findfile(name) : nullptr) windowlines(text, f, f->firstline, f->lastline, unreached);
        return true;
    default: {
        FuncRec* fn = name ? findfunc(name) : nullptr;
        if (!fn || !fn->file) return false;
        windowlines(text, fn->file, fn->firstline, fn->lastline, unreached);
        return true;
    }
    }
}

std::string coverreporttext(uint16_t report, const char* name, CoverForm form) {
    std::string text;
    // Turns a report id into its kind, the inverse of coverreport: 8000 gives COVER_FULL, 8004
    // gives UNCOVERED_FILE.
    uint16_t kind = static_cast<uint16_t>(report - COVER_REPORT + 1);
    bool unreached = uncoveredonly(kind);
    auto filesection = [&](FileRec* f) {
        text += "\n\r Source File: " + std::string(f->name) + "\n\r" + reportheader(form);
        reportlines(text, f, f->firstline, f->lastline, unreached, form);
    };
    if (kind == COVER_FULL || kind == UNCOVERED_FULL) {
        eachcoverfile(filesection);
    } else if (kind == COVER_FILE || kind == UNCOVERED_FILE) {
        // Reports look the file up only among the taking-part files; a name not found yields an
        // empty report.
        if (FileRec* f = name ? coverfilenamed(name) : nullptr) filesection(f);
    } else if (FuncRec* fn = name ? findfunc(name) : nullptr; fn && fn->file) {
        text += "\n\r Function: " + std::string(fn->name) + "()" + " in Source File: " + fn->file->name + "\n\r" +
                reportheader(form);
        reportlines(text, fn->file, fn->firstline, fn->lastline, unreached, form);
    }
    return text;
}

std::string coverpopuptitle(const char* file, uint32_t line) { return std::string(file) + ":" + std::to_string(line) + " "; }

std::string coverpopuptext(uint32_t executions, uint32_t cycles) {
    // colour(2) marks the execution count and colour(3) the cycle count, each returned to
    // colour(1) after.
    return colour(2) + std::to_string(executions) + colour(1) + " Execution(s) " + colour(3) + std::to_string(cycles) +
           colour(1) + " Cycle(s)";
}

}  // namespace vy
