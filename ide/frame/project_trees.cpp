// The project pane and the tool browser: the tree classes, node insertion
// from the rows of tree_layout, the shared image list, the project tips and
// the host windows' clicks, commands and notifications.
#include "ide/frame/project_trees.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "ide/frame/associations_window.h"
#include "ide/frame/browse_nodes.h"
#include "ide/frame/document_window.h"
#include "ide/frame/link_window.h"
#include "ide/frame/option_sheets.h"
#include "ide/frame/project_menu.h"
#include "ide/frame/tool_dialogs_window.h"
#include "ide/frame/tree_edit_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/tool_dialogs.h"
#include "ide/project/tree_layout.h"
#include "ide/project/tree_pictures.h"

namespace vesk {

HWND ProjectTree = nullptr, ToolTree = nullptr;
HTREEITEM SelectedItem = nullptr, PopupItem = nullptr;
int SelectedKind = 0;
POINT LastMouse{};
std::string NodeText;
HWND projecttips[PROJECT_TIPS] = {};
const char* const PROJECT_TIP_TEXTS[PROJECT_TIPS] = {
    "The Project Name",          "A Short Description",      "The Target File Name",
    "The Project Source Files",  "The Project Working Directory", "The Project Defines",
    "The Paths for #include files", "The Paths for Object files", "The Project Tools",
    "The Project Documentation"};
BOOL (*trackpopup)(HMENU menu, int x, int y, HWND owner) = [](HMENU menu, int x, int y, HWND owner) {
    return TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
};

namespace {

HWND projecthost = nullptr, toolhost = nullptr;
HIMAGELIST treeimages = nullptr;
int imageindex[TREE_BITMAPS];
WNDPROC treeviewproc = nullptr, linktreeproc = nullptr;
POINT linkmouse{};

// The node inserted last, and the last at each level (index = level).
HTREEITEM lastinserted = nullptr;
std::vector<HTREEITEM> lastatlevel;

enum Popup { DOCPOPUP, DOCFILEPOPUP, FILEPOPUP, NOFILEPOPUP, OBJFILEPOPUP, EXECFILEPOPUP, EDITPOPUP, LINKPOPUP,
             TOOLPOPUP, FILELISTPOPUP, PROJFILEPOPUP, PROJPOPUP, FOLDERPOPUP, PROJDIRPOPUP, PATHSPOPUP };


std::vector<std::string> extensions() {
    std::vector<std::string> out;
    for (const Association& a : associations) out.push_back(a.extension);
    return out;
}

std::string lower(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

void setpicture(HWND tree, HTREEITEM item, int picture) {
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    tv.iImage = tv.iSelectedImage = TreeImageIndex(picture);
    TreeView_SetItem(tree, &tv);
}

void setkind(HWND tree, HTREEITEM item, int kind) {
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    tv.lParam = kind;
    TreeView_SetItem(tree, &tv);
}

void setlabel(HWND tree, HTREEITEM item, const std::string& text) {
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = const_cast<char*>(text.c_str());
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
}

// The picture the list index stands for (the reverse of TreeImageIndex).
int pictureof(int index) {
    for (int p = 0; p < TREE_BITMAPS; ++p)
        if (imageindex[p] == index) return p;
    for (std::size_t a = 0; a < associations.size(); ++a)
        if (associations[a].image == index) return TREE_BITMAPS + static_cast<int>(a);
    return index;
}

int nodepicture(HWND tree, HTREEITEM item) {
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE;
    tv.hItem = item;
    TreeView_GetItem(tree, &tv);
    return pictureof(tv.iImage);
}

HWND maketree(HWND host) {
    RECT r;
    GetClientRect(host, &r);
    HWND tree = CreateWindowA("VESKTREE", "Tree View",
                              WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS, 0, 0,
                              r.right, r.bottom, host, reinterpret_cast<HMENU>(11111), hinst, nullptr);
    if (!tree) {
        ShowError("CANT CREATE TREE VIEW WINDOW ");
        return nullptr;
    }
    TreeView_SetImageList(tree, treeimages, TVSIL_NORMAL);
    if (treeimages && TreeView_GetImageList(tree, TVSIL_NORMAL) != treeimages) ShowError("CAN'T INIT IMAGE LIST ");
    return tree;
}

// Keeps the handles of a file's nodes as its rows are inserted.
void keepfilenode(ProjectFile& f, HTREEITEM item, const TreeRow& row) {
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
        if (row.level == 3 && file != p.Files.end()) keepfilenode(*file++, item, row);
        break;
    case NodeFileDocs: case NodeFileDefines: case NodeDependencies: if (f) keepfilenode(*f, item, row); break;
    case NodeDirectory: if (top) p.DirectoryNode = item; break;
    case NodeProjectDefines: p.DefinesNode = item; p.DefinesLevel = 2; break;
    case NodeIncPaths: if (top && !p.IncPathNode) p.IncPathNode = item; break;
    case NodeObjPaths: if (top && !p.ObjPathNode) p.ObjPathNode = item; break;
    case NodeTools: p.ToolsNode = item; break;
    case NodeCommandFile: p.CommandFileNode = item; break;
    case NodeProjectDocs: p.DocsNode = item; p.DocsLevel = 2; break;
    default: break;
    }
}

HTREEITEM hit(HWND tree, UINT* where = nullptr) {
    TVHITTESTINFO info{};
    info.pt = LastMouse;
    HTREEITEM item = TreeView_HitTest(tree, &info);
    if (where) *where = info.flags;
    return item;
}

void showpopup(HWND host, HWND tree, int which) {
    HMENU menu = contextmenus[which];
    if (!menu) return;
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = PopupItem;
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    POINT at{LastMouse.x, r.top};
    ClientToScreen(tree, &at);
    trackpopup(menu, at.x, at.y, host);
}

void enableopen(HMENU menu, bool on) {
    if (menu) EnableMenuItem(menu, 1902, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The ancestors of a node, nearest first, as rows.
std::vector<TreeRow> ancestors(HWND tree, HTREEITEM item) {
    std::vector<TreeRow> rows;
    for (HTREEITEM p = TreeView_GetParent(tree, item); p; p = TreeView_GetParent(tree, p))
        rows.push_back({static_cast<std::uint16_t>(NodeKind(tree, p)), NodeLabel(tree, p), 0});
    return rows;
}

void chooseddebugger(HWND tree, HTREEITEM item, int kind) {
    ProjectRecord* p = current_project();
    std::string program = LocateExe();
    if (!p || program.empty()) return;
    DebuggerEntry& entry = kind == NodeDebugger1 ? p->Debug1 : p->Debug;
    entry.Cmd = program;
    if (kind == NodeDebugger1) entry.Options.clear();
    setlabel(tree, item, "Debugger: " + program);
    MarkProjectModified();
    RedrawButton(kind == NodeDebugger1 ? 915 : 907);
}

// A tool's options: the compiler's and assembler's sheets, or the other
// tools' settings dialogs.
void tooloptions(int kind) {
    if (!ToolOptionSheet(kind)) EditToolSettings(kind);
}

void dependencypopup(HWND host, HWND tree) {
    // The node's text is the name between its delimiters.
    std::string name = NodeText.substr(0, NodeText.empty() ? 0 : NodeText.size() - 1);
    if (!name.empty()) name.erase(0, 1);
    // Where the tools find it: the current directory first, also when the
    // project has no include path, then along the include path.
    if (std::optional<std::string> path = find_include(name, isreadable)) {
        NodeText = *path;
        enableopen(contextmenus[FILEPOPUP], HasAssociation(NodeText));
        showpopup(host, tree, FILEPOPUP);
        return;
    }
    ShowError(" Can't Access " + name);
}

void ProjectRightClick(HWND host, HWND tree) {
    PopupItem = hit(tree);
    if (!PopupItem) return;
    NodeText = NodeLabel(tree, PopupItem);
    int kind = NodeKind(tree, PopupItem);
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (kind) {
    case NodeProject: return showpopup(host, tree, PROJPOPUP);
    case NodeDirectory:
        if (shift) return ChangeProjectDirectory(host, tree);
        if (ctrl) return RefreshFolder(tree, PopupItem);
        return showpopup(host, tree, PROJDIRPOPUP);
    case NodeIncPaths: case NodeObjPaths:
        if (shift) return EditPathNode(host, tree, PopupItem);
        if (ctrl) return RefreshPathFolders(tree, PopupItem);
        return showpopup(host, tree, PATHSPOPUP);
    case NodeFolder:
        if (ctrl) return RefreshFolder(tree, PopupItem);
        return showpopup(host, tree, FOLDERPOPUP);
    case NodeCommandFile: return OpenLinkFile();
    case NodeFile: case NodeFileOutOfDate: case NodeFileChanged: return showpopup(host, tree, PROJFILEPOPUP);
    case NodeFileMissing: return showpopup(host, tree, NOFILEPOPUP);
    case NodeFiles: case NodeFilesOutOfDate: case NodeFilesChanged: return showpopup(host, tree, FILELISTPOPUP);
    case NodeCompiler: case NodeAssembler: case NodeBuilder: case NodeTesk: case NodePirn: case NodeDremo:
    case NodeNorvik: case NodeTovan: return showpopup(host, tree, TOOLPOPUP);
    case NodeLinker: return showpopup(host, tree, LINKPOPUP);
    case NodeExec: return showpopup(host, tree, EXECFILEPOPUP);
    case NodeFileOptions:
        NodeText = NodeLabel(tree, TreeView_GetParent(tree, PopupItem));
        return EditFileOptions(host, NodeText);
    case NodeFunction: return ShowFunctionLine(tree, PopupItem);
    case NodeDebugger: case NodeDebugger1: return chooseddebugger(tree, PopupItem, kind);
    case NodeCompilerOptions: case NodeAssemblerOptions:
    case NodeLinkerOptions: case NodeTeskOptions: case NodeDremoOptions: case NodePirnOptions: case NodeNorvikOptions:
    case NodeTovanOptions: case NodeDebuggerOptions: case NodeDebugger1Options: case NodeBuilderOptions:
        return tooloptions(kind);
    case NodeDependency: return dependencypopup(host, tree);
    case NodeFileDefines: case NodeProjectDefines: return EditDefinesNode(tree, PopupItem);
    case NodeFileDocs: case NodeProjectDocs: {
        HTREEITEM parent = TreeView_GetParent(tree, PopupItem);
        NodeText = parent && NodeKind(tree, parent) != NodeProject ? NodeLabel(tree, parent) : "";
        return showpopup(host, tree, DOCPOPUP);
    }
    case NodeDoc:
        enableopen(contextmenus[DOCFILEPOPUP], HasAssociation(NodeText));
        return showpopup(host, tree, DOCFILEPOPUP);
    case NodeDirFile: {
        NodeText = ListedFilePath(NodeText, ancestors(tree, PopupItem));
        if (ish11file(NodeText)) return showpopup(host, tree, EXECFILEPOPUP);
        if (isobjfile(NodeText)) return showpopup(host, tree, OBJFILEPOPUP);
        enableopen(contextmenus[FILEPOPUP], HasAssociation(NodeText));
        return showpopup(host, tree, FILEPOPUP);
    }
    default: return;
    }
}

bool ProjectDoubleClick(HWND tree) {
    UINT where = 0;
    HTREEITEM item = hit(tree, &where);
    if (!item) return false;
    NodeText = NodeLabel(tree, item);
    const ProjectRecord* p = current_project();
    switch (int kind = NodeKind(tree, item)) {
    case NodeFile: case NodeFileOutOfDate: case NodeFileChanged:
        OpenProjectFile(NodeText, false);
        return true;
    case NodeFileMissing: return true;
    case NodeDebugger: case NodeDebugger1: {
        bool set = p && !(kind == NodeDebugger1 ? p->Debug1.Cmd : p->Debug.Cmd).empty();
        if (set && (where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)))
            LaunchDebugger(kind == NodeDebugger1 ? 1 : 0);
        return true;
    }
    case NodeDoc:
        PopupItem = item;
        OpenWithAssociation(GetParent(tree));
        return false;
    default: return false;
    }
}

void openfile(HWND host, int command) {
    NodeText = lower(NodeText);
    if (command == 1902 && OpenWithAssociation(host)) return;
    if (FindDocument(NodeText)) return ErrorBeep();
    OpenProjectFile(NodeText, command == 1901);
}

void hostcommand(HWND host, int id) {
    switch (id) {
    case 1901: case 1902: case 1942: return openfile(host, id);
    case 1911: case 1916: if (real_project()) ProjectCommand(1026, 0); return;
    case 1912: return ProjectCommand(1023, 0);
    case 1913: return ProjectCommand(1024, 0);
    case 1917: case 1918: return ProjectCommand(id == 1917 ? 1030 : 1025, 0);
    case 1923: return DebugFile(NodeText);
    case 1907: return EditFileOptions(host, NodeText);
    case 1908: return tooloptions(NodeKind(GetDlgItem(host, 11111), PopupItem));
    default: TreeEditCommand(host, GetDlgItem(host, 11111), id); return;
    }
}

// A file node brought to its file's state, its picture keeping its
// expanded or collapsed look.
void showfilestate(HWND tree, const ProjectFile& file) {
    auto node = static_cast<HTREEITEM>(file.FileNode);
    if (!node) return;
    NodeState state = FileNodeState(file, nodepicture(tree, node));
    setkind(tree, node, state.kind);
    setpicture(tree, node, state.picture);
}

// The pictures of the file nodes below the Files node.
void RefreshFileImages(HWND tree) {
    ProjectRecord* p = current_project();
    if (tree != ProjectTree || !p) return;
    for (const ProjectFile& f : p->Files) showfilestate(tree, f);
}

LRESULT notify(HWND host, NMHDR* header, bool pane, WPARAM wparam, LPARAM lparam) {
    HWND tree = header->hwndFrom;
    switch (header->code) {
    case NM_RCLICK: ProjectRightClick(host, tree); return 0;
    case NM_DBLCLK: if (ProjectDoubleClick(tree)) return 1; break;
    case TVN_BEGINLABELEDITA: case TVN_BEGINLABELEDITW: {
        int kind = static_cast<int>(reinterpret_cast<NMTVDISPINFOA*>(lparam)->item.lParam) & 0xffff;
        return !(kind == NodeProject || kind == NodeDescription || kind == NodeDirectory || kind == NodeExec ||
                 kind == NodeDefine);
    }
    case TVN_ENDLABELEDITA: case TVN_ENDLABELEDITW:
        EndLabelEdit(tree, reinterpret_cast<NMTVDISPINFOA*>(lparam)->item, header->code == TVN_ENDLABELEDITW);
        return FALSE;
    case TVN_SELCHANGEDA: case TVN_SELCHANGEDW: {
        auto* change = reinterpret_cast<NMTREEVIEWA*>(lparam);
        SelectedItem = change->itemNew.hItem;
        SelectedKind = static_cast<int>(change->itemNew.lParam) & 0xffff;
        return 0;
    }
    case TVN_ITEMEXPANDINGA: case TVN_ITEMEXPANDINGW: {
        auto* change = reinterpret_cast<NMTREEVIEWA*>(lparam);
        const ExpandPictures* pair = ExpandRow(static_cast<std::uint16_t>(change->itemNew.lParam));
        if (pair && change->action != TVE_COLLAPSE && pair->refresh == ExpandRefresh::file_node)
            RefreshFileNode(tree, change->itemNew.hItem);
        if (pair && change->action != TVE_COLLAPSE && pair->refresh == ExpandRefresh::file_images)
            RefreshFileImages(tree);
        if (pair) setpicture(tree, change->itemNew.hItem, change->action == TVE_COLLAPSE ? pair->collapsed : pair->expanded);
        return 0;
    }
    case TVN_ITEMEXPANDEDA: case TVN_ITEMEXPANDEDW: PlaceProjectTips(); return 0;
    default: break;
    }
    return pane ? DefWindowProcA(host, WM_NOTIFY, wparam, lparam) : DefMDIChildProcA(host, WM_NOTIFY, wparam, lparam);
}

LRESULT CALLBACK ProjectHostProc(HWND host, UINT message, WPARAM wparam, LPARAM lparam) {
    char name[16] = "";
    GetClassNameA(host, name, sizeof name);
    bool pane = std::string(name, 8) == "PHOSTWIN";
    auto fallback = [&] {
        return pane ? DefWindowProcA(host, message, wparam, lparam) : DefMDIChildProcA(host, message, wparam, lparam);
    };
    switch (message) {
    case WM_SIZE: {
        LRESULT result = fallback();
        if (pane) LayoutFrame();
        if (HWND tree = GetDlgItem(host, 11111)) {
            RECT r;
            GetClientRect(host, &r);
            MoveWindow(tree, 0, 0, r.right, r.bottom, TRUE);
        }
        return result;
    }
    case WM_GETMINMAXINFO:
        if (pane && hwndFrame) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            RECT c;
            GetClientRect(hwndFrame, &c);
            int height = c.bottom - (hwndStatus ? statusheight : 0) - (hwndToolbar ? toolbarheight : 0);
            info->ptMinTrackSize.x = 100;
            info->ptMinTrackSize.y = info->ptMaxTrackSize.y = height;
            return 0;
        }
        return fallback();
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        if (header->hwndFrom != GetDlgItem(host, 11111)) return fallback();
        return notify(host, header, pane, wparam, lparam);
    }
    case WM_COMMAND: hostcommand(host, LOWORD(wparam)); return 0;
    default: return fallback();
    }
}

LRESULT CALLBACK TreeProc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE: case WM_DESTROY:
        if (tree == ProjectTree) ProjectTree = nullptr;
        else if (tree == ToolTree) ToolTree = nullptr;
        break;
    case WM_KEYDOWN:
        if (wparam == VK_DELETE && tree == ProjectTree) {
            if (SelectedKind == NodeFile || SelectedKind == NodeFileOutOfDate) DeleteSelectedFile(tree);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wparam == VK_RETURN && (SelectedKind == NodeDebugger || SelectedKind == NodeDebugger1))
            LaunchDebugger(SelectedKind == NodeDebugger1 ? 1 : 0);
        break;
    case WM_NOTIFY: FollowTipNotification(reinterpret_cast<const NMHDR*>(lparam)); break;
    case WM_DROPFILES:
        if (tree == ProjectTree) DropFiles(tree, reinterpret_cast<HDROP>(wparam));
        else DragFinish(reinterpret_cast<HDROP>(wparam));
        return 0;
    case WM_VSCROLL: {
        LRESULT result = CallWindowProcA(treeviewproc, tree, message, wparam, lparam);
        PlaceProjectTips();
        return result;
    }
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
        LastMouse = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        if (tree == ProjectTree && flags.showtips) {
            MSG relay{tree, message, wparam, lparam, 0, {}};
            for (HWND tip : projecttips)
                if (tip) SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
        }
        break;
    default: break;
    }
    return CallWindowProcA(treeviewproc, tree, message, wparam, lparam);
}

