// The source-trace control's texts and the values of its dialog: the status
// line, the maximum's check, "&Not", and the function list over hand-made
// file records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "debugger/analysis/trace_config.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/debug_tables.h"

namespace vy {
namespace {

TEST(TraceConfig, TheStatusLineNamesTheEntryAndTheTotal) {
    EXPECT_EQ(tracestatus(1, 12), "Trace Entry: 1 [Total Entries: 12]");
    EXPECT_EQ(tracestatus(70000, 70000), "Trace Entry: 70000 [Total Entries: 70000]");
}

TEST(TraceConfig, TheMaximumIsTakenOnlyWhenTheFieldIsWhollyANumber) {
    struct Case {
        const char* field;
        bool taken;
        uint32_t max;   // after OK (7 when refused)
    } cases[] = {
        {"25", true, 25},
        {"0", true, 0},            // no limit
        {"0x10", true, 16},
        {"-4", true, 0},           // reads as negative: no limit
        {"4294967295", true, 0},
        {"", false, 7},
        {"abc", false, 7},
        {"12x", false, 7},
    };
    for (const Case& c : cases) {
        trcsetmax(7);
        TraceConfig config;
        config.entries = c.field;
        config.begin = "main()";   // never applied
        EXPECT_EQ(applytraceconfig(config), c.taken ? "" : "Incorrect number of Entries") << c.field;
        EXPECT_EQ(trcgetmax(), c.max) << c.field;
    }
    trcsetmax(0);
}

// Two files, newest first: an assembler source whose function records have
// '.' names, and a C file; each chain ends with the file's nameless record.
TEST(TraceConfig, TheFunctionListLeavesOutDotNamesAndTheNamelessRecords) {
    char asmfile[] = "h.s", cfile[] = "fact.c";
    char text[] = ".text", dotted[] = ".L2", fact[] = "fact", tick[] = "tick", main[] = "main", none[] = "";
    FuncRec asmend{}, dotfn{}, textfn{}, cend{}, mainfn{}, tickfn{}, factfn{};
    FileRec older{}, newer{};
    auto chain = [](FileRec& file, char* name, std::vector<std::pair<FuncRec*, char*>> funcs, FileRec* next) {
        file.name = name;
        file.next = next;
        file.funcs = funcs.front().first;
        for (std::size_t i = 0; i < funcs.size(); ++i) {
            funcs[i].first->name = funcs[i].second;
            funcs[i].first->file = &file;
            funcs[i].first->next = i + 1 < funcs.size() ? funcs[i + 1].first : nullptr;
        }
    };
    chain(older, cfile, {{&factfn, fact}, {&tickfn, tick}, {&mainfn, main}, {&cend, none}}, &fileend);
    chain(newer, asmfile, {{&textfn, text}, {&dotfn, dotted}, {&asmend, none}}, &older);
    FileRec* loaded = filelist;
    filelist = &newer;
    TraceConfig config = traceconfig();
    filelist = loaded;
    EXPECT_EQ(config.functions, (std::vector<std::string>{"fact()", "tick()", "main()"}));
}

TEST(TraceConfig, NotPutsOrTakesALeadingMarkOnAName) {
    EXPECT_EQ(togglenot("fact()"), "!fact()");
    EXPECT_EQ(togglenot("!fact()"), "fact()");
    EXPECT_EQ(togglenot(""), "");
    std::string longname(600, 'f');
    EXPECT_EQ(togglenot(togglenot(longname)), longname);
    EXPECT_EQ(togglenot(longname).size(), 601u);
}

}  // namespace
}  // namespace vy
