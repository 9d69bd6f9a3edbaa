// Writes the generated branch-distance tests as corpus programs (tests/
// corpus's harness.h), run as the table tests are (run_tables.sh): each case
// is a function of loops and conditionals whose bodies are padded to sizes
// around the reach of a short branch, so that the code generator's branch
// shortening meets every mix of branches that shrink, branches that stay
// long and branches at the edge of the reach, before and after a loop, in
// both directions. The function folds every step it takes into a checksum,
// which the host compiler with the harness's fixed-width types computes
// too: a branch removed, inverted or sized wrongly changes the path.
//
//   gen_branches branches [CASES] DIR
//
// The first 27 cases take each mix once: what comes before the probed
// loop (nothing, small constructs whose long branches all shrink, large
// ones whose branches stay long), how far the loop's back branch reaches
// (short, about the reach, beyond it), and what follows it (nothing, a
// small conditional, a large one); the sizes and counts within each are
// drawn. Later cases draw the whole shape. CASES is the number of cases
// (default: the 27). The programs are written to DIR as branches_NN.c.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kDefaultCases = 27;
constexpr int kCasesPerProgram = 6;  // a program's code stays well below 64 KB
constexpr int kMaxDepth = 2;
const char* const kCounters[kMaxDepth + 1] = {"i", "j", "m"};

// A small generator of its own, so that a case is the same on every host
// and whatever the count.
struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint32_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
};

// Body sizes in padding units (about 2.5 bytes each: a local byte's
// increment is 2, a global byte's 3): small bodies, bodies near the reach of
// a short branch (126 back, 129 ahead), and large ones; the loops of a run
// of small ones have tiny bodies, so that the bytes their branches give
// up in a pass pass through the sizes of the loops that follow.
enum Size { SMALL, EDGE, LARGE, TINY };
int units_of(Random& r, Size s) {
    switch (s) {
    case TINY: return r.between(0, 4);
    case SMALL: return r.between(0, 12);
    case EDGE: return r.between(40, 56);
    case LARGE: return r.between(60, 110);
    }
    return 0;
}

class Writer {
public:
    explicit Writer(Random& r) : r_(r) {}

    std::string text;
    bool used[kMaxDepth + 1] = {};

    void line(int depth, const std::string& s) { text += std::string(4 * (depth + 1), ' ') + s + "\n"; }

    // About `units` padding units: increments of a local and a global byte
    // in a drawn mix, so that every size in bytes occurs.
    void pad(int depth, int units) {
        std::string s;
        for (int u = 0; u < units; ++u) {
            s += s.empty() ? "" : " ";
            s += r_.below(3) == 0 ? "c8++;" : "k8++;";
            if (u % 10 == 9 || u + 1 == units) {
                line(depth, s);
                s.clear();
            }
        }
    }

    // The counter of a loop at this depth: one of its own, so that no loop
    // changes the counter of a loop around it.
    std::string counter(int depth) {
        used[depth] = true;
        return kCounters[depth];
    }

    // A loop of a drawn kind whose body has `units` of padding, with a
    // nested construct when the depth allows; each pass adds the counter to
    // the checksum (a short step: small loops are the ones whose branches
    // shrink). A plain loop has no conditional inside: a run of
    // them is one straight block, whose branches all shrink in one pass.
    void loop(int depth, int units, bool nest, bool plain = false) {
        std::string v = counter(depth);
        int count = r_.between(1, 5);
        std::string n = std::to_string(count);
        int kind = r_.below(3);
        auto body = [&](int d) {
            line(d, "sum += (u16)(" + v + " + " + std::to_string(r_.between(1, 99)) + ");");
            int before = nest ? r_.below(units + 1) : units;
            pad(d, before);
            if (nest) construct(d, r_.below(2) ? SMALL : EDGE);
            if (nest) pad(d, units - before);
            if (plain) return;
            if (r_.below(4) == 0) line(d, "if (" + v + " == " + std::to_string(r_.below(count + 1)) + " && (x & 1)) break;");
            if (r_.below(4) == 0) line(d, "if ((x & 6) == 2) continue;");
        };
        switch (kind) {
        case 0:
            line(depth, "for (" + v + " = 0; " + v + " < " + n + "; " + v + "++) {");
            body(depth + 1);
            line(depth, "}");
            break;
        case 1:
            // continue in a while loop would skip the step: the step comes first
            line(depth, v + " = 0;");
            line(depth, "while (" + v + " < " + n + ") {");
            line(depth + 1, v + "++;");
            body(depth + 1);
            line(depth, "}");
            break;
        default:
            line(depth, v + " = 0;");
            line(depth, "do {");
            line(depth + 1, v + "++;");
            body(depth + 1);
            line(depth, "} while (" + v + " < " + n + ");");
            break;
        }
    }

    // A conditional on a bit of x: with or without else, or an early return.
    void conditional(int depth, int units, bool nest) {
        int bit = r_.below(8);
        std::string test = "x & " + std::to_string(1 << bit);
        switch (r_.below(4)) {
        case 0:
            line(depth, "if (" + test + ") {");
            line(depth + 1, "sum = mix(sum, " + std::to_string(r_.between(1, 999)) + ");");
            pad(depth + 1, units);
            if (nest) construct(depth + 1, SMALL);
            line(depth, "}");
            break;
        case 1: {
            int split = r_.below(units + 1);
            line(depth, "if (" + test + ") {");
            line(depth + 1, "sum = mix(sum, " + std::to_string(r_.between(1, 999)) + ");");
            pad(depth + 1, split);
            line(depth, "} else {");
            line(depth + 1, "sum = mix(sum, " + std::to_string(r_.between(1, 999)) + ");");
            pad(depth + 1, units - split);
            if (nest) construct(depth + 1, SMALL);
            line(depth, "}");
            break;
        }
        case 2:
            // returns share the exit sequence or branch to it
            line(depth, "if ((x & " + std::to_string(3 << bit) + ") == " + std::to_string(3 << bit) + ")");
            line(depth + 1, "return mix(sum, k8);");
            pad(depth, units);
            break;
        default:
            line(depth, "if (!(" + test + ") && k8 != 7) {");
            line(depth + 1, "sum = mix(sum, k8);");
            pad(depth + 1, units);
            line(depth, "}");
            break;
        }
    }

