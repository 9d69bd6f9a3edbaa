// The memory windows in the debugger's own process: a data window's values
// and the marks of changed ones as pixels, typing into values, the dialogs
// that open windows and refuse bad addresses, the fill dialog, scrolling
// across the top of memory, code windows' double clicks, what the windows
// refuse while the target runs, the dumps through the save dialog and the
// application map.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/memory_ops.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/list_window.h"
#include "debugger/views/memory_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

void pressbutton(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool boxsaid(const std::vector<WindowInfo>& boxes, const std::string& part) {
    for (const WindowInfo& b : boxes)
        if (b.message.find(part) != std::string::npos) return true;
    return false;
}

std::string filetext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MemoryWindows : public WindowTest {
protected:
    void TearDown() override {
        RunState = false;
        CloseMemWindows();
        CloseListWindows();
        pump();
        answered();
    }
    static HWND memwork(HWND host) { return host ? uidriver::findchild(host, "MEMWIN") : nullptr; }
    // The font's cell, as the window measures it.
    static SIZE cell(HWND window) {
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, fonts[FONT_MEMORY].font);
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return {tm.tmAveCharWidth, tm.tmHeight + tm.tmExternalLeading};
    }
    // A double click in the middle of a character cell.
    static void doubleclick(HWND window, int column, int row, std::vector<WindowInfo>* boxes = nullptr) {
        SIZE c = cell(window);
        send(window, WM_LBUTTONDBLCLK, MK_LBUTTON,
             MAKELPARAM(column * c.cx + c.cx / 2, row * c.cy + c.cy / 2), boxes);
    }
    // Pixels of a character cell in a colour (nearest among the window's).
    static int inked(HWND window, int column, int row, COLORREF colour) {
        SIZE c = cell(window);
        RECT r{column * c.cx, row * c.cy, (column + 1) * c.cx, (row + 1) * c.cy};
        return Picture(window).showing(r, colour, RGB(255, 255, 255),
                                       {fonts[FONT_MEMORY].textcolour, static_cast<COLORREF>(textpalette[MEMCOLOUR])});
    }
    // The memory window's host of this title.
    static HWND memhost(const char* title) {
        for (HWND c = GetWindow(frame(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (HWND host = FindWindowExA(c, nullptr, "MEMHOST", title)) return host;
        return nullptr;
    }
    // The first dialog with this title that a thread finds within 5 s.
    static HWND waitdialog(const char* title) {
        for (int i = 0; i < 100; ++i) {
            if (HWND d = FindWindowA("#32770", title)) return d;
            Sleep(50);
        }
        return nullptr;
    }
};

TEST_F(MemoryWindows, AValueTheProgramChangedStaysMarkedUntilAFullRefresh) {
    for (uint16_t a = 0; a < 64; ++a) wrbyte(static_cast<uint16_t>(0x2000 + a), static_cast<uint8_t>(0x20 + a));
    HWND host = CreateMemWindow(MEMKIND_DATA, 8, false, 1, BASE_HEX, 0x2000, "data:0x2000", false);
    HWND w = memwork(host);
    ASSERT_NE(w, nullptr);
    pump();
    COLORREF memory = static_cast<COLORREF>(textpalette[MEMCOLOUR]);
    // "2000 20 21 ...": the fourth item's digits are columns 14 and 15.
    EXPECT_EQ(inked(w, 14, 0, memory), 0);
    EXPECT_GT(painted([&] { return inked(w, 14, 0, fonts[FONT_MEMORY].textcolour); }), 0);
    wrbyte(0x2003, 0x99);
    for (int stop = 0; stop < 3; ++stop) {
        DataMemUpdate(0);
        EXPECT_GT(painted([&] { return inked(w, 14, 0, memory); }), 0) << "stop " << stop;
        EXPECT_EQ(inked(w, 17, 0, memory), 0) << "an unchanged value";
    }
    DataMemUpdate(1);
    EXPECT_EQ(inked(w, 14, 0, memory), 0);
    // A binary window of item size 4: one 32-digit item a line, 4 bytes.
    MemView* v = memview(w);
    v->layout = datalayout(BASE_BINARY, 4, true);
    DataMemUpdate(1);
    EXPECT_EQ(v->end - v->start, 4u * v->visiblelines);
    Picture::onscreen(host, true).save(work() + "\\data_window.png");
}

// Right after a stop, with no command after the run, a data window over
// bytes the program wrote shows them marked as changed, and a code window
// marks the PC's instruction. (Its own suite: the program is another.)
// A run's instruction steps show the disassembly pane: it goes again, so
// that the frame stays as the suites after this one find it.
class MemoryWindowsRun : public MemoryWindows {
protected:
    void TearDown() override {
        MemoryWindows::TearDown();
        if (AsmPaneShown()) ToggleAsmPane();
        pump();
    }
};

TEST_F(MemoryWindowsRun, DataAndCodeWindowsShowTheStopRightAfterIt) {
    ASSERT_TRUE(buildcprogram("writes", "unsigned char bytes[20];\n"
                                        "int main(void)\n{\n"
                                        "    int i;\n"
                                        "    for (i = 0; i < 20; i++)\n"
                                        "        bytes[i] = i + 1;\n"
                                        "    return 0;\n}\n"))
        << uidriver::readfile(work() + "\\cc.txt");
    docmd(("load " + work() + "\\writes.h11").c_str(), 1);
    pump();
    answered();
    SymRec* bytes = vy::rensym("_bytes");
    ASSERT_NE(bytes, nullptr);
    std::string at = std::to_string(bytes->value);
    HWND w = memwork(CreateMemWindow(MEMKIND_DATA, 8, false, 1, BASE_HEX, bytes->value, "data:bytes", false));
    ASSERT_NE(w, nullptr);
    docmd(("fill " + at + ", 20, 0xee").c_str(), 1);
    pump();
    COLORREF memory = static_cast<COLORREF>(textpalette[MEMCOLOUR]);
    // The first value's digits are columns 5 and 6.
    EXPECT_EQ(inked(w, 5, 0, memory), 0) << "filled by a command: read anew, nothing marked";
    docmd("b writes.c:7", 1);   // return 0: the stop stays in C, no pane opens
    docmd("g", 1);
    docmd("del *", 1);
    pump();
    ASSERT_EQ(rdbyte(static_cast<uint16_t>(bytes->value)), 1);
    EXPECT_GT(painted([&] { return inked(w, 5, 0, memory); }), 0) << "the byte the run wrote";
    EXPECT_GT(painted([&] { return inked(w, 6, 1, memory); }), 0) << "the ninth byte";
    Picture::onscreen(GetParent(w), true).save(work() + "\\data_window_after_run.png");
    // A code window from the stop's instruction: two instructions on, the
    // mark on the Instruction colour has moved to the PC's line.
    HWND code = memwork(CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, getpc(), "code:pc", false));
    ASSERT_NE(code, nullptr);
    pump();
    docmd("istep 2", 1);
    pump();
    const std::vector<uint32_t>& lines = memview(code)->cache;
    auto pcrow = std::find(lines.begin(), lines.end(), getpc());
    ASSERT_NE(pcrow, lines.end());
    int row = static_cast<int>(pcrow - lines.begin());
    ASSERT_GT(row, 0);
    SIZE c = cell(code);
    COLORREF band = static_cast<COLORREF>(FrameColour("Instruction")), white = RGB(255, 255, 255);
    auto marked = [&](int line) {
        RECT instruction{5 * c.cx, line * c.cy, 12 * c.cx, (line + 1) * c.cy};
        return Picture(code).showing(instruction, band, band, {white});
    };
    EXPECT_GT(painted([&] { return marked(row); }, c.cx * c.cy), c.cx * c.cy) << "the PC's line";
    RECT before{5 * c.cx, 0, 12 * c.cx, c.cy};
    int area = 7 * c.cx * c.cy;
    EXPECT_EQ(Picture(code).differing(before, band), area) << "the line of the stop before: not on the Instruction colour";
    Picture::onscreen(GetParent(code), true).save(work() + "\\code_window_after_run.png");
}

TEST_F(MemoryWindows, TypedDigitsReachMemoryAndEnterEndsEditing) {
    fillmem(0x3000, 0x30FF, 1, false, 0, false);
    HWND w = memwork(CreateMemWindow(MEMKIND_DATA, 8, true, 1, BASE_HEX, 0x3000, "data:0x3000", false));
    ASSERT_NE(w, nullptr);
    pump();
    doubleclick(w, 5, 0);
    ASSERT_EQ(memview(w)->mode, EDIT_VALUES);
    type(w, "a");
    EXPECT_EQ(rdbyte(0x3000), 0x00);
    type(w, "5");
    EXPECT_EQ(rdbyte(0x3000), 0xA5);
    type(w, "7\r");
    EXPECT_EQ(rdbyte(0x3001), 0x70);
    EXPECT_EQ(memview(w)->mode, EDIT_NONE);
    // The character column writes at once.
    doubleclick(w, 5 + 24, 1);
    ASSERT_EQ(memview(w)->mode, EDIT_CHARS);
    type(w, "Hi");
    EXPECT_EQ(rdword(0x3008), 0x4869);
    // Without a cursor a digit beeps.
    send(w, WM_CHAR, '\r');
    uint32_t beeps = errorbeeps;
    type(w, "1");
    EXPECT_EQ(errorbeeps, beeps + 1);
}

TEST_F(MemoryWindows, DataWindowsScrollAcrossTheTopOfMemory) {
    HWND w = memwork(CreateMemWindow(MEMKIND_DATA, 8, false, 2, BASE_HEX, 0xFFF8, "data:0xfff8", false));
    ASSERT_NE(w, nullptr);
    pump();
    send(w, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(memview(w)->start, 0x0000u);
    send(w, WM_VSCROLL, SB_LINEUP);
    send(w, WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(memview(w)->start, 0xFFF0u);
    pump();
    // While the target runs, scrolls and double clicks only beep.
    RunState = true;
    uint32_t beeps = errorbeeps;
    send(w, WM_VSCROLL, SB_LINEDOWN);
    doubleclick(w, 5, 0);
    EXPECT_EQ(errorbeeps, beeps + 2);
    EXPECT_EQ(memview(w)->start, 0xFFF0u);
    EXPECT_EQ(memview(w)->mode, EDIT_NONE);
    RunState = false;
}

TEST_F(MemoryWindows, ADoubleClickOnACodeAddressSetsABreakpoint) {
    wrbyte(0x8000, 0xCE);   // ldx #0x1234, then nops
    wrword(0x8001, 0x1234);
    for (uint16_t a = 0x8003; a < 0x8020; ++a) wrbyte(a, 0x01);
    HWND w = memwork(CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, 0x8000, "code:0x8000", false));
    ASSERT_NE(w, nullptr);
    pump();
    ASSERT_GE(memview(w)->cache.size(), 6u);
    EXPECT_EQ(memview(w)->cache[3], 0x8005u);
    doubleclick(w, 1, 3);
    Event* e = evtataddr(0x8005);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->watch, 0u);
    // With W held: a watchpoint.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[unsigned{'W'}] = 0x80;
    SetKeyboardState(keys);
    doubleclick(w, 1, 4);
    keys[unsigned{'W'}] = 0;
    SetKeyboardState(keys);
    e = evtataddr(0x8006);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->watch, 1u);
    Picture::onscreen(GetParent(w), true).save(work() + "\\code_window.png");
    docmd("del *", 1);
    // "a5" over the first byte: written, and the line decoded anew.
    doubleclick(w, 5, 0);
    type(w, "a5");
    EXPECT_EQ(rdbyte(0x8000), 0xA5);
    EXPECT_EQ(memview(w)->cache[1], 0x8002u);   // bita 0x12,x is two bytes long
}

// After a step or a stop the code windows show the PC's line anew, on the
// Instruction colour; the line of the PC before is plain again.
TEST_F(MemoryWindows, ACodeWindowMovesItsPCLineAfterAStop) {
    for (uint16_t a = 0x8000; a < 0x8020; ++a) wrbyte(a, 0x01);   // nops: one line a byte
    setpc(0x8000);
    HWND w = memwork(CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, 0x8000, "code:0x8000", false));
    ASSERT_NE(w, nullptr);
    pump();
    SIZE c = cell(w);
    const COLORREF instruction = static_cast<COLORREF>(FrameColour("Instruction")), white = RGB(255, 255, 255);
    // The screen's pixels of a line's instruction cells on the Instruction colour.
    auto pcpaper = [&](int row) {
        RECT r{6 * c.cx, row * c.cy + 1, 9 * c.cx, (row + 1) * c.cy - 1};
        return Picture::onscreen(w).showing(r, instruction, instruction, {white, fonts[FONT_MEMORY].textcolour});
    };
    int area = 3 * c.cx * (c.cy - 2);
    EXPECT_GT(painted([&] { return pcpaper(0); }, area / 2), area / 2);
    setpc(0x8003);
    GotoPCLine();
    pump();
    EXPECT_GT(painted([&] { return pcpaper(3); }, area / 2), area / 2) << "the PC's new line";
    EXPECT_LT(pcpaper(0), area / 2) << "the old PC line is plain";
    Picture::onscreen(GetParent(w), true).save(work() + "\\code_window_pc.png");
}

