// The frame's own part in the windows it arranges: the window set that the
// layout writes, the current-source window's place, the commands that bring
// it up before a restart or a run from the reset, the repaints after the
// syntax colouring or a colour changed (read back as pixels on the screen),
// the menus that follow the loaded program's debug information, the end
// command file of a close through the title bar, and the windows that quit
// closes.
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/memory_ops.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/keybind_window.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/register_window.h"
#include "debugger/views/source_cache.h"
#include "debugger/views/source_window.h"
#include "debugger/views/tests/two_file_program.h"
#include "support/tests/full_device.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

constexpr COLORREF WHITE = RGB(255, 255, 255), BLACK = RGB(0, 0, 0);

HWND client() {
    HWND w = GetWindow(WindowTest::frame(), GW_CHILD);
    while (w && uidriver::classof(w) != "MDIClient") w = GetWindow(w, GW_HWNDNEXT);
    return w;
}

HWND host(const char* hostclass) { return FindWindowExA(client(), nullptr, hostclass, nullptr); }

// A child's window rectangle in the MDI client's client coordinates.
RECT placeof(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, client(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

::testing::AssertionResult at(HWND window, RECT expected) {
    RECT r = placeof(window);
    if (EqualRect(&r, &expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                         << "), not (" << expected.left << ", " << expected.top << ", " << expected.right
                                         << ", " << expected.bottom << ")";
}

bool iconic(const char* hostclass) {
    HWND h = host(hostclass);
    return h && IsIconic(h);
}

class FrameLayout : public WindowTest {
protected:
    void TearDown() override {
        if (MonitorWindow()) command(340);
        if (asmpage()) ShowAsmWindow(false);
        if (!hwndCurSource) ShowCurrentSource(true, true);
        pump();
        answered();
    }
    // The current-source window made anew.
    static void remake(bool full) {
        ShowCurrentSource(false, full);
        ShowCurrentSource(true, full);
        pump();
    }
};

TEST_F(FrameLayout, TheLayoutNamesTheMonitorsAndDisassemblyWindowsAsTheyStand) {
    command(340);
    command(320);
    ASSERT_NE(host("MONHOST"), nullptr);
    ASSERT_NE(host("ASMHOST"), nullptr);
    SaveLayout();
    EXPECT_EQ(uidriver::setting("LayOut", "Monitors"), "YES");
    EXPECT_EQ(uidriver::setting("LayOut", "Disassembly"), "YES");
    send(host("ASMHOST"), WM_SYSCOMMAND, SC_MINIMIZE);
    SaveLayout();
    EXPECT_EQ(uidriver::setting("LayOut", "Disassembly"), "ICONIC");
    EXPECT_EQ(uidriver::setting("LayOut", "Monitors"), "YES");
    command(340);
    command(320);
    ASSERT_EQ(host("ASMHOST"), nullptr);
    SaveLayout();
    EXPECT_EQ(uidriver::setting("LayOut", "Monitors"), "NO");
    EXPECT_EQ(uidriver::setting("LayOut", "Disassembly"), "NO");
}

TEST_F(FrameLayout, TheCurrentSourceWindowTakesItsPlace) {
    int tile = tilemode;
    RECT area;
    GetClientRect(client(), &area);
    // Over the client below the ribbon.
    remake(true);
    ASSERT_NE(hwndCurSource, nullptr);
    EXPECT_TRUE(at(GetParent(hwndCurSource), area));
    // Its upper left quarter beside the disassembly window, when not full.
    command(320);
    ASSERT_TRUE(asmpage());
    remake(false);
    EXPECT_TRUE(at(GetParent(hwndCurSource), RECT{0, 0, area.right / 2, area.bottom / 2}));
    ShowAsmWindow(false);

    // In free tiling: the SrcWindow rectangle of the settings, then the one
    // stored as the frame closes.
    command(TILE_FREE);
    sourcerectknown = false;
    uidriver::setsetting("SrcWindow", "Left", "30    /* Left side of Source Window */");
    uidriver::setsetting("SrcWindow", "Top", "20");
    uidriver::setsetting("SrcWindow", "Right", "330");
    uidriver::setsetting("SrcWindow", "Bottom", "0xdc");
    remake(true);
    EXPECT_TRUE(at(GetParent(hwndCurSource), RECT{30, 20, 330, 220}));
    MoveWindow(GetParent(hwndCurSource), 40, 25, 300, 200, TRUE);
    StoreSourceRect();
    EXPECT_EQ(viewrects[RECT_SOURCE].left, 40);
    EXPECT_EQ(viewrects[RECT_SOURCE].bottom, 225);
    remake(true);
    EXPECT_TRUE(at(GetParent(hwndCurSource), RECT{40, 25, 340, 225}));

    sourcerectknown = false;
    for (const char* key : {"Left", "Top", "Right", "Bottom"}) uidriver::setsetting("SrcWindow", key, nullptr);
    command(tile);
    remake(true);
}

// Restart (107) and Reset (209) do first what a load does: with no
// current-source window the disassembly window is minimised.
TEST_F(FrameLayout, RestartAndResetBringTheSourceWindowUp) {
    wrword(0xFFFE, 0x0100);
    for (int id : {107, 209}) {
        ShowCurrentSource(false, true);
        ShowAsmWindow(true);
        pump();
        ASSERT_FALSE(iconic("ASMHOST")) << id;
        command(id);
        EXPECT_TRUE(iconic("ASMHOST")) << id;
        ShowAsmWindow(false);
        ShowCurrentSource(true, true);
        pump();
    }
    EXPECT_EQ(getpc(), 0x100) << "209 reset";
    answered();
}

// Browse and Analyze serve a program with debug information; the cross
// references need its cross-reference records.
TEST_F(FrameLayout, TheProgramMenusFollowTheDebugInformation) {
    HMENU bar = GetMenu(frame());
    auto greyed = [&](UINT position) { return (GetMenuState(bar, position, MF_BYPOSITION) & MF_GRAYED) != 0; };
    auto xrefgreyed = [&] {
        HMENU browse = GetSubMenu(bar, MENU_BROWSE);
        for (int i = 0; i < GetMenuItemCount(browse); ++i)
            if (HMENU sub = GetSubMenu(browse, i); sub && GetMenuItemID(sub, 0) == 660)
                return (GetMenuState(browse, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
        ADD_FAILURE() << "no Cross References pop-up";
        return false;
    };
    // A program without debug information (whatever the suites before
    // this one loaded).
    clrframes();
    freedebug(1);
    EnableProgramMenus(true);
    ASSERT_EQ(debuglist, nullptr);
    EXPECT_TRUE(greyed(MENU_BROWSE));
    EXPECT_TRUE(greyed(MENU_ANALYZE));
    ShowRunState(true);
    ShowRunState(false);
    EXPECT_TRUE(greyed(MENU_ANALYZE)) << "a stop gives no program debug information";

    loadviewprogram("menus.o");
    ASSERT_NE(debuglist, nullptr);
    EXPECT_FALSE(greyed(MENU_BROWSE));
    EXPECT_FALSE(greyed(MENU_ANALYZE));
    EXPECT_FALSE(greyed(MENU_REPORTS));
    ShowRunState(true);
    ShowRunState(false);
    EXPECT_FALSE(greyed(MENU_ANALYZE));
    // The cross references follow the debug strings.
    uint8_t strings = debugstrings;
    for (uint8_t present : {0, 1}) {
        debugstrings = present;
        EnableProgramMenus(true);
        EXPECT_EQ(xrefgreyed(), present == 0);
    }
    debugstrings = strings;
    EnableProgramMenus(true);
}

// Go (207) and Go from Reset (208) likewise, on a compiled program that
// stops at the breakpoint on main.
TEST_F(FrameLayout, TheRunsFromTheResetBringTheSourceWindowUp) {
    ASSERT_TRUE(buildcprogram("runs", "int main(void)\n{\n    return 0;\n}\n")) << uidriver::readfile(work() + "\\cc.txt");
    docmd(("load " + work() + "\\runs.h11").c_str(), 1);
    docmd("b main()", 1);
    for (int id : {207, 208}) {
        ShowCurrentSource(false, true);
        ShowAsmWindow(true);
        pump();
        ASSERT_FALSE(iconic("ASMHOST")) << id;
        command(id);
        EXPECT_TRUE(iconic("ASMHOST")) << id;
        EXPECT_FALSE(RunState) << id;
        ASSERT_NE(curframe, nullptr) << id;
        ASSERT_NE(curframe->func, nullptr) << id;
        EXPECT_STREQ(curframe->func->name, "main") << id;
        ShowAsmWindow(false);
        ShowCurrentSource(true, true);
        pump();
    }
    docmd("del *", 1);
    pump();
    answered();
}

// The colours' windows, tiled so that none covers another: the current
// source on the views' program's main.c, the disassembly window and a code
// memory window on a page of instructions with a breakpoint.
class FrameColours : public WindowTest {
protected:
    static void SetUpTestSuite() {
        loadviewprogram("colours.o");
        std::string main;
        for (int n = 1; n <= 40; ++n) main += "int line" + std::to_string(n) + ";\n";
        uidriver::writefile(work() + "\\main.c", main);
        docmd(("path \"" + work() + "\"").c_str(), 1);
        static const uint8_t page[] = {0x86, 0x12, 0xC6, 0x34, 0x08, 0x09, 0x01, 0x4F, 0x5F, 0x01};
        for (int copy = 0; copy < 8; ++copy)
            for (std::size_t i = 0; i < sizeof page; ++i) wrbyte(static_cast<uint16_t>(0x100 + copy * sizeof page + i), page[i]);
        setpc(0x100);
        place = new SelectedFrame("main", 6);
        answered();
    }
    static void TearDownTestSuite() {
        delete place;
        SourcePath.clear();
    }
    void SetUp() override {
        GotoPCLine();
        ShowAsmWindow(true);
        AsmShowFrom(0x100);
        if (!memory) memory = uidriver::findchild(CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, 0x100, "code:0x100", false), "MEMWIN");
        command(TILE_HORIZONTAL);
        pump();
    }
    static HWND disassembly() { return host("ASMHOST") ? uidriver::findchild(host("ASMHOST"), "ASMWIN") : nullptr; }
    // The pixels of the window on the screen that show the colour, among
    // the inks a window of these draws.
    static int showing(HWND window, COLORREF colour) {
        if (!window) return -1;
        Picture shown = Picture::onscreen(window);
        RECT all{0, 0, shown.width(), shown.height()};
        // In the current source, the lines above the PC's (drawn on the
        // Source colour), where the syntax colours show.
        if (const SourceRecord* r = window == hwndCurSource ? sourcerecord(window) : nullptr)
            all.bottom = (r->pcline - 1 - r->topline) * r->lineheight;
        return shown.showing(all, colour, WHITE, {colour, BLACK, RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)});
    }
    static bool comes(HWND window, COLORREF colour) {
        return waitfor([&] { return showing(window, colour) > 0; }, 10000);
    }
    static bool goes(HWND window, COLORREF colour) {
        return waitfor([&] { return showing(window, colour) == 0; }, 10000);
    }
    static inline HWND memory = nullptr;
    static inline SelectedFrame* place = nullptr;
};

TEST_F(FrameColours, SyntaxColouringGoesOffAndOnInTheSourceTheDisassemblyAndTheCodeMemory) {
    ASSERT_NE(hwndCurSource, nullptr);
    ASSERT_NE(disassembly(), nullptr);
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(frameflags.syntaxcolour);
    COLORREF keyword = static_cast<COLORREF>(textpalette[PAL_KEYWORD]);
    COLORREF mnemonic = static_cast<COLORREF>(textpalette[PAL_MNEMONIC]);
    ASSERT_TRUE(comes(hwndCurSource, keyword));
    ASSERT_TRUE(comes(disassembly(), mnemonic));
    ASSERT_TRUE(comes(memory, mnemonic));
    Picture::onscreen(frame(), true).save(work() + "\\coloured.png");
    command(10000);
    EXPECT_FALSE(frameflags.syntaxcolour);
    EXPECT_TRUE(goes(hwndCurSource, keyword));
    EXPECT_TRUE(goes(disassembly(), mnemonic));
    EXPECT_TRUE(goes(memory, mnemonic));
    Picture::onscreen(frame(), true).save(work() + "\\plain.png");
    command(10000);
    EXPECT_TRUE(frameflags.syntaxcolour);
    EXPECT_TRUE(comes(hwndCurSource, keyword));
    EXPECT_TRUE(comes(disassembly(), mnemonic));
    EXPECT_TRUE(comes(memory, mnemonic));
}

// Each colour reaches the windows that draw in it without any other paint.
TEST_F(FrameColours, AColourChangedRepaintsTheWindowsThatDrawInIt) {
    // A breakpoint at 0x104, the page's third line, by a double click.
    SIZE cell = fontcell(disassembly(), fonts[FONT_ASSEMBLER].font);
    send(disassembly(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.cx, 2 * cell.cy + cell.cy / 2));
    ASSERT_NE(evtataddr(0x104), nullptr);
    pump();
    struct Case {
        int id;
        COLORREF colour;
        std::vector<HWND (*)()> windows;
    };
    const std::vector<Case> cases = {
        {413, RGB(0, 128, 128), {disassembly}},                                      // Instruction: the PC's line
        {414, RGB(128, 0, 128), {disassembly}},                                      // BkptOn: the marked address
        {422, RGB(128, 128, 0), {disassembly, [] { return memory; }}},               // the mnemonics
        {417, RGB(0, 96, 160), {[] { return hwndCurSource; }}},                      // the C keywords
    };
    for (const Case& c : cases) {
        uint32_t before = FrameColour(c.id);
        for (auto window : c.windows) ASSERT_EQ(showing(window(), c.colour), 0) << c.id;
        ColourChosen(c.id, c.colour);
        EXPECT_EQ(FrameColour(c.id), c.colour) << c.id;
        for (auto window : c.windows) EXPECT_TRUE(comes(window(), c.colour)) << c.id;
        ColourChosen(c.id, before);
        for (auto window : c.windows) EXPECT_TRUE(goes(window(), c.colour)) << c.id;
    }
    docmd("delete *", 1);
    pump();
    answered();
}

// The settings file is saved whole, once for all the keys of a save (Save
// Configuration here, the save at exit alike), and a user's own sections
// stay; a save that fails (as on a full device) or a read-only file leaves
// the file byte for byte as it was, and the box says so.
TEST_F(FrameLayout, TheSettingsFileIsSavedWholeOrNotAtAll) {
    const std::string file = uidriver::settingsfile();
    const std::string start = uidriver::readfile(file);
    uidriver::writefile(file, start + "\n[Mine]\n; my notes\nkeep=me\n");
    const std::string mine = uidriver::readfile(file);
    {
        vytest::FailingSaves failing;
        std::vector<WindowInfo> boxes = command(111);
        EXPECT_TRUE(said(boxes, "Can't write " + file + ": No space left on device"));
        EXPECT_EQ(boxes.size(), 1u) << "one box for the whole save";
        {
            SettingsBatch batch;
            SaveColorsAndRects();
            SaveKeyBindings();
        }
        EXPECT_TRUE(said(answered(), "Can't write " + file));
    }
    EXPECT_EQ(uidriver::readfile(file), mine);
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(said(command(111), "Can't write " + file + ": the file is read-only"));
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(uidriver::readfile(file), mine);

    EXPECT_TRUE(command(111).empty());
    std::string saved = uidriver::readfile(file);
    EXPECT_NE(saved.find("[Mine]\n; my notes\nkeep=me\n"), std::string::npos) << saved;
    EXPECT_EQ(uidriver::setting("Mine", "keep"), "me");
    std::string search = ReadSetting("Colors", "Search", "");
    EXPECT_EQ(search.substr(0, 2), "0x") << search;
    EXPECT_NE(search.find("/* Color for Search */"), std::string::npos) << search;
    EXPECT_NE(uidriver::setting("LayOut", "Status"), "");
    uidriver::writefile(file, start);
}

// The close through the title bar runs the user's end command file once,
// as Exit does: a suite of its own, since it ends the debugger.
class FrameClose : public WindowTest {};

TEST_F(FrameClose, TheTitleBarsCloseRunsTheEndFileOnce) {
    std::string log = work() + "\\end.log", file = work() + "\\end.cmd";
    DeleteFileA(log.c_str());
    uidriver::writefile(file, "output /a " + log + "\neval 40+2\noutput\n");
    uidriver::setsetting("OPTIONS", "ENDFILE", file.c_str());
    send(frame(), WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_EQ(hwndFrame, nullptr);
    closedebugger();
    uidriver::setsetting("OPTIONS", "ENDFILE", nullptr);
    std::string written = uidriver::readfile(log);
    std::size_t first = written.find("= 42");
    ASSERT_NE(first, std::string::npos) << written;
    EXPECT_EQ(written.find("= 42", first + 1), std::string::npos) << "ran more than once:\n" << written;
}

// What the MDI client still held as it was destroyed, seen through a
// subclass of it.
int clientchildren = -1;
WNDPROC clientproc = nullptr;

LRESULT CALLBACK countingclient(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        clientchildren = 0;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++clientchildren;
    }
    return CallWindowProcA(clientproc, window, message, wparam, lparam);
}

// A program whose PC starts outside C code (in its start-up code) loads at
// instruction level, with the disassembly pane open. Quit then closes the
// views (here the pane and the register window besides the source) before
// their MDI client goes: a child that outlives the client has Wine
// renumber the children of a freed list (a handle of another process among
// them blocked the quit). A suite of its own, since it ends the debugger.
class FrameQuit : public WindowTest {};

TEST_F(FrameQuit, ALoadOutsideCCodeOpensTheDisassemblyAndQuitClosesTheWindowsBeforeTheClient) {
    ASSERT_TRUE(buildcprogram("start", "int n;\nint main(void)\n{\n    n = 2;\n    return n;\n}\n"))
        << uidriver::readfile(work() + "\\cc.txt");
    std::string program = work() + "\\start.h11";
    docmd(("load " + program).c_str(), 1);
    pump();
    EXPECT_TRUE(InstrMode);
    EXPECT_TRUE(AsmPaneShown());
    EXPECT_EQ(uidriver::textof(frame()), "Vyr (" + program + ")");
    docmd("wregs", 1);
    pump();
    ASSERT_NE(hwndRegister, nullptr);

    HWND mdiclient = client();
    ASSERT_NE(mdiclient, nullptr);
    clientproc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(mdiclient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingclient)));
    docmd("quit", 1);
    EXPECT_EQ(hwndFrame, nullptr);
    closedebugger();
    EXPECT_FALSE(IsWindow(mdiclient));
    EXPECT_EQ(clientchildren, 0) << "windows left to outlive the MDI client";
}

}  // namespace
