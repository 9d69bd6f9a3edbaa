// The register window in the debugger's own process: the colours of a step
// as pixels (only what changed is blue, and a refresh of the same text
// paints nothing), typing into a value, toggling a flag, the cells that
// only beep, the "Update $" dialog, Save, editing the PC with Enter moving
// the source and disassembly views, the window's size, and the menu item
// and command that open and close it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/register_text.h"
#include "debugger/views/register_window.h"
#include "debugger/views/source_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// The palette that inked() measures against: changed text, unchanged text, and red.
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);

class RegisterWindow : public WindowTest {
protected:
    // The build is kept because the PC test looks up function add among its placed functions.
    static void SetUpTestSuite() { built = loadviewprogram("register_view.o"); }
    void SetUp() override {
        // 2000 ldaa #$12, 2002 bra 2002.
        const uint8_t code[] = {0x86, 0x12, 0x20, 0xFE};
        // The four code bytes go to 0x2000..0x2003.
        for (uint16_t i = 0; i < 4; ++i) wrbyte(static_cast<uint16_t>(0x2000 + i), code[i]);
        // Every register starts from zero except SP, so a step's changes are exactly the ones the
        // tests expect.
        regs = RegImage{};
        regs.sp = 0x00FF;
        setpc(0x2000);
        *timeptr = 0;
        RunCycles = 0;   // no run before this test's
        // Every test starts with the window open, and TearDown closes it again.
        ShowRegisterWindow(1);
        pump();
        answered();
    }
    void TearDown() override {
        // A test that leaves RunState set would make every later double click beep.
        RunState = false;
        ShowRegisterWindow(0);
        pump();
        answered();
    }

    // All cell coordinates below are columns and lines multiplied by this character size of the
    // register font.
    static SIZE cell() { return FontCell(hwndRegister, fonts[FONT_REGISTER].font); }
    static void doubleclick(int column, int line, std::vector<WindowInfo>* boxes = nullptr) {
        SIZE c = cell();
        send(hwndRegister, WM_LBUTTONDBLCLK, MK_LBUTTON,
             MAKELPARAM(column * c.cx + c.cx / 2, line * c.cy + c.cy / 2), boxes);
    }
    // Pixels of a character cell in a colour (nearest among the window's).
    static int inked(int column, int line, COLORREF colour) {
        SIZE c = cell();
        RECT r{column * c.cx, line * c.cy, (column + 1) * c.cx, (line + 1) * c.cy};
        // Counts the pixels of the cell that are nearest to the colour among the three, with white
        // as the background.
        return Picture(hwndRegister).showing(r, colour, RGB(255, 255, 255), {BLUE, BLACK, RGB(255, 0, 0)});
    }

    // An inline static, so it is defined in the class with no line outside it.
    static inline progbuild::Built built;
};

TEST_F(RegisterWindow, AStepPaintsOnlyWhatChangedBlueAndTheSameTextAgainPaintsNothing) {
    ASSERT_NE(hwndRegister, nullptr);
    EXPECT_EQ(uidriver::textof(GetParent(hwndRegister)), "Reg");
    // A new window has no earlier text, so no cell can be drawn as changed.
    EXPECT_EQ(inked(9, 0, BLUE), 0) << "a new window has nothing to compare with";
    docmd("istep", 1);
    pump();
    // In the 12-column line, a sits at column 7 and the colon at 8. The value ends at column 10,
    // so the digits of 12 are columns 9 and 10.
    EXPECT_EQ(regwintext().substr(0, 12), "       a:12 ");
    EXPECT_GT(painted([&] { return inked(9, 0, BLUE); }), 0) << "the 1 of a:12";
    EXPECT_GT(painted([&] { return inked(10, 0, BLUE); }), 0);
    EXPECT_EQ(inked(7, 0, BLUE), 0) << "the register's name did not change";
    EXPECT_GT(painted([&] { return inked(7, 0, BLACK); }), 0);
    // PC goes from 2000 to 2002. Only the last digit, at column 10, changed, while the 0 at column
    // 9 did not.
    EXPECT_GT(painted([&] { return inked(10, 7, BLUE); }), 0) << "pc:2002";
    EXPECT_EQ(inked(9, 7, BLUE), 0);
    // The cycle lines end at column 10, where the 2 cycles of the ldaa show.
    EXPECT_GT(painted([&] { return inked(10, 9, BLUE); }), 0) << "the run's cycles, 2";
    EXPECT_GT(painted([&] { return inked(10, 10, BLUE); }), 0) << "the total cycles, 2";
    Picture(hwndRegister).save(work() + "\\register_text.png");
    // The host is activated so that the screen capture shows the window at the front.
    SendMessageA(GetParent(GetParent(hwndRegister)), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(GetParent(hwndRegister)), 0);
    Picture::onscreen(GetParent(hwndRegister), true).save(work() + "\\register_window.png");

    // The same text again: nothing is painted, the marks stay.
    RegWinRedraw(0);
    pump();
    EXPECT_GT(painted([&] { return inked(9, 0, BLUE); }), 0);
    // Refresh paints the text forced: nothing differs from itself.
    send(hwndRegister, WM_COMMAND, 119);
    EXPECT_EQ(inked(9, 0, BLUE), 0);
    EXPECT_GT(painted([&] { return inked(9, 0, BLACK); }), 0);
}

