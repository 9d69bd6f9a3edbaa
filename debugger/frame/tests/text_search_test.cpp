// The source windows' text search over a window's lines, and the path
// editor's list of directories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/frame/shared/path_list.h"
#include "debugger/frame/text_search.h"

namespace vy {
namespace {

struct Lines {
    std::vector<std::string> text;
    SearchLines lines() {
        return {[this] { return static_cast<uint32_t>(text.size()); },
                [this](uint32_t n) { return text.at(n - 1); }};
    }
};

// A state that has search text; every other field keeps SearchState's defaults, which
// NoTextFindsNothing shows leave column at -1.
SearchState withtext(const char* text) {
    SearchState s;
    s.hastext = true;
    s.text = text;
    return s;
}

TEST(TextSearch, ForwardFindsEachMatchInTurnThenNoneLeavesTheState) {
    Lines view{{"int x = x + 1;", "", "return x;"}};
    SearchState s = withtext("x");
    struct Step {
        uint32_t line;
        int32_t column;
    };
    for (Step want : {Step{1, 4}, Step{1, 8}, Step{3, 7}}) {
        ASSERT_TRUE(searchtext(s, true, view.lines()));
        EXPECT_EQ(s.line, want.line);
        EXPECT_EQ(s.column, want.column);
        EXPECT_EQ(s.endcolumn, static_cast<uint32_t>(want.column + 1));
    }
    // With no match after the last one the search fails and line and column still name that last
    // match.
    EXPECT_FALSE(searchtext(s, true, view.lines()));
    EXPECT_EQ(s.line, 3u);
    EXPECT_EQ(s.column, 7);
}

TEST(TextSearch, BackwardStartsOneColumnBeforeTheMatchAndGoesUpLines) {
    Lines view{{"xx", "a x", "xx"}};
    SearchState s = withtext("x");
    s.line = 1;
    s.column = 1;
    ASSERT_TRUE(searchtext(s, false, view.lines()));
    EXPECT_EQ(s.column, 0);
    EXPECT_FALSE(searchtext(s, false, view.lines()));   // column 0: line 0 comes next

    s.line = 3;
    s.column = 0;
    ASSERT_TRUE(searchtext(s, false, view.lines()));
    EXPECT_EQ(s.line, 2u);
    EXPECT_EQ(s.column, 2);

    SearchState fresh = withtext("x");
    EXPECT_FALSE(searchtext(fresh, false, view.lines())) << "up from no match finds nothing at once";
}

TEST(TextSearch, MatchesAreExactAndLieWithinOneLine) {
    Lines view{{"Count", "ab", "c", "abc"}};
    SearchState s = withtext("count");
    // Case counts: "Count" does not match "count".
    EXPECT_FALSE(searchtext(s, true, view.lines()));
    s = withtext("abc");
    ASSERT_TRUE(searchtext(s, true, view.lines()));
    EXPECT_EQ(s.line, 4u);
    s.line = 4;
    s.column = 0;
    EXPECT_FALSE(searchtext(s, false, view.lines())) << "ab and c on two lines are no match";
}

TEST(TextSearch, CancelMakesTheNextForwardSearchStartAtLineOne) {
    Lines view{{"y", "y"}};
    SearchState s = withtext("y");
    ASSERT_TRUE(searchtext(s, true, view.lines()));
    ASSERT_TRUE(searchtext(s, true, view.lines()));
    EXPECT_EQ(s.line, 2u);
    cancelsearch(s);
    ASSERT_TRUE(searchtext(s, true, view.lines()));
    EXPECT_EQ(s.line, 1u);
}

TEST(TextSearch, ALongLineIsSearchedWhole) {
    // The match sits past 5000 blanks and is found both ways; backward from 5001 starts at 5000.
    Lines view{{std::string(5000, ' ') + "needle"}};
    SearchState s = withtext("needle");
    ASSERT_TRUE(searchtext(s, true, view.lines()));
    EXPECT_EQ(s.column, 5000);
    s.column = 5001;
    ASSERT_TRUE(searchtext(s, false, view.lines()));
    EXPECT_EQ(s.column, 5000);
}

TEST(TextSearch, NoTextFindsNothing) {
    Lines view{{"abc"}};
    SearchState s;
    // Without search text nothing is found and column keeps its default of -1.
    EXPECT_FALSE(searchtext(s, true, view.lines()));
    EXPECT_EQ(s.column, -1);
}

TEST(PathList, SplitsAtEveryBarLeavingOutEmptyPiecesAndJoinsWithOneBar) {
    struct Case {
        const char* path;
        std::vector<std::string> entries;
    };
    // The empty path gives no entries, a trailing backslash stays in its entry, and leading,
    // doubled and trailing bars give no empty entries.
    for (const Case& c : {Case{"", {}}, Case{"c:\\a", {"c:\\a"}}, Case{"c:\\a\\|c:\\b|d:\\inc", {"c:\\a\\", "c:\\b", "d:\\inc"}},
                          Case{"|x||y|", {"x", "y"}}}) {
        EXPECT_EQ(splitpathlist(c.path), c.entries) << c.path;
    }
    std::vector<std::string> three = splitpathlist("c:\\a|c:\\b|c:\\c");
    // Dropping the middle entry and joining puts exactly one bar between the two left; an empty
    // list joins to "".
    three.erase(three.begin() + 1);
    EXPECT_EQ(joinpathlist(three), "c:\\a|c:\\c");
    EXPECT_EQ(joinpathlist({}), "");
}

}  // namespace
}  // namespace vy
