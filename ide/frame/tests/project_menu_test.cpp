// The Project menu through the frame, in the test program's process: New,
// Load through "Open Project", Save and Save As with the real dialogs,
// the title's mark, the items they switch, the recent projects, Add File,
// Add to and Remove From Project on a document, the dependency file, and a
// project that cannot be saved.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <deque>
#include <filesystem>

#include "ide/frame/document_window.h"
#include "ide/frame/project_menu.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/tree_layout.h"
#include "support/tests/full_device.h"
#include "test_files.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace {

using vesktest::enabled;
using vesktest::lowered;

using namespace windowtest;

using vesktest::listed;

// The boxes a command opened were the file dialog of that title alone
// (the watcher keeps it among the boxes it answered).
::testing::AssertionResult onlydialog(const std::vector<WindowInfo>& boxes, const std::string& title) {
    // Passes only when exactly one box was seen and its title matches. A second box fails the
    // check even when the first one matches, and the failure lists every box that was seen.
    if (boxes.size() == 1 && boxes[0].title == title) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the boxes:" << listed(boxes);
}

std::string profile(const std::string& file, const char* section, const char* key) {
    char value[1024] = "";
    GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, file.c_str());
    return value;
}

using vesktest::currentdirectory;

// At most 511 characters of the title are read; the tests compare short titles such as "Vesk6811
// (modified)".
std::string windowtext(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The labels of the nodes right below the project tree's Files node.
std::vector<std::string> filenodes() {
    // Empty when there is no tree, no real project or no Files node, so it can be called after
    // Close as well as while a project is open.
    std::vector<std::string> labels;
    vesk::ProjectRecord* p = vesk::real_project();
    if (!vesk::ProjectTree || !p || !p->FilesNode) return labels;
    // The first child, then each next sibling: the labels come in the tree's own order, which is
    // what the Add File test compares.
    for (HTREEITEM i = TreeView_GetChild(vesk::ProjectTree, static_cast<HTREEITEM>(p->FilesNode)); i;
         i = TreeView_GetNextSibling(vesk::ProjectTree, i))
        labels.push_back(vesk::NodeLabel(vesk::ProjectTree, i));
    return labels;
}

// Counts the MDI client's children that have no owner; windows with an owner are not counted.
int mdichildren() {
    int n = 0;
    // GetWindow returns nullptr after the last sibling, which ends the loop.
    for (HWND w = GetWindow(vesk::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) n += !GetWindow(w, GW_OWNER);
    return n;
}

// The file dialogs' answers in turn (a multiple selection has no name to
// type into the system's dialog), and the titles of the dialogs asked.
std::deque<std::vector<std::string>> picks;
// Filled by pick for every dialog asked, even one asked after the queue ran out.
std::vector<std::string> asked;

// Stands in for vesk::pickfiles once usepicks installs it. Each call takes the next queued answer:
// one full path, or a folder followed by bare names. With the queue empty it answers with an empty
// list.
std::vector<std::string> pick(const struct vesk::FileDialog& dialog) {
    asked.push_back(dialog.title);
    if (picks.empty()) return {};
    std::vector<std::string> answer = picks.front();
    picks.pop_front();
    return answer;
}

// Each test runs in a fresh folder named after the test, made the current directory. The default
// project gets known tool commands, and the recent-projects section starts empty. TearDown closes
// any real project, puts back the default project, the directory and the file dialog, and turns
// absolute names off again.
class VeskProjects : public WindowTest {
protected:
    std::string dir, before;
    vesk::ProjectRecord defaults;
    std::vector<std::string> (*system)(const struct vesk::FileDialog&) = nullptr;

    void SetUp() override {
        dir = work() + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        // The folder is removed first, so that a project file or batch file left by an earlier run
        // cannot satisfy a check.
        std::filesystem::remove_all(dir, ec);  // what an earlier run left
        CreateDirectoryA(dir.c_str(), nullptr);
        // New places its project in the current directory; the New test checks p->Directory
        // against dir.
        before = currentdirectory();
        SetCurrentDirectoryA(dir.c_str());
        // A copy, so that TearDown can undo the changes below and any made by the test.
        defaults = vesk::default_project();
        vesk::ProjectRecord& d = vesk::default_project();
        d.Assembler.Cmd = "ccasm -l";
        d.Compiler.Cmd = "cc11 -c";
        d.Compiler.UserFlags = "-O";
        d.Linker.Cmd = "lomar";
        // A null key deletes the whole section, so the recent-projects list starts with no
        // entries.
        WritePrivateProfileStringA("Projects", nullptr, nullptr, "VESK11.INI");
        system = vesk::pickfiles;
        picks.clear();
        asked.clear();
        // Drops the boxes answered so far, so a test's first command reports only its own boxes.
        answered();
    }
    void TearDown() override {
        vesk::pickfiles = system;
        // The mark is cleared first so that the Close that follows asks nothing.
        if (vesk::ProjectRecord* p = vesk::real_project()) {
            vesk::SetProjectModified(*p, false);
            command(1029);
        }
        // After Close, the environment must be back on the default project.
        EXPECT_EQ(vesk::current_project(), &vesk::default_project());
        vesk::default_project() = defaults;
        // Command 116 toggles the absolute-names flag, so it is sent only when a test left the
        // flag on.
        if (vesk::flags.absolutenames) command(116);
        WritePrivateProfileStringA("Projects", nullptr, nullptr, "VESK11.INI");
        SetCurrentDirectoryA(before.c_str());
        pump();
        answered();
    }
    void usepicks() { vesk::pickfiles = pick; }
    std::string path(const std::string& name) const { return dir + "\\" + name; }
    // A project file written by hand: its directory, name and files.
    void writeproject(const std::string& file, const std::string& directory, const std::string& name,
                      const std::vector<std::string>& files) {
        WritePrivateProfileStringA("Project", "Directory", directory.c_str(), file.c_str());
        WritePrivateProfileStringA("Project", "Name", name.c_str(), file.c_str());
        for (std::size_t n = 0; n < files.size(); ++n)
            WritePrivateProfileStringA("Files", std::to_string(n + 1).c_str(), files[n].c_str(), file.c_str());
    }
};

// Without a real project, each of the four commands gives one "Warning" box. None of them asks a
// dialog, changes the title or writes one.prj.
TEST_F(VeskProjects, WithoutAProjectSaveSaveAsCloseAndAddFileSayNoCurrentProject) {
    usepicks();
    std::string title = windowtext(frame());
    for (int id : {1023, 1024, 1029, 1026}) {
        std::vector<WindowInfo> boxes = command(id);
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_EQ(boxes[0].title, "Warning") << id;
        EXPECT_EQ(boxes[0].message, "No Current Project") << id;
    }
    EXPECT_TRUE(asked.empty()) << "no dialog";
    EXPECT_EQ(vesk::current_project(), &vesk::default_project());
    EXPECT_EQ(windowtext(frame()), title);
    EXPECT_EQ(uidriver::readfile(path("one.prj")), "");
}

// The untitled project from New is saved through Save As. The file gets placeholders and the
// default tool commands, and the " (modified)" mark leaves the title after the save.
TEST_F(VeskProjects, NewThenSaveAsWritesTheProjectAndSavingDropsTheMark) {
    ASSERT_EQ(windowtext(frame()), "Vesk6811");
    command(1022);
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Untitled, 1u);
    EXPECT_TRUE(vesk::SamePath(p->Directory, dir));
    EXPECT_NE(vesk::ProjectTree, nullptr) << "the project pane";
    // Every one of these items is enabled as soon as New has made a project.
    for (int id : {1023, 1024, 1026, 1029, 1030, 1025, 1033}) EXPECT_TRUE(enabled(id)) << id;

    uidriver::writefile(path("Main.C"), "int main(void) { return 0; }\n");
    usepicks();
    // One queued answer for Add File. Adding the file marks the project, and the title shows it.
    picks.push_back({path("Main.C")});
    command(1026);
    EXPECT_EQ(windowtext(frame()), "Vesk6811 (modified)");

    // Save of a project never saved is Save As, through the system's dialog.
    vesk::pickfiles = system;
    uidriver::answerfilewith(path("one.prj"));
    EXPECT_TRUE(onlydialog(command(1023), "Save Project As"));
    std::string file = path("one.prj");
    // Fields New never filled are written as these placeholders.
    EXPECT_EQ(profile(file, "Project", "Name"), "<Project_Name>");
    EXPECT_EQ(profile(file, "Project", "Description"), "<Project_Description>");
    EXPECT_EQ(profile(file, "Project", "ExecName"), "<Project_ExecFile>");
    EXPECT_EQ(profile(file, "Assembler", "Cmd"), "ccasm -l");
    EXPECT_EQ(profile(file, "Compiler", "Cmd"), "cc11 -c");
    EXPECT_EQ(profile(file, "Compiler", "UserFlags"), "-O");
    // "" and not "(none)": the key is written, with an empty value.
    EXPECT_EQ(profile(file, "Linker", "Cmd"), "") << "no linker command";
    // "Main.C" in the project's own folder is stored as the bare, lower-cased "main.c".
    EXPECT_EQ(profile(file, "Files", "1"), "main.c");
    EXPECT_EQ(p->ProjectPath, file);
    EXPECT_EQ(p->Untitled, 0u);
    EXPECT_EQ(windowtext(frame()), "Vesk6811");

    // An unchanged project saved leaves the title.
    EXPECT_TRUE(command(1023).empty());
    EXPECT_EQ(windowtext(frame()), "Vesk6811");

    // The mark goes on and off the frame's own title while a maximised
    // document shows its name after it.
    command(301);
    // The document just opened is maximised, so the MDI frame shows its name after the title;
    // ProjectFrameTitle is the frame's own part of it.
    HWND document = reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDIGETACTIVE, 0, 0));
    ASSERT_TRUE(document);
    send(vesk::hwndClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(document));
    vesk::SetProjectModified(*p, true);
    EXPECT_EQ(vesk::ProjectFrameTitle(), "Vesk6811 (modified)") << windowtext(frame());
    std::vector<WindowInfo> boxes = command(1023);
    EXPECT_TRUE(boxes.empty()) << listed(boxes);
    EXPECT_EQ(vesk::ProjectFrameTitle(), "Vesk6811") << windowtext(frame());
    send(vesk::hwndClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(document));
    // The document is destroyed so that no window is left over for the next test.
    send(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(document));
    EXPECT_EQ(windowtext(frame()), "Vesk6811");
}