    void construct(int depth, Size s) {
        bool nest = depth < kMaxDepth && r_.below(3) == 0;
        if (r_.below(2))
            loop(depth, units_of(r_, s), nest);
        else
            conditional(depth, units_of(r_, s), nest);
    }

private:
    Random& r_;
};

struct Case {
    std::string function;  // u16 tN(u16 x)
};

const char* const kBeforeNames[] = {"nothing", "shrinking branches", "long branches"};
const char* const kLoopNames[] = {"a short back branch", "a back branch about the reach", "a long back branch"};
const char* const kAfterNames[] = {"nothing", "a small conditional", "a large conditional"};

Case branch_case(int number) {
    Random r(static_cast<std::uint64_t>(number) + 1);
    Writer w(r);
    int before, loop, after;
    if (number < kDefaultCases) {
        before = number / 9;
        loop = number / 3 % 3;
        after = number % 3;
    } else {
        before = r.below(3);
        loop = r.below(3);
        after = r.below(3);
    }
    std::string head = "/* case " + std::to_string(number) + ": " + kBeforeNames[before] + ", then a loop with " +
                       kLoopNames[loop] + ", then " + kAfterNames[after] + " */\n";
    // before the probed loop: a run of small plain loops (each one a probe
    // too, after those before it), or large constructs; in the drawn cases
    // one to three runs of either kind, or of small constructs of any kind,
    // one after another. Byte counters make the smallest loops.
    bool mixed = number >= kDefaultCases;
    std::string counter_type = (mixed ? r.below(2) : number % 2) ? "u8" : "i16";
    int runs = before == 0 ? 0 : mixed ? r.between(1, 3) : 1;
    for (int run = 0; run < runs; ++run) {
        int kind = mixed ? r.below(3) : before;
        int constructs = kind == 1 ? r.between(12, 30) : r.between(1, 8);
        for (int c = 0; c < constructs; ++c) {
            if (kind == 1)
                w.loop(0, units_of(r, TINY), false, true);
            else if (kind == 2)
                w.construct(0, LARGE);
            else
                w.construct(0, static_cast<Size>(r.below(2)));
            if (r.below(3) == 0) w.pad(0, r.below(4));
        }
    }
    // the probed loop: its body's size decides its back branch
    Size probe = loop == 0 ? SMALL : loop == 1 ? EDGE : LARGE;
    w.loop(0, units_of(r, probe), mixed && r.below(3) == 0, probe == SMALL && r.below(2));
    // after it
    if (after > 0) {
        int more = r.between(1, 4);
        for (int c = 0; c < more; ++c) w.construct(0, after == 1 ? SMALL : static_cast<Size>(1 + r.below(2)));
    }
    Case c;
    std::string n = std::to_string(number);
    std::string counters;
    for (int d = 0; d <= kMaxDepth; ++d)
        if (w.used[d]) counters += std::string(counters.empty() ? "    " + counter_type + " " : ", ") + kCounters[d];
    c.function = head + "u16 t" + n + "(u16 x)\n{\n    u16 sum = " + n + ";\n" + counters +
                 ";\n    u8 k8 = 0;\n    sum = mix(sum, x);\n" + w.text + "    return mix(sum, k8);\n}\n\n";
    return c;
}

void write_program(const std::string& path, const std::vector<Case>& cases, std::size_t first, std::size_t end) {
    std::ostringstream out;
    out << "/* Generated by gen_branches (cases " << first << " to " << end - 1 << "). */\n"
        << "#include \"harness.h\"\n\n"
        << "u8 c8;\n\n";
    for (std::size_t i = first; i < end; ++i) out << cases[i].function;
    // each case with a value of x that takes most conditionals and one
    // that takes few, and the global padding counter after both
    out << "int main(void)\n{\n";
    for (std::size_t i = first; i < end; ++i) {
        out << "    report(t" << i << "(0x" << std::hex << ((i * 0x9E37u) & 0xFFFFu) << "u));\n";
        out << "    report(t" << std::dec << i << "(0x" << std::hex << ((~(i * 0x9E37u)) & 0xFFFFu) << "u));\n"
            << std::dec;
        out << "    report(c8);\n";
    }
    out << "    VY_END();\n}\n";
    tables::write_text(path, out.str(), "gen_branches");
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_branches", "branches");
    std::string dir = args.dir;
    long count = args.count > 0 ? args.count : kDefaultCases;
    std::vector<Case> cases;
    for (int i = 0; i < count; ++i) cases.push_back(branch_case(i));
    int program = 0;
    for (std::size_t first = 0; first < cases.size(); first += kCasesPerProgram) {
        std::size_t end = std::min(cases.size(), first + kCasesPerProgram);
        char name[32];
        std::snprintf(name, sizeof name, "_%02d.c", ++program);
        write_program(dir + "/branches" + name, cases, first, end);
    }
    std::cout << cases.size() << " cases in " << program << " programs\n";
    return 0;
}
