// Run control and the program commands through the headless driver vyrcmd,
// on a program assembled with ccasm: tables of command files with what the
// command window shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/tests/bin_path.h"
#include "support/tests/test_system.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

// The program: a loop of three rounds (the instruction at 0x8004 runs once
// each round), a tail to 0x8013 and back; an illegal opcode at 0x8100; the
// reset vector names 0x8008.
const char* const source =
    "\tswitch\t.text\n"
    "\torg\t$8000\n"
    "start:\tldx\t#3\n"      // 8000  3 cycles
    "again:\tnop\n"          // 8003  2
    "\tinca\n"               // 8004  2
    "\tdex\n"                // 8005  3
    "\tbne\tagain\n"         // 8006  3
    "\tldab\t#7\n"           // 8008
    "\tstab\t$0100\n"        // 800a
    "\tnop\n\tnop\n\tnop\n"  // 800d
    "\tincb\n"               // 8010
    "\tnop\n\tnop\n"         // 8011
    "\tbra\tstart\n"         // 8013
    "\torg\t$8100\n"
    "\tdc.b\t$41\n"
    "\torg\t$FFFE\n"
    "\tdc.w\t$8008\n";

// The two lines vyrcmd prints when it loads p.o, before the first command: the section addresses
// and the entry point, trailing space included. check puts them in front of every row's expected
// text.
const char* const loaded = "    T: 0x8000 (32768)  D: 0x0 (0)\nentry point at 0x8000 \n";

// Full path of a built tool, from vytest::binpath. Both ccasm and vyrcmd are found this way, and
// each path is double-quoted where it goes into a command line.
std::string bin(const char* name) { return vytest::binpath(name); }

using vytest::lf;

// Each test gets its own temporary directory holding p.s and what ccasm made of it. Every run
// writes t.in there and starts a new vyrcmd process, so no breakpoint, register or timing state
// passes from one row to the next.
class RunDriver : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and a random number keep the directories of different tests, and of a
        // rerun of the same test, apart. remove_all then clears anything already left under that
        // name.
        dir = std::filesystem::temp_directory_path() /
              ("vyr-run-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        write("p.s", source);
        // ASSERT_EQ in SetUp ends the test before its body when ccasm fails, with ccasm's standard
        // output as the message.
        ASSERT_EQ(shell("\"" + bin("ccasm") + "\" -a -xx p.s"), 0) << read("stdout.txt");
    }
    void TearDown() override {
        // The error_code overload makes a failed removal silent instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Binary mode writes the text byte for byte, so the "\n" line ends of the source and of the
    // command files stay as given on every platform. The temporary stream closes at the end of the
    // statement, before anything reads the file.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    // Reads the whole file byte for byte; a file that cannot be opened gives an empty string.
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs a command line in the test's directory, its output in stdout.txt
    // and stderr.txt; the exit status.
    int shell(const std::string& command) {
        // The capture paths are absolute, so the redirections land in the test directory whatever
        // the cd does.
        std::string o = (dir / "stdout.txt").string(), e = (dir / "stderr.txt").string();
#ifdef _WIN32
        // "cd /d" changes the drive as well as the directory; the whole line goes to
        // vytest::system.
        std::string line = "cd /d \"" + dir.string() + "\" && " + command + " >\"" + o + "\" 2>\"" + e + "\"";
        return vytest::system(line);
#else
        std::string line = "cd '" + dir.string() + "' && " + command + " >'" + o + "' 2>'" + e + "'";
        // std::system returns a wait status. WEXITSTATUS takes the code of a normal exit, and a
        // process ended any other way gives -1, which matches neither 0 nor 1 in run.
        int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }

    // Runs the command file on the program; what vyrcmd printed.
    // A command file that met an error ends vyrcmd with status 1.
    std::string run(const std::string& lines, const std::string& options = "") {
        write("t.in", lines);
        // options go straight in front of "t.in", so a non-empty one must end with a space, as "-s
        // " in StatusTexts does.
        int status = shell("\"" + bin("vyrcmd") + "\" " + options + "t.in p.o");
        std::string shown = lf(read("stdout.txt"));
        // An error is a "#error: " at the start of the output or at the start of any later line;
        // rfind from position 0 is a prefix test.
        bool error = shown.rfind("#error: ", 0) == 0 || shown.find("\n#error: ") != std::string::npos;
        // The expected status follows from the output itself: 1 when some line reports an error,
        // else 0. Standard error must stay empty either way.
        EXPECT_EQ(status, error ? 1 : 0) << read("stderr.txt");
        EXPECT_EQ(lf(read("stderr.txt")), "");
        return shown;
    }

    // One row of a table: a name for the failure trace, the command file, and the expected output
    // without the load lines.
    struct Case {
        const char* name;
        std::string lines;
        std::string shown;   // after the load's lines
    };
    // Each row is a separate vyrcmd run on the same p.o, reported under its own name when it
    // fails.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(run(c.lines), loaded + c.shown);
        }
    }

    std::filesystem::path dir;
};

