// The child-process runner and the runs of a build on the test tool
// "slowtool" (writes its lines to standard error, sleeps, ends with a
// status): the capture file, exit codes, Cancel, a missing program, and
// what a run leaves in VESKBLD.BAT, the progress box and the error window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "debugger/engine/tests/bin_path.h"
#include "ide/project/build_run.h"
#include "ide/project/error_lines.h"
#include "ide/project/profile.h"
#include "ide/project/project_file.h"
#include "ide/project/runner.h"
#include "ide/project/tests/project_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

#ifdef _WIN32
const char* const EXE = ".exe";
#else
const char* const EXE = "";
#endif

// "slowtool" with its status, its sleep and the lines it writes.
std::string slowtool(int status, int milliseconds, const std::string& lines = "") {
    return "\"" + vytest::binpath("slowtool") + "\" " + std::to_string(status) + " " + std::to_string(milliseconds) +
           (lines.empty() ? "" : " " + lines);
}

class RunnerTest : public vesk_test::ProjectFixture {
protected:
    vesk::DiskDocuments docs;
    void SetUp() override {
        ProjectFixture::SetUp();
        vesk::setdocuments(&docs);
    }
    void TearDown() override {
        vesk::setdocuments(nullptr);
        ProjectFixture::TearDown();
    }
    Lines read_lines(const std::string& name) {
        std::istringstream in(read(name));
        Lines lines;
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }
};

TEST_F(RunnerTest, CapturesStandardErrorAndTheExitCode) {
    write("VESK.ERR", "the last run's text\n");
    EXPECT_EQ(vesk::RunCaptured(slowtool(0, 0, "\"#error ccparse main.c:1 bad\" note"), 0, "VESK.ERR"), 0);
    EXPECT_EQ(read_lines("VESK.ERR"), (Lines{"#error ccparse main.c:1 bad", "note"}));
    EXPECT_EQ(vesk::RunCaptured(slowtool(3, 0), 0, "VESK.ERR"), 3);
    EXPECT_EQ(read("VESK.ERR"), "") << "a tool writing nothing leaves an empty file";
    EXPECT_EQ(vesk::RunAndWait(slowtool(4, 0), 0), 4);
    EXPECT_TRUE(frame.messages.empty());
}

TEST_F(RunnerTest, AProgramThatDoesNotExist) {
    EXPECT_EQ(vesk::RunCaptured("no_such_tool_zq -x", 0, "VESK.ERR"), -1);
    EXPECT_EQ(vesk::RunAndWait("no_such_tool_zq -x", 0), -1);
    EXPECT_EQ(frame.messages,
              (Lines{"Error: Create process: no_such_tool_zq -x failed. Check your compiler installation.",
                     "Error: Create process: no_such_tool_zq -x failed. Check your compiler installation"}));
}

TEST_F(RunnerTest, CancelEndsTheChild) {
    frame.cancel_after = 2;
    auto start = std::chrono::steady_clock::now();
    int code = vesk::RunCaptured(slowtool(0, 30000, "started"), 0, "VESK.ERR");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(vesk::BuildAborted, 1u);
    EXPECT_NE(code, 0) << "a cancelled tool never reads as a success";
}

// Whether the process of an id has ended (waited up to `ms` for it).
bool process_ended(unsigned long pid, int ms);
// Ends a process that was left running.
void end_process(unsigned long pid);

// Cancel ends the tool and every program it started: a compile driver's
// pass that waits ends with the driver, and nothing of the run is left.
TEST_F(RunnerTest, CancelEndsTheProgramsTheToolStarted) {
    frame.cancel_when = [] {
        std::ifstream in("pass.pid");
        std::string line;
        return std::getline(in, line) && !line.empty();
    };
    int code = vesk::RunCaptured(slowtool(0, 30000, "-pass pass.pid"), 0, "VESK.ERR");
    EXPECT_EQ(vesk::BuildAborted, 1u);
    EXPECT_NE(code, 0);
    unsigned long pass = std::stoul(read("pass.pid"));
    bool ended = process_ended(pass, 10000);
    EXPECT_TRUE(ended) << "the pass the tool started is still running";
    if (!ended) end_process(pass);
}

