// Writes the generated bit-field tests as corpus programs (tests/corpus's
// harness.h), run as the table tests are (run_tables.sh, under the
// simulator's ABI check).
//
//   gen_bitfields bitfields [CASES] DIR
//
// A case is a field: a unit (signed char, unsigned char, short, int,
// unsigned int, long, unsigned long), a width from 1 to the unit's bits and
// a position (at bit 0, at a byte boundary inside the unit, across a byte
// boundary, across the words of a long unit, at the top), with neighbours
// that fill the rest of the unit and a plain byte on either side; a way to
// reach it (a global, a file-level static, a local, through a pointer, an
// element of an array by a variable index); a result type and the type of
// the right operands. Every case runs the same statements: = of a
// constant and of a wider value, every compound assignment with its value
// used and unused, prefix and postfix ++ and -- used and unused (across
// the field's ends: its largest value up, 0 down), the field as an
// argument and as the argument of a call with its postfix step, in
// conditions, in the six comparisons, and in ?: as the test and as a value.
// After each statement the case reports one checksum: of the statement's
// value, of every field and byte of the structure (an array: of all its
// elements) and of the locals declared first and last in the function, the
// bytes that lie next to the saved X and to the frame's temporaries.
//
// The target reads every field as unsigned, whatever its unit's type says;
// the host declares the fields with the unsigned fixed-width types of the
// units' sizes and computes each operation in 32 unsigned bits (the macros
// ASG, PREINC, ... below), so that its values are those of the target's
// semantics without any overflow of its own: the right operands are never
// negative and the shift counts stay below 16. Only field values are
// compared, never the bytes of a unit: the host's layout of the bits is its
// own.
//
// The first round, the default, has every width of each size of unit once
// (56 cases), the units of the size, the positions and the ways in turn;
// "all" has every field of every unit at every position in every way. The programs are written to DIR as bitfields_NNN.c.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kCasesPerProgram = 5;

struct Unit {
    const char* target;  // the declared type on the target
    const char* macro;   // its name in the programs
    int bits;
};

const Unit kUnits[] = {
    {"signed char", "SCHAR_UNIT", 8}, {"unsigned char", "UCHAR_UNIT", 8}, {"short", "SHORT_UNIT", 16},
    {"int", "INT_UNIT", 16},          {"unsigned", "UINT_UNIT", 16},      {"long", "LONG_UNIT", 32},
    {"unsigned long", "ULONG_UNIT", 32},
};
constexpr int kUnitCount = sizeof kUnits / sizeof kUnits[0];

enum Way { GLOBAL, STATIC, LOCAL, POINTER, ELEMENT, kWayCount };
const char* const kWayNames[] = {"global", "static", "local", "through a pointer", "array element"};

const char* const kResultTypes[] = {"u8", "i8", "u16", "i16", "u32", "i32"};
constexpr int kResultCount = 6;
const char* const kRightTypes[] = {"u8", "u16", "u32", "i16"};
constexpr int kRightCount = 4;

// The positions of a field of `width` bits in a unit of `bits`: at bit 0,
// at a byte boundary inside the unit, across a byte boundary, across the
// words of a long unit, and at the top; those that fit, each once.
std::vector<int> positions(int bits, int width) {
    std::vector<int> p;
    auto add = [&](int at) {
        if (at >= 0 && at + width <= bits && std::find(p.begin(), p.end(), at) == p.end()) p.push_back(at);
    };
    add(0);
    add(8);
    if (bits == 32) add(16);
    // across a byte boundary: the field's middle on it (a one-bit field
    // crosses nothing: it stands inside a byte)
    add(width == 1 ? 3 : 8 - width / 2 - (width % 2));
    if (bits == 32) add(16 - width / 2 - (width % 2));
    add(bits - width);
    return p;
}

struct Field {
    int unit, width, position;
};

// Every field, unit by unit, width by width, position by position.
std::vector<Field> all_fields() {
    std::vector<Field> f;
    for (int u = 0; u < kUnitCount; ++u)
        for (int w = 1; w <= kUnits[u].bits; ++w)
            for (int p : positions(kUnits[u].bits, w)) f.push_back({u, w, p});
    return f;
}

struct Case {
    Field field;
    int way, result, right;
};

