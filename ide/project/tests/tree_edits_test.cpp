// What the project tree changes in the project: dropped files and
// directories, labels edited in place, defines, documents and path lists.
#include <gtest/gtest.h>

#include "ide/project/build_plan.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project_commands.h"
#include "ide/project/project_file.h"
#include "ide/project/tests/project_fixture.h"
#include "ide/project/tree_edits.h"
#include "ide/project/tree_layout.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Records the file nodes the tree would append.
class TreeFrame : public vesk_test::RecordingFrame {
public:
    // File names in the order insertfilenode was called; the tests compare this with Files to show
    // the tree appends nodes in the order Files holds them.
    Lines nodes;
    void insertfilenode(const vesk::ProjectFile& file) override { nodes.push_back(file.FileName); }
};

// Each test gets an opened project in p whose Directory is the fixture's dir and whose Untitled is
// 0, with TreeFrame installed so messages, answers and inserted nodes go through tree.
class TreeEditsTest : public vesk_test::ProjectFixture {
protected:
    TreeFrame tree;
    vesk::ProjectRecord* p = nullptr;
    void SetUp() override {
        ProjectFixture::SetUp();
        // The frame is installed before open_project, so anything the opening reports or inserts
        // is already recorded by tree.
        vesk::setframe(&tree);
        p = open_project();
        p->Directory = dir.string();
        p->Untitled = 0;
    }
    // The FileName of each entry of Files in list order, the order the tests compare against.
    Lines names() const {
        Lines n;
        for (const vesk::ProjectFile& f : p->Files) n.push_back(f.FileName);
        return n;
    }
    // Joins with PATH_SEPARATOR without checking whether directory already ends in one.
    std::string in(const std::string& directory, const std::string& name) const {
        return directory + vesk::PATH_SEPARATOR + name;
    }
};

// The files of the project tree in the order they were added, and that
// order stored: a save and a load show them so again, and a file removed
// and added again goes to the end of both.
TEST_F(TreeEditsTest, TheOrderShownIsTheOrderStored) {
    for (const char* name : {"main.c", "calc.c", "twice.c", "triple.s"}) write(name, "x\n");
    // CALC.C differs from calc.c only in case; the expectations show it is refused with an error
    // and not added, so the duplicate check ignores case.
    vesk::DropFiles({"main.c", "calc.c", "twice.c", "triple.s", "CALC.C"});
    const Lines added{"main.c", "calc.c", "twice.c", "triple.s"};
    EXPECT_EQ(tree.nodes, added) << "the tree shows the drop order";
    EXPECT_EQ(names(), added) << "and Files holds it";
    EXPECT_EQ(tree.messages, Lines{"Error: CALC.C Already in Project"});
    // The last file added is triple.s, which the test expects to be marked as an assembler source.
    EXPECT_EQ(p->Files.back().Kind, vesk::KIND_ASM);
    // Modified is expected to be exactly 1 after adding four files, not a count of the files
    // added.
    EXPECT_EQ(p->Modified, 1u);

    // Saves, loads the file into a new record and frees the old one only after p points to the
    // loaded one. It then checks that the browser's file rows follow Files and returns the loaded
    // names.
    auto reloaded = [&] {
        EXPECT_TRUE(vesk::SaveProject("order.prj"));
        vesk::ProjectRecord* saved = p;
        p = vesk::LoadProject(path("order.prj"));
        vesk::FreeProject(saved);
        Lines shown;
        // Both file row kinds are counted, because a loaded file may be shown as out of date; the
        // label is the file name.
        for (const vesk::TreeRow& row : vesk::ProjectBrowserRows(*p))
            if (row.kind == vesk::NodeFile || row.kind == vesk::NodeFileOutOfDate) shown.push_back(row.label);
        EXPECT_EQ(shown, names()) << "the tree built from the list";
        return names();
    };
    EXPECT_EQ(reloaded(), added);

    // After a removal and a new drop, calc.c goes to the end of Files and of the tree, not back to
    // its old place.
    vesk::RemoveProjectFile("calc.c");
    vesk::DropFiles({"calc.c"});
    const Lines moved{"main.c", "twice.c", "triple.s", "calc.c"};
    EXPECT_EQ(names(), moved);
    EXPECT_EQ(tree.nodes.back(), "calc.c") << "its node at the end too";
    EXPECT_EQ(reloaded(), moved);
}

