// The command window in the debugger's own process: typed lines, the
// prompt, the history, the line a command asks for, the limit of its text,
// and what it paints.
#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using uidriver::endsin;
using uidriver::findchild;
using uidriver::lf;
using uidriver::readfile;
using uidriver::textof;
using uidriver::writefile;

// A command window opened from the frame's menu for each test, closed
// after it.
class CommandWindow : public WindowTest {
protected:
    void SetUp() override {
        if (findchild(frame(), "WINCMD")) command(300);
        command(300);
        edit = findchild(frame(), "WINCMD");
        ASSERT_NE(edit, nullptr) << "menu command 300 opened no command window";
    }
    void TearDown() override {
        if (findchild(frame(), "WINCMD")) command(300);
    }

    // Types the keys; every Enter's command has ended when this returns.
    void typed(const std::string& keys, std::vector<WindowInfo>* boxes = nullptr) { type(edit, keys, boxes); }
    std::string text() { return lf(textof(edit)); }
    std::string lastline() {
        std::string t = text();
        return t.substr(t.find_last_of('\n') + 1);
    }
    bool endswith(const std::string& tail) { return endsin(text(), tail); }

    HWND edit = nullptr;
};

// Output that no typed command wrote (a dialog's, a load's) does not
// stand glued after "Vyr>": it takes the prompt line off, and a prompt
// follows it with what was being typed, which then runs as typed.
TEST_F(CommandWindow, OutputFromElsewhereIsFollowedByThePrompt) {
    typed("rem one\r");
    typed("ev");
    docmd("eval 1+2", 1);   // as a dialog or a load prints
    pump();
    EXPECT_EQ(text(), "Vyr>rem one\n    1+2 = 3\nVyr>ev");
    Picture::onscreen(GetParent(GetParent(edit)), true).save(work() + "\\output_then_prompt.png");
    typed("al 4\r");
    EXPECT_TRUE(endswith("\n    1+2 = 3\nVyr>eval 4\n    4 = 4\nVyr>")) << text();
    // A key typed before the prompt came goes behind it.
    docmd("eval 5", 1);
    PostMessageA(edit, WM_CHAR, 'r', 1);
    pump();
    EXPECT_TRUE(endswith("\n    5 = 5\nVyr>r")) << text();
}

// When the windows are tiled again, the command window shows its end.
TEST_F(CommandWindow, TilingKeepsTheEndInView) {
    std::string lines;
    for (int i = 0; i < 80; ++i) lines += "rem line " + std::to_string(i) + "\n";
    writefile(work() + "\\lines.in", lines);
    typed("input " + work() + "\\lines.in\r");
    for (int tiling : {191, 192, 190, 191}) {
        command(tiling);
        pump();
        RECT client;
        GetClientRect(edit, &client);
        LRESULT end = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(GetWindowTextLengthA(edit) - 1), 0);
        int y = static_cast<short>(HIWORD(end));
        EXPECT_TRUE(end != -1 && y >= 0 && y < client.bottom) << "tiling " << tiling << ": the prompt at y " << y
                                                              << " of " << client.bottom;
    }
    command(190);
}

// The history is the process's own: its test is a suite of its own, which
// finds it empty (the fixture empties it before each suite). The window's
// text past its limit takes long to fill: a suite of its own too.
using CommandHistory = CommandWindow;
using CommandWindowLimit = CommandWindow;

TEST_F(CommandWindow, TypedLinesRunAndThePromptFollows) {
    EXPECT_EQ(text(), "Vyr>");
    // The command log is the record of what was typed.
    std::string log = work() + "\\typed.log";
    typed("record " + log + "\r");
    EXPECT_EQ(text(), "Vyr>record " + log + "\nVyr>");
    typed("rem one\r");
    EXPECT_EQ(text(), "Vyr>record " + log + "\nVyr>rem one\nVyr>");

    // A command file typed in: its lines show as they run.
    writefile(work() + "\\t.in", "rem from the file\n");
    typed("input " + work() + "\\t.in\r");
    EXPECT_TRUE(endswith("\nrem from the file\nVyr>")) << text();

    // An error of a typed command is a box; the prompt follows anyway.
    std::vector<WindowInfo> boxes;
    typed("nosuch\r", &boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "unknown command: nosuch");
    EXPECT_TRUE(endswith("nosuch\nVyr>"));

    // Only the prompt the window wrote is dropped: a "Vyr>" typed after it
    // reaches the command language. An empty line only prompts.
    boxes.clear();
    typed("Vyr>rem prompted\r\r", &boxes);
    EXPECT_TRUE(endswith("Vyr>Vyr>rem prompted\nVyr>\nVyr>")) << text();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "unknown command: Vyr>rem prompted");

    // A command shown from the history runs as typed.
    for (int i = 0; i < 4; ++i) key(edit, VK_UP);
    EXPECT_EQ(lastline(), "Vyr>rem one");
    boxes.clear();
    typed("\r", &boxes);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(endswith("Vyr>rem one\nVyr>")) << text();

    // The log holds each command run, once, in order, failed ones too: not
    // the lines of the command file (the logged input runs them again), not
    // the empty line.
    typed("record\r");
    EXPECT_EQ(readfile(log), "rem one\ninput " + work() + "\\t.in\nnosuch\nVyr>rem prompted\nrem one\nrecord\n");
}

