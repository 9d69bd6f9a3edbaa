// The project browser as rows of kind, label and level; listings and their
// bounds; the path of a listed file; the browse nodes; the pictures of the
// nodes and the state pictures of the file nodes and the Files node.
#include <ctime>

#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/tree_layout.h"
#include "ide/project/tree_pictures.h"
#include "project_fixture.h"

namespace {

using vesk::TreeRow;
using Rows = std::vector<TreeRow>;

// Joins two parts with the platform separator.
std::string sep(const std::string& a, const std::string& b) { return a + vesk::PATH_SEPARATOR + b; }

class TreeLayoutTest : public vesk_test::OpenProjectFixture {
protected:
    // The date row label of a listed file: its file time as ctime text without the trailing
    // newline. The file must exist, since the optional is dereferenced unchecked.
    static std::string time_of(const std::string& name) {
        std::time_t t = static_cast<std::time_t>(*vesk::file_time(name));
        std::string text = std::ctime(&t);
        return text.substr(0, text.size() - 1);
    }
};

TEST_F(TreeLayoutTest, AProjectWithTwoFiles) {
    std::filesystem::create_directories("work/sub");
    write("work/sub/x.txt", "");
    write("work/.hidden", "");
    std::filesystem::create_directory("inc");
    write("inc/a.h", "int a;\n");
    write("main.c", "#include \"a.h\"\nint main() { return a; }\n");
    p->Name = "demo";
    p->Description = "A demo";
    p->ExecName = "demo.h11";
    p->Directory = "work";
    p->Defines = {"DEBUG"};
    p->IncPath = "inc;";
    p->Docs = {"c:\\doc\\manual.txt"};
    p->Debug.Cmd = "vyrdbg";
    // IncludeSearch is set from IncPath so that main.c's dependency "a.h" is found in inc and
    // shown as a row.
    vesk::shared.IncludeSearch = p->IncPath;
    vesk::ProjectFile& main = add_file(*p, "main.c");
    main.Exists = 1;
    main.OutOfDate = 1;
    main.Defines = {"N=2"};
    main.DefsChanged = 1000000000;
    add_file(*p, "gone.c");
    // Each row is kind, label and level. main.c exists and is out of date (106) and shows its date
    // and dependency. gone.c is missing (107), so it shows " ? " and plain labels. work lists sub
    // and x.txt but not .hidden. The path "inc;" lists only inc.
    Rows expected{
        {100, "demo", 1},
        {102, "A demo", 2},
        {130, "demo.h11", 2},
        {113, "Files", 2},
        {106, "main.c", 3},
        {125, time_of("main.c"), 4},
        {148, "Documentation", 4},
        {127, "Options ", 4},
        {145, vesk::DefinesLabel(1000000000), 4},
        {147, "N=2", 5},
        {110, " Dependencies ", 4},
        {126, "\"a.h\"", 5},
        {107, "gone.c", 3},
        {125, " ? ", 4},
        {148, "Documentation", 4},
        {127, "Options ", 4},
        {145, " Defines ", 4},
        {110, " Dependencies ", 4},
        {103, "work", 2},
        {111, "sub", 3},
        {109, "x.txt", 4},
        {146, " Defines ", 2},
        {147, "DEBUG", 3},
        {104, "Include Paths: inc;", 2},
        {111, "inc", 3},
        {109, "a.h", 4},
        {161, "Object Paths: ", 2},
        {114, " Tools ", 2},
        {115, " Compiler ", 3},
        {117, " Options ", 4},
        {118, " Assembler ", 3},
        {120, " Options ", 4},
        {121, " Linker ", 3},
        {123, " Options ", 4},
        {137, " Command File ", 4},
        {156, " Builder ", 3},
        {157, " Options ", 4},
        {131, " Object Inspector ", 3},
        {133, " Options ", 4},
        {138, " Hex Converter ", 3},
        {140, " Options ", 4},
        {134, " Debug Info Examiner ", 3},
        {136, " Options ", 4},
        {141, " Absolute Lister ", 3},
        {143, " Options ", 4},
        {142, " IEEE695 Converter ", 3},
        {144, " Options ", 4},
        {128, "Debugger: vyrdbg", 3},
        {163, "Options", 4},
        {162, "Debugger: ", 3},
        {164, "Options", 4},
        {149, "Documentation", 2},
        {150, "c:\\doc\\manual.txt", 3},
    };
    EXPECT_EQ(vesk::ProjectBrowserRows(*p), expected);
    // A directory that ends in a separator is listed alike.
    EXPECT_EQ(vesk::DirectoryRows("work" + std::string(1, vesk::PATH_SEPARATOR), 3),
              (Rows{{111, "sub", 3}, {109, "x.txt", 4}}));
    // Only the start and end of the dated label are checked, since the ctime text between them
    // depends on the local time zone.
    EXPECT_EQ(vesk::DefinesLabel(1000000000).rfind(" Defines (", 0), 0u);
    EXPECT_EQ(vesk::DefinesLabel(1000000000).back(), ')');
    // Without a Directory: an empty node and no listing.
    p->Directory.clear();
    Rows rows = vesk::ProjectBrowserRows(*p);
    // With no Directory, the directory node has an empty label, and the next row is already the
    // project's Defines node, so nothing is listed below it.
    auto dir = std::find(rows.begin(), rows.end(), TreeRow{103, "", 2});
    ASSERT_NE(dir, rows.end());
    EXPECT_EQ((dir + 1)->kind, 146);
}

TEST_F(TreeLayoutTest, PathFoldersAndToolBrowser) {
    // An empty list gives one row of the path node's own kind with an empty label, one level above
    // the level passed (3 gives 2).
    EXPECT_EQ(vesk::PathFolderRows("", 3, vesk::NodeObjPaths), (Rows{{161, "", 2}}));
    // One folder row per part at the level passed. The empty part between the two semicolons is
    // kept as a row with an empty label.
    EXPECT_EQ(vesk::PathFolderRows("a;;b|", 3, vesk::NodeIncPaths),
              (Rows{{111, "a", 3}, {111, "", 3}, {111, "b", 3}}));
    Rows tools = vesk::ToolRows(nullptr, 2);
    // The 23 rows match the tools part of the full browser without its " Tools " header. They run
    // from the compiler at the given level to the last Options row one level deeper.
    EXPECT_EQ(tools.size(), 23u);
    EXPECT_EQ(tools.front(), (TreeRow{115, " Compiler ", 2}));
    EXPECT_EQ(tools[tools.size() - 2], (TreeRow{162, "Debugger: ", 2}));
    EXPECT_EQ(tools.back(), (TreeRow{164, "Options", 3}));
}

TEST_F(TreeLayoutTest, ListingsAreBounded) {
    // A folder tree deeper than the bound.
    std::string deep = "deep";
    for (int i = 0; i < 40; ++i) deep = sep(deep, "d");
    std::filesystem::create_directories(deep);
    // Forty nested folders, each holding only the next one, give one row per level, and the
    // listing stops after LISTING_DEPTH rows.
    Rows rows = vesk::DirectoryRows("deep", 3);
    EXPECT_EQ(rows.size(), vesk::LISTING_DEPTH);
    EXPECT_EQ(rows.back(), (TreeRow{111, "d", 3 + vesk::LISTING_DEPTH - 1}));
    // A folder that links back to itself is not entered.
    std::filesystem::create_directory("loop");
    write(sep("loop", "f.c"), "");
    std::error_code ec;
    // The error code keeps the test running where links cannot be made. Either way, only f.c is
    // expected.
    std::filesystem::create_directory_symlink(std::filesystem::absolute("loop"), sep("loop", "self"), ec);
    EXPECT_EQ(vesk::DirectoryRows("loop", 1), (Rows{{109, "f.c", 1}}));
    // 2,000 files, none of them there.
    for (int i = 0; i < 2000; ++i) add_file(*p, "f" + std::to_string(i) + ".c");
    // Six rows per file beside the ten of the project and the 23 of the tools.
    EXPECT_EQ(vesk::ProjectBrowserRows(*p).size(), 2000u * 6 + 10 + 23);
}

TEST_F(TreeLayoutTest, TheFullPathOfAListedFile) {
    std::string s(1, vesk::PATH_SEPARATOR);
    // Below the project directory: the directory, each sub-folder, the name.
    EXPECT_EQ(vesk::ListedFilePath("X.C", {{111, "Sub", 4}, {111, "deeper", 5}, {103, "C:" + s + "Proj", 2},
                                           {100, "demo", 1}}),
              "c:" + s + "proj" + s + "deeper" + s + "sub" + s + "x.c");
    // A directory that ends in a separator gets no second one.
    EXPECT_EQ(vesk::ListedFilePath("x.c", {{111, "sub", 3}, {103, "c:" + s, 2}}), "c:" + s + "sub" + s + "x.c");
    // Below an include path: the folder holds the whole path.
    EXPECT_EQ(vesk::ListedFilePath("a.h", {{111, "inc" + s + "sys", 3}, {104, "Include Paths: x", 2}}),
              "inc" + s + "sys" + s + "a.h");
    // Below an object path likewise, never with the path node's label.
    EXPECT_EQ(vesk::ListedFilePath("b.o", {{111, "lib", 3}, {161, "Object Paths: lib", 2}, {100, "demo", 1}}),
              "lib" + s + "b.o");
    // A long name is kept whole.
    std::string folder(3000, 'f');
    // 3000 folder characters, one separator and "a.h": nothing is truncated.
    EXPECT_EQ(vesk::ListedFilePath("a.h", {{103, folder, 2}}).size(), 3000u + 1 + 3);
}

TEST_F(TreeLayoutTest, BrowseNodes) {
    vesk::ProjectFile f;
    f.FileName = "main.c";
    f.Kind = vesk::KIND_C;
    vesk::BrowseFunction fn;
    fn.Text = "int  area()";
    // Three locals with the classes 7, 14 and 3. The expected rows show only the one of class 3.
    for (auto [cls, text] : {std::pair{7, " int  p"}, {14, "static argument int  q"}, {3, " int  r"}}) {
        vesk::BrowseVariable v;
        v.Class = static_cast<std::uint8_t>(cls);
        v.Text = text;
        fn.Locals.push_back(v);
    }
    f.Functions = {fn};
    f.Variables.resize(1);
    f.Variables[0].Text = "int  counter";
    // With the flag true, a C file gets a Functions node with its functions and their shown
    // locals, then a Variables node one level deeper per step.
    EXPECT_EQ(vesk::BrowseRows(f, true, 4), (Rows{{151, "Functions", 4},
                                                 {152, "int  area()", 5},
                                                 {154, " int  r", 6},
                                                 {153, "Variables", 4},
                                                 {154, "int  counter", 5}}));
    // No browse rows when the flag is false, or for an assembler file even with the flag true.
    EXPECT_TRUE(vesk::BrowseRows(f, false, 4).empty());
    f.Kind = vesk::KIND_ASM;
    EXPECT_TRUE(vesk::BrowseRows(f, true, 4).empty());
}

TEST_F(TreeLayoutTest, RecheckKeepsTheMarkOfAMissingFile) {
    write("main.c", "int x;\n");
    vesk::ProjectFile& here = add_file(*p, "main.c");
    vesk::ProjectFile& gone = add_file(*p, "gone.c");
    gone.Exists = 1;
    gone.OutOfDate = 1;
    // main.c exists but has no object, so it is marked out of date. gone.c is not on disk, so
    // Exists drops to 0 while OutOfDate stays 1.
    vesk::RecheckFiles(*p);
    EXPECT_EQ(here.Exists, 1u);
    EXPECT_EQ(here.OutOfDate, 1u);  // no object
    EXPECT_EQ(gone.Exists, 0u);
    EXPECT_EQ(gone.OutOfDate, 1u);
    // Its expanded node shows the missing file; back again, the collapsed
    // picture of its state.
    EXPECT_EQ(vesk::FileNodeState(gone, vesk::COFILEMAP), (vesk::NodeState{107, vesk::NOFILEMAP}));
    write("gone.c", "int y;\n");
    write("gone.o", "");
    // The source is dated 100 seconds back, so the empty gone.o written just before is the newer
    // file.
    stamp("gone.c", -100);
    made_by_build(*p);  // its object as the project's build made it
    vesk::RecheckFiles(*p);
    // Once the file is back and up to date, its node becomes kind 105 with CFILEMAP.
    EXPECT_EQ(vesk::FileNodeState(gone, vesk::NOFILEMAP), (vesk::NodeState{105, vesk::CFILEMAP}));
}

// ------------------------------------------------------------- pictures

TEST(TreePictures, StartingPictures) {
    // The position of an extension in this list picks the picture of a document row: .doc is index
    // 1 and .pdf index 2, added to TREE_BITMAPS.
    std::vector<std::string> extensions{".txt", ".doc", ".pdf"};
    struct Case {
        std::uint16_t kind;
        const char* text;
        int image;
    } cases[] = {
        {100, "", vesk::CPROJMAP},   {111, "", vesk::CFOLDMAP},  {129, "", vesk::INCMAP},
        {157, "", vesk::OPTIONMAP},  {158, "", vesk::MCFILEMAP}, {162, "", vesk::DEBUG1MAP},
        {163, "", vesk::SRCMAP},     {150, "c:\\a.pdf", vesk::TREE_BITMAPS + 2},
        {150, "c:\\a.doc", vesk::TREE_BITMAPS + 1}, {150, "c:\\a.xls", vesk::SRCMAP}, {109, "a.txt", vesk::SRCMAP},
    };
    // The extension list applies only to kind 150: .xls is not in the list and gives SRCMAP. Kind
    // 109 with a.txt also gives SRCMAP, although .txt is in the list.
    for (const Case& c : cases) EXPECT_EQ(vesk::NodeImage(c.kind, c.text, extensions), c.image) << c.kind;
    EXPECT_STREQ(vesk::TREE_IMAGE_NAMES[vesk::GROUPMAP], "GROUPMAP");
    EXPECT_EQ(vesk::TREE_BITMAPS, 50);
    // ExpandRow gives the pictures and refresh kind for a row kind that can expand, or null for
    // one that cannot, such as 154.
    const vesk::ExpandPictures* folder = vesk::ExpandRow(111);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->expanded, vesk::OFOLDMAP);
    EXPECT_EQ(vesk::ExpandRow(113)->refresh, vesk::ExpandRefresh::file_images);
    EXPECT_EQ(vesk::ExpandRow(158)->refresh, vesk::ExpandRefresh::file_node);
    EXPECT_EQ(vesk::ExpandRow(154), nullptr);
}

