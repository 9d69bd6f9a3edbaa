// Writes the generated bit-field tests as corpus programs (tests/corpus's
// harness.h), run as the table tests are (run_tables.sh, under the
// simulator's ABI check).
//
//   gen_bitfields bitfields [CASES] DIR
//
// A case is a field: a spelling of its type, a unit (char, short, int,
// long), a width and a position (at bit 0, at a byte boundary inside the
// unit, across a byte boundary, across the words of a long unit, at the
// top), with neighbours that fill the rest of the unit and a plain byte on
// either side; a way to reach it (a global, a file-level static, a local,
// through a pointer, an element of an array by a variable index); a result
// type and the type of the right operands. The spellings are the cross of
// plain, `signed` and `unsigned`, written out or through a typedef (a
// qualified one through a typedef of the plain typedef), unqualified,
// `const` or `volatile`: a plain field is unsigned, a field spelled signed
// in any of these ways is signed. Enumerations spell fields too, written
// out or through a typedef, unqualified, `const` or `volatile`: with a
// negative member (signed) and without (unsigned), of each unit that an
// enumeration's values choose (char, short, long).
//
// Every writable case runs the same statements: = of a constant and of a
// wider value, every compound assignment with an integer right operand,
// its value used and unused (divisions and remainders also by a negative
// divisor, right shifts of the field's lowest value), =, +=, -=, *= and /=
// with floating right operands (double, and float beside the narrower
// units), prefix and postfix ++ and -- used and unused across the field's
// ends, the field as an argument and as the argument of a call with its
// postfix step, as a switch value, converted to float, double and long, in
// conditions, in the six comparisons, and in ?: as the test and as either
// value. A const field runs the statements that read it. After each
// statement the case reports one checksum: of the statement's value and of
// every field and byte of the structure (an array: of all its elements); at
// its end the locals declared first and last in the function, the bytes
// that lie next to the saved X and to the frame's temporaries, which no
// statement writes.
//
// The host declares each field with the fixed-width type of its unit's size
// and signedness (a plain field unsigned, as the target reads it) and
// computes every integer operation as the target does, in the type of C's
// conversions with a 16-bit int (the h_TYPE_OP functions of the header,
// which wrap as the target does and never overflow on the host); the
// floating operations keep every result within the field's range, where
// both machines' conversions are defined. Only field values are compared,
// never the bytes of a unit: the host's layout of the bits is its own.
//
// The first round, the default, has every unit with each of plain, signed
// and unsigned, written out and through a typedef (24 cases), the qualifier
// taken in turn so that every spelling is met, the width in turn from 1,
// the unit's bits less one and the unit's bits, and an enumeration of each
// of its units with and without a negative member (6 cases), the form, the
// qualifier and the width in turn; a count of 324 the whole cross of
// spellings, units and those widths; "all" every spelling of every unit at
// every width (1968 cases). The positions and the ways are taken in
// turn, so that every position of every width is met. The programs are
// written to DIR as bitfields_NNN.c, each case to the first that its
// reports and its code still fit.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kReportsPerProgram = 380;  // below the harness's VY_MAX_RESULTS
// The code of a program within the target's 32 KB for code in every build
// (the largest without the optimiser), beside the harness and the runtime
// routines it calls, which take up to 6 KB.
constexpr int kCodePerProgram = 26;

// The bases of a field's type: the integer types, and enumerations with
// and without a negative member, whose underlying type (of the unit's
// size, signed only with a negative member) gives the field's unit and
// its sign.
enum Base { PLAIN, SIGNED, UNSIGNED, NEGATIVE_ENUM, ENUM };
enum Form { WRITTEN, TYPEDEF };
enum Qualifier { UNQUALIFIED, CONST, VOLATILE };
constexpr int kBaseCount = 3, kEnumCount = 2, kFormCount = 2, kQualifierCount = 3;
// The spellings of the integer types first, then the enumerations'.
constexpr int kSpellingCount = kBaseCount * kFormCount * kQualifierCount;
constexpr int kEnumSpellingCount = kEnumCount * kFormCount * kQualifierCount;

