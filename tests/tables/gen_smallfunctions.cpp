// Writes the generated small-function tests as corpus programs (tests/
// corpus's harness.h), run as the table tests are (run_tables.sh, under the
// simulator's ABI check): each case is a one-line function that changes
// state outside its frame and returns the value, called from a function
// whose own locals live in its frame, so that a callee that comes back with
// another X (the caller's frame pointer) or SP breaks the check at once and
// the caller's values show it too.
//
//   gen_smallfunctions smallfunctions [CASES|shapes] DIR
//
// A case is a result type (i8, u8, i16, u16, i32, u32, f32, f64, a pointer),
// a return shape (g++, g--, *p++, p->m += v, a[i++], *q op= v, g op= v, the
// compound operators taken in turn, and a store followed by a decrement of
// the same global, which the optimiser folds into the register for bytes), a callee form (frameless, with a frame
// of its own, @nostack; static or not) and a call site (in a loop, through
// a pointer in a loop, in expressions with the caller's locals, nested in
// other calls and conditions). The first round, the default, takes every
// type with every shape once, the forms and sites in turn so that the round
// meets every pairing of the two; later cases take the other pairings, and
// "all" every combination. The programs are written to DIR as
// smallfunctions_NN.c, beside the shapes program smallfunctions_shapes.c
// (alone with "shapes": the rule count's check runs it).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kCasesPerProgram = 16;

struct Type {
    const char* name;
    enum { SIGNED, UNSIGNED, FLOAT, POINTER } kind;
    const char* start;  // the global's first value
};

const Type kTypes[] = {
    {"i8", Type::SIGNED, "3"},     {"u8", Type::UNSIGNED, "250"},   {"i16", Type::SIGNED, "-300"},
    {"u16", Type::UNSIGNED, "65530U"}, {"i32", Type::SIGNED, "-70000L"}, {"u32", Type::UNSIGNED, "0xFFFFFFF0UL"},
    {"f32", Type::FLOAT, "1.5f"},  {"f64", Type::FLOAT, "2.25"},    {"u8 *", Type::POINTER, ""},
};
constexpr int kTypeCount = sizeof kTypes / sizeof kTypes[0];

enum Shape { POSTINC, POSTDEC, DEREFINC, MEMBER, INDEXINC, THROUGH, GLOBAL, SETDEC, kShapeCount };
const char* const kShapeNames[] = {"g++", "g--", "*p++", "p->m += v", "a[i++]", "*q op= v", "g op= v", "g = v; g--; g"};

enum Form { FRAMELESS, FRAMED, STACKLESS, kFormCount };
const char* const kFormNames[] = {"frameless", "framed", "@nostack"};

enum Site { LOOP, POINTER, EXPRESSION, NESTED, kSiteCount };
const char* const kSiteNames[] = {"in a loop", "through a pointer", "in expressions", "nested"};

// The compound operators of each kind of type; shifts by a constant 1 (a
// count from v could push a signed value past its sign).
const char* const kIntegerOps[] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
const char* const kFloatOps[] = {"+=", "-=", "*=", "/="};
const char* const kPointerOps[] = {"+=", "-="};

struct Case {
    int type, shape, form, site, op;
    bool isstatic;
};

constexpr int kFirstRound = kTypeCount * kShapeCount;
constexpr int kAll = kFirstRound * int{kFormCount} * int{kSiteCount};

// Case n: the first round has every type with every shape once; the form
// and the site go in turn over the whole round and move on with each
// round, so that round r pairs them as no earlier round did.
Case case_of(int n) {
    int round = n / kFirstRound, k = n % kFirstRound;
    Case c{};
    c.shape = k % kShapeCount;
    c.type = k / kShapeCount;
    int pairing = (k + round * 5) % (int{kFormCount} * int{kSiteCount});
    c.form = pairing % kFormCount;
    c.site = pairing / kFormCount;
    // the two compound shapes of the six integer types meet all ten
    // operators in a round, those of the floating and pointer types theirs
    c.op = c.type * 2 + (c.shape == GLOBAL ? 1 : 0) + round;
    c.isstatic = (k + round) % 2 == 0;
    return c;
}

