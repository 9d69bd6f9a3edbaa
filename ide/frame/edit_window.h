// The Edit menu's commands on the active document (edit_window.cpp): the
// search and replace dialogs, the Insert File dialog, and which items of
// the menu are enabled.
#pragma once
#include <windows.h>

#include "ide/frame/edit_commands.h"

namespace vesk {

// An Edit menu command (IDM_EDIT_CUT to IDM_EDIT_SUBSTITUTE) on a document
// window.
void EditCommand(HWND document, int command);
// The Edit menu's items enabled for the active window as the menu opens.
void SetEditItems(HMENU menu, HWND active);
// The program's one search string.
SearchState& ProgramSearch();

}  // namespace vesk
