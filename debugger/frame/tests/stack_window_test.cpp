// The stack window in the debugger's own process, on a recursive C program
// that cc11 builds under Wine: a step into a function adds a line at the
// window's bottom and the return takes it away; wstack opens the window
// with the whole list and closes it; a move to an outer frame shows the
// frames from there outwards; Save and the stack command write the same
// texts, newest first.
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/tests/bin_path.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/views/source_window.h"
#include "debugger/views/stack_window.h"
#include "debugger/views/tests/recursive_program.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

std::vector<std::string> shownlist() {
    std::vector<std::string> texts;
    const StackList& list = stackentries();
    for (auto e = list.entries.rbegin(); e != list.entries.rend(); ++e) texts.push_back(e->text);   // newest first
    return texts;
}

class StackWindow : public WindowTest {
protected:
    // Built once by cc11 and the passes of this build.
    static void SetUpTestSuite() {
        built = buildcprogram("fact", recursiveprogram);
    }
    void SetUp() override {
        ASSERT_TRUE(built) << uidriver::readfile(work() + "\\cc.txt");
        docmd(("load " + work() + "\\fact.h11").c_str(), 1);
        pump();
        answered();
    }
    void TearDown() override {
        CreateStackWindow(0);
        pump();
        answered();
    }

    // Pixels that are not white in a row counted from the window's bottom.
    static int inkedrow(int row) {
        RECT client;
        GetClientRect(hwndStack, &client);
        SIZE c = FontCell(hwndStack, fonts[FONT_STACK].font);
        RECT r{0, client.bottom - (row + 1) * c.cy, 8 * c.cx, client.bottom - row * c.cy};
        return Picture(hwndStack).differing(r, RGB(255, 255, 255));
    }

    static inline bool built = false;
};

TEST_F(StackWindow, SteppingIntoAFunctionAddsALineAtTheBottomAndItsReturnTakesItAway) {
    docmd("b main()", 1);
    docmd("g", 1);
    docmd("wstack", 1);
    pump();
    ASSERT_NE(hwndStack, nullptr);
    EXPECT_EQ(uidriver::textof(GetParent(hwndStack)), "stack");
    EXPECT_EQ(shownlist(), (std::vector<std::string>{"main()"}));
    EXPECT_GT(painted([&] { return inkedrow(0); }), 0);
    EXPECT_EQ(inkedrow(1), 0);

    docmd("step", 1);   // main's first line, whose code starts at its entry
    docmd("step", 1);
    pump();
    EXPECT_EQ(shownlist(), (std::vector<std::string>{"tick()", "main()"})) << "a function without parameters";
    EXPECT_GT(painted([&] { return inkedrow(0); }), 0) << "the new call at the bottom";
    EXPECT_GT(painted([&] { return inkedrow(1); }), 0);
    Picture::onscreen(GetParent(hwndStack), true).save(work() + "\\stack_window.png");

    for (int i = 0; i < 5 && topframe && std::string(topframe->func->name) != "main"; ++i) docmd("step", 1);
    pump();
    EXPECT_EQ(shownlist(), (std::vector<std::string>{"main()"}));
    EXPECT_EQ(inkedrow(1), 0);
}