// Close disables the project items without removing them; New enables them again.
TEST_F(VeskProjects, CloseSwitchesTheProjectItemsOffAndNewOnAgain) {
    command(1022);
    ASSERT_TRUE(vesk::real_project());
    EXPECT_TRUE(command(1029).empty()) << "nothing changed, nothing asked";
    EXPECT_EQ(vesk::current_project(), &vesk::default_project());
    for (int id : {1023, 1024, 1026, 1029, 340, 341, 1030, 1033, 1025, 1034}) {
        // GetMenuState gives -1 for an item not in the menu, so this checks that each item is
        // still there, only disabled.
        EXPECT_NE(GetMenuState(vesk::mainmenu, static_cast<UINT>(id), MF_BYCOMMAND), static_cast<UINT>(-1)) << id;
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_EQ(vesk::ProjectTree, nullptr);
    EXPECT_EQ(vesk::ProjectPane(), nullptr);
    command(1022);
    for (int id : {1023, 1024, 1026, 1029, 340, 341, 1030, 1033, 1025, 1034}) EXPECT_TRUE(enabled(id)) << id;
}

// OK in the Extensions dialog marks an open project as modified.
TEST_F(VeskProjects, ExtensionsChangedMarkTheOpenProjectInTheTitle) {
    command(1022);
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    // Kept so that the shared extensions can be put back after the dialog's OK.
    const std::string saved = vesk::shared.AsmExtensions;
    ASSERT_TRUE(dialog("Extensions", [] { command(103); },
                       [](HWND d) { PostMessageA(d, WM_COMMAND, IDOK, 0); }));
    EXPECT_TRUE(p->Modified);
    // " (modified)" is 11 characters long, so the title's last 11 characters must be exactly that
    // mark.
    EXPECT_EQ(vesk::ProjectFrameTitle().substr(vesk::ProjectFrameTitle().size() - 11), " (modified)")
        << vesk::ProjectFrameTitle();
    vesk::shared.AsmExtensions = saved;
    vesk::SetProjectModified(*p, false);
    // With the mark cleared, Close gives no box.
    EXPECT_TRUE(command(1029).empty());
}

TEST_F(VeskProjects, LoadThroughOpenProjectMakesItCurrentFirstInTheListAndGoesIntoItsFolder) {
    std::string sub = path("sub"), file = path("sub\\two.prj");
    CreateDirectoryA(sub.c_str(), nullptr);
    uidriver::writefile(sub + "\\two.c", "int two;\n");
    writeproject(file, sub, "two", {"two.c"});
    // A recent entry already in place, which the loaded project must push down to the second
    // place.
    WritePrivateProfileStringA("Projects", "1", "c:\\old\\one.prj", "VESK11.INI");

    uidriver::answerfilewith(file);
    EXPECT_TRUE(onlydialog(command(1021), "Open Project"));
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Name, "two");
    EXPECT_EQ(p->ProjectPath, file);
    EXPECT_TRUE(vesk::SamePath(currentdirectory(), sub)) << currentdirectory();
    // The loaded project goes first and the old entry moves to 2, in the shared VESK11.INI.
    EXPECT_EQ(profile("VESK11.INI", "Projects", "1"), file);
    EXPECT_EQ(profile("VESK11.INI", "Projects", "2"), "c:\\old\\one.prj");
    EXPECT_TRUE(enabled(1023));
    EXPECT_EQ(filenodes(), std::vector<std::string>{"two.c"});

    // Cancel keeps the project and its pane.
    command(1021);
    EXPECT_EQ(vesk::real_project(), p);
    EXPECT_NE(vesk::ProjectTree, nullptr);
}

