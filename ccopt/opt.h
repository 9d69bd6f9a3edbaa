// ccopt: the 68HC11 peephole optimiser. It reads the assembly text that the
// code generator writes, one function (chunk) at a time, into a doubly
// linked list of lines, applies the rules of its mnemonic table until a whole
// pass changes nothing, and writes the chunk out again.
//
// The state of a run lives in one `Opt` object that every part takes; the
// files split the work as the design does: lines.cpp reads, classifies and
// writes lines, mnemonic_table.h holds the mnemonic table and tables.cpp
// its lookups and the operand helpers (the runtime-routine table, which the
// code generator shares, is support/runtime_routines), flow.cpp the labels,
// walks and the rule driver, and the rules live in rules_branch.cpp,
// rules_load.cpp and rules_arith.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ccopt/mnemonic_table.h"
#include "support/runtime_routines.h"

namespace ccopt {

// The registers (A, B, X, Y and SP), the data registers among them, and the
// registers with the four flags: what a value can live in.
constexpr std::uint16_t R_ALL = R_D | R_X | R_Y | R_SP;
constexpr std::uint16_t R_DATA = R_D | R_X | R_Y;
constexpr std::uint16_t R_STATE = R_ALL | F_ALL;

// Line kinds.
enum : std::uint16_t {
    K_LABEL = 0x8000,
    K_INSN = 0x4000,
    K_TEXT = 0x2000,
    K_BACK = 0x1000,  // instruction: its target stands at or before it
    K_FWD = 0x0800,   // instruction: its target stands after it
    K_LABELTEXT = 0x3800,
    K_KEEP = 0x0400,
    K_ROW = 0x03ff,
    K_MARKDEAD = 0x0002,
    K_MARKFLOW = 0x0001,
};

struct LineNode;

// What a label of the label chain holds beside its line: made for labels
// only, so that the lines of a chunk (most of them no label) stay small.
struct RefTable {
    int lineno = 0;                // the chunk's line number, until linking
    LineNode* chain_next = nullptr;
    LineNode* chain_prev = nullptr;
    std::vector<LineNode*> refs;   // referrers: instructions and dc.w/dc.l lines
};

struct LineNode {
    LineNode* next = nullptr;
    LineNode* prev = nullptr;
    LineNode* link = nullptr;  // instruction: its target label
    std::uint16_t kind = 0;
    std::uint16_t uses = 0;     // label: the mask recorded by the dead walk
    std::uint16_t effects = 0;
    bool table = false;         // label: in the label chain (owns a referrer table)
    std::string text;  // label "name:"; instruction: operand; other: the line
    std::unique_ptr<RefTable> reftable;  // label: made at its first use

    RefTable& tab() {
        if (!reftable) reftable = std::make_unique<RefTable>();
        return *reftable;
    }
    bool is_label() const { return kind & K_LABEL; }
    bool is_insn() const { return kind & K_INSN; }
    bool is_text() const { return kind & K_TEXT; }
    bool kept() const { return kind & K_KEEP; }
    int row() const { return kind & K_ROW; }
    // The label's name, without the colon.
    std::string_view name() const { return std::string_view(text).substr(0, text.size() - 1); }
};

// ------------------------------------------------------------ the tables

int findmnem(std::string_view word);
const MnemonicRow& mnemrow(std::uint16_t kind);
void libcall(Opt& o, LineNode* line);
bool isimm(std::string_view operand);
std::string bumpopnd(std::string_view operand, int mode);
int condindex(std::uint16_t kind);

// ------------------------------------------------------------- the run

struct Options {
    bool comments = false;    // -c: keep removed instructions as comments
    std::string disable;      // -d: rule codes switched off
    bool stats = false;       // -v
    bool qvnolo = false;      // QVNOLO in the environment
};

struct Opt {
    Options opts;
    std::uint8_t noopt[26] = {};  // rule-disable table

    // The current chunk.
    LineNode* head = nullptr;
    LineNode* tail = nullptr;
    LineNode* chain = nullptr;  // the label chain
    std::size_t lines = 0;      // nodes in the list
    const char* rule = "";      // current rule code
    int phase = 0;              // 0, 1 (late phase asked for), -1 (late phase)
    bool ytox = false;      // the chunk holds "YTOX:"
    bool ytox_off = false;  // a kept line or a runtime call switched it off
    int pending_marks = 0;       // K_MARKFLOW, K_MARKDEAD: marks of those walks are set
    LineNode* pending[16] = {};  // pending set of the backward walk
    std::uint16_t pending_used = 0;
    bool single_mark = false;    // previnsn marks single-referrer labels
    long walk_budget = 0;        // steps left to the backward walk of one rule call
    std::vector<LineNode*> marked_flow, marked_dead;  // labels with visit marks
    LineNode* resume = nullptr;  // where the label pass goes on: a label that leaves the chain passes it on

