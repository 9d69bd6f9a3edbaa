// The runner on a POSIX host (the native build): the child is forked and
// its program found on the path; the command line is split as Windows
// programs split theirs (blanks between words, double quotes around one,
// \" a quote inside a word and backslashes doubled before a quote). The
// child leads a process group of its own, which the programs it starts
// join: Cancel ends them all.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "ide/project/runner_platform.h"

namespace vesk::runner {
namespace {

int capture_fd = -1;
int saved_stderr = -1;
pid_t child = -1;

std::vector<std::string> split_command(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    std::size_t backslashes = 0;
    for (char c : command) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n backslashes and a quote: n backslashes, the quote opens or
            // closes; 2n + 1: n backslashes and the quote itself.
            word.append(backslashes / 2, '\\');
            if (backslashes % 2) word += c;
            else quoted = !quoted;
            backslashes = 0;
            any = true;
            continue;
        }
        word.append(backslashes, '\\');
        if (backslashes) any = true;
        backslashes = 0;
        if ((c == ' ' || c == '\t') && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    word.append(backslashes, '\\');
    if (any || backslashes) words.push_back(word);
    return words;
}

}  // namespace

bool capture_create(const std::string& path) {
    capture_fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    return capture_fd >= 0;
}

void capture_close() {
    if (capture_fd >= 0) close(capture_fd);
    capture_fd = -1;
}

bool stderr_redirect() {
    saved_stderr = dup(2);
    return saved_stderr >= 0 && dup2(capture_fd, 2) >= 0;
}

bool stderr_restore() {
    if (saved_stderr < 0) return false;
    bool ok = dup2(saved_stderr, 2) >= 0;
    close(saved_stderr);
    saved_stderr = -1;
    return ok;
}

bool process_start(const std::string& command, int /*show*/, int redirect) {
    std::vector<std::string> words = split_command(command);
    if (words.empty()) return false;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The child reports a failed exec through a pipe that closes on exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0) {
        setpgid(0, 0);
        if (redirect && capture_fd >= 0) dup2(capture_fd, 2);
        execvp(argv[0], argv.data());
        int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    setpgid(pid, pid);  // made before a Cancel can ask for it, whichever runs first
    close(report[1]);
    int e = 0;
    ssize_t n = read(report[0], &e, sizeof e);
    close(report[0]);
    if (n > 0) {
        waitpid(pid, nullptr, 0);
        return false;
    }
    child = pid;
    return true;
}

bool process_wait(int milliseconds, int& code) {
    if (child < 0) {
        code = -1;
        return true;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(child, &status, milliseconds < 0 ? 0 : WNOHANG);
        if (r == child) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
            child = -1;
            return true;
        }
        if (r < 0 && errno != EINTR) {
            code = -1;
            child = -1;
            return true;
        }
        if (milliseconds >= 0 && std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void process_terminate() {
    if (child > 0) kill(-child, SIGTERM);
}

void pump() {}

}  // namespace vesk::runner
