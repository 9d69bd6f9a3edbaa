// The headless driver vyrcmd, started as a process: tables of command files
// with what the command window shows and the files they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/tests/bin_path.h"
#include "support/tests/test_system.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

std::string program() { return vytest::binpath("vyrcmd"); }

using vytest::lf;

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("vyr-vyrcmd-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) { return std::filesystem::exists(dir / name); }

    // Runs the driver in the test's directory with the arguments (and, when
    // given, standard input from a file); keeps standard output and error.
    int run(const std::string& args, const std::string& input = "") {
        std::string o = (dir / "stdout.txt").string(), e = (dir / "stderr.txt").string();
        std::string in = input.empty() ? "" : " <" + input;
#ifdef _WIN32
        std::string command = "cd /d \"" + dir.string() + "\" && \"" + program() + "\" " + args + in + " >\"" + o +
                              "\" 2>\"" + e + "\"";
        int status = vytest::system(command);
#else
        std::string command = "cd '" + dir.string() + "' && " + (filelimit ? "ulimit -f 4096 && '" : "'") + program() +
                              "' " + args + in + " >'" + o + "' 2>'" + e + "'";
        if (fullafter) {
            // A device full after that many bytes for the files the driver
            // writes; its output goes through a pipe, which has no bound.
            std::string s = (dir / "status.txt").string();
            command = "cd '" + dir.string() + "' && ( trap '' XFSZ; ulimit -f " + std::to_string(fullafter / 512) +
                      "; '" + program() + "' " + args + in + " 2>'" + e + "'; echo $? >'" + s + "' ) | cat >'" + o + "'";
        }
        int status = std::system(command.c_str());
        status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (fullafter) status = std::atoi(read("status.txt").c_str());
#endif
        out = lf(read("stdout.txt"));
        err = lf(read("stderr.txt"));
        return status;
    }

    struct Case {
        const char* name;
        Files files;          // written first; "t.in" is the command file
        std::string shown;    // standard output
        Files after = {};     // files expected afterwards (LF line ends)
        int status = 0;       // 1 when a command file could not be run whole
    };

    // A command file that met an error ("#error: " shown) ends the program
    // with status 1 whatever the case says.
    static int statusof(const Case& c) {
        bool error = c.shown.rfind("#error: ", 0) == 0 || c.shown.find("\n#error: ") != std::string::npos;
        return error ? 1 : c.status;
    }

    // Runs the cases one after the other in the same directory (with -k, at
    // the older core's console).
    void check(const std::vector<Case>& cases, const std::string& options = "") {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (const auto& [name, text] : c.files) write(name, text);
            EXPECT_EQ(run(options + "t.in"), statusof(c)) << err;
            EXPECT_EQ(out, c.shown);
            EXPECT_EQ(err, "");
            for (const auto& [name, text] : c.after) {
                EXPECT_TRUE(exists(name)) << name;
                EXPECT_EQ(lf(read(name)), text) << name;
            }
        }
    }

    std::filesystem::path dir;
    std::string out, err;
    bool filelimit = false;   // files of at most 2 MB (not on Windows)
    int fullafter = 0;        // files of at most that many bytes, a multiple of 512 (not on Windows)
};


TEST_F(Driver, CommandLinesAndTheirReports) {
    const std::vector<Driver::Case> cases = {
        {"unknown command", {{"t.in", "gox\n"}}, "gox\n#error: unknown command: gox\n"},
        {"comment", {{"t.in", ";go\n"}}, ";go\n"},
        {"blank before the semicolon", {{"t.in", " ;go\n"}}, " ;go\n#error: unknown command: ;go\n"},
        {"upper case", {{"t.in", "X 1\n"}}, "X 1\n    1 = 1\n"},
        {"abbreviation that is no row", {{"t.in", "ac\n"}}, "ac\n#error: unknown command: ac\n"},
        {"source needed before the frame",
         {{"t.in", "frame\nmove up\n"}},
         "frame\n#error: no C source defined\nmove up\n#error: no C source defined\n"},
        {"every statement of a line", {{"t.in", "del 8; x 2\n"}},
         "del 8; x 2\n#error: breakpoint not found\n    2 = 2\n"},
        {"return ends the line", {{"t.in", "del 8; return; x 2\n"}},
         "del 8; return; x 2\n#error: breakpoint not found\n"},
        {"block", {{"t.in", "{ del 8; x 2 }\n"}},
         "{ del 8; x 2 }\n#error: breakpoint not found\n    2 = 2\n"},
        {"open block", {{"t.in", "{ rem\n"}}, "{ rem\n#error: {}: syntax error\n"},
        {"blank lines and a last line without a line end", {{"t.in", "\n  \nrem a\ngox"}},
         "\n  \nrem a\ngox\n#error: unknown command: gox\n"},
        {"quit ends the run", {{"t.in", "rem a\nquit\ngox\n"}}, "rem a\nquit\n"},
        {"control bytes in a report", {{"t.in", "q\x01q\n"}}, "q\x01q\n#error: unknown command: q\\x01q\n"},
    };
    check(cases);
}

// Any error a command file meets ends the run with status 1, where it
// happens in the file and whatever the lines after it do; a file without
// one ends with 0. The console has no windows for a session or a layout,
// and says so.
TEST_F(Driver, ACommandFileThatMetAnErrorEndsWithStatusOne) {
    struct Case {
        const char* name;
        const char* lines;
        const char* options;
        int status;
        const char* shown;   // part of what the run shows
    };
    const Case cases[] = {
        {"no error", "x 1\nrem a\n", "", 0, "    1 = 1\n"},
        {"unknown command", "gox\nx 1\n", "", 1, "#error: unknown command: gox\n"},
        {"error at the older core", "x 5/0\n", "-k ", 1, "#error: zero divide\n"},
        {"unknown command from standard input", "gox\n", "- <", 1, "#error: unknown command: gox\n"},
        {"refused write", "write t.in\n", "", 1, "#error: "},
        {"write into a folder", "write sub\n", "", 1, "#error: "},
        {"refused output", "output sub\nx 2\n", "", 1, "#error: Can't Open sub"},
        {"failed load", "load nosuch.s19\n", "", 1, "#error: "},
        {"failed input", "input nosuch.in\n", "", 1, "#error: nosuch.in: cannot redirect"},
        {"error inside an input file", "input inner.in\nx 3\n", "", 1, "#error: unknown command: gox\n"},
        {"error then quit", "gox\nquit\n", "", 1, "#error: unknown command: gox\n"},
        {"session saved", "session /s keep.ssn\n", "", 1, "#error: Can't save session .\\keep.ssn: the console has no windows\n"},
        {"session restored", "session /l t.in\n", "", 1, "#error: Can't restore session .\\t.in: the console has no windows\n"},
        {"layout saved", "layout /s keep.lyt\n", "", 1, "#error: Can't save layout .\\keep.lyt: the console has no windows\n"},
    };
    std::filesystem::create_directories(dir / "sub");
    write("inner.in", "gox\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("t.in", c.lines);
        EXPECT_EQ(run(std::string(c.options) + "t.in"), c.status) << out << err;
        EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    }
    EXPECT_FALSE(exists("keep.ssn"));
    EXPECT_FALSE(exists("keep.lyt"));
}

