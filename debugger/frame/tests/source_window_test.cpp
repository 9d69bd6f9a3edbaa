// The source windows in the debugger's own process, on the two-file program
// of the views' tests with main.c written beside it: the current-source
// window following the selected frame (its PC statement read back as
// pixels, the frame's title), browsers opened at a place, the measuring
// messages, the gutters, clicks on the line numbers (seen in the record
// log), a missing source and a file of very long lines; last, the stops of
// a program of two C files and a header that cc11 builds.
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/sink.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/shared/settings_forms.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/loader.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/queries.h"
#include "debugger/target/source_lines.h"
#include "debugger/views/keyword_help.h"
#include "debugger/views/keyword_tables.h"
#include "debugger/views/letter_keys.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/source_cache.h"
#include "debugger/views/source_window.h"
#include "debugger/views/tests/two_file_program.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_messages.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

constexpr UINT VWM_CENTERLINE = 1025;

class SourceWindows : public WindowTest {
protected:
    static void SetUpTestSuite() {
        loadviewprogram("source_view.o");
        std::string main;
        for (int n = 1; n <= 200; ++n) main += n == 6 ? "    total = add(2, 3);\n" : "int line" + std::to_string(n) + ";\n";
        uidriver::writefile(work() + "\\main.c", main);
        uidriver::writefile(work() + "\\util.c", "int add(int a, int b)\n{\n    return a + b;\n}\n");
        // The load showed the PC's file before the path led to it: the
        // path command finds it again.
        docmd(("path \"" + work() + "\"").c_str(), 1);
        answered();
    }
    static void TearDownTestSuite() { SourcePath.clear(); }
    void TearDown() override {
        CloseSourceWindows(false);
        pump();
        answered();
    }

    static HWND client() {
        HWND w = GetWindow(frame(), GW_CHILD);
        while (w && uidriver::classof(w) != "MDIClient") w = GetWindow(w, GW_HWNDNEXT);
        return w;
    }
    static HWND browser(const std::string& title) {
        HWND host = FindWindowExA(client(), nullptr, "VYRHOST", title.c_str());
        return host ? uidriver::findchild(host, "VYRWIN") : nullptr;
    }
    static HWND current() {
        HWND host = FindWindowExA(client(), nullptr, "VYRHOST", "Source");
        return host ? uidriver::findchild(host, "VYRWIN") : nullptr;
    }
    // The browser of main.c with its first line at the top.
    static HWND mainbrowser() {
        OpenSourceFile("main.c", 0);
        pump();
        HWND main = browser("Browser: main.c");
        if (main) SendMessageA(main, VWM_GOTOLINE, 0, 0);
        return main;
    }
    static POINT cell(HWND window, int line, int column) {
        const SourceRecord& r = *sourcerecord(window);
        return {(column - r.firstcolumn) * r.charwidth + r.charwidth / 2, (line - 1 - r.topline) * r.lineheight + r.lineheight / 2};
    }
    static std::string recorded(const std::function<void()>& act) { return windowtest::recorded("source_clicks.log", act); }
    static std::string title() {
        char text[256] = "";
        GetWindowTextA(frame(), text, sizeof text);
        return text;
    }
    // The pixels of a line number's cell in a colour (nearest among those
    // a number may show), as the screen shows it.
    static int numbercell(HWND window, int line, COLORREF colour) {
        const SourceRecord& r = *sourcerecord(window);
        int y = (line - 1 - r.topline) * r.lineheight;
        RECT cell{0, y + 1, r.charwidth, y + r.lineheight - 1};
        return Picture::onscreen(window).showing(cell, colour, RGB(255, 255, 255),
                                                 {FrameColour(414), FrameColour(415), GetSysColor(COLOR_GRAYTEXT), r.textcolour});
    }
    // The pixels of a PC statement's cells that show the Source colour
    // (the statement's paper) and white (its text), read once the window
    // has painted both (or the wait ran out).
    static std::pair<int, int> statementink(HWND window, const RECT& cells) {
        const SourceRecord& r = *sourcerecord(window);
        COLORREF source = FrameColour(411), white = RGB(255, 255, 255);
        std::pair<int, int> ink;
        waitfor(
            [&] {
                Picture shown(window);
                ink = {shown.showing(cells, source, source, {white, r.textcolour}),
                       shown.showing(cells, white, source, {white, r.textcolour})};
                return ink.first > 0 && ink.second > 0;
            },
            20000);
        return ink;
    }
    static void activatecommandwindow() {
        HWND host = FindWindowExA(client(), nullptr, "CMDHOST", nullptr);
        if (!host) command(300);
        host = FindWindowExA(client(), nullptr, "CMDHOST", nullptr);
        ASSERT_NE(host, nullptr);
        send(client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(host));
    }
    // The frame's File menu, found by its first item.
    static HMENU filemenu() {
        HMENU bar = GetMenu(frame());
        for (int i = 0; i < GetMenuItemCount(bar); ++i)
            if (HMENU sub = GetSubMenu(bar, i); sub && GetMenuItemID(sub, 0) == 101) return sub;
        return nullptr;
    }
};

TEST_F(SourceWindows, TheCurrentSourceWindowFollowsTheSelectedFrame) {
    HWND source = current();
    ASSERT_NE(source, nullptr);
    SelectedFrame place("main", 6);
    FrameNode& frame = place.node;
    ASSERT_NE(frame.func, nullptr);
    GotoPCLine();
    pump();
    SourceRecord& r = *sourcerecord(source);
    EXPECT_EQ(r.filename, "main.c");
    EXPECT_EQ(r.pcline, 6);
    EXPECT_EQ(title(), "Vyr (" + progname + ")  main():main.c:6 ");
    // The PC statement on the Source colour, its text white.
    Picture shown(source);
    shown.save(work() + "\\current_source_print.png");
    shown.save(work() + "\\current_source.png");
    int y = (6 - 1 - r.topline) * r.lineheight;
    RECT statement{3 * r.charwidth, y + 1, 20 * r.charwidth, y + r.lineheight - 1};
    auto [blue, white] = statementink(source, statement);
    EXPECT_GT(blue, 0) << r.text.used << " top " << r.topline << " colour " << r.textcolour << " lh " << r.lineheight << " " << r.clientheight << "x" << r.clientwidth;
    EXPECT_GT(white, 0);
    EXPECT_EQ(shown.showing(statement, r.textcolour, FrameColour(411), {RGB(255, 255, 255), r.textcolour}), 0)
        << "no text in the window's own colour on the statement";

    // A second stop in the file only scrolls: a line already in view keeps
    // the top line, a far one brings it to the third line.
    int32_t top = r.topline;
    frame.line = static_cast<uint32_t>(top + 4);
    GotoPCLine();
    EXPECT_EQ(r.topline, top);
    frame.line = 150;
    GotoPCLine();
    EXPECT_EQ(r.topline, gotoline(147, r.linecount, r.visiblelines));
    EXPECT_EQ(r.filename, "main.c");

    // A frame whose line entry lies in another file (an included one) shows
    // that file.
    frame.entry = findfunc("add")->start;
    ASSERT_NE(frame.entry, nullptr);
    ASSERT_STREQ(frame.entry->text(), "util.c");
    GotoPCLine();
    EXPECT_EQ(r.filename, "util.c");

    // It refuses to close.
    SendMessageA(GetParent(source), WM_CLOSE, 0, 0);
    pump();
    EXPECT_TRUE(IsWindow(source));
    EXPECT_EQ(current(), source);
}

