// Option-description files: the chain order, the page letters, marking from
// a command text, the rejected lines and the start-up load.
#include "ide/project/option_files.h"
#include "ide/project/text_lines.h"
#include "ide/project/project_text.h"
#include "project_fixture.h"

namespace {

using vesk::OptionSet;

class OptionFilesTest : public vesk_test::ProjectFixture {};

TEST_F(OptionFilesTest, OptionsStandInChainOrderWithLowerCasePages) {
    write("COMP11.OPT", "cc11 -x\r\ng,-o1,Optimise,1\r\ng,-o2,More,2\r\nG,-v,   Verbose,-7 trailing\r\n");
    OptionSet set;
    ASSERT_EQ(vesk::LoadOptionFile(set, "COMP11.OPT"), 1);
    EXPECT_EQ(vesk::OptionSetText(set),
              "header: cc11 -x\n"
              "  g,-v,Verbose,-7\n"
              "  g,-o2,More,2\n"
              "  g,-o1,Optimise,1\n"
              "command: cc11 -x\n");
}

TEST_F(OptionFilesTest, AHeaderOnlyFileHasNoOptions) {
    write("COMP11.OPT", "cc11 -x");
    OptionSet set;
    ASSERT_EQ(vesk::LoadOptionFile(set, "COMP11.OPT"), 1);
    EXPECT_TRUE(set.Options.empty());
    EXPECT_EQ(vesk::CommandString(set), "cc11 -x");
}

TEST_F(OptionFilesTest, MarkingSelectsTheFirstMatchInChainOrderOfThePage) {
    write("ASM11.OPT", "ccasm\ng,-o1,Optimise,1\nl,-l,Listing,2\nm,-l,Also listing,3\n");
    OptionSet set;
    ASSERT_EQ(vesk::LoadOptionFile(set, "ASM11.OPT"), 1);
    // Chain order: m -l, l -l, g -o1.
    vesk::MarkOptions("-o1  -o1 -x", set, 0);
    EXPECT_EQ(vesk::CommandString(set), "ccasm -o1");
    vesk::MarkOptions("ccasm\t-l\x01-o1", set, 0);
    EXPECT_EQ(vesk::OptionSetText(set),
              "header: ccasm\n"
              "* m,-l,Also listing,3\n"
              "  l,-l,Listing,2\n"
              "* g,-o1,Optimise,1\n"
              "command: ccasm -l -o1\n");
    // One page: the others keep their marks; matching is case-sensitive.
    vesk::MarkOptions("-l -O1", set, 'l');
    EXPECT_EQ(vesk::CommandString(set), "ccasm -l -l -o1");
}

TEST_F(OptionFilesTest, TeskLinesHaveNoPageAndNoCheck) {
    write("TESK.OPT", "tesk\n-h,Header,1\n\nnocomma\n");
    OptionSet set;
    ASSERT_EQ(vesk::LoadToolOptionFile(set, "TESK.OPT"), 1);
    ASSERT_EQ(set.Options.size(), 3u);
    EXPECT_EQ(set.Options[0].Option, "nocomma");
    EXPECT_EQ(set.Options[2].Page, 0);
    vesk::MarkOptions("tesk -h", set, 0);
    EXPECT_EQ(vesk::CommandString(set), "tesk -h");
}

TEST_F(OptionFilesTest, AMalformedLineEndsTheProgramWithCode3) {
    struct Bad {
        const char* line;
    } bad[] = {{""}, {"g"}, {"g-o1,Optimise,1"}, {"g,-o1"}, {"g,-o1,Optimise"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.line);
        write("COMP11.OPT", std::string("cc11\ng,-a,A,1\n") + b.line + "\ng,-b,B,2\n");
        frame.messages.clear();
        OptionSet set;
        int code = 0;
        try {
            vesk::LoadOptionFile(set, "COMP11.OPT");
        } catch (const vesk_test::ProgramEnd& end) {
            code = end.code;
        }
        EXPECT_EQ(code, 3);
        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_EQ(frame.messages[0], std::string("Error: INCORRECT OPTIONS: ") + b.line + " IN FILE: COMP11.OPT");
    }
}

TEST_F(OptionFilesTest, AMissingOrEmptyFileIsNotLoaded) {
    OptionSet set;
    EXPECT_EQ(vesk::LoadOptionFile(set, "ASM11.OPT"), 0);
    write("ASM11.OPT", "");
    EXPECT_EQ(vesk::LoadOptionFile(set, "ASM11.OPT"), 0);
}

// The start-up load stops at the first file missing, in order, with its message.
TEST_F(OptionFilesTest, StartUpLoadNamesTheFirstMissingFile) {
    struct Step {
        const char* file;
        const char* missing;
    } steps[] = {
        {"ASM11.OPT", "Missing Asm Options File"},
        {"COMP11.OPT", "Missing Compiler Options File"},
        {"6811LKF.LKF", "Missing Linker Config File"},
        {"TESK.OPT", "Missing Tesk Options File"},
    };
    for (const Step& s : steps) {
        frame.messages.clear();
        EXPECT_EQ(vesk::LoadOptionFiles(), 0);
        EXPECT_EQ(frame.messages, std::vector<std::string>{std::string("Error: ") + s.missing});
        write(s.file, "header\n");
    }
    frame.messages.clear();
    EXPECT_EQ(vesk::LoadOptionFiles(), 1);
    EXPECT_TRUE(frame.messages.empty());
}

// Damaged files: bytes of every kind, very long lines, no line ends.
TEST_F(OptionFilesTest, DamagedFilesNeverCrashTheReaders) {
    std::string junk;
    for (int i = 0; i < 4000; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    std::string long_line = "g," + std::string(100000, 'x') + "," + std::string(50000, 'y') + ",99999999999999999999";
    for (const std::string& text : {junk, std::string("h\n") + long_line, std::string("\r\r\r"), std::string("\0g,\0", 5)}) {
        write("X.OPT", text);
        OptionSet set;
        try {
            vesk::LoadOptionFile(set, "X.OPT");
        } catch (const vesk_test::ProgramEnd&) {
        }
        vesk::LoadToolOptionFile(set, "X.OPT");
        vesk::MarkOptions(text, set, 0);
    }
    write("X.OPT", std::string("h\n") + long_line);
    OptionSet set;
    ASSERT_EQ(vesk::LoadOptionFile(set, "X.OPT"), 1);
    ASSERT_EQ(set.Options.size(), 1u);
    EXPECT_EQ(set.Options[0].Option.size(), 100000u);
    EXPECT_EQ(set.Options[0].Label.size(), 50000u);
}

// A page holding more options than its list can show is said so as the
// file is read, with the file and the page; the list shows the first ones
// in chain order, and a command's words still mark every option. The tesk
// dialog's one list likewise.
TEST_F(OptionFilesTest, MoreOptionsThanAListShowsAreSaid) {
    const std::size_t many = vesk::OPTION_LIST_LIMIT + 1;
    std::string text = "cc11\n", tesk = "tesk\n";
    for (std::size_t i = 0; i < many; ++i) {
        text += "g,-o" + std::to_string(i) + ",level " + std::to_string(i) + ",0\n";
        tesk += "-t" + std::to_string(i) + ",test,0\n";
    }
    write("MANY.OPT", text + "o,-x,extra,0\n");
    write("TESK.OPT", tesk);
    OptionSet set;
    ASSERT_EQ(vesk::LoadOptionFile(set, "MANY.OPT"), 1);
    const std::string limit = std::to_string(vesk::OPTION_LIST_LIMIT);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Warning: " + path("MANY.OPT") + ": " + std::to_string(many) +
                                                       " options on the page \"General\": the list shows " +
                                                       limit + " of them"});
    std::vector<std::size_t> general = vesk::PageOptions(set, 'g');
    ASSERT_EQ(general.size(), vesk::OPTION_LIST_LIMIT);
    EXPECT_EQ(set.Options[general.front()].Option, "-o" + std::to_string(many - 1)) << "chain order";
    EXPECT_EQ(vesk::PageOptions(set, 'o').size(), 1u);
    vesk::MarkOptions("cc11 -o0 -x -o0", set, 0);
    EXPECT_EQ(vesk::CommandString(set), "cc11 -x -o0") << "an option past the list is marked too";

