/*
 * Turns the project and tool browsers into flat lists of rows, each holding a kind, a label and a
 * level, in the order the tree inserts them. ProjectBrowserRows assembles the whole browser from
 * the smaller builders for file nodes, directory listings, path folders and tools, with nesting
 * shown only by the level numbers. ListedFilePath walks rows the other way, rebuilding a listed
 * file's path from its ancestors. RecheckFiles refreshes the Exists and OutOfDate marks that
 * FileNodeRows reads when it picks a file node's kind.
 */
#include "ide/project/tree_layout.h"

#include <cctype>
#include <ctime>
#include <filesystem>

#include "ide/project/browse.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/tree_pictures.h"

namespace vesk {
namespace {

using Rows = std::vector<TreeRow>;

// Moves the rows of a temporary list onto the end of `rows`.
void append(Rows& rows, Rows more) {
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::string ctime_text(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    // ctime's text ends in a line feed, which is dropped; a null result gives an empty label.
    const char* text = std::ctime(&t);
    std::string out = text ? text : "";
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Pre-order: each node's row comes before its children's rows, which sit one level deeper.
void dependency_rows(Rows& rows, const std::vector<DependencyNode>& nodes, std::uint32_t level) {
    for (const DependencyNode& n : nodes) {
        rows.push_back({NodeDependency, n.text, level});
        dependency_rows(rows, n.children, level + 1);
    }
}

// `level` is the row level and `depth` the listing depth, starting at 1; folders at depth 16
// (LISTING_DEPTH) are listed but not entered.
void directory_rows(Rows& rows, const std::string& directory, std::uint32_t level, std::uint32_t depth) {
    std::error_code ec;
    std::filesystem::directory_iterator it(directory.empty() ? "." : directory, ec), end;
    // An error opening or advancing the iterator ends the loop, keeping the rows already added.
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string path = directory;
        // A separator is added only when the directory does not already end in one, so "work" and
        // "a.c" give "work", a separator, then "a.c".
        if (!path.empty() && !is_separator(path.back())) path += PATH_SEPARATOR;
        path += name;
        if (name == "." || name == ".." || it->is_symlink(ec) || frame().hiddenentry(path)) continue;
        // If the directory test fails, the entry is listed as a plain file.
        if (!it->is_directory(ec)) {
            rows.push_back({NodeDirFile, name, level});
            continue;
        }
        rows.push_back({NodeFolder, name, level});
        // The folder's own row goes in before its contents.
        if (depth < LISTING_DEPTH) directory_rows(rows, path, level + 1, depth + 1);
    }
}

struct ToolNode {
    std::uint16_t kind;
    const char* label;
    // An unused slot has kind 0, which stops the option loop in ToolRows.
    std::uint16_t option_kinds[2];
    const char* option_labels[2];
};

// The table's order is the order of the tool rows.
constexpr ToolNode TOOL_NODES[] = {
    {NodeCompiler, " Compiler ", {NodeCompilerOptions}, {" Options "}},
    {NodeAssembler, " Assembler ", {NodeAssemblerOptions}, {" Options "}},
    {NodeLinker, " Linker ", {NodeLinkerOptions, NodeCommandFile}, {" Options ", " Command File "}},
    {NodeBuilder, " Builder ", {NodeBuilderOptions}, {" Options "}},
    {NodeTesk, " Object Inspector ", {NodeTeskOptions}, {" Options "}},
    {NodePirn, " Hex Converter ", {NodePirnOptions}, {" Options "}},
    {NodeDremo, " Debug Info Examiner ", {NodeDremoOptions}, {" Options "}},
    {NodeNorvik, " Absolute Lister ", {NodeNorvikOptions}, {" Options "}},
    {NodeTovan, " IEEE695 Converter ", {NodeTovanOptions}, {" Options "}},
    {NodeDebugger, "Debugger: ", {NodeDebuggerOptions}, {"Options"}},
    {NodeDebugger1, "Debugger: ", {NodeDebugger1Options}, {"Options"}},
};

}  // namespace

std::string DefinesLabel(std::uint32_t defs_changed) {
    return defs_changed ? " Defines (" + ctime_text(defs_changed) + ")" : " Defines ";
}

Rows FileNodeRows(const ProjectFile& file, std::uint32_t level) {
    Rows rows;
    // Missing takes precedence, so a missing file never shows as out of date.
    std::uint16_t kind = !file.Exists ? NodeFileMissing : file.OutOfDate ? NodeFileOutOfDate : NodeFile;
    rows.push_back({kind, file.FileName, level});
    std::optional<std::int64_t> time = file_time(file.FileName);
    // " ? " when the file's time cannot be read; in that case no dependency rows follow either.
    rows.push_back({NodeFileTime, time ? ctime_text(*time) : " ? ", level + 1});
    rows.push_back({NodeFileDocs, "Documentation", level + 1});
    for (const std::string& doc : file.Docs) rows.push_back({NodeDoc, doc, level + 2});
    rows.push_back({NodeFileOptions, "Options ", level + 1});
    rows.push_back({NodeFileDefines, DefinesLabel(file.DefsChanged), level + 1});
    for (const std::string& define : file.Defines) rows.push_back({NodeDefine, define, level + 2});
    rows.push_back({NodeDependencies, " Dependencies ", level + 1});
    if (time) dependency_rows(rows, DependencyTree(file.FileName), level + 2);
    return rows;
}

Rows DirectoryRows(const std::string& directory, std::uint32_t level) {
    Rows rows;
    if (!directory.empty()) directory_rows(rows, directory, level, 1);
    return rows;
}

Rows PathFolderRows(const std::string& list, std::uint32_t level, std::uint16_t empty_kind) {
    Rows rows;
    // The placeholder always sits at level 2, whatever `level` is; ProjectBrowserRows only calls
    // this for a non-empty list.
    if (list.empty()) rows.push_back({empty_kind, "", 2});
    for_each_element(list, [&](const std::string& entry) {
        rows.push_back({NodeFolder, entry, level});
        append(rows, DirectoryRows(entry, level + 1));
    });
    return rows;
}

Rows ToolRows(const ProjectRecord* project, std::uint32_t level) {
    Rows rows;
    for (const ToolNode& t : TOOL_NODES) {
        std::string label = t.label;
        // The two debugger labels end with the project's debugger commands, for example "Debugger:
        // " followed by Debug.Cmd.
        if (project && t.kind == NodeDebugger) label += project->Debug.Cmd;
        if (project && t.kind == NodeDebugger1) label += project->Debug1.Cmd;
        rows.push_back({t.kind, label, level});
        // Stops at the first zero kind, so the Linker gets two option rows and every other tool
        // gets one.
        for (int i = 0; i < 2 && t.option_kinds[i]; ++i) rows.push_back({t.option_kinds[i], t.option_labels[i], level + 1});
    }
    return rows;
}

Rows ProjectBrowserRows(const ProjectRecord& p) {
    // The root is level 1, its headings level 2, and what lies under them level 3.
    Rows rows{{NodeProject, p.Name, 1}, {NodeDescription, p.Description, 2}, {NodeExec, p.ExecName, 2}};
    // The Files node's kind reflects the files' marks (FilesNodeKind).
    rows.push_back({FilesNodeKind(p), "Files", 2});
    for (const ProjectFile& f : p.Files) append(rows, FileNodeRows(f, 3));
    rows.push_back({NodeDirectory, p.Directory, 2});
    append(rows, DirectoryRows(p.Directory, 3));
    rows.push_back({NodeProjectDefines, DefinesLabel(p.DefsChanged), 2});
    for (const std::string& define : p.Defines) rows.push_back({NodeDefine, define, 3});
    rows.push_back({NodeIncPaths, "Include Paths: " + p.IncPath, 2});
    if (!p.IncPath.empty()) append(rows, PathFolderRows(p.IncPath, 3, NodeIncPaths));
    rows.push_back({NodeObjPaths, "Object Paths: " + p.ObjPath, 2});
    if (!p.ObjPath.empty()) append(rows, PathFolderRows(p.ObjPath, 3, NodeObjPaths));
    rows.push_back({NodeTools, " Tools ", 2});
    append(rows, ToolRows(&p, 3));
    rows.push_back({NodeProjectDocs, "Documentation", 2});
    for (const std::string& doc : p.Docs) rows.push_back({NodeDoc, doc, 3});
    return rows;
}

Rows BrowseRows(const ProjectFile& file, bool analysis, std::uint32_t level) {
    Rows rows;
    // Only C sources get browse rows, and only while analysis is on.
    if (!analysis || file.Kind != KIND_C) return rows;
    rows.push_back({NodeFunctions, "Functions", level});
    for (const BrowseFunction& f : file.Functions) {
        rows.push_back({NodeFunction, f.Text, level + 1});
        for (const BrowseVariable& v : f.Locals)
            if (!is_parameter_class(v.Class)) rows.push_back({NodeVariable, v.Text, level + 2});
    }
    rows.push_back({NodeVariables, "Variables", level});
    for (const BrowseVariable& v : file.Variables) rows.push_back({NodeVariable, v.Text, level + 1});
    return rows;
}

// Labels are prepended nearest first: "a.c" under folder "src" under the project directory "work"
// gives "work", a separator, "src", a separator, "a.c".
std::string ListedFilePath(const std::string& label, const std::vector<TreeRow>& ancestors) {
    std::string path = label;
    for (const TreeRow& parent : ancestors) {
        // A path node's label is the "Include Paths: …" text, and its folder children already
        // carry whole paths, so it adds nothing.
        if (parent.kind == NodeIncPaths || parent.kind == NodeObjPaths) break;
        bool joined = !parent.label.empty() && is_separator(parent.label.back());
        path = parent.label + (joined ? "" : std::string(1, PATH_SEPARATOR)) + path;
        // The project directory's label is added, then the walk stops.
        if (parent.kind == NodeDirectory) break;
    }
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

void RecheckFiles(ProjectRecord& project) {
    for (ProjectFile& f : project.Files) {
        // A missing file keeps its previous OutOfDate value; only Exists is refreshed for it.
        f.Exists = isreadable(f.FileName);
        if (!f.Exists) continue;
        // Each out-of-date test runs only for its own source type; any other file gets false.
        f.OutOfDate = (iscsource(f.FileName) && coutofdate(f)) || (isasmsource(f.FileName) && asmoutofdate(f));
    }
}

}  // namespace vesk