// A project copied from another computer names a directory that does not
// exist here: the folder of its file is taken and the box names it; the
// tree shows its file as present, the file opens from the tree, and Make
// runs there, never in the folder that was current before.
TEST_F(VeskProjects, AProjectWhoseDirectoryIsMissingIsTheFolderOfItsFile) {
    // The project file names "c:\gone\away", and the current directory is elsewhere (previous), so
    // the test can show that Make runs in the folder of the project file.
    const std::string copied = path("copied"), previous = path("previous"), file = path("copied\\calc.prj");
    CreateDirectoryA(copied.c_str(), nullptr);
    CreateDirectoryA(previous.c_str(), nullptr);
    uidriver::writefile(copied + "\\calc.c", "int calc;\n");
    writeproject(file, "c:\\gone\\away", "calc", {"calc.c"});
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string program = self;
    // The program's folder is the text before the last backslash, e.g. "c:\t\run.exe" gives
    // "c:\t"; the command runs slowtool.exe from there, quoted.
    const std::string compile = "\"" + program.substr(0, program.rfind('\\')) + "\\slowtool.exe\" 0 0";
    for (const char* tool : {"Compiler", "Assembler"}) WritePrivateProfileStringA(tool, "Cmd", compile.c_str(), file.c_str());
    SetCurrentDirectoryA(previous.c_str());

    uidriver::answerfilewith(file);
    std::vector<WindowInfo> boxes = command(1021);
    // One box gives both the missing directory and the folder taken in its place.
    EXPECT_TRUE(said(boxes, "Project Directory: c:\\gone\\away Does not EXIST"));
    EXPECT_TRUE(said(boxes, ", " + copied + ", is taken")) << "the folder taken is named";
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    EXPECT_TRUE(vesk::SamePath(p->Directory, copied)) << p->Directory;
    EXPECT_TRUE(vesk::SamePath(currentdirectory(), copied)) << currentdirectory();
    ASSERT_EQ(filenodes(), std::vector<std::string>{"calc.c"});
    // The file is found in the folder taken, so its node is not of the missing kind.
    EXPECT_NE(vesk::NodeKind(vesk::ProjectTree, static_cast<HTREEITEM>(p->Files.front().FileNode)),
              vesk::NodeFileMissing);

    boxes.clear();
    // A bare name opens without a box because the current directory is now the project's folder.
    vesk::OpenProjectFile("calc.c", false);
    for (const WindowInfo& b : answered()) boxes.push_back(b);
    EXPECT_TRUE(boxes.empty()) << listed(boxes);
    HWND calc = vesk::FindDocument(copied + "\\calc.c");
    ASSERT_TRUE(calc);

    leave("Make Project");
    boxes = command(1025);
    leave("");
    // There is no linker command, hence the box. The batch file is written in the project's folder
    // with the source quoted, and never in the folder that was current before.
    EXPECT_TRUE(said(boxes, "Missing Command file for Linker"));
    EXPECT_NE(uidriver::readfile(copied + "\\VESKBLD.BAT").find("\"calc.c\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(previous + "\\VESKBLD.BAT"));
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(calc), 0);
}

TEST_F(VeskProjects, RecentProjectsStopAtTheFirstGapAreNeverDoubledAndOpenTheirProject) {
    std::string a = path("a.prj");
    // Entries 1, 2 and 4: the gap at 3 ends the list, so four.prj is never shown, and gone.prj is
    // listed although no such file exists.
    writeproject(a, dir, "a", {});
    WritePrivateProfileStringA("Projects", "1", a.c_str(), "VESK11.INI");
    WritePrivateProfileStringA("Projects", "2", path("gone.prj").c_str(), "VESK11.INI");
    WritePrivateProfileStringA("Projects", "4", path("four.prj").c_str(), "VESK11.INI");
    int items = GetMenuItemCount(vesk::projectmenu);
    // What the system sends when the popup at position 1 of the main menu opens. It is sent twice
    // so that the items are shown to be added only once.
    auto openmenu = [] { send(frame(), WM_MENUSELECT, MAKEWPARAM(1, MF_POPUP), reinterpret_cast<LPARAM>(vesk::mainmenu)); };
    // The 0xFFFF flags with no menu are how WM_MENUSELECT reports that the menu closed.
    auto closemenu = [] { send(frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); };
    openmenu();
    openmenu();
    // A separator before the first item, then the items.
    EXPECT_EQ(GetMenuItemCount(vesk::projectmenu), items + 3);
    EXPECT_TRUE(GetMenuState(vesk::projectmenu, static_cast<UINT>(items), MF_BYPOSITION) & MF_SEPARATOR);
    // The first recent entry gets id 395, the second 396.
    EXPECT_EQ(GetMenuItemID(vesk::projectmenu, items + 1), 395u);
    char text[MAX_PATH + 8] = "";
    GetMenuStringA(vesk::projectmenu, 395, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), "&1 " + a);
    closemenu();
    EXPECT_EQ(GetMenuItemCount(vesk::projectmenu), items);

    // The missing file's entry gives one box, and the default project stays current.
    std::vector<WindowInfo> boxes = command(396);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Can't Open file: " + path("gone.prj"));
    EXPECT_EQ(vesk::current_project(), &vesk::default_project());

    // The first entry loads project "a" with no box.
    EXPECT_TRUE(command(395).empty());
    ASSERT_TRUE(vesk::real_project());
    EXPECT_EQ(vesk::real_project()->Name, "a");
    EXPECT_EQ(GetMenuItemCount(vesk::projectmenu), items) << "a project opened while the menu is closed adds no items";
    openmenu();
    openmenu();
    EXPECT_EQ(GetMenuItemCount(vesk::projectmenu), items + 3);
    closemenu();

    // Without a recent project the menu ends with Close: no separator
    // under it.
    WritePrivateProfileStringA("Projects", nullptr, nullptr, "VESK11.INI");
    openmenu();
    EXPECT_EQ(GetMenuItemCount(vesk::projectmenu), items);
    EXPECT_EQ(GetMenuItemID(vesk::projectmenu, items - 1), 1029u);
    closemenu();
}