TEST_F(RegisterWindow, TypingTwelveIntoAStoresItAndAThirdDigitWrapsToTheFirstPlace) {
    doubleclick(9, 0);
    type(hwndRegister, "12");
    EXPECT_EQ(getreg(REG_A), 0x12u);
    // The edit position wraps after two hex digits, so 3 replaces the high digit: 0x12 becomes
    // 0x32.
    type(hwndRegister, "3");
    EXPECT_EQ(getreg(REG_A), 0x32u);
    EXPECT_GT(painted([&] { return inked(9, 0, BLUE); }), 0) << "the typed digit is drawn changed";
    uint32_t beeps = errorbeeps;
    // A non-hex key beeps once and leaves A as it was.
    type(hwndRegister, "x");
    EXPECT_EQ(errorbeeps, beeps + 1);
    EXPECT_EQ(getreg(REG_A), 0x32u);
    type(hwndRegister, "\r");
    type(hwndRegister, "5");
    EXPECT_EQ(getreg(REG_A), 0x32u) << "Enter ended the editing";
    // The 5 typed after Enter beeps, which is the second beep counted from the start.
    EXPECT_EQ(errorbeeps, beeps + 2);

    // Losing the focus ends the editing as Enter does.
    doubleclick(10, 1);
    type(hwndRegister, "4");
    EXPECT_EQ(getreg(REG_B), 0x04u);
    SetFocus(frame());
    pump();
    type(hwndRegister, "4");
    EXPECT_EQ(getreg(REG_B), 0x04u);
    EXPECT_EQ(errorbeeps, beeps + 3);

    // The cycle counter takes decimal digits.
    doubleclick(10, 10);
    type(hwndRegister, "7");
    // A single decimal digit sets the counter to 7.
    EXPECT_EQ(getcycles(), 7u);
    // The a is not a decimal digit and beeps, and Enter then ends the editing.
    type(hwndRegister, "a\r");
    EXPECT_EQ(errorbeeps, beeps + 4);
}

TEST_F(RegisterWindow, ADoubleClickOnZTogglesBitTwoOfTheCcr) {
    putreg(REG_CCR, 0xD0);
    doubleclick(8, 3);
    // 0xD0 becomes 0xD4: only bit 2 (value 4) flips, and a second click clears it again.
    EXPECT_EQ(getreg(REG_CCR), 0xD4u);
    EXPECT_GT(painted([&] { return inked(8, 3, BLUE); }), 0) << "Z drawn set";
    doubleclick(8, 3);
    EXPECT_EQ(getreg(REG_CCR), 0xD0u);
}

TEST_F(RegisterWindow, LinesEightAndNineAndTheColonAfterANameOnlyBeep) {
    RegImage before = regs;
    uint32_t beeps = errorbeeps;
    std::vector<WindowInfo> boxes;
    doubleclick(5, 8, &boxes);
    doubleclick(3, 9, &boxes);
    doubleclick(8, 0, &boxes);
    doubleclick(6, 4, &boxes);
    EXPECT_EQ(errorbeeps, beeps + 4);
    EXPECT_TRUE(boxes.empty());
    // The registers must be byte for byte what they were before the clicks.
    EXPECT_EQ(std::memcmp(&before, &regs, sizeof regs), 0);
    // While the target runs every double click beeps.
    RunState = true;
    doubleclick(9, 0);
    RunState = false;
    EXPECT_EQ(errorbeeps, beeps + 5);
    type(hwndRegister, "1");
    // The click made while running opened no editing, so the 1 does not reach A.
    EXPECT_EQ(getreg(REG_A), 0u);
}