const char* const kBaseNames[] = {"plain", "signed", "unsigned", "enum with a negative member", "enum"};
const char* const kQualifierNames[] = {"", "const ", "volatile "};
// The macros the header defines per unit: the type on the target, the
// host's fixed-width type of the unit's size and signedness.
const char* const kBasePrefixes[] = {"P_", "S_", "U_"};

struct Unit {
    const char* name;  // "CHAR": the macros P_CHAR, S_CHAR, U_CHAR
    const char* text;  // in the comments
    int bits;
};
const Unit kUnits[] = {{"CHAR", "char", 8}, {"SHORT", "short", 16}, {"INT", "int", 16}, {"LONG", "long", 32}};
constexpr int kUnitCount = 4;
// The units of an enumeration: its values choose char, short or long
// (int only under -ne, which the chain does not give).
const int kEnumUnits[] = {0, 1, 3};

enum Way { GLOBAL, STATIC, LOCAL, POINTER, ELEMENT, kWayCount };
const char* const kWayNames[] = {"global", "static", "local", "through a pointer", "array element"};

// The integer types of the target with a 16-bit int, in the order of C's
// conversions.
enum Type { I8, U8, I16, U16, I32, U32 };
const char* const kTypeNames[] = {"i8", "u8", "i16", "u16", "i32", "u32"};

const Type kResultTypes[] = {U8, I8, U16, I16, U32, I32};
constexpr int kResultCount = 6;
const Type kRightTypes[] = {U8, I16, U16, I32, U32, I8};
constexpr int kRightCount = 6;

Type promoted(Type t) { return t == I8 || t == U8 ? I16 : t; }

// The type both operands take in an arithmetic operation.
Type common(Type a, Type b) {
    a = promoted(a);
    b = promoted(b);
    if (a == U32 || b == U32) return U32;
    if (a == I32 || b == I32) return I32;
    if (a == U16 || b == U16) return U16;
    return I16;
}

struct Spelling {
    int base, form, qualifier;
};

Spelling spelling(int s) {
    if (s >= kSpellingCount) {
        int e = s - kSpellingCount;
        return {NEGATIVE_ENUM + e % kEnumCount, e / kEnumCount % kFormCount, e / (kEnumCount * kFormCount)};
    }
    return {s % kBaseCount, s / kBaseCount % kFormCount, s / (kBaseCount * kFormCount)};
}

bool is_enum(int base) { return base == NEGATIVE_ENUM || base == ENUM; }

struct Field {
    int spelling, unit, width, position;
};

struct Case {
    Field field;
    int way, result, right;
};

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

