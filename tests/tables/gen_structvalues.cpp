// Writes the generated structure-value tests as corpus programs (tests/
// corpus's harness.h), run as the table tests are (run_tables.sh, under the
// simulator's ABI check): a structure value made by a call is stored into a
// destination that the callee reads while it makes the value.
//
//   gen_structvalues structvalues [CASES|all] DIR
//
// A case is a size (a structure of 1 to 40 bytes), a destination and a
// form of the value:
//   destinations: a global (a named global aggregate's member), a local
//     whose address is never taken, an address-taken local, an object
//     reached through a pointer, a union member, an array element named by
//     a variable index, and a parameter (a member of a structure passed by
//     value);
//   forms: a call `D = value(p)`, a call whose callee returns another
//     call's value `D = relay(p)`, `D = c ? value(p) : value(&other)` (the
//     overlapping call in either arm), an assignment `D = (e = value(p))`
//     and a comma `D = (k++, value(p))`.
// The callee `value` returns `*p`, and p points into the destination's own
// storage at an offset from the destination that a loop of the case takes
// from -(size - 1) to size - 1 (the local whose address is never taken
// cannot be reached: its source lies elsewhere): so the source overlaps the
// destination at every offset, before and after it. A call's result is a
// value: the store must not begin before the value is whole. After each
// statement the case folds the destination and a size's worth of bytes on
// either side (and e or k) into a checksum, which it reports once; the
// host compiler gives the expected checksums.
//
// The first round, the default, takes every destination with every form
// once, each at a size of its own; later rounds move the sizes on, and
// "all" has every destination with every form at every size. The programs
// are written to DIR as structvalues_NN.c.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kMaxSize = 40;
constexpr int kPad = 40;  // bytes of storage on either side of a destination
constexpr int kCasesPerProgram = 35;  // a round: one program in CI

enum Destination { GLOBAL, LOCAL, TAKEN_LOCAL, POINTER, UNION_MEMBER, ELEMENT, PARAMETER, kDestinationCount };
const char* const kDestinationNames[] = {"a global",          "a local whose address is never taken",
                                         "an address-taken local", "through a pointer",
                                         "a union member",    "an array element",
                                         "a parameter"};

enum Form { CALL, NESTED_CALL, CONDITIONAL, ASSIGNMENT, COMMA, kFormCount };

struct Case {
    int size, destination, form;
};

constexpr int kPairs = int{kDestinationCount} * int{kFormCount};

// Round r gives the k-th pair of destination and form the size
// (9k + r) mod 40 + 1: 9 and 40 share no factor, so the pairs of one round
// have sizes of their own, and 40 rounds give every pair every size.
std::vector<Case> cases_of(long count) {
    std::vector<Case> cases;
    int rounds = count == tables::FIRST_ROUND ? 1 : kMaxSize;
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < kPairs; ++k) {
            if (count >= 0 && static_cast<long>(cases.size()) >= count) return cases;
            cases.push_back({(9 * k + round) % kMaxSize + 1, k / kFormCount, k % kFormCount});
        }
    return cases;
}

std::string str(int n) { return std::to_string(n); }

class CaseWriter {
public:
    CaseWriter(const Case& c, int n) : c_(c), n_(str(n)), N_(str(c.size)) {}

    std::string text() const {
        std::string S = "struct S" + N_;
        std::string head = "/* case " + n_ + ": " + N_ + " bytes, " + kDestinationNames[c_.destination] + ", " +
                           statement("D") + " */\n";
        std::string params = c_.destination == PARAMETER ? "struct W" + N_ + " w" : "void";
        std::string body = "    i16 d;\n    u16 acc = 0;\n";
        switch (c_.destination) {
        case LOCAL: body += "    i16 c1 = 0x1234;\n    " + S + " v;\n    i16 c2 = 0x5678;\n"; break;
        case TAKEN_LOCAL: body += "    struct W" + N_ + " lw;\n"; break;
        case UNION_MEMBER: body += "    union U" + N_ + " lu;\n"; break;
        case ELEMENT: body += "    i16 i = one;\n"; break;
        default: break;
        }
        if (c_.form == ASSIGNMENT) body += "    " + S + " e;\n";
        if (c_.form == COMMA) body += "    i16 k = 0;\n";
        // The local that nothing can reach takes its value from elsewhere:
        // one pass is all there is to it.
        std::string last = c_.destination == LOCAL ? "0" : str(c_.size - 1);
        body += "    for (d = -" + last + "; d <= " + last + "; d++) {\n";
        body += "        " + S + " *p = (" + S + " *)(" + storage() + " + " + offset() + " + d);\n";
        if (c_.destination == POINTER) body += "        " + S + " *q = (" + S + " *)(gbuf + " + str(kPad) + ");\n";
        body += "        fill(" + window() + ", (u16)d);\n";
        body += "        " + statement(destination()) + ";\n";
        if (c_.destination == LOCAL) {
            body += "        g" + N_ + " = v;\n";
            body += "        acc = sum(acc, (u8 *)&g" + N_ + ", " + N_ + ");\n";
            body += "        acc = fold(fold(acc, (u16)c1), (u16)c2);\n";
        } else {
            body += "        acc = sum(acc, " + window() + ");\n";
        }
        if (c_.form == ASSIGNMENT) {
            body += "        g" + N_ + " = e;\n";
            body += "        acc = sum(acc, (u8 *)&g" + N_ + ", " + N_ + ");\n";
        }
        if (c_.form == COMMA) body += "        acc = fold(acc, (u16)k);\n";
        body += "    }\n    report(acc);\n";
        return head + "void t" + n_ + "(" + params + ")\n{\n" + body + "}\n\n";
    }

