// The events window's lines and saved list, and the commands of the code
// and data event editors.
#include "debugger/views/event_forms.h"

#include <gtest/gtest.h>

#include "data_program.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/target/symbols.h"

namespace vy {
namespace {

using EventFormsTest = DataProgramTest;

// Empty form fields leave their slots blank, which is why spaces double. With no count, two spaces
// follow break; with a symbol address and no @, three do.
TEST_F(EventFormsTest, TheCodeEditorBuildsTheBreakCommand) {
    // Defining count makes the address field "count" a known symbol. It is written without the @
    // that precedes the numeric 0x1000.
    defsym("count", 0x8010);
    struct Case {
        CodeEventForm form;
        const char* command;
    } cases[] = {
        {{.address = "0x1000"}, "break  @0x1000 {}"},
        {{.function = "main", .start = "12", .end = "20", .count = "3"}, "break /C:3 main():12:20 {}"},
        {{.address = "count"}, "break   count {}"},
        {{.file = "data.c", .start = "14"}, "break  data.c:14 {}"},
        {{.function = "main"}, "break  main(): {}"},
        {{.address = "0x1000", .action = "x ten", .watch = true}, "watch  @0x1000 {x ten}"},
    };
    // On success codeeventcommand returns true and leaves the command in out. On refusal it
    // returns false and leaves the message there.
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(codeeventcommand(c.form, out)) << c.command << ": " << out;
        EXPECT_EQ(out, c.command);
    }
}

// Each case shows which check wins. A start with nothing else is still "Missing Specification".
// Function plus address plus start reports the file/function clash, not the start/end one.
TEST_F(EventFormsTest, TheCodeEditorRefusesInItsOrder) {
    struct Case {
        CodeEventForm form;
        const char* message;
    } cases[] = {
        {{}, "Missing Specification"},
        {{.start = "12"}, "Missing Specification"},
        {{.file = "data.c", .address = "0x1000"}, "Illegal Address AND File/Func Specification"},
        {{.function = "main", .address = "0x1000", .start = "3"}, "Illegal Address AND File/Func Specification"},
        {{.address = "0x1000", .start = "12"}, "Illegal Address AND Start/End Specification"},
        {{.function = "main", .end = "20"}, "Missing START specification"},
        {{.address = "12ab"}, "Incorrect Address Specification"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_FALSE(codeeventcommand(c.form, out)) << c.message;
        EXPECT_EQ(out, c.message);
    }
}

TEST_F(EventFormsTest, TheDataEditorAndTheSuspension) {
    // The first argument chooses dbreak or dwatch, then come the count, the expression and the
    // action. An empty count leaves two spaces before the expression.
    EXPECT_EQ(dataeventcommand(false, "", "ten", ""), "dbreak /T:A  ten");
    EXPECT_EQ(dataeventcommand(true, "2", "s", "x s"), "dwatch /T:A /C:2 s {x s}");
    // The flag chooses between break and dbreak; the number follows /s.
    EXPECT_EQ(suspendcommand(false, 3), "break /s 3");
    EXPECT_EQ(suspendcommand(true, 12), "dbreak /s 12");
}

// Lines of the events window for each kind of place, the internal event
// left out (a data event applies no count and shows none), and the saved
// list made from them.
TEST_F(EventFormsTest, EveryUserEventHasItsLine) {
    // The last command suspends event 4, the dbreak, which is why its line ends in (off).
    run("break @0x1000 {x ten}\n"
        "watch /C:3 main():12:14\n"
        "break data.c:\n"
        "dbreak /T:W s\n"
        "break /s 4\n");
    // docmd with 0 adds an event the window shows no line for, so the text stops at (4).
    docmd("break @0x2000", 0);
    TextBuf buf;
    ASSERT_TRUE(filleventstext(buf));
    // Each line opens with a code byte, \x0F for an event that is on and \x0E for one that is off.
    // Only the on lines end in a space after (on).
    EXPECT_EQ(std::string(buf.text()),
              "\x0F(1)  B at Absolute address: 0x1000   {x ten} (user) (count = 1, left = 1) (on) \n"
              "\x0F(2)  W  data.c main():12:14(user) (count = 3, left = 3) (on) \n"
              "\x0F(3)  B  data.c:anyline(user) (count = 1, left = 1) (on) \n"
              "\x0E(4)  B  s (write) (user) (off)\n");
    // The drawn text drops the code byte and the trailing space, and writes "At" where the window
    // text has "at".
    EXPECT_EQ(eventdrawtext(events), "(1)  B At Absolute address: 0x1000   {x ten} (user) (count = 1, left = 1) (on)");
    EXPECT_EQ(eventdrawtext(events->next->next->next), "(4)  B  s (write) (user) (off)");
    // savedeventline strips the leading code byte and ends the line with a newline.
    EXPECT_EQ(savedeventline("\x0E(4)  B  s (write) (user) (off)"), "(4)  B  s (write) (user) (off)\n");
    EXPECT_STREQ(EVENTSHEADING, "\n\tEvents\n\n");
}

}  // namespace
}  // namespace vy
