// The "Functions" and "Variables" nodes of the project tree.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include "ide/project/project.h"

namespace vesk {

// The file's browse nodes deleted with their data, then, while analysis is
// on and the data can be built, inserted again below its node at its
// DepsLevel; the focus stays where it was.
void RebuildBrowseNodes(HWND tree, ProjectFile& file);

// The browse nodes of every file of a tree just built (the handles of an
// earlier tree are dropped first).
void BuildBrowseNodes(HWND tree, ProjectRecord& project);

// A right click on a function's node: its file scrolled to the function's
// first line, or opened there.
void ShowFunctionLine(HWND tree, HTREEITEM item);

// Every file's browse nodes in the project tree, when it is open
// (IDM_PROJECT_ANALYSIS after the toggle).
void RebuildBrowseNodes();

}  // namespace vesk
