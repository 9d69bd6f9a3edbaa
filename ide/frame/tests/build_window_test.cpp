// The build's windows in the frame's own process: the progress and status
// boxes while a tool runs ("slowtool" writes its lines to standard error,
// sleeps and ends with a given status), Cancel, the temporary output shown
// read-only, and the error window with the errors shown in the documents.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <thread>

#include "ide/frame/build_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_run.h"
#include "ide/project/error_lines.h"
#include "ide/project/project.h"
#include "ide/project/runner.h"
#include "test_files.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace {

using vesktest::activechild;
using vesktest::enabled;
using vesktest::lowered;
using vesktest::shown;

using namespace windowtest;

std::string programfolder() {
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    return path.substr(0, path.rfind('\\'));
}

// slowtool's command line: its status, its sleep and the lines it writes.
std::string slowtool(int status, int milliseconds, const std::string& lines = "") {
    return "\"" + programfolder() + "\\slowtool.exe\" " + std::to_string(status) + " " + std::to_string(milliseconds) +
           (lines.empty() ? "" : " " + lines);
}

// The documents open in the MDI client, the error window left out.
std::vector<HWND> documents() {
    std::vector<HWND> found;
    for (HWND w = GetWindow(vesk::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (vesk::IsDocumentWindow(w)) found.push_back(w);
    return found;
}

// A project of a C source and an assembler source in a folder of the
// test's own, which is current while the test runs.
class BuildWindows : public WindowTest {
protected:
    vesk::ProjectRecord* project = nullptr;
    std::string dir;
    char saved[MAX_PATH] = "";

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = work() + "\\" + info->name();
        CreateDirectoryA(dir.c_str(), nullptr);
        GetCurrentDirectoryA(sizeof saved, saved);
        SetCurrentDirectoryA(dir.c_str());
        DeleteFileA("VESK.ERR");
        uidriver::writefile(dir + "\\main.c", "int main(void)\n{\n\treturn twice(3);\n}\n");
        uidriver::writefile(dir + "\\start.s", "\trts\n");
        project = vesk::NewProjectRecord();
        project->Flags |= vesk::REAL_PROJECT;
        project->Name = "demo";
        project->ExecName = "prog.h11";
        project->Directory = dir;
        project->Compiler.Cmd = slowtool(0, 0);
        project->Assembler.Cmd = slowtool(0, 0);
        for (const char* name : {"start.s", "main.c"}) {
            vesk::ProjectFile& f = project->Files.emplace_back();
            f.FileName = name;
            f.Kind = vesk::filekind(name);
            f.Exists = 1;
            f.OutOfDate = 1;
        }
        vesk::set_current_project(project);
        vesk::flags.errordocked = true;
        answered();
    }
    void TearDown() override {
        leave("");
        vesk::ClearErrors();
        for (HWND w : documents()) SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
        vesk::set_current_project(&vesk::default_project());
        vesk::FreeProject(project);
        SetCurrentDirectoryA(saved);
        pump();
        answered();
    }

    // A file of the folder in a document window (its full path).
    HWND open(const std::string& name) {
        HWND w = vesk::LoadTextFile(name, dir + "\\" + name, false, 0);
        pump();
        return w;
    }
    static const vesk::DocModel& doc(HWND w) { return vesk::DocumentOf(w)->doc; }
    static std::string selected(HWND w) {
        const vesk::DocModel& d = doc(w);
        if (!d.selectionShown) return "none";
        return std::to_string(d.selStartLine + 1) + ":" + std::to_string(d.selStartCol) + "-" +
               std::to_string(d.selEndLine + 1) + ":" + std::to_string(d.selEndCol);
    }
};

class VeskBuild : public BuildWindows {};

// What a progress box showed while its tool ran.
struct Seen {
    std::string title, command;
    int step = 0, total = 0, red = 0, width = 0;
    bool gauge = false;
};

// Runs `act` while a box of this caption is watched from another thread:
// its texts and gauge are read when it shows, then Cancel is pressed.
Seen cancelled(const std::string& caption, const std::function<void()>& act) {
    Seen seen;
    bool found = WindowTest::dialog(caption, act, [&](HWND box) {
        uidriver::waituntil([&] { return !uidriver::textof(GetDlgItem(box, 104)).empty(); }, 5000);
        seen.title = uidriver::textof(GetDlgItem(box, 100));
        seen.command = uidriver::textof(GetDlgItem(box, 104));
        seen.step = vesk::ProgressStep();
        seen.total = vesk::ProgressTotal();
        if (HWND gauge = GetDlgItem(box, 101)) {
            seen.gauge = true;
            Picture p = Picture::onscreen(gauge);
            seen.width = p.width();
            for (int x = 0; x < p.width(); ++x) seen.red += p.at(x, p.height() / 2) == RGB(255, 0, 0);
        }
        Picture::onscreen(box, true).save(WindowTest::work() + "\\box_" + caption + ".png");
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, 102)));
        uidriver::waituntil([&] { return !IsWindow(box); }, 20000);
    });
    EXPECT_TRUE(found) << caption;
    return seen;
}

