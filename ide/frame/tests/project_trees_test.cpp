// The project pane and the tool browser in the test program's process: the
// tree's items, kinds and pictures read back, clicks at the points of their
// nodes, the pictures of the file states, the tips and the pane's layout.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <fstream>

#include "debugger/frame/shared/dialog_fields.h"
#include "ide/frame/associations_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/tree_layout.h"
#include "ide/project/tree_pictures.h"
#include "test_files.h"
#include "tree_fixture.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace vesk {
// A hook the project tree's code calls with the context menu it would show. SetUp points it at a
// lambda that records the menu and returns FALSE, so no menu is tracked on screen. Tests then
// check which menu came up from the recorded handle alone.
extern BOOL (*trackpopup)(HMENU menu, int x, int y, HWND owner);
}

namespace {

using namespace windowtest;
using namespace treetest;
using vesk::ProjectTree;

// What one call of the trackpopup hook saw. It holds the menu handle and the GetMenuState flags of
// command 1902, read while the menu is being offered. This lets a test check whether that item was
// grayed for the node that was clicked.
struct Popup {
    HMENU menu = nullptr;
    UINT open = 0;  // the state of item 1902
};
// Filled only by the hook. It is cleared in SetUp and again before each right click whose menu a
// test inspects, so exactly one entry per click is expected.
std::vector<Popup> popups;
// The command lines started, and what the start returns.
std::vector<std::string> lines;
// SetUp resets it to 33 for every test. DoubleClicksAndTheDebuggerCommands sets 16 and then
// expects the "Debugger Already Active" box, so the value decides what the caller reports after
// the start.
UINT startresult = 33;

// Builds a scratch folder and a project over it, makes that project current, and swaps the popup
// and program-start hooks for recorders. Tests call show() and then read or drive ProjectTree.
// TearDown puts the start hook back and drops the trees before the project is freed.
class VeskTrees : public WindowTest {
protected:
    // Owned by the fixture. NewProjectRecord creates it in SetUp, and FreeProject releases it in
    // TearDown, only after the default project has been made current again. That order keeps the
    // current project from ever naming a freed record.
    vesk::ProjectRecord* project = nullptr;
    std::string dir;

