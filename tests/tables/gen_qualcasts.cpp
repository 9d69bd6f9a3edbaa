// Writes the generated qualifier-cast tests: corpus programs (tests/
// corpus's harness.h) run as the table tests are (run_tables.sh, under the
// simulator's ABI check), and programs that must stop (stops/, checked by
// stops.sh): a cast that adds or drops `const` or `volatile` has the cast's
// type, so a store through a cast that drops `const` compiles and stores,
// and one through a cast that adds it is "const assignment".
//
//   gen_qualcasts qualcasts [CASES|all] DIR
//
// A pointer case is a change of qualifiers (const or volatile, added or
// dropped, at the pointer, at the pointed-to type or at both), a pair of
// pointed-to types (the operand's and the cast's: the same type, or the
// other signedness of a char, short or long), the operand (a local, a
// parameter, a call's result, `p + zero`: lvalues and rvalues) and a use
// of the cast (a read through it, a store, a compound assignment, a
// postfix ++ with its value used, the cast indexed, and for a structure
// its member). A value case casts a scalar (a local or an expression) to a
// type with qualifiers added or dropped: (const u8)x of 300 is 44.
//
// A store of any kind through a cast whose pointed-to type is const goes
// into a program of stops/, each such line marked with the diagnostic it
// must give; everything else runs, and the host compiler gives the
// expected values.
//
// The first round, the default, takes every change of qualifiers with
// every use of a pointer once, the types and operands in turn, and each
// pair of scalar types once, the qualifier change in turn; later rounds
// move the types and operands on, and "all" has every combination. The
// programs are written to DIR as qualcasts_NN.c and stops/qualcasts_NN.c.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "generator_args.h"

namespace {

constexpr int kCasesPerProgram = 64;  // the first round's cases that run: one program

// Pointed-to types: the object's (operand's) and the cast's, of one size.
struct TypePair {
    const char* object;
    const char* cast;
};
const TypePair kPairs[] = {
    {"u8", "u8"},   {"u8", "i8"},   {"i8", "u8"},   {"i16", "i16"}, {"u16", "i16"}, {"i16", "u16"},
    {"i32", "u32"}, {"u32", "i32"}, {"f32", "f32"}, {"f64", "f64"}, {"hold", "hold"},
};
constexpr int kPairCount = sizeof kPairs / sizeof kPairs[0];

// The object's first value and a value to store, by type.
struct Values {
    const char* type;
    const char* first;
    const char* store;
};
const Values kValues[] = {
    {"u8", "200", "77"},          {"i8", "-56", "-77"},      {"u16", "40000U", "1234"},
    {"i16", "-25536", "-1234"},   {"u32", "0xF0000001UL", "0x12345678UL"},
    {"i32", "-268435455L", "305419896L"}, {"f32", "1.5f", "-0.25f"}, {"f64", "-2.25", "6.5"},
};

const Values& values_of(const std::string& type) {
    for (const Values& v : kValues)
        if (type == v.type) return v;
    return kValues[3];  // a structure's member is an i16
}

enum Position { AT_POINTER, AT_POINTEE, AT_BOTH, kPositionCount };
const char* const kPositionNames[] = {"at the pointer", "at the pointed-to type", "at both"};

struct Change {
    const char* qualifier;
    int position;
    bool add;
};
// const and volatile, each added and dropped at each position.
std::vector<Change> changes() {
    std::vector<Change> c;
    for (const char* q : {"const", "volatile"})
        for (bool add : {true, false})
            for (int p = 0; p < kPositionCount; ++p) c.push_back({q, p, add});
    return c;
}

enum Operand { LOCAL, PARAMETER, CALL, PLUS_ZERO, kOperandCount };
const char* const kOperandNames[] = {"a local", "a parameter", "a call", "p + zero"};

enum Use { READ, STORE, COMPOUND, POSTFIX, INDEX, kUseCount };
const char* const kUseNames[] = {"read", "store", "compound assignment", "postfix ++ used", "indexed"};

struct PointerCase {
    Change change;
    int pair, operand, use;
};

// Scalar casts: a value of one type cast to another, the qualifier added
// to the cast or dropped from the operand.
struct ScalarPair {
    const char* from;
    const char* to;
    const char* value;
};
const ScalarPair kScalars[] = {
    {"i16", "u8", "300"},      {"u8", "i8", "200"},        {"i32", "i16", "70000L"}, {"u16", "i16", "40000U"},
    {"i16", "f32", "-3"},      {"f64", "i16", "-7.75"},    {"u32", "i32", "0xF0000001UL"},
    {"i8", "u16", "-1"},       {"i16", "i16", "-5"},       {"f32", "f64", "0.75f"},
};
constexpr int kScalarCount = sizeof kScalars / sizeof kScalars[0];

struct ValueCase {
    const char* qualifier;  // "const", "volatile" or "const volatile"
    bool add;
    int pair;
    bool rvalue;
};

bool is_floating(const std::string& t) { return t == "f32" || t == "f64"; }

std::string report_of(const std::string& type, const std::string& x) {
    if (type == "f32") return "report_f32(" + x + ");\n";
    if (type == "f64") return "report_f64(" + x + ");\n";
    return "report(" + x + ");\n";
}

int reports_of(const std::string& type) { return type == "f64" ? 2 : 1; }

// A pointer case's text: a function, or in a program that stops, the
// function whose store lines must each give "const assignment".
class PointerWriter {
public:
    PointerWriter(const PointerCase& c, int n) : c_(c), n_(std::to_string(n)), pair_(kPairs[c.pair]) {}

