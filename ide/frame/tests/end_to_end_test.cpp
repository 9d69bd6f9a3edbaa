// A user's paths through the environment and the debugger, in vesk11's own
// process (brought up by vesk_window_test.cpp): the demo project built
// once, main.c opened in its document window, a line typed into it and
// saved; the planned lines of a Make build the program again, and the
// debugger lists the typed line from the program's source. And the demo
// project without its link file: a copy of the delivered one opened,
// completed in the link-file editor and saved under a name of its own,
// which the project takes, saves and builds with.
#include <windows.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ide/frame/build_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_plan.h"
#include "ide/project/build_run.h"
#include "ide/project/error_lines.h"
#include "ide/project/profile.h"
#include "ide/project/project_file.h"
#include "ide/project/tests/demo_project.h"
#include "ide/project/tool_definitions.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using vesktest::activechild;
using vesktest::described;
using vesktest::shown;

class VeskEndToEnd : public WindowTest {};

TEST_F(VeskEndToEnd, ALineTypedIntoMainCIsBuiltAgainAndTheDebuggerListsIt) {
    char here[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof here, here);
    const std::string bindir = vesk::programdirectory.substr(0, vesk::programdirectory.size() - 1);
    const std::string folder = work() + "\\demo";
    ASSERT_TRUE(demoproject::make(folder, bindir));
    vesk::ProjectRecord* project = vesk::LoadProject(folder + "\\demo.prj");
    ASSERT_NE(project, nullptr);
    leave("Build Project");  // the progress box, not answered while the tools run
    ASSERT_EQ(vesk::BuildProject(true), 1) << demoproject::readtext("VESK.ERR");
    leave("");

    // main.c from the open dialog; the caret down to the line of the
    // return, and a line typed before it.
    uidriver::answerfilewith(folder + "\\main.c");
    command(302);
    HWND main = vesk::FindDocument(folder + "\\main.c");
    ASSERT_NE(main, nullptr);
    for (int line = 1; line < demoproject::MAIN_RETURN_LINE; ++line) key(main, VK_DOWN);
    type(main, "    r = r + 1;\r");
    EXPECT_TRUE(command(304).empty());
    const std::string typed =
        "#include \"scale.h\"\nint twice(int x);\nint fast(int x);\n\nint main(void)\n{\n"
        "    int r = twice(20);\n    r = r + 1;\n    return fast(r);\n}\n";
    EXPECT_EQ(demoproject::readtext("main.c"), typed);

    ASSERT_TRUE(vesktest::ageonehour(folder + "\\main.o"));  // main.c newer, whatever the clock's grain

    // A Make: main.c compiled again and the program linked, the lines run
    // as planned.
    vesk::BuildPlan plan = vesk::PlanBuild(false);
    std::string batch;
    int compiles = 0;
    for (const vesk::PlanStep& s : plan.steps) {
        batch += s.command + "\n";
        if (s.command.find(".c\"") != std::string::npos || s.command.find(".s\"") != std::string::npos) {
            ++compiles;
            EXPECT_NE(s.command.find("main.c"), std::string::npos) << s.command;
        }
    }
    EXPECT_EQ(compiles, 1) << batch;
    EXPECT_NE(batch.find("lomar"), std::string::npos) << batch;
    leave("Make Project");
    ASSERT_EQ(vesk::BuildProject(false), 1) << demoproject::readtext("VESK.ERR");
    leave("");
    EXPECT_EQ(demoproject::readtext("VESKBLD.BAT"), batch);

    // The debugger on the program built: the typed line is line 8 of main.c.
    std::string out = demoproject::rundebugger("load prog.h11\nprint main.c:" +
                                               std::to_string(demoproject::MAIN_RETURN_LINE) + "\n");
    EXPECT_NE(out.find("r = r + 1;"), std::string::npos) << out;
    EXPECT_EQ(out.find("return fast(r);"), std::string::npos) << "one line listed\n" << out;

    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(main), 0);
    vesk::set_current_project(&vesk::default_project());
    vesk::FreeProject(project);
    SetCurrentDirectoryA(here);
}

// Another project file over sources the demo project built (the same
// files with another definition, and no build records): loaded, its Make
// compiles and assembles every source again, once, and the records it
// writes into its file name what it made.
TEST_F(VeskEndToEnd, AnotherProjectFileOverBuiltSourcesMakesThemOnce) {
    const std::string here = vesktest::currentdirectory();
    const std::string bindir = vesk::programdirectory.substr(0, vesk::programdirectory.size() - 1);
    const std::string folder = work() + "\\twoprojects";
    ASSERT_TRUE(demoproject::make(folder, bindir));
    vesk::ProjectRecord* project = vesk::LoadProject(folder + "\\demo.prj");
    ASSERT_NE(project, nullptr);
    leave("Make Project");
    ASSERT_EQ(vesk::BuildProject(false), 1) << demoproject::readtext("VESK.ERR");
    leave("");

    std::string other;
    std::istringstream demo_text(demoproject::crless(demoproject::readtext(folder + "\\demo.prj")));
    for (std::string line; std::getline(demo_text, line);)
        if (line.rfind("MadeWith=", 0) != 0 && line.rfind("MadeAt=", 0) != 0)
            other += (line == "1=SCALE=2" ? std::string("1=SCALE=3") : line) + "\n";
    ASSERT_NE(other.find("1=SCALE=3"), std::string::npos) << other;
    demoproject::writetext(folder + "\\other.prj", other);
    vesk::ProjectRecord* demo = project;
    project = vesk::LoadProject(folder + "\\other.prj");
    vesk::FreeProject(demo);
    ASSERT_NE(project, nullptr);

    auto sources_made = [] {
        std::string made;
        for (const vesk::PlanStep& s : vesk::PlanBuild(false).steps)
            if (s.file) made += s.file->FileName + " ";
        return made;
    };
    EXPECT_EQ(sources_made(), "fast.s main.c util.c ");
    leave("Make Project");
    ASSERT_EQ(vesk::BuildProject(false), 1) << demoproject::readtext("VESK.ERR");
    leave("");
    for (int n = 1; n <= 3; ++n) {
        char made[512] = "";
        std::string section = "FILE" + std::to_string(n) + "OPTS";
        GetPrivateProfileStringA(section.c_str(), "MadeWith", "", made, sizeof made, (folder + "\\other.prj").c_str());
        EXPECT_NE(std::string(made).find("SCALE=3"), std::string::npos) << section << ": " << made;
    }
    EXPECT_EQ(sources_made(), "") << "made once";

    vesk::set_current_project(&vesk::default_project());
    vesk::FreeProject(project);
    SetCurrentDirectoryA(here.c_str());
}