    void SetUp() override {
        dir = work() + "\\trees";
        CreateDirectoryA(dir.c_str(), nullptr);
        CreateDirectoryA((dir + "\\sub").c_str(), nullptr);
        // The include of nowhere.h is never satisfied, because no such file is written anywhere.
        // This gives the right-click test a dependency that must produce the " Can't Access
        // nowhere.h" box.
        uidriver::writefile(dir + "\\main.c", "#include \"nowhere.h\"\nint main(void) { return 0; }\n");
        uidriver::writefile(dir + "\\notes.txt", "notes\n");
        // These files are empty, since only their extensions matter. The .doc, .h11 and .o files
        // each pick a different context menu in RightClicksPickTheirMenuAndAddressTheNodesFile.
        uidriver::writefile(dir + "\\sub\\prog.h11", "");
        uidriver::writefile(dir + "\\sub\\readme.doc", "");
        uidriver::writefile(dir + "\\sub\\table.o", "");
        // Hidden and system entries, which no listing shows (Wine keeps no
        // temporary mark on a file).
        for (auto [name, attribute] : {std::pair{"hidden.txt", FILE_ATTRIBUTE_HIDDEN}, {"system.txt", FILE_ATTRIBUTE_SYSTEM}}) {
            // A file is written first and marked afterwards, because SetFileAttributesA needs an
            // existing path. The browser test then checks that neither name ever appears as a row.
            uidriver::writefile(dir + "\\" + name, "");
            SetFileAttributesA((dir + "\\" + name).c_str(), attribute);
        }
        CreateDirectoryA((dir + "\\secret").c_str(), nullptr);
        // A hidden folder, the directory counterpart of the two files above. It is expected to be
        // left out of the listing as well.
        SetFileAttributesA((dir + "\\secret").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
        project = vesk::NewProjectRecord();
        project->Flags |= vesk::REAL_PROJECT;
        project->Name = "two";
        project->Description = "A project of two files";
        project->ExecName = "two.h11";
        project->Directory = dir;
        // The include path is the sub folder. The header test clears it, so that local.h can only
        // be found beside the sources.
        project->IncPath = dir + "\\sub";
        project->Defines = {"DEBUG=1"};
        // Both debugger commands start empty, so Debug File first answers "No Debug Command", and
        // Enter on the second debugger's node starts nothing.
        project->Debug.Cmd = "";
        project->Debug1.Cmd = "";
        // The order is relied on everywhere: Files.front() is main.c and Files.back() is
        // notes.txt. Both are marked as existing, so each gets a plain NodeFile node rather than a
        // missing one.
        for (const char* name : {"main.c", "notes.txt"}) {
            vesk::ProjectFile f;
            f.FileName = dir + "\\" + name;
            f.Exists = 1;
            project->Files.push_back(f);
        }
        vesk::set_current_project(project);
        popups.clear();
        // The lambda captures nothing, so it converts to the plain function pointer the hook
        // needs. It reaches the file-scope popups vector directly.
        vesk::trackpopup = [](HMENU menu, int, int, HWND) -> BOOL {
            popups.push_back({menu, GetMenuState(menu, 1902, MF_BYCOMMAND)});
            return FALSE;
        };
        lines.clear();
        startresult = 33;
        // Saves the real start function so TearDown can restore it. The replacement only records
        // the command line and returns startresult, so no process is ever started.
        kept = vesk::startprogram;
        vesk::startprogram = [](const std::string& line, UINT) -> UINT {
            lines.push_back(line);
            return startresult;
        };
        answered();
    }
    UINT (*kept)(const std::string&, UINT) = nullptr;
    // CloseTrees runs before the project is freed, so no tree window is left holding nodes of a
    // freed record. The trailing pump lets messages posted by the destroyed windows run before the
    // next test.
    void TearDown() override {
        vesk::startprogram = kept;
        vesk::CloseTrees();
        vesk::set_current_project(&vesk::default_project());
        vesk::FreeProject(project);
        vesk::associations.clear();
        pump();
        answered();
    }

    // The tree's parent window. The tests send it WM_NOTIFY and WM_COMMAND as the tree itself
    // would.
    HWND host() { return GetParent(ProjectTree); }
    // Returns a point 2 pixels inside the left edge of the item's label (TRUE asks for the text
    // rectangle only), at its vertical middle. For example, a label rectangle of left 40, top 16
    // and bottom 32 gives (42, 24). An item that is scrolled away yields a zero rectangle, which
    // is why rightclick(HTREEITEM) scrolls it into view first.
    POINT centre(HTREEITEM item) {
        RECT r{};
        TreeView_GetItemRect(ProjectTree, item, &r, TRUE);
        return {r.left + 2, (r.top + r.bottom) / 2};
    }
    // A right click at the node's point (or at `at`), as the tree reports it.
    std::vector<WindowInfo> rightclick(POINT at) {
        // NM_RCLICK carries no point, so the WM_MOUSEMOVE sent first is the only place the click's
        // position is given. The boxes collected during the notify, if any, are returned; an empty
        // result means no box was shown.
        std::vector<WindowInfo> boxes;
        send(ProjectTree, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        // 11111 is the tree's control id, as
        // TheProjectBrowserShowsItsRowsWithKindsLevelsAndPictures checks with GetDlgCtrlID.
        NMHDR header{ProjectTree, 11111, static_cast<UINT>(NM_RCLICK)};
        send(host(), WM_NOTIFY, 11111, reinterpret_cast<LPARAM>(&header), &boxes);
        return boxes;
    }
    std::vector<WindowInfo> rightclick(HTREEITEM item) {
        // Without scrolling the item into view, centre would read an empty rectangle and the click
        // would land on some other row.
        TreeView_EnsureVisible(ProjectTree, item);
        return rightclick(centre(item));
    }
    void show() {
        // Command 1103 is what creates ProjectTree here. ASSERT_TRUE inside a void helper only
        // returns from the helper, so a failure is recorded but the calling test goes on.
        command(1103);
        ASSERT_TRUE(ProjectTree);
    }
};

TEST_F(VeskTrees, TheProjectBrowserShowsItsRowsWithKindsLevelsAndPictures) {
    show();
    std::vector<Item> all = items(ProjectTree);
    // The rows read back from the control must match, in order, the rows ProjectBrowserRows
    // derives from the project.
    EXPECT_EQ(rows(all), vesk::ProjectBrowserRows(*project));
    for (const Item& i : all) {
        // The expected picture is the kind's normal image. When the kind has an ExpandPictures
        // pair and the node is currently expanded, the pair's expanded image takes its place. The
        // selected image must always equal the normal one.
        int expected = vesk::NodeImage(i.row.kind, i.row.label, {});
        const vesk::ExpandPictures* pair = vesk::ExpandRow(i.row.kind);
        if (pair && (TreeView_GetItemState(ProjectTree, i.item, TVIS_EXPANDED) & TVIS_EXPANDED)) expected = pair->expanded;
        EXPECT_EQ(i.image, vesk::TreeImageIndex(expected)) << i.row.label;
        EXPECT_EQ(i.selected, i.image) << i.row.label;
        for (const char* unlisted : {"hidden.txt", "system.txt", "secret"}) EXPECT_NE(i.row.label, unlisted);
    }
    // The fixed order of the second level.
    std::vector<std::uint16_t> top;
    // Only rows at level 2, which lie directly below the root, are collected, in tree order.
    for (const Item& i : all)
        if (i.row.level == 2) top.push_back(i.row.kind);
    EXPECT_EQ(top, (std::vector<std::uint16_t>{102, 130, 112, 103, 146, 104, 161, 114, 149}));
    // Eleven tools below " Tools ".
    int tools = 0;
    // Counts level-3 rows whose kind is 115 or above, leaving out the four listed kinds. Exactly
    // eleven such rows are expected.
    for (const Item& i : all) tools += i.row.level == 3 && i.row.kind >= 115 && i.row.kind != 147 && i.row.kind != 150 &&
                                      i.row.kind != 111 && i.row.kind != 109;
    EXPECT_EQ(tools, 11);
    // The node handles stored in the project record must be the very items found by kind, because
    // later tests reach nodes through these fields.
    EXPECT_EQ(project->FilesNode, find(ProjectTree, vesk::NodeFiles));
    EXPECT_EQ(project->Files.front().FileNode, find(ProjectTree, vesk::NodeFile, dir + "\\main.c"));
    // A file's Dependencies node is expected to follow its Defines node directly as the next
    // sibling.
    EXPECT_EQ(project->Files.front().DepsNode,
              TreeView_GetNextSibling(ProjectTree, static_cast<HTREEITEM>(project->Files.front().DefinesNode)));
    EXPECT_EQ(GetDlgCtrlID(ProjectTree), 11111);
    EXPECT_TRUE(vesk::IsTreeHost(host()));
    EXPECT_TRUE(TreeView_GetItemState(ProjectTree, TreeView_GetRoot(ProjectTree), TVIS_EXPANDED) & TVIS_EXPANDED);
    RECT pane, client;
    GetWindowRect(host(), &pane);
    GetWindowRect(vesk::hwndClient, &client);
    // The MDI client area must start exactly at the pane's right edge, with no gap and no overlap.
    EXPECT_EQ(client.left, pane.right) << "the documents' area begins where the pane ends";
    pump();
    Picture::onscreen(vesk::hwndFrame, true).save(work() + "\\project_pane.png");
}

TEST_F(VeskTrees, AProjectWithoutDirectoryAndAMissingFile) {
    // With no project folder, the directory node keeps an empty label and gets no children.
    project->Directory.clear();
    project->Files.front().FileName = dir + "\\gone.c";
    project->Files.front().Exists = 0;
    show();
    // The directory node still exists here even though its label is empty.
    HTREEITEM directory = find(ProjectTree, vesk::NodeDirectory);
    ASSERT_TRUE(directory);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, directory), "");
    EXPECT_EQ(TreeView_GetChild(ProjectTree, directory), nullptr);
    HTREEITEM missing = find(ProjectTree, vesk::NodeFileMissing);
    ASSERT_TRUE(missing);
    // A file marked as not existing gets the missing kind, and its first child, the time row,
    // reads " ? ".
    HTREEITEM time = TreeView_GetChild(ProjectTree, missing);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, time), " ? ");
    HTREEITEM deps = static_cast<HTREEITEM>(project->Files.front().DepsNode);
    // The trailing space is how the label looks before the dependencies are read.
    // ExpandingAFileReadsItsDependenciesAgain sees it drop once the file is expanded.
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, deps), " Dependencies ");
    EXPECT_EQ(TreeView_GetChild(ProjectTree, deps), nullptr);
}

