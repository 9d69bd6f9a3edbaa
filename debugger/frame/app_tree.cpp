// The application tree's windows: the host, the superclassed tree view that
// remembers where the mouse was, the image list of nine pictures, and the
// items that app_tree_text.h builds from the debug tables.
#include "debugger/frame/app_tree.h"

#include <commctrl.h>

#include <string>

#include "debugger/engine/hooks.h"
#include "debugger/frame/app_tree_text.h"
#include "debugger/frame/frame.h"
#include "debugger/target/services.h"
#include "debugger/views/list_window.h"
#include "debugger/views/view_calls.h"

namespace vy {

// treehost and treeview are null while the tree is closed. lastmouse is in tree-view client
// coordinates. treeviewproc is the system tree view's procedure that TreeProc forwards to. The two
// flags let UnregisterAppTree undo only the registrations that succeeded.
static HIMAGELIST images;
static HWND treehost, treeview;
static POINT lastmouse;
static WNDPROC treeviewproc;
static bool hostregistered, treeregistered;

HWND AppTreeHost() { return treehost; }

static void stopbox(const char* text) {
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

static LRESULT CALLBACK TreeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // NM_RCLICK carries no point, so the last mouse position is kept for openitem's hit test. The
    // short casts keep negative coordinates signed.
    if (message == WM_MOUSEMOVE) lastmouse = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    return CallWindowProcA(treeviewproc, window, message, wparam, lparam);
}

// Children are inserted recursively under the handle just made, each one last. lParam carries
// item.kind, which openitem and expanding read back.
static void insert(HTREEITEM parent, HTREEITEM after, const TreeItem& item, HTREEITEM* made) {
    TVINSERTSTRUCTA tv{};
    tv.hParent = parent;
    tv.hInsertAfter = after;
    tv.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    tv.item.pszText = const_cast<char*>(item.text.c_str());
    tv.item.iImage = tv.item.iSelectedImage = item.image;
    tv.item.lParam = item.kind;
    auto handle = reinterpret_cast<HTREEITEM>(SendMessageA(treeview, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
    for (const TreeItem& child : item.children) insert(handle, TVI_LAST, child, nullptr);
    if (made) *made = handle;
}

static void filltree() {
    HTREEITEM previous = TVI_FIRST;
    // Each file goes after the one inserted before it, so the tree keeps the order of
    // apptreeitems. The first file goes with TVI_FIRST.
    for (const TreeItem& file : apptreeitems()) insert(TVI_ROOT, previous, file, &previous);
}

// A right click opens the source of the file or function under the mouse.
static void openitem() {
    TVHITTESTINFO hit{};
    hit.pt = lastmouse;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(treeview, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item) return;
    char text[1024] = "";
    TVITEMA tv{};
    tv.mask = TVIF_TEXT | TVIF_PARAM;
    tv.hItem = item;
    tv.pszText = text;
    // One character of the buffer is left in reserve. A file opens by its text; a function opens
    // through the name that itemfunction takes from its text. Other kinds do nothing.
    tv.cchTextMax = sizeof text - 1;
    if (!SendMessageA(treeview, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return;
    if (tv.lParam == TREE_FILE) OpenSourceFile(text, 0);
    else if (tv.lParam == TREE_FUNCTION) OpenFunctionSource(itemfunction(text).c_str(), nullptr, 0);
}

static void expanding(const NMTREEVIEWA& nm) {
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = nm.itemNew.hItem;
    // The picture follows the item's kind and whether it is opening or closing, and treeimage
    // receives the current image. Returning 0 from WM_NOTIFY lets the expansion proceed.
    tv.iImage = tv.iSelectedImage =
        treeimage(static_cast<int>(nm.itemNew.lParam), nm.action == TVE_EXPAND, nm.itemNew.iImage);
    SendMessageA(treeview, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
}

static LRESULT CALLBACK TreeHostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SIZE: {
        // The MDI default runs first; then the tree view is sized to the new client area.
        LRESULT result = DefMDIChildProcA(window, message, wparam, lparam);
        if (treeview) MoveWindow(treeview, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        return result;
    }
    case WM_DESTROY:
        // Both handles are cleared so that ShowAppTree builds a fresh tree the next time it is
        // shown.
        if (treeview) DestroyWindow(treeview);
        treeview = nullptr;
        treehost = nullptr;
        MDIUpdate();
        break;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lparam);
        if (hdr->hwndFrom != treeview) break;
        if (hdr->code == TVN_ITEMEXPANDINGA) expanding(*reinterpret_cast<NMTREEVIEWA*>(lparam));
        if (hdr->code == NM_RCLICK) openitem();
        return 0;
    }
    }
    return DefMDIChildProcA(window, message, wparam, lparam);
}

static HWND CreateAppTree() {
    MDICREATESTRUCTA mc{};
    mc.szClass = "THOSTWIN";
    mc.szTitle = "Application Tree";
    mc.hOwner = hinst;
    mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
    // If the tree view cannot be made, the host is destroyed through the MDI client, and its
    // WM_DESTROY resets the handles.
    treehost = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    if (!treehost) return nullptr;
    MDIUpdate();
    RECT r;
    GetClientRect(treehost, &r);
    treeview = CreateWindowA("VYRTREE", "Tree View", WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                             0, 0, r.right, r.bottom, treehost, reinterpret_cast<HMENU>(1000), hinst, nullptr);
    if (!treeview) {
        SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(treehost), 0);
        return nullptr;
    }
    // The image list is attached before filling, so that the items' image indexes resolve.
    SendMessageA(treeview, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    filltree();
    ShowWindow(treeview, SW_SHOWNA);
    ShowWindow(treehost, SW_SHOWNA);
    return treehost;
}

void ShowAppTree(int show) {
    if (!show) {
        // Closing goes through the MDI client, so the host's WM_DESTROY clears the state.
        if (treehost && hwndClient) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(treehost), 0);
        return;
    }
    if (treehost) SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(treehost), 0);
    else CreateAppTree();
}

bool InitAppTree() {
    // Each image is 18 by 15 pixels in 24-bit colour. A bitmap that fails to load is reported and
    // skipped, so the count check below fails.
    images = ImageList_Create(18, 15, ILC_COLOR24, IMG_COUNT, 0);
    if (!images) {
        stopbox("CAN'T CREATE THE IMAGE LIST ");
        return false;
    }
    for (const char* name : treebitmaps) {
        HBITMAP bitmap = LoadBitmapA(hinst, name);
        if (!bitmap) {
            stopbox(("CANT LOAD " + std::string(name) + " ").c_str());
            continue;
        }
        ImageList_Add(images, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    if (ImageList_GetImageCount(images) < IMG_COUNT) {
        stopbox("IMAGE LIST INCOMPLETE ");
        return false;
    }
    hostregistered = RegisterViewClass("THOSTWIN", TreeHostProc, "TREEIcon", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The tree view is superclassed: the system class is copied, its procedure saved, TreeProc put
    // in its place, and the copy registered under the instance as VYRTREE.
    WNDCLASSA tree{};
    if (!GetClassInfoA(nullptr, WC_TREEVIEWA, &tree)) {
        stopbox(" CANT GET TREEVIEW ");
        ExitProcess(2);
    }
    treeviewproc = tree.lpfnWndProc;
    tree.lpfnWndProc = TreeProc;
    tree.hInstance = hinst;
    tree.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    tree.lpszClassName = "VYRTREE";
    treeregistered = RegisterClassA(&tree) != 0;
    if (!treeregistered) {
        stopbox(" CANT REGISTER VYRTREE ");
        ExitProcess(3);
    }
    return true;
}

void UnregisterAppTree() {
    if (images) ImageList_Destroy(images);
    images = nullptr;
    if (hostregistered) UnregisterClassA("THOSTWIN", hinst);
    if (treeregistered) UnregisterClassA("VYRTREE", hinst);
    hostregistered = treeregistered = false;
}

}  // namespace vy
