// The project pane's and the tool browser's windows: the tree classes and
// the host windows' clicks, pop-ups, commands and notifications, which
// reach the documents, the project's commands and the tree edits.
#include "ide/frame/project_tree_window.h"

#include <optional>

#include "ide/frame/browse_nodes.h"
#include "ide/frame/document_window.h"
#include "ide/frame/link_window.h"
#include "ide/frame/option_sheets.h"
#include "ide/frame/project_menu.h"
#include "ide/frame/project_trees.h"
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
#include "ide/project/vesk_ids.h"

namespace vesk {

// A pointer rather than a plain function, so the pop-up call can be swapped; by default it tracks
// the menu left-aligned at the screen point, takes the right button for choices, and sends the
// chosen command to `owner` as WM_COMMAND.
BOOL (*trackpopup)(HMENU menu, int x, int y, HWND owner) = [](HMENU menu, int x, int y, HWND owner) {
    return TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
};

namespace {

// The system tree view's window procedures, kept by registertree for VESKTREE and LINKTREE; the
// subclass procedures pass every message they do not swallow on to these.
WNDPROC treeviewproc = nullptr, linktreeproc = nullptr;
// The last mouse position over a link tree, in its client coordinates, updated on each
// WM_MOUSEMOVE by LinkTreeProc.
POINT linkmouse{};

// Indexes into contextmenus, so each value picks one pop-up menu and the array's order must follow
// this enum.
enum Popup { DOCPOPUP, DOCFILEPOPUP, FILEPOPUP, NOFILEPOPUP, OBJFILEPOPUP, EXECFILEPOPUP, EDITPOPUP, LINKPOPUP,
             TOOLPOPUP, FILELISTPOPUP, PROJFILEPOPUP, PROJPOPUP, FOLDERPOPUP, PROJDIRPOPUP, PATHSPOPUP };

// Takes its text by value, so the caller's string is left as it was and the lowered copy is
// returned.
std::string lower(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Tests LastMouse, which TreeProc records in the tree's client coordinates from mouse messages, so
// the result is the item under the most recent click or move; `where` receives the TVHT_ flags of
// the hit.
HTREEITEM hit(HWND tree, UINT* where = nullptr) {
    TVHITTESTINFO info{};
    info.pt = LastMouse;
    HTREEITEM item = TreeView_HitTest(tree, &info);
    if (where) *where = info.flags;
    return item;
}

// TVM_GETITEMRECT reads the item handle from the start of the RECT it fills, which is why
// PopupItem is written over `r` first; TRUE asks for the text's rectangle only. The menu opens at
// the mouse's x and the top of the item's row, converted to screen coordinates; a missing menu
// shows nothing.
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
    if (menu) EnableMenuItem(menu, IDM_TREE_OPEN, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// An empty result from LocateExe, or no project, changes nothing. The second debugger's options
// are cleared with its new command, while the first debugger keeps its options; the second
// debugger's node redraws the IDM_DEBUGGER2 button.
void chooseddebugger(HWND tree, HTREEITEM item, int kind) {
    ProjectRecord* p = current_project();
    std::string program = LocateExe();
    if (!p || program.empty()) return;
    DebuggerEntry& entry = kind == NodeDebugger1 ? p->Debug1 : p->Debug;
    entry.Cmd = program;
    if (kind == NodeDebugger1) entry.Options.clear();
    SetNodeLabel(tree, item, "Debugger: " + program);
    MarkProjectModified();
    RedrawButton(kind == NodeDebugger1 ? IDM_DEBUGGER2 : IDM_DEBUGGER);
}

// A tool's options: the compiler's and assembler's sheets, or the other
// tools' settings dialogs.
void tooloptions(int kind) {
    // ToolOptionSheet returns false for a kind without a sheet, and only then is the settings
    // dialog opened.
    if (!ToolOptionSheet(kind)) EditToolSettings(kind);
}

// Worked through: NodeText "<stdio.h>" loses its last character, then its first, leaving
// "stdio.h"; a one-character or empty text becomes empty.
void dependencypopup(HWND host, HWND tree) {
    // The node's text is the name between its delimiters.
    std::string name = NodeText.substr(0, NodeText.empty() ? 0 : NodeText.size() - 1);
    if (!name.empty()) name.erase(0, 1);
    // Where the tools find it: the current directory first, also when the
    // project has no include path, then along the include path.
    if (std::optional<std::string> path = find_include(name, isreadable)) {
        // NodeText becomes the full path, so the file pop-up's commands that follow act on the
        // found file and not on the name in the tree.
        NodeText = *path;
        enableopen(contextmenus[FILEPOPUP], HasAssociation(NodeText));
        showpopup(host, tree, FILEPOPUP);
        return;
    }
    ShowError(" Can't Access " + name);
}

// Sets PopupItem and NodeText, which the pop-up's commands read later in hostcommand and
// OpenWithAssociation. With Shift or Ctrl held, some kinds act at once instead of showing a menu;
// a click off any item does nothing.
void ProjectRightClick(HWND host, HWND tree) {
    PopupItem = hit(tree);
    if (!PopupItem) return;
    NodeText = NodeLabel(tree, PopupItem);
    int kind = NodeKind(tree, PopupItem);
    // GetKeyState sets the high bit, giving a negative value, while the key is down.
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
        // NodeText becomes the label of the parent file node, since the options belong to that
        // file.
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
        // Under a file, NodeText is that file's label; directly under the project node it is
        // empty.
        NodeText = parent && NodeKind(tree, parent) != NodeProject ? NodeLabel(tree, parent) : "";
        return showpopup(host, tree, DOCPOPUP);
    }
    case NodeDoc:
        enableopen(contextmenus[DOCFILEPOPUP], HasAssociation(NodeText));
        return showpopup(host, tree, DOCFILEPOPUP);
    case NodeDirFile: {
        // A directory listing's node holds a bare name, so the path is built from its ancestors
        // before the file's kind picks the menu.
        NodeText = ListedFilePath(NodeText, NodeAncestors(tree, PopupItem));
        if (ish11file(NodeText)) return showpopup(host, tree, EXECFILEPOPUP);
        if (isobjfile(NodeText)) return showpopup(host, tree, OBJFILEPOPUP);
        enableopen(contextmenus[FILEPOPUP], HasAssociation(NodeText));
        return showpopup(host, tree, FILEPOPUP);
    }
    default: return;
    }
}

// A true result makes notify return 1 to NM_DBLCLK, which keeps the tree from its own expand or
// collapse; a missing file's node and the debugger nodes always do so. A debugger starts only when
// its command is set and the click fell on its icon, label or state icon.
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
        // False lets the tree go on with its own double-click handling after the document is
        // opened.
        return false;
    default: return false;
    }
}

