// The register window's text, its colours against the last painted text,
// what a double click on each cell means and typing into values, on a
// program assembled with ccasm and stepped by the engine.
#include <gtest/gtest.h>

#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/register_text.h"

namespace vy {
namespace {

// 8000 ldaa #$12, 8002 ldab #$80, 8004 ldx #$beef, 8007 bra 8007.
const char* const program =
    "\txdef\t_main\n"
    "\tswitch\t.text\n"
    "\torg\t$8000\n"
    "_main:\tldaa\t#$12\n"
    "\tldab\t#$80\n"
    "\tldx\t#$beef\n"
    "here:\tbra\there\n";

// Every test starts at _main (0x8000) with a zeroed register image, SP at 0x00FF and a cycle total
// of 0, so the counts in the expected texts start from nothing.
class RegisterText : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(assemble("regs", program));
        regs = RegImage{};
        regs.sp = 0x00FF;
        setpc(0x8000);
        ASSERT_NE(timeptr, nullptr);
        *timeptr = 0;
    }
};

// The first step runs ldaa #$12 and moves the PC from 8000 to 8002. The expected counters both
// read 2, since the run count and the total start together. savedregtext is the window text
// followed by one line feed.
TEST_F(RegisterText, OneInstructionStepShowsTheRegistersFlagsAndBothCycleCounts) {
    docmd("istep", 1);
    const std::string text =
        "       a:12 \n"
        "       b:00 \n"
        "    cc:.... \n"
        "       .... \n"
        "     x:0000 \n"
        "     y:0000 \n"
        "     s:00ff  \n"
        "    pc:8002 \n"
        "   Cycles:    \n"
        " 0000000002 \n"
        " 0000000002 ";
    EXPECT_EQ(regwintext(), text);
    EXPECT_EQ(savedregtext(), text + "\n");

    // The next step sets N; the run's cycles start again, the total goes on.
    docmd("istep", 1);
    std::string after = regwintext();
    // ldab #$80 loads a value with bit 7 set, and the expected text shows N. The run counter shows
    // this step alone (2), while the total carries on from 2 to 4.
    EXPECT_NE(after.find("       b:80 \n    cc:.... \n       N... \n"), std::string::npos) << after;
    EXPECT_NE(after.find(" 0000000002 \n 0000000004 "), std::string::npos) << after;
}

TEST_F(RegisterText, OnlyChangedCharactersAreMarkedAndAnUnchangedTextPaintsNothing) {
    RegPaint paint;
    std::string before = regwintext();
    // The first repaint has no earlier text to compare against, so it marks nothing as changed.
    ASSERT_TRUE(regrepaint(paint, before, false, false, false));
    EXPECT_EQ(paint.classes, std::vector<uint8_t>(before.size(), REGCOLOUR_PLAIN)) << "nothing to compare with";

    docmd("istep", 1);
    std::string after = regwintext();
    ASSERT_TRUE(regrepaint(paint, after, false, false, false));
    // Collects each character marked changed. a goes from 00 to 12, so both of its digits count.
    // The PC goes from 8000 to 8002 and each counter from …0 to …2, so only their last digits
    // count.
    std::string marked;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (paint.classes[i] == REGCOLOUR_CHANGED) marked += after[i];
    // "a:12" (both digits), the PC's last digit, the two cycle counts' last digits.
    EXPECT_EQ(marked, "12222");

    EXPECT_FALSE(regrepaint(paint, after, false, false, false)) << "the same text again paints nothing";
    EXPECT_EQ(paint.classes[after.find("12")], REGCOLOUR_CHANGED) << "and keeps its colours";
    // A first argument of true repaints even identical text. With nothing differing, every class
    // goes back to plain.
    ASSERT_TRUE(regrepaint(paint, after, true, false, false));
    EXPECT_EQ(paint.classes, std::vector<uint8_t>(after.size(), REGCOLOUR_PLAIN)) << "forced: nothing differs";
}

TEST_F(RegisterText, AlarmsColourThePcAndSpLinesUnlessACharacterChanged) {
    RegPaint paint;
    std::string text = regwintext();
    // Here the fourth argument colours the PC line as an alarm and the fifth leaves the SP line
    // plain. The cycle line never takes the alarm colour.
    regrepaint(paint, text, true, true, false);
    std::size_t pc = text.find("    pc:"), sp = text.find("     s:");
    EXPECT_EQ(paint.classes[pc + 4], REGCOLOUR_ALARM);
    EXPECT_EQ(paint.classes[text.size() - 3], REGCOLOUR_PLAIN) << "the cycle line";
    EXPECT_EQ(paint.classes[sp + 5], REGCOLOUR_PLAIN);

    setpc(0x8004);
    std::string moved = regwintext();
    // With the SP alarm on and the PC moved from 8000 to 8004, column 10 of the PC line ('4')
    // stays changed instead of alarm. Its unchanged neighbour at column 9 takes the alarm colour.
    regrepaint(paint, moved, false, true, true);
    EXPECT_EQ(paint.classes[sp + 5], REGCOLOUR_ALARM);
    EXPECT_EQ(paint.classes[pc + 10], REGCOLOUR_CHANGED) << "the PC's changed digit stays blue";
    EXPECT_EQ(paint.classes[pc + 9], REGCOLOUR_ALARM);
}

