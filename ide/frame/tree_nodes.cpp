// The nodes of the project and tool trees: the shared image list, the
// nodes' labels, kinds and pictures, and insertion by level.
#include "ide/frame/tree_nodes.h"

#include <cstring>

#include "ide/frame/associations_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/tree_pictures.h"

namespace vesk {

// The two trees' windows and the node the user is at, shared by the frame's modules through
// tree_nodes.h.
HWND ProjectTree = nullptr, ToolTree = nullptr;
HTREEITEM SelectedItem = nullptr, PopupItem = nullptr;
int SelectedKind = 0;
POINT LastMouse{};
std::string NodeText;

namespace {

// The one image list both trees draw from; null until LoadTreeImages and again after
// FreeTreeImages.
HIMAGELIST treeimages = nullptr;
// The list index of each bitmap of TREE_IMAGE_NAMES, by picture number, filled by LoadTreeImages.
int imageindex[TREE_BITMAPS];

// The node inserted last, and the last at each level (index = level).
HTREEITEM lastinserted = nullptr;
std::vector<HTREEITEM> lastatlevel;

// The associations' extensions in association order, built again for each insertion so NodeImage
// sees the current list.
std::vector<std::string> extensions() {
    std::vector<std::string> out;
    for (const Association& a : associations) out.push_back(a.extension);
    return out;
}

// The normal and selected images are set together, so the picture stays the same when the node is
// selected.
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

// The ANSI message is sent directly because the label is a narrow string.
void setlabel(HWND tree, HTREEITEM item, const std::string& text) {
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = const_cast<char*>(text.c_str());
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
}

// The picture the list index stands for (the reverse of TreeImageIndex).
int pictureof(int index) {
    // Bitmaps are searched first, then associations (association 2 whose icon sits at list index
    // 52 gives TREE_BITMAPS + 2); an index matching neither comes back unchanged.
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
    // Only the normal image is read; setpicture keeps the selected one equal to it.
    TreeView_GetItem(tree, &tv);
    return pictureof(tv.iImage);
}

// The ancestors of a node, nearest first, as rows.
std::vector<TreeRow> ancestors(HWND tree, HTREEITEM item) {
    std::vector<TreeRow> rows;
    // The walk stops at a root node, whose parent is null.
    for (HTREEITEM p = TreeView_GetParent(tree, item); p; p = TreeView_GetParent(tree, p))
        rows.push_back({static_cast<std::uint16_t>(NodeKind(tree, p)), NodeLabel(tree, p), 0});
    return rows;
}

}  // namespace

int TreeImageIndex(int picture) {
    // A picture beyond both ranges falls back to SRCMAP's image: with two associations,
    // TREE_BITMAPS + 3 gives a = 3, past the end; a negative picture fails the first test.
    if (picture >= 0 && picture < TREE_BITMAPS) return imageindex[picture];
    std::size_t a = static_cast<std::size_t>(picture - TREE_BITMAPS);
    return picture >= TREE_BITMAPS && a < associations.size() ? associations[a].image : imageindex[SRCMAP];
}

HIMAGELIST TreeImageList() { return treeimages; }

int LoadTreeImages() {
    // Any earlier list is destroyed first, so loading again starts from an empty list.
    FreeTreeImages();
    treeimages = ImageList_Create(18, 15, ILC_COLOR, 50, 0);
    if (!treeimages) {
        ShowError("CAN'T CREATE THE IMAGE LIST ");
        return 0;
    }
    for (int p = 0; p < TREE_BITMAPS; ++p) {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(hinst, TREE_IMAGE_NAMES[p], IMAGE_BITMAP, 0, 0, LR_LOADTRANSPARENT | LR_DEFAULTSIZE));
        // A missing bitmap is reported and loading goes on; the count check at the end decides the
        // result.
        if (!bitmap) ShowError(std::string("CANT LOAD ") + TREE_IMAGE_NAMES[p]);
        imageindex[p] = ImageList_Add(treeimages, bitmap, nullptr);
        // The image list keeps its own copy, so the loaded bitmap can be freed at once.
        if (bitmap) DeleteObject(bitmap);
    }
    // Icons go after all the bitmaps; each association keeps its own index for TreeImageIndex.
    for (Association& a : associations) a.image = ImageList_AddIcon(treeimages, static_cast<HICON>(a.icon));
    // 1 only when the list holds every bitmap and one icon per association.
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
    // 0 for a null node or one whose data cannot be read.
    if (!item || !TreeView_GetItem(tree, &tv)) return 0;
    // Only the low 16 bits hold the kind.
    return static_cast<int>(tv.lParam) & 0xffff;
}

// The whole label, however long: the buffer grows until the text fits.
std::string NodeLabel(HWND tree, HTREEITEM item) {
    // A 1500-character label first fills 1023 of 1024 chars (length + 1 equals size), so the
    // buffer doubles to 2048 and the label fits; growth stops at 1 MiB.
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
    // With no parent, a node below level 1 goes under the last node inserted one level up; level 0
    // or 1, or an unrecorded level, goes to the root.
    if (!parent && level > 1 && level - 1 < lastatlevel.size()) parent = lastatlevel[level - 1];
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = insert.item.iSelectedImage = TreeImageIndex(NodeImage(kind, text, extensions()));
    insert.item.lParam = kind;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // The list grows to reach this level; this node becomes the last at its level and the last
    // inserted.
    if (lastatlevel.size() <= level) lastatlevel.resize(level + 1);
    lastinserted = lastatlevel[level] = item;
    return item;
}

void SetNodeTextByKind(HWND tree, int kind, const std::string& text) {
    // Only visible nodes are walked, so a node inside a collapsed branch is not found; when none
    // matches nothing changes.
    for (HTREEITEM item = tree ? TreeView_GetRoot(tree) : nullptr; item; item = TreeView_GetNextVisible(tree, item)) {
        if (NodeKind(tree, item) != kind) continue;
        setlabel(tree, item, text);
        return;
    }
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

void SetNodeKind(HWND tree, HTREEITEM item, int kind) { setkind(tree, item, kind); }
int NodePicture(HWND tree, HTREEITEM item) { return nodepicture(tree, item); }

}  // namespace vesk
