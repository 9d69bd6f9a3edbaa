// The application tree: an MDI child THOSTWIN with the tree view VYRTREE
// over its client area, showing the loaded program's files, functions and
// variables (app_tree_text.h). A right click on a file or a function opens
// its source.
#pragma once
#include <windows.h>

namespace vy {

// Start-up: the image list and the two classes; false when the image list
// is incomplete. A missing tree-view class or a failed registration ends
// the process, as the start-up's other class failures do.
bool InitAppTree();
void UnregisterAppTree();
// The host while the tree is shown, for tests; null when closed.
HWND AppTreeHost();

}  // namespace vy
