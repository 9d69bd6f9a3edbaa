// vesk11 started as a program and driven from outside: what needs the
// program's start and end (the settings file read at start and written by
// "&Save Config", the start-up failures, real function keys through the
// keyboard hook, the end of the process). Each start waits out the splash
// window; the checks of one path share a start.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "file_age.h"
#include "test_files.h"
#include "ui_driver.h"
#include "window_fixture.h"

namespace {

using uidriver::Program;
using uidriver::WindowInfo;

const std::string bin = uidriver::windowspath(VY_BIN_DIR);

std::string settingsfile() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\VESK11.INI";
}

std::string work() {
    const char* dir = std::getenv("VYR_ARTEFACTS");
    std::string folder = (dir ? uidriver::windowspath(dir) : std::string("C:\\vesktest")) + "\\vesk11_gui";
    uidriver::makefolders(folder);
    return folder;
}

// The lines of one section of the settings file, as written.
std::vector<std::string> section(const std::string& name) {
    std::vector<std::string> lines;
    std::string text = uidriver::readfile(settingsfile());
    bool inside = false;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line[0] == '[') inside = line == "[" + name + "]";
        else if (inside) lines.push_back(line);
    }
    return lines;
}

std::string value(const std::string& sectionname, const std::string& key) {
    for (const std::string& line : section(sectionname))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "<none>";
}

void set(const char* sectionname, const char* key, const char* text) {
    WritePrivateProfileStringA(sectionname, key, text, "VESK11.INI");
}

// vesk11 started in a folder; `frame` is its frame once start-up is over
// (the splash window gone), `splashms` how long the test saw the splash
// window (0: not at all).
struct Vesk {
    Program program;
    HWND frame = nullptr;
    DWORD splashms = 0;

    bool start(const std::string& folder, const std::string& exe = bin + "\\vesk11.exe") {
        if (!program.start("\"" + exe + "\"", folder)) return false;
        HWND splash = nullptr;
        uidriver::waituntil(
            [&] {
                for (HWND w : program.toplevel())
                    if (uidriver::classof(w) == "#32770" && uidriver::issplash(w)) splash = w;
                return splash != nullptr;
            },
            30000);
        if (splash) {
            DWORD from = GetTickCount();
            uidriver::waituntil([&] { return !IsWindow(splash) || !IsWindowVisible(splash); }, 30000);
            splashms = GetTickCount() - from;
        }
        frame = program.waittoplevel("VESK", 30000);
        return frame && uidriver::waituntil([&] { return program.toplevel().size() == 1; }, 30000);
    }
    std::vector<WindowInfo> command(int id) { return uidriver::sendanswering(program, frame, WM_COMMAND, id, 0); }
    // Exit from the menu; the exit status.
    DWORD exit() {
        command(101);
        EXPECT_TRUE(program.wait(60000)) << "vesk11 did not end";
        return program.exitcode();
    }
    // The boxes it shows before it ends on its own, answered.
    std::vector<WindowInfo> boxesuntilend() {
        return boxesuntil([&](const std::vector<WindowInfo>&) { return !program.running(); }, 30000);
    }
    // The boxes it shows within `ms`, answered, until one came.
    std::vector<WindowInfo> boxeswithin(DWORD ms) {
        return boxesuntil([](const std::vector<WindowInfo>& seen) { return !seen.empty(); }, ms);
    }
    std::vector<WindowInfo> boxesuntil(const std::function<bool(const std::vector<WindowInfo>&)>& done, DWORD ms) {
        std::vector<WindowInfo> seen;
        uidriver::waituntil(
            [&] {
                for (const WindowInfo& box : program.dialogs()) {
                    if (std::any_of(seen.begin(), seen.end(), [&](const WindowInfo& s) { return s.window == box.window; }))
                        continue;   // answered already, not gone yet
                    seen.push_back(box);
                    uidriver::answer(box.window);
                }
                return done(seen);
            },
            ms);
        // An answered box may stand a moment longer: it is gone before the
        // next look, which would otherwise take it for a new one.
        uidriver::waituntil(
            [&] {
                for (const WindowInfo& box : seen)
                    if (IsWindow(box.window)) return false;
                return true;
            },
            5000);
        return seen;
    }
};

TEST(Vesk11, SettingsSavedOnAFreshStartAreReadBackAndHandEditsAreTaken) {
    DeleteFileA(settingsfile().c_str());
    {
        Vesk v;
        ASSERT_TRUE(v.start(bin));
        // Seen from its first sight to its end, by the test's clock: the
        // start-up keeps it two seconds at the least.
        EXPECT_GE(v.splashms, 1900u);
        EXPECT_TRUE(v.command(111).empty());
        EXPECT_EQ(v.exit(), 0u);
    }
    EXPECT_EQ(section("Options"),
              (std::vector<std::string>{"Project_Analysis=NO", "Auto_Save=NO", "Errors_Toggle=YES",
                                        "Absolute_Names=NO", "Show_SubProcs=NO", "Show_Tips=YES", "Save_on_Exit=NO",
                                        "AsmExtensions=", "CExtensions="}));
    EXPECT_EQ(section("Layout"), (std::vector<std::string>{"Buttons=YES", "Status=YES", "Window_Style=CASCADE"}));
    std::vector<std::string> colours = section("Colors");
    ASSERT_EQ(colours.size(), 9u);
    EXPECT_EQ(colours[1], "C_Keyword=0xff0000    /* Color for C Keywords */");
    EXPECT_EQ(colours[4], "Kernel_Services=0x4080\t/* Color for Kernel Services */");
    std::string stockfont = value("Fonts", "Source_Font");
    EXPECT_EQ(std::count(stockfont.begin(), stockfont.end(), ','), 13) << stockfont;
    EXPECT_EQ(section("VeskWindow"),
              (std::vector<std::string>{"Left=10", "Top=10", "Right=500", "Bottom=400", "Maximize=NO"}));

    // Hand edits: a style of another letter, automatic errors off, a frame
    // with no width, a colour, a face name too long.
    set("Layout", "Window_Style", "x");
    set("Options", "Errors_Toggle", "no");
    set("Options", "AsmExtensions", ".asm;.a");
    set("VeskWindow", "Left", "100");
    set("VeskWindow", "Right", "100");
    set("VeskWindow", "Top", "50");
    set("VeskWindow", "Bottom", "400");
    set("Colors", "C_Keyword", "0x123abc");
    std::string face(60, 'F');
    set("Fonts", "Source_Font", ("-13,0,0,0,400,0,0,0,0,1,2,1,49," + face).c_str());
    {
        Vesk v;
        ASSERT_TRUE(v.start(bin));
        RECT r;
        GetWindowRect(v.frame, &r);
        EXPECT_EQ(r.right - r.left, 400);
        EXPECT_EQ(r.bottom - r.top, 350);
        v.command(111);
        EXPECT_EQ(v.exit(), 0u);
    }
    // Read back and written again: what was saved, the hand edits taken.
    EXPECT_EQ(section("Options"),
              (std::vector<std::string>{"Project_Analysis=NO", "Auto_Save=NO", "Errors_Toggle=NO",
                                        "Absolute_Names=NO", "Show_SubProcs=NO", "Show_Tips=YES", "Save_on_Exit=NO",
                                        "AsmExtensions=.asm;.a", "CExtensions="}));
    EXPECT_EQ(value("Layout", "Window_Style"), "VERTICAL");
    colours[1] = "C_Keyword=0x123abc    /* Color for C Keywords */";
    EXPECT_EQ(section("Colors"), colours);
    EXPECT_EQ(value("Fonts", "Source_Font"), "-13,0,0,0,400,0,0,0,0,1,2,1,49," + face.substr(0, 31));
    EXPECT_EQ(value("VeskWindow", "Right"), "500");

    // Twelve commas: no font, the stock fixed font is used.
    set("Fonts", "Source_Font", "-13,0,0,0,400,0,0,0,0,1,2,1,49");
    {
        Vesk v;
        ASSERT_TRUE(v.start(bin));
        v.command(111);
        EXPECT_EQ(v.exit(), 0u);
    }
    EXPECT_EQ(value("Fonts", "Source_Font"), stockfont);
}

