// The load dialogs' texts: the recent-files list, the path cut into
// directory and name, the extension of a chosen name, the segment list's
// lines and the gauge's bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/frame/load_forms.h"

namespace vy {
namespace {

// addrecentfile returns a new list with the name in front, any equal entry removed from further
// back, and at most five entries kept.
TEST(LoadForms, TheRecentListPutsTheNewestFirstWithoutDuplicatesAndKeepsFive) {
    using List = std::vector<std::string>;
    List list = addrecentfile({}, "C:\\work\\prog.h11");
    EXPECT_EQ(list, List{"C:\\work\\prog.h11"});
    list = addrecentfile(list, "C:\\work\\prog.h11");
    EXPECT_EQ(list, List{"C:\\work\\prog.h11"}) << "loading it again adds no second entry";
    for (const char* name : {"b.h11", "c.h11", "d.h11", "e.h11"}) list = addrecentfile(list, name);
    // After four more names the list holds five, newest first, so the next new name must push one
    // out.
    EXPECT_EQ(list, (List{"e.h11", "d.h11", "c.h11", "b.h11", "C:\\work\\prog.h11"}));
    list = addrecentfile(list, "f.h11");
    EXPECT_EQ(list, (List{"f.h11", "e.h11", "d.h11", "c.h11", "b.h11"})) << "the sixth pushes the oldest out";
    // A name already listed moves to the front while the others keep their order, so the length
    // stays five and nothing drops.
    list = addrecentfile(list, "c.h11");
    EXPECT_EQ(list, (List{"c.h11", "f.h11", "e.h11", "d.h11", "b.h11"}));
    // Names differing only in case are both kept.
    EXPECT_EQ(addrecentfile({"C.H11"}, "c.h11"), (List{"c.h11", "C.H11"})) << "compared byte for byte";
}

TEST(LoadForms, RecentItemsLoadTheirKeysAndShowTheirDigit) {
    // Only 180 to 184 map to the digits "1" to "5"; the neighbours on either side give an empty
    // string.
    EXPECT_EQ(recentkey(180), "1");
    EXPECT_EQ(recentkey(182), "3");
    EXPECT_EQ(recentkey(184), "5");
    EXPECT_EQ(recentkey(179), "");
    EXPECT_EQ(recentkey(185), "");
    EXPECT_EQ(recentitemtext(2, "C:\\work\\prog.h11"), "&2 C:\\work\\prog.h11");
}

TEST(LoadForms, APathIsCutAtItsLastSeparator) {
    struct Case {
        const char* path;
        const char* directory;
        const char* file;
    };
    // Both backslash and slash cut the path, as does a drive's colon. The separator itself belongs
    // to neither part, so "C:\\prog.h11" gives "C:" and a trailing one leaves an empty file name.
    for (const Case& c : {Case{"C:\\work\\prog.h11", "C:\\work", "prog.h11"}, Case{"prog.h11", "", "prog.h11"},
                          Case{"/home/u/prog.h11", "/home/u", "prog.h11"}, Case{"C:prog.h11", "C:", "prog.h11"},
                          Case{"C:\\prog.h11", "C:", "prog.h11"}, Case{"dir\\", "dir", ""}}) {
        PathParts parts = cutpath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.file, c.file) << c.path;
    }
    // A backslash is added unless one already ends the directory; an empty directory stays empty.
    EXPECT_EQ(initialdirectory("C:\\work"), "C:\\work\\");
    EXPECT_EQ(initialdirectory("C:\\work\\"), "C:\\work\\");
    EXPECT_EQ(initialdirectory(""), "");
}

TEST(LoadForms, AChosenNameWithoutExtensionGetsTheKindsOne) {
    struct Case {
        const char* name;
        const char* made;
    };
    // An extension counts only in the last name component, so the dot in "my.dir" is ignored, and
    // ".hidden" still gets ".ssn".
    for (const Case& c : {Case{"debug", "debug.ssn"}, Case{"debug.ssn", "debug.ssn"}, Case{"old.txt", "old.txt"},
                          Case{"C:\\my.dir\\debug", "C:\\my.dir\\debug.ssn"}, Case{".\\s", ".\\s.ssn"},
                          Case{".hidden", ".hidden.ssn"}})
        EXPECT_EQ(withextension(c.name, ".ssn"), c.made) << c.name;
}

TEST(LoadForms, SegmentLinesNameTheStartAndTheSizeInHex) {
    // The address and its following spaces fill eight columns ("0x10" plus four spaces), and hex
    // digits are lower case.
    EXPECT_EQ(segmentline("code", 0x8000, 512), "code at: 0x8000  (0x200 bytes)");
    EXPECT_EQ(segmentline("data", 0x10, 3), "data at: 0x10    (0x3 bytes)");
    EXPECT_EQ(segmentline("zpage", 0xFFFF, 0x10000), "zpage at: 0xffff  (0x10000 bytes)");
}

TEST(LoadForms, TheGaugeBarGrowsWithTheAmountDoneAndStaysInside) {
    // The bar is width times done over total, capped at width: 200*256/512 gives 100.
    EXPECT_EQ(gaugebar(200, 0, 512), 0);
    EXPECT_EQ(gaugebar(200, 256, 512), 100);
    EXPECT_EQ(gaugebar(200, 512, 512), 200);
    EXPECT_EQ(gaugebar(200, 600, 512), 200);
    EXPECT_EQ(gaugebar(200, 10, 0), 0) << "a total of 0 draws no bar";
    // 300*0xFFFFFFFF does not fit in 32 bits, so the product must be computed wider for the result
    // to stay 300.
    EXPECT_EQ(gaugebar(300, 0xFFFFFFFFu, 0xFFFFFFFFu), 300) << "no wrap in the product";
}

}  // namespace
}  // namespace vy