LRESULT CALLBACK LinkTreeProc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_MOUSEMOVE) linkmouse = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    return CallWindowProcA(linktreeproc, tree, message, wparam, lparam);
}

LRESULT CALLBACK LinkHostProc(HWND host, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefMDIChildProcA(host, message, wparam, lparam);
}

bool registerhost(const char* name, WNDPROC proc, HBRUSH background) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = hinst;
    wc.hIcon = LoadIconA(hinst, "TREEIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A subclass of the system's tree view; false after its box and the exit
// code of the failure.
bool registertree(const char* name, WNDPROC proc, WNDPROC& kept) {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, WC_TREEVIEWA, &wc)) {
        ShowError(" CANT GET TREEVIEW ");
        startfailurecode = 2;
        return false;
    }
    kept = wc.lpfnWndProc;
    wc.lpfnWndProc = proc;
    wc.hInstance = hinst;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = name;
    if (RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    ShowError(" CANT REGISTER VESKTREE ");
    startfailurecode = 3;
    return false;
}

void tilechildren() {
    if (tilemode == 1011 || tilemode == 1014 || !hwndClient) return;
    SendMessageA(hwndClient, WM_MDITILE, tilemode == 1013 ? MDITILE_VERTICAL : MDITILE_HORIZONTAL, 0);
}

