// The File commands on documents (document_files.cpp): New, Open, Load
// read-only, Save and Save As with their dialogs and filter lists.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace vesk {

// New (the default file type's kind): true when a window was made.
bool NewDocument();
// Open (302) or Load read-only (303) through the open dialog.
void OpenCommand(int command);
// The frame's New, Open and Load read-only, from the menu (301-303) or
// their accelerators Ctrl+N, Ctrl+O and Ctrl+R (111111-111113).
void OpenDocument(int command, LPARAM lparam);
// Save and Save As; true when the file was written.
bool SaveDocumentFile(HWND window);
bool SaveDocumentAs(HWND window);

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
// (324-330), as pairs of label and pattern, NUL-separated.
std::string FilterList(int filetype);
// The default file type whose filter list Save As uses for a kind.
int SaveAsFileType(std::uint8_t kind);

}  // namespace vesk