// The cases, in three stages: the first round, every unit with each of
// plain, signed and unsigned written out and through a typedef, the
// qualifier and the width (1, the unit's bits less one, its bits) each
// taken in turn, so that every spelling meets a unit or two; then the
// rest of the cross of spellings, units and those widths; then every other
// width of every unit with every spelling. Each takes a position of its
// width and a way in turn, so that the spellings of one width meet its
// every position and several ways.
std::vector<Case> cases() {
    std::vector<Case> out;
    int n = 0;
    auto add = [&](int s, int u, int w) {
        std::vector<int> p = positions(kUnits[u].bits, w);
        out.push_back({{s, u, w, p[static_cast<std::size_t>(s + w) % p.size()]}, (n + s / 3) % kWayCount,
                       n % kResultCount, (n / 2 + s) % kRightCount});
        ++n;
    };
    auto edges = [](int u) {
        int bits = kUnits[u].bits;
        return std::vector<int>{1, bits - 1, bits};
    };
    // the first round: of a unit, each base and form once, its qualifier
    // and its width each turned by the unit and the form on their own, so
    // that every spelling, writable ones of every width, is met
    auto first = [](int s, int u) {
        Spelling sp = spelling(s);
        return sp.qualifier == (sp.base + sp.form + u) % kQualifierCount;
    };
    auto edge = [](int s, int u) {
        Spelling sp = spelling(s);
        return (sp.base + 2 * u + sp.form) % 3;
    };
    // an enumeration of each unit with and without a negative member, the
    // form, the qualifier and the width each turned by the unit and the sign
    auto enum_first = [](int e, int k) {
        Spelling sp = spelling(kSpellingCount + e);
        int turn = k + sp.base - NEGATIVE_ENUM;
        return sp.form == turn % kFormCount && sp.qualifier == turn % kQualifierCount;
    };
    auto enum_edge = [](int e, int k) { return (k + 2 * (spelling(kSpellingCount + e).base - NEGATIVE_ENUM)) % 3; };
    for (int u = 0; u < kUnitCount; ++u)
        for (int s = 0; s < kSpellingCount; ++s)
            if (first(s, u)) add(s, u, edges(u)[static_cast<std::size_t>(edge(s, u))]);
    for (int k = 0; k < 3; ++k)
        for (int e = 0; e < kEnumSpellingCount; ++e)
            if (enum_first(e, k)) add(kSpellingCount + e, kEnumUnits[k], edges(kEnumUnits[k])[static_cast<std::size_t>(enum_edge(e, k))]);
    for (int u = 0; u < kUnitCount; ++u)
        for (int k = 0; k < 3; ++k)
            for (int s = 0; s < kSpellingCount; ++s)
                if (!first(s, u) || edge(s, u) != k) add(s, u, edges(u)[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int e = 0; e < kEnumSpellingCount; ++e)
                if (!enum_first(e, k) || enum_edge(e, k) != j) add(kSpellingCount + e, kEnumUnits[k], edges(kEnumUnits[k])[static_cast<std::size_t>(j)]);
    for (int u = 0; u < kUnitCount; ++u)
        for (int w = 2; w < kUnits[u].bits - 1; ++w)
            for (int s = 0; s < kSpellingCount; ++s) add(s, u, w);
    for (int u : kEnumUnits)
        for (int w = 2; w < kUnits[u].bits - 1; ++w)
            for (int e = 0; e < kEnumSpellingCount; ++e) add(kSpellingCount + e, u, w);
    return out;
}

constexpr std::size_t kFirstRound = kUnitCount * kBaseCount * kFormCount + std::size(kEnumUnits) * kEnumCount;

std::string str(long long n) { return std::to_string(n); }

std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%lXUL", static_cast<unsigned long>(v));
    return b;
}

std::uint32_t ones(int width) { return width >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << width) - 1; }

class CaseWriter {
public:
    CaseWriter(const Case& c, int n) : c_(c), sp_(spelling(c.field.spelling)), u_(kUnits[c.field.unit]), n_(str(n)) {
        const int low = c.field.position, width = c.field.width;
        high_ = u_.bits - low - width;
        signed_ = sp_.base == SIGNED || sp_.base == NEGATIVE_ENUM;
        readonly_ = sp_.qualifier == CONST;
        // the field's values: every bit, its top bit alone, and a pattern
        // of both kinds of bit; the neighbours' patterns differ from the
        // field's
        max_ = ones(width);
        top_ = std::uint32_t{1} << (width - 1);
        mid_ = 0xA5C3B749u & max_;
        if (mid_ == 0 || mid_ == max_) mid_ = max_ >> 1 ? max_ >> 1 : 1;
        lo_ = 0x5A3C96E1u & ones(low);
        hi_ = 0xC96A53B5u & ones(high_);
        // a const field holds a value with its top bit set
        init_ = readonly_ ? top_ | (mid_ & (max_ >> 1)) : mid_;
        // the promoted type of the field's value
        if (signed_) promoted_ = u_.bits == 32 ? I32 : I16;
        else if (u_.bits == 8 || (u_.bits == 16 && std::string(u_.name) == "SHORT" && width < 16)) promoted_ = I16;
        else promoted_ = u_.bits == 32 ? U32 : U16;
    }

