// The monitors window in the debugger's own process, on the views'
// two-file program with the globals total (0x0300) and arr[3] (0x0310).
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/runstate.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/frame/frame.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/list_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/register_window.h"
#include "debugger/views/view_messages.h"
#include "debugger/views/tests/two_file_program.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class MonitorWindow : public WindowTest {
protected:
    static void SetUpTestSuite() {
        progbuild::Program p = viewprogram();
        p.files[0].globals = {progbuild::var("total", 6, 0x300, 24), progbuild::var("arr", 6, 0x310, 0xC0000000 | 24, {3})};
        progbuild::Built built = progbuild::build(p);
        std::string path = work() + "\\monitors.o";
        uidriver::writefile(path, std::string(built.image.begin(), built.image.end()));
        docmd(("load " + path).c_str(), 1);
        pump();
    }
    void SetUp() override {
        // Each test starts from the same memory: total is 5 and arr holds 10, 11 and 12 in words
        // two bytes apart. So arr[2] sits at 0x310 + 2 * 2 = 0x314 and holds 12.
        wrword(0x300, 5);
        for (uint16_t k = 0; k < 3; ++k) wrword(static_cast<uint16_t>(0x310 + 2 * k), static_cast<uint16_t>(10 + k));
        // Discards any message boxes recorded so far, so a later answered().empty() check sees
        // only what the test itself raised.
        answered();
    }
    void TearDown() override {
        // Clears the monitors before closing the window, and pumps so the close is handled. Each
        // test therefore starts with no monitors and no window, whatever it left behind.
        clearmonitors();
        ShowMonitorWindow(0);
        pump();
        answered();
    }
    // Returns null while the window is closed; the tests use this to check whether a stop or a
    // command opened or closed it.
    static HWND window() { return vy::MonitorWindow(); }
    static ViewRecord& record() { return *viewrecord(window()); }
    // Builds a client point inside row n, two pixels below its top. With a line height of 16, row
    // 1 gives y = 18.
    static LPARAM row(int n) { return MAKELPARAM(10, n * record().lineheight + 2); }
};

TEST_F(MonitorWindow, MonitorsOpenItAndEachLineShowsItsState) {
    // The three monitors are numbered 1 to 3 in the order listed; the texts below carry those
    // numbers.
    docmd("monit total, arr[1], arr", 1);
    pump();
    ASSERT_NE(window(), nullptr) << "a stop with monitors opens the window";
    // Switching monitor 2 off and refreshing leaves its line with its label but no value.
    findmonit(2)->on = 0;
    RefreshMonitors(1);
    pump();
    EXPECT_EQ(findmonit(1)->value, "(1) total = 5");
    EXPECT_EQ(findmonit(2)->value, "(2) arr[1]");
    // The capture includes the one-pixel border, so each row's middle lies at 1 + n * h + h / 2
    // rather than n * h + h / 2.
    Picture p = Picture::onscreen(window(), true);   // with its one-pixel border
    int h = record().lineheight;
    EXPECT_EQ(p.at(p.width() / 2, 1 + h + h / 2), RGB(0, 0, 0)) << "a monitor switched off is drawn inverted";
    EXPECT_EQ(p.at(p.width() / 2, 1 + h / 2), RGB(255, 255, 255));
    Picture::onscreen(GetParent(window()), true).save(work() + "\\monitors.png");

    // While the target runs nothing is evaluated: the lines keep their texts.
    RunState = 1;
    wrword(0x300, 6);
    RefreshMonitors(1);
    RunState = 0;
    EXPECT_EQ(findmonit(1)->value, "(1) total = 5");
    // After a step the lines are evaluated anew.
    wrbyte(0x9000, 0x01), wrbyte(0x9001, 0x20), wrbyte(0x9002, 0xFD);
    setreg(REG_PC, 0x9000);
    docmd("istep", 1);
    pump();
    EXPECT_EQ(findmonit(1)->value, "(1) total = 6");

    // The saved list.
    std::string saved = work() + "\\monitors.mon";
    // The save dialog is primed to return this path, and command 118 sent to the window writes the
    // list. The expected text shows each line tab-indented: the switched-off line keeps its label
    // only, and the array shows its address.
    uidriver::answerfilewith(saved);
    send(window(), WM_COMMAND, 118);
    EXPECT_EQ(uidriver::readfile(saved), "\n\t\tMonitors\n\n\t(1) total = 6\n\t(2) arr[1]\n\t(3) arr = @0x310\n");
}

