// What the compiled analysis tests share: a folder of sources built by the
// tools beside the tests, and the files and shell commands around it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "debugger/target/load_driver.h"
#include "debugger/target/services.h"

namespace vy {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A command run in `dir` with its output in stdout.txt and stderr.txt; its
// exit status, or -1.
inline int shell(const std::filesystem::path& dir, const std::string& command) {
    std::string line = "cd '" + dir.string() + "' && " + command + " >stdout.txt 2>stderr.txt";
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program of the build, quoted for the shell.
inline std::string bin(const char* name) { return "'" + std::string(VY_BIN_DIR) + "/" + name + "'"; }

// A fresh folder of this process under the temporary folder, holding the
// files given (name and contents, written byte for byte).
inline std::filesystem::path sourcefolder(const std::string& prefix,
                                          std::initializer_list<std::pair<const char*, std::string>> files) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, contents] : files) std::ofstream(dir / name, std::ios::binary) << contents;
    return dir;
}

// Loads the folder's prog.h11; a fatal failure when cc11 did not build it
// or the load failed.
inline void loadbuilt(const std::filesystem::path& dir, bool built) {
    ASSERT_TRUE(built) << "cc11 failed in " << dir << ": " << slurp(dir / "stderr.txt");
    dbload((dir / "prog.h11").string().c_str(), nullptr);
    ASSERT_FALSE(LoadFailed);
}

}  // namespace vy