TEST_F(Driver, OutputRedirection) {
    const std::vector<Driver::Case> cases = {
        {"unknown option", {{"t.in", "output /x f\n"}}, "output /x f\n#error: Unknown Option x f\n"},
        {"redirected lines",
         {{"t.in", "rem a\noutput o.out\ngox\noutput\nrem b\n"}},
         "rem a\noutput o.out\ngox\n#error: unknown command: gox\noutput\nrem b\n",
         {{"o.out", "gox\n#error: unknown command: gox\noutput\n"}}},
        {"append",
         {{"t.in", "output /a o.out\nrem more\noutput\n"}},
         "output /a o.out\nrem more\noutput\n",
         {{"o.out", "gox\n#error: unknown command: gox\noutput\nrem more\noutput\n"}}},
        {"name ends at the statement",
         {{"t.in", "output  p.out  ; rem x\noutput\n"}},
         "output  p.out  ; rem x\noutput\n",
         {{"p.out", "output\n"}}},
        {"cannot open",
         {{"t.in", "output nodir/x.out\n"}},
         "output nodir/x.out\n#error: Can't Open nodir/x.out for output redirection: No such file or directory\n"},
    };
    check(cases);
}

TEST_F(Driver, CommandFilesAndTheLog) {
    const std::vector<Driver::Case> cases = {
        {"missing file",
         {{"t.in", "input nosuch.in\n"}},
         "input nosuch.in\n#error: nosuch.in: cannot redirect: No such file or directory\n",
         {},
         1},
        {"CRLF lines", {{"t.in", "input sub.in\r\nrem back\r\n"}, {"sub.in", "gox\r\n;c\r\n"}},
         "input sub.in\ngox\n#error: unknown command: gox\n;c\nrem back\n"},
        {"a lone CR ending the last line", {{"t.in", "input sub.in\r"}}, "input sub.in\ngox\n#error: unknown command: gox\n;c\n"},
        {"blank inside the name", {{"t.in", "input a b.cmd\n"}, {"a b.cmd", "rem in a b\n"}}, "input a b.cmd\nrem in a b\n"},
        {"errors after a nested file are still lines",
         {{"t.in", "input sub2.in; gox\n"}, {"sub2.in", "rem\n"}},
         "input sub2.in; gox\nrem\n#error: unknown command: gox\n"},
        {"record",
         {{"t.in", "record log.txt\nrem a\nrecord\nrem b\n"}},
         "record log.txt\nrem a\nrecord\nrem b\n",
         {{"log.txt", "rem a\nrecord\n"}}},
        {"record keeps what was given once",
         {{"t.in", "record log2.txt\nrem a; rem b\ninput sub2.in\nrecord log3.txt\nrecord\n"}},
         "record log2.txt\nrem a; rem b\ninput sub2.in\nrem\nrecord log3.txt\n#error: log file already opened\nrecord\n",
         {{"log2.txt", "rem a; rem b\ninput sub2.in\nrecord log3.txt\nrecord\n"}}},
        {"saves in a missing folder name the file and the reason",
         {{"t.in", "record nodir/l.txt\nwrite nodir/s.in\nsession /s nodir/s.ssn\n"}},
         "record nodir/l.txt\n#error: cannot create file: nodir/l.txt: No such file or directory\n"
         "write nodir/s.in\n#error: cannot create file: nodir/s.in: No such file or directory\n"
         "session /s nodir/s.ssn\n#error: Can't Access File: nodir/s.ssn: No such file or directory\n"},
        {"write", {{"t.in", "write st.in\nwrite /E /mf st3.in\nwrite /q st2.in\n"}},
         "write st.in\nwrite /E /mf st3.in\nwrite /q st2.in\n#error: Unknown Option q st2.in\n",
         {{"st.in", ""}, {"st3.in", ""}}},
        {"quit in a nested file ends every file", {{"t.in", "input q.in\nrem not run\n"}, {"q.in", "quit\nrem not run\n"}},
         "input q.in\nquit\n"},
    };
    check(cases);
    EXPECT_FALSE(exists("st2.in"));
}

// The files that commands save are saved whole or not at all: a write that
// fails (on a device full after 4 KB) keeps the old file and is reported
// with its reason, for `fwrite` when its channel is closed; the check of
// `session /s` that its file can be saved leaves the file as it was.
#ifndef _WIN32
TEST_F(Driver, SavesOntoAFullDeviceKeepTheOldFiles) {
    const std::string longtext(6000, 'r');
    write("st.in", "old state\n");
    write("ch.txt", "old channel\n");
    std::filesystem::create_symlink("/dev/full", dir / "full.out");   // a device that is always full
    write("t.in", "b @0x8000 {rem " + longtext + "}\nwrite st.in\nfopen /c:1 ch.txt\nfwrite /c:1 \"" + longtext +
                      "\\n\"\nfclose 1\nwrite full.out\n");
    fullafter = 4096;
    EXPECT_EQ(run("t.in"), 1) << err;
    EXPECT_EQ(out, "b @0x8000 {rem " + longtext + "}\n"
                   "(1)   at absolute address: 0x8000   {rem " + longtext + "} (user) (count = 1, left = 1) (on)\n"
                   "write st.in\n#error: cannot create file: st.in: File too large\n"
                   "fopen /c:1 ch.txt\nfwrite /c:1 \"" + longtext + "\\n\"\nfclose 1\n"
                   "#error: Can't Open:ch.txt: writing it failed\n"
                   "write full.out\n#error: cannot create file: full.out: No space left on device\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(read("st.in"), "old state\n");
    // Nothing is left beside them.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ch.txt", "full.out", "st.in", "status.txt", "stderr.txt", "stdout.txt",
                                               "t.in"}));
}