    std::string text() {
        std::string out = "/* case " + n_ + ": " + kQualifierNames[sp_.qualifier] + kBaseNames[sp_.base] + " " +
                          (is_enum(sp_.base) ? "of a " : "") + u_.text + (is_enum(sp_.base) ? " unit" : "") +
                          (sp_.form == TYPEDEF ? " through a typedef" : "") + ", " +
                          str(c_.field.width) + " bits at bit " + str(c_.field.position) + ", " + kWayNames[c_.way] +
                          ", " + R() + " results, " + V() + " operands */\n";
        out += enumeration();
        out += typedefs();
        out += "struct bf_" + n_ + " {\n    u8 before;\n";
        if (c_.field.position) out += "    " + neighbour() + " lo : " + str(c_.field.position) + ";\n";
        out += "    " + field_type() + " f : " + str(c_.field.width) + ";\n";
        if (high_) out += "    " + neighbour() + " hi : " + str(high_) + ";\n";
        out += "    u8 after;\n};\n";
        std::string init = "{0x5A, " + (c_.field.position ? hex(lo_) + ", " : std::string()) + hex(init_) +
                           (high_ ? ", " + hex(hi_) : std::string()) + ", 0xC3}";
        init_text_ = init;
        switch (c_.way) {
        case GLOBAL:
        case POINTER: out += "struct bf_" + n_ + " g_" + n_ + " = " + init + ";\n"; break;
        case STATIC: out += "static struct bf_" + n_ + " s_" + n_ + " = " + init + ";\n"; break;
        case LOCAL: break;  // initialised where it is declared
        case ELEMENT: out += "struct bf_" + n_ + " a_" + n_ + "[3] = {" + init + ", " + init + ", " + init + "};\n"; break;
        }
        // the checksum of one structure: every member
        out += "u32 st_" + n_ + "(const struct bf_" + n_ + " *p)\n{\n    u32 s = mix32(p->before, p->after);\n";
        if (c_.field.position) out += "    s = mix32(s, p->lo);\n";
        out += "    s = mix32(s, (u32)p->f);\n";
        if (high_) out += "    s = mix32(s, p->hi);\n";
        out += "    return s;\n}\n";
        // the check after a statement: the structure (an array: all its
        // elements) and the statement's value
        std::string all = c_.way == ELEMENT ? "mix32(mix32(st_" + n_ + "(&a_" + n_ + "[0]), st_" + n_ + "(&a_" + n_ +
                                                  "[1])), st_" + n_ + "(&a_" + n_ + "[2]))"
                                            : "st_" + n_ + "(p)";
        out += "void chk_" + n_ + "(const struct bf_" + n_ + " *p, " + R() + " r)\n{\n" +
               (c_.way == ELEMENT ? "    (void)p;\n" : "") + "    report(mix32(" + all + ", (u32)r));\n}\n";
        out += body();
        return out;
    }


private:
    const Case& c_;
    Spelling sp_;
    const Unit& u_;
    std::string n_;
    int high_;
    bool signed_, readonly_;
    std::uint32_t max_, top_, mid_, lo_, hi_, init_;
    Type promoted_;
    std::string init_text_;

    std::string R() const { return kTypeNames[kResultTypes[c_.result]]; }
    Type right() const { return kRightTypes[c_.right]; }
    std::string V() const { return kTypeNames[right()]; }
    std::string P() const { return kTypeNames[promoted_]; }

    std::string unit_macro(int base) const {
        if (is_enum(base)) return "E_" + n_;
        return std::string(kBasePrefixes[base]) + u_.name;
    }
    // An enumeration's members choose its underlying type, and so the
    // field's unit and sign; the host declares the field with the
    // fixed-width type of that unit and sign.
    std::string enumeration() const {
        if (!is_enum(sp_.base)) return "";
        bool negative = sp_.base == NEGATIVE_ENUM;
        const char* low = "0";
        const char* high = "255";
        if (u_.bits == 8 && negative) low = "-1", high = "1";
        if (u_.bits == 16) low = negative ? "-300" : "0", high = "300";
        if (u_.bits == 32) low = negative ? "-40000L" : "0", high = negative ? "1" : "70000L";
        return "enum e_" + n_ + " { e_" + n_ + "_low = " + low + ", e_" + n_ + "_high = " + high + " };\n#ifdef VY_HOST\n#define E_" +
               n_ + " " + kBasePrefixes[negative ? SIGNED : UNSIGNED] + u_.name + "\n#else\n#define E_" + n_ +
               " enum e_" + n_ + "\n#endif\n";
    }
    std::string neighbour() const { return unit_macro(UNSIGNED); }
    // A qualified typedef names the plain one: the qualifier stands
    // outside the typedef that says the signedness.
    std::string typedefs() const {
        if (sp_.form != TYPEDEF) return "";
        std::string t = "typedef " + unit_macro(sp_.base) + " B_" + n_ + ";\n";
        if (sp_.qualifier != UNQUALIFIED) t += "typedef " + std::string(kQualifierNames[sp_.qualifier]) + "B_" + n_ + " T_" + n_ + ";\n";
        return t;
    }
    std::string field_type() const {
        if (sp_.form == TYPEDEF) return sp_.qualifier != UNQUALIFIED ? "T_" + n_ : "B_" + n_;
        return kQualifierNames[sp_.qualifier] + unit_macro(sp_.base);
    }

