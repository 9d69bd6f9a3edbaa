/*
 * Writes report text to the spool file and reads it back one line at a time for printing.
 * writespool checks whether the file existed before writing, so the caller learns whether this run
 * created it. spoolprint reports the job's failure text and prints nothing when the write fails.
 * ReadSpoolLine keeps one file handle, scanner and line buffer in the file-scope Spool, so only
 * one read runs at a time: a restart reopens the file and resets the scanner, and later calls
 * continue from there.
 */
#include "debugger/analysis/spool_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "debugger/analysis/report_file.h"
#include "debugger/target/services.h"
#include "support/line_read.h"

namespace vy {

bool writespool(std::string_view text, bool* made) {
    std::error_code error;
    bool existed = std::filesystem::exists(SPOOLNAME, error);
    bool written = writereport(SPOOLNAME, text);
    if (made) *made = written && !existed;
    return written;
}

bool spoolprint(std::string_view text, const SpoolJob& job, const std::function<void(const char*)>& print, bool* made) {
    if (!writespool(text, made)) {
        dberror({job.failure});
        return false;
    }
    print(job.document);
    return true;
}

namespace {

// The spool file being read, a block at a time, and its line.
struct Spool {
    std::FILE* file = nullptr;
    LineScanner scan{report_lines};
    char block[4096];
    bool ended = false;
    std::string line;
};
Spool spool;

void closespool() {
    if (spool.file) std::fclose(spool.file);
    spool.file = nullptr;
}

}  // namespace

const char* ReadSpoolLine(bool restart) {
    if (restart) {
        closespool();
        spool.file = std::fopen(SPOOLNAME, "rb");
        spool.scan = LineScanner(report_lines);
        spool.ended = false;
    }
    if (!spool.file) return nullptr;
    spool.line.clear();
    std::string_view piece;
    LineEnd end = LineEnd::open;
    bool any = false;
    for (;;) {
        if (!spool.scan.next(piece, end)) {
            if (spool.ended) break;
            std::size_t got = std::fread(spool.block, 1, sizeof spool.block, spool.file);
            // A read of 0 bytes marks the end, and the scanner is fed that as final so it can
            // close a last line that has no line end.
            spool.ended = got == 0;
            spool.scan.feed(std::string_view(spool.block, got), spool.ended);
            continue;
        }
        any = true;
        spool.line.append(piece);
        if (end != LineEnd::open) break;
    }
    // No piece at all means the file is used up; closing it makes later calls without restart
    // return null.
    if (!any) {
        closespool();
        return nullptr;
    }
    spool.line += '\n';
    return spool.line.c_str();
}

}  // namespace vy
