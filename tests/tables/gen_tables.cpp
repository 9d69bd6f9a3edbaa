// Writes the generated table tests as corpus programs (tests/corpus's
// harness.h): each case is a small function that computes one value and
// reports it, so the host compiler, with the harness's fixed-width types,
// gives the expected values and the chain built for the 68HC11 must report
// the same (run_tables.sh runs them through tests/corpus/run_corpus.sh).
//
//   gen_tables KIND [CASES] DIR
//
// KIND "conversions": every conversion between char, unsigned char, short,
// unsigned, int, long, unsigned long, float and double, of every operand
// form (a named variable, *p, p[i], s.m, p->m, a call's result, a register
// local, a constant, and the results of + - * / % >> << & | ^ ?: , where
// the type has them), consumed by every use (assignment to each type,
// comparison with 0 and with a constant of each sign, >>, an array index,
// an argument, a return value). A floating value converted to an integer
// type lies within every integer type's range (27.75), as C asks.
// KIND "logicals": &&, || and ! over constant, comma and plain operands,
// whose value is stored into each width, compared, tested and added to.
// KIND "farframes": every type (the integer types, float, double, a
// pointer, two structures) with every operation (assignment, each compound
// assignment, ++ and --, a binary operator, comparison, branch, test,
// argument, return, and for float and double a tree of operations nested
// six deep to the right, with ?: and a call) on a local more than 255
// bytes above X: beyond a large array (of an inner block, where the case
// works), beyond a call's result area of 250 to 300 bytes (past 250 bytes
// v lies from X+254 on, its first byte within the 8-bit index's reach and
// the rest beyond), or a parameter.
// KIND "floats": float and double variables of every form in every
// expression position (operands on either side, compound assignments,
// comparisons, ?:, arguments, results, initialisers, casts, a leaf of a
// balanced tree of 32 with ?: and a call) with constants of every type.
// KIND "arguments": ordinary, @nostack and far callees with one to three
// parameters of every type, called from ordinary, interrupt and @nostack
// functions, whose arguments are constants, globals, locals, calls of
// every convention (one of a function that calls the callee again) and
// interrupt calls; the callee reads, writes and measures every parameter
// through its address.
//
// The cases of a kind come in rounds: the first round takes every
// combination but one use (conversions: every pair of types with every
// operand form; logicals: every pair of operands), the uses taken in turn
// so that the round meets each of them with each type and form; later
// rounds take the other uses. CASES is the number of cases taken from the
// start (default: the first round), or "all". The programs are written to
// DIR as KIND_NN.c, each with at most kMaxReports values to report.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kMaxReports = 240;  // below the harness's VY_MAX_RESULTS, and a short test
// A tree of operations takes as much code as about this many reports'
// cases (2 to 2.5 KB without the optimiser, of the 32 KB a program has:
// a program of trees alone holds ten).
constexpr int kTreeRoom = 24;

struct Type {
    const char* name;
    int bits;              // 0 for a floating type
    const char* value;     // top bit set (negative, for a signed type); a floating one fits every integer type
    const char* small;     // the right operand of the arithmetic forms
    const char* mask;      // a mask over the top bits, for & and ^
    const char* shifted;   // the left operand of <<: no bit moves into the sign
    const char* count;     // the count of <<
    const char* negative;  // a constant below 0, or its unsigned image where the host's wider int would differ
};

const Type kTypes[] = {
    {"i8", 8, "-56", "3", "-16", "33", "2", "-5"},
    {"u8", 8, "200", "3", "240", "200", "1", "-5"},
    {"short", 16, "-1234", "3", "-3856", "0x1234", "2", "-5"},
    {"u16", 16, "0xFB2EU", "3", "0xF0F0U", "0xFB2EU", "3", "0xFFFBU"},
    {"i16", 16, "-4321", "3", "-3856", "0x0123", "5", "-5"},
    {"i32", 32, "-305419776L", "3", "-252645136L", "0x01234567L", "4", "-5"},
    {"u32", 32, "0xF1234500UL", "3", "0xF0F0F0F0UL", "0xF1234567UL", "4", "0xFFFFFFFBUL"},
    {"f32", 0, "27.75f", "4.0f", "", "", "", "-5.0f"},
    {"f64", 0, "27.75", "4.0", "", "", "", "-5.0"},
};
// Indexes into kTypes.
enum { I8, U8, SHORT, U16, I16, I32, U32, F32, F64 };
constexpr int kIntegerTypes = F32;
constexpr int kAllTypes = F64 + 1;

bool floating(int t) { return kTypes[t].bits == 0; }

// An operand form of source type s: the text of a value of that type.
struct Form {
    const char* name;
    bool integer_only;
    std::string (*text)(int s);
};

std::string k(int s) { return std::to_string(s); }
std::string type_name(int s) { return kTypes[s].name; }
// (S)(left op right): the host's int is wider, so the value is cut back to
// the source type as the target's arithmetic does (a no-op there for int,
// unsigned, long and the floating types; for the char types and short a
// narrowing of the int result)
std::string of(int s, const std::string& e) { return "(" + type_name(s) + ")(" + e + ")"; }

const Form kForms[] = {
    {"named", false, [](int s) { return "v" + k(s); }},
    {"deref", false, [](int s) { return "*p" + k(s); }},
    {"index", false, [](int s) { return "pa" + k(s) + "[one]"; }},
    {"member", false, [](int s) { return "s" + k(s) + ".m"; }},
    {"arrow", false, [](int s) { return "ps" + k(s) + "->m"; }},
    {"call", false, [](int s) { return "f" + k(s) + "()"; }},
    {"register", false, [](int) { return std::string("r"); }},
    {"constant", false, [](int s) { return of(s, kTypes[s].value); }},
    {"plus", false, [](int s) { return of(s, "x" + k(s) + " + y" + k(s)); }},
    {"minus", false, [](int s) { return of(s, "x" + k(s) + " - y" + k(s)); }},
    {"times", false, [](int s) { return of(s, "x" + k(s) + " * y" + k(s)); }},
    {"divide", false, [](int s) { return of(s, "x" + k(s) + " / y" + k(s)); }},
    {"modulo", true, [](int s) { return of(s, "x" + k(s) + " % y" + k(s)); }},
    {"right", true, [](int s) { return of(s, "x" + k(s) + " >> 3"); }},
    {"left", true, [](int s) { return of(s, "l" + k(s) + " << n" + k(s)); }},
    {"and", true, [](int s) { return of(s, "x" + k(s) + " & m" + k(s)); }},
    {"or", true, [](int s) { return of(s, "x" + k(s) + " | y" + k(s)); }},
    {"xor", true, [](int s) { return of(s, "x" + k(s) + " ^ m" + k(s)); }},
    {"choice", false, [](int s) { return of(s, "yes ? x" + k(s) + " : y" + k(s)); }},
    {"comma", false, [](int s) { return "(side = 1, x" + k(s) + ")"; }},
};
constexpr int kFormCount = sizeof kForms / sizeof kForms[0];

