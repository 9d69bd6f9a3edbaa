// The Project menu in the frame: the project commands handed to the
// project layer, the active document added to or removed from the
// project, project files opened in document windows, the question on
// exit, the dependency file, and what the project layer shows through the
// frame (file dialogs, the title's mark, the items it switches, the
// recent projects, the project pane).
#include "ide/frame/project_menu.h"

#include <commdlg.h>

#include <cstring>

#include "ide/frame/document_window.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"

namespace vesk {

namespace {

// One path fits the dialog's 510 bytes; a multiple selection gets room for
// a folder's worth of names.
constexpr std::size_t ONE_PATH = 510, MANY_PATHS = 32768;

std::vector<std::string> systemdialog(const struct FileDialog& d) {
    std::string filter;
    for (const auto& [label, pattern] : d.filters) {
        filter += label;
        filter += '\0';
        filter += pattern;
        filter += '\0';
    }
    std::string buffer(d.multiple ? MANY_PATHS : ONE_PATH, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwndFrame;
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = d.title.c_str();
    ofn.lpstrDefExt = d.extension.empty() ? nullptr : d.extension.c_str();
    ofn.lpstrInitialDir = d.folder.empty() ? nullptr : d.folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!d.save) ofn.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (d.multiple) ofn.Flags |= OFN_ALLOWMULTISELECT;
    BOOL ok = d.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    return ok ? ChosenFiles(buffer.c_str()) : std::vector<std::string>{};
}

std::string windowtext(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The active document when it is maximised: the frame then shows its title
// after its own, as " - [" title "]".
HWND maximisedchild() {
    if (!hwndClient) return nullptr;
    BOOL maximised = FALSE;
    auto child = reinterpret_cast<HWND>(
        SendMessageA(hwndClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
    return maximised ? child : nullptr;
}

bool iserrorwindow(HWND window) {
    char name[16] = "";
    return window && GetClassNameA(window, name, sizeof name) && !std::strcmp(name, "ERRWIN");
}

}  // namespace

std::vector<std::string> (*pickfiles)(const struct FileDialog& dialog) = systemdialog;

std::vector<std::string> ChosenFiles(const char* buffer) {
    std::vector<std::string> chosen;
    for (const char* p = buffer; *p; p += std::strlen(p) + 1) chosen.emplace_back(p);
    return chosen;
}

std::string ProjectFrameTitle() {
    std::string title = windowtext(hwndFrame);
    if (HWND child = maximisedchild()) {
        std::string shown = " - [" + windowtext(child) + "]";
        if (title.size() >= shown.size() && title.compare(title.size() - shown.size(), shown.size(), shown) == 0)
            title.resize(title.size() - shown.size());
    }
    return title;
}

void SetProjectFrameTitle(const std::string& text) { SetWindowTextA(hwndFrame, text.c_str()); }

void EnableCommand(int command, bool on) {
    if (!mainmenu) return;
    EnableMenuItem(mainmenu, static_cast<UINT>(command), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    if (command == IDM_BROWSE_TOOLS && hwndFrame) DrawMenuBar(hwndFrame);  // "&Tools" stands in the bar itself
    RedrawButton(command);
}

void ShowProjectWindows(bool open) {
    if (open) ShowProjectBrowser();
    else CloseTrees();
}

namespace {
// The separator before the recent items has an id of its own, so that it
// goes with them.
constexpr UINT RECENT_SEPARATOR = CMD_RECENT_FIRST - 1;
}  // namespace

void RemoveRecentItems() {
    for (UINT id = RECENT_SEPARATOR; id <= CMD_RECENT_LAST; ++id) DeleteMenu(projectmenu, id, MF_BYCOMMAND);
}

void ShowRecentProjects(const std::vector<std::string>& texts) {
    RemoveRecentItems();
    if (!flags.recentitems || texts.empty()) return;
    AppendMenuA(projectmenu, MF_SEPARATOR, RECENT_SEPARATOR, nullptr);
    for (std::size_t n = 0; n < texts.size() && n <= CMD_RECENT_LAST - CMD_RECENT_FIRST; ++n)
        AppendMenuA(projectmenu, MF_STRING, CMD_RECENT_FIRST + n, texts[n].c_str());
}

// ---------------------------------------------------------------------------
// What the frame calls

void ProjectMenuCommand(int command, LPARAM) {
    ProjectCommand(command);
    switch (command) {
    case CMD_PROJECT_MAKE:
    case CMD_PROJECT_BUILD: UpdateDirectory(nullptr); break;
    case CMD_PROJECT_LOAD:
    case CMD_PROJECT_CLOSE: LayoutFrame(); break;
    default: break;
    }
}

void ProjectMembership(int command, HWND document) {
    bool errors = iserrorwindow(document);
    DocWindow* d = DocumentOf(document);
    if (!errors && !d) return;
    std::string name = d ? d->doc.fileName : "";
    if (command == CMD_ADD_ACTIVE) AddActiveToProject(name, errors);
    else RemoveFromProject(name, errors);
}

void OpenProjectFile(const std::string& file, bool readonly) {
    if (HWND open = FindDocument(file)) {
        SendMessageA(hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(open), 0);
        return;
    }
    WaitCursorOn();
    HWND window = LoadTextFile(base_name(file), file, readonly, 0);
    WaitCursorOff();
    if (!window) {
        ShowError("Can't Access File: " + file);
        return;
    }
    if (DocumentOf(window)->doc.kind == DOC_LINK) DragAcceptFiles(window, TRUE);
}

bool OfferToSaveProject() { return SaveProjectPrompt() >= 0; }

void SaveDependencies() { SaveDependencyFile(); }

}  // namespace vesk
