// The Utilities menu: the user's own tools (an editor, the editor on the
// current source file, compilers, a build command and a command shell)
// started from the debugger, configured in the dialog TOOLSEDIT and kept
// in section "Tools" of the settings file.
#pragma once

namespace vy {

// Start-up: the commands read, and their menu items enabled or greyed.
void LoadToolsMenu();
// Exit: the commands forgotten.
void FreeToolsMenu();
// 1302-1306: nonzero when the command is set; 1307 always nonzero; any
// other id is returned as it is.
int IsToolConfigured(int menuid);
// Menu ids 1301 (the dialog) to 1307.
void RunTool(int menuid);

}  // namespace vy