// The loaded project's file edited by hand (its Description and the
// compiler's flags, in a text editor), then Project > Save: a box asks.
// Cancel writes nothing; Yes loads the file again, the edit kept; No
// writes over it. A file only this run wrote is saved without a word.
TEST_F(VeskProjects, AHandEditOfTheLoadedProjectFileIsNotLostToSave) {
    std::string a = path("a.prj");
    uidriver::writefile(path("main.c"), "int a;\n");
    writeproject(a, dir, "a", {"main.c"});
    uidriver::answerfilewith(a);
    ASSERT_TRUE(onlydialog(command(1021), "Open Project"));
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    auto change_here = [&](const char* name) {
        p->Name = name;
        vesk::SetProjectModified(*p, true);
    };
    change_here("changed here");
    // Written behind the environment's back while it has the project loaded.
    WritePrivateProfileStringA("Project", "Description", "by hand", a.c_str());
    WritePrivateProfileStringA("Compiler", "UserFlags", "-dHAND", a.c_str());

    std::vector<WindowInfo> boxes = command(1023);  // the watcher answers Cancel
    ASSERT_EQ(boxes.size(), 1u) << listed(boxes);
    EXPECT_EQ(boxes[0].title, "Project");
    EXPECT_NE(boxes[0].message.find("Was Changed Outside"), std::string::npos) << boxes[0].message;
    // Cancel leaves the file as the hand edit left it, with the name not written and the project
    // still marked.
    EXPECT_EQ(profile(a, "Project", "Description"), "by hand");
    EXPECT_EQ(profile(a, "Project", "Name"), "a");
    EXPECT_EQ(p->Modified, 1u);

    // Yes loads the file again: its Description and flags come in, the name changed in the
    // environment is given up, the mark goes, and the tree is built again with main.c.
    ASSERT_TRUE(dialog("Project", [] { command(1023); }, [](HWND d) { PostMessageA(d, WM_COMMAND, IDYES, 0); }));
    EXPECT_EQ(vesk::real_project(), p);
    EXPECT_EQ(p->Description, "by hand");
    EXPECT_EQ(p->Compiler.UserFlags, "-dHAND");
    EXPECT_EQ(p->Name, "a") << "the change made here is given up";
    EXPECT_EQ(p->Modified, 0u);
    EXPECT_EQ(windowtext(frame()), "Vesk6811");
    EXPECT_EQ(filenodes(), std::vector<std::string>{"main.c"});

    // The file now matches what was last loaded, so Save writes without asking and keeps the
    // hand-edited Description.
    change_here("saved");
    boxes = command(1023);
    EXPECT_TRUE(boxes.empty()) << listed(boxes);
    EXPECT_EQ(profile(a, "Project", "Name"), "saved");
    EXPECT_EQ(profile(a, "Project", "Description"), "by hand");

    // No writes over the second hand edit, so the Description goes back to the project's own "by
    // hand".
    change_here("over it");
    WritePrivateProfileStringA("Project", "Description", "second edit", a.c_str());
    ASSERT_TRUE(dialog("Project", [] { command(1023); }, [](HWND d) { PostMessageA(d, WM_COMMAND, IDNO, 0); }));
    EXPECT_EQ(profile(a, "Project", "Name"), "over it");
    EXPECT_EQ(profile(a, "Project", "Description"), "by hand");
    EXPECT_EQ(p->Modified, 0u);
}