TEST_F(TreeEditsTest, ADroppedDirectoryAddsWhatIsNotHeldYet) {
    fs::create_directories("src/sub");
    for (const char* name : {"src/one.c", "src/two.s", "src/sub/deep.c", "src/.hidden.c"}) write(name, "x\n");
    std::string src = (dir / "src").string();
    // one.c is added first; the final list holds it once, as the lowered full path under src.
    vesk::AddDroppedFile("one.c", src);
    // An answer of 0 to the Add Directory question leaves Files at its single entry.
    tree.answer = 0;
    vesk::DropFiles({src});
    EXPECT_EQ(tree.messages.back(), "Add Directory: Add All Files from " + src);
    EXPECT_EQ(p->Files.size(), 1u) << "Cancel skips the directory";
    tree.answer = 1;
    vesk::DropFiles({src});
    // With the answer 1, only the two files directly in src are listed: nothing from sub or the
    // dot file, and one.c is not added twice. The names are the lowered full paths.
    EXPECT_EQ(names(), (Lines{lower(in(src, "one.c")), lower(in(src, "two.s"))}));
}

TEST_F(TreeEditsTest, LabelEdits) {
    vesk::EditProjectLabel(vesk::NodeProject, "demo");
    vesk::EditProjectLabel(vesk::NodeDescription, "a demo");
    vesk::EditProjectLabel(vesk::NodeExec, "demo.h11");
    EXPECT_EQ(p->Name, "demo");
    EXPECT_EQ(p->Description, "a demo");
    EXPECT_EQ(p->ExecName, "demo.h11");
    // Editing the executable label also sets the linker settings' OutputFile.
    EXPECT_EQ(vesk::linksettings(*p).OutputFile, "demo.h11") << "the executable is the linker's output";
    EXPECT_EQ(tree.frame_title, "vesk11 (modified)");
}

TEST_F(TreeEditsTest, DirectoryLabel) {
    std::string fresh = "New";
    tree.answer = 0;
    // An answer of 0 refuses the change: Directory and Modified stay as the fixture left them.
    EXPECT_FALSE(vesk::EditDirectoryLabel(fresh));
    EXPECT_EQ(p->Directory, dir.string());
    EXPECT_EQ(p->Modified, 0u);
    tree.answer = 1;
    EXPECT_TRUE(vesk::EditDirectoryLabel(fresh));
    // The accepted label "New" is stored lowered, and the directory is created on disk as well.
    EXPECT_EQ(p->Directory, "new");
    EXPECT_TRUE(fs::is_directory(dir / "new"));

    // The chooser cancelled: Directory is still the current directory.
    p->Modified = 0;
    vesk::ChangeProjectDirectory();
    // SamePath is used instead of plain string equality. Even with the chooser cancelled, Modified
    // goes to 1.
    EXPECT_TRUE(vesk::SamePath(p->Directory, fs::current_path().string()));
    EXPECT_EQ(p->Modified, 1u);
}

TEST_F(TreeEditsTest, DefineEdits) {
    vesk::ProjectFile& f = add_file(*p, "main.c");
    f.Defines = {"A", "B=1"};
    p->Defines = {"P"};
    // Index 1 is the second define. An empty text returns an empty label and leaves both the list
    // and Modified unchanged.
    EXPECT_EQ(vesk::EditDefine(&f, 1, "", 1000), "") << "an empty text keeps the define";
    EXPECT_EQ(f.Defines, (Lines{"A", "B=1"}));
    EXPECT_EQ(p->Modified, 0u);
    std::time_t now = std::time(nullptr);
    std::string label = vesk::EditDefine(&f, 1, "B=2", now);
    EXPECT_EQ(f.Defines, (Lines{"A", "B=2"}));
    // DefsChanged holds the given time truncated to 32 bits.
    EXPECT_EQ(f.DefsChanged, static_cast<std::uint32_t>(now));
    std::string stamp = std::ctime(&now);
    // ctime ends its text with a newline, which the node label does not contain.
    stamp.pop_back();
    EXPECT_EQ(label, " Defines (" + stamp + ")");
    // A null file means the project's own defines: index 0 of {"P"} becomes "Q", and the project's
    // DefsChanged is set.
    vesk::EditDefine(nullptr, 0, "Q", now);
    EXPECT_EQ(p->Defines, Lines{"Q"});
    EXPECT_EQ(p->DefsChanged, static_cast<std::uint32_t>(now));
}

