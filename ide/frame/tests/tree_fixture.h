// The project tree read back in the window tests: every item in tree
// order with its kind, label, level and pictures, and a node found by kind
// and label.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "ide/frame/project_trees.h"
#include "ide/project/tree_layout.h"

namespace treetest {

struct Item {
    HTREEITEM item;
    vesk::TreeRow row;
    int image, selected;
};

// Every item in tree order with its kind, label and level.
inline void walk(HWND tree, HTREEITEM item, std::uint32_t level, std::vector<Item>& out) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMA tv{};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tv.hItem = item;
        TreeView_GetItem(tree, &tv);
        out.push_back({item, {static_cast<std::uint16_t>(vesk::NodeKind(tree, item)), vesk::NodeLabel(tree, item), level},
                       tv.iImage, tv.iSelectedImage});
        walk(tree, TreeView_GetChild(tree, item), level + 1, out);
    }
}

inline std::vector<Item> items(HWND tree) {
    std::vector<Item> out;
    walk(tree, TreeView_GetRoot(tree), 1, out);
    return out;
}

inline std::vector<vesk::TreeRow> rows(const std::vector<Item>& all) {
    std::vector<vesk::TreeRow> out;
    for (const Item& i : all) out.push_back(i.row);
    return out;
}

inline HTREEITEM find(HWND tree, int kind, const std::string& label = "") {
    for (const Item& i : items(tree))
        if (i.row.kind == kind && (label.empty() || i.row.label == label)) return i.item;
    return nullptr;
}

// The project tree's children of a node, with their labels.
inline std::vector<std::pair<HTREEITEM, std::string>> children(HTREEITEM node) {
    std::vector<std::pair<HTREEITEM, std::string>> out;
    for (HTREEITEM c = TreeView_GetChild(vesk::ProjectTree, node); c; c = TreeView_GetNextSibling(vesk::ProjectTree, c))
        out.emplace_back(c, vesk::NodeLabel(vesk::ProjectTree, c));
    return out;
}

// The project tree's first child of a node that is of a kind.
inline HTREEITEM child(HTREEITEM node, int kind) {
    for (auto& [item, label] : children(node))
        if (vesk::NodeKind(vesk::ProjectTree, item) == kind) return item;
    return nullptr;
}

}  // namespace treetest
