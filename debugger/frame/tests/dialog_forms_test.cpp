// The interrupt and alarm dialogs' records on a loaded program: what Set
// and OK make of the controls, the message each combination of filled
// controls gives, and the values the dialogs show again.
#include <string>
#include <vector>

#include "debugger/engine/alarms.h"
#include "debugger/engine/events.h"
#include "debugger/frame/alarm_forms.h"
#include "debugger/frame/interrupt_forms.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/tests/view_program.h"

namespace vy {
namespace {

constexpr int IRQ = 3;   // the built-in table's "IRQ", mask 8

class DialogForms : public ViewProgramTest {
protected:
    void SetUp() override {
        ViewProgramTest::SetUp();
        // The interrupt table is loaded before the program, so inttable[IRQ] holds the built-in
        // entry that every test reads and changes.
        LoadInterruptTable(1);
        ASSERT_TRUE(loadviewprogram());
    }
    void TearDown() override {
        // Triggers and alarms are cleared before the base teardown, so no test starts with another
        // test's armed interrupt or alarm.
        resettriggers();
        clearalarms();
        ViewProgramTest::TearDown();
    }
};

// ---------------------------------------------------------------------------
// Location Interrupts

TEST_F(DialogForms, LocationSetChecksTheControlsInOrder) {
    struct Case {
        const char* what;
        LocationForm form;
        std::string message;
        int focus;
    };
    // The helper builds a form for IRQ with hitcount "1" by default, so only the hit-count cases
    // change it.
    auto form = [](std::string address, std::string file, std::string function, std::string start, std::string end,
                   std::string hitcount = "1") {
        LocationForm f;
        f.source = IRQ;
        f.address = address;
        f.file = file;
        f.function = function;
        f.start = start;
        f.end = end;
        f.hitcount = hitcount;
        return f;
    };
    // An empty message with a focus means Set refuses without a message but moves focus to that
    // control. The address 0x18010 fails because it needs more than 16 bits, and the combo's "*.*"
    // counts as no file.
    const Case cases[] = {
        {"nothing filled", form("", "", "", "", ""), "Missing Specification", IC_ADDRESS},
        {"the file combo's *.* is no file", form("", "*.*", "", "", ""), "Missing Specification", IC_ADDRESS},
        {"address and file", form("0x8010", "main.c", "", "", ""), "Illegal Address AND File/Func Specification",
         IC_ADDRESS},
        {"address and function", form("0x8010", "", "add", "", ""), "Illegal Address AND File/Func Specification",
         IC_ADDRESS},
        {"address and lines", form("0x8010", "", "", "", "7"), "Illegal Address AND Start/End Specification",
         IC_ADDRESS},
        {"address beyond 16 bits", form("0x18010", "", "", "", ""), "Incorrect Address Specification", IC_ADDRESS},
        {"address not a number", form("0x80g", "", "", "", ""), "Incorrect Address Specification", IC_ADDRESS},
        {"lines without file or function", form("", "", "", "3", "4"), "Missing File/Func Specification", IC_FILE},
        {"an end without a start", form("", "util.c", "", "", "9"), "Missing START specification", IC_START},
        {"unknown file", form("", "nosuch.c", "", "1", ""), "nosuch.c not found", IC_FILE},
        {"unknown function", form("", "", "nosuch", "", ""), "nosuch not found", IC_FUNCTION},
        {"unknown function in a known file", form("", "main.c", "nosuch", "", ""), "nosuch not found", IC_FUNCTION},
        {"function of another file", form("", "main.c", "add", "", ""), "Incoherent File/func Specification",
         IC_FUNCTION},
        {"a hit count of 0", form("0x8010", "", "", "", "", "0"), "", IC_HITCOUNT},
        {"no hit count", form("", "util.c", "add", "", "", ""), "", IC_HITCOUNT},
        {"a start that is no number", form("", "util.c", "", "x1", ""), "", IC_START},
    };
    for (Case c : cases) {
        FormResult r = setlocation(c.form);
        EXPECT_FALSE(r.applied) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
        // locactive stays 0 after every refusal, so no refused case leaves a trigger armed.
        EXPECT_EQ(inttable[IRQ].locactive, 0) << c.what << ": a refused Set changes nothing";
    }
}

TEST_F(DialogForms, LocationSetMakesTheTriggerAnewAndTheDialogShowsItAgain) {
    // filllocation turns inttable[IRQ] back into form strings. The fresh entry shows hit count "1"
    // and no address.
    LocationForm f = filllocation(IRQ);
    EXPECT_EQ(f.hitcount, "1");
    EXPECT_EQ(f.address, "");
    f.address = "0x8010";
    f.hitcount = "3";
    f.active = true;
    ASSERT_TRUE(setlocation(f).applied);
    const IntDesc& d = inttable[IRQ];
    EXPECT_EQ(d.locactive, 1);
    EXPECT_EQ(d.byaddress, 1);
    EXPECT_EQ(d.address, 0x8010);
    EXPECT_EQ(d.hitcount, 3);

    inttable[IRQ].hits = 1;   // one hit counted: "Left" shows what remains
    f = filllocation(IRQ);
    EXPECT_EQ(f.address, "0x8010");
    EXPECT_EQ(f.hitcount, "3");
    // Left is the hit count minus the hits so far: 3 - 1 = 2.
    EXPECT_EQ(f.left, "2");
    EXPECT_TRUE(f.active);
    EXPECT_FALSE(f.suspend);

    // Set again, by function: every field of the address trigger goes.
    f.address = "";
    f.file = "*.*";
    f.whole = true;
    // With whole set, choosefunction fills both Start and End from add's first and last lines.
    // Unset, it fills Start only.
    choosefunction(f, "add");
    const FuncRec* add = findfunc("add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(f.start, std::to_string(add->firstline));
    EXPECT_EQ(f.end, std::to_string(add->lastline));
    f.whole = false;
    choosefunction(f, "add");
    EXPECT_EQ(f.start, std::to_string(add->firstline));
    EXPECT_EQ(f.end, "") << "On Entry fills Start only";
    f.active = false;
    f.suspend = true;
    ASSERT_TRUE(setlocation(f).applied);
    EXPECT_EQ(d.byaddress, 0);
    EXPECT_EQ(d.address, 0);
    EXPECT_EQ(d.func, add);
    // The "*.*" file stores as null, and the empty End as lastline 0.
    EXPECT_EQ(d.file, nullptr);
    EXPECT_EQ(d.firstline, add->firstline);
    EXPECT_EQ(d.lastline, 0u);
    EXPECT_EQ(d.locactive, 0) << "Suspend keeps the trigger but not armed";
    EXPECT_EQ(d.wholefunc, 0);

    f = filllocation(IRQ);
    EXPECT_EQ(f.function, "add");
    // No file was stored, so the refilled form shows an empty file field rather than "*.*".
    EXPECT_EQ(f.file, "");
    EXPECT_FALSE(f.whole);
    EXPECT_EQ(f.end, "");

    // A file with its own function: both kept.
    f.file = "util.c";
    f.function = "add";
    f.start = "";
    // add is accepted together with util.c. The same function with main.c is the "Incoherent" case
    // above.
    ASSERT_TRUE(setlocation(f).applied);
    EXPECT_EQ(d.file, findfile("util.c"));
    EXPECT_EQ(d.func, add);
}

// ---------------------------------------------------------------------------
// Timed Interrupts

TEST_F(DialogForms, TimedSetArmsFromNowAndTheDialogShowsWhatFired) {
    ASSERT_NE(timeptr, nullptr);
    *timeptr = 50;
    TimedForm f = filltimed(IRQ);
    EXPECT_EQ(f.firstat, "0");
    EXPECT_FALSE(f.active);
    EXPECT_TRUE(f.suspend);
    f.firstat = "100";
    f.period = "0";
    f.active = true;
    f.triggered = true;
    ASSERT_TRUE(settimed(f).applied);
    EXPECT_FALSE(f.triggered) << "Set unchecks Triggered";
    // nexttime is now plus First at: 50 + 100 = 150.
    EXPECT_EQ(inttable[IRQ].nexttime, 150u);
    EXPECT_EQ(inttable[IRQ].timeactive, 1);

    // Firing leaves First at as it was, marks the interrupt Triggered, and shows it suspended
    // rather than active.
    firetimed(&inttable[IRQ]);
    f = filltimed(IRQ);
    EXPECT_TRUE(f.triggered);
    EXPECT_FALSE(f.active);
    EXPECT_TRUE(f.suspend);
    EXPECT_EQ(f.firstat, "100");

    // Counts in the automatic base; anything else keeps the stored values.
    f.period = "0x3E8";
    f.active = true;
    ASSERT_TRUE(settimed(f).applied);
    // "0x3E8" is read as hex, giving a period of 1000.
    EXPECT_EQ(inttable[IRQ].period, 1000u);
    for (auto [firstat, period, focus] : {std::tuple{"12x", "0", IC_FIRSTAT}, std::tuple{"", "0", IC_FIRSTAT},
                                          std::tuple{"5", "-1", IC_PERIOD}, std::tuple{"5", "99999999999", IC_PERIOD}}) {
        f.firstat = firstat;
        f.period = period;
        FormResult r = settimed(f);
        EXPECT_FALSE(r.applied) << firstat << " " << period;
        EXPECT_EQ(r.focus, focus) << firstat << " " << period;
    }
    // Refused Sets leave the stored period and First at unchanged.
    EXPECT_EQ(inttable[IRQ].period, 1000u);
    EXPECT_EQ(inttable[IRQ].firstat, 100u);
}

TEST_F(DialogForms, VectorLinesAreTheDescriptionFilesLines) {
    std::vector<std::string> lines = vectorlines();
    // Each line pairs a vector address with its name, in the description file's order.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "0xfffc  COP clock fail");
    EXPECT_EQ(lines[17], "0xffd6  SCI");
}

// ---------------------------------------------------------------------------
// Alarms

TEST_F(DialogForms, RangeLinesAndTheValuesOfTheFields) {
    EXPECT_EQ(rangeline(0x100, 0x200, false), " [0x0100..0x0200] ");
    // A bound is shown with at least four hex digits and more when it needs them (0x10000). The
    // "!" marks an inverted range.
    EXPECT_EQ(rangeline(0x100, 0x10000, true), " ![0x0100..0x10000] ");
    uint32_t low = 0, high = 0;
    bool invert = false;
    ASSERT_TRUE(parserangeline(" ![0x0100..0x10000] ", low, high, invert));
    EXPECT_EQ(low, 0x100u);
    EXPECT_EQ(high, 0x10000u);
    EXPECT_TRUE(invert);
    // A line without a ".." pair is not a range.
    EXPECT_FALSE(parserangeline(" [0x0100] ", low, high, invert));

    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    };
    uint16_t add = startof("add");
    // 0x is read as hex, 0b as binary, a leading 0 as octal (017 = 15) and the rest as decimal,
    // with spaces allowed around. "_add" resolves to add's start. Empty text, trailing junk, an
    // unknown name and a negative number are refused.
    for (Case c : {Case{"0x1FF", true, 0x1FF}, Case{" 256 ", true, 256}, Case{"0b101", true, 5}, Case{"017", true, 15},
                   Case{"_add", true, add}, Case{"", false, 0}, Case{"12z", false, 0}, Case{"nosuch", false, 0},
                   Case{"-1", false, 0}}) {
        uint32_t v = 0;
        EXPECT_EQ(alarmvalue(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(DialogForms, RangeDialogAddsPicksAndBuildsTheAlarm) {
    RangeForm f = fillrangeform(memalarmconfig());
    EXPECT_TRUE(f.lines.empty());
    f.low = "0x100";
    f.high = "0x1FF";
    // The comma expression empties low and then calls addrange, which must refuse.
    EXPECT_FALSE((f.low = "", addrange(f))) << "an empty field adds nothing";
    f.low = "0x100";
    ASSERT_TRUE(addrange(f));
    f.invert = true;
    f.low = "0x300";
    f.high = "0x400";
    ASSERT_TRUE(addrange(f));
    EXPECT_EQ(f.lines, (std::vector<std::string>{" [0x0100..0x01FF] ", " ![0x0300..0x0400] "}));
    pickrange(f, 0);
    // Picking a line copies it back into the fields, written as four-digit hex.
    EXPECT_EQ(f.low, "0x0100");
    EXPECT_EQ(f.high, "0x01FF");
    EXPECT_FALSE(f.invert);

    f.kind = ALARM_WRITE;
    f.brk = true;
    f.andmode = true;
    applymemform(f);
    const RangeAlarm* a = memalarmconfig();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->enabled, 1);
    EXPECT_EQ(a->filter, ALARM_WRITE);
    EXPECT_EQ(a->mode, ALARM_AND);
    EXPECT_EQ(a->brk, 1);
    ASSERT_EQ(a->ranges.size(), 2u);
    EXPECT_EQ(a->ranges[1].invert, 1);
    EXPECT_EQ(a->ranges[1].low, 0x300u);

    // Filling from the alarm gives back the same lines and options, so the dialog shows what was
    // applied.
    RangeForm again = fillrangeform(a);
    EXPECT_EQ(again.lines, f.lines);
    EXPECT_TRUE(again.andmode && again.brk && again.on);
    EXPECT_EQ(again.kind, ALARM_WRITE);

    again.lines.clear();
    // Applying an empty list removes the alarm altogether.
    applymemform(again);
    EXPECT_EQ(memalarmconfig(), nullptr) << "an empty list is no alarm";
}

TEST_F(DialogForms, ConfirmingWithOnArmsAnAlarmAgain) {
    RangeForm f;
    f.lines = {rangeline(0x100, 0x200, false)};
    f.kind = ALARM_WRITE;
    applymemform(f);
    // A write at 0x150 falls in 0x100..0x200. chkalarms reports it once and then switches the
    // alarm off, so reapplying the refilled form keeps it off.
    memalarm(0x150, ALARM_WRITE);
    ASSERT_NE(chkalarms(0), nullptr);
    EXPECT_EQ(chkalarms(0), nullptr) << "reported once";
    applymemform(fillrangeform(memalarmconfig()));
    EXPECT_EQ(memalarmconfig()->enabled, 0) << "the dialog shows O&ff after the alarm";
    RangeForm on = fillrangeform(memalarmconfig());
    on.on = true;
    // Only a form with On checked arms the alarm again, and the same write is then reported once
    // more.
    applymemform(on);
    memalarm(0x150, ALARM_WRITE);
    EXPECT_NE(chkalarms(0), nullptr);

    StackForm s = fillstackform(stkalarmconfig());
    EXPECT_EQ(s.low, "");
    EXPECT_TRUE(s.on);
    s.low = "0x80";
    s.high = "0xF0x";
    // "0xF0x" isn't a number, so the form is refused and the stack alarm stays off.
    EXPECT_FALSE(applystackform(s)) << "a bad limit keeps the dialog open";
    EXPECT_EQ(stkalarmconfig().enabled, 0u);
    s.high = "0xF0";
    ASSERT_TRUE(applystackform(s));
    // SP 0x40 is below the 0x80 limit, so it is reported once and then the alarm shows off.
    setreg(REG_SP, 0x40);
    ASSERT_NE(chkalarms(0), nullptr);
    EXPECT_EQ(chkalarms(0), nullptr);
    s = fillstackform(stkalarmconfig());
    EXPECT_EQ(s.low, "0x0080");
    EXPECT_FALSE(s.on) << "reported: the dialog shows O&ff";
    s.on = true;
    ASSERT_TRUE(applystackform(s));
    // Turning On again re-arms the alarm, and the unchanged SP is reported again.
    EXPECT_NE(chkalarms(0), nullptr);
}

TEST_F(DialogForms, DefaultCoversTheGapsBetweenTheLoadedSections) {
    RangeForm f;
    f.lines = {" [0x0000..0x0001] "};
    // defaultranges replaces whatever lines were there with inverted ranges and turns Break on.
    defaultranges(f);
    EXPECT_TRUE(f.brk);
    ASSERT_FALSE(f.lines.empty());
    EXPECT_NE(f.lines[0], " [0x0000..0x0001] ");
    for (const std::string& line : f.lines) EXPECT_EQ(line.substr(0, 3), " ![") << line;
    uint32_t low = 0, high = 0;
    bool invert = false;
    ASSERT_TRUE(parserangeline(f.lines.back(), low, high, invert));
    // The last gap runs up to 0x10000 and starts somewhere past add's code.
    EXPECT_EQ(high, 0x10000u) << "the last range reaches 0xFFFF";
    EXPECT_GT(low, startof("add")) << f.lines.back();
}

}  // namespace
}  // namespace vy
