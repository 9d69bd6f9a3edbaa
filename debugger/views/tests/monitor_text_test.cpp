// The monitors window's lines, its saved list and what its pop-up does.
#include "debugger/views/monitor_text.h"

#include <gtest/gtest.h>

#include "data_program.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/names.h"
#include "debugger/engine/tests/local_names.h"

namespace vy {
namespace {

// SetUp points the engine at names_ before any monitor is made, and TearDown undoes this in
// reverse order: rmmonit(-1) runs while names_ is still installed, and only then are the names
// detached.
class MonitorTextTest : public DataProgramTest {
protected:
    void SetUp() override {
        DataProgramTest::SetUp();
        setnames(&names_);
    }
    void TearDown() override {
        rmmonit(-1);
        setnames(nullptr);
        DataProgramTest::TearDown();
    }
    // Every monitor's line built, one per line, with its look.
    std::string lines() {
        std::string text;
        // Walks the monitors list from its head, in list order. Each monitor's value is rebuilt
        // before it is read, so the text reflects the current program state. monitorlook picks the
        // suffix: 0 adds nothing, 1 adds " [inverted]" and 2 adds " [grey]".
        for (MonitorRecord* m = monitors; m; m = m->next) {
            buildmonitorline(*m);
            const char* look[] = {"", " [inverted]", " [grey]"};
            text += m->value + look[static_cast<int>(monitorlook(*m))] + "\n";
        }
        return text;
    }
    LocalNames names_;
};

// Two run commands create monitors 1 to 5, and monitcell adds a sixth at the end of the list.
// Switching monitor 4 off leaves it inverted with no value. "gone" is expected to show grey with
// no value.
TEST_F(MonitorTextTest, EachMonitorShowsItsLine) {
    run("monit s.a, r, gone, ten[2]\nmonit /x s.inner.y\n");
    findmonit(4)->on = 0;
    monitcell("ten", 0x302, 928);
    EXPECT_EQ(lines(),
              "(1) s.a = 7\n"
              "(2) r = reg. d\n"
              "(3) gone [grey]\n"
              "(4) ten[2] [inverted]\n"
              "(5) s.inner.y = 0x9\n"
              "(6) [ten].w = 0x2\n");
}

TEST_F(MonitorTextTest, TheSavedListHoldsTheLinesAsShown) {
    run("monit s.a, ten[1]\n");
    // Builds every monitor's value before the saved list is taken; the saved lines carry the same
    // "= value" text that the window shows.
    lines();
    EXPECT_EQ(savedmonitors(), "\n\t\tMonitors\n\n\t(1) s.a = 7\n\t(2) ten[1] = 2\n");
}

// Only the structure member s.a gets an address. r is the only monitor held in a register, and the
// whole array, the whole structure and the constant 3 get neither an address nor a register.
TEST_F(MonitorTextTest, ThePopUpOffersAnAddressOnlyForObjects) {
    run("monit s.a, ten, s, r, 3\n");
    struct Case {
        uint32_t number;
        bool address, inregister;
    } cases[] = {{1, true, false}, {2, false, false}, {3, false, false}, {4, false, true}, {5, false, false}};
    for (const Case& c : cases) {
        MonitorPick pick = pickmonitor(*findmonit(c.number));
        EXPECT_EQ(monitorhasaddress(pick), c.address) << c.number;
        EXPECT_EQ(monitorinregister(pick), c.inregister) << c.number;
    }
    // The register form has no indent and no line feed. The memory form is indented four spaces
    // and ends with a line feed.
    EXPECT_EQ(monitoraddresstext(*findmonit(4), pickmonitor(*findmonit(4))), "&r = reg. d");
    EXPECT_EQ(monitoraddresstext(*findmonit(1), pickmonitor(*findmonit(1))), "    &s.a = 0x340\n");
}

// monitcell adds a second monitor, so monitorcount is 2. Setting formats replaces formats in place
// without adding monitors, and monitoraddressof turns monitor 1 into &s.a. monitorformatletter
// returns 0 for a number that has no letter.
TEST_F(MonitorTextTest, AFormatChangesTheMonitorAndAddressOfPrefixesIt) {
    run("monit s.a\n");
    monitcell("ten", 0x300, 927);
    setmonitorformat(*findmonit(1), monitorformatletter(348));
    setmonitorformat(*findmonit(2), monitorformatletter(346));
    EXPECT_EQ(monitorcount, 2u);
    monitoraddressof(*findmonit(1));
    EXPECT_EQ(lines(), "(1) &s.a = 0x340\n(2) [ten].b = 0\n");
    EXPECT_EQ(monitorformatletter(352), 'b');
    EXPECT_EQ(monitorformatletter(350), 0);
}

}  // namespace
}  // namespace vy
