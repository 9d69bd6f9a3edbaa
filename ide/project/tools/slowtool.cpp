// slowtool STATUS MILLISECONDS [LINE...]: writes each LINE and a line end
// to standard error, sleeps, then ends with STATUS. It stands in for a
// build tool that is slow, reports errors or fails. On Windows the LINE
// "-show" writes instead how it was asked to show its window:
// "show N" with the show command its starter gave, or "show default"; the
// LINE "-leave" starts a copy of it that inherits its handles and outlives
// it by two seconds, as the console host of a program that a program
// without a console starts does. On every host the LINE "-pass FILE"
// starts a copy of it that writes its process id into FILE and waits a
// minute, as a pass that a compile driver started waits, "-pid FILE"
// writes this program's process id into FILE, and "-make FILE" makes FILE
// (empty), as a tool makes the files it is writing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

// Starts a copy of this program with its arguments (`self` is the path it
// was started by), without waiting for it.
void start_copy(const char* self, const std::string& arguments) {
#ifdef _WIN32
    (void)self;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string command = "\"" + std::string(path) + "\" " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
#else
    std::string copy = arguments;
    std::vector<char*> argv{const_cast<char*>(self)};
    for (char* word = std::strtok(copy.data(), " "); word; word = std::strtok(nullptr, " ")) argv.push_back(word);
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ);
#endif
}

void write_pid(const char* file) {
#ifdef _WIN32
    unsigned long pid = GetCurrentProcessId();
#else
    unsigned long pid = static_cast<unsigned long>(getpid());
#endif
    if (std::FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%lu\n", pid);
        std::fclose(f);
    }
}

// The LINE at argv[i] (and the file name after it, which `i` passes over).
void write_line(char** argv, int argc, int& i) {
    const char* line = argv[i];
    if (std::strcmp(line, "-pass") == 0 && i + 1 < argc) {
        start_copy(argv[0], std::string("0 60000 -pid ") + argv[++i]);
        return;
    }
    if (std::strcmp(line, "-pid") == 0 && i + 1 < argc) {
        write_pid(argv[++i]);
        return;
    }
    if (std::strcmp(line, "-make") == 0 && i + 1 < argc) {
        if (std::FILE* f = std::fopen(argv[++i], "w")) std::fclose(f);
        return;
    }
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
        start_copy(argv[0], "0 2000");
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
    for (int i = 3; i < argc; ++i) write_line(argv, argc, i);
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    return std::atoi(argv[1]);
}