TEST_F(RegisterText, EachCellOfTheLayoutAsADoubleClickTakesIt) {
    struct Case {
        int line, column;
        RegHitKind kind;
        uint16_t code;
        uint8_t bit;
        int position;
    };
    const Case cases[] = {
        {0, 7, RegHitKind::name, REG_A, 0, 0},      {0, 8, RegHitKind::beep, 0, 0, 0},   // the colon
        {0, 9, RegHitKind::value, REG_A, 0, 0},     {0, 10, RegHitKind::value, REG_A, 0, 1},
        {0, 11, RegHitKind::beep, 0, 0, 0},         {1, 6, RegHitKind::beep, 0, 0, 0},
        {1, 9, RegHitKind::value, REG_B, 0, 0},     {2, 7, RegHitKind::flag, REG_CCR, 0x80, 0},
        {2, 10, RegHitKind::flag, REG_CCR, 0x10, 0}, {3, 8, RegHitKind::flag, REG_CCR, 0x04, 0},   // Z
        {3, 10, RegHitKind::flag, REG_CCR, 0x01, 0}, {3, 6, RegHitKind::beep, 0, 0, 0},
        {4, 5, RegHitKind::name, REG_X, 0, 0},      {4, 10, RegHitKind::value, REG_X, 0, 3},
        {5, 6, RegHitKind::beep, 0, 0, 0},          {6, 5, RegHitKind::name, REG_SP, 0, 0},
        {7, 4, RegHitKind::name, REG_PC, 0, 0},     {7, 5, RegHitKind::name, REG_PC, 0, 0},
        {7, 6, RegHitKind::beep, 0, 0, 0},          {7, 7, RegHitKind::value, REG_PC, 0, 0},
        {8, 5, RegHitKind::beep, 0, 0, 0},          {9, 3, RegHitKind::beep, 0, 0, 0},
        {10, 0, RegHitKind::beep, 0, 0, 0},         {10, 1, RegHitKind::cycles, 0, 0, 1},
        {10, 10, RegHitKind::cycles, 0, 0, 10},     {10, 11, RegHitKind::beep, 0, 0, 0},
        {11, 1, RegHitKind::beep, 0, 0, 0},         {-1, 7, RegHitKind::beep, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RegHit hit = reghit(c.line, c.column);
        SCOPED_TRACE("line " + std::to_string(c.line) + " column " + std::to_string(c.column));
        EXPECT_EQ(hit.kind, c.kind);
        if (hit.kind == RegHitKind::beep) continue;
        EXPECT_EQ(hit.code, c.code);
        EXPECT_EQ(hit.bit, c.bit);
        EXPECT_EQ(hit.position, c.position);
    }
}

// Each accepted digit is written to the register at once, and the position moves right, wrapping
// to 0. For A: '1' gives 0x10 and '2' gives 0x12 and wraps. '3' then overwrites the high digit,
// giving 0x32, and moves to column 10. Non-hex keys and carriage return are refused and change
// nothing.
TEST_F(RegisterText, TypingWritesEachDigitAtOnceAndWrapsToTheFirstPlace) {
    RegEdit a = startregedit(REG_A, 0);
    EXPECT_EQ(a.text, "00");
    EXPECT_EQ(a.column(), 9);
    EXPECT_TRUE(regtype(a, '1'));
    EXPECT_EQ(getreg(REG_A), 0x10u);
    EXPECT_TRUE(regtype(a, '2'));
    EXPECT_EQ(getreg(REG_A), 0x12u) << "\"12\" typed";
    EXPECT_EQ(a.position, 0) << "wrapped to the first digit";
    EXPECT_TRUE(regtype(a, '3'));
    EXPECT_EQ(getreg(REG_A), 0x32u);
    EXPECT_EQ(a.column(), 10);
    EXPECT_FALSE(regtype(a, 'g'));
    EXPECT_FALSE(regtype(a, '\r'));
    EXPECT_EQ(getreg(REG_A), 0x32u);

    // From the last digit of the PC: "8000" becomes "800F", then "A00F".
    RegEdit pc = startregedit(REG_PC, 3);
    EXPECT_TRUE(regtype(pc, 'F'));
    EXPECT_TRUE(regtype(pc, 'a'));
    EXPECT_EQ(getpc(), 0xa00fu);
    EXPECT_EQ(pc.text, "a00f");
    EXPECT_EQ(pc.line, 7);

    // The total cycle counter, decimal, places 1 to 10.
    *timeptr = 12;
    // Decimal editing of " 0000000012" starting at place 9. '7' gives 72, '5' at place 10 gives
    // 75, and then the position wraps to place 1, skipping the leading space. '1' there gives
    // 1000000075, and a hex letter is refused.
    RegEdit cycles = startcycleedit(9);
    EXPECT_EQ(cycles.text, " 0000000012");
    EXPECT_TRUE(regtype(cycles, '7'));
    EXPECT_EQ(getcycles(), 72u);
    EXPECT_TRUE(regtype(cycles, '5'));
    EXPECT_EQ(getcycles(), 75u);
    EXPECT_EQ(cycles.position, 1) << "after the tenth place, the first";
    EXPECT_TRUE(regtype(cycles, '1'));
    EXPECT_EQ(getcycles(), 1000000075u);
    EXPECT_FALSE(regtype(cycles, 'a'));
}

TEST_F(RegisterText, TogglingZClearsOrSetsBitTwoOfTheCcr) {
    putreg(REG_CCR, 0xD0);
    RegHit z = reghit(3, 8);
    toggleflag(z.bit);
    EXPECT_EQ(getreg(REG_CCR), 0xD4u);
    EXPECT_NE(regwintext().find("    cc:SX.I \n       .Z.. \n"), std::string::npos) << regwintext();
    toggleflag(z.bit);
    EXPECT_EQ(getreg(REG_CCR), 0xD0u);
}

}  // namespace
}  // namespace vy
