// Writes the generated size-edge tests: objects, frames and sizeof at the
// edges of 16-bit sizes and offsets, 32767, 32768, 65535 and 65536 bytes.
// Each either compiles and computes right, or stops with the diagnostic
// that names what is too large: "object too large" (the front end, naming
// the object) or "frame too large" (the code generator, naming the
// function); never a wrapped size, a PANIC, an assembler error on the
// compiler's output or a wrong run.
//
//   gen_sizeedges sizeedges [CASES|all] DIR
//
// A case is a size, a shape of that many bytes and a storage:
//   shapes: an array of chars, an array of ints (even sizes), a structure
//     of bytes whose last members lie at the edge, an array of structures
//     (7 x 4681, 8 x 4096, 5 x 13107, 16 x 4096 bytes);
//   storage: the type alone (sizeof, member offsets, element distances),
//     a global, an initialised global, a local, an initialised local.
// What each must do (every program lies in stops/, and its first line and
// marks tell stops.sh how to judge it):
//   - the types up to 65535 bytes and a global of 32767 or 32768 bytes run
//     in stops.sh's map for large objects (data from 0x1100, code from
//     0xC000): sizeof, the offsets of the last members, the distance of
//     the last element; the object's first, middle and last bytes, stored,
//     changed through pointers by a callee and read back, and the globals
//     beside it;
//   - everything of 65536 bytes (and arrays of 70000 and 80000 bytes) stops
//     in the front end: each line marked with the message it must give and
//     the name the message must carry;
//   - a local of 32767 or 32768 bytes (and a local array of 32766 bytes
//     beside a float and a pointer) may stop with "frame too large";
//     otherwise it runs in that map, its neighbours checked;
//   - a local of 65535 bytes, initialised or not, or two locals of 40000,
//     must stop with "frame too large": no frame of 64 KB can exist;
//   - a global of 65535 bytes and the initialised globals compile to an
//     object file (no map holds their data and its image), and so do the
//     initialised locals of 32 KB unless their frames are too large;
//   - pointer arithmetic inside objects that large runs in the map: for
//     elements of 1, 2, 3, 4, 8 and 40 bytes, n elements apart with n
//     about 16383, 32767, 32768 and 65535 bytes over the element size (one
//     element less, just so many, one more), p + n, p - n, p - q both ways,
//     the byte distance, the six comparisons of q with p and of p + n - 1
//     with q, each with the count in a variable and as a constant that the
//     front end folds into constant addresses, over the whole 64 KB of the
//     address space (the host computes on an array of 64 KB); p[n] stored
//     and read back, and &p[n] - p, inside a global of 40000 bytes. The
//     distance of elements of one byte past 32767 is outside C, and so is
//     an address past 65535: neither is taken.
//
// The first round, the default, takes the types, what is too large, the
// global of 32768 bytes, the locals of 32767 and 32768 bytes and the
// array beside a float, the initialised local of 65535 bytes, the shapes in
// turn, and the pointer arithmetic of every element size at every distance,
// one of its three counts in turn; "all" (or a count: the family is small)
// every shape in every storage and every count. The programs are written to
// DIR/stops as sizeedges_NN.c.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

enum Shape { CHARS, INTS, MEMBERS, ELEMENTS, kShapeCount };
const char* const kShapeNames[] = {"an array of chars", "an array of ints", "a structure with members at its end",
                                   "an array of structures"};

enum Storage { TYPE, GLOBAL, GLOBAL_INIT, LOCAL, LOCAL_INIT };
const char* const kStorageNames[] = {"the type", "a global", "an initialised global", "a local",
                                     "an initialised local"};

struct Case {
    long size;
    int shape, storage;
};

bool fits(long size, int shape) { return shape != INTS || size % 2 == 0; }

// The element size of the array of structures of a size.
long element_of(long size) {
    switch (size) {
    case 32767: return 7;
    case 32768: return 8;
    case 65535: return 5;
    default: return 16;
    }
}

std::string str(long n) { return std::to_string(n); }

// An object of a shape (a structure's tag made of the case's number): its
// declaration without the ';' (a structure's on one line), and its first,
// middle and last bytes (of an int array, ints).
struct Object {
    std::string declaration, type;  // "u8 x[32767]", "u8[32767]"
    std::string first, middle, last;
    std::string tag;  // a structure's tag, or ""
};

