/*
 * Tests the link editor's lines, built from dialog forms and read back from documents. Segment,
 * symbol and object-file lines are built from forms, and the checks that keep a dialog open report
 * missing values. Other tests cover which segment controls are enabled and how its boxes exclude
 * one another, and the scans that read +seg and +def lines back from a document. The last test
 * types built lines into a document key by key and shows that the scans see them at once.
 */
#include "ide/frame/link_lines.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace vesk {
namespace {

using test::document;
using Words = std::vector<std::string>;

// Options come out in a fixed order. An after-segment replaces both the -b and -o addresses with
// -a and its name. With banking on, the bank size gives -w and the bank number is dropped; with it
// off, -p carries the number and -w is dropped.
TEST(SegmentLines, OptionsInTheirOrder) {
    SegmentForm text;
    text.input = ".text";
    text.physical = "0x8000";
    text.initialize = true;
    EXPECT_EQ(segment_line(text), "+seg .text -b0x8000 -id");

    SegmentForm after = text;
    after.logical = "0x100";
    after.after = true;
    after.aftername = "code";
    EXPECT_EQ(segment_line(after), "+seg .text -acode -id") << "no address after another segment";

    SegmentForm all;
    all.input = ".data";
    all.name = "data";
    all.space = "ram";
    all.physical = "0x10";
    all.logical = "0x20";
    all.maxsize = "0x30";
    all.bankon = true;
    all.banksize = "0x4000";
    all.banknumber = "3";
    all.symbolsonly = all.nooverlay = all.noinitialize = all.hostinit = all.shared = true;
    EXPECT_EQ(segment_line(all), "+seg .data -ndata -sram -b0x10 -o0x20 -m0x30 -w0x4000 -c -v -ib -it -is");
    all.bankon = false;
    all.symbolsonly = all.nooverlay = all.noinitialize = all.hostinit = all.shared = false;
    EXPECT_EQ(segment_line(all), "+seg .data -ndata -sram -b0x10 -o0x20 -m0x30 -p3");
}

// The checks run in order (bank size, after name, input spec), so only the first missing value is
// reported, and an empty string means the form is accepted.
TEST(SegmentLines, MissingValuesKeepTheDialogOpen) {
    SegmentForm f;
    f.bankon = true;
    f.after = true;
    EXPECT_EQ(check_segment(f), " Missing Bank Size ");
    f.banksize = "1";
    EXPECT_EQ(check_segment(f), " Missing (After) Segment name ");
    f.aftername = "x";
    EXPECT_EQ(check_segment(f), " Missing Input Spec ");
    f.input = ".text";
    EXPECT_EQ(check_segment(f), "");
}

// Checking box 394 clears noinitialize and shared; checking 395 clears initialize.
TEST(SegmentLines, InitializeExcludesNotInitializingAndSharing) {
    SegmentForm f;
    f.noinitialize = f.shared = true;
    f.initialize = true;
    segment_box_checked(f, 394);
    EXPECT_FALSE(f.noinitialize);
    EXPECT_FALSE(f.shared);
    f.shared = true;
    segment_box_checked(f, 395);
    EXPECT_FALSE(f.initialize);
}

// With banking and after both off, 375 and 400 are disabled and 402 and 386 enabled. Turning both
// on flips these four, and 388 is then disabled too.
TEST(SegmentLines, ControlsFollowOnOffAndYes) {
    SegmentForm f;  // "Off " at opening
    EXPECT_FALSE(segment_control_enabled(f, 375));
    EXPECT_TRUE(segment_control_enabled(f, 402));
    EXPECT_FALSE(segment_control_enabled(f, 400));
    EXPECT_TRUE(segment_control_enabled(f, 386));
    f.bankon = f.after = true;
    EXPECT_TRUE(segment_control_enabled(f, 375));
    EXPECT_FALSE(segment_control_enabled(f, 402));
    EXPECT_TRUE(segment_control_enabled(f, 400));
    EXPECT_FALSE(segment_control_enabled(f, 386));
    EXPECT_FALSE(segment_control_enabled(f, 388));
}

// An absolute symbol takes its value and ignores the last field; the other types use that last
// field as a segment or symbol name. The messages differ in spelling ("MISSING") and are compared
// exactly.
TEST(SymbolLines, ByType) {
    EXPECT_EQ(symbol_choices(SymbolType::Absolute), SymbolChoices::None);
    EXPECT_EQ(symbol_choices(SymbolType::Symbol), SymbolChoices::Symbols);
    EXPECT_EQ(symbol_choices(SymbolType::SegmentEnd), SymbolChoices::SegmentNames);
    SymbolForm f{SymbolType::SegmentEnd, "_stack", "", ".bss"};
    EXPECT_EQ(check_symbol(f), "");
    EXPECT_EQ(symbol_line(f), "+def _stack=end(.bss)");
    EXPECT_EQ(symbol_line({SymbolType::SegmentStart, "s", "", ".text"}), "+def s=start(.text)");
    EXPECT_EQ(symbol_line({SymbolType::SegmentSize, "s", "", ".data"}), "+def s=size(.data)");
    EXPECT_EQ(symbol_line({SymbolType::Symbol, "a", "", "b"}), "+def a=b");
    EXPECT_EQ(symbol_line({SymbolType::Absolute, "a", "0x10", "ignored"}), "+def a=0x10");
    EXPECT_EQ(check_symbol({SymbolType::Absolute, "", "1", ""}), " Missing Symbol name");
    EXPECT_EQ(check_symbol({SymbolType::Absolute, "a", "", "x"}), " MISSING Symbol Value");
    EXPECT_EQ(check_symbol({SymbolType::SegmentEnd, "a", "1", ""}), " Missing Segment name");
}

// Names are lower-cased; dropped files are bare, while chosen and listed files are quoted.
// file_list_lines turns .c and .asm into .o and leaves names without an extension alone; the dot
// in folder "p.d" is not taken for one.
TEST(ObjectLines, DroppedChosenAndListedFiles) {
    EXPECT_EQ(dropped_file_line("C:\\WORK\\MAIN.O"), "c:\\work\\main.o");
    EXPECT_EQ(object_file_line("C:\\WORK", "MAIN.O"), "\"c:\\work\\main.o\"");
    EXPECT_EQ(file_list_lines({"c:\\p\\main.c", "startup", "c:\\p.d\\crt", "c:\\p\\x.asm"}),
              (Words{"\"c:\\p\\main.o\"", "\"startup\"", "\"c:\\p.d\\crt\"", "\"c:\\p\\x.o\""}));
}

// Only lines whose first non-blank word is +seg or +def are read, so the "#" and "x" lines count
// for nothing. input_segments gives the document's input segments once each, ahead of the rest.
// segment_names keeps the duplicate "code", segment_spaces lists only lines with -s, and
// defined_symbols allows spaces around "=".
TEST(WordScans, ReadTheDocumentsSegAndDefLines) {
    DocModel doc = document({"+seg .text -b0x8000 -ncode -sROM", "  +seg .data -ndata -sRAM", "\t+seg .text -ncode",
                             "# +seg .mine -nnot", "x +seg .no", "+def _stack=end(.bss)", "+def  top = 1"},
                            DOC_LINK);
    EXPECT_EQ(input_segments(doc), (Words{".text", ".data", ".bss", ".bsct", ".ubsct", ".const", ".share"}));
    EXPECT_EQ(segment_names(doc), (Words{"code", "data", "code"}));
    EXPECT_EQ(segment_spaces(doc), (Words{"ROM", "RAM"}));
    EXPECT_EQ(defined_symbols(doc), (Words{"_stack", "top"}));
}

// A line typed into the document as keys, then a carriage return, as the
// link editor's window types its insertions.
void type_line(DocModel& doc, const std::string& line) {
    for (char c : line) doc.EditKeystroke(static_cast<unsigned char>(c), nullptr);
    doc.EditKeystroke(KEY_ENTER, nullptr);
}

TEST(TypedLines, GoInAtTheCaretEndingWithACarriageReturn) {
    DocModel doc = document({"\"a.o\"", ""}, DOC_LINK);
    // The caret sits at the start of the empty second line, so each typed line goes in above it
    // and the empty line ends up last.
    doc.PlaceCaret(1, 0);
    SegmentForm f;
    f.input = ".bss";
    type_line(doc, segment_line(f));
    type_line(doc, symbol_line({SymbolType::SegmentEnd, "_stack", "", ".bss"}));
    EXPECT_EQ(doc.Lines(), (Words{"\"a.o\"", "+seg .bss", "+def _stack=end(.bss)", ""}));
    EXPECT_EQ(input_segments(doc).front(), ".bss") << "the line under edit counts as it now stands";
}

}  // namespace
}  // namespace vesk
