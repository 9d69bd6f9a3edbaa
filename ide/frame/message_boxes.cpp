#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <new>

#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/shared_host.h"
#include "ide/frame/build_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/project_menu.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/tree_edit_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/runner.h"

namespace vesk {

unsigned errorbeeps;

namespace {

// The environment's boxes are owned by the frame, or by the frame's dialog
// that is active (a dialog's own refusals): the owner is disabled while the
// box is up and is the active window again after it, so that the menu keys
// and Ctrl keys typed next reach it. Before the frame is shown (and once it
// is going: the exit's settings save) a box has no owner and is task-modal.
HWND boxowner() {
    if (!hwndFrame || !IsWindow(hwndFrame) || !IsWindowVisible(hwndFrame)) return nullptr;
    HWND active = GetActiveWindow();
    if (active && active != hwndFrame && IsWindowEnabled(active) && GetAncestor(active, GA_ROOTOWNER) == hwndFrame)
        return active;
    return hwndFrame;
}

int box(const std::string& title, const std::string& text, UINT style) {
    HWND owner = boxowner();
    return MessageBoxA(owner, text.c_str(), title.c_str(), style | (owner ? 0 : MB_TASKMODAL) | MB_SETFOREGROUND);
}

// The project layer's messages through the environment's boxes.
class WindowsFrame : public ProjectFrame {
public:
    void error(const std::string& text) override { ShowError(text); }
    void warning(const std::string& text) override { ShowWarning(text); }
    int yesno(const std::string& title, const std::string& text) override { return YesNoBox(title, text); }
    int okcancel(const std::string& title, const std::string& text) override { return OkCancelBox(title, text); }
    [[noreturn]] void endprogram(int code) override { ExitProcess(static_cast<UINT>(code)); }
    void filetype(int command) override {
        if (hwndFrame) SendMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    void rightstatus(const std::string& text) override { SetRightStatus(text.c_str()); }
    void leftstatus(const std::string& text) override { SetLeftStatus(text.empty() ? nullptr : text.c_str()); }
    void beep() override { ErrorBeep(); }
    int runhidden(const std::string& command) override { return RunAndWait(command, 0); }
    bool hiddenentry(const std::string& path) override {
        DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY));
    }

    // The project commands' side (project_menu.cpp).
    int yesnocancel(const std::string& title, const std::string& text) override { return YesNoCancelBox(title, text); }
    std::vector<std::string> choosefiles(const struct FileDialog& dialog) override { return pickfiles(dialog); }
    std::string title() override { return ProjectFrameTitle(); }
    void settitle(const std::string& text) override { SetProjectFrameTitle(text); }
    void enable(int command, bool on) override { EnableCommand(command, on); }
    void middlestatus(const std::string& text) override { SetMiddleStatus(text.c_str()); }
    void projectwindows(bool open) override { ShowProjectWindows(open); }
    void insertfilenode(const ProjectFile& file) override { InsertFileNode(file); }
    void removefilenode(const ProjectFile& file) override { RemoveFileNode(file); }
    void filenodes() override { UpdateFileNodes(); }
    void recentitems(const std::vector<std::string>& texts) override { ShowRecentProjects(texts); }
    void closedocuments() override { CloseDocumentWindows(); }
    std::string documentshowing(const std::string& path, const void* except) override {
        HWND shown = FindDocument(path, static_cast<HWND>(const_cast<void*>(except)));
        return shown ? DocumentTitle(*DocumentOf(shown)) : "";
    }
    void waitcursor(bool on) override { on ? WaitCursorOn() : WaitCursorOff(); }

    // Builds: the boxes, the documents and the errors (build_window.cpp).
    int savedocuments() override { return SaveDocumentsBeforeBuild(); }
    void showtext(const std::string& file, const std::string& title) override { ShowToolOutput(file, title); }
    void errorwindow(bool show) override { ErrorWindowHook(show); }
    void openprogress(const std::string& box, const std::string& caption, int total) override {
        OpenProgressBox(box, caption, total);
    }
    void progressstep(const std::string& title, const std::string& command) override {
        ShowProgressStep(title, command);
    }
    void closeprogress() override { CloseProgressBox(); }
};

WindowsFrame windowsframe;

}  // namespace

void ShowError(const std::string& text) { box("Error", text, MB_OK | MB_ICONEXCLAMATION); }

void ShowWarning(const std::string& text) { box("Warning", text, MB_OK | MB_ICONEXCLAMATION); }

void ShowInfo(const std::string& text) { box("Vesk", text, MB_OK | MB_ICONINFORMATION); }

int YesNoBox(const std::string& title, const std::string& text) {
    return box(title, text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? 1 : 0;
}

int OkCancelBox(const std::string& title, const std::string& text) {
    return box(title, text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL ? 0 : 1;
}

int YesNoCancelBox(const std::string& title, const std::string& text) {
    switch (box(title, text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return 1;
    case IDNO: return 0;
    default: return -1;
    }
}

void AccessErrorBox(const std::string& file, const char* detail) {
    ShowError("Can't Access File: " + file + (detail ? std::string(detail) + "Check access rights ..... "
                                                     : std::string(". Check access rights ..... ")));
}

namespace {
HCURSOR remembered;
}  // namespace

void WaitCursorOn() {
    HCURSOR hourglass = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR now = SetCursor(hourglass);
    if (now != hourglass) remembered = now;
}

void WaitCursorOff() {
    SetCursor(remembered ? remembered : LoadCursor(nullptr, IDC_ARROW));
    remembered = nullptr;
}

std::string LocateExe() {
    char name[511] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwndFrame;
    ofn.lpstrFilter = "exe Files(*.exe)\0*.exe\0";
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = "Locate ";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return GetOpenFileNameA(&ofn) ? name : "";
}

void OnOutOfMemory() {
    // The box has no owner and needs little memory; nothing is freed first.
    MessageBoxA(nullptr, " NOT ENOUGH MEMMRY !!", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_SETFOREGROUND);
    ExitProcess(20);
}

void ErrorBeep() {
    ++errorbeeps;
    MessageBeep(MB_OK);
}

void PaintDialogFrames(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    RECT r;
    GetClientRect(dialog, &r);
    vy::Draw3DFrame(dc, {r.left + 3, r.top + 3, r.right - 4, r.bottom - 4}, true);
    vy::Draw3DFrame(dc, {r.left + 7, r.top + 7, r.right - 9, r.bottom - 9}, false);
    EndPaint(dialog, &ps);
}

bool IsTreeHost(HWND window) {
    char name[32] = "";
    if (!window || !GetClassNameA(window, name, sizeof name)) return false;
    return !std::strcmp(name, "THOSTWIN") || !std::strcmp(name, "PHOSTWIN") || !std::strcmp(name, "LINKHOST");
}

void UseWindowsFrame() {
    setframe(&windowsframe);
    UseDocumentWindowsForErrors();
    std::set_new_handler(OnOutOfMemory);
}

}  // namespace vesk