Object object(const Case& c, const std::string& name, const std::string& n) {
    Object o;
    long s = c.size;
    switch (c.shape) {
    case CHARS:
        o.declaration = "u8 " + name + "[" + str(s) + "]", o.type = "u8[" + str(s) + "]";
        o.first = name + "[0]", o.middle = name + "[" + str(s / 2) + "]", o.last = name + "[" + str(s - 1) + "]";
        break;
    case INTS:
        o.declaration = "i16 " + name + "[" + str(s / 2) + "]", o.type = "i16[" + str(s / 2) + "]";
        o.first = name + "[0]", o.middle = name + "[" + str(s / 4) + "]", o.last = name + "[" + str(s / 2 - 1) + "]";
        break;
    case MEMBERS:
        o.tag = "M" + n;
        o.type = "struct " + o.tag + " { u8 head; u8 mid[" + str(s - 4) + "]; u8 last[2]; u8 tail; }";
        o.declaration = o.type + " " + name;
        o.first = name + ".head", o.middle = name + ".last[1]", o.last = name + ".tail";
        break;
    default: {
        long e = element_of(s), m = s / e;
        o.tag = "E" + n;
        o.type = "struct " + o.tag + " { u8 b[" + str(e) + "]; }[" + str(m) + "]";
        o.declaration = "struct " + o.tag + " { u8 b[" + str(e) + "]; } " + name + "[" + str(m) + "]";
        o.first = name + "[0].b[0]", o.middle = name + "[" + str(m / 2) + "].b[1]",
        o.last = name + "[" + str(m - 1) + "].b[" + str(e - 1) + "]";
        break;
    }
    }
    return o;
}

// The initialiser of a shape: its first bytes given, the rest zero.
std::string initialiser(int shape) {
    switch (shape) {
    case MEMBERS: return " = {1, {2, 3}}";
    case ELEMENTS: return " = {{{1, 2, 3}}, {{4}}}";
    default: return " = {1, 2, 3}";
    }
}

const char* const kHeader =
    "#include \"harness.h\"\n\n"
    "u8 buf[16];\nu8 before = 0x5a;\n";
const char* const kHelpers =
    "u8 after = 0xa5;\n\n"
    "void ends8(u8 *first, u8 *last)\n{\n    *first += 10;\n    *last += 20;\n}\n\n"
    "void ends16(i16 *first, i16 *last)\n{\n    *first += 10;\n    *last += 20;\n}\n\n";

// A program: its first line for stops.sh, its globals and functions, and
// the calls in main.
struct Program {
    std::string mode;  // "run", "compile", or "" (must stop)
    std::string what, globals, functions, calls;
    int cases = 0;

    std::string text() const {
        return (mode.empty() ? "" : "/*! " + mode + " */\n") + "/* Generated by gen_sizeedges: " + what + ". */\n" +
               kHeader + globals + kHelpers + functions + "int main(void)\n{\n" + calls +
               "    report(before);\n    report(after);\n    VY_END();\n}\n";
    }
};

// The sizes, member offsets and element distances of the types, measured
// on pointers to a small buffer: no object of the size exists.
void add_types(Program& p, const std::vector<Case>& cases, int& number) {
    std::string body;
    for (const Case& c : cases) {
        std::string n = str(++number);
        Object o = object(c, "x" + n, n);
        body += "    /* " + str(c.size) + " bytes, " + kShapeNames[c.shape] + " */\n";
        switch (c.shape) {
        case CHARS:
        case INTS: {
            std::string t = c.shape == CHARS ? "u8" : "i16", count = str(c.shape == CHARS ? c.size : c.size / 2);
            p.globals += "extern " + o.declaration + ";\n";
            body += "    report(sizeof x" + n + ");\n    report(sizeof(" + o.type + "));\n";
            body += "    report((u16)((u8 *)&((" + t + " *)buf)[" + count + " - 1] - buf));\n";
            break;
        }
        case MEMBERS: {
            std::string P = "((struct " + o.tag + " *)buf)";
            p.globals += o.type + ";\n";
            body += "    report(sizeof(struct " + o.tag + "));\n    report(sizeof " + P + "->mid);\n";
            body += "    report((u16)(" + P + "->last - buf));\n    report((u16)(&" + P + "->tail - buf));\n";
            body += "    report((u16)((u8 *)(" + P + " + 1) - buf));\n";
            break;
        }
        default: {
            long e = element_of(c.size), m = c.size / e;
            std::string P = "((struct " + o.tag + " *)buf)";
            p.globals += "struct " + o.tag + " { u8 b[" + str(e) + "]; };\n";
            body += "    report(sizeof(struct " + o.tag + "[" + str(m) + "]));\n";
            body += "    report((u16)((u8 *)&" + P + "[" + str(m - 1) + "] - buf));\n";
            body += "    report((u16)(" + P + "[" + str(m - 1) + "].b + " + str(e - 1) + " - buf));\n";
            break;
        }
        }
        ++p.cases;
    }
    p.functions += "void types(void)\n{\n" + body + "}\n\n";
    p.calls += "    types();\n";
}

