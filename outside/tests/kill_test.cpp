// A pass killed while it writes its output leaves the output of the
// earlier run whole or the new one whole, never an empty or cut file; an
// interrupt also leaves nothing beside it. Killed at times spread over a
// whole run, and by the console interrupt; and every program that writes
// files stopped by the console interrupt and by a request to end, at
// random moments and while it saves.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "outside/tests/outside_fixture.h"
#include "support/tests/fuzz_budget.h"

#ifndef _WIN32
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace outside_test;
namespace fs = std::filesystem;

#ifndef _WIN32
class KilledPass : public OutsideTest {
protected:
    // Runs `args` of `tool` and sends `signal` after `delay`; the status.
    int run_and_kill(const std::string& tool_name, const std::vector<std::string>& args, int signal,
                     std::chrono::microseconds delay) {
        std::string path = tool(tool_name);
        pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stderr);
            execv(path.c_str(), argv.data());
            _exit(99);
        }
        std::this_thread::sleep_for(delay);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
};

TEST_F(KilledPass, TheCodeGeneratorsOutputIsOldOrNewAndWhole) {
    // An intermediate file whose assembly text is some hundreds of KB.
    std::string source;
    for (int i = 0; i < 500; ++i)
        source += "int f" + std::to_string(i) + "(int a, long b) { return a * " + std::to_string(i) +
                  " + (int)(b >> 3) + (a ? f" + std::to_string(i ? i - 1 : 0) + "(a - 1, b) : 0); }\n";
    write("big.c", source);
    ASSERT_EQ(run_tool("ccparse", "-o big.ir big.c").status, 0);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_tool("ccgen", "-o new.gs big.ir").status, 0);
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::string fresh = read("new.gs");
    ASSERT_GT(fresh.size(), 100000u);
    const std::string old = "; an earlier run's output\n";
    const int kills = 9;
    for (int k = 0; k < kills; ++k) {
        write("out.gs", old);
        const int signal = k % 3 == 2 ? SIGINT : SIGKILL;
        auto delay = whole * k / kills;
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay.count()) + " us");
        run_and_kill("ccgen", {"-o", "out.gs", "big.ir"}, signal, delay);
        std::string now = read("out.gs");
        EXPECT_TRUE(now == old || now == fresh) << now.size() << " bytes";
        if (signal == SIGINT)
            for (const auto& e : fs::directory_iterator("."))
                EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
    // A failed run keeps the earlier output as it was.
    write("bad.ir", "not an intermediate file");
    write("out.gs", old);
    EXPECT_EQ(run_tool("ccgen", "-o out.gs bad.ir").status, 1);
    EXPECT_EQ(read("out.gs"), old);
    // And a run that ends replaces it whole.
    ASSERT_EQ(run_tool("ccgen", "-o out.gs big.ir").status, 0);
    EXPECT_EQ(read("out.gs"), fresh);
}

// One program of the tool chain that writes files, as the test runs it.
struct Writer {
    std::string tool;
    std::vector<std::string> args;
    std::vector<std::string> targets;    // what it writes
    std::vector<std::string> leftovers;  // what it makes on the way and must not leave
};

class StoppedWriter : public KilledPass {
protected:
    // Starts `w`; the process. (Spawned: a sanitized test's fork copies
    // the page tables of its shadow memory, which costs more than a run.)
    pid_t start(const Writer& w) {
        std::string path = tool(w.tool);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : w.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_GT(child, 0) << path;
        return child;
    }

    // Whether a save's temporary (a name beginning with '.') lies in the
    // test's folder.
    static bool temporary_there() {
        DIR* d = opendir(".");
        if (!d) return false;
        bool found = false;
        while (dirent* e = readdir(d))
            if (e->d_name[0] == '.' && std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) found = true;
        closedir(d);
        return found;
    }

    // What lies in the folder that no run may leave: temporaries of saves,
    // swap files, the intermediate files of `w`.
    static std::string stray_files(const Writer& w) {
        std::string stray;
        for (const auto& e : fs::directory_iterator(".")) {
            std::string name = e.path().filename().string();
            bool kept = name[0] == '.' || (name.size() > 4 && name.substr(name.size() - 4) == ".vyr");
            for (const std::string& l : w.leftovers) kept = kept || name == l;
            if (kept) stray += " " + name;
        }
        return stray;
    }
};

