// Console interrupt on POSIX systems: the handler removes the temporaries of
// the saves under way (the output and the error file stay as they were) and
// ends the process itself. It allocates nothing: the temporaries' names
// were put in fixed places when the saves began.
#include "ccparse/interrupt.h"
#include "support/file_save.h"

#include <csignal>
#include <unistd.h>

namespace vy::cc {

namespace {

struct sigaction previous;

void on_interrupt(int) {
    vy::remove_unfinished_saves();
    _exit(2);
}

}  // namespace

void install_interrupt_handler() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
}

void remove_interrupt_handler() { sigaction(SIGINT, &previous, nullptr); }

bool interrupt_requested() { return false; }

}  // namespace vy::cc
