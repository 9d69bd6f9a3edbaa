// The tests' lines run without the command interpreter (test_system.h).
#include "support/tests/test_system.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cctype>
#include <vector>

namespace vytest {

// Returns false before starting anything when the line is not the plain form; status is set only
// when a process ran.
bool run_plain(const std::string& command, int& status) {
    std::string line = command, dir;
    // The prefix must be exactly cd /d "DIR" followed by && ; DIR becomes the child's working
    // folder and the base for relative redirection files.
    const std::string cd = "cd /d \"";
    if (line.compare(0, cd.size(), cd) == 0) {
        std::size_t close = line.find('"', cd.size());
        const std::string then = "\" && ";
        if (close == std::string::npos || line.compare(close, then.size(), then) != 0) return false;
        dir = line.substr(cd.size(), close - cd.size());
        line = line.substr(close + then.size());
    } else if (line.compare(0, 2, "\"\"") == 0 && line.size() > 2 && line.back() == '"') {
        line = line.substr(1, line.size() - 2);
    } else if (!line.empty() && line[0] == '"') {
        return false;  // cmd's rules for a first quote
    }
    // The redirections, outside quotes; anything else cmd would read
    // differently leaves the line to cmd.
    std::string program, in, out, err;
    bool err_to_out = false, quoted = false;
    // Characters inside quotes, quotes included, go to the program text unexamined.
    for (std::size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted) {
            program += line[i++];
            continue;
        }
        // Any of these outside quotes means pipes, several commands, escapes or variables, which
        // only cmd handles.
        if (c == '|' || c == '&' || c == '^' || c == '%' || c == '(' || c == ')') return false;
        std::string* target = nullptr;
        std::size_t skip = 0;
        if (line.compare(i, 4, "2>&1") == 0) {
            err_to_out = true;
            i += 4;
            continue;
        }
        // Counts only at the start or after a space; otherwise the 2 stays in the argument, and
        // the > after it is refused below as a numbered handle.
        if (line.compare(i, 2, "2>") == 0 && (i == 0 || line[i - 1] == ' ')) {
            target = &err;
            skip = 2;
        } else if (c == '>') {
            if (i > 0 && std::isdigit(static_cast<unsigned char>(line[i - 1]))) return false;  // 1> and the like
            target = &out;
            skip = 1;
        } else if (c == '<') {
            target = &in;
            skip = 1;
        }
        if (!target) {
            program += line[i++];
            continue;
        }
        i += skip;
        if (i < line.size() && (line[i] == '>' || line[i] == '&')) return false;  // >> and >&
        while (i < line.size() && line[i] == ' ') ++i;
        // A target is either quoted, with its quotes dropped, or runs to the next space.
        if (i < line.size() && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            *target = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            std::size_t end = line.find(' ', i);
            if (end == std::string::npos) end = line.size();
            *target = line.substr(i, end - i);
            i = end;
        }
        // A redirection with no file name, such as a trailing >, is left to cmd.
        if (target->empty()) return false;
    }
    if (quoted) return false;
    while (!program.empty() && program.back() == ' ') program.pop_back();
    if (program.empty()) return false;

    // A file named relative to the line's folder, but the null device.
    auto path = [&](const std::string& name) {
        // A drive colon or a leading slash or backslash marks a name as absolute; a one-character
        // name never counts.
        bool absolute = name.size() > 1 && (name[1] == ':' || name[0] == '\\' || name[0] == '/');
        std::string lower;
        for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // nul in any case is kept as it is, so it opens the null device rather than a file in dir.
        if (absolute || dir.empty() || lower == "nul") return name;
        return dir + "\\" + name;
    };
    // The handles are inheritable, and CreateProcessA is asked to inherit them, so the child
    // writes straight to the redirection files.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    std::vector<HANDLE> opened;
    auto open = [&](const std::string& name, bool reading) {
        HANDLE h = CreateFileA(path(name).c_str(), reading ? GENERIC_READ : GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, reading ? OPEN_EXISTING : CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) opened.push_back(h);
        return h;
    };
    auto close_all = [&] {
        for (HANDLE h : opened) CloseHandle(h);
    };
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in.empty() ? GetStdHandle(STD_INPUT_HANDLE) : open(in, true);
    start.hStdOutput = out.empty() ? GetStdHandle(STD_OUTPUT_HANDLE) : open(out, false);
    // With 2>&1 both outputs share one handle, the OUT file or the parent's stdout.
    start.hStdError = err_to_out ? start.hStdOutput : err.empty() ? GetStdHandle(STD_ERROR_HANDLE) : open(err, false);
    // A failed open closes what was already opened and returns false with nothing started.
    if (start.hStdInput == INVALID_HANDLE_VALUE || start.hStdOutput == INVALID_HANDLE_VALUE ||
        start.hStdError == INVALID_HANDLE_VALUE) {
        close_all();
        return false;
    }
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into its command-line buffer, so it gets a writable copy.
    std::vector<char> text(program.begin(), program.end());
    text.push_back('\0');
    BOOL started = CreateProcessA(nullptr, text.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  dir.empty() ? nullptr : dir.c_str(), &start, &process);
    // The parent's copies are closed once the child has inherited them, or has failed to start.
    close_all();
    if (!started) return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts at 1 so a failed query reports failure rather than success.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    status = static_cast<int>(code);
    return true;
}

}  // namespace vytest
#endif
