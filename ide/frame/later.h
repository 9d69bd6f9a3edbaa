// What the frame hands to the windows that other parts of the environment
// bring: document windows and their files, the error window, the project
// and tool trees, the project commands, the link-file editor, associations
// and tree images.
#pragma once
#include <windows.h>

#include <string>

namespace vesk {

// Start-up and shut-down steps.
bool RegisterDocumentClasses();
void UnregisterDocumentClasses();
bool RegisterErrorClass();
void UnregisterErrorClass();
void LoadAssociations();
struct Association;
const Association* FindAssociation(const std::string& name);
// A program's first icon group at 16 x 16 (the program loaded as data),
// else its first icon, else null.
HICON LoadProgramIcon(const std::string& program);
int LoadTreeImages();
void FreeTreeImages();
void MakeOptionSheetFonts();
bool RegisterTreeClasses();
bool LoadLinkFileMenu();

// The project's link command file in its editor, and the choice of it;
// its saves (true when written), which make it the project's InCmd.
void OpenLinkFile();
void SelectLinkFile();
bool SaveLinkFile(HWND window);
bool SaveLinkFileAs(HWND window);
// "Select Libs" over the frame, its lines typed into the target: 1 when
// lines went in, 0 after Cancel. The default libraries likewise.
int SelectLibraries(HWND target);
void InsertDefaultLibraries(HWND target);

// Documents.
void OpenDocument(int command, LPARAM lparam);
void SaveDocument(HWND document, bool saveas);
void SaveAllDocuments();
void PrintDocument(HWND document);
void CompileDocument(HWND document);
void EditCommand(HWND document, int command);
void SetEditItems(HMENU menu, HWND active);
void RepaintDocuments();
// After a Tab Width change: every document counts its columns again (its
// caret and selection stay on their characters), and the status bar shows
// the caret's column in the new width.
void ApplyTabWidth();
void CloseDocumentWindows();
bool OfferToSaveDocuments();
void RestoreCaret(HWND document);

// The error window.
void ShowErrorWindow(bool on);
void GotoError(int command);
HWND DockedErrorWindow();

// The project.
void ProjectCommand(int command, LPARAM lparam);
// A project file in a document window, read-only or for editing; an open
// one is activated, one that cannot be read gives its access box.
void OpenProjectFile(const std::string& file, bool readonly);
void ProjectMembership(int command, HWND document);
void OpenRecentProject(int command);   // 395-399
bool OfferToSaveProject();
int LinkProject();
void SaveDependencies();
void Browser(int command);
void RebuildBrowseNodes();
void CheckProjectFiles();
HWND ProjectPane();
void UpdateDirectory(const char* directory);
void UpdateFileNodes();

}  // namespace vesk