TEST_F(VeskEndToEnd, ALinkFileMadeInItsEditorIsSavedAsTheProjectsAndTheBuildLinksWithIt) {
    const std::string here = vesktest::currentdirectory();
    const std::string bindir = vesk::programdirectory.substr(0, vesk::programdirectory.size() - 1);
    const std::string folder = work() + "\\linked";
    ASSERT_TRUE(demoproject::make(folder, bindir));
    // The project has no link file yet; a copy of the delivered one lies
    // in its folder.
    std::filesystem::remove(folder + "\\prog.lkf");
    vesk::profile_write(folder + "\\demo.prj", "Linker", "InCmd", "");
    const std::string delivered = demoproject::readtext(bindir + "\\6811LKF.LKF");
    demoproject::writetext(folder + "\\copy.lkf", delivered);
    SetCurrentDirectoryA(here.c_str());

    uidriver::answerfilewith(folder + "\\demo.prj");
    command(1021);
    vesk::ProjectRecord* project = vesk::real_project();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(vesk::linksettings(*project).InCmd, "");

    // The copy opened with "&Open" is a link file in its editor.
    uidriver::answerfilewith(folder + "\\copy.lkf");
    command(302);
    HWND link = activechild();
    ASSERT_TRUE(vesk::IsDocumentWindow(link));
    char name[32] = "";
    GetClassNameA(link, name, sizeof name);
    EXPECT_STREQ(name, "LNKWIN");
    vesk::DocModel& doc = vesk::DocumentOf(link)->doc;

    // A new line after the last, then the project's objects and the
    // default libraries from the editor's pop-up (the right button's).
    for (int line = 1; line < doc.size(); ++line) key(link, VK_DOWN);
    key(link, VK_END);
    type(link, "\r");
    EXPECT_TRUE(vesktest::popupchoice(link, {40, 10}, 'l'));  // "Insert File &List"
    EXPECT_TRUE(vesktest::popupchoice(link, {40, 10}, 'b'));  // "Insert Default Li&bs"
    std::vector<WindowInfo> boxes = answered();
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    std::string completed = delivered + "\"main.o\"\n\"util.o\"\n\"fast.o\"\n";
    for (const std::string& library : vesk::DefaultLibs) {
        std::string line = vesk::LibraryLine(library);
        completed += line.substr(0, line.size() - 1) + "\n";
    }
    completed += "\n";  // the empty line the last carriage return began

    // Saved under a name of its own: the project's link file now, and the
    // project shows it is changed.
    uidriver::answerfilewith(folder + "\\App.lkf");
    boxes = shown(305);
    std::erase_if(boxes, [](const WindowInfo& b) {  // the file dialog itself
        return b.title == "Save As" && b.message.find("Overwrite") == std::string::npos;
    });
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    const std::string saved = vesktest::lowered(folder + "\\app.lkf");
    EXPECT_EQ(demoproject::readtext(saved), completed);
    EXPECT_EQ(vesk::linksettings(*project).InCmd, saved);
    EXPECT_EQ(project->Modified, 1u);
    char title[300] = "";
    GetWindowTextA(frame(), title, sizeof title);
    EXPECT_TRUE(std::string(title).ends_with(" (modified)")) << title;

    // The project saved, then built with "&Build": linked with that file.
    boxes = shown(1023);
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    EXPECT_EQ(project->Modified, 0u);
    EXPECT_EQ(vesk::profile_read(folder + "\\demo.prj", "Linker", "InCmd"), saved);
    leave("Build Project");
    boxes = shown(1030);
    leave("");
    EXPECT_TRUE(boxes.empty()) << described(boxes);
    EXPECT_EQ(vesk::ErrorWindow(), nullptr) << demoproject::readtext(folder + "\\VESK.ERR");
    std::string batch = demoproject::readtext(folder + "\\VESKBLD.BAT");
    EXPECT_NE(batch.find("lomar "), std::string::npos) << batch;
    EXPECT_NE(vesktest::lowered(batch).find("\"" + saved + "\"\n"), std::string::npos) << batch;
    ASSERT_TRUE(std::filesystem::exists(folder + "\\prog.h11"));

    // The debugger loads the program and runs it into util.c.
    std::string out = demoproject::rundebugger("load prog.h11\nbreak util.c:5\ngo\nstack\n");
    EXPECT_NE(out.find("***** breakpoint util.c:5"), std::string::npos) << out;
    EXPECT_NE(out.find("stack\ntwice(20)\nmain()\n"), std::string::npos) << out;

    std::vector<HWND> documents;
    for (HWND w = GetWindow(vesk::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (vesk::IsDocumentWindow(w)) documents.push_back(w);
    for (HWND w : documents) SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    vesk::ClearErrors();
    command(1029);  // the project closed
    SetCurrentDirectoryA(here.c_str());
    pump();
    answered();
}

}  // namespace
