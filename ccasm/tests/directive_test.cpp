// Directives: data and space, sections and their attributes, org, offset,
// save and restore, symbols by equ, set and xref.
#include "ccasm/tests/asm_fixture.h"

namespace {

// One case of the byte table: `name` becomes the test name through the lambda at the end of the
// instantiation, so it must be a unique identifier; `source` is assembled as t.s with default
// options; `bytes` is the whole expected content of .text.
struct DirectiveProgram {
    const char* name;
    const char* source;
    std::vector<uint8_t> bytes;
};

// Every parameter runs in its own directory, which the fixture names after suite and case with '/'
// turned into '_'. A failed case therefore leaves its own t.s, t.o and diagnostics.txt behind.
class DirectiveBytesTest : public AsmTest, public ::testing::WithParamInterface<DirectiveProgram> {};

// Only the bytes of .text are compared. Relocations, symbols and other sections are not looked at,
// so a case that writes elsewhere, such as SaveRestore, can only check that those bytes stay out
// of .text.
TEST_P(DirectiveBytesTest, Bytes) {
    AsmRun r = assemble(GetParam().source);
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    EXPECT_EQ(r.bytes(), GetParam().bytes);
}

// Worked cases: DsFillsWithZero gives 2 + 2 + 4 + 1 = 9 zero bytes. Under base 16 a bare 10 reads
// as 0x10, while the suffixes b and d still choose binary and decimal, so 1b is 1 and 10d is 10.
// In OffsetEndsAtAnInstruction, f is 4 in the offset space; the nop ends that space and lands at
// .text 0, so l is 0 and the bytes read 0x01, 4, 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Data, DirectiveBytesTest,
    ::testing::Values(
        DirectiveProgram{"DcBytesAndString", "\tdc.b\t1,-1,\"ab\",'c'\n", bytes_of({1, 0xFF, 'a', 'b', 'c'})},
        DirectiveProgram{"FcbFccFdb", "\tfcb\t1\n\tfcc\t\"x\"\n\tfdb\t$1234\n", bytes_of({1, 'x', 0x12, 0x34})},
        DirectiveProgram{"DcWordOfTwoCharString", "\tdc.w\t\"ab\"\n", bytes_of({'a', 'b'})},
        DirectiveProgram{"DcWordOfThreeCharStringIsPadded", "\tdc.w\t\"abc\"\n", bytes_of({0, 'a', 'b', 'c'})},
        DirectiveProgram{"DcWordStringIsAligned", "\tdc.b\t1\n\tdc.w\t\"ab\"\n", bytes_of({1, 0, 'a', 'b'})},
        DirectiveProgram{"DcWordShortStringAsIs", "\tdc.w\t\"a\"\n", bytes_of({'a'})},
        DirectiveProgram{"DcLong", "\tdc.l\t$12345678,-1\n", bytes_of({0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF})},
        DirectiveProgram{"DcbRepeats", "\tdcb.w\t2,$1234\n\tdcb\t3,7\n", bytes_of({0x12, 0x34, 0x12, 0x34, 7, 7, 7})},
        DirectiveProgram{"DsFillsWithZero", "\tds\t2\n\tds.w\t1\n\tds.l\t1\n\trmb\t1\n", std::vector<uint8_t>(9, 0)},
        DirectiveProgram{"AlignWithFill", "\tdc.b\t1\n\talign\t4,$EE\n\tdc.b\t2\n", bytes_of({1, 0xEE, 0xEE, 0xEE, 2})},
        DirectiveProgram{"Even", "\tdc.b\t1\n\teven\n\tdc.b\t2\n\teven\n", bytes_of({1, 0, 2, 0})},
        DirectiveProgram{"OrgMovesForward", "\tdc.b\t1\n\torg\t4\n\tdc.b\t2\n", bytes_of({1, 0, 0, 0, 2})},
        DirectiveProgram{"BaseSixteen", "\tbase\t16\n\tdc.b\t10,1b,10d\n", bytes_of({0x10, 1, 10})},
        DirectiveProgram{"OffsetDefinesFieldOffsets",
                "\toffset\t0\nf1:\tds\t2\nf2:\tds\t1\nsize:\n\tswitch\t.text\n\tdc.b\tf1,f2,size\n", bytes_of({0, 2, 3})},
        DirectiveProgram{"OffsetEndsAtAnInstruction", "\toffset\t4\nf:\tds\t1\nl:\tnop\n\tdc.b\tf\n\tdc.w\tl\n",
                bytes_of({0x01, 4, 0, 0})},
        DirectiveProgram{"EquBitSymbol", "bt:\tequ\t$10,3\n\tdc.b\tbt\n", bytes_of({0x83})},
        DirectiveProgram{"SetMayBeSetAgain", "v:\tset\t1\n\tdc.b\tv\nv:\tset\tv+1\n\tdc.b\tv\n", bytes_of({1, 2})},
        DirectiveProgram{"SaveRestore", "\tsave\n\tswitch\t.data\n\tdc.b\t9\n\trestore\n\tdc.b\t1\n", bytes_of({1})},
        DirectiveProgram{"CommentForms", "\tnop\t; a comment\n\tnop // another\n; whole line\n", bytes_of({1, 1})}),
    [](const auto& info) { return std::string(info.param.name); });

