// The run keys of the source and disassembly windows, outside a trace
// replay and in one.
#include <gtest/gtest.h>

#include <string>

#include "debugger/views/letter_keys.h"

namespace vy {
namespace {

// An action as text: the command line, "#" and the frame's command, "beep"
// or "".
std::string shown(const KeyAction& a) {
    switch (a.kind) {
    case KeyAction::command: return a.text;
    case KeyAction::frame: return "#" + std::to_string(a.id);
    case KeyAction::beep: return "beep";
    default: return "";
    }
}

TEST(LetterKeys, SourceWindowLettersEitherCase) {
    struct Case {
        char key;
        const char* outside;
        const char* replay;
    } cases[] = {
        {'g', "go", "beep"},    {'S', "step", "beep"},  {'i', "istep", "beep"}, {'O', "ostep", "beep"},
        {'n', "beep", "#1024"}, {'P', "beep", "#1025"}, {'t', "beep", "#1026"}, {'B', "beep", "#1027"},
        {'q', "beep", "#1030"}, {'a', "", ""},          {'D', "", ""},          {'r', "", ""},
        {'W', "", ""},          {'x', "beep", "beep"},  {'1', "beep", "beep"},  {' ', "beep", "beep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shown(sourceletterkey(c.key, false)), c.outside);
        EXPECT_EQ(shown(sourceletterkey(c.key, true)), c.replay);
    }
}

TEST(LetterKeys, DisassemblyWindowKeys) {
    struct Case {
        char key;
        const char* outside;
    } cases[] = {
        {'g', "go"}, {'G', "tgo"}, {'s', "istep"}, {'S', "istep"}, {'i', "istep"}, {'I', "istep"},
        {'a', ""},   {'B', ""},    {'r', ""},      {'W', ""},      {'o', "beep"},  {'N', "beep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shown(asmkey(c.key, false)), c.outside);
        EXPECT_EQ(shown(asmkey(c.key, true)), "beep");   // a replay takes no key here
    }
}

}  // namespace
}  // namespace vy
