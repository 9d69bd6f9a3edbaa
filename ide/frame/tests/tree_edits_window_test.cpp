// The project tree's edits in the test program's process: labels edited in
// place, Delete and Remove, files dropped from the shell, listed files
// deleted, folders and path lists read again, the directory chooser and the
// documents, each checked in the project record and in the tree.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "ide/frame/project_trees.h"
#include "ide/frame/tree_edit_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/project.h"
#include "ide/project/tree_layout.h"
#include "ide/project/tree_pictures.h"
#include "test_files.h"
#include "tree_fixture.h"
#include "ui_driver.h"
#include "window_fixture.h"

namespace vesk {
// The pop-up hook is declared here so the fixture can replace it with a recorder instead of
// showing a menu.
extern BOOL (*trackpopup)(HMENU menu, int x, int y, HWND owner);
}

namespace {

using namespace windowtest;
using namespace treetest;
using vesk::ProjectTree;

// Menus handed to the pop-up hook since last cleared. These are globals because the replacement
// hook is a captureless lambda and cannot reach fixture members.
std::vector<HMENU> menus;
// Paths given to the replacement shelldelete, in call order, whether or not the delete went ahead.
std::vector<std::string> deleted;
// When true, the replacement shelldelete records the path but deletes nothing and reports failure.
bool deleteaborted = false;

// The text is taken by value and lowered in place by CharLowerBuffA, matching the lower-case paths
// the project stores for dropped, chosen or deleted files.
std::string lowerpath(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::string currentdir() {
    char here[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof here, here);
    return here;
}

// A drop of these names as the shell hands it over.
HDROP makedrop(const std::vector<std::string>& names) {
    // Room for the DROPFILES header, each name with its terminator, and one more zero ending the
    // list. Example: names "a" and "bc" need sizeof(DROPFILES) + 2 + 3 + 1 bytes.
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& n : names) size += n.size() + 1;
    // GHND zero-fills, so fWide is FALSE (ANSI names), the point fields are zero, and the closing
    // double zero needs no explicit write.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the offset from the header's start to the first name, which here follows the
    // header directly.
    drop->pFiles = sizeof(DROPFILES);
    char* at = reinterpret_cast<char*>(drop + 1);
    for (const std::string& n : names) {
        std::memcpy(at, n.c_str(), n.size() + 1);
        at += n.size() + 1;
    }
    GlobalUnlock(memory);
    // The global handle is passed as the HDROP itself, as the shell hands a drop over.
    return static_cast<HDROP>(memory);
}

// Shift or Ctrl held (or neither) for the clicks that follow.
void hold(int virtualkey) {
    // The whole keyboard state is read so only Shift and Ctrl change. Both are cleared, and the
    // chosen key, if nonzero, gets its pressed bit; the tree then sees that state when it checks
    // keys during the following clicks.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    if (virtualkey) keys[virtualkey] = 0x80;
    SetKeyboardState(keys);
}

class VeskTreeEdits : public WindowTest {
protected:
    vesk::ProjectRecord* project = nullptr;
    std::string dir, before;
    // The real shelldelete is kept here in SetUp and restored in TearDown, since the replacement
    // stays installed for the whole test.
    bool (*keptdelete)(HWND, const std::string&) = nullptr;

