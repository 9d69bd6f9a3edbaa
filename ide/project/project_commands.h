// The commands of the Project menu over the current project: New, Load,
// Save, Save As, Close, Add File, Add to and Remove From Project, the
// recent projects, touching files and the modified mark. Their questions,
// dialogs and the items they enable go through the frame.
#pragma once

#include <string>
#include <vector>

#include "ide/project/project.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

enum : int {
    CMD_ADD_ACTIVE = IDM_ADD_TO_PROJECT,
    CMD_REMOVE_ACTIVE = IDM_REMOVE_FROM_PROJECT,
    CMD_RECENT_FIRST = IDM_RECENT_FIRST,
    CMD_RECENT_LAST = IDM_RECENT_LAST,
    CMD_COMPILE = IDM_COMPILE,
    CMD_LINK = IDM_LINK,
    CMD_DEBUG = IDM_DEBUGGER,
    CMD_ASSEMBLE = IDM_ASSEMBLE,
    CMD_PROJECT_LOAD = IDM_PROJECT_LOAD,
    CMD_PROJECT_NEW = IDM_PROJECT_NEW,
    CMD_PROJECT_SAVE = IDM_PROJECT_SAVE,
    CMD_PROJECT_SAVE_AS = IDM_PROJECT_SAVE_AS,
    CMD_PROJECT_MAKE = IDM_PROJECT_MAKE,
    CMD_PROJECT_ADD_FILE = IDM_PROJECT_ADD_FILE,
    CMD_PROJECT_CLOSE = IDM_PROJECT_CLOSE,
    CMD_PROJECT_BUILD = IDM_PROJECT_BUILD,
};

// Which project commands New, a load and Close switch: enabled by New and
// by a load, disabled by Close (and by a failed load with no project).
struct ProjectItem {
    int command;
    bool on_new, on_open, off_close;
};
extern const std::vector<ProjectItem> project_items;

// The section of the settings file that keeps the recent projects.
inline const char* const RECENT_SECTION = "Projects";

// Puts a project path first in the recent projects, the list written in one
// save of the settings file, whole or not at all. A save that fails says
// "Can't write ", the file and why, once: the failures after it are silent
// until a save of the list succeeds again.
void AddRecentProject(const std::string& path);
// The menu texts of the recent projects: "&1 path", ... up to the first
// empty key.
std::vector<std::string> RecentProjectTexts();
// Rebuilds the recent items of the Project menu.
void RefreshRecentProjects();
// When the Project menu is selected: its recent items, added once until
// the menu closes (RecentProjectsClosed).
void FillRecentProjects();
void RecentProjectsClosed();

// " (modified)" on and off the frame title, with the project's mark.
void SetProjectModified(ProjectRecord& project, bool on);
// Enables the tool commands the project has commands for.
void UpdateToolCommands();
// No project: the default record current, the commands that need a
// project disabled, the title without a mark (at start-up and on Close).
void UseDefaultProject();

void NewProject();
// Load: the "Open Project" dialog and OpenProject on the chosen file.
// 1 when a project was opened.
int OpenProjectDialog();
void LoadProjectCommand();
// Opens a project file as the current project (the previous one is the
// caller's to free).
void OpenProject(const std::string& path);
// A recent project (CMD_RECENT_FIRST to CMD_RECENT_LAST): the question on a modified project, the
// documents closed, then the project opened.
void OpenRecentProject(int command);
// Save: Save As for a project never saved. 1 when the project was written.
int SaveCurrentProject();
// 0 when cancelled or not written.
int SaveProjectAs();
void CloseProject();
// Before the environment closes: 1 nothing to save (or saved), 0 No,
// -1 Cancel.
int SaveProjectPrompt();

// What a multiple-selection file dialog returned: one full path (cut at
// its last separator), or a directory followed by names.
struct ChosenNames {
    std::string directory;
    std::vector<std::string> names;
};
ChosenNames SplitChosenFiles(const std::vector<std::string>& chosen);

// "Add File": the files chosen in the dialog.
void AddFilesDialog();
// The dialog's result entered: one full path, or a directory followed by
// names.
void AddChosenFiles(const std::vector<std::string>& chosen);
// Add to and Remove From Project on the active window: the name its
// document shows, or `error_window` for the error window.
void AddActiveToProject(const std::string& name, bool error_window);
void RemoveFromProject(const std::string& name, bool error_window);

// Files dropped on the project tree, in the order the shell reports them:
// a name the project holds already is refused, a directory is added whole
// when the user agrees.
void DropFiles(const std::vector<std::string>& names);
// One file, at the end of Files (its node at the end of the Files node);
// `directory` empty for a name as dropped.
void AddDroppedFile(const std::string& name, const std::string& directory);
// Every plain file of a directory that the project does not hold yet.
void AddDirectoryFiles(const std::string& directory);

// "D&ependencies": the ".dep" listing of the project written to a file
// chosen in the save dialog.
void SaveDependencyFile();

// A save onto a file that a window shows is refused, as Open of it is: two
// windows on one file, or a window on a file written over behind it, would
// each write their text over the other's. The files held so are those of
// the document windows, the loaded project's file (its pane shows it; only
// the project's own saves write it) and the error file (the Errors window
// shows it; only the tools write it). True, after a beep and the box that
// names that window, when refused; `except` is the document saving (its
// own file is no other window's), `project_save` the project's own save.
bool RefusedSaveOntoOpenFile(const std::string& path, const void* except = nullptr, bool project_save = false);

// Touching: a file's time set to now, its project file marked out of date.
void TouchFile(const std::string& name);
void TouchAllFiles(ProjectRecord& project);
void MarkAllFilesChanged(ProjectRecord& project);
// A document saved under a path: the open project's file that names it
// (the full paths compared ignoring case) is marked out of date and edited
// since the last build, and its node shows it; any other path is ignored.
void MarkProjectFileChanged(const std::string& path);

// The dispatcher of the Project menu's commands (CMD_PROJECT_*).
void ProjectCommand(int command);

}  // namespace vesk
