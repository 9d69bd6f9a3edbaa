// slowtool STATUS MILLISECONDS [LINE...]: writes each LINE and a line end
// to standard error, sleeps, then ends with STATUS. It stands in for a
// build tool that is slow, reports errors or fails. On Windows the LINE
// "-show" writes instead how it was asked to show its window:
// "show N" with the show command its starter gave, or "show default"; the
// LINE "-leave" starts a copy of it that inherits its handles and outlives
// it by two seconds, as the console host of a program that a program
// without a console starts does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

void write_line(const char* line) {
#ifdef _WIN32
    if (std::strcmp(line, "-show") == 0) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        GetStartupInfoA(&si);
        if (si.dwFlags & STARTF_USESHOWWINDOW)
            std::fprintf(stderr, "show %d\n", si.wShowWindow);
        else
            std::fputs("show default\n", stderr);
        return;
    }
    if (std::strcmp(line, "-leave") == 0) {
        char self[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string command = "\"" + std::string(self) + "\" 0 2000";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        return;
    }
#endif
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: slowtool STATUS MILLISECONDS [LINE...]\n", stdout);
        return 2;
    }
    for (int i = 3; i < argc; ++i) write_line(argv[i]);
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    return std::atoi(argv[1]);
}