    void SetUp() override {
        // Tests change the current directory, so it is saved here and restored in TearDown.
        before = currentdir();
        dir = work() + "\\edits";
        std::error_code ec;
        // The error_code overload keeps a missing folder from throwing.
        std::filesystem::remove_all(dir, ec);  // what an earlier run left
        CreateDirectoryA(dir.c_str(), nullptr);
        CreateDirectoryA((dir + "\\sub").c_str(), nullptr);
        uidriver::writefile(dir + "\\main.c", "int main(void) { return 0; }\n");
        uidriver::writefile(dir + "\\notes.txt", "notes\n");
        uidriver::writefile(dir + "\\sub\\prog.h11", "");
        uidriver::writefile(dir + "\\sub\\table.o", "");
        project = vesk::NewProjectRecord();
        project->Flags |= vesk::REAL_PROJECT;
        project->Name = "edits";
        project->ExecName = "edits.h11";
        project->Directory = dir;
        // The include path points at sub, so the tree lists one include folder holding prog.h11
        // and table.o.
        project->IncPath = dir + "\\sub";
        project->Defines = {"DEBUG=1"};
        for (const char* name : {"main.c", "notes.txt"}) {
            vesk::ProjectFile f;
            f.FileName = dir + "\\" + name;
            f.Exists = 1;
            project->Files.push_back(f);
        }
        // main.c gets its own two defines, which the tests edit separately from the project's.
        project->Files.front().Defines = {"A=1", "B=2"};
        vesk::set_current_project(project);
        menus.clear();
        // Returning FALSE means no menu command is chosen. Tests send the command themselves
        // through popup(), after the menu has been recorded.
        vesk::trackpopup = [](HMENU menu, int, int, HWND) -> BOOL {
            menus.push_back(menu);
            return FALSE;
        };
        deleted.clear();
        deleteaborted = false;
        keptdelete = vesk::shelldelete;
        // Deletes only when not aborted, so tests can check both the relisting and the lack of it.
        vesk::shelldelete = [](HWND, const std::string& file) {
            deleted.push_back(file);
            if (deleteaborted) return false;
            DeleteFileA(file.c_str());
            return true;
        };
        // Command 1103 is what makes ProjectTree non-null here; the ASSERT stops the test if the
        // tree did not open.
        command(1103);
        ASSERT_TRUE(ProjectTree);
        // Modified is cleared after the tree opens, so each test sees only the changes its own
        // steps make.
        project->Modified = 0;
        answered();
    }
    void TearDown() override {
        // Any held key is released first, so a failed test cannot leave Shift or Ctrl held for the
        // next.
        hold(0);
        vesk::shelldelete = keptdelete;
        // The trees are closed while the project still exists, and the default project is made
        // current before the record is freed.
        vesk::CloseTrees();
        vesk::set_current_project(&vesk::default_project());
        vesk::FreeProject(project);
        SetCurrentDirectoryA(before.c_str());
        pump();
        answered();
    }

