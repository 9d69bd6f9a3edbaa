// The path editor's hook on the platform's old-style open dialog: the list
// of path entries (1126), the current directory's files (1120) and the
// buttons that change the list. Joining and cutting the path text is
// path_list.h's.
#include "debugger/frame/shared/path_editor.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/shared/path_list.h"
#include "debugger/frame/shared/shared_host.h"

namespace vy {

enum : int {
    PE_PATHLIST = 1126, PE_APPEND = 1028, PE_BEFORE = 1026, PE_AFTER = 1027, PE_REMOVE = 1030,
    PE_FILES = 1120, PE_CURDIR = 1088, PE_NAME = 1158, PE_DIRS = 1121, PE_DRIVES = 1137,
};

static std::string currentdirectory() {
    char dir[512];
    DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    return n > 0 && n < sizeof dir ? std::string(dir, n) : std::string();
}

bool ListHasString(HWND dialog, int control, const char* text) {
    return SendDlgItemMessageA(dialog, control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text)) != LB_ERR;
}

static void fillfiles(HWND dialog, const std::string& directory) {
    std::string pattern = directory;
    if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
    pattern += "*.*";
    std::vector<char> spec(pattern.begin(), pattern.end());
    spec.push_back('\0');
    spec.resize(spec.size() + MAX_PATH);
    SendDlgItemMessageA(dialog, PE_FILES, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(dialog, PE_FILES, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(spec.data()));
}

// Inserts the current directory at `at` (-1: at the end) unless listed.
static void adddirectory(HWND dialog, int at) {
    std::string dir = currentdirectory();
    if (dir.empty() || ListHasString(dialog, PE_PATHLIST, dir.c_str())) {
        sharedbeep();
        return;
    }
    SendDlgItemMessageA(dialog, PE_PATHLIST, LB_INSERTSTRING, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(dir.c_str()));
}

static void enableadds(HWND dialog, bool on) {
    EnableWindow(GetDlgItem(dialog, PE_BEFORE), on);
    EnableWindow(GetDlgItem(dialog, PE_AFTER), on);
}

namespace {
// What the dialog edits: the path text, the directory it was in at OK,
// and whether OK ended it.
struct PathEdit {
    std::string path;
    const PathListDialog& how;
    std::string directory;
    bool ok = false;
};

void showentries(HWND dialog, const std::vector<std::string>& entries) {
    for (const std::string& e : entries)
        SendDlgItemMessageA(dialog, PE_PATHLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
}

std::vector<std::string> entries(HWND dialog) {
    std::vector<std::string> lines;
    LRESULT n = SendDlgItemMessageA(dialog, PE_PATHLIST, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT length = SendDlgItemMessageA(dialog, PE_PATHLIST, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::string line(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        SendDlgItemMessageA(dialog, PE_PATHLIST, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
        line.resize(line.find('\0'));
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

// Set while the hook itself writes the name field: only what the user types
// there walks the directories (the directory entered writes its own name
// into the field, which would otherwise enter a directory again).
static bool writingname;

static void setname(HWND dialog, const std::string& text) {
    writingname = true;
    setfield(dialog, PE_NAME, text);
    writingname = false;
}

void PathEditSelectDir(HWND dialog, const char* path, std::size_t length) {
    HWND dirs = GetDlgItem(dialog, PE_DIRS);
    LRESULT at = LB_ERR;
    std::string name(path, length);
    std::size_t cut = name.find_last_of("\\/:");
    // The list shows the folders of the current directory: a name typed
    // with a directory part of its own matches there only when that part
    // names the current directory.
    bool here = cut == std::string::npos;
    if (!here) {
        std::string part = name.substr(0, name[cut] == ':' ? cut + 1 : cut);
        if (part.empty() || part.back() == ':') part += '\\';
        char full[MAX_PATH] = "";
        DWORD n = GetFullPathNameA(part.c_str(), sizeof full, full, nullptr);
        std::string now = currentdirectory();
        here = n > 0 && n < sizeof full && lstrcmpiA(full, now.c_str()) == 0;
        name.erase(0, cut + 1);
    }
    if (here && length > 1 && !name.empty()) {
        // The directory list shows a directory as its name, or in brackets.
        at = SendMessageA(dirs, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        if (at == LB_ERR) {
            std::string bracketed = "[" + name;
            at = SendMessageA(dirs, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(bracketed.c_str()));
        }
    }
    // Only shown: the user is still typing, so the field keeps its text,
    // its caret and the focus, and the dialog stays where it is.
    SendMessageA(dirs, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// What Enter found in the name field (PathListDialog::typedfolders).
enum class TypedFolder { none, folder, missing };

static TypedFolder typedfolder(HWND dialog, std::string& typed) {
    typed = fieldtext(dialog, PE_NAME);
    std::size_t first = typed.find_first_not_of(" \t"), last = typed.find_last_not_of(" \t");
    typed = first == std::string::npos ? "" : typed.substr(first, last - first + 1);
    // Nothing typed: empty, the folder the dialog wrote there, or its file
    // pattern.
    if (typed.empty() || lstrcmpiA(typed.c_str(), currentdirectory().c_str()) == 0 ||
        typed.find_first_of("*?") != std::string::npos)
        return TypedFolder::none;
    // A relative name from the folder the dialog is in (the current one).
    DWORD attributes = GetFileAttributesA(typed.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return TypedFolder::folder;
    sharederror("Directory: " + typed + " Does not EXIST \n");
    HWND edit = GetDlgItem(dialog, PE_NAME);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return TypedFolder::missing;
}

// Moves the dialog to a folder: made current, then the drive box's change
// makes the dialog list the current folder of that drive, which it is now
// (the items of the drive box name their drive as "[-c-]" or "c: ...").
static void movedialog(HWND dialog, const std::string& folder) {
    SetCurrentDirectoryA(folder.c_str());
    std::string now = currentdirectory();
    HWND drives = GetDlgItem(dialog, PE_DRIVES);
    if (now.size() > 1 && now[1] == ':') {
        char letter = now[0];
        LRESULT count = SendMessageA(drives, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[300] = "";
            LRESULT length = SendMessageA(drives, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) continue;
            SendMessageA(drives, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            auto same = [&](char c) { return (c | 0x20) == (letter | 0x20); };
            if ((text[0] == '[' && text[1] == '-' && same(text[2])) || (same(text[0]) && text[1] == ':')) {
                SendMessageA(drives, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                break;
            }
        }
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(PE_DRIVES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(drives));
}

UINT_PTR CALLBACK PathEditHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* edit = reinterpret_cast<PathEdit*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lparam);
        edit = reinterpret_cast<PathEdit*>(ofn->lCustData);
        SetWindowLongPtrA(dialog, DWLP_USER, static_cast<LONG_PTR>(ofn->lCustData));
        fillfiles(dialog, currentdirectory());
        if (edit) showentries(dialog, splitpathlist(edit->path, edit->how.separators));
        return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return static_cast<UINT_PTR>(DialogGrey(reinterpret_cast<HDC>(wparam)));
    case WM_COMMAND: {
        int id = LOWORD(wparam), code = HIWORD(wparam);
        HWND list = GetDlgItem(dialog, PE_PATHLIST);
        int selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        switch (id) {
        case PE_APPEND: adddirectory(dialog, -1); return TRUE;
        case PE_BEFORE:
        case PE_AFTER:
            if (selected != LB_ERR) adddirectory(dialog, id == PE_BEFORE ? selected : selected + 1);
            return TRUE;
        case PE_REMOVE:
            if (selected != LB_ERR) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
            enableadds(dialog, false);
            return TRUE;
        case PE_PATHLIST:
            if (code == LBN_SELCHANGE) enableadds(dialog, true);
            return FALSE;
        case PE_FILES:
            return code == LBN_DBLCLK;   // swallowed
        case PE_NAME:
            if (code == EN_CHANGE && !writingname && GetFocus() == GetDlgItem(dialog, PE_NAME)) {
                std::string dir = currentdirectory();
                if (!dir.empty()) SetCurrentDirectoryA(dir.c_str());
                fillfiles(dialog, dir);
                std::string typed = fieldtext(dialog, PE_NAME);
                PathEditSelectDir(dialog, typed.c_str(), typed.size());
            }
            return FALSE;
        case IDOK:
            if (edit && edit->how.typedfolders) {
                std::string typed;
                switch (typedfolder(dialog, typed)) {
                case TypedFolder::none: break;
                // The name field and the files follow the move.
                case TypedFolder::folder:
                    movedialog(dialog, typed);
                    PostMessageA(dialog, WM_USER + 1, 0, 0);
                    return TRUE;
                case TypedFolder::missing: return TRUE;
                }
            }
            if (edit) {
                edit->path = joinpathlist(entries(dialog), edit->how.joiner);
                edit->directory = currentdirectory();
                edit->ok = true;
            }
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        // The dialog moved to another directory: the file list follows.
        if (id == PE_DIRS && code == LBN_DBLCLK) PostMessageA(dialog, WM_USER + 1, 0, 0);
        return FALSE;
    }
    case WM_USER + 1: {
        std::string dir = currentdirectory();
        setname(dialog, dir);
        fillfiles(dialog, dir);
        return TRUE;
    }
    }
    return FALSE;
}

// Runs the dialog over `edit`; true after OK.
static bool rundialog(PathEdit& edit) {
    const PathListDialog& how = edit.how;
    std::string before = currentdirectory();
    char name[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = how.owner ? how.owner : sharedframe();
    ofn.hInstance = sharedhost.instance;
    ofn.lpstrFilter = "All Files(*.*)\0*.*\0";
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = how.title;
    ofn.lpstrInitialDir = before.empty() ? nullptr : before.c_str();
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | how.flags;
    ofn.lpTemplateName = how.templatename;
    ofn.lpfnHook = PathEditHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&edit);
    // The hook ends the dialog itself, which the dialog reports as no file
    // chosen: the answer is the hook's.
    GetOpenFileNameA(&ofn);
    if (!before.empty()) SetCurrentDirectoryA(before.c_str());
    return edit.ok;
}

bool EditPathList(std::string& path, const PathListDialog& how) {
    PathEdit edit{path, how};
    if (!rundialog(edit)) return false;
    path = edit.path;
    return true;
}

bool ChooseDirectory(std::string& directory, const PathListDialog& how) {
    PathEdit edit{"", how};
    if (!rundialog(edit) || edit.directory.empty()) return false;
    directory = edit.directory;
    return true;
}

}  // namespace vy