// A folder holding the delivered data but for one file.
std::string without(const std::string& name, const std::string& missing) {
    std::string folder = work() + "\\" + name;
    uidriver::makefolders(folder);
    for (const char* file : {"ASM11.OPT", "COMP11.OPT", "TESK.OPT", "6811LKF.LKF", "DEFS11.OPT"}) {
        std::string to = folder + "\\" + file;
        DeleteFileA(to.c_str());
        if (missing != file) CopyFileA((bin + "\\" + file).c_str(), to.c_str(), FALSE);
    }
    return folder;
}

TEST(Vesk11, StartUpFailuresShowTheirBoxAndEndWithStatusZero) {
    DeleteFileA(settingsfile().c_str());
    const struct {
        const char* missing;
        std::vector<std::string> boxes;
    } cases[] = {{"COMP11.OPT", {"Missing Compiler Options File"}},
                 {"6811LKF.LKF", {"Missing Linker Config File"}}};
    for (const auto& c : cases) {
        Vesk v;
        ASSERT_TRUE(v.program.start("\"" + bin + "\\vesk11.exe\"", without(c.missing, c.missing)));
        std::vector<WindowInfo> boxes = v.boxesuntilend();
        ASSERT_FALSE(v.program.running());
        EXPECT_EQ(v.program.exitcode(), 0u) << c.missing;
        ASSERT_EQ(boxes.size(), c.boxes.size()) << c.missing;
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].message, c.boxes[0]);
    }

    // The tool definitions lie beside the program: a copy of it beside
    // definitions without the compiler's command.
    std::string folder = without("nodefs", "");
    ASSERT_TRUE(CopyFileA((bin + "\\vesk11.exe").c_str(), (folder + "\\vesk11.exe").c_str(), FALSE));
    std::string defs = uidriver::readfile(folder + "\\DEFS11.OPT");
    defs.replace(defs.find("Cmd=cc11"), 3, "Xmd");
    uidriver::writefile(folder + "\\DEFS11.OPT", defs);
    Vesk v;
    ASSERT_TRUE(v.program.start("\"" + folder + "\\vesk11.exe\"", folder));
    std::vector<WindowInfo> boxes = v.boxesuntilend();
    EXPECT_EQ(v.program.exitcode(), 0u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, " Missing Compiler Definition ");
    EXPECT_EQ(boxes[1].message, "Can't Load Config Information");
}

void press(WORD key, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

// The frame made the window that takes the keys: in front for the system,
// active in its own thread, and that thread through its messages (the
// activation's own among them), so that keys sent next go to it. Under
// Wine the program learns of the change only when it reads its messages,
// which on a busy machine is a while after SetForegroundWindow returns.
bool infront(HWND frame) {
    DWORD thread = GetWindowThreadProcessId(frame, nullptr);
    SetForegroundWindow(frame);
    bool active = uidriver::waituntil(
        [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetForegroundWindow() == frame && GetGUIThreadInfo(thread, &info) && info.hwndActive == frame;
        },
        30000);
    DWORD_PTR result = 0;
    return active && SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) != 0;
}

// A key with a modifier held, pressed and released in one input, so that
// nothing comes between them (under Wine the keyboard state is set again
// from the X server's, where no key is down, when a focus event comes).
void chord(WORD modifier, WORD key) {
    INPUT in[4]{};
    const WORD keys[4] = {modifier, key, key, modifier};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, in, sizeof in[0]);
}

