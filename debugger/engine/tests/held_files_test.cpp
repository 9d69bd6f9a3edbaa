// No save of the debugger writes over a file it reads and still uses: the
// program loaded, a source read for it, the command file being run, and the
// logs (the output redirection, the command log, the older core's output).
// Every save, given the file as it was held or by another name (a link on
// POSIX, capitals on Windows), is refused with both names; the file is
// whole afterwards (a log holds what was logged) and nothing is left beside
// it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/core.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/tests/bin_path.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/tools/program_builder.h"
#include "support/file_host.h"
#include "support/run_guard.h"
#include "support/tests/test_system.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vy {
namespace {

namespace fs = std::filesystem;

// What the one save says of an output named `name` that is the input the
// run holds as `held`: through a link, the file it reaches too.
std::string inputclash(const std::string& name, const std::string& held) {
    std::string why = "the file is the input " + held;
    std::string reached = link_target(name);
    if (reached != name) why += " (" + name + " is a link to " + reached + ")";
    return why;
}

const std::string SEP(1, fs::path::preferred_separator);

// The spellings of a file the table gives a save: 0 its own name, 1 another
// name. Windows takes the other name alone: the first is the same on every
// host, and a case costs ten times as much there.
#ifdef _WIN32
constexpr int FIRSTSPELLING = 1;
#else
constexpr int FIRSTSPELLING = 0;
#endif

class HeldFiles : public EngineTest {
protected:
    // p.o, a program of one function in m.c, loaded; m.c read by a listing.
    void SetUp() override {
        EngineTest::SetUp();
        progbuild::Program program;
        progbuild::File file;
        file.name = "m.c";
        progbuild::Function main;
        main.name = "main";
        file.funcs = {main};
        program.files = {file};
        progbuild::Built built = progbuild::build(program);
        write("p.o", std::string(built.image.begin(), built.image.end()));
        write("m.c", "int main(void)\n{\n    int i = 0;\n    i++;\n    return i;\n}\n");
        std::string listed = run("load p.o\nprint main()\n");
        ASSERT_NE(listed.find("  {\n"), std::string::npos) << listed;
    }

    // Another name of `file`: a link to it (POSIX), its name in capitals
    // (Windows).
    std::string spelled(const std::string& file) {
#ifdef _WIN32
        std::string upper = file;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
#else
        std::string link = "alias." + file;
        std::error_code ec;
        fs::remove(link, ec);
        fs::create_symlink(file, link);
        return link;
#endif
    }

    // The names in the folder that a save leaves beside a file (its
    // temporaries begin with '.').
    static std::vector<std::string> beside() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
        return names;
    }
};

// What a file holds after a refused save: `before` is its text before,
// `line` the command line of the save (empty for a save that is no
// command) and `shown` what the command window showed of it.
using Afterwards = std::function<std::string(const std::string& before, const std::string& line, const std::string& shown)>;

// A file the debugger holds: how it comes to be held and is let go, the
// name and use a refusal gives, and what it holds afterwards (a log holds
// what it had and what was logged since).
struct Victim {
    const char* file;
    std::string held;
    const char* use;
    std::function<void()> open, close;
    Afterwards after;
    bool running = false;   // the command file that runs the save
};

// A save: its command line (null for one made directly), the failure text
// of its refusal ("{}" stands for the file in both), whether it gives the
// debugger's reason or the save's (an input of the process), and the log
// that it ends and replaces by design.
struct Save {
    const char* command;
    const char* failure;
    std::function<void(const std::string&)> direct = nullptr;
    bool debuggers = true;
    const char* replaces = "";
};

std::string filled(const char* pattern, const std::string& name) {
    std::string text = pattern;
    for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, name);
    return text;
}

