// The source window VYRWIN inside a VYRHOST: a source file with its line
// numbers, the statement at the program counter, event marks, the address
// or coverage gutter and syntax colours; clicks on it become commands. One
// class serves the current-source window (it follows the PC), source
// browsers and frame browsers. What it shows and what a click means are
// worked out by source_view.h; this file draws and routes messages.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "debugger/views/list_window.h"
#include "debugger/views/source_view.h"
#include "debugger/views/vars_text.h"

namespace vy {

struct FileRec;
struct Event;

struct SourceRecord : ViewRecord {
    int32_t markedline = 0;   // drawn inverted; 0 none
    int32_t markstart = 0, markend = 0;
    int32_t pcline = 0;       // where the PC statement was last drawn
    int32_t pccol = 0, pcendcol = 0;
    Gutter gutter;
    bool gutterset = false;   // false: the class defaults apply
    int32_t textwidth = 0;
    VarsContent vars;         // the variables kind: what it shows
};

SourceRecord* sourcerecord(HWND window);
// Every window with a record (the VYRWINs and the variables pane's
// VYRVARS), oldest first.
std::vector<HWND> recordwindows();
// Every VYRWIN of the MDI client.
std::vector<HWND> sourcewindows();

bool RegisterSourceClass();
void UnregisterSourceClass();

// The windows of the class. CreateBrowserWindow titles a source browser
// "Browser: " + name and a frame browser "Frame Browser: " + name.
HWND CreateSourceWindow(HFONT font, COLORREF colour);
HWND CreateBrowserWindow(const char* name, uint16_t kind);
// The variables pane: a VYRVARS of the kind, in the browser font.
HWND CreateVarsWindow(const char* title, uint16_t kind);
// Makes the current-source window (open) or destroys it.
void ShowCurrentSource(bool open);

// Finds a source file along the search path and builds its cache into the
// buffer. With `ask`, a file not found asks whether to change the path
// (inside a command file: an error line only). False when there is no text.
bool LoadSourceText(const char* name, bool ask, TextBuf& text, uint16_t& kind);

// After a stop or a command: the PC's file and line into the current-source
// window, the frame's title.
void SourceGotoPCLine();
// The blanked current-source window's scroll bars taken off.
void ResetSourceScroll();
// Every source-kind window (the current-source window once it shows a
// line) repainted without erasing; with `relayout` laid out again first.
void RepaintSourceKinds(bool relayout);
// After the search path changed.
void SourceReloadAfterPath();
// Before a program load: the current-source window emptied, the shown file
// forgotten; every other source window closed (all: the current one too).
void FreeCurSourceText();
void CloseSourceWindows(bool all);

// Prints a source window's text without its colour codes.
void PrintSource(HWND window);
// After an event changed: the line numbers it covers repainted.
void SourceEventMarks(const Event* e);
void ShowEventRange(const Event* e, HWND window);
// After a colour changed (411 Source, 414 BkptOn, 415 BkptOff): the
// windows that show it repainted.
void RepaintSourceWindows(int colour);

}  // namespace vy