TEST_F(MemoryWindows, TheDialogsOpenWindowsAndRefuseBadAddresses) {
    answered();
    bool staysonbad = false, staysonlarge = false;
    std::vector<WindowInfo> boxes;
    EXPECT_TRUE(dialog("Memory Window", [&] { boxes = command(360); },
                       [&](HWND d) {
                           pressbutton(d, 717);
                           SetDlgItemTextA(d, 704, "12x");
                           pressbutton(d, 701);
                           staysonbad = IsWindow(d);
                           SetDlgItemTextA(d, 704, "0x10000");
                           pressbutton(d, 701);
                           staysonlarge = IsWindow(d);
                           SetDlgItemTextA(d, 704, "0x3000+0x1000");
                           pressbutton(d, 701);
                       }));
    EXPECT_TRUE(staysonbad);
    EXPECT_TRUE(staysonlarge);
    EXPECT_TRUE(boxsaid(boxes, "Can't evaluate 12x"));
    EXPECT_TRUE(boxsaid(boxes, "Illegal address"));
    pump();
    HWND code = memhost("code:0x3000+0x1000");   // an expression is evaluated
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(memview(memwork(code))->kind, MEM_CODE);
    EXPECT_EQ(memview(memwork(code))->start, 0x4000u);

    // A data window through its dialog: an unknown name is reported and the
    // dialog stays (no window at 0).
    bool unknownstays = false;
    boxes.clear();
    EXPECT_TRUE(dialog("Data Memory Window", [&] { OpenAsmDataMemWindow("nosuch"); },
                       [&](HWND d) {
                           pressbutton(d, 728);
                           unknownstays = IsWindow(d);
                           SetDlgItemTextA(d, 704, "0x4000");
                           CheckRadioButton(d, 711, 713, 711);
                           CheckRadioButton(d, 715, 716, 716);
                           pressbutton(d, 728);
                       }));
    EXPECT_TRUE(unknownstays);
    EXPECT_TRUE(boxsaid(answered(), "Can't evaluate nosuch"));
    HWND host = memhost("data:0x4000");
    ASSERT_NE(host, nullptr);
    MemView* v = memview(memwork(host));
    EXPECT_EQ(v->start, 0x4000u);
    EXPECT_EQ(v->layout.itemsize, 1);
    EXPECT_FALSE(v->layout.ascii);

    // The Address dialog: a text that is no number nor symbol beeps and stays.
    uint32_t beeps = errorbeeps;
    bool stays = false;
    EXPECT_TRUE(dialog("Data Window Address", [&] { send(memwork(host), WM_COMMAND, 361); },
                       [&](HWND d) {
                           SetDlgItemTextA(d, 704, "0x12zz");
                           pressbutton(d, 701);
                           stays = IsWindow(d);
                           SetDlgItemTextA(d, 704, "0x5000");
                           pressbutton(d, 701);
                       }));
    EXPECT_TRUE(stays);
    EXPECT_EQ(errorbeeps, beeps + 1);
    EXPECT_EQ(v->start, 0x5000u);
    char title[64] = "";
    GetWindowTextA(host, title, sizeof title);
    EXPECT_STREQ(title, "data:0x5000");

    // The fill dialog: a bad From is reported and the dialog stays.
    bool fillstays = false;
    boxes.clear();
    EXPECT_TRUE(dialog("Memory Fill", [&] { send(memwork(host), WM_COMMAND, 363, 0, &boxes); },
                       [&](HWND d) {
                           SetDlgItemTextA(d, 721, "12x");
                           SetDlgItemTextA(d, 723, "0x5007");
                           SetDlgItemTextA(d, 725, "0x77");
                           pressbutton(d, 701);
                           fillstays = IsWindow(d);
                           SetDlgItemTextA(d, 721, "0x5000");
                           pressbutton(d, 701);
                       }));
    EXPECT_TRUE(fillstays);
    EXPECT_TRUE(boxsaid(boxes, "Wrong Start Address"));
    EXPECT_EQ(rdbyte(0x5007), 0x77);
    EXPECT_EQ(rdbyte(0x5008), 0x00);
}