TEST(Vesk11, RealFunctionKeysAndAcceleratorsThenExitSavesAndLeavesNothing) {
    DeleteFileA(settingsfile().c_str());
    set("KeyBindings", "<F1>", "307,0,0,0");
    set("KeyBindings", "<F5>", "304,307,0,0");
    set("VeskWindow", "Right", "800");
    set("VeskWindow", "Bottom", "500");
    Vesk v;
    ASSERT_TRUE(v.start(bin));
    uidriver::screenshot(v.frame, work() + "\\vesk11_frame.png");
    ASSERT_TRUE(infront(v.frame));

    press(VK_F5, true);
    EXPECT_TRUE(v.boxeswithin(1000).empty()) << "the command comes on the release";
    press(VK_F5, false);
    std::vector<WindowInfo> boxes = v.boxeswithin(30000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Save");

    ASSERT_TRUE(infront(v.frame));
    chord(VK_SHIFT, VK_F5);
    boxes = v.boxeswithin(30000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Print");

    ASSERT_TRUE(infront(v.frame));
    chord(VK_CONTROL, 'S');
    boxes = v.boxeswithin(30000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Save");

    // F1, which the accelerators know too: its binding on the release.
    ASSERT_TRUE(infront(v.frame));
    press(VK_F1, true);
    EXPECT_TRUE(v.boxeswithin(1000).empty()) << "the accelerator alone changes nothing";
    press(VK_F1, false);
    boxes = v.boxeswithin(30000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Print");

    // Saved at the end: the settings and the key table.
    v.command(112);
    EXPECT_EQ(v.exit(), 0u);
    EXPECT_TRUE(v.program.allwindows().empty());
    EXPECT_EQ(value("Options", "Save_on_Exit"), "YES");
    EXPECT_EQ(value("KeyBindings", "<F5>"), "304,307,0,0");
    EXPECT_EQ(value("KeyBindings", "<F1>"), "307,0,0,0");
    EXPECT_TRUE(FindWindowA("VESK", nullptr) == nullptr);
}

TEST(Vesk11, AFileOpenedTypedIntoAndSavedWithCtrlSClosesWithoutAQuestion) {
    DeleteFileA(settingsfile().c_str());
    std::string file = work() + "\\typed.c";
    DeleteFileA(file.c_str());
    {
        HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(h, "int a;\r\n", 8, &written, nullptr);
        CloseHandle(h);
    }
    Vesk v;
    ASSERT_TRUE(v.start(bin));
    uidriver::answerfilewith(file);
    std::vector<WindowInfo> opened = v.command(302);
    ASSERT_EQ(opened.size(), 1u) << "the open dialog, given the file";
    HWND client = FindWindowExA(v.frame, nullptr, "MDICLIENT", nullptr);
    HWND document = uidriver::waituntil([&] { return FindWindowExA(client, nullptr, "CWIN", nullptr) != nullptr; }, 30000)
                        ? FindWindowExA(client, nullptr, "CWIN", nullptr)
                        : nullptr;
    ASSERT_TRUE(document);
    ASSERT_TRUE(uidriver::type(v.program, document, "x = 1;\r"));
    uidriver::screenshot(v.frame, work() + "\\vesk11_typed.png");
    ASSERT_TRUE(infront(v.frame));
    chord(VK_CONTROL, 'S');
    EXPECT_TRUE(uidriver::waituntil([&] { return uidriver::readfile(file).find("x = 1;") == 0; }, 30000))
        << uidriver::readfile(file);
    // Byte for byte (the driver's reader would make CR LF one line end).
    std::ifstream saved(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "x = 1;\r\nint a;\r\n") << "written in text mode";
    EXPECT_EQ(v.exit(), 0u) << "nothing left to ask";
}

TEST(Vesk11, AProjectLoadedThroughOpenProjectIsTheFirstRecentOneShowsItsPaneAndClosesWithoutAQuestion) {
    DeleteFileA(settingsfile().c_str());
    std::string folder = work() + "\\project", file = folder + "\\gui.prj";
    uidriver::makefolders(folder);
    uidriver::writefile(folder + "\\main.c", "int main(void) { return 0; }\n");
    DeleteFileA(file.c_str());
    WritePrivateProfileStringA("Project", "Directory", folder.c_str(), file.c_str());
    WritePrivateProfileStringA("Project", "Name", "gui", file.c_str());
    WritePrivateProfileStringA("Files", "1", "main.c", file.c_str());
    Vesk v;
    ASSERT_TRUE(v.start(bin));
    uidriver::answerfilewith(file);
    std::vector<WindowInfo> boxes = v.command(1021);
    ASSERT_EQ(boxes.size(), 1u) << "the open dialog, given the project";
    EXPECT_EQ(boxes[0].title, "Open Project");
    EXPECT_EQ(value("Projects", "1"), file);
    HWND pane = FindWindowExA(v.frame, nullptr, "PHOSTWIN", nullptr);
    ASSERT_TRUE(pane) << "the project pane";
    // Its tree, read from the program: the root, the fixed nodes of the
    // second level, and main.c (no object yet: out of date) below Files.
    HWND tree = FindWindowExA(pane, nullptr, "VESKTREE", nullptr);
    ASSERT_TRUE(tree);
    std::vector<uidriver::TreeItemInfo> items = uidriver::remotetreeitems(tree);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].text, "gui");
    EXPECT_EQ(items[0].param & 0xffff, 100);
    std::vector<LPARAM> top;
    for (const uidriver::TreeItemInfo& i : items)
        if (i.level == 2) top.push_back(i.param & 0xffff);
    EXPECT_EQ(top, (std::vector<LPARAM>{102, 130, 113, 103, 146, 104, 161, 114, 149}));
    EXPECT_EQ(items[3].text, "Files");
    EXPECT_EQ(items[4].text, "main.c");
    EXPECT_EQ(items[4].param & 0xffff, 106);
    EXPECT_EQ(items[4].level, 3);
    Sleep(1000);  // the picture, for a look, once the tree has painted
    uidriver::screenshot(v.frame, work() + "\\vesk11_project.png");
    char title[128] = "";
    GetWindowTextA(v.frame, title, sizeof title);
    EXPECT_STREQ(title, "Vesk6811");
    EXPECT_TRUE(v.command(1029).empty()) << "nothing changed, nothing asked";
    EXPECT_FALSE(FindWindowExA(v.frame, nullptr, "PHOSTWIN", nullptr));
    EXPECT_EQ(v.exit(), 0u);
}

// ---------------------------------------------------------------------------
// A user's project from its start to its reload.

// A tree view of vesk11's, its items read through a buffer in that process.
class RemoteTree {
public:
    explicit RemoteTree(HWND tree) : tree_(tree) {
        DWORD pid = 0;
        GetWindowThreadProcessId(tree, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) remote_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    ~RemoteTree() {
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteTree(const RemoteTree&) = delete;
    RemoteTree& operator=(const RemoteTree&) = delete;

    HWND window() const { return tree_; }
    // The first item (depth first) of the kind whose label starts with
    // `label`, below `from` when given; null when none.
    HTREEITEM find(int kind, const std::string& label = "", HTREEITEM from = nullptr) {
        std::vector<HTREEITEM> pending{from ? next(from, TVGN_CHILD) : next(nullptr, TVGN_ROOT)};
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            if (!item) continue;
            if ((param(item) & 0xFFFF) == kind && text(item).rfind(label, 0) == 0) return item;
            pending.push_back(next(item, TVGN_NEXT));
            pending.push_back(next(item, TVGN_CHILD));
        }
        return nullptr;
    }
    std::string text(HTREEITEM item) {
        TVITEMA tv = read(item);
        char buffer[1024] = "";
        ReadProcessMemory(process_, remote_ + sizeof tv, buffer, sizeof buffer - 1, nullptr);
        return buffer;
    }
    LPARAM param(HTREEITEM item) { return read(item).lParam; }
    void expand(HTREEITEM item) { SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)); }
    // The middle of the item's text, in the tree's client coordinates,
    // once it is in view.
    POINT centre(HTREEITEM item) {
        SendMessageA(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        RECT r{};
        *reinterpret_cast<HTREEITEM*>(&r) = item;
        WriteProcessMemory(process_, remote_, &r, sizeof r, nullptr);
        SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_));
        ReadProcessMemory(process_, remote_, &r, sizeof r, nullptr);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A right click on the item, as the mouse gives it; what it opens comes
    // after this returns.
    void rightclick(HTREEITEM item) {
        POINT at = centre(item);
        LPARAM where = MAKELPARAM(at.x, at.y);
        PostMessageA(tree_, WM_MOUSEMOVE, 0, where);
        PostMessageA(tree_, WM_RBUTTONDOWN, MK_RBUTTON, where);
        PostMessageA(tree_, WM_RBUTTONUP, 0, where);
    }
    // The item's label edited in place to `label`; the boxes the edit's end
    // showed, answered.
    std::vector<WindowInfo> editlabel(const Program& program, HTREEITEM item, const std::string& label) {
        HWND edit = reinterpret_cast<HWND>(SendMessageA(tree_, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)));
        EXPECT_TRUE(edit) << "no edit for " << text(item);
        if (!edit) return {};
        uidriver::settext(edit, label);
        return uidriver::sendanswering(program, tree_, TVM_ENDEDITLABELNOW, FALSE, 0);
    }

private:
    HTREEITEM next(HTREEITEM item, UINT how) {
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    TVITEMA read(HTREEITEM item) {
        TVITEMA tv{};
        tv.mask = TVIF_PARAM | TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = remote_ + sizeof tv;
        tv.cchTextMax = 1023;
        char zero[1024] = "";
        WriteProcessMemory(process_, remote_ + sizeof tv, zero, sizeof zero, nullptr);
        WriteProcessMemory(process_, remote_, &tv, sizeof tv, nullptr);
        SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote_));
        ReadProcessMemory(process_, remote_, &tv, sizeof tv, nullptr);
        return tv;
    }
    HWND tree_;
    HANDLE process_ = nullptr;
    char* remote_ = nullptr;
};

