// What the compiled analysis tests share: a folder of sources built by the
// tools beside the tests, and the files and shell commands around it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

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

}  // namespace vy
