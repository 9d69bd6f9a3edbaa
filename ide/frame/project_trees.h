// The project and tool trees: their windows, the shared image list and
// the project tips. The rows come from ide/project/tree_layout; this layer
// only inserts them and answers the user's clicks.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ide/project/project.h"
#include "ide/project/tree_layout.h"

namespace vesk {

extern HWND ProjectTree, ToolTree;
extern HTREEITEM SelectedItem, PopupItem;
extern int SelectedKind;
extern POINT LastMouse;
extern std::string NodeText;

// The tree classes, registered at start-up.
bool RegisterTreeClasses();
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
void ShowProjectBrowser();
// A project file's node with the nodes below it, appended under Files
// (when the project tree is open), or taken out.
void InsertFileNode(const ProjectFile& file);
void RemoveFileNode(const ProjectFile& file);
void ShowToolBrowser();
void CloseTrees();
void ToolsCommand(int id);
HWND ToolBrowserHost();
// The frame's Tools commands (1101-1105).
void Browser(int command);
// The project pane, null while no project tree is shown.
HWND ProjectPane();
// The listing of the project directory in the tree read again (after the
// directory changed to `directory`, or, null, after a run wrote files).
void UpdateDirectory(const char* directory);
// The file nodes and the Files node shown with the files' marks.
void UpdateFileNodes();
// The " Link Setup " window: an empty MDI child of class LINKHOST.
HWND OpenLinkSetup();

// The time and the dependencies below a file node read again; the
// Dependencies node is then labelled " Dependencies".
void RefreshFileNode(HWND tree, HTREEITEM node);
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
// A project file's node and all below it, appended below `parent` at
// `level`; the file keeps the handles of its nodes. The file's node.
HTREEITEM InsertFileNode(HWND tree, HTREEITEM parent, ProjectFile& file, std::uint32_t level);

int OpenWithAssociation(HWND host);
bool HasAssociation(const std::string& name);
void DebugFile(const std::string& file);

// The tips of the project's fixed nodes, in their order.
constexpr int PROJECT_TIPS = 10;
extern HWND projecttips[PROJECT_TIPS];
extern const char* const PROJECT_TIP_TEXTS[PROJECT_TIPS];
void PlaceProjectTips();

}  // namespace vesk
