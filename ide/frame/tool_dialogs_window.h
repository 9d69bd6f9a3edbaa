// The tool settings dialogs: one per post-link tool, the debugger options,
// the #define lists, the linker settings and the builder's steps. Each runs
// modally over the values of ide/project/tool_dialogs and returns 1 for OK
// and 0 for Cancel.
#pragma once
#include <windows.h>

#include "ide/project/project.h"

namespace vesk {

int EditTeskOptions(HWND owner, ToolBlock& block);
int EditDremoOptions(HWND owner, ToolBlock& block);
int EditPirnOptions(HWND owner, ToolBlock& block);
int EditNorvikOptions(HWND owner, ToolBlock& block);
int EditTovanOptions(HWND owner, ToolBlock& block);
// The Options of the first (0) or second (1) debugger.
int EditDebugOptions(HWND owner, int which);
// The #define list of `file`, or of the project when `file` is null; OK
// stamps the owner's DefsChanged.
int EditDefines(ProjectFile* file);
int EditLinkSettings();
// "Builder Configuration": which post-link steps and user filters a Build runs.
int BuilderDialog();

// The "Find" button of these dialogs: a file chosen in "Output To" (with
// `filter`, pairs of NUL-ended texts) replaces the text of control `edit`.
void BrowseOutputFile(HWND dialog, int edit, const char* filter);

// The dialog of a tool node or of its "Options" node in the project or
// tool tree, on the current project; false when the kind has none here.
bool EditToolSettings(int kind);

}  // namespace vesk