TEST_F(CommandWindow, EvalTypedShowsTheResultAndThePrompt) {
    typed("eval 1+2\r");
    EXPECT_TRUE(endswith("Vyr>eval 1+2\n    1+2 = 3\nVyr>")) << text();
}

TEST_F(CommandWindow, DefaultIntFormatFromTheMenuIsTheFormatOfX) {
    struct Case {
        int id;
        const char* shown;
    };
    // Decimal last: the suite's other tests print in it.
    for (const Case& c : {Case{462, "    10 = 0xa"}, Case{461, "    10 = 012"}, Case{463, "    10 = 0b1010"},
                          Case{460, "    10 = 10"}}) {
        command(c.id);
        typed("x 10\r");
        EXPECT_TRUE(endswith(std::string("x 10\n") + c.shown + "\nVyr>")) << "menu command " << c.id << "\n" << text();
    }
}

TEST_F(CommandWindow, ThePromptStartsALineOfItsOwn) {
    // mess adds no line end: the prompt goes below what it printed, and
    // the next line typed runs.
    std::vector<WindowInfo> boxes;
    typed("mess \"done\"\rx 1\r", &boxes);
    EXPECT_TRUE(boxes.empty()) << boxes[0].message;
    EXPECT_EQ(text(), "Vyr>mess \"done\"\ndone\nVyr>x 1\n    1 = 1\nVyr>");
}

TEST_F(CommandWindow, LinesTypedWhileGoRunsThenStopLeaveOnePrompt) {
    // A loop at 0x100 (bra *) for go to run.
    typed("u *(unsigned char *)0x100 = 0x20; u *(unsigned char *)0x101 = 0xfe; u $pc = 0x100\r");
    ASSERT_TRUE(endswith("\nVyr>")) << text();
    std::size_t start = text().size() - 4;
    // The run handles the keys posted behind its Enter, then the Stop (the
    // frame's command 1); the keys after it come when the run has ended.
    std::vector<WindowInfo> boxes;
    auto post = [&](const std::string& keys) {
        for (char c : keys) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    };
    post("go\rx 1+1\r");
    PostMessageA(frame(), WM_COMMAND, 1, 0);
    post("x 3\r");
    EXPECT_TRUE(waitfor([&] { return endswith("    3 = 3\nVyr>"); }, 20000)) << text();
    for (const WindowInfo& box : answered()) ADD_FAILURE() << box.title << ": " << box.message;
    EXPECT_EQ(text().substr(start), "Vyr>go\nx 1+1\n    1+1 = 2\nVyr>x 3\n    3 = 3\nVyr>");
}

TEST_F(CommandWindow, ACommandAsksForALineTypedInTheWindow) {
    // The first Enter waits for the answer, so the keys are posted.
    for (char c : std::string("u $a = ?\r5\r")) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    EXPECT_TRUE(waitfor([&] { return endswith("=> 0x5\nVyr>"); }, 20000)) << text();
    typed("x $a\r");
    EXPECT_TRUE(endswith("    $a = 0x5\nVyr>")) << text();
}

TEST_F(CommandWindow, BackspaceAndLeftStopAtThePrompt) {
    typed("\b");
    key(edit, VK_LEFT);
    EXPECT_EQ(text(), "Vyr>");
    typed("ab\b");
    EXPECT_EQ(text(), "Vyr>a");
    typed("\b\b");
    EXPECT_EQ(text(), "Vyr>");
}