// An MDI child of the class at the default place and size; the children
// are tiled again after it.
HWND makehost(const char* windowclass, const char* title) {
    MDICREATESTRUCTA create{windowclass, title, hinst, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    auto host = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (host) tilechildren();
    return host;
}

void createtips(ProjectRecord& p) {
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

int TreeImageIndex(int picture) {
    if (picture >= 0 && picture < TREE_BITMAPS) return imageindex[picture];
    std::size_t a = static_cast<std::size_t>(picture - TREE_BITMAPS);
    return picture >= TREE_BITMAPS && a < associations.size() ? associations[a].image : imageindex[SRCMAP];
}

HIMAGELIST TreeImageList() { return treeimages; }

int LoadTreeImages() {
    FreeTreeImages();
    treeimages = ImageList_Create(18, 15, ILC_COLOR, 50, 0);
    if (!treeimages) {
        ShowError("CAN'T CREATE THE IMAGE LIST ");
        return 0;
    }
    for (int p = 0; p < TREE_BITMAPS; ++p) {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(hinst, TREE_IMAGE_NAMES[p], IMAGE_BITMAP, 0, 0, LR_LOADTRANSPARENT | LR_DEFAULTSIZE));
        if (!bitmap) ShowError(std::string("CANT LOAD ") + TREE_IMAGE_NAMES[p]);
        imageindex[p] = ImageList_Add(treeimages, bitmap, nullptr);
        if (bitmap) DeleteObject(bitmap);
    }
    for (Association& a : associations) a.image = ImageList_AddIcon(treeimages, static_cast<HICON>(a.icon));
    return ImageList_GetImageCount(treeimages) == TREE_BITMAPS + static_cast<int>(associations.size()) ? 1 : 0;
}

void FreeTreeImages() {
    if (treeimages) ImageList_Destroy(treeimages);
    treeimages = nullptr;
}

int NodeKind(HWND tree, HTREEITEM item) {
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    if (!item || !TreeView_GetItem(tree, &tv)) return 0;
    return static_cast<int>(tv.lParam) & 0xffff;
}

// The whole label, however long: the buffer grows until the text fits.
std::string NodeLabel(HWND tree, HTREEITEM item) {
    for (std::size_t size = 1024;; size *= 2) {
        std::string text(size, '\0');
        TVITEMA tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text.data();
        tv.cchTextMax = static_cast<int>(size);
        if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return "";
        std::size_t length = std::strlen(tv.pszText);
        if (length + 1 < size || size >= (1u << 20)) return std::string(tv.pszText, length);
    }
}

HTREEITEM InsertNode(HWND tree, const std::string& text, HTREEITEM parent, std::uint32_t level, std::uint16_t kind) {
    TVINSERTSTRUCTA insert{};
    if (!parent && level > 1 && level - 1 < lastatlevel.size()) parent = lastatlevel[level - 1];
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = insert.item.iSelectedImage = TreeImageIndex(NodeImage(kind, text, extensions()));
    insert.item.lParam = kind;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (lastatlevel.size() <= level) lastatlevel.resize(level + 1);
    lastinserted = lastatlevel[level] = item;
    return item;
}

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
    ProjectTree = maketree(projecthost);
    LayoutFrame();
    ShowWindow(projecthost, SW_SHOW);
    if (!ProjectTree) return;
    DragAcceptFiles(ProjectTree, TRUE);
    WaitCursorOn();
    p->IncPathNode = p->ObjPathNode = nullptr;
    auto file = p->Files.begin();
    SetLeftStatus("Collecting Directory Information. Please Wait....");
    for (const TreeRow& row : ProjectBrowserRows(*p))
        keepnode(*p, file, InsertNode(ProjectTree, row.label, nullptr, row.level, row.kind), row);
    BuildBrowseNodes(ProjectTree, *p);
    SetLeftStatus(nullptr);
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(p->RootNode), TVE_EXPAND);
    ShowWindow(ProjectTree, SW_SHOW);
    createtips(*p);
    WaitCursorOff();
}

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
    if (SelectedItem == node) SelectedItem = nullptr;
    TreeView_DeleteItem(ProjectTree, node);
}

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

