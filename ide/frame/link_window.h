// The link-command-file editor "LNKWIN" (link_window.cpp): a document
// window with its pop-up of ready-made lines, dropped files, the segment,
// symbol and library dialogs, and the saves that make the file the
// project's link file.
#pragma once
#include <windows.h>

namespace vesk {

// The editor's pop-up menu, loaded at start-up; false when it is missing.
bool LoadLinkFileMenu();
// The project's link command file in its editor, and the choice of it.
void OpenLinkFile();
void SelectLinkFile();
// The editor's saves (true when written), which make the file the
// project's InCmd.
bool SaveLinkFile(HWND window);
bool SaveLinkFileAs(HWND window);
// "Select Libs" over the frame, its lines typed into the target: 1 when
// lines went in, 0 after Cancel. The default libraries likewise.
int SelectLibraries(HWND target);
void InsertDefaultLibraries(HWND target);
// "LNKWIN"'s procedure: what it does not handle goes to the documents'.
LRESULT CALLBACK LinkFileWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vesk
