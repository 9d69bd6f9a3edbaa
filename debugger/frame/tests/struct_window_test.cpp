// The structure and array browsers in the debugger's own process: opened
// by `x` through the engine on the globals of the views' two-file program
// (ten[10] at 0x0300, grid[2][3] at 0x0320, s at 0x0340 holding inner, zs
// at address 0), their values updated by a double click, and what a run
// does to them.
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/views/list_text.h"
#include "debugger/views/list_window.h"
#include "debugger/views/tests/two_file_program.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class StructBrowsers : public WindowTest {
protected:
    static void SetUpTestSuite() {
        using progbuild::var;
        progbuild::Program p = viewprogram();
        p.members = {
            {"inner", "inner", {var("x", 0, 0, 24), var("y", 0, 2, 24)}, 4},
            {"outer", "outer", {var("a", 0, 0, 24), var("inner", 0, 2, 72, {}, "inner")}, 6},
        };
        p.files[0].globals = {
            var("ten", 6, 0x300, 0xC0000000 | 24, {10}),
            var("grid", 6, 0x320, 0xF0000000 | 24, {2, 3}),
            var("s", 6, 0x340, 72, {}, "outer"),
            var("zs", 6, 0, 72, {}, "inner"),
        };
        progbuild::Built built = progbuild::build(p);
        std::string path = work() + "\\structs.o";
        uidriver::writefile(path, std::string(built.image.begin(), built.image.end()));
        docmd(("load " + path).c_str(), 1);
        pump();
    }
    void SetUp() override {
        for (uint16_t k = 0; k < 10; ++k) wrword(static_cast<uint16_t>(0x300 + 2 * k), static_cast<uint16_t>(k + 1));
        for (uint16_t k = 0; k < 6; ++k) wrword(static_cast<uint16_t>(0x320 + 2 * k), k);
        wrword(0x340, 7), wrword(0x342, 8), wrword(0x344, 9);
        answered();
    }
    void TearDown() override {
        for (HWND w : browsers()) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
        pump();
        answered();
    }
    static std::vector<HWND> browsers() {
        std::vector<HWND> found;
        EnumChildWindows(
            hwndClient,
            [](HWND w, LPARAM list) -> BOOL {
                if (uidriver::classof(w) == "STRUCTWIN") reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // The browser that `x name` opens.
    static HWND browse(const std::string& name, std::vector<WindowInfo>* boxes = nullptr) {
        std::vector<HWND> before = browsers();
        docmd(("x " + name).c_str(), 1);
        pump();
        if (boxes) *boxes = answered();
        for (HWND w : browsers())
            if (std::find(before.begin(), before.end(), w) == before.end()) return w;
        return nullptr;
    }
    static std::string line(HWND w, int n) { return plaintext(textline(viewrecord(w)->text.text(), n)); }
    // A client point on a column of a line (from 1).
    static LPARAM at(HWND w, int line, int column) {
        ViewRecord& r = *viewrecord(w);
        return MAKELPARAM(column * r.charwidth + r.charwidth / 2, (line - 1) * r.lineheight + r.lineheight / 2);
    }
};

TEST_F(StructBrowsers, ArraysAndStructuresOpenTheirBrowsers) {
    HWND ten = browse("ten");
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(uidriver::textof(ten).rfind("ten  [0x300  ] (Time: ", 0), 0u) << uidriver::textof(ten);
    EXPECT_EQ(line(ten, 1), "ten[0] = 1, ten[1] = 2, ten[2] = 3, ten[3] = 4, ten[4] = 5, ten[5] = 6, ten[6] = 7, ten[7] = 8 ");
    EXPECT_EQ(line(ten, 2), "ten[8] = 9, ten[9] = 10, ");
    HWND grid = browse("grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(line(grid, 1), "grid[0] = 0, grid[1] = 1, grid[2] = 2, grid[3] = 3, grid[4] = 4, grid[5] = 5, ");
    HWND s = browse("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(line(s, 2), "s.inner.x = 8");
    EXPECT_EQ(line(s, 3), "s.inner.y = 9");
    Picture::onscreen(s, true).save(work() + "\\struct_browser.png");
    std::vector<WindowInfo> boxes;
    EXPECT_EQ(browse("zs", &boxes), nullptr);
    EXPECT_TRUE(said(boxes, "Structure zs has NULL address"));
}

TEST_F(StructBrowsers, ADoubleClickOnAValueUpdatesIt) {
    HWND ten = browse("ten");
    ASSERT_NE(ten, nullptr);
    uint32_t beeps = errorbeeps;
    send(ten, WM_LBUTTONDBLCLK, 0, at(ten, 1, 2));   // on a name: outside every value
    EXPECT_EQ(errorbeeps, beeps + 1);
    std::string stayed;
    EXPECT_TRUE(dialog("Update  ten[3]", [&] { send(ten, WM_LBUTTONDBLCLK, 0, at(ten, 1, 45)); }, [&](HWND d) {
        char text[64] = "";
        GetDlgItemTextA(d, 704, text, sizeof text);
        stayed = text;
        SetDlgItemTextA(d, 704, "7 +");
        SendMessageA(d, WM_COMMAND, 701, 0);
        stayed += IsWindow(d) ? " stays" : " closed";
        Picture::onscreen(d, true).save(work() + "\\update.png");
        SetDlgItemTextA(d, 704, "7");
        SendMessageA(d, WM_COMMAND, 701, 0);
    }));
    EXPECT_EQ(stayed, "4 stays");
    EXPECT_EQ(rdword(0x306), 7);
    EXPECT_EQ(line(ten, 1).substr(36, 11), "ten[3] = 7,");
}

TEST_F(StructBrowsers, ARunClosesAutomaticBrowsersAndCrossesOutManualOnes) {
    HWND automatic = browse("ten");
    HWND manual = browse("s");
    ASSERT_NE(manual, nullptr);
    send(manual, WM_SYSCOMMAND, 4112);   // &Manual Remove
    // One instruction of a loop at 0x9000: nop; bra 0x9000.
    wrbyte(0x9000, 0x01), wrbyte(0x9001, 0x20), wrbyte(0x9002, 0xFD);
    setreg(REG_PC, 0x9000);
    docmd("istep", 1);
    pump();
    EXPECT_FALSE(IsWindow(automatic));
    ASSERT_TRUE(IsWindow(manual));
    uint32_t beeps = errorbeeps;
    send(manual, WM_LBUTTONDBLCLK, 0, at(manual, 1, 6));
    EXPECT_EQ(errorbeeps, beeps + 1) << "a stale browser refuses an update";
    SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(manual), 0);   // the run showed the source
    pump();
    Picture p = Picture::onscreen(manual);
    EXPECT_EQ(p.at(p.width() / 2, p.height() / 2), RGB(0, 0, 0)) << "crossed out";
    Picture::onscreen(manual, true).save(work() + "\\stale_browser.png");
    send(manual, WM_SYSCOMMAND, 4096);   // &Automatic remove on a stale browser closes it
    pump();
    EXPECT_FALSE(IsWindow(manual));
}

// A program loaded from the File menu's recent list (the load dialogs' own
// path) closes the browsers, the manual ones too: they hold the old
// program's types.
TEST_F(StructBrowsers, ALoadClosesEveryBrowser) {
    HWND automatic = browse("ten");
    HWND manual = browse("s");
    ASSERT_TRUE(automatic && manual);
    send(manual, WM_SYSCOMMAND, 4112);   // &Manual Remove
    std::string path = work() + "\\structs.o";
    send(frame(), WM_COMMAND, 102, reinterpret_cast<LPARAM>(path.c_str()));
    answered();
    EXPECT_FALSE(IsWindow(automatic));
    EXPECT_FALSE(IsWindow(manual));
    EXPECT_TRUE(browsers().empty());
    EXPECT_NE(browse("s"), nullptr) << "the program loaded again has its structures";
}

}  // namespace