TEST_F(SourceWindows, BrowsersOpenAtThePlaceAskedAndMeasureTheirText) {
    OpenSourceFile("main.c", 20);
    pump();
    HWND main = browser("Browser: main.c");
    ASSERT_NE(main, nullptr);
    SourceRecord& r = *sourcerecord(main);
    EXPECT_EQ(r.linecount, 200);
    EXPECT_EQ(SendMessageA(main, 1045, 0, 0), 200);
    int32_t page = r.clientheight / r.lineheight + 1;
    EXPECT_EQ(r.topline, std::max(20 - page / 2, 0));
    RECT before, after;
    GetWindowRect(GetParent(main), &before);
    SendMessageA(main, VWM_TEXTREADY, 0, 10);
    GetWindowRect(GetParent(main), &after);
    EXPECT_EQ(r.topline, 7);
    EXPECT_TRUE(EqualRect(&before, &after));
    // Browse > Any Source: a file chosen in the open dialog.
    uidriver::answerfilewith(work() + "\\util.c");
    command(625);
    EXPECT_NE(browser("Browser: " + work() + "\\util.c"), nullptr);
    // A second open raises the same window.
    OpenSourceFile("main.c", 0);
    EXPECT_EQ(browser("Browser: main.c"), main);

    // A function's source at the function; with a line a frame browser.
    OpenFunctionSource("add", nullptr, 0);
    EXPECT_NE(browser("Browser: util.c"), nullptr);
    OpenFunctionSource("add", nullptr, 3);
    HWND framebrowser = browser("Frame Browser: util.c");
    ASSERT_NE(framebrowser, nullptr);
    EXPECT_EQ(sourcerecord(framebrowser)->markedline, 3);

    // Tabs as blanks in the line messages, the buffer's capacity kept.
    char line[64] = {};
    *reinterpret_cast<uint16_t*>(line) = sizeof line;
    LRESULT n = SendMessageA(main, VWM_GETLINETABS, 6, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(n)), "    total = add(2, 3);");
    *reinterpret_cast<uint16_t*>(line) = 5;
    EXPECT_EQ(SendMessageA(main, VWM_GETLINE, 6, reinterpret_cast<LPARAM>(line)), 5);
    EXPECT_EQ(SendMessageA(main, VWM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 0);

    // The gutters: Timing back to Iconic shrinks the extent by 6.
    send(main, WM_COMMAND, 10011);
    int32_t timing = r.longest;
    send(main, WM_COMMAND, 10010);
    EXPECT_EQ(timing - r.longest, 6);
    send(main, WM_COMMAND, 10014);
    EXPECT_TRUE(r.gutter.address);
    EXPECT_EQ(r.longest, r.textwidth + 5);
    Picture::onscreen(GetParent(main), true).save(work() + "\\browser_address_gutter.png");
    send(main, WM_COMMAND, 10013);

    // A character typed into a browser beeps.
    uint32_t beeps = errorbeeps;
    send(main, WM_CHAR, 'x');
    EXPECT_EQ(errorbeeps - beeps, 1u);
}

TEST_F(SourceWindows, ClicksOnTheLineNumbersRunTheirCommands) {
    HWND main = mainbrowser();
    ASSERT_NE(main, nullptr);
    std::vector<WindowInfo> boxes;
    std::string log = recorded([&] {
        POINT at = cell(main, 12, 0);
        send(main, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y), &boxes);
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[unsigned{'W'}] = 0x80;
        SetKeyboardState(keys);
        send(main, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y), &boxes);
        keys[unsigned{'W'}] = 0;
        SetKeyboardState(keys);
        POINT end = cell(main, 15, 0);
        send(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y), &boxes);
        send(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y), &boxes);
        send(main, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y), &boxes);
    });
    EXPECT_NE(log.find("break main.c:12\n"), std::string::npos) << log;
    EXPECT_NE(log.find("watch main.c:12\n"), std::string::npos) << log;
    EXPECT_NE(log.find("break main.c:12:15"), std::string::npos) << log;
    docmd("delete *", 1);
    answered();

    // Control: go to the line (line 2 holds no code, so nothing runs);
    // Shift: the line's address in a box, and no command.
    boxes.clear();
    log = recorded([&] {
        POINT two = cell(main, 2, 0), three = cell(main, 3, 0);
        send(main, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, MAKELPARAM(two.x, two.y), &boxes);
        send(main, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(three.x, three.y), &boxes);
    });
    EXPECT_NE(log.find("go main.c:2\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("main.c:3"), std::string::npos) << log;
    EXPECT_TRUE(said(boxes, "0x8000"));

    // A selection over several lines of text.
    POINT from = cell(main, 3, 5), to = cell(main, 5, 9);
    boxes.clear();
    send(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y), &boxes);
    send(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y), &boxes);
    send(main, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y), &boxes);
    bool illegal = false;
    for (const WindowInfo& b : boxes) illegal = illegal || b.message.find("Illegal Selection") != std::string::npos;
    EXPECT_TRUE(illegal);
}

TEST_F(SourceWindows, ASelectionDraggedOutOfTheWindowIsDropped) {
    HWND main = mainbrowser();
    ASSERT_NE(main, nullptr);
    RECT client;
    GetClientRect(main, &client);
    std::vector<WindowInfo> boxes;
    std::string log = recorded([&] {
        // From line 5's number down past the window's bottom: the pointer
        // leaves the client area, the selection goes, and the button that
        // comes up there runs nothing.
        POINT from = cell(main, 5, 0), inside = cell(main, 6, 0);
        POINT below{from.x, client.bottom + 40};
        send(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y), &boxes);
        send(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inside.x, inside.y), &boxes);
        send(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(below.x, below.y), &boxes);
        send(main, WM_LBUTTONUP, 0, MAKELPARAM(below.x, below.y), &boxes);
    });
    EXPECT_EQ(log.find("break"), std::string::npos) << log;
    EXPECT_EQ(GetCapture(), nullptr);
    // Nothing stays inverted: the window shows what a paint shows.
    Picture shown = Picture::onscreen(main);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(shown == Picture::onscreen(main));
    docmd("delete *", 1);
    answered();
}