TEST_F(VeskBuild, CancelInTheMakeBoxEndsTheSlowStepAndShowsTheGaugeAndTheLongCommand) {
    // The assembler's step, the first of three, sleeps; its command is
    // longer than the box shows.
    std::string padding(40, 'p');
    project->Assembler.Cmd = slowtool(0, 30000, padding);
    std::string line = project->Assembler.Cmd + " \"start.s\"";
    ASSERT_GT(line.size(), 80u);
    // A run before left its errors in the error window.
    uidriver::writefile(dir + "\\VESK.ERR", "#error ccparse main.c:1 the run before\n");
    vesk::CountErrors();
    ASSERT_NE(vesk::ErrorWindow(), nullptr);
    DWORD began = GetTickCount();
    int result = -1;
    Seen seen = cancelled("Make Project", [&] { result = vesk::BuildProject(false); });
    EXPECT_EQ(result, 0);
    DWORD took = GetTickCount() - began;
    std::vector<WindowInfo> shown = answered();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Warning");
    EXPECT_EQ(shown[0].message, "BUILD Aborted");
    EXPECT_LT(took, 20000u) << "Cancel ends the child";
    EXPECT_EQ(seen.title, "Assembling start.s");
    EXPECT_EQ(seen.command, "..." + line.substr(line.size() - 72));
    EXPECT_EQ(seen.step, 1);
    EXPECT_EQ(seen.total, 3);
    ASSERT_TRUE(seen.gauge);
    EXPECT_NEAR(seen.red, seen.width / 3, 3) << "one step of three in red";
    EXPECT_EQ(vesk::ProgressBoxWindow(), nullptr);
    EXPECT_EQ(vesk::ErrorWindow(), nullptr) << "the errors of the run before";
    EXPECT_EQ(vesk::StatusText(0), "BUILD Aborted") << "the left field keeps the cancelled step's text";
    EXPECT_EQ(vesk::StatusText(1), "BUILD Aborted");
    EXPECT_EQ(uidriver::readfile(dir + "\\VESKBLD.BAT"), line + "\n");
}

// Cancel ends the whole run: the tool and a pass it started, which waits
// (a compile driver's pass), are ended together, and nothing of the run
// goes on behind the environment.
TEST_F(VeskBuild, CancelInTheMakeBoxEndsThePassTheToolStarted) {
    project->Assembler.Cmd = slowtool(0, 30000, "-pass pass.pid");
    const std::string pidfile = dir + "\\pass.pid";
    int result = -1;
    bool found = dialog("Make Project", [&] { result = vesk::BuildProject(false); }, [&](HWND box) {
        uidriver::waituntil([&] { return !uidriver::readfile(pidfile).empty(); }, 20000);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, 102)));
        uidriver::waituntil([&] { return !IsWindow(box); }, 20000);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(result, 0);
    std::vector<WindowInfo> boxes = answered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "BUILD Aborted");
    const std::string pid = uidriver::readfile(pidfile);
    ASSERT_FALSE(pid.empty());
    HANDLE pass = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(std::stoul(pid)));
    if (pass) {
        bool ended = WaitForSingleObject(pass, 10000) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << "the pass is still running";
        if (!ended) TerminateProcess(pass, 1);
        CloseHandle(pass);
    }
}

