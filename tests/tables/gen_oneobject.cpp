// Writes the generated one-object tests as corpus programs (tests/corpus's
// harness.h), run as the table tests are (run_tables.sh, under the
// simulator's ABI check): each case is a function in which one object
// stands on both sides of an assignment, `v op= R`, `v = v op R` or
// `r = (v op= R)`, and reports the object (and r) afterwards. The host
// compiler with the harness's fixed-width types gives the expected values.
//
//   gen_oneobject oneobject [CASES|all] DIR
//
// A case is a type (i8, u8, short, i16, u16, i32, u32, f32, f64), an
// operator (+ - * / % & | ^ << >> for the integer types, + - * / for the
// floating ones), a form of the object (a global, a static, a local, a
// local beyond X+255, a parameter, a member, an element with a constant
// index, an element named by two variable indices of equal value, through
// one pointer, through two pointers to the object, through a pointer to
// the structure, through a pointer to the member), a right side R built on
// the object's other name (v, -v, v + 1, (v), *&v) and a shape (compound,
// plain, compound with its value used). The first round, the default,
// takes every type with every operator and form once, the right side and
// the shape in turn; later rounds take the other pairings, and "all" every
// combination. The programs are written to DIR as oneobject_NN.c.
//
// The values keep both machines' arithmetic alike: no signed product or
// sum leaves 16 bits where the target computes in int, a u16 negated is
// cast back to u16 (the host's int would keep it negative), a shift counts
// by a value from 5 to 6 and never by -v, and no divisor is 0.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kMaxReports = 240;  // below the harness's VY_MAX_RESULTS
constexpr int kMaxCases = 96;      // a program's code within the memory map in every build

struct Type {
    const char* name;
    bool floating;
    bool negate_cast;  // -v computes in a type the host widens differently: cast back
    const char* value;  // the object's first value
};

const Type kTypes[] = {
    {"i8", false, false, "-100"},   {"u8", false, false, "150"},         {"short", false, false, "-150"},
    {"i16", false, false, "-123"},  {"u16", false, true, "40000U"},      {"i32", false, false, "-40000L"},
    {"u32", false, false, "0xF1234500UL"}, {"f32", true, false, "1.75f"}, {"f64", true, false, "-2.75"},
};
constexpr int kTypeCount = sizeof kTypes / sizeof kTypes[0];

