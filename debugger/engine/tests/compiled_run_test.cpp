// Source-level run control through the headless driver vyrcmd, on a C
// program built by the compiler driver cc11 with its passes and the runtime:
// tables of command files with what the command window shows. The values
// the debugger shows are those that the same file prints when the host's
// compiler builds it with HOST defined.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "calls_program.h"
#include "stop_programs.h"

namespace {

// main calls f once and g once; f calls g twice: g runs three times.
// Lines 10 to 12 are f's declarations, its first statement and its loop.
const char* const program =
    "int g(int x);\n"                                   // 1
    "#ifdef HOST\n"                                     // 2
    "#include <stdio.h>\n"                              // 3
    "#define SHOW(v) printf(#v \" = %d\\n\", v)\n"      // 4
    "#else\n"                                           // 5
    "#define SHOW(v)\n"                                 // 6
    "#endif\n"                                          // 7
    "int f(int n)\n"                                    // 8
    "{\n"                                               // 9
    "    int i, s;\n"                                   // 10
    "    s = 0;\n"                                      // 11
    "    for (i = 0; i < n; i++)\n"                     // 12
    "        s = s + g(i);\n"                           // 13
    "    SHOW(s);\n"                                    // 14
    "    return s;\n"                                   // 15
    "}\n"                                               // 16
    "\n"                                                // 17
    "int main(void)\n"                                  // 18
    "{\n"                                               // 19
    "    int r, total;\n"                               // 20
    "    r = f(2);\n"                                   // 21
    "    SHOW(r);\n"                                    // 22
    "    total = r + g(2);\n"                           // 23
    "    SHOW(total);\n"                                // 24
    "    return total;\n"                               // 25
    "}\n"                                               // 26
    "\n"                                                // 27
    "int g(int x)\n"                                    // 28
    "{\n"                                               // 29
    "    return x * x + 3;\n"                           // 30
    "}\n";                                              // 31

// A recursive function whose calls end its line, called once from a line
// that goes on after the call and once from main's last line.
const char* const recursive =
    "int depth(int n)\n"                                // 1
    "{\n"                                               // 2
    "    if (n == 0)\n"                                 // 3
    "        return 1;\n"                               // 4
    "    return depth(n - 1) + 1;\n"                    // 5
    "}\n"                                               // 6
    "\n"                                                // 7
    "int main(void)\n"                                  // 8
    "{\n"                                               // 9
    "    int r;\n"                                      // 10
    "    r = depth(0);\n"                               // 11
    "    return r + depth(3);\n"                        // 12
    "}\n";                                              // 13

// main has no locals: the code of its first line starts at its entry, where
// its function-start and line records share the address. add has a local,
// so its first line follows its frame's set-up.
const char* const noframe =
    "int g1, g2;\n"                                      // 1
    "int add(int a, int b)\n"                            // 2
    "{\n"                                                // 3
    "    int s;\n"                                       // 4
    "    s = a + b;\n"                                   // 5
    "    return s;\n"                                    // 6
    "}\n"                                                // 7
    "\n"                                                 // 8
    "int main(void)\n"                                   // 9
    "{\n"                                                // 10
    "    g1 = add(2, 3);\n"                              // 11
    "    g2 = g1 + 1;\n"                                 // 12
    "    return g2;\n"                                   // 13
    "}\n";                                               // 14

std::string bin(const char* name) { return std::string(VY_BIN_DIR) + "/" + name; }

std::string readfile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int shell(const std::filesystem::path& dir, const std::string& command) {
    std::string line = "cd '" + dir.string() + "' && " + command + " >stdout.txt 2>stderr.txt";
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CompiledRun : public ::testing::Test {
protected:
    // The program built once for the suite by cc11 and by the host, and the
    // values the host's run printed ("name = value" lines).
    static void SetUpTestSuite() { build(program); }
    // A program of the target's own (interrupt functions, stores across
    // variables) is not built by the host.
    static void build(const char* source, bool onhost = true) {
        failure.clear();
        host.clear();
        dir = std::filesystem::temp_directory_path() / ("vyr-compiled-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "f.c", std::ios::binary) << source;
        if (shell(dir, "'" + bin("cc11") + "' -x -link -o p.h11 f.c") != 0) {
            failure = "cc11: " + readfile(dir / "stdout.txt") + readfile(dir / "stderr.txt");
            return;
        }
        if (!onhost) return;
        if (shell(dir, "cc -DHOST -o host f.c") != 0) {
            failure = "host compiler: " + readfile(dir / "stderr.txt");
            return;
        }
        shell(dir, "./host");   // its exit status is main's result
        std::istringstream lines(readfile(dir / "stdout.txt"));
        std::string name, equals, value;
        while (lines >> name >> equals >> value) host[name] = value;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void SetUp() override { ASSERT_EQ(failure, "") << failure; }

    // Runs the command file on the program; what vyrcmd printed from the
    // first command on (the load's lines hold sizes that follow the
    // compiler's code).
    static std::string run(const std::string& lines, const std::string& options = "") {
        std::ofstream(dir / "t.in", std::ios::binary) << lines;
        int status = shell(dir, "timeout 60 '" + bin("vyrcmd") + "' " + options + "t.in p.h11");
        std::string shown = readfile(dir / "stdout.txt");
        // a command file that met an error ends vyrcmd with status 1
        bool error = shown.rfind("#error: ", 0) == 0 || shown.find("\n#error: ") != std::string::npos;
        EXPECT_EQ(status, error ? 1 : 0) << readfile(dir / "stderr.txt");
        EXPECT_EQ(readfile(dir / "stderr.txt"), "");
        std::string first = lines.substr(0, lines.find('\n') + 1);
        std::size_t at = shown.find("\n" + first);
        return at == std::string::npos ? shown : shown.substr(at + 1);
    }

    struct Case {
        const char* name;
        std::string lines;
        std::string shown;
    };
    static void check(const std::vector<Case>& cases, const std::string& options = "") {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(run(c.lines, options), c.shown);
        }
    }

    static std::filesystem::path dir;
    static std::string failure;
    static std::map<std::string, std::string> host;
};

std::filesystem::path CompiledRun::dir;
std::string CompiledRun::failure;
std::map<std::string, std::string> CompiledRun::host;

const std::string inmain = "| main():21|    r = f(2);\n";

TEST_F(CompiledRun, TheHostPrintsItsValues) {
    // The values the tables below compare against.
    EXPECT_EQ(host["s"], "7");
    EXPECT_EQ(host["r"], "7");
    EXPECT_EQ(host["total"], "14");
}

TEST_F(CompiledRun, StepsAndStepsOverCalls) {
    check({
        {"a function breakpoint stops at main's entry; steps enter f",
         "b main()\ng\nframe\ns\nframe\ndel 1\ns 2\nframe\n",
         "b main()\n(1)   f.c main():18:26(user) (count = 1, left = 1) (on)\ng\n***** breakpoint f.c main():18:26\n"
         "frame\n| main():18|int main(void)\ns\n***** breakpoint f.c main():18:26\nframe\n" + inmain + "del 1\n" +
         "s 2\nframe\n| f():11|    s = 0;\n" + inmain},
        {"finish returns to main with r's value; so passes over g",
         "g f()\nframe\nfinish\nframe\nx r\nso\nframe\nx r, total\n",
         "g f()\nframe\n| f():8|int f(int n)\n" + inmain + "finish\nframe\n| main():23|    total = r + g(2);\n"
         "x r\n    r = " + host["r"] + "\nso\nframe\n| main():25|    return total;\n"
         "x r, total\n    r = " + host["r"] + "\n    total = " + host["total"] + "\n"},
        {"a breakpoint on a line of f: s as the host printed it",
         "b f.c:15\ng\nframe\nx s\n",
         "b f.c:15\n(1)   f.c:15(user) (count = 1, left = 1) (on)\ng\n***** breakpoint f.c:15\n"
         "frame\n| f():15|    return s;\n" + inmain + "x s\n    s = " + host["s"] + "\n"},
        // The line of g's call holds again in the second round; g's own
        // lines (whose first address carries its frame set-up) do not.
        {"a line range is reached in its own lines only", "g f.c:13\ng f.c:13\nframe\nx i\n",
         "g f.c:13\ng f.c:13\nframe\n| f():13|        s = s + g(i);\n" + inmain + "x i\n    i = 1\n"},
        {"a function breakpoint holds every line of the function", "b g()\ng\nframe\ng\nframe\n",
         "b g()\n(1)   f.c g():28:31(user) (count = 1, left = 1) (on)\ng\n***** breakpoint f.c g():28:31\n"
         "frame\n| g():28|int g(int x)\n| f():13|        s = s + g(i);\n" + inmain +
         "g\n***** breakpoint f.c g():28:31\nframe\n| g():30|    return x * x + 3;\n| f():13|        s = s + g(i);\n" +
         inmain},
    });
}

TEST_F(CompiledRun, StepStatusTexts) {
    // Three counted steps show their number out of three; finish and so
    // count the steps they pass over calls without a total.
    EXPECT_EQ(run("b main()\ng\ndel 1\ns 3\ns\nso\n", "-s "),
              "b main()\n(1)   f.c main():18:26(user) (count = 1, left = 1) (on)\n"
              "g\nstatus: \" Running \"\n***** breakpoint f.c main():18:26\nstatus: \"Command\"\n"
              "del 1\ns 3\nstatus: \" Stepping \"\nstatus: \" Stepping: 1 out of 3 \"\nstatus: \" Stepping: 2 out of 3 \"\n"
              "status: \" Stepping: 3 out of 3 \"\nstatus: \"Command\"\n"
              "s\nstatus: \" Stepping \"\nstatus: \" Stepping: 1 out of 1 \"\nstatus: \"Command\"\n"
              "so\nstatus: \" Stepping \"\nstatus: \" Stepping: 1\"\nstatus: \"Command\"\n");
}

TEST_F(CompiledRun, AssignmentsListingsAndFigures) {
    check({
        // i set to 5 ends f's loop after one round: s = 0 + g(0).
        {"an assignment to a local shows its new value", "g f.c:13\nx i, s\nu i = 5\ng f.c:15\nx i, s\n",
         "g f.c:13\nx i, s\n    i = 0\n    s = 0\nu i = 5\n    auto int  i = 0 => 5\ng f.c:15\nx i, s\n"
         "    i = 6\n    s = " + std::to_string(0 + 0 * 0 + 3) + "\n"},
        {"a listing of three lines", "print f.c:10:12\n",
         "print f.c:10:12\n10      int i, s;\n11      s = 0;\n12      for (i = 0; i < n; i++)\n"},
        {"every function's share of the calls from f's entry to the end",
         "g f()\nperf /z\nperf\ng __halt\nperf\n",
         "g f()\nperf /z\nperf\nFunctions in file: f.c\n    f() 0  calls\n    main() 0  calls\n    g() 0  calls\n"
         "g __halt\nperf\nFunctions in file: f.c\n    f() 1 / 4  calls =  25.00%\n"
         "    main() 0 / 4  calls =   0.00%\n    g() 3 / 4  calls =  75.00%\n"},
    });
}

// A line step returns from one call at most: it ends at the next line of
// the frame it returned to or, when that frame's own exit comes first, on
// that frame's line, whose exit the next step makes.
class RecursiveRun : public CompiledRun {
protected:
    static void SetUpTestSuite() { build(recursive); }
};

TEST_F(RecursiveRun, StepsFromTheDeepestCallStopAtEachCallersLine) {
    const std::string inmain12 = "| main():12|    return r + depth(3);\n";
    check({
        {"called from a line that goes on: its next line", "g f.c:4\ns\nframe\n", "g f.c:4\ns\nframe\n" + inmain12},
        {"four levels deep: one caller a step, then main's line, then main's exit and no further",
         "g f.c:4\ng f.c:4\ns\nx n\ns\nx n\ns\nx n\ns\nframe\ns\nframe\n",
         "g f.c:4\ng f.c:4\ns\nx n\n    n = 1\ns\nx n\n    n = 2\ns\nx n\n    n = 3\ns\nframe\n" + inmain12 +
             "s\nframe\n#error: no frame defined\n"},
        {"finish returns to the caller only", "g f.c:4\ng f.c:4\nfinish\nx n\nframe\n",
         "g f.c:4\ng f.c:4\nfinish\nx n\n    n = 1\nframe\n| depth():5|    return depth(n - 1) + 1;\n"
         "| depth():5|    return depth(n - 1) + 1;\n| depth():5|    return depth(n - 1) + 1;\n" + inmain12},
        {"so over the outer call stops on main's line", "g f.c:5\nso\nframe\n", "g f.c:5\nso\nframe\n" + inmain12},
    }, "-n 100000 ");   // a step that ran past main would run on
}

class CallsRun : public CompiledRun {
protected:
    static void SetUpTestSuite() { build(vy::callsprogram); }
};

// What a run showed without the lines of the instruction trace (those begin
// with the register line).
std::string sourcelines(const std::string& shown) {
    std::istringstream in(shown);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("cc:", 0) != 0) kept += line + "\n";
    return kept;
}

TEST_F(CallsRun, TheLineTracePrintsEachLineThatRan) {
    // Each line the run reaches, as the source holds it: a function's
    // header when it is entered, then its lines; the line of a loop's
    // increment and of its test each (two records of line 14).
    const std::string rounds = "            t = add(t, i);\n"
                               "    int add(int a, int b)\n"
                               "        s = a + b;\n"
                               "        cnt++;\n"
                               "        return s;\n"
                               "        for (i = 0; i < 2; i++)\n"
                               "        for (i = 0; i < 2; i++)\n";
    EXPECT_EQ(run("tgo f.c:16\n", "-n 1000000 "), "tgo f.c:16\n    int main(void)\n        t = 0;\n"
                                                   "        for (i = 0; i < 2; i++)\n" + rounds + rounds +
                                                   "        return t;\n");
    // The instruction trace prints the same lines between its instructions.
    std::string shown = run("g f.c:13\ntigo f.c:6\n", "-n 1000000 ");
    EXPECT_EQ(sourcelines(shown), "g f.c:13\ntigo f.c:6\n        for (i = 0; i < 2; i++)\n"
                                  "            t = add(t, i);\n    int add(int a, int b)\n        s = a + b;\n"
                                  "        cnt++;\n");
    EXPECT_NE(shown.find("cc:"), std::string::npos) << shown;
}

TEST_F(CallsRun, ARunThatLeavesMainStopsInTheStartUpCode) {
    // Where the program ends (its halt, after main's return) and the cycles
    // it takes there: every run that goes past main's end stops there and
    // then, with no frame left. (A run that went on would be stopped by the
    // bound, a million instructions on.) Each starts from a reset.
    const std::string start = "reset\nu $time = 0\n", end = "x $pc\nx $time\nframe\n";
    const char* runs[] = {
        "g\n",                                  // a free run from the start
        "g f.c:16\ng\n",                        // from main's last line
        "g f.c:16\ns\n",                        // a step from main's last line
        "g f.c:16\nso\n",                       // a step over it
        "g f.c:14\nfinish\n",                   // finish in main
        "g f.c:6\nfinish\nfinish\n",            // finish in add, then in main
        "g f.c:16\ntgo\n",                      // the traced runs
        "g f.c:16\ntigo\n",
    };
    std::string lines = start + "g __halt\n" + end;
    for (const char* commands : runs) lines += start + commands + end;
    std::istringstream shown(sourcelines(run(lines, "-n 1000000 ")));
    // What each run showed from its "x $pc" on.
    std::vector<std::string> stops;
    bool in = false;
    for (std::string line; std::getline(shown, line);) {
        if (line == "x $pc") stops.emplace_back(), in = true;
        else if (line == "reset") in = false;
        if (in) stops.back() += line + "\n";
    }
    ASSERT_EQ(stops.size(), std::size(runs) + 1);
    ASSERT_NE(stops[0].find("#error: no frame defined"), std::string::npos) << stops[0];
    for (std::size_t i = 0; i < std::size(runs); ++i) EXPECT_EQ(stops[i + 1], stops[0]) << runs[i];
}

TEST_F(CallsRun, ABreakpointsActionThatResumesKeepsTheRunsTarget) {
    check({
        // The run to line 16 meets line 6 twice; the action's g goes on
        // each time, and the run still ends at its own target.
        {"the action's g", "b f.c:6 {g}\ng f.c:16\nframe\n",
         "b f.c:6 {g}\n(1)   f.c:6  {g} (user) (count = 1, left = 1) (on)\ng f.c:16\n"
         "***** breakpoint f.c:6\n***** breakpoint f.c:6\nframe\n| main():16|    return t;\n"},
        // The action's own target is gone with its command (the run passes
        // line 7); the run's target stays.
        {"the action's g to a place", "b f.c:6 {g f.c:7}\ng f.c:16\nframe\n",
         "b f.c:6 {g f.c:7}\n(1)   f.c:6  {g f.c:7} (user) (count = 1, left = 1) (on)\ng f.c:16\n"
         "***** breakpoint f.c:6\n***** breakpoint f.c:6\nframe\n| main():16|    return t;\n"},
    }, "-n 1000000 ");
}

TEST_F(CallsRun, AStepWhereNoSourceLineComesIsOneInstruction) {
    // g ends past main in the start-up code, at its halt: a stop and a
    // branch back to it, where no source line comes again. s, so and
    // finish step one instruction there each (and the run has no bound to
    // end it otherwise: no -n); so does s at reset, the start-up code's
    // first instruction (lds #, three bytes).
    const std::string at = "x $pc - __halt\n", shown = "    $pc - __halt = ";
    check({
        {"after the end", "g\n" + at + "s\n" + at + "so\n" + at + "finish\n" + at + "s 3\n" + at,
         "g\n" + at + shown + "0\ns\n" + at + shown + "1\nso\n" + at + shown + "0\nfinish\n" + at + shown +
             "1\ns 3\n" + at + shown + "0\n"},
        {"at reset", "reset\ns\nx $pc - __stext\n", "reset\ns\nx $pc - __stext\n    $pc - __stext = 3\n"},
    });
}

// A function whose first line's code starts at its entry (main of
// noframe), beside one with a frame's set-up (add).
class NoFrameRun : public CompiledRun {
protected:
    static void SetUpTestSuite() { build(noframe); }
};

TEST_F(NoFrameRun, TheLineTracePrintsAHeaderAndEachLineOnce) {
    const std::string addcall = "    int add(int a, int b)\n        s = a + b;\n        return s;\n";
    const std::string whole = "    int main(void)\n        g1 = add(2, 3);\n" + addcall + "        g2 = g1 + 1;\n"
                              "        return g2;\n";
    check({
        {"from reset to the end", "reset\ntgo\n", "reset\ntgo\n" + whole},
        // The step that entered main stops on its header; the line that
        // waits there is reached by the next, where its breakpoint holds.
        {"a breakpoint on the first line", "reset\nb f.c:11\ntgo\ndel 1\ntgo\n",
         "reset\nb f.c:11\n(1)   f.c:11(user) (count = 1, left = 1) (on)\ntgo\n    int main(void)\n"
         "        g1 = add(2, 3);\n***** breakpoint f.c:11\ndel 1\ntgo\n" + addcall +
             "        g2 = g1 + 1;\n        return g2;\n"},
    });
    // The instruction trace prints the same lines between its instructions.
    EXPECT_EQ(sourcelines(run("reset\ntigo\n")), "reset\ntigo\n" + whole);
}

TEST_F(NoFrameRun, StepsStopOncePerLine) {
    // From reset through the start-up code to main's entry, then a stop on
    // each line: main's header and its first line (one address), add's
    // header and lines, main's lines; then the start-up code again.
    const std::string incall = "| main():11|    g1 = add(2, 3);\n";
    EXPECT_EQ(run("reset\nwhile ($pc != main) s\nframe\ns\nframe\ns\nframe\ns\nframe\ns\nframe\ns\nframe\n"
                  "s\nframe\ns\nframe\n"),
              "reset\nwhile ($pc != main) s\nframe\n| main():9|int main(void)\n| main():10|{\n" + incall +
                  "s\nframe\n" + incall + "s\nframe\n| add():2|int add(int a, int b)\n" + incall +
                  "s\nframe\n| add():5|    s = a + b;\n" + incall + "s\nframe\n| add():6|    return s;\n" + incall +
                  "s\nframe\n| main():12|    g2 = g1 + 1;\ns\nframe\n| main():13|    return g2;\n"
                  "s\nframe\n#error: no frame defined\n");
}

// Functions of every shape (shapes.c, as f.c): bump has neither locals nor
// arguments, so the code of its first line starts at its entry; again is
// a one-line function that calls bump.
class ShapesRun : public CompiledRun {
protected:
    static void SetUpTestSuite() {
        build(readfile(std::filesystem::path(VY_SOURCE_DIR) / "debugger/engine/tests/shapes.c").c_str());
    }
};

const std::string bumpheader = "| bump():8|void bump(void)\n| bump():9|{\n| bump():10|    g = g + 1;\n";
const std::string bumpline = "| bump():10|    g = g + 1;\n";
const std::string bumpcall = "| main():45|    bump();\n";

TEST_F(ShapesRun, TheFirstLineOfAFunctionWhoseCodeStartsAtItsEntry) {
    check({
        {"its breakpoint stops the run there", "b f.c:10\ng\nframe\nx g\n",
         "b f.c:10\n(1)   f.c:10(user) (count = 1, left = 1) (on)\ng\n***** breakpoint f.c:10\nframe\n" + bumpline +
             bumpcall + "x g\n    g = 0\n"},
        {"steps go from the call to the header, to the line, then on", "g f.c:45\ns\nframe\ns\nframe\ns\nframe\n",
         "g f.c:45\ns\nframe\n" + bumpheader + bumpcall + "s\nframe\n" + bumpline + bumpcall +
             "s\nframe\n| bump():11|}\n" + bumpcall},
        {"the header and the line are two stops", "b f.c:8\nb f.c:10\ng\nframe\ng\nframe\n",
         "b f.c:8\n(1)   f.c:8(user) (count = 1, left = 1) (on)\nb f.c:10\n(2)   f.c:10(user) (count = 1, left = 1) (on)\n"
         "g\n***** breakpoint f.c:8\nframe\n" + bumpheader + bumpcall + "g\n***** breakpoint f.c:10\nframe\n" +
             bumpline + bumpcall},
    });
}

TEST_F(ShapesRun, DeactivatedFunctionsKeepTheirFramesAndAreNotSteps) {
    check({
        {"s steps over a deactivated function called from a line", "deact twice()\ng f.c:46\ns\nframe\n",
         "deact twice()\ng f.c:46\ns\nframe\n| square():15|int square(int v)\n"
         "| main():46|    r = twice(3) + square(2);\n"},
        {"the frames stay right while stepping in main's loop", "deact twice()\nb f.c:51\ng\ns\ns\ns\nstack\n",
         "deact twice()\nb f.c:51\n(1)   f.c:51(user) (count = 1, left = 1) (on)\ng\n***** breakpoint f.c:51\n"
         "s\ns\ns\nstack\nbump()\nmain()\n"},
        {"a deactivated caller keeps its frame below an active callee",
         "deact again()\ng f.c:49\ns\ns\ns\nframe\ns\nstack\n",
         "deact again()\ng f.c:49\ns\ns\ns\nframe\n| main():49|    empty(); again();\ns\nstack\nbump()\nagain()\nmain()\n"},
        // Each item of the list names a function; the first that names none
        // ends it, said.
        {"a list of functions, and items that name none",
         "deact twice(), square()\ng f.c:46\ns\nframe\na nosuch(), square()\nreset\ng f.c:46\ns\nframe\n"
         "a twice(), f.c:46, square()\ndeact twice(),\nactiv\n",
         "deact twice(), square()\ng f.c:46\ns\nframe\n| main():47|    r = r + fact(4);\n"
         "a nosuch(), square()\n#error: nosuch(): function not found\nreset\ng f.c:46\ns\nframe\n"
         "| square():15|int square(int v)\n| main():46|    r = twice(3) + square(2);\n"
         "a twice(), f.c:46, square()\n#error: incorrect argument: f.c:46\ndeact twice(),\n"
         "#error: incorrect argument: \nactiv\nMissing function for activate \n"},
        {"a free run passes a deactivated function and stops in main",
         "deact bump()\nb f.c:52\ng\nstack\nx g\ng\nx g, count\n",
         "deact bump()\nb f.c:52\n(1)   f.c:52(user) (count = 1, left = 1) (on)\ng\n***** breakpoint f.c:52\n"
         "stack\nmain()\nx g\n    g = 3\ng\n***** breakpoint f.c:52\nx g, count\n    g = 4\n    count = 1\n"},
    }, "-n 1000000 ");
}

TEST_F(ShapesRun, RunsToAFunctionByItsName) {
    // The evaluator reads a function's name as its address: the run goes
    // to the function as name() does; any other computed value is no place.
    check({
        {"a function's name", "g main\nframe\ng fact\ng fact\nframe\nx n\ng main+1\n",
         "g main\nframe\n| main():42|int main(void)\ng fact\ng fact\nframe\n| fact():20|int fact(int n)\n"
         "| fact():24|    return n * fact(n - 1);\n| main():47|    r = r + fact(4);\nx n\n    n = 3\n"
         "g main+1\n#error: illegal breakpoint: main+1\n"},
        // The argument came in D; after the set-up it lies in the frame.
        {"an argument assigned after its frame's set-up", "g square()\ns\nu v = 5\nx v\n",
         "g square()\ns\nu v = 5\n    argument int  v = 2 => 5\nx v\n    v = 5\n"},
    }, "-n 1000000 ");
}

TEST_F(ShapesRun, TheOlderCoreNamesALineWithoutItsColumn) {
    // A line without a column is its first entry: the address of the line
    // at the column of its first statement.
    std::string shown = run("xh @f.c:10\nxh @f.c:10.4\nxh @f.c:31\nxh @f.c:31.4\nxh @f.c:99\n", "-k ");
    std::vector<std::string> values;   // what the typed lines printed
    std::istringstream lines(shown.substr(shown.find("-> ")));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("-> ", 0) != 0) values.push_back(line);
    ASSERT_EQ(values.size(), 6u) << shown;
    EXPECT_EQ(values[0], values[1]);
    EXPECT_NE(values[0], "0x0");
    EXPECT_EQ(values[2], values[3]);
    EXPECT_NE(values[2], "0x0");
    EXPECT_EQ(values[4], "#error: source line not found");
    EXPECT_EQ(values[5], "0x0");
}

TEST_F(ShapesRun, WriteNeverOverwritesTheCommandFileThatRuns) {
    // The events written onto the file that runs would cut it short (the
    // file is longer than what its reader holds at once).
    std::string script = "b main()\nwrite w2.in\n";
    for (int i = 1; i <= 400; ++i) script += "x " + std::to_string(i) + " + 0 + 0 + 0 + 0\n";
    script += "x 12345\n";
    std::ofstream(dir / "w2.in", std::ios::binary) << script;
    EXPECT_EQ(shell(dir, "timeout 60 '" + bin("vyrcmd") + "' w2.in p.h11"), 1);   // the refused write
    EXPECT_EQ(readfile(dir / "w2.in"), script);
    std::string shown = readfile(dir / "stdout.txt");
    EXPECT_NE(shown.find("write w2.in\n#error: cannot create file: w2.in: the file is w2.in, a command file being run\nx 1 "),
              std::string::npos) << shown;
    EXPECT_NE(shown.find("    400 + 0 + 0 + 0 + 0 = 400\nx 12345\n    12345 = 12345\n"), std::string::npos) << shown;
}

// A timer handler taken on line 13 of control (stop_programs.h).
class InterruptRun : public CompiledRun {
protected:
    static void SetUpTestSuite() { build(vy::timerprogram, false); }
};

const std::string incontrol = "| main():22|    control(3);\n";
const std::string online13 = "frame\n| control():13|    level = 8;\n" + incontrol;
const std::string online14 = "frame\n| control():14|    spare = level + ticks + k;\n" + incontrol;
const std::string unrun = "x level, ticks\n    level = 1\n    ticks = 1\n";
const std::string ran = "x level, ticks\n    level = 8\n    ticks = 1\n";

TEST_F(InterruptRun, LeavingAHandlerTakenAtALineStartStopsOnThatLine) {
    // The interrupt is taken before line 13's first instruction: the
    // return lands on the line's start, and the line has not run.
    check({
        {"s through the handler, then out of it", "g f.c:13\nint @0xffe6\ns\nframe\ns\ns\ns\ns\nframe\nx level, ticks\ns\nframe\n",
         "g f.c:13\nint @0xffe6\ns\nframe\n| timer():2|@interrupt void timer(void)\n| control():13|    level = 8;\n" +
             incontrol + "s\ns\ns\ns\n" + online13 + unrun + "s\n" + online14},
        {"so over the whole handler", "g f.c:13\nint @0xffe6\nso\nframe\nx level, ticks\n",
         "g f.c:13\nint @0xffe6\nso\n" + online13 + unrun},
        {"so from the handler's last line", "g f.c:13\nint @0xffe6\ns\ns\ns\ns\nso\nframe\nx level, ticks\n",
         "g f.c:13\nint @0xffe6\ns\ns\ns\ns\nso\n" + online13 + unrun},
        {"finish in the handler", "g f.c:13\nint @0xffe6\ns\nfinish\nframe\nx level, ticks\n",
         "g f.c:13\nint @0xffe6\ns\nfinish\n" + online13 + unrun},
        // The run resumes from the breakpoint's line: the handler's return
        // there hits it again.
        {"g with a breakpoint on the line", "b f.c:13\ng\nint @0xffe6\ng\nframe\nx level, ticks\n",
         "b f.c:13\n(1)   f.c:13(user) (count = 1, left = 1) (on)\ng\n***** breakpoint f.c:13\nint @0xffe6\ng\n"
         "***** breakpoint f.c:13\n" + online13 + unrun},
    }, "-n 100000 ");
}

TEST_F(InterruptRun, LeavingAHandlerTakenInsideALineRunsToTheNextLine) {
    // One instruction of line 13 has run (the value 8 is loaded, not yet
    // stored): the return lands inside the line, which then runs on.
    std::string at = run("g f.c:13\nsi\nx $pc\n");
    std::size_t equals = at.rfind("= ");
    ASSERT_NE(equals, std::string::npos) << at;
    std::string inside = at.substr(equals + 2, at.find('\n', equals) - equals - 2);
    check({
        {"s out of the handler", "g f.c:13\nsi\nint @0xffe6\ns\ns\ns\ns\ns\nframe\nx level, ticks\n",
         "g f.c:13\nsi\nint @0xffe6\ns\ns\ns\ns\ns\n" + online14 + ran},
        {"so over the handler", "g f.c:13\nsi\nint @0xffe6\nso\nframe\nx level, ticks\n",
         "g f.c:13\nsi\nint @0xffe6\nso\n" + online14 + ran},
        {"finish in the handler", "g f.c:13\nsi\nint @0xffe6\ns\nfinish\nframe\nx level, ticks\n",
         "g f.c:13\nsi\nint @0xffe6\ns\nfinish\n" + online14 + ran},
        // The run resumes from the breakpoint's address, and the handler
        // returns to it.
        {"g with a breakpoint at the return address",
         "g f.c:13\nsi\nb @" + inside + "\nint @0xffe6\ng\nx $pc\nx level, ticks\n",
         "g f.c:13\nsi\nb @" + inside + "\n(1)   at absolute address: " + inside +
             " (user) (count = 1, left = 1) (on)\nint @0xffe6\ng\n***** breakpoint at absolute address: " + inside +
             " \nx $pc\n    $pc = " + inside + "\n" + unrun},
    }, "-n 100000 ");
}

// Word accesses over w's first byte, its last byte and both
// (stop_programs.h).
class OverlapRun : public CompiledRun {
protected:
    static void SetUpTestSuite() { build(vy::overlapprogram, false); }
};

TEST_F(OverlapRun, ADataEventStopsAtEveryWordThatOverlapsItsVariable) {
    // The lines where each run stops (the frame's line after the access):
    // every access of the event's kind, until the run leaves main.
    auto stops = [](const char* event, int count) {
        std::string lines = std::string("g main\n") + event + "\n";
        for (int i = 0; i < count; ++i) lines += "g\nframe\n";
        std::istringstream shown(run(lines, "-n 100000 "));   // a run past the end would run on
        std::vector<std::string> at;
        for (std::string line; std::getline(shown, line);) {
            if (line.rfind("| main():", 0) == 0) at.push_back(line.substr(9, line.find('|', 1) - 9));
            else if (line.rfind("#error: no frame defined", 0) == 0) at.push_back("end");
        }
        return at;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(stops("db /T:W w", 4), (Lines{"7", "8", "9", "end"}));
    EXPECT_EQ(stops("db /T:R w", 4), (Lines{"9", "10", "11", "end"}));
    EXPECT_EQ(stops("db w", 7), (Lines{"7", "8", "9", "9", "10", "11", "end"}));
}

class DataItemRun : public CompiledRun {
protected:
    static void SetUpTestSuite() { build(vy::recordprogram, false); }
};

TEST_F(DataItemRun, ADataEventsItemIsAVariablesNameAndAnyOtherItemIsRefusedWhole) {
    // Each refused item is named once and makes no event (the run passes
    // the stores into ra and arr); a refused item ends its command, as an
    // item that fails does.
    const std::string refused = "#error: Illegal Variable specification for DATA Event: ";
    EXPECT_EQ(run("g main\ndb /T:W ra.val\ndb /T:R ra.big, w\ndb /T:W arr[1]\ndb w+1\ndb ra .val\ndb (w)\n"
                  "db /T:W w\nb\ng\nframe\n"),
              "g main\ndb /T:W ra.val\n" + refused + "ra.val\n" +
              "db /T:R ra.big, w\n" + refused + "ra.big\n" +
              "db /T:W arr[1]\n" + refused + "arr[1]\n" +
              "db w+1\n" + refused + "w+1\n" +
              "db ra .val\n" + refused + "ra .val\n" +
              "db (w)\n" + refused + "(w)\n" +
              "db /T:W w\n(1)   w (write) (user) (on)\n"
              "b\n(1)    w (write) (user) (on)\n"
              "g\n***** breakpoint: w (write) \nframe\n| main():10|    return w;\n");
}

TEST_F(DataItemRun, EveryStopByADataEventSaysSoWithOrWithoutAFrame) {
    // Made before the run, the events meet the start-up code's clearing of
    // w first, where there is no line and no frame; then main's store.
    check({
        {"a breakpoint", "db /T:W w\ng\nframe\nx /x $pc\ng\ng\nframe\n",
         "db /T:W w\n(1)   w (write) (user) (on)\n"
         "g\n***** breakpoint: w (write) \nframe\n#error: no frame defined\nx /x $pc\n    $pc = 0x803b\n"
         "g\n***** breakpoint: w (write) \n"
         "g\n***** breakpoint: w (write) \nframe\n| main():10|    return w;\n"},
        {"a watchpoint", "dw /T:W w\ng\n",
         "dw /T:W w\n(1)   w (write) (user) (on)\n"
         "g\n***** watchpoint: w (write) \n***** watchpoint: w (write) \n***** watchpoint: w (write) \n"},
    }, "-n 100000 ");
}

TEST_F(DataItemRun, ADataEventIsMadeWithoutACountOrAnActionAndSaysSo) {
    // A data event stops or reports at every access: the count and the
    // action are named in one line and not kept; the listing and the saved
    // line have none. A count of 1 and an empty action are none.
    EXPECT_EQ(run("dw /C:2 w {x w}\ndb /C:65535 /T:r w\ndb /T:W w {x w}\ndw /C:1 w {}\nb\nwrite e.in\n"),
              "dw /C:2 w {x w}\n#error: Count and action not used by DATA Event: w\n(1)   w (access) (user) (on)\n"
              "db /C:65535 /T:r w\n#error: Count not used by DATA Event: w\n(2)   w (read) (user) (on)\n"
              "db /T:W w {x w}\n#error: Action not used by DATA Event: w\n(3)   w (write) (user) (on)\n"
              "dw /C:1 w {}\n(4)   w (access) (user) (on)\n"
              "b\n(1)    w (access) (user) (on)\n(2)    w (read) (user) (on)\n(3)    w (write) (user) (on)\n"
              "(4)    w (access) (user) (on)\n"
              "write e.in\n");
    EXPECT_EQ(readfile(dir / "e.in"), "dwatch w\ndbreak /T:r w\ndbreak /T:w w\ndwatch w\n");
    // The watchpoint's run goes on past main's store, its action not run.
    EXPECT_EQ(run("g main\ndw /C:2 w {x w}\ng\n", "-n 100000 "),
              "g main\ndw /C:2 w {x w}\n#error: Count and action not used by DATA Event: w\n"
              "(1)   w (access) (user) (on)\ng\n***** watchpoint: w (access) \n");
}

}  // namespace
