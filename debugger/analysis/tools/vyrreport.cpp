// vyrreport: the analysis tools without windows, a test tool.
//
//   vyrreport [-t] [-n COUNT] [-b COLUMNS] PROGRAM CMDFILE REQUEST...
//
// Loads PROGRAM, runs CMDFILE through the command engine (what the command
// window shows is dropped but for its "#error: " lines, which go to
// standard error, as error boxes do as "Error: " lines), then carries out
// each request in order:
//
//   perf:VIEW[:FILE]            print the performance window's text of view
//                               1010, 1011 or 1012, of the whole application
//                               or of one source file
//   chron                       print the chronology window's text
//   popup:FUNCTION              print the function pop-up's text
//   prf:VIEW:OUT[:FILE]         write the ".prf" report of a view to OUT
//   chr:REPORT:OUT[:NAME]       write the ".chr" report 8010 (every file),
//                               8011 (the file NAME) or 8012 (the function
//                               NAME) to OUT
//   zero                        zero the counts
//   xref:func:NAME              print a function's cross-reference window
//   xref:var:NAME               and a variable's
//   xrf:func|var:OUT[:NAME[:file]]
//                               write the ".xrf" report of every function
//                               (variable), of the one NAME, or with
//                               ":file" of those of the file NAME
//   usage[:FILE]                print the usage window of every variable,
//                               or of those of one file
//   usagevar:NAME               print the usage window of one variable
//   use:OUT[:FILE]              write the ".use" report of every variable,
//                               or of those of one file
//   usevar:OUT:NAME             write the ".use" report of one variable
//   cover:KIND[:NAME]           print the coverage window's text of kind
//                               1-6 (a file's or a function's NAME)
//   cvg:REPORT:OUT[:NAME]       write the ".cvg" report 8000-8005
//   cvgsource:REPORT:OUT[:NAME] the same with the source lines
//   spool:REPORT[:NAME]         write a coverage printout to the spool file
//                               and print the lines read back from it
//
// A printed text is headed by a line "== " and the request, its inline
// codes and bar records written as \xNN (LF stays a line end). -b gives the
// bar width in characters (40, a quarter of a 1280-pixel screen in 8-pixel
// characters). -n bounds the runs as vyrcmd's -n does. -t writes the time
// each request took to standard error as "time REQUEST SECONDS" (for the
// benchmarks).
//
// No report is written over a file the run reads (the program, its
// sources, the command files, the files of script channels) nor over
// another report of the run: both are refused before any report is
// written.
//
// Exit status: 0; 1 when the program cannot be loaded, a command file
// cannot be run whole (CMDFILE, or one that `input` runs: it cannot be
// opened or read to its end), a command file met any other error (its
// requests are still carried out), or a report cannot be written ("Can't
// write " NAME and why on standard error); 2 for a wrong command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/analysis/cover_text.h"
#include "debugger/analysis/perf_text.h"
#include "debugger/analysis/report_file.h"
#include "debugger/analysis/spool_file.h"
#include "debugger/analysis/usage_text.h"
#include "debugger/analysis/xref_text.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/engine.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/held_files.h"
#include "debugger/engine/program.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/tools/vyrsim.h"
#include "support/run_guard.h"
#include "debugger/target/memory.h"

using namespace vy;

// What the command window shows is dropped, but for its error lines.
static void errorsonly(std::string_view text) {
    static std::string line;
    for (char c : text) {
        line += c;
        if (c != '\n') continue;
        if (line.starts_with("#error: ")) std::fputs(line.c_str(), stderr);
        line.clear();
    }
}

static void tobox(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::fflush(stdout);
    std::fprintf(stderr, "Error: %.*s\n", static_cast<int>(text.size()), text.data());
}

