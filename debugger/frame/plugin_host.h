// The code vyrdbg reaches outside its own file: the I/O-register plug-in
// (kept only when the current directory holds an ".iod" file), the
// kernel-awareness library (its entries by ordinal) and the Rhapsody
// animation link. Every missing library or entry is silent: its menu
// items then do nothing. The engine's calls (IORegRefresh, KernelReset,
// KernelUpdate, AmcBkptCheck) are declared in hooks.h.
#pragma once
#include <windows.h>

namespace vy {

// The libraries' names as LoadLibrary is given them; tests point them at
// their stand-ins.
extern const char* iopluginname;    // "VYRIOREG.DLL"
extern const char* kernellibname;   // "vyrrtk.dll"
extern const char* amclibname;      // "vyramc.dll"

// 1 when the plug-in stays loaded (menu item 9100 then enabled); 0 when it
// is missing, refuses to start, or no ".iod" file is in the current
// directory (it is then freed).
int LoadIORegPlugin();
void FreeIORegPlugin();
bool IORegLoaded();
// The plug-in's refresh kept while the views kept theirs, made now unless
// the target runs (FlushViews).
void IORegFlush();
// Frame commands 9100 up to 9200, passed unchanged to the plug-in.
LRESULT IORegForward(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The kernel-awareness library: loaded and started with the frame, the MDI
// client and the instance; stopped and freed at shut-down.
void KernelInit();
void KernelExit();
// Menu 8600: the library's kernel name and, when it gives one, its
// selection.
void KernelSelectMenu();
// Frame commands 9000 up to 9100.
LRESULT KernelCommand(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The Rhapsody link: loaded when present, with its pop-up "I-LOGIX"
// appended to the frame's menu bar; freed at shut-down.
void LoadAmcLink();
void FreeAmcLink();
void AmcConnect();      // 9200
void AmcDisconnect();   // 9201
bool AmcConnected();
// The run state changed (SetRunState).
void AmcRunning();
void AmcStopped();

}  // namespace vy
