// The project tree's edits: in-place labels, Delete, dropped files, the
// documents, listed files deleted through the shell, folders and path lists
// listed again, the directory and path choosers, and the pop-up commands
// that act on a node's file.
#include "ide/frame/link_window.h"
#include "ide/frame/tree_edit_window.h"

#include <commdlg.h>

#include <cstring>
#include <ctime>

#include "ide/frame/document_files.h"
#include "ide/frame/document_window.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/tool_dialogs_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_run.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/tree_edits.h"
#include "ide/project/tree_layout.h"
#include "ide/project/tree_pictures.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

// SHFileOperation's pFrom is a list ended by a double NUL, which the appended '\0' and the
// string's own terminator give. FOF_ALLOWUNDO lets the shell keep the file for undo, and the
// result is taken from fAnyOperationsAborted, so a delete the user cancels returns false.
bool (*shelldelete)(HWND owner, const std::string& file) = [](HWND owner, const std::string& file) {
    std::string names = file + '\0';  // the string's own NUL ends the list
    SHFILEOPSTRUCTA op{};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = names.c_str();
    op.fFlags = FOF_ALLOWUNDO;
    SHFileOperationA(&op);
    return !op.fAnyOperationsAborted;
};

namespace {

// The four kinds a project file's node can take, whatever state its picture shows.
bool isfilenode(int kind) {
    return kind == NodeFile || kind == NodeFileOutOfDate || kind == NodeFileMissing || kind == NodeFileChanged;
}

// A root node is level 1 and each ancestor adds one; a node directly under a root is level 2.
std::uint32_t levelof(HWND tree, HTREEITEM node) {
    std::uint32_t level = 1;
    for (HTREEITEM p = TreeView_GetParent(tree, node); p; p = TreeView_GetParent(tree, p)) ++level;
    return level;
}

// The first project file whose FileName equals the name exactly; null without a project.
ProjectFile* namedfile(const std::string& name) {
    if (ProjectRecord* p = real_project())
        for (ProjectFile& f : p->Files)
            if (f.FileName == name) return &f;
    return nullptr;
}

// With length -1 the size counts the terminating NUL, so the resize trims the string to its text;
// a failed conversion yields an empty string.
std::string narrow(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 1, '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// A define's new text: its place among its siblings names it in the list
// of its owner, a file when its parent is a file's Defines node.
void editdefine(HWND tree, HTREEITEM item, const std::string& text) {
    if (text.empty()) return;
    HTREEITEM parent = TreeView_GetParent(tree, item);
    std::size_t position = 0;
    for (HTREEITEM s = TreeView_GetPrevSibling(tree, item); s; s = TreeView_GetPrevSibling(tree, s)) ++position;
    ProjectFile* file = nullptr;
    if (NodeKind(tree, parent) == NodeFileDefines) {
        file = namedfile(NodeLabel(tree, TreeView_GetParent(tree, parent)));
        if (!file) return;
    }
    std::string label = EditDefine(file, position, text, std::time(nullptr));
    if (label.empty()) return;
    SetNodeLabel(tree, item, text);
    SetNodeLabel(tree, parent, label);
}

// The defines dialog of a file (null: the project) over its Defines node.
void editdefines(HWND tree, ProjectFile* file, HTREEITEM node) {
    const ProjectRecord* p = real_project();
    if (!p) return;
    if (EditDefines(file) && node) {
        std::uint32_t level = levelof(tree, node) + 1;
        DeleteChildren(tree, node);
        for (const std::string& define : file ? file->Defines : p->Defines) InsertNode(tree, define, node, level, NodeDefine);
    }
    if (node) SetNodeLabel(tree, node, DefinesLabel(file ? file->DefsChanged : p->DefsChanged));
}

// The listing of the project directory again, then the files re-checked.
void relistdirectory() {
    UpdateDirectory(nullptr);
    CheckProjectFiles();
}

// The children are rebuilt at level 3 with the wait cursor and a status message shown while the
// folders are listed.
void listpaths(HWND tree, HTREEITEM node, int kind, const std::string& list) {
    DeleteChildren(tree, node);
    WaitCursorOn();
    SetLeftStatus(kind == NodeObjPaths ? "Updating Object Directories. Please Wait ...."
                                       : "Updating Include Directories. Please Wait ....");
    // An empty list has no folders (no stray empty node at the second level).
    InsertRowsBelow(tree, node, PathFolderRows(list, 3, static_cast<std::uint16_t>(kind)), 3);
    SetLeftStatus(nullptr);
    WaitCursorOff();
}

// The shell's delete of a listed file (or the program, or an object), then
// the listing that showed it read again.
void deletelistedfile(HWND tree) {
    if (!shelldelete(tree, NodeText)) return;
    for (HTREEITEM a = TreeView_GetParent(tree, PopupItem); a; a = TreeView_GetParent(tree, a)) {
        int kind = NodeKind(tree, a);
        if (kind == NodeDirectory) return relistdirectory();
        if (kind == NodeIncPaths || kind == NodeObjPaths) {
            if (const ProjectRecord* p = current_project())
                listpaths(tree, a, kind, kind == NodeIncPaths ? p->IncPath : p->ObjPath);
            return;
        }
    }
}

// In the project tree the Files node's child with the same label goes first; the record is then
// removed, and UpdateFileNodes brings the other nodes into line.
void removefilenode(HWND tree) {
    ProjectRecord* p = real_project();
    if (!p) return;
    if (tree == ProjectTree && p->FilesNode)
        for (auto c = TreeView_GetChild(tree, static_cast<HTREEITEM>(p->FilesNode)); c; c = TreeView_GetNextSibling(tree, c))
            if (NodeLabel(tree, c) == NodeText) {
                TreeView_DeleteItem(tree, c);
                break;
            }
    RemoveProjectFile(NodeText);
    UpdateFileNodes();
}

// The pop-up node's parent is the Documentation node and its grandparent the owner, the project or
// a file found by its label. The tree node is deleted before the record, and PopupItem is cleared
// because it named that node. When the owner is neither, only the node goes; when RemoveDocument
// returns true the Documentation node's picture becomes SBOOKMAP.
void removedocumentnode(HWND tree) {
    if (!real_project()) return;
    HTREEITEM docs = TreeView_GetParent(tree, PopupItem);
    HTREEITEM owner = docs ? TreeView_GetParent(tree, docs) : nullptr;
    bool project = NodeKind(tree, owner) == NodeProject;
    ProjectFile* file = project ? nullptr : namedfile(NodeLabel(tree, owner));
    TreeView_DeleteItem(tree, PopupItem);
    PopupItem = nullptr;
    if (!project && !file) return;
    if (RemoveDocument(file, NodeText) && docs) SetNodePicture(tree, docs, SBOOKMAP);
}

// "Add File" for documents: the chosen names entered for the owner (null:
// the project) and shown below its Documentation node in the order chosen.
void adddocuments(ProjectFile* file) {
    // The chosen names are entered in the record even when the project tree or the Documentation
    // node is missing; nodes are then added only if both exist, one level below the owner's
    // DocsLevel.
    ProjectRecord* p = real_project();
    if (!p) return;
    std::vector<std::string> added = AddDocuments(file, ChooseFiles(hwndFrame, "Any Files(*.*)\0*.*\0", "Add File"));
    auto docs = static_cast<HTREEITEM>(file ? file->DocsNode : p->DocsNode);
    std::uint32_t level = (file ? file->DocsLevel : p->DocsLevel) + 1;
    if (!ProjectTree || !docs) return;
    for (const std::string& name : added) InsertNode(ProjectTree, name, docs, level, NodeDoc);
    UpdateWindow(ProjectTree);
}

// Sets Changed on the named file, then refreshes the file nodes even when no file matched.
void markfilechanged(const std::string& name) {
    if (ProjectFile* f = namedfile(name)) f->Changed = 1;
    UpdateFileNodes();
}

// When the file is open in a document, SaveBeforeCompile runs first and a negative answer cancels
// the compile; the directory is listed again afterwards to show new outputs.
void compilefile(const std::string& name) {
    if (HWND document = FindDocument(name); document && SaveBeforeCompile(document, "") < 0) return;
    CompileFile(name);
    UpdateDirectory(nullptr);
}

}  // namespace

// A null pszText means the edit was cancelled. With wide set the text is UTF-16 and is narrowed
// first. Project, description and program labels go to EditProjectLabel; a directory is listed
// again only when EditDirectoryLabel accepts it; a define goes to editdefine; other kinds keep
// their old label.
void EndLabelEdit(HWND tree, const TVITEMA& item, bool wide) {
    if (!item.pszText) return;
    std::string text = wide ? narrow(reinterpret_cast<const wchar_t*>(item.pszText)) : std::string(item.pszText);
    ProjectRecord* p = real_project();
    if (!p) return;
    switch (int kind = NodeKind(tree, item.hItem)) {
    case NodeProject: case NodeDescription: case NodeExec:
        EditProjectLabel(static_cast<std::uint16_t>(kind), text);
        SetNodeLabel(tree, item.hItem, text);
        return;
    case NodeDirectory:
        // The copy is taken before EditDirectoryLabel may change p->Directory, so a refused edit
        // can put the old directory back on the node.
        if (std::string directory = p->Directory; EditDirectoryLabel(text)) {
            directory = p->Directory;
            UpdateDirectory(directory.c_str());
        } else {
            SetNodeLabel(tree, item.hItem, directory);
        }
        return;
    case NodeDefine: return editdefine(tree, item.hItem, text);
    default: return;
    }
}

// RemoveProjectFile is repeated until it fails, so every entry with that name goes; the tree node
// is deleted only if at least one was removed.
void DeleteSelectedFile(HWND tree) {
    if (!real_project() || !SelectedItem) return;
    std::string name = NodeLabel(tree, SelectedItem);
    bool removed = false;
    while (RemoveProjectFile(name)) removed = true;
    if (!removed) return;
    TreeView_DeleteItem(tree, SelectedItem);
    UpdateFileNodes();
}

// The names are copied out before DragFinish frees the drop handle.
void DropFiles(HWND, HDROP drop) {
    std::vector<std::string> names = DroppedNames(drop);
    DragFinish(drop);
    DropFiles(names);
}

// The folder's path is built by putting each ancestor's label in front while the ancestors are
// folder or directory nodes, stopping at the first of another kind; the children are then listed
// one level below the node.
void RefreshFolder(HWND tree, HTREEITEM node) {
    if (!node) return;
    DeleteChildren(tree, node);
    std::string path = NodeLabel(tree, node);
    for (const TreeRow& parent : NodeAncestors(tree, node)) {
        if (parent.kind != NodeFolder && parent.kind != NodeDirectory) break;
        path = join_path(parent.label, path);
    }
    std::uint32_t level = levelof(tree, node) + 1;
    InsertRowsBelow(tree, node, DirectoryRows(path, level), level);
}

// Lists the path folders again and marks the project modified.
void RefreshPathFolders(HWND tree, HTREEITEM node) {
    ProjectRecord* p = real_project();
    int kind = NodeKind(tree, node);
    if (!p || (kind != NodeIncPaths && kind != NodeObjPaths)) return;
    listpaths(tree, node, kind, kind == NodeIncPaths ? p->IncPath : p->ObjPath);
    SetProjectModified(*p, true);
}

// The editor works on a copy of the list, so Cancel leaves the record and the tree untouched; on
// OK the edit function stores the list and returns the node's new label.
void EditPathNode(HWND host, HWND tree, HTREEITEM node) {
    ProjectRecord* p = real_project();
    int kind = NodeKind(tree, node);
    if (!p || (kind != NodeIncPaths && kind != NodeObjPaths)) return;
    bool include = kind == NodeIncPaths;
    std::string list = include ? p->IncPath : p->ObjPath;
    if (!IncludePathEditor(host, include ? "Include Path Editor" : "Object Path Editor", list)) return;
    SetNodeLabel(tree, node, include ? EditIncludePaths(list) : EditObjectPaths(list));
    listpaths(tree, node, kind, list);
}

// The directory is read after the path editor and ChangeProjectDirectory have run, so the listing
// and the file checks follow the new one.
void ChangeProjectDirectory(HWND host, HWND) {
    ProjectRecord* p = real_project();
    if (!p) return;
    PathEditor(host);
    ChangeProjectDirectory();
    std::string directory = p->Directory;
    UpdateDirectory(directory.c_str());
    CheckProjectFiles();
}

void EditDefinesNode(HWND tree, HTREEITEM node) {
    switch (NodeKind(tree, node)) {
    case NodeProjectDefines: return editdefines(tree, nullptr, node);
    case NodeFileDefines:
        if (ProjectFile* f = namedfile(NodeLabel(tree, TreeView_GetParent(tree, node)))) editdefines(tree, f, node);
        return;
    default: return;
    }
}

// Works on current_project where most functions here use real_project; the file nodes are
// refreshed even without a project.
void CheckProjectFiles() {
    if (ProjectRecord* p = current_project()) RecheckFiles(*p);
    UpdateFileNodes();
}

// The first group of commands checks for a project itself where it needs one; the tool commands
// below require one. The result is false for ids not handled here, and for the tool ids without a
// project.
bool TreeEditCommand(HWND host, HWND tree, int id) {
    ProjectRecord* p = real_project();
    int kind = NodeKind(tree, PopupItem);
    switch (id) {
    case IDM_TREE_REFRESH_FOLDER: RefreshFolder(tree, PopupItem); return true;
    case IDM_TREE_REFRESH_PATHS: RefreshPathFolders(tree, PopupItem); return true;
    case IDM_TREE_UPDATE:
        if (kind == NodeDirectory) ChangeProjectDirectory(host, tree);
        else EditPathNode(host, tree, PopupItem);
        return true;
    case IDM_TREE_REMOVE:
        if (kind == NodeDoc) removedocumentnode(tree);
        else if (isfilenode(kind)) removefilenode(tree);
        else deletelistedfile(tree);
        return true;
    case IDM_TREE_TOUCH: TouchFile(NodeText); UpdateFileNodes(); return true;
    case IDM_TREE_MARK: markfilechanged(NodeText); return true;
    case IDM_TREE_COMPILE: compilefile(NodeText); return true;
    case IDM_TREE_MARK_ALL: if (p) MarkAllFilesChanged(*p); UpdateFileNodes(); return true;
    case IDM_TREE_TOUCH_ALL: if (p) TouchAllFiles(*p); UpdateFileNodes(); return true;
    case IDM_TREE_EDIT_COMMAND_FILE: OpenLinkFile(); return true;
    case IDM_TREE_DEFINES:
        if (ProjectFile* f = namedfile(NodeText))
            editdefines(tree, f, tree == ProjectTree ? static_cast<HTREEITEM>(f->DefinesNode) : nullptr);
        return true;
    case IDM_TREE_CHANGE_COMMAND_FILE: SelectLinkFile(); return true;
    case IDM_TREE_ADD_DOC: case IDM_TREE_FILE_DOCS: case IDM_TREE_PROJECT_DOCS:
        if (!p) return true;
        // Add File with no node text, or the project's own command, adds to the project; otherwise
        // the owner is looked up from the node text, and nothing happens when none is found.
        if (id == IDM_TREE_PROJECT_DOCS || (id == IDM_TREE_ADD_DOC && NodeText.empty())) adddocuments(nullptr);
        else if (ProjectFile* f = DocumentOwner(NodeText)) adddocuments(f);
        return true;
    default: break;
    }
    if (!p) return false;
    switch (id) {
    case IDM_TREE_INSPECT_OBJECT: RunTeskTool(NodeText); return true;
    case IDM_TREE_SHOW_DEBUG: RunDremoTool(NodeText); return true;
    case IDM_TREE_HEX_RECORDS: RunPirnTool(NodeText); return true;
    case IDM_TREE_ABSOLUTE_LISTINGS: RunNorvikTool(NodeText); return true;
    case IDM_TREE_IEEE_OUTPUT: RunTovanTool(NodeText); return true;
    default: return false;
    }
}

}  // namespace vesk
