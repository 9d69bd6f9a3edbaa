// The File commands on documents: New, Open, Load read-only, Save and Save
// As with their dialogs and filter lists.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ide/frame/document_files.h"
#include "ide/frame/document_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"

namespace vesk {

namespace {

struct Filter {
    const char* label;
    const char* pattern;
};
enum FilterName { F_C, F_SOURCE, F_H, F_S, F_LINK, F_LISTING, F_ABSOLUTE, F_ALL };
constexpr Filter filters[] = {
    {"c Files(*.c)", "*.c"},
    {"Source Files(*.c;*.s;*.h)", "*.c;*.s;*.h"},
    {"h Files(*.h)", "*.h"},
    {"s Files(*.s)", "*.s"},
    {"Link Files(*.lkf)", "*.lkf"},
    {"Listing Files(*.ls)", "*.ls"},
    {"Absolute Listings(*.la)", "*.la"},
    {"All Files(*.*)", "*.*"},
};
// The filters of each default file type, 324 to 330, in their order.
constexpr FilterName filterorder[7][8] = {
    {F_C, F_SOURCE, F_H, F_S, F_LINK, F_LISTING, F_ABSOLUTE, F_ALL},    {F_S, F_SOURCE, F_C, F_H, F_LINK, F_LISTING, F_ABSOLUTE, F_ALL},
    {F_H, F_SOURCE, F_C, F_S, F_LINK, F_LISTING, F_ABSOLUTE, F_ALL},    {F_LINK, F_SOURCE, F_C, F_H, F_S, F_LISTING, F_ABSOLUTE, F_ALL},
    {F_LISTING, F_SOURCE, F_C, F_H, F_S, F_LINK, F_ABSOLUTE, F_ALL},    {F_ABSOLUTE, F_SOURCE, F_C, F_H, F_S, F_LINK, F_LISTING, F_ALL},
    {F_ALL, F_SOURCE, F_C, F_H, F_S, F_LINK, F_ABSOLUTE, F_LISTING},
};

// New by the default file type: the title and the kind; both listing
// types make a plain "New File".
struct NewKind {
    const char* title;
    std::uint8_t kind;
};
NewKind newkind(int filetype) {
    switch (filetype) {
    case 324: return {"New File (.c)", DOC_C};
    case 325: return {"New File (.s)", DOC_ASM};
    case 326: return {"New File (.h)", DOC_HEADER};
    case 327: return {"New File (.lkf)", DOC_LINK};
    default: return {"New File", DOC_OTHER};
    }
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Writes the document to a path; the project's file of that name is out
// of date. False with "Can't write " shown when it failed.
bool writedocument(DocWindow& d, const std::string& path) {
    WaitCursorOn();
    std::string failed = d.doc.SaveFile(path);
    WaitCursorOff();
    if (!failed.empty()) {
        ShowError(failed);
        return false;
    }
    MarkProjectFileChanged(path);
    return true;
}

}  // namespace

std::string RunFileDialog(const FileDialogSpec& spec) {
    char path[510] = "";
    char name[127] = "";
    spec.preset.copy(path, sizeof path - 1);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwndFrame;
    ofn.lpstrFilter = spec.filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrFileTitle = name;
    ofn.nMaxFileTitle = sizeof name;
    ofn.lpstrInitialDir = spec.directory.empty() ? nullptr : spec.directory.c_str();
    ofn.lpstrTitle = spec.title;
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | (spec.save ? 0 : OFN_FILEMUSTEXIST);
    BOOL ok = spec.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    return ok ? path : std::string();
}

std::string FileDialog(bool save, int filetype, const char* title, const std::string& preset) {
    return lower(RunFileDialog({save, FilterList(filetype), title, preset, ""}));
}

std::string FilterList(int filetype) {
    int row = std::clamp(filetype, 324, 330) - 324;
    std::string list;
    for (FilterName f : filterorder[row]) {
        list += filters[f].label;
        list += '\0';
        list += filters[f].pattern;
        list += '\0';
    }
    return list;
}

int SaveAsFileType(std::uint8_t kind) {
    switch (kind) {
    case DOC_C: return 324;
    case DOC_ASM: return 325;
    case DOC_HEADER: return 326;
    case DOC_LINK: return 327;
    default: return 330;
    }
}

bool NewDocument() {
    NewKind n = newkind(shared.FileType);
    HWND window = CreateDocumentWindow(n.title, "New File", false, n.kind);
    if (!window) {
        ShowError("Not Enough Memory for a New file ");
        return false;
    }
    DocWindow& d = *DocumentOf(window);
    d.doc.kind = n.kind;
    d.doc.untitled = true;
    if (n.kind == DOC_LINK) DragAcceptFiles(window, TRUE);
    return true;
}

void OpenCommand(int command) {
    bool readonly = command == 303;
    std::string path = FileDialog(false, shared.FileType, readonly ? "Open (Read Only) File" : "Open File", "");
    if (path.empty()) return;
    if (FindDocument(path)) {
        ErrorBeep();
        return;
    }
    WaitCursorOn();
    HWND window = LoadTextFile(base_name(path), path, readonly, 0);
    if (window && DocumentOf(window)->doc.kind == DOC_LINK) DragAcceptFiles(window, TRUE);
    WaitCursorOff();
}

bool SaveDocumentFile(HWND window) {
    DocWindow* d = DocumentOf(window);
    if (!d) return false;
    if (d->doc.readOnly) {
        ErrorBeep();
        ShowError("File In Read Only Mode");
        return false;
    }
    if (d->doc.untitled) return SaveDocumentAs(window);
    if (RefusedSaveOntoOpenFile(d->doc.fileName, window)) return false;
    if (!writedocument(*d, d->doc.fileName)) return false;
    d->title.clear();
    SetDocumentTitle(*d, false);
    return true;
}

bool SaveDocumentAs(HWND window) {
    DocWindow* d = DocumentOf(window);
    if (!d) return false;
    std::string preset = d->doc.untitled || d->doc.fileName == "New File" ? "" : d->doc.fileName;
    std::string path = FileDialog(true, SaveAsFileType(d->doc.kind), "Save File As", preset);
    if (path.empty() || RefusedSaveOntoOpenFile(path, window)) return false;
    d->doc.StoreEditLine();
    if (std::FILE* existing = std::fopen(path.c_str(), "r+")) {
        std::fclose(existing);
        if (!YesNoBox("Save As", "File Already Exists Overwrite it ??")) return false;
    }
    bool written = writedocument(*d, path);
    if (!written) return false;
    d->doc.fileName = path;
    d->doc.untitled = false;
    d->title.clear();
    SetDocumentTitle(*d, false);
    return true;
}

// The frame's New, Open and Load read-only, from the menu (301-303) or
// their accelerators Ctrl+N, Ctrl+O and Ctrl+R (111111-111113).
void OpenDocument(int command, LPARAM) {
    if (command >= 111111 && command <= 111113) command += 301 - 111111;
    if (command == 301) NewDocument();
    else OpenCommand(command);
}

}  // namespace vesk