TEST_F(MemoryWindows, DumpsWriteTheirFiles) {
    wrbyte(0x100, 0xCE);
    wrword(0x101, 0x1234);
    HWND w = memwork(CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, 0x100, "code:0x100", false));
    ASSERT_NE(w, nullptr);
    pump();
    std::string path = work() + "\\code.mem";
    bool filled = false;
    EXPECT_TRUE(dialog("Memory Code Dump", [&] { send(w, WM_COMMAND, 364); },
                       [&](HWND d) {
                           char from[32] = "", to[32] = "";
                           GetDlgItemTextA(d, 721, from, sizeof from);
                           GetDlgItemTextA(d, 723, to, sizeof to);
                           filled = std::string(from) == "0x100" && std::string(to) != "";
                           SetDlgItemTextA(d, 723, "0x102");
                           SetDlgItemTextA(d, 0x480, path.c_str());
                           pressbutton(d, IDOK);
                       }));
    EXPECT_TRUE(filled);
    EXPECT_EQ(filetext(path), "0100  ce1234      ldx   #0x1234\r\n");
}

// An S1 record as a reader of the format writes it: count, address, data
// and the one's complement of the sum, in upper-case hex.
static std::string s1(uint16_t address, const std::vector<uint8_t>& data) {
    char hex[16];
    unsigned sum = static_cast<unsigned>(data.size() + 3) + (address >> 8) + (address & 0xFF);
    std::snprintf(hex, sizeof hex, "S1%02X%04X", static_cast<unsigned>(data.size() + 3), address);
    std::string line = hex;
    for (uint8_t b : data) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
        sum += b;
    }
    std::snprintf(hex, sizeof hex, "%02X", ~sum & 0xFF);
    return line + hex;
}

