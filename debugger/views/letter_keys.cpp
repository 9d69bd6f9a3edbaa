/*
 * Maps one typed key to what a view should do, using two small tables: one for source windows and
 * one for the disassembly window. Each row holds two actions, and the replaying argument chooses
 * between them. A key found in neither table beeps.
 */
#include "debugger/views/letter_keys.h"

#include <cctype>

namespace vy {

namespace {

struct KeyRow {
    char key;
    KeyAction outside;   // not replaying a trace
    KeyAction replay;
};

using K = KeyAction;
// Helpers that keep the tables short: run makes a command action with its text, and frame makes a
// frame action with its id.
constexpr K none{K::nothing}, beep{K::beep};
constexpr K run(const char* text) { return {K::command, text, 0}; }
constexpr K frame(int id) { return {K::frame, nullptr, id}; }

// Only upper-case keys are listed, because sourceletterkey upper-cases first, so 'g' finds the 'G'
// row.
const KeyRow sourcekeys[] = {
    {'A', none, none},         {'D', none, none},         {'R', none, none},         {'W', none, none},
    {'G', run("go"), beep},    {'S', run("step"), beep},  {'I', run("istep"), beep}, {'O', run("ostep"), beep},
    {'N', beep, frame(1024)},  {'P', beep, frame(1025)},  {'T', beep, frame(1026)},  {'B', beep, frame(1027)},
    {'Q', beep, frame(1030)},
};

// Both cases are listed because asmkey looks the key up exactly as typed, and 'G' and 'g' run
// different commands.
const KeyRow asmkeys[] = {
    {'G', run("tgo"), beep},   {'g', run("go"), beep},
    {'I', run("istep"), beep}, {'i', run("istep"), beep}, {'S', run("istep"), beep}, {'s', run("istep"), beep},
    {'A', none, beep},         {'a', none, beep},         {'B', none, beep},         {'b', none, beep},
    {'R', none, beep},         {'r', none, beep},         {'W', none, beep},         {'w', none, beep},
};

template <std::size_t N>
KeyAction lookup(const KeyRow (&rows)[N], char ch, bool replaying) {
    for (const KeyRow& r : rows)
        if (r.key == ch) return replaying ? r.replay : r.outside;
    return beep;
}

}  // namespace

// The two lookups take replaying as a parameter and do not read this flag.
bool tracereplaying = false;

KeyAction sourceletterkey(char ch, bool replaying) {
    return lookup(sourcekeys, static_cast<char>(std::toupper(static_cast<unsigned char>(ch))), replaying);
}

KeyAction asmkey(char ch, bool replaying) { return lookup(asmkeys, ch, replaying); }

}  // namespace vy
