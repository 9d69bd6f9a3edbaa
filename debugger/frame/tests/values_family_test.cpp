// The value family: generated C programs with variables of every type
// (char to double, enumerations over each unit, bit-fields of every
// spelling, structures, arrays, pointers; globals, locals, statics, the
// register argument and stack arguments, and of each some that nothing
// uses) in which the program records every value it computes: each line
// that gives a variable a value also copies it into a mirror, a plain
// global of the value's type (a field or an enumeration into a long), in
// the same statement (`m_v = v = value;`), as the program itself reads it
// (a parameter's on the caller's line, a static's as its initialiser).
// Built by cc11 -x -link and run in the engine, the debugger stops at
// every line (function headers included) and `x` of every variable in
// scope shows what its mirror holds, in the stop's frame and in every
// frame of the chain above it; so it does inside a handler that
// interrupted each stop, a few instructions in, for the variables of the
// interrupted frame (those of the line it interrupted, which may be half
// done, aside); at every instruction of each function's entry and frame
// set-up, and from a handler raised at each; again after the session was
// saved and read back into a fresh debugger; and once more with events
// whose actions raise interrupts inside one another, which must leave the
// run's stops as they were.
//
// A round is VY_VALUE_PROGRAMS programs (2 by default), from VY_VALUE_SEED
// (or a seed of its own, printed with each failure); VY_VALUE_KEEP names a
// file that gets the last program's source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "debugger/analysis/tests/compiled_program.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/frame/session_text.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decoder.h"
#include "debugger/target/frames.h"
#include "debugger/target/loader.h"
#include "debugger/target/registers.h"
#include "debugger/target/source_lines.h"
#include "support/debug_codes.h"

namespace vy {
namespace {

// A C type of the family: its declaration, the mirror's type, how a
// constant of it is written, and whether x shows it as a number (/d) or
// as it is (the floating types).
struct ValueType {
    const char* name;
    const char* mirror;
    long long low, high;   // the range of its constants
    bool real = false;
    bool pointer = false;
};

const ValueType kTypes[] = {
    {"char", "long", -128, 127},
    {"signed char", "long", -128, 127},
    {"unsigned char", "long", 0, 255},
    {"short", "long", -32768, 32767},
    {"unsigned short", "long", 0, 65535},
    {"int", "long", -32768, 32767},
    {"unsigned int", "long", 0, 65535},
    {"long", "long", -2000000000, 2000000000},
    {"unsigned long", "unsigned long", 0, 4000000000LL},
    {"float", "float", -400, 400, true},
    {"double", "double", -400, 400, true},
    {"enum ec", "long", 0, 2},
    {"enum eu", "long", 0, 2},
    {"enum es", "long", 0, 2},
    {"enum el", "long", 0, 2},
    {"int *", "int *", 0, 2, false, true},
};
constexpr int kTypeCount = sizeof kTypes / sizeof kTypes[0];
// Types a parameter takes (no enumeration: its unit decides its passing
// the same way as the integer types).
constexpr int kParamTypes = 11;

const char* const kEnums =
    "enum ec { EC0 = -3, EC1 = 5, EC2 = 100 };\n"
    "enum eu { EU0 = 200, EU1 = 7, EU2 = 255 };\n"
    "enum es { ES0 = -1000, ES1 = 1000, ES2 = 30000 };\n"
    "enum el { EL0 = 70000, EL1 = -70000, EL2 = 1 };\n";
const char* const kEnumerators[4][3] = {
    {"EC0", "EC1", "EC2"}, {"EU0", "EU1", "EU2"}, {"ES0", "ES1", "ES2"}, {"EL0", "EL1", "EL2"}};

// Bit-fields of every spelling, in one structure; a field declared signed
// (also through a typedef) reads signed, a plain one unsigned.
struct Field {
    const char* spelling;
    int width;
    bool is_signed;
};
const Field kFields[] = {
    {"char", 3, false},         {"signed char", 4, true},   {"unsigned char", 5, false},
    {"short", 6, false},        {"signed short", 7, true},  {"unsigned short", 9, false},
    {"int", 5, false},          {"signed int", 6, true},    {"signed", 4, true},
    {"unsigned int", 7, false}, {"unsigned", 3, false},     {"sfield", 5, true},
    {"long", 12, false},        {"signed long", 20, true},  {"unsigned long", 17, false},
};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];

// A variable as x names it, with its mirror. A variable that nothing reads
// or writes (an unused local, static or parameter) belongs to the part
// "unused static", "unused local" or "unused parameter"; an unused local
// has no value to compare: x shows one, or says
// that it has no storage.
struct Shown {
    std::string expr, mirror;
    bool real;
    std::string part = "";
    bool anyvalue = false;
};

class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    std::string program;
    // By line: the function it belongs to ("" for none) and what the
    // variables of a stop there are: the variables given a value by the
    // lines of its function before it (and the parameters), and those the
    // line itself gives one.
    struct Line {
        std::string function;
        std::vector<Shown> before, own;
    };
    std::vector<Line> lines;
    std::vector<Shown> globals;
    int rtickline = 0;   // the line of rtick that counts

