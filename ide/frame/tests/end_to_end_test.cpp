// A user's path through the environment and the debugger, in vesk11's own
// process (brought up by vesk_window_test.cpp): the demo project built
// once, main.c opened in its document window, a line typed into it and
// saved; the planned lines of a Make build the program again, and the
// debugger lists the typed line from the program's source.
#include <windows.h>

#include <string>

#include "ide/frame/document_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_plan.h"
#include "ide/project/build_run.h"
#include "ide/project/project_file.h"
#include "ide/project/tests/demo_project.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;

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

}  // namespace