#ifdef _WIN32
// A program that the environment starts gets a console host, which holds
// the program's standard error a moment after it ended: the next step of a
// run makes the capture file anew all the same, and the error window reads
// it.
TEST_F(RunnerTest, AHandleThatOutlivesTheChildKeepsNoStepFromRunning) {
    ASSERT_EQ(vesk::RunCaptured(slowtool(0, 0, "-leave"), 0, "VESK.ERR"), 0);
    EXPECT_EQ(vesk::RunCaptured(slowtool(1, 0, "\"#error tesk prog.h11:1 bad\" -leave"), 0, "VESK.ERR"), 1);
    EXPECT_TRUE(frame.messages.empty()) << frame.messages.front();
    EXPECT_EQ(vesk::CountErrors(), 1) << "read at once";
    EXPECT_EQ(read_lines("VESK.ERR"), Lines{"#error tesk prog.h11:1 bad"});
}
#endif

TEST_F(RunnerTest, TheCaptureFileCannotBeMade) {
    fs::create_directory("VESK.ERR");
    EXPECT_EQ(vesk::RunCaptured(slowtool(0, 0), 0, "VESK.ERR"), -1);
    EXPECT_EQ(frame.messages, Lines{"Error:  STDERR FILE creation has failed"});
}

TEST(ProgressCommandText, LongLinesShowTheirEnd) {
    std::string line80(80, 'a');
    line80.replace(8, 72, std::string(72, 'b'));
    EXPECT_EQ(vesk::ProgressCommandText(line80), "..." + std::string(72, 'b'));
    EXPECT_EQ(vesk::ProgressCommandText(std::string(72, 'c')), std::string(72, 'c'));
    EXPECT_EQ(vesk::ProgressCommandText(std::string(73, 'c')), "..." + std::string(72, 'c'));
}

// A project of one C and one assembler source built with slowtool as the
// compile and assemble commands; "lomar" is slowtool too.
class BuildRunTest : public RunnerTest {
protected:
    vesk::ProjectRecord* p = nullptr;
    std::string old_path;

    void SetUp() override {
        RunnerTest::SetUp();
        p = open_project();
        p->Directory = dir.string();
        p->Assembler.Cmd = slowtool(0, 0);
        p->Compiler.Cmd = slowtool(0, 0);
        p->ExecName = "prog.abs";
        vesk::LinkSettings& link = vesk::linksettings(*p);
        link.InCmd = "prog.lkf";
        link.Verbose = 1;  // "lomar -v": slowtool's status 0, sleep 0
        write("main.c", "int main() { return 0; }\n");
        write("start.s", "\trts\n");
        add_file(*p, "main.c").OutOfDate = 1;
        add_file(*p, "start.s").OutOfDate = 1;
        install_lomar();
    }
    void TearDown() override {
#ifndef _WIN32
        setenv("PATH", old_path.c_str(), 1);
#endif
        RunnerTest::TearDown();
    }
    // "lomar" in the project directory, found there (Windows looks in the
    // current directory, the native test puts it first on the path).
    void install_lomar() {
        fs::copy_file(vytest::binpath("slowtool"), dir / (std::string("lomar") + EXE));
#ifndef _WIN32
        old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);
#endif
    }
    vesk::ProjectFile& file(const std::string& name) { return *vesk::FindProjectFile(name); }
};

