/*
 * Gives each engine test a fresh temporary working directory and a freshly started engine, then
 * tears both down afterwards. SetUp builds a uniquely named directory under the system temp path,
 * moves into it and calls startengine; TearDown calls stopengine, returns to the saved directory
 * and deletes the tree. The file helpers work on names relative to that directory. run feeds
 * command lines through a command file and returns what the headless command window gathered.
 * assemble runs the external assembler and loads the object it produces.
 */
#include "engine_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "debugger/engine/channels.h"
#include "debugger/engine/engine.h"
#include "debugger/engine/headless.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/loader.h"
#include "debugger/target/memory.h"
#include "debugger/target/object_reader.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "support/tests/fuzz_budget.h"
#include "support/tests/test_system.h"

namespace vy {

void startengine() {
    while (symlist) undefsym(symlist->name());
    meminit();
    engineinit();
    resetheadless();
}

void stopengine() {
    closeobj();
    releaseobjimage();
    keepobjload();
    freesections();
    freedebug(1);
    progname.clear();
    LoadFailed = 0;
    engineclose();
    memclose();
    setservices(nullptr);
}

void EngineTest::SetUp() {
    home_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The random suffix keeps two runs of the same test from sharing a directory; remove_all then
    // clears any leftover of the same name.
    dir_ = std::filesystem::temp_directory_path() /
           ("vyr-engine-" + std::string(info->test_suite_name()) + "." + info->name() + "-" +
            std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Relative names used by write, read, run and assemble all resolve inside dir_ from here on.
    std::filesystem::current_path(dir_);
    startengine();
}

void EngineTest::TearDown() {
    stopengine();
    std::filesystem::current_path(home_);
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void EngineTest::write(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
}

std::string EngineTest::read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool EngineTest::exists(const std::string& name) { return std::filesystem::exists(name); }

std::string EngineTest::run(const std::string& lines) {
    write("run.in", lines);
    // Output already waiting is discarded, so the result holds only what this command file
    // produced.
    shown();
    docmdfile("run.in");
    return shown();
}

std::string EngineTest::shown() {
    std::string text = headless.cmdwindow;
    headless.cmdwindow.clear();
    return text;
}

bool EngineTest::assemble(const std::string& name, const std::string& source) {
    write(name + ".s", source);
#ifdef _WIN32
    std::string command = "\"\"" + vytest::binpath("ccasm") + "\" -a -xx -pl " + name + ".s >asm.txt 2>&1\"";
#else
    std::string command = "'" + std::string(VY_BIN_DIR) + "/ccasm' -a -xx -pl " + name + ".s >asm.txt 2>&1";
#endif
    // Fails on a nonzero exit or a missing object, reporting the assembler output that was
    // redirected into asm.txt.
    if (vytest::system(command) != 0 || !exists(name + ".o")) {
        ADD_FAILURE() << "ccasm: " << read("asm.txt");
        return false;
    }
    dbload((name + ".o").c_str(), nullptr);
    return !LoadFailed;
}

// The second argument is a quarter of native by integer division: 100 gives fuzzcases(100, 25),
// and 10 gives fuzzcases(10, 2).
int generatedcases(int native) { return vytest::fuzzcases(native, native / 4); }

std::string lflines(std::string text) {
    std::string out;
    // A CR is dropped only when an LF follows it, so "a\r\nb\r" becomes "a\nb\r".
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace vy
