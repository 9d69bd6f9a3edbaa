// The debug information's codes as both ends read them: a value's width
// and sign by its base type (a bit-field's by its position word, an
// enumeration's by its sign word), and where a class holds its variable.
#include "support/debug_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/debug_declarator.h"

namespace vy::debugcode {
namespace {

TEST(DebugCodes, AValueTakesTheWidthAndSignOfItsType) {
    struct Case {
        const char* what;
        std::uint8_t base;
        std::uint32_t word, stored, read;
    } cases[] = {
        {"char 0xF9 is -7", BT_SCHAR, 0, 0xF9, 0xFFFFFFF9},
        {"unsigned char keeps 249", BT_UCHAR, 0, 0xF9, 0xF9},
        {"unsigned short keeps 65535", BT_USHORT, 0, 0xFFFF, 0xFFFF},
        {"int 0xFFFF is -1", BT_INT, 0, 0xFFFF, 0xFFFFFFFF},
        {"long keeps every bit", BT_LONG, 0, 0x80000000, 0x80000000},
        {"a field declared signed of 5 bits: 25 is -7", BT_INTFIELD, field_word(3, 5, true), 25, 0xFFFFFFF9},
        {"a plain field of 5 bits keeps 25", BT_INTFIELD, field_word(3, 5, false), 25, 25},
        {"a signed char field of 3 bits: 6 is -2", BT_CHARFIELD, field_word(0, 3, true), 6, 0xFFFFFFFE},
        {"a signed long field of 20 bits", BT_LONGFIELD, field_word(4, 20, true), 0xB6C20, 0xFFFB6C20},
        {"a field wider than its unit is cut to it", BT_CHARFIELD, field_word(0, 12, false), 0x1FF, 0xFF},
        {"an enumeration over char without negative values: 200", BT_CHARENUM, 0, 200, 200},
        {"an enumeration over char with one: -56", BT_CHARENUM, FIELD_SIGNED, 200, 0xFFFFFFC8},
        {"an enumeration over short without: 40000", BT_SHORTENUM, 0, 40000, 40000},
        {"an enumeration over long keeps every bit", BT_LONGENUM, FIELD_SIGNED, 70000, 70000},
        {"an enumeration over int (-ne) is int", BT_INTENUM, 0, 0xFFFF, 0xFFFFFFFF},
        {"a float has no integer shape", BT_FLOAT, 0, 0x12345678, 0x12345678},
    };
    for (const Case& c : cases) EXPECT_EQ(fitshape(intshape(c.base, c.word), c.stored), c.read) << c.what;
    EXPECT_EQ(intshape(BT_INTFIELD, field_word(0, 5, true)).bytes, 2u);
    EXPECT_EQ(intshape(BT_LONGFIELD, 0).bytes, 4u);
    EXPECT_EQ(intshape(BT_STRUCT).bits, 0u);
}

TEST(DebugCodes, ARegisterHoldsAVariableAsItsClassAndFrameSay) {
    struct Case {
        std::uint8_t cls;
        bool before, after;   // before and after the frame is set up
    } cases[] = {
        {CL_REGISTER, true, true},      {CL_ARG20, true, true},   {CL_ARGREG, true, false},
        {CL_STATICARGREG, true, false}, {CL_REGARG, false, true}, {CL_ARG, false, false},
        {CL_AUTO, false, false},        {CL_EXTERN, false, false}, {CL_ENUMMEMBER, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heldinregister(c.cls, false), c.before) << int(c.cls);
        EXPECT_EQ(heldinregister(c.cls, true), c.after) << int(c.cls);
    }
    for (std::uint8_t cls : {CL_ARG, CL_REGARG, CL_ARGREG, CL_STATICARG, CL_STATICARGREG, CL_ARG20})
        EXPECT_TRUE(isargclass(cls)) << int(cls);
    EXPECT_FALSE(isargclass(CL_AUTO));
}

TEST(DebugCodes, TheTypeWordHoldsItsDerivationsFromTheTop) {
    // A char ** (the base code of the compiler's char is 8), an array of
    // ten int, a function returning a pointer to long.
    std::uint32_t pp = withderivation(withderivation(BT_SCHAR, 0, DERIV_POINTER), 1, DERIV_POINTER);
    EXPECT_EQ(pp, 0x50000008u);
    EXPECT_EQ(withderivation(BT_INT, 0, DERIV_ARRAY), 0xC0000018u);
    EXPECT_EQ(withderivation(withderivation(BT_LONG, 0, DERIV_FUNCTION), 1, DERIV_POINTER), 0x90000020u);
    EXPECT_EQ(derivation(0x90000020u, 0), DERIV_FUNCTION);
    EXPECT_EQ(derivation(0x90000020u, 1), DERIV_POINTER);
    EXPECT_EQ(basecode(0x90000020u), BT_LONG);
    EXPECT_STREQ(basetypename(BT_INTFIELD), "bit-field");
    EXPECT_EQ(basetypename(0x2C), nullptr);
}

TEST(DebugCodes, DerivationsEndAtTheFirstEmptyFieldAndMoveAsAWhole) {
    struct Case {
        const char* what;
        std::uint32_t type;
        int count;
    } cases[] = {
        {"none", BT_INT, 0},
        {"a function returning a pointer", 0x90000020, 2},
        {"a field below an empty one is no derivation", 0x44000018, 1},
        {"bits 9-8 are no derivation", 0x00000318, 0},
        {"eleven pointers", 0x55555418, 11},
        {"eleven arrays", 0xFFFFFC18, 11},
    };
    for (const Case& c : cases) EXPECT_EQ(nderivations(c.type), c.count) << c.what;
    // A pointer to an array of int, taken apart and put together again.
    std::uint32_t ptoa = 0x70000018;
    EXPECT_EQ(dropderivation(ptoa), 0xC0000018u);
    EXPECT_EQ(addderivation(dropderivation(ptoa), DERIV_POINTER), ptoa);
    EXPECT_EQ(addderivation(BT_LONG, DERIV_FUNCTION), 0x80000020u);
    EXPECT_EQ(dropderivation(BT_LONG), std::uint32_t{BT_LONG});
}

TEST(DebugCodes, TheDeclaratorGrowsOutwardsFromTheName) {
    auto star = [](std::uint32_t word) { return word == POINTER_FAR ? std::string("@far *") : std::string("*"); };
    struct Case {
        std::uint32_t type;
        std::vector<std::uint32_t> words;
        const char* text;
    } cases[] = {
        {BT_INT, {}, "n"},
        {0xD0000009, {4, 0}, "*n[4]"},             // an array of four pointers
        {0x60000018, {POINTER_FAR, 0}, "(@far *n)()"},   // a pointer to a function
        {0xF0000021, {2, 3}, "n[2][3]"},
        {0xF0000021, {2}, "n[2][0]"},              // a count not given reads 0
        {0x44000018, {0, 7}, "*n"},                // the empty field ends them
    };
    for (const Case& c : cases) EXPECT_EQ(declarator("n", c.type, c.words, star), c.text) << std::hex << c.type;
}

}  // namespace
}  // namespace vy::debugcode