HWND OpenLinkSetup() { return makehost("LINKHOST", " Link Setup "); }

HWND ToolBrowserHost() { return ToolTree ? toolhost : nullptr; }

void CloseTrees() {
    if (ToolTree) {
        DestroyWindow(ToolTree);
        if (toolhost) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(toolhost), 0);
    }
    destroytips();
    if (ProjectTree) DestroyWindow(ProjectTree);
    if (projecthost) DestroyWindow(projecthost);
    if (ProjectRecord* p = current_project()) p->TipsMade = 0;
    ToolTree = ProjectTree = nullptr;
    toolhost = projecthost = nullptr;
    LayoutFrame();
}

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

void ToolsCommand(int id) {
    if (id == 1103) return ShowProjectBrowser();
    if (id == 1104) return ShowToolBrowser();
    ProjectRecord* p = real_project();
    if (id == 1105 && p) CheckProjectFiles();
}

void Browser(int command) { ToolsCommand(command); }
HWND ProjectPane() { return ProjectTree ? projecthost : nullptr; }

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
        NodeState current{static_cast<std::uint16_t>(NodeKind(ProjectTree, files)), nodepicture(ProjectTree, files)};
        if (std::optional<NodeState> next = FilesNodeState(*p, current); next && files) {
            setkind(ProjectTree, files, next->kind);
            setpicture(ProjectTree, files, next->picture);
        }
    }
}