// The report of a value of type t.
std::string report(int t, const std::string& value) {
    if (t == F32) return "report_f32(" + value + ");";
    if (t == F64) return "report_f64(" + value + ");";
    return "report(" + value + ");";
}
int reports_of(int t) { return t == F64 ? 2 : 1; }

// The uses of a converted value of type t: assignment to each type (a
// floating value only to the floating types: converting it back to an
// integer of a narrower range would not be defined), comparisons, >>, an
// index, an argument and a return value.
enum UseKind { U_ASSIGN, U_BELOW_ZERO, U_ABOVE_FIVE, U_ABOVE_NEGATIVE, U_SHIFT, U_INDEX, U_ARGUMENT, U_RETURN };
struct Use {
    UseKind kind;
    int to;  // the destination type of an assignment
};

std::vector<Use> uses_of(int t) {
    std::vector<Use> uses;
    for (int u = floating(t) ? kIntegerTypes : 0; u < kAllTypes; ++u) uses.push_back({U_ASSIGN, u});
    for (UseKind kind : {U_BELOW_ZERO, U_ABOVE_FIVE, U_ABOVE_NEGATIVE}) uses.push_back({kind, 0});
    if (!floating(t)) {
        uses.push_back({U_SHIFT, 0});
        uses.push_back({U_INDEX, 0});
    }
    uses.push_back({U_ARGUMENT, 0});
    uses.push_back({U_RETURN, 0});
    return uses;
}

// The type a parameter takes the value in: the promoted type.
int parameter_type(int t) { return t == I8 || t == U8 || t == SHORT ? I16 : t; }

struct Case {
    std::string functions;  // the case's function(s); the last one, t<N>, is called from main
    int reports = 0;
    int room = 0;  // what its code takes of a program beyond its reports, counted in reports
};

Case conversion_case(int number, int s, int t, int form, const Use& use) {
    std::string n = std::to_string(number);
    std::string value = "(" + type_name(t) + ")(" + kForms[form].text(s) + ")";
    std::string local = kForms[form].text(s) == "r" ? "    register " + type_name(s) + " r = v" + k(s) + ";\n" : "";
    std::string head = "/* (" + type_name(t) + ") of " + kForms[form].name + " " + type_name(s) + " */\n";
    Case c;
    std::string body;
    switch (use.kind) {
    case U_ASSIGN:
        body = "    " + type_name(use.to) + " w;\n" + local + "    w = " + value + ";\n    " + report(use.to, "w") + "\n";
        c.reports = reports_of(use.to);
        break;
    case U_BELOW_ZERO: body = local + "    report(" + value + " < 0);\n"; break;
    case U_ABOVE_FIVE: body = local + "    report(" + value + " > 5);\n"; break;
    case U_ABOVE_NEGATIVE: body = local + "    report(" + value + " > " + kTypes[t].negative + ");\n"; break;
    case U_SHIFT: body = local + "    report(" + value + " >> 3);\n"; break;
    case U_INDEX: {
        // within the table's -128 .. 255 either way: a char type as it is,
        // wider ones by their top byte
        int bits = kTypes[t].bits;
        std::string index = bits == 8 ? value : value + " >> " + std::to_string(bits - 8);
        body = local + "    report(mid[" + index + "]);\n";
        break;
    }
    case U_ARGUMENT: {
        int p = parameter_type(t);
        body = local + "    take_" + type_name(p) + "(" + value + ");\n";
        c.reports = reports_of(p);
        break;
    }
    case U_RETURN: {
        std::string type = floating(t) ? "f64" : "i32";
        c.functions = head + type + " back" + n + "(void)\n{\n" + local + "    return " + value + ";\n}\n\n";
        body = "    " + report(floating(t) ? F64 : I32, "back" + n + "()") + "\n";
        c.reports = floating(t) ? 2 : 1;
        head.clear();
        break;
    }
    }
    if (c.reports == 0) c.reports = 1;
    c.functions += head + "void t" + n + "(void)\n{\n" + body + "}\n\n";
    return c;
}

std::string conversion_globals() {
    std::string g = "i16 one = 1;\ni16 yes = 1;\ni16 side;\nu16 table[384];\nu16 *mid = table + 128;\n\n";
    for (int s = 0; s < kAllTypes; ++s) {
        const Type& t = kTypes[s];
        std::string n = k(s), name = t.name;
        g += name + " v" + n + " = " + t.value + ";\n";
        g += name + " *p" + n + " = &v" + n + ";\n";
        g += name + " a" + n + "[3] = {" + t.small + ", " + t.value + ", " + t.small + "};\n";
        g += name + " *pa" + n + " = a" + n + ";\n";
        g += "struct holder" + n + " {\n    u8 pad;\n    " + name + " m;\n} s" + n + " = {7, " + t.value + "};\n";
        g += "struct holder" + n + " *ps" + n + " = &s" + n + ";\n";
        g += name + " x" + n + " = " + t.value + ";\n";
        g += name + " y" + n + " = " + t.small + ";\n";
        if (!floating(s)) {
            g += name + " m" + n + " = " + t.mask + ";\n";
            g += name + " l" + n + " = " + t.shifted + ";\n";
            g += "i16 n" + n + " = " + t.count + ";\n";
        }
        g += name + " f" + n + "(void)\n{\n    return v" + n + ";\n}\n\n";
    }
    for (int p : {I16, U16, I32, U32, F32, F64}) {
        std::string name = kTypes[p].name;
        g += "void take_" + name + "(" + name + " v)\n{\n    " + report(p, "v") + "\n}\n\n";
    }
    return g;
}

std::string conversion_start() {
    return "    u16 i;\n    for (i = 0; i < 384; i++)\n        table[i] = (u16)(i * 3 + 1);\n";
}

// The conversion cases in their order: by round, then source type, target
// type and form. Round 0 takes, for the pair number q of (s, t), the use
// (form + q) mod uses; round r the one r further. A negative count takes
// the first round (-2) or every round (-1).
std::vector<Case> conversion_cases(long count) {
    std::vector<Case> cases;
    int rounds = count == tables::FIRST_ROUND ? 1 : 0;
    for (int t = 0; t < kAllTypes && count != -2; ++t) rounds = std::max<int>(rounds, static_cast<int>(uses_of(t).size()));
    for (int round = 0; round < rounds; ++round)
        for (int s = 0; s < kAllTypes; ++s)
            for (int t = 0; t < kAllTypes; ++t) {
                std::vector<Use> uses = uses_of(t);
                int u = static_cast<int>(uses.size());
                if (round >= u) continue;
                for (int form = 0; form < kFormCount; ++form) {
                    if (floating(s) && kForms[form].integer_only) continue;
                    if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
                    int q = s * kAllTypes + t;
                    const Use& use = uses[static_cast<std::size_t>((form + q + round) % u)];
                    cases.push_back(conversion_case(static_cast<int>(cases.size()), s, t, form, use));
                }
            }
    return cases;
}