std::string str(int n) { return std::to_string(n); }

class CaseWriter {
public:
    CaseWriter(const Case& c, int n) : c_(c), t_(kTypes[c.type]), n_(str(n)) {}

    // The globals, the callee and the caller case_N.
    std::string text() {
        const bool pointer = t_.kind == Type::POINTER;
        const std::string T = t_.name;
        // the value a result stands for: what a pointer points at
        std::string out = "/* case " + n_ + ": " + T + ", " + shape_text() + ", " + kFormNames[c_.form] +
                          (c_.isstatic ? " static" : "") + ", " + kSiteNames[c_.site] + " */\n";
        if (pointer) {
            out += "u8 d_" + n_ + "[48] = {";
            for (int i = 0; i < 48; ++i) out += (i ? ", " : "") + str((i * 37 + 11) % 251);
            out += "};\n";
        }
        out += T + " g_" + n_ + " = " + start() + ";\n";
        out += T + " a_" + n_ + "[12] = {" + elements() + "};\n";
        out += T + " *p_" + n_ + " = a_" + n_ + ";\n";
        out += T + " *q_" + n_ + " = &a_" + n_ + "[3];\n";
        out += "struct sm_" + n_ + " { u8 pad; " + T + " m; } s_" + n_ + " = {7, " + start() + "}, *sp_" + n_ + " = &s_" + n_ +
               ";\n";
        out += "u8 ix_" + n_ + ";\nu8 side_" + n_ + ";\n";
        out += callee();
        out += caller();
        return out;
    }

private:
    const Case& c_;
    const Type& t_;
    std::string n_;

    bool takesv() const {
        bool usesv =
            c_.shape == MEMBER || c_.shape == SETDEC || ((c_.shape == THROUGH || c_.shape == GLOBAL) && !shift());
        // a @nostack function is called through a pointer without arguments
        return usesv && !(c_.form == STACKLESS && c_.site == POINTER);
    }
    int form() const {
        // nor with a result address (a double)
        if (c_.form == STACKLESS && c_.site == POINTER && t_.kind == Type::FLOAT && std::string(t_.name) == "f64")
            return FRAMELESS;
        return c_.form;
    }
    std::string vtype() const { return t_.kind == Type::POINTER ? "i16" : t_.name; }

    // Signed values stay clear of overflow in 16 bits and of a shift of a
    // negative value: from small or positive ones where the operator asks.
    bool shifting() const { return t_.kind == Type::SIGNED && std::string(op()) == "<<="; }
    std::string start() const {
        if (t_.kind == Type::POINTER) return "&d_" + n_ + "[24]";
        if (shifting()) return "5";
        if (t_.kind == Type::SIGNED && std::string(op()) == "*=") return "-3";
        return t_.start;
    }
    std::string elements() const {
        std::string e;
        for (int i = 0; i < 12; ++i) {
            std::string v;
            switch (t_.kind) {
            case Type::POINTER: v = "&d_" + n_ + "[" + str(i + 18) + "]"; break;
            case Type::FLOAT: v = str(i * 3 - 7) + (std::string(t_.name) == "f32" ? ".5f" : ".25"); break;
            case Type::SIGNED: v = str((i * 29 + 5) % 90 - (shifting() ? 0 : 40)); break;
            case Type::UNSIGNED: v = str((i * 53 + 17) % 200); break;
            }
            e += (i ? ", " : "") + v;
        }
        return e;
    }
    const char* op() const {
        switch (t_.kind) {
        case Type::FLOAT: return kFloatOps[c_.op % 4];
        case Type::POINTER: return kPointerOps[c_.op % 2];
        default: return kIntegerOps[c_.op % 10];
        }
    }
    // The right operand of a compound assignment: v, or 1 for a shift or
    // a constant when the callee takes no v.
    bool shift() const {
        std::string o = op();
        return o == "<<=" || o == ">>=";
    }
    std::string operand() const {
        if (shift()) return "1";
        return takesv() ? "v" : "3";
    }
    std::string shape_text() const {
        std::string s = kShapeNames[c_.shape];
        if (c_.shape == THROUGH || c_.shape == GLOBAL) s.replace(s.find("op="), 3, op());
        return s;
    }
    std::string expression() const {
        switch (c_.shape) {
        case POSTINC: return "g_" + n_ + "++";
        case POSTDEC: return "g_" + n_ + "--";
        case DEREFINC: return "*p_" + n_ + "++";
        case MEMBER: return "sp_" + n_ + "->m += " + (takesv() ? std::string("v") : std::string("3"));
        case INDEXINC: return "a_" + n_ + "[ix_" + n_ + "++]";
        case THROUGH: return "*q_" + n_ + " " + op() + " " + operand();
        case SETDEC: return "g_" + n_;
        default: return "g_" + n_ + " " + op() + " " + operand();
        }
    }
    // The statements before the shape's value.
    std::string prelude() const {
        if (c_.shape != SETDEC) return "";
        std::string v = takesv() ? "v" : "3";
        if (t_.kind == Type::POINTER) v = "&d_" + n_ + "[20 + " + v + "]";
        else v = "(" + std::string(t_.name) + ")" + v;
        return "    g_" + n_ + " = " + v + ";\n    g_" + n_ + "--;\n";
    }