    void make() {
        emit("", "typedef signed int sfield;");
        for (const char* p = kEnums; *p;) {
            const char* end = std::strchr(p, '\n');
            emit("", std::string(p, end));
            p = end + 1;
        }
        std::string fields = "struct bits {";
        for (const Field& f : kFields) {
            fields += " " + std::string(f.spelling) + " " + fieldname(f) + " : " + std::to_string(f.width) + ";";
        }
        emit("", fields + " };");
        emit("", "volatile int ticks;");
        emit("", "@interrupt void timer(void)");
        emit("", "{");
        emit("", "    ticks = ticks + 1;");
        emit("", "}");
        emit("", "@interrupt void (*vector)(void) @0xFFE6;");
        // A second handler, which enables interrupts: a line of it may take
        // the timer's inside it.
        emit("", "volatile int rticks;");
        emit("", "@interrupt void rtick(void)");
        emit("", "{");
        emit("", "    _asm(\"\\tcli\\n\");");
        rtickline = static_cast<int>(lines.size()) + 1;
        emit("", "    rticks = rticks + 1;");
        emit("", "}");
        emit("", "@interrupt void (*rtivector)(void) @0xFFF0;");
        emit("", "struct bits gb;");
        emit("", "int gi[3];");
        // The globals: one of each type, and their mirrors.
        for (int t = 0; t < kTypeCount; ++t) {
            std::string name = "g" + std::to_string(t);
            emit("", std::string(kTypes[t].name) + " " + name + ";");
            declaremirror(name, kTypes[t]);
            gtypes_.push_back(t);
        }
        for (const Field& f : kFields) declaremirror("gb_" + fieldname(f), kTypes[7]);
        for (int i = 0; i < 3; ++i) declaremirror("gi_" + std::to_string(i), kTypes[5]);
        // A file-level static that nothing uses: its initial value.
        int ut = static_cast<int>(rng_() % kTypeCount);
        std::string uc = constant(ut);
        emit("", "static " + std::string(kTypes[ut].name) + " gunused = " + uc + ";");
        declaremirror("gunused", kTypes[ut], uc);
        unusedglobal_ = {"gunused", "m_gunused", kTypes[ut].real, "unused static"};
        int functions = 1 + static_cast<int>(rng_() % 3);
        for (int k = 0; k < functions; ++k) function(k);
        mainfunction(functions);
    }

private:
    std::mt19937 rng_;
    std::vector<int> gtypes_;
    struct Callee {
        std::string name;
        std::vector<int> params;
        int result;
    };
    std::vector<Callee> callees_;
    std::string mirrors_;
    Shown unusedglobal_;

