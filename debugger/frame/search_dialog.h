// The text search of the source windows: one search state per searched
// window, edited by the modeless "Search" dialog; the windows' Find, Find
// Next and Cancel items (127, 128, 129) come here, and a window paints the
// match that GetSearchState gives.
#pragma once
#include <windows.h>

#include "debugger/frame/text_search.h"

namespace vy {

void SearchCommand(HWND window, int command);
// The frame's command 126: the dialog closes and its state forgets it.
void CloseSearchDialog(HWND dialog);
// The window's state when it has a text, else null.
const SearchState* GetSearchState(HWND window);
// The open dialog of a window's state, for tests; null when none.
HWND SearchDialogOf(HWND window);

}  // namespace vy