// Windows looks for a program in the test program's folder first, where
// the real lomar lies: the runs that need the link to succeed run natively.
#ifndef _WIN32
TEST_F(BuildRunTest, MakeRunsThePlanAndWritesItsLines) {
    EXPECT_EQ(vesk::BuildProject(false), 1);
    vesk::BuildPlan plan = vesk::PlanBuild(false);
    Lines planned;
    for (const vesk::PlanStep& s : plan.steps) planned.push_back(s.command);
    EXPECT_EQ(read_lines("VESKBLD.BAT"), (Lines{slowtool(0, 0) + " \"start.s\"", slowtool(0, 0) + " \"main.c\"",
                                                "lomar -v \"prog.lkf\""}));
    EXPECT_EQ(frame.progress.front(), "open MAKEPROGRESS Make Project 3");
    EXPECT_EQ(frame.progress.back(), "close");
    EXPECT_EQ(frame.progress[3], "step    Linking ...  | lomar -v \"prog.lkf\"");
    EXPECT_EQ(frame.middle, "No Errors");
    EXPECT_EQ(file("main.c").OutOfDate, 0u);
    EXPECT_TRUE(frame.messages.empty());

    // With nothing out of date only the link runs (the objects as the
    // project's build makes them: the stand-in tool makes none).
    write("main.o", "");
    write("start.o", "");
    made_by_build(*p);
    frame.progress.clear();
    EXPECT_EQ(vesk::BuildProject(false), 1);
    EXPECT_EQ(read_lines("VESKBLD.BAT"), Lines{"lomar -v \"prog.lkf\""});
    EXPECT_EQ(frame.progress.front(), "open MAKEPROGRESS Make Project 1");
}
#endif

TEST_F(BuildRunTest, ACompileErrorStopsTheRunAndOpensTheErrors) {
    p->Compiler.Cmd = slowtool(1, 0, "\"#error ccparse main.c:1(4+4) syntax error\"");
    file("main.c").Changed = 1;
    EXPECT_EQ(vesk::BuildProject(true), 0);
    EXPECT_EQ(read_lines("VESK.ERR"), (Lines{"#error ccparse main.c:1(4+4) syntax error", "main.c"}));
    EXPECT_EQ(frame.middle, " 1 Error(s) found ");
    EXPECT_TRUE(frame.error_window);
    EXPECT_EQ(docs.name, "main.c");
    EXPECT_EQ(docs.selected_start, 4);
    EXPECT_EQ(docs.selected_end, 8);
    EXPECT_EQ(read_lines("VESKBLD.BAT").size(), 2u) << "the link never ran";
    EXPECT_EQ(frame.progress.back(), "close");
    EXPECT_EQ(file("main.c").Changed, 0u);
    EXPECT_EQ(file("main.c").OutOfDate, 1u);
    EXPECT_EQ(file("start.s").OutOfDate, 0u);
}

// A run whose first error names an object file: the status that the jump
// to it leaves ("Not A Text File") is not wiped by the run's end, and with
// that one error every move between errors says it again with a beep, as a
// double click on it does.
TEST_F(BuildRunTest, AFailedRunWhoseFirstErrorNamesAnObjectKeepsItsStatus) {
    write("triple.o", std::string("\xcc\x01\x00\x02", 4));
    p->Compiler.Cmd = slowtool(1, 0, "\"#error lomar triple.o:0 symbol _x not defined\"");
    file("main.c").Changed = 1;
    EXPECT_EQ(vesk::BuildProject(false), 0);
    EXPECT_EQ(frame.middle, " 1 Error(s) found ");
    EXPECT_EQ(frame.left, "Not A Text File: triple.o");
    EXPECT_EQ(frame.beeps, 0);
    int beeps = 0;
    for (int command : {vesk::CMD_ERROR_TOP, vesk::CMD_ERROR_BOTTOM, vesk::CMD_ERROR_NEXT, vesk::CMD_ERROR_PREV}) {
        frame.left.clear();
        vesk::ErrorNavigate(command);
        EXPECT_EQ(frame.left, "Not A Text File: triple.o") << command;
        EXPECT_EQ(frame.beeps, ++beeps) << command;
    }
    EXPECT_EQ(docs.name, "") << "nothing opened";
    EXPECT_TRUE(frame.messages.empty());
}

