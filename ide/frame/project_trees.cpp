// The project pane and the tool browser: what they show, from the rows of
// tree_layout, and the project tips. Their windows' clicks and commands
// are project_tree_window's.
#include "ide/frame/project_trees.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "ide/frame/associations_window.h"
#include "ide/frame/browse_nodes.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/tree_layout.h"
#include "ide/project/tree_pictures.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

// One tooltip per fixed node of the project tree; index i pairs with PROJECT_TIP_TEXTS[i] and with
// the nodes listed in PlaceProjectTips.
HWND projecttips[PROJECT_TIPS] = {};
const char* const PROJECT_TIP_TEXTS[PROJECT_TIPS] = {
    "The Project Name",          "A Short Description",      "The Target File Name",
    "The Project Source Files",  "The Project Working Directory", "The Project Defines",
    "The Paths for #include files", "The Paths for Object files", "The Project Tools",
    "The Project Documentation"};

namespace {

// projecthost is the pane, a child of the frame; toolhost is an MDI child in the documents' area.
HWND projecthost = nullptr, toolhost = nullptr;

HWND maketree(HWND host) {
    RECT r;
    GetClientRect(host, &r);
    // The child ID IDC_HOST_TREE lets the host find its tree with GetDlgItem; the tree is made
    // without WS_VISIBLE, so callers show it after filling it.
    HWND tree = CreateWindowA("VESKTREE", "Tree View",
                              WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS, 0, 0,
                              r.right, r.bottom, host, reinterpret_cast<HMENU>(IDC_HOST_TREE), hinst, nullptr);
    if (!tree) {
        ShowError("CANT CREATE TREE VIEW WINDOW ");
        return nullptr;
    }
    HIMAGELIST treeimages = TreeImageList();
    TreeView_SetImageList(tree, treeimages, TVSIL_NORMAL);
    // The image list is read back to see that the tree accepted it; a failure gives a box but the
    // tree is still returned.
    if (treeimages && TreeView_GetImageList(tree, TVSIL_NORMAL) != treeimages) ShowError("CAN'T INIT IMAGE LIST ");
    return tree;
}

// Keeps the handles of a file's nodes as its rows are inserted.
void keepfilenode(ProjectFile& f, HTREEITEM item, const TreeRow& row) {
    // The levels kept with the docs, defines and dependencies nodes place their later rows;
    // RefreshFileNode reads DepsLevel.
    switch (row.kind) {
    case NodeFile: case NodeFileOutOfDate: case NodeFileMissing: case NodeFileChanged: f.FileNode = item; break;
    case NodeFileDocs: f.DocsNode = item; f.DocsLevel = row.level; break;
    case NodeFileDefines: f.DefinesNode = item; f.DefinesLevel = row.level; break;
    case NodeDependencies: f.DepsNode = item; f.DepsLevel = row.level; break;
    default: break;
    }
}

// Keeps the handles of the fixed nodes and of each file's nodes as the
// rows of the project browser are inserted.
void keepnode(ProjectRecord& p, std::list<ProjectFile>::iterator& file, HTREEITEM item, const TreeRow& row) {
    // `file` names the next file still waiting for its file node, and `f` the file before it, the
    // last one that got its node, so the docs, defines and dependency rows that follow a file's
    // row are kept on that file.
    bool top = row.level == 2;
    ProjectFile* f = file != p.Files.begin() ? &*std::prev(file) : nullptr;
    switch (row.kind) {
    case NodeProject: p.RootNode = item; break;
    case NodeDescription: p.DescriptionNode = item; break;
    case NodeExec: p.ExecNode = item; break;
    case NodeFiles: case NodeFilesOutOfDate: case NodeFilesChanged:
        p.FilesNode = item;
        p.FilesLevel = 2;
        break;
    case NodeFile: case NodeFileOutOfDate: case NodeFileMissing: case NodeFileChanged:
        // Only level-3 file rows advance `file`; a file row deeper down, or one past the last
        // file, keeps no handle.
        if (row.level == 3 && file != p.Files.end()) keepfilenode(*file++, item, row);
        break;
    case NodeFileDocs: case NodeFileDefines: case NodeDependencies: if (f) keepfilenode(*f, item, row); break;
    case NodeDirectory: if (top) p.DirectoryNode = item; break;
    case NodeProjectDefines: p.DefinesNode = item; p.DefinesLevel = 2; break;
    // Only the first top-level path node is kept, which is why ShowProjectBrowser clears both
    // handles before inserting.
    case NodeIncPaths: if (top && !p.IncPathNode) p.IncPathNode = item; break;
    case NodeObjPaths: if (top && !p.ObjPathNode) p.ObjPathNode = item; break;
    case NodeTools: p.ToolsNode = item; break;
    case NodeCommandFile: p.CommandFileNode = item; break;
    case NodeProjectDocs: p.DocsNode = item; p.DocsLevel = 2; break;
    default: break;
    }
}

// A file node brought to its file's state, its picture keeping its
// expanded or collapsed look.
void showfilestate(HWND tree, const ProjectFile& file) {
    auto node = static_cast<HTREEITEM>(file.FileNode);
    if (!node) return;
    // The current picture is passed in so the new state can keep the node's expanded or collapsed
    // look.
    NodeState state = FileNodeState(file, NodePicture(tree, node));
    SetNodeKind(tree, node, state.kind);
    SetNodePicture(tree, node, state.picture);
}

void tilechildren() {
    // Cascade and free placement leave the children where they are.
    if (tilemode == TILE_CASCADE || tilemode == TILE_FREE || !hwndClient) return;
    SendMessageA(hwndClient, WM_MDITILE, tilemode == TILE_VERTICAL ? MDITILE_VERTICAL : MDITILE_HORIZONTAL, 0);
}

// An MDI child of the class at the default place and size; the children
// are tiled again after it.
HWND makehost(const char* windowclass, const char* title) {
    // An all-zero style and lParam give the MDI child the client's default style.
    MDICREATESTRUCTA create{windowclass, title, hinst, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    auto host = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (host) tilechildren();
    return host;
}

void createtips(ProjectRecord& p) {
    // Every tip is made first, then each gets one tool on the project tree with an empty
    // rectangle; PlaceProjectTips gives them their rectangles.
    for (HWND& tip : projecttips) {
        tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, hinst, nullptr);
    }
    for (int i = 0; i < PROJECT_TIPS; ++i) {
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        tool.hwnd = ProjectTree;
        tool.lpszText = const_cast<char*>(PROJECT_TIP_TEXTS[i]);
        SendMessageA(projecttips[i], TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // TipsMade allows PlaceProjectTips to work on the tips from here on.
    p.TipsMade = 1;
    PlaceProjectTips();
}

void destroytips() {
    for (HWND& tip : projecttips) {
        if (tip) DestroyWindow(tip);
        tip = nullptr;
    }
}

}  // namespace

// The pictures of the file nodes below the Files node.
void RefreshFileImages(HWND tree) {
    // Only the project tree, and only with a current project, has file nodes to redraw.
    ProjectRecord* p = current_project();
    if (tree != ProjectTree || !p) return;
    for (const ProjectFile& f : p->Files) showfilestate(tree, f);
}


// Makes the pane only with a real project and when none is open. The pane takes a quarter of the
// frame's client width, between the visible toolbar and the visible status bar.
void ShowProjectBrowser() {
    ProjectRecord* p = real_project();
    if (ProjectTree || !p) return;
    RECT c;
    GetClientRect(hwndFrame, &c);
    int top = hwndToolbar && IsWindowVisible(hwndToolbar) ? toolbarheight : 0;
    int bottom = c.bottom - (hwndStatus && IsWindowVisible(hwndStatus) ? statusheight : 0);
    // Shown once the documents' area has moved aside, so that the move
    // does not carry the pane's pixels with it.
    projecthost = CreateWindowA("PHOSTWIN", nullptr, WS_CHILD | WS_THICKFRAME | WS_CLIPCHILDREN, 0, top, c.right / 4,
                                bottom - top, hwndFrame, nullptr, hinst, nullptr);
    // The frame's layout runs between making the tree and showing the host; a tree that could not
    // be made leaves the host shown but empty.
    ProjectTree = maketree(projecthost);
    LayoutFrame();
    ShowWindow(projecthost, SW_SHOW);
    if (!ProjectTree) return;
    DragAcceptFiles(ProjectTree, TRUE);
    WaitCursorOn();
    p->IncPathNode = p->ObjPathNode = nullptr;
    auto file = p->Files.begin();
    SetLeftStatus("Collecting Directory Information. Please Wait....");
    // Each row is inserted and its handle kept on the project or its files as keepnode matches it;
    // the files' nodes come in the order of p->Files.
    for (const TreeRow& row : ProjectBrowserRows(*p))
        keepnode(*p, file, InsertNode(ProjectTree, row.label, nullptr, row.level, row.kind), row);
    BuildBrowseNodes(ProjectTree, *p);
    SetLeftStatus(nullptr);
    // Only the root is opened; the lower nodes stay closed until the user opens them.
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(p->RootNode), TVE_EXPAND);
    ShowWindow(ProjectTree, SW_SHOW);
    createtips(*p);
    WaitCursorOff();
}

// The matching file is found by address, which also gives a writable record to keep its node
// handles on; its rows go one level below the Files node. UpdateFileNodes then brings the Files
// node's state up to date.
void InsertFileNode(const ProjectFile& file) {
    ProjectRecord* p = real_project();
    if (!ProjectTree || !p || !p->FilesNode) return;
    for (ProjectFile& f : p->Files)
        if (&f == &file) InsertFileNode(ProjectTree, static_cast<HTREEITEM>(p->FilesNode), f, p->FilesLevel + 1);
    UpdateFileNodes();
}

void RemoveFileNode(const ProjectFile& file) {
    if (!ProjectTree || !file.FileNode) return;
    auto node = static_cast<HTREEITEM>(file.FileNode);
    // SelectedItem is cleared first so it does not go on naming a deleted item.
    if (SelectedItem == node) SelectedItem = nullptr;
    TreeView_DeleteItem(ProjectTree, node);
}

// The tool rows go at level 2 under a " Tools " root at level 1; a second call while the tree
// exists does nothing.
void ShowToolBrowser() {
    if (ToolTree) return;
    WaitCursorOn();
    toolhost = makehost("THOSTWIN", "Tool Browser");
    if (toolhost && (ToolTree = maketree(toolhost))) {
        InsertNode(ToolTree, " Tools ", nullptr, 1, NodeTools);
        for (const TreeRow& row : ToolRows(real_project(), 2))
            InsertNode(ToolTree, row.label, nullptr, row.level, row.kind);
        TreeView_Expand(ToolTree, TreeView_GetRoot(ToolTree), TVE_EXPAND);
        ShowWindow(ToolTree, SW_SHOW);
    }
    WaitCursorOff();
}

// The link setup is an MDI child like the tool browser, and the children are tiled after it as
// well.
HWND OpenLinkSetup() { return makehost("LINKHOST", " Link Setup "); }

HWND ToolBrowserHost() { return ToolTree ? toolhost : nullptr; }

void CloseTrees() {
    // The tool tree's host is an MDI child and is closed through the client; the pane is the
    // frame's own child and is destroyed directly.
    if (ToolTree) {
        DestroyWindow(ToolTree);
        if (toolhost) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(toolhost), 0);
    }
    destroytips();
    if (ProjectTree) DestroyWindow(ProjectTree);
    if (projecthost) DestroyWindow(projecthost);
    // With TipsMade cleared, PlaceProjectTips does nothing until the pane is made again.
    if (ProjectRecord* p = current_project()) p->TipsMade = 0;
    ToolTree = ProjectTree = nullptr;
    toolhost = projecthost = nullptr;
    // The layout runs last, giving the pane's space back to the documents' area.
    LayoutFrame();
}