TEST_F(MemoryWindows, TheFormatDialogTheDataDumpsAndTheAddressItem) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 33; ++i) bytes.push_back(static_cast<uint8_t>(0x41 + i * 7));
    for (uint16_t i = 0; i < bytes.size(); ++i) wrbyte(static_cast<uint16_t>(0x3000 + i), bytes[i]);
    HWND host = CreateMemWindow(MEMKIND_DATA, 8, false, 1, BASE_HEX, 0x3000, "data:0x3000", false);
    HWND w = memwork(host);
    ASSERT_NE(w, nullptr);
    pump();

    // Format: words in octal without the Ascii column.
    EXPECT_TRUE(dialog("Data Window Format", [&] { send(w, WM_COMMAND, 362); },
                       [&](HWND d) {
                           CheckRadioButton(d, 711, 713, 712);
                           CheckRadioButton(d, 707, 710, 708);
                           CheckRadioButton(d, 715, 716, 716);
                           pressbutton(d, 701);
                       }));
    MemView* v = memview(w);
    EXPECT_EQ(v->layout.itemsize, 2);
    EXPECT_EQ(v->layout.base, BASE_OCTAL);
    EXPECT_FALSE(v->layout.ascii);

    // S-records of 33 bytes through the save dialog: 32, then 1, then the end.
    // The save dialog of a dump answered with From 0x3000, To and the name.
    auto dump = [&](int id, const char* to, const std::string& path) {
        EXPECT_TRUE(dialog("Memory Data Dump", [&] { send(w, WM_COMMAND, static_cast<WPARAM>(id)); },
                           [&](HWND d) {
                               SetDlgItemTextA(d, 721, "0x3000");
                               SetDlgItemTextA(d, 723, to);
                               SetDlgItemTextA(d, 0x480, path.c_str());
                               pressbutton(d, IDOK);
                           }));
        return filetext(path);
    };
    EXPECT_EQ(dump(367, "0x3020", work() + "\\data.s19"), s1(0x3000, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 32)) + "\r\n" +
                                  s1(0x3020, {bytes[32]}) + "\r\nS903FFFFFE\r\n");
    // The data dump of the same window begins at its From address.
    std::string data = dump(364, "0x300F", work() + "\\data.mem");
    EXPECT_EQ(data.rfind("3000 ", 0), 0u) << data;

    // The Address item is greyed while the target runs, from the run's
    // first look at the messages on (a run too short for one changes no
    // menu). (The child menu bar keeps its menu in its third window word.)
    HMENU menu = reinterpret_cast<HMENU>(GetWindowLongPtrA(hostbar(host), 2 * sizeof(LONG_PTR)));
    ASSERT_NE(menu, nullptr);
    DispatchMessages();
    SetRunState(1, 0);
    PostMessageA(frame(), WM_NULL, 0, 0);
    DispatchMessages();
    EXPECT_TRUE(GetMenuState(menu, 361, MF_BYCOMMAND) & MF_GRAYED);
    SetRunState(0, 0);
    EXPECT_FALSE(GetMenuState(menu, 361, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MemoryWindows, TheMapOfAProgramWithoutSectionsIsEmpty) {
    command(130);
    HWND map = nullptr;
    for (HWND c = GetWindow(frame(), GW_CHILD); c && !map; c = GetWindow(c, GW_HWNDNEXT))
        map = FindWindowExA(c, nullptr, "LISTWIN", "Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(viewrecord(map)->text.text(), "");
}

}  // namespace

namespace {

using namespace windowtest;
using namespace vy;

class Disassembly : public WindowTest {
protected:
    void TearDown() override {
        RunState = false;
        ShowAsmWindow(false);
        docmd("del *", 1);
        pump();
        answered();
    }
    static HWND asmwork() {
        for (HWND c = GetWindow(frame(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (HWND host = FindWindowExA(c, nullptr, "ASMHOST", "Disassembly"))
                return uidriver::findchild(host, "ASMWIN");
        return nullptr;
    }
};

TEST_F(Disassembly, ThePageFollowsThePCAndTakesKeysAndClicks) {
    // 0x101: ldaa #0x86, two bytes, so 0x102 is no one-byte instruction.
    for (uint16_t a = 0x100; a < 0x180; ++a) wrbyte(a, 0x01);
    wrbyte(0x101, 0x86);
    wrbyte(0x102, 0x86);
    setpc(0x103);
    command(320);
    HWND w = asmwork();
    ASSERT_NE(w, nullptr);
    pump();
    ASSERT_NE(asmpage(), nullptr);
    EXPECT_EQ(asmpage()->first, 0x103);
    EXPECT_EQ(asmpage()->pcline, 1);
    // The PC's line on the Instruction colour, its text in white.
    SIZE cell = fontcell(w, fonts[FONT_ASSEMBLER].font);
    int ch = cell.cx, lh = cell.cy;
    RECT text{17 * ch, 0, 20 * ch, lh};
    int area = 3 * ch * lh;
    COLORREF instruction = static_cast<COLORREF>(FrameColour("Instruction")), white = RGB(255, 255, 255);
    EXPECT_GT(painted([&] { return Picture(w).showing(text, instruction, instruction, {white}); }, area / 2), area / 2);
    EXPECT_GT(painted([&] { return Picture(w).showing(text, white, instruction, {white}); }), 0);
    Picture::onscreen(GetParent(w), true).save(work() + "\\disassembly.png");

    // Scrolling up from 0x103 steps back over the two-byte instruction.
    send(w, WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(asmpage()->first, 0x101);
    // 's' steps one instruction; the page follows.
    type(w, "s");
    EXPECT_EQ(getpc(), 0x104);
    // A double click on an address sets a breakpoint there.
    uint16_t second = asmpage()->addresses[1];
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ch, lh + lh / 2));
    EXPECT_NE(evtataddr(second), nullptr);
    // While the target runs, scrolls and double clicks only beep.
    RunState = true;
    uint32_t beeps = errorbeeps;
    uint16_t first = asmpage()->first;
    send(w, WM_VSCROLL, SB_LINEDOWN);
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ch, 2 * lh + lh / 2));
    EXPECT_EQ(errorbeeps, beeps + 2);
    EXPECT_EQ(asmpage()->first, first);
    RunState = false;
    // Menu 320 again closes it.
    command(320);
    EXPECT_EQ(asmpage(), nullptr);
    EXPECT_EQ(asmwork(), nullptr);
}

}  // namespace