// A run whose link never ran (no link command file) does not end on the
// "No Errors" of the sources it compiled: the status says that nothing was
// linked, after a Make, a Build and the Link command alike.
TEST_F(BuildRunTest, ARunWithoutALinkCommandFileSaysItWasNotLinked) {
    vesk::linksettings(*p).InCmd.clear();
    for (bool build : {false, true}) {
        frame.messages.clear();
        frame.middle = "before";
        file("main.c").Changed = 1;
        EXPECT_EQ(vesk::BuildProject(build), 0);
        EXPECT_EQ(frame.messages, Lines{"Error: Missing Command file for Linker "}) << build;
        EXPECT_EQ(frame.middle, vesk::NOT_LINKED) << build;
        EXPECT_EQ(file("main.c").OutOfDate, 0u) << "the sources were compiled";
        EXPECT_EQ(read_lines("VESKBLD.BAT").back(), slowtool(0, 0) + " \"main.c\"") << "no link line";
    }
    frame.messages.clear();
    frame.middle = "No Errors";
    EXPECT_EQ(vesk::LinkProject(), 0);
    EXPECT_EQ(frame.messages, Lines{"BUILD: Missing Command file for Linker  Skip ?? "});
    EXPECT_EQ(frame.middle, vesk::NOT_LINKED);
    EXPECT_TRUE(read_lines("VESKBLD.BAT").empty()) << "nothing run";
}

TEST_F(BuildRunTest, CancelAtASaveQuestionStopsMakeBuildAndLinkBeforeAnythingRuns) {
    frame.save_answer = -1;
    EXPECT_EQ(vesk::BuildProject(false), 0);
    EXPECT_EQ(vesk::BuildProject(true), 0);
    EXPECT_EQ(vesk::LinkProject(), 0);
    EXPECT_EQ(frame.saves, 3);
    EXPECT_FALSE(fs::exists("VESKBLD.BAT")) << "nothing run";
    EXPECT_TRUE(frame.progress.empty());
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_EQ(file("main.c").OutOfDate, 1u);
}

// A batch file that cannot be made ends the run before anything runs, and
// the box says why.
TEST_F(BuildRunTest, ABatchFileThatCannotBeMadeSaysWhy) {
    fs::create_directories("VESKBLD.BAT/kept");   // a folder in its place
#ifdef _WIN32
    const std::string why = "Permission denied";
#else
    const std::string why = "Is a directory";
#endif
    EXPECT_EQ(vesk::BuildProject(false), 0);
    EXPECT_EQ(frame.messages,
              Lines{"Error: Can't Access File: VESKBLD.BAT in Project directory. Check access rights ..... \n" + why});
    EXPECT_TRUE(frame.progress.empty());
    EXPECT_EQ(file("main.c").OutOfDate, 1u);
}

TEST_F(BuildRunTest, AMissingToolStopsWithoutReadingTheErrors) {
    write("VESK.ERR", "#error ccparse main.c:1 old\n");
    p->Assembler.Cmd = "no_such_assembler_zq";
    EXPECT_EQ(vesk::BuildProject(false), 0);
    EXPECT_EQ(frame.messages, Lines{"Error: Create process: no_such_assembler_zq \"start.s\" failed. Check your "
                                    "compiler installation."});
    EXPECT_FALSE(frame.error_window);
    EXPECT_EQ(frame.middle, vesk::NOT_RUN) << "never the status of the steps before";
    EXPECT_EQ(frame.progress.back(), "close");
}

// Every way a run ends, and what the status bar's middle field says of it:
// decided in one place, never what an earlier step of the run left there
// ("No Errors" of the sources compiled before a failed link, or of the
// link before a cancelled post-link step).
class RunEndTest : public BuildRunTest {};