// Everything of 65536 bytes and more: each line stops the front end with
// "object too large" naming the object (or a structure's tag).
void add_too_large(Program& p, const std::vector<Case>& cases, int& number) {
    std::string locals, types;
    for (const Case& c : cases) {
        std::string n = str(++number);
        bool local = c.storage == LOCAL || c.storage == LOCAL_INIT;
        std::string name = (local ? "l" : "g") + n;
        Object o = object(c, name, n);
        std::string init = c.storage == GLOBAL_INIT || c.storage == LOCAL_INIT ? initialiser(c.shape) : "";
        std::string names = name + (o.tag.empty() ? "" : "|" + o.tag);
        std::string mark = " /*! error object too large names " + names + " */\n";
        if (c.storage == TYPE) {
            // an array type has nothing to name; a structure its tag
            types += "    report(sizeof(" + o.type + ")); /*! error object too large" +
                     (c.shape == MEMBERS ? " names " + o.tag : "") + " */\n";
        } else if (local) {
            locals += "    " + o.declaration + init + ";" + mark;
        } else {
            p.globals += o.declaration + init + ";" + mark;
        }
        ++p.cases;
    }
    // C89's ways past 65535 bytes: a count that fits, a size that does not
    p.globals += "i16 wide[40000]; /*! error object too large names wide */\n";
    p.globals += "u8 seventy[70000]; /*! error object too large names seventy */\n";
    p.cases += 2;
    p.functions += "void locals(void)\n{\n" + locals + "}\n\nvoid types(void)\n{\n" + types + "}\n\n";
    p.calls += "    types();\n";
}

// One object of 32767 to 65535 bytes, a global or a function's local: the
// case's function stores its ends and middle, has a callee change its ends
// through pointers, and reports them with its size and the distance of its
// ends (and the locals beside it).
void add_object(Program& p, const Case& c, int& number) {
    std::string n = str(++number);
    bool local = c.storage == LOCAL || c.storage == LOCAL_INIT;
    bool init = c.storage == GLOBAL_INIT || c.storage == LOCAL_INIT;
    std::string name = local ? "x" : "g" + n;
    Object o = object(c, name, n);
    std::string decl = o.declaration + (init ? initialiser(c.shape) : "") + ";\n";
    std::string mark;
    if (local) mark = c.size == 65535 ? " /*! error frame too large names t" + n + " */"
                                      : " /*! may frame too large names t" + n + " */";
    std::string body;
    if (local) body = "    i16 c1 = 0x1234;\n    " + decl + "    i16 c2 = 0x5678;\n";
    else p.globals += decl;
    if (!init) body += "    " + o.first + " = 1;\n    " + o.middle + " = 2;\n    " + o.last + " = 3;\n";
    body += "    ends" + std::string(c.shape == INTS ? "16" : "8") + "(&" + o.first + ", &" + o.last + ");\n";
    body += "    report(" + o.first + ");\n    report(" + o.middle + ");\n    report(" + o.last + ");\n";
    body += "    report(sizeof " + name + ");\n";
    body += "    report((u16)((u8 *)&" + o.last + " - (u8 *)&" + o.first + "));\n";
    if (local) body += "    report(c1);\n    report(c2);\n";
    p.functions += "/* " + str(c.size) + " bytes, " + kShapeNames[c.shape] + ", " + kStorageNames[c.storage] +
                   " */\nvoid t" + n + "(void)" + mark + "\n{\n" + body + "}\n\n";
    p.calls += "    t" + n + "();\n";
    ++p.cases;
}

// A local array of 32766 bytes beside a float and a pointer: float
// arithmetic on a local beyond the index's reach.
void add_mixed(Program& p) {
    p.globals += "f32 scale = 1.5f;\n";
    p.functions +=
        "/* 32766 bytes beside a float and a pointer */\n"
        "void mixed(f32 x) /*! may frame too large names mixed */\n{\n"
        "    u8 a[32766];\n    f32 f;\n    u8 *p;\n"
        "    f = x;\n    f = f * 2.0f + f;\n    f += scale;\n    p = &a[32765];\n    *p = 7;\n    a[0] = 9;\n"
        "    p[-32765] += 1;\n"
        "    report_f32(f);\n    report(a[32765]);\n    report(*a);\n    report((u16)(p - a));\n}\n\n";
    p.calls += "    mixed(2.5f);\n";
    ++p.cases;
}

