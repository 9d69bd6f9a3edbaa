// The disassembly window's page: its lines from an address, the PC's line,
// the band of the PC's source line and how the page follows the PC.
#include <gtest/gtest.h>

#include "debugger/target/memory.h"
#include "debugger/target/source_lines.h"
#include "debugger/views/asm_page.h"
#include "view_program.h"

namespace vy {
namespace {

using AsmPageTest = ViewProgramTest;

TEST_F(AsmPageTest, ThePCLineAndTheBandOnAPage) {
    // ldx #, nop, ldaa #, nop, ... : lines at 0x100, 0x103, 0x104, 0x106, 0x107...
    poke(0x100, {0xCE, 0x12, 0x34, 0x01, 0x86, 0x05, 0x01, 0x01, 0x01});
    struct Case {
        uint16_t start, pc, anchor, bandend;
        bool asmmode;
        int pcline, bandfirst, bandlast;
    } cases[] = {
        {0x100, 0x104, 0x103, 0x107, false, 3, 2, 4},   // the band from its anchor to the next line
        {0x100, 0x104, 0x0F0, 0x106, false, 3, 1, 3},   // an anchor before the page: from line 1
        {0x100, 0x104, 0x103, 0x107, true, 3, 0, 0},    // assembly mode: no band
        {0x103, 0x100, 0x103, 0x104, false, 0, 1, 1},   // the PC off the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        AsmPage page;
        page.asmmode = c.asmmode;
        page.bandanchor = c.anchor;
        page.bandend = c.bandend;
        buildasmpage(page, c.start, 20, c.pc);
        EXPECT_EQ(page.lines.size(), 20u);
        EXPECT_EQ(page.first, c.start);
        EXPECT_EQ(page.pcline, c.pcline);
        EXPECT_EQ(page.bandfirst, c.bandfirst);
        EXPECT_EQ(page.bandlast, c.bandlast);
    }
    AsmPage page;
    buildasmpage(page, 0x100, 3, 0x100);
    EXPECT_EQ(page.addresses, (std::vector<uint16_t>{0x100, 0x103, 0x104}));
    EXPECT_EQ(page.end, 0x106);
    EXPECT_EQ(page.widest, static_cast<int32_t>(std::string("0100 ce1234      ldx   #0x1234 ").size()));
}

TEST_F(AsmPageTest, WithoutSourceThePageStartsAtThePC) {
    poke(0x100, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01});
    AsmPage page;
    EXPECT_EQ(asmshowpc(page, 0x102, 0x102), AsmShow::rebuild);
    EXPECT_TRUE(page.asmmode);
    EXPECT_EQ(page.first, 0x102);
    buildasmpage(page, asmpaintstart(page, 0x102), 4, 0x102);
    EXPECT_EQ(page.pcline, 1);
    // A step on the page moves only the marks; a step before it anchors anew.
    EXPECT_EQ(asmshowpc(page, 0x104, 0x104), AsmShow::marks);
    EXPECT_EQ(page.pcline, 3);
    EXPECT_EQ(asmpaintstart(page, 0x104), 0x102);
    EXPECT_EQ(asmshowpc(page, 0x100, 0x100), AsmShow::rebuild);
    EXPECT_EQ(page.first, 0x100);
    // The PC at or beyond the page's end anchors anew too.
    buildasmpage(page, 0x100, 4, 0x100);
    EXPECT_EQ(asmshowpc(page, 0x104, 0x104), AsmShow::rebuild);
    EXPECT_EQ(page.first, 0x104);
}

TEST_F(AsmPageTest, InCTheBandIsThePCsSourceLine) {
    ASSERT_TRUE(loadviewprogram()) << console.errors;
    uint16_t pc = startof("add");
    DebugEntry* line = lineat(pc);
    DebugEntry* next = nextline(pc, 1);
    ASSERT_TRUE(line && next);
    AsmPage page;
    EXPECT_EQ(asmshowpc(page, pc, pc), AsmShow::rebuild);
    EXPECT_FALSE(page.asmmode);
    EXPECT_EQ(page.first, line->addr);
    EXPECT_EQ(page.bandend, next->addr);
    buildasmpage(page, asmpaintstart(page, pc), 20, pc);
    ASSERT_GT(page.bandfirst, 0);
    EXPECT_EQ(page.addresses[page.bandfirst - 1], line->addr);
    EXPECT_LT(page.addresses[page.bandlast - 1], next->addr);
    if (page.bandlast < 20) {
        EXPECT_GE(page.addresses[page.bandlast], next->addr);
    }
    EXPECT_GT(page.pcline, 0);
}

}  // namespace
}  // namespace vy