TEST_F(RunEndTest, EveryWayARunEndsSaysHowItEnded) {
    const std::string fails = slowtool(1, 0, "\"#error ccparse main.c:1 bad\"");
    const std::string silent_failure = slowtool(3, 0);
    const std::string slow = slowtool(0, 30000);
    const std::string missing = "no_such_tool_zq";
    auto lomar = [&](const std::string& script) {
        write((dir / "lomar").string(), "#!/bin/sh\n" + script + "\n");
        fs::permissions(dir / "lomar", fs::perms::owner_all);
    };
    struct Row {
        const char* name;
        std::function<void()> setup;
        std::function<int()> run;
        std::string status;
        int result;
        bool links;  // the link must run (on Windows the real lomar would)
    };
    auto make = [] { return vesk::BuildProject(false); };
    auto build = [] { return vesk::BuildProject(true); };
    auto cancel_on = [&](const char* title) { frame.cancel_on = title; };
    auto edited = [&](const char* source) { file(source).Changed = 1; };
    auto with_tesk = [&](const std::string& command) {
        p->BuilderTesk.Exec = 1;
        p->BuilderTesk.Cmd = command;
    };
    auto with_filter = [&](vesk::ToolBlock& filter, const std::string& command) {
        filter.Exec = 1;
        filter.Cmd = command;
    };
    const Row rows[] = {
        {"success", [] {}, build, "No Errors", 1, true},
        {"the assembler reports errors", [&] { p->Assembler.Cmd = fails; edited("start.s"); }, make, " 1 Error(s) found ", 0, false},
        {"the compiler fails without an error line", [&] { p->Compiler.Cmd = silent_failure; edited("main.c"); }, make,
         " Error(s) Found ", 0, false},
        {"the assembler cannot be run", [&] { p->Assembler.Cmd = missing; edited("start.s"); }, make, vesk::NOT_RUN, 0,
         false},
        {"Cancel while assembling", [&] { p->Assembler.Cmd = slow; edited("start.s"); cancel_on("Assembling start.s"); }, make,
         "BUILD Aborted", 0, false},
        {"Cancel while compiling", [&] { p->Compiler.Cmd = slow; edited("main.c"); cancel_on("Compiling main.c"); }, build,
         "BUILD Aborted", 0, false},
        {"no link command file", [&] { vesk::linksettings(*p).InCmd.clear(); edited("main.c"); }, build, vesk::NOT_LINKED, 0,
         false},
        {"no assemble command, not skipped", [&] { p->Assembler.Cmd.clear(); frame.answer = 0; }, make,
         vesk::NOT_LINKED, 0, false},
        {"the linker reports errors", [&] { lomar("echo '#error lomar prog.lkf:1 bad' >&2; exit 1"); }, make,
         " 1 Error(s) found ", 0, true},
        {"the linker cannot be run", [&] { fs::remove(dir / "lomar"); }, make, vesk::NOT_RUN, 0, true},
        {"Cancel while linking", [&] { lomar("exec sleep 30"); cancel_on("Linking"); }, build, "Command Aborted", 0,
         true},
        {"the object inspector fails", [&] { with_tesk(fails); }, build, " 1 Error(s) found ", 0, true},
        {"Cancel in the object inspector", [&] { with_tesk(slow); cancel_on("Object Inspector"); }, build,
         "BUILD Aborted", 0, true},
        {"user filter 1 fails", [&] { with_filter(p->User1, silent_failure); }, build, " Error(s) Found ", 0, true},
        {"user filter 2 cannot be run", [&] { with_filter(p->User2, missing); }, build, vesk::NOT_RUN, 0, true},
        {"Cancel in user filter 2", [&] { with_filter(p->User1, slowtool(0, 0)); with_filter(p->User2, slow);
                                          cancel_on("User Filter 2"); },
         build, "User Filter Aborted", 0, true},
        {"post-link steps without a program", [&] { with_tesk(slowtool(0, 0)); p->ExecName.clear(); }, build,
         "No Errors", 0, true},
        {"the batch file cannot be made", [&] { fs::create_directories("VESKBLD.BAT/kept"); }, make, vesk::NOT_RUN, 0,
         false},
        {"the Link command", [] {}, [] { return vesk::LinkProject(); }, "No Errors", 1, true},
        {"the Link command cancelled", [&] { lomar("exec sleep 30"); frame.cancel_after = 1; },
         [] { return vesk::LinkProject(); }, "Command Aborted", 0, true},
        {"the Link command without a link file", [&] { vesk::linksettings(*p).InCmd.clear(); },
         [] { return vesk::LinkProject(); }, vesk::NOT_LINKED, 0, false},
        {"a compile", [] {}, [] { return vesk::CompileFile("main.c"); }, "No Errors", 1, false},
        {"a compile that fails", [&] { p->Compiler.Cmd = fails; }, [] { return vesk::CompileFile("main.c"); },
         " 1 Error(s) found ", 0, false},
        {"a compile cancelled", [&] { p->Compiler.Cmd = slow; cancel_on(" Compiling main.c"); },
         [] { return vesk::CompileFile("main.c"); }, "Command Aborted", 0, false},
        {"a tool of the tool tree", [&] { p->Tesk.Cmd = slowtool(0, 0); },
         [] { return vesk::RunTeskTool("prog.abs"); }, "No Errors", 1, false},
        {"a tool of the tool tree that fails", [&] { p->Tesk.Cmd = silent_failure; },
         [] { return vesk::RunTeskTool("prog.abs"); }, " Error(s) Found ", 0, false},
        {"a tool of the tool tree that cannot be run", [&] { p->Tesk.Cmd = missing; },
         [] { return vesk::RunTeskTool("prog.abs"); }, vesk::NOT_RUN, 0, false},
    };
    for (const Row& r : rows) {
#ifdef _WIN32
        if (r.links) continue;
#endif
        SCOPED_TRACE(r.name);
        // Each case on the project as the fixture made it, its files out of
        // date, and the status that some earlier run left.
        TearDown();
        frame = vesk_test::RecordingFrame();
        SetUp();
        // The objects as they are: a case builds the sources it edits.
        for (const char* object : {"main.o", "start.o"}) write(object, "");
        made_by_build(*p);
        r.setup();
        frame.middle = r.status == "No Errors" ? "before" : "No Errors";
        EXPECT_EQ(r.run(), r.result);
        EXPECT_EQ(frame.middle, r.status);
    }
    EXPECT_EQ(vesk::RunStatus({vesk::RunEnd::errors, "", 2}), " 2 Error(s) found ");
}

