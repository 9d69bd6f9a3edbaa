/*
 * Decides which file the link-file editor opens, and saves that file as the project's link command
 * file. choose_link_file and document_file read the project's InCmd. The two saves write through
 * DocModel::SaveFile, and only after a successful write do they point InCmd at the written path,
 * marking a real project modified when the project now links with a different file. The window
 * code calls SaveLinkFile first and, when it reports asksname, gets a name and calls
 * SaveLinkFileAs.
 */
#include "ide/frame/link_file.h"

#include <cerrno>
#include <cstdio>

#include "ide/frame/link_lines.h"
#include "ide/project/paths.h"
#include "ide/project/project_commands.h"
#include "support/file_read.h"
#include "support/file_save.h"

namespace vesk {

namespace {

// Adds a separator only when the folder does not already end in one; an empty folder leaves the
// name relative, so it resolves against whatever folder is current.
std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return is_separator(dir.back()) ? dir + name : dir + PATH_SEPARATOR + name;
}

// This is a readability test only: the file is opened for reading and closed at once.
bool opens(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f) std::fclose(f);
    return f != nullptr;
}

// Copies a file; false when either side fails (nothing is then made), and
// `reason` says why (naming the file copied when it could not be read).
bool copy_file(const std::string& from, const std::string& to, std::string& reason) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
        reason = from + ": " + vy::error_reason(errno);
        return false;
    }
    std::string bytes;
    vy::FileRead read = vy::read_whole(in, bytes);
    std::fclose(in);
    if (read != vy::FileRead::ok) {
        reason = from + ": " + vy::file_read_message(read);
        return false;
    }
    // The bytes read go out unchanged in binary mode, and save_file fills reason when the write
    // fails.
    return vy::save_file(to, bytes, vy::SaveMode::binary, &reason) == vy::SaveResult::ok;
}

LinkSave write_link_file(DocModel& doc, const std::string& path, ProjectRecord& project) {
    LinkSave save;
    // A failed write returns before InCmd is touched, so the project keeps its old link file.
    std::string failed = doc.SaveFile(path);
    if (!failed.empty()) {
        save.error = failed;
        return save;
    }
    std::string& incmd = linksettings(project).InCmd;
    // A project that takes another link file is changed: the title says so.
    // Its own file saved under another spelling of its path (a document
    // keeps the full path) changes nothing.
    bool other = incmd.empty() || !SamePath(incmd, path);
    if (other && (project.Flags & REAL_PROJECT)) SetProjectModified(project, true);
    // InCmd always takes the path just written, so even a save to the same file adopts this
    // spelling of it.
    incmd = path;
    return save;
}

}  // namespace

DocumentFile document_file(const std::string& name, const std::string& shortname) {
    DocumentFile file{DocumentPath(name), document_kind(shortname)};
    const ProjectRecord* project = current_project();
    // Without a current project the empty temporary means the override below never applies.
    const std::string& incmd = project ? linksettings(*project).InCmd : std::string();
    if (!incmd.empty() && SamePath(incmd, file.path)) file.kind = DOC_LINK;
    return file;
}

LinkFileChoice choose_link_file(const ProjectRecord& project, const std::string& currentdir,
                                const std::string& programdir) {
    LinkFileChoice choice;
    const std::string& incmd = linksettings(project).InCmd;
    if (!incmd.empty()) {
        // An existing InCmd is used as it is, only lowered, with no test that it opens and no
        // copy.
        choice.name = lower_case(incmd);
        return choice;
    }
    std::string name = joined(currentdir, DEFAULT_LINK_FILE);
    std::string why;
    // The default file is copied from the program folder only when the one in the current folder
    // does not open. A failed copy still returns the name along with the error, and the caller
    // stops on the error.
    if (!opens(name) && !copy_file(joined(programdir, DEFAULT_LINK_FILE), name, why))
        choice.error = "Can't Access File: " + name + " to configure Linker. Check access rights ..... \n" + why;
    choice.name = lower_case(name);
    choice.untitled = true;
    return choice;
}

LinkSave SaveLinkFile(DocModel& doc, ProjectRecord& project) {
    LinkSave save;
    if (doc.readOnly) {
        save.beep = true;
        save.error = "File In Read Only Mode";
        return save;
    }
    if (doc.untitled) {
        save.asksname = true;
        return save;
    }
    return write_link_file(doc, doc.fileName, project);
}

LinkSave SaveLinkFileAs(DocModel& doc, const std::string& path, ProjectRecord& project) {
    std::string name = lower_case(path);
    LinkSave save = write_link_file(doc, name, project);
    if (save.error.empty()) {
        doc.fileName = name;
        doc.untitled = false;
    }
    return save;
}

}  // namespace vesk