    HWND host() { return GetParent(ProjectTree); }
    // The mouse is moved to the middle of the item's text so the tree's hit test finds that item.
    // Then the NM_RCLICK notification the tree would send is delivered to its parent.
    void rightclick(HTREEITEM item, std::vector<WindowInfo>* boxes = nullptr) {
        TreeView_EnsureVisible(ProjectTree, item);
        RECT r{};
        TreeView_GetItemRect(ProjectTree, item, &r, TRUE);
        send(ProjectTree, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
        // The same id, 11111, goes in the header and in wParam.
        NMHDR header{ProjectTree, 11111, static_cast<UINT>(NM_RCLICK)};
        send(host(), WM_NOTIFY, 11111, reinterpret_cast<LPARAM>(&header), boxes);
    }
    // The pop-up command on a node, as its menu would send it.
    std::vector<WindowInfo> popup(HTREEITEM item, int id) {
        std::vector<WindowInfo> boxes;
        rightclick(item, &boxes);
        send(host(), WM_COMMAND, id, 0, &boxes);
        return boxes;
    }
    std::vector<WindowInfo> editlabel(HTREEITEM item, const std::string& text) {
        std::vector<WindowInfo> boxes;
        TreeView_EnsureVisible(ProjectTree, item);
        // TVM_EDITLABELA returns the label's edit control, or null when the tree refuses the edit,
        // and then the test records a failure.
        auto edit = reinterpret_cast<HWND>(send(ProjectTree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)));
        EXPECT_TRUE(edit) << text;
        if (!edit) return boxes;
        SetWindowTextA(edit, text.c_str());
        // FALSE ends the edit keeping the text, so the tree's end-of-edit notification carries the
        // new label; boxes raised meanwhile are collected.
        send(ProjectTree, TVM_ENDEDITLABELNOW, FALSE, 0, &boxes);
        return boxes;
    }
    // Direct children only, in the tree's own order.
    std::vector<std::string> labelsbelow(HTREEITEM node) {
        std::vector<std::string> out;
        for (HTREEITEM c = TreeView_GetChild(ProjectTree, node); c; c = TreeView_GetNextSibling(ProjectTree, c))
            out.push_back(vesk::NodeLabel(ProjectTree, c));
        return out;
    }
    // Sorted for folder listings, where only the set of names is checked, not their order.
    std::vector<std::string> sortedbelow(HTREEITEM node) {
        std::vector<std::string> out = labelsbelow(node);
        std::sort(out.begin(), out.end());
        return out;
    }
    int picture(HTREEITEM item) {
        TVITEMA tv{};
        tv.mask = TVIF_IMAGE;
        tv.hItem = item;
        TreeView_GetItem(ProjectTree, &tv);
        return tv.iImage;
    }
    HTREEITEM filesnode() { return static_cast<HTREEITEM>(project->FilesNode); }
    // The name is matched against the full path dir\name. With no match, a failure is recorded and
    // the first file is returned so the caller still has a reference.
    vesk::ProjectFile& file(const std::string& name) {
        for (vesk::ProjectFile& f : project->Files)
            if (f.FileName == dir + "\\" + name) return f;
        ADD_FAILURE() << name;
        return project->Files.front();
    }
};

TEST_F(VeskTreeEdits, LabelEditsChangeTheProjectAndShowTheNewText) {
    HTREEITEM root = TreeView_GetRoot(ProjectTree);
    // Renaming the root raises no box.
    EXPECT_TRUE(editlabel(root, "renamed").empty());
    EXPECT_EQ(project->Name, "renamed");
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, root), "renamed");
    EXPECT_TRUE(project->Modified);

    auto exec = static_cast<HTREEITEM>(project->ExecNode);
    editlabel(exec, "out.h11");
    EXPECT_EQ(project->ExecName, "out.h11");
    EXPECT_EQ(vesk::linksettings(*project).OutputFile, "out.h11") << "the linker writes what the node names";
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, exec), "out.h11");

    // A project define: emptied, it stays; changed, its owner is stamped.
    auto defines = static_cast<HTREEITEM>(project->DefinesNode);
    TreeView_Expand(ProjectTree, defines, TVE_EXPAND);
    HTREEITEM define = TreeView_GetChild(ProjectTree, defines);
    project->Modified = 0;
    // An emptied label is refused. The define, its label and the unstamped " Defines " heading all
    // stay, and the project stays unmodified.
    editlabel(define, "");
    EXPECT_EQ(project->Defines, std::vector<std::string>{"DEBUG=1"});
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, define), "DEBUG=1");
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, defines), " Defines ");
    EXPECT_FALSE(project->Modified);
    // A real change stamps DefsChanged, and the heading becomes DefinesLabel of that stamp, which
    // starts " Defines (".
    editlabel(define, "DEBUG=2");
    EXPECT_EQ(project->Defines, std::vector<std::string>{"DEBUG=2"});
    EXPECT_NE(project->DefsChanged, 0u);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, defines), vesk::DefinesLabel(project->DefsChanged));
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, defines).rfind(" Defines (", 0), 0u);
    EXPECT_TRUE(project->Modified);

    // A file's second define: the file's list and stamp, not the project's.
    vesk::ProjectFile& main = file("main.c");
    // The project's stamp is saved and reset to 0, so a file edit that leaves it at 0 shows the
    // stamp went to the file. The file's stamp is no earlier than the saved one.
    std::uint32_t stamped = project->DefsChanged;
    project->DefsChanged = 0;
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(main.FileNode), TVE_EXPAND);
    auto filedefines = static_cast<HTREEITEM>(main.DefinesNode);
    TreeView_Expand(ProjectTree, filedefines, TVE_EXPAND);
    // The second child of the file's Defines node is B=2.
    editlabel(TreeView_GetNextSibling(ProjectTree, TreeView_GetChild(ProjectTree, filedefines)), "B=3");
    EXPECT_EQ(main.Defines, (std::vector<std::string>{"A=1", "B=3"}));
    EXPECT_GE(main.DefsChanged, stamped);
    EXPECT_EQ(project->DefsChanged, 0u);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, filedefines), vesk::DefinesLabel(main.DefsChanged));

    // The directory: one that exists becomes current and is listed; one
    // the user does not create leaves the node as it was.
    auto directory = static_cast<HTREEITEM>(project->DirectoryNode);
    // Typed with SUB in capitals, it is stored lower-cased, made current, and its contents listed
    // below the node.
    editlabel(directory, dir + "\\SUB");
    EXPECT_EQ(project->Directory, lowerpath(dir + "\\sub"));
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, directory), project->Directory);
    EXPECT_EQ(sortedbelow(directory), (std::vector<std::string>{"prog.h11", "table.o"}));
    EXPECT_EQ(lowerpath(currentdir()), project->Directory);
    // The question raised for a missing directory is recorded. The directory is not created and
    // the project keeps the earlier one.
    std::vector<WindowInfo> boxes = editlabel(directory, dir + "\\nothere");
    EXPECT_TRUE(said(boxes, " does not Exist. Create it ? "));
    EXPECT_EQ(project->Directory, lowerpath(dir + "\\sub"));
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, directory), project->Directory);
    EXPECT_EQ(GetFileAttributesA((dir + "\\nothere").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(VeskTreeEdits, DefinesDialogsFromTheTreeShowTheNewListAndTheOwnersTime) {
    // This local push sends BN_CLICKED with the control's handle in lParam, as the button itself
    // does.
    auto push = [](HWND d, int id) {
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
    };
    // The project's Defines node, by a right click: a define added.
    auto defines = static_cast<HTREEITEM>(project->DefinesNode);
    // A right click on the project's Defines node opens the #defines dialog directly.
    ASSERT_TRUE(dialog("#defines", [&] { rightclick(defines); },
                       [&](HWND d) {
                           SetDlgItemTextA(d, 356, "FAST");
                           push(d, 430);
                           push(d, 100);
                       }));
    EXPECT_EQ(project->Defines, (std::vector<std::string>{"DEBUG=1", "FAST"}));
    EXPECT_EQ(labelsbelow(defines), project->Defines);
    EXPECT_NE(project->DefsChanged, 0u);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, defines), vesk::DefinesLabel(project->DefsChanged));
    EXPECT_TRUE(project->Modified);

    // A file's list through "&Defines" of its pop-up: the first removed.
    vesk::ProjectFile& main = file("main.c");
    auto filedefines = static_cast<HTREEITEM>(main.DefinesNode);
    std::uint32_t projecttime = project->DefsChanged;
    // Pop-up command 1936 on the file's node opens the same dialog for that file's list.
    ASSERT_TRUE(dialog("#defines", [&] { popup(static_cast<HTREEITEM>(main.FileNode), 1936); },
                       [&](HWND d) {
                           SendDlgItemMessageA(d, 433, LB_SETCURSEL, 0, 0);
                           SendMessageA(d, WM_COMMAND, MAKEWPARAM(433, LBN_SELCHANGE), 0);
                           push(d, 432);
                           push(d, 100);
                       }));
    EXPECT_EQ(main.Defines, std::vector<std::string>{"B=2"});
    EXPECT_EQ(labelsbelow(filedefines), main.Defines);
    // The rebuilt children are define nodes again, not just matching labels.
    EXPECT_EQ(vesk::NodeKind(ProjectTree, TreeView_GetChild(ProjectTree, filedefines)), vesk::NodeDefine);
    EXPECT_NE(main.DefsChanged, 0u);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, filedefines), vesk::DefinesLabel(main.DefsChanged));
    // A file's edit leaves the project's stamp untouched.
    EXPECT_EQ(project->DefsChanged, projecttime);

    // The file's own Defines node, cancelled: nothing changes.
    project->Modified = 0;
    // The file node is expanded so its Defines node can be scrolled into view and clicked.
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(main.FileNode), TVE_EXPAND);
    ASSERT_TRUE(dialog("#defines", [&] { rightclick(filedefines); },
                       [&](HWND d) {
                           SetDlgItemTextA(d, 356, "LOST");
                           push(d, 430);
                           push(d, 101);
                       }));
    EXPECT_EQ(main.Defines, std::vector<std::string>{"B=2"});
    EXPECT_EQ(labelsbelow(filedefines), main.Defines);
    EXPECT_FALSE(project->Modified);

    // The project's list emptied: no define is left in the tree either.
    ASSERT_TRUE(dialog("#defines", [&] { rightclick(defines); },
                       [&](HWND d) {
                           // Removing index 0 twice empties the two-line list DEBUG=1, FAST.
                           for (int i = 0; i < 2; ++i) {
                               SendDlgItemMessageA(d, 433, LB_SETCURSEL, 0, 0);
                               SendMessageA(d, WM_COMMAND, MAKEWPARAM(433, LBN_SELCHANGE), 0);
                               push(d, 432);
                           }
                           push(d, 100);
                       }));
    EXPECT_TRUE(project->Defines.empty());
    EXPECT_TRUE(labelsbelow(defines).empty());
    // Emptying the list raised no error box.
    for (const WindowInfo& b : answered()) EXPECT_NE(b.title, "Error") << b.message;
}

