// The I/O-register viewer as a user meets it: the debugger started in the
// example's folder (the example ports.c, built there, and the description
// files delivered beside it), a run to a stop after the program stored into
// port B, the viewer of the ports opened from the menu command, and the
// value shown; a further run's stop shows the next value. A whole program
// under Wine, driven from outside.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/tests/test_system.h"
#include "test_files.h"
#include "ui_driver.h"

namespace {

using namespace uidriver;

const char* const modules[] = {"hc11adc.iod", "hc11pacc.iod", "hc11port.iod", "hc11rti.iod",
                               "hc11sci.iod", "hc11spi.iod", "hc11sys.iod", "hc11tmr.iod"};

// Whether the tree holds an item of the text, at the level.
bool holds(const std::vector<TreeItemInfo>& items, const std::string& text, int level) {
    return std::any_of(items.begin(), items.end(),
                       [&](const TreeItemInfo& i) { return i.text == text && i.level == level; });
}

std::string shown(const std::vector<TreeItemInfo>& items) {
    std::string all;
    for (const TreeItemInfo& i : items) all += std::string(static_cast<std::size_t>(i.level) * 2, ' ') + i.text + "\n";
    return all;
}

TEST(IORegInTheDebugger, TheExamplesFolderShowsAValueTheProgramStored) {
    const char* dir = std::getenv("VYR_ARTEFACTS");
    std::string artefacts = dir ? windowspath(dir) : "C:\\vyrioreg";
    std::string work = artefacts + "\\example";
    ASSERT_TRUE(makefolders(work)) << work;
    std::string examples = windowspath(std::string(VY_SOURCE_DIR) + "/examples");
    for (const char* file : modules)
        ASSERT_TRUE(CopyFileA((examples + "\\" + file).c_str(), (work + "\\" + file).c_str(), FALSE)) << file;
    ASSERT_TRUE(CopyFileA((examples + "\\ports.c").c_str(), (work + "\\ports.c").c_str(), FALSE));
    std::string bin = windowspath(VY_BIN_DIR);
    ASSERT_EQ(vytest::system("cd /d \"" + work + "\" && \"" + bin + "\\cc11.exe\" -x -link -o ports.h11 ports.c >cc.txt 2>&1"),
              0)
        << readfile(work + "\\cc.txt");

    // The start file runs the program to line 20, after the store into
    // port B, three times: light 4 in port B, round 2 still in port C.
    DeleteFileA(settingsfile().c_str());
    writefile(work + "\\start.in", "g ports.c:20\ng ports.c:20\ng ports.c:20\n");
    setsetting("OPTIONS", "STARTFILE", (work + "\\start.in").c_str());
    setsetting("OPTIONS", "AUTOCMD", "YES");
    Program program;
    ASSERT_TRUE(program.start("\"" + bin + "\\vyrdbg.exe\" ports.h11", work));
    HWND frame = program.waittoplevel("VYR", 30000);
    ASSERT_NE(frame, nullptr);
    HWND edit = nullptr;
    ASSERT_TRUE(waituntil(
        [&] {
            edit = findchild(frame, "WINCMD");
            if (!edit) return false;
            std::string text = lf(textof(edit));
            std::size_t runs = 0;
            for (std::size_t at = text.find("g ports.c:20"); at != std::string::npos; at = text.find("g ports.c:20", at + 1))
                ++runs;
            return runs == 3 && endsin(text, "\nVyr>");
        },
        30000))
        << (edit ? lf(textof(edit)) : "no command window");
    // Each line ran on the program of the command line (a line that ran
    // before its load said "ports.c: file not found", and the viewer then
    // showed an earlier light).
    EXPECT_EQ(lf(textof(edit)).find("#error"), std::string::npos) << lf(textof(edit));

    // View I/O Registers lists the folder's modules by title; the ports'
    // is picked.
    PostMessageA(frame, WM_COMMAND, 9100, 0);
    HWND selection = nullptr;
    ASSERT_TRUE(waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs())
                if (d.title == "Select I/O Module") selection = d.window;
            return selection != nullptr;
        },
        10000));
    HWND list = GetDlgItem(selection, 120);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(std::size(modules)));
    LRESULT ports = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>("68HC11 Parallel I/O Ports A-E"));
    ASSERT_NE(ports, LB_ERR);
    SendMessageA(list, LB_SETSEL, TRUE, ports);
    PostMessageA(selection, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(selection, IDOK)));

    HWND tree = nullptr;
    std::vector<TreeItemInfo> items;
    EXPECT_TRUE(waituntil(
        [&] {
            tree = findchild(frame, "IOREGTREE");
            if (tree) items = remotetreeitems(tree);
            return holds(items, "[00001004] PORTB    <0x4>", 2);
        },
        10000))
        << shown(items);
    EXPECT_TRUE(holds(items, "68HC11 Parallel I/O Ports A-E", 1)) << shown(items);
    EXPECT_TRUE(holds(items, "PB2   High <0x1>", 3)) << shown(items);
    EXPECT_TRUE(holds(items, "PB3   Low <0x0>", 3)) << shown(items);
    EXPECT_TRUE(holds(items, "[00001003] PORTC    <0x2>", 2)) << shown(items);
    EXPECT_TRUE(holds(items, "[00001007] DDRC    <0xff>", 2)) << shown(items);
    EXPECT_TRUE(holds(items, "DDC0   Output <0x1>", 3)) << shown(items);
    if (tree) {
        // For the picture: the viewer over the whole client area, with
        // port B's bits shown (the fourth register).
        HWND viewer = GetParent(tree);
        SendMessageA(GetParent(viewer), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(viewer), 0);
        LRESULT item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, item);
        item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, item);
        for (int i = 0; i < 3 && item; ++i) item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item);
        if (item) SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, item);
        Sleep(500);
    }
    EXPECT_TRUE(screenshot(frame, artefacts + "\\ports_viewer.png")) << "no picture taken";

    // The next stop reads the registers again: light 8, round 3.
    ASSERT_TRUE(edit && type(program, edit, "g ports.c:20\r"));
    EXPECT_TRUE(waituntil(
        [&] {
            items = tree ? remotetreeitems(tree) : std::vector<TreeItemInfo>{};
            return holds(items, "[00001004] PORTB    <0x8>", 2) && holds(items, "[00001003] PORTC    <0x3>", 2);
        },
        10000))
        << shown(items);
    EXPECT_TRUE(holds(items, "PB3   High <0x1>", 3)) << shown(items);

    type(program, edit, "quit\r");
    EXPECT_TRUE(program.wait(20000)) << "quit did not end the debugger";
}

}  // namespace
