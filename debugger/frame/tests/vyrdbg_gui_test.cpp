// The Windows debugger driven as a user would drive it, as a whole program
// under Wine: each test starts without the settings file "VYRS11.INI" in
// the Windows folder, starts vyrdbg, talks to its windows through the test
// driver, and reads what the user's actions left: the settings file, the
// output file of `output`, the command log of `record`, the command window.
// Checks of one window go to the in-process window tests instead.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/tests/stop_programs.h"
#include "debugger/views/tests/recursive_program.h"
#include "debugger/views/tests/two_file_program.h"
#include "debugger/views/tests/vars_program.h"
#include "support/tests/test_system.h"
#include "test_files.h"
#include "ui_driver.h"

namespace {

using namespace uidriver;

std::string readinisetting(const std::string& file, const char* section, const char* key) {
    char text[1024] = "";
    GetPrivateProfileStringA(section, key, "(none)", text, sizeof text, file.c_str());
    return text;
}

class Vyrdbg : public ::testing::Test {
protected:
    void SetUp() override {
        // What the test leaves is kept in the artefacts folder: its files,
        // its pictures and the settings file at its end.
        const char* dir = std::getenv("VYR_ARTEFACTS");
        artefacts = dir ? windowspath(dir) + "\\" + testname() : work;
        if (dir) work = artefacts + "\\files";
        ASSERT_TRUE(makefolders(work)) << work;
        DeleteFileA(settingsfile().c_str());
    }
    void TearDown() override { CopyFileA(settingsfile().c_str(), (artefacts + "\\VYRS11.INI").c_str(), FALSE); }

    static std::string testname() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "_" + info->name();
    }

    // Runs vyrdbg with the command line and waits for its frame.
    HWND start(Program& program, const std::string& arguments = "") {
        std::string exe = windowspath(std::string(VY_BIN_DIR) + "/vyrdbg.exe");
        EXPECT_TRUE(program.start("\"" + exe + "\" " + arguments, work));
        return program.waittoplevel("VYR", 30000);
    }

    // A start file holding the lines, run with AUTOCMD as given.
    void startfile(const std::string& lines, bool autocmd = true) {
        writefile(work + "\\start.in", lines);
        setsetting("OPTIONS", "STARTFILE", (work + "\\start.in").c_str());
        setsetting("OPTIONS", "AUTOCMD", autocmd ? "YES" : "NO");
    }

    // Runs vyrdbg with a start file that loads view.o of the work folder;
    // the frame once the command window shows the load ended and, below it,
    // the prompt that follows the start file (until then a command runs
    // inside the file's, and the command log does not hold it), with the
    // command window's edit control.
    HWND startloaded(Program& program, HWND& edit) {
        startfile("load " + work + "\\view.o\n", true);
        HWND frame = start(program);
        if (!frame) return nullptr;
        EXPECT_TRUE(waituntil(
            [&] {
                edit = findchild(frame, "WINCMD");
                if (!edit) return false;
                std::string shown = lf(textof(edit));
                return shown.find("entry point at") != std::string::npos && endsin(shown, "\nVyr>");
            },
            20000));
        return frame;
    }

    // Runs vyrdbg on the program, written as view.o, with the command log
    // of `log` (in the work folder) recording; the frame, or null.
    HWND startrecording(Program& program, HWND& edit, const vy::progbuild::Program& loaded, const std::string& log) {
        vy::progbuild::Built built = vy::progbuild::build(loaded);
        writefile(work + "\\view.o", std::string(built.image.begin(), built.image.end()));
        DeleteFileA((work + "\\" + log).c_str());
        HWND frame = startloaded(program, edit);
        if (frame && edit) {
            EXPECT_TRUE(type(program, edit, "record " + work + "\\" + log + "\r"));
        }
        return edit ? frame : nullptr;
    }

    // The views' two-file program as view.o in the work folder.
    void writeviewprogram() {
        vy::progbuild::Built built = vy::progbuild::build(vy::viewprogram());
        writefile(work + "\\view.o", std::string(built.image.begin(), built.image.end()));
    }

    // Runs vyrdbg on a start file that ends it; its exit status.
    DWORD runtoend(const std::string& arguments = "", DWORD ms = 30000) {
        Program program;
        std::string exe = windowspath(std::string(VY_BIN_DIR) + "/vyrdbg.exe");
        EXPECT_TRUE(program.start("\"" + exe + "\" " + arguments, work));
        EXPECT_TRUE(program.wait(ms)) << "vyrdbg did not end";
        return program.exitcode();
    }

    // The report driver on view.o of the work folder with the requests;
    // its exit status (-1 when it did not run to its end).
    DWORD reportdriver(const std::string& requests) {
        writefile(work + "\\empty.cmd", "");
        Program driver;
        std::string exe = windowspath(std::string(VY_BIN_DIR) + "/vyrreport.exe");
        if (!driver.start("\"" + exe + "\" view.o empty.cmd " + requests, work) || !driver.wait(30000))
            return static_cast<DWORD>(-1);
        return driver.exitcode();
    }

    // Closes the frame as the menu's Exit does and waits for the end.
    void exit(Program& program, HWND frame) {
        sendanswering(program, frame, WM_COMMAND, 117, 0);
        EXPECT_TRUE(program.wait(20000)) << "vyrdbg did not end after Exit";
        EXPECT_EQ(program.exitcode(), 0u);
    }

    std::map<UINT, std::vector<WindowInfo>> answermenu(int half, std::vector<UINT>& ids, Program& program, HWND frame);

    std::string work = "C:\\vyrtest";
    std::string artefacts;
};

// ---------------------------------------------------------------------------
// Start-up, shut-down and the settings file