    std::string callee() const {
        const std::string T = t_.name;
        std::string head = std::string(c_.isstatic ? "static " : "") + (form() == STACKLESS ? "NOSTACK " : "") + T +
                           " fn_" + n_ + "(" + (takesv() ? vtype() + " v" : std::string("void")) + ")\n{\n";
        if (form() == FRAMED) {
            // locals of its own: the frame is built, and what it holds is
            // read again after the shape ran
            return head + "    u8 k[3];\n    " + T + " r;\n    k[0] = (u8)(ix_" + n_ + " + 1);\n" + prelude() + "    r = " + expression() +
                   ";\n    k[1] = (u8)(k[0] * 3);\n    side_" + n_ + " = (u8)(side_" + n_ + " + k[1]);\n    return r;\n}\n";
        }
        return head + prelude() + "    return " + expression() + ";\n}\n";
    }

    // The value a call stands for in the caller's arithmetic.
    std::string value(const std::string& call) const {
        return t_.kind == Type::POINTER ? "*" + call : call;
    }
    // The caller's accumulator and locals are of the result type (of u16
    // for a pointer's values); small types keep their sums typed.
    std::string acctype() const { return t_.kind == Type::POINTER ? "u16" : t_.name; }
    std::string cast(const std::string& e) const {
        if (t_.kind == Type::FLOAT) return e;
        return "(" + acctype() + ")(" + e + ")";
    }

    std::string call(const std::string& fn, const std::string& arg) const {
        return fn + "(" + (takesv() ? "(" + vtype() + ")(" + arg + ")" : std::string()) + ")";
    }

    std::string caller() const {
        const std::string A = acctype();
        std::string f = "fn_" + n_;
        std::string s = "void case_" + n_ + "(void)\n{\n";
        s += "    " + A + " t = 0, loc[3];\n    u8 i;\n";
        if (c_.site == POINTER)
            s += "    " + std::string(t_.name) + " (*fp)(" + (takesv() ? vtype() : std::string("void")) + ") = " + f + ";\n";
        s += "    loc[0] = 11;\n    loc[1] = 22;\n    loc[2] = 33;\n";
        switch (c_.site) {
        case LOOP:
            s += "    for (i = 0; i < 5; i++)\n        t = " + cast("t + " + value(call(f, "i + 2"))) + ";\n";
            break;
        case POINTER:
            s += "    for (i = 0; i < 5; i++)\n        t = " + cast("t + " + value(call("fp", "i + 2"))) + ";\n";
            break;
        case EXPRESSION:
            s += "    i = 4;\n";
            s += "    t = " + cast("loc[0] + " + value(call(f, "2")) + " + loc[1]") + ";\n";
            s += "    loc[2] = " + cast("loc[2] + " + value(call(f, "i")) + "") + ";\n";
            s += "    t = " + cast("t - loc[0] + " + value(call(f, "3")) + " * 2") + ";\n";
            break;
        case NESTED:
            s += "    i = 2;\n";
            // the same argument twice: the order of the calls is C's choice
            s += "    t = " + cast(value(call(f, "i")) + " + (" + value(call(f, "i")) + " + loc[1])") + ";\n";
            s += "    if (" + value(call(f, "5")) + " != loc[0])\n        t = " + cast("t + loc[2]") + ";\n";
            s += "    loc[1] = " + cast("loc[1] + t") + ";\n";
            break;
        }
        s += "    " + report("t") + "    " + report("loc[0]") + "    " + report("loc[1]") +
             "    " + report("loc[2]");
        if (t_.kind == Type::POINTER) {
            s += "    report(g_" + n_ + " - d_" + n_ + ");\n    report(*q_" + n_ + " - d_" + n_ + ");\n    report(sp_" + n_ +
                 "->m - d_" + n_ + ");\n";
        } else {
            s += "    " + report("g_" + n_) + "    " + report("*q_" + n_) + "    " + report("sp_" + n_ + "->m");
        }
        s += "    report(p_" + n_ + " - a_" + n_ + ");\n    report(ix_" + n_ + ");\n    report(side_" + n_ + ");\n    report(i);\n";
        s += "}\n\n";
        return s;
    }