// What a Make made its objects with goes into the project's file as it
// ends, saved or not: the include path edited in the file by hand after
// it, and the project loaded again, the next Make compiles and assembles
// its sources again (they were made with the other headers).
TEST_F(BuildRunTest, AHandEditAfterAMakeMakesTheSourcesAgain) {
    p->ProjectPath = path("demo.prj");
    p->Untitled = 0;
    ASSERT_TRUE(vesk::SaveProject(p->ProjectPath));
    for (const char* source : {"main.c", "start.s"}) stamp(source, -100);
    for (const char* object : {"main.o", "start.o"}) stamp(object, -50);
    file("main.c").Changed = file("start.s").Changed = 1;  // edited since
    vesk::BuildProject(false);
    EXPECT_EQ(vesk::profile_read(path("demo.prj"), "FILE1OPTS", "MadeWith"), slowtool(0, 0));
    EXPECT_EQ(p->Modified, 0u) << "the project itself did not change";

    std::string text = read("demo.prj");
    std::size_t at = text.find("IncPath=\r\n");
    ASSERT_NE(at, std::string::npos);
    write("demo.prj", text.replace(at, 10, "IncPath=hdr2\r\n"));
    vesk::ProjectRecord* before = p;
    p = vesk::LoadProject(path("demo.prj"));
    vesk::FreeProject(before);
    EXPECT_EQ(file("main.c").OutOfDate, 1u);
    EXPECT_EQ(file("start.s").OutOfDate, 1u);
    int built = 0;
    for (const vesk::PlanStep& s : vesk::PlanBuild(false).steps)
        built += s.kind == vesk::StepKind::compile || s.kind == vesk::StepKind::assemble;
    EXPECT_EQ(built, 2);
}