    frame.messages.clear();
    ASSERT_EQ(vesk::LoadToolOptionFile(set, "TESK.OPT"), 1);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Warning: " + path("TESK.OPT") + ": " + std::to_string(many) +
                                                       " options: the list shows " + limit + " of them"});
    EXPECT_EQ(vesk::PageOptions(set, 0).size(), vesk::OPTION_LIST_LIMIT);
}

// A line too long to be kept is said with the file, named in full as the
// other readers name theirs, and its number, and the file's other lines are
// read (the header's too).
TEST_F(OptionFilesTest, ALineTooLongIsSaidAndTheOtherLinesAreRead) {
    const std::string endless(vesk::LINE_BOUND + 1, 'x');
    write("X.OPT", "cc11\ng,-o1,One,1\n" + endless + "\ng,-o2,Two,2\n" + endless);
    OptionSet set;
    ASSERT_EQ(vesk::LoadOptionFile(set, "X.OPT"), 1);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error: " + path("X.OPT") + ":3: line too long (and 1 more)"});
    EXPECT_EQ(set.Header, "cc11");
    ASSERT_EQ(set.Options.size(), 2u);
    EXPECT_EQ(set.Options[0].Option, "-o2");
    EXPECT_EQ(set.Options[1].Option, "-o1");

    frame.messages.clear();
    write("TESK.OPT", endless + "\r\n-a,All,1\r\n");
    ASSERT_EQ(vesk::LoadToolOptionFile(set, "TESK.OPT"), 1);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error: " + path("TESK.OPT") + ":1: line too long"});
    EXPECT_EQ(set.Header, "");
    ASSERT_EQ(set.Options.size(), 1u);
    EXPECT_EQ(set.Options[0].Label, "All");
}

// The block-by-block reader against the whole-text splitter: every kind of
// line end, those that straddle the reader's blocks (a CR as a block's
// last byte before its LF) too, a byte-order mark and a last line without
// an end; its lines and ends give the file back.
TEST_F(OptionFilesTest, TheLineReaderSplitsAsTheTextSplitter) {
    const std::size_t block = std::size_t{1} << 16;
    for (std::size_t at : {block - 2, block - 1, block, block + 1}) {
        std::string text = "\xEF\xBB\xBF" "a\r\n";
        text += std::string(at - text.size(), 'x');  // a line end at `at`
        for (const char* end : {"\r\n", "\r", "\n", "\r\r\n", "\n\r"}) text += std::string(end) + "y";
        text += std::string(3 * block, 'z') + "\r";
        text += "last";
        write("lines.txt", text);
        std::vector<std::string> lines;
        ASSERT_TRUE(vesk::read_lines("lines.txt", lines));
        EXPECT_EQ(lines, vesk::split_lines(text)) << at;
        std::string back;
        vesk::LineScan scan;
        ASSERT_TRUE(vesk::scan_lines("lines.txt", scan, [&](const vesk::ScannedLine& l) {
            back.append(l.text);
            back.append(l.end);
        }));
        EXPECT_TRUE(scan.bom);
        EXPECT_TRUE(scan.too_long.empty());
        EXPECT_EQ(back, text.substr(3)) << at;
    }
}

}  // namespace
