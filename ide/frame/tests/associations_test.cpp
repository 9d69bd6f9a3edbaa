/*
 * Tests build_associations and find_association against TableSource, which answers every registry,
 * WIN.INI and disk query from its public tables and records each status line and icon request. The
 * tests check three things: a refusing preference returns nothing without listing class names;
 * registry entries come before WIN.INI ones and the list is newest first; and a lookup matches
 * only a file name longer than the extension, with case kept.
 */
#include "ide/frame/associations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vesk {
namespace {

// A registry, WIN.INI and a disk held in tables.
class TableSource : public AssociationSource {
public:
    std::string preferences;
    std::vector<std::string> names;
    std::map<std::string, std::string> values;  // key -> default value
    std::set<std::string> keys;                 // keys without a value
    std::vector<std::pair<std::string, std::string>> winini;
    // Paths that readable() accepts; iconat() and programicon() return non-null only for these.
    std::set<std::string> files;                // readable programs, each with icons
    // iconat() logs each request as "path,index", so a test can check that a path was never asked
    // for.
    std::vector<std::string> statuses, iconsasked;

    std::string preference() override { return preferences; }
    std::vector<std::string> classnames() override {
        walked = true;
        return names;
    }
    bool haskey(const std::string& key) override { return keys.count(key) || values.count(key); }
    std::optional<std::string> defaultvalue(const std::string& key) override {
        auto v = values.find(key);
        return v == values.end() ? std::nullopt : std::optional<std::string>(v->second);
    }
    std::vector<std::pair<std::string, std::string>> extensions() override { return winini; }
    bool readable(const std::string& path) override { return files.count(path) != 0; }
    void* iconat(const std::string& path, int index) override {
        iconsasked.push_back(path + "," + std::to_string(index));
        return files.count(path) ? &icon : nullptr;
    }
    void* programicon(const std::string& path) override { return files.count(path) ? &icon : nullptr; }
    void status(const std::string& text) override { statuses.push_back(text); }
    // Set by classnames(), so a test can prove the class names were never listed.
    bool walked = false;
    // Only its address is used, as the non-null result for a known file; the value is never read.
    int icon = 0;
};

TEST(Associations, PreferencesNoBuildsNothingAndWalksNoRegistry) {
    for (const char* no : {"No", "n", "NEVER"}) {
        TableSource s;
        s.preferences = no;
        s.names = {".c"};
        EXPECT_TRUE(build_associations(s).empty()) << no;
        EXPECT_FALSE(s.walked) << no;
    }
}

TEST(Associations, TheRegistryGivesDefaultIconsAndCommandsAndWinIniTheRest) {
    TableSource s;
    // ".TXT" is listed in capitals but only ".txt" has a value, so the expected ".txt" entry shows
    // the name is lowered before lookup.
    s.names = {".TXT", "txtfile", ".doc", ".bad", ".pct", ".ed"};
    s.values = {{".txt", "txtfile"},
                {"txtfile\\DefaultIcon", "C:\\Tools\\Edit.EXE,2"},
                {".doc", "docfile"},
                {"docfile\\Shell\\Open\\command", "\"c:\\program files\\w.exe\" %1"},
                {".bad", "badfile"},
                {"badfile\\DefaultIcon", "%SystemRoot%\\x.exe,1"},
                {"badfile\\Shell\\Open\\command", "c:\\tools\\never.exe %1"},
                {".pct", "pctfile"},
                {"pctfile\\DefaultIcon", "c:\\tools\\edit.exe,-3"},
                {".ed", "edfile"},
                {"edfile\\Shell\\Open\\command", "c:\\tools\\edit.exe /e %1"}};
    s.files = {"c:\\tools\\edit.exe", "c:\\program files\\w.exe", "c:\\tools\\never.exe", "c:\\win\\pb.exe"};
    // "txt" repeats a registry extension and "zip" has no "^.ext" part; of these three, only "pcx"
    // is expected in the result.
    s.winini = {{"txt", "c:\\win\\pb.exe ^.txt"}, {"pcx", "c:\\win\\pb.exe ^.pcx"}, {"zip", "c:\\win\\pb.exe"}};
    std::vector<Association> list = build_associations(s);
    // Four entries: .txt, .doc and .ed from the registry and .pcx from WIN.INI; .bad, .pct and zip
    // give none.
    ASSERT_EQ(list.size(), 4u);
    // Newest first.
    EXPECT_EQ(list[0].extension, ".pcx");
    EXPECT_EQ(list[0].program, "c:\\win\\pb.exe");
    EXPECT_EQ(list[1].extension, ".ed");
    EXPECT_EQ(list[1].program, "c:\\tools\\edit.exe");
    EXPECT_EQ(list[2].extension, ".doc");
    EXPECT_EQ(list[2].program, "c:\\program files\\w.exe");
    EXPECT_EQ(list[3].extension, ".txt") << "the registry's .txt; WIN.INI's is ignored";
    EXPECT_EQ(list[3].program, "c:\\tools\\edit.exe");
    for (const std::string& asked : s.iconsasked)
        EXPECT_EQ(asked.find("never"), std::string::npos) << "a \"%\" DefaultIcon stops its command too";
    EXPECT_EQ(s.statuses.front(), "Loading Preference from Registry for: .txt");
    EXPECT_EQ(s.statuses.back(), "Loading Preferences from WIN.INI");
}

TEST(Associations, FindMatchesAnEndingLongerThanTheExtension) {
    // Fields in order: extension, program, a null icon and -1.
    std::vector<Association> list{{".c", "c:\\e.exe", nullptr, -1}};
    EXPECT_NE(find_association(list, "main.c"), nullptr);
    // The name must be longer than the extension, so ".c" alone does not match.
    EXPECT_EQ(find_association(list, ".c"), nullptr);
    // "main.C" does not match, so the ending is compared with case kept.
    EXPECT_EQ(find_association(list, "main.C"), nullptr);
}

}  // namespace
}  // namespace vesk