// A tip stays active only while its node is set and its whole-row rectangle (FALSE) meets the
// tree's client area; otherwise it gets an empty rectangle and is turned off.
void PlaceProjectTips() {
    ProjectRecord* p = current_project();
    if (!ProjectTree || !p || !p->TipsMade) return;
    TreeItem nodes[PROJECT_TIPS] = {p->RootNode,    p->DescriptionNode, p->ExecNode,    p->FilesNode,
                                   p->DirectoryNode, p->DefinesNode,     p->IncPathNode, p->ObjPathNode,
                                   p->ToolsNode,     p->DocsNode};
    for (int i = 0; i < PROJECT_TIPS; ++i) {
        RECT r{};
        *reinterpret_cast<HTREEITEM*>(&r) = static_cast<HTREEITEM>(nodes[i]);
        RECT client, shown;
        GetClientRect(ProjectTree, &client);
        bool visible = nodes[i] && SendMessageA(ProjectTree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)) &&
                       IntersectRect(&shown, &r, &client);
        if (!visible) r = {};
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        tool.hwnd = ProjectTree;
        tool.rect = r;
        SendMessageA(projecttips[i], TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageA(projecttips[i], TTM_ACTIVATE, visible, 0);
    }
}

HWND ProjectPane() { return ProjectTree ? projecthost : nullptr; }