    std::string report(const std::string& e) const {
        std::string T = t_.name;
        if (T == "f32") return "report_f32(" + e + ");\n";
        if (T == "f64") return "report_f64(" + e + ");\n";
        return "report(" + e + ");\n";
    }
};

// The shapes beside the cases: small functions in the forms that the
// optimiser's rules (the rarer above all) rewrite, each called with a few values whose
// results the host gives too, so that every rule that C can reach fires
// in a program that runs clean under the ABI check. The rule each shape
// feeds, as `ccopt -c` and rule_count.sh name it, stands beside it. No C
// makes ccgen write the input of the others: A2 and C5 (a byte tested
// with andb, bitb or cmpb and a branch: every comparison reaches ccgen
// widened to int, a byte tested as a word with clra and subd #0 or cpd;
// its only cmpb is a switch table's bound, whose bhs reads C), I2 and D0
// (a word incremented as inc, bne, inc, and the iny, sty, dey that I2
// leaves: ccgen increments a word through D or Y, inc only a byte, and its
// iny and dey only move an address that the next line reads through), C3
// (kvol, which no template writes). rule_count.sh --check holds the
// program to it: every other rule and hint fires here, those five do not.
const char* const kShapes = R"(/* Shapes of the optimiser's rarer rules. */
u8 rs_b, rs_c;
u16 rs_u;
i16 rs_w, rs_out;
f64 rs_d;
u8 rs_bytes[4] = {3, 140, 77, 250};
u8 *rs_p = rs_bytes, *rs_q;
i16 rs_x = 5, rs_y = -9, *rs_pw = &rs_x, *rs_pv = &rs_y;
i32 rs_l;
struct rs_three { u8 a, b, c; } rs_s = {1, 2, 3};
/* A0: the high byte's and with 255 goes */
u16 rs_mask(void) { return rs_u & 0xFF0F; }
/* A1: adca #0 after clra becomes rola */
u16 rs_widen(u8 a, u8 b) { return (u16)a + b; }
/* B3 and S1: the shifts round a field's mask fold into one shift */
u8 rs_field(u8 b) { return (u8)(((b >> 2) & 3) << 4); }
/* C1: the second test of the same compare goes */
i16 rs_ladder(u8 c) { if (c < 10) return 1; else if (c == 10) return 2; return 3; }
/* L2: the byte loaded after the word is in B already */
void rs_halves(void) { rs_w = (i16)rs_u; rs_b = (u8)rs_u; }
/* N0: a word negated in place becomes 0 - word */
void rs_negate(void) { rs_out = -rs_w; }
/* S0: a sign extension whose high byte is cleared goes */
i16 rs_sex(i8 c) { return (i16)c & 0xFF; }
/* S3: a shift and an immediate and change places */
void rs_shift(void) { rs_b = (u8)((rs_b >> 1) & 0x70); }
/* S4: two clears of neighbouring bytes become one store of D */
void rs_clear(void) { rs_s.a = 0; rs_s.b = 0; }
/* L0: an immediate load one above the last becomes incb */
void rs_consts(void) { rs_b = 5; rs_c = 6; }
/* L0: a load of a byte just cleared becomes clrb and a store */
void rs_zero(void) { rs_b = 0; rs_c = rs_b; }
/* M0: an increment of the byte just stored is done in B */
u8 rs_bump(u8 v) { rs_b = v; rs_b++; return rs_b; }
/* T0 and L7: a double's conversion to u16 of which one byte is used
   tests the sign with a load, and the all-ones result loads B alone */