static std::string shown(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (c == '\n' || (b >= 0x20 && b < 0x7F)) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

static void print(const std::string& request, std::string_view text) {
    std::printf("== %s\n%s", request.c_str(), shown(text).c_str());
    if (!text.empty() && text.back() != '\n') std::printf("\n");
}

static std::vector<std::string> fields(const std::string& request) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon; (colon = request.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(request.substr(start, colon - start));
    parts.push_back(request.substr(start));
    return parts;
}

static bool viewid(const std::string& text, uint16_t& view) {
    int v = std::atoi(text.c_str());
    if (v != PERF_BYFILE && v != PERF_BYCALLS && v != PERF_BYTIME) return false;
    view = static_cast<uint16_t>(v);
    return true;
}

static bool save(const std::string& path, const std::string& text) {
    std::string why;
    if (writereport(path, text, &why)) return true;
    std::fprintf(stderr, "Can't write %s: %s\n", path.c_str(), why.c_str());
    return false;
}

// The report file a request writes (empty for one that prints).
static std::string reportfile(const std::vector<std::string>& f) {
    if ((f[0] == "use" || f[0] == "usevar") && f.size() >= 2) return f[1];
    for (const char* kind : {"prf", "chr", "xrf", "cvg", "cvgsource"})
        if (f[0] == kind && f.size() >= 3) return f[2];
    return {};
}

// One request: false for a malformed one, with *failed set when it failed.
static bool carryout(const std::string& request, int32_t barcolumns, bool& failed) {
    std::vector<std::string> f = fields(request);
    uint16_t view = 0;
    TextBuf text;
    if (f[0] == "perf" && (f.size() == 2 || f.size() == 3) && viewid(f[1], view)) {
        PerfFields perf;
        perf.view = view;
        if (f.size() == 3 && !(perf.file = findfile(f[2].c_str()))) {
            std::fprintf(stderr, "no file %s\n", f[2].c_str());
            failed = true;
            return true;
        }
        TextBufOpen(text);
        fillperf(text, perf, barcolumns);
        print(request, text.text());
    } else if (f[0] == "chron" && f.size() == 1) {
        PerfFields chron;
        TextBufOpen(text);
        if (fillchron(text, chron)) print(request, text.text());
        else std::fprintf(stderr, "Error: Timing not Available\n");
    } else if (f[0] == "popup" && f.size() == 2) {
        if (const FuncRec* fn = findfunc(f[1].c_str())) print(request, perfpopuptext(fn));
    } else if (f[0] == "prf" && (f.size() == 3 || f.size() == 4) && viewid(f[1], view)) {
        if (!save(f[2], perfreport(f.size() == 4 ? f[3].c_str() : nullptr, view))) failed = true;
    } else if (f[0] == "chr" && (f.size() == 3 || f.size() == 4)) {
        int report = std::atoi(f[1].c_str());
        if (report < CHRON_FULL || report > CHRON_FUNCTION || (report != CHRON_FULL && f.size() != 4)) return false;
        const char* name = f.size() == 4 ? f[3].c_str() : nullptr;
        if (!save(f[2], chronreport(name, static_cast<uint16_t>(report)))) failed = true;
    } else if (f[0] == "zero" && f.size() == 1) {
        ZeroPerf();
    } else if (f[0] == "xref" && f.size() == 3 && (f[1] == "func" || f[1] == "var")) {
        XrefFields xref;
        TextBufOpen(text);
        bool made = f[1] == "func" ? FunctionXrefWinText(text, xref, f[2].c_str()) : VarXrefWinText(text, xref, f[2].c_str());
        if (made) print(request, text.text());
    } else if (f[0] == "xrf" && f.size() >= 3 && f.size() <= 5 && (f[1] == "func" || f[1] == "var")) {
        if (f.size() == 5 && f[4] != "file") return false;
        const char* name = f.size() >= 4 ? f[3].c_str() : nullptr;
        bool infile = f.size() == 5;
        std::string report = f[1] == "func" ? functionxrefreport(name, infile) : varxrefreport(name, infile);
        if (!save(f[2], report)) failed = true;
    } else if (f[0] == "usage" && f.size() <= 2) {
        TextBufOpen(text);
        usagewintext(text, f.size() == 2 ? f[1].c_str() : nullptr, nullptr);
        print(request, text.text());
    } else if (f[0] == "usagevar" && f.size() == 2) {
        TextBufOpen(text);
        if (const LocalRec* var = findusagevar(f[1].c_str(), nullptr)) usagewintext(text, nullptr, var);
        print(request, text.text());
    } else if (f[0] == "use" && (f.size() == 2 || f.size() == 3)) {
        if (!save(f[1], UsageFileText(f.size() == 3 ? f[2].c_str() : nullptr, nullptr))) failed = true;
    } else if (f[0] == "usevar" && f.size() == 3) {
        const LocalRec* var = findusagevar(f[2].c_str(), nullptr);
        if (!save(f[1], var ? UsageFileText(nullptr, var) : std::string())) failed = true;
    } else if (f[0] == "cover" && (f.size() == 2 || f.size() == 3)) {
        int kind = std::atoi(f[1].c_str());
        if (kind < COVER_FULL || kind > UNCOVERED_FUNCTION) return false;
        TextBufOpen(text);
        if (covertext(text, static_cast<uint16_t>(kind), f.size() == 3 ? f[2].c_str() : nullptr)) print(request, text.text());
    } else if ((f[0] == "cvg" || f[0] == "cvgsource") && (f.size() == 3 || f.size() == 4)) {
        int report = std::atoi(f[1].c_str());
        if (report < COVER_REPORT || report > COVER_REPORT + 5) return false;
        CoverForm form = f[0] == "cvg" ? CoverForm::save : CoverForm::savesource;
        if (!save(f[2], coverreporttext(static_cast<uint16_t>(report), f.size() == 4 ? f[3].c_str() : nullptr, form)))
            failed = true;
    } else if (f[0] == "spool" && (f.size() == 2 || f.size() == 3)) {
        int report = std::atoi(f[1].c_str());
        if (report < COVER_REPORT || report > COVER_REPORT + 5) return false;
        std::string printout =
            coverreporttext(static_cast<uint16_t>(report), f.size() == 3 ? f[2].c_str() : nullptr, CoverForm::print);
        if (!writespool(printout, nullptr)) {
            std::fprintf(stderr, "Error: Can't PRINT\n");
            failed = true;
            return true;
        }
        std::string lines;
        for (const char* line = ReadSpoolLine(true); line; line = ReadSpoolLine(false)) lines += line;
        print(request, lines);
    } else {
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    uint32_t bound = 0;
    int32_t barcolumns = 40;
    int arg = 1;
    bool timed = false;
    if (arg < argc && std::strcmp(argv[arg], "-t") == 0) {
        timed = true;
        ++arg;
    }
    for (; arg + 1 < argc && (std::strcmp(argv[arg], "-n") == 0 || std::strcmp(argv[arg], "-b") == 0); arg += 2) {
        long v = std::strtol(argv[arg + 1], nullptr, 10);
        if (v <= 0) arg = argc;
        else if (argv[arg][1] == 'n') bound = static_cast<uint32_t>(v);
        else barcolumns = static_cast<int32_t>(v);
    }
    if (arg + 2 > argc) {
        std::fprintf(stderr, "usage: vyrreport [-t] [-n COUNT] [-b COLUMNS] PROGRAM CMDFILE REQUEST...\n");
        return 2;
    }
    const char* program = argv[arg];
    const char* cmdfile = argv[arg + 1];

    // Running out of memory ends the program with a message naming its input.
    nomemoryends(argv[0], program);
    meminitcleanly();
    engineinit();
    headless.runbound = bound;
    headless.echo = errorsonly;
    headless.boxecho = tobox;
    headless.nowindows = true;

    // What the run reads is held until its reports are written: the program,
    // its sources, the command files (those that `input` runs too) and the
    // files of script channels, also after they were closed.
    vy::RunGuard inputs;
    holdreadfiles();
    int result = 0;
    engineload(program, nullptr);
    int errorsbefore = CmdFileErrors;
    if (LoadFailed || !docmdfile(cmdfile) || CmdFileFailures > 0) result = 1;
    bool cmderrors = CmdFileErrors > errorsbefore;
    // No report replaces what the run read or another report of the run:
    // all are known before the first is written.
    for (int i = arg + 2; result == 0 && i < argc; ++i) {
        std::string out = reportfile(fields(argv[i]));
        if (out.empty()) continue;
        if (std::string clash = vy::note_output(out, "report"); !clash.empty()) {
            std::fprintf(stderr, "Can't write %s: %s\n", out.c_str(), clash.c_str());
            result = 1;
        }
    }
    for (int i = arg + 2; result == 0 && i < argc; ++i) {
        bool failed = false;
        auto start = std::chrono::steady_clock::now();
        bool wellformed = carryout(argv[i], barcolumns, failed);
        if (timed)
            std::fprintf(stderr, "time %s %.6f\n", argv[i],
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!wellformed) {
            std::fprintf(stderr, "vyrreport: bad request %s\n", argv[i]);
            result = 2;
        } else if (failed) {
            result = 1;
        }
    }
    if (result == 0 && cmderrors) result = 1;
    std::fflush(stdout);
    engineclose();
    memclose();
    return result;
}