// Every file node gets its state again, then the Files node changes only when FilesNodeState gives
// a new state and the node exists.
void UpdateFileNodes() {
    ProjectRecord* p = current_project();
    if (!p) return;
    if (ProjectTree) {
        for (const ProjectFile& f : p->Files) {
            showfilestate(ProjectTree, f);
            // What an open file node shows below it (the time, the
            // dependencies, the browse nodes) follows too; a closed one
            // reads it again when it is opened.
            auto node = static_cast<HTREEITEM>(f.FileNode);
            if (node && (TreeView_GetItemState(ProjectTree, node, TVIS_EXPANDED) & TVIS_EXPANDED))
                RefreshFileNode(ProjectTree, node);
        }
        auto files = static_cast<HTREEITEM>(p->FilesNode);
        NodeState current{static_cast<std::uint16_t>(NodeKind(ProjectTree, files)), NodePicture(ProjectTree, files)};
        if (std::optional<NodeState> next = FilesNodeState(*p, current); next && files) {
            SetNodeKind(ProjectTree, files, next->kind);
            SetNodePicture(ProjectTree, files, next->picture);
        }
    }
}

// A null directory keeps the stored one and only lists it again, as after a Make or Build; a given
// one is stored even while the pane is closed.
void UpdateDirectory(const char* directory) {
    ProjectRecord* p = real_project();
    if (directory && p) p->Directory = directory;
    if (!ProjectTree || !p || !p->DirectoryNode) return;
    auto node = static_cast<HTREEITEM>(p->DirectoryNode);
    if (directory) SetNodeLabel(ProjectTree, node, directory);
    WaitCursorOn();
    // What the status said before stays (after a Make, what its first
    // error left there).
    std::string before = StatusText(0);
    SetLeftStatus("Updating Directory. Please Wait....");
    // The directory's listing is thrown away and made again from p->Directory, with its rows at
    // level 3.
    DeleteChildren(ProjectTree, node);
    InsertRowsBelow(ProjectTree, node, DirectoryRows(p->Directory, 3), 3);
    SetLeftStatus(before.empty() ? nullptr : before.c_str());
    WaitCursorOff();
}