    // A store through a cast to a const pointed-to type: a program that
    // stops.
    bool stops() const {
        return std::string(c_.change.qualifier) == "const" && c_.change.add && c_.change.position != AT_POINTER &&
               c_.use != READ;
    }

    std::string text() const {
        std::string O = pair_.object, head = "/* case " + n_ + ": " + c_.change.qualifier + " " +
                                               (c_.change.add ? "added " : "dropped ") +
                                               kPositionNames[c_.change.position] + ", " + O + " through (" + cast() +
                                               "), the operand " + kOperandNames[c_.operand] + ", " +
                                               kUseNames[c_.use] + " */\n";
        std::string params = c_.operand == PARAMETER ? operand_type() + "p" : "void";
        std::string body;
        if (c_.operand == LOCAL || c_.operand == PLUS_ZERO) body += "    " + operand_type() + "p = &o_" + O + "[0];\n";
        body += "    " + value_type() + " r = 0;\n";
        body += "    " + object(0) + " = " + first() + ";\n    " + object(1) + " = " + first() + ";\n";
        std::string mark = stops() ? " /*! error const assignment */" : "";
        std::string E = "(" + cast() + ")" + operand();
        std::string m = member();
        switch (c_.use) {
        case READ: body += "    r = (*" + E + ")" + m + ";\n"; break;
        case STORE: body += "    (*" + E + ")" + m + " = " + store() + ";" + mark + "\n"; break;
        case COMPOUND: body += "    (*" + E + ")" + m + " += " + store() + ";" + mark + "\n"; break;
        case POSTFIX: body += "    r = (*" + E + ")" + m + "++;" + mark + "\n"; break;
        default:
            body += "    (" + E + ")[one]" + m + " = " + store() + ";" + mark + "\n";
            body += "    r = (" + E + ")[zero]" + m + ";\n";
            break;
        }
        if (!stops()) {
            body += "    " + report_of(value_type(), "r");
            body += "    " + report_of(value_type(), object(0) + "");
            body += "    " + report_of(value_type(), object(1) + "");
        }
        return head + "void t" + n_ + "(" + params + ")\n{\n" + body + "}\n\n";
    }

    std::string call() const {
        return "t" + n_ + "(" + (c_.operand == PARAMETER ? std::string("&o_") + pair_.object + "[0]" : "") + ");";
    }
    int reports() const { return 3 * reports_of(value_type()); }

    // The getter that a call operand names: type, qualifier of the
    // pointed-to type.
    std::string getter() const { return c_.operand == CALL ? getter_name() : ""; }
    std::string getter_text() const {
        return pointee(false) + " *" + getter_name() + "(void)\n{\n    return &o_" + pair_.object + "[0];\n}\n\n";
    }

private:
    const PointerCase& c_;
    std::string n_;
    const TypePair& pair_;

    bool at_pointer() const { return c_.change.position != AT_POINTEE; }
    bool at_pointee() const { return c_.change.position != AT_POINTER; }
    std::string q() const { return c_.change.qualifier; }

