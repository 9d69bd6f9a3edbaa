/*
 * Tests vy::search_include by logging each candidate it hands to the existence callback, so both
 * the order of candidates and the result can be checked. It also tests is_absolute_name and how
 * include_folders splits a path text.
 */
#include "support/include_search.h"

#include <gtest/gtest.h>

#include <set>

namespace {

#ifdef _WIN32
const std::string sep = "\\";
#else
const std::string sep = "/";
#endif

// The candidates a search asks, in order, when the files in `present` are
// there; and what it finds.
struct Search {
    std::vector<std::string> asked;
    std::optional<std::string> found;
};

// Wraps search_include with a callback that records each candidate in order and answers from
// `present`; found holds whatever search_include returned.
Search search(std::string_view name, const std::vector<std::string>& folders, const std::set<std::string>& present) {
    Search s;
    s.found = vy::search_include(name, folders, [&](const std::string& candidate) {
        s.asked.push_back(candidate);
        return present.count(candidate) != 0;
    });
    return s;
}

TEST(IncludeSearch, TheNameAsItStandsComesFirstThenEachFolderInTurn) {
    Search s = search("a.h", {"inc", "lib/", "", "x\\"}, {"x\\a.h"});
    EXPECT_EQ(s.asked, (std::vector<std::string>{"a.h", "inc" + sep + "a.h", "lib/a.h", "a.h", "x\\a.h"}));
    EXPECT_EQ(s.found, "x\\a.h");

    // The bare name is present, so no folder is asked even though inc's a.h also exists.
    s = search("a.h", {"inc", "lib"}, {"a.h", "inc" + sep + "a.h"});
    EXPECT_EQ(s.asked, std::vector<std::string>{"a.h"});
    EXPECT_EQ(s.found, "a.h");

    s = search("sub/a.h", {"inc"}, {"inc" + sep + "sub/a.h"});
    EXPECT_EQ(s.found, "inc" + sep + "sub/a.h");

    // With nothing present, the bare name plus one folder make two candidates and found stays
    // empty.
    s = search("none.h", {"inc"}, {});
    EXPECT_EQ(s.asked.size(), 2u);
    EXPECT_FALSE(s.found);
}

TEST(IncludeSearch, AnAbsoluteNameIsLookedForOnlyWhereItPoints) {
    // Slash, backslash and drive forms: only the name itself is asked, never joined with inc.
    for (const char* name : {"/usr/a.h", "\\a.h", "c:a.h", "C:\\inc\\a.h"}) {
        Search s = search(name, {"inc"}, {});
        EXPECT_EQ(s.asked, std::vector<std::string>{name}) << name;
        EXPECT_TRUE(vy::is_absolute_name(name)) << name;
    }
    // A colon past the drive's place makes no name absolute.
    for (const char* name : {"a.h", "./a.h", "..\\a.h", "", "sub\\a:b.h", "out/x:y", "ab:c.h"})
        EXPECT_FALSE(vy::is_absolute_name(name)) << name;
}

TEST(IncludeSearch, AnIncludePathTextSplitsAtSemicolonsAndBars) {
    EXPECT_EQ(vy::include_folders("a;b|c"), (std::vector<std::string>{"a", "b", "c"}));
    // Empty pieces between separators are kept, but a trailing separator adds no empty folder and
    // an empty text gives none at all.
    EXPECT_EQ(vy::include_folders("a;;b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(vy::include_folders("|a"), (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(vy::include_folders("a;"), std::vector<std::string>{"a"});
    EXPECT_TRUE(vy::include_folders("").empty());
}

}  // namespace