TEST_F(VeskTrees, LabelEditsOnlyOnTheirFiveKinds) {
    show();
    for (const Item& i : items(ProjectTree)) {
        int k = i.row.kind;
        // Only these five kinds may have their labels edited. TVM_EDITLABELA returns the edit
        // control's handle, or null when the tree refuses the edit.
        bool allowed = k == 100 || k == 102 || k == 103 || k == 130 || k == 147;
        HWND edit = reinterpret_cast<HWND>(send(ProjectTree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(i.item)));
        EXPECT_EQ(edit != nullptr, allowed) << k << " " << i.row.label;
        // TRUE ends the edit and discards any text, so no label is changed by this loop.
        if (edit) send(ProjectTree, TVM_ENDEDITLABELNOW, TRUE, 0);
    }
}

TEST_F(VeskTrees, RightClicksPickTheirMenuAndAddressTheNodesFile) {
    vesk::associations = {{".doc", "c:\\word\\word.exe"}};
    show();
    // Nothing on Description or where no node lies.
    EXPECT_TRUE(rightclick(static_cast<HTREEITEM>(project->DescriptionNode)).empty());
    // The bottom-right corner of the client area, 2 pixels in, is taken to lie below the last row,
    // where a click hits no node.
    RECT client;
    GetClientRect(ProjectTree, &client);
    EXPECT_TRUE(rightclick(POINT{client.right - 2, client.bottom - 2}).empty());
    EXPECT_TRUE(popups.empty());

    // Listed files below the project folder: the folder, "\", the sub-folder,
    // "\", the name, in lower case; "&Open" follows the association.
    HTREEITEM sub = find(ProjectTree, vesk::NodeFolder, "sub");
    ASSERT_TRUE(sub);
    // The project folder and then its sub folder are expanded, so that the files listed inside
    // them exist as nodes that find can locate.
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->DirectoryNode), TVE_EXPAND);
    TreeView_Expand(ProjectTree, sub, TVE_EXPAND);
    const struct {
        const char* name;
        HMENU menu;
        bool open;
    } cases[] = {{"readme.doc", vesk::contextmenus[2], true},
                 {"prog.h11", vesk::contextmenus[5], false},
                 {"table.o", vesk::contextmenus[4], false}};
    // For each file, the right click must offer exactly one menu, chosen by its extension. The
    // click also sets NodeText to the path that ListedFilePath builds from the name and the chain
    // of folder rows above it, innermost first.
    for (auto c : cases) {
        popups.clear();
        rightclick(find(ProjectTree, vesk::NodeDirFile, c.name));
        ASSERT_EQ(popups.size(), 1u) << c.name;
        EXPECT_EQ(popups[0].menu, c.menu) << c.name;
        EXPECT_EQ(vesk::NodeText, vesk::ListedFilePath(c.name, {{111, "sub", 0}, {103, dir, 0}})) << c.name;
        // Only the .doc case has an association, so only its command 1902 must be enabled.
        if (c.menu == vesk::contextmenus[2]) {
            EXPECT_FALSE(popups[0].open & MF_GRAYED);
        }
    }
    // notes.txt is listed directly in the project folder. Its 1902 item must be grayed, and a
    // click on readme.doc afterwards shows that the grayed state is not carried over to the next
    // menu.
    HTREEITEM notes = find(ProjectTree, vesk::NodeDirFile, "notes.txt");
    popups.clear();
    rightclick(notes);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(popups[0].open & MF_GRAYED) << "no association for .txt";
    popups.clear();
    rightclick(find(ProjectTree, vesk::NodeDirFile, "readme.doc"));
    EXPECT_FALSE(popups.at(0).open & MF_GRAYED) << "the next file with one";

    // A dependency found nowhere.
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->Files.front().FileNode), TVE_EXPAND);
    // Both the file and its Dependencies node must be expanded before the dependency rows exist. A
    // dependency found nowhere yields one box instead of a menu.
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->Files.front().DepsNode), TVE_EXPAND);
    HTREEITEM dependency = find(ProjectTree, vesk::NodeDependency);
    ASSERT_TRUE(dependency);
    std::vector<WindowInfo> boxes = rightclick(dependency);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, " Can't Access nowhere.h");

    // The project root, Files and a project file.
    const struct {
        HTREEITEM node;
        int menu;
    } menus[] = {{TreeView_GetRoot(ProjectTree), 11},
                 {static_cast<HTREEITEM>(project->FilesNode), 9},
                 {static_cast<HTREEITEM>(project->Files.front().FileNode), 10}};
    // The project root, the Files node and a project file must open context menus 11, 9 and 10
    // respectively.
    for (auto m : menus) {
        popups.clear();
        rightclick(m.node);
        ASSERT_EQ(popups.size(), 1u) << m.menu;
        EXPECT_EQ(popups[0].menu, vesk::contextmenus[m.menu]) << m.menu;
    }
}

// A header beside the sources (the current directory, the project's
// folder) is found without an include path, whatever its delimiters, as
// the compiler finds it there; one found nowhere is said.
TEST_F(VeskTrees, AHeaderInTheProjectsFolderIsFoundWithoutAnIncludePath) {
    // Both spellings name local.h, which is written beside main.c. nowhere.h exists nowhere.
    uidriver::writefile(dir + "\\main.c",
                        "#include \"local.h\"\n#include <local.h>\n#include <nowhere.h>\nint main(void) { return 0; }\n");
    uidriver::writefile(dir + "\\local.h", "int f(void);\n");
    project->IncPath.clear();
    // The shared include search is cleared as well, so the only places left to find local.h are
    // the current directory and the project folder.
    vesk::shared.IncludeSearch.clear();
    // The current directory is saved here and restored at the end of the test, because the test
    // changes it to the project folder.
    const std::string here = vesktest::currentdirectory();
    SetCurrentDirectoryA(dir.c_str());
    show();
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->Files.front().FileNode), TVE_EXPAND);
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->Files.front().DepsNode), TVE_EXPAND);
    // Each delimiter form must resolve. There must be no box, the .doc-style menu 2 must come up,
    // and NodeText must hold the bare name without its quotes or angle brackets.
    for (const char* node : {"\"local.h\"", "<local.h>"}) {
        HTREEITEM item = find(ProjectTree, vesk::NodeDependency, node);
        ASSERT_TRUE(item) << node;
        popups.clear();
        std::vector<WindowInfo> boxes = rightclick(item);
        EXPECT_TRUE(boxes.empty()) << node << ": " << vesktest::described(boxes);
        ASSERT_EQ(popups.size(), 1u) << node;
        EXPECT_EQ(popups[0].menu, vesk::contextmenus[2]) << node;
        EXPECT_EQ(vesk::NodeText, "local.h") << node;
    }
    HTREEITEM missing = find(ProjectTree, vesk::NodeDependency, "<nowhere.h>");
    ASSERT_TRUE(missing);
    popups.clear();
    std::vector<WindowInfo> boxes = rightclick(missing);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, " Can't Access nowhere.h");
    EXPECT_TRUE(popups.empty());
    SetCurrentDirectoryA(here.c_str());
}