// Closed from the Show menu while monitors exist, the window stays closed
// through the steps and runs that follow; a new monitor opens it again.
TEST_F(MonitorWindow, AClosedWindowStaysClosedThroughARunUntilTheListChanges) {
    docmd("monit total", 1);
    pump();
    ASSERT_NE(window(), nullptr);
    // Command 340 is the Show menu item whose check mark is tested below; with the window open, it
    // closes it.
    command(340);
    ASSERT_EQ(window(), nullptr);
    // Eight inx from 0x9000: steps, then a run to a breakpoint.
    for (uint16_t a = 0x9000; a < 0x9008; ++a) wrbyte(a, 0x08);
    setreg(REG_PC, 0x9000);
    docmd("istep", 1);
    docmd("istep 3", 1);
    docmd("b @0x9006", 1);
    docmd("g", 1);
    docmd("del *", 1);
    pump();
    EXPECT_EQ(getpc(), 0x9006);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(GetMenuState(GetMenu(frame()), 340, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // Adding a monitor changes the list, and only that reopens the window.
    docmd("monit arr[1]", 1);
    pump();
    EXPECT_NE(window(), nullptr) << "the list changed";
}

TEST_F(MonitorWindow, ShiftDoubleClickDeletesAndThePopUpsItemsChangeTheMonitor) {
    docmd("monit total, arr[2]", 1);
    pump();
    ASSERT_NE(window(), nullptr);
    // Shift with a double-click on row 0 deletes monitor 1 at once, with no confirmation box. The
    // remaining monitor keeps its number 2.
    send(window(), WM_LBUTTONDBLCLK, MK_SHIFT, row(0));
    EXPECT_EQ(findmonit(1), nullptr);
    EXPECT_EQ(monitorcount, 1u);
    EXPECT_TRUE(answered().empty());

    // Makes monitor 2 the one that the pop-up commands sent next act on.
    ASSERT_TRUE(SelectMonitor(2));
    send(window(), WM_COMMAND, 348);   // &Hexadecimal
    EXPECT_EQ(monitorcount, 1u) << "the format changes the monitor; no second one";
    EXPECT_EQ(findmonit(2)->value, "(2) arr[2] = 0xc");
    std::vector<WindowInfo> boxes;
    // Command 341 only reports the address in a message box, which boxes collects; the monitor is
    // unchanged. Command 343 then replaces the expression itself.
    send(window(), WM_COMMAND, 341, 0, &boxes);   // Address &of
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Address of");
    EXPECT_NE(boxes[0].message.find("&arr[2] = 0x314"), std::string::npos) << boxes[0].message;
    send(window(), WM_COMMAND, 343);   // &Address of
    EXPECT_EQ(findmonit(2)->text, "&arr[2]");
    EXPECT_EQ(findmonit(2)->value, "(2) &arr[2] = 0x314");
    send(window(), WM_COMMAND, 342);   // &Delete
    EXPECT_EQ(monitorcount, 0u);
}

TEST_F(MonitorWindow, TheHostIsAtLeastTwoLinesHighAndUpToTwoScreensWide) {
    docmd("monit total", 1);
    pump();
    ASSERT_NE(window(), nullptr);
    MINMAXINFO info{};
    // The minimum tracking height is two lines plus the caption and the horizontal scroll bar. The
    // maximum width is twice the screen.
    SendMessageA(GetParent(window()), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.y,
              2 * viewrecord(window())->lineheight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYVSCROLL));
    EXPECT_EQ(info.ptMaxTrackSize.x, 2 * GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(MonitorWindow, EndShowsTheLastMonitorOnTheBottomRowAndAnEmptyListNothing) {
    std::string list = "monit total";
    // Gives 61 monitors, total and total+0 to total+59, so there are more lines than the window
    // shows.
    for (int k = 0; k < 60; ++k) list += ", total+" + std::to_string(k);
    docmd(list.c_str(), 1);
    pump();
    ASSERT_NE(window(), nullptr);
    ViewRecord& r = record();
    ASSERT_GT(r.linecount, r.visiblelines);
    send(window(), WM_KEYDOWN, VK_END);
    EXPECT_EQ(r.topline + r.visiblelines, 61);
    send(window(), WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(r.topline, 0);

    // Once the list is cleared and its count set to 0, the window stays open but paints nothing. A
    // double-click on an empty row raises no box.
    clearmonitors();
    SetMonitorCount(0);
    RefreshMonitors(1);
    pump();
    RECT client;
    GetClientRect(window(), &client);
    EXPECT_EQ(Picture(window()).differing(client, RGB(255, 255, 255)), 0);
    send(window(), WM_LBUTTONDBLCLK, 0, row(0));
    EXPECT_TRUE(answered().empty());
}

// A font chosen in the font dialog reaches every open view drawn in it:
// each measures it again (line height, visible lines, scroll range, minimum
// size, its host's fit) and repaints. A font that a later choice replaced
// is deleted, and no view keeps it.
TEST_F(MonitorWindow, AChosenFontReachesEveryOpenViewAndNoneKeepsAReplacedOne) {
    KeptFonts kept;
    // Opens a data view and a code view, each with 8 bytes per line, and takes the MEMWIN work
    // child inside each one.
    HWND data = uidriver::findchild(CreateMemWindow(MEMKIND_DATA, 8, false, 1, BASE_HEX, 0x300, "data:0x300", false),
                                    "MEMWIN");
    HWND code = uidriver::findchild(CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, 0x9000, "code:0x9000", false),
                                    "MEMWIN");
    ASSERT_TRUE(data && code);
    command(320);   // disassembly
    command(310);   // registers
    command(330);   // stack
    // Fills the hosted list with two lines; VWM_TEXTREADY makes it count them.
    HWND list = CreateListWindow("Fonts", LIST_HOSTED, 0, nullptr);
    ASSERT_NE(list, nullptr);
    TextBufOpen(viewrecord(list)->text);
    TextBufCat(viewrecord(list)->text, {"first line\nsecond line\n"});
    send(list, VWM_TEXTREADY, 0, 0);
    std::string monitors = "monit total";
    for (int k = 0; k < 11; ++k) monitors += ", total+" + std::to_string(k);
    docmd(monitors.c_str(), 1);
    pump();
    ASSERT_NE(window(), nullptr);
    ASSERT_NE(hwndRegister, nullptr);
    HWND asmwork = uidriver::findchild(hwndClient, "ASMWIN");
    ASSERT_NE(asmwork, nullptr);

    // The twelve monitors all fit at first.
    ViewRecord& m = record();
    HWND host = GetParent(window());
    RECT outer, inner;
    GetWindowRect(host, &outer);
    GetClientRect(window(), &inner);
    // Sets the host's height so that its client area holds 13 monitor lines: the outer height
    // minus the client height gives the frame, and 13 lines are added to it.
    MoveWindow(host, 0, 0, outer.right - outer.left, outer.bottom - outer.top - inner.bottom + 13 * m.lineheight, TRUE);
    pump();
    ASSERT_EQ(m.linecount, 12);
    ASSERT_GE(m.visiblelines, 12);
    // Counts rows that are even partly visible, by rounding up. A 100-pixel client with 24-pixel
    // cells gives (100 + 23) / 24 = 5.
    auto visible = [](HWND w, HFONT font) {
        RECT client;
        GetClientRect(w, &client);
        LONG cy = fontcell(w, font).cy;
        return static_cast<std::size_t>((client.bottom + cy - 1) / cy);
    };
    auto scrollmax = [](HWND w) {
        int low = 0, high = 0;
        GetScrollRange(w, SB_VERT, &low, &high);
        return high;
    };
    // Keeps the stock font, the line height and the minimum height so that they can be compared
    // after the font changes.
    const HFONT stock = fonts[FONT_MONITOR].font;
    const int32_t lineheight = m.lineheight, minimum = [&] {
        MINMAXINFO info{};
        SendMessageA(host, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info.ptMinTrackSize.y;
    }();

    // The monitors font: the monitors window alone takes it.
    ASSERT_TRUE(choosefont(404, "24"));
    const HFONT monitorfont = fonts[FONT_MONITOR].font;
    ASSERT_NE(monitorfont, stock) << "no font was chosen";
    EXPECT_EQ(m.font, monitorfont);
    EXPECT_GT(m.lineheight, lineheight);
    EXPECT_EQ(m.visiblelines, m.clientheight / m.lineheight) << "visible lines measured again";
    EXPECT_LT(m.visiblelines, 12);
    EXPECT_EQ(scrollmax(window()), m.linecount - m.visiblelines) << "the scroll range follows";
    MINMAXINFO info{};
    SendMessageA(host, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_GT(info.ptMinTrackSize.y, minimum);
    EXPECT_EQ(viewrecord(list)->font, stock) << "the list keeps the browser font";

    // The memory font: both memory windows measure their lines again and
    // build as many.
    const std::size_t datalines = memview(data)->visiblelines, codelines = memview(code)->visiblelines;
    ASSERT_TRUE(choosefont(408, "24"));
    const HFONT memoryfont = fonts[FONT_MEMORY].font;
    for (HWND w : {data, code}) {
        EXPECT_EQ(static_cast<std::size_t>(memview(w)->visiblelines), visible(w, memoryfont));
    }
    EXPECT_LT(static_cast<std::size_t>(memview(data)->visiblelines), datalines);
    EXPECT_LT(static_cast<std::size_t>(memview(code)->visiblelines), codelines);
    // The data view was created with 8 bytes per line, so its address span is 8 times its visible
    // lines.
    EXPECT_EQ(memview(data)->end - memview(data)->start, 8u * memview(data)->visiblelines) << "the lines built anew";

    // All fonts: every view takes its own; the monitors and memory fonts
    // chosen before are deleted, and no view keeps them.
    ASSERT_TRUE(choosefont(407, "20"));
    EXPECT_EQ(GetObjectType(monitorfont), 0u) << "a replaced font is deleted";
    EXPECT_EQ(GetObjectType(memoryfont), 0u);
    EXPECT_EQ(m.font, fonts[FONT_MONITOR].font);
    EXPECT_EQ(viewrecord(list)->font, fonts[FONT_BROWSER].font);
    EXPECT_EQ(viewrecord(hwndCurSource)->font, fonts[FONT_SOURCE].font);
    for (HWND w : {window(), list, hwndCurSource})
        EXPECT_EQ(GetObjectType(viewrecord(w)->font), static_cast<DWORD>(OBJ_FONT)) << "a view draws in a live font";
    EXPECT_EQ(static_cast<std::size_t>(memview(data)->visiblelines), visible(data, fonts[FONT_MEMORY].font));
    ASSERT_NE(asmpage(), nullptr);
    EXPECT_EQ(asmpage()->lines.size(), visible(asmwork, fonts[FONT_ASSEMBLER].font)) << "the page has as many lines";
    RECT reg;
    GetWindowRect(GetParent(hwndRegister), &reg);
    // The register window's outer width is 12 character cells plus the sizing frame on each side.
    EXPECT_EQ(reg.right - reg.left,
              12 * fontcell(hwndRegister, fonts[FONT_REGISTER].font).cx + 2 * GetSystemMetrics(SM_CXFRAME))
        << "the register window fits the font";
    Picture::onscreen(frame(), true).save(work() + "\\all_fonts.png");
    for (auto [view, name] : {std::pair{hwndRegister, "registers"}, {code, "code"}, {data, "data"}}) {
        // Activates each child before the capture so that it is on top and fully drawn.
        send(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(GetParent(view)));
        Picture::onscreen(GetParent(view), true).save(work() + "\\all_fonts_" + name + ".png");
    }

    // Closes every view this test opened, so the suites after it find the frame as it was before.
    DestroyListWindow(list);
    CloseMemWindows();
    ShowAsmWindow(false);
    ShowRegisterWindow(0);
    CreateStackWindow(0);
    pump();
}

}  // namespace