// The line b prints when it sets breakpoint 1 at 0x8010. Listing with a bare b shows the same
// entry with one more space after "(1)", as the third row of the first test expects.
const std::string breakpoint1 = "(1)   at absolute address: 0x8010 (user) (count = 1, left = 1) (on)\n";
// The report printed when a run stops at that breakpoint.
const std::string stopped = "***** breakpoint at absolute address: 0x8010 \n";

TEST_F(RunDriver, InstructionStepsBreakpointsAndReset) {
    // Traced rows: si 5 from 0x8000 ends at 0x8003 because dex left X at 2 and bne went back to
    // again. With a breakpoint at 0x8005, si 100 stops at the first dex, and si 2 then runs dex
    // and bne, back to 0x8003. After reset, si runs ldab #7, so r shows b:07 and pc:800a. After
    // zero /e/m the breakpoint list is empty. In the illegal-opcode row, g, si and s each report
    // the opcode and leave the PC at 0x8100.
    check({
        // ldx #3, nop, inca, dex, bne: 3 + 2 + 2 + 3 + 3 cycles.
        {"instruction steps add the reference manual's cycles",
         "u $time = 0\nsi 5\nx $time, $pc\nsi\nx $time\n",
         "u $time = 0\n    timing register $time = 0 => 0\nsi 5\nx $time, $pc\n    $time = 13\n    $pc = 0x8003\n"
         "si\nx $time\n    $time = 15\n"},
        {"go stops at a breakpoint", "b @0x8010\ng\nx /x $pc\n",
         "b @0x8010\n" + breakpoint1 + "g\n" + stopped + "x /x $pc\n    $pc = 0x8010\n"},
        {"go to an address: its event lives for the command only",
         "b @0x8010\ng\ng @0x8012\nx /x $pc\nb\n",
         "b @0x8010\n" + breakpoint1 + "g\n" + stopped + "g @0x8012\nx /x $pc\n    $pc = 0x8012\nb\n"
         "(1)    at absolute address: 0x8010 (user) (count = 1, left = 1) (on)\n"},
        {"a count of steps, and a breakpoint that ends them first", "b @0x8005\nsi 100\nx /x $pc\nsi 2\nx /x $pc\n",
         "b @0x8005\n(1)   at absolute address: 0x8005 (user) (count = 1, left = 1) (on)\nsi 100\n"
         "***** breakpoint at absolute address: 0x8005 \nx /x $pc\n    $pc = 0x8005\nsi 2\nx /x $pc\n    $pc = 0x8003\n"},
        {"reset puts the PC at the reset vector's address", "g @0x8004\nreset\nx /x $pc\nsi\nr\n",
         "g @0x8004\nreset\nx /x $pc\n    $pc = 0x8008\nsi\nr\ncc:.X.I.... a:00 b:07 x:0000 y:0000 s:0000 pc:800a\n"},
        {"a PC set after reset is kept", "reset\nu $pc = 0x8003\nsi\nx /x $pc\n",
         "reset\nu $pc = 0x8003\n    machine register $pc = 0x8008 => 0x8003\nsi\nx /x $pc\n    $pc = 0x8004\n"},
        {"zero puts the PC at the entry point; its options",
         "g @0x8005\nb @0x8010\nmonit $a\nzero /e/m\nx /x $pc\nb\nzero /q\n",
         "g @0x8005\nb @0x8010\n" + breakpoint1 + "monit $a\nzero /e/m\nx /x $pc\n    $pc = 0x8000\nb\nno breakpoint\n"
         "zero /q\n#error: Unknown Option q\n"},
        {"an illegal instruction ends the run", "u $pc = 0x8100\ng\nx /x $pc\nsi\ns\n",
         "u $pc = 0x8100\n    machine register $pc = 0x8000 => 0x8100\ng\n#error: illegal instruction at 0x8100\n"
         "x /x $pc\n    $pc = 0x8100\nsi\n#error: illegal instruction at 0x8100\ns\n#error: illegal instruction at 0x8100\n"},
        {"a run target that cannot be used", "g $a+1\ng nosuch\n",
         "g $a+1\n#error: illegal breakpoint: $a+1\ng nosuch\n#error: variable can't be accessed: nosuch\n"},
    });
}