// A recent item under a modified project asks as Load does, before any
// document is closed, whether it names the project itself or another;
// Cancel keeps the project with the builder settings made since its
// save, and every document with its change.
TEST_F(VeskProjects, ARecentItemUnderAModifiedProjectAsksAndCancelKeepsEverything) {
    std::string a = path("a.prj"), b = path("b.prj");
    uidriver::writefile(path("main.c"), "int a;\n");
    writeproject(a, dir, "a", {"main.c"});
    writeproject(b, dir, "b", {});
    uidriver::answerfilewith(a);
    EXPECT_TRUE(onlydialog(command(1021), "Open Project"));
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    // A builder setting made after the load, never saved; the checks below show that Cancel keeps
    // it.
    p->User1.Cmd = "filter";
    p->User1.Exec = 1;
    vesk::SetProjectModified(*p, true);
    vesk::OpenProjectFile("main.c", false);
    HWND document = vesktest::activechild();
    ASSERT_TRUE(vesk::IsDocumentWindow(document));
    // The "x" goes in at the start of the first line, giving "xint a;".
    type(document, "x");
    ASSERT_TRUE(vesk::DocumentOf(document)->doc.modified);
    // Entry 1 is a itself after the load, and b is placed as entry 2, so the loop below covers
    // both cases.
    WritePrivateProfileStringA("Projects", "2", b.c_str(), "VESK11.INI");
    ASSERT_EQ(profile("VESK11.INI", "Projects", "1"), a);

    auto openmenu = [] { send(frame(), WM_MENUSELECT, MAKEWPARAM(1, MF_POPUP), reinterpret_cast<LPARAM>(vesk::mainmenu)); };
    auto closemenu = [] { send(frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); };
    // 395 names the loaded project, 396 the other one; each gives the same single box.
    for (int item : {395, 396}) {
        SCOPED_TRACE(item);
        openmenu();
        std::vector<WindowInfo> boxes = command(item);  // the watcher answers Cancel
        closemenu();
        ASSERT_EQ(boxes.size(), 1u) << listed(boxes);
        EXPECT_EQ(boxes[0].title, "Project");
        EXPECT_EQ(boxes[0].message, "Save Current Project ?");
        ASSERT_EQ(vesk::real_project(), p);
        EXPECT_EQ(p->Modified, 1u);
        EXPECT_EQ(p->User1.Cmd, "filter");
        EXPECT_NE(windowtext(frame()).find("(modified)"), std::string::npos) << windowtext(frame());
        ASSERT_TRUE(IsWindow(document));
        EXPECT_TRUE(vesk::DocumentOf(document)->doc.modified);
        EXPECT_EQ(vesk::DocumentOf(document)->doc.line(0), "xint a;");
    }
    // Nothing was saved: the source on disk is unchanged, and the project file has no
    // Builder.User1 section.
    EXPECT_EQ(uidriver::readfile(path("main.c")), "int a;\n");
    EXPECT_EQ(profile(a, "Builder.User1", "Cmd"), "(none)");
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
}

