// What the frame hands to the windows that other parts of the environment
// bring: document windows and their files, the error window, the project
// and tool trees, the project commands, the link-file editor, associations
// and tree images. later_standins.cpp answers each call until its part is
// linked: a command then does nothing, a class or resource is not needed.
#pragma once
#include <windows.h>

namespace vesk {

// Start-up and shut-down steps.
bool RegisterDocumentClasses();
void UnregisterDocumentClasses();
bool RegisterErrorClass();
void UnregisterErrorClass();
void LoadAssociations();
void LoadTreeImages();
void FreeTreeImages();
void MakeOptionSheetFonts();
bool RegisterTreeClasses();
bool LoadLinkFileMenu();

// Documents.
void OpenDocument(int command, LPARAM lparam);
void SaveDocument(HWND document, bool saveas);
void SaveAllDocuments();
void PrintDocument(HWND document);
void CompileDocument(HWND document);
void EditCommand(HWND document, int command);
void SetEditItems(HMENU menu, HWND active);
void RepaintDocuments();
void CloseDocumentWindows();
bool OfferToSaveDocuments();
void RestoreCaret(HWND document);

// The error window.
void ShowErrorWindow(bool on);
void GotoError(int command);
HWND DockedErrorWindow();

// The project.
void ProjectCommand(int command, LPARAM lparam);
void ProjectMembership(int command, HWND document);
void OpenRecentProject(int number);
void AppendRecentProjects(HMENU projectmenu);
bool OfferToSaveProject();
void LinkProject();
void SaveDependencies();
void Browser(int command);
void RebuildBrowseNodes();
void CheckProjectFiles();
HWND ProjectPane();

}  // namespace vesk