TEST_F(RunDriver, WatchpointActionsAndRefusedCommands) {
    // inca at 0x8004 runs once per round, so the watchpoint action runs three times (.h becomes 1,
    // 2, 3) and only the breakpoint at 0x8010 stops the run. In the second row each round passes
    // 0x8004, 0x8005 and 0x8006, so the three refusals appear three times in that order, and the
    // run still reaches 0x8008. In the third row the {g} action resumes after each of the three
    // stops at 0x8004.
    check({
        {"a watchpoint counts its hits without stopping",
         "w @0x8004 {x .h = .h + 1}\nb @0x8010\ng\nx .h\n",
         "w @0x8004 {x .h = .h + 1}\n(1)   at absolute address: 0x8004   {x .h = .h + 1} (user) (count = 1, left = 1) (on)\n"
         "b @0x8010\n(2)   at absolute address: 0x8010 (user) (count = 1, left = 1) (on)\ng\n"
         "    .h = .h + 1 = 1\n    .h = .h + 1 = 2\n    .h = .h + 1 = 3\n"
         "***** breakpoint at absolute address: 0x8010 \nx .h\n    .h = 3\n"},
        {"load and zero from an action during a run are refused",
         "w @0x8004 {zero}\nw @0x8005 {load p.o}\nw @0x8006 {reset}\ng @0x8008\nx /x $pc\n",
         "w @0x8004 {zero}\n(1)   at absolute address: 0x8004   {zero} (user) (count = 1, left = 1) (on)\n"
         "w @0x8005 {load p.o}\n(2)   at absolute address: 0x8005   {load p.o} (user) (count = 1, left = 1) (on)\n"
         "w @0x8006 {reset}\n(3)   at absolute address: 0x8006   {reset} (user) (count = 1, left = 1) (on)\n"
         "g @0x8008\n"
         "#error: zero: not while the program runs\n#error: load: not while the program runs\n#error: reset: not while the program runs\n"
         "#error: zero: not while the program runs\n#error: load: not while the program runs\n#error: reset: not while the program runs\n"
         "#error: zero: not while the program runs\n#error: load: not while the program runs\n#error: reset: not while the program runs\n"
         "x /x $pc\n    $pc = 0x8008\n"},
        {"a go in an action does not stop the run", "b @0x8004 {g}\nb @0x8010\ng\nx /x $pc\n",
         "b @0x8004 {g}\n(1)   at absolute address: 0x8004   {g} (user) (count = 1, left = 1) (on)\n"
         "b @0x8010\n(2)   at absolute address: 0x8010 (user) (count = 1, left = 1) (on)\ng\n"
         "***** breakpoint at absolute address: 0x8004 \n***** breakpoint at absolute address: 0x8004 \n"
         "***** breakpoint at absolute address: 0x8004 \n***** breakpoint at absolute address: 0x8010 \n"
         "x /x $pc\n    $pc = 0x8010\n"},
    });
}

TEST_F(RunDriver, StatusTexts) {
    // With -s, vyrcmd also prints each status text. Here the load shows the section line of
    // loaded, then its status texts, and the entry point line last; substr up to and including the
    // first '\n' keeps just that section line.
    std::string load = "status: \"Loading... Please Wait\"\n" + std::string(loaded).substr(0, std::string(loaded).find('\n') + 1) +
                       "status: \"Ordering Symbols\"\nstatus: \"\"\nstatus: \"Command\"\nentry point at 0x8000 \n";
    // Each step prints "k out of n" after " Stepping ", so si 3 prints three counts and si prints
    // one. g shows " Running " until the stop report, and every command ends with "Command".
    EXPECT_EQ(run("si 3\nsi\nb @0x8010\ng\n", "-s "),
              load + "si 3\nstatus: \" Stepping \"\nstatus: \" Stepping: 1 out of 3 \"\n"
                     "status: \" Stepping: 2 out of 3 \"\nstatus: \" Stepping: 3 out of 3 \"\nstatus: \"Command\"\n"
                     "si\nstatus: \" Stepping \"\nstatus: \" Stepping: 1 out of 1 \"\nstatus: \"Command\"\n"
                     "b @0x8010\n" + breakpoint1 + "g\nstatus: \" Running \"\n" + stopped + "status: \"Command\"\n");
}

TEST_F(RunDriver, InterruptsPathsAndRegisters) {
    check({
        {"interrupts by vector address and by name",
         "u $s = 0x200\nint @0xfff2\nsi\nr\nint XIRQ\nsi\nr\nint @0x1234\nint @\nint nothing\n",
         "u $s = 0x200\n    machine register $s = 0x0 => 0x200\nint @0xfff2\nsi\nr\n"
         "cc:...I.... a:00 b:00 x:0000 y:0000 s:01f7 pc:0000\nint XIRQ\nsi\nr\n"
         "cc:.X.I.... a:00 b:00 x:0000 y:0000 s:01ee pc:0000\nint @0x1234\n#error: Unknown Interrupt Vector: 0x1234\n"
         "int @\n#error: Missing Interrupt number: \nint nothing\n#error: Unknown Interrupt: nothing\n"},
        {"the source path", "path\npath \"a|b\"\npath \"|c\"\npath\npath a\npath \"a\n",
         "path\n\"\"\npath \"a|b\"\npath \"|c\"\npath\n\"a|b|c\"\npath a\n#error: syntax error\npath \"a\n#error: syntax error\n"},
        {"sessions and layouts", "session /l none.ssn\nlayout /q x\nsession\n",
         "session /l none.ssn\n#error: Can't Access File: .\\none.ssn\nlayout /q x\n#error:  Unknown Option q x\n"
         "session\n#error: missing input file name \n"},
        {"registers", "r\nregs\n", "r\ncc:........ a:00 b:00 x:0000 y:0000 s:0000 pc:8000\nregs\n"
                                   "cc:........ a:00 b:00 x:0000 y:0000 s:0000 pc:8000\n"},
    });
}

}  // namespace