TEST_F(VeskBuild, CancelInTheStatusBoxOfACompileWarnsCommandAborted) {
    project->Compiler.Cmd = slowtool(0, 30000);
    HWND main = open("main.c");
    ASSERT_TRUE(main);
    vesk::SetMiddleStatus("before");
    std::vector<WindowInfo> boxes;
    DWORD began = GetTickCount();
    Seen seen = cancelled("Status", [&] { boxes = shown(310); });
    EXPECT_LT(GetTickCount() - began, 20000u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Command Aborted");
    EXPECT_EQ(seen.title, " Compiling " + lowered(dir + "\\main.c"));
    EXPECT_FALSE(seen.gauge) << "the status box has no gauge";
    EXPECT_EQ(vesk::ProgressBoxWindow(), nullptr);
    EXPECT_EQ(vesk::StatusText(1), "Command Aborted") << "no success reported, no errors counted";
    EXPECT_EQ(vesk::ErrorWindow(), nullptr);
}

TEST_F(VeskBuild, ClosingTheStatusBoxLetsTheCommandFinish) {
    project->Compiler.Cmd = slowtool(0, 1500);
    HWND main = open("main.c");
    ASSERT_TRUE(main);
    vesk::SetMiddleStatus("before");
    std::vector<WindowInfo> boxes;
    bool closed = false;
    ASSERT_TRUE(dialog("Status", [&] { boxes = shown(310); },
                       [&](HWND box) {
                           PostMessageA(box, WM_CLOSE, 0, 0);
                           closed = uidriver::waituntil([&] { return !IsWindow(box); }, 1000);
                       }));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(vesk::StatusText(1), "No Errors") << "the compile ran to its end";
    EXPECT_EQ(vesk::ProgressBoxWindow(), nullptr);
}

TEST_F(VeskBuild, CompilesWithoutErrorsAMissingToolAndTheErrorWindowsOwnCompile) {
    HWND main = open("main.c");
    ASSERT_TRUE(main);
    leave("Status");  // the box that shows while the tool runs
    // A tool that writes no "#error" line, whatever its status, opens no
    // error window.
    const struct {
        int status;
        const char* middle;
    } quiet[] = {{0, "No Errors"}, {3, " Error(s) Found "}};
    for (auto q : quiet) {
        project->Compiler.Cmd = slowtool(q.status, 0, "\"just a note\"");
        std::vector<WindowInfo> boxes = shown(310);
        EXPECT_TRUE(boxes.empty()) << q.status;
        EXPECT_EQ(vesk::StatusText(1), q.middle) << q.status;
        EXPECT_EQ(vesk::ErrorWindow(), nullptr) << q.status;
        EXPECT_NE(uidriver::readfile(dir + "\\VESK.ERR").find("just a note"), std::string::npos);
    }
    // A missing tool: the runner's box, and the old errors are not read.
    uidriver::writefile(dir + "\\VESK.ERR", "#error ccparse main.c:1 old\n");
    project->Compiler.Cmd = "no_such_compiler_zq";
    std::vector<WindowInfo> boxes = shown(310);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "Create process: no_such_compiler_zq \"" + lowered(dir + "\\main.c") +
                                    "\" failed. Check your compiler installation.");
    EXPECT_EQ(vesk::ErrorWindow(), nullptr);
    EXPECT_EQ(vesk::StatusText(1), "Not Run") << "never the No Errors of the compile before";
}

// The visible top-level windows of other processes that come while `act`
// runs (a tool's console window), by class name.
std::vector<std::string> otherwindowsduring(const std::function<void()>& act) {
    struct Seen {
        std::vector<HWND> before;
        std::vector<std::string> classes;
        std::vector<HWND> found;
    } seen;
    auto visible = [](HWND w, LPARAM lp) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (IsWindowVisible(w) && process != GetCurrentProcessId())
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
        return TRUE;
    };
    EnumWindows(visible, reinterpret_cast<LPARAM>(&seen.before));
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            std::vector<HWND> now;
            EnumWindows(visible, reinterpret_cast<LPARAM>(&now));
            for (HWND w : now) {
                if (std::find(seen.before.begin(), seen.before.end(), w) != seen.before.end() ||
                    std::find(seen.found.begin(), seen.found.end(), w) != seen.found.end())
                    continue;
                seen.found.push_back(w);
                char name[64] = "";
                GetClassNameA(w, name, sizeof name);
                seen.classes.push_back(name);
            }
            Sleep(50);
        }
    });
    act();
    done = true;
    watcher.join();
    return seen.classes;
}