// A cancelled step leaves nothing of what it was writing: the files named
// after the source that appeared while it ran (a driver's intermediates, a
// save's temporary, an object) go, in the source's folder; what was there
// before it, and what is named otherwise, stays.
TEST_F(BuildRunTest, ACancelledStepLeavesNothingItWasWriting) {
    fs::create_directories("src");
    write("src/slow.c", "int slow;\n");
    for (const char* before : {"src/slow.ir", "src/slow.txt", "src/slowly.o", "other.o"}) write(before, "before\n");
    vesk::ProjectFile& slow = add_file(*p, "src/slow.c");
    slow.OutOfDate = 1;
    const std::string made[] = {"src/slow.gs", "src/.slow.os.host-17-0000002a~", "src/slow.o", "src/SLOWER.o"};
    p->Compiler.Cmd = slowtool(0, 30000, "-make src/slow.gs -make src/.slow.os.host-17-0000002a~ -make src/slow.o "
                                         "-make src/SLOWER.o -make other.ir");
    frame.cancel_when = [] { return fs::exists("other.ir"); };
    EXPECT_EQ(vesk::CompileFile("src/slow.c"), 0);
    EXPECT_EQ(frame.messages, Lines{"Warning: Command Aborted"});
    for (const std::string& name : made)
        EXPECT_EQ(fs::exists(name), name == "src/SLOWER.o") << name;  // named after another file
    for (const char* kept : {"src/slow.ir", "src/slow.txt", "src/slowly.o", "src/slow.c", "other.o", "other.ir"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(read("src/slow.ir"), "before\n");
}

// The compile driver cancelled while its passes run: what it was writing
// (its intermediates, a pass's temporary) does not stay in the folder,
// however the platform ends it (a signal to its process group, or its
// job ended at once).
TEST_F(BuildRunTest, ACancelledCompileOfTheDriverLeavesNothing) {
    std::string source = "int g;\n";
    for (int i = 0; i < 1200; ++i)
        source += "int f" + std::to_string(i) + "(int a, int b) { int c = a * b + " + std::to_string(i) +
                  "; if (c > g) g = c - a; else g += b; return g + c; }\n";
    write("slow.c", source);
    add_file(*p, "slow.c").OutOfDate = 1;
    p->Compiler.Cmd = "\"" + vytest::binpath("cc11") + "\"";
    frame.cancel_when = [] { return fs::exists("slow.ir"); };
    EXPECT_EQ(vesk::CompileFile("slow.c"), 0);
    ASSERT_EQ(frame.messages, Lines{"Warning: Command Aborted"}) << "the compile ended before the Cancel";
    Lines left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("slow.", 0) == 0 || name.rfind(".slow.", 0) == 0) left.push_back(name);
    }
    EXPECT_EQ(left, Lines{"slow.c"});
}

// A run cancelled after one that found errors: the left status field says
// how the run ended (not the cancelled step's text), and the error window
// shows what this run said, or nothing: never the errors before.
TEST_F(BuildRunTest, ACancelledRunSaysHowItEndedAndShowsNoOlderErrors) {
    struct Case {
        const char* name;
        std::string said;     // the cancelled tool's error lines
        bool error_window;    // shown after the Cancel
    } cases[] = {
        {"a tool that said nothing", "", false},
        {"a tool that said an error", "\"#error ccparse main.c:1 cancelled here\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("VESK.ERR", "#error ccparse start.s:1 the run before\n");
        vesk::CountErrors();
        ASSERT_TRUE(frame.error_window);
        ASSERT_EQ(vesk::errors.errorCount, 1);
        p->Compiler.Cmd = slowtool(0, 30000, c.said);
        file("main.c").OutOfDate = 1;
        // Cancel once the compile has said what it says.
        frame.cancel_when = [&] {
            return !frame.progress.empty() && frame.progress.back().find("Compiling main.c") != std::string::npos &&
                   (c.said.empty() || read("VESK.ERR").find("cancelled here") != std::string::npos);
        };
        EXPECT_EQ(vesk::BuildProject(true), 0);
        EXPECT_EQ(frame.left, "BUILD Aborted");
        EXPECT_EQ(frame.middle, "BUILD Aborted");
        EXPECT_EQ(frame.error_window, c.error_window);
        std::string shown;
        for (const vesk::ErrorLineRecord& line : vesk::errors.lines) shown += line.text + "\n";
        EXPECT_EQ(shown.find("the run before"), std::string::npos) << shown;
    }
}

TEST_F(BuildRunTest, CancelDuringASlowStep) {
    p->Compiler.Cmd = slowtool(0, 30000);
    frame.cancel_on = "Compiling main.c";
    EXPECT_EQ(vesk::BuildProject(true), 0);
    EXPECT_EQ(frame.messages, Lines{"Warning: BUILD Aborted"});
    EXPECT_EQ(file("start.s").OutOfDate, 0u) << "the files done so far stay done";
    EXPECT_EQ(file("main.c").OutOfDate, 1u);
    EXPECT_EQ(frame.progress.back(), "close");

    frame.messages.clear();
    frame.cancel_on = " Compiling main.c";
    EXPECT_EQ(vesk::CompileFile("main.c"), 0);
    EXPECT_EQ(frame.messages, Lines{"Warning: Command Aborted"});
    EXPECT_EQ(frame.progress[frame.progress.size() - 3], "open ONECMD Status 1");
}

#ifndef _WIN32
TEST_F(BuildRunTest, CancelDuringTheLink) {
    // The script becomes the sleep (exec): the cancel ends it, and no
    // sleep is left holding the test's output open for half a minute.
    write("lomar", "#!/bin/sh\nexec sleep 30\n");
    fs::permissions("lomar", fs::perms::owner_all);
    frame.cancel_after = 1;
    EXPECT_EQ(vesk::LinkProject(), 0);
    EXPECT_EQ(frame.messages, Lines{"Warning: Command Aborted"});
    EXPECT_NE(frame.middle, "No Errors");
}

TEST_F(BuildRunTest, PostLinkToolShowsItsOutput) {
    write("main.o", "");
    write("start.o", "");
    made_by_build(*p);
    p->BuilderTesk.Exec = 1;
    p->BuilderTesk.Cmd = slowtool(0, 0);
    EXPECT_EQ(vesk::BuildProject(true), 1);
    EXPECT_EQ(frame.shown, Lines{"TESK.TMP | prog.abs (Object Inspector)"});
    EXPECT_EQ(read_lines("VESKBLD.BAT").size(), 2u);
    EXPECT_EQ(frame.progress.front(), "open BUILDPROGRESS Build Project 2");

    p->Tesk.Cmd = slowtool(2, 0, "\"#error tesk prog.abs:1 bad\"");
    EXPECT_EQ(vesk::RunTeskTool("prog.abs"), 0);
    EXPECT_EQ(frame.messages, (Lines{"Error: File Inspection failed", "Warning: Can't Locate File: prog.abs"}));
    EXPECT_EQ(vesk::LastErrorCount, 1);
}
#endif

}  // namespace