// The dialog of the title (a part of it) that the program shows within
// `ms`, or null.
HWND dialogtitled(const Program& program, const std::string& title, DWORD ms = 15000) {
    HWND found = nullptr;
    uidriver::waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs())
                if (d.title.find(title) != std::string::npos && IsWindowVisible(d.window)) found = d.window;
            return found != nullptr;
        },
        ms);
    return found;
}

void click(HWND dialog, int id) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), BM_CLICK, 0, 0, SMTO_NORMAL, 20000, &result);
}

std::string titleof(HWND window) {
    char title[512] = "";
    GetWindowTextA(window, title, sizeof title);
    return title;
}

// How many pixels of the window's client area, as the screen shows it, are
// not white (the window is another process's: the screen is read).
int inked(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    windowtest::Picture screen = windowtest::Picture::onscreen(GetDesktopWindow());
    return (r.right - r.left) * (r.bottom - r.top) - screen.differing(r, RGB(255, 255, 255));
}

// The lines of the batch file that a run wrote.
std::vector<std::string> batchlines(const std::string& folder) {
    std::vector<std::string> lines;
    std::string text = uidriver::readfile(folder + "\\VESKBLD.BAT");
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The program words of the lines, as a run names them ("cc11 ... calc.c"
// as "cc11 calc.c").
std::string steps(const std::vector<std::string>& lines) {
    std::string words;
    for (const std::string& line : lines) {
        std::string word = line.substr(0, line.find(' '));
        std::size_t quote = line.rfind('"', line.size() - 2);
        if (word == "cc11" && quote != std::string::npos) word += " " + line.substr(quote + 1, line.size() - quote - 2);
        words += (words.empty() ? "" : ", ") + word;
    }
    return words;
}

// The MDI child of the class whose title holds `name`, or null.
HWND childof(HWND frame, const char* classname, const std::string& name) {
    HWND client = FindWindowExA(frame, nullptr, "MDICLIENT", nullptr);
    for (HWND w = FindWindowExA(client, nullptr, classname, nullptr); w; w = FindWindowExA(client, w, classname, nullptr))
        if (titleof(w).find(name) != std::string::npos) return w;
    return nullptr;
}

// A file's bytes as they are ("" when it cannot be read).
std::string bytesof(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The clipboard's text.
std::string clipboardtext() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<not opened>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The titles of the read-only windows that show a tool's report, in order.
std::vector<std::string> reportwindows(HWND frame) {
    std::vector<std::string> titles;
    HWND client = FindWindowExA(frame, nullptr, "MDICLIENT", nullptr);
    for (HWND w = FindWindowExA(client, nullptr, "XEDITWIN", nullptr); w; w = FindWindowExA(client, w, "XEDITWIN", nullptr))
        if (titleof(w).ends_with(" (read only)")) titles.push_back(titleof(w));
    std::sort(titles.begin(), titles.end());
    return titles;
}

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Node kinds of the project tree.
enum : int {
    NodeProject = 100, NodeDirectory = 103, NodeFile = 105, NodeFileOutOfDate = 106, NodeTools = 114,
    NodeCompiler = 115, NodeCompilerOptions = 117, NodeExec = 130, NodeBuilder = 156, NodeBuilderOptions = 157,
    NodeFileChanged = 158
};

// The user's project: two C sources and a header in a folder of their
// own, none of what a build makes. With `linked`, the link command file
// and the project file too: the delivered link file with the objects and
// the runtime library, and a project of the three files that links with
// it, in that folder, with the delivered debugger.
std::string userproject(const std::string& name, bool linked) {
    const std::string folder = work() + "\\" + name;
    uidriver::makefolders(folder);
    for (const char* stale : {"calc.o", "main.o", "calc.h11", "calc.lkf", "link.cmd", "calc.prj", "6811LKF.LKF", "VESK.ERR",
                              "VESKBLD.BAT", "TESK.TMP", "PIRN.TMP", "DREMO.TMP", "USER1.TMP", "calc.695"})
        DeleteFileA((folder + "\\" + stale).c_str());
    uidriver::writefile(folder + "\\calc.h", "int add(int a, int b);\nint twice(int x);\n");
    uidriver::writefile(folder + "\\calc.c",
                        "#include \"calc.h\"\n\nint add(int a, int b)\n{\n    return a + b;\n}\n\n"
                        "int twice(int x)\n{\n    return add(x, x);\n}\n");
    uidriver::writefile(folder + "\\main.c",
                        "#include \"calc.h\"\n\nint main(void)\n{\n    int r = twice(20);\n    return add(r, 1);\n}\n");
    if (!linked) return folder;
    uidriver::writefile(folder + "\\calc.lkf", uidriver::readfile(bin + "\\6811LKF.LKF") + "\"calc.o\"\n\"main.o\"\n\"" +
                                                 bin + "\\rt11.lib\"\n");
    const std::string prj = folder + "\\calc.prj";
    const char* const keys[][3] = {{"Project", "Name", "calc"},       {"Project", "ExecName", "calc.h11"},
                                   {"Project", "Directory", folder.c_str()}, {"Compiler", "Cmd", "cc11 -x"},
                                   {"Assembler", "Cmd", "ccasm"},      {"Linker", "InCmd", "calc.lkf"},
                                   {"Files", "1", "calc.c"},           {"Files", "2", "main.c"},
                                   {"Files", "3", "calc.h"}};
    for (const auto& k : keys) WritePrivateProfileStringA(k[0], k[1], k[2], prj.c_str());
    WritePrivateProfileStringA("Debug", "Cmd", (bin + "\\vyrdbg.exe").c_str(), prj.c_str());
    return folder;
}

// The boxes a step showed but for the file dialogs it was given its file
// in, as "[title: message]".
std::string boxes(const std::vector<WindowInfo>& got) {
    static const std::string filedialogs[] = {"Add File", "Open File", "Save As", "Open Project", "Save Project As"};
    std::string text;
    for (const WindowInfo& b : got)
        if (std::find(std::begin(filedialogs), std::end(filedialogs), b.title) == std::end(filedialogs) ||
            b.message.find("Exists") != std::string::npos)
            text += "[" + b.title + ": " + b.message + "]";
    return text;
}

// A right click on the "Options" node of a tool below " Tools ": the
// dialog of the title it opens, or null.
HWND tooloptions(const Program& program, RemoteTree& tree, int tool, int options, const std::string& title) {
    HTREEITEM tools = tree.find(NodeTools);
    tree.expand(tools);
    HTREEITEM node = tree.find(tool, "", tools);
    tree.expand(node);
    tree.rightclick(tree.find(options, "", node));
    return dialogtitled(program, title);
}

// vesk11 in its own folder, in a frame large enough for the pane and the
// documents side by side.
void startlarge(Vesk& v) {
    DeleteFileA(settingsfile().c_str());
    set("VeskWindow", "Right", "1000");
    set("VeskWindow", "Bottom", "720");
    ASSERT_TRUE(v.start(bin));
}

// The project tree in the pane.
HWND projecttree(HWND frame) {
    HWND pane = FindWindowExA(frame, nullptr, "PHOSTWIN", nullptr);
    return pane ? FindWindowExA(pane, nullptr, "VESKTREE", nullptr) : nullptr;
}

// The user's path, first part: a new project given its folder, name and
// program, its two sources and header, a link file made in the link-file
// editor and every post-link step; a Build runs every step, one after the
// other with standard error captured; saved, closed and loaded again, the
// title right each time.
TEST(Vesk11, ANewProjectGivenItsFilesAndEveryPostLinkStepBuildsSavesAndLoadsAgain) {
    const std::string folder = userproject("new", false);
    Vesk v;
    startlarge(v);
    auto title = [&] { return titleof(v.frame); };

    EXPECT_EQ(boxes(v.command(1022)), "");
    EXPECT_EQ(title(), "Vesk6811");
    RemoteTree tree(projecttree(v.frame));
    ASSERT_TRUE(tree.window());
    EXPECT_EQ(boxes(tree.editlabel(v.program, tree.find(NodeDirectory), folder)), "");
    EXPECT_EQ(boxes(tree.editlabel(v.program, tree.find(NodeProject), "calc")), "");
    EXPECT_EQ(boxes(tree.editlabel(v.program, tree.find(NodeExec), "calc.h11")), "");
    EXPECT_EQ(title(), "Vesk6811 (modified)");
    for (const char* name : {"main.c", "calc.c", "calc.h"}) {
        uidriver::answerfilewith(folder + "\\" + name);
        EXPECT_EQ(boxes(v.command(1026)), "") << name;
    }
    EXPECT_TRUE(tree.find(NodeFileOutOfDate, "main.c")) << "no object yet";

    // The link file: the delivered one copied into the folder and opened,
    // the objects chosen from the project's list and the default libraries
    // put after its lines, saved under the project's name.
    HWND pane = GetParent(tree.window());
    EXPECT_EQ(boxes(uidriver::sendanswering(v.program, pane, WM_COMMAND, 1924, 0)), "");
    HWND link = childof(v.frame, "LNKWIN", "");
    ASSERT_TRUE(link);
    // A new line after the link file's last one.
    auto newlastline = [&] {
        for (int i = 0; i < 60; ++i) uidriver::key(link, VK_DOWN);
        uidriver::key(link, VK_END);
        return uidriver::type(v.program, link, "\r");
    };
    ASSERT_TRUE(newlastline());
    PostMessageA(link, WM_COMMAND, 1928, 0);
    HWND select = dialogtitled(v.program, "Select Files");
    ASSERT_TRUE(select);
    HWND list = GetDlgItem(select, 305);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3) << "main.c, calc.c and calc.h as objects, as added";
    SendMessageA(list, LB_SETSEL, TRUE, 0);
    SendMessageA(list, LB_SETSEL, TRUE, 1);
    click(select, IDOK);
    EXPECT_EQ(boxes(uidriver::sendanswering(v.program, link, WM_COMMAND, 1930, 0)), "");

    // Make asks to save the new link file: Yes gives the link editor's own
    // Save As, and the file saved (named as the user likes: link.cmd) is the
    // one the link runs on.
    uidriver::answeryes("Save file: ");
    uidriver::answerfilewith(folder + "\\link.cmd");
    std::vector<WindowInfo> made = v.command(1025);
    ASSERT_EQ(made.size(), 2u) << boxes(made) << uidriver::readfile(folder + "\\VESK.ERR");
    EXPECT_EQ(made[0].title, "Exit Vesk");
    EXPECT_EQ(made[0].message.rfind("Save file: " + lowered(folder) + "\\6811lkf.lkf", 0), 0u) << made[0].message;
    EXPECT_EQ(made[1].title, "Save As") << "the link editor's Save As";
    EXPECT_EQ(steps(batchlines(folder)), "cc11 main.c, cc11 calc.c, lomar");
    EXPECT_GT(uidriver::readfile(folder + "\\calc.h11").size(), 0u);
    EXPECT_TRUE(childof(v.frame, "LNKWIN", "link.cmd"));
    std::string linkfile = uidriver::readfile(folder + "\\link.cmd");
    EXPECT_NE(linkfile.find("\"start11.o\""), std::string::npos) << linkfile;
    EXPECT_NE(linkfile.find("\"main.o\"\n\"calc.o\"\n\"" + uidriver::lf(bin)), std::string::npos) << linkfile;

    // The project's link file is the link editor's whatever its name:
    // closed and opened again from the pane, link.cmd comes back in
    // "LNKWIN". A symbol at the end of .bss, the segment typed in the
    // Symbol Definition dialog, goes in at the end; saved, the program
    // links with it.
    EXPECT_EQ(boxes(uidriver::sendanswering(v.program, link, WM_CLOSE, 0, 0)), "");
    EXPECT_EQ(boxes(uidriver::sendanswering(v.program, pane, WM_COMMAND, 1924, 0)), "");
    link = childof(v.frame, "LNKWIN", "link.cmd");
    ASSERT_TRUE(link) << "link.cmd did not open in the link editor";
    ASSERT_TRUE(newlastline());
    PostMessageA(link, WM_COMMAND, 1932, 0);
    HWND symbol = dialogtitled(v.program, "Symbol Definition");
    ASSERT_TRUE(symbol);
    uidriver::settext(GetDlgItem(symbol, 382), "_stack");
    click(symbol, 439);
    uidriver::settext(GetDlgItem(symbol, 381), ".bss");
    uidriver::screenshot(symbol, work() + "\\vesk11_symbol.png");
    click(symbol, IDOK);
    EXPECT_TRUE(uidriver::waituntil([&] { return !IsWindow(symbol); }, 30000));
    EXPECT_EQ(boxes(v.command(304)), "");
    linkfile = uidriver::readfile(folder + "\\link.cmd");
    EXPECT_NE(linkfile.find("\n+def _stack=end(.bss)\n"), std::string::npos) << linkfile;
    uidriver::screenshot(v.frame, work() + "\\vesk11_link_cmd.png");

    // Every post-link step on, and the first user filter, from the
    // Builder's "Options" node; the link file stays painted behind.
    HWND buildsteps = tooloptions(v.program, tree, NodeBuilder, NodeBuilderOptions, "Builder Configuration");
    ASSERT_TRUE(buildsteps);
    // Moved off the document: what it uncovers is painted again.
    RECT frame;
    GetWindowRect(v.frame, &frame);
    SetWindowPos(buildsteps, nullptr, frame.left + 20, frame.bottom + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(uidriver::waituntil([&] { return inked(link) > 200; }, 30000)) << "the link file behind paints blank";
    uidriver::screenshot(nullptr, work() + "\\vesk11_builder.png");
    for (int check : {230, 232, 234, 236, 238, 240}) click(buildsteps, check);
    uidriver::settext(GetDlgItem(buildsteps, 241), "tesk -o USER1.TMP calc.h11");
    click(buildsteps, 100);
    EXPECT_TRUE(uidriver::waituntil([&] { return !IsWindow(buildsteps); }, 30000));

    // Built twice: every post-link step runs each time, and each report's
    // window, titled with the report, replaces the one of the Build before.
    const std::vector<std::string> reports{"calc.h11 (Debug Info Examiner) (read only)",
                                           "calc.h11 (Hex Conversion) (read only)",
                                           "calc.h11 (Object Inspector) (read only)"};
    for (int build = 1; build <= 2; ++build) {
        EXPECT_EQ(boxes(v.command(1030)), "") << uidriver::readfile(folder + "\\VESK.ERR");
        EXPECT_EQ(steps(batchlines(folder)), "lomar, tesk, pirn, norvik, dremo, tovan, tesk") << build;
        EXPECT_EQ(reportwindows(v.frame), reports) << build;
    }
    for (const char* made : {"calc.h11", "TESK.TMP", "PIRN.TMP", "DREMO.TMP", "USER1.TMP", "calc.695"})
        EXPECT_GT(uidriver::readfile(folder + "\\" + made).size(), 0u) << made;
    // The symbol defined in link.cmd is in the program, at the end of .bss
    // as the delivered __memory is.
    std::string symbols = uidriver::readfile(folder + "\\TESK.TMP");
    auto valueof = [&](const std::string& name) {
        std::size_t at = symbols.find(" " + name + " value ");
        return at == std::string::npos ? std::string("none") : symbols.substr(at + name.size() + 8, 6);
    };
    EXPECT_NE(valueof("_stack"), "none") << symbols;
    EXPECT_EQ(valueof("_stack"), valueof("__memory"));
    EXPECT_FALSE(uidriver::findchild(v.frame, "ERRWIN"));
    EXPECT_TRUE(tree.find(NodeFile, "main.c")) << "up to date";
    uidriver::screenshot(v.frame, work() + "\\vesk11_built.png");

    // Saved as the project's file, closed, loaded again.
    uidriver::answerfilewith(folder + "\\calc.prj");
    EXPECT_EQ(boxes(v.command(1023)), "");
    EXPECT_EQ(title(), "Vesk6811");
    EXPECT_EQ(boxes(v.command(1029)), "") << "nothing to ask";
    EXPECT_EQ(title(), "Vesk6811");
    EXPECT_FALSE(projecttree(v.frame));
    uidriver::answerfilewith(folder + "\\calc.prj");
    EXPECT_EQ(boxes(v.command(1021)), "");
    EXPECT_EQ(title(), "Vesk6811");
    RemoteTree loaded(projecttree(v.frame));
    ASSERT_TRUE(loaded.window());
    EXPECT_EQ(loaded.text(loaded.find(NodeProject)), "calc");
    EXPECT_TRUE(loaded.find(NodeFile, "calc.c") && loaded.find(NodeFile, "main.c"));
    EXPECT_EQ(v.exit(), 0u);
}

// The sources and the header made older than the objects, so that only
// what comes next makes anything out of date.
void settle(const std::string& folder) {
    for (const char* name : {"calc.c", "main.c", "calc.h"}) vesktest::age(folder + "\\" + name, 7200);
    for (const char* name : {"calc.o", "main.o"}) vesktest::age(folder + "\\" + name, 3600);
}

// vesk11 started on the user's project, loaded through "Open Project".
void startwith(Vesk& v, const std::string& folder) {
    startlarge(v);
    uidriver::answerfilewith(folder + "\\calc.prj");
    EXPECT_EQ(boxes(v.command(1021)), "");
}

// A file of the folder opened with "&Open", `text` typed at its top and
// the file saved with "&Save": its window (of `classname`), or null.
HWND typedandsaved(Vesk& v, const std::string& folder, const std::string& name, const char* classname,
                   const std::string& text) {
    uidriver::answerfilewith(folder + "\\" + name);
    EXPECT_EQ(boxes(v.command(302)), "") << name;
    HWND window = childof(v.frame, classname, name);
    if (!window) return nullptr;
    EXPECT_TRUE(uidriver::type(v.program, window, text)) << name;
    EXPECT_EQ(boxes(v.command(304)), "") << name;
    return window;
}

// The second part: a line that breaks calc.c, listed in the error window,
// jumped to from there and mended.
TEST(Vesk11, AnErrorIsListedJumpedToFromTheErrorWindowAndMended) {
    const std::string folder = userproject("mended", true);
    Vesk v;
    startwith(v, folder);

    HWND calc = typedandsaved(v, folder, "calc.c", "CWIN", "#error broken\r");
    ASSERT_TRUE(calc);
    EXPECT_EQ(boxes(v.command(1025)), "");
    EXPECT_EQ(steps(batchlines(folder)), "cc11 calc.c");
    EXPECT_NE(uidriver::readfile(folder + "\\VESK.ERR").find("calc.c:1"), std::string::npos)
        << uidriver::readfile(folder + "\\VESK.ERR");
    HWND errors = uidriver::findchild(v.frame, "ERRWIN");
    ASSERT_TRUE(errors) << "the error window";
    // Another document in front, then a double click on the error's line.
    HWND client = FindWindowExA(v.frame, nullptr, "MDICLIENT", nullptr);
    uidriver::answerfilewith(folder + "\\main.c");
    EXPECT_EQ(boxes(v.command(302)), "");
    auto active = [&] { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); };
    ASSERT_NE(active(), calc);
    PostMessageA(errors, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 4));
    EXPECT_TRUE(uidriver::waituntil([&] { return active() == calc; }, 30000)) << "jumped to calc.c";
    uidriver::screenshot(v.frame, work() + "\\vesk11_error.png");
    // Mended where the jump left the caret: the line taken out again.
    uidriver::key(calc, VK_HOME);
    for (int i = 0; i < 14; ++i) uidriver::key(calc, VK_DELETE);
    EXPECT_EQ(boxes(v.command(304)), "");
    EXPECT_EQ(uidriver::readfile(folder + "\\calc.c").rfind("#include", 0), 0u);
    EXPECT_EQ(boxes(v.command(1025)), "") << uidriver::readfile(folder + "\\VESK.ERR");
    EXPECT_EQ(steps(batchlines(folder)), "cc11 calc.c, cc11 main.c, lomar");
    EXPECT_FALSE(uidriver::findchild(v.frame, "ERRWIN")) << "no errors left";

    // A function called and defined nowhere: the link fails, and its error
    // names the line of the call in main.c, where the error window leads.
    // Nothing opens the object, which stays as the compile made it, and
    // once the call is gone the next Make compiles main.c and links.
    HWND main = childof(v.frame, "CWIN", "main.c");
    ASSERT_TRUE(main);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(main), 0);
    ASSERT_EQ(active(), main);
    auto top = [&] {
        for (int i = 0; i < 4; ++i) uidriver::key(main, VK_PRIOR);
        uidriver::key(main, VK_HOME);
    };
    top();
    const std::string call = "int use(void) { return extra(1); }";
    ASSERT_TRUE(uidriver::type(v.program, main, "int extra(int);\r" + call + "\r"));
    EXPECT_EQ(boxes(v.command(304)), "");
    EXPECT_EQ(boxes(v.command(1025)), "");
    EXPECT_EQ(steps(batchlines(folder)), "cc11 main.c, lomar");
    EXPECT_EQ(uidriver::readfile(folder + "\\VESK.ERR"), "#error lomar main.c:2 symbol _extra not defined\n");
    const std::string object = bytesof(folder + "\\main.o");
    EXPECT_GT(object.size(), 100u);
    errors = uidriver::findchild(v.frame, "ERRWIN");
    ASSERT_TRUE(errors) << "the error window";
    EXPECT_TRUE(uidriver::waituntil([&] { return active() == main; }, 30000)) << "jumped to main.c";
    PostMessageA(errors, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 4));
    EXPECT_TRUE(uidriver::waituntil([&] { return active() == main; }, 30000));
    // The line of the call is the one selected (whole: the error gives no
    // column): Copy puts it on the clipboard.
    EXPECT_EQ(boxes(v.command(352)), "");
    EXPECT_EQ(clipboardtext(), call + "\r\n");
    uidriver::screenshot(v.frame, work() + "\\vesk11_link_error.png");
    std::string titles;
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) titles += titleof(w) + "; ";
    EXPECT_EQ(titles.find("main.o"), std::string::npos) << "the object opened: " << titles;
    EXPECT_EQ(bytesof(folder + "\\main.o"), object);
    top();
    for (std::size_t i = 0; i < std::string("int extra(int);\n").size() + call.size() + 1; ++i)
        uidriver::key(main, VK_DELETE);
    EXPECT_EQ(boxes(v.command(304)), "");
    EXPECT_EQ(uidriver::readfile(folder + "\\main.c").rfind("#include", 0), 0u);
    EXPECT_EQ(boxes(v.command(1025)), "") << uidriver::readfile(folder + "\\VESK.ERR");
    EXPECT_EQ(steps(batchlines(folder)), "cc11 main.c, lomar");
    EXPECT_FALSE(uidriver::findchild(v.frame, "ERRWIN")) << "no errors left";
    EXPECT_GT(uidriver::readfile(folder + "\\calc.h11").size(), 0u);
    EXPECT_EQ(v.exit(), 0u);
}