// A document opened from the project tree keeps its file's full path: after
// Setup > Working Directory to another folder, Ctrl+S writes the project's
// file and leaves the other folder's file of the same name alone, and that
// file is not taken for the one shown.
TEST_F(VeskProjects, ATreeDocumentSavedAfterAWorkingDirectoryChangeWritesItsOwnFile) {
    std::string proj = path("proj"), other = path("other");
    CreateDirectoryA(proj.c_str(), nullptr);
    CreateDirectoryA(other.c_str(), nullptr);
    uidriver::writefile(proj + "\\main.c", "int p;\n");
    uidriver::writefile(other + "\\main.c", "int o;\n");
    writeproject(proj + "\\p.prj", proj, "p", {"main.c"});
    uidriver::answerfilewith(proj + "\\p.prj");
    EXPECT_TRUE(onlydialog(command(1021), "Open Project"));
    ASSERT_TRUE(vesk::real_project());
    ASSERT_TRUE(vesk::ProjectTree);

    // A double click on the file's node.
    HTREEITEM node = TreeView_GetChild(vesk::ProjectTree, static_cast<HTREEITEM>(vesk::real_project()->FilesNode));
    ASSERT_TRUE(node);
    ASSERT_EQ(vesk::NodeLabel(vesk::ProjectTree, node), "main.c");
    TreeView_EnsureVisible(vesk::ProjectTree, node);
    RECT r{};
    TreeView_GetItemRect(vesk::ProjectTree, node, &r, TRUE);
    send(vesk::ProjectTree, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
    NMHDR header{vesk::ProjectTree, 11111, static_cast<UINT>(NM_DBLCLK)};
    send(GetParent(vesk::ProjectTree), WM_NOTIFY, 11111, reinterpret_cast<LPARAM>(&header));
    HWND document = vesktest::activechild();
    ASSERT_TRUE(vesk::IsDocumentWindow(document));
    EXPECT_TRUE(vesk::SamePath(vesk::DocumentOf(document)->doc.fileName, proj + "\\main.c"))
        << vesk::DocumentOf(document)->doc.fileName;
    EXPECT_EQ(lowered(windowtext(document)), lowered(proj + "\\main.c")) << "titled with its path";

    // Setup > Working Directory: the other folder.
    ASSERT_TRUE(dialog("Path Editor", [] { command(115); }, [&](HWND d) {
        SetCurrentDirectoryA(other.c_str());
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    }));
    ASSERT_TRUE(vesk::SamePath(currentdirectory(), other)) << currentdirectory();
    // The project is now in the other folder: its main.c is that folder's,
    // which no window shows.
    EXPECT_EQ(vesk::FindDocument(proj + "\\main.c"), document);
    EXPECT_EQ(vesk::FindDocument(other + "\\main.c"), nullptr);
    EXPECT_EQ(vesk::FindDocument("main.c"), nullptr);

    // Typed into and saved with Ctrl+S.
    type(document, "x");
    // The command Ctrl+S gives. The save goes to the path the document keeps, and the other
    // folder's file keeps "int o;".
    std::vector<WindowInfo> boxes = command(111114);
    EXPECT_TRUE(boxes.empty()) << listed(boxes);
    EXPECT_EQ(uidriver::readfile(proj + "\\main.c"), "xint p;\n");
    EXPECT_EQ(uidriver::readfile(other + "\\main.c"), "int o;\n");
    EXPECT_FALSE(vesk::DocumentOf(document)->doc.modified);
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
}

TEST_F(VeskProjects, AddFileEntersBareNamesHereFullPathsElsewhereInLowerCaseAndRefusesTheSameNameAgain) {
    std::string other = path("Other");
    CreateDirectoryA(other.c_str(), nullptr);
    command(1022);
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    usepicks();
    // Two answers: one full path, then a folder followed by two names of mixed case.
    picks.push_back({path("Main.C")});
    picks.push_back({other, "B.c", "c.S"});
    command(1026);
    command(1026);
    EXPECT_EQ(asked, (std::vector<std::string>{"Add File", "Add File"}));
    // Absolute names are on for one Add File only, then off again.
    command(116);  // Absolute_Names
    picks.push_back({path("util.c")});
    command(1026);
    command(116);

    std::vector<std::string> names;
    for (const vesk::ProjectFile& f : p->Files) names.push_back(f.FileName);
    // A file in the project's folder is a bare lower-case name. Any other folder gives a full
    // lower-cased path, and so does the project's folder while absolute names are on.
    const std::vector<std::string> added{"main.c", lowered(other) + "\\b.c", lowered(other) + "\\c.s",
                                         lowered(path("util.c"))};
    EXPECT_EQ(filenodes(), added) << "each new node at the end of Files";
    EXPECT_EQ(names, added) << "and each new file at the end of the list";
    EXPECT_EQ(vesk::NodeLabel(vesk::ProjectTree, static_cast<HTREEITEM>(p->Files.back().FileNode)),
              lowered(path("util.c")));

    // "MAIN.c" matches "main.c" whatever the case, so there is one "Error" box, and "new.c" is
    // still added after it.
    picks.push_back({dir, "MAIN.c", "new.c"});
    std::vector<WindowInfo> boxes = command(1026);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "File: main.c Already in Project");
    EXPECT_EQ(p->Files.back().FileName, "new.c") << "the other names still go in";
}

