#include "ide/project/project_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "debugger/frame/shared/recent_files.h"
#include "ide/project/build_run.h"
#include "ide/project/error_lines.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/profile.h"
#include "ide/project/project_file.h"
#include "ide/project/tool_definitions.h"
#include "support/file_save.h"

namespace vesk {

//                                          New    load   Close
const std::vector<ProjectItem> project_items = {
    {CMD_PROJECT_SAVE, /* "&Save" */ true, true, true},
    {CMD_PROJECT_SAVE_AS, /* "Save &As" */ true, true, true},
    {CMD_PROJECT_ADD_FILE, /* "A&dd File" */ true, true, true},
    {IDM_PROJECT_EDIT, true, true, true},
    {CMD_PROJECT_CLOSE, /* "Cl&ose" */ true, true, true},
    {CMD_ADD_ACTIVE, /* "A&dd to Project" */ true, false, true},
    {CMD_REMOVE_ACTIVE, /* "R&emove From Project" */ true, false, true},
    {CMD_PROJECT_BUILD, /* "&Build" */ true, true, true},
    {IDM_PROJECT_DEPENDENCIES, /* "D&ependencies" */ true, true, true},
    {CMD_PROJECT_MAKE, /* "&Make" */ true, true, true},
    {IDM_PROJECT_COMPILE_FILE, /* "Compile File" */ true, true, true},
    {IDM_BROWSE_PROJECT, true, false, true},
    {IDM_BROWSE_TOOLS, /* "Tools" */ false, true, false},
    {IDM_RECHECK_FILES, /* re-check all files */ false, true, true},
    {IDM_PROJECT_BROWSER, false, false, true},
    {IDM_TOOLS_RESERVED1, false, false, true},
    {IDM_TOOLS_RESERVED2, false, false, true},
};

namespace {

enum class Switch { on_new, on_open, off_close };

void switch_items(Switch which, bool on) {
    for (const ProjectItem& item : project_items) {
        bool listed = which == Switch::on_new ? item.on_new : which == Switch::on_open ? item.on_open : item.off_close;
        if (listed) frame().enable(item.command, on);
    }
}

std::string read_recent(const std::string& key) { return profile_read(shared.SettingsFile, RECENT_SECTION, key); }

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The question before a project is replaced: false when the user cancels,
// or when the changes were to be saved and could not be (they would be
// lost).
bool save_question(const std::string& title, const std::string& text) {
    ProjectRecord* p = real_project();
    if (!p || !p->Modified) return true;
    int answer = frame().yesnocancel(title, text);
    if (answer < 0) return false;
    return answer == 0 || SaveCurrentProject() == 1;
}

// A new file of the current project, at the end of its list as its node
// is at the end of the Files node: the order the tree shows is the order
// saved, and a load shows it again.
ProjectFile& enter_file(ProjectRecord& p, const std::string& name) {
    ProjectFile& f = p.Files.emplace_back();
    f.FileName = lowered(name);
    f.Kind = filekind(f.FileName);
    f.Exists = 1;
    if (f.Kind == KIND_C)
        f.OutOfDate = coutofdate(f);
    else if (f.Kind == KIND_ASM)
        f.OutOfDate = asmoutofdate(f);
    SetProjectModified(p, true);
    frame().insertfilenode(f);
    return f;
}

// The previous record freed once another one is current.
void replace_project(ProjectRecord* previous) {
    if (previous != current_project()) FreeProject(previous);
}

void showmodified();

// The project read again from its file, in the place of its record (whoever
// holds the record keeps it): what was changed outside is taken, what was
// changed here since the file was read is given up.
void reload_project(ProjectRecord& p) {
    frame().projectwindows(false);
    ProjectRecord* fresh = LoadProject(p.ProjectPath);
    std::swap(p, *fresh);
    set_current_project(&p);
    FreeProject(fresh);
    showmodified();
    UpdateToolCommands();
    frame().projectwindows(true);
}

// A project file changed outside since this run read or wrote it (a hand
// edit) is not overwritten without a word: the user keeps the edit (the
// project is loaded again) or overwrites it. False on Cancel.
bool save_to(ProjectRecord& p, const std::string& path) {
    if (!p.Untitled && !p.ProjectPath.empty() && SamePath(path, p.ProjectPath) && ProjectFileChangedOutside(p)) {
        int answer = frame().yesnocancel("Project", "Project File " + p.ProjectPath +
                                                        " Was Changed Outside. Load It Again (Yes, the changes made "
                                                        "here are lost) or Overwrite It (No) ?");
        if (answer < 0) return false;
        if (answer == 1) {
            reload_project(p);
            return true;
        }
    }
    if (!SaveProject(path)) return false;
    p.ProjectPath = path;
    p.Untitled = 0;
    NoteProjectFileSeen(p);
    SetProjectModified(p, false);
    return true;
}

bool recent_filled = false;
// A failed save of the recent projects has been shown, and none of them
// has succeeded since.
bool recent_failure_shown = false;

}  // namespace

void AddRecentProject(const std::string& path) {
    std::vector<ProfileWrite> writes;
    for (const std::string& entry : vy::addrecentfile(vy::readrecentfiles(read_recent), path))
        writes.push_back({RECENT_SECTION, std::to_string(writes.size() + 1), entry});
    // The whole list in one save of the file: a list cut short by a failed
    // save would hold one project twice and lose another.
    std::string why;
    if (profile_write_all(shared.SettingsFile, writes, &why)) {
        recent_failure_shown = false;
        return;
    }
    // Said once: the list is saved at every load, and a read-only settings
    // file would otherwise put a box in front of each of them.
    if (!recent_failure_shown) frame().error("Can't write " + profile_path(shared.SettingsFile) + ": " + why);
    recent_failure_shown = true;
}

std::vector<std::string> RecentProjectTexts() {
    std::vector<std::string> texts;
    for (const std::string& path : vy::readrecentfiles(read_recent))
        texts.push_back(vy::recentitemtext(static_cast<int>(texts.size()) + 1, path));
    return texts;
}

void RefreshRecentProjects() { frame().recentitems(RecentProjectTexts()); }

void FillRecentProjects() {
    if (recent_filled) return;
    recent_filled = true;
    RefreshRecentProjects();
}

void RecentProjectsClosed() { recent_filled = false; }

namespace {

// The frame's title with the mark of a modified project, or without it;
// never twice, whatever project had it before.
void marktitle(bool on) {
    static const std::string mark = " (modified)";
    std::string title = frame().title(), plain = title;
    while (plain.size() >= mark.size() && plain.compare(plain.size() - mark.size(), mark.size(), mark) == 0)
        plain.resize(plain.size() - mark.size());
    std::string wanted = on ? plain + mark : plain;
    if (wanted != title) frame().settitle(wanted);
}

// The title as the project that has just become current is.
void showmodified() {
    const ProjectRecord* p = real_project();
    marktitle(p && p->Modified);
}

}  // namespace

void SetProjectModified(ProjectRecord& project, bool on) {
    marktitle(on);
    project.Modified = on;
}

void UseDefaultProject() {
    set_current_project(nullptr);
    switch_items(Switch::off_close, false);
    showmodified();
    UpdateToolCommands();
}

void UpdateToolCommands() {
    const ProjectRecord& p = *current_project();
    frame().enable(CMD_ASSEMBLE, !p.Assembler.Cmd.empty() || !p.Assembler.UserFlags.empty());
    frame().enable(CMD_COMPILE, !p.Compiler.Cmd.empty() || !p.Compiler.UserFlags.empty());
    frame().enable(CMD_LINK, !p.Linker.Cmd.empty());
    frame().enable(CMD_DEBUG, !p.Debug.Cmd.empty());
}

void NewProject() {
    if (!save_question("Project", "Save Current Project ?")) return;
    ProjectRecord* previous = current_project();
    ProjectRecord* p = NewProjectRecord();
    p->Debug.Cmd = DefaultDebugger;  // the delivered debugger
    std::error_code ec;
    p->Directory = std::filesystem::current_path(ec).string();
    if (p->Directory.size() > 511) p->Directory.resize(511);
    frame().changedir(p->Directory);
    frame().projectwindows(false);
    set_current_project(p);
    showmodified();
    UpdateToolCommands();
    replace_project(previous);
    switch_items(Switch::on_new, true);
    p->Name = "<Project_Name>";
    p->Description = "<Project_Description>";
    p->ExecName = "<Project_ExecFile>";
    frame().projectwindows(true);
    frame().middlestatus("");
}

void OpenProject(const std::string& path) {
    LoadProject(path);
    showmodified();
    AddRecentProject(path);
    switch_items(Switch::on_open, true);
    RefreshRecentProjects();
    frame().projectwindows(true);
    frame().waitcursor(false);
}

int OpenProjectDialog() {
    FileDialog d;
    d.title = "Open Project";
    d.filters = {{"Project Files(*.prj)", "*.prj"}};
    std::vector<std::string> chosen = frame().choosefiles(d);
    if (chosen.empty()) return 0;
    frame().waitcursor(true);
    OpenProject(chosen.front());
    return 1;
}

void LoadProjectCommand() {
    if (!save_question("Project", "Save Current Project ?")) return;
    frame().projectwindows(false);
    ProjectRecord* previous = current_project();
    if (OpenProjectDialog()) {
        const ProjectRecord& p = *current_project();
        if (!p.Directory.empty()) frame().changedir(p.Directory);
        UpdateToolCommands();
        replace_project(previous);
    } else {
        set_current_project(previous);
        if (!real_project()) switch_items(Switch::on_new, false);
        else frame().projectwindows(true);
        showmodified();
    }
    frame().middlestatus("");
}

// The question comes first, as for Load: Cancel (or changes that could not
// be saved) keeps the project and every document as they are.
void OpenRecentProject(int command) {
    if (!save_question("Project", "Save Current Project ?")) return;
    frame().closedocuments();
    std::string path = read_recent(std::to_string(command - (CMD_RECENT_FIRST - 1)));
    if (path.empty()) path = "ERROR.PRJ";
    if (std::FILE* f = std::fopen(FullPath(path).c_str(), "r")) {
        std::fclose(f);
    } else {
        frame().error("Can't Open file: " + path);
        return;
    }
    frame().projectwindows(false);
    ProjectRecord* previous = current_project();
    OpenProject(path);
    const ProjectRecord& p = *current_project();
    if (!p.Directory.empty()) frame().changedir(p.Directory);
    UpdateToolCommands();
    replace_project(previous);
}

int SaveCurrentProject() {
    ProjectRecord* p = real_project();
    if (!p) {
        frame().warning("No Current Project");
        return 0;
    }
    if (p->Untitled) return SaveProjectAs();
    return save_to(*p, p->ProjectPath) ? 1 : 0;
}

int SaveProjectAs() {
    ProjectRecord* p = real_project();
    if (!p) {
        frame().warning("No Current Project");
        return 0;
    }
    FileDialog d;
    d.title = "Save Project As";
    d.filters = {{"Project Files(*.prj)", "*.prj"}};
    d.extension = "prj";
    d.save = true;
    d.folder = p->Directory;  // a new project's file goes beside its sources
    std::vector<std::string> chosen = frame().choosefiles(d);
    if (chosen.empty() || RefusedSaveOntoOpenFile(chosen.front(), nullptr, true)) return 0;
    const std::string& name = chosen.front();
    std::error_code ec;
    if (std::filesystem::exists(FullPath(name), ec) &&
        !frame().yesno("Save As", "Project Already Exists Overwrite it ??"))
        return 0;
    if (!save_to(*p, name)) return 0;
    // A project saved under a name (a new one above all) is one the user
    // works on, as a loaded one is.
    AddRecentProject(p->ProjectPath);
    RefreshRecentProjects();
    return 1;
}

void CloseProject() {
    ProjectRecord* p = real_project();
    if (!p) {
        frame().warning("No Current Project");
        return;
    }
    if (!save_question("Quit Project", "Save Changes before ?")) return;
    frame().projectwindows(false);
    UseDefaultProject();
    FreeProject(p);
}

int SaveProjectPrompt() {
    ProjectRecord* p = real_project();
    if (!p || !p->Modified) return 1;
    int answer = frame().yesnocancel("Project", "Save Current Project ?");
    if (answer == 1 && SaveCurrentProject() != 1) return -1;  // nothing is lost
    return answer;
}

void AddFilesDialog() {
    if (!real_project()) {
        frame().warning("No Current Project");
        return;
    }
    static const std::pair<std::string, std::string> entries[] = {
        {"c Files(*.c)", "*.c"},           {"Source Files(*.c;*.s;*.h)", "*.c;*.s;*.h"},
        {"h Files(*.h)", "*.h"},           {"s Files(*.s)", "*.s"},
        {"Link Files(*.lkf)", "*.lkf"},    {"Listing Files(*.ls)", "*.ls"},
        {"Absolute Listings(*.la)", "*.la"}, {"All Files(*.*)", "*.*"},
    };
    // The entry the default file type puts first.
    static const std::pair<int, int> first[] = {{IDM_FILETYPE_C, 0},    {IDM_FILETYPE_ASM, 3}, {IDM_FILETYPE_HEADER, 2},
                                                {IDM_FILETYPE_LINK, 4}, {IDM_FILETYPE_ANY, 7}};
    FileDialog d;
    d.title = "Add File";
    d.multiple = true;
    // Bare names are entered for the files of the project's folder.
    d.folder = real_project()->Directory;
    for (auto [type, index] : first)
        if (type == shared.FileType) {
            d.filters.push_back(entries[index]);
            for (int i = 0; i < 8; ++i)
                if (i != index) d.filters.push_back(entries[i]);
        }
    AddChosenFiles(frame().choosefiles(d));
}

ChosenNames SplitChosenFiles(const std::vector<std::string>& chosen) {
    ChosenNames c;
    if (chosen.size() == 1) {
        std::size_t cut = chosen[0].find_last_of("\\/");
        c.directory = cut == std::string::npos ? "" : chosen[0].substr(0, cut);
        c.names.push_back(cut == std::string::npos ? chosen[0] : chosen[0].substr(cut + 1));
    } else if (!chosen.empty()) {
        c.directory = chosen[0];
        c.names.assign(chosen.begin() + 1, chosen.end());
    }
    return c;
}

void AddChosenFiles(const std::vector<std::string>& chosen) {
    ProjectRecord* p = real_project();
    if (!p || chosen.empty()) return;
    auto [directory, names] = SplitChosenFiles(chosen);
    directory = lowered(directory);
    bool full = shared.AbsoluteNames || !SamePath(directory, p->Directory);
    for (const std::string& name : names) {
        std::string entered = full ? join_path(directory, name) : name;
        if (FindProjectFile(entered)) {
            frame().error("File: " + lowered(entered) + " Already in Project");
            continue;
        }
        enter_file(*p, entered);
    }
}

void AddActiveToProject(const std::string& name, bool error_window) {
    ProjectRecord* p = real_project();
    if (!p) return;
    if (error_window) {
        frame().error("Can't Add Error File To Project");
        return;
    }
    if (FindDocumentFile(name)) {
        frame().error("File Already in Project");
        return;
    }
    // A document keeps its file's full path; a file in the project's folder
    // is entered by its bare name, as Add File enters it.
    std::string entered = name;
    std::size_t cut = name.find_last_of("/\\");
    if (!shared.AbsoluteNames && cut != std::string::npos && SamePath(name.substr(0, cut), p->Directory))
        entered = name.substr(cut + 1);
    enter_file(*p, entered);
}

void RemoveFromProject(const std::string& name, bool error_window) {
    ProjectRecord* p = real_project();
    if (!p) return;
    if (error_window || !FindDocumentFile(name)) {
        frame().warning("File Not In Project");
        return;
    }
    auto named = [&](const ProjectFile& f) { return NamesProjectFile(f, name); };
    for (const ProjectFile& f : p->Files)
        if (named(f)) frame().removefilenode(f);
    p->Files.remove_if(named);
    SetProjectModified(*p, true);
}

void DropFiles(const std::vector<std::string>& names) {
    if (!real_project()) return;
    for (const std::string& name : names) {
        if (FindProjectFile(name)) {
            frame().error(name + " Already in Project");
            continue;
        }
        std::error_code ec;
        if (!std::filesystem::is_directory(name, ec))
            AddDroppedFile(name, "");
        else if (frame().okcancel("Add Directory", "Add All Files from " + name))
            AddDirectoryFiles(name);
    }
}

void AddDroppedFile(const std::string& name, const std::string& directory) {
    ProjectRecord* p = real_project();
    if (!p) return;
    enter_file(*p, join_path(directory, name));
}

void AddDirectoryFiles(const std::string& directory) {
    if (directory.empty()) return;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string path = it->path().string();
        if (it->is_directory(ec) || it->is_symlink(ec) || frame().hiddenentry(path)) continue;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (!FindProjectFile(join_path(directory, name))) AddDroppedFile(name, directory);
}

void SaveDependencyFile() {
    if (!real_project()) {
        frame().error(" No defined project ");
        return;
    }
    FileDialog d;
    d.title = "Save Dependency File As";
    d.filters = {{"Dependency Files(*.dep)", "*.dep"}};
    d.save = true;
    std::vector<std::string> chosen = frame().choosefiles(d);
    if (chosen.empty() || RefusedSaveOntoOpenFile(chosen.front())) return;
    const std::string& name = chosen.front();
    if (std::FILE* existing = std::fopen(name.c_str(), "r+")) {
        std::fclose(existing);
        if (!frame().yesno("Save As", "File Already Exists Overwrite it ??")) return;
    }
    std::string why;
    if (vy::save_file(name, DependencyText(), vy::SaveMode::text, &why) != vy::SaveResult::ok)
        frame().error("Can't write " + name + ": " + why);
}

bool RefusedSaveOntoOpenFile(const std::string& path, const void* except, bool project_save) {
    std::string window = frame().documentshowing(path, except);
    const ProjectRecord* p = real_project();
    PathMatch saved(path);
    if (window.empty() && !project_save && p && !p->ProjectPath.empty() && saved.matches(p->ProjectPath))
        window = "Project " + p->ProjectPath;
    if (window.empty() && saved.matches(AbsolutePath(ERROR_FILE))) window = "Errors";
    if (window.empty()) return false;
    frame().beep();
    frame().error("File Already Open in the Window: " + window);
    return true;
}

void TouchFile(const std::string& name) {
    std::string path = FullPath(name);
    std::FILE* f = std::fopen(path.c_str(), "r+");
    std::error_code ec;
    if (f) {
        std::fclose(f);
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
    }
    if (!f || ec) {
        frame().error("Can't Touch File: " + name + " (Non existant or locked by another program)");
        return;
    }
    if (ProjectRecord* p = current_project())
        for (ProjectFile& file : p->Files)
            if (file.FileName == name) file.OutOfDate = 1;
}

void TouchAllFiles(ProjectRecord& project) {
    for (ProjectFile& f : project.Files) TouchFile(f.FileName);
}

void MarkAllFilesChanged(ProjectRecord& project) {
    for (ProjectFile& f : project.Files) f.Changed = 1;
}

void MarkProjectFileChanged(const std::string& path) {
    ProjectRecord* p = real_project();
    if (!p) return;
    PathMatch saved(path);
    for (ProjectFile& file : p->Files)
        if (saved.matches(file.FileName)) {
            // Edited since the last build: compiled at the next one even
            // when its object carries the same second as the save.
            file.OutOfDate = 1;
            file.Changed = 1;
            frame().filenodes();
            return;
        }
}

void ProjectCommand(int command) {
    switch (command) {
        case CMD_PROJECT_LOAD: LoadProjectCommand(); break;
        case CMD_PROJECT_NEW: NewProject(); break;
        case CMD_PROJECT_SAVE: SaveCurrentProject(); break;
        case CMD_PROJECT_SAVE_AS: SaveProjectAs(); break;
        case CMD_PROJECT_MAKE: BuildProject(false); break;
        case CMD_PROJECT_ADD_FILE: AddFilesDialog(); break;
        case CMD_PROJECT_CLOSE: CloseProject(); break;
        case CMD_PROJECT_BUILD: BuildProject(true); break;
        default:
            if (command >= CMD_RECENT_FIRST && command <= CMD_RECENT_LAST) OpenRecentProject(command);
    }
}

}  // namespace vesk