TEST_F(Vyrdbg, SettingsFileAsTheFrameWritesIt) {
    ASSERT_EQ(GetFileAttributesA(settingsfile().c_str()), INVALID_FILE_ATTRIBUTES) << "a settings file at the start";

    // A first start whose start file quits.
    startfile("quit\n");
    EXPECT_EQ(runtoend(), 0u);
    EXPECT_TRUE(hasline("LayOut", "Save=NO"));
    EXPECT_TRUE(hasline("LayOut", "Status=YES"));
    EXPECT_TRUE(hasline("LayOut", "Buttons=NO"));
    EXPECT_TRUE(hasline("LayOut", "Command=YES")) << "AUTOCMD opened the command window for the start file's echo";
    EXPECT_TRUE(hasline("LayOut", "Registers=NO"));
    EXPECT_TRUE(hasline("Options", "Tile=CASCADE"));
    EXPECT_TRUE(sectionlines("Colors").empty()) << "nothing but the layout is saved without Save=YES";
    // The key bindings are written at every exit: F1 asks for help.
    std::vector<std::string> keys = sectionlines("KeyBindings");
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(keys[0], "<F1>=13001,0,0,0");
    EXPECT_EQ(keys[6], "<F7>=0,0,0,0");
    EXPECT_EQ(keys[11], "<F12>=0,0,0,0");

    // Save Configuration on Exit: colours, fonts and window rectangles.
    setsetting("LayOut", "Save", "YES");
    EXPECT_EQ(runtoend(), 0u);
    EXPECT_TRUE(hasline("LayOut", "Save=YES"));
    std::vector<std::string> colours = sectionlines("Colors");
    ASSERT_EQ(colours.size(), 14u);
    EXPECT_EQ(colours[0], "Assembler=0xffff     /* Color for Assembler Highlihgt */");
    EXPECT_EQ(colours[3], "Source=0xff0000    /* Color for Source Highlight */");
    EXPECT_EQ(colours[7], "Comments=0x8000     /* Color for C Comments */");
    EXPECT_EQ(colours[10], "Preprocessor=0x828282    /* Color for Preprocessor Directives */");
    EXPECT_EQ(colours[13], "Search=0xff00     /* Color for Search */");
    std::vector<std::string> fonts = sectionlines("Fonts");
    ASSERT_EQ(fonts.size(), 8u);
    const std::regex fontline(R"(\w+_Font=-?\d+,-?\d+,-?\d+,-?\d+,\d+,(\d+,){8}[^,]*)");
    EXPECT_EQ(fonts[0].rfind("Assembler_Font=", 0), 0u);
    EXPECT_EQ(fonts[7].rfind("Stack_Font=", 0), 0u);
    for (const std::string& line : fonts) EXPECT_TRUE(std::regex_match(line, fontline)) << line;
    EXPECT_EQ(sectionlines("DisaWindow"),
              (std::vector<std::string>{"Left=20    /* Left side of Disa Window */", "Top=20    /* Top of Disa Window */",
                                        "Right=350    /* Right side of Disa Window */",
                                        "Bottom=100    /* Bottom of Disa Window */"}));
    EXPECT_EQ(sectionlines("RegWindow"),
              (std::vector<std::string>{"Left=0    /* Left side of Register Window */",
                                        "Right=50    /* Right side of Register Window */",
                                        "Top=0    /* Top of Register Window */",
                                        "Bottom=100    /* Bottom of Register Window */"}));
    const std::regex mainline(R"((Left|Top|Right|Bottom)=-?\d+    /\* (Left side of|Top of|Right side of|Bottom of) Main Window \*/)");
    ASSERT_EQ(sectionlines("VyrWindow").size(), 4u);
    for (const std::string& line : sectionlines("VyrWindow")) EXPECT_TRUE(std::regex_match(line, mainline)) << line;
    EXPECT_EQ(sectionlines("CmdWindow").size(), 4u);
    EXPECT_EQ(sectionlines("MonWindow").size(), 4u);
    EXPECT_EQ(sectionlines("StackWindow").size(), 4u);
    // The current-source window's place, stored as the frame closed.
    const std::regex sourceline(R"((Left|Top|Right|Bottom)=(-?\d+)    /\* (Left side of|Top of|Right side of|Bottom of) Source Window \*/)");
    std::vector<std::string> source = sectionlines("SrcWindow");
    ASSERT_EQ(source.size(), 4u);
    int side[4] = {};
    for (int i = 0; i < 4; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(source[static_cast<std::size_t>(i)], m, sourceline)) << source[static_cast<std::size_t>(i)];
        side[i] = std::stoi(m[2].str());
    }
    EXPECT_LT(side[0], side[2]);
    EXPECT_LT(side[1], side[3]);
    EXPECT_EQ(setting("Options", "LOAD_SYMB_ONLY"), "N");
    // No path saved: the current directory (up to 255 characters) became it.
    if (work.size() < 256) {
        EXPECT_EQ(_stricmp(setting("Options", "Path").c_str(), work.c_str()), 0) << setting("Options", "Path");
    }

    // What was written reads back and is written again unchanged.
    std::vector<std::string> before = sectionlines("Colors");
    EXPECT_EQ(runtoend(), 0u);
    EXPECT_EQ(sectionlines("Colors"), before);
    EXPECT_EQ(sectionlines("Fonts"), fonts);

    // A command window saved minimised opens minimised.
    setsetting("LayOut", "Command", "ICONIC");
    setsetting("OPTIONS", "STARTFILE", nullptr);
    {
        Program program;
        HWND frame = start(program);
        ASSERT_NE(frame, nullptr);
        HWND host = nullptr;
        waituntil([&] { return (host = findchild(frame, "CMDHOST")) != nullptr; }, 20000);
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(waituntil([&] { return IsIconic(host) != 0; }, 5000));
        exit(program, frame);
        EXPECT_TRUE(hasline("LayOut", "Command=ICONIC"));
    }
}

// Tiling modes read by their first letter and written in full: a start
// per value.
TEST_F(Vyrdbg, SettingsFileTilingModesByTheirFirstLetter) {
    startfile("quit\n");
    for (auto [value, written] : {std::pair{"vx", "VERTICAL"}, std::pair{"Horizontal", "HORIZONTAL"},
                                  std::pair{"free", "FREE"}, std::pair{"zz", "CASCADE"}, std::pair{"", "CASCADE"}}) {
        setsetting("Options", "Tile", value);
        EXPECT_EQ(runtoend(), 0u);
        EXPECT_EQ(setting("Options", "Tile"), written) << "Tile=" << value;
    }
}

TEST_F(Vyrdbg, IllegalOptionShowsAnErrorBoxAndLoadsNothing) {
    Program program;
    std::string exe = windowspath(std::string(VY_BIN_DIR) + "/vyrdbg.exe");
    ASSERT_TRUE(program.start("\"" + exe + "\" -x prog.s19", work));
    // The box, not the splash window of start-up.
    HWND box = nullptr;
    waituntil(
        [&] {
            std::vector<WindowInfo> boxes = program.dialogs();
            box = boxes.empty() ? nullptr : boxes[0].window;
            return box != nullptr;
        },
        30000);
    ASSERT_NE(box, nullptr) << "no box";
    waituntil([&] { return !boxmessage(box).empty(); }, 5000);
    EXPECT_EQ(textof(box), "Error");
    EXPECT_EQ(boxmessage(box), "Illegal Option: -x prog.s19");
    screenshot(box, artefacts + "\\illegal_option.png");
    answer(box);
    EXPECT_TRUE(waituntil([&] { return !IsWindow(box); }, 5000));
    HWND frame = program.waittoplevel("VYR", 30000);
    ASSERT_NE(frame, nullptr);
    // Nothing was loaded: no further box comes.
    EXPECT_FALSE(waituntil([&] { return !program.dialogs().empty(); }, 1500));
    EXPECT_EQ(textof(frame), "Vyr ");
    exit(program, frame);
}

// ---------------------------------------------------------------------------
// The start file and the output file

TEST_F(Vyrdbg, StartFileRunsAndOutputFileHoldsWhatItPrinted) {
    std::string out = work + "\\out.txt";
    std::string log = work + "\\start.log";
    startfile("output " + out + "\nrecord " + log + "\nrem the echo path\nnosuch 1\nquit\n");
    EXPECT_EQ(runtoend(), 0u);
    EXPECT_EQ(readfile(out), "record " + log + "\nrem the echo path\nnosuch 1\n#error: unknown command: nosuch 1\nquit\n");
    // The command log holds the commands given after it opened, the failed
    // one and the last one too.
    EXPECT_EQ(readfile(log), "rem the echo path\nnosuch 1\nquit\n");

    // The output file is written whether or not the command window opens.
    DeleteFileA(out.c_str());
    WritePrivateProfileStringA("LayOut", nullptr, nullptr, settingsfile().c_str());
    startfile("output " + out + "\nrem no window\nquit\n", false);
    EXPECT_EQ(runtoend(), 0u);
    EXPECT_EQ(readfile(out), "rem no window\nquit\n");
    EXPECT_TRUE(hasline("LayOut", "Command=NO"));
}

TEST_F(Vyrdbg, EvalFromTheStartFileWritesTheEchoAndTheResult) {
    std::string out = work + "\\out.txt";
    startfile("output " + out + "\neval 1+2\nquit\n");
    EXPECT_EQ(runtoend(), 0u);
    EXPECT_EQ(readfile(out), "eval 1+2\n    1+2 = 3\nquit\n");

    // In the saved default integer format; the prompt follows the file,
    // below its last output, which ends no line, so the lines typed next run
    // as typed: the command log holds them as they were typed.
    std::string log = work + "\\typed.log";
    setsetting("Options", "DefIntFormat", "Hexadecimal");
    startfile("output " + out + "\nrecord " + log + "\neval 1+2\nmess \"done\"\n");
    Program program;
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    HWND edit = nullptr;
    waituntil([&] { return (edit = findchild(frame, "WINCMD")) != nullptr; }, 20000);
    ASSERT_NE(edit, nullptr) << "AUTOCMD opens the command window for the start file's echo";
    EXPECT_TRUE(waituntil([&] { return endsin(lf(textof(edit)), "\ndone\nVyr>"); }, 20000)) << lf(textof(edit));
    std::vector<WindowInfo> boxes;
    EXPECT_TRUE(type(program, edit, "eval 4+5\r", &boxes));
    for (const WindowInfo& box : boxes) ADD_FAILURE() << box.title << ": " << box.message;
    EXPECT_TRUE(endsin(lf(textof(edit)), "\ndone\nVyr>eval 4+5\n    4+5 = 0x9\nVyr>")) << lf(textof(edit));
    type(program, edit, "quit\r");
    EXPECT_TRUE(program.wait(20000)) << "quit did not end the debugger";
    EXPECT_EQ(readfile(log), "eval 1+2\nmess \"done\"\neval 4+5\nquit\n");
    std::string printed = "record " + log + "\neval 1+2\n    1+2 = 0x3\nmess \"done\"\ndone";
    EXPECT_EQ(readfile(out).substr(0, printed.size()), printed);
}

