// The project pane's and the tool browser's windows
// (project_tree_window.cpp): their classes, and the Tools commands.
#pragma once
#include <windows.h>

namespace vesk {

// The tree classes, registered at start-up.
bool RegisterTreeClasses();
void ToolsCommand(int id);
// The frame's Tools commands (IDM_BROWSE_PROJECT, IDM_BROWSE_TOOLS,
// IDM_RECHECK_FILES).
void Browser(int command);

}  // namespace vesk