TEST_F(VeskBuild, WithShowSubProcsOffNoConsoleWindowShows) {
    HWND main = open("main.c");
    ASSERT_TRUE(main);
    leave("Status");
    // The tool writes how it was asked to show its window, then runs a
    // while: with the setting off (as at start) it is hidden and no window
    // of another program comes up; with it on (command 117) it is shown.
    project->Compiler.Cmd = slowtool(0, 1500, "-show");
    ASSERT_FALSE(vesk::flags.showsubprocs);
    std::vector<std::string> appeared = otherwindowsduring([] { EXPECT_TRUE(shown(310).empty()); });
    EXPECT_TRUE(appeared.empty()) << appeared.front();
    EXPECT_TRUE(uidriver::readfile(dir + "\\VESK.ERR").starts_with("show " + std::to_string(SW_HIDE) + "\n"));
    command(117);
    ASSERT_TRUE(vesk::flags.showsubprocs);
    EXPECT_TRUE(shown(310).empty());
    EXPECT_TRUE(uidriver::readfile(dir + "\\VESK.ERR").starts_with("show " + std::to_string(SW_SHOW) + "\n"));
    command(117);
    EXPECT_FALSE(vesk::flags.showsubprocs);
}

// A report's window is titled with the program and the report, and a
// report shown again replaces its earlier window: one window a report,
// however often the tools run.
TEST_F(VeskBuild, TheObjectInspectorsOutputOpensReadOnlyAndReplacesItsEarlierView) {
    uidriver::writefile(dir + "\\inspected.c", "int main(void) { return 7; }\n");
    ASSERT_EQ(vesk::RunAndWait("\"" + programfolder() + "\\cc11.exe\" -link -o inspected.h11 inspected.c", 0), 0);
    std::string program = dir + "\\inspected.h11";
    EXPECT_EQ(vesk::RunTeskTool(program), 1);
    pump();
    EXPECT_TRUE(answered().empty());
    HWND shown = activechild();
    ASSERT_TRUE(vesk::IsDocumentWindow(shown));
    EXPECT_TRUE(doc(shown).readOnly);
    EXPECT_EQ(uidriver::textof(shown), program + " (Object Inspector) (read only)");
    EXPECT_EQ(lowered(doc(shown).fileName), lowered(dir + "\\TESK.TMP"));
    EXPECT_GT(doc(shown).size(), 3);

    EXPECT_EQ(vesk::RunPirnTool(program), 1);
    EXPECT_EQ(vesk::RunTeskTool(program), 1);
    EXPECT_EQ(vesk::RunPirnTool(program), 1);
    pump();
    EXPECT_TRUE(answered().empty());
    std::vector<std::string> titles;
    for (HWND w : documents()) titles.push_back(uidriver::textof(w));
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{program + " (Hex Conversion) (read only)",
                                                program + " (Object Inspector) (read only)"}));
}

class VeskErrors : public BuildWindows {};

// The error window draws each character in its cell: its current line,
// in one colour, puts its ink where the same line in two colours does
// ("#error" red), in a font whose characters are not all as wide as its
// average one.
TEST_F(VeskErrors, TheCurrentLineAndAColouredOneLineUpInAnyFont) {
    HFONT proportional = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY,
                                     VARIABLE_PITCH | FF_SWISS, "Arial");
    HFONT kept = vesk::sourcefont;
    vesk::sourcefont = proportional;
    uidriver::writefile(dir + "\\VESK.ERR", "#error  ccparse broken\n#error  ccparse broken\n");
    vesk::ShowErrorWindow(true);
    pump();
    HWND errors = vesk::ErrorWindow();
    ASSERT_TRUE(errors);
    const int height = fontcell(errors, proportional).cy;
    Picture p(errors);
    p.save(work() + "\\error_cells.png");
    int differing = 0, inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < p.width(); ++x) {
            bool current = p.at(x, y) != RGB(0, 0, 0), coloured = p.at(x, y + height) != RGB(255, 255, 255);
            differing += current != coloured;
            inked += coloured;
        }
    vesk::ShowErrorWindow(false);
    vesk::sourcefont = kept;
    DeleteObject(proportional);
    EXPECT_GT(inked, 50);
    EXPECT_EQ(differing, 0);
}