// ---------------------------------------------------------------------------
// Loading a program, and what is left after it

TEST_F(Vyrdbg, LoadingAProgramLeaksNoWindowsOrHandlesAndQuitEndsCleanly) {
    writefile(work + "\\prog.s19",
              "S007000070726F6740\nS10AE000862AB7100020FE80\nS105FFFEE0001D\nS5030002FA\n");
    setsetting("LayOut", "Command", "YES");
    Program program;
    HWND frame = start(program, work + "\\prog.s19");
    ASSERT_NE(frame, nullptr);
    HWND edit = nullptr;
    waituntil([&] { return (edit = findchild(frame, "WINCMD")) != nullptr; }, 20000);
    ASSERT_NE(edit, nullptr) << "the saved layout opens the command window";

    // Characters posted behind the load that the command line asked for:
    // once they have run, so has the load. Its boxes are answered.
    for (char c : std::string("rem loaded\r")) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    std::vector<std::string> answered;
    std::set<HWND> seen;
    EXPECT_TRUE(waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs()) {
                if (!seen.insert(d.window).second) continue;
                answered.push_back(d.title + ": " + d.message);
                answer(d.window);
            }
            return lf(textof(edit)).find("rem loaded\nVyr>") != std::string::npos;
        },
        20000));
    for (const std::string& a : answered) std::printf("answered %s\n", a.c_str());

    std::vector<HWND> windows = program.allwindows();
    std::multiset<std::string> classes;
    for (HWND w : windows) classes.insert(classof(w));
    HandleCounts before = handlecounts(program.process());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(type(program, edit, "load " + work + "\\prog.s19\r"));
    std::multiset<std::string> after;
    for (HWND w : program.allwindows()) after.insert(classof(w));
    EXPECT_EQ(after, classes) << "loading left windows behind";
    HandleCounts now = handlecounts(program.process());
    EXPECT_LE(now.user, before.user);
    EXPECT_LE(now.gdi, before.gdi);
    EXPECT_LE(now.kernel, before.kernel + 2) << "kernel handles grow with each load";
    std::printf("windows %zu, USER %lu, GDI %lu, kernel %lu\n", windows.size(), now.user, now.gdi, now.kernel);

    // The picture of the frame with its command window after the loads.
    std::string shown = lf(textof(edit));
    EXPECT_TRUE(endsin(shown, "\nVyr>") && shown.find("Vyr>load " + work + "\\prog.s19\n") != std::string::npos) << shown;
    EXPECT_TRUE(screenshot(frame, artefacts + "\\frame_with_command_window.png")) << "no picture taken";

    type(program, edit, "quit\r");
    EXPECT_TRUE(program.wait(20000)) << "quit did not end the debugger";
    EXPECT_EQ(program.exitcode(), 0u);
}

// ---------------------------------------------------------------------------
// The browsers of a loaded program, and the print spool at the end

TEST_F(Vyrdbg, BrowsersSaveTheirListsAndAnotherRunsSpoolFileStays) {
    vy::progbuild::Built built = vy::progbuild::build(vy::viewprogram());
    writefile(work + "\\view.o", std::string(built.image.begin(), built.image.end()));
    // A print spool that this run did not make: shut-down leaves it.
    writefile(work + "\\VYR_TEMP.VYR", "another run's\n");
    Program program;
    HWND edit = nullptr;
    HWND frame = startloaded(program, edit);
    ASSERT_NE(frame, nullptr);
    // The file list of the loaded program, as the menu asks for it.
    PostMessageA(frame, WM_COMMAND, 640, 0);
    HWND files = nullptr;
    std::set<HWND> seen;
    EXPECT_TRUE(waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs())
                if (seen.insert(d.window).second) answer(d.window);
            for (HWND w : program.allwindows())
                if (classof(w) == "LISTHOST" && textof(w) == "File Browser") files = findchild(w, "LISTWIN");
            return files != nullptr;
        },
        20000));
    ASSERT_NE(files, nullptr);

    // Save of the window's own menu, the name given in the save dialog.
    answerfilewith(work + "\\program.fls");
    sendanswering(program, files, WM_COMMAND, 118, 0);
    EXPECT_EQ(lf(readfile(work + "\\program.fls")), "\n\t\tFiles List\n\n\told.c\n\tutil.c\n\tmain.c\n");
    EXPECT_TRUE(screenshot(GetParent(files), artefacts + "\\file_browser.png")) << "no picture taken";

    exit(program, frame);
    EXPECT_EQ(lf(readfile(work + "\\VYR_TEMP.VYR")), "another run's\n");
}

// The variables of the program's main: a browser that the start file's
// `vars` opens, and the pane of the Show menu in Full mode, whose saved
// file holds its lines without colour or link bytes; the record log holds
// the command.
TEST_F(Vyrdbg, VariablesBrowserFromTheStartFileAndTheFullPaneSaved) {
    vy::progbuild::Built built = vy::progbuild::build(vy::varsprogram());
    writefile(work + "\\vars.o", std::string(built.image.begin(), built.image.end()));
    std::string log = work + "\\vars.log";
    startfile("load " + work + "\\vars.o\nstep\nrecord " + log + "\nvars /A /V\nrecord\n", true);
    Program program;
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    auto view = [&](const std::string& title, const char* cls) -> HWND {
        for (HWND w : program.allwindows())
            if (classof(w) == "VYRHOST" && textof(w) == title) return findchild(w, cls);
        return nullptr;
    };
    std::set<HWND> seen;
    EXPECT_TRUE(waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs())
                if (seen.insert(d.window).second) answer(d.window);
            return view("Current Function Variables Browser", "VYRWIN") != nullptr;
        },
        20000));

    sendanswering(program, frame, WM_COMMAND, 384, 0);
    HWND pane = view("Variables", "VYRVARS");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(screenshot(GetParent(pane), artefacts + "\\variables_pane.png")) << "no picture taken";
    answerfilewith(work + "\\pane.var");
    sendanswering(program, pane, WM_COMMAND, 118, 0);
    std::string saved = lf(readfile(work + "\\pane.var"));
    EXPECT_EQ(saved.substr(0, 20), "    vars in main():\n") << saved;
    EXPECT_NE(saved.find("      at reg. d "), std::string::npos) << saved;
    EXPECT_EQ(saved.find_first_of("\x01\x15\x1a"), std::string::npos) << saved;

    exit(program, frame);
    EXPECT_NE(lf(readfile(log)).find("vars /A /V\n"), std::string::npos) << readfile(log);
}

// ---------------------------------------------------------------------------
// The current-source window's line numbers clicked, in the record log

