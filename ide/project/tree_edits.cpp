/*
 * Applies the edits made in the project tree to the record from real_project(), and each function
 * returns early when there is no project. A change marks the project modified through the local
 * modified() helper, which fetches the project again, so callers never pass the record. Names and
 * paths are lower-cased before they are stored or compared in most places. The define and path
 * edits return the node's new label text for the tree to show.
 */
#include "ide/project/tree_edits.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project_commands.h"
#include "ide/project/tree_layout.h"

namespace vesk {
namespace {

// Each byte goes through unsigned char because std::tolower on a negative char value is undefined.
std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void modified() {
    if (ProjectRecord* p = real_project()) SetProjectModified(*p, true);
}

}  // namespace

void EditProjectLabel(std::uint16_t kind, const std::string& text) {
    ProjectRecord* p = real_project();
    if (!p) return;
    // Only kinds 100, 102 and 130 change anything; any other kind returns before the project is
    // marked modified.
    switch (kind) {
        case NodeProject: p->Name = text; break;
        case NodeDescription: p->Description = text; break;
        case NodeExec:
            p->ExecName = text;
            // The executable name is also copied into the link settings' output file, so the two
            // stay equal after this edit.
            linksettings(*p).OutputFile = text;
            break;
        default: return;
    }
    modified();
}

bool EditDirectoryLabel(const std::string& text) {
    ProjectRecord* p = real_project();
    if (!p) return false;
    std::string directory = lowercase(text);
    std::error_code ec;
    // With an error code is_directory does not throw; an error counts as "not a directory" and
    // leads to the create prompt. A directory that had to be created is not made current here.
    if (std::filesystem::is_directory(directory, ec)) {
        frame().changedir(directory);
    } else if (!frame().yesno("Create Directory", "Directory: " + directory + " does not Exist. Create it ? ") ||
               !CreatePath(directory)) {
        // A refused prompt or a failed CreatePath leaves Directory and the modified flag
        // untouched.
        return false;
    }
    modified();
    p->Directory = directory;
    return true;
}

void ChangeProjectDirectory() {
    ProjectRecord* p = real_project();
    if (!p) return;
    std::error_code ec;
    // On failure current_path(ec) returns an empty path, so Directory becomes empty.
    std::string directory = lowercase(std::filesystem::current_path(ec).string());
    if (directory.size() > 1024) directory.resize(1024);
    p->Directory = directory;
    modified();
}

std::string EditDefine(ProjectFile* file, std::size_t position, const std::string& text, std::time_t now) {
    ProjectRecord* p = real_project();
    // An empty text returns "" without touching the list or the stamp.
    if (!p || text.empty()) return "";
    std::vector<std::string>& defines = file ? file->Defines : p->Defines;
    // A position past the end also returns "" and leaves the project unmodified.
    if (position >= defines.size()) return "";
    modified();
    std::uint32_t& changed = file ? file->DefsChanged : p->DefsChanged;
    // The time is cut to 32 bits to fit DefsChanged; DefinesLabel reads 0 as never stamped, so a
    // `now` of 0 gives " Defines ".
    changed = static_cast<std::uint32_t>(now);
    defines[position] = text;
    return DefinesLabel(changed);
}

bool RemoveProjectFile(const std::string& name) {
    ProjectRecord* p = real_project();
    if (!p) return false;
    std::string wanted = lowercase(name);
    auto it = std::find_if(p->Files.begin(), p->Files.end(),
                           [&](const ProjectFile& f) { return lowercase(f.FileName) == wanted; });
    if (it == p->Files.end()) return false;
    p->Files.erase(it);
    modified();
    return true;
}

bool RemoveDocument(ProjectFile* file, const std::string& name) {
    ProjectRecord* p = real_project();
    if (!p) return false;
    std::vector<std::string>& docs = file ? file->Docs : p->Docs;
    // Unlike RemoveProjectFile this match is exact, and AddDocuments stores lower-case paths.
    auto it = std::find(docs.begin(), docs.end(), name);
    if (it != docs.end()) {
        docs.erase(it);
        modified();
    }
    // Reports emptiness even when no document was removed.
    return docs.empty();
}

std::vector<std::string> AddDocuments(ProjectFile* file, const std::vector<std::string>& chosen) {
    ProjectRecord* p = real_project();
    std::vector<std::string> added;
    if (!p || chosen.empty()) return added;
    std::vector<std::string>& docs = file ? file->Docs : p->Docs;
    auto [directory, names] = SplitChosenFiles(chosen);
    for (const std::string& name : names) {
        // Lower-cased before the duplicate check, so two spellings differing only in case count as
        // one document.
        std::string full = lowercase(join_path(directory, name));
        if (std::find(docs.begin(), docs.end(), full) != docs.end()) {
            frame().error("File: " + full + " Already in Project");
            // A duplicate is reported and skipped; the remaining names are still added.
            continue;
        }
        docs.push_back(full);
        modified();
        added.push_back(full);
    }
    return added;
}

// FileName is compared exactly, and the first match wins; no project or no match both reach the
// error.
ProjectFile* DocumentOwner(const std::string& name) {
    if (ProjectRecord* p = real_project())
        for (ProjectFile& f : p->Files)
            if (f.FileName == name) return &f;
    frame().error(" PANIC ADD DOC TO FILE ");
    return nullptr;
}

std::string EditIncludePaths(const std::string& text) {
    ProjectRecord* p = real_project();
    if (!p) return "";
    // Compared before the assignment below, after which the two would always be equal.
    bool other = p->IncPath != text;
    p->IncPath = shared.IncludeSearch = text;
    modified();
    // Both commands take the include path ("-i" options), and the scans
    // find the headers along it.
    if (other) RecheckSources(*p);
    return "Include Paths: " + text;
}

std::string EditObjectPaths(const std::string& text) {
    ProjectRecord* p = real_project();
    if (!p) return "";
    // Unlike the include path, a new object path triggers no re-check of the sources.
    p->ObjPath = shared.ObjectPath = text;
    modified();
    return "Object Paths: " + text;
}

}  // namespace vesk