TEST_F(StackWindow, WstackOpensTheWindowWithTheWholeListAndClosesIt) {
    docmd("b fact.c:5", 1);
    docmd("g", 1);
    docmd("wstack", 1);
    pump();
    ASSERT_TRUE(StackWindowShown());
    EXPECT_EQ(shownlist(), (std::vector<std::string>{"fact(1)", "fact(2)", "fact(3)", "main()"}));
    for (int row = 0; row < 4; ++row) EXPECT_GT(painted([&] { return inkedrow(row); }), 0) << "row " << row;
    HMENU menu = GetMenu(frame());
    EXPECT_EQ(GetMenuState(menu, 330, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

    docmd("wstack", 1);
    pump();
    EXPECT_FALSE(StackWindowShown());
    EXPECT_EQ(hwndStack, nullptr);
    EXPECT_EQ(GetMenuState(menu, 330, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // Closed, it hears of no frame: the steps out of fact change nothing.
    docmd("istep", 1);
    docmd("istep", 1);
    docmd("istep", 1);
    EXPECT_TRUE(stackentries().entries.empty());

    // The menu item opens it through the same command.
    command(330);
    EXPECT_TRUE(StackWindowShown());
    EXPECT_FALSE(stackentries().entries.empty());
    command(330);
    EXPECT_FALSE(StackWindowShown());
}

TEST_F(StackWindow, MovingToAnOuterFrameShowsOnlyTheFramesFromThereOutwards) {
    docmd("b fact.c:5", 1);
    docmd("g", 1);
    docmd("wstack", 1);
    docmd("move /u", 1);
    pump();
    EXPECT_EQ(shownlist(), (std::vector<std::string>{"fact(2)", "fact(3)", "main()"}));
    EXPECT_EQ(inkedrow(3), 0);
    docmd("move /u", 1);
    pump();
    EXPECT_EQ(shownlist(), (std::vector<std::string>{"fact(3)", "main()"}));
    docmd("move /b", 1);
    pump();
    EXPECT_EQ(shownlist(), (std::vector<std::string>{"fact(1)", "fact(2)", "fact(3)", "main()"}));
}

TEST_F(StackWindow, KeysScrollOlderCallsDownIntoViewAndOthersBeep) {
    docmd("b fact.c:5", 1);
    docmd("g", 1);
    docmd("wstack", 1);
    pump();
    const StackList& list = stackentries();
    EXPECT_EQ(GetScrollPos(hwndStack, SB_VERT), 4) << "the thumb at count - offset";
    key(hwndStack, VK_UP);
    EXPECT_EQ(list.voffset, 1) << "the newest call scrolled out at the bottom";
    EXPECT_EQ(GetScrollPos(hwndStack, SB_VERT), 3);
    EXPECT_EQ(inkedrow(3), 0);
    key(hwndStack, VK_HOME);
    EXPECT_EQ(list.voffset, 4);
    EXPECT_EQ(inkedrow(0), 0) << "every entry scrolled out";
    key(hwndStack, VK_UP);
    EXPECT_EQ(list.voffset, 4);
    key(hwndStack, VK_END);
    EXPECT_EQ(list.voffset, 0);
    key(hwndStack, VK_DOWN);
    EXPECT_EQ(list.voffset, 0);
    key(hwndStack, VK_RIGHT);
    EXPECT_EQ(list.hoffset, 1);
    key(hwndStack, VK_LEFT);
    EXPECT_EQ(list.hoffset, 0);
    uint32_t beeps = errorbeeps;
    key(hwndStack, VK_F1);
    EXPECT_EQ(errorbeeps, beeps);
    key(hwndStack, 'A');
    EXPECT_EQ(errorbeeps, beeps + 1);
}

TEST_F(StackWindow, ADoubleClickOnALineOpensItsFunctionsSourceAtTheFramesLine) {
    docmd(("path \"" + work() + "\"").c_str(), 1);
    docmd("b fact.c:5", 1);
    docmd("g", 1);
    docmd("wstack", 1);
    pump();
    RECT client;
    GetClientRect(hwndStack, &client);
    SIZE c = FontCell(hwndStack, fonts[FONT_STACK].font);
    // The second line from the bottom: fact(2), standing at line 6.
    send(hwndStack, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.cx, client.bottom - c.cy - c.cy / 2));
    HWND source = GetFocus();
    ASSERT_EQ(uidriver::classof(source), "VYRWIN") << "the source window takes the focus";
    EXPECT_EQ(sourcerecord(source)->filename, "fact.c");
    EXPECT_EQ(sourcerecord(source)->markedline, 6);
    SendMessageA(GetParent(GetParent(source)), WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(source)), 0);

    // Above the last line nothing opens.
    send(hwndStack, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.cx, client.bottom - 5 * c.cy - c.cy / 2));
    EXPECT_NE(uidriver::classof(GetFocus()), "VYRWIN");
    SourcePath.clear();
}

// Through a run of thousands of calls and returns with the window open, the
// list keeps pace with the frames; at the stop it is the list a rebuild
// makes, and the window shows it with its ranges.
TEST_F(StackWindow, ARunWithTheWindowOpenEndsWithTheListARebuildMakes) {
    ASSERT_TRUE(buildcprogram("calls", "int calls;\n"
                                       "void done(int n)\n{\n    calls = n;\n}\n"
                                       "int fact(int n)\n{\n"
                                       "    if (n <= 1) {\n"
                                       "        if (calls < 0)\n            done(n);\n"
                                       "        return 1;\n    }\n"
                                       "    n = n * fact(n - 1);\n"
                                       "    return n;\n}\n"
                                       "int main(void)\n{\n"
                                       "    int k;\n"
                                       "    for (k = 0; k < 2000; k++)\n        fact(k & 7);\n"
                                       "    calls = -1;\n"
                                       "    return fact(4);\n}\n"))
        << uidriver::readfile(work() + "\\cc.txt");
    docmd(("load " + work() + "\\calls.h11").c_str(), 1);
    docmd("g main", 1);
    docmd("wstack", 1);
    docmd("b done()", 1);
    docmd("g", 1);
    docmd("del *", 1);
    pump();
    StackList rebuilt;
    FrameNode* selected = curframe;
    stackrebuild(rebuilt, 0);
    curframe = selected;
    stackformat(rebuilt);
    std::vector<std::string> texts;
    for (const std::string& line : stackprintlines(rebuilt)) texts.push_back(line.substr(0, line.size() - 1));
    EXPECT_EQ(texts, (std::vector<std::string>{"done(1)", "fact(1)", "fact(2)", "fact(3)", "fact(4)", "main()"}));
    EXPECT_EQ(shownlist(), texts);
    EXPECT_EQ(stackentries().count, rebuilt.count);
    EXPECT_EQ(stackentries().longest, rebuilt.longest);
    int low = -1, high = -1;
    GetScrollRange(hwndStack, SB_VERT, &low, &high);
    EXPECT_EQ(high, 6);
    GetScrollRange(hwndStack, SB_HORZ, &low, &high);
    EXPECT_EQ(high, rebuilt.longest);
    for (int row = 0; row < 6; ++row) EXPECT_GT(painted([&] { return inkedrow(row); }), 0) << "row " << row;
    EXPECT_EQ(inkedrow(6), 0);
    Picture::onscreen(GetParent(hwndStack), true).save(work() + "\\stack_after_run.png");
}

TEST_F(StackWindow, SaveAndTheStackCommandWriteTheTextsNewestFirst) {
    docmd("b fact.c:5", 1);
    docmd("g", 1);
    docmd("wstack", 1);
    pump();
    std::string path = work() + "\\fact.stk";
    DeleteFileA(path.c_str());
    uidriver::answerfilewith(path);
    send(hwndStack, WM_COMMAND, 118);
    std::string saved = vytest::lf(uidriver::readfile(path));
    EXPECT_EQ(saved, "\n\t\tStack Layout\n\n\tfact(1)\n\tfact(2)\n\tfact(3)\n\tmain()\n");

    std::string out = work() + "\\stack.out";
    docmd(("output " + out).c_str(), 1);
    docmd("stack", 1);
    docmd("output", 1);
    std::string printed = vytest::lf(uidriver::readfile(out));
    EXPECT_NE(printed.find("fact(1)\nfact(2)\nfact(3)\nmain()\n"), std::string::npos) << printed;
}

}  // namespace