TEST_F(VeskTreeEdits, RemoveTakesFilesAndDocumentsOutOfTheProject) {
    // A project file by its pop-up's Remove: record and node go, no question.
    vesk::ProjectFile& notes = file("notes.txt");
    // Command 1903 on a project file removes it without asking; the shelldelete recorder must stay
    // unused.
    std::vector<WindowInfo> boxes = popup(static_cast<HTREEITEM>(notes.FileNode), 1903);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(project->Files.size(), 1u);
    EXPECT_EQ(labelsbelow(filesnode()), std::vector<std::string>{dir + "\\main.c"});
    EXPECT_TRUE(deleted.empty()) << "a project file is never deleted from the disk";
    EXPECT_TRUE(project->Modified);

    // Mark on the last one turns the Files node to its changed state.
    popup(static_cast<HTREEITEM>(project->Files.front().FileNode), 1905);
    EXPECT_TRUE(project->Files.front().Changed);
    EXPECT_EQ(vesk::NodeKind(ProjectTree, filesnode()), vesk::NodeFilesChanged);
}

TEST_F(VeskTreeEdits, TouchAndMarkShowInTheFileNodes) {
    vesk::ProjectFile& main = file("main.c");
    vesk::ProjectFile& notes = file("notes.txt");
    FILETIME old{};
    HANDLE h = CreateFileA(main.FileName.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The write time is set to old before the touch, so the touch must leave it different.
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
    // Command 1904 touches the file; the file and the Files node both take their out-of-date
    // kinds.
    popup(static_cast<HTREEITEM>(main.FileNode), 1904);
    EXPECT_TRUE(main.OutOfDate);
    EXPECT_EQ(vesk::NodeKind(ProjectTree, static_cast<HTREEITEM>(main.FileNode)), vesk::NodeFileOutOfDate);
    EXPECT_EQ(vesk::NodeKind(ProjectTree, filesnode()), vesk::NodeFilesOutOfDate);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(main.FileName.c_str(), GetFileExInfoStandard, &data);
    EXPECT_NE(CompareFileTime(&data.ftLastWriteTime, &old), 0) << "the file's time is now";

    // Mark All from the Files node's pop-up: every file changed.
    popup(filesnode(), 1919);
    EXPECT_TRUE(main.Changed && notes.Changed);
    EXPECT_EQ(vesk::NodeKind(ProjectTree, static_cast<HTREEITEM>(notes.FileNode)), vesk::NodeFileChanged);
    // Touching a file that is gone says so.
    DeleteFileA(notes.FileName.c_str());
    // Touching a deleted file raises a box naming its full path.
    EXPECT_TRUE(said(popup(static_cast<HTREEITEM>(notes.FileNode), 1904), "Can't Touch File: " + notes.FileName));
}

TEST_F(VeskTreeEdits, RemovingTheLastDocumentClosesTheBook) {
    // The tree is closed and reopened so it is built with the two documents present.
    vesk::CloseTrees();
    project->Docs = {dir + "\\a.doc", dir + "\\b.doc"};
    command(1103);
    auto docs = static_cast<HTREEITEM>(project->DocsNode);
    TreeView_Expand(ProjectTree, docs, TVE_EXPAND);
    // With documents present the Docs node shows one picture, kept after the first removal and
    // changed only when the last document goes.
    EXPECT_EQ(picture(docs), vesk::TreeImageIndex(vesk::ODBOOKMAP));
    popup(find(ProjectTree, vesk::NodeDoc, dir + "\\a.doc"), 1903);
    EXPECT_EQ(project->Docs, std::vector<std::string>{dir + "\\b.doc"});
    EXPECT_EQ(picture(docs), vesk::TreeImageIndex(vesk::ODBOOKMAP));
    popup(find(ProjectTree, vesk::NodeDoc, dir + "\\b.doc"), 1903);
    EXPECT_TRUE(project->Docs.empty());
    EXPECT_TRUE(labelsbelow(docs).empty());
    EXPECT_EQ(picture(docs), vesk::TreeImageIndex(vesk::SBOOKMAP));
    // Removing documents never deletes files from disk.
    EXPECT_TRUE(deleted.empty());
}

TEST_F(VeskTreeEdits, DeleteOnAListedFileListsItsFolderAgain) {
    auto directory = static_cast<HTREEITEM>(project->DirectoryNode);
    TreeView_Expand(ProjectTree, directory, TVE_EXPAND);
    HTREEITEM sub = find(ProjectTree, vesk::NodeFolder, "sub");
    TreeView_Expand(ProjectTree, sub, TVE_EXPAND);

    // Aborted: nothing is listed again.
    deleteaborted = true;
    uidriver::writefile(dir + "\\late.txt", "");
    popup(find(ProjectTree, vesk::NodeDirFile, "notes.txt"), 1903);
    // The path handed to shelldelete is lower-cased.
    EXPECT_EQ(deleted, std::vector<std::string>{lowerpath(dir + "\\notes.txt")});
    EXPECT_EQ(find(ProjectTree, vesk::NodeDirFile, "late.txt"), nullptr);

    // Below the project directory: listed again, and the project's files
    // checked again (notes.txt is a project file).
    deleteaborted = false;
    deleted.clear();
    popup(find(ProjectTree, vesk::NodeDirFile, "notes.txt"), 1903);
    EXPECT_EQ(deleted, std::vector<std::string>{lowerpath(dir + "\\notes.txt")});
    EXPECT_EQ(find(ProjectTree, vesk::NodeDirFile, "notes.txt"), nullptr);
    EXPECT_TRUE(find(ProjectTree, vesk::NodeDirFile, "late.txt"));
    // Listing again also checks the project files, and notes.txt's node turns to its missing kind.
    EXPECT_EQ(vesk::NodeKind(ProjectTree, static_cast<HTREEITEM>(file("notes.txt").FileNode)), vesk::NodeFileMissing);

    // Below an include path: the include folders listed again.
    auto incpaths = static_cast<HTREEITEM>(project->IncPathNode);
    TreeView_Expand(ProjectTree, incpaths, TVE_EXPAND);
    HTREEITEM folder = TreeView_GetChild(ProjectTree, incpaths);
    TreeView_Expand(ProjectTree, folder, TVE_EXPAND);
    deleted.clear();
    HTREEITEM table = nullptr;
    // The file is found by label within the include folder, since the name table.o appears only
    // there.
    for (HTREEITEM c = TreeView_GetChild(ProjectTree, folder); c; c = TreeView_GetNextSibling(ProjectTree, c))
        if (vesk::NodeLabel(ProjectTree, c) == "table.o") table = c;
    ASSERT_TRUE(table);
    menus.clear();
    popup(table, 1903);
    // The recorder shows which pop-up the file's node got: contextmenus[4].
    EXPECT_EQ(menus, std::vector<HMENU>{vesk::contextmenus[4]}) << "an object file's menu";
    EXPECT_EQ(deleted, std::vector<std::string>{lowerpath(dir + "\\sub\\table.o")});
    // Only prog.h11 remains under the include folder after the delete.
    EXPECT_EQ(labelsbelow(TreeView_GetChild(ProjectTree, incpaths)), std::vector<std::string>{"prog.h11"});
}

TEST_F(VeskTreeEdits, DroppedFilesComeInDropOrderInLowerCase) {
    uidriver::writefile(dir + "\\drop1.c", "int one;\n");
    uidriver::writefile(dir + "\\drop2.s", " nop\n");
    std::vector<WindowInfo> boxes;
    // DROP1.C is in capitals and notes.txt is already a project file, so the drop exercises case
    // folding and the duplicate check together.
    send(ProjectTree, WM_DROPFILES,
         reinterpret_cast<WPARAM>(makedrop({dir + "\\DROP1.C", dir + "\\notes.txt", dir + "\\drop2.s"})), 0, &boxes);
    ASSERT_EQ(boxes.size(), 1u);
    // One box, for the duplicate alone; the two new files raise none.
    EXPECT_EQ(boxes[0].message, dir + "\\notes.txt Already in Project");
    std::vector<std::string> names;
    for (const vesk::ProjectFile& f : project->Files) names.push_back(f.FileName);
    std::string ldir = lowerpath(dir);
    // Files already held keep their case; dropped ones are stored lower-cased, in drop order after
    // the existing two.
    const std::vector<std::string> shown{dir + "\\main.c", dir + "\\notes.txt", ldir + "\\drop1.c", ldir + "\\drop2.s"};
    EXPECT_EQ(labelsbelow(filesnode()), shown);
    EXPECT_EQ(names, shown) << "the order stored is the order shown";
    // std::next reaches the third file, which is the first one dropped.
    const vesk::ProjectFile& drop1 = *std::next(project->Files.begin(), 2);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, static_cast<HTREEITEM>(drop1.FileNode)), drop1.FileName);
    // Each added file gets its own subtree, its dependencies node placed under its file node.
    EXPECT_EQ(TreeView_GetParent(ProjectTree, static_cast<HTREEITEM>(drop1.DepsNode)), drop1.FileNode);
    EXPECT_TRUE(project->Modified);

    // A directory: cancelled, nothing; agreed, only what is not held yet.
    project->Files.front().FileName = lowerpath(dir + "\\sub\\table.o");
    boxes.clear();
    // The first directory drop asks its question, and it is answered so nothing is added; the
    // count stays at 4.
    send(ProjectTree, WM_DROPFILES, reinterpret_cast<WPARAM>(makedrop({dir + "\\sub"})), 0, &boxes);
    EXPECT_TRUE(said(boxes, "Add All Files from " + dir + "\\sub"));
    EXPECT_EQ(project->Files.size(), 4u);
    // The second drop is answered by posting IDOK, which adds only prog.h11, since table.o is
    // held.
    ASSERT_TRUE(dialog("Add Directory",
                       [&] { send(ProjectTree, WM_DROPFILES, reinterpret_cast<WPARAM>(makedrop({dir + "\\sub"})), 0); },
                       [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }));
    names.clear();
    for (const vesk::ProjectFile& f : project->Files) names.push_back(f.FileName);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(names.back(), ldir + "\\sub\\prog.h11");
    EXPECT_EQ(std::count(names.begin(), names.end(), ldir + "\\sub\\table.o"), 1);

    // The tool browser takes no drops.
    command(1104);
    ASSERT_TRUE(vesk::ToolTree);
    send(vesk::ToolTree, WM_DROPFILES, reinterpret_cast<WPARAM>(makedrop({dir + "\\main.c"})), 0);
    EXPECT_EQ(project->Files.size(), 5u);
}