TEST_F(CommandWindow, ALineTypedIsPaintedAfterThePrompt) {
    typed("rem painted\r");
    ASSERT_EQ(text(), "Vyr>rem painted\nVyr>");
    // Where the characters are: the first line's typed part begins after
    // the prompt, the second line holds the prompt alone.
    LRESULT typedat = SendMessageA(edit, EM_POSFROMCHAR, 4, 0);
    LRESULT secondline = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(text().find('\n') + 2), 0);
    LRESULT secondend = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(text().size() + 1), 0);
    int x = LOWORD(typedat), top = HIWORD(typedat), bottom = HIWORD(secondline), end = LOWORD(secondend);
    ASSERT_GT(bottom, top);

    Picture picture(edit);
    picture.save(work() + "\\command_window_line.png");
    COLORREF paper = picture.at(picture.width() - 2, picture.height() - 2);
    EXPECT_EQ(paper, RGB(255, 255, 255)) << "the window's paper is white";
    // "rem painted" is ink right of the prompt on the first line; after the
    // second prompt there is none.
    EXPECT_GT(picture.differing(RECT{x, top, x + 60, bottom}, paper), 20);
    EXPECT_EQ(picture.differing(RECT{end + 2, bottom, picture.width() - 20, 2 * bottom - top}, paper), 0);
}

// Each change of the control's text lays it out, scrolls and repaints it,
// which takes tens of milliseconds once it is large: a typed command's
// line end, its output and the prompt are one change, and so are output
// from elsewhere, the prompt after it and the line being typed, while the
// text stays what the lines one by one give.
namespace changes {
HWND frame;
int count;
LRESULT CALLBACK counter(int code, WPARAM wparam, LPARAM lparam) {
    auto* sent = reinterpret_cast<CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->hwnd == frame && sent->message == WM_COMMAND &&
        HIWORD(sent->wParam) == EN_CHANGE)
        ++count;
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
}  // namespace changes

TEST_F(CommandWindow, ALineEndItsOutputAndThePromptAreOneChange) {
    changes::frame = GetParent(edit);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, changes::counter, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    struct Case {
        const char* typed;   // before the count starts
        const char* enter;   // what is typed, or with "", what a dialog runs
        const char* sent;
        const char* tail;
    };
    const Case cases[] = {
        {"x 1", "\r", "", "Vyr>x 1\n    1 = 1\nVyr>"},
        {"", "\r", "", "Vyr>x 1\n    1 = 1\nVyr>\nVyr>"},
        {"rem a", "\r", "", "\nVyr>rem a\nVyr>"},
        {"ev", "", "eval 1+2", "\nVyr>rem a\n    1+2 = 3\nVyr>ev"},
        {"", "al 4\r", "", "\n    1+2 = 3\nVyr>eval 4\n    4 = 4\nVyr>"},
        {"", "", "mess \"no line end\"", "\nVyr>eval 4\n    4 = 4\nno line end\nVyr>"},
    };
    for (const Case& c : cases) {
        typed(c.typed);
        std::string enter = c.enter;
        // Typed characters are a change each: the Enter alone is counted.
        if (enter.size() > 1) {
            typed(enter.substr(0, enter.size() - 1));
            enter = "\r";
        }
        changes::count = 0;
        if (*c.sent) {
            docmd(c.sent, 1);
            pump();
        } else {
            typed(enter);
        }
        EXPECT_EQ(changes::count, 1) << c.typed << c.enter << c.sent;
        EXPECT_TRUE(endswith(c.tail)) << c.typed << c.enter << c.sent << ":\n" << text();
    }
    UnhookWindowsHookEx(hook);
}

// A typed step stops a run: the stop's paints leave the line end for the
// prompt, which comes at once.
TEST_F(CommandWindow, ATypedStepIsOneChange) {
    typed("u *(unsigned char *)0x100 = 0x01; u *(unsigned char *)0x101 = 0x01; u $pc = 0x100\r");
    changes::frame = GetParent(edit);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, changes::counter, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    typed("s");
    changes::count = 0;
    typed("\r");
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(changes::count, 1);
    EXPECT_TRUE(endswith("\nVyr>s\nVyr>")) << text();
    typed("x $pc\r");
    EXPECT_TRUE(endswith("$pc = 0x101\nVyr>")) << text();
}

