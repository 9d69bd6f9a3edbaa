// The mnemonic and runtime-routine tables and the operand helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ccopt/opt.h"

using namespace ccopt;

namespace {

Opt fresh;

LineNode* line(const char* text) { return mkline(fresh, text); }

TEST(Tables, RowsAreSortedAndCounted) {
    EXPECT_EQ(mnemonic_count, 169);
    for (int i = 1; i < mnemonic_count; ++i) EXPECT_LT(std::strcmp(mnemonics[i - 1].name, mnemonics[i].name), 0);
    EXPECT_EQ(vy::runtime_count, 126);  // with c_kenls and c_kenll
    for (int i = 1; i < vy::runtime_count; ++i)
        EXPECT_LT(std::strcmp(vy::runtime_routines[i - 1].name, vy::runtime_routines[i].name), 0);
}

TEST(Tables, FindMnemonic) {
    EXPECT_EQ(findmnem("LDAA"), findmnem("ldaa"));
    EXPECT_GE(findmnem("ldaa"), 0);
    EXPECT_EQ(findmnem("ldaax"), -1);
    EXPECT_EQ(findmnem(""), -1);
    EXPECT_EQ(findmnem("verylongword"), -1);
    LineNode* l = line("\tldaax\t#1");
    EXPECT_TRUE(l->is_text());
    delete l;
}

TEST(Tables, RuntimeCallsTakeTheRoutinesWords) {
    struct {
        const char* text;
        std::uint16_t uses, effects;
    } rows_[] = {
        {"\tjsr\tc_lmul", R_D | R_Y | R_FRAME, F_HINT | F_ALL | R_D | R_Y},
        {"\tjsr\t_f", R_D | R_FRAME, F_ALL | R_D | R_Y | R_SP},
        {"\tjmp\tc_jtab", R_D | R_FRAME, E_BRANCH | E_END | F_HINT | F_ALL | F_COND | R_D | R_Y},
        {"\tjsr\tc_kentl", R_FRAME, F_HINT | F_ALL | R_D | R_X | R_Y | R_SP},
        {"\tjsr\tc_wsavc", R_FRAME, F_HINT | F_ALL | R_D | R_Y | R_SP},
        {"\tjsr\tc_lmu", R_D | R_FRAME, F_ALL | R_D | R_Y | R_SP},  // no prefix matches
        {"\tjsr\tc_lmula", R_D | R_Y | R_FRAME, F_HINT | F_ALL | R_D},  // a longer name is its own row
        {"\tldaa\t2,x", R_X, E_LOAD | F_NZV | R_A},
        {"\tstd\t0,y", R_D | R_Y, E_STORE | F_NZV},
        {"\tldaa\t#1,x", 0, E_LOAD | F_NZV | R_A},  // an immediate ends the scan
    };
    for (const auto& r : rows_) {
        LineNode* l = line(r.text);
        EXPECT_EQ(l->uses, r.uses) << r.text;
        EXPECT_EQ(l->effects, r.effects) << r.text;
        delete l;
    }
}

// X and SP, the frame, are read wherever the function's caller or a callee
// takes over: at every call, every end of flow but rti (which takes X back
// from the stack) and every jump out of the function.
TEST(Tables, CallsReturnsAndJumpsOutReadTheFrame) {
    for (int i = 0; i < mnemonic_count; ++i) {
        const MnemonicRow& m = mnemonics[i];
        bool call = i == mnem("jsr") || i == mnem("bsr") || i == mnem("swi");
        if (call || ((m.effects & E_END) && i != mnem("rti")))
            EXPECT_EQ(m.uses & R_FRAME, R_FRAME) << m.name;
    }
    EXPECT_EQ(mnemonics[mnem("rti")].uses, R_SP);
    EXPECT_EQ(mnemonics[mnem("swi")].uses, F_ALL | R_D | R_Y | R_FRAME);  // its handler gets them all
    for (int i = 0; i < vy::runtime_count; ++i) {
        for (const char* mnemonic : {"jsr", "jmp", "jbr"}) {
            std::string text = std::string("\t") + mnemonic + "\t" + vy::runtime_routines[i].name;
            LineNode* l = line(text.c_str());
            EXPECT_EQ(l->uses & R_FRAME, R_FRAME) << text;
            delete l;
        }
    }
    // A jump to no label of the function ends its flow and reads the frame.
    Opt o;
    for (const char* text : {"\tjmp\t_g", "\tjbr\t_g", "\tjmp\tc_jtab", "\tjmp\t0,y"}) {
        LineNode* l = linsert(o, o.tail, mkline(o, text));
        linkrefs(o);
        EXPECT_TRUE(l->effects & E_END) << text;
        EXPECT_EQ(l->uses & R_FRAME, R_FRAME) << text;
    }
}

// The rule codes as the rules name themselves: each once, the label rules
// first; the codes that name no rule (repeated address computations and
// loads, whose guards are not settled) are not among them.
TEST(Tables, RuleCodes) {
    std::vector<std::string> codes = rulecodes();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 4),
              (std::vector<std::string>{"B4", "M1", "M2", "F0"}));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& c = codes[i];
        EXPECT_TRUE(c.size() == 2 && c[0] >= 'A' && c[0] <= 'Z' && c[1] >= '0' && c[1] <= '7') << c;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), c), 1) << c;
    }
    for (const char* gone : {"A3", "A4", "L4", "L5"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "T2"), 1);
}

TEST(Tables, Immediates) {
    EXPECT_TRUE(isimm("#-1"));
    EXPECT_TRUE(isimm("#+3"));
    EXPECT_TRUE(isimm("#0"));
    EXPECT_FALSE(isimm("#_x"));
    EXPECT_FALSE(isimm("5"));
    EXPECT_FALSE(isimm("#"));
}

TEST(Tables, NeighbouringBytes) {
    struct {
        const char* in;
        int mode;
        const char* out;
    } rows_[] = {
        {"_x", 0, "_x+1"}, {"_x+1", 1, "_x"},   {"0,x", 0, "1,x"},     {"OFST-4,x", 0, "OFST-3,x"},
        {"_x", 2, "_x-1"}, {"255", 0, "256"},   {"L12_x+2", 0, "L12_x+3"}, {"#5", 0, ""},
        {"_a+_b", 0, ""},  {"", 0, ""},
        // A zero between a symbol and an index: the code generator's
        // spelling, which the assembler reads as the symbol plus 0.
        {"OFST-1,x", 0, "OFST+0,x"}, {"OFST+1,x", 1, "OFST+0,x"}, {"_t+1,y", 2, "_t+0,y"}, {"-1,x", 0, "0,x"},
    };
    for (const auto& r : rows_) EXPECT_EQ(bumpopnd(r.in, r.mode), r.out) << r.in;
}

TEST(Tables, ConditionIndex) {
    const char* names[] = {"jbcc", "jbcs", "jbeq", "jbge", "jbgt", "jbhi", "jbhs", "jble", "jblo",
                           "jbls", "jblt", "jbmi", "jbne", "jbpl", "jbr", "jbvc", "jbvs"};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(condindex(static_cast<std::uint16_t>(findmnem(names[i]))), i) << names[i];
        if (i != 14) {
            EXPECT_EQ(condindex(static_cast<std::uint16_t>(findmnem(names[i] + 1))), i) << names[i] + 1;
        }
    }
    EXPECT_EQ(condindex(static_cast<std::uint16_t>(findmnem("bra"))), 14);
}

}  // namespace
