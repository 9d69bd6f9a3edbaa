// The stack window's entries on a recursive C program built by cc11 -x -link
// and run in the engine: the entry texts, the stack command's printout and
// the saved file; the list kept by the frames the target model pushes and
// pops against the list rebuilt from the frames at every stop; the view
// from an outer frame; the rows the window draws from its bottom up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "debugger/analysis/tests/compiled_program.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/source_trace.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/views/stack_text.h"
#include "debugger/views/tests/compiled_file.h"
#include "debugger/views/tests/recursive_program.h"

namespace vy {
namespace {

std::vector<std::string> texts(StackList& list) {
    stackformat(list);
    std::vector<std::string> out;
    for (auto e = list.entries.rbegin(); e != list.entries.rend(); ++e) out.push_back(e->text);   // newest first
    return out;
}

std::vector<std::string> rebuilt() {
    StackList list;
    stackrebuild(list, 0);
    return texts(list);
}

class StackEntries : public CompiledFile {
protected:
    static void SetUpTestSuite() { build("vyr-stack-", "fact.c", recursiveprogram); }
};

TEST_F(StackEntries, RecursionShowsEachCallNewestFirstAndTheStackCommandPrintsTheSame) {
    run("b fact.c:5\ng\n");
    StackList list;
    stackrebuild(list, 0);
    EXPECT_EQ(list.unmade, 4) << "the texts are made when first needed";
    EXPECT_EQ(texts(list), (std::vector<std::string>{"fact(1)", "fact(2)", "fact(3)", "main()"}));
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.longest, 7);
    EXPECT_EQ(curframe, topframe) << "a full rebuild selects the newest frame";
    EXPECT_EQ(list.startframe, nullptr);

    EXPECT_NE(run("stack\n").find("stack\nfact(1)\nfact(2)\nfact(3)\nmain()\n"), std::string::npos);
    EXPECT_EQ(savedstacktext(list), "\n\t\tStack Layout\n\n\tfact(1)\n\tfact(2)\n\tfact(3)\n\tmain()\n");
    EXPECT_EQ(stackprintlines(list), (std::vector<std::string>{"fact(1)\n", "fact(2)\n", "fact(3)\n", "main()\n"}));
}

TEST_F(StackEntries, AFunctionWithoutParametersShowsItsNameAndEmptyParentheses) {
    run("b tick()\ng\n");
    EXPECT_EQ(rebuilt(), (std::vector<std::string>{"tick()", "main()"}));
}

// The window's list follows the frames the target model pushes and pops
// while it is shown: at every stop it equals the list rebuilt from the
// frames, its texts made at the stop or at any step before it.
TEST_F(StackEntries, PushesAndPopsKeepTheListAsARebuildMakesIt) {
    run("b main()\ng\n");
    headless.stackwindow = true;
    StackList list;
    stackrebuild(list, 0);
    headless.viewcalls.clear();
    int pushes = 0, pops = 0;
    std::size_t deepest = 0;
    bool tickseen = false;
    // Line steps down to fact(1), then instruction steps back up into main:
    // a line step from "return 1;" returns into the middle of lines that
    // have no line record left to stop at, and so runs on past main.
    for (int step = 0; step < 400 && !(pops >= 4 && list.entries.size() == 1); ++step) {
        docmd(deepest < 4 ? "step" : "istep", 1);
        for (const std::string& call : headless.viewcalls) {
            if (call == "StackWinPush") {
                stackpush(list);
                ++pushes;
                // A new call is the newest entry: the bottom line of the window.
                EXPECT_EQ(stackentry(list, 0).name(), topframe->func->name);
                tickseen = tickseen || stackentry(list, 0).name() == "tick";
            } else if (call == "StackWinPop") {
                stackpop(list);
                ++pops;
            }
        }
        headless.viewcalls.clear();
        deepest = std::max(deepest, list.entries.size());
        // Made now or at a later step: the same texts.
        if (step % 3 == 0) {
            ASSERT_EQ(texts(list), rebuilt()) << "after step " << step;
        }
    }
    EXPECT_EQ(texts(list), rebuilt());
    EXPECT_TRUE(tickseen);
    EXPECT_EQ(deepest, 4u) << "main, fact(3), fact(2), fact(1)";
    EXPECT_GE(pushes, 4);
    EXPECT_GE(pops, 4);
}

// An entry shows its parameters as the call passed them, though its text
// is made later and the function has changed them meanwhile.
class StackValues : public CompiledFile {
protected:
    static void SetUpTestSuite() {
        build("vyr-stackvalues-", "scale.c",
              "int scale(int n)\n"      // 1
              "{\n"                     // 2
              "    n = n * 10;\n"       // 3
              "    return n + 1;\n"     // 4
              "}\n"                     // 5
              "int main(void)\n"        // 6
              "{\n"                     // 7
              "    return scale(4);\n"  // 8
              "}\n");
    }
};

TEST_F(StackValues, AnEntryMadeLaterShowsTheValuesOfItsPush) {
    run("b scale.c:8\ng\n");   // main's line, before the call
    headless.stackwindow = true;
    StackList list;
    stackrebuild(list, 0);
    headless.viewcalls.clear();
    run("step\n");
    ASSERT_EQ(std::count(headless.viewcalls.begin(), headless.viewcalls.end(), "StackWinPush"), 1) << "the call of scale";
    stackpush(list);
    run("g scale.c:4\n");   // past n = n * 10
    ASSERT_EQ(std::count(headless.viewcalls.begin(), headless.viewcalls.end(), "StackWinPush"), 1);
    EXPECT_EQ(rebuilt(), (std::vector<std::string>{"scale(40)", "main()"})) << "the frame as it is now";
    EXPECT_EQ(texts(list), (std::vector<std::string>{"scale(4)", "main()"})) << "the call as it was pushed";
}

TEST_F(StackEntries, AViewFromAnOuterFrameShowsThatFrameOutwards) {
    run("b fact.c:5\ng\nmove /u\n");
    FrameNode* selected = curframe;
    ASSERT_NE(selected, topframe);
    StackList list;
    stackrebuild(list, 1);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"fact(2)", "fact(3)", "main()"}));
    EXPECT_EQ(curframe, selected) << "the selected frame stays";
    EXPECT_EQ(list.startframe, selected);
    EXPECT_EQ(stackframeof(list, 0), selected) << "the bottom line is the selected frame's";
    EXPECT_EQ(stackframeof(list, 2)->func->name, std::string("main"));
    EXPECT_EQ(stackframeof(list, 3), nullptr);
}