TEST_F(TreeEditsTest, RemovingFilesAndDocuments) {
    add_file(*p, "Main.c").Docs = {"notes.txt"};
    add_file(*p, "util.c");
    EXPECT_FALSE(vesk::RemoveProjectFile("none.c"));
    // Removal matches names regardless of case: "MAIN.C" removes "Main.c". An unknown name returns
    // false.
    EXPECT_TRUE(vesk::RemoveProjectFile("MAIN.C"));
    EXPECT_EQ(names(), Lines{"util.c"});

    p->Docs = {"a.txt", "b.txt"};
    EXPECT_FALSE(vesk::RemoveDocument(nullptr, "a.txt"));
    // Both documents are gone afterwards, yet only the second call returns true, so the result
    // follows whether the list has become empty.
    EXPECT_TRUE(vesk::RemoveDocument(nullptr, "b.txt")) << "the last one leaves the closed book";
    EXPECT_TRUE(p->Docs.empty());
}

TEST_F(TreeEditsTest, AddingDocuments) {
    vesk::ProjectFile& f = add_file(*p, "main.c");
    // An unknown owner gives null and posts the error text checked next.
    EXPECT_EQ(vesk::DocumentOwner("other.c"), nullptr);
    EXPECT_EQ(tree.messages, Lines{"Error:  PANIC ADD DOC TO FILE "});
    EXPECT_EQ(vesk::DocumentOwner("main.c"), &f);
    std::string docs = (dir / "Docs").string();
    // The first element is the folder and the others are names in it; each is stored as the
    // lowered joined path, in the order given.
    vesk::AddDocuments(&f, {docs, "One.txt", "two.txt"});
    // Adding ONE.TXT again matches one.txt regardless of case, so it is refused with the error
    // checked below.
    vesk::AddDocuments(&f, {in(docs, "ONE.TXT")});
    EXPECT_EQ(f.Docs, (Lines{lower(in(docs, "one.txt")), lower(in(docs, "two.txt"))})) << "in the order chosen";
    EXPECT_EQ(tree.messages.back(), "Error: File: " + lower(in(docs, "one.txt")) + " Already in Project");
}

TEST_F(TreeEditsTest, PathLists) {
    EXPECT_EQ(vesk::EditIncludePaths("inc;c:\\h"), "Include Paths: inc;c:\\h");
    // The include list goes into shared.IncludeSearch; the object list below also goes into
    // p->ObjPath.
    EXPECT_EQ(vesk::shared.IncludeSearch, "inc;c:\\h");
    EXPECT_EQ(vesk::EditObjectPaths("obj"), "Object Paths: obj");
    EXPECT_EQ(p->ObjPath, "obj");
    EXPECT_EQ(vesk::shared.ObjectPath, "obj");
    EXPECT_EQ(p->Modified, 1u);
}

