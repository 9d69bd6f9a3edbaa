// Programs whose debug tables are damaged in one field: a function's or a
// file's line range, a count, a link (an offset into the tree), a debug
// record's value or line text, a count or offset of the file's header, a
// section's address or size. Every reader of the program file then runs on
// it: the loader, and on what it took the texts of the coverage,
// performance, chronology, cross-reference and usage windows and every
// report they save or print, and a short source trace recorded on the
// program and replayed as the trace window shows it. None may crash, and
// each text stays within a bound set by the program's own size and its
// sources', whatever range the damaged field claims.
// VY_FUZZ_CASES sets the number of cases, VY_FUZZ_SEED the first seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/analysis/cover_text.h"
#include "debugger/analysis/perf_text.h"
#include "debugger/analysis/trace_config.h"
#include "debugger/analysis/usage_text.h"
#include "debugger/analysis/xref_text.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/source_trace.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/queries.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/tools/program_builder.h"
#include "debugger/views/asm_page.h"
#include "debugger/views/monitor_text.h"
#include "debugger/views/pc_place.h"
#include "debugger/views/register_text.h"
#include "debugger/views/source_files.h"
#include "debugger/views/source_view.h"
#include "debugger/views/stack_text.h"
#include "support/tests/fuzz_budget.h"

