// The Project menu's side of the frame: what the project commands
// (ide/project/project_commands) show and switch in the frame window, its
// menus, the file dialogs and the project tree.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ide/project/frame_hooks.h"

namespace vesk {

// The file dialog of the project commands over the frame: none after
// Cancel; one full path, or (several chosen) the directory followed by
// the names. Tests replace it.
extern std::vector<std::string> (*pickfiles)(const struct FileDialog& dialog);
// What the system's open or save dialog returned in its buffer: one path,
// or a directory followed by names (explorer-style multiple selection).
std::vector<std::string> ChosenFiles(const char* buffer);

// The frame's title without the name of a maximised document that the
// frame shows after it, and the title set.
std::string ProjectFrameTitle();
void SetProjectFrameTitle(const std::string& text);
// A command's menu item and toolbar button enabled or greyed.
void EnableCommand(int command, bool on);
// The project pane opened for the current project, or the trees closed.
void ShowProjectWindows(bool open);
// The recent-project items (IDM_RECENT_FIRST to IDM_RECENT_LAST) replaced
// by `texts` while the Project menu is open (else only removed), a
// separator before the first of them (none when there is none).
void ShowRecentProjects(const std::vector<std::string>& texts);
// The recent-project items and their separator taken out of the menu.
void RemoveRecentItems();

// What the frame calls: the Project menu's commands, Add to and Remove
// From Project on a document window, the question before the frame closes
// (false: cancelled), the ".dep" listing (IDM_PROJECT_DEPENDENCIES).
void ProjectMenuCommand(int command, LPARAM lparam);
void ProjectMembership(int command, HWND document);
bool OfferToSaveProject();
void SaveDependencies();
// A project file in a document window, read-only or for editing; an open
// one is activated, one that cannot be read gives its access box.
void OpenProjectFile(const std::string& file, bool readonly);

}  // namespace vesk