TEST_F(Vyrdbg, ControlAndShiftOnALineNumberOfTheCurrentSource) {
    writeviewprogram();
    std::string main;
    for (int n = 1; n <= 20; ++n) main += "int line" + std::to_string(n) + ";\n";
    writefile(work + "\\main.c", main);
    // The PC at the entry, main's start: main.c from its first line.
    startfile("path \"" + work + "\"\nrecord " + work + "\\clicks.log\nload " + work + "\\view.o\n");
    Program program;
    HWND source = nullptr;
    // The current-source window once it holds main.c (VWM_GETLINECOUNT).
    auto shown = [&] {
        for (HWND w : program.allwindows())
            if (classof(w) == "VYRHOST" && textof(w) == "Source") source = findchild(w, "VYRWIN");
        return source && SendMessageA(source, 1045, 0, 0) == 20;
    };
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(waituntil(shown, 20000));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(GetScrollPos(source, SB_VERT), 0) << "the top line";
    screenshot(GetParent(source), artefacts + "\\current_source.png");
    // On the number of line 1, the top row: Shift shows its address and
    // runs nothing; Control goes there.
    std::vector<WindowInfo> shift = sendanswering(program, source, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(1, 1));
    ASSERT_EQ(shift.size(), 1u);
    EXPECT_EQ(shift[0].title, "Address of");
    EXPECT_EQ(shift[0].message, "0x8000");
    sendanswering(program, source, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, MAKELPARAM(1, 1));
    exit(program, frame);
    std::string log = lf(readfile(work + "\\clicks.log"));
    EXPECT_NE(log.find("go main.c:1\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("main.c:1:"), std::string::npos) << log;
    EXPECT_EQ(log.find("break"), std::string::npos) << log;
}

// A session saved in one run and started with "-s" in the next: the
// program, the path, the user events and the monitors come back, and the
// command window stands where it stood in free tiling.
TEST_F(Vyrdbg, ASessionSavedInOneRunComesBackInTheNext) {
    vy::progbuild::Built built = vy::progbuild::build(vy::viewprogram());
    writefile(work + "\\view.o", std::string(built.image.begin(), built.image.end()));
    std::string ssn = work + "\\run.ssn";
    RECT before{};
    {
        Program program;
        HWND edit = nullptr;
        HWND frame = startloaded(program, edit);
        ASSERT_NE(frame, nullptr);
        sendanswering(program, frame, WM_COMMAND, 193, 0);   // free tiling
        HWND host = GetParent(GetParent(edit));
        while (host && classof(GetParent(host)) != "MDIClient") host = GetParent(host);
        ASSERT_NE(host, nullptr);
        MoveWindow(host, 20, 30, 420, 200, TRUE);
        GetWindowRect(host, &before);
        EXPECT_TRUE(type(program, edit, "path \"" + work + "\"\rbreak /C:3 main() {x 1}\rwatch @0x8002\r"
                                        "monit 1+2\rsession /s " + ssn + "\r"));
        exit(program, frame);
    }
    EXPECT_EQ(readinisetting(ssn, "Events", "1").substr(0, 18), "break /C:3 main():");
    EXPECT_EQ(readinisetting(ssn, "Monitors", "1"), "monit 1+2");
    EXPECT_EQ(readinisetting(ssn, "Options", "Tile"), "FREE");

    WritePrivateProfileStringA("OPTIONS", "STARTFILE", nullptr, settingsfile().c_str());
    setsetting("Options", "Tile", "Cascade");
    Program program;
    HWND frame = start(program, "-s " + ssn);
    ASSERT_NE(frame, nullptr);
    // The session loads the program before it sets the path: the question
    // for the source file is answered. The prompt comes once the whole
    // session is read.
    HWND edit = nullptr;
    std::set<HWND> seen;
    ASSERT_TRUE(waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs())
                if (seen.insert(d.window).second) answer(d.window);
            edit = findchild(frame, "WINCMD");
            std::string text = edit ? lf(textof(edit)) : "";
            return text.find("entry point at") != std::string::npos && endsin(text, "Vyr>");
        },
        20000));
    std::string again = work + "\\again.ssn";
    EXPECT_TRUE(type(program, edit, "path\rsession /s " + again + "\r"));
    std::string shown = lf(textof(edit));
    EXPECT_NE(shown.find("\"" + work + "\""), std::string::npos) << "the path came back: " << shown;
    // What the restored debugger holds, written again the same way.
    for (const char* key : {"1", "2"}) EXPECT_EQ(readinisetting(again, "Events", key), readinisetting(ssn, "Events", key));
    EXPECT_EQ(readinisetting(again, "Events", "2"), "watch @0x8002");
    EXPECT_EQ(readinisetting(again, "Monitors", "1"), "monit 1+2");
    EXPECT_EQ(readinisetting(again, "Load", "File"), readinisetting(ssn, "Load", "File"));
    HWND host = GetParent(GetParent(edit));
    while (host && classof(GetParent(host)) != "MDIClient") host = GetParent(host);
    ASSERT_NE(host, nullptr);
    RECT after{};
    GetWindowRect(host, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_TRUE(screenshot(frame, artefacts + "\\session_restored.png")) << "no picture taken";
    exit(program, frame);
}

// The work window of the first PERFHOST of this title, or null.
static HWND perfwindow(const Program& program, const std::string& title) {
    for (HWND w : program.allwindows())
        if (classof(w) == "PERFHOST" && textof(w) == title) return findchild(w, "PERFWIN");
    return nullptr;
}

TEST_F(Vyrdbg, AnalysisWindowsSaveAsTheDriverAndALoadClosesThem) {
    vy::progbuild::Built built = vy::progbuild::build(vy::viewprogram());
    writefile(work + "\\view.o", std::string(built.image.begin(), built.image.end()));
    Program program;
    HWND edit = nullptr;
    HWND frame = startloaded(program, edit);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(edit, nullptr);

    // Analyze > Performance > View, Analyze > Chronology > Functions, and a
    // browser beside them.
    for (int id : {1001, 1014, 640}) sendanswering(program, frame, WM_COMMAND, id, 0);
    HWND perf = perfwindow(program, "Performance Analysis");
    ASSERT_NE(perf, nullptr);
    EXPECT_NE(perfwindow(program, "Function Chronology"), nullptr);
    EXPECT_TRUE(screenshot(GetParent(perf), artefacts + "\\performance.png")) << "no picture taken";

    // Save through the real save dialog: the bytes the report driver writes.
    answerfilewith(work + "\\window.prf");
    sendanswering(program, perf, WM_COMMAND, 1004, 0);
    EXPECT_EQ(reportdriver("prf:1010:driver.prf"), 0u);
    std::string saved = readfile(work + "\\window.prf");
    EXPECT_NE(saved.find("Performance for:  WHOLE Application"), std::string::npos) << saved;
    std::ifstream a(work + "\\window.prf", std::ios::binary), b(work + "\\driver.prf", std::ios::binary);
    std::string windowbytes((std::istreambuf_iterator<char>(a)), {}), driverbytes((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(windowbytes, driverbytes);
    EXPECT_EQ(windowbytes.substr(0, 3), "\r\n\r");

    // A load typed in the command window closes them and keeps the browser.
    type(program, edit, "load " + work + "\\view.o\r");
    EXPECT_TRUE(waituntil(
        [&] {
            for (HWND w : program.allwindows())
                if (classof(w) == "PERFHOST") return false;
            return true;
        },
        20000));
    bool browser = false;
    for (HWND w : program.allwindows()) browser = browser || (classof(w) == "LISTHOST" && textof(w) == "File Browser");
    EXPECT_TRUE(browser) << "other children stay";
    exit(program, frame);
}

// The dialog of that title that the program shows, waited for; null when
// none came.
static HWND waitdialog(const Program& program, const std::string& title) {
    HWND found = nullptr;
    waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs())
                if (d.title == title) found = d.window;
            return found != nullptr;
        },
        20000);
    return found;
}

// The dialog that a frame command opens.
static HWND opendialog(const Program& program, HWND frame, int id, const std::string& title) {
    PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
    return waitdialog(program, title);
}

