// What the project tree changes in the project: labels edited in place,
// files removed by Delete or by the pop-up commands, documents added and
// removed, files dropped from the shell, listed files deleted, folders and
// path lists listed again, the path lists and the project directory
// chosen, and the pop-up commands that act on the file a node names. The
// records change through ide/project (tree_edits, project_commands); this
// layer keeps the tree in step.
#pragma once
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace vesk {

struct ProjectFile;

// A label edit ended (the item of TVN_ENDLABELEDIT, its text wide when
// `wide`): the change applied and shown; nothing when it was cancelled.
void EndLabelEdit(HWND tree, const TVITEMA& item, bool wide);
// Delete on a selected file node: every project file of that name
// (compared ignoring case) removed, without asking.
void DeleteSelectedFile(HWND tree);
// Files and folders dropped on the project tree; the drop is released.
void DropFiles(HWND tree, HDROP drop);

// The listing below a folder (or the project directory) read again.
void RefreshFolder(HWND tree, HTREEITEM node);
// The folders of the include or object path list below its node again.
void RefreshPathFolders(HWND tree, HTREEITEM node);
// The include or object path list (by the node's kind) in the path editor.
void EditPathNode(HWND host, HWND tree, HTREEITEM node);
// The directory chooser, then the project directory becomes the current
// directory whatever was chosen.
void ChangeProjectDirectory(HWND host, HWND tree);
// The #define list of a Defines node in its dialog: a file's (kind 145,
// the file named by the node's parent) or the project's (146). After OK
// the node holds the new list; its label shows the owner's time.
void EditDefinesNode(HWND tree, HTREEITEM node);

// The pop-up commands of the project tree that edit the project or act on
// the file a node names (`NodeText`); false for a command it does not know.
bool TreeEditCommand(HWND host, HWND tree, int id);


// The shell's delete of one file, to the recycle bin with the shell's own
// question: false when the user aborted it.
extern bool (*shelldelete)(HWND owner, const std::string& file);

// Every project file checked again: whether it exists and is out of date
// (IDM_RECHECK_FILES, and after the working directory changed).
void CheckProjectFiles();

}  // namespace vesk