TEST_F(VeskTrees, OpeningAListedFileTriesItsAssociationThenADocumentWindow) {
    vesk::associations = {{".doc", "c:\\word\\word.exe"}};
    uidriver::writefile(dir + "\\gone.txt", "");
    show();
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->DirectoryNode), TVE_EXPAND);
    TreeView_Expand(ProjectTree, find(ProjectTree, vesk::NodeFolder, "sub"), TVE_EXPAND);
    // The right click sets NodeText to the file's path. The WM_COMMAND sent to the host afterwards
    // then acts on that file, and any boxes it shows are returned.
    auto open = [&](const char* name, int id) {
        std::vector<WindowInfo> boxes;
        rightclick(find(ProjectTree, vesk::NodeDirFile, name));
        send(host(), WM_COMMAND, id, 0, &boxes);
        return boxes;
    };
    // The started command line and the error box use the lower-cased path, since listed files are
    // addressed in lower case.
    std::string lowdir = dir;
    CharLowerBuffA(lowdir.data(), static_cast<DWORD>(lowdir.size()));
    // "&Open" of a file with an association starts its program; "&Edit"
    // does not, and opens it for editing.
    EXPECT_TRUE(open("readme.doc", 1902).empty());
    // The command line is the associated program, a space, and the file's path. No document window
    // may open for the file.
    EXPECT_EQ(lines, std::vector<std::string>{"c:\\word\\word.exe " + lowdir + "\\sub\\readme.doc"});
    EXPECT_EQ(vesk::FindDocument(dir + "\\sub\\readme.doc"), nullptr);
    lines.clear();
    // Command 1942 never starts the associated program. It opens the file in a document window
    // that is not read only.
    EXPECT_TRUE(open("readme.doc", 1942).empty());
    EXPECT_TRUE(lines.empty());
    HWND readme = vesk::FindDocument(dir + "\\sub\\readme.doc");
    ASSERT_NE(readme, nullptr);
    EXPECT_FALSE(vesk::DocumentOf(readme)->doc.readOnly);
    // Without an association "&Open" opens it; read only from "&Load".
    EXPECT_TRUE(open("notes.txt", 1901).empty());
    HWND notes = vesk::FindDocument(dir + "\\notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(vesk::DocumentOf(notes)->doc.readOnly);
    // A file a window shows already: only the beep.
    unsigned beeps = vesk::errorbeeps;
    // notes.txt is already shown in a window, so command 1902 adds exactly one error beep and
    // shows no box.
    EXPECT_TRUE(open("notes.txt", 1902).empty());
    EXPECT_EQ(vesk::errorbeeps, beeps + 1);
    // A file gone from the disk since it was listed: its box.
    rightclick(find(ProjectTree, vesk::NodeDirFile, "gone.txt"));
    // The right click has already stored the path in NodeText. Deleting the file afterwards makes
    // the command meet a file that has vanished since it was listed.
    DeleteFileA((dir + "\\gone.txt").c_str());
    std::vector<WindowInfo> boxes;
    send(host(), WM_COMMAND, 1942, 0, &boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Can't Access File: " + lowdir + "\\gone.txt");
    // The document windows are closed so the next test starts with no MDI children left over.
    for (HWND w : {readme, notes}) SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
}

TEST_F(VeskTrees, DoubleClicksAndTheDebuggerCommands) {
    project->Files.front().FileName = dir + "\\gone.c";
    project->Files.front().Exists = 0;
    project->Docs = {dir + "\\book.doc"};
    vesk::associations = {{".doc", "c:\\word\\word.exe"}};
    show();
    // A mouse move, a double click and a button release are sent at the same label point that
    // centre uses.
    auto doubleclick = [](HTREEITEM item) {
        TreeView_EnsureVisible(ProjectTree, item);
        RECT r{};
        TreeView_GetItemRect(ProjectTree, item, &r, TRUE);
        LPARAM at = MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2);
        send(ProjectTree, WM_MOUSEMOVE, 0, at);
        send(ProjectTree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        send(ProjectTree, WM_LBUTTONUP, 0, at);
    };
    HTREEITEM missing = find(ProjectTree, vesk::NodeFileMissing);
    doubleclick(missing);
    // Double-clicking a missing file must neither expand it nor show any box.
    EXPECT_FALSE(TreeView_GetItemState(ProjectTree, missing, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(answered().empty());
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->DocsNode), TVE_EXPAND);
    // A document in the project's Docs list is started with its associated program. Its path is
    // used as stored, without lower-casing.
    doubleclick(find(ProjectTree, vesk::NodeDoc));
    EXPECT_EQ(lines, std::vector<std::string>{"c:\\word\\word.exe " + dir + "\\book.doc"});
    lines.clear();

    // Debug File without a debugger, then with one.
    std::vector<WindowInfo> boxes;
    // NodeText is set directly, because the Debug File command 1923 takes the program name from it
    // rather than from a click.
    vesk::NodeText = "two.h11";
    send(host(), WM_COMMAND, 1923, 0, &boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No Debug Command");
    // With a debugger set, the line "vyrdbg.exe two.h11" is started. The return value 16 still
    // makes the command report the "Debugger Already Active" box.
    startresult = 16;
    project->Debug.Cmd = "vyrdbg.exe";
    boxes.clear();
    send(host(), WM_COMMAND, 1923, 0, &boxes);
    EXPECT_EQ(lines, std::vector<std::string>{"vyrdbg.exe two.h11"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Debugger Already Active");

    // Enter on the first debugger's node starts it; on the second, unset,
    // nothing.
    lines.clear();
    // Command 1104 opens the tool browser, whose debugger nodes are driven by Enter rather than by
    // a right click.
    command(1104);
    ASSERT_TRUE(vesk::ToolTree);
    HWND tools = vesk::ToolTree;
    // Returns the first item of the given kind in the tool tree, or a null handle when there is
    // none.
    auto node = [&](int kind) {
        for (const Item& i : items(tools))
            if (i.row.kind == kind) return i.item;
        return HTREEITEM{};
    };
    // Debugger1's command is still empty, so Enter on its node starts nothing.
    TreeView_SelectItem(tools, node(vesk::NodeDebugger1));
    send(tools, WM_CHAR, VK_RETURN, 0);
    EXPECT_TRUE(lines.empty());
    TreeView_SelectItem(tools, node(vesk::NodeDebugger));
    send(tools, WM_CHAR, VK_RETURN, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("vyrdbg.exe"), std::string::npos);
}

TEST_F(VeskTrees, TheCommandFileNodeOpensTheLinkFileAndTheLinkersMenuChoosesAnother) {
    uidriver::writefile(dir + "\\app.lkf", "+seg .text -b0x8000\n");
    uidriver::writefile(dir + "\\other.lkf", "\"main.o\"\n");
    // The project's link file is set before show() so the command-file node is built for app.lkf.
    vesk::linksettings(*project).InCmd = dir + "\\app.lkf";
    show();
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->ToolsNode), TVE_EXPAND);
    TreeView_Expand(ProjectTree, find(ProjectTree, vesk::NodeLinker), TVE_EXPAND);
    HTREEITEM file = find(ProjectTree, vesk::NodeCommandFile);
    ASSERT_TRUE(file);
    // Collects the MDI children whose class name is exactly "LNKWIN". A longer class name is cut
    // to 15 characters by the buffer and can never match.
    auto linkwindows = [] {
        std::vector<HWND> found;
        for (HWND w = GetWindow(vesk::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char name[16] = "";
            GetClassNameA(w, name, sizeof name);
            if (std::string(name) == "LNKWIN") found.push_back(w);
        }
        return found;
    };

    // The project's own link file in its editor, once.
    EXPECT_TRUE(rightclick(file).empty());
    // A right click on the command-file node shows no box and opens app.lkf in exactly one link
    // window, titled after the file and holding its first line.
    std::vector<HWND> open = linkwindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0], vesk::FindDocument(dir + "\\app.lkf"));
    EXPECT_FALSE(vesk::DocumentOf(open[0])->doc.untitled);
    EXPECT_EQ(vesk::DocumentOf(open[0])->doc.line(0), "+seg .text -b0x8000");
    unsigned beeps = vesk::errorbeeps;
    // A second right click must neither open a second window nor show a box. It only beeps once.
    EXPECT_TRUE(rightclick(file).empty());
    EXPECT_EQ(linkwindows().size(), 1u) << "a file already shown is not opened again";
    EXPECT_EQ(vesk::errorbeeps, beeps + 1);

    // "&Change Command File" from the linker's menu: the chosen file is the
    // project's link file, and the project shows it is changed.
    uidriver::answerfilewith(dir + "\\other.lkf");
    // The file dialog is pre-answered with other.lkf, so command 1925 picks it without any user
    // input.
    std::vector<WindowInfo> boxes;
    send(host(), WM_COMMAND, 1925, 0, &boxes);
    // Both sides are lower-cased because the chosen path may come back in a different case.
    EXPECT_EQ(vesktest::lowered(vesk::linksettings(*project).InCmd), vesktest::lowered(dir + "\\other.lkf"));
    // The project is marked modified with the value 1, and the frame title ends with "
    // (modified)".
    EXPECT_EQ(project->Modified, 1u);
    char title[300] = "";
    GetWindowTextA(frame(), title, sizeof title);
    EXPECT_TRUE(std::string(title).ends_with(" (modified)")) << title;

    // The modified mark is cleared and every link window closed, so no later test starts with a
    // changed project or a leftover window.
    vesk::SetProjectModified(*project, false);
    for (HWND w : linkwindows()) SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
}

TEST_F(VeskTrees, ExpandingAFileReadsItsDependenciesAgain) {
    show();
    vesk::ProjectFile& main = project->Files.front();
    auto deps = static_cast<HTREEITEM>(main.DepsNode);
    auto notesdeps = static_cast<HTREEITEM>(project->Files.back().DepsNode);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, deps), " Dependencies ");
    // The file's text is changed before the expansion, so the rows below must come from a fresh
    // read and not from the list built by show().
    uidriver::writefile(main.FileName, "#include <stdio.h>\n#include \"mine.h\"\n");
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(main.FileNode), TVE_EXPAND);
    // Only the expanded file's Dependencies label loses its trailing space. notes.txt's label is
    // left as it was.
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, deps), " Dependencies");
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, notesdeps), " Dependencies ");
    std::vector<std::string> below;
    for (HTREEITEM c = TreeView_GetChild(ProjectTree, deps); c; c = TreeView_GetNextSibling(ProjectTree, c))
        below.push_back(vesk::NodeLabel(ProjectTree, c));
    // The rows follow the order of the includes in the file, with their delimiters kept.
    EXPECT_EQ(below, (std::vector<std::string>{"<stdio.h>", "\"mine.h\""}));

    // Sets the label of the row of kind NodeExec, which must be the very node stored as ExecNode.
    vesk::SetNodeTextByKind(ProjectTree, vesk::NodeExec, "out.h11");
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, static_cast<HTREEITEM>(project->ExecNode)), "out.h11");
}

