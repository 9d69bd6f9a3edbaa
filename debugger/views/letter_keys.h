// The single keys that run and step from the source and disassembly windows,
// as tables of key to action: a command line for the engine, a command of
// the frame, a beep or nothing. While a source trace is replayed the
// source window's keys move through the trace instead.
#pragma once

namespace vy {

struct KeyAction {
    enum Kind { nothing, command, frame, beep } kind = beep;
    const char* text = nullptr;   // the command line (kind command)
    int id = 0;                   // the frame's command (kind frame)
};

// Set while a source trace is replayed.
extern bool tracereplaying;

// A letter typed in a source window, either case.
KeyAction sourceletterkey(char ch, bool replaying);
// A key typed in the disassembly window (case matters: 'G' and 'g').
KeyAction asmkey(char ch, bool replaying);

}  // namespace vy
