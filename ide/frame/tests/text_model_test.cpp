/*
 * Tests DocModel, the text of one editor window. LoadFile and SaveFile move a file to and from a
 * list of lines. The caret and selection are kept as display columns that depend on the tab width.
 * Keys, mouse points and scroll codes become edits and moves, and each returns an EditResult
 * saying what to repaint or whether to beep. Most tests build a document with test::document and
 * check fields such as caretLine, firstLine and the status text.
 */
#include "ide/frame/text_model.h"

#include <gtest/gtest.h>

#include "ide/frame/edit_commands.h"
#include "editor_fixture.h"
#include "support/tests/full_device.h"

#include <atomic>
#include <thread>

namespace vesk {
namespace {

using test::document;
using test::TempFolder;
using Lines = std::vector<std::string>;

TEST(TextFiles, LongLinesSplitIntoPiecesWithOneWarning) {
    TempFolder folder;
    std::string path = folder.write("long.c", std::string(2500, 'a') + "\n");
    DocModel doc(DOC_C);
    std::string warning;
    ASSERT_TRUE(doc.LoadFile(path, 0, warning));
    ASSERT_EQ(doc.size(), 3);
    // 2500 bytes split into pieces of at most 1022, so 1022 + 1022 + 456; the warning names the
    // file.
    EXPECT_EQ(doc.line(0).size(), 1022u);
    EXPECT_EQ(doc.line(1).size(), 1022u);
    EXPECT_EQ(doc.line(2).size(), 456u);
    EXPECT_NE(warning.find(path), std::string::npos);
}

TEST(TextFiles, LoadAndSaveRoundTrips) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
        std::string saved;
    };
    std::string full(1022, 'z');
    // Saving ends every line with a newline, the last one included, turns CR LF and a lone CR into
    // LF, and writes a byte-order mark again when the file had one.
    const Case cases[] = {
        {"a line of exactly one piece gains no empty line", full + "\nx\n", {full, "x"}, full + "\nx\n"},
        {"a last line without a newline", "a\nb", {"a", "b"}, "a\nb\n"},
        {"a last line with a newline", "a\nb\n", {"a", "b"}, "a\nb\n"},
        {"an empty file is one empty line", "", {""}, "\n"},
        {"CR LF ends lines too", "a\r\nb\r\n", {"a", "b"}, "a\nb\n"},
        {"and so does a CR alone", "a\rb\r\n\rc", {"a", "b", "", "c"}, "a\nb\n\nc\n"},
        {"a byte-order mark is no part of the first line and is saved again", "\xEF\xBB\xBF" "a\r\nb",
         {"a", "b"}, "\xEF\xBB\xBF" "a\nb\n"},
        {"empty lines stay", "\n\nx\n", {"", "", "x"}, "\n\nx\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.write("f.c", c.bytes);
        DocModel doc(DOC_C);
        std::string warning;
        ASSERT_TRUE(doc.LoadFile(path, 0, warning)) << c.name;
        EXPECT_TRUE(warning.empty()) << c.name;
        EXPECT_EQ(doc.Lines(), c.lines) << c.name;
        // The document is marked modified so the check after it shows that a save that succeeds
        // clears the mark.
        doc.modified = true;
        EXPECT_EQ(doc.SaveFile(path), "") << c.name;
        EXPECT_FALSE(doc.modified) << c.name;
        EXPECT_EQ(TempFolder::read(path), test::text_mode(c.saved)) << c.name;
    }
}

TEST(TextFiles, UnreadableFileMakesNoDocument) {
    DocModel doc(DOC_C);
    std::string warning;
    EXPECT_FALSE(doc.LoadFile("/no/such/folder/x.c", 0, warning));
    TempFolder folder;
    // folder.file(".") names the folder itself, which must not load as a document.
    EXPECT_FALSE(doc.LoadFile(folder.file("."), 0, warning)) << "a folder";
#ifndef _WIN32
    // /dev/zero never ends, so loading must refuse it rather than read, and without a warning.
    EXPECT_FALSE(doc.LoadFile("/dev/zero", 0, warning)) << "a device is never read";
    EXPECT_TRUE(warning.empty());
#endif
}

TEST(TextFiles, FailedSaveKeepsTheDocumentModifiedAndTheTargetAsItWas) {
    TempFolder folder;
    // A folder where the file should go cannot be written over.
    std::string path = folder.file("target.c");
    // A folder already sits at the target name, so the save cannot put a file there.
    std::filesystem::create_directory(path);
    DocModel doc = document({"int x;"});
    doc.modified = true;
    EXPECT_EQ(doc.SaveFile(path), "Can't write " + path + ": the name is a folder");
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Only that folder remains, so the failed save left no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("")), {}), 1) << "no file left behind";

    std::string missing = folder.file("none/x.c");
    // A missing parent folder fails with the system's own error text.
    EXPECT_EQ(doc.SaveFile(missing), "Can't write " + missing + ": No such file or directory");
}

