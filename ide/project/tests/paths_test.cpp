// The small path and text helpers.
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "project_fixture.h"

namespace {

using vesk::PATH_SEPARATOR;
using vesk_test::hostpath;

class PathsTest : public vesk_test::ProjectFixture {
protected:
    // A project in "proj" with a.prj, its hard link hard.prj and b.prj, and
    // "alias", a second name of the folder.
    void projectwithlinks() {
        vesk::ProjectRecord* p = open_project();
        p->Directory = path("proj");
        std::filesystem::create_directories("proj");
        write("proj/a.prj", "x\n");
        write("proj/b.prj", "x\n");
        std::filesystem::create_directory_symlink(path("proj"), "alias");
        std::filesystem::create_hard_link("proj/a.prj", "proj/hard.prj");
    }
};

// An include is found where the tools find it: the name as it stands
// first, then inside each folder of the include path (';' and '|' both
// split it, an empty element is the current folder), whatever the name's
// delimiters were; an absolute name only as it stands.
TEST_F(PathsTest, FindIncludeAsTheToolsDo) {
    std::filesystem::create_directories("a");
    std::filesystem::create_directories("b");
    write("here.h", "");
    write("a/here.h", "");
    write("b/only.h", "");
    write("a/both.h", "");
    write("b/both.h", "");
    const std::string absolute = hostpath(path("b/only.h"));
    struct Row {
        const char* list;
        std::string name;
        std::optional<std::string> found;
    } rows[] = {
        {"", "here.h", "here.h"},
        {"a;b", "here.h", "here.h"},
        {"a;b", "only.h", hostpath("b/only.h")},
        {"a|b\\", "only.h", hostpath("b/only.h")},
        {"b/;a", "both.h", hostpath("b/both.h")},
        {"a;b", "both.h", hostpath("a/both.h")},
        {";a", "both.h", hostpath("a/both.h")},
        {"a;;b", "only.h", hostpath("b/only.h")},
        {"", "only.h", std::nullopt},
        {"b", "nowhere.h", std::nullopt},
        {"b", absolute, absolute},
        {"b", path("only.h"), std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.list) + " " + r.name);
        vesk::shared.IncludeSearch = r.list;
        std::vector<std::string> asked;
        auto take = [&](const std::string& candidate) {
            asked.push_back(candidate);
            return vesk::isreadable(candidate);
        };
        EXPECT_EQ(vesk::find_include(r.name, take), r.found);
        EXPECT_EQ(asked.front(), hostpath(r.name)) << "the name as it stands first";
    }
}

// The lists that the command builders and the tree split are split as
// the tools split theirs.
TEST_F(PathsTest, PathListsSplitAsTheToolsSplitThem) {
    for (const char* list : {"a;b\\", "|a", "a|b/;", "a;;b", "", ";", "a;b;"}) {
        std::vector<std::string> elements;
        vesk::for_each_element(list, [&](const std::string& e) { elements.push_back(e); });
        EXPECT_EQ(elements, vy::include_folders(list)) << list;
    }
    EXPECT_EQ(vesk::join_path("a", "x.h"), hostpath("a/x.h"));
    EXPECT_EQ(vesk::join_path("a/", "x.h"), "a/x.h");
    EXPECT_EQ(vesk::join_path("", "x.h"), "x.h");
}

TEST_F(PathsTest, SmallTests) {
    EXPECT_FALSE(vesk::hassuffix(".c", ".c"));
    EXPECT_TRUE(vesk::hassuffix("a.c", ".c"));
    EXPECT_FALSE(vesk::hassuffix("a.C", ".c"));
    EXPECT_EQ(vesk::skipblanks("  \tx"), 3u);
    EXPECT_EQ(vesk::skipblanks("\xA0\x7Fx"), 2u);
    EXPECT_EQ(vesk::skipblanks("   "), 3u);
    EXPECT_TRUE(vesk::IsIdentChar('_'));
    EXPECT_TRUE(vesk::IsIdentChar('$'));
    EXPECT_TRUE(vesk::IsIdentChar('9'));
    EXPECT_FALSE(vesk::IsIdentChar('.'));
    EXPECT_FALSE(vesk::IsIdentChar(0xE9));
}

TEST_F(PathsTest, AppendExecPath) {
    vesk::ProjectRecord p;
    p.ExecName = "prog.h11";
    std::string text = "x ";
    vesk::AppendExecPath(text, p);
    EXPECT_EQ(text, "x prog.h11");
    p.Directory = "c:\\work\\";
    text.clear();
    vesk::AppendExecPath(text, p);
    EXPECT_EQ(text, "c:\\work\\prog.h11");
    p.Directory = "d";
    text.clear();
    vesk::AppendExecPath(text, p);
    EXPECT_EQ(text, hostpath("d/prog.h11"));
    // A colon in the name past a drive's place: still in the folder.
    p.ExecName = "ab:c.h11";
    text.clear();
    vesk::AppendExecPath(text, p);
    EXPECT_EQ(text, hostpath("d/ab:c.h11"));
    p.ExecName = "c:\\out\\prog.h11";
    text.clear();
    vesk::AppendExecPath(text, p);
    EXPECT_EQ(text, "c:\\out\\prog.h11");
}

