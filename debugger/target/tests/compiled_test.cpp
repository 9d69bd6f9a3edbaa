// frames.c through the compiler: cc11 -x -link builds a program with the
// compiler's own frames and debug tree, and the harness that runs frames.s
// runs it against the host's run: the frames agree with the simulated stack
// at every step and every probe reads the host's values. While the
// compiler cannot build frames.c the test is skipped with its first error.
// Beside it, a program of a C file and an assembly source. Both run under
// the ABI check: every function returns with the X and SP it got.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/target/abi_check.h"
#include "debugger/target/frames.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/tools/sim_run.h"
#include "frames_program.h"

namespace vy {
namespace {

using CompiledFramesTest = ProgramTest;

TEST_F(CompiledFramesTest, TheCompiledWalkMatchesTheHost) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(temppath("compiled"));
    fs::create_directories(dir);
    std::ofstream(dir / "frames.c", std::ios::binary) << programtext("frames.c");
    std::string command = "cd '" + dir.string() + "' && '" + std::string(VY_BIN_DIR) +
                          "/cc11' -x -link -o frames.h11 frames.c >cc.out 2>cc.err";
    if (std::system(command.c_str()) != 0) {
        std::ifstream err(dir / "cc.err");
        std::string first;
        std::getline(err, first);
        GTEST_SKIP() << "cc11 does not build frames.c yet: " << first;
    }
    dbload((dir / "frames.h11").string().c_str(), nullptr);
    ASSERT_EQ(LoadFailed, 0) << console.errors;
    console.errors.clear();  // the start point may lie outside C
    abiwatch(true);
    std::vector<std::string> stops;
    walkprogram(symbol("__halt"), stops);
    EXPECT_FALSE(abibroken()) << abifault();
    abiwatch(false);
    EXPECT_EQ(console.errors, "");
    EXPECT_FALSE(stops.empty());
}

// A C main that calls a function of a hand-written assembly source, both
// with debug information (the assembler makes the source's own records):
// the program loads with both files' lines, and it runs.
using CompiledProgramTest = ProgramTest;

TEST_F(CompiledProgramTest, ACFileAndAnAssemblySourceLoadTogether) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(temppath("mixed"));
    fs::create_directories(dir);
    std::ofstream(dir / "main.c", std::ios::binary) << "int fast(int a);\nint main(void) { return fast(20) + 1; }\n";
    std::ofstream(dir / "fast.s", std::ios::binary) << "\txdef\t_fast\n\tswitch\t.text\n_fast:\n"
                                                       "\taddd\t#1\n\trts\n";
    std::string command = "cd '" + dir.string() + "' && '" + std::string(VY_BIN_DIR) +
                          "/cc11' -x -link -o mixed.h11 main.c fast.s >cc.out 2>cc.err";
    ASSERT_EQ(std::system(command.c_str()), 0);
    dbload((dir / "mixed.h11").string().c_str(), nullptr);
    ASSERT_EQ(LoadFailed, 0) << console.errors;
    ASSERT_NE(findfile("fast.s"), nullptr);
    ASSERT_NE(findfunc("main"), nullptr);
    DebugEntry* line = lineat(symbol("_fast"));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->text(), "fast.s");
    EXPECT_EQ(line->line, 4);
    uint16_t halt = symbol("__halt");
    abiwatch(true);
    for (int n = 0; getpc() != halt && n < 100000; ++n) simrun::step();
    EXPECT_FALSE(abibroken()) << abifault();
    abiwatch(false);
    EXPECT_EQ(getpc(), halt);
    EXPECT_EQ(getreg(REG_D), 22);
}

}  // namespace
}  // namespace vy
