// The program of the variables windows' tests: variables of every shape,
// described for the test tool that writes object files with debug tables.
//
// v.c:   int g; static int hidden; typedef struct point point_t;
//        int arr[20]; struct point pt; char *nil, *runaway; float f;
//        enum color c;
//        int main(void) { int i; register int r; enum { K = 7 }; }
//        int empty(void) {}
//        int walk(int n) { int local; }
// w.c:   int h;   x.c: static int z;
#pragma once
#include "debugger/target/tools/program_builder.h"

namespace vy {

progbuild::Program varsprogram();

// Where the program's values lie, written as the tests expect them: g 42,
// main's i 3 in a frame at 0x1F0, arr 1 to 20, pt {5, 6}, nil 0, runaway
// at 300 bytes of 'A' without a NUL, f 1.5, c blue, h 7.
void writevarsvalues();

}  // namespace vy