// The logs are written as they go: an append to a large log adds to the
// file in place (no copy of it, which a nearly full device has no room
// for), and the first write that fails is reported once, with its reason,
// and ends the log, while the commands go on.
TEST_F(Driver, LogsOnANearlyFullDeviceAppendInPlaceAndStopAtTheFirstFailure) {
    const std::string oldlog(1 << 20, 'o');
    write("big.log", oldlog);
    std::filesystem::create_symlink("/dev/full", dir / "full.log");
    struct stat before {};
    ASSERT_EQ(::stat((dir / "big.log").c_str(), &before), 0);
    write("t.in", "record r.txt\noutput /a big.log\nx 1\ndump 0 0x1fff\nx 2\noutput\nx 3\nrecord\n"
                  "record full.log\nx 4\nx 5\nrecord\n");
    fullafter = (1 << 20) + 4096;   // room for 4 KB more
    EXPECT_EQ(run("t.in"), 1) << err;
    EXPECT_EQ(err, "");
    const std::string failed = "#error: Can't write big.log: File too large: output redirection is off\n";
    std::size_t at = out.find(failed);
    ASSERT_NE(at, std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(out.find("#error", at + 1), out.find("#error: Can't write full.log"));
    EXPECT_EQ(out.substr(out.find("\nx 2\n")),
              "\nx 2\n    2 = 2\noutput\nx 3\n    3 = 3\nrecord\n"
              "record full.log\nx 4\n#error: Can't write full.log: No space left on device: the command log is closed\n"
              "    4 = 4\nx 5\n    5 = 5\nrecord\n");
    // The old text, then the new lines up to the end of the room.
    std::string now = read("big.log");
    EXPECT_EQ(now.size(), oldlog.size() + 4096);
    const std::string added = "x 1\n    1 = 1\ndump 0 0x1fff\n0000 00 00 ";
    EXPECT_EQ(now.substr(0, oldlog.size() + added.size()), oldlog + added);
    EXPECT_EQ(now.find("x 2"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::stat((dir / "big.log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read("r.txt"), "output /a big.log\nx 1\ndump 0 0x1fff\nx 2\noutput\nx 3\nrecord\n");
}

// A debugger that is killed keeps its logs: the command log and the
// redirected output hold every command that ended before the kill.
TEST_F(Driver, LogsHoldEveryCommandWhenTheDebuggerIsKilled) {
    write("p.s19", "S105800020FE5C\nS9030000FC\n");   // a branch to itself at 0x8000
    std::string commands = "output o.txt\n", shown;
    for (int i = 1; i <= 20; ++i) {
        commands += "x " + std::to_string(i) + "\n";
        shown += "x " + std::to_string(i) + "\n    " + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    // The last line is logged before its statements run: killed once the
    // channel's file is there, while `g` runs for ever.
    commands += "input ready.in; g\n";
    write("ready.in", "fopen /c:1 ready.txt\n");
    write("t.in", "u $pc = 0x8000\nrecord r.txt\n" + commands);
    const std::string alive = "[ -e /proc/$pid ] && [ \"$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)\" != Z ]";
    std::string command = "cd '" + dir.string() + "' && { TEMP='" + dir.string() + "' '" + program() +
                          "' t.in p.s19 >/dev/null 2>&1 & pid=$!; i=0; while [ $i -lt 600 ] && [ ! -e ready.txt ] && " +
                          alive + "; do sleep 0.05; i=$((i+1)); done; kill -KILL $pid; wait $pid; } 2>/dev/null";
    std::system(command.c_str());
    ASSERT_TRUE(exists("ready.txt"));
    EXPECT_EQ(read("r.txt"), commands);
    // What `input` printed is written at its end, which the kill may come
    // before.
    std::string output = read("o.txt");
    EXPECT_TRUE(output == shown || output == shown + "input ready.in; g\nfopen /c:1 ready.txt\n") << output;
}

// The older core's output file is a log too: a debugger killed in a run
// that never ends keeps in it what every command before printed; a write
// that fails is said once, with its reason, and the output is back on the
// command window.
TEST_F(Driver, TheOlderCoresOutputFileHoldsEveryCommandWhenTheDebuggerIsKilled) {
    write("p.s19", "S105800020FE5C\nS9030000FC\n");   // a branch to itself at 0x8000
    std::string commands = "$pc = 0x8000\n> o.txt\n", shown;
    for (int i = 1; i <= 20; ++i) {
        commands += "x " + std::to_string(i) + "\n";
        shown += std::to_string(i) + "\n";
    }
    write("t.in", commands + "g\n");
    // Killed once the file holds the lines, or after 10 s when it never does.
    const std::string alive = "[ -e /proc/$pid ] && [ \"$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)\" != Z ]";
    std::string command = "cd '" + dir.string() + "' && { TEMP='" + dir.string() + "' '" + program() +
                          "' -k t.in p.s19 >/dev/null 2>&1 & pid=$!; i=0; while [ $i -lt 200 ] && [ \"$(stat -c %s o.txt "
                          "2>/dev/null || echo 0)\" -lt " + std::to_string(shown.size()) + " ] && " + alive +
                          "; do sleep 0.05; i=$((i+1)); done; " + alive + " && echo running >running.txt; kill -KILL $pid; "
                          "wait $pid; } 2>/dev/null";
    std::system(command.c_str());
    EXPECT_TRUE(exists("running.txt")) << "killed in the run";
    EXPECT_EQ(read("o.txt"), shown);

    std::filesystem::create_symlink("/dev/full", dir / "full.out");   // a device that is always full
    check({{"a write that fails",
            {{"t.in", "> full.out\nx 1\nx 2\n>\nx 3\n"}},
            "-> > full.out\n-> x 1\n#error: Can't write full.out: No space left on device: output redirection is off\n"
            "-> x 2\n2\n-> >\n-> x 3\n3\n"}},
          "-k ");
}
#endif

TEST_F(Driver, ReadOnlyFilesAreRefusedAndTheSaveCheckChangesNothing) {
    const Files old = {{"o.out", "old output\n"}, {"log.txt", "old log\n"}, {"st.in", "old state\n"},
                       {"ro.ssn", "[Windows]\nVyr=YES,0,0,9,9\n"}};
    for (const auto& [name, text] : old) {
        write(name, text);
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                     std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    write("keep.ssn", "[Windows]\nVyr=YES,1,2,3,4\n");
    write("t.in", "write st.in\noutput o.out\nrecord log.txt\nsession /s ro.ssn\nlayout ro.ssn\nsession /s keep.ssn\n");
    EXPECT_EQ(run("t.in"), 1) << err;
    EXPECT_EQ(out, "write st.in\n#error: cannot create file: st.in: the file is read-only\n"
                   "output o.out\n#error: Can't Open o.out for output redirection: the file is read-only\n"
                   "record log.txt\n#error: cannot create file: log.txt: the file is read-only\n"
                   "session /s ro.ssn\n#error: Can't Access File: .\\ro.ssn: the file is read-only\n"
                   "layout ro.ssn\n#error: Can't Access File: .\\ro.ssn: the file is read-only\n"
                   "session /s keep.ssn\n#error: Can't save session .\\keep.ssn: the console has no windows\n");
    for (const auto& [name, text] : old) {
        EXPECT_EQ(lf(read(name)), text) << name;
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    EXPECT_EQ(lf(read("keep.ssn")), "[Windows]\nVyr=YES,1,2,3,4\n");
}

// A command file being run, the redirection file, the command log and the
// files that state, sessions, layouts and script channels write are never
// one file, whatever names they go by (a second path, a link).
TEST_F(Driver, AFileIsNeverReadAndWrittenAtOnce) {
    const std::string saves = "write t.in\nwrite /e ./t.in\nsession /s t.in\nlayout t.in\nfopen /c:1 t.in\nrem a\n";
    std::vector<Driver::Case> cases = {
        {"state, a session, a layout and a channel onto the running file", {{"t.in", saves}},
         "write t.in\n#error: cannot create file: t.in: the file is t.in, a command file being run\n"
         "write /e ./t.in\n#error: cannot create file: ./t.in: the file is t.in, a command file being run\n"
         "session /s t.in\n#error: Can't Access File: .\\t.in: the file is t.in, a command file being run\n"
         "layout t.in\n#error: Can't Access File: .\\t.in: the file is t.in, a command file being run\n"
         "fopen /c:1 t.in\n#error: Can't Open:t.in: the file is t.in, a command file being run\nrem a\n",
         {{"t.in", saves}}},
        {"a file open on a script channel is not run",
         {{"t.in", "fopen /c:2 gen.in\nfwrite /c:2 \"x 5\\n\"\ninput gen.in\nfclose 2\ninput gen.in\n"}},
         "fopen /c:2 gen.in\nfwrite /c:2 \"x 5\\n\"\ninput gen.in\n"
         "#error: gen.in: cannot redirect: the file is gen.in, open on script channel 2\nfclose 2\ninput gen.in\n"
         "x 5\n    5 = 5\n",
         {{"gen.in", "x 5\n"}},
         1},
        {"the log onto the redirection file",
         {{"t.in", "output o.txt\nrecord ./o.txt\nrem a\noutput\n"}},
         "output o.txt\nrecord ./o.txt\n#error: cannot create file: ./o.txt: the file is o.txt, the output redirection file\n"
         "rem a\noutput\n",
         {{"o.txt", "record ./o.txt\n#error: cannot create file: ./o.txt: the file is o.txt, the output redirection file\n"
                    "rem a\noutput\n"}}},
        {"output onto the log",
         {{"t.in", "record l.txt\noutput ./l.txt\nrecord\n"}},
         "record l.txt\noutput ./l.txt\n#error: Can't Open ./l.txt for output redirection: the file is l.txt, the command log\n"
         "record\n",
         {{"l.txt", "output ./l.txt\nrecord\n"}}},
        {"state written onto the log and onto the redirection file",
         {{"t.in", "record l3.txt\nwrite l3.txt\noutput o3.txt\nwrite /e ./o3.txt\noutput\nrecord\n"}},
         "record l3.txt\nwrite l3.txt\n#error: cannot create file: l3.txt: the file is l3.txt, the command log\n"
         "output o3.txt\nwrite /e ./o3.txt\n#error: cannot create file: ./o3.txt: the file is o3.txt, the output redirection file\n"
         "output\nrecord\n",
         {{"l3.txt", "write l3.txt\noutput o3.txt\nwrite /e ./o3.txt\noutput\nrecord\n"},
          {"o3.txt", "write /e ./o3.txt\n#error: cannot create file: ./o3.txt: the file is o3.txt, the output redirection file\n"
                     "output\n"}}},
    };
#ifndef _WIN32
    // Without the refusal these would read their own output without end:
    // the run is held to files of 2 MB.
    filelimit = true;
    std::filesystem::create_symlink("case.in", dir / "link.in");
    const std::vector<Driver::Case> feeding = {
        {"output onto the running file",
         {{"t.in", "input case.in\n"}, {"case.in", "rem a\noutput case.in\noutput ./link.in\nrem b\n"}},
         "input case.in\nrem a\noutput case.in\n"
         "#error: Can't Open case.in for output redirection: the file is case.in, a command file being run\n"
         "output ./link.in\n#error: Can't Open ./link.in for output redirection: the file is case.in, a command file being run\n"
         "rem b\n",
         {{"case.in", "rem a\noutput case.in\noutput ./link.in\nrem b\n"}}},
        {"output onto a file that runs it",
         {{"t.in", "input case2.in\n"}, {"case2.in", "input inner.in\n"}, {"inner.in", "output case2.in\nrem in\n"}},
         "input case2.in\ninput inner.in\noutput case2.in\n"
         "#error: Can't Open case2.in for output redirection: the file is case2.in, a command file being run\nrem in\n",
         {{"case2.in", "input inner.in\n"}}},
        {"the log onto the running file",
         {{"t.in", "record t.in\nrem a\n"}},
         "record t.in\n#error: cannot create file: t.in: the file is t.in, a command file being run\nrem a\n",
         {{"t.in", "record t.in\nrem a\n"}}},
        {"running the redirection file and the log",
         {{"t.in", "output o2.txt\ninput o2.txt\noutput\nrecord l2.txt\ninput ./l2.txt\nrecord\n"}},
         "output o2.txt\ninput o2.txt\n#error: o2.txt: cannot redirect: the file is o2.txt, the output redirection file\n"
         "output\nrecord l2.txt\ninput ./l2.txt\n#error: ./l2.txt: cannot redirect: the file is l2.txt, the command log\n"
         "record\n",
         {{"l2.txt", "input ./l2.txt\nrecord\n"}},
         1},
    };
    cases.insert(cases.end(), feeding.begin(), feeding.end());
#endif
    check(cases);
    // Standard input is known by what it is too.
#ifndef _WIN32
    write("s.in", "output s.in\nrem s\n");
    EXPECT_EQ(run("-", "s.in"), 1);
    EXPECT_EQ(out, "output s.in\n#error: Can't Open s.in for output redirection: the file is standard input, a command "
                   "file being run\n"
                   "rem s\n");
    EXPECT_EQ(read("s.in"), "output s.in\nrem s\n");
    // The older core's console types a file: its output sent onto that
    // file would be typed again without end, named or as standard input.
    filelimit = true;
    const std::string typed = "> t.in\nx 1\n>\n";
    const std::string shown = "-> > t.in\n#error: cannot redirect: t.in: the file is t.in, a command file being run\n"
                              "-> x 1\n1\n-> >\n";
    check({{"the older core's output onto the file it types", {{"t.in", typed}}, shown, {{"t.in", typed}}}}, "-k ");
    write("t.in", typed);
    EXPECT_EQ(run("-k -", "t.in"), 1);
    EXPECT_EQ(out, "-> > t.in\n#error: cannot redirect: t.in: the file is standard input, a command file being run\n"
                   "-> x 1\n1\n-> >\n");
    EXPECT_EQ(read("t.in"), typed);
#endif
}

TEST_F(Driver, NestingEndsInAMessage) {
    // Sixteen files deep is allowed; the seventeenth is refused and the nest
    // is given up back to the outermost file, which goes on.
    write("t.in", "input n1.in\nrem outer goes on\n");
    std::string expect = "input n1.in\n";
    for (int k = 1; k <= 16; ++k) {
        write("n" + std::to_string(k) + ".in", "input n" + std::to_string(k + 1) + ".in\nrem after " + std::to_string(k) + "\n");
        if (k < 16) expect += "input n" + std::to_string(k + 1) + ".in\n";
    }
    expect += "#error: input nested too deeply\nrem outer goes on\n";
    EXPECT_EQ(run("t.in"), 1);
    EXPECT_EQ(out, expect);

    // A file that inputs itself twice ends as soon, not after 2^16 files.
    write("t.in", "input self.in\nrem end\n");
    write("self.in", "input self.in\ninput self.in\n");
    expect = "input self.in\n";
    for (int k = 0; k < 15; ++k) expect += "input self.in\n";
    expect += "#error: input nested too deeply\nrem end\n";
    EXPECT_EQ(run("t.in"), 1);
    EXPECT_EQ(out, expect);
}

TEST_F(Driver, LongLinesRunWhole) {
    std::string rem = "rem " + std::string(100000, 'r');
    std::string word(100000, 'w');
    write("t.in", rem + "\n" + word + "\n" + "{{{" + std::string(100000, '{') + "\n");
    EXPECT_EQ(run("t.in"), 1);
    EXPECT_EQ(out, rem + "\n" + word + "\n#error: unknown command: " + word + "\n{{{" + std::string(100000, '{') +
                       "\n#error: {}: syntax error\n");
}

// A line past the bound of a command line (4 MB) is said with its
// file and line and skipped, in a command file, one that `input` runs and
// at the older core's console, and the next line runs: a file without line
// ends holds no memory. A device that never ends is given up at the bound
// of every input.
TEST_F(Driver, LinesPastTheBoundAreSaidAndSkipped) {
    const std::string huge(std::size_t{5} << 20, 'r');
    write("t.in", "x 1\n" + huge + "\nx 2\ninput in.in\nx 4\n");
    write("in.in", "rem " + huge + "\r\nx 3\r");
    EXPECT_EQ(run("t.in"), 1) << err;
    EXPECT_EQ(out, "x 1\n    1 = 1\n#error: t.in:2: line too long\nx 2\n    2 = 2\ninput in.in\n"
                   "#error: in.in:1: line too long\nx 3\n    3 = 3\nx 4\n    4 = 4\n");
    write("k.in", huge + "\nx 5\n");
    EXPECT_EQ(run("-k k.in"), 1) << err;
    EXPECT_EQ(out, "-> #error: k.in:1: line too long\nx 5\n5\n");
#ifndef _WIN32
    write("z.in", "input /dev/zero\nx 6\n");
    EXPECT_EQ(run("z.in"), 1) << err;
    EXPECT_EQ(out, "input /dev/zero\n#error: /dev/zero:1: file too large\nx 6\n    6 = 6\n");
    EXPECT_EQ(run("/dev/zero"), 1) << err;
    EXPECT_EQ(out, "#error: /dev/zero:1: file too large\n");
    // The older core's console ends there too: no more line is typed.
    EXPECT_EQ(run("-k -", "/dev/zero"), 1) << err;
    EXPECT_EQ(out, "-> #error: standard input:1: file too large\n#error: no more input\n");
#endif
}

// A command file or a program that cannot be read is named with the reason.
TEST_F(Driver, FilesThatCannotBeReadAreNamed) {
    write("one.in", "x 1\n");
    write("big.bin", std::string(70000, 'b'));   // no known format: a raw image past 64 KB
    EXPECT_EQ(run("one.in big.bin"), 1);
    EXPECT_EQ(err, "Error: ***** absolute *****\nError: read error absolu: big.bin: file too large\n");
#ifndef _WIN32
    std::filesystem::create_directories(dir / "sub");
    EXPECT_EQ(run("sub"), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Error: sub: cannot redirect: the name is a folder\n");
    write("t.in", "input sub\nx 2\n");
    EXPECT_EQ(run("t.in"), 1);
    EXPECT_EQ(out, "input sub\n#error: sub: cannot redirect: the name is a folder\nx 2\n    2 = 2\n");
    EXPECT_EQ(run("-k sub"), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Error: sub: cannot redirect: the name is a folder\n");
    // A file that fails while it is read ends there, said with the reason,
    // and so does the run's status; the lines of the file that ran it go on.
    write("t.in", "input /proc/self/mem\nx 3\n");
    EXPECT_EQ(run("t.in"), 1);
    EXPECT_EQ(out, "input /proc/self/mem\n#error: /proc/self/mem: read error: Input/output error\nx 3\n    3 = 3\n");
    EXPECT_EQ(run("-k /proc/self/mem"), 1);
    EXPECT_EQ(out, "-> #error: /proc/self/mem: read error: Input/output error\n#error: no more input\n");
    // A file this user may not read (the superuser reads every file).
    write("locked.in", "x 4\n");
    std::filesystem::permissions(dir / "locked.in", std::filesystem::perms::none);
    if (access((dir / "locked.in").c_str(), R_OK) != 0) {
        write("t.in", "input locked.in\nx 5\n");
        EXPECT_EQ(run("t.in"), 1);
        EXPECT_EQ(out, "input locked.in\n#error: locked.in: cannot redirect: Permission denied\nx 5\n    5 = 5\n");
    }
    EXPECT_EQ(run("one.in sub"), 1);
    EXPECT_EQ(err, "Error: !PANIC can't open: sub: the name is a folder\n");
#endif
}

TEST_F(Driver, ValuesMemoryAndControlFlow) {
    const std::vector<Driver::Case> cases = {
        {"expressions",
         {{"t.in", "x 1+2*3\nx /x 'ab'\nx 1/0\nx 1234.0, 15000000.0\nx $a = 3, .v = $a * 100000\nx /x .v\n"}},
         "x 1+2*3\n    1+2*3 = 7\nx /x 'ab'\n    'ab' = 0x6162\nx 1/0\n#error: zero divide: 1/0\n"
         "x 1234.0, 15000000.0\n    1234.0 = 1234.0\n    15000000.0 = 1.5e+7\n"
         "x $a = 3, .v = $a * 100000\n    $a = 3 = 0x3\n    .v = $a * 100000 = 300000\nx /x .v\n    .v = 0x493e0\n"},
        {"control flow",
         {{"t.in", "if (1) x 10; else x 20\nif 1 x 1\nx /q .n = 3; while (.n) { x .n; x /q .n = .n - 1 }\n"
                   "do x 4; while (0); x 5\nx 6; return; x 7\n"}},
         "if (1) x 10; else x 20\n    10 = 10\nif 1 x 1\n#error: if: syntax error\n"
         "x /q .n = 3; while (.n) { x .n; x /q .n = .n - 1 }\n    .n = 3\n    .n = 2\n    .n = 1\n"
         "do x 4; while (0); x 5\n    4 = 4\n    5 = 5\nx 6; return; x 7\n    6 = 6\n"},
        {"memory",
         {{"t.in", "fill 0x100, 16, 0xaa\ndump 0x100 0x10f\nfill 0x100, 0, 5\nmm /w 0x200 0x1234\ndump 0x200 0x201\n"
                   "dump /a /f:d 0x100, 1\n"}},
         "fill 0x100, 16, 0xaa\ndump 0x100 0x10f\n0100 aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa \n"
         "fill 0x100, 0, 5\n#error:  Illegal count (zero) \nmm /w 0x200 0x1234\ndump 0x200 0x201\n"
         "0200 12 34 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \ndump /a /f:d 0x100, 1\n"
         "0100 170 170 170 170 170 170 170 170 170 170 170 170 170 170 170 170 ****************\n"},
        {"update and messages",
         {{"t.in", "u $a = 5\nu $time = 20\nmess \"a=%d t=%u\\n\", $a, $time\nmess x\n"}},
         "u $a = 5\n    machine register $a = 0x0 => 0x5\nu $time = 20\n    timing register $time = 0 => 20\n"
         "mess \"a=%d t=%u\\n\", $a, $time\na=5 t=20\nmess x\n#error: Missing \" \n"},
    };
    check(cases);

    // A program's bytes through expressions.
    write("p.s19", "S10780008601F3CC32\nS9030000FC\n");
    write("t.in", "x /x *(unsigned short *)0x8000, *(unsigned char *)0x8003\n");
    EXPECT_EQ(run("t.in p.s19"), 0) << err;
    EXPECT_EQ(out, "T: 0x0\nx /x *(unsigned short *)0x8000, *(unsigned char *)0x8003\n"
                   "    *(unsigned short *)0x8000 = 0x8601\n    *(unsigned char *)0x8003 = 0xcc\n");

    // Ten significant digits, rounded at the last.
    write("t.in", "x 0.0001234\n");
    EXPECT_EQ(run("t.in"), 0);
    EXPECT_EQ(out, "x 0.0001234\n    0.0001234 = 0.0001234\n");
}

TEST_F(Driver, EventsAndMonitors) {
    const std::vector<Driver::Case> cases = {
        {"the smallest free number",
         {{"t.in", "b @0x8000\nb @0x8002\nb @0x8004\ndel 2\nb @0x8006\n"}},
         "b @0x8000\n(1)   at absolute address: 0x8000 (user) (count = 1, left = 1) (on)\n"
         "b @0x8002\n(2)   at absolute address: 0x8002 (user) (count = 1, left = 1) (on)\n"
         "b @0x8004\n(3)   at absolute address: 0x8004 (user) (count = 1, left = 1) (on)\n"
         "del 2\n"
         "b @0x8006\n(2)   at absolute address: 0x8006 (user) (count = 1, left = 1) (on)\n"},
        {"deleting", {{"t.in", "b @0x8000\ndel 9\ndel *\ndel *\nb\n"}},
         "b @0x8000\n(1)   at absolute address: 0x8000 (user) (count = 1, left = 1) (on)\n"
         "del 9\n#error: breakpoint not found\ndel *\ndel *\nno breakpoint\nb\nno breakpoint\n"},
        {"options", {{"t.in", "b /C5 main()\nw /C:2 /x @0x8000\ndb f.c:10\ndw /T:w\n"}},
         "b /C5 main()\n#error: Wrong option C5 main()\nw /C:2 /x @0x8000\n#error: Unknown Option x @0x8000\n"
         "db f.c:10\n#error: Illegal Variable specification for DATA Event: f.c:10\ndw /T:w\nno breakpoint\n"},
        {"a location evaluated whole", {{"t.in", "b 1+2\nb .v\nb *(char *)0x100 {x 1}\n"}},
         "b 1+2\n#error: illegal breakpoint: 1+2\nb .v\n(1)  .v (user) (count = 1, left = 1) (on)\n"
         "b *(char *)0x100 {x 1}\n(2)  *(char *)0x100   {x 1} (user) (count = 1, left = 1) (on)\n"},
        {"a monitor written and read back",
         {{"t.in", "monit /x *(unsigned char *)0x100\nwrite st.in\ninput st.in\nwrite st2.in\n"
                   "del /m *(unsigned char *)0x100\ndel /m *(unsigned char *)0x100\n"}},
         "monit /x *(unsigned char *)0x100\nwrite st.in\ninput st.in\nmonit /x *(unsigned char *)0x100\n"
         "write st2.in\ndel /m *(unsigned char *)0x100\ndel /m *(unsigned char *)0x100\n"
         "#error:  Unknown Monitor: *(unsigned char *)0x100\n",
         {{"st.in", "monit /x *(unsigned char *)0x100\n"}, {"st2.in", "monit /x *(unsigned char *)0x100\n"}}},
        {"monitors", {{"t.in", "monit /s /c $a, $b\nmonit $a\nmonit /q $a\nmonit nosuch; x 1\nwrite m.in\n"}},
         "monit /s /c $a, $b\nmonit $a\nmonit /q $a\n#error: Unknown Option q $a\n"
         "monit nosuch; x 1\n#error: variable can't be accessed: nosuch\n    1 = 1\nwrite m.in\n",
         {{"m.in", "monit $a\nmonit /c $b\n"}}},
    };
    check(cases);
}

// Events of every kind on a program assembled with ccasm, written and read
// back to the same list; suspended ones come back suspended.
TEST_F(Driver, WrittenEventsReadBackToTheSameList) {
    write("p.s", "\txdef\t_main\n\tswitch\t.text\n\torg\t$8000\n_main:\tldaa\t#1\n\tstaa\tcnt\n\tldab\tcnt\n"
                 "tick:\tinc\twide\n\tbra\t_main\n\tswitch\t.data\n\torg\t$0100\ncnt:\tds.b\t1\nwide:\tds.w\t1\n");
#ifdef _WIN32
    std::string command = "cd /d \"" + dir.string() + "\" && \"" + vytest::binpath("ccasm") + "\" -a -xx p.s >asm.txt 2>&1";
#else
    std::string command = "cd '" + dir.string() + "' && '" + vytest::binpath("ccasm") + "' -a -xx p.s >asm.txt 2>&1";
#endif
    ASSERT_EQ(vytest::system(command), 0) << read("asm.txt");
    const std::string made =
        "b @0x8002\n"
        "w /C:4 @0x8005 {x 1; x 2}\n"
        "b tick\n"
        "b _main {x $a}\n"
        "b @0x800b {x 1 {\n"
        "b p.s:6\n"
        "w /C:2 p.s:7:8\n"
        "b *(unsigned char *)0x101\n"
        "w $b\n"
        "db cnt\n"
        "dw /T:r wide\n"
        "db /T:w p.s:cnt\n"
        "b /s 3, 12\n";
    write("t.in", made + "b\nwrite ev.in\ndel *\ninput ev.in\nb\n");
    ASSERT_EQ(run("t.in p.o"), 0) << err;
    EXPECT_EQ(out.find("#error"), std::string::npos) << out;
    // The braces left open are assumed at the end of the line: the action
    // is written with them and reads back without a word.
    EXPECT_EQ(out.find("missing"), out.rfind("missing")) << out;
    std::size_t first = out.find("\nb\n"), second = out.rfind("\nb\n");
    ASSERT_NE(first, second);
    std::string before = out.substr(first + 3, out.find("write ev.in") - first - 3);
    EXPECT_EQ(out.substr(second + 3), before);
    EXPECT_NE(before.find("(3)    tick (0x8008)(user) (count = 1, left = 1) (off)"), std::string::npos) << before;
    EXPECT_NE(before.find("(12)    p.s:cnt (write) (user) (off)"), std::string::npos) << before;
    EXPECT_EQ(lf(read("ev.in")),
              "break @0x8002\n"
              "watch /C:4 @0x8005 {x 1; x 2}\n"
              "break /S tick\n"
              "break _main {x $a}\n"
              "break @0x800b {x 1 {}}\n"
              "break p.s:6\n"
              "watch /C:2 p.s:7:8\n"
              "break *(unsigned char *)0x101\n"
              "watch $b\n"
              "dbreak cnt\n"
              "dwatch /T:r wide\n"
              "dbreak /T:w /S p.s:cnt\n");
}

TEST_F(Driver, CommandLine) {
    write("t.in", "gox\nquit\n");
    EXPECT_EQ(run("-", "t.in"), 1);
    EXPECT_EQ(out, "gox\n#error: unknown command: gox\nquit\n");
    EXPECT_EQ(run("", "t.in"), 1);
    EXPECT_EQ(out, "gox\n#error: unknown command: gox\nquit\n");
    EXPECT_EQ(run("nosuch.in"), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Error: nosuch.in: cannot redirect: No such file or directory\n");
    EXPECT_EQ(run("t.in noprogram.s19"), 1);
    EXPECT_NE(err, "");
    EXPECT_EQ(run("a b c"), 2);
    EXPECT_EQ(err, "usage: vyrcmd [-k] [-s] [-n COUNT] [CMDFILE|-] [PROGRAM]\n");
    for (const char* bad : {"-n", "-n 0 t.in", "-n x t.in", "-n -5 t.in", "-n 4294967296 t.in"}) {
        EXPECT_EQ(run(bad), 2) << bad;
        EXPECT_EQ(err, "usage: vyrcmd [-k] [-s] [-n COUNT] [CMDFILE|-] [PROGRAM]\n") << bad;
    }
    write("p.s19", "S10580008601F3\nS9030000FC\n");
    EXPECT_EQ(run("t.in p.s19"), 1) << err;
    EXPECT_EQ(out, "T: 0x0\ngox\n#error: unknown command: gox\nquit\n");
}

// The bound of -n stops each line's runs after that many instructions (and
// a loop of the language after as many commands), as Stop would; the next
// line counts again from 0.
TEST_F(Driver, RunsEndAtTheInstructionBound) {
    write("p.s19", "S105800020FE5C\nS9030000FC\n");   // 8000 bra 8000
    write("t.in",
          "u $pc = 0x8000\ng\nx /d $time\nsi 5000\nx /d $time\n"
          "while (.n >= 0) x /q .n = .n + 1\nx .n\n"
          "g\nx /d $time\n");
    EXPECT_EQ(run("-n 1000 t.in p.s19"), 0) << err;
    EXPECT_EQ(out,
              "T: 0x0\nu $pc = 0x8000\n    machine register $pc = 0x0 => 0x8000\n"
              "g\nx /d $time\n    $time = 3000\nsi 5000\nx /d $time\n    $time = 6000\n"
              "while (.n >= 0) x /q .n = .n + 1\nx .n\n    .n = 1000\n"
              "g\nx /d $time\n    $time = 9000\n");
}

// The lines of a nested command file, and a line's later runs, spend the
// bound of the line that ran them: a loop over `input` or over short runs
// stops once the line has spent it, and so do files that run themselves
// twice (the loops below would run to their own ends, and the files 2^15
// times, if each nested line or run counted again from 0).
TEST_F(Driver, ALineSpendsOneBoundOverItsNestedFilesAndRuns) {
    write("p.s19", "S105800020FE5C\nS9030000FC\n");   // 8000 bra 8000
    write("n.in", "x /q .n = .n + 1\n");
    write("twice.in", "x /q .m = .m + 1\ninput twice.in\ninput twice.in\n");
    write("t.in",
          "u $pc = 0x8000\n"
          "while (.n < 100) input n.in\nx .n\n"
          "while ($time < 300) si 1\nx /d $time\n"
          "g; g\nx /d $time\n"
          "input twice.in\nx .m\n");
    EXPECT_EQ(run("-n 20 t.in p.s19"), 0) << err;
    std::string nested, twice;
    for (int i = 0; i < 10; ++i) nested += "x /q .n = .n + 1\n";
    for (int i = 0; i < 10; ++i) twice += "input twice.in\nx /q .m = .m + 1\n";
    EXPECT_EQ(out, "T: 0x0\nu $pc = 0x8000\n    machine register $pc = 0x0 => 0x8000\n"
                   "while (.n < 100) input n.in\n" + nested + "x .n\n    .n = 10\n"
                   "while ($time < 300) si 1\nx /d $time\n    $time = 33\n"
                   "g; g\nx /d $time\n    $time = 96\n" +
                   twice + "x .m\n    .m = 10\n");
}

#ifndef _WIN32
// A signal that ends the driver (a timeout's TERM, an interrupt) leaves no
// swap file behind, as the end of the file or quit does.
// A debugger killed before its end leaves its swap file: the next start
// removes the swap files of ended processes from the temporary folder, and
// leaves those of running ones and every other file. Without TEMP the swap
// files lie in the current folder, which other computers may share: none
// is removed there.
TEST_F(Driver, TheNextStartRemovesTheSwapFilesOfEndedDebuggers) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    const std::string ended = std::to_string(child) + ".vyr", running = std::to_string(getpid()) + ".vyr";
    std::filesystem::create_directories(dir / "tmp");
    const std::vector<std::string> kept = {running, "12a.vyr", ended + ".txt", "x" + ended};
    for (const std::string& name : kept) write("tmp/" + name, "page");
    write("tmp/" + ended, "page");
    write(ended, "page");
    write("t.in", "x 1\n");
    std::string command = "cd '" + dir.string() + "' && TEMP='" + (dir / "tmp").string() + "' '" + program() +
                          "' t.in >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_FALSE(exists("tmp/" + ended));
    for (const std::string& name : kept) EXPECT_TRUE(exists("tmp/" + name)) << name;
    command = "cd '" + dir.string() + "' && unset TEMP && '" + program() + "' t.in >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(exists(ended));
}

TEST_F(Driver, NoSwapFileIsLeftAtAnyEnd) {
    write("p.s19", "S105800020FE5C\nS9030000FC\n");
    write("t.in", "u $pc = 0x8000\ng\n");
    write("q.in", "quit\n");
    auto swapfiles = [&] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".vyr") ++n;
        return n;
    };
    const std::string temp = "TEMP='" + dir.string() + "' ";
    const std::string driver = "'" + program() + "'";
    // The signal goes once the swap file is there, and again until the
    // program has gone: a program started in the background ignores INT
    // until it sets its own handler, which a busy machine can make late.
    const std::string alive = "[ \"$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)\" != Z ] && [ -e /proc/$pid ]";
    for (const char* signal : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(signal);
        std::string command = "cd '" + dir.string() + "' && { " + temp + driver + " t.in p.s19 >/dev/null 2>&1 & " +
                              "pid=$!; i=0; while [ $i -lt 600 ] && ! ls *.vyr >/dev/null 2>&1 && " + alive +
                              "; do sleep 0.05; i=$((i+1)); done; i=0; while [ $i -lt 600 ] && " + alive +
                              "; do kill -" + signal + " $pid; sleep 0.05; i=$((i+1)); done; kill -KILL $pid; wait $pid; } 2>/dev/null";
        std::system(command.c_str());
        EXPECT_EQ(swapfiles(), 0);
    }
    std::string command = "cd '" + dir.string() + "' && " + temp + driver + " q.in >/dev/null 2>&1";
    std::system(command.c_str());
    write("w.in", "while (1) x 1\n");   // writes until the pipe closes
    command = "cd '" + dir.string() + "' && " + temp + driver + " w.in 2>&1 | head -c 1 >/dev/null";
    std::system(command.c_str());
    EXPECT_EQ(swapfiles(), 0);
}
#endif

TEST_F(Driver, ScriptFileChannels) {
    const std::vector<Driver::Case> cases = {
        {"write, close and the file's text",
         {{"t.in", "fopen /C:1 o.txt\nfwrite /C:1 \"%d %x\\n\", 10, 255\nfclose 1\n"}},
         "fopen /C:1 o.txt\nfwrite /C:1 \"%d %x\\n\", 10, 255\nfclose 1\n",
         {{"o.txt", "10 ff\n"}}},
        {"a channel used twice",
         {{"t.in", "fopen /C:1 x\nfopen /C:1 x\nfclose 1\n"}},
         "fopen /C:1 x\nfopen /C:1 x\n#error: Channel 1 already used\nfclose 1\n"},
        {"an unknown channel", {{"t.in", "fclose 7\n"}}, "fclose 7\n#error: Unknown Channel:7\n"},
        {"formats of C",
         {{"t.in", "fopen /a/c:2 f.txt\nfwrite /c:2 \"[%5d|%-4d|%#o|%#x|%+d|%c|%%]\\n\", 42, 7, 8, 255, 3, 65\nfclose 2\n"}},
         "fopen /a/c:2 f.txt\nfwrite /c:2 \"[%5d|%-4d|%#o|%#x|%+d|%c|%%]\\n\", 42, 7, 8, 255, 3, 65\nfclose 2\n",
         {{"f.txt", "[   42|7   |010|0xff|+3|A|%]\n"}}},
        {"read a number into a debugger variable",
         {{"n.txt", "42"}, {"t.in", "fopen /C:1 n.txt\nfread /C:1 \"%d\", .v\nfclose 1\nx .v\n"}},
         "fopen /C:1 n.txt\nfread /C:1 \"%d\", .v\n    .v = 0 => 42\nfclose 1\nx .v\n    .v = 42\n"},
        // A text file of the platform: the Windows C library finds the
        // position of a text stream wrong after an LF-only line end.
        {"read on where the last read ended, then write",
#ifdef _WIN32
         {{"n.txt", "1 -2 ab\r\n"},
#else
         {{"n.txt", "1 -2 ab\n"},
#endif
          {"t.in", "fopen /c:1 n.txt\nfread /c:1 \"%d\", .a\nfread /c:1 \" %d %2c\", .b, .c, .d\n"
                   "fwrite /c:1 \"|%5.2f|%d\", 2.5, .a + .b + .c\nfclose 1\n"}},
         "fopen /c:1 n.txt\nfread /c:1 \"%d\", .a\n    .a = 0 => 1\nfread /c:1 \" %d %2c\", .b, .c, .d\n"
         "    .b = 0 => -2\n    .c = 0 => 97\n    .d = 0 => 98\nfwrite /c:1 \"|%5.2f|%d\", 2.5, .a + .b + .c\nfclose 1\n",
         {{"n.txt", "1 -2 ab| 2.50|96"}}},
        {"remove", {{"t.in", "remove f.txt\nremove f.txt\n"}},
         "remove f.txt\nremove f.txt\n#error: Can't remove file: f.txt\n"},
    };
    check(cases);
    EXPECT_FALSE(exists("f.txt"));
}

TEST_F(Driver, TheOlderCoreAtItsConsole) {
    const std::vector<Driver::Case> cases = {
        {"expressions", {{"t.in", "x 1|2+4; x 6&3<<1; x 3>2>1; x 5/0\n"}},
         "-> x 1|2+4; x 6&3<<1; x 3>2>1; x 5/0\n7\n4\n0\n#error: zero divide\n5\n"},
        {"a macro edited with the line editor",
         {{"t.in", "v f twice\na\nx \\1 x\n.\ns/1/1*2/\ns/x/&h/\ns/ x/&&/g\nq\ntwice 21\n"}},
         "-> v f twice\n[0]\n>a\n1 \tx \\1 x\n2 \t.\n>s/1/1*2/\n1 \tx \\1*2 x\n>s/x/&h/\n1 \txh \\1*2 x\n"
         ">s/ x/&&/g\n1 \txh \\1*2 x x\n>q\n"
         "-> twice 21\n0x2a\n"},
        {"a dump and its repetition",
         {{"t.in", "m 0x100 = 0x41, 0x42; d 0x100, #1\n\nq\ny\nx 1\n"}},
         "-> m 0x100 = 0x41, 0x42; d 0x100, #1\n"
         "0x0100   41 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00   AB..............\n"
         "-> \n"
         "0x0110   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   ................\n"
         "-> q\nare you sure ?y\n"},
        {"nothing ends the process",
         {{"t.in", "x " + std::string(100000, '(') + "\nrec = 1; v f rec\na rec\nq\nrec\nshift\nm\n"}},
         "-> x " + std::string(100000, '(') + "\n#error: stack overflow\n"
         "-> rec = 1; v f rec\n[0]\n>a rec\n>q\n"
         "-> rec\n#error: stack overflow\n"
         "-> shift\n#error: incorrect argument\n"
         "-> m\n0x0000: 0x00 = #error: no more input\n"},
    };
    check(cases, "-k ");
}

// Symbol events (a linker symbol without debug information) are written
// and read back too.
TEST_F(Driver, WrittenSymbolEventsReadBackToTheSameList) {
    write("s.s", "\txdef\t_main\n\txdef\ttick\n\tswitch\t.text\n\torg\t$8000\n_main:\tldaa\t#1\n"
                 "tick:\tinc\t$100\n\tbra\t_main\n");
#ifdef _WIN32
    std::string command = "cd /d \"" + dir.string() + "\" && \"" + vytest::binpath("ccasm") + "\" -a s.s >asm.txt 2>&1";
#else
    std::string command = "cd '" + dir.string() + "' && '" + vytest::binpath("ccasm") + "' -a s.s >asm.txt 2>&1";
#endif
    ASSERT_EQ(vytest::system(command), 0) << read("asm.txt");
    write("t.in", "b _main {x $a}\nw /C:3 tick\nb\nwrite ev.in\ndel *\ninput ev.in\nb\n");
    ASSERT_EQ(run("t.in s.o"), 0) << err;
    const std::string list = "(1)    at: _main (0x8000)  {x $a} (user) (count = 1, left = 1) (on)\n"
                             "(2)    at: tick (0x8002)(user) (count = 3, left = 3) (on)\n";
    EXPECT_NE(out.find("b\n" + list + "write ev.in"), std::string::npos) << out;
    EXPECT_TRUE(out.size() > list.size() && out.compare(out.size() - list.size() - 2, std::string::npos, "b\n" + list) == 0)
        << out;
    EXPECT_EQ(out.find("#error"), std::string::npos) << out;
    EXPECT_EQ(lf(read("ev.in")), "break _main {x $a}\nwatch /C:3 tick\n");
}

// write by parts; the log of record holds what was given, not the update
// commands that fread runs for its values.
TEST_F(Driver, WriteByPartsAndWhatTheLogLeavesOut) {
    const std::vector<Driver::Case> cases = {
        {"parts",
         {{"n.txt", "5\n"},
          {"t.in", "b .v {x 1}\nmonit /x $a\nrecord lg.txt\nwrite all.in\nwrite /e ev.in\nwrite /M mon.in\n"
                   "write /f fn.in\nfopen /C:1 n.txt\nfread /C:1 \"%d\", .z\nfclose 1\nrecord\n"}},
         "b .v {x 1}\n(1)  .v   {x 1} (user) (count = 1, left = 1) (on)\nmonit /x $a\nrecord lg.txt\nwrite all.in\n"
         "write /e ev.in\nwrite /M mon.in\nwrite /f fn.in\nfopen /C:1 n.txt\nfread /C:1 \"%d\", .z\n"
         "    .z = 0 => 5\nfclose 1\nrecord\n",
         {{"all.in", "break .v {x 1}\nmonit /x $a\n"},
          {"ev.in", "break .v {x 1}\n"},
          {"mon.in", "monit /x $a\n"},
          {"fn.in", ""},
          {"lg.txt", "write all.in\nwrite /e ev.in\nwrite /M mon.in\nwrite /f fn.in\nfopen /C:1 n.txt\n"
                     "fread /C:1 \"%d\", .z\nfclose 1\nrecord\n"}}},
    };
    check(cases);
}

}  // namespace