    // The field's values as the program reads them.
    long long value(std::uint32_t bits) const {
        bits &= max_;
        return signed_ && (bits & top_) ? static_cast<long long>(bits) - (static_cast<long long>(max_) + 1) : bits;
    }
    long long lowest() const { return signed_ ? value(top_) : 0; }
    long long highest() const { return signed_ ? value(top_ - 1) : max_; }
    // A constant of the promoted type: decimal with the suffix the type
    // needs on both machines.
    std::string constant(long long v) const {
        if (promoted_ == I32) return v == -2147483648LL ? "(-2147483647L - 1)" : str(v) + "L";
        if (promoted_ == U32) return str(v) + "UL";
        if (promoted_ == U16) return str(v) + "U";
        return v == -32768 ? "(-32767 - 1)" : str(v);
    }

    std::string lvalue() const {
        switch (c_.way) {
        case GLOBAL: return "g_" + n_ + ".f";
        case STATIC: return "s_" + n_ + ".f";
        case LOCAL: return "l.f";
        case POINTER: return "p->f";
        default: return "a_" + n_ + "[i].f";
        }
    }
    // The structure a check takes.
    std::string state() const {
        switch (c_.way) {
        case GLOBAL: return "&g_" + n_;
        case STATIC: return "&s_" + n_;
        case LOCAL: return "&l";
        case POINTER: return "p";
        default: return "a_" + n_;
        }
    }
    // The right operand's value: wider than most fields; negative in a
    // signed type.
    std::string wide() const {
        switch (right()) {
        case U8: return "0xB7";
        case I8: return "-0x37";
        case I16: return "-0x37C5";
        case U16: return "0xB7C5";
        case I32: return "-0x37C5D3E1L";
        default: return "0xB7C5D3E1UL";
        }
    }

    // `X op= right` with `right` of type `t`: the operation's type and name.
    std::string asg(const std::string& name, const std::string& op, const std::string& operand, Type t) const {
        Type c = name == "shl" || name == "shr" ? promoted_ : common(promoted_, t);
        return "ASG(" + lvalue() + ", " + kTypeNames[c] + ", " + name + ", " + op + ", " + operand + ")";
    }

    std::string body() const {
        const std::string X = lvalue();
        std::string s = "void case_" + n_ + "(void)\n{\n";
        // the first and the last local: beside the saved X and beside the
        // temporaries, below every other local
        s += "    u8 k0 = 0x6B;\n    " + R() + " r = 0;\n    " + V() + " v = " + wide() + ";\n    u8 k = " +
             str(3 + std::stoi(n_) % 5) + ";\n";
        if (!readonly_) s += "    i8 m = -3;\n    f64 half = 0.5;\n";
        if (!readonly_ && u_.bits < 32) s += "    f32 quarter = 0.25f;\n";
        if (c_.way == LOCAL) s += "    struct bf_" + n_ + " l = " + init_text_ + ";\n";
        if (c_.way == POINTER) s += "    struct bf_" + n_ + " *p = &g_" + n_ + ";\n";
        if (c_.way == ELEMENT) s += "    u8 i = 1;\n";
        s += "    u8 k1 = 0x94;\n";
        const std::string check = check_text();
        auto st = [&](const std::string& statement) { return "    " + statement + "\n    " + check; };
        const std::string cast = "(" + R() + ")";
        const std::string pt = "(" + P() + ")";
        s += st("r = " + cast + X + ";");
        if (!readonly_) s += writes(X, st, cast);
        // an argument
        s += st("r = " + cast + "take(" + X + ");");
        // a switch value: its lowest and highest values, its value, 0
        s += switch_statement(X, check);
        // conversions
        s += "    report_f32((f32)" + X + ");\n    report_f64((f64)" + X + ");\n";
        s += st("r = " + cast + "(i32)" + X + ";");
        // conditions and comparisons
        s += "    if (" + X + ")\n        r = 1;\n    else\n        r = 2;\n    " + check;
        s += "    if (" + X + " == " + constant(value(init_)) + " && " + X + " < k)\n        r = 5;\n    " + check;
        s += st("r = " + cast + "COMPARISONS(" + X + ", " + pt + "v);");
        s += st("r = " + cast + "COMPARISONS(" + X + ", " + constant(value(mid_)) + ");");
        s += st("r = " + cast + "COMPARISONS(" + X + ", k);");
        // ?: with the field as the test and as either value
        s += st("r = " + cast + "(" + X + " ? v : k);");
        s += st("r = " + cast + "(k > 1 ? " + X + " : " + pt + "v);");
        s += st("r = " + cast + "(k > 100 ? " + pt + "v : " + X + ");");
        // the locals beside the saved X and the temporaries, never written
        s += "    report((u32)k0 << 8 | k1);\n}\n\n";
        return s;
    }