// &&, || and ! over these operands.
const char* const kOperands[] = {"0",          "5",          "0x10000L",  "(g = 3, 0)", "(g = 3, 5)",
                                 "(g = 3, 0x10000L)", "(g = 3, nine)", "zero", "nine", "wide"};
constexpr int kOperandCount = sizeof kOperands / sizeof kOperands[0];

// The uses of a truth value E: stored into each width, compared, tested,
// added to and negated; g (which a comma sets) is reported with it.
const char* const kLogicalUses[] = {
    "    i16 r;\n    g = 0;\n    r = E;\n    report(r + g * 256);\n",
    "    i8 r;\n    g = 0;\n    r = E;\n    report(r + g * 256);\n",
    "    i32 r;\n    g = 0;\n    r = E;\n    report(r + g * 256);\n",
    "    i16 r;\n    g = 0;\n    r = (E) < 7;\n    report(r + g * 256);\n",
    "    i16 r;\n    g = 0;\n    r = (E) == 1;\n    report(r + g * 256);\n",
    "    i16 r;\n    g = 0;\n    if (E)\n        r = 1;\n    else\n        r = 2;\n    report(r + g * 256);\n",
    "    i16 r;\n    g = 0;\n    r = (E) + 7;\n    report(r + g * 256);\n",
    "    i16 r;\n    g = 0;\n    r = !(E);\n    report(r + g * 256);\n",
};
constexpr int kLogicalUseCount = sizeof kLogicalUses / sizeof kLogicalUses[0];

Case logical_case(int number, const std::string& e, int use) {
    std::string body = kLogicalUses[use];
    body.replace(body.find('E'), 1, e);
    Case c;
    c.functions = "/* " + e + " */\nvoid t" + std::to_string(number) + "(void)\n{\n" + body + "}\n\n";
    c.reports = 1;
    return c;
}

// In rounds as the conversions: round 0 every expression with one use.
std::vector<Case> logical_cases(long count) {
    std::vector<std::string> expressions;
    for (const char* op : {" && ", " || "})
        for (int a = 0; a < kOperandCount; ++a)
            for (int b = 0; b < kOperandCount; ++b) expressions.push_back(std::string(kOperands[a]) + op + kOperands[b]);
    for (int a = 0; a < kOperandCount; ++a) expressions.push_back(std::string("!") + kOperands[a]);
    std::vector<Case> cases;
    int rounds = count == tables::FIRST_ROUND ? 1 : kLogicalUseCount;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t e = 0; e < expressions.size(); ++e) {
            if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
            int use = static_cast<int>((e + static_cast<std::size_t>(round)) % kLogicalUseCount);
            cases.push_back(logical_case(static_cast<int>(cases.size()), expressions[e], use));
        }
    return cases;
}

std::string logical_globals() { return "i16 g;\ni16 zero = 0;\ni16 nine = 9;\ni32 wide = 0x10000L;\n\n"; }

// ------------------------------------------------------------ far frames, floating values, arguments
//
// The types of the three families below: the integer types, float and
// double, a pointer into an array and two structures (one pushed by a
// loop of single bytes).
enum GClass { G_SIGNED, G_UNSIGNED, G_FLOAT, G_POINTER, G_STRUCT };

struct GType {
    const char* name;      // the C type
    const char* tag;       // its part of generated names
    GClass cls;
    const char* first;     // a first value: negative when signed, the top bit set when unsigned
    const char* other;     // a second value, small (the operand of arithmetic)
    const char* positive;  // a first value that shifts left by 2 within the type
    const char* third;     // a third value, written through a pointer
};

const GType kGTypes[] = {
    {"i8", "i8", G_SIGNED, "-56", "3", "45", "-77"},
    {"u8", "u8", G_UNSIGNED, "200", "3", "200", "99"},
    {"i16", "i16", G_SIGNED, "-1234", "3", "0x1234", "4321"},
    {"u16", "u16", G_UNSIGNED, "0xFB2EU", "3U", "0xFB2EU", "0x1234U"},
    {"i32", "i32", G_SIGNED, "-305419L", "3L", "0x01234567L", "70000L"},
    {"u32", "u32", G_UNSIGNED, "0xF1234500UL", "3UL", "0xF1234500UL", "0x87654321UL"},
    {"f32", "f32", G_FLOAT, "27.75f", "2.5f", "27.75f", "-0.375f"},
    {"f64", "f64", G_FLOAT, "27.75", "2.5", "27.75", "1e10"},
    {"iptr", "ptr", G_POINTER, "&garr[1]", "&garr[2]", "&garr[1]", "&garr[3]"},
    {"struct s3", "s3", G_STRUCT, "vs3", "ks3", "vs3", "ts3"},
    {"struct s7", "s7", G_STRUCT, "vs7", "ks7", "vs7", "ts7"},
};
constexpr int kGTypeCount = sizeof kGTypes / sizeof kGTypes[0];

bool g_integer(const GType& t) { return t.cls == G_SIGNED || t.cls == G_UNSIGNED; }
bool g_double(const GType& t) { return std::string(t.tag) == "f64"; }

// The reports of a value of type t: a pointer by its place in garr, a
// structure by its members.
std::string g_report(const GType& t, const std::string& x) {
    switch (t.cls) {
    case G_FLOAT: return std::string(g_double(t) ? "report_f64(" : "report_f32(") + x + ");";
    case G_POINTER: return "report(" + x + " - garr);";
    case G_STRUCT: return "report((" + x + ").a); report((" + x + ").b);";
    default: return "report(" + x + ");";
    }
}
int g_reports(const GType& t) { return g_double(t) || t.cls == G_STRUCT ? 2 : 1; }

