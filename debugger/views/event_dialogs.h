// The event editors (BKPTEDIT, BKPTDEDIT, BKPTTEDIT) and the events window
// "BREAKPOINTS": a list window of the source class (kind 8) whose lines are
// event_forms.h's, saved (".bkp") and printed, and whose double-clicked
// line acts on its event.
#pragma once
#include <windows.h>

namespace vy {

struct Event;

// 805 the code editor, 806 the data editor, 807 the time editor; id 0
// chooses by the event's kind. With an event, the editor edits it: OK
// replaces it with what the editor's command makes, and keeps it when the
// engine refuses that command. Returns how the dialog ended.
INT_PTR EditEventDialog(HWND owner, int id, Event* e);

// Events > Browse (621).
void BrowseBreakpoints();
// After an event changed: every events window's text made again.
void RefreshEventsBrowsers();
// A double click on a line of an events window (client point, keys).
void BrowserLineClick(HWND window, int x, int y, WPARAM keys);
// The description of a picked event at (x, y), on the colour of its state,
// a character to a cell of the window's grid, blanked to the right edge.
void DrawEventLine(const Event* e, HDC dc, int x, int y, int right, SIZE cell);
// Save (118) and Print (121) of an events window.
void SaveEvents(HWND window);
void PrintEvents(HWND window);

}  // namespace vy
