// The files of documents (document_files.cpp): Save and Save As of a
// document's model with their dialogs and filter lists, and the names
// chosen in an open dialog or dropped. The windows are document_window's.
#pragma once
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ide/frame/text_model.h"

namespace vesk {

// Save and Save As of a document's model; true when the file was written.
// `self` is the window that shows it, which the check for a file held
// open elsewhere passes over.
bool SaveDocumentFile(DocModel& doc, const void* self);
bool SaveDocumentAs(DocModel& doc, const void* self);

// The open dialog (a file that exists) or the save dialog over the frame:
// the chosen path as given, or "" after Cancel.
struct FileDialogSpec {
    bool save;
    std::string filter;  // label and pattern pairs, NUL-separated
    const char* title;
    std::string preset;     // the path the dialog starts with
    std::string directory;  // the folder it starts in ("" the current one)
};
std::string RunFileDialog(const FileDialogSpec& spec);
// The open (or save) dialog over the frame with the filter list of a
// default file type: the chosen path in lower case, or "" after Cancel.
std::string FileDialog(bool save, int filetype, const char* title, const std::string& preset);
// The filter list of the open and save dialogs for a default file type
// (IDM_FILETYPE_C to IDM_FILETYPE_ANY), as pairs of label and pattern, NUL-separated.
std::string FilterList(int filetype);
// The default file type whose filter list Save As uses for a kind.
int SaveAsFileType(std::uint8_t kind);
// A multiple-selection open dialog: one full path, or the directory
// followed by the names; none after Cancel.
std::vector<std::string> ChooseFiles(HWND owner, const char* filter, const char* title);
// The names of a drop in the order the shell reports them (the drop is
// not released).
std::vector<std::string> DroppedNames(HDROP drop);

}  // namespace vesk
