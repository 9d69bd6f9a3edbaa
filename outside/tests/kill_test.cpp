// A pass killed while it writes its output leaves the output of the
// earlier run whole or the new one whole, never an empty or cut file; an
// interrupt also leaves nothing beside it. Killed at times spread over a
// whole run, and by the console interrupt.
#include <chrono>
#include <filesystem>
#include <thread>

#include "outside/tests/outside_fixture.h"

#ifndef _WIN32
#include <csignal>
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
#endif

}  // namespace
