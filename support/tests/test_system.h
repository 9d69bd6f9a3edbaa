// std::system for the tests that run our programs through the shell.
#pragma once

#include <cstdlib>
#include <string>

namespace vytest {

// The build's bin folder, and a program in it, as the platform's shell
// names them (under Wine the Unix folder is on drive Z:).
inline std::string bindir() {
#ifdef _WIN32
    std::string path = std::string("Z:") + VY_BIN_DIR;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
#else
    return VY_BIN_DIR;
#endif
}

inline std::string binpath(const std::string& name) {
#ifdef _WIN32
    return bindir() + "\\" + name + ".exe";
#else
    return bindir() + "/" + name;
#endif
}

#ifdef _WIN32
// Runs a line of the plain form the tests write without the command
// interpreter (under Wine each start of cmd.exe costs a fifth of a CPU
// second, and the tests start a few hundred):
//   [cd /d "DIR" && ]PROGRAM ARGS [<IN] [>OUT] [2>ERR | 2>&1]
// the part after the cd maybe in the outer quotes that cmd drops (""PROGRAM"
// ARGS >OUT"). The program gets the line as cmd would pass it, less the
// redirections. False, having run nothing, when the line is of another form
// (pipes, several commands, cmd's variables or escapes, appending) or the
// program could not be started: cmd then runs it.
bool run_plain(const std::string& command, int& status);
#endif

// Under Wine, cmd now and then cannot start a program that is there ("Can't
// recognize ... as an internal or external command", status 9009) while the
// machine is busy, and now and then cmd itself cannot be started (status
// -1); the program never ran, so the command is tried again.
inline int system(const std::string& command) {
    int status = 0;
#ifdef _WIN32
    if (run_plain(command, status)) return status;
#endif
    status = std::system(command.c_str());
#ifdef _WIN32
    for (int i = 0; i < 3 && (status == 9009 || status == -1); ++i) status = std::system(command.c_str());
#endif
    return status;
}

}  // namespace vytest