TEST_F(PathsTest, CreatePathMakesEveryLevel) {
    EXPECT_EQ(vesk::CreatePath(hostpath("a/b/c")), 1);
    EXPECT_TRUE(std::filesystem::is_directory("a/b/c"));
    EXPECT_EQ(vesk::CreatePath(hostpath("a/b/c/")), 1);
    EXPECT_EQ(vesk::CreatePath(path("x/y")), 1);
    EXPECT_TRUE(std::filesystem::is_directory("x/y"));
    write("file", "");
    EXPECT_EQ(vesk::CreatePath(hostpath("file/sub")), 0);
}

// A relative name is taken from the project's directory; case and the
// form of separators do not matter.
TEST_F(PathsTest, SamePathComparesFullPathsIgnoringCase) {
    vesk::ProjectRecord* p = open_project();
    p->Directory = path("proj");
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"main.c", path("proj") + PATH_SEPARATOR + "MAIN.C", true},
        {"sub/../main.c", "main.c", true},
        {"./Sub\\x.h", "sub/x.h", true},
        {"c:\\Proj\\main.c", "C:/proj/./MAIN.c", true},
        {"main.c", "other.c", false},
        {"main.c", path("main.c"), false},
        {"c:\\proj\\main.c", "d:\\proj\\main.c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(vesk::SamePath(c.a, c.b), c.same) << c.a << " / " << c.b;
    p->Directory.clear();
    EXPECT_TRUE(vesk::SamePath("main.c", path("main.c")));
}

// A file that is there is one file under every name that reaches it: a
// folder's second name (a link here, a second drive letter on Windows) or
// a hard link. A file that is not there has only its spelled name.
TEST_F(PathsTest, SamePathKnowsAFileThatIsThereUnderEveryName) {
#ifdef _WIN32
    GTEST_SKIP() << "links: the window tests map a second drive letter";
#else
    projectwithlinks();
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"a.prj", path("alias/a.prj"), true},
        {path("alias/./a.prj"), path("proj/a.prj"), true},
        {"hard.prj", "a.prj", true},
        {path("alias/hard.prj"), "a.prj", true},
        {"b.prj", path("alias/a.prj"), false},
        {"gone.prj", path("alias/gone.prj"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(vesk::SamePath(c.a, c.b), c.same) << c.a << " / " << c.b;
#endif
}

// A name compared with many answers as SamePath does, and takes its
// identity once for the whole batch: a batch sees the name's file as it
// was when first asked, and a name that is not there asks no other name.
TEST_F(PathsTest, PathMatchTakesItsNamesIdentityOnceForTheBatch) {
#ifdef _WIN32
    GTEST_SKIP() << "links: the window tests map a second drive letter";
#else
    projectwithlinks();
    const std::string others[] = {"a.prj", "A.PRJ", path("alias/a.prj"), "hard.prj", "b.prj", "gone.prj"};
    for (const std::string& name : {std::string("a.prj"), path("alias/hard.prj"), std::string("gone.prj")}) {
        vesk::PathMatch match(name);
        for (const std::string& other : others)
            EXPECT_EQ(match.matches(other), vesk::SamePath(name, other)) << name << " / " << other;
    }

    vesk::PathMatch saved("a.prj");
    EXPECT_TRUE(saved.matches("hard.prj"));
    // a.prj made again: another file now, but not to the batch that asked.
    std::filesystem::remove("proj/a.prj");
    write("proj/a.prj", "y\n");
    EXPECT_FALSE(vesk::SamePath("a.prj", "hard.prj"));
    EXPECT_TRUE(saved.matches("hard.prj"));
    EXPECT_TRUE(vesk::PathMatch("a.prj").matches(path("alias/a.prj")));
#endif
}

}  // namespace

namespace {

TEST(JoinPath, OneSeparatorBetween) {
    const std::string sep(1, vesk::PATH_SEPARATOR);
    EXPECT_EQ(vesk::join_path("", "a.c"), "a.c");
    EXPECT_EQ(vesk::join_path("src", "a.c"), "src" + sep + "a.c");
    EXPECT_EQ(vesk::join_path("c:\\", "a.c"), "c:\\a.c");
    EXPECT_EQ(vesk::join_path("/tmp/", "a.c"), "/tmp/a.c");
}

}  // namespace