// The option byte replaces zero in every kind of padding. Trace: dc.b 1 ends at 1, ds 2 adds two
// 0xFF, align 4 adds one, and the three-char dc.w string brings the fourth 0xFF as its pad before
// 'a'. That makes 8 bytes in all.
TEST_F(AsmTest, FillByteOption) {
    ccasm::Options opt;
    opt.fill = 0xFF;
    AsmRun r = assemble("\tdc.b\t1\n\tds\t2\n\talign\t4\n\tdc.w\t\"abc\"\n", opt);
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    EXPECT_EQ(r.bytes(), bytes_of({1, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}));
}

// A section named by a label takes the attributes of the predefined section given as operand,
// adjusted by +name and -name. The expected attribute values are checked as they stand. The even
// attribute rounds .nb from 3 bytes up to 4.
TEST_F(AsmTest, SectionAttributesFromOtherSections) {
    AsmRun r = assemble(".my:\tsection\t.data,+zpage\n\tdc.b\t1\n.nb:\tsection\t.bss,-hilo,even\n\tds\t3\n"
                        ".cd:\tsection\n\tnop\n");
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    ASSERT_NE(r.obj.find(".my"), nullptr);
    EXPECT_EQ(r.obj.find(".my")->attr, 0x0A);
    EXPECT_EQ(r.obj.find(".nb")->attr, 0x05);
    EXPECT_EQ(r.obj.find(".nb")->size, 4u);  // even: padded to 4
    EXPECT_EQ(r.obj.find(".cd")->attr, 0x82);
}

// Trace: the first org sets the start to $100, and l is the absolute $100. The org to $104 pads
// three zeros, and dc.w l writes 0x0100 as a constant. In the failing cases, an org below the
// current pc is rejected on its own line. In `forward`, the start stays $100 and the org to $102
// pads two bytes before the nop.
TEST_F(AsmTest, OrgInAbsoluteSectionSetsTheStart) {
    AsmRun r = assemble(".abs:\tsection\tabs\n\torg\t$100\nl:\tdc.b\t1\n\torg\t$104\n\tdc.w\tl\n");
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    const objfile::Section* s = r.obj.find(".abs");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->start, 0x100u);
    EXPECT_EQ(s->start2, 0x100u);
    EXPECT_EQ(s->data, bytes_of({1, 0, 0, 0, 0x01, 0x00}));
    EXPECT_TRUE(s->relocations.empty());  // labels of an absolute section are constants
    AsmRun back = assemble(".abs:\tsection\tabs\n\torg\t$100\n\tnop\n\torg\t$80\n");
    EXPECT_EQ(back.diagnostics, "#error ccasm t.s:4\tcannot move back current pc\n");
    // the first org gives the start; a second one, before any byte, is taken relative to it
    AsmRun again = assemble(".abs:\tsection\tabs\n\torg\t$100\n\torg\t$80\n\tnop\n");
    EXPECT_EQ(again.diagnostics, "#error ccasm t.s:3\tcannot move back current pc\n");
    AsmRun forward = assemble(".abs:\tsection\tabs\n\torg\t$100\n\torg\t$102\n\tnop\n");
    ASSERT_EQ(forward.status, 0) << forward.diagnostics;
    EXPECT_EQ(forward.obj.find(".abs")->start, 0x100u);
    EXPECT_EQ(forward.bytes(".abs"), bytes_of({0, 0, 0x01}));
}