// The first round: every width of each size of unit once, the units of
// that size in turn, the position taken in turn from the width's list;
// the ways, result and right types in turn over the round. Later rounds move the position and the way on; the count of
// "all" is every field in every way.
std::vector<Case> cases(long count) {
    std::vector<Case> out;
    std::vector<Field> fields = all_fields();
    std::vector<std::pair<int, int>> widths;  // unit, width
    for (int bits : {8, 16, 32}) {
        std::vector<int> units;
        for (int u = 0; u < kUnitCount; ++u)
            if (kUnits[u].bits == bits) units.push_back(u);
        for (int w = 1; w <= bits; ++w) widths.push_back({units[static_cast<std::size_t>(w) % units.size()], w});
    }
    const long first_round = static_cast<long>(widths.size());
    const long all = static_cast<long>(fields.size()) * kWayCount;
    if (count > all) count = all;
    if (count <= first_round) {
        for (long n = 0; n < count; ++n) {
            auto [u, w] = widths[static_cast<std::size_t>(n)];
            std::vector<int> p = positions(kUnits[u].bits, w);
            int k = static_cast<int>(n);
            out.push_back({{u, w, p[static_cast<std::size_t>(k) % p.size()]}, k % kWayCount, k % kResultCount,
                           (k / 2) % kRightCount});
        }
        return out;
    }
    // more than a round: every field in every way, as far as the count goes
    long n = 0;
    for (int way = 0; way < kWayCount && n < count; ++way)
        for (std::size_t i = 0; i < fields.size() && n < count; ++i, ++n) {
            int k = static_cast<int>(n);
            out.push_back({fields[i], (way + static_cast<int>(i)) % kWayCount, k % kResultCount,
                           (k / 3) % kRightCount});
        }
    return out;
}

std::string str(long long n) { return std::to_string(n); }

std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%lXUL", static_cast<unsigned long>(v));
    return b;
}

std::uint32_t ones(int width) { return width >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << width) - 1; }

class CaseWriter {
public:
    CaseWriter(const Case& c, int n) : c_(c), u_(kUnits[c.field.unit]), n_(str(n)) {
        const int low = c.field.position, width = c.field.width;
        high_ = u_.bits - low - width;
        // the field's values: every bit, and a pattern of both kinds of
        // bit; the neighbours' patterns differ from the field's
        max_ = ones(width);
        mid_ = 0xA5C3B749u & max_;
        if (mid_ == 0 || mid_ == max_) mid_ = max_ >> 1 ? max_ >> 1 : 1;
        lo_ = 0x5A3C96E1u & ones(low);
        hi_ = 0xC96A53B5u & ones(high_);
    }

    std::string text() {
        std::string out = "/* case " + n_ + ": " + u_.target + " unit, " + str(c_.field.width) + " bits at bit " +
                          str(c_.field.position) + ", " + kWayNames[c_.way] + ", " + R() + " results, " + V() +
                          " operands */\n";
        out += "struct bf_" + n_ + " {\n    u8 before;\n";
        if (c_.field.position) out += "    " + std::string(u_.macro) + " lo : " + str(c_.field.position) + ";\n";
        out += "    " + std::string(u_.macro) + " f : " + str(c_.field.width) + ";\n";
        if (high_) out += "    " + std::string(u_.macro) + " hi : " + str(high_) + ";\n";
        out += "    u8 after;\n};\n";
        std::string init = "{0x5A, " + (c_.field.position ? hex(lo_) + ", " : std::string()) + hex(mid_) +
                           (high_ ? ", " + hex(hi_) : std::string()) + ", 0xC3}";
        switch (c_.way) {
        case GLOBAL:
        case POINTER: out += "struct bf_" + n_ + " g_" + n_ + " = " + init + ";\n"; break;
        case STATIC: out += "static struct bf_" + n_ + " s_" + n_ + " = " + init + ";\n"; break;
        case LOCAL: out += "const struct bf_" + n_ + " init_" + n_ + " = " + init + ";\n"; break;
        case ELEMENT: out += "struct bf_" + n_ + " a_" + n_ + "[3] = {" + init + ", " + init + ", " + init + "};\n"; break;
        }
        // the checksum of one structure: every member
        out += "u32 st_" + n_ + "(const struct bf_" + n_ + " *p)\n{\n    u32 s = mix32(p->before, p->after);\n";
        if (c_.field.position) out += "    s = mix32(s, p->lo);\n";
        out += "    s = mix32(s, p->f);\n";
        if (high_) out += "    s = mix32(s, p->hi);\n";
        out += "    return s;\n}\n";
        if (c_.way == ELEMENT)
            out += "u32 sta_" + n_ + "(void)\n{\n    return mix32(mix32(st_" + n_ + "(&a_" + n_ + "[0]), st_" + n_ +
                   "(&a_" + n_ + "[1])), st_" + n_ + "(&a_" + n_ + "[2]));\n}\n";
        out += "u32 take_" + n_ + "(u32 v)\n{\n    return v * 3 + 1;\n}\n";
        out += body();
        return out;
    }

private:
    const Case& c_;
    const Unit& u_;
    std::string n_;
    int high_;
    std::uint32_t max_, mid_, lo_, hi_;