TEST_F(VeskErrors, ACompileErrorOpensTheDockedWindowOnTheOpenDocumentWithTheSpanSelected) {
    HWND main = open("main.c");
    ASSERT_TRUE(main);
    project->Compiler.Cmd = slowtool(1, 0, "\"#error ccparse main.c:3(1+6) undefined twice\"");
    RECT clientbefore;
    GetWindowRect(vesk::hwndClient, &clientbefore);
    std::vector<WindowInfo> boxes = shown(310);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(vesk::StatusText(1), " 1 Error(s) found ");
    EXPECT_NE(uidriver::readfile(dir + "\\VESK.ERR").find("#error ccparse main.c:3(1+6) undefined twice"),
              std::string::npos);
    HWND errors = vesk::ErrorWindow();
    ASSERT_TRUE(errors);
    EXPECT_EQ(uidriver::textof(errors), "Errors");
    EXPECT_EQ(GetParent(errors), frame()) << "docked";
    EXPECT_EQ(vesk::DockedErrorWindow(), errors);
    EXPECT_TRUE(vesk::flags.showerrors);
    EXPECT_TRUE(GetMenuState(vesk::mainmenu, 131, MF_BYCOMMAND) & MF_CHECKED);
    // The error named "main.c"; the window that shows it under its full
    // path is the one selected in: after the tab, "return".
    EXPECT_EQ(documents().size(), 1u);
    EXPECT_EQ(activechild(), main);
    EXPECT_EQ(GetFocus(), main);
    EXPECT_EQ(selected(main), "3:8-3:14");
    // The documents above it, the error window under them.
    RECT e, c;
    GetWindowRect(errors, &e);
    GetWindowRect(vesk::hwndClient, &c);
    EXPECT_EQ(c.bottom, e.top);
    EXPECT_LT(c.bottom, clientbefore.bottom);
    EXPECT_GE(e.bottom - e.top, 100);

    vesk::ClearErrors();
    pump();
    EXPECT_EQ(vesk::ErrorWindow(), nullptr);
    EXPECT_FALSE(vesk::flags.showerrors);
    GetWindowRect(vesk::hwndClient, &c);
    EXPECT_EQ(c.bottom, clientbefore.bottom) << "the documents have the whole height again";

    // With "Automatic Errors Toggle" off the errors are counted, and the
    // window waits for command 131.
    command(114);
    EXPECT_FALSE(vesk::flags.automaticerrors);
    EXPECT_TRUE(shown(310).empty());
    EXPECT_EQ(vesk::StatusText(1), " 1 Error(s) found ");
    EXPECT_EQ(vesk::ErrorWindow(), nullptr);
    command(131);
    ASSERT_TRUE(vesk::ErrorWindow());
    EXPECT_EQ(selected(main), "3:8-3:14");
    command(114);
    EXPECT_TRUE(vesk::flags.automaticerrors);
}

// A Tab Width change keeps the current error's span on its characters and
// the status line counts the caret's column with the new width.
TEST_F(VeskErrors, ATabWidthChangeCountsTheErrorsColumnAgain) {
    HWND main = open("main.c");
    ASSERT_TRUE(main);
    uidriver::writefile(dir + "\\VESK.ERR", "#error ccparse main.c:3(1+6) undefined twice\n");
    EXPECT_EQ(vesk::CountErrors(), 1);
    pump();
    ASSERT_EQ(selected(main), "3:8-3:14");
    EXPECT_EQ(vesk::StatusText(2), "Line 3 Col 9 ");
    auto tabwidth = [&](const char* width) {
        ASSERT_TRUE(dialog("Tab Width", [] { command(412); },
                           [&](HWND d) {
                               SetDlgItemTextA(d, 356, width);
                               PostMessageA(d, WM_COMMAND, IDOK, 0);
                           }));
        pump();
    };
    tabwidth("4");
    EXPECT_EQ(selected(main), "3:4-3:10") << "still \"return\"";
    EXPECT_EQ(vesk::StatusText(2), "Line 3 Col 5 ");
    tabwidth("8");
    EXPECT_EQ(selected(main), "3:8-3:14");
    EXPECT_EQ(vesk::StatusText(2), "Line 3 Col 9 ");
}

