// The browse nodes of the project tree: "Functions" and "Variables" below
// each C source's node while "&Project Analysis" is on, rebuilt from the
// browse data (ide/project/browse) whenever the file's node is built or
// the option is turned.
#include "ide/frame/browse_nodes.h"

#include "ide/frame/later.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/browse.h"
#include "ide/project/tree_layout.h"

namespace vesk {

void RebuildBrowseNodes(HWND tree, ProjectFile& file) {
    HWND focus = GetFocus();
    for (TreeItem* node : {&file.FunctionsNode, &file.VariablesNode}) {
        if (*node) TreeView_DeleteItem(tree, static_cast<HTREEITEM>(*node));
        *node = nullptr;
    }
    FreeBrowseData(file);
    auto filenode = static_cast<HTREEITEM>(file.FileNode);
    shared.ProjectAnalysis = flags.projectanalysis;
    if (filenode && flags.projectanalysis && BuildBrowseData(file) == 0) {
        for (const TreeRow& row : BrowseRows(file, true, file.DepsLevel)) {
            HTREEITEM item = InsertNode(tree, row.label, row.level == file.DepsLevel ? filenode : nullptr, row.level, row.kind);
            if (row.kind == NodeFunctions) file.FunctionsNode = item;
            if (row.kind == NodeVariables) file.VariablesNode = item;
        }
    }
    if (focus && GetFocus() != focus) SetFocus(focus);
}

void BuildBrowseNodes(HWND tree, ProjectRecord& project) {
    for (ProjectFile& f : project.Files) {
        f.FunctionsNode = f.VariablesNode = nullptr;
        RebuildBrowseNodes(tree, f);
    }
}

void RebuildBrowseNodes() {
    ProjectRecord* p = current_project();
    shared.ProjectAnalysis = flags.projectanalysis;
    if (!ProjectTree || !p) return;
    for (ProjectFile& f : p->Files) RebuildBrowseNodes(ProjectTree, f);
}

}  // namespace vesk
