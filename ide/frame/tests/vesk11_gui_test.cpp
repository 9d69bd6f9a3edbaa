// vesk11 started as a program and driven from outside: what needs the
// program's start and end (the settings file read at start and written by
// "&Save Config", the start-up failures, real function keys through the
// keyboard hook, the end of the process). Each start waits out the splash
// window; the checks of one path share a start.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "test_files.h"
#include "ui_driver.h"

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
        EXPECT_TRUE(program.wait(20000)) << "vesk11 did not end";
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

TEST(Vesk11, RealFunctionKeysAndAcceleratorsThenExitSavesAndLeavesNothing) {
    DeleteFileA(settingsfile().c_str());
    set("KeyBindings", "<F5>", "304,307,0,0");
    set("VeskWindow", "Right", "800");
    set("VeskWindow", "Bottom", "500");
    Vesk v;
    ASSERT_TRUE(v.start(bin));
    uidriver::screenshot(v.frame, work() + "\\vesk11_frame.png");
    auto infront = [&] {
        SetForegroundWindow(v.frame);
        return uidriver::waituntil([&] { return GetForegroundWindow() == v.frame; }, 5000);
    };
    ASSERT_TRUE(infront());

    press(VK_F5, true);
    EXPECT_TRUE(v.boxeswithin(1000).empty()) << "the command comes on the release";
    press(VK_F5, false);
    std::vector<WindowInfo> boxes = v.boxeswithin(10000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Save");

    ASSERT_TRUE(infront());
    press(VK_SHIFT, true);
    press(VK_F5, true);
    press(VK_F5, false);
    boxes = v.boxeswithin(10000);
    press(VK_SHIFT, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Print");

    ASSERT_TRUE(infront());
    press(VK_CONTROL, true);
    press('S', true);
    press('S', false);
    press(VK_CONTROL, false);
    boxes = v.boxeswithin(10000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Save");

    // Saved at the end: the settings and the key table.
    v.command(112);
    EXPECT_EQ(v.exit(), 0u);
    EXPECT_TRUE(v.program.allwindows().empty());
    EXPECT_EQ(value("Options", "Save_on_Exit"), "YES");
    EXPECT_EQ(value("KeyBindings", "<F5>"), "304,307,0,0");
    EXPECT_EQ(value("KeyBindings", "<F1>"), "200,0,0,0");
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
    HWND document = uidriver::waituntil([&] { return FindWindowExA(client, nullptr, "CWIN", nullptr) != nullptr; }, 10000)
                        ? FindWindowExA(client, nullptr, "CWIN", nullptr)
                        : nullptr;
    ASSERT_TRUE(document);
    ASSERT_TRUE(uidriver::type(v.program, document, "x = 1;\r"));
    uidriver::screenshot(v.frame, work() + "\\vesk11_typed.png");
    SetForegroundWindow(v.frame);
    ASSERT_TRUE(uidriver::waituntil([&] { return GetForegroundWindow() == v.frame; }, 5000));
    press(VK_CONTROL, true);
    press('S', true);
    press('S', false);
    press(VK_CONTROL, false);
    EXPECT_TRUE(uidriver::waituntil([&] { return uidriver::readfile(file).find("x = 1;") == 0; }, 10000))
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

}  // namespace
