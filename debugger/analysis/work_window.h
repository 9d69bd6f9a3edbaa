// What the analysis work windows (PERFWIN, XREFWIN, VUSEWIN, COVERWIN)
// share on Win32: the host with its menu bar around the work window,
// closing every window of a class, the save-name dialog, the print spool
// and the selection dialogs whose name a report command takes.
#pragma once
#include <windows.h>

#include <string>

#include "debugger/analysis/spool_file.h"
#include "debugger/views/list_window.h"

namespace vy {

// Makes the MDI child of `hostclass` titled `title`, the work window of
// `workclass` below the menu bar of `menu`, with `record` (whose first
// member is the ViewRecord) in the work window's first word, in the
// browser font. The work window, or null with nothing left behind (the
// record stays the caller's).
HWND CreateWorkWindow(const char* hostclass, const char* workclass, DWORD style, const char* title, HMENU menu,
                      ViewRecord* record);
// Destroys a work window with its host.
void DestroyWorkWindow(HWND work);
// Destroys every work window whose class name is `workclass`, with its host.
void CloseWorkWindows(const char* workclass);
// Registers a work-window class with the family's style, cursor and
// background.
bool RegisterWorkClass(const char* name, WNDPROC proc, const char* icon);

// The messages every analysis work window answers alike: the scroll bars
// hidden at creation, scrolling by bars and keys, the line messages, a
// line brought to the top, the re-layout on a new size or font, and painting through `paint`.
// True when the message was one of them, with its answer in `result`.
using WorkPainter = void (*)(HWND work, HDC dc, const RECT& area);
bool WorkWindowMessage(HWND work, ViewRecord* view, WorkPainter paint, UINT message, WPARAM wparam, LPARAM lparam,
                       LRESULT& result);

// VWM_GETLINE and VWM_GETLINELEN on a view's text: the caller's capacity
// stands in the buffer's first two bytes.
LRESULT WorkGetLine(const ViewRecord& r, WPARAM n, LPARAM buffer);
LRESULT WorkGetLineLength(const ViewRecord& r, WPARAM n);

// The save-name dialog with the name it proposes: the name chosen, "" on
// Cancel. Tests may replace it; the debugger keeps the common dialog.
extern std::string (*perfsavename)(const char* title, const char* filter, const char* proposed);
// A report through the save dialog; Cancel does nothing; a file that
// cannot be written reports "Can't write " and its name.
void SaveReport(const char* title, const char* filter, const std::string& text, const char* proposed = "");
// A report printed through the spool file under the job's document name,
// or the job's failure text and nothing printed.
void PrintReport(const std::string& text, const SpoolJob& job);

// The name chosen in a selection dialog ("FILEBROWSER", "FUNCBROWSER"),
// "" on Cancel.
std::string BrowsedName(const char* dialog, DLGPROC proc);

}  // namespace vy
