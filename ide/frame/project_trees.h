// The project and tool trees: what they show and the project tips. The
// rows come from ide/project/tree_layout; this layer only inserts them
// (the nodes: tree_nodes.h; the windows' clicks: project_tree_window.h).
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ide/frame/tree_nodes.h"
#include "ide/project/project.h"
#include "ide/project/tree_layout.h"

namespace vesk {



void ShowProjectBrowser();
// A project file's node with the nodes below it, appended under Files
// (when the project tree is open), or taken out.
void InsertFileNode(const ProjectFile& file);
void RemoveFileNode(const ProjectFile& file);
void ShowToolBrowser();
void CloseTrees();
HWND ToolBrowserHost();
// The project pane, null while no project tree is shown.
HWND ProjectPane();
// The listing of the project directory in the tree read again (after the
// directory changed to `directory`, or, null, after a run wrote files).
void UpdateDirectory(const char* directory);
// The file nodes and the Files node shown with the files' marks.
void UpdateFileNodes();
// The pictures of the file nodes below the Files node.
void RefreshFileImages(HWND tree);
// The " Link Setup " window: an empty MDI child of class LINKHOST.
HWND OpenLinkSetup();

// The time and the dependencies below a file node read again; the
// Dependencies node is then labelled " Dependencies".
void RefreshFileNode(HWND tree, HTREEITEM node);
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