    static std::string fieldname(const Field& f) {
        std::string n = "f";
        for (const char* p = f.spelling; *p; ++p) n += *p == ' ' ? '_' : *p;
        return n;
    }

    void emit(const std::string& function, const std::string& text, std::vector<Shown> own = {}) {
        program += text + "\n";
        lines.push_back({function, current_, std::move(own)});
    }
    void declaremirror(const std::string& name, const ValueType& t, const std::string& initial = "") {
        std::string line = std::string(t.mirror) + " m_" + name + (initial.empty() ? "" : " = " + initial) + ";\n";
        mirrors_ += line;
        program += line;
        lines.push_back({"", {}, {}});
    }

    long long pick(long long low, long long high) {
        return low + static_cast<long long>(rng_() % static_cast<uint64_t>(high - low + 1));
    }
    // A constant of a type, as C writes it.
    std::string constant(int t) {
        const ValueType& v = kTypes[t];
        if (v.pointer) {
            static const char* const targets[] = {"0", "&gi[0]", "&gi[2]"};
            return targets[pick(0, 2)];
        }
        if (std::string(v.name).rfind("enum ", 0) == 0) return kEnumerators[t - 11][pick(0, 2)];
        long long n = pick(v.low, v.high);
        if (v.real) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(n) / 4);
            return text;
        }
        if (v.high > 65535 || v.low < -32768) return "(" + std::to_string(n) + (v.low < 0 ? "L" : "UL") + ")";
        return "(" + std::to_string(n) + ")";
    }

    // A line that gives a variable a value and records it in the mirror.
    void assign(const std::string& function, const std::string& lhs, const std::string& mirror, int t,
                const std::string& value) {
        Shown s{lhs, "m_" + mirror, kTypes[t].real};
        emit(function, "    m_" + mirror + " = " + lhs + " = " + value + ";", {s});
        current_.push_back(s);
    }

    // A value of type t computed from what the function has: a constant,
    // or another variable of the same type plus one.
    std::string computed(int t, const std::vector<std::pair<std::string, int>>& have) {
        std::vector<std::string> same;
        for (const auto& [name, type] : have)
            if (type == t && !kTypes[t].pointer && t < 11) same.push_back(name);
        if (!same.empty() && rng_() % 2) return "(" + std::string(kTypes[t].name) + ")(" + same[rng_() % same.size()] + " + 1)";
        return constant(t);
    }

    void function(int k) {
        Callee c;
        c.name = "fn" + std::to_string(k);
        int nparams = 1 + static_cast<int>(rng_() % 3);
        for (int i = 0; i < nparams; ++i) c.params.push_back(static_cast<int>(rng_() % kParamTypes));
        c.result = static_cast<int>(rng_() % kParamTypes);
        std::vector<std::pair<std::string, int>> have;
        current_.clear();
        std::string header = std::string(kTypes[c.result].name) + " " + c.name + "(";
        // A parameter that the function never reads (of any type, a float
        // that stays the caller's double too) is an "unused parameter".
        std::vector<bool> used;
        for (int i = 0; i < nparams; ++i) {
            std::string p = "p" + std::to_string(i);
            header += (i ? ", " : "") + std::string(kTypes[c.params[i]].name) + " " + p;
            declaremirror(c.name + "_" + p, kTypes[c.params[i]]);
            used.push_back(rng_() % 2 == 0);
            if (used.back()) have.push_back({p, c.params[i]});
            current_.push_back({p, "m_" + c.name + "_" + p, kTypes[c.params[i]].real,
                                used.back() ? "" : "unused parameter"});
        }
        // A static that nothing uses, found wherever the function's frame
        // is selected (it needs none), at the header too.
        int st = static_cast<int>(rng_() % kTypeCount);
        std::string sc = constant(st);
        declaremirror(c.name + "_s0", kTypes[st], sc);
        current_.push_back({"s0", "m_" + c.name + "_s0", kTypes[st].real, "unused static"});
        callees_.push_back(c);
        // The locals: a few scalars, a structure of fields and an array.
        std::vector<std::pair<std::string, int>> locals;
        int nlocals = 2 + static_cast<int>(rng_() % 3);
        for (int i = 0; i < nlocals; ++i) {
            int t = static_cast<int>(rng_() % kTypeCount);
            std::string l = "l" + std::to_string(i);
            declaremirror(c.name + "_" + l, kTypes[t]);
            locals.push_back({l, t});
        }
        // Three fields, each given a value once.
        std::vector<int> fieldpicks;
        while (fieldpicks.size() < 3) {
            int f = static_cast<int>(rng_() % kFieldCount);
            if (std::find(fieldpicks.begin(), fieldpicks.end(), f) != fieldpicks.end()) continue;
            fieldpicks.push_back(f);
            declaremirror(c.name + "_lb_" + std::to_string(fieldpicks.size() - 1), kTypes[7]);
        }
        for (int i = 0; i < 2; ++i) declaremirror(c.name + "_la_" + std::to_string(i), kTypes[3]);
        emit(c.name, header + ")");
        emit(c.name, "{");
        for (const auto& [l, t] : locals) emit(c.name, "    " + std::string(kTypes[t].name) + " " + l + ";");
        emit(c.name, "    struct bits lb;");
        emit(c.name, "    short la[2];");
        emit(c.name, "    static " + std::string(kTypes[st].name) + " s0 = " + sc + ";");
        // Locals that nothing uses: a scalar or two, and a structure.
        int nunused = 1 + static_cast<int>(rng_() % 2);
        for (int i = 0; i < nunused; ++i) {
            int t = static_cast<int>(rng_() % kTypeCount);
            std::string u = "u" + std::to_string(i);
            emit(c.name, "    " + std::string(kTypes[t].name) + " " + u + ";");
            current_.push_back({u, "", kTypes[t].real, "unused local", true});
        }
        if (rng_() % 2) {
            emit(c.name, "    struct bits ub;");
            current_.push_back({"ub.fint", "", false, "unused local", true});
        }
        // A float parameter that the function reads is converted from the
        // double it came as in the function's first line.
        for (int i = 0; i < nparams; ++i)
            if (c.params[i] == 9 && used[static_cast<std::size_t>(i)]) emit(c.name, "    (void)p" + std::to_string(i) + ";");
        for (const auto& [l, t] : locals) {
            assign(c.name, l, c.name + "_" + l, t, computed(t, have));
            have.push_back({l, t});
        }
        for (int i = 0; i < 3; ++i) {
            const Field& f = kFields[fieldpicks[i]];
            long long bound = f.width >= 16 ? 30000 : (1LL << (f.width - (f.is_signed ? 1 : 0))) - 1;
            long long low = f.is_signed ? -bound - 1 : 0;
            std::string v = "(" + std::to_string(pick(low, bound)) + ")";
            std::string name = "lb." + fieldname(f);
            Shown s{name, "m_" + c.name + "_lb_" + std::to_string(i), false};
            emit(c.name, "    " + s.mirror + " = " + name + " = " + v + ";", {s});
            current_.push_back(s);
        }
        for (int i = 0; i < 2; ++i) assign(c.name, "la[" + std::to_string(i) + "]", c.name + "_la_" + std::to_string(i), 3, computed(3, have));
        emit(c.name, "    return " + constant(c.result) + ";");
        emit(c.name, "}");
    }

    void mainfunction(int functions) {
        current_.clear();
        // main's own locals, which the frames of its callees show too.
        std::vector<std::pair<std::string, int>> mainlocals;
        for (int i = 0; i < 2; ++i) {
            int t = static_cast<int>(rng_() % kTypeCount);
            std::string l = "k" + std::to_string(i);
            declaremirror("main_" + l, kTypes[t]);
            mainlocals.push_back({l, t});
        }
        emit("main", "int main(void)");
        emit("main", "{");
        emit("main", "    int r;");
        for (const auto& [l, t] : mainlocals) emit("main", "    " + std::string(kTypes[t].name) + " " + l + ";");
        emit("main", "    vector = timer;");
        emit("main", "    _asm(\"\\tcli\\n\");");
        // The globals first, each a line.
        for (int t = 0; t < kTypeCount; ++t) {
            std::string name = "g" + std::to_string(t);
            assign("main", name, name, t, constant(t));
        }
        for (const Field& f : kFields) {
            long long bound = f.width >= 16 ? 30000 : (1LL << (f.width - (f.is_signed ? 1 : 0))) - 1;
            long long low = f.is_signed ? -bound - 1 : 0;
            std::string name = "gb." + fieldname(f);
            assign("main", name, "gb_" + fieldname(f), 7, "(" + std::to_string(pick(low, bound)) + ")");
        }
        for (int i = 0; i < 3; ++i) assign("main", "gi[" + std::to_string(i) + "]", "gi_" + std::to_string(i), 5, constant(5));
        emit("main", "    rtivector = rtick;");
        globals = current_;
        globals.push_back(unusedglobal_);
        for (const auto& [l, t] : mainlocals) assign("main", l, "main_" + l, t, constant(t));
        // The calls: the arguments recorded, as the callee receives them,
        // on the line of the call.
        for (int k = 0; k < functions; ++k) {
            const Callee& c = callees_[k];
            std::string line = "   ", args;
            for (std::size_t i = 0; i < c.params.size(); ++i) {
                std::string a = constant(c.params[i]);
                line += " m_" + c.name + "_p" + std::to_string(i) + " = (" + kTypes[c.params[i]].name + ")" + a + ";";
                args += (i ? ", " : "") + a;
            }
            line += " r = (int)" + c.name + "(" + args + ");";
            emit("main", line);
        }
        emit("main", "    return r;");
        emit("main", "}");
    }

    std::vector<Shown> current_;
};