void UpdateDirectory(const char* directory) {
    ProjectRecord* p = real_project();
    if (directory && p) p->Directory = directory;
    if (!ProjectTree || !p || !p->DirectoryNode) return;
    auto node = static_cast<HTREEITEM>(p->DirectoryNode);
    if (directory) setlabel(ProjectTree, node, directory);
    WaitCursorOn();
    // What the status said before stays (after a Make, what its first
    // error left there).
    std::string before = StatusText(0);
    SetLeftStatus("Updating Directory. Please Wait....");
    DeleteChildren(ProjectTree, node);
    InsertRowsBelow(ProjectTree, node, DirectoryRows(p->Directory, 3), 3);
    SetLeftStatus(before.empty() ? nullptr : before.c_str());
    WaitCursorOff();
}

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
    std::uint32_t level = file && file->DepsLevel ? file->DepsLevel - 1 : 1;
    // The time row is the second of the file's rows; the dependencies
    // follow its Dependencies row.
    std::vector<TreeRow> rows = FileNodeRows(shown, level);
    for (HTREEITEM child = TreeView_GetChild(tree, node); child; child = TreeView_GetNextSibling(tree, child)) {
        if (NodeKind(tree, child) != NodeFileTime) continue;
        setlabel(tree, child, rows[1].label);
        break;
    }
    auto deps = file ? static_cast<HTREEITEM>(file->DepsNode) : nullptr;
    if (!deps) return;
    DeleteChildren(tree, deps);
    auto row = std::find_if(rows.begin(), rows.end(), [](const TreeRow& r) { return r.kind == NodeDependencies; });
    if (row != rows.end() && file->Exists)
        for (++row; row != rows.end(); ++row)
            InsertNode(tree, row->label, row->level == file->DepsLevel + 1 ? deps : nullptr, row->level, row->kind);
    setlabel(tree, deps, " Dependencies");
    RebuildBrowseNodes(tree, *file);
}