const char* const kOps[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"};
constexpr int kOpCount = sizeof kOps / sizeof kOps[0];
constexpr int kFloatOps = 4;  // + - * /

bool is_shift(int op) { return op >= 8; }

enum Form {
    GLOBAL, STATIC, LOCAL, FAR_LOCAL, PARAMETER, MEMBER, CONST_ELEMENT, VAR_ELEMENTS, ONE_POINTER, TWO_POINTERS,
    ARROW, MEMBER_POINTER, kFormCount
};
const char* const kFormNames[] = {"global", "static", "local", "local beyond X+255", "parameter", "member",
                                  "element, constant index", "element, two equal indices", "through a pointer",
                                  "through two pointers", "through a pointer to the structure",
                                  "through a pointer to the member"};

enum Right { R_SAME, R_NEGATED, R_PLUS_ONE, R_PARENTHESES, R_ADDRESS, kRightCount };
enum Shape { COMPOUND, PLAIN, USED, kShapeCount };
const char* const kShapeNames[] = {"v op= R", "v = v op R", "r = (v op= R)"};

constexpr int kPairings = int{kRightCount} * int{kShapeCount};

struct Case {
    int type, op, form, right, shape;
};

int op_count(int type) { return kTypes[type].floating ? kFloatOps : kOpCount; }

// In rounds: round 0 takes every type with every operator and form once,
// the pairing of right side and shape (k + round) mod 15 for the k-th of
// them; a shift has no -v, so its pairings of -v are left out.
std::vector<Case> cases_of(long count) {
    std::vector<Case> cases;
    int rounds = count == tables::FIRST_ROUND ? 1 : kPairings;
    for (int round = 0; round < rounds; ++round) {
        int k = 0;
        for (int t = 0; t < kTypeCount; ++t)
            for (int op = 0; op < op_count(t); ++op)
                for (int form = 0; form < kFormCount; ++form, ++k) {
                    int pairing = (k + round) % kPairings;
                    Case c{t, op, form, pairing % kRightCount, pairing / kRightCount};
                    if (is_shift(op) && c.right == R_NEGATED) {
                        // in the first round the shift takes v instead
                        if (round > 0) continue;
                        c.right = R_SAME;
                    }
                    if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
                    cases.push_back(c);
                }
    }
    return cases;
}

std::string str(int n) { return std::to_string(n); }

class CaseWriter {
public:
    CaseWriter(const Case& c, int n) : c_(c), t_(kTypes[c.type]), T_(t_.name), n_(str(n)) {}

    std::string text() const {
        std::string head = "/* case " + n_ + ": " + T_ + " " + expression() + ", " + kFormNames[c_.form] + " (" +
                           kShapeNames[c_.shape] + ") */\n";
        std::string locals, setup;
        switch (c_.form) {
        case STATIC: locals = "    static " + T_ + " v;\n"; break;
        case LOCAL: locals = "    " + T_ + " v;\n"; break;
        case FAR_LOCAL: locals = "    " + T_ + " v;\n"; break;
        case CONST_ELEMENT: locals = "    " + T_ + " la[4];\n"; break;
        case ONE_POINTER: locals = "    " + T_ + " o;\n    " + T_ + " *p;\n"; setup = "    p = &o;\n"; break;
        case TWO_POINTERS:
            locals = "    " + T_ + " *p, *q;\n";
            setup = "    p = &ga_" + T_ + "[1];\n    q = &ga_" + T_ + "[one];\n";
            break;
        case MEMBER_POINTER:
            locals = "    struct hold_" + T_ + " ls;\n    " + T_ + " *pm;\n";
            setup = "    ls.pad = 7;\n    pm = &ls.m;\n";
            break;
        default: break;
        }
        if (c_.shape == USED) locals += "    " + T_ + " r;\n";
        std::string body = locals + setup;
        if (c_.form != PARAMETER) body += "    " + object() + " = " + start() + ";\n";
        if (c_.form == FAR_LOCAL) {
            // an inner block's locals lie below the function's, so v and r
            // lie beyond X+255 while the block's array is there (beside an
            // array of its own block the front end may lay v below it,
            // near X)
            body += "    {\n        u8 big[300];\n        use(big);\n        " + statement() + ";\n    }\n";
        } else {
            body += "    " + statement() + ";\n";
        }
        if (c_.shape == USED) body += "    " + report("r");
        body += "    " + report(object());
        if (c_.form == MEMBER_POINTER) body += "    report(ls.pad);\n";
        std::string params = c_.form == PARAMETER ? T_ + " v" : "void";
        return head + "void t" + n_ + "(" + params + ")\n{\n" + body + "}\n\n";
    }

    // The call in main.
    std::string call() const { return "t" + n_ + "(" + (c_.form == PARAMETER ? start() : "") + ");"; }

    int reports() const {
        int one = t_.name == std::string("f64") ? 2 : 1;
        return one * (c_.shape == USED ? 2 : 1) + (c_.form == MEMBER_POINTER ? 1 : 0);
    }

private:
    const Case& c_;
    const Type& t_;
    std::string T_, n_;

    // The object as the left side names it, and its other name.
    std::string object() const {
        switch (c_.form) {
        case GLOBAL: return "g_" + T_;
        case MEMBER: return "gs_" + T_ + ".m";
        case CONST_ELEMENT: return "la[2]";
        case VAR_ELEMENTS: return "ga_" + T_ + "[ia]";
        case ONE_POINTER: return "*p";
        case TWO_POINTERS: return "*p";
        case ARROW: return "ps_" + T_ + "->m";
        case MEMBER_POINTER: return "*pm";
        default: return "v";
        }
    }
    std::string other() const {
        if (c_.form == VAR_ELEMENTS) return "ga_" + T_ + "[ib]";
        if (c_.form == TWO_POINTERS) return "*q";
        return object();
    }
    std::string start() const { return is_shift(c_.op) ? "5" : t_.value; }

    std::string right() const {
        std::string v = other();
        switch (c_.right) {
        case R_NEGATED: return t_.negate_cast ? "(" + T_ + ")-" + v : "-" + v;
        case R_PLUS_ONE: return v + " + 1";
        case R_PARENTHESES: return "(" + v + ")";
        case R_ADDRESS: return "*&" + v;
        default: return v;
        }
    }
    std::string expression() const {
        std::string o = kOps[c_.op], x = object();
        switch (c_.shape) {
        case PLAIN: return x + " = " + x + " " + o + " " + bracketed(right());
        case USED: return "r = (" + x + " " + o + "= " + right() + ")";
        default: return x + " " + o + "= " + right();
        }
    }
    // R as the right operand of a binary operator
    std::string bracketed(const std::string& r) const { return c_.right == R_PLUS_ONE ? "(" + r + ")" : r; }
    std::string statement() const { return expression(); }

    std::string report(const std::string& x) const {
        if (T_ == "f32") return "report_f32(" + x + ");\n";
        if (T_ == "f64") return "report_f64(" + x + ");\n";
        return "report(" + x + ");\n";
    }
};

// Each program's globals: for every type an object, a structure holding
// one beside a byte and a pointer to it, an array and the equal indices.
std::string globals() {
    std::string g = "i16 one = 1;\ni16 ia = 2, ib = 2;\n\nvoid use(u8 *p)\n{\n    p[0] = 1;\n    p[299] = 2;\n}\n\n";
    for (const Type& t : kTypes) {
        std::string T = t.name;
        g += T + " g_" + T + ";\n";
        g += "struct hold_" + T + " {\n    u8 pad;\n    " + T + " m;\n} gs_" + T + ", *ps_" + T + " = &gs_" + T + ";\n";
        g += T + " ga_" + T + "[4];\n\n";
    }
    return g;
}

void write_program(const std::string& path, const std::vector<Case>& cases, std::size_t first, std::size_t end) {
    std::ostringstream out;
    out << "/* Generated by gen_oneobject (cases " << first << " to " << end - 1 << "). */\n"
        << "#include \"harness.h\"\n\n"
        << "#ifdef VY_HOST\n"
        << "/* v - v, v ^ v and v / v are the point */\n"
        << "#pragma GCC diagnostic ignored \"-Wunused-variable\"\n"
        << "#pragma GCC diagnostic ignored \"-Wunused-but-set-variable\"\n"
        << "#endif\n\n"
        << globals();
    for (std::size_t i = first; i < end; ++i) out << CaseWriter(cases[i], static_cast<int>(i)).text();
    out << "int main(void)\n{\n";
    for (std::size_t i = first; i < end; ++i) out << "    " << CaseWriter(cases[i], static_cast<int>(i)).call() << "\n";
    out << "    VY_END();\n}\n";
    tables::write_text(path, out.str(), "gen_oneobject");
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_oneobject", "oneobject");
    std::string dir = args.dir;
    std::vector<Case> cases = cases_of(args.count);
    int program = 0;
    for (std::size_t first = 0; first < cases.size();) {
        std::size_t end = first;
        int reports = 0;
        while (end < cases.size() && end - first < kMaxCases &&
               reports + CaseWriter(cases[end], static_cast<int>(end)).reports() <= kMaxReports)
            reports += CaseWriter(cases[end], static_cast<int>(end)).reports(), ++end;
        char name[40];
        std::snprintf(name, sizeof name, "/oneobject_%02d.c", ++program);
        write_program(dir + name, cases, first, end);
        first = end;
    }
    std::cout << cases.size() << " cases in " << program << " programs\n";
    return 0;
}
