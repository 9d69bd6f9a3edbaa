// The environment's path editors: the path-list editor over "INCPATHEDIT"
// (include, library and object directories), shared with the debugger's
// source-path editor, and the directory choosers over "PATHEDIT": the
// working directory and the absolute lister's listing directory.
#include <windows.h>

#include <commdlg.h>

#include "debugger/frame/path_editor.h"
#include "ide/frame/later.h"
#include "ide/frame/vesk_frame.h"

namespace vesk {

namespace {

std::string currentdirectory() {
    char dir[MAX_PATH] = "";
    DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    return n > 0 && n < sizeof dir ? std::string(dir, n) : std::string();
}

// The working-directory dialog: OK keeps the directory the dialog is in.
UINT_PTR CALLBACK PathEditorHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<const OPENFILENAMEA*>(lparam)->lCustData);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        *reinterpret_cast<bool*>(GetWindowLongPtrA(dialog, DWLP_USER)) = LOWORD(wparam) == IDOK;
        EndDialog(dialog, LOWORD(wparam) == IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

bool IncludePathEditor(HWND owner, const char* title, std::string& list) {
    return vy::EditPathList(list, {"INCPATHEDIT", title, ";|", ';', owner});
}

namespace {

// The "PATHEDIT" dialog, opened in `start`: true after OK, which leaves the
// chosen directory current.
bool choosedirectory(HWND owner, const std::string& start) {
    char name[MAX_PATH] = "";
    bool ok = false;
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = hinst;
    ofn.lpstrFilter = "All Files(*.*)\0*.*\0";
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = "Path Editor";
    ofn.lpstrInitialDir = start.c_str();
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_NOVALIDATE;
    ofn.lpTemplateName = "PATHEDIT";
    ofn.lpfnHook = PathEditorHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&ok);
    GetOpenFileNameA(&ofn);
    return ok;
}

}  // namespace

bool PathEditor(HWND owner) {
    std::string before = currentdirectory();
    bool ok = choosedirectory(owner, before);
    if (!ok) SetCurrentDirectoryA(before.c_str());
    return ok;
}

bool NorvikPathEditor(HWND owner, std::string& directory) {
    std::string before = currentdirectory();
    bool ok = choosedirectory(owner, before);
    if (ok) directory = currentdirectory();
    SetCurrentDirectoryA(before.c_str());
    return ok;
}

void RunPathEditor() {
    PathEditor(hwndFrame);
    CheckProjectFiles();
}

}  // namespace vesk
