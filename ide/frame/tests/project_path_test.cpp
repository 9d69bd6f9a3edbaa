// A user's path through a project in vesk11's own process (brought up by
// vesk_window_test.cpp): the demo project opened through "Open Project",
// built with the object inspector and the hex converter, an error put into
// main.c, built, followed from the error window, mended in the editor,
// saved and built again; then the toolbar's debugger button starts the
// real debugger on the program, which loads it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ide/frame/build_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/error_lines.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/tests/demo_project.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using vesktest::activechild;
using vesktest::described;
using vesktest::lowered;
using vesktest::shown;

class VeskProjectPath : public WindowTest {};

TEST_F(VeskProjectPath, OpenedBuiltMendedAfterAnErrorAndDebugged) {
    const std::string here = vesktest::currentdirectory();
    const std::string bindir = vesk::programdirectory.substr(0, vesk::programdirectory.size() - 1);
    const std::string folder = work() + "\\path";
    ASSERT_TRUE(demoproject::make(folder, bindir));
    SetCurrentDirectoryA(here.c_str());
    const bool toolbar = vesk::hwndToolbar != nullptr;
    if (!toolbar) command(121);

    // Opened through the dialog: current, its folder the current one.
    uidriver::answerfilewith(folder + "\\demo.prj");
    command(1021);
    vesk::ProjectRecord* project = vesk::real_project();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->Name, "demo");
    EXPECT_TRUE(vesk::SamePath(vesktest::currentdirectory(), folder)) << vesktest::currentdirectory();
    ASSERT_EQ(project->Files.size(), 3u);

    // Built: every source compiled, the program linked, the inspector's
    // output shown read-only and the hex file written. The progress box
    // is left to the build.
    leave("Build Project");
    std::vector<WindowInfo> boxes = shown(1030);
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    EXPECT_EQ(vesk::ErrorWindow(), nullptr) << demoproject::readtext("VESK.ERR");
    std::string batch = demoproject::readtext("VESKBLD.BAT");
    for (const char* step : {"main.c", "util.c", "fast.s", "lomar", "tesk", "pirn"})
        EXPECT_NE(batch.find(step), std::string::npos) << step << "\n" << batch;
    HWND tesk = activechild();
    ASSERT_TRUE(vesk::IsDocumentWindow(tesk));
    EXPECT_TRUE(vesk::DocumentOf(tesk)->doc.readOnly);
    EXPECT_EQ(lowered(vesk::DocumentOf(tesk)->doc.fileName), lowered(folder + "\\TESK.TMP"));
    EXPECT_GT(vesk::DocumentOf(tesk)->doc.size(), 3);
    EXPECT_TRUE(std::filesystem::exists(folder + "\\prog.h11"));
    EXPECT_TRUE(std::filesystem::exists(folder + "\\prog.s19"));

    // An undeclared name in main.c: the build stops at its compile, the
    // error window shows it, and following it selects it in main.c.
    const std::string good = demoproject::readtext("main.c");
    std::string bad = good;
    bad.replace(bad.find("twice(20)"), 9, "twice(zq)");
    demoproject::writetext("main.c", bad);
    ASSERT_TRUE(vesktest::ageonehour(folder + "\\main.o"));  // main.c newer, whatever the clock's grain
    boxes = shown(1030);
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    EXPECT_EQ(vesk::StatusText(1), " 1 Error(s) found ");
    std::string errors = demoproject::readtext("VESK.ERR");
    EXPECT_NE(errors.find("#error ccparse main.c:7"), std::string::npos) << errors;
    ASSERT_NE(vesk::ErrorWindow(), nullptr);
    boxes = shown(132);
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    HWND main = activechild();
    ASSERT_TRUE(vesk::IsDocumentWindow(main));
    vesk::DocModel& doc = vesk::DocumentOf(main)->doc;
    EXPECT_EQ(lowered(doc.fileName), lowered(folder + "\\main.c"));
    EXPECT_FALSE(doc.readOnly);
    ASSERT_TRUE(doc.selectionShown);
    EXPECT_EQ(doc.selStartLine, 6);
    EXPECT_EQ(doc.selEndLine, 6);

    // Mended in the editor: the line's end from the name on typed again.
    const int from = static_cast<int>(std::string("    int r = twice(").size());
    key(main, VK_HOME);
    while (doc.caretCharIndex() < static_cast<std::size_t>(from)) key(main, VK_RIGHT);
    ASSERT_EQ(doc.caretCharIndex(), static_cast<std::size_t>(from));
    ASSERT_FALSE(doc.selectionShown);
    for (int i = 0; i < 2; ++i) key(main, VK_DELETE);
    type(main, "20");
    EXPECT_TRUE(command(304).empty());
    EXPECT_EQ(demoproject::readtext("main.c"), good);

    // Built again: no errors, no error window.
    boxes = shown(1030);
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    EXPECT_EQ(vesk::ErrorWindow(), nullptr) << demoproject::readtext("VESK.ERR");
    EXPECT_EQ(demoproject::readtext("VESK.ERR").find("#error"), std::string::npos);
    // Only main.c was out of date: it is compiled again, the program
    // linked and the tools run on it.
    std::string again;
    for (std::size_t at = 0, end; (end = batch.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = batch.substr(at, end + 1 - at);
        if (line.find("\"util.c\"") == std::string::npos && line.find("\"fast.s\"") == std::string::npos) again += line;
    }
    EXPECT_EQ(demoproject::readtext("VESKBLD.BAT"), again);

    // The debugger button: the real debugger started in its own folder on
    // the program; its start file writes the output and a record of the
    // commands typed after the load.
    std::vector<std::string> lines;
    std::unique_ptr<uidriver::Program> debugger;
    {
        demoproject::DebuggerStart start("record " + folder + "\\rec.log\n", true);
        std::filesystem::remove(folder + "\\rec.log");
        SetCurrentDirectoryA(here.c_str());
        vesk::RedrawProjectButtons();
        pump();
        HWND button = vesk::ToolbarButton(907);
        ASSERT_NE(button, nullptr);
        UINT (*kept)(const std::string&, UINT) = vesk::startprogram;
        static std::vector<std::string>* seen;
        static std::unique_ptr<uidriver::Program>* running;
        seen = &lines;
        running = &debugger;
        vesk::startprogram = [](const std::string& line, UINT) -> UINT {
            seen->push_back(line + " in " + vesktest::currentdirectory());
            *running = std::make_unique<uidriver::Program>();
            return (*running)->start(line, vesktest::currentdirectory()) ? 33 : 2;
        };
        boxes.clear();
        send(vesk::hwndToolbar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
             reinterpret_cast<LPARAM>(button), &boxes);
        vesk::startprogram = kept;
        EXPECT_TRUE(boxes.empty()) << described(boxes);
        EXPECT_TRUE(vesk::SamePath(vesktest::currentdirectory(), here)) << "the folder is given back";
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lowered(lines[0]),
                  lowered(bindir + "\\vyrdbg.exe  " + folder + "\\prog.h11 in " + bindir));
        ASSERT_TRUE(debugger);

        // The command window, open for the start file, once the load the
        // command line asked for and the start file have run and the
        // prompt follows; lines typed then list main.c from the project's
        // folder, and quit ends it. (Each wait up to a minute: a busy
        // machine starts and ends Wine's programs slowly.)
        HWND frame = debugger->waittoplevel("VYR", 60000);
        ASSERT_NE(frame, nullptr);
        HWND edit = nullptr;
        auto shownlines = [&] { return demoproject::crless(uidriver::textof(edit)); };
        const std::string recording = "record " + folder + "\\rec.log\nVyr>";
        EXPECT_TRUE(uidriver::waituntil(
            [&] {
                edit = uidriver::findchild(frame, "WINCMD");
                std::string text = edit ? shownlines() : "";
                return text.find("entry point at") != std::string::npos && text.ends_with(recording);
            },
            60000))
            << (edit ? shownlines() : "no command window");
        ASSERT_NE(edit, nullptr);
        const std::string listed = "print main.c:" + std::to_string(demoproject::MAIN_RETURN_LINE);
        std::vector<WindowInfo> debuggerboxes;
        const std::string sources = "path \"" + folder + "\"";
        EXPECT_TRUE(uidriver::type(*debugger, edit, sources + "\r" + listed + "\r", &debuggerboxes)) << shownlines();
        EXPECT_TRUE(debuggerboxes.empty()) << described(debuggerboxes);
        // Its closing activates the environment's frame, whose messages
        // are handled meanwhile.
        for (char c : std::string("quit\r")) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
        bool ended = waitfor([&] { return !debugger->running(); }, 60000);
        if (!ended) debugger->kill();
        EXPECT_TRUE(ended) << "quit did not end the debugger\n" << shownlines();
        std::string out = start.output();
        EXPECT_NE(out.find("\n8      return fast(r);\n"), std::string::npos) << out;
        EXPECT_EQ(demoproject::readtext(folder + "\\rec.log"), sources + "\n" + listed + "\nquit\n");
    }

    leave("");
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(main), 0);
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(tesk), 0);
    vesk::ClearErrors();
    command(1029);  // the project closed
    if (!toolbar) command(121);
    SetCurrentDirectoryA(here.c_str());
    pump();
    answered();
}

}  // namespace
