// Stand-ins for what other parts of the environment bring (later.h).
#include <string>

#include "debugger/frame/recent_files.h"
#include "ide/frame/later.h"
#include "ide/frame/settings_values.h"
#include "ide/project/profile.h"

namespace vesk {

void MakeOptionSheetFonts() {}

void ProjectCommand(int, LPARAM) {}
void OpenProjectFile(const std::string&, bool) {}
void ProjectMembership(int, HWND) {}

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
void SaveDependencies() {}
void RebuildBrowseNodes() {}
void CheckProjectFiles() {}

}  // namespace vesk
