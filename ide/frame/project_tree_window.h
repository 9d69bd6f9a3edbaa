// The project pane's and the tool browser's windows
// (project_tree_window.cpp): their classes, and the Tools commands.
#pragma once
#include <windows.h>

namespace vesk {

// The tree classes, registered at start-up.
bool RegisterTreeClasses();
void ToolsCommand(int id);
// The frame's Tools commands (1101-1105).
void Browser(int command);

}  // namespace vesk