    template <typename St>
    std::string writes(const std::string& X, St st, const std::string& cast) const {
        const std::string max = hex(max_), mid = hex(mid_), top = hex(top_);
        const Type v = right();
        std::string s;
        // = of constants and of a wider value, its value used
        s += st(X + " = " + max + ";");
        s += st("r = " + cast + "(" + X + " = v);");
        s += st(X + " = " + mid + ";");
        // every compound assignment with an integer right operand: a
        // variable, a constant or the small count; the value used and
        // unused in turn
        s += st("r = " + cast + asg("add", "+", "v", v) + ";");
        s += st(asg("sub", "-", "k", U8) + ";");
        s += st("r = " + cast + asg("mul", "*", "k", U8) + ";");
        s += st(asg("add", "+", "5", I16) + ";");
        s += st(asg("div", "/", "k", U8) + ";");
        s += st(X + " = " + top + ";");
        s += st("r = " + cast + asg("div", "/", "m", I8) + ";");
        s += st(X + " = " + max + ";");
        s += st("r = " + cast + asg("mod", "%", "7", I16) + ";");
        s += st(X + " = " + top + ";");
        s += st(asg("mod", "%", "m", I8) + ";");
        s += st(asg("mul", "*", "v", v) + ";");
        s += st(X + " = " + max + ";");
        s += st("r = " + cast + asg("and", "&", "v", v) + ";");
        s += st(asg("or", "|", mid, promoted_) + ";");
        s += st("r = " + cast + asg("xor", "^", "v", v) + ";");
        s += st(asg("shl", "<<", "k", U8) + ";");
        s += st(X + " = " + top + ";");
        s += st("r = " + cast + asg("shr", ">>", "k", U8) + ";");
        s += st(X + " = " + max + ";");
        s += st(asg("shr", ">>", "1", I16) + ";");
        s += st(asg("xor", "^", max, promoted_) + ";");
        s += st("r = " + cast + asg("sub", "-", "v", v) + ";");
        // floating right operands: every result stays within the field's
        // range (a product and a quotient by less than 1 in magnitude, a
        // step of a half toward 0 or 1)
        long long mv = value(mid_);
        s += st(X + " = " + mid + ";");
        s += st("r = " + cast + "(" + X + " = " + str(mv / 2) + (mv < 0 ? ".25" : ".75") + ");");
        s += st("FASG(" + X + ", +, half);");
        s += st("r = " + cast + "FASG(" + X + ", -, half);");
        s += st(X + " = " + max + ";");
        s += st("FASG(" + X + ", *, 0.75);");
        s += st("r = " + cast + "FASG(" + X + ", /, 2.5);");
        s += st(X + " = " + top + ";");
        if (signed_) s += st("r = " + cast + "FASG(" + X + ", /, -2.0);");
        if (u_.bits < 32) {
            s += st("FASG(" + X + ", *, quarter);");
            s += st("r = " + cast + "FASG(" + X + ", +, quarter);");
        }
        // steps across the field's ends
        s += st(X + " = " + max + ";");
        s += st("r = " + cast + "PREINC(" + X + ", " + P() + ");");
        s += st("PREDEC(" + X + ", " + P() + ");");
        s += st("r = " + cast + "POSTINC(" + X + ", " + P() + ");");
        s += st("POSTDEC(" + X + ", " + P() + ");");
        s += st(X + " = " + top + ";");
        s += st("r = " + cast + "POSTDEC(" + X + ", " + P() + ");");
        s += st("r = " + cast + "PREINC(" + X + ", " + P() + ");");
        s += st("POSTINC(" + X + ", " + P() + ");");
        s += st("r = " + cast + "PREDEC(" + X + ", " + P() + ");");
        // an argument with its postfix step
        s += st(X + " = " + mid + ";");
        s += st("r = " + cast + "take(POSTDEC(" + X + ", " + P() + "));");
        s += st("r = " + cast + "take(POSTINC(" + X + ", " + P() + "));");
        // conditions on a field of 0
        s += st(X + " = 0;");
        s += "    if (" + X + ")\n        r = 3;\n    else\n        r = 4;\n    " + check_text();
        s += st("r = " + cast + "(" + X + " ? v : k);");
        s += st(X + " = " + mid + ";");
        return s;
    }

