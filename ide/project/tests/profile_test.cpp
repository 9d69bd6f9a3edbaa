// The profile functions: one table of cases for both sides. Natively it
// checks the portable side; under Wine it runs on the platform's functions
// too, whose answers the table was taken from.
#include <string>
#include <vector>

#include "ide/project/profile.h"
#include "ide/project/text_lines.h"
#include "project_fixture.h"
#include "support/tests/full_device.h"

namespace {

using vesk::ProfileSide;

struct Query {
    const char* section;
    const char* key;  // null: the section's key list, joined with '|'
    std::string expected;
};

struct Write {
    const char* section;
    const char* key;
    std::string value;
};

struct Case {
    const char* name;
    const char* content;  // null: no file
    std::vector<Write> writes;
    std::vector<Query> queries;
};

const std::string long_value(5000, 'v');

const Case cases[] = {
    {"names in another case", "[Compiler]\r\nCmd=cc11 -x\r\n", {},
     {{"COMPILER", "cmd", "cc11 -x"}, {"compiler", "CMD", "cc11 -x"}}},
    {"blanks around names and values", "[  Sec One  ]\r\n  Key A  =  value a  \r\nb\t=\tx y\t\r\n", {},
     {{"Sec One", "Key A", "value a"}, {" sec one ", " key a ", "value a"}, {"Sec One", "b", "x y"}}},
    {"quotes around a value",
     "[Q]\r\nd=\"q v\"\r\ns='x'\r\nhalf=\"abc\r\nmixed=\"a'\r\nempty=\"\"\r\none=\"\r\ninner=a\"b\"\r\n", {},
     {{"Q", "d", "q v"},
      {"Q", "s", "x"},
      {"Q", "half", "\"abc"},
      {"Q", "mixed", "\"a'"},
      {"Q", "empty", ""},
      {"Q", "one", "\""},
      {"Q", "inner", "a\"b\""}}},
    {"missing file, section and key", nullptr, {}, {{"A", "k", ""}, {"A", nullptr, ""}}},
    {"missing section and key", "[A]\nk=1\n", {}, {{"B", "k", ""}, {"A", "j", ""}, {"B", nullptr, ""}}},
    {"the first section of a name", "[A]\nk=1\n[a]\nk=2\nz=9\n", {}, {{"A", "k", "1"}, {"a", "z", ""}}},
    {"keys in file order without lines that have no value", "[S]\nb=1\na=2\nnoeq\n;c=3\nempty=\n[T]\nx=1\n", {},
     {{"S", nullptr, "b|a|empty"}, {"S", "noeq", ""}, {"S", "empty", ""}}},
    {"a long value read whole", nullptr, {{"L", "k", long_value}}, {{"L", "k", long_value}}},
    {"a write into an existing section keeps its other keys in order", "[S]\r\na=1\r\nb=2\r\n[T]\r\nc=3\r\n",
     {{"S", "c", "new"}, {"s", "A", "10"}},
     {{"S", nullptr, "a|b|c"}, {"S", "a", "10"}, {"S", "b", "2"}, {"S", "c", "new"}, {"T", nullptr, "c"},
      {"T", "c", "3"}}},
    {"a new section appended", "[S]\r\na=1\r\n", {{"New Section", "k", "v"}},
     {{"S", "a", "1"}, {"new section", "k", "v"}, {"New Section", nullptr, "k"}}},
    {"a write to a missing file makes it", nullptr, {{"A", "x", "1"}, {"B", "y", "2"}, {"A", "z", "3"}},
     {{"A", nullptr, "x|z"}, {"B", "y", "2"}}},
    {"a last line without a line end", "[S]\r\na=1", {{"S", "b", "2"}, {"T", "c", "3"}},
     {{"S", nullptr, "a|b"}, {"S", "a", "1"}, {"T", "c", "3"}}},
    {"lines that end at a CR alone", "[S]\rName=demo\rDescription=A demo\r\n[T]\n1=a.c\r2=b.c", {{"S", "name", "new"}},
     {{"S", "Name", "new"}, {"S", "Description", "A demo"}, {"S", nullptr, "Name|Description"}, {"T", "1", "a.c"},
      {"T", "2", "b.c"}}},
    {"a byte-order mark before the first section", "\xEF\xBB\xBF[Compiler]\r\nCmd=cc11 -x\r\n",
     {{"Compiler", "Opt", "1"}},
     {{"Compiler", "Cmd", "cc11 -x"}, {"Compiler", "Opt", "1"}, {"Compiler", nullptr, "Cmd|Opt"}}},
    {"a written value read back without its blanks", "[S]\r\n", {{"S", "k", "  padded  "}, {"S", "q", "\"x\""}},
     {{"S", "k", "padded"}, {"S", "q", "x"}}},
};

// A section's keys joined with '|'; each comes with the value that a read of
// it gives.
std::string keys_of(const ProfileSide& side, const std::string& file, const char* section) {
    std::string out;
    for (const vesk::ProfileEntry& e : side.section(file, section)) {
        EXPECT_EQ(e.value, side.read(file, section, e.key)) << e.key;
        out += (out.empty() ? "" : "|") + e.key;
    }
    return out;
}

class ProfileTest : public vesk_test::ProjectFixture {
protected:
    void run_table(const ProfileSide& side) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(side.name) + ": " + c.name);
            std::string file = path("case" + std::to_string(++n) + side.name + ".ini");
            if (c.content) write(file, c.content);
            for (const Write& w : c.writes) EXPECT_TRUE(side.write(file, w.section, w.key, w.value));
            for (const Query& q : c.queries) {
                SCOPED_TRACE(std::string(q.section) + " / " + (q.key ? q.key : "(keys)"));
                std::string answer = q.key ? side.read(file, q.section, q.key) : keys_of(side, file, q.section);
                EXPECT_EQ(answer, q.expected);
            }
        }
    }
};