// With the option, .text is absolute, so org $F000 sets its start. bra l to itself encodes
// displacement -2 (0xFE), and jmp l is extended with the plain address $F000.
TEST_F(AsmTest, AbsoluteOptionMakesPredefinedSectionsAbsolute) {
    ccasm::Options opt;
    opt.abs = true;
    AsmRun r = assemble("\torg\t$F000\nl:\tbra\tl\n\tjmp\tl\n", opt);
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    EXPECT_EQ(r.obj.find(".text")->attr, 0x92);
    EXPECT_EQ(r.obj.find(".text")->start, 0xF000u);
    EXPECT_EQ(r.bytes(), bytes_of({0x20, 0xFE, 0x7E, 0xF0, 0x00}));
}

// `new` opens a second section of the same name instead of reopening the first. The later switch
// goes to the newest one, so 3 follows 2. The empty predefined .text does not show up among the
// two sections.
TEST_F(AsmTest, NewSectionsOfOneName) {
    AsmRun r = assemble(".s:\tsection\tnew\n\tdc.b\t1\n.s:\tsection\tnew\n\tdc.b\t2\n\tswitch\t.s\n\tdc.b\t3\n");
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    ASSERT_EQ(r.obj.sections.size(), 2u);
    EXPECT_EQ(r.obj.sections[0].data, bytes_of({1}));
    EXPECT_EQ(r.obj.sections[1].data, bytes_of({2, 3}));
}

// xref.b makes z a zero-page external, so ldaa z takes the direct form (0x96 and one zero byte).
// dc.l l adds four zero bytes and dc.b bt one, 7 bytes in all. z2 is defined in .bsct, so the
// checked flags of a defined symbol can be compared with those of a referenced one.
TEST_F(AsmTest, XrefKinds) {
    AsmRun r = assemble("\txref.b\tz\n\txref.l\tl\n\txbit.b\tbt\n\txdef\tz2\n\tldaa\tz\n\tdc.l\tl\n\tdc.b\tbt\n"
                        "\tswitch\t.bsct\nz2:\tds\t1\n");
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    EXPECT_EQ(r.symbol("z")->flags, 0x0E);  // referenced, public, zpage
    EXPECT_EQ(r.symbol("l")->flags, 0x46);
    EXPECT_EQ(r.symbol("bt")->flags, 0x2E);
    EXPECT_EQ(r.symbol("z2")->flags, 0x0D);  // defined, public, zpage
    EXPECT_EQ(r.bytes(), bytes_of({0x96, 0, 0, 0, 0, 0, 0}));
}

// `line` is the source line the single message must name; it defaults to 1 for one-line sources.
struct DirectiveFailure {
    const char* name;
    const char* source;
    const char* message;
    int line = 1;
};

class DirectiveErrorTest : public AsmTest, public ::testing::WithParamInterface<DirectiveFailure> {};

// assemble deletes t.o before the run, so has_object being false means this failing run wrote no
// object. The whole diagnostics text must be exactly one line, so any extra message fails the
// case.
TEST_P(DirectiveErrorTest, Diagnostic) {
    const DirectiveFailure& f = GetParam();
    AsmRun r = assemble(f.source);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.has_object);
    EXPECT_EQ(r.diagnostics, "#error ccasm t.s:" + std::to_string(f.line) + "\t" + f.message + "\n");
}