TEST_F(VeskTreeEdits, FoldersAndPathsAreListedAgainAndTheDirectoryChosen) {
    auto directory = static_cast<HTREEITEM>(project->DirectoryNode);
    auto incpaths = static_cast<HTREEITEM>(project->IncPathNode);
    HTREEITEM sub = find(ProjectTree, vesk::NodeFolder, "sub");
    uidriver::writefile(dir + "\\sub\\new.h", "");
    uidriver::writefile(dir + "\\top.c", "");

    // Ctrl and a right click: the folder alone, read again.
    hold(VK_CONTROL);
    menus.clear();
    rightclick(sub);
    EXPECT_TRUE(menus.empty());
    EXPECT_EQ(sortedbelow(sub), (std::vector<std::string>{"new.h", "prog.h11", "table.o"}));
    // Only sub was read again, so top.c written in the project directory is not listed yet.
    EXPECT_EQ(find(ProjectTree, vesk::NodeDirFile, "top.c"), nullptr);
    // and on the project directory, all of it.
    rightclick(directory);
    EXPECT_TRUE(find(ProjectTree, vesk::NodeDirFile, "top.c"));
    // Listing again with Ctrl does not mark the project modified.
    EXPECT_FALSE(project->Modified);
    hold(0);

    // Refresh of the include paths: listed again, the project modified.
    popup(incpaths, 1301);
    HTREEITEM folder = TreeView_GetChild(ProjectTree, incpaths);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, folder), dir + "\\sub");
    EXPECT_EQ(sortedbelow(folder), (std::vector<std::string>{"new.h", "prog.h11", "table.o"}));
    EXPECT_TRUE(project->Modified);

    // Shift: the path editor; cancelled, nothing changes.
    project->Modified = 0;
    // Shift and a right click open the Include Path Editor, recorded among the boxes; closing it
    // leaves the path and flag as they were.
    hold(VK_SHIFT);
    std::vector<WindowInfo> boxes;
    rightclick(incpaths, &boxes);
    hold(0);
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [](const WindowInfo& b) { return b.title == "Include Path Editor"; }));
    EXPECT_EQ(project->IncPath, dir + "\\sub");
    EXPECT_FALSE(project->Modified);

    // The directory chooser cancelled still takes the current directory.
    SetCurrentDirectoryA((dir + "\\sub").c_str());
    // Command 1302's chooser, dismissed, still takes the current directory set just before,
    // lower-cased.
    popup(directory, 1302);
    EXPECT_EQ(project->Directory, lowerpath(dir + "\\sub"));
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, directory), project->Directory);
    EXPECT_EQ(sortedbelow(directory), (std::vector<std::string>{"new.h", "prog.h11", "table.o"}));
    EXPECT_TRUE(project->Modified);
}

