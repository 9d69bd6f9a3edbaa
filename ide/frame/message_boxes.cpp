#include <cstring>

#include "ide/frame/vesk_frame.h"
#include "ide/project/frame_hooks.h"

namespace vesk {

unsigned errorbeeps;

namespace {

// The environment's boxes have no owner, are task-modal and come to the
// foreground.
int box(const std::string& title, const std::string& text, UINT style) {
    return MessageBoxA(nullptr, text.c_str(), title.c_str(), style | MB_TASKMODAL | MB_SETFOREGROUND);
}

// The project layer's messages through the environment's boxes.
class WindowsFrame : public ProjectFrame {
public:
    void error(const std::string& text) override { ShowError(text); }
    void warning(const std::string& text) override { ShowWarning(text); }
    int yesno(const std::string& title, const std::string& text) override { return YesNoBox(title, text); }
    [[noreturn]] void endprogram(int code) override { ExitProcess(static_cast<UINT>(code)); }
    void filetype(int command) override {
        if (hwndFrame) SendMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    void rightstatus(const std::string& text) override { SetRightStatus(text.c_str()); }
};

WindowsFrame windowsframe;

}  // namespace

void ShowError(const std::string& text) { box("Error", text, MB_OK | MB_ICONEXCLAMATION); }

void ShowWarning(const std::string& text) { box("Warning", text, MB_OK | MB_ICONEXCLAMATION); }

void ShowInfo(const std::string& text) { box("Vesk", text, MB_OK | MB_ICONINFORMATION); }

int YesNoBox(const std::string& title, const std::string& text) {
    return box(title, text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? 1 : 0;
}

void ErrorBeep() {
    ++errorbeeps;
    MessageBeep(MB_OK);
}

bool IsTreeHost(HWND window) {
    char name[32] = "";
    if (!window || !GetClassNameA(window, name, sizeof name)) return false;
    return !std::strcmp(name, "THOSTWIN") || !std::strcmp(name, "PHOSTWIN") || !std::strcmp(name, "LINKHOST");
}

void UseWindowsFrame() { setframe(&windowsframe); }

}  // namespace vesk