TEST_F(VeskProjects, TheSystemDialogsAnswerIsOnePathOrAFolderWithNames) {
    // The system's buffer holds names separated by NULs: a single path, or a folder followed by
    // its names. An empty buffer yields no names.
    EXPECT_EQ(vesk::ChosenFiles("c:\\p\\one.c\0"), std::vector<std::string>{"c:\\p\\one.c"});
    EXPECT_EQ(vesk::ChosenFiles("c:\\p\0a.c\0b.s\0"), (std::vector<std::string>{"c:\\p", "a.c", "b.s"}));
    EXPECT_TRUE(vesk::ChosenFiles("").empty());
}

TEST_F(VeskProjects, AddToAndRemoveFromProjectTakeTheActiveDocument) {
    command(1022);
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    uidriver::writefile(path("prog.c"), "int x;\n");
    int windows = mdichildren();
    // A second open of the same file activates its window rather than opening another one.
    vesk::OpenProjectFile("prog.c", false);
    EXPECT_EQ(mdichildren(), windows + 1);
    vesk::OpenProjectFile("prog.c", true);
    EXPECT_EQ(mdichildren(), windows + 1) << "an open file is activated";
    vesk::OpenProjectFile("gone.c", false);
    EXPECT_TRUE(said(answered(), "Can't Access File: gone.c"));
    HWND document = reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDIGETACTIVE, 0, 0));

    // The active document's file joins the project with no box; a second try gives one box.
    EXPECT_TRUE(command(340).empty());
    ASSERT_EQ(p->Files.size(), 1u);
    EXPECT_EQ(p->Files.front().FileName, "prog.c");
    EXPECT_EQ(filenodes(), std::vector<std::string>{"prog.c"});
    EXPECT_EQ(windowtext(frame()), "Vesk6811 (modified)");
    std::vector<WindowInfo> boxes = command(340);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "File Already in Project");

    // Removing takes the file and its node out; a second try gives a "Warning" box.
    EXPECT_TRUE(command(341).empty());
    EXPECT_TRUE(p->Files.empty());
    EXPECT_TRUE(filenodes().empty()) << "its node goes too";
    boxes = command(341);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].message, "File Not In Project");
    send(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(document));
}