// NodeText is lowered before the search, so the open-document check and the load both see the
// lowered path. Open tries the file's association first; an already open file gives a beep here
// instead of being activated.
void openfile(HWND host, int command) {
    NodeText = lower(NodeText);
    if (command == IDM_TREE_OPEN && OpenWithAssociation(host)) return;
    if (FindDocument(NodeText)) return ErrorBeep();
    OpenProjectFile(NodeText, command == IDM_TREE_LOAD_READONLY);
}

// The IDs are pop-up commands from showpopup; Add File acts only on a real project, and each ID
// not listed here goes to the tree edit commands.
void hostcommand(HWND host, int id) {
    switch (id) {
    case IDM_TREE_LOAD_READONLY: case IDM_TREE_OPEN: case IDM_TREE_EDIT: return openfile(host, id);
    case IDM_TREE_ADD_FILE:
    case IDM_TREE_FILES_ADD_FILE:
        if (real_project()) ProjectMenuCommand(IDM_PROJECT_ADD_FILE, 0);
        return;
    case IDM_TREE_SAVE: return ProjectMenuCommand(IDM_PROJECT_SAVE, 0);
    case IDM_TREE_SAVE_AS: return ProjectMenuCommand(IDM_PROJECT_SAVE_AS, 0);
    case IDM_TREE_BUILD:
    case IDM_TREE_MAKE: return ProjectMenuCommand(id == IDM_TREE_BUILD ? IDM_PROJECT_BUILD : IDM_PROJECT_MAKE, 0);
    case IDM_TREE_DEBUG_FILE: return DebugFile(NodeText);
    case IDM_TREE_FILE_OPTIONS: return EditFileOptions(host, NodeText);
    case IDM_TREE_TOOL_OPTIONS: return tooloptions(NodeKind(GetDlgItem(host, IDC_HOST_TREE), PopupItem));
    default: TreeEditCommand(host, GetDlgItem(host, IDC_HOST_TREE), id); return;
    }
}