TEST_F(HeldFiles, EverySaveRefusesEveryFileInUseByEitherName) {
    const Afterwards unchanged = [](const std::string& before, const std::string&, const std::string&) { return before; };
    const std::vector<Victim> victims = {
        {"p.o", "p.o", "the program loaded", [] {}, [] {}, unchanged},
        {"m.c", "." + SEP + "m.c", "a source file of the program", [] {}, [] {}, unchanged},
        {"run.in", "run.in", "a command file being run", [] {}, [] {},
         [](const std::string&, const std::string& line, const std::string&) { return line; }, true},
        {"out.txt", "out.txt", "the output redirection file",
         [this] {
             write("out.txt", "kept\n");
             run("output /a out.txt\n");
         },
         [this] { run("output\n"); },
         [](const std::string&, const std::string&, const std::string& shown) { return "kept\n" + shown + "output\n"; }},
        {"log.txt", "log.txt", "the command log", [this] { run("record log.txt\n"); }, [this] { run("record\n"); },
         [](const std::string&, const std::string& line, const std::string&) { return line + "record\n"; }},
        {"core.txt", "core.txt", "the older core's output file",
         [this] {
             write("core.txt", "kept\n");
             interp("> core.txt", 1);
         },
         [] { interp(">", 1); }, [](const std::string&, const std::string&, const std::string&) { return "kept\n"; }},
        {"chan.txt", "chan.txt", "a file open on a script channel",
         [this] {
             write("chan.txt", "kept\n");
             run("fopen /c:1 chan.txt\n");
         },
         [this] { run("fclose 1\n"); }, unchanged},
    };
    const std::vector<Save> saves = {
        {"write {}", "cannot create file: {}"},
        {"output {}", "Can't Open {} for output redirection", nullptr, true, "out.txt"},
        {"output /a {}", "Can't Open {} for output redirection", nullptr, true, "out.txt"},
        {"record {}", "cannot create file: {}", nullptr, true, "log.txt"},
        {"session /s {}", "Can't Access File: .\\{}"},
        {"layout /s {}", "Can't Access File: .\\{}"},
        {nullptr, "Can't write {}", [](const std::string& name) { EXPECT_FALSE(saveinttable(name)); }, false},
        {nullptr, "cannot redirect: {}", [](const std::string& name) { interp(("> " + name).c_str(), 1); }, true,
         "core.txt"},
    };
    for (const Victim& v : victims) {
        for (int way = FIRSTSPELLING; way < 2; ++way) {
            std::string name = way == 0 ? v.file : spelled(v.file);
            for (const Save& s : saves) {
                if (s.replaces == std::string(v.file) || (v.running && !s.command)) continue;
                std::string line = s.command ? filled(s.command, name) + "\n" : "";
                SCOPED_TRACE(std::string(v.use) + ": " + filled(s.failure, name));
                v.open();
                std::string before = v.running ? line : read(v.file);
                headless.boxes.clear();
                headless.sessions.clear();
                std::string shown;
                if (s.command) shown = run(line);
                else s.direct(name);
                v.close();

                std::string refusal = filled(s.failure, name) + ": " +
                                      (s.debuggers ? "the file is " + v.held + ", " + v.use : inputclash(name, v.held));
                if (s.command) {
                    EXPECT_EQ(shown, line + "#error: " + refusal + "\n");
                } else {
                    ASSERT_FALSE(headless.boxes.empty());
                    std::string box = headless.boxes.back();
                    if (!box.empty() && box.back() == '\n') box.pop_back();
                    EXPECT_EQ(box, refusal);
                }
                EXPECT_TRUE(headless.sessions.empty()) << headless.sessions.front();
                EXPECT_EQ(lflines(read(v.file)), v.after(before, line, shown));
                EXPECT_EQ(beside(), std::vector<std::string>{});
            }
        }
    }
}

// Every source that the program's debug tables name is held from the load,
// shown or not: a save onto one is refused at once, by either name, and so
// is its removal. A new search path holds what it finds.
TEST_F(HeldFiles, EverySourceOfTheProgramIsHeldFromItsLoad) {
    const std::string before = read("m.c");
    auto refused = [&](const std::string& shown, const std::string& line, const std::string& failure,
                       const std::string& held) {
        EXPECT_EQ(shown, line + "#error: " + failure + ": the file is " + held + ", a source file of the program\n");
    };
    const std::pair<const char*, const char*> saves[] = {
        {"write {}", "cannot create file: {}"},
        {"output {}", "Can't Open {} for output redirection"},
        {"output /a {}", "Can't Open {} for output redirection"},
        {"record {}", "cannot create file: {}"},
        {"remove {}", "Can't remove file: {}"},
    };
    for (const auto& [save, failure] : saves) {
        for (int way = FIRSTSPELLING; way < 2; ++way) {
            std::string name = way == 0 ? "m.c" : spelled("m.c");
            std::string line = filled(save, name) + "\n";
            SCOPED_TRACE(line);
            run("load p.o\n");   // no line of it shown
            refused(run(line), line, filled(failure, name), "." + SEP + "m.c");
            EXPECT_EQ(read("m.c"), before);
            EXPECT_EQ(beside(), std::vector<std::string>{});
        }
    }
    // A source the path finds elsewhere, held once the path is set.
    fs::create_directories("src");
    write("src" + SEP + "m.c", before);
    run("load p.o\npath \"src\"\n");
    std::string line = "write src" + SEP + "m.c\n";
    refused(run(line), line, "cannot create file: src" + SEP + "m.c", "src" + SEP + "m.c");
    EXPECT_EQ(read("src" + SEP + "m.c"), before);
    run("path \"\"\n");
}

