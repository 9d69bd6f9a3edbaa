// The debugger's menus against its tables: every item of the frame's menu
// has its command row and its help row, and every row of the command,
// help, key-binding, ribbon and coverage tables names a command the frame
// answers. A few ids are without a row on purpose; each list below is
// exactly those, so a row added or lost shows here.
#include <gtest/gtest.h>

#include <set>

#include "debugger/frame/key_commands.h"
#include "debugger/frame/menu_help.h"
#include "debugger/frame/ribbon_table.h"
#include "debugger/frame/shared/keybind.h"
#include "debugger/frame/shared/tests/menu_scripts.h"

namespace {

using namespace vy;
using vytest::sourcepath;
using vytest::without;

struct DebuggerMenus : ::testing::Test {
    std::vector<vytest::MenuItem> items = vytest::menuitems(sourcepath("debugger/frame/vyrdbg.rc"));
    std::set<int> frame = vytest::menuids(items, "MDIVYRMENU");
    // The frame's command rows, and what it hands on whole: 9000-9099 to
    // the kernel library, 9100-9199 to the plug-in, 9200 to the animation
    // link.
    std::set<int> commands = [] {
        std::set<int> ids = vytest::tableids(sourcepath("debugger/frame/frame_window.cpp"),
                                             "FrameCommandRow commandrows[] = {");
        for (int id = 9000; id <= 9200; ++id) ids.insert(id);
        return ids;
    }();
    std::set<int> help = [] {
        std::set<int> ids;
        for (const HelpRow& row : helprows()) ids.insert(row.id);
        return ids;
    }();
};

TEST_F(DebuggerMenus, EveryItemOfTheFrameMenuHasItsCommandAndHelpRows) {
    ASSERT_GT(frame.size(), 150u);
    // "Set an Interrupt..." (Debug) and "Vectors..." (Setup, Interrupts):
    // the frame's table gives them no action.
    EXPECT_EQ(without(frame, commands), (std::set<int>{220, 223}));
    // The kernel's Select, Browse's Defines, Typedefs and Search, the
    // execution modes, the performance sorts and Add Source: the help
    // table has no text for them (" Command " shows).
    EXPECT_EQ(without(frame, help), (std::set<int>{424, 425, 426, 451, 452, 1011, 1012, 8050, 8600}));
    EXPECT_EQ(without(vytest::acceleratorids(sourcepath("debugger/frame/vyrdbg.rc"), "VYRACCEL"), commands),
              std::set<int>{});
}

TEST_F(DebuggerMenus, EveryRowOfTheTablesNamesACommandTheFrameAnswers) {
    std::set<int> rows, named = commands;
    for (int id : help)
        if (id < 19901) rows.insert(id);   // the pop-ups' pseudo ids follow
    named.insert(frame.begin(), frame.end());
    // Load options (108), the data refresh (214, 215) and the terminal
    // window (1200) keep their help texts without an item or a command.
    EXPECT_EQ(without(rows, named), (std::set<int>{108, 214, 215, 1200}));

    std::set<int> bound;
    for (const BindableCommand& c : bindablecommands) bound.insert(c.id);
    EXPECT_EQ(without(bound, commands), std::set<int>{1200});

    for (const RibbonButton& b : ribbonbuttons)
        if (!(b.flags & RIBBON_TARGET)) EXPECT_TRUE(commands.count(b.command)) << b.bitmap << " " << b.command;

    // The coverage table's rows (its windows, 1400-1409, and its reports,
    // 8000-8009) are exactly the menu's items of those ranges.
    std::set<int> coverage =
        vytest::rowids(sourcepath("debugger/analysis/cover_window.cpp"), "CoverRow coverrows[] = {");
    std::set<int> coveritems;
    for (int id : frame)
        if ((id >= 1400 && id <= 1409) || (id >= 8000 && id <= 8009)) coveritems.insert(id);
    EXPECT_EQ(coverage, coveritems);
    EXPECT_EQ(coverage.size(), 12u);
}

}  // namespace