namespace vy {
namespace {

namespace pb = progbuild;
using pb::var;

// Two files, functions with variables, callers and referenced names, a
// structure, globals and defines: a record of each kind.
pb::Built sample() {
    pb::Program p;
    p.members = {{"node", "node", {var("v", 0, 0, 24), var("next", 0, 2, 0x40000048, {0}, "node")}, 4}};
    pb::File a;
    a.name = "a.c";
    a.globals = {var("g", 6, 0x100, 24), var("list", 6, 0x102, 0x40000048, {0}, "node"),
                 var("grid", 1, 0x104, 0xF0000009, {2, 3})};
    pb::Function f;
    f.name = "f";
    f.vars = {var("x", 7, 0, 24), var("t", 3, 1, 24)};
    f.called = {"h"};
    f.refs = {"g", "list"};
    f.lines = 4;
    pb::Function h;
    h.name = "h";
    h.refs = {"g"};
    a.funcs = {f, h};
    a.defines = {{"K", "3"}};
    pb::File b;
    b.name = "b.c";
    pb::Function m;
    m.name = "main";
    m.vars = {var("i", 4, 0, 26)};
    m.called = {"f"};
    m.lines = 6;
    b.funcs = {m};
    p.files = {a, b};
    return pb::build(p);
}

// The sources the reports read: somewhat longer than the tables claim.
std::string source(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "    line_" + std::to_string(i) + "();\n";
    return text;
}

enum Kind { LINES, COUNTS, LINKS, RECORD_VALUES, RECORD_LINES, HEADER, SECTIONS, KINDS };
const char* const kindnames[] = {"line range", "count", "link", "record value", "record line", "header", "section"};

uint32_t word(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

void setword(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The file-scope node of a file: the one that names the file's node.
uint32_t scopenode(const pb::Built& built, const std::string& file) {
    for (const auto& [label, at] : built.labels)
        if (label.rfind("scope#", 0) == 0 && word(built.tree, at + 4) == built.labels.at("file:" + file)) return at;
    ADD_FAILURE() << "no scope node of " << file;
    return 0;
}

// A hostile value in place of `old`: the extremes, the top byte set (as a
// single damaged byte does), one bit flipped, or moved far.
uint32_t hostile(uint32_t old, std::mt19937& rng) {
    switch (rng() % 7) {
    case 0: return 0;
    case 1: return 0xFFFFFFFF;
    case 2: return 0xFF000000 | (old & 0xFFFFFF);
    case 3: return old ^ (1u << (rng() % 32));
    case 4: return old + 0x10000;
    case 5: return 0x7FFFFFFF;
    default: return static_cast<uint32_t>(rng());
    }
}

// A line text ("file:12", "file~f:3-4", "file~f:-4.6") with its numbers
// made hostile.
std::string hostiletext(const std::string& text, std::mt19937& rng) {
    static const char* const numbers[] = {"0", "4278190094", "4294967295", "99999999999", "65535", "-1"};
    if (rng() % 8 == 0) return "";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            out += numbers[rng() % 6];
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The program with one field of the kind damaged; `what` says which.
std::vector<uint8_t> damaged(const pb::Built& built, Kind kind, std::mt19937& rng, std::string& what) {
    pb::Object obj = built.object;
    std::vector<uint8_t>& tree = obj.sections[1].data;
    auto treeword = [&](uint32_t at) {
        uint32_t v = hostile(word(tree, at), rng);
        what = "tree word at " + std::to_string(at) + " = " + std::to_string(v);
        setword(tree, at, v);
    };
    switch (kind) {
    case LINES: {
        // a function node's or a file-scope node's first or last line
        std::vector<uint32_t> nodes;
        for (const pb::Placed& f : built.funcs) nodes.push_back(f.node);
        for (const auto& [label, at] : built.labels)
            if (label.rfind("scope#", 0) == 0) nodes.push_back(at);
        treeword(nodes[rng() % nodes.size()] + (rng() % 2 ? 16 : 12));
        break;
    }
    case COUNTS: {
        // the counts of called and referenced names, a member list's size
        std::vector<uint32_t> at;
        for (const auto& [label, offset] : built.labels)
            if (label.rfind("ref#", 0) == 0) at.insert(at.end(), {offset, offset + 4});
        at.push_back(built.labels.at("node") + 4 + 16 * 2 + 4);
        treeword(at[rng() % at.size()]);
        break;
    }
    case LINKS:
        treeword(built.links[rng() % built.links.size()].first);
        break;
    case RECORD_VALUES: {
        pb::Record& r = obj.records[rng() % obj.records.size()];
        r.value = hostile(r.value, rng);
        what = "record " + r.text + " value " + std::to_string(r.value);
        break;
    }
    case RECORD_LINES: {
        std::vector<pb::Record*> lined;
        for (pb::Record& r : obj.records)
            if (r.kind == 1 || r.kind == 4 || r.kind == 8 || r.kind == 16 || r.kind == 32) lined.push_back(&r);
        pb::Record& r = *lined[rng() % lined.size()];
        r.text = hostiletext(r.text, rng);
        what = "record text " + r.text;
        break;
    }
    case HEADER: {
        std::vector<uint8_t> image = obj.write();
        uint32_t at = 4 + 4 * (rng() % 6);   // symbol and record counts, offsets and sizes
        uint32_t v = hostile(word(image, at), rng);
        setword(image, at, v);
        what = "header word at " + std::to_string(at) + " = " + std::to_string(v);
        return image;
    }
    case SECTIONS: {
        pb::Section& s = obj.sections[rng() % obj.sections.size()];
        switch (rng() % 3) {
        case 0: s.first = hostile(s.first, rng); break;
        case 1: s.second = hostile(s.second, rng); break;
        default: s.data.resize(s.data.size() / 2); break;
        }
        what = "section " + s.name + " at " + std::to_string(s.first) + "/" + std::to_string(s.second) + " size " +
               std::to_string(s.data.size());
        break;
    }
    case KINDS: break;
    }
    return obj.write();
}

class DebugTableFuzz : public EngineTest {
protected:
    // Runs every reader's text on what the load took; fails the test for a
    // text past the bound. Gives what the trace replay showed.
    std::string readeverything(std::size_t bound, const std::string& what) {
        std::vector<std::string> names = {""};
        for (FileRec* f = filelist; morefiles(f); f = f->next) {
            names.push_back(f->name);
            for (FuncRec* fn = f->funcs; fn; fn = fn->next) names.push_back(fn->name);
        }
        std::vector<std::string> vars = {"g", "list", "x", "nosuch"};
        auto check = [&](const std::string& reader, std::string_view text) {
            EXPECT_LE(text.size(), bound) << reader << " after " << what;
        };
        for (const std::string& name : names) {
            const char* n = name.empty() ? nullptr : name.c_str();
            for (uint16_t kind = COVER_FULL; kind <= UNCOVERED_FUNCTION; ++kind) {
                TextBuf text;
                TextBufOpen(text);
                covertext(text, kind, n);
                check("cover " + std::to_string(kind) + " " + name, text.text());
            }
            for (uint16_t report = COVER_REPORT; report <= COVER_REPORT + 5; ++report)
                for (CoverForm form : {CoverForm::save, CoverForm::savesource, CoverForm::print})
                    check("cover report " + std::to_string(report) + " " + name, coverreporttext(report, n, form));
            for (uint16_t view : {PERF_BYFILE, PERF_BYCALLS, PERF_BYTIME}) {
                PerfFields perf;
                perf.view = view;
                perf.file = n ? findfile(n) : nullptr;
                TextBuf text;
                TextBufOpen(text);
                fillperf(text, perf, 40);
                check("perf " + std::to_string(view) + " " + name, text.text());
                check("perf report " + name, perfreport(n, view));
            }
            if (const FuncRec* fn = n ? findfunc(n) : nullptr) check("popup " + name, perfpopuptext(fn));
            for (uint16_t report = CHRON_FULL; report <= CHRON_FUNCTION; ++report)
                check("chronology " + name, chronreport(n, report));
            XrefFields fields;
            TextBuf text;
            TextBufOpen(text);
            if (n) FunctionXrefWinText(text, fields, n);
            check("xref " + name, text.text());
            check("xref report " + name, functionxrefreport(n, false) + functionxrefreport(n, true));
            TextBufOpen(text);
            usagewintext(text, n, nullptr);
            check("usage " + name, std::string(text.text()) + UsageFileText(n, nullptr));
        }
        for (const std::string& v : vars) {
            XrefFields fields;
            TextBuf text;
            TextBufOpen(text);
            VarXrefWinText(text, fields, v.c_str());
            check("variable xref " + v, std::string(text.text()) + varxrefreport(v.c_str(), false));
            if (const LocalRec* var = findusagevar(v.c_str(), nullptr)) {
                TextBufOpen(text);
                usagewintext(text, nullptr, var);
                check("variable usage " + v, std::string(text.text()) + UsageFileText(nullptr, var));
            }
        }
        PerfFields chron;
        TextBuf text;
        TextBufOpen(text);
        fillchron(text, chron);
        check("chronology window", text.text());
        return tracewindow(bound, what);
    }

    // A short source trace of the program as loaded, line steps from main
    // (with the stack and a monitor kept), replayed entry by entry as the
    // trace window shows each: its status line, the place's source line in
    // every gutter form with the statement's span, the source trace's own
    // line, the disassembly page, the registers, the stack and the
    // monitors; and the configure dialog's function list.
    // Gives what the replay showed.
    std::string tracewindow(std::size_t bound, const std::string& what) {
        constexpr int STEPS = 6;
        constexpr int PAGE = 20;   // the rows of a window
        headless.runbound = 5000;  // a step that never meets a line stops
        // From main's start, as a run would come there (wherever the
        // damaged tables put it).
        const FuncRec* fn = findfunc("main");
        if (fn && fn->start) setpc(static_cast<uint16_t>(fn->start->addr));
        regs.sp = 0x00FF;          // a stack in RAM
        run("monit g\n");
        sourcetrace.stackinfo = sourcetrace.monitorinfo = true;
        trcstart(0);
        for (int i = 0; i < STEPS; ++i) run("step\n");
        trcstop();
        // An entry per line met, a step into a function two.
        EXPECT_LE(trccount(), 2u * STEPS + 1) << "trace entries after " << what;
        auto check = [&](const std::string& reader, std::string_view text) {
            EXPECT_LE(text.size(), bound) << "trace " << reader << " after " << what;
        };
        std::string functions;
        for (const std::string& f : traceconfig().functions) functions += f + "\n";
        check("functions", functions);
        const Gutter gutters[] = {{COVER_NONE, false}, {COVER_ICONIC, false}, {COVER_TIMING, false},
                                  {COVER_EXECUTIONS, false}, {COVER_NONE, true}};
        std::string replayed;
        trcsave();
        // Top, then Next to the end (each move shows the entry's stack and
        // monitors), then Bottom and Previous once.
        TraceEntry* cursor = sourcetrace.head;
        trcstack(cursor);
        trcmonit(cursor);
        uint32_t number = 1;
        for (bool more = cursor != nullptr; more; more = trcnext(&cursor) == 1, number += more ? 1 : 0) {
            trcshow(cursor);
            std::string shown = tracestatus(number, trccount()) + "\n";
            PCPlace place = pcplace(getpc());
            shown += std::string(place.filename) + " " + place.function + "\n";
            if (place.filename[0]) {
                shown += std::string(srcline(place.filename, place.line, true)) + "\n";
                std::string source;
                if (readsource(place.filename, source) == SourceRead::ok) {
                    std::vector<std::string_view> lines;
                    for (std::size_t at = 0; at < source.size();) {
                        std::size_t end = std::min(source.find('\n', at), source.size());
                        lines.push_back(std::string_view(source).substr(at, end - at));
                        at = end + 1;
                    }
                    const auto count = static_cast<int32_t>(lines.size());
                    const auto line = static_cast<int32_t>(std::min<uint32_t>(place.line, INT32_MAX));
                    int32_t top = pclinetop(line, 0, PAGE, count);
                    EXPECT_GE(top, -1) << what;
                    EXPECT_LE(top, std::max(count - 1, 0)) << what;
                    top = std::max(top, 0);
                    for (const Gutter& g : gutters)
                        for (int32_t row = top; row < top + PAGE && row < count; ++row)
                            shown += prefixedline(row + 1, lines[static_cast<std::size_t>(row)], g) + "\n";
                    if (line >= 1 && line <= count) {
                        std::string_view text = lines[static_cast<std::size_t>(line - 1)];
                        SourceSpan span = pcstatement(text, place.col, place.endcol);
                        EXPECT_LE(0, span.from) << what;
                        EXPECT_LE(span.from, span.to) << what;
                        shown += columnsbetween(text, span.from, std::min<int32_t>(span.to, 4096)) + "\n";
                    }
                }
            }
            AsmPage page;
            const uint16_t pc = getpc();
            asmshowpc(page, pc, pc);
            buildasmpage(page, asmpaintstart(page, pc), PAGE, pc);
            EXPECT_LE(page.lines.size(), std::size_t{PAGE}) << what;
            for (const std::string& l : page.lines) shown += l + "\n";
            shown += regwintext();
            StackList stack;
            stackfromlines(stack, headless.tracestack);
            stackformat(stack);
            shown += savedstacktext(stack);
            for (const std::string& l : stackprintlines(stack)) shown += l;
            shown += savedmonitors();
            check("entry " + std::to_string(number), shown);
            replayed += shown;
        }
        EXPECT_EQ(number, std::max(trccount(), 1u)) << what;
        trclast(&cursor);
        if (trcprev(&cursor)) trcshow(cursor);
        trcquit();
        trcfree();
        rmmonit(-1);
        headless.runbound = 0;
        sourcetrace.stackinfo = sourcetrace.monitorinfo = false;
        return replayed;
    }
};

// A file's line range is what its line records and its source hold: with
// the file-scope node's last line damaged (the file then claims lines 1 to
// millions), the coverage window and every report show the lines they
// show for the undamaged program, and no line past the source's end.
TEST_F(DebugTableFuzz, ADamagedLastLineOfAFileShowsOnlyTheLinesThatExist) {
    const pb::Built built = sample();
    write("a.c", source(30));
    write("b.c", source(30));
    auto reports = [] {
        std::string all;
        for (uint16_t kind = COVER_FULL; kind <= UNCOVERED_FUNCTION; ++kind) {
            TextBuf text;
            TextBufOpen(text);
            covertext(text, kind, kind == COVER_FILE || kind == UNCOVERED_FILE ? "a.c" : kind % 3 == 0 ? "f" : nullptr);
            all += text.text();
        }
        for (uint16_t report = COVER_REPORT; report <= COVER_REPORT + 5; ++report)
            for (CoverForm form : {CoverForm::save, CoverForm::savesource, CoverForm::print})
                all += coverreporttext(report, report % 3 == 1 ? "a.c" : report % 3 == 2 ? "f" : nullptr, form);
        return all;
    };
    std::ofstream("good.o", std::ios::binary)
        .write(reinterpret_cast<const char*>(built.image.data()), static_cast<std::streamsize>(built.image.size()));
    dbload("good.o", nullptr);
    ASSERT_FALSE(LoadFailed);
    const std::string good = reports();
    FileRec* a = findfile("a.c");
    ASSERT_NE(a, nullptr);
    const uint32_t last = a->lastline;
    ASSERT_LT(last, 30u);
    // moderately (a fast failure of a walk of the range), then as one byte does
    for (uint32_t claimed : {uint32_t{200000}, 0xFF000000 | last}) {
        SCOPED_TRACE(claimed);
        pb::Object obj = built.object;
        setword(obj.sections[1].data, scopenode(built, "a.c") + 16, claimed);
        std::vector<uint8_t> image = obj.write();
        std::ofstream("bad.o", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        srclineforget();
        dbload("bad.o", nullptr);
        ASSERT_FALSE(LoadFailed);
        ASSERT_EQ(findfile("a.c")->lastline, claimed) << "the scope node of a.c";
        std::string bad = reports();
        ASSERT_LE(bad.size(), good.size() + 64 * 30) << "lines past the records and the source";
        EXPECT_EQ(bad.find("   31: "), std::string::npos) << "a line past the source's end";
    }
}

TEST_F(DebugTableFuzz, OneDamagedFieldOfTheDebugTablesNeverMakesAReaderRunAway) {
    const pb::Built built = sample();
    write("a.c", source(30));
    write("b.c", source(30));
    // What every text of the undamaged program holds, many times over, and
    // a line of each source for each line the program has: far below what
    // a walk of a damaged range would write.
    const std::size_t bound = 64 * (built.image.size() + 2 * source(30).size());
    {
        std::ofstream("good.o", std::ios::binary)
            .write(reinterpret_cast<const char*>(built.image.data()), static_cast<std::streamsize>(built.image.size()));
        dbload("good.o", nullptr);
        ASSERT_FALSE(LoadFailed);
        ASSERT_NE(findfunc("main"), nullptr);
        const std::string replayed = readeverything(bound, "no damage");
        // The trace went through main's lines, each shown with its source.
        EXPECT_NE(replayed.find("Trace Entry: 3 [Total Entries: "), std::string::npos) << replayed;
        EXPECT_NE(replayed.find("b.c:5 |     line_5();\n"), std::string::npos) << replayed;
    }
    const int cases = vytest::fuzzcases(3 * KINDS, KINDS);
    std::mt19937 rng(vytest::fuzzseed(120));
    for (int i = 0; i < cases && !HasFailure(); ++i) {
        Kind kind = static_cast<Kind>(i % KINDS);   // each kind in turn
        std::string what;
        std::vector<uint8_t> image = damaged(built, kind, rng, what);
        what = std::string(kindnames[kind]) + ": " + what;
        SCOPED_TRACE(what);
        std::ofstream("bad.o", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        srclineforget();
        dbload("bad.o", nullptr);
        if (!LoadFailed) readeverything(bound, what);
    }
}

}  // namespace
}  // namespace vy
