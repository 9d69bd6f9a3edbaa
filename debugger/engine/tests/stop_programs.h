// C programs of the run control tests, built by cc11: a timer interrupt
// taken inside a function, word accesses that overlap a variable, and the
// items of data events. The engine's tests and the frame's run them alike.
#pragma once
#include <cstdint>

#include "debugger/target/debug_tables.h"
#include "debugger/target/memory.h"
#include "debugger/target/typed_values.h"

namespace vy {

// The word that a global variable of the loaded program holds, 0xFFFF when
// it has none by that name.
inline uint16_t globalword(const char* name) {
    LocalRec* rec = findglobal(name);
    return rec ? rdword(static_cast<uint16_t>(rec->value)) : 0xFFFF;
}

// A timer interrupt (vector 0xFFE6, raised by the int command) whose
// handler has a frame, taken on line 13 of a function called from main.
// Line 13 writes level; a step that came back from the handler and ran
// line 13 unseen would show level 8 and stand on line 14.
inline constexpr const char* timerprogram =
    "volatile int level, ticks, spare;\n"          // 1
    "@interrupt void timer(void)\n"                // 2
    "{\n"                                          // 3
    "    int t;\n"                                 // 4
    "    t = ticks + 1;\n"                         // 5
    "    ticks = t;\n"                             // 6
    "}\n"                                          // 7
    "@interrupt void (*vector)(void) @0xFFE6;\n"   // 8
    "void control(int n)\n"                        // 9
    "{\n"                                          // 10
    "    int k;\n"                                 // 11
    "    k = n;\n"                                 // 12
    "    level = 8;\n"                             // 13
    "    spare = level + ticks + k;\n"             // 14
    "}\n"                                          // 15
    "int main(void)\n"                             // 16
    "{\n"                                          // 17
    "    int r;\n"                                 // 18
    "    vector = timer;\n"                        // 19
    "    _asm(\"\\tcli\\n\");\n"                   // 20
    "    level = 1;\n"                             // 21
    "    control(3);\n"                            // 22
    "    r = spare;\n"                             // 23
    "    return r;\n"                              // 24
    "}\n";                                         // 25

// A timer interrupt (vector 0xFFE6) taken at the edges of functions: work
// has a frame with an argument in D (its entry pshx, pshb, psha, pshx, tsx
// before the set-up point), calls the runtime routine c_imul from line 16
// and the frameless static function bump (line 12 is bump's rts, line 19
// work's epilogue: the address of both the line and the exit). main ends
// with level 16: bump's 1 and work's 15.
inline constexpr const char* edgesprogram =
    "volatile int ticks, level;\n"                   // 1
    "@interrupt void timer(void)\n"                  // 2
    "{\n"                                            // 3
    "    int t;\n"                                   // 4
    "    t = ticks + 1;\n"                           // 5
    "    ticks = t;\n"                               // 6
    "}\n"                                            // 7
    "@interrupt void (*vector)(void) @0xFFE6;\n"     // 8
    "static void bump(void)\n"                       // 9
    "{\n"                                            // 10
    "    level = level + 1;\n"                       // 11
    "}\n"                                            // 12
    "int work(int a, int b)\n"                       // 13
    "{\n"                                            // 14
    "    int t;\n"                                   // 15
    "    t = a * b;\n"                               // 16
    "    bump();\n"                                  // 17
    "    t = t + a;\n"                               // 18
    "    return t;\n"                                // 19
    "}\n"                                            // 20
    "int main(void)\n"                               // 21
    "{\n"                                            // 22
    "    int r;\n"                                   // 23
    "    vector = timer;\n"                          // 24
    "    _asm(\"\\tcli\\n\");\n"                     // 25
    "    r = work(3, 4);\n"                          // 26
    "    level = level + r;\n"                       // 27
    "    return r;\n"                                // 28
    "}\n";                                           // 29

// Interrupts inside one another: the real-time interrupt's handler (vector
// 0xFFF0) enables interrupts on line 8, so a timer interrupt raised on its
// line 9 is taken inside it; both timer vectors (0xFFE6, 0xFFE4) lead to a
// handler that leaves them disabled, so two raised at once are taken one
// after the other. The loop's line 22 runs three times: main ends with
// level 3.
inline constexpr const char* nestprogram =
    "volatile int ticks, rtis, level;\n"             // 1
    "@interrupt void toc(void)\n"                    // 2
    "{\n"                                            // 3
    "    ticks = ticks + 1;\n"                       // 4
    "}\n"                                            // 5
    "@interrupt void rti(void)\n"                    // 6
    "{\n"                                            // 7
    "    _asm(\"\\tcli\\n\");\n"                     // 8
    "    rtis = rtis + 1;\n"                         // 9
    "}\n"                                            // 10
    "@interrupt void (*toc2vector)(void) @0xFFE6;\n" // 11
    "@interrupt void (*toc3vector)(void) @0xFFE4;\n" // 12
    "@interrupt void (*rtivector)(void) @0xFFF0;\n"  // 13
    "int main(void)\n"                               // 14
    "{\n"                                            // 15
    "    int i;\n"                                   // 16
    "    toc2vector = toc;\n"                        // 17
    "    toc3vector = toc;\n"                        // 18
    "    rtivector = rti;\n"                         // 19
    "    _asm(\"\\tcli\\n\");\n"                     // 20
    "    for (i = 0; i < 3; i++)\n"                  // 21
    "        level = level + 1;\n"                   // 22
    "    return level;\n"                            // 23
    "}\n";                                           // 24

// A timer interrupt (vector 0xFFE6) taken where a call is set up and where
// a function's last line runs on after a runtime call: main's line 18 sets
// up the arguments of lmix (a in D, b on the stack); lmix's only line
// converts, calls c_lmul and adds before its exit point. main ends with
// level 12.
inline constexpr const char* tailprogram =
    "volatile int ticks, level;\n"                   // 1
    "@interrupt void timer(void)\n"                  // 2
    "{\n"                                            // 3
    "    int t;\n"                                   // 4
    "    t = ticks + 1;\n"                           // 5
    "    ticks = t;\n"                               // 6
    "}\n"                                            // 7
    "@interrupt void (*vector)(void) @0xFFE6;\n"     // 8
    "long lmix(int a, int b)\n"                      // 9
    "{\n"                                            // 10
    "    return (long)a * b + level;\n"              // 11
    "}\n"                                            // 12
    "int main(void)\n"                               // 13
    "{\n"                                            // 14
    "    long r;\n"                                  // 15
    "    vector = timer;\n"                          // 16
    "    _asm(\"\\tcli\\n\");\n"                     // 17
    "    r = lmix(3, 4);\n"                          // 18
    "    level = level + (int)r;\n"                  // 19
    "    return level;\n"                            // 20
    "}\n";                                           // 21

// Word stores (lines 6 to 8) and loads (lines 9 to 11) through a pointer
// into w: over its first byte alone, its last byte alone and both (what
// lies around w does not matter). A data event stops after the access:
// after a store, the last instruction of its line, where the next line
// starts; after a load, inside its own line.
inline constexpr const char* overlapprogram =
    "int w, spare;\n"                      // 1
    "int main(void)\n"                     // 2
    "{\n"                                  // 3
    "    char *at;\n"                      // 4
    "    at = (char *)&w;\n"               // 5
    "    *(int *)(at - 1) = 0x1111;\n"     // 6
    "    *(int *)(at + 1) = 0x2222;\n"     // 7
    "    *(int *)at = 0x3333;\n"           // 8
    "    spare = *(int *)(at - 1);\n"      // 9
    "    spare = *(int *)(at + 1);\n"      // 10
    "    spare = *(int *)at;\n"            // 11
    "    return spare;\n"                  // 12
    "}\n";                                 // 13

// A structure, an array and an int side by side, each written once: a data
// event's item is a variable's name, and a member or an element of one is
// refused whole (an event on all of ra or arr would stop at lines 6 to 8).
inline constexpr const char* recordprogram =
    "struct rec { int val; long big; };\n"    // 1
    "struct rec ra;\n"                        // 2
    "int arr[4], w;\n"                        // 3
    "int main(void)\n"                        // 4
    "{\n"                                     // 5
    "    ra.val = 1;\n"                       // 6
    "    ra.big = 2;\n"                       // 7
    "    arr[1] = 3;\n"                       // 8
    "    w = 4;\n"                            // 9
    "    return w;\n"                         // 10
    "}\n";                                    // 11

}  // namespace vy