TEST_F(RegisterWindow, TheNameOpensTheUpdateDialogWhichRefusesATextThatIsNoNumber) {
    bool keptopen = false;
    EXPECT_TRUE(dialog(
        "Update $x", [] { doubleclick(5, 4); },
        [&](HWND d) {
            // A text that is not a number leaves the dialog open and A unchanged.
            SetDlgItemTextA(d, 704, "0x12zz");
            SendMessageA(d, WM_COMMAND, 701, 0);
            keptopen = IsWindow(d) != 0;
            // 0x1beef is wider than 16 bits. Only 0xbeef is kept.
            SetDlgItemTextA(d, 704, "0x1beef");
            SendMessageA(d, WM_COMMAND, 701, 0);
        }));
    EXPECT_TRUE(keptopen);
    EXPECT_EQ(getreg(REG_X), 0xbeefu) << "the low 16 bits";
    EXPECT_NE(regwintext().find("     x:beef \n"), std::string::npos);

    // A symbol's name is taken as its value.
    defsym("target", 0x1234);
    EXPECT_TRUE(dialog(
        "Update $pc", [] { doubleclick(4, 7); },
        [](HWND d) {
            SetDlgItemTextA(d, 704, "target");
            SendMessageA(d, WM_COMMAND, 701, 0);
        }));
    EXPECT_EQ(getpc(), 0x1234u);
    undefsym("target");
}

TEST_F(RegisterWindow, SaveWritesTheWindowsTextAndALineEnd) {
    docmd("istep", 1);
    std::string path = work() + "\\registers.reg";
    DeleteFileA(path.c_str());
    uidriver::answerfilewith(path);
    send(hwndRegister, WM_COMMAND, 118);
    std::string file = uidriver::readfile(path);
    std::string text;
    for (std::size_t i = 0; i < file.size(); ++i)
        if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
    EXPECT_EQ(text, regwintext() + "\n");
    EXPECT_EQ(text.rfind("       a:12 \n", 0), 0u);
}

TEST_F(RegisterWindow, ThePcEditedAndEnterMoveTheSourceAndDisassemblyViews) {
    const progbuild::Placed* add = nullptr;
    for (const progbuild::Placed& p : built.funcs)
        if (p.name == "add") add = &p;
    ASSERT_NE(add, nullptr);
    ShowAsmWindow(true);
    pump();
    char digits[8];
    // The start address of add is written as four hex digits, one for each digit cell of PC.
    std::snprintf(digits, sizeof digits, "%04x", add->start);
    doubleclick(7, 7);
    type(hwndRegister, digits);
    EXPECT_EQ(getpc(), add->start);
    // Only Enter moves the source and disassembly views to the new PC; typing alone does not.
    type(hwndRegister, "\r");
    pump();
    ASSERT_NE(hwndCurSource, nullptr);
    EXPECT_EQ(sourcerecord(hwndCurSource)->filename, "util.c");
    EXPECT_EQ(sourcerecord(hwndCurSource)->pcline, static_cast<int32_t>(add->firstline));
    ASSERT_NE(asmpage(), nullptr);
    EXPECT_TRUE(asmpage()->online(add->start));
    EXPECT_GT(asmpage()->pcline, 0) << "the PC's line is on the disassembly page";
    ShowAsmWindow(false);
    pump();
}

TEST_F(RegisterWindow, TheHostFitsTheTextAndCannotBeMadeSmaller) {
    HWND host = GetParent(hwndRegister);
    SIZE c = cell();
    RECT client;
    GetClientRect(hwndRegister, &client);
    // The 2-pixel margin allows for rounding. The window must show at least 12 columns and 11
    // lines.
    EXPECT_GE(client.right + 2, 12 * c.cx);
    EXPECT_GE(client.bottom + 2, 11 * c.cy);
    MINMAXINFO info{};
    send(host, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 12 * c.cx);
    // The minimum tracking height adds the child menu and the caption to the 11 text lines.
    EXPECT_EQ(info.ptMinTrackSize.y, 11 * c.cy + childmenuheight() + GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(RegisterWindow, TheMenuItemAndWregsOpenAndCloseItWithTheCheckMark) {
    HMENU menu = GetMenu(frame());
    // The window opened in SetUp, so its item starts checked. Command 310 and wregs each toggle
    // it.
    EXPECT_EQ(GetMenuState(menu, 310, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    command(310);
    EXPECT_EQ(hwndRegister, nullptr);
    EXPECT_EQ(GetMenuState(menu, 310, MF_BYCOMMAND) & MF_CHECKED, 0u);
    docmd("wregs", 1);
    pump();
    EXPECT_NE(hwndRegister, nullptr);
    EXPECT_EQ(GetMenuState(menu, 310, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    docmd("wregs", 1);
    pump();
    EXPECT_EQ(hwndRegister, nullptr);
}

}  // namespace