    std::string check_text() const { return "chk_" + n_ + "(" + state() + ", r);\n"; }

    std::string switch_statement(const std::string& X, const std::string& check) const {
        std::vector<long long> labels = {lowest(), highest(), value(init_), 0};
        std::sort(labels.begin(), labels.end());
        labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
        std::string s = "    switch (" + X + ") {\n";
        int k = 1;
        for (long long l : labels) s += "    case " + constant(l) + ": r = " + str(10 * k++) + "; break;\n";
        s += "    default: r = 99; break;\n    }\n    " + check;
        return s;
    }
};

const char* const kHeader = R"(#include "harness.h"

/* The units' types: plain (P_), signed (S_) and unsigned (U_). The host
   declares each field with the fixed-width type of its unit's size and its
   signedness, a plain field unsigned as the target reads it, and computes
   each compound assignment in the type of C's conversions with a 16-bit
   int, wrapping as the target does (h_TYPE_OP); the target compiles the
   operators. */
#ifdef VY_HOST
#define P_CHAR u8
#define P_SHORT u16
#define P_INT u16
#define P_LONG u32
#define S_CHAR i8
#define S_SHORT i16
#define S_INT i16
#define S_LONG i32
#define U_CHAR u8
#define U_SHORT u16
#define U_INT u16
#define U_LONG u32
typedef long long wide;
#define H_OPS(t, ut)                                                                               \
    t h_##t##_add(t a, t b) { return (t)(ut)((u32)(ut)a + (u32)(ut)b); }                          \
    t h_##t##_sub(t a, t b) { return (t)(ut)((u32)(ut)a - (u32)(ut)b); }                          \
    t h_##t##_mul(t a, t b) { return (t)(ut)((unsigned long long)(ut)a * (ut)b); }                \
    t h_##t##_div(t a, t b) { return (t)((wide)a / (wide)b); }                                    \
    t h_##t##_mod(t a, t b) { return (t)((wide)a % (wide)b); }                                    \
    t h_##t##_shl(t a, t b) { return (t)(ut)((unsigned long long)(ut)a << b); }                   \
    t h_##t##_shr(t a, t b) { return (t)(a >> b); }                                               \
    t h_##t##_and(t a, t b) { return (t)((ut)a & (ut)b); }                                        \
    t h_##t##_or(t a, t b) { return (t)((ut)a | (ut)b); }                                         \
    t h_##t##_xor(t a, t b) { return (t)((ut)a ^ (ut)b); }