TEST_F(SourceWindows, AMissingSourceAsksAndAFileOfLongLinesLoads) {
    std::vector<WindowInfo> boxes;
    send(frame(), WM_NULL, 0, 0);
    OpenSourceFile("gone.c", 0);
    pump();
    boxes = answered();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().message, "Can't Open gone.c\n Would you like to change the PATH ??");
    EXPECT_EQ(browser("Browser: gone.c"), nullptr);
    // Inside a command file: one error line, no box.
    char* out = WinitFakeIo();
    CmdFileRunning = true;
    OpenSourceFile("gone.c", 0);
    CmdFileRunning = false;
    std::string printed = out;
    WinStopFakeIo();
    pump();
    EXPECT_EQ(printed, "#error: Can't Open gone.c\n");
    EXPECT_TRUE(answered().empty());

    // The PC in a file that is not there (old.c): the current-source window
    // asks, and No leaves it an empty page.
    HWND source = current();
    ASSERT_NE(source, nullptr);
    {
        SelectedFrame place("kept", 3);
        ASSERT_NE(place.node.func, nullptr);
        GotoPCLine();
    }
    pump();
    boxes = answered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Can't Open old.c\n Would you like to change the PATH ??");
    EXPECT_EQ(sourcerecord(source)->filename, "old.c");
    Picture empty(source);
    EXPECT_EQ(empty.differing({0, 0, empty.width(), empty.height()}, RGB(255, 255, 255)), 0) << "an empty page";

    std::string text;
    for (int line = 0; line < 3; ++line) {
        for (int i = 0; i < 100000; ++i) text += static_cast<char>(i % 5 == 0 ? "\x01\x02\x07\x1b\x1f\x15\x1a"[i % 7] : 'a' + i % 26);
        text += '\n';
    }
    uidriver::writefile(work() + "\\long.c", text);
    OpenSourceFile("long.c", 2);
    pump();
    HWND window = browser("Browser: long.c");
    ASSERT_NE(window, nullptr);
    Picture::onscreen(window);
    send(window, WM_HSCROLL, SB_RIGHT);
    send(window, WM_HSCROLL, SB_ENDSCROLL);
    Picture::onscreen(window);
    send(window, WM_KEYDOWN, VK_END);
    send(window, WM_KEYDOWN, VK_LEFT);
    const SourceRecord& r = *sourcerecord(window);
    EXPECT_GT(r.longest, 80000);
    EXPECT_EQ(r.linecount, 3);
    EXPECT_GT(r.firstcolumn, 0) << r.longest << " " << r.visiblecolumns;
    answered();
}


TEST_F(SourceWindows, TheCurrentSourceWindowFollowsThePCAfterRealStopsAndTakesItsKeys) {
    HWND source = current();
    ASSERT_NE(source, nullptr);
    SourceRecord& r = *sourcerecord(source);
    // A caller in RAM: main called three times, then a branch to itself.
    const uint8_t caller[] = {0xBD, 0x80, 0x00, 0xBD, 0x80, 0x00, 0xBD, 0x80, 0x00, 0x20, 0xFE};
    for (uint16_t i = 0; i < sizeof caller; ++i) wrbyte(static_cast<uint16_t>(0x100 + i), caller[i]);
    setpc(0x100);
    setreg(REG_SP, 0x1FF);
    clrframes();   // no frame of the load's start point: the caller in RAM runs first
    docmd("b main()", 1);
    docmd("go", 1);
    pump();
    // The stop at main's start: its first line.
    EXPECT_EQ(getpc(), 0x8000);
    EXPECT_EQ(r.filename, "main.c");
    EXPECT_EQ(r.pcline, 1);
    EXPECT_EQ(title(), "Vyr (" + progname + ")  main():main.c:1 ");
    Picture shown(source);
    shown.save(work() + "\\stopped_at_main.png");
    int y = (1 - 1 - r.topline) * r.lineheight;
    RECT statement{2 * r.charwidth, y + 1, 10 * r.charwidth, y + r.lineheight - 1};
    auto [blue, white] = statementink(source, statement);
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);

    // The first statement, whose code starts at main's entry: a stop of its
    // own at the same address. Then the next statement, then one
    // instruction on in it.
    docmd("step", 1);
    pump();
    EXPECT_EQ(getpc(), 0x8000);
    EXPECT_EQ(r.pcline, 3);
    docmd("step", 1);
    pump();
    EXPECT_EQ(getpc(), 0x8003);
    EXPECT_EQ(r.pcline, 4);
    EXPECT_EQ(title(), "Vyr (" + progname + ")  main():main.c:4 ");
    docmd("istep", 1);
    pump();
    EXPECT_EQ(getpc(), 0x8004);
    EXPECT_EQ(r.pcline, 4);

    // Its letter keys run and step; N beeps outside a trace replay.
    uint32_t beeps = errorbeeps;
    std::string log = recorded([&] {
        for (char key : std::string("NISOG")) send(source, WM_CHAR, static_cast<WPARAM>(key));
    });
    EXPECT_EQ(errorbeeps - beeps, 1u);
    std::size_t at = 0;
    for (const char* command : {"istep\n", "step\n", "ostep\n", "go\n"}) {
        at = log.find(command, at);
        EXPECT_NE(at, std::string::npos) << command << " in\n" << log;
    }
    EXPECT_EQ(r.filename, "main.c");
    EXPECT_NE(title().find("main():main.c:"), std::string::npos) << title();

    // A stop outside C shows the disassembly pane; the next stop in C shows
    // the source again. (The go of the keys stopped at main's second call;
    // a run that leaves C code stops where it lands: as main returns.)
    docmd("delete *", 1);
    docmd("break @0x0109", 1);
    docmd("go", 1);
    pump();
    EXPECT_EQ(getpc(), 0x106);
    EXPECT_TRUE(AsmPaneShown());
    EXPECT_EQ(title(), "Vyr (" + progname + ")");
    // The blank current source has no scroll bars.
    EXPECT_EQ(GetWindowLongA(source, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    // The pane below the current source (the tiling is not vertical): the
    // two share the client area.
    HWND pane = FindWindowExA(client(), nullptr, "ASMHOST", nullptr);
    ASSERT_NE(pane, nullptr);
    RECT whole, above, below;
    GetClientRect(client(), &whole);
    GetWindowRect(GetParent(source), &above);
    GetWindowRect(pane, &below);
    MapWindowPoints(nullptr, client(), reinterpret_cast<POINT*>(&above), 2);
    MapWindowPoints(nullptr, client(), reinterpret_cast<POINT*>(&below), 2);
    EXPECT_EQ(above.top, 0);
    EXPECT_EQ(above.bottom, below.top);
    EXPECT_EQ(below.bottom, whole.bottom);
    EXPECT_EQ(above.right - above.left, whole.right);
    EXPECT_EQ(below.right - below.left, whole.right);
    Picture::onscreen(frame(), true).save(work() + "\\source_and_disassembly.png");
    Picture blank(source);
    EXPECT_EQ(blank.differing({0, 0, blank.width(), blank.height()}, RGB(255, 255, 255)), 0) << "an empty page";
    setpc(0x100);
    setreg(REG_SP, 0x1FF);
    docmd("b main()", 1);
    docmd("go", 1);
    pump();
    EXPECT_EQ(r.pcline, 1);
    EXPECT_EQ(title(), "Vyr (" + progname + ")  main():main.c:1 ");
    EXPECT_NE(GetWindowLongA(source, GWL_STYLE) & WS_VSCROLL, 0) << "the bar comes back with the text";
    if (AsmPaneShown()) ToggleAsmPane();
    docmd("delete *", 1);
    pump();
    answered();
}

// Every source window follows a stop: a frame browser on the stopped
// function's file draws the PC statement where the current source draws
// it, and none once the run has left C code; and every one repaints when
// the syntax colours go off or on.
TEST_F(SourceWindows, BrowsersFollowTheStopsAndTheColours) {
    // main called once from RAM, then a branch to itself.
    const uint8_t caller[] = {0xBD, 0x80, 0x00, 0x20, 0xFE};
    uint8_t before[sizeof caller];
    for (uint16_t i = 0; i < sizeof caller; ++i) {
        before[i] = rdbyte(static_cast<uint16_t>(0x100 + i));
        wrbyte(static_cast<uint16_t>(0x100 + i), caller[i]);
    }
    setpc(0x100);
    setreg(REG_SP, 0x1FF);
    clrframes();
    docmd("b main()", 1);
    docmd("go", 1);
    pump();
    ASSERT_EQ(getpc(), 0x8000);
    OpenFunctionSource("main", "main.c", 1);
    pump();
    HWND framebrowser = browser("Frame Browser: main.c");
    ASSERT_NE(framebrowser, nullptr);
    SourceRecord& b = *sourcerecord(framebrowser);
    EXPECT_TRUE(waitfor([&] { return b.pcline == 1; })) << b.pcline << " " << b.filename << " " << sourcerecord(current())->filename << " " << sourcerecord(current())->pcline << " " << IsWindowVisible(framebrowser) << " " << (curframe && curframe->func ? curframe->func->name : "-") << " " << runpos.asmmode;
    docmd("step", 1);
    docmd("step", 1);
    pump();
    EXPECT_EQ(sourcerecord(current())->pcline, 4);
    EXPECT_TRUE(waitfor([&] { return b.pcline == 4; })) << "the band moved with the step: " << b.pcline;

    for (int i = 0; i < 2; ++i) {
        pump();
        SendFrameCommand(10000);   // Syntax Coloring off, then on again
        RECT stale{};
        EXPECT_TRUE(GetUpdateRect(framebrowser, &stale, FALSE)) << "the browser repaints in its colours";
        pump();
    }

    // main returns to its caller in RAM: the run stops there, outside C.
    docmd("delete *", 1);
    docmd("go", 1);
    pump();
    EXPECT_EQ(getpc(), 0x103);
    EXPECT_TRUE(waitfor([&] { return b.pcline == 0; })) << "no PC statement outside C: " << b.pcline;
    Picture::onscreen(frame(), true).save(work() + "\\browser_outside_c.png");
    if (AsmPaneShown()) ToggleAsmPane();
    // The suite's program as its load left it, for the tests after this one.
    for (uint16_t i = 0; i < sizeof caller; ++i) wrbyte(static_cast<uint16_t>(0x100 + i), before[i]);
    loadviewprogram("source_view.o");
    pump();
    answered();
}

// A line of keywords, a tab and a comment in a font whose characters
// advance by other than its average width: painted coloured (a run per
// colour) and plain (one run), every character stands in the same cell.
TEST_F(SourceWindows, ColouredRunsLineUpWithThePlainTextInAnyFont) {
    uidriver::writefile(work() + "\\grid.c", "int\tcount; /* if while */ return count;\n");
    OpenSourceFile("grid.c", 0);
    pump();
    HWND window = browser("Browser: grid.c");
    ASSERT_NE(window, nullptr);
    HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Tahoma");
    SendMessageA(window, VWM_SETFONT, reinterpret_cast<WPARAM>(font), static_cast<LPARAM>(RGB(0, 0, 0)));
    const SourceRecord& r = *sourcerecord(window);
    {
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, font);
        INT i = 0, m = 0;
        GetCharWidth32A(dc, 'i', 'i', &i);
        GetCharWidth32A(dc, 'm', 'm', &m);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        ASSERT_TRUE(i != r.charwidth || m != r.charwidth) << "a font whose advances are all its average width";
    }
    bool colouring = frameflags.syntaxcolour;
    auto paint = [&](bool coloured) {
        frameflags.syntaxcolour = coloured;
        InvalidateRect(window, nullptr, TRUE);
        pump();
        return Picture(window);
    };
    Picture coloured = paint(true), plain = paint(false);
    frameflags.syntaxcolour = colouring;
    coloured.save(work() + "\\grid_coloured.png");
    plain.save(work() + "\\grid_plain.png");
    RECT line{0, (0 - r.topline) * r.lineheight, coloured.width(), (1 - r.topline) * r.lineheight};
    int inked = 0, moved = 0;
    for (int y = line.top; y < line.bottom; ++y)
        for (int x = line.left; x < line.right; ++x) {
            bool ink = coloured.at(x, y) != RGB(255, 255, 255);
            inked += ink;
            moved += ink != (plain.at(x, y) != RGB(255, 255, 255));
        }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(moved, 0) << "pixels inked in one paint and not in the other";
    COLORREF comment = static_cast<COLORREF>(textpalette[PAL_COMMENT]);
    EXPECT_GT(coloured.showing(line, comment, RGB(255, 255, 255),
                               {comment, RGB(0, 0, 0), static_cast<COLORREF>(textpalette[PAL_KEYWORD])}), 0)
        << "the comment in its colour";
    SendMessageA(window, VWM_SETFONT, reinterpret_cast<WPARAM>(fonts[FONT_BROWSER].font),
                 static_cast<LPARAM>(fonts[FONT_SOURCE].textcolour));
    DeleteObject(font);
}