TEST_F(VeskErrors, NavigationDoubleClicksMissingFilesAndLineZero) {
    uidriver::writefile(dir + "\\prog.s", "\tldaa\t#1\n\trts\n");
    uidriver::writefile(dir + "\\VESK.ERR",
                        "compiling\n"
                        "#error ccparse main.c:2(0+1) first\n"
                        "a note\n"
                        "#error ccasm prog.s:0 second\n"
                        "#error ccparse missing.c:1 third\n");
    HWND main = open("main.c");
    HWND other = open("start.s");
    ASSERT_TRUE(main && other);
    bool toolbar = vesk::hwndToolbar != nullptr;
    if (!toolbar) command(121);  // the toolbar, for its error buttons
    EXPECT_EQ(vesk::CountErrors(), 3);
    pump();
    EXPECT_EQ(vesk::StatusText(1), " 3 Error(s) found ");
    HWND errors = vesk::ErrorWindow();
    ASSERT_TRUE(errors);
    EXPECT_EQ(vesk::errors.currentError, 1);
    EXPECT_EQ(activechild(), main) << "the open document is activated";
    EXPECT_EQ(selected(main), "2:0-2:1");
    for (int c = 132; c <= 135; ++c) {
        EXPECT_TRUE(enabled(c)) << c;
        EXPECT_TRUE(vesk::ToolbarButton(c)) << c;
    }
    // The current error's row inverted, the others on white.
    SIZE cell = fontcell(errors, vesk::sourcefont ? vesk::sourcefont
                                                   : static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
    Picture p(errors);
    Picture::onscreen(frame(), true).save(work() + "\\errors_docked.png");
    EXPECT_EQ(p.at(p.width() - 2, cell.cy * 1 + 1), RGB(0, 0, 0)) << "error row";
    EXPECT_EQ(p.at(p.width() - 2, cell.cy * 0 + 1), RGB(255, 255, 255)) << "text row";

    // Top and Prev at the first error, Next at the last, change nothing.
    for (int c : {132, 135}) {
        EXPECT_TRUE(shown(c).empty()) << c;
        EXPECT_EQ(vesk::errors.currentError, 1) << c;
    }
    EXPECT_TRUE(shown(134).empty());
    EXPECT_EQ(vesk::errors.currentError, 3);
    HWND prog = activechild();
    ASSERT_NE(prog, main);
    EXPECT_EQ(lowered(doc(prog).fileName), lowered(dir + "\\prog.s"));
    EXPECT_EQ(doc(prog).selStartLine, 0) << "line 0 shows line 1";
    EXPECT_EQ(documents().size(), 3u);
    std::vector<WindowInfo> boxes = shown(134);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].message, "Can't Locate File: missing.c");
    EXPECT_TRUE(shown(134).empty());
    EXPECT_EQ(vesk::errors.currentError, 4);

    // Double clicks: a row that is no error, one beyond the last line, an
    // error row.
    auto doubleclick = [&](int row) {
        std::vector<WindowInfo> b;
        send(errors, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, row * cell.cy + 2), &b);
        std::erase_if(b, [](const WindowInfo& w) { return w.title.empty() && w.message.empty(); });
        return b;
    };
    for (int row : {2, 0, 9}) {
        boxes = doubleclick(row);
        ASSERT_EQ(boxes.size(), 1u) << row;
        EXPECT_EQ(boxes[0].message, "Not An Error Line") << row;
    }
    EXPECT_TRUE(doubleclick(1).empty());
    EXPECT_EQ(vesk::errors.currentError, 1);
    EXPECT_EQ(activechild(), main);

    // Typing into the window beeps; closing it takes the buttons and the
    // commands away.
    unsigned beeps = vesk::errorbeeps;
    send(errors, WM_CHAR, 'x', 1);
    EXPECT_EQ(vesk::errorbeeps, beeps + 1);
    command(131);
    EXPECT_EQ(vesk::ErrorWindow(), nullptr);
    for (int c = 132; c <= 135; ++c) {
        EXPECT_FALSE(enabled(c)) << c;
        EXPECT_FALSE(vesk::ToolbarButton(c)) << c;
    }
    if (!toolbar) command(121);
}