// The low 16 bits of an item's lParam hold its node kind. Messages not handled here reach the
// default procedure of a pane or of an MDI child, matching the host's kind.
LRESULT notify(HWND host, NMHDR* header, bool pane, WPARAM wparam, LPARAM lparam) {
    HWND tree = header->hwndFrom;
    switch (header->code) {
    case NM_RCLICK: ProjectRightClick(host, tree); return 0;
    case NM_DBLCLK: if (ProjectDoubleClick(tree)) return 1; break;
    case TVN_BEGINLABELEDITA: case TVN_BEGINLABELEDITW: {
        int kind = static_cast<int>(reinterpret_cast<NMTVDISPINFOA*>(lparam)->item.lParam) & 0xffff;
        // Returning TRUE cancels the edit, so only the project, description, directory, target and
        // define nodes can be renamed in place.
        return !(kind == NodeProject || kind == NodeDescription || kind == NodeDirectory || kind == NodeExec ||
                 kind == NodeDefine);
    }
    case TVN_ENDLABELEDITA: case TVN_ENDLABELEDITW:
        EndLabelEdit(tree, reinterpret_cast<NMTVDISPINFOA*>(lparam)->item, header->code == TVN_ENDLABELEDITW);
        // FALSE means the tree does not take the typed text itself; the label is left to
        // EndLabelEdit.
        return FALSE;
    case TVN_SELCHANGEDA: case TVN_SELCHANGEDW: {
        auto* change = reinterpret_cast<NMTREEVIEWA*>(lparam);
        // Kept for TreeProc, whose Delete and Enter keys act on the selected node's kind.
        SelectedItem = change->itemNew.hItem;
        SelectedKind = static_cast<int>(change->itemNew.lParam) & 0xffff;
        return 0;
    }
    case TVN_ITEMEXPANDINGA: case TVN_ITEMEXPANDINGW: {
        auto* change = reinterpret_cast<NMTREEVIEWA*>(lparam);
        const ExpandPictures* pair = ExpandRow(static_cast<std::uint16_t>(change->itemNew.lParam));
        // The refresh happens only when a node opens, so its children are current before they are
        // shown; the picture changes on both opening and closing.
        if (pair && change->action != TVE_COLLAPSE && pair->refresh == ExpandRefresh::file_node)
            RefreshFileNode(tree, change->itemNew.hItem);
        if (pair && change->action != TVE_COLLAPSE && pair->refresh == ExpandRefresh::file_images)
            RefreshFileImages(tree);
        if (pair) SetNodePicture(tree, change->itemNew.hItem, change->action == TVE_COLLAPSE ? pair->collapsed : pair->expanded);
        return 0;
    }
    // Expanding moves the rows below, so the tips' rectangles are placed again.
    case TVN_ITEMEXPANDEDA: case TVN_ITEMEXPANDEDW: PlaceProjectTips(); return 0;
    default: break;
    }
    return pane ? DefWindowProcA(host, WM_NOTIFY, wparam, lparam) : DefMDIChildProcA(host, WM_NOTIFY, wparam, lparam);
}

// Serves both hosts: PHOSTWIN, the pane that is a child of the frame, and THOSTWIN, an MDI child;
// the first 8 characters of the class name choose the default procedure and the pane's special
// cases.
LRESULT CALLBACK ProjectHostProc(HWND host, UINT message, WPARAM wparam, LPARAM lparam) {
    char name[16] = "";
    GetClassNameA(host, name, sizeof name);
    bool pane = std::string(name, 8) == "PHOSTWIN";
    auto fallback = [&] {
        return pane ? DefWindowProcA(host, message, wparam, lparam) : DefMDIChildProcA(host, message, wparam, lparam);
    };
    switch (message) {
    case WM_SIZE: {
        // The default handling runs first, then the frame's layout for the pane, then the tree is
        // stretched over the whole client area.
        LRESULT result = fallback();
        if (pane) LayoutFrame();
        if (HWND tree = GetDlgItem(host, IDC_HOST_TREE)) {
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
            // The pane's height is fixed to the frame's client height less the status bar and
            // toolbar, so only its width can be dragged, to no less than 100 pixels.
            int height = c.bottom - (hwndStatus ? statusheight : 0) - (hwndToolbar ? toolbarheight : 0);
            info->ptMinTrackSize.x = 100;
            info->ptMinTrackSize.y = info->ptMaxTrackSize.y = height;
            return 0;
        }
        return fallback();
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        // Notifications from any other child, such as tips, go to the default procedure.
        if (header->hwndFrom != GetDlgItem(host, IDC_HOST_TREE)) return fallback();
        return notify(host, header, pane, wparam, lparam);
    }
    case WM_COMMAND: hostcommand(host, LOWORD(wparam)); return 0;
    default: return fallback();
    }
}