// What the three families share: values of every type, a function that
// reports an argument of each, identity functions of every calling
// convention, an interrupt function, and the structures of 250 to 300 bytes
// that calls return.
std::string family_globals() {
    std::string g =
        "typedef i16 *iptr;\ni16 one = 1;\ni16 zero = 0;\ni16 two = 2;\nu16 ticks;\n"
        "i16 garr[4] = {11, 22, 33, 44};\ni16 *gp = &garr[2];\n"
        "struct s3 {\n    i16 a;\n    i8 b;\n};\n"
        "struct s7 {\n    i32 a;\n    i8 b;\n    i16 c;\n};\n"
        "struct s3 vs3 = {-1234, 7};\nstruct s3 ks3 = {3, 1};\nstruct s3 ts3 = {4321, -9};\n"
        "struct s7 vs7 = {-305419L, 9, 321};\nstruct s7 ks7 = {70000L, -2, 5};\nstruct s7 ts7 = {-1L, 100, -6};\n"
        "struct s3 mk_s3(void)\n{\n    return ks3;\n}\n\n"
        "struct s7 mk_s7(void)\n{\n    return ks7;\n}\n\n"
        "void use(u8 *p)\n{\n    p[0] = 1;\n    p[299] = 2;\n}\n\n"
        "INTERRUPT void tick(void)\n{\n    ticks++;\n}\n\n";
    for (const GType& t : kGTypes) {
        std::string n = t.name, tag = t.tag;
        if (t.cls != G_STRUCT) g += n + " gk_" + tag + " = " + t.other + ";\n";
        g += "void take_" + tag + "(" + n + " x)\n{\n    " + g_report(t, "x") + "\n}\n\n";
        g += n + " pid_" + tag + "(" + n + " x)\n{\n    return x;\n}\n\n";
        g += "FAR " + n + " fid_" + tag + "(" + n + " x)\n{\n    return x;\n}\n\n";
        g += "NOSTACK " + n + " nid_" + tag + "(" + n + " x)\n{\n    return x;\n}\n\n";
    }
    for (int size : {250, 275, 300}) {
        std::string s = std::to_string(size), pad = std::to_string(size - 2);
        g += "struct big" + s + " {\n    u8 pad[" + pad + "];\n    i16 tail;\n};\n";
        g += "struct big" + s + " mk" + s + "(i16 t)\n{\n    struct big" + s + " b;\n    u16 i;\n    for (i = 0; i < " +
             pad + "; i++)\n        b.pad[i] = (u8)i;\n    b.tail = t;\n    return b;\n}\n\n";
        g += "i16 take" + s + "(struct big" + s + " b)\n{\n    return (i16)(b.tail + b.pad[5]);\n}\n\n";
    }
    return g;
}

// Statements of a function that work on its locals beyond X+255: in an
// inner block whose array of 300 bytes lies below the function's locals,
// near X. (A scalar declared beside an array in the same block may be laid
// below the array, near X itself.)
std::string past_array(const std::string& statements) {
    std::string block = "    {\n        u8 big[300];\n        use(big);\n";
    for (std::size_t at = 0; at < statements.size();) {
        std::size_t end = std::min(statements.find('\n', at), statements.size() - 1) + 1;
        block += "    " + statements.substr(at, end - at);
        at = end;
    }
    return block + "    }\n";
}

// ---- far frames: every type and every operation on a local that lies
// beyond X+255, the frame made large by an inner block's array nearer X,
// by a call's result area of 250 to 300 bytes, or a parameter there.

enum FarOp {
    F_ASSIGN, F_ADD, F_SUB, F_MUL, F_DIV, F_MOD, F_AND, F_OR, F_XOR, F_SHL, F_SHR, F_PREINC, F_PREDEC, F_POSTINC,
    F_POSTDEC, F_INCSTMT, F_BINARY, F_CMP, F_BRANCH, F_TRUTH, F_ARG, F_RET, F_MEMBER, F_DEREF, F_TREE, F_OPCOUNT
};

const char* const kFarOpNames[F_OPCOUNT] = {
    "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "++v", "--v", "v++", "v--", "statements ++ --",
    "binary", "comparison", "branch", "test", "argument", "return", "member", "through the pointer", "deep tree"};

bool far_op_applies(const GType& t, int op) {
    switch (t.cls) {
    case G_SIGNED:
    case G_UNSIGNED: return op <= F_RET;
    case G_FLOAT: return op <= F_DIV || (op >= F_PREINC && op <= F_RET) || op == F_TREE;
    case G_POINTER:
        return op == F_ASSIGN || op == F_ADD || op == F_SUB || (op >= F_PREINC && op <= F_INCSTMT) || op == F_BINARY ||
               (op >= F_CMP && op <= F_RET) || op == F_DEREF;
    case G_STRUCT:
        return op == F_ASSIGN || op == F_PREINC || op == F_POSTDEC || op == F_CMP || op == F_TRUTH || op == F_ARG ||
               op == F_RET || op == F_MEMBER;
    }
    return false;
}

const char* const kRelations[] = {"<", "<=", ">", ">=", "==", "!="};
enum FarContext { C_ARRAY, C_BIGCALL, C_PARAM };
const char* const kContextNames[] = {"an array nearer X", "a large result area", "a parameter"};
enum FarSource { S_CONSTANT, S_GLOBAL, S_FAR };
const char* const kSourceNames[] = {"constant", "global", "far local"};

// A tree of operations on v, w and s (and a call of the identity
// function of the type): the shape
//   ((v*s + w)*(v - s)) + (v < s ? w : v*s) + f(v)*(w - s)
// with the last s replaced by the same shape, `depth` times over, so that
// the right operands nest and the left ones wait in temporaries. Each
// level multiplies by about v: the values stay far from the ends of float.
std::string far_tree(const std::string& tag, const std::string& s, int depth) {
    std::string inner = s;
    for (int level = 0; level <= depth; ++level)
        inner = "((v * " + s + " + w) * (v - " + s + ")) + (v < " + s + " ? w : v * " + s + ") + pid_" + tag + "(v) * (w - " +
                (level ? "(" + inner + ")" : inner) + ")";
    return inner;
}