// A link error that names an object: the row opens nothing (the object is
// no text to edit), and a double click on it beeps and says why in the
// status bar instead of looking dead.
TEST_F(VeskErrors, ADoubleClickOnAnErrorNamingABinaryFileBeepsAndSaysSo) {
    uidriver::writefile(dir + "\\main.o", std::string("\xcc\x01\x04\x02\x00\x00\x00\x03main.o", 14));
    uidriver::writefile(dir + "\\VESK.ERR",
                        "#error lomar main.o:0 symbol _twice not defined\n"
                        "#error ccparse main.c:3 second\n");
    EXPECT_EQ(vesk::CountErrors(), 2);
    pump();
    HWND errors = vesk::ErrorWindow();
    ASSERT_TRUE(errors);
    vesk::SetLeftStatus(nullptr);
    SIZE cell = fontcell(errors, vesk::sourcefont ? vesk::sourcefont
                                                   : static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
    unsigned beeps = vesk::errorbeeps;
    std::vector<WindowInfo> boxes;
    send(errors, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 2), &boxes);
    std::erase_if(boxes, [](const WindowInfo& w) { return w.title.empty() && w.message.empty(); });
    EXPECT_TRUE(boxes.empty()) << vesktest::described(boxes);
    EXPECT_EQ(vesk::errorbeeps, beeps + 1);
    EXPECT_EQ(vesk::StatusText(0), "Not A Text File: main.o");
    EXPECT_TRUE(documents().empty()) << "the object was opened";
    Picture::onscreen(frame(), true).save(work() + "\\binary_error.png");
    // The next row is a source's: it opens as ever.
    send(errors, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, cell.cy + 2));
    EXPECT_EQ(documents().size(), 1u);
    EXPECT_EQ(vesk::errorbeeps, beeps + 1);
}

TEST_F(VeskErrors, TheWindowKeepsItsHeightAndPlaceDockedAndAsAChild) {
    uidriver::writefile(dir + "\\VESK.ERR", "#error ccparse main.c:1 first\n");
    vesk::CountErrors();
    pump();
    HWND errors = vesk::ErrorWindow();
    ASSERT_TRUE(errors);
    RECT before;
    GetWindowRect(errors, &before);
    RECT frameclient;
    GetClientRect(frame(), &frameclient);
    int space = frameclient.bottom - vesk::toolbarheight - vesk::statusheight;
    EXPECT_EQ(before.bottom - before.top, std::max(space / 8, 100));

    // Sized below 100 pixels, or beyond the space less 100, it keeps to them.
    SetWindowPos(errors, nullptr, 0, 0, before.right - before.left, 20, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    RECT r;
    GetWindowRect(errors, &r);
    EXPECT_EQ(r.bottom - r.top, 100);
    SetWindowPos(errors, nullptr, 0, 0, before.right - before.left, space + 50, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    GetWindowRect(errors, &r);
    EXPECT_EQ(r.bottom - r.top, std::max(space - 100, 100));
    RECT c;
    GetWindowRect(vesk::hwndClient, &c);
    EXPECT_EQ(c.bottom, r.top) << "the documents fit above it";

    // A drag by the caption is refused.
    GetWindowRect(errors, &before);
    POINT caption{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CYFRAME) + 2};
    send(errors, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    send(errors, WM_SYSCOMMAND, SC_MOVE, 0);
    GetWindowRect(errors, &r);
    EXPECT_TRUE(EqualRect(&r, &before));

    // Docking off moves it among the documents, where it cannot be
    // compiled or dragged either.
    command(136);
    EXPECT_FALSE(vesk::flags.errordocked);
    errors = vesk::ErrorWindow();
    ASSERT_TRUE(errors);
    EXPECT_EQ(GetParent(errors), vesk::hwndClient);
    EXPECT_EQ(vesk::DockedErrorWindow(), nullptr);
    SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(errors), 0);
    std::vector<WindowInfo> boxes = shown(310);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Can't Compile ");
    GetWindowRect(errors, &before);
    send(errors, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(before.left + 20, before.top + 5));
    GetWindowRect(errors, &r);
    EXPECT_TRUE(EqualRect(&r, &before));
    GetWindowRect(vesk::hwndClient, &c);
    GetClientRect(frame(), &frameclient);
    EXPECT_EQ(c.bottom - c.top, frameclient.bottom - vesk::toolbarheight - vesk::statusheight);
    command(136);
    EXPECT_TRUE(vesk::flags.errordocked);
    EXPECT_EQ(GetParent(vesk::ErrorWindow()), frame());
}

}  // namespace
