// The build's windows: the progress boxes "BUILDPROGRESS", "MAKEPROGRESS"
// and "ONECMD" with their red gauge and Cancel (build_window.cpp), and the
// error window "ERRWIN", docked under the documents or as an MDI child
// (errors_window.cpp). The project layer drives both through its frame.
#pragma once
#include <windows.h>

#include <string>

namespace vesk {

// The open progress or status box (null when none): its title text 100,
// command text 104, gauge 101 and Cancel 102.
HWND ProgressBoxWindow();
void OpenProgressBox(const std::string& box, const std::string& caption, int total);
void ShowProgressStep(const std::string& title, const std::string& command);
void CloseProgressBox();
// The step the gauge shows, and the steps in all.
int ProgressStep();
int ProgressTotal();

// The error window: created (or scrolled to the current error and
// repainted) or destroyed.
void ErrorWindowHook(bool show);
// The error window, docked or not (null when there is none).
HWND ErrorWindow();

// The documents in which errors are shown: the document windows.
void UseDocumentWindowsForErrors();

// Every modified document saved (or not, as the user answers) before a
// make, build or link: -1 when the user cancelled, else 0.
int SaveDocumentsBeforeBuild();

// A temporary output (TESK.TMP and the like) read-only in a new document
// window titled `title`.
void ShowToolOutput(const std::string& file, const std::string& title);

}  // namespace vesk