TEST_F(SourceWindows, PrintIsOnTheFileMenuWhileASourceWindowIsActive) {
    HMENU file = filemenu();
    ASSERT_NE(file, nullptr);
    activatecommandwindow();
    int items = GetMenuItemCount(file);
    EXPECT_EQ(GetMenuState(file, 121, MF_BYCOMMAND), static_cast<UINT>(-1));
    OpenSourceFile("main.c", 0);
    pump();
    HWND main = browser("Browser: main.c");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), items + 2);
    int print = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        if (GetMenuItemID(file, i) == 121) print = i;
    ASSERT_GE(print, 0);
    EXPECT_TRUE(GetMenuState(file, static_cast<UINT>(print + 1), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(file, print + 2), 117u) << "before Exit";

    // Print: the lines without their colour codes.
    KeptPrinter::lines.clear();
    KeptPrinter::pages = 0;
    auto real = chooseprinter;
    chooseprinter = [] { return std::unique_ptr<PrinterDevice>(new KeptPrinter); };
    command(121);
    chooseprinter = real;
    ASSERT_EQ(KeptPrinter::lines.size(), 200u);
    EXPECT_EQ(KeptPrinter::lines[0], "int line1;");
    EXPECT_EQ(KeptPrinter::lines[5], "    total = add(2, 3);");
    EXPECT_EQ(KeptPrinter::pages, 4);

    // Another child active: both items go, nothing else does.
    activatecommandwindow();
    EXPECT_EQ(GetMenuItemCount(file), items);
    EXPECT_EQ(GetMenuState(file, 121, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(SourceWindows, AnEventRepaintsTheLineNumbersItCovers) {
    HWND main = mainbrowser();
    ASSERT_NE(main, nullptr);
    UpdateWindow(main);
    COLORREF on = FrameColour(414);
    EXPECT_EQ(numbercell(main, 3, on), 0);
    docmd("break main.c:3", 1);
    pump();
    EXPECT_GT(numbercell(main, 3, on), 0);
    Picture::onscreen(main).save(work() + "\\event_mark.png");
    docmd("delete *", 1);
    pump();
    EXPECT_EQ(numbercell(main, 3, on), 0);
    answered();
}

// What the screen showed while the menu of an event was up.
struct UnderTheMenu {
    bool tracked = false;
    POINT pointer{};
    std::vector<int> oncolour, onwhite, ongrey;   // pixels of the number cells of lines 3 to 6
};
UnderTheMenu underthemenu;

TEST_F(SourceWindows, ADoubleClickOnAnEventsNumberShowsItsRangeUnderItsMenu) {
    HWND main = mainbrowser();
    ASSERT_NE(main, nullptr);
    docmd("break main.c:3:5", 1);
    pump();
    UpdateWindow(main);
    static HWND window;
    window = main;
    underthemenu = UnderTheMenu{};
    auto saved = trackpopup;
    trackpopup = [](HMENU, HWND, POINT) -> UINT {
        underthemenu.tracked = true;
        GetCursorPos(&underthemenu.pointer);
        ScreenToClient(window, &underthemenu.pointer);
        for (int line = 3; line <= 6; ++line) {
            underthemenu.oncolour.push_back(numbercell(window, line, FrameColour(414)));
            underthemenu.onwhite.push_back(numbercell(window, line, RGB(255, 255, 255)));
            underthemenu.ongrey.push_back(numbercell(window, line, GetSysColor(COLOR_GRAYTEXT)));
        }
        Picture::onscreen(window).save(work() + "\\event_range.png");
        return 0;
    };
    POINT at = cell(main, 4, 0);
    send(main, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    trackpopup = saved;
    ASSERT_TRUE(underthemenu.tracked);

    const SourceRecord& r = *sourcerecord(main);
    int area = r.charwidth * (r.lineheight - 2);
    FileRec* file = findfile("main.c");
    for (int line = 3; line <= 5; ++line) {
        SCOPED_TRACE(line);
        std::size_t i = static_cast<std::size_t>(line - 3);
        EXPECT_GT(underthemenu.onwhite[i], area / 2) << "on white";
        if (linehascode(file, static_cast<uint32_t>(line))) {
            EXPECT_GT(underthemenu.oncolour[i], 0) << "in the event's colour";
        } else {
            EXPECT_GT(underthemenu.ongrey[i], 0) << "a line without code in grey";
        }
        EXPECT_LT(underthemenu.oncolour[i], area / 2);
    }
    if (linehascode(file, 6)) {
        EXPECT_EQ(underthemenu.oncolour[3], 0) << "a line outside the range as it was";
    }
    EXPECT_EQ(underthemenu.pointer.x, r.charwidth + 1) << "just right of the number";
    EXPECT_EQ(underthemenu.pointer.y, 3 * r.lineheight + r.lineheight / 2);

    // The menu gone, the numbers are painted as before.
    InvalidateRect(main, nullptr, FALSE);
    UpdateWindow(main);
    EXPECT_GT(numbercell(main, 3, FrameColour(414)), area / 2);
    docmd("delete *", 1);
    pump();
    answered();
}

TEST_F(SourceWindows, AColourChosenRepaintsTheEventMarks) {
    HWND main = mainbrowser();
    ASSERT_NE(main, nullptr);
    docmd("break main.c:3", 1);
    pump();
    COLORREF before = FrameColour(414), after = RGB(0, 128, 128);
    EXPECT_GT(numbercell(main, 3, before), 0);
    EXPECT_TRUE(dialog("Color", [] { command(414); },
                       [&](HWND d) {
                           SetDlgItemTextA(d, 706, "0");
                           SetDlgItemTextA(d, 707, "128");
                           SetDlgItemTextA(d, 708, "128");
                           SendMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    pump();
    EXPECT_EQ(FrameColour(414), after);
    EXPECT_GT(numbercell(main, 3, after), 0) << "repainted in the colour chosen";
    ColourChosen(414, before);
    docmd("delete *", 1);
    pump();
    answered();
}

TEST_F(SourceWindows, TheIconicGutterDrawsTheCoverageMarks) {
    HWND main = mainbrowser();
    ASSERT_NE(main, nullptr);
    send(main, WM_COMMAND, 10010);
    DebugEntry* three = linecode(findfile("main.c"), 3);
    DebugEntry* four = linecode(findfile("main.c"), 4);
    ASSERT_TRUE(three && four);
    uint32_t calls3 = three->calls, calls4 = four->calls;
    three->calls = 1;
    four->calls = 0;
    Picture shown(main);
    shown.save(work() + "\\coverage_marks.png");
    three->calls = calls3;
    four->calls = calls4;
    const SourceRecord& r = *sourcerecord(main);
    auto gutter = [&](int line) {
        int y = (line - 1 - r.topline) * r.lineheight;
        return RECT{r.charwidth, y, 2 * r.charwidth, y + r.lineheight};
    };
    int area = r.charwidth * r.lineheight;
    EXPECT_GT(area - shown.differing(gutter(3), RGB(0, 128, 0)), 0) << "executed";
    EXPECT_EQ(area - shown.differing(gutter(3), RGB(255, 0, 0)), 0);
    EXPECT_GT(area - shown.differing(gutter(4), RGB(255, 0, 0)), 0) << "never executed";
    EXPECT_EQ(area - shown.differing(gutter(4), RGB(0, 128, 0)), 0);
    EXPECT_EQ(shown.differing(gutter(2), RGB(255, 255, 255)), 0) << "no mark without a line record";
}

TEST_F(SourceWindows, ALoadClosesTheBrowsersAndForgetsTheTextShown) {
    OpenSourceFile("main.c", 0);
    pump();
    ASSERT_NE(browser("Browser: main.c"), nullptr);
    HWND source = current();
    {
        SelectedFrame place("main", 6);
        GotoPCLine();
    }
    // The file changes on the disk and the program is loaded again.
    std::string old = uidriver::readfile(work() + "\\main.c");
    std::string changed = old;
    changed.replace(changed.find("add(2, 3)"), 9, "add(4, 5)");
    uidriver::writefile(work() + "\\main.c", changed);
    docmd(("load " + work() + "\\source_view.o").c_str(), 1);
    pump();
    EXPECT_EQ(browser("Browser: main.c"), nullptr);
    EXPECT_EQ(current(), source) << "the current-source window stays";
    {
        SelectedFrame place("main", 6);
        GotoPCLine();
    }
    char line[64] = {};
    *reinterpret_cast<uint16_t*>(line) = sizeof line;
    LRESULT n = SendMessageA(source, VWM_GETLINETABS, 6, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(n)), "    total = add(4, 5);") << "the file read again";
    uidriver::writefile(work() + "\\main.c", old);
    answered();
}

// The cells of a line drawn as the window draws a run of text: each piece
// in its colours on its own background, one after the other.
struct Piece {
    std::string text;
    COLORREF fg, bg;
};
static std::vector<COLORREF> drawnpieces(HWND window, const std::vector<Piece>& pieces, int& width) {
    const SourceRecord& r = *sourcerecord(window);
    width = 0;
    for (const Piece& p : pieces) width += static_cast<int>(p.text.size()) * r.charwidth;
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, r.lineheight);
    ReleaseDC(window, screen);
    HGDIOBJ oldbitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldfont = SelectObject(dc, r.font ? r.font : GetStockObject(ANSI_FIXED_FONT));
    int x = 0;
    for (const Piece& p : pieces) {
        SetTextColor(dc, p.fg);
        SetBkColor(dc, p.bg);
        RECT box{x, 0, x + static_cast<int>(p.text.size()) * r.charwidth, r.lineheight};
        std::vector<INT> cells(p.text.size(), r.charwidth);   // a character to a cell
        ExtTextOutA(dc, x, 0, ETO_OPAQUE | ETO_CLIPPED, &box, p.text.data(), static_cast<UINT>(p.text.size()), cells.data());
        x = box.right;
    }
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.lineheight; ++y)
        for (int i = 0; i < width; ++i) pixels.push_back(GetPixel(dc, i, y));
    SelectObject(dc, oldfont);
    SelectObject(dc, oldbitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// With the address gutter, a line of four digits starts with its number, a
// blank, its code address in four hex digits and a blank, the address green
// when the line was executed and red when not; a line without code has
// blanks there. The window is compared with the same cells drawn alone.
TEST_F(SourceWindows, TheAddressGutterShowsEachLinesAddressInTheColourOfItsCoverage) {
    progbuild::Program p = viewprogram();
    progbuild::Function distant = function("distant");
    distant.first = 998;   // line records at 1000, 1001 and 1002
    p.files.push_back(file("far.c", {distant}));
    progbuild::Built built = loadprogram("gutter.o", p);
    std::string text;
    for (int n = 1; n <= 1010; ++n) text += "int line" + std::to_string(n) + ";\n";
    uidriver::writefile(work() + "\\far.c", text);
    uint16_t address = 0;
    for (const progbuild::Placed& f : built.funcs)
        if (f.name == "distant") address = f.lines.at(0).first;
    ASSERT_NE(address, 0);
    OpenSourceFile("far.c", 1000);
    pump();
    HWND window = browser("Browser: far.c");
    ASSERT_NE(window, nullptr);
    send(window, WM_COMMAND, 10014);
    FileRec* farfile = findfile("far.c");
    DebugEntry* executed = linecode(farfile, 1000);
    DebugEntry* never = linecode(farfile, 1001);
    ASSERT_TRUE(executed && never);
    ASSERT_EQ(executed->addr, address);
    executed->calls = 1;
    never->calls = 0;
    const SourceRecord& r = *sourcerecord(window);
    ASSERT_TRUE(r.topline < 999 && r.topline + r.visiblelines >= 1005) << r.topline << " " << r.visiblelines;
    Picture shown(window);
    shown.save(work() + "\\address_gutter.png");
    executed->calls = 0;
    auto mismatches = [&](int line, const std::vector<Piece>& pieces) {
        int width = 0;
        std::vector<COLORREF> expected = drawnpieces(window, pieces, width);
        int y0 = (line - 1 - r.topline) * r.lineheight, wrong = 0;
        for (int y = 0; y < r.lineheight; ++y)
            for (int x = 0; x < width; ++x) wrong += shown.at(x, y0 + y) != expected[static_cast<std::size_t>(y * width + x)];
        return wrong;
    };
    auto gutter = [](uint16_t at) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", at);
        return std::string(" ") + hex + " ";
    };
    const COLORREF white = RGB(255, 255, 255), green = RGB(0, 128, 0), red = RGB(255, 0, 0);
    EXPECT_EQ(mismatches(1000, {{"1000", r.textcolour, white}, {gutter(address), green, white}}), 0) << "executed";
    EXPECT_EQ(mismatches(1001, {{"1001", r.textcolour, white}, {gutter(never->addr), red, white}}), 0) << "never executed";
    ASSERT_EQ(linecode(farfile, 1005), nullptr);
    EXPECT_EQ(mismatches(1005, {{"1005", GetSysColor(COLOR_GRAYTEXT), white}, {std::string(6, ' '), red, white}}), 0)
        << "no line record: blanks";
    // The comparison sees the colour and the digits.
    EXPECT_GT(mismatches(1000, {{"1000", r.textcolour, white}, {gutter(address), red, white}}), 0);
    EXPECT_GT(mismatches(1000, {{"1000", r.textcolour, white}, {gutter(static_cast<uint16_t>(address + 1)), green, white}}), 0);

    // Timing: the cycles in the figure width with leading zeros; a figure
    // too wide for it in thousands, never cut to its last five digits.
    send(window, WM_COMMAND, 10011);
    executed->cycles = 123456;
    never->cycles = 0;
    shown = Picture(window);
    shown.save(work() + "\\timing_gutter.png");
    executed->cycles = 0;
    EXPECT_EQ(mismatches(1000, {{"1000", r.textcolour, white}, {" 0123K ", green, white}}), 0);
    EXPECT_GT(mismatches(1000, {{"1000", r.textcolour, white}, {" 23456 ", green, white}}), 0);
    EXPECT_EQ(mismatches(1001, {{"1001", r.textcolour, white}, {" 00000 ", red, white}}), 0);

    send(window, WM_COMMAND, 10013);
    CloseSourceWindows(false);
    loadviewprogram("source_view.o");
    answered();
}

// A program of two C files and a header, built by cc11: after `b main()`
// and `go` the current-source window shows the caller's file with the PC
// statement on the Source colour and the title names the place; a stop in
// the function the header defines shows the header.
TEST_F(SourceWindows, ACompiledProgramStopsInItsFileAndInItsHeader) {
    ASSERT_TRUE(buildcprogram("caller", {{"callee.h", "static int twice(int v)\n"   // 1
                                                      "{\n"                         // 2
                                                      "    return v + v;\n"         // 3
                                                      "}\n"},                       // 4
                                         {"caller.c", "#include \"callee.h\"\n"     // 1
                                                      "int total;\n"                // 2
                                                      "int add(int a, int b);\n"    // 3
                                                      "int main(void)\n"            // 4
                                                      "{\n"                         // 5
                                                      "    total = add(2, 3);\n"    // 6
                                                      "    total = twice(total);\n" // 7
                                                      "    return total;\n"         // 8
                                                      "}\n"},                       // 9
                                         {"callee.c", "int add(int a, int b)\n{\n    return a + b;\n}\n"}}))
        << uidriver::readfile(work() + "\\cc.txt");
    docmd(("load " + work() + "\\caller.h11").c_str(), 1);
    pump();
    answered();
    HWND source = current();
    ASSERT_NE(source, nullptr);
    SourceRecord& r = *sourcerecord(source);
    auto statement = [&](int line) {
        int y = (line - 1 - r.topline) * r.lineheight;
        RECT cells{3 * r.charwidth, y + 1, 12 * r.charwidth, y + r.lineheight - 1};
        return statementink(source, cells);
    };

    docmd("b main()", 1);
    docmd("go", 1);
    pump();
    EXPECT_EQ(r.filename, "caller.c");
    EXPECT_EQ(r.pcline, 4) << "the function's first line";
    EXPECT_EQ(title(), "Vyr (" + progname + ")  main():caller.c:4 ");
    auto [source_colour, white] = statement(4);
    EXPECT_GT(source_colour, 0);
    EXPECT_GT(white, 0);
    Picture::onscreen(source).save(work() + "\\compiled_main_stop.png");

    docmd("delete *", 1);
    docmd("b twice()", 1);
    docmd("go", 1);
    pump();
    EXPECT_EQ(r.filename, "callee.h");
    EXPECT_EQ(r.pcline, 1);
    EXPECT_EQ(title(), "Vyr (" + progname + ")  twice():callee.h:1 ");
    char line[64] = {};
    *reinterpret_cast<uint16_t*>(line) = sizeof line;
    LRESULT n = SendMessageA(source, VWM_GETPLAINLINE, 3, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(n)), "    return v + v;") << "the header's text";
    Picture::onscreen(source).save(work() + "\\compiled_header_stop.png");

    docmd("delete *", 1);
    CloseSourceWindows(false);
    loadviewprogram("source_view.o");
    pump();
    answered();
}

// The compiler's columns count a line's own characters from 0, a tab as
// one: on a tab-indented line the PC statement's band covers the
// statement's cells and not the indentation, nor the line's other
// statements, and the comment after it keeps its colour.
TEST_F(SourceWindows, ThePCStatementsBandCoversItsOwnCells) {
    ASSERT_TRUE(buildcprogram("tabs", "int g;\n"                        // 1
                                      "int main(void)\n"                // 2
                                      "{\n"                             // 3
                                      "\tint i;\n"                      // 4
                                      "\tfor (i = 0; i < 3; i++) {\n"   // 5
                                      "\t\tg += i; /* add */\n"         // 6
                                      "\t}\n"                           // 7
                                      "\treturn g;\n"                   // 8
                                      "}\n"))                           // 9
        << uidriver::readfile(work() + "\\cc.txt");
    docmd(("load " + work() + "\\tabs.h11").c_str(), 1);
    pump();
    answered();
    HWND source = current();
    ASSERT_NE(source, nullptr);
    SourceRecord& r = *sourcerecord(source);
    ASSERT_TRUE(frameflags.syntaxcolour);
    const COLORREF band = FrameColour(411), white = RGB(255, 255, 255), text = r.textcolour,
                   comment = static_cast<COLORREF>(textpalette[PAL_COMMENT]);
    // The text cells [from, to) of a line, as drawn (tabs expanded).
    auto cells = [&](int line, int from, int to) {
        int x = (numberwidth(line) + gutterwidth(r.gutter) - r.firstcolumn) * r.charwidth;
        int y = (line - 1 - r.topline) * r.lineheight;
        return RECT{x + from * r.charwidth, y + 1, x + to * r.charwidth, y + r.lineheight - 1};
    };
    auto banded = [&](int line, int from, int to) {
        return Picture(source).showing(cells(line, from, to), band, white, {band, text, comment});
    };
    auto area = [&](int from, int to) { return (to - from) * r.charwidth * (r.lineheight - 2); };

    // "for (i = 0;" in cells 4 to 14 behind one tab; the indentation and
    // the loop's other statements are not the statement.
    docmd("b tabs.c:5", 1);
    docmd("go", 1);
    pump();
    ASSERT_EQ(r.pcline, 5);
    EXPECT_EQ(r.pccol, 1);
    EXPECT_GT(painted([&] { return banded(5, 4, 15); }, area(4, 15) / 2), area(4, 15) / 2);
    EXPECT_EQ(banded(5, 0, 4), 0);
    EXPECT_EQ(banded(5, 15, 30), 0);

    docmd("delete *", 1);
    docmd("b tabs.c:6", 1);
    docmd("go", 1);
    pump();
    ASSERT_EQ(r.pcline, 6);
    EXPECT_EQ(r.pccol, 2);
    // "g += i;" in cells 8 to 14, on the band with white text.
    EXPECT_GT(painted([&] { return banded(6, 8, 15); }, area(8, 15) / 2), area(8, 15) / 2);
    EXPECT_GT(Picture(source).showing(cells(6, 8, 15), white, band, {white}), 0);
    EXPECT_EQ(banded(6, 0, 8), 0) << "the indentation is not the statement";
    EXPECT_EQ(banded(6, 15, 25), 0);
    EXPECT_GT(Picture(source).showing(cells(6, 16, 25), comment, white, {comment, text}), 0)
        << "the comment beside the statement keeps its colour";
    Picture::onscreen(source).save(work() + "\\tab_statement.png");

    docmd("delete *", 1);
    CloseSourceWindows(false);
    loadviewprogram("source_view.o");
    pump();
    answered();
}

// A stop that leaves the window where it was repaints the rows of the PC
// statements and the gutter's coverage marks of every line in view: the
// run executed lines away from both.
TEST_F(SourceWindows, AStopRepaintsTheCoverageMarksOfEveryLineInView) {
    ASSERT_TRUE(buildcprogram("marks", "int g;\n"                          // 1
                                       "int main(void)\n"                  // 2
                                       "{\n"                               // 3
                                       "    int i;\n"                      // 4
                                       "    for (i = 0; i < 3; i++)\n"     // 5
                                       "        g += i;\n"                 // 6
                                       "    return g;\n"                   // 7
                                       "}\n"))                             // 8
        << uidriver::readfile(work() + "\\cc.txt");
    docmd(("load " + work() + "\\marks.h11").c_str(), 1);
    pump();
    answered();
    HWND source = current();
    ASSERT_NE(source, nullptr);
    send(client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(GetParent(source)));
    send(source, WM_COMMAND, 10010);   // the iconic gutter
    SourceRecord& r = *sourcerecord(source);
    auto mark = [&](int line) {
        int x = (numberwidth(line) - r.firstcolumn) * r.charwidth;
        int y = (line - 1 - r.topline) * r.lineheight;
        return RECT{x, y, x + r.charwidth, y + r.lineheight};
    };
    const int area = r.charwidth * r.lineheight;
    const COLORREF executed = RGB(0, 128, 0), never = RGB(255, 0, 0);
    auto showing = [&](int line, COLORREF colour) { return area - Picture::onscreen(source).differing(mark(line), colour); };

    docmd("b marks.c:5", 1);
    docmd("go", 1);
    pump();
    ASSERT_EQ(r.pcline, 5);
    EXPECT_GT(painted([&] { return showing(6, never); }), 0) << "the loop's body has not run";
    int32_t top = r.topline;

    docmd("delete *", 1);
    docmd("b marks.c:7", 1);
    docmd("go", 1);
    pump();
    ASSERT_EQ(r.pcline, 7);
    ASSERT_EQ(r.topline, top) << "the window did not scroll";
    EXPECT_GT(painted([&] { return showing(6, executed); }), 0) << "the loop's body ran";
    EXPECT_EQ(showing(6, never), 0);
    Picture::onscreen(source).save(work() + "\\coverage_after_stop.png");

    docmd("delete *", 1);
    CloseSourceWindows(false);
    loadviewprogram("source_view.o");
    pump();
    answered();
}

// The PC line in view stays in view when the windows are tiled again and
// the current-source window gets smaller.
TEST_F(SourceWindows, ThePCLineStaysInViewWhenTheWindowShrinks) {
    HWND source = current();
    ASSERT_NE(source, nullptr);
    HWND host = GetParent(source);
    RECT whole;
    GetClientRect(client(), &whole);
    ShowWindow(host, SW_RESTORE);
    MoveWindow(host, 0, 0, whole.right, whole.bottom, TRUE);
    SelectedFrame place("main", 6);
    GotoPCLine();
    pump();
    SourceRecord& r = *sourcerecord(source);
    ASSERT_GT(r.visiblelines, 12) << "the window is too small for the test";
    // A line near the bottom of the page: in view, so the stop does not scroll.
    place.node.line = static_cast<uint32_t>(r.topline + r.visiblelines - 3);
    GotoPCLine();
    pump();
    (void)Picture(source);   // a paint takes the PC line
    int32_t line = static_cast<int32_t>(place.node.line);
    ASSERT_EQ(r.pcline, line);
    MoveWindow(host, 0, 0, whole.right, whole.bottom / 3, TRUE);
    pump();
    EXPECT_GT(line, r.topline) << "top " << r.topline << ", " << r.visiblelines << " lines";
    EXPECT_LE(line, r.topline + r.visiblelines) << "top " << r.topline << ", " << r.visiblelines << " lines";
}

// A font chosen in the font dialog reaches the source windows: the source
// font the current-source window, the browser font the browsers, while the
// current-source window keeps the source font.
TEST_F(SourceWindows, AChosenFontReachesTheSourceWindows) {
    HWND main = mainbrowser();
    ASSERT_NE(main, nullptr);
    HWND source = current();
    ASSERT_NE(source, nullptr);
    KeptFonts kept;
    const WindowFont keptsource = fonts[FONT_SOURCE], keptbrowser = fonts[FONT_BROWSER];
    int32_t lines = sourcerecord(source)->lineheight;
    ASSERT_TRUE(choosefont(401, "24"));
    ASSERT_NE(fonts[FONT_SOURCE].font, keptsource.font) << "no font was chosen";
    EXPECT_EQ(sourcerecord(source)->font, fonts[FONT_SOURCE].font);
    EXPECT_GT(sourcerecord(source)->lineheight, lines) << "measured again";
    EXPECT_EQ(sourcerecord(main)->font, keptbrowser.font) << "a browser keeps the browser font";

    ASSERT_TRUE(choosefont(409, "20"));
    ASSERT_NE(fonts[FONT_BROWSER].font, keptbrowser.font);
    EXPECT_EQ(sourcerecord(main)->font, fonts[FONT_BROWSER].font);
    EXPECT_EQ(sourcerecord(source)->font, fonts[FONT_SOURCE].font) << "the current-source window keeps the source font";
    Picture::onscreen(frame(), true).save(work() + "\\chosen_fonts.png");
    answered();
}
}  // namespace

namespace {

using namespace windowtest;
using namespace vy;

// The help calls, recorded instead of made.
struct HelpCall {
    std::string file;
    UINT command;
    ULONG_PTR data;
};
std::vector<HelpCall> helpcalls;
BOOL recordhelp(HWND, const char* file, UINT command, ULONG_PTR data) {
    helpcalls.push_back({file, command, data});
    return TRUE;
}

class KeywordHelp : public WindowTest {
protected:
    void SetUp() override {
        saved = helpcall;
        helpcall = recordhelp;
        helpcalls.clear();
        answered();
    }
    void TearDown() override {
        helpcall = saved;
        answered();
    }
    BOOL (*saved)(HWND, const char*, UINT, ULONG_PTR) = nullptr;
};

TEST_F(KeywordHelp, TheLibraryOpensAtOnceOrThroughItsBox) {
    EXPECT_EQ(CLibraryHelp("memcpy", nullptr, true, HELP_DIRECT), 6u);
    ASSERT_EQ(helpcalls.size(), 1u);
    EXPECT_EQ(helpcalls[0].file, "CLIB.HLP");
    EXPECT_EQ(helpcalls[0].data, clibrary("memcpy")->topic);
    EXPECT_EQ(CLibraryHelp("memcpyx", nullptr, true, HELP_DIRECT), 0u);
    EXPECT_EQ(helpcalls.size(), 1u);

    // Without the flag: the box offers "&More", which opens the topic.
    uint32_t beeps = errorbeeps;
    std::string more;
    bool hasmore = false;
    EXPECT_TRUE(dialog("Library Function", [] { CLibraryHelp("memcpy", nullptr, true, 0); },
                       [&](HWND d) {
                           hasmore = GetDlgItem(d, 502) != nullptr;
                           char text[32] = "";
                           GetDlgItemTextA(d, 502, text, sizeof text);
                           more = text;
                           Picture::onscreen(d, true).save(work() + "\\library_function_box.png");
                           // A click on the frame meanwhile beeps and goes nowhere.
                           RECT f;
                           GetWindowRect(frame(), &f);
                           SetCursorPos(f.right - 40, f.bottom - 8);
                           INPUT press[2] = {};
                           press[0].type = press[1].type = INPUT_MOUSE;
                           press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
                           press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
                           SendInput(2, press, sizeof(INPUT));
                           Sleep(500);
                           PostMessageA(d, WM_COMMAND, 502, 0);
                       }));
    EXPECT_TRUE(hasmore);
    EXPECT_EQ(more, "&More");
    ASSERT_EQ(helpcalls.size(), 2u);
    EXPECT_EQ(helpcalls[1].file, "CLIB.HLP");
    EXPECT_EQ(errorbeeps - beeps, 1u);

    // "&OK" opens nothing.
    EXPECT_TRUE(dialog("Library Function", [] { CLibraryHelp("abs", nullptr, true, 0); },
                       [&](HWND d) { PostMessageA(d, WM_COMMAND, 500, 0); }));
    EXPECT_EQ(helpcalls.size(), 2u);

    // Directives lower-cased; keywords and mnemonics measured without showing.
    EXPECT_EQ(AsmDirectiveHelp("ORG", nullptr, false), 3u);
    EXPECT_EQ(AsmDirectiveHelp("zap", nullptr, false), 0u);
    EXPECT_EQ(CKeywordHelp("while", nullptr, false, 0), 5u);
    EXPECT_EQ(MnemonicHelp("ldaa", nullptr, true), 4u);
    EXPECT_EQ(helpcalls.size(), 2u) << "mnemonic topics are 0: no help file opens";
}

TEST_F(KeywordHelp, AMacroOfALoadedFileShowsItsValue) {
    progbuild::Program p = viewprogram();
    p.files[0].defines = {{"SIZE", "(N*2)"}};
    progbuild::Built built = progbuild::build(p);
    uidriver::writefile(work() + "\\defines.o", std::string(built.image.begin(), built.image.end()));
    docmd(("load " + work() + "\\defines.o").c_str(), 1);
    pump();
    answered();
    std::string shown;
    EXPECT_TRUE(dialog("#define ", [] { DefineHint(nullptr, "main.c", "SIZE", true); },
                       [&](HWND box) {
                           shown = ClrMessageText(box);
                           PostMessageA(box, WM_COMMAND, 500, 0);
                       }));
    EXPECT_EQ(shown, "\x01\x10SIZE\x01\x01 (N*2)");
    // Another file's word, an unknown one, or without show: no box.
    DefineHint(nullptr, "util.c", "SIZE", true);
    DefineHint(nullptr, "main.c", "SIZ", true);
    DefineHint(nullptr, "main.c", "SIZE", false);
    pump();
    EXPECT_TRUE(answered().empty());
}

// A typedef clicked: no program object, so the pop-up shows its type in the
// box titled with its name instead of a menu; a variable is no typedef.
TEST_F(KeywordHelp, ATypedefClickedShowsItsType) {
    progbuild::Program p = viewprogram();
    p.files[1].globals = {progbuild::var("count_t", 17, 0, 24), progbuild::var("total", 6, 0x40, 24)};
    progbuild::Built built = progbuild::build(p);
    uidriver::writefile(work() + "\\typedefs.o", std::string(built.image.begin(), built.image.end()));
    docmd(("load " + work() + "\\typedefs.o").c_str(), 1);
    pump();
    answered();
    std::string shown;
    EXPECT_TRUE(dialog("count_t",
                       [] {
                           SetPopupSelection("count_t", "count_t");
                           CWordPopup(nullptr, 4, 4);
                       },
                       [&](HWND box) {
                           shown = ClrMessageText(box);
                           PostMessageA(box, WM_COMMAND, 500, 0);
                       }));
    EXPECT_EQ(shown.substr(0, 3), "\x01\x01 ") << shown;
    EXPECT_NE(shown.find("int"), std::string::npos) << shown;
    EXPECT_TRUE(TypedefHint(nullptr, "main.c", "count_t", false)) << "any file's typedef";
    EXPECT_FALSE(TypedefHint(nullptr, "util.c", "total", false));
    pump();
    EXPECT_TRUE(answered().empty());
}

}  // namespace
