// Running the passes on POSIX systems: spawn, wait for the status.
#include "outside/driver/spawn.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <climits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/save_interrupt.h"

namespace cc11 {

const char* const EXE_SUFFIX = "";

namespace {
volatile std::sig_atomic_t interrupt_seen = 0;
// The pass that runs (0 when none), which a stop is passed on to.
std::atomic<pid_t> running_pass{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// A stop goes on to the pass (the console interrupt from a terminal has
// reached it already): it ends, leaving its output as it was, and the
// driver removes what the source made before it ends itself.
bool on_stop(int signal) {
    interrupt_seen = 1;
    if (pid_t pass = running_pass.load()) kill(pass, signal);
    return true;
}

}  // namespace

std::string program_directory(const char* argv0) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0 ? argv0 : "");
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool run_program(const std::string& path, const std::vector<std::string>& args, int& status, std::string* output) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn, not fork: a sanitized driver's fork copies the page
    // tables of its shadow memory and heap at every pass, which costs more
    // than a short pass itself; the pass gets the console interrupt's
    // default action, and an exec that fails is the call's own failure.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Its standard output into a pipe, read to its end.
    int pipe_ends[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        if (pipe(pipe_ends) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attributes);
            return false;
        }
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    }
    // The stops are held back while the pass starts, so that one in
    // between finds the pass to pass it on to.
    sigset_t held, before;
    sigemptyset(&held);
    vy::add_stop_signals(held);
    sigprocmask(SIG_BLOCK, &held, &before);
    posix_spawnattr_setsigmask(&attributes, &before);  // the pass's as the driver's was
    pid_t pid = 0;
    int started = posix_spawn(&pid, path.c_str(), output ? &actions : nullptr, &attributes, argv.data(), environ);
    if (started == 0) running_pass.store(pid);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (output) {
        close(pipe_ends[1]);
        output->clear();
        char block[4096];
        for (ssize_t n; started == 0 && ((n = read(pipe_ends[0], block, sizeof block)) > 0 || (n < 0 && errno == EINTR));)
            if (n > 0) output->append(block, static_cast<size_t>(n));
        close(pipe_ends[0]);
    }
    if (started != 0) return false;
    // The pass is no longer the stop's once it has ended, before its number
    // is given back to the system.
    siginfo_t ended;
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    running_pass.store(0);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR) return false;
    if (WIFEXITED(raw)) {
        status = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT) {
        interrupt_seen = 1;
        status = 2;
    } else {
        status = 1;
    }
    return true;
}

bool interrupted() { return interrupt_seen != 0; }

void catch_interrupt() { vy::install_save_interrupt(on_stop); }

std::string command_text(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
        if (!text.empty()) text += ' ';
        bool plain = !a.empty() && a.find_first_of(" \t\"'\\$`") == std::string::npos;
        if (plain) {
            text += a;
            continue;
        }
        text += '\'';
        for (char c : a) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += '\'';
    }
    return text;
}

}  // namespace cc11
