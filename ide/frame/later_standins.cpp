// Stand-ins for what other parts of the environment bring (later.h).
#include <string>

#include "debugger/frame/recent_files.h"
#include "ide/frame/later.h"
#include "ide/frame/settings_values.h"
#include "ide/project/profile.h"

namespace vesk {

bool RegisterDocumentClasses() { return true; }
void UnregisterDocumentClasses() {}
bool RegisterErrorClass() { return true; }
void UnregisterErrorClass() {}
void LoadAssociations() {}
void LoadTreeImages() {}
void FreeTreeImages() {}
void MakeOptionSheetFonts() {}
bool RegisterTreeClasses() { return true; }
bool LoadLinkFileMenu() { return true; }

void OpenDocument(int, LPARAM) {}
void SaveDocument(HWND, bool) {}
void SaveAllDocuments() {}
void PrintDocument(HWND) {}
void CompileDocument(HWND) {}
void EditCommand(HWND, int) {}
void SetEditItems(HMENU, HWND) {}
void RepaintDocuments() {}
void CloseDocumentWindows() {}
bool OfferToSaveDocuments() { return true; }
void RestoreCaret(HWND) {}

void ShowErrorWindow(bool) {}
void GotoError(int) {}
HWND DockedErrorWindow() { return nullptr; }

void ProjectCommand(int, LPARAM) {}
void ProjectMembership(int, HWND) {}
void OpenRecentProject(int) {}

// The recent projects of section Projects, as items 395-399.
void AppendRecentProjects(HMENU projectmenu) {
    for (int n = 1; n <= 5; ++n) {
        std::string path = profile_read(SETTINGSFILE, "Projects", std::to_string(n));
        if (path.empty()) break;
        std::string item = vy::recentitemtext(n, path);
        AppendMenuA(projectmenu, MF_STRING, static_cast<UINT_PTR>(394 + n), item.c_str());
    }
}

bool OfferToSaveProject() { return true; }
void LinkProject() {}
void SaveDependencies() {}
void Browser(int) {}
void RebuildBrowseNodes() {}
void CheckProjectFiles() {}
HWND ProjectPane() { return nullptr; }

}  // namespace vesk
