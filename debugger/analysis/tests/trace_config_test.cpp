// The source-trace control's texts and the values of its dialog that need
// no program: the status line, the maximum's check and "&Not".
#include <gtest/gtest.h>

#include <string>

#include "debugger/analysis/trace_config.h"
#include "debugger/engine/source_trace.h"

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