// The text of one far-frame case: the functions, the last one t<N>.
Case far_case(int number, int ti, int op, int context, int source, int variant) {
    const GType& t = kGTypes[ti];
    std::string n = std::to_string(number), T = t.name, tag = t.tag;
    bool shift = op == F_SHL || op == F_SHR;
    bool pointer = t.cls == G_POINTER, structure = t.cls == G_STRUCT;
    // the values: v starts at `first` (`positive` for a shift), w at the operand
    std::string v0 = shift ? t.positive : t.first;
    std::string w0 = shift ? "2" : t.other;
    // the right operand: a constant, a global or the far local w
    std::string s;
    bool amount = pointer && (op == F_ADD || op == F_SUB || op == F_BINARY || op == F_DEREF);
    if (structure) {
        s = source == S_CONSTANT ? "3" : source == S_GLOBAL ? "one" : "w.a";
        if (op == F_ASSIGN) s = source == S_CONSTANT ? std::string("mk_") + tag + "()" : source == S_GLOBAL ? t.other : "w";
    } else if (amount) {
        s = source == S_CONSTANT ? "1" : source == S_GLOBAL ? "one" : "wn";
    } else if (shift) {
        s = source == S_CONSTANT ? "2" : source == S_GLOBAL ? "two" : "w";
    } else {
        s = source == S_CONSTANT ? t.other : source == S_GLOBAL ? "gk_" + tag : "w";
    }
    const char* rel = kRelations[variant % 6];
    std::string body;  // the operation and its reports
    int reports = 0;
    auto rep = [&](const GType& ty, const std::string& x) {
        body += "    " + g_report(ty, x) + "\n";
        reports += g_reports(ty);
    };
    const GType& i16t = kGTypes[2];
    int room = 0;
    std::string m = structure ? ".b" : "";  // a structure's ++ and -- take a member
    switch (op) {
    case F_ASSIGN: body = "    v = " + s + ";\n"; rep(t, "v"); break;
    case F_ADD: case F_SUB: case F_MUL: case F_DIV: case F_MOD: case F_AND: case F_OR: case F_XOR: case F_SHL: case F_SHR:
        body = "    v " + std::string(kFarOpNames[op]) + " " + s + ";\n";
        rep(t, "v");
        break;
    case F_PREINC: case F_PREDEC: case F_POSTINC: case F_POSTDEC: {
        std::string e = op == F_PREINC ? "++v" + m : op == F_PREDEC ? "--v" + m : op == F_POSTINC ? "v" + m + "++" : "v" + m + "--";
        if (structure) {
            body = "    r0 = " + e + ";\n";
            rep(i16t, "r0");
        } else {
            body = "    r = " + e + ";\n";
            rep(t, "r");
        }
        rep(t, "v");
        break;
    }
    case F_INCSTMT: body = "    v++;\n    v++;\n    --v;\n"; rep(t, "v"); break;
    case F_BINARY: {
        static const char* const arith[] = {"+", "-", "*", "/"};
        static const char* const bits[] = {"+", "-", "*", "/", "%", "&", "|", "^", ">>"};
        std::string o = pointer ? (variant % 2 ? "-" : "+") : g_integer(t) ? bits[variant % 9] : arith[variant % 4];
        if (o == ">>") s = source == S_CONSTANT ? "2" : source == S_GLOBAL ? "two" : "w", w0 = "2";
        body = "    r = v " + o + " " + s + ";\n";
        rep(t, "r");
        break;
    }
    case F_CMP:
        if (structure)
            body = "    r0 = v.a " + std::string(rel) + " " + s + ";\n";
        else if (variant % 2)
            body = "    r0 = " + s + " " + rel + " v;\n";
        else
            body = "    r0 = v " + std::string(rel) + " " + s + ";\n";
        rep(i16t, "r0");
        break;
    case F_BRANCH:
        body = "    if (v " + std::string(rel) + " " + s + ")\n        r0 = 1;\n    else\n        r0 = 2;\n";
        rep(i16t, "r0");
        break;
    case F_TRUTH: {
        std::string x = structure ? "v.b" : "v";
        static const char* const forms[] = {"    if (X)\n        r0 = 1;\n    else\n        r0 = 2;\n", "    r0 = !X;\n",
                                            "    r0 = X ? 1 : 2;\n", "    r0 = X && one;\n", "    r0 = X || zero;\n"};
        body = forms[variant % 5];
        body.replace(body.find('X'), 1, x);
        rep(i16t, "r0");
        break;
    }
    case F_ARG: body = "    take_" + tag + "(v);\n"; reports += g_reports(t); break;
    case F_RET: break;
    case F_MEMBER: body = "    v.a += " + s + ";\n    v.b -= 2;\n"; rep(t, "v"); break;
    case F_DEREF: body = "    *v += " + s + ";\n"; rep(i16t, "*v"); rep(t, "v"); break;
    case F_TREE: body = "    r = " + far_tree(tag, s, 5) + ";\n"; rep(t, "r"); room = kTreeRoom; break;
    }
    // the frame: v and w (with wn for a pointer's amount) lie far from X
    // (past an array, the case works in the array's block: past_array)
    std::string decl = "    " + T + " v;\n    " + T + " w;\n    i16 wn, r0;\n";
    if (!structure) decl += "    " + T + " r;\n";
    std::string init = "    v = " + v0 + ";\n    w = " + w0 + ";\n    wn = 1;\n    r0 = 0;\n";
    std::string head = "/* far " + T + ": " + kFarOpNames[op] + " " + kSourceNames[source] + ", past " +
                       kContextNames[context] + " */\n";
    std::string big;
    if (context == C_BIGCALL) {
        static const char* const calls[] = {"    mk250(5);\n    r0 = 5;\n", "    r0 = mk275(6).tail;\n",
                                            "    r0 = take300(mk300(7));\n"};
        big = calls[variant % 3];
    }
    Case c;
    c.room = room;
    if (context == C_PARAM) {
        // v and w are the parameters, beyond the locals
        std::string pdecl = structure ? "    i16 wn, r0;\n" : "    " + T + " r;\n    i16 wn, r0;\n";
        std::string pinit = "    wn = 1;\n    r0 = 0;\n";
        std::string args = "(" + v0 + ", " + w0 + ")";
        if (op == F_RET) {
            c.functions = head + T + " fn" + n + "(" + T + " v, " + T + " w)\n{\n    u8 big[300];\n    use(big);\n" +
                          "    return v;\n}\n\n";
            body = "    " + g_report(t, "fn" + n + args) + "\n";
            reports = g_reports(t);
            c.functions += "void t" + n + "(void)\n{\n" + body + "}\n\n";
        } else {
            c.functions = head + "void p" + n + "(" + T + " v, " + T + " w)\n{\n" + pdecl + "    u8 big[300];\n" +
                          "    use(big);\n" + pinit + body + "}\n\n";
            c.functions += "void t" + n + "(void)\n{\n    p" + n + args + ";\n}\n\n";
        }
        c.reports = reports;
        return c;
    }
    if (op == F_RET) {
        std::string rest = context == C_ARRAY ? init + past_array("    return v;\n") : big + init + "    return v;\n";
        c.functions = head + T + " fn" + n + "(void)\n{\n" + decl + rest + "}\n\n";
        c.functions += "void t" + n + "(void)\n{\n    " + g_report(t, "fn" + n + "()") + "\n}\n\n";
        c.reports = g_reports(t);
        return c;
    }
    if (context == C_BIGCALL) {
        body += "    " + g_report(i16t, "r0") + "\n";
        ++reports;
    }
    std::string rest = context == C_ARRAY ? past_array(body) : big + body;
    c.functions = head + "void t" + n + "(void)\n{\n" + decl + init + rest + "}\n\n";
    c.reports = reports;
    return c;
}

// In rounds: round 0 takes every type with every operation once, the nine
// pairs of frame and operand form taken in turn; round r the pair r
// further; the relation or form of a test in turn as well.
std::vector<Case> far_cases(long count) {
    std::vector<Case> cases;
    int rounds = count == tables::FIRST_ROUND ? 1 : 9;
    for (int round = 0; round < rounds; ++round)
        for (int ti = 0; ti < kGTypeCount; ++ti)
            for (int op = 0; op < F_OPCOUNT; ++op) {
                if (!far_op_applies(kGTypes[ti], op)) continue;
                if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
                int pair = (op + ti + round) % 9;
                int variant = op + 3 * ti + 5 * round;
                if (op == F_TREE) {
                    // a tree in every frame in each round, the operand form in turn
                    for (int context = 0; context < 3; ++context) {
                        if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
                        cases.push_back(far_case(static_cast<int>(cases.size()), ti, op, context, (pair / 3 + context) % 3, variant));
                    }
                    continue;
                }
                cases.push_back(far_case(static_cast<int>(cases.size()), ti, op, pair % 3, pair / 3, variant));
            }
    return cases;
}

