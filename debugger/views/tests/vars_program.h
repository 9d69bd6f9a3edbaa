// The program of the variables windows' tests: variables of every shape,
// described for the test tool that writes object files with debug tables.
//
// v.c:   int g; static int hidden; typedef struct point point_t;
//        int arr[20]; struct point pt; char *nil, *runaway; float f;
//        enum color c; char bits: 3 (at bit 4); unsigned char uc; double d;
//        int main(void) { int i; register int r; enum { K = 7 }; }
//        int empty(void) {}
//        int walk(int n) { int local; }
// w.c:   int h;   x.c: static int z;
#pragma once
#include <cstdint>

#include "debugger/target/memory.h"
#include "debugger/target/tools/program_builder.h"

namespace vy {

progbuild::Program varsprogram();

// Where the program's values lie, written as the tests expect them: g 42,
// main's i 3 in a frame at 0x1F0, arr 1 to 20, pt {5, 6}, nil 0, runaway
// at 300 bytes of 'A' without a NUL, f 1.5, c blue, bits 5 (in 0xD5),
// uc 200, d 0.0125, h 7.
inline void writevarsvalues() {
    wrword(0x200, 42);
    wrword(0x1EE, 3);   // main's i at fp - 2
    for (int k = 0; k < 20; ++k) wrword(static_cast<uint16_t>(0x210 + 2 * k), static_cast<uint16_t>(k + 1));
    wrword(0x240, 5);
    wrword(0x242, 6);
    wrword(0x250, 0);
    wrword(0x252, 0x400);
    for (int k = 0; k < 300; ++k) wrbyte(static_cast<uint16_t>(0x400 + k), 'A');
    const uint8_t onehalf[4] = {0x3F, 0xC0, 0x00, 0x00};
    for (int k = 0; k < 4; ++k) wrbyte(static_cast<uint16_t>(0x260 + k), onehalf[k]);
    wrword(0x264, 2);
    wrbyte(0x270, 0xD5);
    wrbyte(0x272, 200);
    const uint8_t eightieth[8] = {0x3F, 0x89, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A};
    for (int k = 0; k < 8; ++k) wrbyte(static_cast<uint16_t>(0x278 + k), eightieth[k]);
    wrword(0x280, 7);
}

}  // namespace vy
