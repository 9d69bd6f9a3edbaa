/*
 * Builds a small program image with progbuild and loads it as the debugger's program, for tests
 * that evaluate names. sample describes a struct, an enum, globals of many type shapes in f.c, a
 * main with a register and a static local, and helper in g.c. loadsample writes the built image to
 * sample.o in the current directory, loads it with dbload, clears the frames, then stores known
 * values at each global's address. The addresses given to var in sample and those written in
 * loadsample must agree for the names to read those values.
 */
#include "sample_program.h"

#include <fstream>

#include "debugger/target/load_driver.h"
#include "debugger/target/memory.h"
#include "debugger/target/tools/program_builder.h"

namespace vy {

namespace pb = progbuild;

// These flags are or'ed onto a base type code from the next line, so ARRAY | INT is an array of
// int and POINTER | STRUCT is a pointer to a struct.
constexpr uint32_t ARRAY = 0xC0000000, POINTER = 0x40000000, RETURNING = 0x20000000;   // a function below a pointer
constexpr uint32_t INT = 24, SCHAR = 8, UCHAR = 10, STRUCT = 72, ENUMINT = 77;
constexpr uint8_t EXTERN = 6, STATIC = 1, REGISTER = 4, STATICAUTO = 16, TYPEDEF = 17, CONSTANT = 12;

static pb::Program sample() {
    using pb::var;
    pb::Program program;
    // point has x at offset 0 and y at offset 2, in 4 bytes; color's constants are 0, 1 and 2.
    program.members = {
        {"point", "point", {var("x", 0, 0, INT), var("y", 0, 2, INT)}, 4},
        {"color", "color", {var("red", CONSTANT, 0, INT), var("green", CONSTANT, 1, INT), var("blue", CONSTANT, 2, INT)}, 2},
    };
    pb::File file;
    file.name = "f.c";
    file.globals = {
        var("point_t", TYPEDEF, 0, STRUCT, {}, "point"),
        var("arr", EXTERN, 0x300, ARRAY | INT, {4}),
        var("p", EXTERN, 0x310, POINTER | INT, {0}),
        var("q", EXTERN, 0x312, POINTER | INT, {0}),
        var("s", EXTERN, 0x320, STRUCT, {}, "point"),
        var("ps", EXTERN, 0x330, POINTER | STRUCT, {0}, "point"),
        var("pts", EXTERN, 0x338, ARRAY | STRUCT, {2}, "point"),
        var("buf", STATIC, 0x340, ARRAY | SCHAR, {8}),
        var("str", EXTERN, 0x350, POINTER | SCHAR, {0}),
        var("nil", EXTERN, 0x352, POINTER | SCHAR, {0}),
        var("longstr", EXTERN, 0x354, POINTER | SCHAR, {0}),
        var("c", STATIC, 0x360, ENUMINT, {}, "color"),
        var("uc", EXTERN, 0x362, UCHAR),
        var("sc", EXTERN, 0x363, SCHAR),
        var("f", EXTERN, 0x364, 40),
        var("d", EXTERN, 0x368, 41),
        var("bits", EXTERN, 0x370, 11, {4 << 8 | 3}),
        var("fn", EXTERN, 0x374, POINTER | RETURNING | INT, {0, 0}),
    };
    pb::Function main;
    main.name = "main";
    // r lives at 0x40 with the REGISTER class; calls is at 0x380, whose word loadsample sets to
    // 12.
    main.vars = {var("r", REGISTER, 0x40, INT), var("calls", STATICAUTO, 0x380, INT)};
    file.funcs = {main};
    pb::File other;
    other.name = "g.c";
    pb::Function helper;
    helper.name = "helper";
    // helper gets a return type of its own, pointer to signed char, and one local n.
    helper.type = POINTER | SCHAR;
    helper.typedetail = {0};
    helper.vars = {var("n", 2, 4, INT)};
    other.funcs = {helper};
    program.files = {file, other};
    return program;
}

void loadsample() {
    pb::Built built = pb::build(sample());
    {
        // The enclosing block closes the stream, flushing sample.o before dbload reads it.
        std::ofstream out("sample.o", std::ios::binary);
        out.write(reinterpret_cast<const char*>(built.image.data()), static_cast<std::streamsize>(built.image.size()));
    }
    dbload("sample.o", nullptr);
    // The load entered main at the start point; the rows look at names with
    // no function running.
    clrframes();

    // arr holds 1 to 4, p points at arr[3] (0x306) and q at arr[0]. s holds {5, 0xFFFF}, so y
    // reads -1 as a 2-byte int, ps points at s, and pts holds {1,2} and {3,4}.
    for (int i = 0; i < 4; ++i) wrword(static_cast<uint16_t>(0x300 + 2 * i), static_cast<uint16_t>(i + 1));
    wrword(0x310, 0x306);
    wrword(0x312, 0x300);
    wrword(0x320, 5);
    wrword(0x322, 0xFFFF);
    wrword(0x330, 0x320);
    for (int i = 0; i < 4; ++i) wrword(static_cast<uint16_t>(0x338 + 2 * i), static_cast<uint16_t>(i + 1));
    // hello[8] pads with zeros, so buf gets "hello" and three NUL bytes.
    const char hello[8] = "hello";
    for (int i = 0; i < 8; ++i) wrbyte(static_cast<uint16_t>(0x340 + i), static_cast<uint8_t>(hello[i]));
    // str points at buf and nil is null. longstr points at 100 letters cycling a to z, ended by a
    // NUL at 0x464.
    wrword(0x350, 0x340);
    wrword(0x352, 0);
    wrword(0x354, 0x400);
    for (int i = 0; i < 100; ++i) wrbyte(static_cast<uint16_t>(0x400 + i), static_cast<uint8_t>('a' + i % 26));
    wrbyte(0x400 + 100, 0);
    // c is 1, which is green; uc reads 200 and sc 0xFF, and bits gets 0xF0.
    wrword(0x360, 1);
    wrbyte(0x362, 200);
    wrbyte(0x363, 0xFF);
    wrlong(0x364, 0x3FC00000);                        // 1.5
    wrlong(0x368, 0xC0020000), wrlong(0x36C, 0);     // -2.25
    wrbyte(0x370, 0xF0);
    wrword(0x380, 12);
}

}  // namespace vy