// The third part: the header edited and the compiler's options changed,
// each making again what it concerns (the objects there from an earlier
// build, older than the sources).
TEST(Vesk11, AHeaderEditedAndAnOptionChangedMakeWhatTheyConcern) {
    const std::string folder = userproject("changed", true);
    for (const char* object : {"calc.o", "main.o"}) uidriver::writefile(folder + "\\" + object, "");
    Vesk v;
    startwith(v, folder);
    RemoteTree tree(projecttree(v.frame));
    ASSERT_TRUE(tree.window());

    // The header edited and saved: the two sources that include it.
    settle(folder);
    ASSERT_TRUE(typedandsaved(v, folder, "calc.h", "HWIN", "/* the calculator */\r"));
    EXPECT_EQ(boxes(v.command(1025)), "");
    EXPECT_EQ(steps(batchlines(folder)), "cc11 calc.c, cc11 main.c, lomar");

    // The compiler's options changed on the Compiler's "Options" node: the
    // two C sources are marked at once, then compiled again with them.
    settle(folder);
    HWND sheet = tooloptions(v.program, tree, NodeCompiler, NodeCompilerOptions, "Compiler Options");
    ASSERT_TRUE(sheet);
    SendMessageA(sheet, PSM_SETCURSEL, 4, 0);
    HWND flags = GetDlgItem(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), 300);
    ASSERT_TRUE(flags);
    ASSERT_TRUE(uidriver::type(v.program, flags, "-dLEVEL=2"));
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_TRUE(uidriver::waituntil([&] { return !IsWindow(sheet); }, 30000));
    EXPECT_TRUE(uidriver::waituntil([&] { return tree.find(NodeFileOutOfDate, "main.c") != nullptr; }, 30000));
    EXPECT_EQ(boxes(v.command(1025)), "");
    std::vector<std::string> lines = batchlines(folder);
    EXPECT_EQ(steps(lines), "cc11 calc.c, cc11 main.c, lomar");
    if (!lines.empty()) {
        EXPECT_NE(lines[0].find(" -dLEVEL=2 "), std::string::npos) << lines[0];
    }
    EXPECT_EQ(titleof(v.frame), "Vesk6811 (modified)");
    uidriver::answerfilewith(folder + "\\calc.prj");
    EXPECT_EQ(boxes(v.command(1023)), "");
    EXPECT_EQ(titleof(v.frame), "Vesk6811");
    EXPECT_EQ(v.exit(), 0u);
}