TEST_F(VeskProjects, TouchingFromTheTreeDatesAFileNowWithoutWritingAndMarksItOutOfDate) {
    namespace fs = std::filesystem;
    command(1022);
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    usepicks();
    for (const char* name : {"empty.c", "start.s"}) {
        uidriver::writefile(path(name), "");
        // Dated an hour back, so that a touched file is told apart by a time within a minute of
        // now.
        fs::last_write_time(path(name), fs::file_time_type::clock::now() - std::chrono::hours(1));
        picks.push_back({path(name)});
        command(1026);
    }
    // Clears every out-of-date mark and redraws the nodes, so each step below starts with none
    // marked.
    auto settle = [&] {
        for (vesk::ProjectFile& f : p->Files) f.OutOfDate = 0;
        vesk::UpdateFileNodes();
    };
    auto recent = [&](const char* name) {
        auto age = fs::file_time_type::clock::now() - fs::last_write_time(path(name));
        // abs allows for a clock that is slightly ahead or behind the file times.
        return std::chrono::abs(age) < std::chrono::minutes(1);
    };
    auto kind = [](const vesk::ProjectFile& f) {
        return vesk::NodeKind(vesk::ProjectTree, static_cast<HTREEITEM>(f.FileNode));
    };
    settle();
    HWND host = GetParent(vesk::ProjectTree);
    // NodeText names the file that command 1904 touches. The touch sets only the date, so the
    // empty file stays empty and only that file is marked.
    vesk::NodeText = "empty.c";
    EXPECT_TRUE(send(host, WM_COMMAND, 1904) == 0);
    EXPECT_EQ(uidriver::readfile(path("empty.c")), "");
    EXPECT_TRUE(recent("empty.c"));
    EXPECT_FALSE(recent("start.s"));
    EXPECT_EQ(p->Files.front().OutOfDate, 1u);
    EXPECT_EQ(kind(p->Files.front()), vesk::NodeFileOutOfDate);
    EXPECT_EQ(p->Files.back().OutOfDate, 0u);

    settle();
    // 1920 touches every file of the project, marking each node out of date.
    send(host, WM_COMMAND, 1920);
    EXPECT_TRUE(recent("start.s"));
    for (const vesk::ProjectFile& f : p->Files) EXPECT_EQ(kind(f), vesk::NodeFileOutOfDate) << f.FileName;

    vesk::NodeText = "gone.c";
    std::vector<WindowInfo> boxes;
    // A file that does not exist gives the one box below.
    send(host, WM_COMMAND, 1904, 0, &boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Can't Touch File: gone.c (Non existant or locked by another program)");
}

TEST_F(VeskProjects, TheDependencyFileListsEachSourceWithItsIncludes) {
    // Before New, the command has no project and says so.
    std::vector<WindowInfo> boxes = command(1033);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, " No defined project ");
    command(1022);
    uidriver::writefile(path("main.c"), "#include \"a.h\"\n");
    uidriver::writefile(path("a.h"), "#include \"b.h\"\n");
    uidriver::writefile(path("b.h"), "");
    usepicks();
    picks.push_back({path("main.c")});
    command(1026);
    vesk::pickfiles = system;
    uidriver::answerfilewith(path("main.dep"));
    EXPECT_TRUE(onlydialog(command(1033), "Save Dependency File As"));
    // lf evens out line ends. The file starts with an empty line, then each source, then its
    // includes indented by depth: a.h with two tabs, the b.h it includes with three.
    EXPECT_EQ(uidriver::lf(uidriver::readfile(path("main.dep"))), "\nmain.c\n\t\ta.h\n\t\t\tb.h\n");
}

TEST_F(VeskProjects, AProjectThatCannotBeSavedKeepsItsFileItsMarkAndItsPath) {
    command(1022);
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    std::string file = path("a.prj");
    uidriver::answerfilewith(file);
    // Save As writes a.prj, whose contents are kept to show that failing saves leave it as it was.
    command(1024);
    ASSERT_EQ(p->ProjectPath, file);
    std::string saved = uidriver::readfile(file);
    usepicks();
    picks.push_back({path("x.c")});
    command(1026);
    ASSERT_EQ(windowtext(frame()), "Vesk6811 (modified)");

    // A read-only project file: the box names it and says why.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    std::vector<WindowInfo> boxes = command(1023);
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(boxes.size(), 1u) << vesktest::listed(boxes);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "Can't Write Project File: " + file + ": the file is read-only");
    EXPECT_EQ(uidriver::readfile(file), saved);

    // The saves fail, as on a full device.
    vytest::FailingSaves failing;
    boxes = command(1023);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "Can't Write Project File: " + file + ": No space left on device");
    EXPECT_EQ(uidriver::readfile(file), saved);
    EXPECT_EQ(windowtext(frame()), "Vesk6811 (modified)");
    EXPECT_EQ(p->Modified, 1u);

    // Save As that fails keeps the old path and the mark.
    vesk::pickfiles = system;
    uidriver::answerfilewith(path("c.prj"));
    boxes = command(1024);
    EXPECT_TRUE(said(boxes, "Can't Write Project File: " + path("c.prj")));
    EXPECT_EQ(p->ProjectPath, file) << "Save As that fails keeps the old path";
    EXPECT_EQ(windowtext(frame()), "Vesk6811 (modified)");

    // Leaving the environment: Yes that cannot save keeps it open.
    bool leave = true;
    // When Yes cannot save, OfferToSaveProject gives false, so the environment is not left, and
    // the write error's box follows.
    ASSERT_TRUE(dialog("Project", [&] { leave = vesk::OfferToSaveProject(); },
                       [](HWND d) { PostMessageA(d, WM_COMMAND, IDYES, 0); }));
    EXPECT_FALSE(leave);
    EXPECT_TRUE(said(answered(), "Can't Write Project File: " + file));
}

}  // namespace
