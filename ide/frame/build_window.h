// The build's boxes (build_window.cpp): "BUILDPROGRESS", "MAKEPROGRESS"
// and "ONECMD" with their red gauge and Cancel, the tool's temporary
// output shown read-only, and the compile of a document. The project layer
// drives the boxes through its frame.
#pragma once
#include <windows.h>

#include <string>

namespace vesk {

// The open progress or status box (null when none): its title text,
// command text, gauge and Cancel.
HWND ProgressBoxWindow();
void OpenProgressBox(const std::string& box, const std::string& caption, int total);
void ShowProgressStep(const std::string& title, const std::string& command);
void CloseProgressBox();
// The step the gauge shows, and the steps in all.
int ProgressStep();
int ProgressTotal();

// Every modified document saved (or not, as the user answers) before a
// make, build or link: -1 when the user cancelled, else 0.
int SaveDocumentsBeforeBuild();

// A temporary output (TESK.TMP and the like) read-only in a new document
// window titled `title`.
void ShowToolOutput(const std::string& file, const std::string& title);

// The frame's compile of a document (IDM_FILE_COMPILE, IDM_COMPILE,
// IDM_PROJECT_COMPILE_FILE): asked to save it first, then compiled as the
// project's file or by its kind.
void CompileDocument(HWND document);

}  // namespace vesk