H_OPS(i16, u16)
H_OPS(u16, u16)
H_OPS(i32, u32)
H_OPS(u32, u32)
#define ASG(lv, t, name, op, v) ((lv) = h_##t##_##name((lv), (v)))
#define PREINC(lv, t) ((lv) = h_##t##_add((lv), 1))
#define PREDEC(lv, t) ((lv) = h_##t##_sub((lv), 1))
#define POSTINC(lv, t) ({ t old_ = (lv); (lv) = h_##t##_add(old_, 1); old_; })
#define POSTDEC(lv, t) ({ t old_ = (lv); (lv) = h_##t##_sub(old_, 1); old_; })
#else
#define P_CHAR char
#define P_SHORT short
#define P_INT int
#define P_LONG long
#define S_CHAR signed char
#define S_SHORT signed short
#define S_INT signed int
#define S_LONG signed long
#define U_CHAR unsigned char
#define U_SHORT unsigned short
#define U_INT unsigned int
#define U_LONG unsigned long
#define ASG(lv, t, name, op, v) ((lv) op##= (v))
#define PREINC(lv, t) (++(lv))
#define PREDEC(lv, t) (--(lv))
#define POSTINC(lv, t) ((lv)++)
#define POSTDEC(lv, t) ((lv)--)
#endif
/* A floating right operand: the same on both machines. */
#define FASG(lv, op, v) ((lv) op##= (v))

u32 take(u32 v)
{
    return v * 3 + 1;
}

)";

// A case's share of a program's code, in KB, as the largest build takes it:
// one that writes its field up to 6 KB (a char unit 5, a long unit 9), one
// that only reads it 2 (a long unit 3).
int code_weight(const Case& c) {
    int bits = kUnits[c.field.unit].bits;
    bool writes = spelling(c.field.spelling).qualifier != CONST;
    if (!writes) return bits == 32 ? 3 : 2;
    return bits == 32 ? 9 : bits == 8 ? 5 : 6;
}

// The reports a case's text makes.
int reports(const std::string& text) {
    int n = 0;
    for (const char* what : {"    chk_", "report(", "report_f32(", "report_f64(", "report_f64("})
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void write_program(const std::string& path, const std::vector<std::string>& texts, const std::vector<std::size_t>& cases) {
    std::ostringstream out;
    out << "/* Generated by gen_bitfields (cases";
    for (std::size_t n : cases) out << " " << n;
    out << "). */\n" << kHeader;
    for (std::size_t n : cases) out << texts[n];
    out << "int main(void)\n{\n";
    for (std::size_t n : cases) out << "    case_" << n << "();\n";
    out << "    VY_END();\n}\n";
    tables::write_text(path, out.str(), "gen_bitfields");
}

// The programs: each case in the first one that its reports and its code
// still fit.
std::vector<std::vector<std::size_t>> programs(const std::vector<Case>& all, const std::vector<std::string>& texts) {
    struct Program {
        std::vector<std::size_t> cases;
        int reports = 0, code = 0;
    };
    std::vector<Program> out;
    for (std::size_t n = 0; n < all.size(); ++n) {
        int r = reports(texts[n]), c = code_weight(all[n]);
        auto fits = [&](const Program& p) { return p.reports + r <= kReportsPerProgram && p.code + c <= kCodePerProgram; };
        auto it = std::find_if(out.begin(), out.end(), fits);
        if (it == out.end()) it = out.insert(out.end(), Program{});
        it->cases.push_back(n);
        it->reports += r;
        it->code += c;
    }
    std::vector<std::vector<std::size_t>> lists;
    for (const Program& p : out) lists.push_back(p.cases);
    return lists;
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_bitfields", "bitfields");
    std::string dir = args.dir;
    std::vector<Case> all = cases();
    std::size_t count = args.count == tables::FIRST_ROUND ? kFirstRound
                        : args.count == tables::ALL       ? all.size()
                                                          : static_cast<std::size_t>(args.count);
    if (count < all.size()) all.resize(count);
    std::vector<std::string> texts;
    for (std::size_t n = 0; n < all.size(); ++n) texts.push_back(CaseWriter(all[n], static_cast<int>(n)).text());
    int program = 0;
    for (const std::vector<std::size_t>& cases : programs(all, texts)) {
        char name[40];
        std::snprintf(name, sizeof name, "/bitfields_%03d.c", ++program);
        write_program(dir + name, texts, cases);
    }
    std::cout << all.size() << " cases in " << program << " programs\n";
    return 0;
}