// Shared by the project tree and the tool tree; the global handles are cleared on close or destroy
// so that ShowProjectBrowser and ShowToolBrowser make new trees.
LRESULT CALLBACK TreeProc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE: case WM_DESTROY:
        if (tree == ProjectTree) ProjectTree = nullptr;
        else if (tree == ToolTree) ToolTree = nullptr;
        break;
    case WM_KEYDOWN:
        // Delete is always swallowed in the project tree, but it removes only a file or an
        // out-of-date file; missing and changed files stay.
        if (wparam == VK_DELETE && tree == ProjectTree) {
            if (SelectedKind == NodeFile || SelectedKind == NodeFileOutOfDate) DeleteSelectedFile(tree);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wparam == VK_RETURN && (SelectedKind == NodeDebugger || SelectedKind == NodeDebugger1))
            LaunchDebugger(SelectedKind == NodeDebugger1 ? 1 : 0);
        break;
    // Tip notifications reach the tree as WM_NOTIFY and are followed here before the system tree
    // sees them.
    case WM_NOTIFY: FollowTipNotification(reinterpret_cast<const NMHDR*>(lparam)); break;
    case WM_DROPFILES:
        // Only the project tree takes dropped files; elsewhere the drop is released with
        // DragFinish.
        if (tree == ProjectTree) DropFiles(tree, reinterpret_cast<HDROP>(wparam));
        else DragFinish(reinterpret_cast<HDROP>(wparam));
        return 0;
    case WM_VSCROLL: {
        // The tree scrolls first, so the tips are placed over the rows' new positions.
        LRESULT result = CallWindowProcA(treeviewproc, tree, message, wparam, lparam);
        PlaceProjectTips();
        return result;
    }
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
        // Every mouse message updates LastMouse, which hit() and showpopup use later; with tips
        // shown, the project tree's mouse messages are relayed to each tip so that they can
        // appear.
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

// Only records the mouse position; everything else is the system tree's.
LRESULT CALLBACK LinkTreeProc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_MOUSEMOVE) linkmouse = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    return CallWindowProcA(linktreeproc, tree, message, wparam, lparam);
}

// The link host's messages all go to the MDI default.
LRESULT CALLBACK LinkHostProc(HWND host, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefMDIChildProcA(host, message, wparam, lparam);
}

// A class that already exists counts as registered, so calling this again still succeeds;
// CS_DBLCLKS gives the hosts double clicks.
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
    // The new class copies the system tree view's class, with its procedure kept in `kept` for the
    // subclass to call, and this module's procedure, instance, white background and name.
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

}  // namespace

// Recheck Files runs only with a real project; other IDs do nothing.
void ToolsCommand(int id) {
    if (id == IDM_BROWSE_PROJECT) return ShowProjectBrowser();
    if (id == IDM_BROWSE_TOOLS) return ShowToolBrowser();
    ProjectRecord* p = real_project();
    if (id == IDM_RECHECK_FILES && p) CheckProjectFiles();
}

void Browser(int command) { ToolsCommand(command); }

bool RegisterTreeClasses() {
    // The system colour index plus one is the usual way to give a window class a system colour as
    // its brush.
    HBRUSH window = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // Registration stops at the first failure; VESKTREE's failures also set startfailurecode in
    // registertree.
    if (!registerhost("THOSTWIN", ProjectHostProc, window) || !registerhost("PHOSTWIN", ProjectHostProc, window))
        return false;
    if (!registertree("VESKTREE", TreeProc, treeviewproc)) return false;
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return registerhost("LINKHOST", LinkHostProc, white) && registertree("LINKTREE", LinkTreeProc, linktreeproc);
}

}  // namespace vesk
