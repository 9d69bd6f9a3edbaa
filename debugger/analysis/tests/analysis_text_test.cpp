// The parts of the cross-reference, usage and coverage tools that need no
// program: the cross-reference layout and brackets, the proposed file
// names, the stamps, the line pop-up and the print spool.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "debugger/analysis/cover_text.h"
#include "debugger/analysis/report_file.h"
#include "debugger/analysis/report_lines.h"
#include "debugger/analysis/spool_file.h"
#include "debugger/analysis/usage_text.h"
#include "debugger/analysis/xref_text.h"
#include "debugger/target/console_services.h"
#include "debugger/target/services.h"
#include "debugger/views/list_text.h"

namespace vy {
namespace {

TEST(XrefLayout, RowsMiddleAndFirstRowsOfEachSide) {
    struct Case {
        uint32_t callers, callees;
        XrefRows rows;
    } cases[] = {
        {3, 1, {3, 1, 0, 1}},  // callers on rows 0-2, the callee on row 1
        {2, 5, {5, 2, 2, 0}},  // callers on rows 2 and 3
        {3, 2, {3, 1, 0, 1}},  // f of the compiled fixture: g and h on rows 1 and 2
        {0, 4, {4, 2, 2, 0}},
        {1, 0, {1, 0, 0, 1}},
        {2, 1, {2, 1, 0, 1}},  // the odd remainder leaves the empty row above
    };
    for (const Case& c : cases) {
        XrefRows r = xrefrows(c.callers, c.callees);
        EXPECT_EQ(r.rows, c.rows.rows) << c.callers << "/" << c.callees;
        EXPECT_EQ(r.middle, c.rows.middle) << c.callers << "/" << c.callees;
        EXPECT_EQ(r.firstcaller, c.rows.firstcaller) << c.callers << "/" << c.callees;
        EXPECT_EQ(r.firstcallee, c.rows.firstcallee) << c.callers << "/" << c.callees;
    }
}

// 2 callers and 5 callees, a name of 3 characters, the name column 8: the
// caller bracket at column 10, the callee bracket at column 23.
TEST(XrefBrackets, JoinEachGroupToTheMiddleRowWhereverTheViewStands) {
    XrefFields fields;
    fields.callers = 2;
    fields.callees = 5;
    fields.namecolumn = 8;
    fields.calleecolumn = 6;
    fields.name = "fun";
    const int32_t cw = 8, lh = 16;
    auto lines = xrefbrackets(fields, cw, lh, 0, 0);
    ASSERT_EQ(lines.size(), 8u);
    // Callers: the connector at the middle row (2), the vertical over rows
    // 2 and 3 one pixel longer, the ticks at rows 2 and 3.
    EXPECT_EQ((std::vector<int32_t>{lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2}),
              (std::vector<int32_t>{80, 40, 104, 40}));
    EXPECT_EQ((std::vector<int32_t>{lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2}),
              (std::vector<int32_t>{80, 40, 80, 57}));
    EXPECT_EQ((std::vector<int32_t>{lines[2].x1, lines[2].y1, lines[3].x1, lines[3].y1}),
              (std::vector<int32_t>{76, 40, 76, 56}));
    // Callees: rows 0 to 4, the connector pointing left.
    EXPECT_EQ((std::vector<int32_t>{lines[4].x1, lines[4].y1, lines[4].x2, lines[4].y2}),
              (std::vector<int32_t>{184, 40, 160, 40}));
    EXPECT_EQ((std::vector<int32_t>{lines[5].y1, lines[5].y2, lines[6].x1, lines[7].y1}),
              (std::vector<int32_t>{8, 73, 188, 72}));

    // Scrolled by 2 lines and 3 columns: the connectors stay on the middle row.
    auto scrolled = xrefbrackets(fields, cw, lh, 3, 2);
    EXPECT_EQ(scrolled[0].y1, (2 - 2) * lh + lh / 2);
    EXPECT_EQ(scrolled[0].x1, (8 + 2 - 3) * cw);
    EXPECT_EQ(scrolled[4].y1, scrolled[0].y1);
}

TEST(XrefBrackets, AVariableHasNoRightBracketAndAGroupAtColumnZeroNone) {
    XrefFields var;
    var.kind = XREF_VARIABLE;
    var.callers = 3;
    var.namecolumn = 12;
    var.name = "v";
    auto lines = xrefbrackets(var, 8, 16, 0, 0);
    ASSERT_EQ(lines.size(), 4u);
    for (const XrefLine& l : lines) EXPECT_LE(std::max(l.x1, l.x2), (12 + 2) * 8 + 3 * 8);
    // Scrolled so that the caller bracket's column is the first shown.
    EXPECT_EQ(xrefbrackets(var, 8, 16, 14, 0).size(), 0u);
}

TEST(XrefSaveName, IsProposedByKindNameAndFile) {
    EXPECT_EQ(xrefsavename(XREF_FUNCTION, "main", false), "func.xrf");
    EXPECT_EQ(xrefsavename(XREF_FUNCTION, nullptr, false), "allfuncs.xrf");
    EXPECT_EQ(xrefsavename(XREF_VARIABLE, nullptr, false), "vars.xrf");
    EXPECT_EQ(xrefsavename(XREF_VARIABLE, "counter", false), "counter.xrf");
    EXPECT_EQ(xrefsavename(XREF_FUNCTION, "main.c", true), "main.xrf");
    EXPECT_EQ(xrefsavename(XREF_VARIABLE, "lib.v2.c", true), "lib.xrf");
    EXPECT_EQ(xrefsavename(XREF_VARIABLE, "noext", true), "noext.xrf");
}

TEST(UsageStamp, PadsToSevenOrTwelveAndCutsNoDigit) {
    EXPECT_EQ(usagestamp(0x1a), "0x1a   ");
    EXPECT_EQ(usagestamp(0), "0x0    ");
    EXPECT_EQ(usagestamp(0x12345), "0x12345");
    EXPECT_EQ(usagestamp(0x123456), "0x123456    ");
    EXPECT_EQ(usagestamp(0xffffffff), "0xffffffff  ");
}

TEST(CoverPopup, ShowsBothCountsInColourUnderFileAndLine) {
    EXPECT_EQ(coverpopuptitle("main.c", 12), "main.c:12 ");
    EXPECT_EQ(coverpopuptext(5, 40), colour(2) + "5" + colour(1) + " Execution(s) " + colour(3) + "40" + colour(1) + " Cycle(s)");
    EXPECT_EQ(coverpopuptext(4000000000u, 0), colour(2) + "4000000000" + colour(1) + " Execution(s) " + colour(3) + "0" +
                                                   colour(1) + " Cycle(s)");
}

TEST(ReportLines, CentringAndBringingALineIntoView) {
    struct Case {
        int32_t line, fit, lines, centred;
    } centring[] = {
        {50, 20, 100, 40},  // 50 - (20 + 1) / 2
        {50, 21, 100, 39},
        {5, 20, 100, 0},    // not above the first line
        {50, 20, 20, 0},    // the text fits a page
        {50, 20, 15, 0},
    };
    for (const Case& c : centring) EXPECT_EQ(centredfirst(c.line, c.fit, c.lines), c.centred) << c.line << "/" << c.fit;

    EXPECT_EQ(pclinefirst(12, 10, 20), 10) << "shown: stays";
    EXPECT_EQ(pclinefirst(29, 10, 20), 10);
    EXPECT_EQ(pclinefirst(30, 10, 20), 27) << "below the page: three lines above it";
    EXPECT_EQ(pclinefirst(9, 10, 20), 6) << "above the page";
    EXPECT_EQ(pclinefirst(3, 10, 20), 0);
    EXPECT_EQ(pclinefirst(4, 10, 20), 1);
}

TEST(ReportLines, TabsWidthsAndTheRowsUnderTheHeader) {
    EXPECT_EQ(tabexpanded("a\tb"), "a   b");
    EXPECT_EQ(tabexpanded("\tx\t"), "    x   ");
    EXPECT_EQ(tabexpanded("abcd\te"), "abcd    e");
    EXPECT_EQ(measuredwidth(40, 7), 42);
    EXPECT_EQ(measuredwidth(40, 12), 43);
    EXPECT_EQ(measuredwidth(0, 100000), 7);
    EXPECT_EQ(fittinglines(400, 16, 3), 22) << "COVERWIN: three header rows";
    EXPECT_EQ(fittinglines(400, 16, 0), 25);
    EXPECT_EQ(fittinglines(40, 16, 3), 0);
}

class SpoolFile : public ::testing::Test {
protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / ("vyr-spool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        ReadSpoolLine(true);
        while (ReadSpoolLine(false)) {}
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    static std::string readall() {
        std::string lines;
        for (const char* line = ReadSpoolLine(true); line; line = ReadSpoolLine(false)) lines += std::string(line) + "|";
        return lines;
    }
    std::filesystem::path old, dir;
};

// The report writer's CR LF CR, CR LF and LF each end one line: no printed
// line starts with a CR, and no line of a coverage printout reads empty.
TEST_F(SpoolFile, HoldsTheReportBytesAndReadsBackEveryLineEndAsOne) {
    bool made = false;
    ASSERT_TRUE(writespool("\n\r Source File: a.c\n\r  0x8010\nplain\nlast", &made));
    EXPECT_TRUE(made);
    EXPECT_EQ(reportbytes("\n\r Source File: a.c\n\r  0x8010\nplain\nlast"),
              std::string("\r\n\r Source File: a.c\r\n\r  0x8010\r\nplain\r\nlast"));
    EXPECT_EQ(readall(), "\n| Source File: a.c\n|  0x8010\n|plain\n|last\n|");
    EXPECT_EQ(readall(), "\n| Source File: a.c\n|  0x8010\n|plain\n|last\n|") << "a restart reads from the start again";

    ASSERT_TRUE(writespool("again\n", &made));
    EXPECT_FALSE(made) << "the file existed";
}

// A line of any length comes whole, as one printed line.
TEST_F(SpoolFile, LongLinesComeWhole) {
    std::string longline(1200, 'x');
    ASSERT_TRUE(writespool(longline + "\n\r" + longline + "y\nend\n", nullptr));
    EXPECT_EQ(readall(), longline + "\n|" + longline + "y\n|end\n|");
}

TEST_F(SpoolFile, WithoutTheFileThereIsNoLineAndAnUncreatableOneIsRefused) {
    EXPECT_EQ(ReadSpoolLine(true), nullptr);
    EXPECT_EQ(ReadSpoolLine(false), nullptr);
    std::filesystem::create_directory(SPOOLNAME);  // a folder of the name cannot be written
    bool made = true;
    EXPECT_FALSE(writespool("text\n", &made));
    EXPECT_FALSE(made);
}

// Print writes the spool file, then prints it under the tool's document
// name; a spool file that cannot be written gives the tool's own text and
// prints nothing.
TEST_F(SpoolFile, PrintingGoesThroughTheSpoolFileOrReportsTheToolsFailure) {
    std::string printed, document;
    auto printer = [&](const char* name) {
        document = name;
        for (const char* line = ReadSpoolLine(true); line; line = ReadSpoolLine(false)) printed += line;
    };
    bool made = false;
    ASSERT_TRUE(spoolprint("\nf():\n       References functions:\n", FUNCXREF_PRINT, printer, &made));
    EXPECT_TRUE(made);
    EXPECT_EQ(document, "Function Cross References");
    EXPECT_EQ(printed, "\nf():\n       References functions:\n");

    std::filesystem::remove(SPOOLNAME);
    std::filesystem::create_directory(SPOOLNAME);
    ConsoleServices console;
    console.capture = true;
    TargetServices* before = currentservices;
    setservices(&console);
    struct Case {
        SpoolJob job;
        const char* failure;
    } cases[] = {
        {FUNCXREF_PRINT, "Can't Print !!"},
        {VARXREF_PRINT, "Can't Print !!"},
        {USAGE_PRINT, "Can't PRINT "},
        {COVER_PRINT, "Can't PRINT"},
    };
    for (const Case& c : cases) {
        console.errors.clear();
        document.clear();
        EXPECT_FALSE(spoolprint("text\n", c.job, printer, &made));
        EXPECT_EQ(console.errors, std::string(c.failure) + "\n");
        EXPECT_EQ(document, "") << "nothing printed";
    }
    setservices(before);
}

}  // namespace
}  // namespace vy