// A source trace keeps the stack as lines; shown again, they make the list
// that a rebuild made at that step, counts and widths too.
TEST_F(StackEntries, ARecordedStackShowsAsTheRebuildOfItsStep) {
    run("b fact.c:5\ng\n");
    StackList rebuiltlist, recorded;
    stackrebuild(rebuiltlist, 0);
    void* copy = copystack();
    stackfromlines(recorded, *static_cast<std::vector<std::string>*>(copy));
    freestackcopy(copy);
    EXPECT_EQ(texts(recorded), texts(rebuiltlist));
    EXPECT_EQ(recorded.count, rebuiltlist.count);
    EXPECT_EQ(recorded.longest, rebuiltlist.longest);
    EXPECT_EQ(stackentry(recorded, 0).name(), "fact");
    EXPECT_EQ(savedstacktext(recorded), savedstacktext(rebuiltlist));
}

TEST(StackRows, RowsCountFromTheBottomPastTheOffsetAndHiddenEntries) {
    StackList list;
    stackfromlines(list, {"g(2)", "f(1)", ".init()", "main()"});
    // Newest first: g(2), f(1), .init(), main().
    const int32_t full[] = {0, 1, 3, -1};
    for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(stackentryatrow(list, row), full[row]) << "row " << row;
    list.voffset = 1;
    EXPECT_EQ(stackentryatrow(list, 0), 1);
    EXPECT_EQ(stackentryatrow(list, 1), 3);
    EXPECT_EQ(stackentryatrow(list, 2), -1);
    EXPECT_EQ(savedstacktext(list), "\n\t\tStack Layout\n\n\tg(2)\n\tf(1)\n\tmain()\n");

    stackpop(list);
    stackpop(list);
    stackpop(list);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.voffset, 1);
    stackpop(list);
    EXPECT_EQ(list.voffset, 0) << "the offset never passes the count";
}

TEST(StackRows, PoppingTheLongestTextMeasuresTheRestAgain) {
    StackList list;
    stackfromlines(list, {"f(1)", "fact(10)", "main()"});
    list.hoffset = 8;
    stackpop(list);
    stackformat(list);
    EXPECT_EQ(list.longest, 8) << "f(1) was not the longest";
    stackpop(list);
    stackformat(list);
    EXPECT_EQ(list.longest, 6);
    EXPECT_EQ(list.hoffset, 6) << "the offset never passes the longest";
}

}  // namespace
}  // namespace vy