// ---- floating values: float and double variables of every form in every
// expression position, with constants of every type. The values stay
// where both machines compute them alike: products and quotients of the
// IEEE operations (rounded to nearest), conversions of values that the
// integer types hold.

struct Constant {
    const char* text;
    bool floating_double;  // a double constant: the operation is done in double
    double value;
};

const Constant kConstants[] = {
    {"3", false, 3},           {"-7", false, -7},          {"'A'", false, 65},
    {"40000U", false, 40000},  {"-70000L", false, -70000}, {"3000000000UL", false, 3e9},
    {"16777219L", false, 16777219}, {"(i8)-5", false, -5},   {"(u8)200", false, 200},
    {"2.5f", false, 2.5},      {"-0.1f", false, -0.1},     {"0.1", true, 0.1},
    {"1e10", true, 1e10},      {"-2.25", true, -2.25},     {"0", false, 0},
    {"0.0f", false, 0},
};
constexpr int kConstantCount = sizeof kConstants / sizeof kConstants[0];

enum FloatPosition {
    P_ADD_R, P_ADD_L, P_SUB_R, P_SUB_L, P_MUL_R, P_MUL_L, P_DIV_R, P_DIV_L, P_CADD, P_CSUB, P_CMUL, P_CDIV, P_ASSIGN,
    P_CMP_R, P_CMP_L, P_BRANCH, P_COND_R, P_COND_L, P_ARG, P_RET, P_INIT, P_CAST, P_TREE, P_COUNT
};
const char* const kPositionNames[P_COUNT] = {
    "v + k", "k + v", "v - k", "k - v", "v * k", "k * v", "v / k", "k / v", "v += k", "v -= k", "v *= k", "v /= k",
    "v = k", "v ? k", "k ? v", "if (v ? k)", "c ? v : k", "c ? k : v", "argument", "return", "initialiser", "(i32)(v + k)", "deep tree"};

enum FloatForm { V_LOCAL, V_GLOBAL, V_FAR, V_DEREF, V_MEMBER, V_INDEX, V_PARAM, V_COUNT };
const char* const kFormNames[V_COUNT] = {"local", "global", "far local", "*p", "s.m", "a[i]", "parameter"};

// A balanced tree of 32 leaves: products of v (or in their turn v
// selected by a ?: without a comparison, by one with a comparison, and a
// call's result) with k or a small constant of v's type, summed and
// subtracted level by level.
std::string floating_tree(const std::string& v, const std::string& k, const std::string& tag, bool single) {
    std::vector<std::string> level;
    for (int j = 0; j < 32; ++j) {
        std::string a = v;
        if (j == 9) a = "(one ? " + v + " : " + k + ")";
        if (j == 21) a = "(" + v + " < " + k + " ? " + k + " : " + v + ")";
        if (j == 27) a = "pid_" + tag + "(" + v + ")";
        std::string b = j % 2 ? std::to_string(j / 2 + 1) + (single ? ".5f" : ".5") : k;
        level.push_back(a + " * " + b);
    }
    for (int depth = 0; level.size() > 1; ++depth) {
        std::vector<std::string> up;
        for (std::size_t i = 0; i < level.size(); i += 2)
            up.push_back("(" + level[i] + (depth % 2 ? " - " : " + ") + level[i + 1] + ")");
        level = up;
    }
    return level[0];
}

bool position_applies(int p, const Constant& k) {
    if ((p == P_DIV_R || p == P_CDIV) && k.value == 0) return false;
    if (p == P_CAST && (k.value > 2e9 || k.value < -2e9)) return false;
    return true;
}

std::string floating_globals() {
    std::string g;
    for (const char* f : {"f32", "f64"}) {
        std::string t = f;
        g += t + " gv_" + t + ";\n" + t + " dv_" + t + ";\n" + t + " *pv_" + t + " = &dv_" + t + ";\n";
        g += "struct m_" + t + " {\n    u8 pad;\n    " + t + " m;\n} sv_" + t + ";\n";
        g += t + " av_" + t + "[3];\n";
    }
    return g;
}