TEST_F(ProfileTest, PortableSideAnswersTheTable) { run_table(vesk::portable_profile); }

#ifdef _WIN32
TEST_F(ProfileTest, PlatformSideAnswersTheTable) { run_table(vesk::platform_profile); }
#endif

// The portable writer changes only the line it writes or adds: comments,
// blank lines and the spacing of other lines stay byte for byte.
TEST_F(ProfileTest, PortableWriteKeepsEveryOtherLine) {
    const ProfileSide& side = vesk::portable_profile;
    write("keep.ini", "; comment\r\n[S]\r\n  a = 1 \r\n\r\n[T]\nc=3\n");
    ASSERT_TRUE(side.write(path("keep.ini"), "S", "b", "2"));
    EXPECT_EQ(read("keep.ini"), "; comment\r\n[S]\r\n  a = 1 \r\nb=2\r\n\r\n[T]\nc=3\n");
    ASSERT_TRUE(side.write(path("keep.ini"), "t", "C", "4"));
    EXPECT_EQ(read("keep.ini"), "; comment\r\n[S]\r\n  a = 1 \r\nb=2\r\n\r\n[T]\nc=4\n");
    ASSERT_TRUE(side.write(path("keep.ini"), "U", "d", "5"));
    EXPECT_EQ(read("keep.ini"), "; comment\r\n[S]\r\n  a = 1 \r\nb=2\r\n\r\n[T]\nc=4\n[U]\r\nd=5\r\n");
}

// A file changed behind the reader's back is read again.
TEST_F(ProfileTest, PortableReaderSeesChangesOnDisk) {
    const ProfileSide& side = vesk::portable_profile;
    write("change.ini", "[S]\nk=1\n");
    EXPECT_EQ(side.read(path("change.ini"), "S", "k"), "1");
    write("change.ini", "[S]\nk=22\n");
    EXPECT_EQ(side.read(path("change.ini"), "S", "k"), "22");
}

// A write that fails says why.
TEST_F(ProfileTest, AWriteThatFailsChangesNothing) {
    std::filesystem::create_directory("adir");
    const std::vector<vesk::ProfileWrite> one = {{"S", "k", "new"}};
    std::string why;
    EXPECT_FALSE(vesk::portable_profile.write(path("adir"), "S", "k", "v"));
    EXPECT_FALSE(vesk::portable_profile.writeall(path("adir"), one, &why));
    EXPECT_EQ(why, "the name is a folder");
    EXPECT_FALSE(vesk::portable_profile.write(path("nodir/x.ini"), "S", "k", "v"));
    EXPECT_FALSE(vesk::portable_profile.writeall(path("nodir/x.ini"), one, &why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(vesk::portable_profile.read(path("nodir/x.ini"), "S", "k"), "");

    // A file is saved whole or not at all, on both sides: a save that fails
    // (as on a full device) and a read-only file leave it as it was.
    const std::string kept = "[S]\r\nk=old\r\n[Mine]\r\nx=1\r\n";
    write("kept.ini", kept);
    std::vector<const ProfileSide*> sides = {&vesk::portable_profile};
#ifdef _WIN32
    sides.push_back(&vesk::platform_profile);
#endif
    for (const ProfileSide* side : sides) {
        {
            vytest::FailingSaves failing;
            EXPECT_FALSE(side->write(path("kept.ini"), "S", "k", "new")) << side->name;
            EXPECT_FALSE(side->writeall(path("kept.ini"), one, &why)) << side->name;
            EXPECT_EQ(why, "No space left on device") << side->name;
        }
        namespace fs = std::filesystem;
        fs::permissions("kept.ini", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        EXPECT_FALSE(side->write(path("kept.ini"), "S", "k", "new")) << side->name;
        EXPECT_FALSE(side->writeall(path("kept.ini"), one, &why)) << side->name;
        EXPECT_EQ(why, "the file is read-only") << side->name;
        fs::permissions("kept.ini", fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(read("kept.ini"), kept) << side->name;
        EXPECT_EQ(side->read(path("kept.ini"), "S", "k"), "old") << side->name;
    }
}

// A line too long to be kept (a file of one endless line fills no memory)
// is left out of the portable side's reading: the other keys read as ever,
// and a write, which would lose the line, is refused and says why.
TEST_F(ProfileTest, ALineTooLongIsLeftOutAndTheFileIsNotRewritten) {
    const std::string text = "[S]\r\na=1\r\njunk=" + std::string(vesk::LINE_BOUND, 'j') + "\r\nb=2\r\n";
    write("long.ini", text);
    const ProfileSide& side = vesk::portable_profile;
    EXPECT_EQ(side.read(path("long.ini"), "S", "a"), "1");
    EXPECT_EQ(side.read(path("long.ini"), "S", "b"), "2");
    EXPECT_EQ(side.read(path("long.ini"), "S", "junk"), "");
    EXPECT_EQ(keys_of(side, path("long.ini"), "S"), "a|b");
    std::string why;
    EXPECT_FALSE(side.writeall(path("long.ini"), {{"S", "c", "3"}}, &why));
    EXPECT_EQ(why, "line 3 too long") << "the writer names the file, once";
    EXPECT_EQ(read("long.ini"), text);
}

}  // namespace