    // The pointed-to type of the operand (cast == false) or of the cast,
    // with the qualifier where this case has it.
    std::string pointee(bool cast) const {
        std::string t = cast ? pair_.cast : pair_.object;
        if (t == "hold") t = "struct hold";
        bool has = at_pointee() && c_.change.add == cast;
        return has ? q() + " " + t : t;
    }
    std::string top(bool cast) const { return at_pointer() && c_.change.add == cast ? " " + q() : ""; }
    std::string operand_type() const { return pointee(false) + " *" + top(false) + (top(false).empty() ? "" : " "); }
    std::string cast() const { return pointee(true) + " *" + top(true); }
    std::string getter_name() const {
        std::string qual = at_pointee() && !c_.change.add ? std::string("_") + c_.change.qualifier : "";
        return std::string("get_") + pair_.object + qual;
    }
    std::string operand() const {
        switch (c_.operand) {
        case CALL: return getter_name() + "()";
        case PLUS_ZERO: return "(p + zero)";
        default: return "p";
        }
    }
    std::string member() const { return pair_.object == std::string("hold") ? ".m" : ""; }
    // The type of what the cast reads: the cast's pointed-to type, or the
    // member's.
    std::string value_type() const { return pair_.cast == std::string("hold") ? "i16" : pair_.cast; }
    std::string object(int i) const { return "o_" + std::string(pair_.object) + "[" + std::to_string(i) + "]" + member(); }
    std::string first() const { return values_of(member().empty() ? pair_.object : "i16").first; }
    std::string store() const { return values_of(value_type()).store; }
};

class ValueWriter {
public:
    ValueWriter(const ValueCase& c, int n) : c_(c), n_(std::to_string(n)), pair_(kScalars[c.pair]) {}