// The byte cases bound dc.b to -128..255 (256 and -129 fail), and a relocatable label is rejected
// in a byte. Register names x and a are refused as symbol names, and so is the local 1$ in xdef.
// An over-long dcb.b value reports a different message than dc.b does.
INSTANTIATE_TEST_SUITE_P(
    Errors, DirectiveErrorTest,
    ::testing::Values(
        DirectiveFailure{"ByteTooLarge", "\tdc.b\t256\n", "value too large"},
        DirectiveFailure{"ByteTooSmall", "\tdc.b\t-129\n", "value too large"},
        DirectiveFailure{"WordTooLarge", "\tdc.w\t$10000\n", "value too large"},
        DirectiveFailure{"RelocatableWordInByte", "l:\tdc.b\tl\n", "value too large"},
        DirectiveFailure{"DcbNegativeCount", "\tdcb\t-1,0\n", "value too large"},
        DirectiveFailure{"DcbByteTooLarge", "\tdcb.b\t2,300\n", "bad relocatable expression"},
        DirectiveFailure{"DsZero", "\tds\t0\n", "illegal size"},
        DirectiveFailure{"DsHuge", "\tds\t$7FFFFFFF\n", "illegal size"},
        DirectiveFailure{"DsRelocatable", "l:\tds\tl\n", "relocatable expression not allowed"},
        DirectiveFailure{"AlignZero", "\talign\t0\n", "illegal alignment"},
        DirectiveFailure{"AlignBadFill", "\talign\t2,300\n", "illegal fill value"},
        DirectiveFailure{"EquWithoutLabel", "\tequ\t1\n", "missing label"},
        DirectiveFailure{"EquTwice", "a1:\tequ\t1\na1:\tequ\t1\n", "symbol a1 multiply defined", 2},
        DirectiveFailure{"EquOfRegister", "x:\tequ\t1\n", "bad symbol name: x"},
        DirectiveFailure{"BitNumber", "bt:\tequ\t1,8\n", "invalid bit number"},
        DirectiveFailure{"BitOfBitSymbol", "bt:\tequ\t1,2\nc:\tequ\tbt,3\n", "invalid bit definition", 2},
        DirectiveFailure{"SwitchUnknown", "\tswitch\t.nothere\n", "symbol .nothere not defined"},
        DirectiveFailure{"RestoreWithoutSave", "\trestore\n", "missing save directive"},
        DirectiveFailure{"InvalidBase", "\tbase\t3\n", "invalid base"},
        DirectiveFailure{"UnknownAttribute", ".s:\tsection\tfast\n", "unknown attribute fast"},
        DirectiveFailure{"SectionNameTooLong", ".abcdefghijklmn:\tsection\n", "section name .abcdefghijklmn too long"},
        DirectiveFailure{"SectionDeclaredTwice", ".s:\tsection\n.s:\tsection\n", "symbol .s multiply defined", 2},
        DirectiveFailure{"PredefinedDeclared", ".text:\tsection\n", "symbol .text multiply defined"},
        DirectiveFailure{"XrefOfRegister", "\txref\ta\n", "bad symbol name: a"},
        DirectiveFailure{"XrefOfLocal", "\txdef\t1$\n", "bad symbol name: 1$"},
        DirectiveFailure{"DataInBss", "\tswitch\t.bss\n\tdc.b\t1\n", "no data allowed in bss section", 2},
        DirectiveFailure{"InstructionInBss", "\tswitch\t.ubsct\n\tnop\n", "no data allowed in bss section", 2},
        DirectiveFailure{"LabelOnListingDirective", "l:\tpage\n", "label not allowed"},
        DirectiveFailure{"BadSource", "\t.source\t\"file\"\n", "bad .source directive"},
        DirectiveFailure{"CommentDelimiter", "\tdc.b\t1 2\n", "bad comment delimiter"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