void add_two_locals(Program& p) {
    p.functions +=
        "/* two locals of 40000 bytes */\n"
        "void two(void) /*! error frame too large names two */\n{\n"
        "    u8 a[40000];\n    u8 b[40000];\n    a[0] = 1;\n    b[39999] = 2;\n    report(a[0] + b[39999]);\n}\n\n";
    p.calls += "    two();\n";
    ++p.cases;
}

Program program(const char* mode, const std::string& what) { return Program{mode, what, "", "", "", 0}; }

// Pointer arithmetic over 64 KB: the element types of each size, the
// address space (the target's from address 0; on the host an array of
// 64 KB) and the global of 40000 bytes that p[n] reaches.
const int kElementSizes[] = {1, 2, 3, 4, 8, 40};
const long kDistances[] = {16383, 32767, 32768, 65535};
constexpr long kObjectBytes = 40000;

const char* const kPointerGlobals =
    "typedef struct { u8 b[3]; } E3;\ntypedef struct { u8 b[8]; } E8;\ntypedef struct { u8 b[40]; } E40;\n"
    "#ifdef VY_HOST\nf64 space_store[8200];\n#define SPACE(type) ((type *)space_store)\n"
    "#else\n#define SPACE(type) ((type *)0)\n#endif\n"
    "f64 object_store[5000];\n#define OBJECT(type) ((type *)object_store)\n";

std::string element_type(int size) {
    switch (size) {
    case 1: return "u8";
    case 2: return "i16";
    case 4: return "i32";
    default: return "E" + std::to_string(size);
    }
}

// One element size at one count: a function of its own, called with the
// count.
void add_pointer_case(Program& p, int size, long distance, long count, int& number) {
    std::string n = str(++number), T = element_type(size), N = str(count) + "U";
    long bytes = count * size;
    bool difference = size > 1 || bytes <= 32767;  // an int holds it
    std::string f = "/* " + str(size) + "-byte elements, " + str(count) + " apart (" + str(bytes) + " bytes, about " +
                    str(distance) + ") */\nvoid pa" + n + "(u16 n)\n{\n    " + T + " *p = SPACE(" + T + ");\n    " + T +
                    " *q = p + n;\n";
    if (difference) {
        f += "    report(q - p);\n    report(p - q);\n";
        f += "    report((SPACE(" + T + ") + " + N + ") - SPACE(" + T + "));\n";
        f += "    report(&SPACE(" + T + ")[1] - &SPACE(" + T + ")[" + N + "]);\n";
    }
    if (bytes <= 32767) f += "    report((u8 *)q - (u8 *)p);\n";
    f += "    report(q - n == p);\n    report(p + (n - 1) == q - 1);\n";
    f += "    report(COMPARISONS(q, p));\n    report(COMPARISONS(p + n - 1, q));\n";
    f += "    report(COMPARISONS(SPACE(" + T + ") + " + N + ", q));\n";
    if (bytes + size <= kObjectBytes) {
        std::string o = "OBJECT(" + T + ")";
        if (size <= 4 && size != 3) {
            f += "    " + o + "[n] = (" + T + ")(n * 7 + 1);\n    " + o + "[n - 1] = 5;\n";
            f += "    report(" + o + "[n]);\n    report(*(" + o + " + n));\n    report(" + o + "[n - 1]);\n";
        } else {
            f += "    " + o + "[n].b[0] = 1;\n    " + o + "[n].b[" + str(size - 1) + "] = (u8)n;\n    " + o +
                 "[n - 1].b[" + str(size - 1) + "] = 9;\n";
            f += "    report((" + o + " + n)->b[0]);\n    report(" + o + "[n].b[" + str(size - 1) + "]);\n    report(" +
                 o + "[n - 1].b[" + str(size - 1) + "]);\n";
        }
        if (difference) f += "    report(&" + o + "[n] - " + o + ");\n    report(" + o + " - &" + o + "[n]);\n";
    }
    p.functions += f + "}\n\n";
    p.calls += "    pa" + n + "(" + N + ");\n";
    ++p.cases;
}

// The pointer arithmetic: every element size at every distance, the count
// one less, just so many or one more in turn; all: every count. Twelve
// cases to a program: its code within the 16 KB of the map's.
std::vector<Program> pointer_programs(bool all, int& number) {
    constexpr int per_program = 12;
    std::vector<Program> out;
    int turn = 0;
    for (long distance : kDistances)
        for (int size : kElementSizes) {
            for (int k = -1; k <= 1; ++k) {
                long count = distance / size + k;
                if ((!all && turn % 3 != k + 1) || count * size > 65535) continue;
                if (out.empty() || out.back().cases == per_program) {
                    out.push_back(program("run", "pointer arithmetic across 16383 to 65535 bytes"));
                    out.back().globals += kPointerGlobals;
                }
                add_pointer_case(out.back(), size, distance, count, number);
            }
            ++turn;
        }
    return out;
}