void SetNodeTextByKind(HWND tree, int kind, const std::string& text) {
    for (HTREEITEM item = tree ? TreeView_GetRoot(tree) : nullptr; item; item = TreeView_GetNextVisible(tree, item)) {
        if (NodeKind(tree, item) != kind) continue;
        setlabel(tree, item, text);
        return;
    }
}

bool HasAssociation(const std::string& name) { return FindAssociation(name) != nullptr; }

int OpenWithAssociation(HWND host) {
    HWND tree = GetDlgItem(host, 11111);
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
    if (result == 16) ShowWarning("Debugger Already Active");
    else if (result < 32) ExecErrorBox(static_cast<int>(result));
}

void SetNodeLabel(HWND tree, HTREEITEM item, const std::string& text) { setlabel(tree, item, text); }
void SetNodePicture(HWND tree, HTREEITEM item, int picture) { setpicture(tree, item, picture); }
std::vector<TreeRow> NodeAncestors(HWND tree, HTREEITEM item) { return ancestors(tree, item); }

void DeleteChildren(HWND tree, HTREEITEM node) {
    while (HTREEITEM child = TreeView_GetChild(tree, node)) TreeView_DeleteItem(tree, child);
}

void InsertRowsBelow(HWND tree, HTREEITEM node, const std::vector<TreeRow>& rows, std::uint32_t level) {
    for (const TreeRow& row : rows)
        if (row.level >= level) InsertNode(tree, row.label, row.level == level ? node : nullptr, row.level, row.kind);
}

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

bool RegisterTreeClasses() {
    HBRUSH window = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!registerhost("THOSTWIN", ProjectHostProc, window) || !registerhost("PHOSTWIN", ProjectHostProc, window))
        return false;
    if (!registertree("VESKTREE", TreeProc, treeviewproc)) return false;
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return registerhost("LINKHOST", LinkHostProc, white) && registertree("LINKTREE", LinkTreeProc, linktreeproc);
}

}  // namespace vesk
