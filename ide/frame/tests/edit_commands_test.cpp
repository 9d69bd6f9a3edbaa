/*
 * Exercises the editor's edit commands on small in-memory documents: forward and backward search,
 * cut, copy, paste and delete, substitute, replace, inserting a file, the search dialog, and which
 * Edit menu items are enabled. Each test builds a DocModel with test::document. It then calls
 * either a single routine such as SearchNext, InsertText or ReplaceAll, or the EditCommand
 * dispatcher, which also takes a TextClipboard and a SearchState. Results are read from the
 * selection and caret fields, Lines(), StatusText(), the clipboard text, and the beep, warning and
 * info fields of the returned result.
 */
#include "ide/frame/edit_commands.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace vesk {
namespace {

using test::document;
using test::TempFolder;
using Lines = std::vector<std::string>;

// Selects from (line, column) to (line, column), display columns from 0.
void select(DocModel& doc, std::int32_t l1, std::int32_t c1, std::int32_t l2, std::int32_t c2) {
    // The anchor is set in display columns, but PlaceCaret takes an index into the line, so c1 is
    // converted with ColumnToIndex and the document's tab width before the selection is extended
    // to (l2, c2).
    doc.anchorLine = l1;
    doc.anchorCol = c1;
    doc.PlaceCaret(l1, ColumnToIndex(doc.line(l1), c1, doc.tabWidth));
    doc.ExtendSelection(l2, c2);
}

TEST(Search, NextSkipsTheMatchAtTheCaretAndReplaceAllDoesNot) {
    DocModel doc = document({"abc x abc"});
    EditResult r;
    // The returned value is the match's column counted from 1. With the caret at 0 and the skip
    // flag true, the match at the caret is passed over, the second "abc" at column 6 is selected
    // (6 to 9), and the call returns 7. With the flag false, the match at column 0 counts and the
    // call returns 1.
    EXPECT_EQ(SearchNext(doc, "abc", true, true, r), 7);
    EXPECT_EQ(doc.selStartCol, 6);
    EXPECT_EQ(doc.selEndCol, 9);
    doc.PlaceCaret(0, 0);
    EXPECT_EQ(SearchNext(doc, "abc", false, true, r), 1);
}

TEST(Search, NextFromTheLastMatchBeepsAndKeepsTheSelection) {
    DocModel doc = document({"abc", "x abc", "y"});
    TextClipboard board;
    // The brace initialiser sets the search text, so CMD_SEARCH_NEXT has a string to look for.
    SearchState search{"abc"};
    doc.PlaceCaret(1, 0);
    EXPECT_FALSE(EditCommand(doc, CMD_SEARCH_NEXT, board, search).beep);
    EXPECT_EQ(doc.selStartLine, 1);
    EditCommandResult again = EditCommand(doc, CMD_SEARCH_NEXT, board, search);
    EXPECT_TRUE(again.beep) << "no wrap to the top";
    EXPECT_TRUE(doc.selectionShown);
    EXPECT_EQ(doc.selStartLine, 1);
    EXPECT_EQ(doc.selStartCol, 2);
}

TEST(Search, PreviousFindsAMatchThatStraddlesTheCaret) {
    DocModel doc = document({"abc", "xxabcxx"});
    doc.PlaceCaret(1, 3);
    EditResult r;
    EXPECT_TRUE(SearchPrevious(doc, "abc", r));
    EXPECT_EQ(doc.selStartLine, 1);
    EXPECT_EQ(doc.selStartCol, 2);
    EXPECT_TRUE(SearchPrevious(doc, "abc", r));
    EXPECT_EQ(doc.selStartLine, 0);
    EXPECT_FALSE(SearchPrevious(doc, "abc", r));
    EXPECT_TRUE(r.beep);
}

TEST(Search, IsExactAndCaseSensitive) {
    DocModel doc = document({"abc"});
    EditResult r;
    // Case differs, so there is no match: the call returns 0 and beeps.
    EXPECT_EQ(SearchNext(doc, "ABC", false, true, r), 0);
    EXPECT_TRUE(r.beep);
}

TEST(Search, AMatchBelowTheWindowComesToItsMiddle) {
    Lines lines(100, "x");
    lines[70] = "target";
    DocModel doc = document(lines);
    doc.viewRows = 20;
    EditResult r;
    SearchNext(doc, "target", false, true, r);
    EXPECT_EQ(doc.firstLine, 60);
    EXPECT_EQ(doc.caretLine, 71);
}

TEST(Cut, AcrossLinesJoinsHeadAndTailAndFillsTheClipboard) {
    DocModel doc = document({"one", "line two", "line three", "line four", "five"});
    select(doc, 1, 5, 3, 5);
    TextClipboard board;
    SearchState search;
    EditCommandResult r = EditCommand(doc, CMD_CUT, board, search);
    EXPECT_TRUE(r.warning.empty());
    EXPECT_EQ(doc.Lines(), (Lines{"one", "line four", "five"}));
    EXPECT_EQ(board.text, "two\r\nline three\r\nline ");
    EXPECT_EQ(doc.StatusText(), "Line 2 Col 6 ");
    EXPECT_FALSE(doc.selectionShown);
    EXPECT_TRUE(doc.modified);
}

TEST(Cut, TheWholeOfAOneLineDocumentLeavesOneEmptyLine) {
    DocModel doc = document({"abc"});
    select(doc, 0, 0, 0, 3);
    TextClipboard board;
    SearchState search;
    // Cutting the whole only line puts "abc" with a trailing CR LF on the clipboard, and the
    // document keeps one empty line.
    EditCommand(doc, CMD_CUT, board, search);
    EXPECT_EQ(doc.Lines(), (Lines{""}));
    EXPECT_EQ(board.text, "abc\r\n");

    DocModel two = document({"ab", "cd"});
    select(two, 0, 0, 1, 2);
    EditCommand(two, CMD_DELETE, board, search);
    EXPECT_EQ(two.Lines(), (Lines{""})) << "an emptied document keeps one line";
}

TEST(Cut, AClipboardThatDoesNotOpenRemovesNothing) {
    DocModel doc = document({"abcdef"});
    select(doc, 0, 1, 0, 3);
    TextClipboard board;
    // When the clipboard cannot be opened, the cut gives a warning and leaves both the text and
    // the selection as they were.
    board.opens = false;
    SearchState search;
    EditCommandResult r = EditCommand(doc, CMD_CUT, board, search);
    EXPECT_EQ(r.warning, "Can't Open ClipBoard");
    EXPECT_EQ(doc.line(0), "abcdef");
    EXPECT_TRUE(doc.selectionShown);
}

TEST(Cut, JoinPastTheEditBufferIsRefused) {
    // Joining the 600-character head to the 600-character tail would make a 1200-character line.
    // The cut is refused with a beep, the three lines stay, and the clipboard text stays unset.
    std::string half(600, 'a');
    DocModel doc = document({half, "x", half});
    select(doc, 0, 600, 2, 0);
    TextClipboard board;
    SearchState search;
    EXPECT_TRUE(EditCommand(doc, CMD_CUT, board, search).beep);
    EXPECT_EQ(doc.size(), 3);
    EXPECT_FALSE(board.text);
}

TEST(Copy, LeavesTheTextAndFillsTheClipboard) {
    DocModel doc = document({"abc", "def"});
    // A copy spanning two lines gives "bc", CR LF, then "d". Unlike the whole-document cut above,
    // it has no trailing CR LF.
    select(doc, 0, 1, 1, 1);
    TextClipboard board;
    SearchState search;
    EditCommand(doc, CMD_COPY, board, search);
    EXPECT_EQ(board.text, "bc\r\nd");
    EXPECT_EQ(doc.Lines(), (Lines{"abc", "def"}));
}

TEST(Refusals, EachCommandNamesWhatIsMissing) {
    struct Case {
        std::int32_t command;
        bool readonly, selection, clipboard;
        std::string search;
        const char* warning;
    };
    // Each row gives a command, whether the file is read-only, whether there is a selection,
    // whether the clipboard holds text, the search string, and the warning expected. The read-only
    // rows have a selection too, so the read-only check is shown to win.
    const Case cases[] = {
        {CMD_CUT, true, true, true, "", "File is READ ONLY !"},
        {CMD_CUT, false, false, true, "", "No Current Selection"},
        {CMD_COPY, false, false, true, "", "No Current Selection"},
        {CMD_PASTE, true, false, true, "", "File is READ ONLY !"},
        {CMD_PASTE, false, false, false, "", "No text in Clipboard"},
        {CMD_DELETE, true, true, true, "", "File is READ ONLY !"},
        {CMD_DELETE, false, false, true, "", "No Current Selection"},
        {CMD_SEARCH_NEXT, false, false, true, "", "No String To Search"},
        {CMD_SEARCH_PREVIOUS, false, false, true, "", "No String To Search"},
        {CMD_SUBSTITUTE, false, false, true, "", "No Current Selection"},
        {CMD_SUBSTITUTE, false, true, false, "", "Empty ClipBoard"},
        {111116, true, true, true, "", "File is READ ONLY !"},
    };
    // Besides the warning, every refused command must leave "abc" unchanged.
    for (const Case& c : cases) {
        DocModel doc = document({"abc"});
        doc.readOnly = c.readonly;
        if (c.selection) select(doc, 0, 0, 0, 2);
        TextClipboard board;
        if (c.clipboard) board.text = "clip";
        SearchState search{c.search};
        EditCommandResult r = EditCommand(doc, c.command, board, search);
        EXPECT_EQ(r.warning, c.warning) << c.command;
        EXPECT_EQ(doc.line(0), "abc") << c.command;
    }
}

TEST(Paste, BreaksLinesAtCrLfAndLeavesTheCaretAfterTheText) {
    DocModel doc = document({"xy"});
    // Pasting "a", CR LF, "b" at index 1 splits "xy" around the text. The caret ends after "b" at
    // index 1 of the second line, which the status text shows as "Col 2".
    doc.PlaceCaret(0, 1);
    TextClipboard board;
    board.text = "a\r\nb";
    SearchState search;
    EditCommand(doc, CMD_PASTE, board, search);
    EXPECT_EQ(doc.Lines(), (Lines{"xa", "by"}));
    EXPECT_EQ(doc.StatusText(), "Line 2 Col 2 ");

    DocModel lf = document({""});
    EditResult r;
    // A lone LF and a lone CR each end a line, and two line ends in a row keep the empty line
    // between them.
    InsertText(lf, "1\n\n3\r4", true, r);
    EXPECT_EQ(lf.Lines(), (Lines{"1", "", "3", "4"})) << "LF and CR alone break lines; no empty line is lost";
}

TEST(Paste, ALineThatWouldGrowTooLongChangesNothing) {
    DocModel doc = document({std::string(1000, 'a')});
    EditResult r;
    // 1000 plus 30 characters would pass the line limit, so InsertText returns false, beeps, and
    // leaves the line and the modified flag untouched.
    EXPECT_FALSE(InsertText(doc, std::string(30, 'b'), true, r));
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(doc.line(0).size(), 1000u);
    EXPECT_FALSE(doc.modified);
}

TEST(Paste, CommentStatesFollowTheInsertedText) {
    DocModel doc = document({"int a;", "int b;"});
    EditResult r;
    InsertText(doc, "/* x\r\ny", true, r);
    EXPECT_EQ(doc.Lines(), (Lines{"/* x", "yint a;", "int b;"}));
    EXPECT_EQ(doc.record(0).endState, 1);
    EXPECT_EQ(doc.record(1).endState, 1);
    EXPECT_EQ(doc.record(2).endState, 1);
    doc.PlaceCaret(1, 0);
    InsertText(doc, "*/", true, r);
    EXPECT_EQ(doc.record(1).endState, 0);
    EXPECT_EQ(doc.record(2).endState, 0);
}

TEST(Substitute, TheSelectionBecomesTheClipboardsText) {
    DocModel doc = document({"one two three"});
    // Columns 4 to 7 select "two", which is replaced by the clipboard's "2".
    select(doc, 0, 4, 0, 7);
    TextClipboard board;
    board.text = "2";
    SearchState search;
    EditCommand(doc, CMD_SUBSTITUTE, board, search);
    EXPECT_EQ(doc.line(0), "one 2 three");
}

TEST(Replace, OnceReplacesTheSelectedMatchAndSelectsTheNext) {
    DocModel doc = document({"cat cat", "cat"});
    SearchState search;
    EditResult r;
    // With no selection, the first call only finds and selects the "cat" at column 0. The second
    // call replaces that selected match and selects the next one at column 4. The find string is
    // stored in search.text.
    ReplaceOnce(doc, search, "cat", "dog", r);
    EXPECT_EQ(doc.line(0), "cat cat") << "no selection: only found";
    EXPECT_EQ(doc.selStartCol, 0);
    ReplaceOnce(doc, search, "cat", "dog", r);
    EXPECT_EQ(doc.line(0), "dog cat");
    EXPECT_EQ(doc.selStartCol, 4);
    EXPECT_EQ(search.text, "cat");
}

TEST(Replace, AllEndsAfterOnePass) {
    DocModel doc = document({"a-a", "b", "a"});
    SearchState search;
    EditResult r;
    // There is one pass over the text, so the "a" that each replacement inserts is not matched
    // again: three replacements are made. A string that is not found returns -1 with the finished
    // message.
    EXPECT_EQ(ReplaceAll(doc, search, "a", "aa", r), 3);
    EXPECT_EQ(doc.Lines(), (Lines{"aa-aa", "b", "aa"}));
    EXPECT_FALSE(doc.selectionShown);
    EXPECT_EQ(ReplaceAll(doc, search, "zz", "y", r), -1);
    EXPECT_EQ(r.info, "Vesk has finished searching the file");
}

TEST(Replace, AllStopsWithABeepWhereALineWouldGrowTooLong) {
    DocModel doc = document({"a", std::string(1023, 'a'), "a"});
    SearchState search;
    EditResult r;
    EXPECT_EQ(ReplaceAll(doc, search, "a", "bb", r), 1);
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(doc.line(0), "bb");
    EXPECT_EQ(doc.line(1).size(), 1023u);
    EXPECT_EQ(doc.line(2), "a");
}

TEST(Replace, TheDialogOpensWithASelectionOnOneLine) {
    DocModel doc = document({"abc def", "ghi"});
    // The dialog is filled only from a selection that lies within one line.
    EXPECT_EQ(ReplaceDialogText(doc), "");
    select(doc, 0, 4, 0, 7);
    EXPECT_EQ(ReplaceDialogText(doc), "def");
    select(doc, 0, 4, 1, 1);
    EXPECT_EQ(ReplaceDialogText(doc), "") << "a selection over lines fills nothing";
}

TEST(Replace, FindNextTellsWhenTheFileIsDone) {
    DocModel doc = document({"abc"});
    SearchState search;
    EditResult r;
    // The only match sits at the caret, and FindNextFromDialog skips it.
    FindNextFromDialog(doc, search, "abc", r);
    EXPECT_EQ(r.info, "Vesk has finished searching the file") << "the match at the caret is skipped";
}

TEST(InsertFileCommand, GoesAboveALineAtItsStartOrEndAndSplitsItInside) {
    TempFolder folder;
    std::string path = folder.write("in.txt", "f1\nf2\n");
    struct Case {
        std::size_t at;
        Lines lines;
    };
    // The file's lines go above "abc" when the caret is at column 3 or column 0. At column 1,
    // "abc" splits into "a" and "bc" around them.
    for (const Case& c : {Case{3, {"f1", "f2", "abc"}}, Case{0, {"f1", "f2", "abc"}}, Case{1, {"a", "f1", "f2", "bc"}}}) {
        DocModel doc = document({"abc"});
        doc.PlaceCaret(0, c.at);
        // The anchor is placed at the caret, so there is no selection when the file is inserted.
        doc.AnchorAtCaret();
        EditResult r;
        EXPECT_TRUE(InsertFile(doc, path, r));
        EXPECT_EQ(doc.Lines(), c.lines) << "caret at " << c.at;
        EXPECT_TRUE(doc.modified);
    }
    DocModel doc = document({"abc"});
    EditResult r;
    // A missing file returns false and leaves the document unmodified.
    EXPECT_FALSE(InsertFile(doc, folder.file("none.txt"), r));
    EXPECT_FALSE(doc.modified);
}

TEST(InsertFileCommand, LongLinesComeInPiecesOf510WithAWarning) {
    TempFolder folder;
    // The 1100-character line comes in as 510, 510 and 80 characters, followed by the original
    // empty line, four lines in all. The warning names the file.
    std::string path = folder.write("in.txt", std::string(1100, 'q') + "\n");
    DocModel doc = document({""});
    EditResult r;
    InsertFile(doc, path, r);
    EXPECT_EQ(doc.size(), 4);
    EXPECT_EQ(doc.line(0).size(), 510u);
    EXPECT_EQ(doc.line(2).size(), 80u);
    EXPECT_NE(r.warning.find(path), std::string::npos);
}

TEST(SearchDialog, SetsTheStringAndTheDirection) {
    SearchState search;
    // Passing false selects the backward direction, which is both stored and returned. An empty
    // string returns 0 and clears the text, and a 600-character string is cut to 511.
    EXPECT_EQ(ApplySearchDialog(search, "abc", false), CMD_SEARCH_PREVIOUS);
    EXPECT_EQ(search.direction, CMD_SEARCH_PREVIOUS);
    EXPECT_EQ(ApplySearchDialog(search, "", true), 0);
    EXPECT_TRUE(search.text.empty());
    ApplySearchDialog(search, std::string(600, 'x'), true);
    EXPECT_EQ(search.text.size(), 511u);
}

TEST(EditMenu, ItemsFollowTheDocumentSelectionClipboardAndSearchString) {
    EditMenuContext none{true, false, false, false};
    EXPECT_FALSE(edit_command_enabled(CMD_SEARCH_NEXT, none)) << "no search string";
    EXPECT_FALSE(edit_command_enabled(CMD_SEARCH_PREVIOUS, none));
    EXPECT_FALSE(edit_command_enabled(CMD_CUT, none));
    EXPECT_FALSE(edit_command_enabled(CMD_PASTE, none));
    EXPECT_TRUE(edit_command_enabled(CMD_SEARCH, none));
    EditMenuContext all{true, true, true, true};
    // With every flag in the context set, each of these command ids is enabled.
    for (std::int32_t id : {351, 352, 353, 354, 355, 356, 357, 358, 359, 364})
        EXPECT_TRUE(edit_command_enabled(id, all)) << id;
    // Without a document, searching is disabled but paste stays enabled.
    EditMenuContext nodocument{false, false, true, true};
    EXPECT_FALSE(edit_command_enabled(CMD_SEARCH_NEXT, nodocument));
    EXPECT_TRUE(edit_command_enabled(CMD_PASTE, nodocument));
}

}  // namespace
}  // namespace vesk