    // The call in main.
    std::string call() const { return "t" + n_ + "(" + (c_.destination == PARAMETER ? "gw" + N_ : "") + ");"; }

private:
    const Case& c_;
    std::string n_, N_;

    std::string destination() const {
        switch (c_.destination) {
        case GLOBAL: return "gw" + N_ + ".s";
        case LOCAL: return "v";
        case TAKEN_LOCAL: return "lw.s";
        case POINTER: return "*q";
        case UNION_MEMBER: return "lu.at.s";
        case ELEMENT: return "ga" + N_ + "[i]";
        default: return "w.s";
        }
    }
    // The bytes around the destination: where the source lies, and what
    // the checksum folds; and the destination's offset in them.
    std::string storage() const {
        switch (c_.destination) {
        case GLOBAL: return "(u8 *)&gw" + N_;
        case TAKEN_LOCAL: return "(u8 *)&lw";
        case UNION_MEMBER: return "lu.bytes";
        case ELEMENT: return "(u8 *)ga" + N_;
        case PARAMETER: return "(u8 *)&w";
        default: return "gbuf";  // LOCAL, POINTER
        }
    }
    std::string offset() const { return c_.destination == ELEMENT ? N_ : str(kPad); }
    // What a case fills and folds: the destination and a size's worth of
    // bytes on either side, all that a source at any offset reaches.
    std::string window() const { return storage() + " + " + offset() + " - " + N_ + ", " + str(3 * c_.size); }
    std::string statement(const std::string& D) const {
        std::string f = "value" + N_;
        switch (c_.form) {
        case NESTED_CALL: return D + " = relay" + N_ + "(p)";
        case CONDITIONAL:
            // the overlapping call in the first arm, then in the second
            return std::stoi(n_) % 2 == 0 ? D + " = one ? " + f + "(p) : " + f + "(&other" + N_ + ")"
                                          : D + " = zero ? " + f + "(&other" + N_ + ") : " + f + "(p)";
        case ASSIGNMENT: return D + " = (e = " + f + "(p))";
        case COMMA: return D + " = (k++, " + f + "(p))";
        default: return D + " = " + f + "(p)";
        }
    }
};

// The declarations of one size: the structure, the storage of the global
// and address-taken destinations, the array, the other arm's source, a
// global to copy a value out to, and the callees.
std::string size_globals(int n) {
    std::string N = str(n), S = "struct S" + N, P = str(kPad);
    return S + " {\n    u8 b[" + N + "];\n};\n" +
           "struct W" + N + " {\n    u8 lo[" + P + "];\n    " + S + " s;\n    u8 hi[" + P + "];\n} gw" + N + ";\n" +
           "union U" + N + " {\n    struct {\n        u8 lo[" + P + "];\n        " + S + " s;\n    } at;\n    u8 bytes[" +
           str(n + 2 * kPad) + "];\n};\n" + S + " ga" + N + "[3], other" + N + ", g" + N + ";\n\n" +
           S + " value" + N + "(" + S + " *p)\n{\n    return *p;\n}\n\n" +
           S + " relay" + N + "(" + S + " *p)\n{\n    return value" + N + "(p);\n}\n\n";
}

std::string common_globals() {
    return "i16 one = 1, zero = 0;\nu8 gbuf[" + str(kMaxSize + 2 * kPad) + "];\n\n"
           "void fill(u8 *b, u16 n, u16 seed)\n{\n    u16 i;\n    for (i = 0; i < n; i++)\n"
           "        b[i] = (u8)(seed * 31u + i * 7u + 1u);\n}\n\n"
           "u16 fold(u16 acc, u16 v)\n{\n    return (u16)((acc << 1) + acc + v);\n}\n\n"
           "u16 sum(u16 acc, const u8 *b, u16 n)\n{\n    u16 i;\n    for (i = 0; i < n; i++)\n"
           "        acc = (u16)((acc << 1) + acc + b[i]);\n    return acc;\n}\n\n";
}

void write_program(const std::string& path, const std::vector<Case>& cases, std::size_t first, std::size_t end) {
    std::set<int> sizes;
    for (std::size_t i = first; i < end; ++i) sizes.insert(cases[i].size);
    std::ostringstream out;
    out << "/* Generated by gen_structvalues (cases " << first << " to " << end - 1 << "). */\n"
        << "#include \"harness.h\"\n\n"
        << common_globals();
    for (int n : sizes) out << size_globals(n);
    for (std::size_t i = first; i < end; ++i) out << CaseWriter(cases[i], static_cast<int>(i)).text();
    out << "int main(void)\n{\n";
    for (int n : sizes) out << "    fill((u8 *)&other" << n << ", " << n << ", 99);\n";
    for (std::size_t i = first; i < end; ++i) out << "    " << CaseWriter(cases[i], static_cast<int>(i)).call() << "\n";
    out << "    VY_END();\n}\n";
    tables::write_text(path, out.str(), "gen_structvalues");
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_structvalues", "structvalues");
    std::string dir = args.dir;
    std::vector<Case> cases = cases_of(args.count);
    int program = 0;
    for (std::size_t first = 0; first < cases.size(); first += kCasesPerProgram) {
        std::size_t end = std::min(cases.size(), first + kCasesPerProgram);
        char name[40];
        std::snprintf(name, sizeof name, "/structvalues_%02d.c", ++program);
        write_program(dir + name, cases, first, end);
    }
    std::cout << cases.size() << " cases in " << program << " programs\n";
    return 0;
}