void rs_low(void) { rs_b = (u8)(u16)rs_d; }
/* L3: a pointer copied through D and then loaded into Y is copied
   through Y */
void rs_copy(void) { rs_b = *rs_p; rs_q = rs_p; rs_out = 7; }
/* I1: the two ins that release a pushed argument become one pulx where
   the epilogue pulls X anyway */
i16 rs_sub(i16 a, i16 b) { return a - b; }
i16 rs_call(i16 v) { return rs_sub(v, 3) + 1; }
/* the Y-to-X renaming: a frameless function that keeps X on the stack
   across a branch reads through X instead of Y */
void rs_pick(void) { rs_out = rs_w ? *rs_pw : *rs_pv; }
/* A5: two immediate additions in a row become one */
void rs_add3(void) { rs_w = (i16)(rs_w + 2); rs_w++; }
/* B0: the bit set of the high byte, whose mask is 0, goes */
void rs_setlow(u16 *p) { *p |= 3; }
/* O0: the or of the low byte with 0 goes */
void rs_sethigh(void) { rs_u |= 0x0100; }
/* E0: the exclusive or of the high byte with 255 becomes coma, that of
   the low byte with 0 goes */
void rs_flip(void) { rs_u ^= 0xFF00; }
/* B2 and B4: the jumps round a constant && and the code they leave
   unreachable go */
i16 rs_constand(void) { i16 r; rs_w = 0; r = ((rs_w = 3, 0) && 0) + 7; return (i16)(r + rs_w * 256); }
/* B1: the conditional branch over a jump is inverted to take the jump's
   place */
void rs_iszero(void) { rs_out = (i16)(rs_l == 0); }
/* C6: the clear on the path where the tested word is zero goes */
i16 rs_and(void) { i16 r; rs_w = 0; r = 5 && (rs_w = 3, rs_x); return (i16)(r + rs_w * 256); }
/* I0: the two ins that release a pushed argument go before the linked
   frame's exit resets SP */
i16 rs_linked(i16 a) { i16 loc[3]; loc[0] = a; loc[1] = (i16)(a + 1); loc[2] = 7; return rs_sub(loc[0] + loc[2], loc[1]); }
/* M1: the store that both ways of a branch begin with moves before it */
i16 rs_either(u16 a, u16 b) { u16 k = (u16)(a + 1u); if (a < b) rs_out = (i16)k; else rs_w = (i16)k; return (i16)(k & 0x7FFF); }
/* S5: the store of the byte just loaded from the same place goes */
void rs_swap(void) { rs_b = rs_c; rs_c = rs_b; }
/* T1: the byte moved to A by tba is loaded into A */
void rs_high(void) { rs_u = (u16)(rs_b << 8); }
/* L6: the words of a long kept in a static frame go through Y, not
   through D and an exchange */
NOSTACK i32 rs_post(void) { return rs_l++; }
/* T2: the test of the long's high word, set by its store, goes */
i16 rs_sign(void) { i32 l = rs_l; if (l < 0) return 1; return 2; }