    std::string R() const { return kResultTypes[c_.result]; }
    // i16 beside a field of 32 bits, an unsigned int on the host, would
    // make the host compare and select across signedness: u16 there
    int right() const { return c_.right == 3 && c_.field.width == 32 ? 1 : c_.right; }
    std::string V() const { return kRightTypes[right()]; }

    std::string lvalue() const {
        switch (c_.way) {
        case GLOBAL: return "g_" + n_ + ".f";
        case STATIC: return "s_" + n_ + ".f";
        case LOCAL: return "l.f";
        case POINTER: return "p->f";
        default: return "a_" + n_ + "[i].f";
        }
    }
    std::string state() const {
        switch (c_.way) {
        case GLOBAL: return "st_" + n_ + "(&g_" + n_ + ")";
        case STATIC: return "st_" + n_ + "(&s_" + n_ + ")";
        case LOCAL: return "st_" + n_ + "(&l)";
        case POINTER: return "st_" + n_ + "(p)";
        default: return "sta_" + n_ + "()";
        }
    }
    // The right operand's value: wider than most fields, never negative.
    std::string wide() const {
        switch (right()) {
        case 0: return "0xB7";
        case 1: return "0xB7C5";
        case 2: return "0xB7C5D3E1UL";
        default: return "0x37C5";
        }
    }

    std::string body() const {
        const std::string X = lvalue();
        std::string s = "void case_" + n_ + "(void)\n{\n";
        // the first and the last local: beside the saved X and beside the
        // temporaries, below every other local
        s += "    u8 k0 = 0x6B;\n    " + R() + " r = 0;\n    " + V() + " v = " + wide() + ";\n    u8 k = " +
             str(3 + std::stoi(n_) % 5) + ";\n";
        if (c_.way == LOCAL) s += "    struct bf_" + n_ + " l;\n";
        if (c_.way == POINTER) s += "    struct bf_" + n_ + " *p = &g_" + n_ + ";\n";
        if (c_.way == ELEMENT) s += "    u8 i = 1;\n";
        s += "    u8 k1 = 0x94;\n";
        if (c_.way == LOCAL) s += "    l = init_" + n_ + ";\n";
        const std::string check = "check(" + state() + ", (u32)r, k0, k1);\n";
        auto st = [&](const std::string& statement) { return "    " + statement + "\n    " + check; };
        const std::string max = hex(max_), mid = hex(mid_);
        s += st("r = (" + R() + ")" + X + ";");
        // = of constants and of a wider value, its value used
        s += st(X + " = " + max + ";");
        s += st("r = (" + R() + ")(" + X + " = v);");
        s += st(X + " = " + mid + ";");
        // every compound assignment: a variable, a constant or the small
        // count as the right operand; the value used and unused in turn
        s += st("r = (" + R() + ")ASG(" + X + ", +, v);");
        s += st("ASG(" + X + ", -, k);");
        s += st("r = (" + R() + ")ASG(" + X + ", *, k);");
        s += st("ASG(" + X + ", +, 5);");
        s += st("ASG(" + X + ", /, k);");
        s += st(X + " = " + max + ";");
        s += st("r = (" + R() + ")ASG(" + X + ", %, 7);");
        s += st("ASG(" + X + ", *, v);");
        s += st(X + " = " + max + ";");
        s += st("r = (" + R() + ")ASG(" + X + ", &, v);");
        s += st("ASG(" + X + ", |, " + mid + ");");
        s += st("r = (" + R() + ")ASG(" + X + ", ^, v);");
        s += st("ASG(" + X + ", <<, k);");
        s += st(X + " = " + max + ";");
        s += st("r = (" + R() + ")ASG(" + X + ", >>, k);");
        s += st("ASG(" + X + ", ^, " + max + ");");
        s += st("r = (" + R() + ")ASG(" + X + ", -, v);");
        // steps across the field's ends
        s += st(X + " = " + max + ";");
        s += st("r = (" + R() + ")PREINC(" + X + ");");
        s += st("PREDEC(" + X + ");");
        s += st("r = (" + R() + ")POSTINC(" + X + ");");
        s += st("POSTDEC(" + X + ");");
        s += st("POSTINC(" + X + ");");
        s += st("r = (" + R() + ")POSTDEC(" + X + ");");
        s += st("r = (" + R() + ")PREDEC(" + X + ");");
        s += st("PREINC(" + X + ");");
        // an argument, and one with its postfix step
        s += st(X + " = " + mid + ";");
        s += st("r = (" + R() + ")take_" + n_ + "(" + X + ");");
        s += st("r = (" + R() + ")take_" + n_ + "(POSTDEC(" + X + "));");
        s += st("r = (" + R() + ")take_" + n_ + "(POSTINC(" + X + "));");
        // conditions and comparisons
        s += "    if (" + X + ")\n        r = 1;\n    else\n        r = 2;\n    " + check;
        s += st(X + " = 0;");
        s += "    if (" + X + ")\n        r = 3;\n    else\n        r = 4;\n    " + check;
        s += "    if (" + X + " == 0 && " + X + " < k)\n        r = 5;\n    " + check;
        s += st(X + " = " + mid + ";");
        s += "    if (" + X + " != " + mid + " || " + X + " > v)\n        r = 6;\n    else\n        r = 7;\n    " + check;
        s += st("r = (" + R() + ")COMPARISONS(" + X + ", v);");
        s += st("r = (" + R() + ")COMPARISONS(" + X + ", " + mid + ");");
        s += st("r = (" + R() + ")COMPARISONS(" + X + ", k);");
        // ?: with the field as the test and as a value
        s += st("r = (" + R() + ")(" + X + " ? v : k);");
        s += st("r = (" + R() + ")(k > 1 ? " + X + " : v);");
        s += st("r = (" + R() + ")(k > 100 ? v : " + X + ");");
        s += st(X + " = 0;");
        s += st("r = (" + R() + ")(" + X + " ? v : k);");
        s += "}\n\n";
        return s;
    }
};

