// The environment's path editors, on the debugger's path editor: the
// path-list editor over "INCPATHEDIT" (include, library and object
// directories), and the directory choosers over "PATHEDIT" (the working
// directory, and the norvik settings' directory field).
#include <windows.h>

#include <commdlg.h>

#include "debugger/frame/shared/path_editor.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/tree_edit_window.h"
#include "ide/frame/vesk_frame.h"

namespace vesk {

namespace {

// The environment's editors show the help button and take any name.
constexpr DWORD EDITORFLAGS = OFN_SHOWHELP | OFN_NOVALIDATE;

}  // namespace

bool IncludePathEditor(HWND owner, const char* title, std::string& list) {
    return vy::EditPathList(list, {"INCPATHEDIT", title, ";|", ';', owner, EDITORFLAGS, true});
}

bool PathEditor(HWND owner) {
    std::string chosen;
    if (!vy::ChooseDirectory(chosen, {"PATHEDIT", "Path Editor", "", 0, owner, EDITORFLAGS, true})) return false;
    SetCurrentDirectoryA(chosen.c_str());
    UpdateDirectory(chosen.c_str());
    return true;
}

bool NorvikPathEditor(HWND owner, std::string& directory) {
    std::string chosen;
    if (!vy::ChooseDirectory(chosen, {"PATHEDIT", "Path Editor", "", 0, owner, EDITORFLAGS, true})) return false;
    directory = chosen;
    return true;
}

void RunPathEditor() {
    PathEditor(hwndFrame);
    CheckProjectFiles();
}

}  // namespace vesk