void case_shapes(void)
{
    static const u16 words[4] = {0x1234, 0xFFFF, 0, 0x80F0};
    static const i16 signs[4] = {5, -300, 0, 32767};
    static const u8 bytes[4] = {9, 10, 11, 255};
    static const i8 chars[4] = {-1, 5, -128, 127};
    static const f64 doubles[4] = {27.75, 300.5, 65535.0, 0.25};
    i16 t = 0, loc[2];
    u8 i;
    loc[0] = 11;
    loc[1] = 22;
    for (i = 0; i < 4; i++) {
        rs_u = words[i];
        report(rs_mask());
        report(rs_widen(bytes[i], (u8)(bytes[i] + 91)));
        report(rs_field((u8)(bytes[i] * 7)));
        report(rs_ladder(bytes[i]));
        rs_halves();
        report(rs_w);
        report(rs_b);
        rs_w = signs[i];
        rs_negate();
        report(rs_out);
        report(rs_sex(chars[i]));
        rs_b = (u8)(bytes[i] * 13);
        rs_shift();
        report(rs_b);
        rs_s.a = bytes[i];
        rs_s.b = 8;
        rs_clear();
        report(rs_s.a + rs_s.b * 16 + rs_s.c * 256);
        rs_consts();
        report(rs_b * 16 + rs_c);
        rs_b = bytes[i];
        rs_zero();
        report(rs_b * 16 + rs_c);
        report(rs_bump(bytes[i]));
        rs_d = doubles[i];
        rs_low();
        report(rs_b);
        rs_p = &rs_bytes[i];
        rs_copy();
        report(rs_b);
        report(rs_q - rs_bytes);
        report(rs_call(signs[i]));
        rs_w = (i16)(i % 2);
        rs_pick();
        t = (i16)(t + rs_out + loc[i % 2]);
        rs_w = signs[i] / 2;
        rs_add3();
        report(rs_w);
        rs_u = words[i];
        rs_setlow(&rs_u);
        report(rs_u);
        rs_sethigh();
        report(rs_u);
        rs_flip();
        report(rs_u);
        report(rs_constand());
        rs_x = (i16)(i * 3);
        report(rs_and());
        report(rs_linked(bytes[i]));
        rs_out = rs_w = 0;
        report(rs_either(words[i], words[(i + 1) % 4]));
        report(rs_out);
        report(rs_w);
        rs_b = bytes[i];
        rs_c = chars[i];
        rs_swap();
        report((u16)(rs_b * 256u + rs_c));
        rs_high();
        report(rs_u);
        rs_l = (i32)signs[i] * 1000;
        report(rs_sign());
        rs_iszero();
        report(rs_out);
        report(rs_post());
        report(rs_l);
    }
    report(t);
    report(loc[0]);
    report(loc[1]);
    report(i);
}

)";

void write_program(const std::string& path, int first, int end) {
    std::ostringstream out;
    out << "/* Generated by gen_smallfunctions (cases " << first << " to " << end - 1 << "). */\n"
        << "#include \"harness.h\"\n\n";
    for (int n = first; n < end; ++n) out << CaseWriter(case_of(n), n).text();
    out << "int main(void)\n{\n";
    for (int n = first; n < end; ++n) out << "    case_" << n << "();\n";
    out << "    VY_END();\n}\n";
    tables::write_text(path, out.str(), "gen_smallfunctions");
}

}  // namespace

int main(int argc, char** argv) {
    bool shapes = argc == 4 && std::string(argv[2]) == "shapes";  // the shapes alone
    if (shapes) --argc, argv[2] = argv[3];
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_smallfunctions", "smallfunctions", "|shapes");
    std::string dir = args.dir;
    long count = shapes                           ? 0
                 : args.count == tables::FIRST_ROUND ? kFirstRound
                 : args.count == tables::ALL         ? kAll
                                                     : args.count;
    int program = 0;
    for (int first = 0; first < count; first += kCasesPerProgram) {
        int end = static_cast<int>(std::min<long>(count, first + kCasesPerProgram));
        char name[40];
        std::snprintf(name, sizeof name, "/smallfunctions_%02d.c", ++program);
        write_program(dir + name, first, end);
    }
    tables::write_text(dir + "/smallfunctions_shapes.c",
                       "/* Generated by gen_smallfunctions. */\n#include \"harness.h\"\n\n" + std::string(kShapes) +
                           "int main(void)\n{\n    case_shapes();\n    VY_END();\n}\n",
                       "gen_smallfunctions");
    std::cout << count << " cases in " << program << " programs, and the shapes\n";
    return 0;
}