TEST_F(VeskTreeEdits, DocumentsAddedBelowTheirOwner) {
    uidriver::writefile(dir + "\\guide.doc", "");
    // The project's Documentation: its pop-up's Add Doc.
    auto docs = static_cast<HTREEITEM>(project->DocsNode);
    // The answer is given in capitals, to check that the stored path is lower-cased.
    uidriver::answerfilewith(dir + "\\GUIDE.DOC");
    popup(docs, 1937);
    std::string guide = lowerpath(dir + "\\guide.doc");
    EXPECT_EQ(project->Docs, std::vector<std::string>{guide});
    EXPECT_EQ(labelsbelow(docs), std::vector<std::string>{guide});
    EXPECT_EQ(vesk::NodeKind(ProjectTree, TreeView_GetChild(ProjectTree, docs)), vesk::NodeDoc);
    EXPECT_TRUE(project->Modified);
    uidriver::answerfilewith(dir + "\\guide.doc");
    // The same file a second time is refused with a box naming the stored lower-case path, and the
    // list keeps one entry.
    EXPECT_TRUE(said(popup(docs, 1937), "File: " + guide + " Already in Project"));
    EXPECT_EQ(project->Docs.size(), 1u);

    // A file's Documentation.
    vesk::ProjectFile& main = file("main.c");
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(main.FileNode), TVE_EXPAND);
    uidriver::answerfilewith(dir + "\\guide.doc");
    // The same command on a file's Docs node adds the document to that file's list instead of the
    // project's.
    popup(static_cast<HTREEITEM>(main.DocsNode), 1937);
    EXPECT_EQ(main.Docs, std::vector<std::string>{guide});
    EXPECT_EQ(labelsbelow(static_cast<HTREEITEM>(main.DocsNode)), std::vector<std::string>{guide});
}

}  // namespace
