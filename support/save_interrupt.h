// Ending a program that writes files when it is told to stop: the console
// interrupt (SIGINT: Ctrl-C, Ctrl-Break) and a request to end (SIGTERM; on
// POSIX systems also a hang-up, a quit and a broken pipe; on Windows the
// console closed, a log-off or a shut-down). Every program that saves a
// file installs it, so that a stop at any moment leaves each file it was
// saving as it was, or whole with the new text, and no temporary beside it
// (support/file_save.h).
//
// The handler runs the program's own part when it has one, removes the
// temporaries of the saves under way and ends the program: with status 2
// after the console interrupt; after another signal on POSIX systems by
// that signal (its default action, as the program's parent expects of a
// program it ended), on Windows with status 2 too. A program that runs
// others (the compile driver) may end in its own time instead.
#pragma once

#ifndef _WIN32
#include <csignal>
#endif

namespace vy {

// A program's own part of the ending, given the signal (on Windows SIGINT
// for Ctrl-C and Ctrl-Break, else SIGTERM). It runs in a signal handler (on
// Windows on a thread of its own): it may only do what a signal handler may
// (remove files whose names it put in fixed places, send a signal, set a
// flag), never allocate, take a lock or write through a stream. It returns
// true when the program ends by itself, soon and its own way (it saw the
// flag: the compile driver passes the signal on to the pass it runs and
// removes what it made when the pass has ended), false when the handler is
// to end it now.
using InterruptCleanup = bool (*)(int signal);

// Installs the handler for the signals above (a hang-up or a broken pipe
// that the program was started with ignored stays ignored: nohup, a reader
// that wants the write's error); `cleanup` may be null. Installing again
// replaces the cleanup.
void install_save_interrupt(InterruptCleanup cleanup = nullptr);

// Puts back what handled those signals before the first install (for a
// program that tests run inside their own process).
void remove_save_interrupt();

#ifndef _WIN32
// Adds the signals that the handler takes to `set`: for a program that
// holds them back a moment (while it starts another).
void add_stop_signals(sigset_t& set);
#endif

}  // namespace vy
