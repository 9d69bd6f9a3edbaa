// The error window's lines: counting VESK.ERR after a run, the moves
// between errors and the span each error selects in its document.
#include <gtest/gtest.h>

#include "ide/project/error_lines.h"
#include "ide/project/tests/project_fixture.h"
#include "support/file_read.h"
#include "support/tests/endless_input.h"

namespace {

using vesk::errors;

class ErrorWindowTest : public vesk_test::ProjectFixture {
protected:
    vesk::DiskDocuments docs;
    void SetUp() override {
        ProjectFixture::SetUp();
        vesk::setdocuments(&docs);
        write("main.c", "int a;\n\tint b = x;\nint c;\nint d;\n");
        write("prog.s", "\tldaa #1\n\trts\n");
    }
    void TearDown() override {
        vesk::setdocuments(nullptr);
        ProjectFixture::TearDown();
    }
    std::int32_t current() const { return errors.currentError; }
};

const char* const THREE_ERRORS =
    "ccparse: main.c\n"
    "#error ccparse main.c:2(9+1) undefined symbol x\n"
    "a note\n"
    "#error ccparse main.c:3 second\n"
    "#error ccparse main.c:4(3-2) third\n";

TEST_F(ErrorWindowTest, CountOpensTheWindowOnTheFirstError) {
    write("VESK.ERR", THREE_ERRORS);
    EXPECT_EQ(vesk::CountErrors(), 3);
    EXPECT_EQ(frame.middle, " 3 Error(s) found ");
    EXPECT_TRUE(frame.error_window);
    EXPECT_TRUE(frame.enabled[vesk::CMD_ERROR_NEXT]);
    ASSERT_EQ(errors.lines.size(), 5u);
    EXPECT_EQ(current(), 1);
    // Column 9 of "\tint b = x;" is the x, after a tab of width 8.
    EXPECT_EQ(docs.name, "main.c");
    EXPECT_EQ(docs.selected_line, 2);
    EXPECT_EQ(docs.selected_start, 16);
    EXPECT_EQ(docs.selected_end, 17);
}

TEST_F(ErrorWindowTest, NoErrorsLeavesTheWindowClosed) {
    write("VESK.ERR", "only a note\n");
    vesk::ShowErrorWindow(true);
    EXPECT_EQ(vesk::CountErrors(), 0);
    EXPECT_EQ(frame.middle, " Error(s) Found ");
    EXPECT_FALSE(frame.error_window);
    EXPECT_FALSE(vesk::ErrorWindowShown);
    EXPECT_FALSE(frame.enabled[vesk::CMD_ERROR_TOP]);

    std::filesystem::remove("VESK.ERR");
    EXPECT_EQ(vesk::CountErrors(), 0) << "a missing file counts none";
}

TEST_F(ErrorWindowTest, AutomaticOffKeepsTheWindowClosed) {
    write("VESK.ERR", THREE_ERRORS);
    vesk::AutomaticErrors = false;
    EXPECT_EQ(vesk::CountErrors(), 3);
    EXPECT_FALSE(frame.error_window);
    EXPECT_EQ(frame.middle, " 3 Error(s) found ");
}

TEST_F(ErrorWindowTest, ClearClosesOnlyAnOpenWindow) {
    vesk::ClearErrors();
    EXPECT_FALSE(vesk::ErrorWindowShown);
    EXPECT_EQ(frame.middle, "No Errors");
    write("VESK.ERR", THREE_ERRORS);
    vesk::CountErrors();
    vesk::ClearErrors();
    EXPECT_FALSE(frame.error_window);
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(ErrorWindowTest, Navigation) {
    write("VESK.ERR", THREE_ERRORS);
    vesk::CountErrors();
    struct Move {
        int command;
        std::int32_t now;
    };
    const Move moves[] = {
        {vesk::CMD_ERROR_PREV, 1},    // at the first: unchanged
        {vesk::CMD_ERROR_NEXT, 3},    //
        {vesk::CMD_ERROR_NEXT, 4},    //
        {vesk::CMD_ERROR_NEXT, 4},    // at the last: unchanged
        {vesk::CMD_ERROR_PREV, 3},    //
        {vesk::CMD_ERROR_TOP, 1},     //
        {vesk::CMD_ERROR_BOTTOM, 4},  //
    };
    for (const Move& m : moves) {
        vesk::ErrorNavigate(m.command);
        EXPECT_EQ(current(), m.now) << "after command " << m.command;
    }
    // "(3-2)": column 3 is the end of a span of two.
    EXPECT_EQ(docs.selected_line, 4);
    EXPECT_EQ(docs.selected_start, 1);
    EXPECT_EQ(docs.selected_end, 3);
}

TEST_F(ErrorWindowTest, TopAtTheFirstErrorDoesNotJumpAgain) {
    write("VESK.ERR", THREE_ERRORS);
    vesk::CountErrors();
    docs.selected_line = 0;
    vesk::ErrorNavigate(vesk::CMD_ERROR_TOP);
    EXPECT_EQ(docs.selected_line, 0);
}

TEST_F(ErrorWindowTest, DoubleClick) {
    write("VESK.ERR", THREE_ERRORS);
    vesk::CountErrors();
    for (std::int32_t row : {0, 2, 5, -1}) vesk::ErrorDoubleClick(row);
    EXPECT_EQ(frame.messages, std::vector<std::string>(4, "Warning: Not An Error Line"));
    EXPECT_EQ(current(), 1);
    vesk::ErrorDoubleClick(3);
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(docs.selected_line, 3);
    EXPECT_EQ(docs.selected_start, 0);
    EXPECT_EQ(docs.selected_end, 6) << "no column: the whole line";
}

TEST_F(ErrorWindowTest, MissingFileAndLineOutOfRange) {
    write("VESK.ERR",
          "#error ccasm gone.s:3 missing\n"
          "#error ccasm prog.s:0 line zero\n"
          "#error ccasm prog.s:99 past the end\n"
          "#error nocolon here\n");
    vesk::CountErrors();
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Warning: Can't Locate File: gone.s"});
    vesk::ErrorNavigate(vesk::CMD_ERROR_NEXT);
    EXPECT_EQ(docs.name, "prog.s");
    EXPECT_EQ(docs.selected_line, 1);
    docs.selected_line = 0;
    vesk::ErrorNavigate(vesk::CMD_ERROR_NEXT);
    EXPECT_EQ(docs.selected_line, 1);
    docs.selected_line = 0;
    vesk::ErrorNavigate(vesk::CMD_ERROR_NEXT);
    EXPECT_EQ(vesk::GotoError(), 0) << "a line without a file shows nothing";
    EXPECT_EQ(docs.selected_line, 0);
}

// A link error that names an object (a library, a program): the file is
// not opened as a document, whose save would write its bytes back as text
// lines; the error window shows the line, and the next error is shown in
// its source as ever.
TEST_F(ErrorWindowTest, AnErrorNamingABinaryFileOpensNothing) {
    const std::string object("\xcc\x01\x04\x02\x00\x00\x00\x03main.o body\n\x00\x07", 22);
    write("main.o", object);
    write("VESK.ERR",
          "#error lomar main.o:0 symbol _extra not defined\n"
          "#error lomar main.c:3 symbol _other not defined\n");
    EXPECT_EQ(vesk::CountErrors(), 2);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(vesk::GotoError(), 0);
    EXPECT_EQ(docs.name, "") << "the object was opened";
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_TRUE(frame.error_window);
    // Shown as the window fills: the status bar says why nothing opened,
    // without a beep (nobody asked yet).
    EXPECT_EQ(frame.left, "Not A Text File: main.o");
    EXPECT_EQ(frame.beeps, 0);
    vesk::ErrorNavigate(vesk::CMD_ERROR_NEXT);
    EXPECT_EQ(docs.name, "main.c");
    EXPECT_EQ(docs.selected_line, 3);
    // Asked for (a move, a double click): a beep, and the status again.
    frame.left.clear();
    vesk::ErrorNavigate(vesk::CMD_ERROR_PREV);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(frame.beeps, 1);
    EXPECT_EQ(frame.left, "Not A Text File: main.o");
    vesk::ErrorDoubleClick(0);
    EXPECT_EQ(frame.beeps, 2);
    EXPECT_EQ(docs.name, "main.c") << "nothing else opened";
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_EQ(read("main.o"), object);
}

#ifndef _WIN32
// A diagnostic that names a device, a pipe, a folder or a file larger than
// any input: nothing is read from it (a device can be read for ever, a pipe
// waits for its writer), and it is a file that cannot be shown.
TEST_F(ErrorWindowTest, OnlyRegularFilesAreShown) {
    vytest::EndlessFifo pipe("pipe", "#error cc11 pipe:1 message\n");
    ASSERT_TRUE(pipe.made());
    std::filesystem::create_directory("folder");
    write("huge.c", "");
    std::filesystem::resize_file("huge.c", vy::input_size_limit + 1);  // sparse: no disk used
    write("VESK.ERR",
          "#error cc11 /dev/zero:3 message\n"
          "#error cc11 /dev/null:1 message\n"
          "#error cc11 pipe:1 message\n"
          "#error cc11 folder:1 message\n"
          "#error cc11 huge.c:1 message\n");
    std::optional<std::uint64_t> before = vesk_test::io_bytes("rchar");
    vesk::CountErrors();
    for (int i = 0; i < 4; ++i) vesk::ErrorNavigate(vesk::CMD_ERROR_NEXT);
    EXPECT_EQ(frame.messages, (std::vector<std::string>{
                                  "Warning: Can't Locate File: /dev/zero", "Warning: Can't Locate File: /dev/null",
                                  "Warning: Can't Locate File: pipe", "Warning: Can't Locate File: folder",
                                  "Warning: Can't Locate File: huge.c"}));
    EXPECT_EQ(docs.selected_line, 0);
    if (before) {
        EXPECT_LT(*vesk_test::io_bytes("rchar") - *before, 4096u) << "read from a device";
    }
}
#endif

// The errors of one file show it without reading it again for each (a
// build's errors mostly name a few large files); a file changed on disk is
// read again.
TEST_F(ErrorWindowTest, AFileIsReadOnceForAllItsErrors) {
    std::string big;
    for (int i = 1; i <= 20000; ++i) big += "int v" + std::to_string(i) + ";\n";
    write("big.c", big);
    std::string diagnostics;
    for (int i = 1; i <= 40; ++i) diagnostics += "#error ccparse big.c:" + std::to_string(i * 500) + "(4+2) message\n";
    write("VESK.ERR", diagnostics);
    std::optional<std::uint64_t> before = vesk_test::io_bytes("rchar");
    vesk::CountErrors();
    for (int i = 1; i < 40; ++i) vesk::ErrorNavigate(vesk::CMD_ERROR_NEXT);
    EXPECT_EQ(docs.selected_line, 20000);
    EXPECT_EQ(docs.line(20000), "int v20000;");
    if (before) {
        EXPECT_LT(*vesk_test::io_bytes("rchar") - *before, 3 * big.size()) << "the file read again for each error";
    }
    write("big.c", "changed\n");
    vesk::ErrorNavigate(vesk::CMD_ERROR_TOP);
    EXPECT_EQ(docs.text, std::vector<std::string>{"changed"});
    EXPECT_EQ(docs.selected_line, 1) << "line 500 is beyond the end now";
    EXPECT_TRUE(frame.messages.empty());
}

TEST_F(ErrorWindowTest, LongLinesAreShownCut) {
    write("VESK.ERR", "#error ccparse main.c:1 " + std::string(600, 'm') + "\n");
    vesk::CountErrors();
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0].text.size(), vesk::ERROR_LINE_MAX);
    EXPECT_EQ(docs.selected_line, 1);
}

}  // namespace

namespace {

TEST(ErrorWindowLayout, ScrollToTheError) {
    struct Case {
        std::int32_t first, rows, index, top;
    };
    const Case cases[] = {
        {10, 6, 12, 10},  // visible: unchanged
        {10, 6, 4, 4},    // above: the error becomes the top line
        {10, 6, 16, 13},  // below: half the rows above it
        {0, 6, 2, 0},     //
        {0, 1, 5, 5},     //
    };
    for (const Case& c : cases)
        EXPECT_EQ(vesk::ErrorScrollTop(c.first, c.rows, c.index), c.top) << c.first << " " << c.index;
}

TEST(ErrorWindowLayout, DockedHeight) {
    EXPECT_EQ(vesk::ErrorDockHeight(1600), 200);
    EXPECT_EQ(vesk::ErrorDockHeight(600), 100) << "at least 100 pixels";
    EXPECT_EQ(vesk::ErrorDockClamp(50, 600), 100);
    EXPECT_EQ(vesk::ErrorDockClamp(550, 600), 500);
    EXPECT_EQ(vesk::ErrorDockClamp(300, 600), 300);
    EXPECT_EQ(vesk::ErrorDockClamp(300, 150), 100) << "a small frame still keeps 100";
}

}  // namespace
