// Ending on a console event on Windows: the handler runs on a thread of its
// own while the program's thread goes on, so it closes and removes the
// temporaries under way (whatever the program writes on fails, and no
// temporary takes a target's place) and ends the process at once, with no
// further cleanup that could wait for a lock the program's thread holds.
#include "support/save_interrupt.h"

#include <atomic>
#include <csignal>

#include <windows.h>

#include "support/file_save.h"

namespace vy {

namespace {

bool installed = false;
std::atomic<InterruptCleanup> program_cleanup{nullptr};
LONG ending = 0;

BOOL WINAPI on_console_event(DWORD type) {
    int signal = SIGTERM;
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: signal = SIGINT; break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
    }
    InterruptCleanup cleanup = program_cleanup.load();
    if (cleanup && cleanup(signal)) return TRUE;
    // One ending at a time: a second event finds the process on its way out.
    if (InterlockedExchange(&ending, 1) != 0) return TRUE;
    remove_unfinished_saves();
    TerminateProcess(GetCurrentProcess(), 2);
    return TRUE;
}

}  // namespace

void install_save_interrupt(InterruptCleanup cleanup) {
    program_cleanup.store(cleanup);
    if (installed) return;
    SetConsoleCtrlHandler(on_console_event, TRUE);
    installed = true;
}

void remove_save_interrupt() {
    if (!installed) return;
    SetConsoleCtrlHandler(on_console_event, FALSE);
    installed = false;
    program_cleanup.store(nullptr);
}

}  // namespace vy
