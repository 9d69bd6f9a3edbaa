// The Utilities menu's command lines: "%" becomes the current file, with
// forward slashes for the compilers; the 512-byte buffer is never passed.
#include "debugger/frame/tool_commands.h"

#include <gtest/gtest.h>

namespace {

using namespace vy;

// The menu id picks the row whose percent mode decides: 1304 and 1305 put the path in with forward
// slashes, 1303 with backslashes, and 1302 and 1306 leave "%" as written. Each replaced "%"
// becomes a blank and the path, so "cx6811 %" ends with two blanks before C:.
TEST(ToolCommands, PercentIsReplacedByABlankAndTheCurrentFile) {
    struct Case {
        const char* name;
        int menuid;
        const char* command;
        const char* expected;
    } cases[] = {
        {"compile: slashes",          1304, "cx6811 %",            "cx6811  C:/src/dir/main.c"},
        {"compile debug: slashes",    1305, "cx6811 -g % -o x",    "cx6811 -g  C:/src/dir/main.c -o x"},
        {"edit current: backslashes", 1303, "notepad %",           "notepad  C:\\src\\dir\\main.c"},
        {"two percents",              1303, "diff % %",            "diff  C:\\src\\dir\\main.c  C:\\src\\dir\\main.c"},
        {"no percent",                1304, "make all",            "make all"},
        {"editor keeps its percent",  1302, "edit %",              "edit %"},
        {"build keeps its percent",   1306, "make %",              "make %"},
    };
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(toolcommandline(c.command, toolrow(c.menuid)->percent, "C:\\src\\dir\\main.c", line)) << c.name;
        EXPECT_EQ(line, c.expected) << c.name;
    }
}

TEST(ToolCommands, ALineThatWouldPassTheBufferIsRefused) {
    std::string path(100, 'p');
    std::string line;
    // 5 * (1 + 100) = 505 characters and 6 more: 511, the most that fits
    // with its end.
    EXPECT_TRUE(toolcommandline("%%%%%abcdef", ToolPercent::PATH, path, line));
    EXPECT_EQ(line.size(), 511u);
    // One character more makes 512, which is refused, and line is left empty rather than holding a
    // cut-off command.
    EXPECT_FALSE(toolcommandline("%%%%%abcdefg", ToolPercent::PATH, path, line));
    EXPECT_EQ(line, "");
    // The same limit holds with no percent at all: 511 characters pass, 512 do not.
    EXPECT_FALSE(toolcommandline(std::string(512, 'x'), ToolPercent::KEPT, "", line));
    EXPECT_TRUE(toolcommandline(std::string(511, 'x'), ToolPercent::KEPT, "", line));
}

TEST(ToolCommands, TheRowsFollowTheMenu) {
    // Rows are found by menu id; 1301 and 1308 lie outside the rows and give nullptr, and 1307's
    // field is 0.
    EXPECT_STREQ(toolrow(1302)->key, "Edit");
    EXPECT_STREQ(toolrow(1305)->missing, "No Debug Compile Command");
    EXPECT_EQ(toolrow(1307)->field, 0) << "DosShell is set in the file only";
    EXPECT_EQ(toolrow(1301), nullptr);
    EXPECT_EQ(toolrow(1308), nullptr);
}

}  // namespace
