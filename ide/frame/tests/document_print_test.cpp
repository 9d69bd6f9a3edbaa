/*
 * Checks that printlines lays a document's lines on the pages of a recording device. The tests
 * check rows per page, each row's y from the line height, tabs widened to stops by the device's
 * text width, and a cancel that stops after the current page.
 */
#include "ide/frame/document_print.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace vesk {
namespace {

// A printer that records pages and the rows drawn on them.
struct PaperDevice : vy::PrintDevice {
    // An abortafter of -1 never aborts; otherwise aborted() turns true once that many pages have
    // ended.
    std::int32_t pages = 0, ended = 0, abortafter = -1;
    std::vector<std::pair<std::int32_t, std::string>> rows;
    // Every character is 10 wide, so a piece after a tab starts at its column times 10.
    std::int32_t textwidth(std::string_view text) override { return static_cast<std::int32_t>(text.size()) * 10; }
    void drawtext(std::int32_t x, std::int32_t y, std::string_view text) override {
        rows.emplace_back(y, std::to_string(x) + ":" + std::string(text));
    }
    bool startpage() override { return ++pages > 0; }
    bool endpage() override { return ++ended > 0; }
    bool aborted() override { return abortafter >= 0 && ended >= abortafter; }
};

TEST(PrintedDocument, PagesRowsAndTabs) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 130; ++i) lines.push_back("line " + std::to_string(i));
    lines[0] = "a\tb";
    DocModel doc = test::document(lines);
    // Lines of 14 + 2, 60 of them on a page; a tab stop every 8 characters
    // of 10.
    const vy::PrintMetrics metrics{16, 60, 80, 10};
    PaperDevice paper;
    vy::PrintResult result = vy::printlines(paper, metrics, DocumentLineReader(doc));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(paper.ended, 3);
    EXPECT_EQ(paper.rows[0], std::make_pair(0, std::string("0:a")));
    EXPECT_EQ(paper.rows[1], std::make_pair(0, std::string("80:b")));
    EXPECT_EQ(paper.rows[60].first, 59 * 16) << "row 60 at (60 - 1) x line height";
    EXPECT_EQ(paper.rows[61], std::make_pair(0, std::string("0:line 61")));
}

TEST(PrintedDocument, TheEditBufferIsPrintedAndCancellingStops) {
    DocModel doc = test::document(std::vector<std::string>(130, "x"));
    doc.EditKeystroke('y', nullptr);
    PaperDevice paper;
    // After the first endpage, aborted() is true, so printing stops with one page.
    paper.abortafter = 1;
    vy::PrintResult result = vy::printlines(paper, vy::PrintMetrics{10, 60, 64, 8}, DocumentLineReader(doc));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(paper.pages, 1) << "stops after the current page";
    // The typed 'y' sits before the loaded "x", so the print reads the edited line.
    EXPECT_EQ(paper.rows[0].second, "0:yx");
    EXPECT_STREQ(PRINT_CANCELLED, "Error while Printing, Print Cancelled");
}

}  // namespace
}  // namespace vesk
