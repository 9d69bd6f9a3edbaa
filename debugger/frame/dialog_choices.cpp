/*
 * Provides refuse, the beep or error box followed by moving focus, and choosefile, which runs the
 * platform's open or save dialog over the frame with the caller's directory, name, filters and
 * flags. choosefile writes the chosen filter index back into the choice.
 */
#include "debugger/frame/dialog_choices.h"

#include <commdlg.h>

#include <vector>

#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/load_forms.h"
#include "debugger/frame/shared/dialog_controls.h"

namespace vy {

void refuse(HWND dialog, const std::string& message, int focus) {
    if (message.empty()) ErrorBeep();
    else DlgError(dialog, {message});
    // Focus moves only when the dialog has that control.
    if (HWND item = GetDlgItem(dialog, focus)) SetFocus(item);
}

std::string choosefile(FileChoice& choice) {
    std::string directory = initialdirectory(choice.directory);
    std::vector<char> name(MAX_PATH, '\0');
    // At most MAX_PATH - 1 characters are copied, so the buffer stays NUL-ended; a longer name is
    // cut.
    choice.name.copy(name.data(), name.size() - 1);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwndFrame;
    ofn.lpstrFilter = choice.filters;
    ofn.nFilterIndex = static_cast<DWORD>(choice.filter);
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    ofn.lpstrTitle = choice.title;
    ofn.Flags = choice.flags;
    if (!(choice.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return "";
    // The filter is updated only after a confirmed choice; Cancel leaves it as it was.
    choice.filter = static_cast<int>(ofn.nFilterIndex);
    return name.data();
}

}  // namespace vy