#ifndef _WIN32
class ReportTool : public HeldFiles {
protected:
    // vyrreport run on p.o in the test's folder: its status, standard
    // error in `err`.
    int report(const std::string& args) {
        int status = vytest::system("'" + vytest::binpath("vyrreport") + "' p.o " + args + " 2>err.txt");
        err = read("err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string err;
};

// A command file that met any error ends the report tool with status 1,
// its requests still carried out; one without errors with 0.
TEST_F(ReportTool, ACommandFileThatMetAnErrorEndsWithStatusOne) {
    struct Case {
        const char* lines;
        int status;
    };
    const Case cases[] = {
        {"x 1\n", 0},
        {"gox\n", 1},
        {"x 1\ngox\nx 2\n", 1},
        {"write p.o\n", 1},
        {"output nodir/o.out\n", 1},
        {"load nosuch.s19\n", 1},
        {"input nosuch.in\n", 1},
        {"session /s s.ssn\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        write("g.in", c.lines);
        std::remove("r.prf");
        EXPECT_EQ(report("g.in prf:1010:r.prf"), c.status) << err;
        EXPECT_EQ(err.find("#error: ") != std::string::npos, c.status == 1) << err;
        if (std::string(c.lines).rfind("input", 0) != 0) EXPECT_TRUE(exists("r.prf"));
    }
}

// The report tool writes no report over the program it loads, a source
// that a report with source lines read, or its command file: each output
// kind given one of them, by its name or through a link (in turn, so that
// each file is given both ways).
TEST_F(ReportTool, WritesNoReportOverWhatItReads) {
    write("g.in", "x 1\n");
    struct Case {
        const char* request;   // "{}" stands for the output
        const char* victim;
        const char* held;
    };
    const std::vector<Case> cases = {
        {"prf:1010:{}", "p.o", "p.o"},
        {"chr:8010:{}", "p.o", "p.o"},
        {"cvgsource:8000:{}", "m.c", "./m.c"},
        {"cvgsource:8001:{}:m.c", "m.c", "./m.c"},
        {"xrf:func:{}", "g.in", "g.in"},
        {"use:{}", "g.in", "g.in"},
        {"usevar:{}:i", "p.o", "p.o"},
        {"cvg:8003:{}", "g.in", "g.in"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::string name = i % 2 == 0 ? c.victim : spelled(c.victim);
        std::string request = filled(c.request, name);
        SCOPED_TRACE(request);
        std::string before = read(c.victim);
        EXPECT_EQ(report("g.in " + request), 1);
        EXPECT_EQ(err, "Can't write " + name + ": " + inputclash(name, c.held) + "\n");
        EXPECT_EQ(read(c.victim), before);
        EXPECT_EQ(beside(), std::vector<std::string>{});
    }
}

// What a run of the report tool reads stays held until its reports are
// written: a command file that its command file ran and that ended, and
// a file a script channel read and closed.
TEST_F(ReportTool, HoldsWhatTheRunReadUntilItsEnd) {
    write("g.in", "input sub.in\nfopen /c:1 data.txt\nfclose 1\n");
    write("sub.in", "x 1\n");
    write("data.txt", "12\n");
    for (const char* victim : {"sub.in", "data.txt"}) {
        for (const char* request : {"xrf:func:{}", "cvg:8003:{}"}) {
            std::string full = filled(request, victim);
            SCOPED_TRACE(full);
            std::string before = read(victim);
            EXPECT_EQ(report("g.in " + full), 1);
            EXPECT_EQ(err, std::string("Can't write ") + victim + ": the file is the input " + victim + "\n");
            EXPECT_EQ(read(victim), before);
            EXPECT_EQ(beside(), std::vector<std::string>{});
        }
    }
    // Nor does a report replace another: nothing is written.
    EXPECT_EQ(report("g.in prf:1010:r.txt xrf:func:" + spelled("r.txt")), 1);
    EXPECT_EQ(err, "Can't write " + spelled("r.txt") + ": the file is the report r.txt\n");
    EXPECT_FALSE(exists("r.txt"));
}

// A command file that cannot be run whole (its own lines or one it runs
// cannot be opened or read) ends the tool with its errors and status 1,
// and no report is written; the errors of lines that ran are said too. A
// file that ran whole but met an error ends with 1 after the reports.
TEST_F(ReportTool, EndsWithTheErrorsOfACommandFileThatFails) {
    write("bad.in", "x 1\ninput nosuch.in\ngox\n");
    EXPECT_EQ(report("bad.in prf:1010:out.prf"), 1);
    EXPECT_EQ(err, "#error: nosuch.in: cannot redirect: No such file or directory\n#error: unknown command: gox\n");
    EXPECT_FALSE(exists("out.prf"));
    write("read.in", "input /proc/self/mem\n");
    EXPECT_EQ(report("read.in prf:1010:out.prf"), 1);
    EXPECT_EQ(err, "#error: /proc/self/mem: read error: Input/output error\n");
    write("good.in", "gox\n");
    EXPECT_EQ(report("good.in prf:1010:out.prf"), 1);
    EXPECT_EQ(err, "#error: unknown command: gox\n");
    EXPECT_TRUE(exists("out.prf"));
}
#endif

}  // namespace
}  // namespace vy
