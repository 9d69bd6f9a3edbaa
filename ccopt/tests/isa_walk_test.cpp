// The three readings of the 68HC11 instruction set walked together: the
// assembler's opcode rows, the debugger's opcode table (decoder, simulator
// and line assembler) and the optimiser's register words. What the
// assembler encodes decodes back to itself; every optimiser row is an
// instruction of the table or a named pseudo-instruction, and what the
// simulator sees an instruction read and change, the optimiser's words say
// it reads and changes. The outside disassembler (binutils' m68hc11-objdump)
// reads the assembler's bytes as the debugger does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ccasm/opcodes.h"
#include "ccopt/opt.h"
#include "ccopt/tests/sim_harness.h"
#include "debugger/target/console_services.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/opcode_table.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"

namespace {

// An addressing mode as both tables can say it.
enum class Mode { INH, DIR, EXT, INDX, INDY, IMM8, IMM16, REL, BIT_DIR, BIT_X, BIT_Y, BRBIT_DIR, BRBIT_X, BRBIT_Y };

const char* name_of(Mode m) {
    static const char* const names[] = {"inherent", "direct",   "extended",     "indexed x",    "indexed y",
                                        "imm8",     "imm16",    "relative",     "bit direct",   "bit x",
                                        "bit y",    "brbit direct", "brbit x", "brbit y"};
    return names[static_cast<int>(m)];
}

Mode asm_mode(uint8_t mode) {
    switch (mode) {
    case ccasm::MODE_DIR: return Mode::DIR;
    case ccasm::MODE_EXT: return Mode::EXT;
    case ccasm::MODE_INDX: return Mode::INDX;
    case ccasm::MODE_INDY: return Mode::INDY;
    case ccasm::MODE_IMM8: return Mode::IMM8;
    case ccasm::MODE_IMM16: return Mode::IMM16;
    case ccasm::MODE_REL: return Mode::REL;
    case ccasm::MODE_BIT_DIR: return Mode::BIT_DIR;
    case ccasm::MODE_BIT_X: return Mode::BIT_X;
    case ccasm::MODE_BIT_Y: return Mode::BIT_Y;
    case ccasm::MODE_BRBIT_DIR: return Mode::BRBIT_DIR;
    case ccasm::MODE_BRBIT_X: return Mode::BRBIT_X;
    case ccasm::MODE_BRBIT_Y: return Mode::BRBIT_Y;
    default: return Mode::INH;
    }
}

Mode debugger_mode(uint8_t mode) {
    bool rel = mode & vy::REL, bit = vy::regnibble(mode) == (vy::R_BIT >> 4);
    switch (vy::addrmode(mode)) {
    case vy::DIR: return bit ? (rel ? Mode::BRBIT_DIR : Mode::BIT_DIR) : Mode::DIR;
    case vy::EXT: return Mode::EXT;
    case vy::INDX: return bit ? (rel ? Mode::BRBIT_X : Mode::BIT_X) : Mode::INDX;
    case vy::INDY: return bit ? (rel ? Mode::BRBIT_Y : Mode::BIT_Y) : Mode::INDY;
    case vy::IMM: return vy::wide(mode) ? Mode::IMM16 : Mode::IMM8;
    default: return rel ? Mode::REL : Mode::INH;
    }
}

struct Row {
    std::string name;
    int prefix, opcode;
    Mode mode;
    bool operator<(const Row& o) const {
        return std::tie(name, prefix, opcode, mode) < std::tie(o.name, o.prefix, o.opcode, o.mode);
    }
};

std::string text_of(const Row& r) {
    char t[80];
    std::snprintf(t, sizeof t, "%s %02x%s%02x %s", r.name.c_str(), r.prefix, r.prefix ? " " : "", r.opcode,
                  name_of(r.mode));
    return t;
}

std::vector<Row> assembler_rows() {
    std::vector<Row> rows;
    const ccasm::AsmOpcodeRow* t = ccasm::opcode_rows();
    for (int i = 1; i < ccasm::opcode_row_count(); ++i)
        if (t[i].mnemonic)
            rows.push_back({std::string(ccasm::mnemonic_name(t[i].mnemonic)), t[i].prefix, t[i].opcode, asm_mode(t[i].mode)});
    return rows;
}

std::set<Row> debugger_rows() {
    std::set<Row> rows;
    for (const vy::OpcodeRow& r : vy::optable)
        if (r.mnemonic)
            rows.insert({vy::mnemonics[r.mnemonic], vy::prefixbyte(vy::prefixslot(&r)), r.opcode, debugger_mode(r.mode)});
    return rows;
}

// The name the decoder shows for an alias: the first row of its opcode.
std::string shown(const std::string& name) {
    static const std::map<std::string, std::string> first = {{"bhs", "bcc"},   {"blo", "bcs"},   {"asl", "lsl"},
                                                             {"asla", "lsla"}, {"aslb", "lslb"}, {"asld", "lsld"}};
    auto it = first.find(name);
    return it == first.end() ? name : it->second;
}

TEST(InstructionSet, TheAssemblersRowsAreTheDebuggersTable) {
    std::vector<Row> ours = assembler_rows();
    std::set<Row> theirs = debugger_rows(), mine(ours.begin(), ours.end());
    EXPECT_EQ(mine.size(), ours.size()) << "a row twice in the assembler's table";
    for (const Row& r : mine) EXPECT_TRUE(theirs.count(r)) << "the assembler's " << text_of(r) << " is not the debugger's";
    for (const Row& r : theirs) EXPECT_TRUE(mine.count(r)) << "the debugger's " << text_of(r) << " is not the assembler's";
    std::set<std::string> names;
    for (int i = 1; i <= ccasm::MNEMONIC_COUNT; ++i) names.insert(std::string(ccasm::mnemonic_name(i)));
    for (int i = 1; i < vy::M_COUNT; ++i) EXPECT_TRUE(names.count(vy::mnemonics[i])) << vy::mnemonics[i];
    EXPECT_EQ(names.size(), static_cast<std::size_t>(vy::M_COUNT - 1));
}

// An operand of each mode, in the assembler's dialect (every address in
// the first 0x200 bytes); a relative target is the label "t", which the program
// places right after the instruction.
std::string operand(Mode m) {
    switch (m) {
    case Mode::DIR: return "0x12";
    case Mode::EXT: return ">0x0140";
    case Mode::INDX: return "5,x";
    case Mode::INDY: return "5,y";
    case Mode::IMM8: return "#0x5a";
    case Mode::IMM16: return "#0x1234";
    case Mode::REL: return "t";
    case Mode::BIT_DIR: return "0x12,#0x81";
    case Mode::BIT_X: return "5,x,#0x81";
    case Mode::BIT_Y: return "5,y,#0x81";
    case Mode::BRBIT_DIR: return "0x12,#0x81,t";
    case Mode::BRBIT_X: return "5,x,#0x81,t";
    case Mode::BRBIT_Y: return "5,y,#0x81,t";
    default: return "";
    }
}

// Every row of the assembler, one instruction each; a branch goes to the
// line after it, where every form stays short.
struct Program {
    std::vector<Row> rows;
    opttest::Assembled code;
};

Program every_row() {
    Program p;
    p.rows = assembler_rows();
    std::string text = "\tswitch\t.text\n\torg\t0x8000\n";
    int n = 0;
    for (const Row& r : p.rows) {
        std::string op = operand(r.mode), label = "t" + std::to_string(++n);
        std::size_t t = op.rfind('t');
        if (t != std::string::npos && t == op.size() - 1) op = op.substr(0, t) + label;
        text += "\t" + r.name + "\t" + op + "\n" + label + ":\n";
    }
    text += "\tnop\n\tend\n";
    p.code = opttest::assemble_text(text);
    return p;
}

class TargetMemory : public ::testing::Test {
protected:
    void SetUp() override {
        console.capture = true;
        vy::setservices(&console);
        vy::meminit();
    }
    void TearDown() override {
        vy::memclose();
        vy::setservices(nullptr);
    }
    vy::ConsoleServices console;
};

using Walk = TargetMemory;

TEST_F(Walk, WhatTheAssemblerEncodesDecodesToItself) {
    Program p = every_row();
    ASSERT_EQ(p.code.status, 0) << p.code.diagnostics;
    ASSERT_EQ(p.code.start, 0x8000u);
    for (std::size_t i = 0; i < p.code.bytes.size(); ++i)
        vy::wrbyte(static_cast<uint16_t>(0x8000 + i), static_cast<uint8_t>(p.code.bytes[i]));
    uint16_t at = 0x8000;
    for (const Row& r : p.rows) {
        std::string text;
        uint16_t length = vy::decodetext(at, vy::DEC_TEXT, &text);
        ASSERT_NE(length, vy::NOINSTR) << text_of(r) << " at " << at;
        std::istringstream words(text);
        std::string mnemonic, shown_operand;
        words >> mnemonic >> shown_operand;
        EXPECT_EQ(mnemonic, shown(r.name)) << text_of(r) << ": " << text;
        uint8_t first = vy::rdbyte(at);
        bool prefixed = vy::isprefix(first);
        const vy::OpcodeRow* d = vy::oprow(prefixed ? first : 0, vy::rdbyte(static_cast<uint16_t>(at + (prefixed ? 1 : 0))));
        ASSERT_NE(d, nullptr) << text_of(r);
        EXPECT_EQ(debugger_mode(d->mode), r.mode) << text_of(r) << ": " << text;
        EXPECT_EQ(prefixed ? first : 0, r.prefix) << text_of(r);
        // the operand's value as the decoder shows it
        std::string want;
        switch (r.mode) {
        case Mode::DIR: case Mode::BIT_DIR: case Mode::BRBIT_DIR: want = "<0x12"; break;
        case Mode::EXT: want = "0x0140"; break;
        case Mode::INDX: case Mode::BIT_X: case Mode::BRBIT_X: want = "5,x"; break;
        case Mode::INDY: case Mode::BIT_Y: case Mode::BRBIT_Y: want = "5,y"; break;
        case Mode::IMM8: want = "#0x5a"; break;
        case Mode::IMM16: want = "#0x1234"; break;
        default: break;
        }
        if (!want.empty()) EXPECT_EQ(shown_operand.substr(0, want.size()), want) << text_of(r) << ": " << text;
        if (r.mode >= Mode::BIT_DIR) EXPECT_NE(text.find(",0x81"), std::string::npos) << text_of(r) << ": " << text;
        if (r.mode == Mode::REL || r.mode >= Mode::BRBIT_DIR) {
            char next[8];
            std::snprintf(next, sizeof next, "0x%04x", at + length);
            EXPECT_NE(text.find(next), std::string::npos) << text_of(r) << ": " << text << ", not to " << next;
        }
        at = static_cast<uint16_t>(at + length);
    }
    EXPECT_EQ(at, 0x8000 + p.code.bytes.size() - 1) << "the bytes and the rows part ways";
}

// The optimiser's pseudo-instructions: the code generator's long branches
// (jbr and a jb form of each conditional branch), D pushed and pulled,
// B sign-extended into D, the debugger's marker and the register hints.
bool pseudo(const std::string& name) {
    static const std::set<std::string> named = {"jbr", "pshd", "puld", "sex", "kvol", "noa", "nod", "noy"};
    if (named.count(name)) return true;
    if (name.size() == 4 && name.compare(0, 2, "jb") == 0) {
        for (const vy::OpcodeRow& r : vy::optable)
            if (r.mnemonic && (r.mode & vy::REL) && vy::addrmode(r.mode) == vy::INH && name.substr(1) == vy::mnemonics[r.mnemonic])
                return name != "jbsr" && name != "jbrn" && name != "jbra";
    }
    return false;
}

// The optimiser's register bits of a register code / 16 of the table.
std::uint16_t register_bits(int nibble) {
    switch (nibble) {
    case 1: return ccopt::R_A;
    case 2: return ccopt::R_B;
    case 4: return ccopt::R_D;
    case 5: return ccopt::R_X;
    case 6: return ccopt::R_Y;
    case 7: return ccopt::R_SP;
    default: return 0;
    }
}

TEST(InstructionSet, EveryOptimiserRowIsAnInstructionOrANamedPseudoInstruction) {
    using namespace ccopt;
    std::set<std::string> instructions;
    for (int i = 1; i < vy::M_COUNT; ++i) instructions.insert(vy::mnemonics[i]);
    std::set<std::string> rows;
    for (int i = 0; i < mnemonic_count; ++i) {
        std::string name = mnemonics[i].name;
        rows.insert(name);
        EXPECT_TRUE(instructions.count(name) || pseudo(name)) << name << " is neither an instruction nor a pseudo-instruction";
        if (name.compare(0, 2, "jb") == 0 && pseudo(name)) {
            // a long branch has its short form's words
            const MnemonicRow& b = mnemonics[findmnem(name == "jbr" ? "bra" : name.substr(1))];
            EXPECT_EQ(mnemonics[i].uses, b.uses) << name;
            EXPECT_EQ(mnemonics[i].effects, b.effects) << name;
        }
    }
    // every instruction has its words: an instruction read as other text
    // would hide what it reads and changes from every rule
    for (const std::string& name : instructions) EXPECT_TRUE(rows.count(name)) << name << " has no row";

    // The words agree with the table's register operand and class.
    for (const vy::OpcodeRow& r : vy::optable) {
        if (!r.mnemonic) continue;
        std::string name = vy::mnemonics[r.mnemonic];
        const MnemonicRow& m = mnemonics[findmnem(name)];
        std::uint16_t reg = register_bits(vy::regnibble(r.mode));
        if (m.effects & E_LOAD) EXPECT_EQ(m.effects & R_ALL, reg) << name << ": the register it loads";
        if (m.effects & E_STORE) EXPECT_EQ(m.uses & R_ALL, reg) << name << ": the register it stores";
        if (m.effects & E_RMW) EXPECT_TRUE(vy::regnibble(r.mode) >= 9) << name << ": memory changed in place";
        bool branch = (r.mode & vy::REL) && name != "bsr" && name != "brn";
        if (branch) EXPECT_TRUE(m.effects & E_BRANCH) << name << ": a branch";
        if (m.effects & E_BRANCH) EXPECT_TRUE(branch || name == "jmp") << name << ": branches, says the optimiser";
    }
}

// Registers and flags the optimiser tracks, as the simulator holds them.
struct Tracked {
    std::uint16_t bit;
    const char* name;
};
const Tracked kTracked[] = {
    {ccopt::R_A, "A"},   {ccopt::R_B, "B"},   {ccopt::R_X, "X"},   {ccopt::R_Y, "Y"},   {ccopt::R_SP, "SP"},
    {ccopt::F_C, "C"},   {ccopt::F_N, "N"},   {ccopt::F_Z, "Z"},   {ccopt::F_V, "V"},
};

unsigned value_of(const vy::RegImage& r, std::uint16_t bit) {
    switch (bit) {
    case ccopt::R_A: return r.a;
    case ccopt::R_B: return r.b;
    case ccopt::R_X: return r.x;
    case ccopt::R_Y: return r.y;
    case ccopt::R_SP: return r.sp;
    case ccopt::F_C: return r.cc & vy::CC_C;
    case ccopt::F_N: return r.cc & vy::CC_N;
    case ccopt::F_Z: return r.cc & vy::CC_Z;
    default: return r.cc & vy::CC_V;
    }
}

void set_value(vy::RegImage& r, std::uint16_t bit, unsigned v) {
    switch (bit) {
    case ccopt::R_A: r.a = static_cast<uint8_t>(v); break;
    case ccopt::R_B: r.b = static_cast<uint8_t>(v); break;
    case ccopt::R_X: r.x = static_cast<uint16_t>(v); break;
    case ccopt::R_Y: r.y = static_cast<uint16_t>(v); break;
    case ccopt::R_SP: r.sp = static_cast<uint16_t>(v); break;
    case ccopt::F_C: r.cc = static_cast<uint8_t>((r.cc & ~vy::CC_C) | (v & 1 ? vy::CC_C : 0)); break;
    case ccopt::F_N: r.cc = static_cast<uint8_t>((r.cc & ~vy::CC_N) | (v & 1 ? vy::CC_N : 0)); break;
    case ccopt::F_Z: r.cc = static_cast<uint8_t>((r.cc & ~vy::CC_Z) | (v & 1 ? vy::CC_Z : 0)); break;
    default: r.cc = static_cast<uint8_t>((r.cc & ~vy::CC_V) | (v & 1 ? vy::CC_V : 0)); break;
    }
}

struct Machine {
    vy::RegImage regs;
    std::vector<uint8_t> mem;  // 0x0000-0x030f: every operand, and the stack around 0x0300
};

constexpr uint16_t CODE = 0x8000;

// The code from a state, to its end: one instruction, or a macro's few.
Machine step(const std::string& bytes, Machine m) {
    for (std::size_t i = 0; i < m.mem.size(); ++i) vy::wrbyte(static_cast<uint16_t>(i), m.mem[i]);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        vy::wrbyte(static_cast<uint16_t>(CODE + i), static_cast<uint8_t>(bytes[i]));
    vy::regs = m.regs;
    vy::regs.pc = CODE;
    while (vy::getpc() >= CODE && vy::getpc() < CODE + bytes.size())
        if (vy::decinstr(vy::getpc(), vy::DEC_EXEC, nullptr) == vy::NOINSTR) break;
    m.regs = vy::regs;
    for (std::size_t i = 0; i < m.mem.size(); ++i) m.mem[i] = vy::rdbyte(static_cast<uint16_t>(i));
    return m;
}

// What the simulator sees an instruction do, against the optimiser's words
// for its line: every register or flag it changes is in `effects`, memory
// changes only where the words say a store, an operation in place or a
// push; and changing a register or flag that is not in `uses` changes
// nothing it computes. Flow instructions (branches, calls, returns, swi,
// wai, stop) and test are the rules' own business; the pseudo-instructions
// that the assembler takes as macros (macro.h11) are walked too.
TEST_F(Walk, TheOptimisersWordsCoverWhatTheSimulatorSeesEachInstructionDo) {
    std::mt19937 rng(101);
    std::set<std::string> flow = {"jmp", "jsr", "bsr", "rts", "rti", "swi", "wai", "stop", "test"};
    // Each row's bytes, cut from the program of every row by the lengths
    // that the decoder finds (the walk above checks them); the macros'.
    Program p = every_row();
    ASSERT_EQ(p.code.status, 0) << p.code.diagnostics;
    for (std::size_t i = 0; i < p.code.bytes.size(); ++i)
        vy::wrbyte(static_cast<uint16_t>(CODE + i), static_cast<uint8_t>(p.code.bytes[i]));
    std::vector<std::pair<Row, std::string>> rows;
    std::size_t at = 0;
    for (const Row& r : p.rows) {
        std::size_t length = vy::decodetext(static_cast<uint16_t>(CODE + at), vy::DEC_TEXT, nullptr);
        ASSERT_NE(length, vy::NOINSTR);
        rows.push_back({r, p.code.bytes.substr(at, length)});
        at += length;
    }
    for (const char* macro : {"pshd", "puld", "sex"}) {
        opttest::Assembled code =
            opttest::assemble_text(std::string("\tinclude\t\"macro.h11\"\n\tswitch\t.text\n\t") + macro + "\n\tend\n");
        ASSERT_EQ(code.status, 0) << macro << ": " << code.diagnostics;
        rows.push_back({{macro, 0, 0, Mode::INH}, code.bytes});
    }
    std::vector<std::string> faults;
    for (const auto& [r, bytes] : rows) {
        if (flow.count(r.name) || r.mode == Mode::REL || r.mode >= Mode::BRBIT_DIR) continue;
        std::string line = "\t" + r.name + "\t" + operand(r.mode);
        ccopt::Opt o;
        ccopt::LineNode* node = ccopt::mkline(o, line);
        std::uint16_t uses = node->uses, effects = node->effects;
        delete node;
        bool stack = (uses & ccopt::R_SP) && (effects & ccopt::R_SP);
        for (int trial = 0; trial < 8; ++trial) {
            Machine m;
            m.mem.resize(0x310);
            for (uint8_t& b : m.mem) b = static_cast<uint8_t>(rng());
            m.regs.a = static_cast<uint8_t>(rng());
            m.regs.b = static_cast<uint8_t>(rng());
            m.regs.x = static_cast<uint16_t>(0x100 + rng() % 0xf0);
            m.regs.y = static_cast<uint16_t>(0x100 + rng() % 0xf0);
            m.regs.sp = 0x0300;
            m.regs.cc = static_cast<uint8_t>(0xd0 | (rng() & 0x0f));
            Machine after = step(bytes, m);
            for (const Tracked& t : kTracked)
                if (value_of(after.regs, t.bit) != value_of(m.regs, t.bit) && !(effects & t.bit))
                    faults.push_back(line + ": changes " + t.name + ", not in its effects");
            if (after.mem != m.mem && !(effects & (ccopt::E_STORE | ccopt::E_RMW)) && !stack)
                faults.push_back(line + ": changes memory, and its words say no store");
            // what it computes: the registers and flags of its effects, and memory
            for (const Tracked& t : kTracked) {
                if (uses & t.bit) continue;
                Machine other = m;
                unsigned v = t.bit >= ccopt::F_C ? value_of(m.regs, t.bit) == 0 : static_cast<unsigned>(rng());
                if (t.bit == ccopt::R_X || t.bit == ccopt::R_Y) v = 0x100 + rng() % 0xf0;
                if (t.bit == ccopt::R_SP) v = 0x02f0;
                set_value(other.regs, t.bit, v);
                Machine after2 = step(bytes, other);
                bool same = after2.mem == after.mem || stack;
                for (const Tracked& e : kTracked)
                    if ((effects & e.bit) && e.bit != t.bit && value_of(after2.regs, e.bit) != value_of(after.regs, e.bit))
                        same = false;
                if (!same) faults.push_back(line + ": reads " + t.name + ", not in its uses");
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The outside disassembler reads the assembler's bytes as the decoder
// does (binutils names lsl and its kin asl, and test bgnd).
TEST_F(Walk, ObjdumpReadsTheAssemblersBytesAsTheDecoderDoes) {
    if (std::system("m68hc11-objdump --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "m68hc11-objdump not installed";
    Program p = every_row();
    ASSERT_EQ(p.code.status, 0) << p.code.diagnostics;
    auto dir = std::filesystem::temp_directory_path() / ("vy_isa_walk_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    std::string bin = (dir / "rows.bin").string(), listing = (dir / "rows.txt").string();
    std::ofstream(bin, std::ios::binary) << p.code.bytes;
    std::string command = "m68hc11-objdump -D -b binary -m m68hc11 --insn-width=8 --adjust-vma=0x8000 " + bin + " >" + listing;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::map<unsigned, std::string> theirs;
    std::ifstream in(listing);
    for (std::string text; std::getline(in, text);) {
        unsigned address = 0;
        char rest[256] = {};
        if (std::sscanf(text.c_str(), " %x:%255[^\n]", &address, rest) != 2) continue;
        // a tab, the bytes, a tab, the mnemonic (and a tab and its operand)
        std::string r = rest;
        std::size_t tab = r.find('\t', r.find('\t') + 1);
        if (r.find('\t') == std::string::npos || tab == std::string::npos) continue;
        std::istringstream w(r.substr(tab + 1));
        std::string mnemonic;
        w >> mnemonic;
        theirs[address] = mnemonic;
    }
    std::filesystem::remove_all(dir);
    for (std::size_t i = 0; i < p.code.bytes.size(); ++i)
        vy::wrbyte(static_cast<uint16_t>(0x8000 + i), static_cast<uint8_t>(p.code.bytes[i]));
    static const std::map<std::string, std::string> outside = {{"lsl", "asl"},   {"lsla", "asla"}, {"lslb", "aslb"},
                                                               {"lsld", "asld"}, {"test", "bgnd"}};
    uint16_t at = 0x8000;
    for (const Row& r : p.rows) {
        std::string text;
        uint16_t length = vy::decodetext(at, vy::DEC_TEXT, &text);
        ASSERT_NE(length, vy::NOINSTR);
        std::string mnemonic = text.substr(0, text.find(' '));
        auto named = outside.find(mnemonic);
        EXPECT_EQ(theirs[at], named == outside.end() ? mnemonic : named->second) << text_of(r) << " at " << std::hex << at;
        at = static_cast<uint16_t>(at + length);
    }
}

}  // namespace