// The MDI child of a host class with its title, and its work window.
static HWND hostedwork(const Program& program, const std::string& hostclass, const std::string& title,
                       const std::string& workclass) {
    for (HWND w : program.allwindows())
        if (classof(w) == hostclass && textof(w) == title) return findchild(w, workclass.c_str());
    return nullptr;
}

static std::string bytesof(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(Vyrdbg, CrossReferenceAndCoverageFromTheMenusSaveAsTheDriverAndALoadKeepsTheCrossReference) {
    vy::progbuild::Program p = vy::viewprogram();
    p.files[0].funcs[0].called = {"helper"};
    vy::progbuild::Built built = vy::progbuild::build(p);
    writefile(work + "\\view.o", std::string(built.image.begin(), built.image.end()));
    Program program;
    HWND edit = nullptr;
    HWND frame = startloaded(program, edit);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(edit, nullptr);

    // Browse > Cross References > Function, "main" typed into its dialog.
    HWND dialog = opendialog(program, frame, 660, "Function Cross Reference");
    ASSERT_NE(dialog, nullptr);
    HWND names = GetDlgItem(dialog, 611);
    SendMessageA(names, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("main"));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(611, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(names));
    PostMessageA(dialog, WM_COMMAND, 601, 0);
    HWND xref = nullptr;
    EXPECT_TRUE(waituntil(
        [&] { return (xref = hostedwork(program, "XREFHOST", "Cross Reference for: main()", "XREFWIN")) != nullptr; },
        20000));
    ASSERT_NE(xref, nullptr);
    EXPECT_TRUE(screenshot(GetParent(xref), artefacts + "\\xref.png")) << "no picture taken";

    // Analyze > Code Coverage > Full, and Variable Usage > Full.
    sendanswering(program, frame, WM_COMMAND, 1400, 0);
    sendanswering(program, frame, WM_COMMAND, 1410, 0);
    HWND cover = hostedwork(program, "COVERHOST", "Full Code Coverage ", "COVERWIN");
    ASSERT_NE(cover, nullptr);
    EXPECT_NE(hostedwork(program, "VUSEHOST", "Full Variable Usage ", "VUSEWIN"), nullptr);
    EXPECT_TRUE(screenshot(GetParent(cover), artefacts + "\\coverage.png")) << "no picture taken";

    // Saved through the real save dialog: the bytes the report driver writes.
    answerfilewith(work + "\\window.cvg");
    sendanswering(program, cover, WM_COMMAND, 118, 0);
    answerfilewith(work + "\\window.xrf");
    sendanswering(program, xref, WM_COMMAND, 118, 0);
    EXPECT_EQ(reportdriver("cvg:8000:driver.cvg xrf:func:driver.xrf:main"), 0u);
    std::string saved = bytesof(work + "\\window.cvg");
    EXPECT_NE(saved.find(" Source File: main.c\r\n\r"), std::string::npos) << saved;
    EXPECT_EQ(saved, bytesof(work + "\\driver.cvg"));
    std::string xrf = bytesof(work + "\\window.xrf");
    EXPECT_NE(xrf.find("main():\r\n       References functions:\r\n            helper() in main.c\r\n"), std::string::npos)
        << xrf;
    EXPECT_EQ(xrf, bytesof(work + "\\driver.xrf"));

    // A load closes the coverage window and keeps the others.
    type(program, edit, "load " + work + "\\view.o\r");
    EXPECT_TRUE(waituntil([&] { return !hostedwork(program, "COVERHOST", "Full Code Coverage ", "COVERWIN"); }, 20000));
    EXPECT_NE(hostedwork(program, "XREFHOST", "Cross Reference for: main()", "XREFWIN"), nullptr);
    EXPECT_NE(hostedwork(program, "VUSEHOST", "Full Variable Usage ", "VUSEWIN"), nullptr);
    exit(program, frame);
}

// An alarm set in its dialog and met by the next step: the dialog works
// on the alarm directly, the step is the command that the menu runs, and
// the record log holds it.
TEST_F(Vyrdbg, APcAlarmSetInItsDialogStopsTheNextStepAndTheLogHoldsTheStep) {
    vy::progbuild::Built built = vy::progbuild::build(vy::viewprogram());
    writefile(work + "\\view.o", std::string(built.image.begin(), built.image.end()));
    std::string log = work + "\\steps.log";
    DeleteFileA(log.c_str());
    Program program;
    HWND edit = nullptr;
    HWND frame = startloaded(program, edit);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(type(program, edit, "record " + log + "\r"));

    // Events > PC Alarm: the program's code as the range, with Break.
    HWND dialog = opendialog(program, frame, 810, "Pc Alarm");
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, 120, "0x8000");
    SetDlgItemTextA(dialog, 130, "0x9000");
    SendMessageA(GetDlgItem(dialog, 220), BM_CLICK, 0, 0);   // &Add
    SendMessageA(GetDlgItem(dialog, 160), BM_CLICK, 0, 0);   // &Break
    EXPECT_TRUE(screenshot(dialog, artefacts + "\\pc_alarm.png")) << "no picture taken";
    SendMessageA(GetDlgItem(dialog, 140), BM_CLICK, 0, 0);   // &OK
    EXPECT_TRUE(waituntil([&] { return !IsWindow(dialog); }, 10000));

    // Debug > Step Instruction: the alarm stops it and says so once.
    sendanswering(program, frame, WM_COMMAND, 204, 0);
    EXPECT_TRUE(waituntil([&] { return textof(edit).find("!!! Pc Alarm !!! ") != std::string::npos; }, 10000))
        << textof(edit);
    exit(program, frame);
    std::string logged = lf(readfile(log));
    EXPECT_NE(logged.find("istep"), std::string::npos) << logged;
}

// The register and stack windows opened by the start file on a recursive
// program that cc11 builds: both follow the stop, the stack command prints
// the stack window's texts, Show > Stack closes it again, and the layout
// saved at the end keeps what was open; the command log holds the path.
TEST_F(Vyrdbg, RegisterAndStackWindowsFromTheStartFileFollowARecursiveProgram) {
    writefile(work + "\\fact.c",
              "int fact(int n)\n{\n    if (n <= 1)\n        return 1;\n    return n * fact(n - 1);\n}\n"
              "int main(void)\n{\n    return fact(3);\n}\n");
    std::string bin = windowspath(VY_BIN_DIR);
    ASSERT_EQ(vytest::system("cd /d \"" + work + "\" && \"" + bin + "\\cc11.exe\" -x -link -o fact.h11 fact.c >cc.txt 2>&1"), 0)
        << readfile(work + "\\cc.txt");
    std::string out = work + "\\stack.out", log = work + "\\windows.log";
    std::string lines = "load " + work + "\\fact.h11\nb fact.c:4\ng\nwregs\nwstack\nstack\n";
    startfile("output " + out + "\nrecord " + log + "\n" + lines);
    Program program;
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(waituntil([&] { return findchild(frame, "REGWIN") && findchild(frame, "STACKWIN"); }, 20000));
    EXPECT_TRUE(screenshot(frame, artefacts + "\\register_and_stack.png")) << "no picture taken";

    sendanswering(program, frame, WM_COMMAND, 330, 0);
    EXPECT_TRUE(waituntil([&] { return !findchild(frame, "STACKWIN"); }, 10000));
    EXPECT_NE(findchild(frame, "REGWIN"), nullptr);
    exit(program, frame);

    EXPECT_NE(lf(readfile(out)).find("\nstack\nfact(1)\nfact(2)\nfact(3)\nmain()\n"), std::string::npos)
        << readfile(out);
    EXPECT_EQ(lf(readfile(log)), lines);
    EXPECT_TRUE(hasline("LayOut", "Registers=YES"));
    EXPECT_TRUE(hasline("LayOut", "Stack=NO"));
}