// A file with only the three flags set; every other member keeps its default.
vesk::ProjectFile file_with(int exists, int out_of_date, int changed) {
    vesk::ProjectFile f;
    f.Exists = static_cast<std::uint32_t>(exists);
    f.OutOfDate = static_cast<std::uint32_t>(out_of_date);
    f.Changed = static_cast<std::uint32_t>(changed);
    return f;
}

TEST(TreePictures, FileNodeStates) {
    using vesk::NodeState;
    struct Case {
        const char* what;
        vesk::ProjectFile file;
        int picture;
        NodeState state;
    } cases[] = {
        {"expanded, goes out of date", file_with(1, 1, 0), vesk::OFILEMAP, {106, vesk::COFILEMAP}},
        {"collapsed, changed", file_with(1, 0, 1), vesk::CFILEMAP, {158, vesk::MCFILEMAP}},
        {"out of date wins", file_with(1, 1, 1), vesk::MOFILEMAP, {106, vesk::COFILEMAP}},
        {"deleted", file_with(0, 1, 0), vesk::COFILEMAP, {107, vesk::NOFILEMAP}},
        {"back again", file_with(1, 0, 0), vesk::NOFILEMAP, {105, vesk::CFILEMAP}},
        {"another picture stays", file_with(1, 0, 0), vesk::SRCMAP, {105, vesk::SRCMAP}},
    };
    // Each case maps a file's flags and its current picture to a node kind and a new picture. An
    // out-of-date file wins over a changed one, and a picture outside the file set stays as it is.
    for (const Case& c : cases) EXPECT_EQ(vesk::FileNodeState(c.file, c.picture), c.state) << c.what;
}