TEST_F(VeskTrees, ChoosingADebuggerNamesItAndOnlyTheSecondLosesItsOptions) {
    std::string program = dir + "\\dbg.exe";
    uidriver::writefile(program, "");
    project->Debug.Options = "-a";
    project->Debug1.Options = "-b";
    show();
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->ToolsNode), TVE_EXPAND);
    // Both debuggers are chosen in turn, the second one first. Modified is reset on each pass, so
    // each choice must set it again on its own.
    for (int kind : {vesk::NodeDebugger1, vesk::NodeDebugger}) {
        HTREEITEM node = find(ProjectTree, kind);
        ASSERT_TRUE(node);
        project->Modified = 0;
        // The right click opens the "Locate " dialog. The callback fills control 0x47c with the
        // program path and posts IDOK.
        ASSERT_TRUE(dialog("Locate ", [&] { rightclick(node); },
                           [&](HWND box) {
                               SetDlgItemTextA(box, 0x47c, program.c_str());
                               PostMessageA(box, WM_COMMAND, IDOK, 0);
                           }))
            << kind;
        pump();
        EXPECT_EQ(vesk::NodeLabel(ProjectTree, node), "Debugger: " + program) << kind;
        EXPECT_TRUE(project->Modified) << kind;
    }
    // Both debuggers now run the chosen program. Only Debug1 loses its options, while Debug keeps
    // "-a".
    EXPECT_EQ(project->Debug1.Cmd, program);
    EXPECT_EQ(project->Debug1.Options, "");
    EXPECT_EQ(project->Debug.Cmd, program);
    EXPECT_EQ(project->Debug.Options, "-a");
}