// A save is whole or not at all: one that fails (as on a full device, or a
// read-only file) leaves the file as it was and the document modified.
TEST(TextFiles, SavesThatFailKeepTheOldFile) {
    TempFolder folder;
    std::string path = folder.write("old.c", "int old;\n");
    // 2000 lines of 40 characters plus newlines come to 82,000 bytes.
    Lines big(2000, std::string(40, 'x'));
    DocModel doc = document(big);
    doc.modified = true;
    {
        // FailingSaves lasts until the end of the block; while it lives the save reports a full
        // disk.
        vytest::FailingSaves failing;
        EXPECT_EQ(doc.SaveFile(path), "Can't write " + path + ": No space left on device");
    }
#ifndef _WIN32
    {
        vytest::FullDevice full(4096);
        EXPECT_EQ(doc.SaveFile(path), "Can't write " + path + ": File too large");
    }
#endif
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(TempFolder::read(path), "int old;\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // With every write bit removed the save is refused and the old text stays.
    EXPECT_EQ(doc.SaveFile(path), "Can't write " + path + ": the file is read-only");
    EXPECT_EQ(TempFolder::read(path), "int old;\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    // After the three failed saves only the original file is in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("")), {}), 1) << "no file left behind";
}

// Two documents saved onto one file at once: the file is always one of
// them whole, and both saves succeed.
TEST(TextFiles, TwoSavesOfOneFileAtOnceNeverMix) {
    TempFolder folder;
    std::string path = folder.file("both.c");
    // The two texts differ in line count and line length, so any mix of them shows in the bytes.
    DocModel a = document(Lines(1500, "int a_variable_of_the_first;"));
    DocModel b = document(Lines(1200, "long b;"));
    std::string atext, btext;
    for (int i = 0; i < 1500; ++i) atext += "int a_variable_of_the_first;\n";
    for (int i = 0; i < 1200; ++i) btext += "long b;\n";
    // Forty rounds give the two saves many chances to overlap.
    for (int round = 0; round < 40; ++round) {
        std::atomic<int> ready{0};
        std::string afailed, bfailed;
        auto save = [&](DocModel* doc, std::string* failed) {
            // Each thread counts itself in and spins until both have arrived, so the two saves
            // start as close together as possible.
            ++ready;
            while (ready.load() < 2) {
            }
            *failed = doc->SaveFile(path);
        };
        std::thread first(save, &a, &afailed), second(save, &b, &bfailed);
        first.join();
        second.join();
        EXPECT_EQ(afailed, "");
        EXPECT_EQ(bfailed, "");
        std::string now = TempFolder::read(path);
        // The file must equal one text whole, and neither save may report a failure.
        ASSERT_TRUE(now == test::text_mode(atext) || now == test::text_mode(btext))
            << "round " << round << ": " << now.size() << " bytes";
    }
}

TEST(TextFiles, SaveWritesTheEditBuffer) {
    TempFolder folder;
    std::string path = folder.write("f.c", "ab\n");
    DocModel doc(DOC_C);
    std::string warning;
    ASSERT_TRUE(doc.LoadFile(path, 0, warning));
    // PlaceCaret takes a line and a character index, both from 0. The typed 'c' goes into the
    // line's edit buffer, and the save must include it.
    doc.PlaceCaret(0, 2);
    doc.EditKeystroke('c', nullptr);
    ASSERT_TRUE(doc.lineDirty());
    EXPECT_EQ(doc.SaveFile(path), "");
    EXPECT_EQ(TempFolder::read(path), test::text_mode("abc\n"));
}

TEST(TextFiles, StartLinePutsTheLineTwoRowsDown) {
    Lines lines;
    for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
    struct Case {
        std::int32_t start, top;
    };
    for (Case c : {Case{10, 8}, Case{2, 2}, Case{1, 1}, Case{0, 1}, Case{3, 1}, Case{500, 30}}) {
        DocModel doc = document(lines);
        doc.ShowDocumentLine(c.start);
        EXPECT_EQ(doc.firstLine + 1, c.top) << "start " << c.start;
        // The caret moves to the top line, and the status line counts lines and columns from 1.
        EXPECT_EQ(doc.currentLine(), doc.firstLine) << "start " << c.start;
        EXPECT_EQ(doc.StatusText(), "Line " + std::to_string(c.top) + " Col 1 ") << "start " << c.start;
    }
}

TEST(DisplayColumns, TabsGoToTheNextStop) {
    // A tab goes to the next multiple of the width. In "abcdefgh\t" the tab starts at stop 8 and
    // moves a full 8 to 16; with width 4, "a\tb" ends at 5.
    EXPECT_EQ(linewidth("\tx", 8), 9);
    EXPECT_EQ(linewidth("abc\tx", 8), 9);
    EXPECT_EQ(linewidth("abcdefgh\t", 8), 16);
    EXPECT_EQ(linewidth("a\tb", 4), 5);
    // The first two characters, 'a' and the tab, end at column 8.
    EXPECT_EQ(PrefixWidth("a\tb", 2, 8), 8);
    // A column inside the tab, which spans columns 1 to 7, maps to the index after it. A column
    // past the end maps to the line's length, 3.
    EXPECT_EQ(ColumnToIndex("a\tb", 3, 8), 2u) << "the tab starts before column 3";
    EXPECT_EQ(ColumnToIndex("a\tb", 8, 8), 2u);
    EXPECT_EQ(ColumnToIndex("a\tb", 20, 8), 3u);
}

// Another tab width keeps the caret and the selection on their characters
// (a span an error selected, the status line's column) and counts their
// columns again.
TEST(DisplayColumns, AnotherTabWidthCountsTheColumnsAgain) {
    // In "a\tb\tc" the 'c' is index 4 at column 16, shown as Col 17. ExtendSelection takes a
    // column, and "int" starts at column 8.
    DocModel doc = document({"\tint x;", "a\tb\tc"});
    doc.PlaceCaret(1, 4);  // at the 'c'
    doc.AnchorAtCaret();
    doc.ExtendSelection(0, 8);  // from "int" up to the 'c'
    ASSERT_TRUE(doc.selectionShown);
    ASSERT_EQ(doc.StatusText(), "Line 2 Col 17 ");
    ASSERT_EQ(doc.selStartCol, 8);
    ASSERT_EQ(doc.selEndCol, 16);
    // SetTabWidth counts every stored column again from its character index. With width 4 the 'c'
    // moves to column 8 and "int" to 4. The widest line, "\tint x;", becomes 4 + 6 = 10.
    doc.SetTabWidth(4);
    EXPECT_EQ(doc.StatusText(), "Line 2 Col 9 ");
    EXPECT_EQ(doc.caretCharIndex(), 4u);
    EXPECT_EQ(doc.selStartLine, 0);
    EXPECT_EQ(doc.selStartCol, 4) << "still before 'i'";
    EXPECT_EQ(doc.selEndCol, 8) << "still before 'c'";
    EXPECT_EQ(doc.anchorCol, 8);
    EXPECT_EQ(doc.widestLine, 10);
    doc.SetTabWidth(8);
    EXPECT_EQ(doc.StatusText(), "Line 2 Col 17 ");
    EXPECT_EQ(doc.widestLine, 17);
}

TEST(CaretKeys, MoveOverTabsLinesAndEnds) {
    DocModel doc = document({"", "0123456789", "next"});
    // Tab in the empty first line moves from column 1 to 9.
    doc.EditKeystroke('\t', nullptr);
    EXPECT_EQ(doc.caretColumn, 9) << "Tab at column 1";
    doc.CaretKey(CaretKeyCode::Left, false);
    EXPECT_EQ(doc.caretColumn, 1) << "Left over the tab";

    doc.PlaceCaret(1, 0);
    doc.CaretKey(CaretKeyCode::End, false);
    EXPECT_EQ(doc.caretColumn, 11);
    doc.CaretKey(CaretKeyCode::Right, false);
    EXPECT_EQ(doc.StatusText(), "Line 3 Col 1 ");
    doc.CaretKey(CaretKeyCode::Left, false);
    EXPECT_EQ(doc.StatusText(), "Line 2 Col 11 ");
    // The only boundaries in "\t" are columns 1 and 9, none at or right of 11, so the caret lands
    // past the tab at 9.
    doc.CaretKey(CaretKeyCode::Up, false);
    EXPECT_EQ(doc.StatusText(), "Line 1 Col 9 ") << "the boundary at or right of column 11 is past the tab";
    doc.CaretKey(CaretKeyCode::Home, false);
    EXPECT_EQ(doc.caretColumn, 1);
}

TEST(CaretKeys, BeepAtTheDocumentsEnds) {
    DocModel doc = document({"a", "b"});
    // Up and Left beep on the first line at column 1, Down and Right at the end of the last line,
    // and Left from there moves.
    EXPECT_TRUE(doc.CaretKey(CaretKeyCode::Up, false).beep);
    EXPECT_TRUE(doc.CaretKey(CaretKeyCode::Left, false).beep);
    doc.PlaceCaret(1, 1);
    EXPECT_TRUE(doc.CaretKey(CaretKeyCode::Down, false).beep);
    EXPECT_TRUE(doc.CaretKey(CaretKeyCode::Right, false).beep);
    EXPECT_FALSE(doc.CaretKey(CaretKeyCode::Left, false).beep);
}

TEST(CaretKeys, PagesStopAtTheFirstAndLastLine) {
    Lines lines(100, "text");
    DocModel doc = document(lines);
    // Each PageDown moves the caret viewRows lines: 1, 41, 81, then it is held at the last line,
    // 100. PageUp goes 100 to 60 to 20, then stops at 1.
    doc.viewRows = 40;
    doc.CaretKey(CaretKeyCode::PageDown, false);
    EXPECT_EQ(doc.caretLine, 41);
    doc.CaretKey(CaretKeyCode::PageDown, false);
    EXPECT_EQ(doc.caretLine, 81);
    doc.CaretKey(CaretKeyCode::PageDown, false);
    EXPECT_EQ(doc.caretLine, 100) << "the last page stops at the last line";
    EXPECT_GE(doc.caretIndex(), doc.firstLine);
    EXPECT_LT(doc.caretIndex(), doc.firstLine + doc.viewRows);
    doc.CaretKey(CaretKeyCode::PageUp, false);
    EXPECT_EQ(doc.caretLine, 60);
    doc.CaretKey(CaretKeyCode::PageUp, false);
    doc.CaretKey(CaretKeyCode::PageUp, false);
    EXPECT_EQ(doc.caretLine, 1);
    EXPECT_EQ(doc.firstLine, 0);
}

TEST(CaretKeys, ShiftExtendsTheSelectionFromTheAnchor) {
    DocModel doc = document({"abcdef", "ghij"});
    doc.PlaceCaret(0, 2);
    doc.AnchorAtCaret();
    // Shift+Down extends from the anchor at (0, 2) to the same column on the next line.
    doc.CaretKey(CaretKeyCode::Down, true);
    EXPECT_TRUE(doc.selectionShown);
    EXPECT_EQ(doc.selStartLine, 0);
    EXPECT_EQ(doc.selStartCol, 2);
    EXPECT_EQ(doc.selEndLine, 1);
    EXPECT_EQ(doc.selEndCol, 2);
    // A caret key without Shift drops the selection and asks for the whole window to be repainted.
    EditResult r = doc.CaretKey(CaretKeyCode::Right, false);
    EXPECT_FALSE(doc.selectionShown) << "a plain caret key removes it";
    EXPECT_EQ(r.repaint, Repaint::Window);
}

TEST(CaretKeys, CaretBelowTheWindowScrollsItToTheMiddle) {
    DocModel doc = document(Lines(100, "x"));
    doc.viewRows = 20;
    doc.PlaceCaret(49, 0);
    // The caret at index 49 is below a 20-row window at the top, so the window scrolls to put it
    // in the middle: 49 - 10 = 39. KeepCaretVisible returns true because it scrolled.
    EXPECT_TRUE(doc.KeepCaretVisible());
    EXPECT_EQ(doc.firstLine, 39);
    doc.PlaceCaret(10, 0);
    // Above the window at 39, the caret at 10 scrolls the top to 9.
    doc.KeepCaretVisible();
    EXPECT_EQ(doc.firstLine, 9) << "above the top: one line above the caret shows";
}

TEST(EditKeys, EnterSplitsAndBackspaceJoins) {
    DocModel doc = document({"abcdef"});
    doc.PlaceCaret(0, 3);
    // Enter at index 3 splits the line, and the caret moves to the start of the new line.
    doc.EditKeystroke(KEY_ENTER, nullptr);
    EXPECT_EQ(doc.Lines(), (Lines{"abc", "def"}));
    EXPECT_EQ(doc.StatusText(), "Line 2 Col 1 ");

    DocModel five = document({"1", "2", "3", "line4", "five"});
    five.PlaceCaret(4, 0);
    EditResult r = five.EditKeystroke(KEY_BACKSPACE, nullptr);
    EXPECT_EQ(five.Lines(), (Lines{"1", "2", "3", "line4five"}));
    EXPECT_EQ(five.StatusText(), "Line 4 Col 6 ");
    EXPECT_EQ(r.repaint, Repaint::Window);
}

TEST(EditKeys, DeleteJoinsAtTheEndAndBeepsOnTheLastLine) {
    DocModel doc = document({"ab", "cd"});
    doc.PlaceCaret(0, 2);
    doc.EditKeystroke(KEY_DELETE, nullptr);
    EXPECT_EQ(doc.Lines(), (Lines{"abcd"}));
    EXPECT_EQ(doc.StatusText(), "Line 1 Col 3 ");
    doc.PlaceCaret(0, 1);
    doc.EditKeystroke(KEY_DELETE, nullptr);
    EXPECT_EQ(doc.Lines(), (Lines{"acd"}));
    doc.PlaceCaret(0, 3);
    EXPECT_TRUE(doc.EditKeystroke(KEY_DELETE, nullptr).beep);
    EXPECT_TRUE(doc.modified) << "a key that beeps still marks the document";
}

TEST(EditKeys, BackspaceOverALeadingTabShowsColumnOne) {
    DocModel doc = document({"\tx"});
    // Index 1 is after the tab, so the caret is at column 9. Removing the tab brings "x" and the
    // caret to column 1.
    doc.PlaceCaret(0, 1);
    EXPECT_EQ(doc.caretColumn, 9);
    doc.EditKeystroke(KEY_BACKSPACE, nullptr);
    EXPECT_EQ(doc.caretColumn, 1);
    EXPECT_EQ(doc.line(0), "x");
}

TEST(EditKeys, NoLineGrowsPastTheEditBuffer) {
    // Each key that would make the full line longer beeps and leaves the text as it was: typing,
    // Backspace joining from below, and Delete joining from above.
    std::string full(MAX_LINE_LENGTH, 'a');
    DocModel doc = document({full, "b"});
    doc.PlaceCaret(0, 5);
    EditResult typed = doc.EditKeystroke('x', nullptr);
    EXPECT_TRUE(typed.beep);
    EXPECT_EQ(doc.line(0), full);
    doc.PlaceCaret(1, 0);
    EXPECT_TRUE(doc.EditKeystroke(KEY_BACKSPACE, nullptr).beep) << "joining";
    doc.PlaceCaret(0, full.size());
    EXPECT_TRUE(doc.EditKeystroke(KEY_DELETE, nullptr).beep) << "joining from above";
    EXPECT_EQ(doc.Lines(), (Lines{full, "b"}));
    // The caret at the end of the full line shows the column one past its length.
    EXPECT_EQ(doc.StatusText(), "Line 1 Col 1024 ");
}

TEST(EditKeys, RepaintOneLineUnlessACommentMarkOrSplitChangesTheRest) {
    DocModel doc = document({"int a;", "int b;", "int c;"});
    doc.PlaceCaret(0, 0);
    // A plain letter repaints only its line. '/' and '*' can start a comment, and Enter moves
    // every following line, so each of these repaints from the line on.
    EditResult letter = doc.EditKeystroke('x', nullptr);
    EXPECT_EQ(letter.repaint, Repaint::Line);
    EXPECT_EQ(letter.from, 0);
    EditResult slash = doc.EditKeystroke('/', nullptr);
    EXPECT_EQ(slash.repaint, Repaint::FromLine);
    EditResult star = doc.EditKeystroke('*', nullptr);
    EXPECT_EQ(star.repaint, Repaint::FromLine);
    EXPECT_EQ(doc.record(2).endState, 1) << "the following lines are now inside the comment";
    EXPECT_EQ(doc.EditKeystroke(KEY_ENTER, nullptr).repaint, Repaint::FromLine);
}

TEST(EditKeys, ReadOnlyRefusesTypingAndDelete) {
    DocModel doc = document({"abc"});
    doc.readOnly = true;
    EXPECT_TRUE(doc.EditKeystroke('x', nullptr).beep);
    EXPECT_TRUE(doc.EditKeystroke(KEY_DELETE, nullptr).beep);
    EXPECT_FALSE(doc.modified);
    TextClipboard board;
    board.text = "pasted";
    // A paste onto a read-only document is refused with a warning rather than a beep.
    EXPECT_EQ(doc.EditKeystroke(KEY_SHIFT_INSERT, &board).warning, "File is READ ONLY !");
    EXPECT_EQ(doc.Lines(), (Lines{"abc"}));
}

TEST(EditKeys, TypingOverASelectionCutsItFirst) {
    DocModel doc = document({"abcdef"});
    doc.PlaceCaret(0, 1);
    doc.AnchorAtCaret();
    // The selection covers indexes 1 to 3, "bcd". Typing cuts it to the clipboard, puts 'X' in its
    // place and leaves the caret at column 3, after "aX".
    doc.ExtendSelection(0, 4);
    TextClipboard board;
    doc.EditKeystroke('X', &board);
    EXPECT_EQ(doc.line(0), "aXef");
    EXPECT_EQ(board.text, "bcd");
    EXPECT_FALSE(doc.selectionShown);
    EXPECT_EQ(doc.caretColumn, 3);
}

TEST(DocumentKinds, ByFileName) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        const char* windowclass;
    };
    // Most extensions match in either case, but "ls" matches only in lower case, so "x.Ls" is
    // DOC_OTHER. A bare "lkf" with no dot is DOC_OTHER too.
    const Case cases[] = {
        {"x.c", DOC_C, "CWIN"},          {"X.C", DOC_C, "CWIN"},           {"x.s", DOC_ASM, "SWIN"},
        {"x.ASM", DOC_ASM, "SWIN"},      {"x.h", DOC_HEADER, "HWIN"},      {"x.la", DOC_ABSLISTING, "LSWIN"},
        {"x.ls", DOC_LISTING, "LSWIN"},  {"x.LKF", DOC_LINK, "LNKWIN"},    {"x.txt", DOC_OTHER, "XEDITWIN"},
        {"x.Ls", DOC_OTHER, "XEDITWIN"}, {"lkf", DOC_OTHER, "XEDITWIN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document_kind(c.name), c.kind) << c.name;
        EXPECT_STREQ(document_class(c.kind), c.windowclass) << c.name;
    }
}

TEST(Mouse, ClickPlacesTheCaretAtTheCharactersStart) {
    DocModel doc = document({"a\tb", "xyz"});
    // PlaceCaretAtPoint takes a row and a column from 0. Column 5 falls inside the tab, so the
    // caret goes to the tab's start, index 1, shown as Col 2.
    doc.PlaceCaretAtPoint(0, 5);
    EXPECT_EQ(doc.StatusText(), "Line 1 Col 2 ") << "inside the tab: its start";
    // Row 7 is below both lines, so the caret goes to the end of the last line. The click also
    // starts a mouse selection.
    doc.PlaceCaretAtPoint(7, 2);
    EXPECT_EQ(doc.StatusText(), "Line 2 Col 4 ") << "below the text: the end of the last line";
    EXPECT_TRUE(doc.mouseSelecting);
}

TEST(Mouse, DragSelectsTheCharacterUnderThePointAndShiftClickExtends) {
    DocModel doc = document({"abcdef", "ghijkl"});
    doc.PlaceCaretAtPoint(0, 1);
    // Dragging to column 3 includes the character there, so the selection runs from 1 to 4.
    doc.ExtendSelectionToPoint(0, 3);
    EXPECT_EQ(doc.selStartCol, 1);
    EXPECT_EQ(doc.selEndCol, 4) << "b to d";
    doc.ExtendSelectionToPoint(1, 0);
    EXPECT_EQ(doc.selEndLine, 1);
    EXPECT_EQ(doc.selEndCol, 1);
    // Backwards from the anchor: the point's character starts it.
    doc.ExtendSelectionToPoint(0, 0);
    EXPECT_EQ(doc.selStartCol, 0);
    EXPECT_EQ(doc.selEndCol, 1);
    // A click without Shift drops the selection and asks for the whole window to be repainted.
    EditResult click = doc.PlaceCaretAtPoint(1, 2);
    EXPECT_FALSE(doc.selectionShown) << "a plain click clears the selection";
    EXPECT_EQ(click.repaint, Repaint::Window);
}

TEST(Mouse, AutoScrollMovesOneLinePerTickAndTheSelectionFollows) {
    DocModel doc = document(Lines(100, "text"));
    doc.viewRows = 10;
    doc.firstLine = 50;
    doc.PlaceCaretAtPoint(5, 0);
    doc.ExtendSelectionToPoint(0, 2);
    doc.AutoScroll(false);
    doc.AutoScroll(false);
    // Each upward tick scrolls one line and drags the selection start with it, 50 to 48, while the
    // end stays at the anchor, 55.
    EXPECT_EQ(doc.firstLine, 48);
    EXPECT_EQ(doc.selStartLine, 48);
    EXPECT_EQ(doc.selEndLine, 55);
    doc.AutoScroll(true);
    EXPECT_EQ(doc.firstLine, 49);
}

TEST(ScrollBars, MoveByLinePageThumbAndEnds) {
    // The cases run in order on one document, each from the position the last left. A vertical
    // page is 30 lines and the view stops at 100; a horizontal page is 80 columns and stops at the
    // 200-character line width.
    DocModel doc = document(Lines(100, std::string(200, 'x')));
    doc.viewRows = 30;
    doc.viewColumns = 80;
    struct Case {
        bool vertical;
        ScrollCode code;
        std::int32_t position, after;
    };
    const Case cases[] = {
        {true, ScrollCode::LineUp, 0, 0},      {true, ScrollCode::LineDown, 0, 1},   {true, ScrollCode::PageDown, 0, 31},
        {true, ScrollCode::PageDown, 0, 61},   {true, ScrollCode::PageDown, 0, 91},  {true, ScrollCode::PageDown, 0, 100},
        {true, ScrollCode::LineDown, 0, 100},  {true, ScrollCode::PageUp, 0, 70},    {true, ScrollCode::Thumb, 12, 12},
        {true, ScrollCode::Track, 40, 12},     {true, ScrollCode::Top, 0, 0},        {true, ScrollCode::Bottom, 0, 100},
        {false, ScrollCode::PageDown, 0, 80},  {false, ScrollCode::PageDown, 0, 160}, {false, ScrollCode::PageDown, 0, 200},
        {false, ScrollCode::LineUp, 0, 199},   {false, ScrollCode::Top, 0, 0},
    };
    for (const Case& c : cases) {
        doc.Scroll(c.vertical, c.code, c.position);
        // Track leaves the view where Thumb put it, so position 40 leaves the top at 12.
        EXPECT_EQ(c.vertical ? doc.firstLine : doc.hScroll, c.after) << static_cast<int>(c.code);
    }
    EXPECT_EQ(doc.caretLine, 1) << "the caret stays on its text";
}

}  // namespace
}  // namespace vesk