TEST(TreePictures, FilesNodeStates) {
    using vesk::NodeState;
    vesk::ProjectRecord p;
    // A record with no files turns the collapsed Files node into kind 112 with CDIRMAP.
    EXPECT_EQ(vesk::FilesNodeState(p, {113, vesk::CODIRMAP}), (NodeState{112, vesk::CDIRMAP}));
    // One out of date and one changed, in either order.
    for (bool reverse : {false, true}) {
        p.Files = {file_with(1, 1, 0), file_with(1, 0, 1)};
        if (reverse) p.Files.reverse();
        EXPECT_EQ(vesk::FilesNodeState(p, {112, vesk::CDIRMAP}), (NodeState{113, vesk::CCDIRMAP}));
    }
    // A changed file up to date again while Files is expanded.
    p.Files = {file_with(1, 0, 0), file_with(1, 0, 0)};
    // With every file up to date again, the expanded node goes to kind 112 with the open picture
    // ODIRMAP.
    EXPECT_EQ(vesk::FilesNodeState(p, {159, vesk::MODIRMAP}), (NodeState{112, vesk::ODIRMAP}));
    // A missing file counts for nothing; an unchanged state or a foreign kind stays.
    p.Files = {file_with(0, 1, 1)};
    // nullopt means nothing to change. The missing file's flags count for nothing, so 112/ODIRMAP
    // already fits, and kind 114 is no Files node at all.
    EXPECT_EQ(vesk::FilesNodeState(p, {112, vesk::ODIRMAP}), std::nullopt);
    EXPECT_EQ(vesk::FilesNodeState(p, {114, vesk::CTBOXMAP}), std::nullopt);
}

}  // namespace
