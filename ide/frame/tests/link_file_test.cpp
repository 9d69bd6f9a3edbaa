/*
 * Tests how the project's link file is chosen, saved and named, and what is reported when a copy
 * or a save fails. A project with its own file opens it; otherwise the program folder's default
 * file is copied into the project folder and opened untitled. Saving sets the project's link input
 * name, and marks the project modified only when that name changes. document_file turns a name
 * into a full path and a kind, reading the current project's folder and link name, which is why
 * CurrentProject installs a project for a test's scope. Failed writes must leave both the file on
 * disk and the in-memory names and marks as they were.
 */
#include "ide/frame/link_file.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "support/tests/full_device.h"
#include "ide/frame/link_lines.h"
#include "ide/project/paths.h"
#include "ide/project/project_commands.h"
#include "support/include_search.h"

namespace vesk {
namespace {

using test::TempFolder;

// The project's own name comes back lower-cased, and both folder arguments are ignored.
TEST(ProjectLinkFile, TheProjectsOwnIsOpenedAsItIs) {
    ProjectRecord project;
    linksettings(project).InCmd = "C:\\Proj\\App.LKF";
    LinkFileChoice choice = choose_link_file(project, "/unused", "/unused");
    EXPECT_EQ(choice.name, "c:\\proj\\app.lkf");
    EXPECT_FALSE(choice.untitled);
    EXPECT_TRUE(choice.error.empty());
}

// The copy is named in the project folder and lower-cased, and its bytes equal the program
// folder's file.
TEST(ProjectLinkFile, WithoutOneTheProgramFoldersCopyComesInUntitled) {
    TempFolder program, projectdir;
    program.write(DEFAULT_LINK_FILE, std::string(300, 'l') + "\n+seg .text -b0x8000\n");
    ProjectRecord project;
    LinkFileChoice choice = choose_link_file(project, projectdir.file(""), program.file(""));
    std::string copy = projectdir.file(DEFAULT_LINK_FILE);
    EXPECT_EQ(choice.name, lower_case(copy));
    EXPECT_TRUE(choice.untitled);
    EXPECT_TRUE(choice.error.empty());
    EXPECT_EQ(TempFolder::read(copy), TempFolder::read(program.file(DEFAULT_LINK_FILE)));

    // A folder that has one keeps it.
    TempFolder other;
    other.write(DEFAULT_LINK_FILE, "mine\n");
    choose_link_file(project, other.file(""), program.file(""));
    EXPECT_EQ(TempFolder::read(other.file(DEFAULT_LINK_FILE)), "mine\n");
}

// The box says why, on the line after its text: the copy cannot be made,
// or there is nothing to copy.
TEST(ProjectLinkFile, ACopyThatCannotBeMadeIsReported) {
    // First the target folder does not exist, so the reason is the system's text for the failed
    // copy. Then the target exists but the program folder has no default file, so the reason names
    // the missing source path.
    TempFolder program, none;
    program.write(DEFAULT_LINK_FILE, "x\n");
    ProjectRecord project;
    std::string missing = program.file("no/such");
    LinkFileChoice choice = choose_link_file(project, missing, program.file(""));
    EXPECT_EQ(choice.error, "Can't Access File: " + missing + PATH_SEPARATOR + DEFAULT_LINK_FILE +
                                " to configure Linker. Check access rights ..... \nNo such file or directory");
    TempFolder empty;
    choice = choose_link_file(project, empty.file(""), none.file(""));
    EXPECT_EQ(choice.error, "Can't Access File: " + empty.file(DEFAULT_LINK_FILE) +
                                " to configure Linker. Check access rights ..... \n" + none.file(DEFAULT_LINK_FILE) +
                                ": No such file or directory");
}

// An untitled document asks for a name instead of saving. Saving under a new name sets InCmd to
// the lower-cased path, adds one to Modified and clears untitled. Saving again under the same name
// clears only the document's modified flag. A read-only document is refused with a beep.
TEST(ProjectLinkFile, SavingSetsInCmdAndMarksTheProjectWhenTheNameChanges) {
    TempFolder folder;
    ProjectRecord project;
    // Only a record flagged REAL_PROJECT is marked by a save; the default record further down is
    // not.
    project.Flags = REAL_PROJECT;
    DocModel doc = test::document({"+seg .text"}, DOC_LINK);
    doc.untitled = true;
    doc.fileName = "default";
    EXPECT_TRUE(SaveLinkFile(doc, project).asksname);

    std::string path = folder.file("app.lkf");
    LinkSave save = SaveLinkFileAs(doc, path, project);
    EXPECT_TRUE(save.error.empty());
    EXPECT_EQ(linksettings(project).InCmd, lower_case(path));
    EXPECT_EQ(project.Modified, 1u);
    EXPECT_FALSE(doc.untitled);
    EXPECT_EQ(doc.fileName, lower_case(path));

    project.Modified = 0;
    doc.modified = true;
    EXPECT_TRUE(SaveLinkFile(doc, project).error.empty());
    EXPECT_EQ(project.Modified, 0u) << "the same name marks nothing";
    EXPECT_FALSE(doc.modified);

    // Without a project (the default record) nothing is marked.
    ProjectRecord none;
    EXPECT_TRUE(SaveLinkFileAs(doc, folder.file("other.lkf"), none).error.empty());
    EXPECT_EQ(none.Modified, 0u);

    doc.readOnly = true;
    LinkSave refused = SaveLinkFile(doc, project);
    EXPECT_TRUE(refused.beep);
    EXPECT_EQ(refused.error, "File In Read Only Mode");
}

// Writing into a folder that does not exist fails, and the document name, its modified flag, InCmd
// and Modified all stay as they were.
TEST(ProjectLinkFile, AFailedSaveKeepsTheNameAndTheMark) {
    TempFolder folder;
    ProjectRecord project;
    linksettings(project).InCmd = "old.lkf";
    DocModel doc = test::document({"x"}, DOC_LINK);
    doc.fileName = "old.lkf";
    doc.modified = true;
    std::string path = folder.file("none/new.lkf");
    LinkSave save = SaveLinkFileAs(doc, path, project);
    EXPECT_EQ(save.error, "Can't write " + lower_case(path) + ": No such file or directory");
    EXPECT_EQ(doc.fileName, "old.lkf");
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(linksettings(project).InCmd, "old.lkf");
    EXPECT_EQ(project.Modified, 0u);

    // A link file that is read-only, or whose save fails as on a full
    // device, keeps its text; so does the copy of the default file.
    std::string ro = folder.write("ro.lkf", "+seg .data\n");
    std::filesystem::permissions(ro, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(SaveLinkFileAs(doc, ro, project).error, "Can't write " + lower_case(ro) + ": the file is read-only");
    // Write permission is given back so that the next save reaches the full-device failure rather
    // than failing as read-only again.
    std::filesystem::permissions(ro, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(TempFolder::read(ro), "+seg .data\n");
    // While `failing` lives, saves fail with the no-space text, and the file's old text must
    // survive, so it is not truncated before the write.
    vytest::FailingSaves failing;
    EXPECT_EQ(SaveLinkFileAs(doc, ro, project).error, "Can't write " + lower_case(ro) + ": No space left on device");
    EXPECT_EQ(TempFolder::read(ro), "+seg .data\n");
    EXPECT_EQ(linksettings(project).InCmd, "old.lkf");
    TempFolder program, empty;
    program.write(DEFAULT_LINK_FILE, "x\n");
    ProjectRecord fresh;
    // `failing` is still alive here, so the default copy fails as on a full device, and the folder
    // must stay empty with no partial file.
    EXPECT_FALSE(choose_link_file(fresh, empty.file(""), program.file("")).error.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(empty.file("")), {}), 0) << "no half copy";
}

// A project made current for a test, the earlier one current again after.
struct CurrentProject {
    ProjectRecord project;
    // Member initializers run before the constructor body, so `before` captures the project that
    // was current before this one is installed.
    ProjectRecord* before = current_project();
    CurrentProject() {
        project.Flags = REAL_PROJECT;
        set_current_project(&project);
    }
    ~CurrentProject() { set_current_project(before); }
};

// A document keeps the full path of its file, a relative name taken from
// the project's folder whatever folder is current; the project's link file
// is the link editor's under any name and any spelling of its path.
TEST(DocumentFiles, FullPathsFromTheProjectsFolderAndTheLinkFilesKind) {
    // The kind is DOC_LINK when the name matches InCmd in any letter case or as a full path, and
    // for any .lkf name. The same name in another folder is DOC_OTHER. After InCmd changes, "my
    // link.txt" becomes the link file and "link.cmd" stops being one.
    TempFolder projectdir, elsewhere;
    CurrentProject current;
    current.project.Directory = projectdir.file("");
    linksettings(current.project).InCmd = "link.cmd";
    std::filesystem::path before = std::filesystem::current_path();
    // With the current folder moved elsewhere, a name resolved against it would fail SamePath.
    // EXPECT failures do not return early, so the restore at the end still runs.
    std::filesystem::current_path(elsewhere.file(""));
    struct Case {
        std::string name, shortname;
        std::string path;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {"main.c", "main.c", projectdir.file("main.c"), DOC_C},
        {"sub/../util.s", "util.s", projectdir.file("util.s"), DOC_ASM},
        {elsewhere.file("main.c"), "main.c", elsewhere.file("main.c"), DOC_C},
        {"link.cmd", "link.cmd", projectdir.file("link.cmd"), DOC_LINK},
        {"LINK.CMD", "LINK.CMD", projectdir.file("LINK.CMD"), DOC_LINK},
        {projectdir.file("link.cmd"), "link.cmd", projectdir.file("link.cmd"), DOC_LINK},
        {elsewhere.file("link.cmd"), "link.cmd", elsewhere.file("link.cmd"), DOC_OTHER},
        {"my link.txt", "my link.txt", projectdir.file("my link.txt"), DOC_OTHER},
        {"app.lkf", "app.lkf", projectdir.file("app.lkf"), DOC_LINK},
    };
    for (const Case& c : cases) {
        DocumentFile file = document_file(c.name, c.shortname);
        EXPECT_TRUE(SamePath(file.path, c.path)) << c.name << " -> " << file.path;
        // A path counts as full either by vy::is_absolute_name or by a leading slash.
        EXPECT_TRUE(vy::is_absolute_name(file.path) || file.path.front() == '/') << c.name;
        EXPECT_EQ(file.kind, c.kind) << c.name;
    }
    linksettings(current.project).InCmd = "my link.txt";
    EXPECT_EQ(document_file("my link.txt", "my link.txt").kind, DOC_LINK);
    EXPECT_EQ(document_file("link.cmd", "link.cmd").kind, DOC_OTHER);
    std::filesystem::current_path(before);
}

// The project's link file opened under its full path and saved: the
// project takes that path, and is not changed by it (the same file).
TEST(DocumentFiles, TheLinkFileSavedUnderItsFullPathLeavesTheProjectUnchanged) {
    // InCmd takes the document's full path, yet Modified stays 0 because it names the same file.
    // The text on disk is compared through test::text_mode.
    TempFolder projectdir;
    CurrentProject current;
    current.project.Directory = projectdir.file("");
    linksettings(current.project).InCmd = "link.cmd";
    DocModel doc = test::document({"+seg .text -b0x8000"}, DOC_LINK);
    doc.fileName = document_file("link.cmd", "link.cmd").path;
    EXPECT_TRUE(SaveLinkFile(doc, current.project).error.empty());
    EXPECT_EQ(TempFolder::read(projectdir.file("link.cmd")), test::text_mode("+seg .text -b0x8000\n"));
    EXPECT_EQ(linksettings(current.project).InCmd, doc.fileName);
    EXPECT_EQ(current.project.Modified, 0u);
}

}  // namespace
}  // namespace vesk
