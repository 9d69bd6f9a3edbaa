// The memory windows: MEMWIN work windows inside MEMHOST hosts, code windows
// that list instructions and data windows that list values, with typing
// into memory, their Address, Format, Fill, Dump and S-Records commands,
// and the dialogs that open new ones. What they show is memory_text.h's;
// how typing moves is memory_edit.h's.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "debugger/views/memory_edit.h"

namespace vy {

// The kinds a creator asks for: 717 code, anything else data.
constexpr int MEMKIND_CODE = 717;
constexpr int MEMKIND_DATA = 729;

bool RegisterMemClass();
void UnregisterMemClass();

// Makes a memory window and shows it; the host, or null (no record, no
// window).
HWND CreateMemWindow(int kind, int bytesperline, bool ascii, int itemsize, int base, uint32_t start,
                     const char* title, bool realtime);
void CloseMemWindows();
// In free tiling the next window made is put at this rectangle of the MDI
// client (a session's), left, top, right, bottom.
void PlaceNextMemWindow(const RECT& rect);

// The last configuration chosen in the dialogs, for the next window.
void InitMemAddresses();
void FreeMemAddresses();

// Repaints every code or data window: with `full` memory is read anew and
// the snapshot taken again, else values are compared with the snapshot.
int CodeMemUpdate(int full);
int DataMemUpdate(int full);
// While the target runs a repaint is kept for the run's poll and its stop,
// which build the lines of each window that asked and draw them; at the
// stop the code windows mark the PC anew.
void MemWindowsFlush();
// Repaints only the address column of the code windows (events changed).
void RedrawMemEventMarks();
// Greys the Address item of every memory window while the target runs.
void GrayMemAddressItems(bool running);

// Show > Memory (360), and the Show Data of the symbol pop-ups.
void ConfigMemWindow();
void OpenDataMemWindow(const char* name);
void OpenAsmDataMemWindow(const char* name);

// The frame's "Application Map" (130).
void ShowMemoryMap();

// The save dialog of a dump (an old-style template with From 721 and To
// 723, hook MemHookProc), started on the range: the file's name, or ""
// after Cancel, and the range as edited.
std::string SaveDumpDialog(const char* title, const char* filter, const char* templatename, uint32_t& from,
                           uint32_t& to);
// The record of a MEMWIN (its first window word), for tests; null for
// another window.
struct MemRecord;
MemView* memview(HWND work);

// Where edits and fills of the windows go; tests put a stand-in here.
extern MemoryPort* memport;

}  // namespace vy