TEST_F(CommandHistory, HistoryKeepsTheLastTwentyCommands) {
    key(edit, VK_UP);
    EXPECT_EQ(text(), "Vyr>") << "Up with an empty history does nothing";
    for (const char* line : {"rem a\r", "rem b\r", "rem c\r"}) typed(line);
    key(edit, VK_UP);
    EXPECT_EQ(lastline(), "Vyr>rem c");
    key(edit, VK_UP);
    key(edit, VK_UP);
    EXPECT_EQ(lastline(), "Vyr>rem a");
    key(edit, VK_UP);
    EXPECT_EQ(lastline(), "Vyr>rem a") << "the oldest stays";
    key(edit, VK_DOWN);
    EXPECT_EQ(lastline(), "Vyr>rem b");
    typed("\r");   // runs the entry shown
    key(edit, VK_UP);
    EXPECT_EQ(lastline(), "Vyr>rem b");

    // Twenty-one more: the first of them has been pushed out.
    typed("\r");
    for (int i = 1; i <= 21; ++i) typed("rem n" + std::to_string(i) + "\r");
    for (int i = 0; i < 25; ++i) key(edit, VK_UP);
    EXPECT_EQ(lastline(), "Vyr>rem n2");
}

TEST_F(CommandWindowLimit, OutputPastTheLimitEmptiesTheWindowFirst) {
    // 40 lines of 914 characters: past the limit of 32000 with the 36th.
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "rem line " + std::to_string(1000 + i) + " " + std::string(900, 'x') + "\n";
    writefile(work() + "\\big.in", lines);
    // The Enter returns when the file's commands have ended; the prompt
    // written after them is the sign.
    typed("input " + work() + "\\big.in\r");
    ASSERT_TRUE(waitfor([&] { return endswith("\nVyr>"); }, 20000)) << "no prompt after the file";
    std::string t = text();
    EXPECT_EQ(t.find("line 1000 "), std::string::npos) << "the first lines were emptied out";
    // No more than the limit, the line ends the control adds, and the prompt.
    std::size_t linefeeds = static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n'));
    EXPECT_LE(t.size() - linefeeds, 32001u + 914u + 4u);

    // The window was emptied before a line, not inside one: it begins with
    // a whole line N, and every line from N to the last follows, whole and
    // in order, then the prompt.
    std::vector<std::string> shown;
    std::istringstream in(t);
    for (std::string line; std::getline(in, line);) shown.push_back(line);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "Vyr>");
    std::smatch first;
    ASSERT_TRUE(std::regex_match(shown[0], first, std::regex("rem line (\\d{4}) x{900}")))
        << "the first line is not a whole line: " << shown[0].substr(0, 40) << "... (" << shown[0].size()
        << " characters)";
    int n = std::stoi(first[1].str());
    EXPECT_GT(n, 1000);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(1039 - n + 2)) << "lines missing or left over after line " << n;
    for (int i = n; i <= 1039; ++i)
        EXPECT_EQ(shown[static_cast<std::size_t>(i - n)], "rem line " + std::to_string(i) + " " + std::string(900, 'x'))
            << "line " << i;
    std::printf("the window begins with line %d\n", n);
}

// What one command prints goes into the window in a few insertions (each
// lays out, scrolls and repaints the control), not one a line; the window
// still keeps to its limit, whole lines from the end of the output on.
namespace inserts {
HWND edit;
int count;
LRESULT CALLBACK counter(int code, WPARAM wparam, LPARAM lparam) {
    auto* sent = reinterpret_cast<CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->hwnd == edit && sent->message == EM_REPLACESEL) ++count;
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
}  // namespace inserts

TEST_F(CommandWindowLimit, ACommandsOutputGoesInInBatchesAndKeepsTheLimit) {
    inserts::edit = edit;
    inserts::count = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, inserts::counter, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    typed("dump 0, 65536\r");   // 4,096 lines of 53 characters
    UnhookWindowsHookEx(hook);
    EXPECT_LT(inserts::count, 100) << "insertions for 4,096 lines";
    std::string t = text();
    std::vector<std::string> shown;
    std::istringstream in(t);
    for (std::string line; std::getline(in, line);) shown.push_back(line);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.back(), "Vyr>");
    EXPECT_EQ(shown[shown.size() - 2].substr(0, 5), "fff0 ") << "the dump's last line";
    std::size_t linefeeds = static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n'));
    EXPECT_LE(t.size() - linefeeds, 32001u + 53u + 4u);
    // The dump's lines from the first one shown, whole and in order.
    std::size_t first = shown[0].rfind("Vyr>", 0) == 0 ? 1 : 0;
    unsigned address = std::stoul(shown[first].substr(0, 4), nullptr, 16);
    for (std::size_t i = first; i + 1 < shown.size(); ++i, address += 16) {
        char start[8];
        std::snprintf(start, sizeof start, "%04x ", address);
        ASSERT_EQ(shown[i].substr(0, 5), start) << "line " << i;
        ASSERT_EQ(shown[i].size(), 53u) << "line " << i;
    }
    EXPECT_GT(address, 0xF000u);
}

}  // namespace
