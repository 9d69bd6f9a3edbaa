// A whole build under Wine, as the environment runs it: a project of two C
// sources and an assembler source (an include path, a definition, the
// object inspector and the hex converter in its build steps) is saved and
// loaded through the platform's profile functions, and built with the
// delivered tool definitions by the environment's runner: the planned lines
// run one after another with standard error captured in "VESK.ERR" and
// each line written to "VESKBLD.BAT". The debugger then loads the program
// with its source lines, and the hex converter's S-records, from a start
// file whose output file is the oracle. A compile that fails leaves its
// diagnostic in "VESK.ERR" naming the file and line, and the error window
// counts it.
//
// The debugger's start file is named in its settings file in the Windows
// folder; the test sets it for its run and takes it away again.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <regex>
#include <string>

#include "ide/project/build_plan.h"
#include "ide/project/build_run.h"
#include "ide/project/error_line.h"
#include "ide/project/error_lines.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/project_file.h"
#include "ide/project/text_lines.h"
#include "ide/project/tests/demo_project.h"
#include "ide/project/tool_definitions.h"
#include "support/tests/test_system.h"

namespace {

using demoproject::readtext;
using demoproject::writetext;

class Recording : public vesk::HeadlessFrame {
public:
    std::vector<std::string> messages, shown;
    std::string middle;
    void error(const std::string& text) override { messages.push_back("Error: " + text); }
    void warning(const std::string& text) override { messages.push_back("Warning: " + text); }
    void middlestatus(const std::string& text) override { middle = text; }
    void showtext(const std::string& file, const std::string& title) override { shown.push_back(file + " | " + title); }
};

TEST(BuildUnderWine, PlannedLinesBuildAProgramThatTheDebuggerLoads) {
    Recording frame;
    vesk::setframe(&frame);
    const std::string work = (std::filesystem::temp_directory_path() / "vesk_build_under_wine").string();
    ASSERT_TRUE(demoproject::make(work, vytest::bindir()));
    vesk::ProjectRecord* loaded = vesk::LoadProject(work + "\\demo.prj");
    EXPECT_TRUE(frame.messages.empty());
    for (const vesk::ProjectFile& f : loaded->Files) EXPECT_EQ(f.OutOfDate, 1u) << f.FileName;

    vesk::BuildPlan plan = vesk::PlanBuild(true);
    ASSERT_EQ(plan.total, 3 + 1 + 2);
    std::string batch;
    for (const vesk::PlanStep& s : plan.steps) {
        ASSERT_TRUE(s.kind != vesk::StepKind::error && s.kind != vesk::StepKind::warning) << s.title;
        batch += s.command + "\n";
    }
    ASSERT_EQ(vesk::BuildProject(true), 1) << readtext("VESK.ERR");
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_EQ(readtext("VESKBLD.BAT"), batch) << "the planned lines in run order";
    EXPECT_EQ(frame.shown, std::vector<std::string>{"TESK.TMP | prog.h11 (Object Inspector)"});
    EXPECT_EQ(frame.middle, "No Errors");
    EXPECT_NE(readtext("VESKBLD.BAT").find("pirn -fm -e0x8000 -o \"prog.s19\" \"prog.h11\""), std::string::npos);
    EXPECT_NE(readtext("TESK.TMP").find("section 1 .text"), std::string::npos);
    for (vesk::ProjectFile& f : loaded->Files) {
        EXPECT_EQ(vesk::iscsource(f.FileName) ? vesk::coutofdate(f) : vesk::asmoutofdate(f), 0u) << f.FileName;
    }

    // The debugger loads the program and then the S-records.
    std::string out = demoproject::rundebugger(
        "load prog.h11\nfiles\nfuncs\ndump 0x8000 0x800f\nbreak util.c:5\ngo\nstack\nload prog.s19\n"
        "dump 0x8000 0x800f\n");
    EXPECT_NE(out.find("util.c"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("twice\\(\\) at 0x"))) << out;
    EXPECT_NE(out.find("***** breakpoint util.c:5"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("stack\ntwice\\(20\\)\nmain\\(\\)\n"))) << out;
    std::smatch dumps;
    std::regex dump("\n8000 ([0-9a-f ]+)\n");
    std::string rest = out;
    std::vector<std::string> seen;
    while (std::regex_search(rest, dumps, dump)) {
        seen.push_back(dumps[1]);
        rest = dumps.suffix();
    }
    ASSERT_EQ(seen.size(), 2u) << out;
    EXPECT_EQ(seen[0], seen[1]);

    // A compile that fails: its diagnostic names the file and the line.
    writetext("util.c", "#include <scale.h>\n\nint twice(int x)\n{\n    return TWICE(x)\n}\n");
    EXPECT_EQ(vesk::CompileFile("util.c"), 0);
    EXPECT_EQ(frame.middle, " 1 Error(s) found ");
    EXPECT_EQ(vesk::LastErrorCount, 1);
    std::vector<std::string> lines;
    ASSERT_TRUE(vesk::read_lines("VESK.ERR", lines));
    std::optional<vesk::ErrorLine> e;
    for (const std::string& l : lines)
        if (!e) e = vesk::ParseErrorLine(l);
    ASSERT_TRUE(e) << readtext("VESK.ERR");
    EXPECT_EQ(e->file, "util.c");
    EXPECT_EQ(e->line, 6);

    vesk::ShowErrorWindow(false);
    vesk::FreeProject(loaded);
    vesk::setframe(nullptr);
}

}  // namespace
