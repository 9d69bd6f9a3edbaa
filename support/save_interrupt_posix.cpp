// Ending on a signal on POSIX systems: the handler runs on the thread the
// signal interrupted; it allocates nothing and ends the process itself.
#include "support/save_interrupt.h"

#include <atomic>
#include <csignal>
#include <iterator>
#include <unistd.h>

#include "support/file_save.h"

namespace vy {

namespace {

const int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
struct sigaction previous_actions[std::size(stop_signals)];
bool installed = false;
std::atomic<InterruptCleanup> program_cleanup{nullptr};

extern "C" void on_stop_signal(int signal) {
    InterruptCleanup cleanup = program_cleanup.load();
    if (cleanup && cleanup(signal)) return;
    remove_unfinished_saves();
    if (signal == SIGINT) _exit(2);
    // Ended by the signal itself: its default action, now that it is let through.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    kill(getpid(), signal);
    _exit(2);
}

}  // namespace

void install_save_interrupt(InterruptCleanup cleanup) {
    program_cleanup.store(cleanup);
    if (installed) return;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    // One ending at a time: a second signal waits for the first one's end.
    sigemptyset(&action.sa_mask);
    for (int signal : stop_signals) sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
        // A hang-up or a broken pipe that the program was started with
        // ignored (nohup, a reader that wants the write's error) stays
        // ignored; the interrupt of a job started in the background is
        // taken, as a request to end is.
        const int signal = stop_signals[i];
        sigaction(signal, nullptr, &previous_actions[i]);
        bool kept = (signal == SIGHUP || signal == SIGPIPE) && previous_actions[i].sa_handler == SIG_IGN;
        if (!kept) sigaction(signal, &action, nullptr);
    }
    installed = true;
}

void add_stop_signals(sigset_t& set) {
    for (int signal : stop_signals) sigaddset(&set, signal);
}

void remove_save_interrupt() {
    if (!installed) return;
    for (std::size_t i = 0; i < std::size(stop_signals); ++i) sigaction(stop_signals[i], &previous_actions[i], nullptr);
    installed = false;
    program_cleanup.store(nullptr);
}

}  // namespace vy