const char* const kHeader = R"(#include "harness.h"

/* The target reads every field as unsigned, whatever the unit's type: the
   host declares the fields unsigned, of the unit's size, and computes each
   operation in 32 unsigned bits; the target compiles the operators. */
#ifdef VY_HOST
#define SCHAR_UNIT u8
#define UCHAR_UNIT u8
#define SHORT_UNIT u16
#define INT_UNIT u16
#define UINT_UNIT u16
#define LONG_UNIT u32
#define ULONG_UNIT u32
#define ASG(lv, op, v) ((lv) = (u32)(lv) op (u32)(v))
#define PREINC(lv) ((lv) = (u32)(lv) + 1u)
#define PREDEC(lv) ((lv) = (u32)(lv) - 1u)
#define POSTINC(lv) ({ u32 old_ = (lv); (lv) = old_ + 1u; old_; })
#define POSTDEC(lv) ({ u32 old_ = (lv); (lv) = old_ - 1u; old_; })
#else
#define SCHAR_UNIT signed char
#define UCHAR_UNIT unsigned char
#define SHORT_UNIT short
#define INT_UNIT int
#define UINT_UNIT unsigned
#define LONG_UNIT long
#define ULONG_UNIT unsigned long
#define ASG(lv, op, v) ((lv) op##= (v))
#define PREINC(lv) (++(lv))
#define PREDEC(lv) (--(lv))
#define POSTINC(lv) ((lv)++)
#define POSTDEC(lv) ((lv)--)
#endif

/* One report after each statement, on the statement's line: the
   structure's members, the value of the statement and the locals beside
   the saved X and the temporaries. */
u32 checksum(u32 state, u32 r, u8 k0, u8 k1)
{
    return mix32(mix32(state, r), (u32)k0 << 8 | k1);
}
#define check(state, r, k0, k1) report(checksum(state, r, k0, k1))

)";

void write_program(const std::string& path, const std::vector<Case>& all, std::size_t first, std::size_t end) {
    std::ostringstream out;
    out << "/* Generated by gen_bitfields (cases " << first << " to " << end - 1 << "). */\n" << kHeader;
    for (std::size_t n = first; n < end; ++n) out << CaseWriter(all[n], static_cast<int>(n)).text();
    out << "int main(void)\n{\n";
    for (std::size_t n = first; n < end; ++n) out << "    case_" << n << "();\n";
    out << "    VY_END();\n}\n";
    tables::write_text(path, out.str(), "gen_bitfields");
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_bitfields", "bitfields");
    std::string dir = args.dir;
    long count = args.count == tables::FIRST_ROUND ? 8 + 16 + 32
                 : args.count == tables::ALL       ? static_cast<long>(all_fields().size()) * kWayCount
                                                   : args.count;
    std::vector<Case> all = cases(count);
    int program = 0;
    for (std::size_t first = 0; first < all.size(); first += kCasesPerProgram) {
        std::size_t end = std::min(all.size(), first + kCasesPerProgram);
        char name[40];
        std::snprintf(name, sizeof name, "/bitfields_%03d.c", ++program);
        write_program(dir + name, all, first, end);
    }
    std::cout << all.size() << " cases in " << program << " programs\n";
    return 0;
}
