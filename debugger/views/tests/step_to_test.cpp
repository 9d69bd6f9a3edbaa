// The step-to and go-till dialogs: OK's checks and the command each runs.
#include "debugger/views/step_to.h"

#include <gtest/gtest.h>

#include "data_program.h"

namespace vy {
namespace {

using StepToTest = DataProgramTest;

// With only a function, some menus fill in its line (main gives 12) and others leave it empty, as
// "istep init():" shows; a line without a file keeps the empty file part, giving "go :40".
TEST_F(StepToTest, EachDialogRunsItsCommand) {
    struct Case {
        int menu;
        StepForm form;
        const char* command;
    } cases[] = {
        {202, {.file = "main.c", .line = "40"}, "go main.c:40"},
        {202, {.address = "0x110"}, "go @0x110"},
        {202, {.function = "add", .line = "3"}, "go add():3"},
        {202, {.line = "40"}, "go :40"},
        {206, {.count = "5"}, "step 5"},
        {206, {.function = "init", .assembler = true}, "istep init():"},
        {206, {.file = "data.c"}, "step data.c:"},
        {213, {.function = "main"}, "step main():12"},
        {213, {.function = "main", .assembler = true}, "istep main():12"},
        {212, {.function = "main"}, "go main():12"},
        // An unknown function gets no line; the engine reports it.
        {212, {.function = "nosuch"}, "go nosuch():"},
    };
    for (const Case& c : cases) {
        // Each form must first pass OK's check with an empty message, since a command is only
        // built from a form that checkstepform accepts.
        EXPECT_EQ(checkstepform(c.form), "") << c.command;
        EXPECT_EQ(stepcommand(c.menu, c.form), c.command);
    }
}

TEST_F(StepToTest, OkRefusesWhatCannotRun) {
    struct Case {
        StepForm form;
        const char* message;
    } cases[] = {
        {{.line = "40", .address = "0x110"}, "Conflicting Specification"},
        {{.file = "main.c", .address = "0x110"}, "Conflicting Specification"},
        {{.address = "12x"}, "Wrong Address Specification"},
        {{}, "Missing Specification"},
    };
    for (const Case& c : cases) EXPECT_EQ(checkstepform(c.form), c.message) << c.message;
    // checksteptofn needs a function: a file alone, which checkstepform accepts above as "step
    // data.c:", is a missing specification here.
    EXPECT_EQ(checksteptofn({.file = "data.c"}), "Missing Specification");
    EXPECT_EQ(checksteptofn({.function = "main"}), "");
}

}  // namespace
}  // namespace vy