TEST_F(VeskTrees, OptionNodesAndToolCommandsOpenTheirDialogsAndLinkRenamesTheProgram) {
    // A bank size of 8192 is set so the link dialog's display of it can be checked further down.
    vesk::linksettings(*project).BankSpec = 1;
    vesk::linksettings(*project).BankSize = 8192;
    show();
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->ToolsNode), TVE_EXPAND);
    // A right click on an option node opens its dialog at once.
    const struct {
        int kind;
        const char* title;
    } options[] = {{vesk::NodeTeskOptions, "Options"},
                   {vesk::NodePirnOptions, "PIRN Configuration"},
                   {vesk::NodeDremoOptions, "DREMO Configuration"},
                   {vesk::NodeNorvikOptions, "NORVIK Configuration"},
                   {vesk::NodeTovanOptions, "TOVAN Configuration"},
                   {vesk::NodeBuilderOptions, "Builder Configuration"},
                   {vesk::NodeDebuggerOptions, "Options"}};
    // A right click on each option node must open the dialog with the listed title. The callback
    // saves a picture and posts command 101, which must leave the project unmodified, as checked
    // after the loop.
    for (auto o : options) {
        HTREEITEM node = find(ProjectTree, o.kind);
        ASSERT_TRUE(node) << o.kind;
        ASSERT_TRUE(dialog(o.title, [&] { rightclick(node); },
                           [&](HWND d) {
                               Picture::onscreen(d, true).save(work() + "\\options_" + std::to_string(o.kind) + ".png");
                               PostMessageA(d, WM_COMMAND, 101, 0);
                           }))
            << o.kind;
    }
    EXPECT_FALSE(project->Modified);

    // "&Options" of the linker's menu: 8192 shows as 0x2000, and a new
    // output file becomes the program and its node's label.
    popups.clear();
    // The right click on the linker node makes it the node that command 1908 acts on.
    rightclick(find(ProjectTree, vesk::NodeLinker));
    ASSERT_EQ(popups.size(), 1u);
    std::string shown;
    // The callback reads field 375, clicks control 358, types a new output name into 357 and a
    // bank size into 375, then sends command 100.
    ASSERT_TRUE(dialog("Link Configuration", [&] { send(host(), WM_COMMAND, 1908, 0); },
                       [&](HWND d) {
                           shown = vy::fieldtext(d, 375);
                           Picture::onscreen(d, true).save(work() + "\\link_settings.png");
                           SendMessageA(GetDlgItem(d, 358), BM_CLICK, 0, 0);
                           SetDlgItemTextA(d, 357, "renamed.h11");
                           SetDlgItemTextA(d, 375, "0x4000");
                           SendMessageA(d, WM_COMMAND, 100, 0);
                       }));
    // 8192 is shown in hex, as 0x2000. The entered 0x4000 is stored as 16384.
    EXPECT_EQ(shown, "0x2000");
    // The new output file renames both the project's program and the label of its exec node.
    EXPECT_EQ(project->ExecName, "renamed.h11");
    EXPECT_EQ(vesk::linksettings(*project).OutputFile, "renamed.h11");
    EXPECT_EQ(vesk::linksettings(*project).BankSize, 0x4000u);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, static_cast<HTREEITEM>(project->ExecNode)), "renamed.h11");
    EXPECT_TRUE(project->Modified);
}

TEST_F(VeskTrees, DeleteOnAFileNodeRemovesItWithoutAsking) {
    show();
    HTREEITEM notes = static_cast<HTREEITEM>(project->Files.back().FileNode);
    // Selecting the node sets SelectedKind, which decides what the Delete key acts on.
    TreeView_SelectItem(ProjectTree, notes);
    EXPECT_EQ(vesk::SelectedKind, vesk::NodeFile);
    std::vector<WindowInfo> boxes;
    // Delete removes notes.txt from the project and from the tree without any confirming box,
    // leaving only main.c.
    send(ProjectTree, WM_KEYDOWN, VK_DELETE, 0, &boxes);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(project->Files.size(), 1u);
    EXPECT_EQ(project->Files.front().FileName, dir + "\\main.c");
    EXPECT_EQ(find(ProjectTree, vesk::NodeFile, dir + "\\notes.txt"), nullptr);
    EXPECT_TRUE(project->Modified);
}

TEST_F(VeskTrees, FiftyBitmapsAndThreeAssociationsMakeFiftyThreeImages) {
    // The same system icon serves all three associations. Only the count of images and where they
    // land are checked.
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    vesk::associations = {{".doc", "w.exe", icon}, {".xls", "x.exe", icon}, {".pdf", "r.exe", icon}};
    // The 50 fixed bitmaps come first, and each association's icon is appended after them, at 50,
    // 51 and 52. The third, .pdf, therefore gets image 52.
    EXPECT_EQ(vesk::LoadTreeImages(), 1);
    EXPECT_EQ(ImageList_GetImageCount(vesk::TreeImageList()), 53);
    EXPECT_EQ(vesk::associations[2].image, 52);
    project->Docs = {dir + "\\book.pdf"};
    show();
    // A document ending in .pdf takes its association's image, 52.
    HTREEITEM doc = find(ProjectTree, vesk::NodeDoc);
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE;
    tv.hItem = doc;
    TreeView_GetItem(ProjectTree, &tv);
    EXPECT_EQ(tv.iImage, 52);
    // The trees are closed and the list is rebuilt without associations, so later tests see only
    // the fixed 50 images.
    vesk::CloseTrees();
    vesk::associations.clear();
    EXPECT_EQ(vesk::LoadTreeImages(), 1);
}

int picture(HTREEITEM item) {
    // Reads both images of a project-tree item, checks that they are equal, and returns the normal
    // one.
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    TreeView_GetItem(ProjectTree, &tv);
    EXPECT_EQ(tv.iImage, tv.iSelectedImage);
    return tv.iImage;
}

