/*
 * Describes the variables test program for the object-file builder: the member lists of the point
 * structure (x, y) and the color enumeration (three names), then v.c with its globals and the
 * functions main, empty and walk, w.c with one global and x.c with one. The global addresses here
 * are where writevarsvalues in vars_program.h writes, and main's i, given 2 here, is written at
 * 0x1EE, 2 below the 0x1F0 frame the tests build, so move both together.
 */
#include "vars_program.h"

#include "two_file_program.h"
#include "type_codes.h"

namespace vy {

namespace pb = progbuild;

constexpr uint32_t ENUMINT = 77, FLOAT = 40;

pb::Program varsprogram() {
    using pb::var;
    pb::Program p;
    p.members = {
        {"point", "point", {var("x", 0, 0, INT), var("y", 0, 2, INT)}, 4},
        {"color", "color", {var("red", 12, 0, INT), var("green", 12, 1, INT), var("blue", 12, 2, INT)}, 2},
    };
    pb::File v = file("v.c", {});
    v.globals = {
        var("g", 6, 0x200, INT),
        var("hidden", 1, 0x202, INT),
        var("point_t", 17, 0, STRUCT, {}, "point"),
        var("arr", 6, 0x210, ARRAY | INT, {20}),
        var("pt", 6, 0x240, STRUCT, {}, "point"),
        var("nil", 6, 0x250, POINTER | SCHAR, {0}),
        var("runaway", 6, 0x252, POINTER | SCHAR, {0}),
        var("f", 6, 0x260, FLOAT),
        var("c", 6, 0x264, ENUMINT, {}, "color"),
        var("bits", 6, 0x270, 11, {4 << 8 | 3}),
        var("uc", 6, 0x272, 10),
        var("d", 6, 0x278, 41),
    };
    pb::Function main = function("main");
    main.vars = {var("i", 3, 2, INT), var("r", 4, 0x40, INT), var("K", 12, 7, INT)};
    pb::Function walk = function("walk");
    walk.vars = {var("n", 2, 0, INT), var("local", 3, 2, INT)};
    v.funcs = {main, function("empty"), walk};
    pb::File w = file("w.c", {function("wmain")});
    w.globals = {var("h", 6, 0x280, INT)};
    pb::File x = file("x.c", {function("xmain")});
    x.globals = {var("z", 1, 0x290, INT)};
    p.files = {v, w, x};
    return p;
}

}  // namespace vy