// The first project file with the node's label is used; a node that matches no project file gets a
// record holding only the name, whose time row is set and which then stops, having no dependencies
// node.
void RefreshFileNode(HWND tree, HTREEITEM node) {
    std::string name = NodeLabel(tree, node);
    ProjectRecord* p = current_project();
    ProjectFile* file = nullptr;
    if (p)
        for (ProjectFile& f : p->Files)
            if (f.FileName == name && !file) file = &f;
    ProjectFile unlisted;
    unlisted.FileName = name;
    const ProjectFile& shown = file ? *file : unlisted;
    // The rows are made one level above the dependencies node, so their levels match the ones
    // first inserted; for a name matching no project file they start at level 1.
    std::uint32_t level = file && file->DepsLevel ? file->DepsLevel - 1 : 1;
    // The time row is the second of the file's rows; the dependencies
    // follow its Dependencies row.
    std::vector<TreeRow> rows = FileNodeRows(shown, level);
    for (HTREEITEM child = TreeView_GetChild(tree, node); child; child = TreeView_GetNextSibling(tree, child)) {
        if (NodeKind(tree, child) != NodeFileTime) continue;
        // Only the time label changes; the file's other rows stay as they are.
        SetNodeLabel(tree, child, rows[1].label);
        break;
    }
    auto deps = file ? static_cast<HTREEITEM>(file->DepsNode) : nullptr;
    if (!deps) return;
    DeleteChildren(tree, deps);
    auto row = std::find_if(rows.begin(), rows.end(), [](const TreeRow& r) { return r.kind == NodeDependencies; });
    // The rows after the Dependencies row are the dependencies, and they are inserted only while
    // the file exists; the rows one level below go under the dependencies node, and deeper rows go
    // in with a null parent.
    if (row != rows.end() && file->Exists)
        for (++row; row != rows.end(); ++row)
            InsertNode(tree, row->label, row->level == file->DepsLevel + 1 ? deps : nullptr, row->level, row->kind);
    SetNodeLabel(tree, deps, " Dependencies");
    RebuildBrowseNodes(tree, *file);
}

