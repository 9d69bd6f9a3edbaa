// The nodes of the project and tool trees (tree_nodes.cpp): the trees'
// windows and the node the user is at, the shared image list, and a
// node's label, kind and picture.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ide/project/tree_layout.h"

namespace vesk {

extern HWND ProjectTree, ToolTree;
extern HTREEITEM SelectedItem, PopupItem;
extern int SelectedKind;
extern POINT LastMouse;
extern std::string NodeText;
// 1 when the list holds the fifty bitmaps and one icon per file-type
// association (associations_window.h); freed at the end.
int LoadTreeImages();
void FreeTreeImages();
HIMAGELIST TreeImageList();
// The list index of a picture of TREE_IMAGE_NAMES, or of an association
// (TREE_BITMAPS + its place).
int TreeImageIndex(int picture);
// Inserts a node below `parent`, or by level below the node inserted last
// one level up when `parent` is null.
HTREEITEM InsertNode(HWND tree, const std::string& text, HTREEITEM parent, std::uint32_t level, std::uint16_t kind);
// The label of the first visible node of that kind.
void SetNodeTextByKind(HWND tree, int kind, const std::string& text);
int NodeKind(HWND tree, HTREEITEM item);
std::string NodeLabel(HWND tree, HTREEITEM item);
void SetNodeLabel(HWND tree, HTREEITEM item, const std::string& text);
// Both pictures of a node (a picture of TREE_IMAGE_NAMES).
void SetNodePicture(HWND tree, HTREEITEM item, int picture);
// The ancestors of a node, nearest first (their levels left 0).
std::vector<TreeRow> NodeAncestors(HWND tree, HTREEITEM item);
void DeleteChildren(HWND tree, HTREEITEM node);
// Rows inserted below a node: those at `level` as its children, deeper
// ones by level; rows above `level` are left out.
void InsertRowsBelow(HWND tree, HTREEITEM node, const std::vector<TreeRow>& rows, std::uint32_t level);
void SetNodeKind(HWND tree, HTREEITEM item, int kind);
// The picture a node shows (a picture of TREE_IMAGE_NAMES).
int NodePicture(HWND tree, HTREEITEM item);

}  // namespace vesk
