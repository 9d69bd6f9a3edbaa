// The debugger's own list of the commands a key can be bound to, and the
// key names the live table gives them.
#include <gtest/gtest.h>

#include "debugger/frame/key_commands.h"

namespace vy {
namespace {

TEST(DebuggerKeyCommands, TheBindableCommandsInTheDialogsOrder) {
    EXPECT_EQ(bindablecommands.front().id, 621);
    EXPECT_STREQ(bindablecommands.front().text, "Browse Breakpoints");
    EXPECT_EQ(bindablecommands[19].id, 203);
    EXPECT_STREQ(bindablecommands[19].text, "Step one C Instruction");
    EXPECT_EQ(bindablecommands.back().id, 13003);
    EXPECT_STREQ(bindablecommands.back().text, "Get Help on C Library");
    for (const BindableCommand& c : bindablecommands) EXPECT_NE(c.text, nullptr) << c.id;
    // 360 stands twice: a binding to it shows the first row.
    EXPECT_EQ(bindablerow(360), 3);
    EXPECT_EQ(bindablecommands[58].id, 360);
    EXPECT_EQ(bindablerow(203), 19);
    EXPECT_EQ(bindablerow(9999), -1);
}

TEST(DebuggerKeyCommands, TheLiveTableAnswersKeyNameForCommand) {
    KeyTable saved = keybindings;
    keybindings = defaultkeytable();
    EXPECT_STREQ(KeyNameForCommand(13001), "<F1>");
    EXPECT_EQ(KeyNameForCommand(203), nullptr);
    keybindings[6][1] = 203;
    EXPECT_STREQ(KeyNameForCommand(203), "<Shift><F7>");
    keybindings = saved;
}

}  // namespace
}  // namespace vy