// Every program that writes files, stopped by SIGINT and by SIGTERM at a
// random moment of its run or the moment a save's temporary appears (and a
// random moment after): each file it writes is the earlier run's or the new
// one, whole, and nothing is left beside them, no temporary, no swap file,
// no intermediate file of the compile driver. VY_FUZZ_CASES sets the stops
// of each program (1, while it saves: SIGINT and SIGTERM by turns over the
// programs; from the third on at random moments), VY_FUZZ_SEED the moments.
TEST_F(StoppedWriter, EveryWriterLeavesItsFilesOldOrNewAndWholeAndNothingBeside) {
    // A C program of some hundred functions, taken by each pass from the
    // one before (so each program's new files are the input of the next),
    // linked with the start-up code and the runtime beside the programs.
    std::string source;
    for (int i = 0; i < 150; ++i)
        source += "int v" + std::to_string(i) + "[4] = {" + std::to_string(i) + ", 2, 3, 4};\n"
                  "int f" + std::to_string(i) + "(int a, int b) { int c = a + b - v" + std::to_string(i) +
                  "[1]; if (c > " + std::to_string(i) + ") c = c - a; else c = b + v" + std::to_string(i) +
                  "[2]; return c; }\n";
    source += "int main(void) { return f3(1, 2); }\n";
    write("big.c", source);
    write("cc.c", source);
    const std::string bin = bin_dir() + "/";
    write("link.lkf", read(bin + "cc11.lkf") + "start.o\nout.o\n\"" + bin + "rt11.lib\"\n");
    ASSERT_EQ(run_tool("ccasm", "-i" + bin_dir() + " -o start.o \"" + bin + "start11.s\"").status, 0);
    write("small.s", "\txdef\tsmall\nsmall:\trts\n");
    ASSERT_EQ(run_tool("ccasm", "small.s").status, 0);
    write("run.cmd", "g __halt\n");
    std::string state;
    for (int i = 0; i < 150; ++i) state += "b f" + std::to_string(i) + "()\n";   // a breakpoint in each, no error
    write("state.cmd", state + "write out.sta\nquit\n");
    std::string project = "[Project]\r\nName=stops\r\n[Files]\r\n";
    for (int i = 1; i <= 300; ++i) project += std::to_string(i) + "=source" + std::to_string(i) + ".c\r\n";
    write("big.prj", project);

    const std::vector<Writer> writers = {
        {"ccparse", {"-x", "-o", "out.ir", "big.c"}, {"out.ir"}, {}},
        {"ccgen", {"-o", "out.gs", "out.ir"}, {"out.gs"}, {}},
        {"ccopt", {"-o", "out.os", "out.gs"}, {"out.os"}, {}},
        {"ccasm", {"-i" + bin_dir(), "-x", "-o", "out.o", "+l", "out.ls", "out.os"}, {"out.o", "out.ls"}, {}},
        {"lomar", {"-o", "out.h11", "-m", "out.map", "link.lkf"}, {"out.h11", "out.map"}, {}},
        {"lomlib", {"-r", "out.lib", "out.o"}, {"out.lib"}, {}},
        {"tesk", {"-o", "out.tsk", "out.h11"}, {"out.tsk"}, {}},
        {"pirn", {"-o", "out.s19", "out.h11"}, {"out.s19"}, {}},
        {"dremo", {"-o", "out.dre", "out.h11"}, {"out.dre"}, {}},
        {"norvik", {"-o", "out.nvk", "out.h11"}, {"out.nvk"}, {}},
        {"tovan", {"-o", "out.695", "out.h11"}, {"out.695"}, {}},
        {"analyzer", {"-o", "out.brw", "big.c"}, {"out.brw"}, {}},
        {"vyrcmd", {"state.cmd", "out.h11"}, {"out.sta"}, {}},
        {"vyrreport", {"out.h11", "run.cmd", "prf:1010:out.prf", "xrf:func:out.xrf"}, {"out.prf", "out.xrf"}, {}},
        {"veskcore", {"prj", "big.prj", "out.prj"}, {"out.prj"}, {}},
        {"cc11", {"-x", "cc.c"}, {"cc.o"}, {"cc.ir", "cc.gs", "cc.os"}},
    };
    // The earlier run's files: of the same kind where the program reads its
    // target first (a library), else a line of text.
    ASSERT_EQ(run_tool("lomlib", "-r out.lib small.o").status, 0);
    std::map<std::string, std::string> old;
    for (const Writer& w : writers)
        for (const std::string& t : w.targets) old[t] = exists(t) ? read(t) : "an earlier run's " + t + "\n";
    std::map<std::string, std::string> fresh;

    std::mt19937 random(vytest::fuzzseed(110));
    const int stops = vytest::fuzzcases(1, 0);
    std::map<std::string, int> outcomes;  // "old", "new", "mixed": how the stops ended
    int signals[2] = {};                  // SIGINT, SIGTERM sent
    for (const Writer& w : writers) {
        const int index = static_cast<int>(&w - writers.data());
        SCOPED_TRACE(w.tool);
        // The new files, and how long a whole run takes: made first for a
        // program whose files the next one reads or that is stopped at
        // random moments, else only when a stop left anything but the
        // earlier files.
        bool made = false;
        std::chrono::microseconds whole{0};
        auto make_new = [&] {
            for (const auto& t : w.targets) write(t, old[t]);
            auto begun = std::chrono::steady_clock::now();
            int status = 0;
            waitpid(start(w), &status, 0);
            whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            for (const auto& t : w.targets) {
                fresh[t] = read(t);
                ASSERT_NE(fresh[t], old[t]) << t;
            }
            made = true;
        };
        const bool feeds = w.tool == "ccparse" || w.tool == "ccgen" || w.tool == "ccopt" || w.tool == "ccasm" ||
                           w.tool == "lomar";
        if (feeds || stops > 2) make_new();
        if (HasFatalFailure()) return;
        for (int k = 0; k < stops; ++k) {
            for (const auto& t : w.targets) write(t, old[t]);
            const int signal = (k + index) % 2 ? SIGTERM : SIGINT;
            const bool at_save = k / 2 % 2 == 0;
            ++signals[signal == SIGTERM];
            auto after = at_save ? std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random))
                                 : whole * std::uniform_int_distribution<int>(0, 1200)(random) / 1000;
            SCOPED_TRACE(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + (at_save ? " after a save began, " : " at ") +
                         std::to_string(after.count()) + " us");
            pid_t child = start(w);
            int status = 0;
            if (at_save) {
                while (!temporary_there() && waitpid(child, &status, WNOHANG) == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            std::this_thread::sleep_for(after);
            kill(child, signal);
            waitpid(child, &status, 0);
            // Ended by the stop, its own way, or before it came.
            EXPECT_TRUE((WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2)) ||
                        (WIFSIGNALED(status) && WTERMSIG(status) == signal))
                << status;
            EXPECT_EQ(stray_files(w), "");
            // What a failure left goes, so that the next stop starts clean.
            for (const auto& e : fs::directory_iterator(".")) {
                std::string name = e.path().filename().string();
                if (name[0] == '.') fs::remove_all(e.path());
            }
            std::map<std::string, std::string> now;
            bool all_old = true;
            for (const auto& t : w.targets) {
                now[t] = exists(t) ? read(t) : "(none)";
                all_old = all_old && now[t] == old[t];
            }
            if (!all_old && !made) make_new();
            int news = 0;
            for (const auto& t : w.targets) {
                EXPECT_TRUE(now[t] == old[t] || now[t] == fresh[t]) << t << ": " << now[t].size() << " bytes";
                news += now[t] == fresh[t];
            }
            ++outcomes[news == 0 ? "old" : news == static_cast<int>(w.targets.size()) ? "new" : "mixed"];
        }
        // The new files for the programs that read them.
        if (feeds)
            for (const auto& t : w.targets) write(t, fresh[t]);
    }
    std::printf("%d SIGINT and %d SIGTERM to %zu programs: %d left the earlier files, %d the new ones, %d some of each\n",
                signals[0], signals[1], writers.size(), outcomes["old"], outcomes["new"], outcomes["mixed"]);
}
#endif

}  // namespace