bool HasAssociation(const std::string& name) { return FindAssociation(name) != nullptr; }

// Returns 1 once the associated program has been started, and 0 for other node kinds or a name
// without an association; the command line is the program and NodeText joined by one space.
int OpenWithAssociation(HWND host) {
    HWND tree = GetDlgItem(host, IDC_HOST_TREE);
    int kind = NodeKind(tree, PopupItem);
    if (kind != NodeDoc && kind != NodeDirFile && kind != NodeDependency) return 0;
    const Association* a = FindAssociation(NodeText);
    if (!a) return 0;
    startprogram(a->program + " " + NodeText, SW_SHOWNORMAL);
    return 1;
}

void DebugFile(const std::string& file) {
    const ProjectRecord* p = current_project();
    if (!p || p->Debug.Cmd.empty()) return ShowError("No Debug Command");
    UINT result = startprogram(p->Debug.Cmd + " " + file, SW_SHOWNORMAL);
    // A result of 16 gives the already-active warning, other results below 32 give the error box,
    // and 32 or more shows nothing.
    if (result == 16) ShowWarning("Debugger Already Active");
    else if (result < 32) ExecErrorBox(static_cast<int>(result));
}

// Rows at `level` go under `parent`, deeper rows go in with a null parent, and each row's handle
// is kept on the file; the first row's item, the file node, is returned.
HTREEITEM InsertFileNode(HWND tree, HTREEITEM parent, ProjectFile& file, std::uint32_t level) {
    HTREEITEM first = nullptr;
    for (const TreeRow& row : FileNodeRows(file, level)) {
        HTREEITEM item = InsertNode(tree, row.label, row.level == level ? parent : nullptr, row.level, row.kind);
        if (!first) first = item;
        keepfilenode(file, item, row);
    }
    UpdateWindow(tree);
    return first;
}


}  // namespace vesk
