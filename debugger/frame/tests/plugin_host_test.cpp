// The plug-in host in the debugger's own process: the I/O-register
// plug-in, the kernel-awareness library and the Rhapsody link, each a
// stand-in that logs its calls to a file of the current directory (the
// test's folder while a test runs).
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/plugin_host.h"
#include "debugger/target/memory.h"
#include "debugger/views/memory_edit.h"
#include "debugger/views/memory_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// Writes a handle as the decimal value of its integer, so that expected log lines can be built
// from frame(), hwndClient and hinst and compared as text.
std::string handletext(const void* handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

// Each test runs in a folder named after it, so the three logs of one test never mix with
// another's. SetUp points the library-name globals at the built test libraries, and TearDown frees
// every library and puts the default names back.
class PluginHost : public WindowTest {
protected:
    // Runs once for the suite, so every test starts with plugin.o already loaded.
    static void SetUpTestSuite() { loadviewprogram("plugin.o"); }
    void SetUp() override {
        char current[MAX_PATH];
        // The directory in effect before the test is kept so that TearDown can return to it. The
        // relative names written below (X.IOD, h.iod) land in the test's folder only after the
        // change.
        GetCurrentDirectoryA(sizeof current, current);
        before = current;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = work() + "\\" + info->name();
        CreateDirectoryA(folder.c_str(), nullptr);
        // Old logs are deleted so that a rerun of a test in the same folder starts with empty
        // logs.
        for (const char* log : {"vyrioreg.log", "vyrrtk.log", "vyramc.log"}) DeleteFileA((folder + "\\" + log).c_str());
        // A failure here stops the test, because every relative file name below would otherwise
        // land in another directory.
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
        pluginpath = bin() + "\\testplugin\\VYRIOREG.DLL";
        kernelpath = bin() + "\\standins\\vyrrtk.dll";
        amcpath = bin() + "\\standins\\vyramc.dll";
        // The globals keep raw c_str pointers into the fixture's strings. These are valid only
        // while the fixture lives, so TearDown sets literals again before the fixture goes.
        iopluginname = pluginpath.c_str();
        kernellibname = kernelpath.c_str();
        amclibname = amcpath.c_str();
    }
    // The libraries are freed first, while the names still point at the files that were loaded.
    // Only then are the default names restored.
    void TearDown() override {
        FreeIORegPlugin();
        KernelExit();
        FreeAmcLink();
        iopluginname = "VYRIOREG.DLL";
        kernellibname = "vyrrtk.dll";
        amclibname = "vyramc.dll";
        // Passing nullptr removes the variable, so a refusing init in one test does not reach the
        // next.
        SetEnvironmentVariableA("VYR_IOREG_INIT", nullptr);
        SetCurrentDirectoryA(before.c_str());
        // Pending messages are handled, and any message boxes they raised are collected, so that
        // none is left for the next test.
        pump();
        answered();
    }

    static std::string bin() { return uidriver::windowspath(VY_BIN_DIR); }
    // The lines a stand-in logged so far.
    std::vector<std::string> logged(const char* name) const {
        // A log that does not exist yet gives an empty list, because the failed stream ends the
        // loop at once.
        std::ifstream in(folder + "\\" + name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // After this call, logged() returns only the lines written later. This lets a test index from
    // the first call it makes.
    void clearlog(const char* name) const { DeleteFileA((folder + "\\" + name).c_str()); }
    // Reads the MF_GRAYED bit of a frame menu item found by its command id.
    static bool greyed(int id) { return (GetMenuState(GetMenu(frame()), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    // The line a refresh leaves: a message 273 (WM_COMMAND) to the frame with wParam 9110 and
    // lParam 0.
    static std::string refresh() { return "IOReg " + handletext(frame()) + " 273 9110 0"; }
    // Only the file's name matters to the search, so every module file gets the same one-line
    // text.
    static void writefile(const std::string& name) { uidriver::writefile(name, "I/O module\n"); }

    std::string before, folder, pluginpath, kernelpath, amcpath;
};

TEST_F(PluginHost, WithoutAnIodFileThePluginIsFreedAndTheViewItemStaysGrey) {
    // A directory named like a description file, and a hidden one, do not
    // count; nor does a name of four characters.
    CreateDirectoryA("a.iod", nullptr);
    // The hidden attribute is set after writing, so that h.iod exists but is passed over.
    writefile("h.iod");
    SetFileAttributesA("h.iod", FILE_ATTRIBUTE_HIDDEN);
    writefile(".iod");
    EXPECT_EQ(LoadIORegPlugin(), 0);
    EXPECT_FALSE(IORegLoaded());
    EXPECT_TRUE(greyed(9100));
    std::vector<std::string> log = logged("vyrioreg.log");
    ASSERT_EQ(log.size(), 2u);
    // rfind(prefix, 0) == 0 is a starts-with test. Only the three leading handles are compared,
    // and the fields after them are left free.
    EXPECT_EQ(log[0].rfind("IORegInit " + handletext(frame()) + " " + handletext(hwndClient) + " " + handletext(hinst) + " ",
                           0),
              0u)
        << log[0];
    EXPECT_EQ(log[1], "freed");
    // Command 9100 and a step after the free must leave the two lines alone.
    command(9100);
    docmd("step", 1);
    pump();
    EXPECT_EQ(logged("vyrioreg.log").size(), 2u) << "a freed plug-in hears nothing";
}

TEST_F(PluginHost, AnIodFileKeepsThePluginWhichHearsItsCommandsStepsAndMemoryWrites) {
    writefile("X.IOD");
    ASSERT_EQ(LoadIORegPlugin(), 1);
    EXPECT_FALSE(greyed(9100));
    // The init line is dropped, so log[0] is the first forwarded command.
    clearlog("vyrioreg.log");

    command(9100);
    command(9150);
    // A notification code in the high word reaches no library.
    send(frame(), WM_COMMAND, MAKEWPARAM(9100, 1), 0);
    docmd("step", 1);
    pump();
    docmd("fill 0x100, 4, 0xaa", 1);
    pump();
    std::vector<std::string> log = logged("vyrioreg.log");
    std::string f = handletext(frame());
    // Two commands and at least two refreshes are needed for the indexing below.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "IOReg " + f + " 273 9100 0");
    EXPECT_EQ(log[1], "IOReg " + f + " 273 9150 0");
    // The step refreshes it once at least, the fill once more.
    EXPECT_EQ(log[2], refresh());
    EXPECT_EQ(log.back(), refresh());
    // MAKEWPARAM(9100, 1) is 1 * 65536 + 9100 = 74636. No line holding it shows that the
    // WM_COMMAND with a notification code was never forwarded.
    for (const std::string& line : log) EXPECT_EQ(line.find(" 74636 "), std::string::npos) << line;
    // The count is taken just before one more fill, so exactly one new line is expected.
    std::size_t before = log.size();
    docmd("fill 0x100, 4, 0x55", 1);
    EXPECT_EQ(logged("vyrioreg.log").size(), before + 1) << "each memory write refreshes it";
}

// A command file is one run for the plug-in's viewers as for the views:
// the refreshes of its lines come at the display period, and with the
// file's end (a refresh at every line would ask every viewer for every
// register at every line).
TEST_F(PluginHost, ACommandFileRefreshesThePluginAtTheDisplayPeriodAndAtItsEnd) {
    writefile("X.IOD");
    ASSERT_EQ(LoadIORegPlugin(), 1);
    // 200 lines are enough that the elapsed time spans several display periods.
    constexpr int LINES = 200;
    std::string writes;
    // Line i fills 0x100..0x103 with i, so the last line leaves 199 in each of the four bytes.
    for (int i = 0; i < LINES; ++i) writes += "fill 0x100, 4, " + std::to_string(i) + "\n";
    uidriver::writefile(folder + "\\writes.in", writes);
    pump();
    // The log is cleared after pump(), so lines from the load and from pending messages are not
    // counted.
    clearlog("vyrioreg.log");
    auto began = std::chrono::steady_clock::now();
    docmd(("input " + folder + "\\writes.in").c_str(), 1);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::vector<std::string> log = logged("vyrioreg.log");
    ASSERT_FALSE(log.empty()) << "the file's end refreshes it";
    for (const std::string& line : log) EXPECT_EQ(line, refresh());
    // At most one refresh per elapsed display period, plus two for the end of the file and a
    // partly elapsed period. For example, a run of four periods allows 6 lines.
    EXPECT_LE(static_cast<double>(log.size()), seconds / DISPLAYPERIOD + 2)
        << LINES << " writes in " << seconds << " s";
    // 0x103 is the last byte of the four-byte fill and holds LINES - 1 = 199.
    EXPECT_EQ(rdbyte(0x103), LINES - 1);
    std::size_t after = log.size();
    docmd("fill 0x100, 4, 0x55", 1);
    EXPECT_EQ(logged("vyrioreg.log").size(), after + 1) << "outside a file each write refreshes it at once";
}

TEST_F(PluginHost, APluginWhoseInitRefusesIsFreed) {
    writefile("x.iod");
    // With an .iod file present, the only cause of the refusal is this variable, which TearDown
    // removes.
    SetEnvironmentVariableA("VYR_IOREG_INIT", "0");
    EXPECT_EQ(LoadIORegPlugin(), 0);
    EXPECT_TRUE(greyed(9100));
    std::vector<std::string> log = logged("vyrioreg.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("IORegInit ", 0), 0u);
    EXPECT_EQ(log[1], "freed");
}

TEST_F(PluginHost, TheKernelLibraryHearsInitResetUpdateCommandsAndExit) {
    KernelInit();
    command(8600);
    command(9050);
    // Command 9050 with notification code 1 must add nothing. As a result, the Command line at
    // log[3] is the only one, and log[4] is the load's Reset.
    send(frame(), WM_COMMAND, MAKEWPARAM(9050, 1), 0);
    loadviewprogram("kernel.o");
    docmd("step", 1);
    pump();
    KernelExit();
    std::vector<std::string> log = logged("vyrrtk.log");
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log[0], "Init " + handletext(frame()) + " " + handletext(hwndClient) + " " + handletext(hinst));
    EXPECT_EQ(log[1], "Name");
    EXPECT_EQ(log[2], "Select");
    EXPECT_EQ(log[3], "Command " + handletext(frame()) + " 273 9050 0");
    EXPECT_EQ(log[4], "Reset") << "a load resets the kernel first";
    EXPECT_EQ(log[log.size() - 2], "Update") << "a step updates it";
    EXPECT_EQ(log.back(), "Exit");
    // Without the library the calls do nothing.
    kernellibname = "vyrrtk_absent.dll";
    KernelInit();
    command(8600);
    docmd("step", 1);
    KernelExit();
    EXPECT_EQ(logged("vyrrtk.log").size(), log.size());
}

TEST_F(PluginHost, TheRhapsodyLinkAddsItsMenuConnectsAndHearsTheRunState) {
    HMENU bar = GetMenu(frame());
    int items = GetMenuItemCount(bar);
    amclibname = "vyramc_absent.dll";
    LoadAmcLink();
    // A failed load must add no top-level menu item.
    EXPECT_EQ(GetMenuItemCount(bar), items) << "no I-LOGIX pop-up without the library";

    amclibname = amcpath.c_str();
    LoadAmcLink();
    // The pop-up is appended at the end of the bar, at position items.
    ASSERT_EQ(GetMenuItemCount(bar), items + 1);
    char text[32] = "";
    GetMenuStringA(bar, static_cast<UINT>(items), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "I-LOGIX");
    EXPECT_EQ(GetMenuState(GetSubMenu(bar, items), 9200, MF_BYCOMMAND) & MF_GRAYED, 0u);
    command(9200);
    EXPECT_TRUE(AmcConnected());
    command(9200);   // connected already: no second CommInit
    docmd("step", 1);
    pump();
    command(9201);
    EXPECT_FALSE(AmcConnected());
    std::vector<std::string> log = logged("vyramc.log");
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0].rfind("Init ", 0), 0u);
    // The last space-separated field of the Init line is the frame's handle.
    EXPECT_EQ(log[0].substr(log[0].rfind(' ') + 1), handletext(frame()));
    EXPECT_EQ(log[1], "CommInit");
    EXPECT_EQ(log[2], "Running");
    // The step's run ends in Stopped, and command 9201 then adds Close as the final line.
    EXPECT_EQ(log[log.size() - 2], "Stopped");
    EXPECT_EQ(log.back(), "Close");
    FreeAmcLink();
    // Freeing the link removes the pop-up it appended.
    EXPECT_EQ(GetMenuItemCount(bar), items);
}

// ---------------------------------------------------------------------------
// The real plug-in vyrioreg.dll in the debugger: its viewer follows the
// target's memory, and a value typed into it reaches a memory window.

class IORegViewer : public PluginHost {
protected:
    void TearDown() override {
        // The search restarts from the first child each time, because the destroyed viewer leaves
        // the list. The loop ends when no IOREGHOST window remains.
        for (HWND v; (v = FindWindowExA(hwndClient, nullptr, "IOREGHOST", nullptr)) != nullptr;)
            SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(v), 0);
        CloseMemWindows();
        // The base TearDown frees the plug-in only after its viewers and the memory windows are
        // gone.
        PluginHost::TearDown();
    }
    static HTREEITEM child(HWND tree, HTREEITEM item) {
        // A null item gives the tree's root and any other item its first child. So child(tree,
        // child(tree, nullptr)) is the root's first child.
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, item ? TVGN_CHILD : TVGN_ROOT,
                                                        reinterpret_cast<LPARAM>(item)));
    }
};

TEST_F(IORegViewer, AFillShowsInTheViewerAndAValueTypedThereInAMemoryWindow) {
    // The file names register PORTA at 0x1000, which the viewer line checked below shows.
    uidriver::writefile("ports.iod", "Ports\nB 1000,PORTA\n");
    std::string real = bin() + "\\vyrioreg.dll";
    iopluginname = real.c_str();
    ASSERT_EQ(LoadIORegPlugin(), 1);
    EXPECT_FALSE(greyed(9100));
    // The fill comes before the viewer opens, so the viewer's first reading already shows 0x11.
    docmd("fill 0x1000, 1, 0x11", 1);

    bool seen = dialog(
        "Select I/O Module", [] { command(9100); },
        [](HWND d) {
            // Selects the listbox's first module and presses OK, as a user would.
            SendDlgItemMessageA(d, 120, LB_SETSEL, TRUE, 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
        });
    ASSERT_TRUE(seen) << "9100 opens the module selection";
    pump();
    HWND viewer = FindWindowExA(hwndClient, nullptr, "IOREGHOST", "Ports Browser");
    ASSERT_NE(viewer, nullptr);
    HWND tree = GetWindow(viewer, GW_CHILD);
    HTREEITEM porta = child(tree, child(tree, nullptr));
    EXPECT_EQ(uidriver::treeitemtext(tree, porta), "[00001000] PORTA    <0x11>");

    docmd("fill 0x1000, 1, 0x5a", 1);
    pump();
    EXPECT_EQ(uidriver::treeitemtext(tree, porta), "[00001000] PORTA    <0x5a>") << "a fill over the register";

    HWND memory = uidriver::findchild(
        CreateMemWindow(MEMKIND_DATA, 8, false, 1, BASE_HEX, 0x1000, "data:0x1000", false), "MEMWIN");
    ASSERT_NE(memory, nullptr);
    pump();
    // The memory window's cache holds the target's bytes from 0x1000, so cache[0] is PORTA.
    ASSERT_FALSE(memview(memory)->cache.empty());
    EXPECT_EQ(memview(memory)->cache[0], 0x5au);

    // A right click on the register opens its edit box; Enter writes.
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(porta));
    RECT rect{};
    // TVM_GETITEMRECT takes the item's handle in the RECT's first bytes on input, and replaces it
    // with the item's rectangle.
    std::memcpy(&rect, &porta, sizeof porta);
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    // A point 3 pixels inside the item's text, at half its height.
    LPARAM point = MAKELPARAM(rect.left + 3, (rect.top + rect.bottom) / 2);
    SendMessageA(tree, WM_MOUSEMOVE, 0, point);
    // The release is posted before the press is sent, so it already waits in the queue while the
    // press is handled.
    PostMessageA(tree, WM_RBUTTONUP, 0, point);
    SendMessageA(tree, WM_RBUTTONDOWN, MK_RBUTTON, point);
    pump();
    HWND edit = FindWindowExA(tree, nullptr, "IOREGEDIT", nullptr);
    ASSERT_NE(edit, nullptr) << "the register's edit box";
    SetWindowTextA(edit, "0x3c");
    // Enter takes the edit box's text and writes it to the register's address.
    SendMessageA(edit, WM_CHAR, '\r', 0);
    pump();
    EXPECT_EQ(rdbyte(0x1000), 0x3c);
    EXPECT_EQ(memview(memory)->cache[0], 0x3cu) << "the memory window shows the value written in the viewer";
    Picture::onscreen(frame(), true).save(work() + "\\ioreg_viewer.png");
}

}  // namespace
