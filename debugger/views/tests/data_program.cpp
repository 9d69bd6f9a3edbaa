/*
 * Describes the data test program with the program builder, writes the built image to data.o and
 * loads it as the debugger loads a file. It then writes each variable's initial value into target
 * memory. Every test using DataProgramTest starts from this freshly loaded engine.
 */
#include "data_program.h"

#include <fstream>

#include "debugger/target/load_driver.h"
#include "debugger/target/memory.h"
#include "debugger/target/tools/program_builder.h"
#include "type_codes.h"

namespace vy {

namespace pb = progbuild;

// grid combines this with ARRAY and gives two bounds, {2, 3}, where ten has ARRAY alone and one
// bound.
constexpr uint32_t ARRAY2 = 0x30000000;
constexpr uint8_t EXTERN = 6;

static pb::Program dataprogram() {
    using pb::var;
    pb::Program program;
    // inner is 4 bytes, with y at offset 2. outer is 6 bytes, with its inner at offset 2, so
    // s.inner sits at 0x342.
    program.members = {
        {"inner", "inner", {var("x", 0, 0, INT), var("y", 0, 2, INT)}, 4},
        {"outer", "outer", {var("a", 0, 0, INT), var("inner", 0, 2, STRUCT, {}, "inner")}, 6},
    };
    pb::File data;
    data.name = "data.c";
    data.globals = {
        var("ten", EXTERN, 0x300, ARRAY | INT, {10}),
        var("grid", EXTERN, 0x320, ARRAY | ARRAY2 | INT, {2, 3}),
        var("s", EXTERN, 0x340, STRUCT, {}, "outer"),
        var("np", EXTERN, 0x350, POINTER | SCHAR, {0}),
        var("str", EXTERN, 0x354, POINTER | SCHAR, {0}),
        var("pts", EXTERN, 0x360, ARRAY | STRUCT, {2}, "inner"),
        var("f", EXTERN, 0x370, 40),
        var("zs", EXTERN, 0, STRUCT, {}, "inner"),
    };
    pb::Function main;
    main.name = "main";
    main.lines = 8;
    main.first = 12;
    main.last = 20;
    pb::Function count;
    count.name = "count";
    count.cls = 1;
    data.funcs = {main, count};
    pb::File util;
    util.name = "util.c";
    pb::Function add;
    add.name = "add";
    add.vars = {var("a", 2, 4, INT), var("b", 2, 6, INT)};
    util.funcs = {add};
    program.files = {data, util};
    return program;
}

void DataProgramTest::SetUp() {
    EngineTest::SetUp();
    pb::Built built = pb::build(dataprogram());
    {
        std::ofstream out("data.o", std::ios::binary);
        out.write(reinterpret_cast<const char*>(built.image.data()), static_cast<std::streamsize>(built.image.size()));
    }
    dbload("data.o", nullptr);
    clrframes();
    for (int i = 0; i < 10; ++i) wrword(static_cast<uint16_t>(0x300 + 2 * i), static_cast<uint16_t>(i + 1));
    for (int i = 0; i < 6; ++i) wrword(static_cast<uint16_t>(0x320 + 2 * i), static_cast<uint16_t>(i));
    // The three words are s.a, s.inner.x and s.inner.y, at the offsets declared in the members
    // above.
    wrword(0x340, 7), wrword(0x342, 8), wrword(0x344, 9);
    wrword(0x350, 0);
    wrword(0x354, 0x400);
    // The 600 bytes hold no zero, so a reader of str meets no terminator within them.
    for (int i = 0; i < 600; ++i) wrbyte(static_cast<uint16_t>(0x400 + i), 'a');
    // The four words 1 to 4 fill the two 4-byte inner records of pts.
    for (int i = 0; i < 4; ++i) wrword(static_cast<uint16_t>(0x360 + 2 * i), static_cast<uint16_t>(i + 1));
    wrlong(0x370, 0x3FC00000);   // 1.5
}

}  // namespace vy