    std::string text() const {
        std::string from = pair_.from, to = pair_.to;
        std::string source = c_.add ? from : std::string(c_.qualifier) + " " + from;
        std::string cast = c_.add ? std::string(c_.qualifier) + " " + to : to;
        std::string x = c_.rvalue ? (is_floating(from) ? "(x + zero)" : "(" + from + ")(x + zero)") : "x";
        std::string head = "/* case " + n_ + ": " + c_.qualifier + (c_.add ? " added" : " dropped") + ", (" + cast +
                           ")" + (c_.rvalue ? " of an expression" : " of a local") + " of type " + from + " */\n";
        std::string body = "    " + source + " x = " + pair_.value + ";\n    " + to + " r;\n";
        body += "    r = (" + cast + ")" + x + ";\n";
        body += "    " + report_of(to, "r");
        return head + "void t" + n_ + "(void)\n{\n" + body + "}\n\n";
    }
    std::string call() const { return "t" + n_ + "();"; }
    int reports() const { return reports_of(pair_.to); }

private:
    const ValueCase& c_;
    std::string n_;
    const ScalarPair& pair_;
};

// Round r gives the k-th pointer pairing (change, use) the pair of types
// (k + r) mod 11 and the operand (k + r / 11) mod 4; "all" has every
// pairing with every pair and operand. The value cases: each pair of
// scalars once in the first round, the qualifier change and the operand
// form in turn; "all" has every change of every pair in both forms.
void cases_of(long count, std::vector<PointerCase>& pointers, std::vector<ValueCase>& values) {
    std::vector<Change> ch = changes();
    int pairings = static_cast<int>(ch.size()) * kUseCount;
    long total = 0;
    auto room = [&] { return count < 0 || total < count; };
    if (count == tables::FIRST_ROUND) {
        for (int k = 0; k < pairings; ++k)
            pointers.push_back({ch[static_cast<std::size_t>(k / kUseCount)], k % kPairCount, k % kOperandCount,
                                k % kUseCount});
    } else {
        for (int round = 0; round < kPairCount * kOperandCount; ++round)
            for (int k = 0; k < pairings && room(); ++k, ++total) {
                int pair = (k + round) % kPairCount, operand = (k + round / kPairCount) % kOperandCount;
                pointers.push_back({ch[static_cast<std::size_t>(k / kUseCount)], pair, operand, k % kUseCount});
            }
    }
    const char* qualifiers[] = {"const", "volatile", "const volatile"};
    if (count == tables::FIRST_ROUND) {
        for (int pair = 0; pair < kScalarCount; ++pair)
            values.push_back({qualifiers[pair % 3], pair % 2 == 0, pair, pair % 4 >= 2});
        return;
    }
    for (const char* q : qualifiers)
        for (bool add : {true, false})
            for (int pair = 0; pair < kScalarCount; ++pair)
                for (bool rvalue : {false, true}) {
                    if (!room()) return;
                    values.push_back({q, add, pair, rvalue});
                    ++total;
                }
}

std::string globals(const std::set<std::string>& getters, const std::vector<PointerWriter>& writers) {
    std::string g = "i16 zero = 0, one = 1;\nstruct hold {\n    u8 pad;\n    i16 m;\n};\n";
    for (const char* t : {"u8", "i8", "u16", "i16", "u32", "i32", "f32", "f64"})
        g += std::string(t) + " o_" + t + "[2];\n";
    g += "struct hold o_hold[2];\n\n";
    std::set<std::string> done;
    for (const PointerWriter& w : writers)
        if (!w.getter().empty() && getters.count(w.getter()) && done.insert(w.getter()).second) g += w.getter_text();
    return g;
}

// One program of pointer writers (and value writers), with main calling
// each function; a program that stops has no main's calls to run.
std::string program(const std::string& what, const std::vector<PointerWriter>& p, const std::vector<ValueWriter>& v,
                    bool runs) {
    std::set<std::string> getters;
    for (const PointerWriter& w : p)
        if (!w.getter().empty()) getters.insert(w.getter());
    std::string text = "/* Generated by gen_qualcasts (" + what + "). */\n#include \"harness.h\"\n\n" + globals(getters, p);
    std::string calls;
    int n = 0;
    for (const PointerWriter& w : p) text += w.text(), calls += "    " + w.call() + "\n", ++n;
    for (const ValueWriter& w : v) text += w.text(), calls += "    " + w.call() + "\n", ++n;
    text += "int main(void)\n{\n" + (runs ? calls : std::string()) + "    VY_END();\n}\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    tables::GeneratorArgs args = tables::generator_args(argc, argv, "gen_qualcasts", "qualcasts");
    std::string dir = args.dir;
    std::vector<PointerCase> pointers;
    std::vector<ValueCase> values;
    cases_of(args.count, pointers, values);

    // Numbered in one sequence: pointer cases, then value cases.
    std::vector<PointerWriter> runs, stops;
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        PointerWriter w(pointers[i], static_cast<int>(i));
        (w.stops() ? stops : runs).push_back(w);
    }
    std::vector<ValueWriter> value_writers;
    for (std::size_t i = 0; i < values.size(); ++i)
        value_writers.emplace_back(values[i], static_cast<int>(pointers.size() + i));

    std::error_code ec;
    std::filesystem::create_directories(dir + "/stops", ec);
    int programs = 0, stop_programs = 0;
    std::size_t all = runs.size() + value_writers.size();
    for (std::size_t first = 0; first < all; first += kCasesPerProgram) {
        std::size_t end = std::min(all, first + kCasesPerProgram);
        std::vector<PointerWriter> p;
        std::vector<ValueWriter> v;
        for (std::size_t i = first; i < end; ++i) {
            if (i < runs.size()) p.push_back(runs[i]);
            else v.push_back(value_writers[i - runs.size()]);
        }
        char name[40];
        std::snprintf(name, sizeof name, "/qualcasts_%02d.c", ++programs);
        tables::write_text(dir + name, program("cases that run", p, v, true), "gen_qualcasts");
    }
    for (std::size_t first = 0; first < stops.size(); first += kCasesPerProgram) {
        std::size_t end = std::min(stops.size(), first + kCasesPerProgram);
        std::vector<PointerWriter> p(stops.begin() + static_cast<long>(first), stops.begin() + static_cast<long>(end));
        char name[40];
        std::snprintf(name, sizeof name, "/stops/qualcasts_%02d.c", ++stop_programs);
        tables::write_text(dir + name, program("stores that must stop", p, {}, false), "gen_qualcasts");
    }
    std::cout << pointers.size() + values.size() << " cases (" << stops.size() << " that stop) in " << programs + stop_programs
              << " programs\n";
    return 0;
}