// The parts of the family whose differences are faults being mended
// elsewhere: their differences are counted and printed, not failed, until
// the part is taken off this list. The parts: "stops" (the variables of
// the stop's own frame), "callers" (every frame of the chain above it),
// "unused static", "unused local", "unused parameter" (variables and
// parameters that nothing uses), "entry" (every
// instruction of a function's entry and frame set-up), "entry handler"
// (a handler raised there) and "nested actions" (events whose actions
// raise interrupts inside one another).
const std::set<std::string> kKnownParts = {};

class ValueFamily : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        headless.runbound = 1000000;
    }
    // A fresh debugger, whose runs are bounded as the first one's (a run
    // past main's end would never stop).
    void restart() {
        stopengine();
        startengine();
        headless.runbound = 1000000;
    }

    // What x shows of an expression after " = ", or the whole output (and
    // the error it reported) when it shows no value.
    std::string value(const std::string& expr, bool real) {
        shown();
        headless.boxes.clear();
        docmd((std::string("x ") + (real ? "" : "/d ") + expr).c_str(), 1);
        std::string out = lflines(shown());
        std::size_t at = out.find(" = ");
        if (at == std::string::npos) {
            for (const std::string& box : headless.boxes) out += box;
            return "[" + out + "]";
        }
        std::size_t end = out.find('\n', at);
        return out.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
    }

    // What each part compared and how many differed, with the first
    // differences of a known part.
    struct Tally {
        int compared = 0, differed = 0;
        std::vector<std::string> examples;
    };
    static inline std::map<std::string, Tally> tally;

    // Every comparison is made (a difference does not end the run), so
    // that each part's count says what it finds.
    static void compare(const std::string& part, const std::string& shownvalue, const std::string& expected,
                        const std::string& what) {
        Tally& t = tally[part];
        ++t.compared;
        if (shownvalue == expected) return;
        if (t.differed++ < 5) t.examples.push_back(what + ": shows " + shownvalue + ", recorded " + expected);
    }

    // Every variable of the stop in the selected frame that the lines
    // before its line gave a value against its mirror; with `half` set
    // (the line may be half done) those of its own line aside. Returns the
    // number compared.
    int check(const Generator& g, const std::string& where, bool half, const std::string& part) {
        const FrameNode* f = curframe;
        if (!f || !f->func || f->line == 0 || f->line > g.lines.size()) return 0;
        const Generator::Line& line = g.lines[f->line - 1];
        if (line.function != f->func->name) return 0;
        std::vector<Shown> shown = line.before;
        if (line.function != "main") shown.insert(shown.end(), g.globals.begin(), g.globals.end());
        std::set<std::string> own;
        for (const Shown& s : line.own) own.insert(s.expr);
        int n = 0;
        for (const Shown& s : shown) {
            if (half && own.count(s.expr)) continue;
            std::string what = where + ", " + f->func->name + " line " + std::to_string(f->line) + ": " + s.expr;
            const std::string& in = s.part.empty() ? part : s.part;
            if (s.anyvalue) {
                std::string v = value(s.expr, s.real);
                bool some = v.empty() || v[0] != '[' || v.find("has no storage") != std::string::npos;
                compare(in, some ? "shown" : v, "shown", what);
            } else {
                compare(in, value(s.expr, s.real), value(s.mirror, s.real), what);
            }
            ++n;
        }
        return n;
    }

    // The variables of every frame of the chain above the selected one
    // (each caller stands in the line of its call), up to the bottom;
    // the top frame is selected again at the end.
    int callers(const Generator& g, const std::string& where, const std::string& part = "callers") {
        int n = 0;
        for (int depth = 1; curframe && curframe->next && depth < 16; ++depth) {
            docmd("move /u", 1);
            n += check(g, where + " from " + std::to_string(depth) + " frames up", true, part);
        }
        docmd("move /b", 1);
        return n;
    }

    // Whether the PC stands where a line of the top frame starts (a stop
    // of the run, every line having its breakpoint).
    static bool atlinestart() {
        DebugEntry* e = entryat(getpc());
        return topframe && e && (reckind(e, DBG_LINE) || reckind(e, DBG_FUNCSTART));
    }
    static bool atfunctionstart() {
        DebugEntry* e = entryat(getpc());
        return topframe && e && reckind(e, DBG_FUNCSTART) && std::string(topframe->func->name) != "main";
    }

    // Enters the timer's handler raised where the run stands, and stops on
    // its line with its frame set up: false when it did not get there.
    static bool intohandler() {
        docmd("int @0xffe6", 1);
        for (int i = 0; i < 4 && topframe && !(intimer() && (topframe->fixed & 1)); ++i) docmd("s", 1);
        return intimer() && topframe->next;
    }

    // From a function's header stop, every instruction of its entry and
    // frame set-up by si, to the next line start (which is the next stop):
    // at each, the function's parameters and the callers' frames, and again
    // from a handler raised there, which is then left by si to the place it
    // interrupted.
    int entry(const Generator& g, const std::string& where) {
        int n = 0;
        for (int i = 1; i < 200 && topframe; ++i) {
            docmd("si", 1);
            if (!topframe || atlinestart()) break;
            std::string at = where + " si " + std::to_string(i);
            n += check(g, at, false, "entry") + callers(g, at);
            uint16_t pc = getpc();
            FrameNode* frame = topframe;
            if (intohandler()) {
                n += callers(g, at + " under the handler", "entry handler");
                for (int k = 0; k < 200 && topframe && !(getpc() == pc && topframe == frame); ++k) docmd("si", 1);
            }
            if (curframe != topframe) docmd("move /b", 1);
        }
        return n;
    }

    // Runs from the start through every breakpoint, checking each stop's
    // variables and those of its callers' frames; with `handlers` also
    // those of the frame that a handler interrupted there, at the line's
    // start or a few instructions in (the handler is left by finish, which
    // stops at the next line start: that is the next stop), and every
    // instruction of each function's entry. Returns the places of the
    // stops.
    std::vector<std::string> everystop(const Generator& g, const std::string& pass, bool handlers, std::mt19937& rng,
                                       int& compared, const std::string& part = "stops") {
        docmd("reset", 1);
        docmd("g", 1);
        std::vector<std::string> places;
        for (int stops = 0; stops < 1000 && topframe; ++stops) {
            std::string where = pass + " stop " + std::to_string(stops);
            places.push_back(std::string(topframe->func->name) + ":" + std::to_string(topframe->line));
            compared += check(g, where, false, part) + callers(g, where);
            if (handlers && atfunctionstart()) {
                compared += entry(g, where);
                if (atlinestart()) continue;
            } else if (handlers) {
                int into = static_cast<int>(rng() % 4);
                if (into) docmd(("si " + std::to_string(into)).c_str(), 1);
                if (intohandler()) {
                    docmd("move /u", 1);
                    compared += check(g, where + " under the handler +" + std::to_string(into), true, part);
                    docmd("move /b", 1);
                    docmd("finish", 1);
                }
                if (atlinestart()) continue;
            }
            docmd("g", 1);
            // (The run past main's end meets the bound: it leaves C.)
            if (topframe)
                compare(part, headless.sincestop < headless.runbound ? "ended" : "met the bound", "ended",
                        where + ": the run to the next stop");
        }
        return places;
    }
    static bool intimer() { return topframe && std::string(topframe->func->name) == "timer"; }

    // Watchpoints whose actions raise interrupts: rtick's counting line
    // raises the timer's (taken inside rtick, which enables them), and an
    // instruction inside a few lines of the functions raises rtick's, or
    // rtick's and the timer's at once.
    void nestedactions(const Generator& g, std::mt19937& rng) {
        docmd(("w f.c:" + std::to_string(g.rtickline) + " {int @0xffe6}").c_str(), 1);
        std::vector<int> candidates;
        for (std::size_t l = 0; l < g.lines.size(); ++l)
            if (!g.lines[l].function.empty() && !g.lines[l].own.empty()) candidates.push_back(static_cast<int>(l + 1));
        for (int k = 0; k < 3 && !candidates.empty(); ++k) {
            int line = candidates[rng() % candidates.size()];
            int32_t from = lineaddr("f.c", static_cast<uint32_t>(line), ANYCOLUMN);
            if (from <= 0) continue;
            std::string text;
            uint16_t length = decinstr(static_cast<uint16_t>(from), DEC_TEXT, &text);
            auto inside = static_cast<uint16_t>(from + length);
            DebugEntry* e = entryat(inside);
            if (length == NOINSTR || (e && (reckind(e, DBG_LINE) || reckind(e, DBG_FUNCSTART)))) continue;
            char command[64];
            std::snprintf(command, sizeof command, "w @0x%x {%s}", static_cast<unsigned>(inside),
                          k == 0 ? "int @0xfff0; int @0xffe6" : "int @0xfff0");
            docmd(command, 1);
        }
        shown();
    }
};