Case floating_case(int number, int f, int p, int ki, int form, int variant) {
    const GType& t = kGTypes[f ? 7 : 6];
    const Constant& k = kConstants[ki];
    std::string n = std::to_string(number), T = t.name, tag = t.tag;
    std::string K = k.text;
    // the type of v op k: double when either is
    bool wide = f == 1 || k.floating_double;
    const GType& rt = kGTypes[wide ? 7 : 6];
    std::string R = rt.name;
    std::string v;
    switch (form) {
    case V_LOCAL: case V_FAR: case V_PARAM: v = "v"; break;
    case V_GLOBAL: v = "gv_" + tag; break;
    case V_DEREF: v = "*pv_" + tag; break;
    case V_MEMBER: v = "sv_" + tag + ".m"; break;
    case V_INDEX: v = "av_" + tag + "[one]"; break;
    }
    std::string body;
    int reports = 0;
    auto rep = [&](const GType& ty, const std::string& x) {
        body += "    " + g_report(ty, x) + "\n";
        reports += g_reports(ty);
    };
    std::string extra;  // a function the case calls
    int room = 0;
    const char* rel = kRelations[variant % 6];
    switch (p) {
    case P_ADD_R: body = "    r = " + v + " + " + K + ";\n"; rep(rt, "r"); break;
    case P_ADD_L: body = "    r = " + K + " + " + v + ";\n"; rep(rt, "r"); break;
    case P_SUB_R: body = "    r = " + v + " - " + K + ";\n"; rep(rt, "r"); break;
    case P_SUB_L: body = "    r = " + K + " - " + v + ";\n"; rep(rt, "r"); break;
    case P_MUL_R: body = "    r = " + v + " * " + K + ";\n"; rep(rt, "r"); break;
    case P_MUL_L: body = "    r = " + K + " * " + v + ";\n"; rep(rt, "r"); break;
    case P_DIV_R: body = "    r = " + v + " / " + K + ";\n"; rep(rt, "r"); break;
    case P_DIV_L: body = "    r = " + K + " / " + v + ";\n"; rep(rt, "r"); break;
    case P_CADD: body = "    " + v + " += " + K + ";\n"; rep(t, v); break;
    case P_CSUB: body = "    " + v + " -= " + K + ";\n"; rep(t, v); break;
    case P_CMUL: body = "    " + v + " *= " + K + ";\n"; rep(t, v); break;
    case P_CDIV: body = "    " + v + " /= " + K + ";\n"; rep(t, v); break;
    case P_ASSIGN: body = "    " + v + " = " + K + ";\n"; rep(t, v); break;
    case P_CMP_R: body = "    r0 = " + v + " " + rel + " " + K + ";\n"; rep(kGTypes[2], "r0"); break;
    case P_CMP_L: body = "    r0 = " + K + " " + rel + " " + v + ";\n"; rep(kGTypes[2], "r0"); break;
    case P_BRANCH:
        body = "    if (" + v + " " + rel + " " + K + ")\n        r0 = 1;\n    else\n        r0 = 2;\n";
        rep(kGTypes[2], "r0");
        break;
    case P_COND_R: body = "    r = " + std::string(variant % 2 ? "one" : "zero") + " ? " + v + " : " + K + ";\n"; rep(rt, "r"); break;
    case P_COND_L: body = "    r = " + std::string(variant % 2 ? "one" : "zero") + " ? " + K + " : " + v + ";\n"; rep(rt, "r"); break;
    case P_ARG: body = "    take_" + tag + "(" + K + ");\n    take_" + rt.tag + "(" + v + " + " + K + ");\n";
        reports += g_reports(t) + g_reports(rt);
        break;
    case P_RET:
        extra = T + " back" + n + "(void)\n{\n    return " + K + ";\n}\n\n";
        rep(t, "back" + n + "()");
        break;
    case P_INIT: body = "    {\n        " + T + " x = " + K + ";\n        " + g_report(t, "x") + "\n    }\n"; reports += g_reports(t); break;
    case P_CAST: body = "    r0l = (i32)(" + v + " + " + K + ");\n"; rep(kGTypes[4], "r0l"); break;
    case P_TREE: body = "    r = " + floating_tree(v, K, tag, f == 0) + ";\n"; rep(rt, "r"); room = kTreeRoom; break;
    }
    std::string head = "/* " + std::string(kPositionNames[p]) + " with " + T + " " + kFormNames[form] + " v and k = " + K + " */\n";
    std::string decl = "    " + R + " r;\n    i16 r0;\n    i32 r0l;\n";
    std::string tail;
    std::string set = "    " + v + " = " + t.first + ";\n";
    Case c;
    c.room = room;
    c.functions = extra;
    if (form == V_PARAM) {
        c.functions += head + "void p" + n + "(i16 pad, " + T + " v)\n{\n" + decl + body + tail + "}\n\n";
        c.functions += "void t" + n + "(void)\n{\n    p" + n + "(1, " + t.first + ");\n}\n\n";
    } else if (form == V_LOCAL || form == V_FAR) {
        std::string work = form == V_FAR ? past_array(body + tail) : body + tail;
        c.functions += head + "void t" + n + "(void)\n{\n    " + T + " v;\n" + decl + set + work + "}\n\n";
    } else {
        c.functions += head + "void t" + n + "(void)\n{\n" + decl + set + body + tail + "}\n\n";
    }
    c.reports = reports;
    return c;
}

// In rounds: round 0 takes every position with every constant once, the
// type and the form of v in turn; later rounds the next pair.
std::vector<Case> floating_cases(long count) {
    std::vector<Case> cases;
    int rounds = count == tables::FIRST_ROUND ? 1 : 2 * V_COUNT;
    for (int round = 0; round < rounds; ++round)
        for (int p = 0; p < P_COUNT; ++p)
            for (int ki = 0; ki < kConstantCount; ++ki) {
                if (!position_applies(p, kConstants[ki])) continue;
                if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
                int pair = (p + ki + round) % (2 * V_COUNT);
                cases.push_back(floating_case(static_cast<int>(cases.size()), pair % 2, p, ki, pair / 2, p + ki + round));
            }
    return cases;
}

// ---- arguments: calls of ordinary, @nostack and far functions, made from
// ordinary, interrupt and @nostack functions, with one to three parameters
// of every type, whose arguments are constants, globals, locals, calls of
// every convention (one of them a call of a function that calls the same
// callee) and interrupt calls; the callee takes the address of every
// parameter and reads, writes and measures each through it.

enum Convention { K_PLAIN, K_NOSTACK, K_FAR };
const char* const kConventionNames[] = {"ordinary", "@nostack", "far"};
const char* const kConventionAttrs[] = {"", "NOSTACK ", "FAR "};
enum ArgForm { A_CONSTANT, A_GLOBAL, A_LOCAL, A_PLAIN_CALL, A_FAR_CALL, A_NOSTACK_CALL, A_CALLEE_CALL, A_INTERRUPT, A_COUNT };