    // The whole run.
    std::unordered_set<std::string> direct_page;  // names of direct-page symbols
    std::unordered_map<std::string, std::int32_t> equates;  // "_name: equ n" of the input
    long destructions = 0;
    long modifications = 0;
    int banner = 2;
    int label_counter = 0;
    bool end_of_input = false;

    // Reading: the next line of the input without its line end, false at the end.
    std::function<bool(std::string&)> readline;
    // Writing: one output line without its line end.
    std::function<void(std::string_view)> writeline;

    ~Opt();
};

// lines.cpp
LineNode* mkline(Opt& o, std::string_view text);
LineNode* killline(Opt& o, LineNode* line);
LineNode* linsert(Opt& o, LineNode* after, LineNode* node);
LineNode* lmove(Opt& o, LineNode* node, LineNode* after);
void unlink(Opt& o, LineNode* node);
// Takes a branch out of its target's referrers; a target left without any
// is removed (or, when kept, turns into text).
void droplink(Opt& o, LineNode* line);
// A kept label that lost its last referrer leaves the label chain. It is
// written as it stands and, like a label before a function's first
// marker, still ends the walks: a call or another file may reach it.
void unlabel(Opt& o, LineNode* label);
std::string linetext(const LineNode* line);
void freechunk(Opt& o);
std::size_t parseopnd(std::string_view operand, std::uint16_t& uses);
void prescan_line(Opt& o, std::string_view line, bool& in_dp, std::vector<std::string>& user_dp);
int readchunk(Opt& o);
void writechunk(Opt& o);
bool isdirect(const Opt& o, std::string_view operand);
// A new instruction line "mnemonic operand" (the rules' way of making lines).
LineNode* newinsn(Opt& o, int row, std::string_view operand);
// Gives an instruction another row (and its words) and operand.
void setinsn(Opt& o, LineNode* line, int row, std::string_view operand);
void setinsn(Opt& o, LineNode* line, int row);

// flow.cpp
void setnoopt(Opt& o, std::string_view text);
void optchunk(Opt& o);
void linkrefs(Opt& o);
bool mergelabels(Opt& o);
void usehints(Opt& o);
void ytox(Opt& o);
// Modes of the forward walk, or'ed.
enum WalkMode : int {
    W_FLOW = 0,          // along the flow: a jump is followed, an end of flow ends the walk
    W_STRAIGHT = 0x0001, // a label ends the walk (null), and a jump is followed only into code
                         // that no other path reaches
    W_SHARED = 0x0100,   // with W_STRAIGHT: a jump is followed into shared code too
    W_TEXT = 0x4000,     // text order only: no jump is followed, an end of flow does not stop
    W_LABELS = 0x8000,   // a label met is returned, and so is the target of a jump followed
};
LineNode* nextinsn(Opt& o, LineNode* line, int mode);
LineNode* previnsn(Opt& o, LineNode* line, bool follow);
LineNode* poplabel(Opt& o, int reset);
bool pushlabel(Opt& o, LineNode* line);
bool isdead(Opt& o, LineNode* line, std::uint16_t mask);
LineNode* newlabel(Opt& o, LineNode* before, int count);
void findlabel(Opt& o, LineNode* line);
void clrmarks(Opt& o, int mask);
void forgetmarks(Opt& o, LineNode* label);  // before a label is deleted
void newcall(Opt& o);  // the state the driver clears before each rule call
// The codes of the rules, each once: the label rules, then those of the
// mnemonic table in its order.
std::vector<std::string> rulecodes();
void dropref(LineNode* label, LineNode* line);
// True when the rule `code` may run now: sets the current rule code and
// tests the disable table.
bool rulestart(Opt& o, const char* code);
// For a late rule: true in the late phase; otherwise asks for it.
bool late(Opt& o);
bool fallsthrough(const LineNode* line);
// True when only jumps reach the label: the line before it is an
// instruction that does not fall through (no other label, not the
// function's entry).
bool nofallin(const LineNode* label);
LineNode* previnsn_text(LineNode* line);  // previous instruction in text order
LineNode* nextinsn_text(LineNode* line);  // next instruction in text order
bool isdata(const LineNode* line);        // a dc/ds/fcb line

// numjoin.cpp: a signed decimal number between a prefix and a suffix.
std::string num_join(std::string_view prefix, std::int32_t number, std::string_view suffix);

// The rules.
bool rule_B4(Opt& o, LineNode* label);
bool rule_M1(Opt& o, LineNode* label);
bool rule_M2(Opt& o, LineNode* label);
bool rule_F0(Opt& o, LineNode* label);

// optmain.cpp
[[noreturn]] void optfatal(const char* message, std::string_view argument);
int optmain(int argc, char** argv);
// The whole optimisation of a text, as the program does it for a file.
std::string optimize_text(std::string_view input, const Options& options, long* destructions = nullptr,
                          long* modifications = nullptr);

}  // namespace ccopt