TEST_F(ValueFamily, EveryVariableInScopeShowsWhatTheProgramRecorded) {
    const char* count = std::getenv("VY_VALUE_PROGRAMS");
    const char* seedtext = std::getenv("VY_VALUE_SEED");
    int programs = count ? std::atoi(count) : 2;
    uint32_t seed = seedtext ? static_cast<uint32_t>(std::strtoul(seedtext, nullptr, 0)) : std::random_device{}();
    int cases = 0;
    for (int p = 0; p < programs && !HasFailure(); ++p) {
        uint32_t s = seed + static_cast<uint32_t>(p);
        SCOPED_TRACE("VY_VALUE_SEED=" + std::to_string(s));
        Generator g(s);
        g.make();
        write("f.c", g.program);
        if (const char* keep = std::getenv("VY_VALUE_KEEP")) std::ofstream(keep, std::ios::binary) << g.program;
        ASSERT_EQ(std::system(("'" + std::string(VY_BIN_DIR) + "/cc11' -x -link -o prog.h11 f.c >cc.txt 2>&1").c_str()), 0)
            << read("cc.txt") << g.program;
        run("load prog.h11\n");
        ASSERT_FALSE(LoadFailed);
        for (std::size_t l = 0; l < g.lines.size(); ++l)
            if (!g.lines[l].function.empty()) docmd(("b f.c:" + std::to_string(l + 1)).c_str(), 1);
        shown();

        // Every stop, each with a handler that interrupted it; then every
        // stop again after the session was saved and read back into a
        // fresh debugger.
        int compared = 0;
        std::mt19937 rng(s);
        int stops = static_cast<int>(everystop(g, "run", true, rng, compared).size());
        EXPECT_GT(stops, 20);
        SessionSnapshot snapshot;
        snapshot.program = "prog.h11";
        std::vector<ProfileValue> values = sessionvalues(snapshot, 1);
        restart();
        struct Reader : SessionFrame {
            std::map<std::string, std::string> file;
            std::string value(const char* section, const char* key, const char* initial) override {
                auto at = file.find(std::string(section) + "/" + key);
                return at == file.end() ? initial : at->second;
            }
            void run(const std::string& line, int user) override { doblock(line.c_str(), user); }
            void tile(int) override {}
            void placeframe(const WindowRect&) override {}
            void placewindow(int, const WindowRect*) override {}
            void closememories() override {}
            void creatememory(const MemoryLine&) override {}
        } reader;
        for (const ProfileValue& v : values) reader.file[v.section + "/" + v.key] = v.value;
        ASSERT_TRUE(readsession(reader, "f.ssn", 1));
        ASSERT_FALSE(LoadFailed);
        std::vector<std::string> places = everystop(g, "after the session", false, rng, compared);
        EXPECT_GT(places.size(), 20u);
        // Once more with events whose actions raise interrupts inside one
        // another: the same stops as that run, the same values.
        nestedactions(g, rng);
        std::vector<std::string> nested = everystop(g, "nested actions", false, rng, compared, "nested actions");
        compare("nested actions", value("rticks", false) != "0" && value("ticks", false) != "0" ? "ran" : "did not run",
                "ran", "the handlers that the actions raised");
        std::size_t first = 0;
        while (first < nested.size() && first < places.size() && nested[first] == places[first]) ++first;
        auto at = [](const std::vector<std::string>& v, std::size_t i) { return i < v.size() ? v[i] : "the end"; };
        compare("nested actions", nested == places ? "the same stops" : "stop " + std::to_string(first) + " at " + at(nested, first),
                nested == places ? "the same stops" : at(places, first), "the stops of the run with nested actions");
        cases += stops;
        RecordProperty("compared" + std::to_string(p), compared);
        restart();
    }
    std::printf("value family: %d programs, %d stops each checked, under a handler and after the session\n", programs, cases);
    for (const auto& [part, t] : tally) {
        std::printf("  %-15s %7d compared, %5d differed%s\n", part.c_str(), t.compared, t.differed,
                    kKnownParts.count(part) ? " (known)" : "");
        std::string examples;
        for (const std::string& e : t.examples) examples += "\n    " + e;
        if (kKnownParts.count(part)) std::printf("%s\n", examples.substr(std::min<std::size_t>(1, examples.size())).c_str());
        else if (t.differed) ADD_FAILURE() << "[" << part << "] " << t.differed << " of " << t.compared << " differed:" << examples;
    }
}

}  // namespace
}  // namespace vy
