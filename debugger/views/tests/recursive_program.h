// The recursive C program of the stack window's tests, built by cc11: main
// calls tick, which has no parameters, then fact(3), which calls itself down
// to fact(1), the only call that reaches line 5.
#pragma once

namespace vy {

inline constexpr const char* recursiveprogram =
    "int depth;\n"                      // 1
    "int fact(int n)\n"                 // 2
    "{\n"                               // 3
    "    if (n <= 1)\n"                 // 4
    "        return 1;\n"               // 5
    "    return n * fact(n - 1);\n"     // 6
    "}\n"                               // 7
    "void tick(void)\n"                 // 8
    "{\n"                               // 9
    "    depth++;\n"                    // 10
    "}\n"                               // 11
    "int main(void)\n"                  // 12
    "{\n"                               // 13
    "    tick();\n"                     // 14
    "    return fact(3);\n"             // 15
    "}\n";                              // 16

}  // namespace vy