// The register and stack windows opened by the start file, then a run to
// __halt of a program that calls a function every hundred or so
// instructions, 20,000 times: the windows keep pace with the simulator
// (the time from start to end is printed; only a hang fails) and show the
// stop; the layout saved at the end keeps both.
TEST_F(Vyrdbg, RegisterAndStackWindowsFromTheStartFileThroughARunToHalt) {
    writefile(work + "\\loop.c",
              "unsigned int total;\n"
              "int mix(int a, int b)\n{\n    int i, s = 0;\n"
              "    for (i = 0; i < 3; i++)\n        s += (a ^ i) + (b >> 1);\n    return s;\n}\n"
              "int main(void)\n{\n    unsigned int n;\n"
              "    for (n = 0; n < 20000; n++)\n        total += mix((int)n, (int)total);\n    return 0;\n}\n");
    std::string bin = windowspath(VY_BIN_DIR);
    ASSERT_EQ(vytest::system("cd /d \"" + work + "\" && \"" + bin + "\\cc11.exe\" -x -link -o loop.h11 loop.c >cc.txt 2>&1"), 0)
        << readfile(work + "\\cc.txt");
    std::string out = work + "\\halt.out";
    startfile("output " + out + "\nload " + work + "\\loop.h11\nwregs\nwstack\ng __halt\nx total\nquit\n");
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(runtoend("", 50000), 0u);
    double seconds = static_cast<double>(GetTickCount64() - start) / 1000;
    std::printf("start, wregs, wstack, g __halt of 20,000 calls and quit: %.1f s\n", seconds);
    RecordProperty("seconds", std::to_string(seconds));
    std::string printed = lf(readfile(out));
    EXPECT_NE(printed.find("g __halt\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("x total\n    total = "), std::string::npos) << printed;
    EXPECT_EQ(printed.find("#error"), std::string::npos) << printed;
    EXPECT_TRUE(hasline("LayOut", "Registers=YES"));
    EXPECT_TRUE(hasline("LayOut", "Stack=YES"));
}

// Events whose actions raise interrupts taken inside one another (the
// real-time interrupt's handler enables them) or one after the other, on
// the nest program that cc11 builds, sent from the start file: each run
// reaches main's end with the handlers' counts. A handler's return that
// triggered its event again would raise the interrupt again for ever, the
// run would stay Running and vyrdbg would never reach the start file's quit.
TEST_F(Vyrdbg, InterruptsThatEventsRaiseInsideOrBesideOneAnotherDoNotStorm) {
    writefile(work + "\\n.c", vy::nestprogram);
    std::string bin = windowspath(VY_BIN_DIR);
    ASSERT_EQ(vytest::system("cd /d \"" + work + "\" && \"" + bin + "\\cc11.exe\" -x -link -o n.h11 n.c >cc.txt 2>&1"), 0)
        << readfile(work + "\\cc.txt");
    struct Case {
        const char* meaning;
        const char* lines;
        unsigned rtis, ticks;
    };
    const Case cases[] = {
        {"a handler's line raises one inside the loop's", "w n.c:22 {int @0xfff0}\nw n.c:9 {int @0xffe6}\ng\n", 3, 3},
        {"one action raises one taken inside the other", "w n.c:22 {int @0xfff0; int @0xffe6}\ng\n", 3, 3},
        {"one action raises two taken one after the other", "w n.c:22 {int @0xffe6; int @0xffe4}\ng\n", 0, 6},
        {"one raised by hand inside the handler", "w n.c:22 {int @0xfff0}\nb n.c:9\ng\ndel 2\nint @0xffe6\ng\n", 3,
         1},
    };
    std::string out = work + "\\nest.out";
    std::string lines = "output " + out + "\nload " + work + "\\n.h11\n";
    for (const Case& c : cases)
        lines += "rem " + std::string(c.meaning) + "\nreset\ndel *\n" + c.lines + "x level\nx rtis\nx ticks\n";
    startfile(lines + "quit\n");
    EXPECT_EQ(runtoend(), 0u) << lf(readfile(out));

    std::string printed = lf(readfile(out));
    EXPECT_EQ(printed.find("#error"), std::string::npos) << printed;
    for (const Case& c : cases) {
        std::size_t from = printed.find("rem " + std::string(c.meaning) + "\n");
        ASSERT_NE(from, std::string::npos) << c.meaning << ": not reached\n" << printed;
        std::map<std::string, unsigned long> shown;
        std::smatch m;
        std::string rest = printed.substr(from);
        for (const char* name : {"level", "rtis", "ticks"}) {
            std::regex value("\nx " + std::string(name) + "\n +" + name + " = (0x[0-9a-fA-F]+|\\d+)\n");
            if (std::regex_search(rest, m, value)) shown[name] = std::stoul(m[1].str(), nullptr, 0);
        }
        EXPECT_EQ(shown["level"], 3u) << c.meaning << "\n" << printed;
        EXPECT_EQ(shown["rtis"], c.rtis) << c.meaning << "\n" << printed;
        EXPECT_EQ(shown["ticks"], c.ticks) << c.meaning << "\n" << printed;
    }
}

// ---------------------------------------------------------------------------
// Step-to dialogs, event editors, the events window and a structure browser

TEST_F(Vyrdbg, DialogsAndEditorsRunTheirCommandsAndTheLogHoldsThem) {
    Program program;
    HWND edit = nullptr;
    HWND frame = startrecording(program, edit, vy::viewprogram(), "dialogs.log");
    ASSERT_NE(frame, nullptr);

    // Events > Code Event with only an address, then Events > Browse.
    HWND dialog = opendialog(program, frame, 805, "Code Event Editor");
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, 119, "0x1000");
    SendMessageA(GetDlgItem(dialog, 150), BM_CLICK, 0, 0);
    EXPECT_TRUE(waituntil([&] { return !IsWindow(dialog); }, 10000));
    sendanswering(program, frame, WM_COMMAND, 621, 0);
    HWND events = nullptr;
    EXPECT_TRUE(waituntil(
        [&] {
            for (HWND w : program.allwindows())
                if (textof(w) == "BREAKPOINTS") events = w;
            return events != nullptr;
        },
        10000));
    EXPECT_TRUE(screenshot(frame, artefacts + "\\events_browser.png")) << "no picture taken";

    // Debug > Step Until, "Assembler" and a count: one instruction (last:
    // a dialog opened while a command runs is not the user's top level).
    dialog = opendialog(program, frame, 206, "Step Editor");
    ASSERT_NE(dialog, nullptr);
    SendMessageA(GetDlgItem(dialog, 110), BM_CLICK, 0, 0);
    SetDlgItemTextA(dialog, 107, "1");
    SendMessageA(GetDlgItem(dialog, 120), BM_CLICK, 0, 0);
    EXPECT_TRUE(waituntil([&] { return !IsWindow(dialog); }, 10000));
    EXPECT_TRUE(type(program, edit, "record\r"));
    exit(program, frame);
    std::string logged = lf(readfile(work + "\\dialogs.log"));
    EXPECT_NE(logged.find("istep 1\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("break  @0x1000 {}\n"), std::string::npos) << logged;
}

// A monitor and an array typed in the command window: the monitors window
// opens and closes by its menu item, `x` opens an array browser, and the
// log holds what was typed.
TEST_F(Vyrdbg, MonitorsAndBrowsersFollowTypedCommands) {
    vy::progbuild::Program p = vy::viewprogram();
    p.files[0].globals = {vy::progbuild::var("total", 6, 0x300, 24), vy::progbuild::var("arr", 6, 0x310, 0xC0000000 | 24, {3})};
    Program program;
    HWND edit = nullptr;
    HWND frame = startrecording(program, edit, p, "views.log");
    ASSERT_NE(frame, nullptr);
    auto titled = [&](const std::string& prefix) {
        HWND found = nullptr;
        for (HWND w : program.allwindows())
            if (textof(w).rfind(prefix, 0) == 0) found = w;
        return found;
    };
    EXPECT_TRUE(type(program, edit, "monit total\r"));
    EXPECT_TRUE(waituntil([&] { return titled("monitors") != nullptr; }, 10000)) << "a monitor opens the window";
    EXPECT_TRUE(screenshot(frame, artefacts + "\\monitors.png")) << "no picture taken";
    sendanswering(program, frame, WM_COMMAND, 340, 0);
    EXPECT_TRUE(waituntil([&] { return titled("monitors") == nullptr; }, 10000)) << "Monitors closes it";
    EXPECT_TRUE(type(program, edit, "eval arr\r"));
    EXPECT_EQ(titled("arr  [0x310  ] (Time: "), nullptr) << "typed in the command window, the array prints inline";
    EXPECT_TRUE(type(program, edit, "record\r"));
    exit(program, frame);
    EXPECT_EQ(lf(readfile(work + "\\views.log")), "monit total\neval arr\nrecord\n");
}

// ---------------------------------------------------------------------------
// Source trace from the menus

// Begin, typed steps, Stop and View give the frame the replay menu; the
// replay's moves and Quit add nothing to the command log, and after Quit
// the PC and the time are the live ones; View again and Exit leave the
// replay before the frame closes.
TEST_F(Vyrdbg, SourceTraceFromTheMenusReplaysAndQuitGivesTheLiveStateBack) {
    writefile(work + "\\fact.c", vy::recursiveprogram);
    std::string bin = windowspath(VY_BIN_DIR);
    ASSERT_EQ(vytest::system("cd /d \"" + work + "\" && \"" + bin + "\\cc11.exe\" -x -link -o fact.h11 fact.c >cc.txt 2>&1"), 0)
        << readfile(work + "\\cc.txt");
    std::string out = work + "\\trace.out", log = work + "\\trace.log";
    DeleteFileA(log.c_str());
    startfile("output " + out + "\nload " + work + "\\fact.h11\nb main()\ng\ndel *\nrecord " + log + "\n");
    Program program;
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    HWND edit = nullptr;
    ASSERT_TRUE(waituntil([&] { return (edit = findchild(frame, "WINCMD")) && endsin(lf(textof(edit)), "\nVyr>"); }, 20000));
    // The menus are the program's own: their handles are compared here.
    HMENU framemenu = GetMenu(frame);

    sendanswering(program, frame, WM_COMMAND, 1020, 0);
    for (const char* line : {"step\r", "step\r", "step\r", "x $pc\r", "x $time\r"}) EXPECT_TRUE(type(program, edit, line));
    sendanswering(program, frame, WM_COMMAND, 1021, 0);
    EXPECT_TRUE(sendanswering(program, frame, WM_COMMAND, 1022, 0).empty());
    EXPECT_NE(GetMenu(frame), framemenu) << "the replay menu";
    EXPECT_TRUE(waituntil([&] { return findchild(frame, "WINCMD") == nullptr; }, 10000)) << "300 closes the command window";
    for (int id : {1024, 1024, 1025, 1027, 1026}) sendanswering(program, frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
    EXPECT_TRUE(screenshot(frame, artefacts + "\\trace_replay_frame.png")) << "no picture taken";
    sendanswering(program, frame, WM_COMMAND, 1030, 0);
    EXPECT_EQ(GetMenu(frame), framemenu);
    ASSERT_TRUE(waituntil([&] { return (edit = findchild(frame, "WINCMD")) != nullptr; }, 10000)) << "300 sent again";
    for (const char* line : {"x $pc\r", "x $time\r"}) EXPECT_TRUE(type(program, edit, line));

    // Closing the frame during replay leaves it first.
    sendanswering(program, frame, WM_COMMAND, 1022, 0);
    EXPECT_NE(GetMenu(frame), framemenu);
    exit(program, frame);

    EXPECT_EQ(lf(readfile(log)), "step\nstep\nstep\nx $pc\nx $time\nx $pc\nx $time\n");
    std::string printed = lf(readfile(out));
    std::size_t pc = printed.find("$pc = "), time = printed.find("$time = ");
    ASSERT_NE(pc, std::string::npos) << printed;
    ASSERT_NE(time, std::string::npos) << printed;
    std::string pcline = printed.substr(pc, printed.find('\n', pc) - pc);
    std::string timeline = printed.substr(time, printed.find('\n', time) - time);
    EXPECT_NE(printed.find(pcline, pc + 1), std::string::npos) << "the live PC after Quit\n" << printed;
    EXPECT_NE(printed.find(timeline, time + 1), std::string::npos) << "the live time after Quit\n" << printed;
}

// ---------------------------------------------------------------------------
// Every command of the frame menu reaches the dispatcher

// The command ids of the frame menu, read from the program's resources.
void menuids(HMENU menu, std::vector<UINT>& ids) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) menuids(sub, ids);
        else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1)) ids.push_back(id);
    }
}