// Another include path may find other headers than the objects were made
// with, older than they are: every C and assembler source is compiled or
// assembled again, also after the project is saved and loaded; the same
// path given again changes nothing.
TEST_F(TreeEditsTest, AnotherIncludePathMakesEverySourceOutOfDate) {
    fs::create_directories("hdr");
    fs::create_directories("hdr2");
    write("hdr/tw.h", "#define TW 2\n");
    write("hdr2/tw.h", "#define TW 3\n");
    write("main.c", "#include <tw.h>\nint twice(int x) { return TW * x; }\n");
    write("start.s", "\trts\n");
    write("notes.txt", "x\n");
    // Headers and sources are dated 200 seconds back and objects 100 seconds back, so only a
    // change of the search path itself can make a source out of date.
    for (const char* older : {"hdr/tw.h", "hdr2/tw.h", "main.c", "start.s"}) stamp(older, -200);
    for (const char* object : {"main.o", "start.o"}) stamp(object, -100);
    p->IncPath = vesk::shared.IncludeSearch = "hdr";
    p->Compiler.Cmd = p->Assembler.Cmd = "cc11";
    // notes.txt is neither a C nor an assembler source; the lambda gives it 0 and it must stay "0
    // 0" in every case.
    for (const char* name : {"main.c", "start.s", "notes.txt"}) add_file(*p, name).Exists = 1;
    made_by_build(*p);
    // For each file: its name, its stored OutOfDate flag, and a fresh check for its kind. Both
    // must agree for a line to match.
    auto outofdate = [&] {
        Lines marks;
        for (const vesk::ProjectFile& f : p->Files)
            marks.push_back(f.FileName + " " + std::to_string(f.OutOfDate) + " " +
                            std::to_string(f.Kind == vesk::KIND_C     ? vesk::coutofdate(f)
                                           : f.Kind == vesk::KIND_ASM ? vesk::asmoutofdate(f)
                                                                      : 0));
        return marks;
    };
    const Lines uptodate{"main.c 0 0", "start.s 0 0", "notes.txt 0 0"};
    const Lines rebuilt{"main.c 1 1", "start.s 1 1", "notes.txt 0 0"};
    ASSERT_EQ(outofdate(), uptodate);

    vesk::EditIncludePaths("hdr");
    EXPECT_EQ(outofdate(), uptodate) << "the same path";
    // The count of file node refreshes is taken before the new path, so the check below sees that
    // the edit refreshed the nodes.
    int shows = tree.filenodeshows;
    EXPECT_EQ(vesk::EditIncludePaths("hdr2;hdr"), "Include Paths: hdr2;hdr");
    EXPECT_EQ(outofdate(), rebuilt);
    EXPECT_GT(tree.filenodeshows, shows) << "the nodes show it";
    int built = 0;
    // Only compile and assemble steps are counted: one for main.c and one for start.s, none for
    // notes.txt.
    for (const vesk::PlanStep& s : vesk::PlanBuild(false).steps)
        built += s.kind == vesk::StepKind::compile || s.kind == vesk::StepKind::assemble;
    EXPECT_EQ(built, 2);

    ASSERT_TRUE(vesk::SaveProject("demo.prj"));
    vesk::ProjectRecord* saved = p;
    p = vesk::LoadProject(path("demo.prj"));
    vesk::FreeProject(saved);
    // The out-of-date marks and the fresh checks survive a save and load.
    EXPECT_EQ(outofdate(), rebuilt) << "after a load";

    // The path changed back before a build: nothing to make.
    vesk::EditIncludePaths("hdr");
    EXPECT_EQ(outofdate(), uptodate) << "the path the objects were made with";
}

// A definition edited in the tree makes again what it concerns: the
// project's, every source that takes the project's (a file with
// definitions of its own keeps them); a file's own, that file. An edit
// dates the Defines node as an edit dates a header, so a definition
// edited back is an edit too.
TEST_F(TreeEditsTest, AnEditedDefinitionMakesWhatItConcerns) {
    write("main.c", "int m;\n");
    write("util.c", "int u;\n");
    write("start.s", "\trts\n");
    for (const char* older : {"main.c", "util.c", "start.s"}) stamp(older, -200);
    for (const char* object : {"main.o", "util.o", "start.o"}) stamp(object, -100);
    p->Compiler.Cmd = p->Assembler.Cmd = "cc11";
    p->Defines = {"P=1"};
    for (const char* name : {"main.c", "util.c", "start.s"}) add_file(*p, name).Exists = 1;
    // util is the second entry of Files, the only one with definitions of its own.
    vesk::ProjectFile& util = *std::next(p->Files.begin());
    util.Defines = {"U=1"};
    made_by_build(*p);
    auto outofdate = [&] {
        std::string made;
        for (const vesk::ProjectFile& f : p->Files)
            if (f.Kind == vesk::KIND_C ? vesk::coutofdate(f) : vesk::asmoutofdate(f)) made += f.FileName + " ";
        return made;
    };
    ASSERT_EQ(outofdate(), "");
    std::time_t now = std::time(nullptr);

    vesk::EditDefine(nullptr, 0, "P=2", now);
    // util.c is not made again because it keeps its own definitions instead of the project's.
    EXPECT_EQ(outofdate(), "main.c start.s ") << "the project's definition";
    // The file's own list at index 0 changes from U=1 to U=2, which makes util.c out of date too.
    vesk::EditDefine(&util, 0, "U=2", now);
    EXPECT_EQ(outofdate(), "main.c util.c start.s ") << "and a file's own";
}

}  // namespace
