// What the debugger's dialogs add to the shared dialog fields: a file
// chosen by name in the platform's dialog, and a refusal.
#pragma once
#include <windows.h>

#include <string>

#include "debugger/frame/shared/dialog_fields.h"

namespace vy {

// The platform's open (or save) dialog over the frame, for a file chosen by
// name: it starts in `directory` (a '\' is added; none when empty) on
// `name`, with the filter chosen by `filter` (from 1, updated to the one
// chosen). The chosen path, or "" after Cancel.
struct FileChoice {
    const char* title;
    const char* filters;      // pairs of texts, each NUL-ended, and a NUL
    std::string directory;
    std::string name;
    DWORD flags;
    bool save = false;
    int filter = 1;
};
std::string choosefile(FileChoice& choice);

// A refusal: the beep or, with a message, the error box over the dialog;
// then the focus on the control.
void refuse(HWND dialog, const std::string& message, int focus);

}  // namespace vy
