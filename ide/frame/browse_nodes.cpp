// The browse nodes of the project tree: "Functions" and "Variables" below
// each C source's node while "&Project Analysis" is on, rebuilt from the
// browse data (ide/project/browse) whenever the file's node is built or
// the option is turned.
#include "ide/frame/browse_nodes.h"

#include <algorithm>

#include "ide/frame/document_window.h"
#include "ide/frame/tree_nodes.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/browse.h"
#include "ide/project/paths.h"
#include "ide/project/tree_layout.h"

namespace vesk {

void RebuildBrowseNodes(HWND tree, ProjectFile& file) {
    // The focus is saved because deleting and inserting tree items can move it; it is restored
    // only when it was set and has changed.
    HWND focus = GetFocus();
    for (TreeItem* node : {&file.FunctionsNode, &file.VariablesNode}) {
        // Each handle is cleared once its item is deleted, before the data is freed, so neither
        // field keeps a deleted handle.
        if (*node) TreeView_DeleteItem(tree, static_cast<HTREEITEM>(*node));
        *node = nullptr;
    }
    FreeBrowseData(file);
    auto filenode = static_cast<HTREEITEM>(file.FileNode);
    // The shared flag follows the option on every call, even for a file with no node.
    shared.ProjectAnalysis = flags.projectanalysis;
    // Nodes appear only when the file has a node, the option is on and BuildBrowseData returns 0;
    // otherwise the file is left with no browse nodes or data.
    if (filenode && flags.projectanalysis && BuildBrowseData(file) == 0) {
        for (const TreeRow& row : BrowseRows(file, true, file.DepsLevel)) {
            // Only rows at the file's DepsLevel are given the file node as parent; other rows are
            // passed no parent and left to InsertNode.
            HTREEITEM item = InsertNode(tree, row.label, row.level == file.DepsLevel ? filenode : nullptr, row.level, row.kind);
            if (row.kind == NodeFunctions) file.FunctionsNode = item;
            if (row.kind == NodeVariables) file.VariablesNode = item;
        }
    }
    if (focus && GetFocus() != focus) SetFocus(focus);
}

void ShowFunctionLine(HWND tree, HTREEITEM item) {
    std::string name = NodeLabel(tree, item);
    // The label is cut just after its '(' so that "main(void)" matches texts beginning "main(" but
    // not "mainloop(".
    if (std::size_t open = name.find('('); open != std::string::npos) name.erase(open + 1);
    // A function node's grandparent is its file's node, and that label is matched against
    // FileName.
    std::string parent = NodeLabel(tree, TreeView_GetParent(tree, TreeView_GetParent(tree, item)));
    ProjectRecord* p = current_project();
    if (!p) return;
    auto file = std::find_if(p->Files.begin(), p->Files.end(), [&](const ProjectFile& f) { return f.FileName == parent; });
    if (file == p->Files.end()) return;
    auto function = std::find_if(file->Functions.begin(), file->Functions.end(),
                                 [&](const BrowseFunction& f) { return f.Text.compare(0, name.size(), name) == 0; });
    if (function == file->Functions.end()) return;
    // Value1 of the function's record is taken as the line to show.
    auto line = static_cast<std::int32_t>(function->Value1);
    // An open document is scrolled and repainted; otherwise the file is opened at that line, with
    // an error shown when it can't be loaded.
    if (HWND window = FindDocument(file->FileName)) {
        DocWindow& d = *DocumentOf(window);
        d.doc.ShowDocumentLine(line);
        EditResult shown;
        shown.add(Repaint::Window);
        ShowDocumentResult(d, shown);
        return;
    }
    if (!LoadTextFile(base_name(file->FileName), file->FileName, false, line))
        ShowError("Can't Access File: " + file->FileName);
}

void BuildBrowseNodes(HWND tree, ProjectRecord& project) {
    for (ProjectFile& f : project.Files) {
        // The old handles are only cleared, not deleted, since they belong to an earlier tree.
        f.FunctionsNode = f.VariablesNode = nullptr;
        RebuildBrowseNodes(tree, f);
    }
}

void RebuildBrowseNodes() {
    ProjectRecord* p = current_project();
    // The flag is updated even when there is no tree or project.
    shared.ProjectAnalysis = flags.projectanalysis;
    if (!ProjectTree || !p) return;
    for (ProjectFile& f : p->Files) RebuildBrowseNodes(ProjectTree, f);
}

}  // namespace vesk
