// The project browser and the tool browser as rows: for every node, in the
// order the tree inserts it, its kind, its label and its level (the root is
// level 1). The Windows trees insert these rows; the same rules serve the
// parts that are rebuilt later (a file's node, a directory listing, the
// path folders, the browse nodes of a C source).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/project/project.h"

namespace vesk {

// Node kinds.
enum NodeKind : std::uint16_t {
    NodeProject = 100,
    NodeDescription = 102,
    NodeDirectory = 103,
    NodeIncPaths = 104,
    NodeFile = 105,
    NodeFileOutOfDate = 106,
    NodeFileMissing = 107,
    NodeDirFile = 109,
    NodeDependencies = 110,
    NodeFolder = 111,
    NodeFiles = 112,
    NodeFilesOutOfDate = 113,
    NodeTools = 114,
    NodeCompiler = 115,
    NodeCompilerOptions = 117,
    NodeAssembler = 118,
    NodeAssemblerOptions = 120,
    NodeLinker = 121,
    NodeLinkerOptions = 123,
    NodeFileTime = 125,
    NodeDependency = 126,
    NodeFileOptions = 127,
    NodeDebugger = 128,
    NodeExec = 130,
    NodeTesk = 131,
    NodeTeskOptions = 133,
    NodeDremo = 134,
    NodeDremoOptions = 136,
    NodeCommandFile = 137,
    NodePirn = 138,
    NodePirnOptions = 140,
    NodeNorvik = 141,
    NodeTovan = 142,
    NodeNorvikOptions = 143,
    NodeTovanOptions = 144,
    NodeFileDefines = 145,
    NodeProjectDefines = 146,
    NodeDefine = 147,
    NodeFileDocs = 148,
    NodeProjectDocs = 149,
    NodeDoc = 150,
    NodeFunctions = 151,
    NodeFunction = 152,
    NodeVariables = 153,
    NodeVariable = 154,
    NodeBuilder = 156,
    NodeBuilderOptions = 157,
    NodeFileChanged = 158,
    NodeFilesChanged = 159,
    NodeGroup = 160,
    NodeObjPaths = 161,
    NodeDebugger1 = 162,
    NodeDebuggerOptions = 163,
    NodeDebugger1Options = 164,
};

struct TreeRow {
    std::uint16_t kind;
    std::string label;
    std::uint32_t level;
    bool operator==(const TreeRow&) const = default;
};

// How deep a directory listing goes below its folder.
constexpr std::uint32_t LISTING_DEPTH = 16;

// The whole project browser.
std::vector<TreeRow> ProjectBrowserRows(const ProjectRecord& project);

// One project file's node and the nodes below it.
std::vector<TreeRow> FileNodeRows(const ProjectFile& file, std::uint32_t level);

// The entries of a directory, folders listed below their node; hidden
// entries and links never appear. Nothing for an empty name.
std::vector<TreeRow> DirectoryRows(const std::string& directory, std::uint32_t level);

// One folder per element of an include or object path list, each with its
// listing; an empty list gives one node of `empty_kind` with an empty
// label at level 2.
std::vector<TreeRow> PathFolderRows(const std::string& list, std::uint32_t level, std::uint16_t empty_kind);

// The tool nodes with their option nodes one level deeper (the tool
// browser passes its root's level + 1, the project browser 3); the
// debugger labels come from the project, when there is one.
std::vector<TreeRow> ToolRows(const ProjectRecord* project, std::uint32_t level);

// The label of a Defines node: " Defines (" and the time as ctime text
// without its line feed and ")", or " Defines " when never stamped.
std::string DefinesLabel(std::uint32_t defs_changed);

// The browse nodes of a file below its node (at its DepsLevel): nothing
// while analysis is off or when there are no lists; locals of parameter
// classes get no node.
std::vector<TreeRow> BrowseRows(const ProjectFile& file, bool analysis, std::uint32_t level);

// The full path of a file in a directory listing from its label and its
// ancestors (nearest first): each folder's label before it, up to and
// with the project directory (kind 103), or up to a path node (kind 104
// or 161) whose children carry whole paths; lower case.
std::string ListedFilePath(const std::string& label, const std::vector<TreeRow>& ancestors);

// The re-check of every file (IDM_RECHECK_FILES): its existence, and for one
// that exists whether its object is out of date.
void RecheckFiles(ProjectRecord& project);

}  // namespace vesk