#ifdef _WIN32
#include <windows.h>

namespace {

// The wait lets the progress box's messages through (its Cancel) and drops
// those of other windows.
int box_commands = 0, other_commands = 0;

LRESULT CALLBACK box_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
        ++box_commands;
        vesk::BuildAborted = 1;
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

LRESULT CALLBACK other_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) ++other_commands;
    return DefWindowProcA(w, m, wp, lp);
}

HWND make_window(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    return CreateWindowA(name, name, WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, wc.hInstance, nullptr);
}

TEST_F(RunnerTest, TheWaitLetsOnlyTheProgressBoxThrough) {
    HWND box = make_window("RunnerTestBox", box_proc);
    HWND other = make_window("RunnerTestOther", other_proc);
    vesk::ProgressBox = box;
    PostMessageA(other, WM_COMMAND, 1, 0);
    PostMessageA(box, WM_COMMAND, 102, 0);
    auto start = std::chrono::steady_clock::now();
    int code = vesk::RunCaptured(slowtool(0, 30000), 0, "VESK.ERR");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(box_commands, 1);
    EXPECT_EQ(other_commands, 0) << "input for other windows is dropped";
    EXPECT_EQ(vesk::BuildAborted, 1u);
    EXPECT_NE(code, 0);
    vesk::ProgressBox = nullptr;
    DestroyWindow(box);
    DestroyWindow(other);
}

}  // namespace
#endif

#ifdef _WIN32
namespace {

bool process_ended(unsigned long pid, int ms) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return true;
    bool ended = WaitForSingleObject(process, static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

void end_process(unsigned long pid) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

}  // namespace
#else
#include <signal.h>

namespace {

// Gone, or a zombie that only waits for its reaping.
bool process_ended(unsigned long pid, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        std::size_t paren = text.rfind(')');
        if (!stat || paren == std::string::npos || text.compare(paren + 1, 3, " Z ") == 0) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void end_process(unsigned long pid) { kill(static_cast<pid_t>(pid), SIGKILL); }

}  // namespace
#endif