TEST_F(VeskTrees, FileAndFilesPicturesFollowTheMarks) {
    using vesk::TreeImageIndex;
    show();
    auto files = static_cast<HTREEITEM>(project->FilesNode);
    vesk::ProjectFile& main = project->Files.front();
    vesk::ProjectFile& notes = project->Files.back();
    auto mainnode = static_cast<HTREEITEM>(main.FileNode);
    auto notesnode = static_cast<HTREEITEM>(notes.FileNode);
    // Files is expanded, so its expanded picture is the one compared throughout the test.
    TreeView_Expand(ProjectTree, files, TVE_EXPAND);
    EXPECT_EQ(picture(files), TreeImageIndex(vesk::ODIRMAP));

    // Changed, then up to date while Files is expanded.
    notes.Changed = 1;
    // One changed file turns the Files node into the changed kind and picture, and gives that file
    // its own changed picture. Clearing the mark restores both.
    vesk::UpdateFileNodes();
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFilesChanged);
    EXPECT_EQ(picture(files), TreeImageIndex(vesk::MODIRMAP));
    EXPECT_EQ(picture(notesnode), TreeImageIndex(vesk::MCFILEMAP));
    notes.Changed = 0;
    vesk::UpdateFileNodes();
    EXPECT_EQ(picture(files), TreeImageIndex(vesk::ODIRMAP));

    // An expanded file node going out of date: its picture, and what it
    // shows below it read again.
    TreeView_Expand(ProjectTree, mainnode, TVE_EXPAND);
    EXPECT_EQ(picture(mainnode), TreeImageIndex(vesk::OFILEMAP));
    uidriver::writefile(main.FileName, "#include \"other.h\"\nint main(void) { return 0; }\n");
    // main.c is marked out of date while notes.txt is still marked changed. Files takes the
    // out-of-date kind, so out of date wins over changed.
    main.OutOfDate = 1;
    notes.Changed = 1;
    vesk::UpdateFileNodes();
    EXPECT_EQ(picture(mainnode), TreeImageIndex(vesk::COFILEMAP));
    auto deps = static_cast<HTREEITEM>(main.DepsNode);
    // The expanded file going out of date rereads its dependencies at once: the label loses its
    // trailing space and lists the new include.
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, deps), " Dependencies");
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, TreeView_GetChild(ProjectTree, deps)), "\"other.h\"");
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFilesOutOfDate);

    // A deleted file re-checked, then back.
    DeleteFileA(notes.FileName.c_str());
    // Command 1105 rechecks the files on disk. The deleted notes.txt turns into a missing node
    // with its own picture.
    command(1105);
    EXPECT_EQ(vesk::NodeKind(ProjectTree, notesnode), vesk::NodeFileMissing);
    EXPECT_EQ(picture(notesnode), TreeImageIndex(vesk::NOFILEMAP));
    uidriver::writefile(notes.FileName, "back\n");
    notes.Changed = 0;
    // Once the file is written back and its changed mark cleared, a second recheck returns the
    // node to the plain file kind and picture.
    command(1105);
    EXPECT_EQ(vesk::NodeKind(ProjectTree, notesnode), vesk::NodeFile);
    EXPECT_EQ(picture(notesnode), TreeImageIndex(vesk::CFILEMAP));

    // No files at all.
    project->Files.clear();
    // With no files at all, Files falls back to its plain kind.
    vesk::UpdateFileNodes();
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFiles);
}

RECT tiprect(int tip) {
    // Asks tip control number `tip` for its tool on ProjectTree. The tool is looked up by that
    // window and a zero uId, and only its rectangle is returned.
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = ProjectTree;
    SendMessageA(vesk::projecttips[tip], TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool));
    return tool.rect;
}

TEST_F(VeskTrees, TipsFollowTheirNodesInAndOutOfView) {
    show();
    char text[80] = "";
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = ProjectTree;
    tool.lpszText = text;
    // Tip 0 belongs to the root, the project name.
    SendMessageA(vesk::projecttips[0], TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "The Project Name");
    RECT first = tiprect(0);
    EXPECT_FALSE(IsRectEmpty(&first));
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->DirectoryNode), TVE_EXPAND);
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->ToolsNode), TVE_EXPAND);
    // The folder and tools are expanded so the tree is long enough that scrolling to the bottom
    // pushes the root out of view, leaving its tip with an empty rectangle.
    send(ProjectTree, WM_VSCROLL, SB_BOTTOM, 0);
    RECT gone = tiprect(0);
    EXPECT_TRUE(IsRectEmpty(&gone)) << "the root scrolled out of view";
    send(ProjectTree, WM_VSCROLL, SB_TOP, 0);
    RECT back = tiprect(0), row{};
    // Back at the top, the tip must cover the root's whole row; FALSE asks for the full row, not
    // just the label.
    TreeView_GetItemRect(ProjectTree, TreeView_GetRoot(ProjectTree), &row, FALSE);
    EXPECT_TRUE(EqualRect(&back, &row));
}

// A frame made lower hides the last rows of the tree, a frame made higher
// shows them again: their tips follow at once, without a scroll.
TEST_F(VeskTrees, TipsFollowTheRowsThatAResizeOfTheFrameHidesOrShows) {
    // The frame's rectangle is kept so it can be restored at the end. The frame is made 900 high
    // first, so that the last row is in view.
    RECT kept;
    GetWindowRect(frame(), &kept);
    MoveWindow(frame(), kept.left, kept.top, 800, 900, TRUE);
    show();
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(project->ToolsNode), TVE_EXPAND);
    pump();
    const int docs = 9;  // the Documentation node's tip, the last row
    RECT row{};
    *reinterpret_cast<HTREEITEM*>(&row) = static_cast<HTREEITEM>(project->DocsNode);
    ASSERT_TRUE(SendMessageA(ProjectTree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
    RECT shown = tiprect(docs);
    ASSERT_FALSE(IsRectEmpty(&shown)) << "in view in a high frame";
    // The new height is derived from the row's top in the tall frame. For example, a row at 600
    // gives a frame 420 high, low enough to push the Documentation row out of the tree's view.
    MoveWindow(frame(), kept.left, kept.top, 800, row.top / 2 + 120, TRUE);
    pump();
    RECT hidden = tiprect(docs);
    EXPECT_TRUE(IsRectEmpty(&hidden)) << "out of view in a low one";
    // Restoring the height must bring the tip back to exactly the rectangle it had before, with no
    // scrolling in between.
    MoveWindow(frame(), kept.left, kept.top, 800, 900, TRUE);
    pump();
    RECT again = tiprect(docs);
    EXPECT_TRUE(EqualRect(&again, &shown));
    MoveWindow(frame(), kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top, TRUE);
}

TEST_F(VeskTrees, ATipShowsOverItsNodeOnlyWhileTipsAreOn) {
    show();
    HTREEITEM root = TreeView_GetRoot(ProjectTree);
    // The real cursor is moved as well, because a tooltip checks where the cursor actually is. The
    // three moves alternate between y and y+1, so no two successive moves land on the same point.
    for (bool on : {false, true}) {
        vesk::flags.showtips = on;
        POINT at = centre(root);
        POINT screen = at;
        ClientToScreen(ProjectTree, &screen);
        SetCursorPos(screen.x, screen.y);
        for (int i = 0; i < 3; ++i) send(ProjectTree, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y + i % 2));
        // The wait is 5 seconds when the tip is expected and 1.5 seconds when it must stay hidden.
        // The tip is hidden again after each round.
        bool shown = waitfor([] { return IsWindowVisible(vesk::projecttips[0]) != FALSE; }, on ? 5000 : 1500);
        EXPECT_EQ(shown, on);
        ShowWindow(vesk::projecttips[0], SW_HIDE);
    }
    vesk::flags.showtips = true;
}