// The commands of the menu bar, the first or the second half of them, each
// sent once to a debugger of its own (the commands take the time): at most
// one window answers each; what answered, by id. The menu's commands are
// in `ids`.
std::map<UINT, std::vector<WindowInfo>> Vyrdbg::answermenu(int half, std::vector<UINT>& ids, Program& program,
                                                            HWND frame) {
    std::string exe = windowspath(std::string(VY_BIN_DIR) + "/vyrdbg.exe");
    HMODULE resources = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(resources, nullptr);
    HMENU menu = resources ? LoadMenuA(resources, "MDIVYRMENU") : nullptr;
    EXPECT_NE(menu, nullptr);
    if (menu) menuids(menu, ids);
    DestroyMenu(menu);
    if (resources) FreeLibrary(resources);
    EXPECT_GT(ids.size(), 150u);

    std::ofstream log(artefacts + "\\menu_commands.txt");
    std::map<UINT, std::vector<WindowInfo>> answers;
    const std::size_t middle = ids.size() / 2;
    for (std::size_t i = half ? middle : 0; i < (half ? ids.size() : middle); ++i) {
        const UINT id = ids[i];
        // The help files (none here), the DOS shell (it would stay open),
        // Exit and the web browser are left out.
        if ((id >= 13001 && id <= 13003) || id == 1307 || id == 117 || id == 14000) continue;
        DWORD began = GetTickCount();
        // Go, with nothing loaded, runs on through the commands after it
        // (they meet a running target): its send is not waited out for the
        // twenty seconds a command may take, only for the box it might open.
        DWORD bound = id == 201 ? 2000 : 20000;
        std::vector<WindowInfo> answered = sendanswering(program, frame, WM_COMMAND, id, 0, bound);
        EXPECT_TRUE(program.running()) << "command " << id << " ended the debugger";
        if (!program.running()) break;
        EXPECT_LE(answered.size(), id == 208 ? 2u : 1u) << "command " << id;   // 208 runs two commands
        log << id << " (" << GetTickCount() - began << " ms)";
        for (const WindowInfo& a : answered) log << "  [" << a.title << "] " << a.message;
        log << "\n";
        answers[id] = answered;
    }

    // What some commands answer, checked in the half that sent them; each
    // is a command of the menu.
    auto answer = [&](UINT id) {
        return answers[id].empty() ? std::string("none") : answers[id][0].title + ": " + answers[id][0].message;
    };
    const std::pair<UINT, const char*> expected[] = {
        {201, "none"},  // go reports in the command window
        {310, "none"},  // the register window opens
        {340, "none"},  // the monitors window opens
        {1301, "Tool Edit"},
        {1304, "Error: No current file"},
        {1306, "Error: No Build Command"},
        {111, "none"},
        {113, "About Vyr"},
        {401, "the font dialog"},
        {411, "the colour dialog"},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "command " << id;
        if (!answers.count(id)) continue;
        if (id == 1301 || id == 113) {
            EXPECT_EQ(answers[id].size(), 1u) << id;
            if (!answers[id].empty()) EXPECT_EQ(answers[id][0].title, text);
        } else if (id == 401 || id == 411) {
            EXPECT_EQ(answers[id].size(), 1u) << text;
        } else {
            EXPECT_EQ(answer(id), text) << "command " << id;
        }
    }
    return answers;
}