// Every shape of a size that it fits, or in the first round the one of the
// turn given.
std::vector<Case> shapes(long size, int storage, bool all, int turn) {
    std::vector<Case> c;
    for (int k = 0; k < kShapeCount; ++k) {
        int s = all ? k : (turn + k) % kShapeCount;
        if (!fits(size, s)) continue;
        c.push_back({size, s, storage});
        if (!all) break;
    }
    return c;
}

std::vector<Program> programs(bool all) {
    std::vector<Program> out;
    int number = 0;
    // the types, and the global of 32768 bytes (a global of 32 KB each:
    // two do not fit the map)
    std::vector<Case> types;
    for (long size : {32767L, 32768L, 65535L}) {
        std::vector<Case> s = shapes(size, TYPE, true, 0);
        types.insert(types.end(), s.begin(), s.end());
    }
    std::vector<Case> globals = shapes(32768, GLOBAL, all, MEMBERS);
    if (all) {
        std::vector<Case> more = shapes(32767, GLOBAL, true, 0);
        globals.insert(globals.end(), more.begin(), more.end());
    }
    for (std::size_t i = 0; i < globals.size(); ++i) {
        Program p = program("run", "globals of 32 KB");
        if (i == 0) add_types(p, types, number);
        add_object(p, globals[i], number);
        out.push_back(p);
    }
    // everything of 65536 bytes
    Program large = program("", "objects and types of 65536 bytes and more");
    std::vector<Case> too_large;
    for (int storage : {TYPE, GLOBAL, GLOBAL_INIT, LOCAL, LOCAL_INIT}) {
        std::vector<Case> s = shapes(65536, storage, true, 0);
        too_large.insert(too_large.end(), s.begin(), s.end());
    }
    add_too_large(large, too_large, number);
    out.push_back(large);
    // locals of 32 KB, a program of each size (in the first round one of
    // both): a frame that is too large may stop it
    Program locals = program("run", "locals of 32 KB");
    for (long size : {32767L, 32768L}) {
        for (const Case& c : shapes(size, LOCAL, all, size == 32767 ? CHARS : ELEMENTS)) add_object(locals, c, number);
        if (size == 32768) add_mixed(locals);
        if (all || size == 32768) {
            out.push_back(locals);
            locals = program("run", "locals of 32 KB");
        }
    }
    // locals of 65535 bytes: a program each, since the generator may stop
    // at the first
    for (int storage : {LOCAL_INIT, LOCAL})
        for (const Case& c : shapes(65535, storage, all, MEMBERS)) {
            if (!all && storage == LOCAL) break;
            Program p = program("", "a local of 65535 bytes");
            add_object(p, c, number);
            out.push_back(p);
        }
    std::vector<Program> pointers = pointer_programs(all, number);
    out.insert(out.end(), pointers.begin(), pointers.end());
    if (all) {
        Program two = program("", "two locals of 40000 bytes");
        add_two_locals(two);
        out.push_back(two);
        // what compiles and no map holds: a global of 65535 bytes, the
        // initialised globals (a program each: a section of each), the
        // initialised locals of 32 KB
        for (const Case& c : shapes(65535, GLOBAL, true, 0)) {
            Program p = program("compile", "a global of 65535 bytes");
            add_object(p, c, number);
            out.push_back(p);
        }
        for (long size : {32767L, 32768L, 65535L})
            for (const Case& c : shapes(size, GLOBAL_INIT, true, 0)) {
                Program p = program("compile", "an initialised global");
                add_object(p, c, number);
                out.push_back(p);
            }
        for (long size : {32767L, 32768L}) {
            Program p = program("compile", "initialised locals of 32 KB");
            for (const Case& c : shapes(size, LOCAL_INIT, true, 0)) add_object(p, c, number);
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_sizeedges", "sizeedges");
    std::string dir = args.dir;
    bool all = args.count != tables::FIRST_ROUND;  // "all", or a count: the family is small
    std::error_code ec;
    std::filesystem::create_directories(dir + "/stops", ec);
    int cases = 0, n = 0;
    for (const Program& p : programs(all)) {
        char name[40];
        std::snprintf(name, sizeof name, "/stops/sizeedges_%02d.c", ++n);
        tables::write_text(dir + name, p.text(), "gen_sizeedges");
        cases += p.cases;
    }
    std::cout << cases << " cases in " << n << " programs\n";
    return 0;
}