TEST_F(VeskTrees, ATipsShowNotificationShowsItWithoutActivatingAndItsPopHidesIt) {
    show();
    HWND tip = vesk::projecttips[1];
    ASSERT_FALSE(IsWindowVisible(tip));
    HWND active = GetActiveWindow();
    // TTN_SHOW is sent as if from tip 1. A return of 0 means the tip keeps its own placement.
    NMHDR header{tip, 0, static_cast<UINT>(TTN_SHOW)};
    EXPECT_EQ(SendMessageA(ProjectTree, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 0)
        << "the tip places itself";
    EXPECT_TRUE(IsWindowVisible(tip));
    // Showing the tip must not change which window is active.
    EXPECT_EQ(GetActiveWindow(), active);
    header.code = static_cast<UINT>(TTN_POP);
    SendMessageA(ProjectTree, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(VeskTrees, ThePaneKeepsItsWidthAndFollowsTheFramesHeight) {
    RECT frame0;
    GetWindowRect(frame(), &frame0);
    show();
    RECT client, pane;
    GetClientRect(frame(), &client);
    GetWindowRect(host(), &pane);
    // The pane starts a quarter of the frame's client width wide.
    EXPECT_EQ(pane.right - pane.left, client.right / 4);
    int width = pane.right - pane.left;
    MoveWindow(frame(), frame0.left, frame0.top, 900, 520, TRUE);
    pump();
    GetClientRect(frame(), &client);
    GetWindowRect(host(), &pane);
    // After the resize, the width is unchanged and the height spans the client area between the
    // toolbar and the status bar. For example, a client bottom of 480, a 28-pixel toolbar and a
    // 22-pixel status bar give 458 - 28 = 430.
    EXPECT_EQ(pane.right - pane.left, width);
    int top = vesk::hwndToolbar ? vesk::toolbarheight : 0;
    int bottom = client.bottom - (vesk::hwndStatus ? vesk::statusheight : 0);
    EXPECT_EQ(pane.bottom - pane.top, bottom - top);
    MINMAXINFO info{};
    send(host(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The minimum and maximum tracking heights are equal, so the pane can be dragged only in
    // width, down to 100 pixels.
    EXPECT_EQ(info.ptMinTrackSize.x, 100);
    EXPECT_EQ(info.ptMinTrackSize.y, bottom - top);
    EXPECT_EQ(info.ptMaxTrackSize.y, bottom - top);
    MoveWindow(frame(), frame0.left, frame0.top, frame0.right - frame0.left, frame0.bottom - frame0.top, TRUE);
    pump();
}

TEST_F(VeskTrees, TheToolBrowserRetilesUnderTheTileModes) {
    // Under both tile modes, the browser's first row is " Tools " at level 1, followed by ToolRows
    // at level 2, and the browser fills the client width.
    for (int mode : {1012, 1013}) {
        vesk::tilemode = mode;
        command(1104);
        ASSERT_TRUE(vesk::ToolTree) << mode;
        std::vector<Item> all = items(vesk::ToolTree);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].row, (vesk::TreeRow{vesk::NodeTools, " Tools ", 1}));
        all.erase(all.begin());
        EXPECT_EQ(rows(all), vesk::ToolRows(project, 2));
        RECT client, tools;
        GetClientRect(vesk::hwndClient, &client);
        GetWindowRect(vesk::ToolBrowserHost(), &tools);
        EXPECT_EQ(tools.right - tools.left, client.right) << mode;
        if (mode == 1012) {
            pump();
            Picture::onscreen(vesk::hwndFrame, true).save(work() + "\\tool_browser.png");
        }
        // The trees are closed each round so the next mode builds a fresh browser. Tile mode 1011
        // is set back afterwards.
        vesk::CloseTrees();
    }
    vesk::tilemode = 1011;
}

TEST_F(VeskTrees, TheLinkSetupIsAnEmptyMdiChildTiledWithTheOthers) {
    vesk::tilemode = 1013;
    command(1104);
    // Opened while the tool browser already fills the client area. Under mode 1013 the two windows
    // are then tiled side by side.
    HWND link = vesk::OpenLinkSetup();
    ASSERT_TRUE(link);
    char name[32] = "", title[32] = "";
    GetClassNameA(link, name, sizeof name);
    GetWindowTextA(link, title, sizeof title);
    EXPECT_STREQ(name, "LINKHOST");
    EXPECT_STREQ(title, " Link Setup ");
    EXPECT_EQ(GetParent(link), vesk::hwndClient);
    EXPECT_TRUE(GetWindowLongA(link, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(GetWindow(link, GW_CHILD), nullptr);
    EXPECT_TRUE(vesk::IsTreeHost(link));
    // Tiled side by side with the tool browser, which had the whole width.
    RECT client, tools, setup;
    GetClientRect(vesk::hwndClient, &client);
    GetWindowRect(vesk::ToolBrowserHost(), &tools);
    GetWindowRect(link, &setup);
    // Each window takes half the client width, within a pixel, to allow for an odd width.
    EXPECT_NEAR(setup.right - setup.left, client.right / 2, 1);
    EXPECT_NEAR(tools.right - tools.left, client.right / 2, 1);
    EXPECT_NE(setup.left, tools.left);
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(link), 0);
    vesk::tilemode = 1011;
}

TEST_F(VeskTrees, TwoThousandFilesAndALongNameAreShownAndActedOnWhole) {
    std::string longname = dir + "\\" + std::string(3000, 'x') + ".c";
    // These 2000 files leave Exists unset. The long name, 3000 x's plus .c, is the only one marked
    // as existing.
    for (int i = 0; i < 2000; ++i) {
        vesk::ProjectFile f;
        f.FileName = dir + "\\f" + std::to_string(i) + ".c";
        project->Files.push_back(f);
    }
    vesk::ProjectFile f;
    f.FileName = longname;
    f.Exists = 1;
    project->Files.push_back(f);
    auto start = std::chrono::steady_clock::now();
    show();
    // Building the tree for 2001 added files must take less than 30 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    auto node = static_cast<HTREEITEM>(project->Files.back().FileNode);
    // The label holds the whole long path, not a truncated one.
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, node), longname);
    TreeView_SelectItem(ProjectTree, node);
    send(ProjectTree, WM_KEYDOWN, VK_DELETE, 0);
    // Two files, plus 2000, plus one long one makes 2003. Delete on the long name's node leaves
    // 2002, and the last file is no longer that name.
    EXPECT_EQ(project->Files.size(), 2002u);
    EXPECT_NE(project->Files.back().FileName, longname);
}

}  // namespace
