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
//
// The cases of a kind come in rounds: the first round takes every
// combination but one use (conversions: every pair of types with every
// operand form; logicals: every pair of operands), the uses taken in turn
// so that the round meets each of them with each type and form; later
// rounds take the other uses. CASES is the number of cases taken from the
// start (default: the first round), or "all". The programs are written to
// DIR as KIND_NN.c, each with at most kMaxReports values to report.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxReports = 240;  // below the harness's VY_MAX_RESULTS, and a short test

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
    int rounds = count == -2 ? 1 : 0;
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
    int rounds = count == -2 ? 1 : kLogicalUseCount;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t e = 0; e < expressions.size(); ++e) {
            if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
            int use = static_cast<int>((e + static_cast<std::size_t>(round)) % kLogicalUseCount);
            cases.push_back(logical_case(static_cast<int>(cases.size()), expressions[e], use));
        }
    return cases;
}

std::string logical_globals() { return "i16 g;\ni16 zero = 0;\ni16 nine = 9;\ni32 wide = 0x10000L;\n\n"; }

// One program: the harness, the globals, the cases and main calling them.
void write_program(const std::string& path, const std::string& kind, const std::string& globals,
                   const std::string& start, const std::vector<Case>& cases, std::size_t first, std::size_t end) {
    std::ofstream out(path, std::ios::binary);
    out << "/* Generated by gen_tables (" << kind << ", cases " << first << " to " << end - 1 << "). */\n"
        << "#include \"harness.h\"\n\n"
        << "#ifdef VY_HOST\n"
        << "/* the cases compare truth values with constants and convert on purpose */\n"
        << "#pragma GCC diagnostic ignored \"-Wbool-compare\"\n"
        << "#pragma GCC diagnostic ignored \"-Wint-in-bool-context\"\n"
        << "#pragma GCC diagnostic ignored \"-Wtype-limits\"\n"
        << "#pragma GCC diagnostic ignored \"-Wsign-compare\"\n"
        << "#pragma GCC diagnostic ignored \"-Woverflow\"\n"
        << "#endif\n\n"
        << globals;
    for (std::size_t i = first; i < end; ++i) out << cases[i].functions;
    out << "int main(void)\n{\n" << start;
    for (std::size_t i = first; i < end; ++i) {
        std::string name = cases[i].functions.substr(cases[i].functions.rfind("void t") + 5);
        out << "    " << name.substr(0, name.find('(')) << "();\n";
    }
    out << "    VY_END();\n}\n";
    if (!out) {
        std::cerr << "gen_tables: cannot write " << path << "\n";
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: gen_tables conversions|logicals [CASES|all] DIR\n";
        return 2;
    }
    std::string kind = argv[1];
    std::string dir = argv[argc - 1];
    long count = -2;  // the first round
    if (argc == 4) {
        std::string c = argv[2];
        count = c == "all" ? -1 : std::strtol(c.c_str(), nullptr, 10);
    }
    std::vector<Case> cases;
    std::string globals, start;
    if (kind == "conversions") {
        cases = conversion_cases(count);
        globals = conversion_globals();
        start = conversion_start();
    } else if (kind == "logicals") {
        cases = logical_cases(count);
        globals = logical_globals();
    } else {
        std::cerr << "gen_tables: no kind " << kind << "\n";
        return 2;
    }
    // programs of at most kMaxReports values each
    int program = 0;
    for (std::size_t first = 0; first < cases.size();) {
        std::size_t end = first;
        int reports = 0;
        while (end < cases.size() && reports + cases[end].reports <= kMaxReports) reports += cases[end++].reports;
        char name[32];
        std::snprintf(name, sizeof name, "_%02d.c", ++program);
        write_program(dir + "/" + kind + name, kind, globals, start, cases, first, end);
        first = end;
    }
    std::cout << cases.size() << " cases in " << program << " programs\n";
    return 0;
}
