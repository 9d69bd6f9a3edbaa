// The files of documents: Save and Save As of a document's model with
// their dialogs and filter lists, and the names chosen or dropped.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "ide/frame/document_files.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

namespace {

struct Filter {
    const char* label;
    const char* pattern;
};
// FilterName values index filters, so the enum's order must match that array's rows.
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
// The filters of each default file type, IDM_FILETYPE_C to IDM_FILETYPE_ANY,
// in their order.
constexpr FilterName filterorder[7][8] = {
    {F_C, F_SOURCE, F_H, F_S, F_LINK, F_LISTING, F_ABSOLUTE, F_ALL},    {F_S, F_SOURCE, F_C, F_H, F_LINK, F_LISTING, F_ABSOLUTE, F_ALL},
    {F_H, F_SOURCE, F_C, F_S, F_LINK, F_LISTING, F_ABSOLUTE, F_ALL},    {F_LINK, F_SOURCE, F_C, F_H, F_S, F_LISTING, F_ABSOLUTE, F_ALL},
    {F_LISTING, F_SOURCE, F_C, F_H, F_S, F_LINK, F_ABSOLUTE, F_ALL},    {F_ABSOLUTE, F_SOURCE, F_C, F_H, F_S, F_LINK, F_LISTING, F_ALL},
    {F_ALL, F_SOURCE, F_C, F_H, F_S, F_LINK, F_ABSOLUTE, F_LISTING},
};

// Each byte goes through unsigned char first, so tolower never sees a negative value for a byte
// above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Writes the document to a path; the project's file of that name is out
// of date. False with "Can't write " shown when it failed.
bool writedocument(DocModel& doc, const std::string& path) {
    WaitCursorOn();
    // SaveFile returns its error text, and an empty string means the file was written.
    std::string failed = doc.SaveFile(path);
    WaitCursorOff();
    if (!failed.empty()) {
        ShowError(failed);
        return false;
    }
    // The project is told only after a successful write; a failed save leaves its state as it was.
    MarkProjectFileChanged(path);
    return true;
}

}  // namespace

std::string RunFileDialog(const FileDialogSpec& spec) {
    // Both arrays start zeroed. The copy below takes at most 509 characters of the preset and adds
    // no terminator, so a longer preset is cut short and still ends in NUL.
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
    // An empty directory passes null, so the dialog chooses its own starting folder.
    ofn.lpstrInitialDir = spec.directory.empty() ? nullptr : spec.directory.c_str();
    ofn.lpstrTitle = spec.title;
    // OFN_NOCHANGEDIR keeps the process's current directory. Only the open dialog requires the
    // file to exist.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | (spec.save ? 0 : OFN_FILEMUSTEXIST);
    BOOL ok = spec.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    return ok ? path : std::string();
}

std::string FileDialog(bool save, int filetype, const char* title, const std::string& preset) {
    // The path is lower-cased, so "C:\Src\Main.C" comes back as "c:\src\main.c". No starting
    // directory is given.
    return lower(RunFileDialog({save, FilterList(filetype), title, preset, ""}));
}

std::string FilterList(int filetype) {
    // A type below IDM_FILETYPE_C takes the first row and one above IDM_FILETYPE_ANY takes the
    // last, so the row index stays in range.
    int row = std::clamp(filetype, IDM_FILETYPE_C, IDM_FILETYPE_ANY) - IDM_FILETYPE_C;
    std::string list;
    for (FilterName f : filterorder[row]) {
        list += filters[f].label;
        // Each label and pattern ends in an embedded NUL. The string's own terminator then adds
        // the second NUL that ends the dialog's list.
        list += '\0';
        list += filters[f].pattern;
        list += '\0';
    }
    return list;
}

// Any other kind, a listing among them, gets the list that starts with All Files.
int SaveAsFileType(std::uint8_t kind) {
    switch (kind) {
    case DOC_C: return IDM_FILETYPE_C;
    case DOC_ASM: return IDM_FILETYPE_ASM;
    case DOC_HEADER: return IDM_FILETYPE_HEADER;
    case DOC_LINK: return IDM_FILETYPE_LINK;
    default: return IDM_FILETYPE_ANY;
    }
}

bool SaveDocumentFile(DocModel& doc, const void* self) {
    if (doc.readOnly) {
        ErrorBeep();
        ShowError("File In Read Only Mode");
        return false;
    }
    // A document without a file takes the Save As path, with its dialog.
    if (doc.untitled) return SaveDocumentAs(doc, self);
    if (RefusedSaveOntoOpenFile(doc.fileName, self)) return false;
    return writedocument(doc, doc.fileName);
}

bool SaveDocumentAs(DocModel& doc, const void* self) {
    // A placeholder name is never offered as the starting path.
    std::string preset = doc.untitled || doc.fileName == "New File" ? "" : doc.fileName;
    std::string path = FileDialog(true, SaveAsFileType(doc.kind), "Save File As", preset);
    if (path.empty() || RefusedSaveOntoOpenFile(path, self)) return false;
    // The edit buffer is stored first, so the line being edited is written too.
    doc.StoreEditLine();
    // The file is opened only to test whether it exists, and it is closed before the question is
    // asked.
    if (std::FILE* existing = std::fopen(path.c_str(), "r+")) {
        std::fclose(existing);
        if (!YesNoBox("Save As", "File Already Exists Overwrite it ??")) return false;
    }
    bool written = writedocument(doc, path);
    if (!written) return false;
    // The name and untitled flag change only after a successful write, so a failed Save As keeps
    // the old name.
    doc.fileName = path;
    doc.untitled = false;
    return true;
}

std::vector<std::string> ChooseFiles(HWND owner, const char* filter, const char* title) {
    // The large buffer holds the Explorer multi-select result: directory, NUL, each name, NUL,
    // then a final NUL.
    std::string files(32768, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = files.data();
    ofn.nMaxFile = static_cast<DWORD>(files.size());
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    std::vector<std::string> chosen;
    if (!GetOpenFileNameA(&ofn)) return chosen;
    // This walks the NUL-separated strings until the empty one. "c:\src\0a.c\0b.c\0\0" gives
    // "c:\src", "a.c", "b.c".
    for (const char* next = files.c_str(); *next; next += std::strlen(next) + 1) chosen.emplace_back(next);
    return chosen;
}

std::vector<std::string> DroppedNames(HDROP drop) {
    std::vector<std::string> names;
    // Index 0xFFFFFFFF asks only for the number of files in the drop.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length query leaves out the terminator, hence the extra char.
        std::string name(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
        DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size()));
        // The string is trimmed at its first NUL, which drops the terminator the query wrote.
        name.resize(std::strlen(name.c_str()));
        names.push_back(name);
    }
    return names;
}


}  // namespace vesk