Case argument_case(int number, int callee, int caller, int ti, int pos, int variant) {
    std::string n = std::to_string(number);
    int nparams = std::max(pos + 1, 1 + variant % 3);
    int types[3];
    for (int i = 0; i < 3; ++i) types[i] = i == pos ? ti : (ti + 3 * i + variant + 1) % kGTypeCount;
    int result = (ti + variant) % (kGTypeCount + 1);  // kGTypeCount: void
    bool returns = result < kGTypeCount;
    std::string R = returns ? kGTypes[result].name : "void";
    const char* names[3] = {"a", "b", "c"};
    // the callee: every parameter reported, read through its address,
    // measured from its address to one past it, and one written through it
    std::string params, body;
    int reports = 0;
    for (int i = 0; i < nparams; ++i) {
        const GType& t = kGTypes[types[i]];
        std::string x = names[i], T = t.name;
        params += std::string(i ? ", " : "") + T + " " + x;
        body += "    " + g_report(t, x) + "\n";
        body += "    {\n        " + T + " *q = &" + x + ";\n        u8 *e = (u8 *)&" + x + " + sizeof " + x +
                ";\n        i16 k = 0;\n        " + g_report(t, "*q") + "\n";
        body += "        for (q = &" + x + "; q < &" + x + " + 1; q++)\n            k++;\n        report(k);\n";
        body += "        report(e - (u8 *)&" + x + " == (i16)sizeof " + x + ");\n";
        if (i == variant % nparams) {
            body += "        q = &" + x + ";\n        *q = " + t.third + ";\n        " + g_report(t, x) + "\n";
            reports += g_reports(t);
        }
        body += "    }\n";
        reports += 2 * g_reports(t) + 2;
    }
    std::string ret;
    if (returns) {
        const GType& rt = kGTypes[result];
        ret = "    return " + std::string(types[0] == result ? "a" : rt.third) + ";\n";
    }
    std::string head = "/* " + std::string(kConventionNames[callee]) + " fn" + n + "(" + params + ") called from " +
                       (caller == 1 ? "an interrupt" : caller == 2 ? "a @nostack" : "an ordinary") + " function */\n";
    std::string f = head + kConventionAttrs[callee] + R + " fn" + n + "(" + params + ")\n{\n" + body + ret + "}\n\n";
    // the arguments
    std::string helpers, locals, args;
    for (int i = 0; i < nparams; ++i) {
        const GType& t = kGTypes[types[i]];
        std::string tag = t.tag, value = i == 1 ? t.other : t.first;
        std::string a;
        switch ((variant + i) % A_COUNT) {
        case A_CONSTANT: a = value; break;
        case A_GLOBAL: a = t.cls == G_STRUCT ? t.other : "gk_" + tag; break;
        case A_LOCAL:
            locals += "    " + std::string(t.name) + " l" + std::to_string(i) + " = " + value + ";\n";
            a = "l" + std::to_string(i);
            break;
        case A_PLAIN_CALL: a = "pid_" + tag + "(" + value + ")"; break;
        case A_FAR_CALL: a = "fid_" + tag + "(" + value + ")"; break;
        case A_NOSTACK_CALL: a = "nid_" + tag + "(" + value + ")"; break;
        case A_CALLEE_CALL: {
            // a function that calls the callee itself (its static frame, for
            // a @nostack callee, is then written twice)
            std::string h = "h" + n + "_" + std::to_string(i);
            std::string inner;
            for (int j = 0; j < nparams; ++j) inner += std::string(j ? ", " : "") + kGTypes[types[j]].third;
            helpers += std::string(t.name) + " " + h + "(void)\n{\n    fn" + n + "(" +
                       inner + ");\n    return " + value + ";\n}\n\n";
            int inner_reports = 0;
            for (int j = 0; j < nparams; ++j) {
                const GType& tj = kGTypes[types[j]];
                inner_reports += 2 * g_reports(tj) + 2 + (j == variant % nparams ? g_reports(tj) : 0);
            }
            reports += inner_reports;
            a = h + "()";
            break;
        }
        case A_INTERRUPT: a = "(tick(), " + value + ")"; break;
        }
        args += std::string(i ? ", " : "") + a;
    }
    std::string call = "fn" + n + "(" + args + ")";
    std::string cbody = locals;
    if (returns) {
        cbody += "    " + std::string(kGTypes[result].name) + " r;\n    r = " + call + ";\n    " +
                 g_report(kGTypes[result], "r") + "\n";
        reports += g_reports(kGTypes[result]);
    } else {
        cbody += "    " + call + ";\n";
    }
    static const char* const caller_attrs[] = {"", "INTERRUPT ", "NOSTACK "};
    Case c;
    c.functions = f + helpers + caller_attrs[caller] + "void c" + n + "(void)\n{\n" + cbody + "}\n\n" + "void t" + n +
                  "(void)\n{\n    c" + n + "();\n}\n\n";
    c.reports = reports;
    return c;
}

// In rounds: round 0 takes each convention with each type at each
// parameter position, the caller, the other parameters, the result and the
// argument forms in turn; later rounds move them on.
std::vector<Case> argument_cases(long count) {
    std::vector<Case> cases;
    int rounds = count == tables::FIRST_ROUND ? 1 : 12;
    for (int round = 0; round < rounds; ++round)
        for (int callee = 0; callee < 3; ++callee)
            for (int ti = 0; ti < kGTypeCount; ++ti)
                for (int pos = 0; pos < 3; ++pos) {
                    if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
                    int variant = callee + ti + pos + 7 * round;
                    int caller = (ti + pos + round) % 3;
                    cases.push_back(argument_case(static_cast<int>(cases.size()), callee, caller, ti, pos, variant));
                }
    return cases;
}

// One program: the harness, the globals, the cases and main calling them.
void write_program(const std::string& path, const std::string& kind, const std::string& globals,
                   const std::string& start, const std::vector<Case>& cases, std::size_t first, std::size_t end) {
    std::ostringstream out;
    out << "/* Generated by gen_tables (" << kind << ", cases " << first << " to " << end - 1 << "). */\n"
        << "#include \"harness.h\"\n\n"
        << "#ifdef VY_HOST\n"
        << "/* the cases compare truth values with constants and convert on purpose */\n"
        << "#pragma GCC diagnostic ignored \"-Wbool-compare\"\n"
        << "#pragma GCC diagnostic ignored \"-Wint-in-bool-context\"\n"
        << "#pragma GCC diagnostic ignored \"-Wtype-limits\"\n"
        << "#pragma GCC diagnostic ignored \"-Wsign-compare\"\n"
        << "#pragma GCC diagnostic ignored \"-Woverflow\"\n"
        << "#pragma GCC diagnostic ignored \"-Wunused-variable\"\n"
        << "#pragma GCC diagnostic ignored \"-Wunused-but-set-variable\"\n"
        << "#pragma GCC diagnostic ignored \"-Wunused-parameter\"\n"
        << "#endif\n\n"
        << globals;
    for (std::size_t i = first; i < end; ++i) out << cases[i].functions;
    out << "int main(void)\n{\n" << start;
    for (std::size_t i = first; i < end; ++i) {
        std::string name = cases[i].functions.substr(cases[i].functions.rfind("void t") + 5);
        out << "    " << name.substr(0, name.find('(')) << "();\n";
    }
    out << "    VY_END();\n}\n";
    tables::write_text(path, out.str(), "gen_tables");
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args =
        tables::generator_args(argc, argv, "gen_tables", nullptr);  // conversions, logicals, farframes, floats, arguments
    std::string kind = args.kind, dir = args.dir;
    long count = args.count;
    std::vector<Case> cases;
    std::string globals, start;
    if (kind == "conversions") {
        cases = conversion_cases(count);
        globals = conversion_globals();
        start = conversion_start();
    } else if (kind == "logicals") {
        cases = logical_cases(count);
        globals = logical_globals();
    } else if (kind == "farframes") {
        cases = far_cases(count);
        globals = family_globals();
    } else if (kind == "floats") {
        cases = floating_cases(count);
        globals = family_globals() + floating_globals();
    } else if (kind == "arguments") {
        cases = argument_cases(count);
        globals = family_globals();
    } else {
        std::cerr << "gen_tables: no kind " << kind << "\n";
        return 2;
    }
    // programs of at most kMaxReports values each, a case of much code
    // (a tree of operations) counted by its room
    int program = 0;
    for (std::size_t first = 0; first < cases.size();) {
        std::size_t end = first;
        int reports = 0;
        while (end < cases.size() && reports + cases[end].reports + cases[end].room <= kMaxReports)
            reports += cases[end].reports + cases[end].room, ++end;
        char name[32];
        std::snprintf(name, sizeof name, "_%02d.c", ++program);
        write_program(dir + "/" + kind + name, kind, globals, start, cases, first, end);
        first = end;
    }
    std::cout << cases.size() << " cases in " << program << " programs\n";
    return 0;
}
