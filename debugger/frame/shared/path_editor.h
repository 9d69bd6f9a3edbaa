// The path editors: the old-style open dialog with a path list beside it
// (the debugger's PATHEDIT, the environment's INCPATHEDIT). The user walks
// the directories and appends or inserts the current one into the list, or
// removes entries; OK keeps the list.
#pragma once
#include <windows.h>

#include <string>

namespace vy {

// A path list dialog: the old-style open dialog over `owner` (the frame
// when null) with the template's list beside it, the title, the
// separators its text is split at and the one its entries are joined by.
struct PathListDialog {
    const char* templatename;
    const char* title;
    const char* separators;
    char joiner;
    HWND owner = nullptr;
    DWORD flags = 0;   // the open dialog's further flags
    // A folder typed into the name field and Enter: the dialog moves there,
    // as the file dialogs do, and a name that is no folder is said; OK
    // takes the folder the dialog is in only when the field holds no other
    // (it is empty, or holds that folder).
    bool typedfolders = false;
};
// Edits `path` in the dialog: true after OK (the path then holds the
// list's entries joined), false after Cancel (unchanged). The current
// directory is the same after it as before.
bool EditPathList(std::string& path, const PathListDialog& how);
// A directory chosen in the dialog of a template without the path list:
// true after OK, `directory` then the directory the dialog was in; false
// after Cancel (unchanged). The current directory is the same after it as
// before.
bool ChooseDirectory(std::string& directory, const PathListDialog& how);
UINT_PTR CALLBACK PathEditHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
bool ListHasString(HWND dialog, int control, const char* text);
// The type-ahead of the name field: the first folder of the directory list
// that the last part of the typed text (after its last '\', when the text
// is longer than 1) begins, selected in the list; none when nothing
// matches or the text's directory part is not the current directory. The
// dialog stays where it is and the field keeps its text and caret: Enter
// or a double click moves.
void PathEditSelectDir(HWND dialog, const char* path, std::size_t length);

}  // namespace vy