// The fourth part: the debugger started from the toolbar, as the
// environment starts it (in its own folder, on the program's full name),
// finds the program's sources, stops at main and lists main.c.
TEST(Vesk11, TheDebuggerStartedFromTheEnvironmentShowsTheSourceAtMain) {
    const std::string folder = userproject("debugged", true);
    Vesk v;
    startwith(v, folder);
    EXPECT_EQ(boxes(v.command(1025)), "") << uidriver::readfile(folder + "\\VESK.ERR");
    ASSERT_GT(uidriver::readfile(folder + "\\calc.h11").size(), 0u);

    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string debugsettings = std::string(windows) + "\\VYRS11.INI";
    DeleteFileA(debugsettings.c_str());
    WritePrivateProfileStringA("OPTIONS", "AUTOCMD", "YES", debugsettings.c_str());
    HWND toolbar = FindWindowExA(v.frame, nullptr, "BTNRIBBON", nullptr);
    ASSERT_TRUE(toolbar);
    HWND button = GetDlgItem(toolbar, 1018);  // "Debugger", command 907
    ASSERT_TRUE(button);
    SendMessageA(toolbar, WM_COMMAND, MAKEWPARAM(1018, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    HWND debugframe = nullptr;
    uidriver::waituntil([&] { return (debugframe = FindWindowA("VYR", nullptr)) != nullptr; }, 30000);
    ASSERT_TRUE(debugframe) << "the debugger did not start";
    DWORD pid = 0;
    GetWindowThreadProcessId(debugframe, &pid);
    Program debugger;
    ASSERT_TRUE(debugger.attach(pid));
    HWND commands = nullptr;
    auto shown = [&] { return commands ? uidriver::lf(uidriver::textof(commands)) : std::string(); };
    EXPECT_TRUE(uidriver::waituntil(
        [&] {
            commands = uidriver::findchild(debugframe, "WINCMD");
            return shown().find("entry point at") != std::string::npos;
        },
        30000))
        << shown();
    if (commands) {
        std::vector<WindowInfo> debuggerboxes;
        EXPECT_TRUE(uidriver::type(debugger, commands, "b main()\rgo\rprint main.c:3\r", &debuggerboxes)) << shown();
        EXPECT_EQ(boxes(debuggerboxes), "") << "no source it cannot open";
        EXPECT_NE(titleof(debugframe).find("main():main.c:"), std::string::npos) << titleof(debugframe);
        EXPECT_NE(shown().find("int main(void)"), std::string::npos) << shown();
        uidriver::screenshot(debugframe, work() + "\\vesk11_debugger.png");
        for (char c : std::string("quit\r")) PostMessageA(commands, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    if (!debugger.wait(20000)) debugger.kill();
    DeleteFileA(debugsettings.c_str());
    EXPECT_EQ(v.exit(), 0u);
}

}  // namespace
