// The C program of the run control tests that pass over calls, built by
// cc11: main calls add twice in a loop. add has a local, so its first
// line's code follows its frame's set-up, and the return from each call
// lands inside line 15; add runs five lines of its own a call (its header,
// three statements and its closing brace). The statements run in this
// order: 13, 14, 15, (2, 5, 6, 7), 14, 15, (2, 5, 6, 7), 14, 16.
#pragma once

namespace vy {

inline constexpr const char* callsprogram =
    "int cnt;\n"                                         // 1
    "int add(int a, int b)\n"                            // 2
    "{\n"                                                // 3
    "    int s;\n"                                       // 4
    "    s = a + b;\n"                                   // 5
    "    cnt++;\n"                                       // 6
    "    return s;\n"                                    // 7
    "}\n"                                                // 8
    "\n"                                                 // 9
    "int main(void)\n"                                   // 10
    "{\n"                                                // 11
    "    int i, t;\n"                                    // 12
    "    t = 0;\n"                                       // 13
    "    for (i = 0; i < 2; i++)\n"                      // 14
    "        t = add(t, i);\n"                           // 15
    "    return t;\n"                                    // 16
    "}\n";                                               // 17

}  // namespace vy