TEST_F(Vyrdbg, EveryMenuCommandOfTheSecondHalfIsAnswered) {
    Program program;
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    std::vector<UINT> ids;
    std::map<UINT, std::vector<WindowInfo>> answers = answermenu(1, ids, program, frame);
    ASSERT_TRUE(program.running());
    exit(program, frame);
    if (answers.count(463)) {   // Binary, the last of the radix commands
        EXPECT_EQ(setting("Options", "DefIntFormat"), "Binary") << "the last radix command chosen";
    }
}

TEST_F(Vyrdbg, EveryMenuCommandOfTheFirstHalfIsAnswered) {
    Program program;
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    std::vector<UINT> ids;
    std::map<UINT, std::vector<WindowInfo>> answers = answermenu(0, ids, program, frame);
    ASSERT_TRUE(program.running());

    // Toggles: the status bar and the command window, each twice.
    for (const char* classname : {"msctls_statusbar32", "WINCMD"}) {
        UINT id = std::string(classname) == "WINCMD" ? 300 : 390;
        bool shown = findchild(frame, classname) != nullptr;
        sendanswering(program, frame, WM_COMMAND, id, 0);
        EXPECT_EQ(findchild(frame, classname) != nullptr, !shown) << classname;
        sendanswering(program, frame, WM_COMMAND, id, 0);
        EXPECT_EQ(findchild(frame, classname) != nullptr, shown) << classname;
    }

    // The help line of the status bar follows the menu selection.
    if (!findchild(frame, "msctls_statusbar32")) sendanswering(program, frame, WM_COMMAND, 390, 0);
    HWND status = findchild(frame, "msctls_statusbar32");
    ASSERT_NE(status, nullptr);
    struct Selection {
        WPARAM wparam;
        LPARAM menu;
        const char* help;
    };
    for (const Selection& s : {Selection{MAKEWPARAM(201, MF_STRING), 1, " Go. Resume Execution "},
                               Selection{MAKEWPARAM(180, MF_STRING), 1, " Command "},
                               Selection{MAKEWPARAM(117, MF_STRING), 1, " Exit Vyr "},
                               Selection{MAKEWPARAM(0, 0xFFFF), 0, " Command "}}) {
        sendanswering(program, frame, WM_MENUSELECT, s.wparam, s.menu);
        EXPECT_EQ(textof(status), s.help);
    }

    // A command id with a notification code in its high word is not the
    // plug-in's, and the dispatcher gives it to the default processing.
    EXPECT_TRUE(sendanswering(program, frame, WM_COMMAND, MAKEWPARAM(9100, 1), 0).empty());
    exit(program, frame);
    if (answers.count(463)) {   // Binary, the last of the radix commands
        EXPECT_EQ(setting("Options", "DefIntFormat"), "Binary") << "the last radix command chosen";
    }
}

// ---------------------------------------------------------------------------
// The libraries outside the debugger, as stand-ins in the program's folder

// A stand-in's log as its lines.
std::vector<std::string> loglines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(lf(text));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(Vyrdbg, OutsideLibrariesBindAtTheStartHearTheTargetAndLetGoAtTheEnd) {
    std::string standins = windowspath(std::string(VY_BIN_DIR) + "/standins");
    for (const char* dll : {"vyrrtk.dll", "vyramc.dll"})
        ASSERT_TRUE(CopyFileA((standins + "\\" + dll).c_str(), (work + "\\" + dll).c_str(), FALSE)) << dll;
    for (const char* log : {"vyrrtk.log", "vyramc.log"}) DeleteFileA((work + "\\" + log).c_str());
    writefile(work + "\\ports.iod", "Ports\nB 1000,PORTA\n");
    writeviewprogram();
    startfile("load " + work + "\\view.o\nstep\n", true);
    Program program;
    HWND frame = start(program);
    ASSERT_NE(frame, nullptr);
    HWND edit = nullptr;
    ASSERT_TRUE(waituntil(
        [&] {
            edit = findchild(frame, "WINCMD");
            return edit && endsin(lf(textof(edit)), "\nVyr>");
        },
        20000));

    // The Rhapsody link connects; with an ".iod" file here the plug-in
    // stays and 9100 opens its selection.
    sendanswering(program, frame, WM_COMMAND, 9200, 0);
    PostMessageA(frame, WM_COMMAND, 9100, 0);
    HWND selection = nullptr;
    EXPECT_TRUE(waituntil(
        [&] {
            for (const WindowInfo& d : program.dialogs())
                if (d.title == "Select I/O Module") selection = d.window;
            return selection != nullptr;
        },
        10000));
    if (selection) answer(selection);
    EXPECT_TRUE(type(program, edit, "step\r"));
    type(program, edit, "quit\r");
    EXPECT_TRUE(program.wait(20000)) << "quit did not end the debugger";

    std::vector<std::string> kernel = loglines(readfile(work + "\\vyrrtk.log"));
    ASSERT_GE(kernel.size(), 4u);
    EXPECT_EQ(kernel.front().rfind("Init ", 0), 0u) << "at start-up";
    auto reset = std::find(kernel.begin(), kernel.end(), "Reset");
    auto update = std::find(kernel.begin(), kernel.end(), "Update");
    EXPECT_TRUE(reset != kernel.end() && update != kernel.end() && reset < update) << "Reset before a load, Update after a step";
    EXPECT_EQ(kernel.back(), "Exit") << "at shut-down";
    std::vector<std::string> amc = loglines(readfile(work + "\\vyramc.log"));
    ASSERT_GE(amc.size(), 4u);
    EXPECT_EQ(amc[0].rfind("Init ", 0), 0u);
    EXPECT_NE(std::find(amc.begin(), amc.end(), "CommInit"), amc.end());
    auto running = std::find(amc.begin(), amc.end(), "Running");
    EXPECT_TRUE(running != amc.end() && std::find(running, amc.end(), "Stopped") != amc.end());
}

TEST_F(Vyrdbg, TheSplashStaysTwoSecondsAndWithoutAnIodFileThePluginIsFreed) {
    Program program;
    std::string exe = windowspath(std::string(VY_BIN_DIR) + "/vyrdbg.exe");
    ASSERT_TRUE(program.start("\"" + exe + "\"", work));
    // The splash: a dialog with no title and no controls, told by the title
    // the system keeps, since a message to it waits until start-up is over.
    HWND splash = nullptr;
    ASSERT_TRUE(waituntil(
        [&] {
            for (HWND w : program.toplevel()) {
                WCHAR title[2] = L"";
                if (classof(w) == "#32770" && !GetWindow(w, GW_CHILD) && InternalGetWindowText(w, title, 2) == 0)
                    splash = w;
            }
            return splash != nullptr;
        },
        30000));
    // Seen from its first sight to its end by the test's clock: start-up
    // keeps it two seconds at the least, centred, at least half the desktop.
    DWORD from = GetTickCount();
    RECT r;
    GetWindowRect(splash, &r);
    Sleep(500);   // painted by now
    screenshot(splash, artefacts + "\\splash.png");
    EXPECT_TRUE(waituntil([&] { return !IsWindow(splash); }, 30000));
    EXPECT_GE(GetTickCount() - from, 1900u);
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_GE(r.right - r.left, cx / 2 - 32);
    EXPECT_GE(r.bottom - r.top, cy / 2 - 32);
    EXPECT_LE(std::abs(r.left + r.right - cx), 1);
    EXPECT_LE(std::abs(r.top + r.bottom - cy), 1);
    HWND frame = program.waittoplevel("VYR", 30000);
    ASSERT_NE(frame, nullptr);
    std::vector<WindowInfo> boxes = sendanswering(program, frame, WM_COMMAND, 9100, 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front().title;
    Sleep(500);
    for (const WindowInfo& d : program.dialogs()) EXPECT_NE(d.title, "Select I/O Module");
    exit(program, frame);
}

}  // namespace
