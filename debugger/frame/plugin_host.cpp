/*
 * Loads three optional libraries at run time and passes the frame's calls on to them: the
 * I/O-register plug-in, the kernel-awareness library (by ordinal) and the Rhapsody link. Each
 * keeps its module handle and entry pointers in file-scope state. Each load first frees whatever
 * was loaded before. Every forwarding call does nothing, or returns 0, while its entry is null, so
 * callers need not ask whether a library is present. The plug-in's refresh is held while the views
 * keep their changes and is made by IORegFlush once no run is going on.
 */
#include "debugger/frame/plugin_host.h"

#include <string>

#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/iod_name.h"
#include "debugger/frame/menu_ids.h"

namespace vy {

const char* iopluginname = "VYRIOREG.DLL";
const char* kernellibname = "vyrrtk.dll";
const char* amclibname = "vyramc.dll";

namespace {

// An entry of a library as a pointer of the type it is called with.
template <typename F>
F entry(HMODULE module, const char* name) {
    // GetProcAddress's result is cast through a plain function pointer to the wanted type; a null
    // module gives null without any lookup.
    return module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

// The plug-in.
using IORegInitFn = int (*)(HWND frame, HWND client, HINSTANCE debugger, HINSTANCE plugin);
using IORegFn = int (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A non-null ioreg is what IORegLoaded reports as loaded.
HMODULE ioregmodule;
IORegInitFn ioreginit;
IORegFn ioreg;

// The kernel-awareness library, by ordinal.
struct KernelEntries {
    // Filled in this field order from ordinals 1 to 7 by KernelInit.
    void (*init)(HWND frame, HWND client, HINSTANCE instance);
    const char* (*name)();
    int (*select)();
    void (*reset)();
    void (*update)();
    void (*exit)();
    LRESULT (*command)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};
HMODULE kernelmodule;
KernelEntries kernel;

// The Rhapsody link.
struct AmcEntries {
    int (*init)(HINSTANCE instance, HMODULE link, HWND frame);
    void (*close)();
    void (*running)();
    void (*stopped)();
    int (*comminit)();
    void (*bkptcheck)(int value);
};
HMODULE amcmodule;
AmcEntries amc;
bool amcconnected;
HMENU amcmenu;   // the pop-up appended to the frame's menu bar

// The pointers are cleared as well as the module freed, so forwarding calls made afterwards see
// null and stop there.
void freeioreg() {
    ioreginit = nullptr;
    ioreg = nullptr;
    if (ioregmodule) FreeLibrary(ioregmodule);
    ioregmodule = nullptr;
}

// An ".iod" file of the current directory: a file (not a directory, not
// hidden, system or temporary) whose name passes the name test.
bool iodfilehere() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("*.*", &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    // The loop ends at the first file that passes, so one match gives true; files skipped by their
    // attributes never reset the result, and a directory with no such file gives false.
    bool any = false;
    constexpr DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_TEMPORARY;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == ".." || (found.dwFileAttributes & skipped)) continue;
        any = IsIodFile(name.data()) != 0;
    } while (!any && FindNextFileA(search, &found));
    FindClose(search);
    return any;
}

// Finds the Target row by command id, wherever it sits in the bar.
void enableviewitem(bool on) {
    if (HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr) {
        EnableMenuItem(bar, IDM_TARGET_IOREGS, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
        DrawMenuBar(hwndFrame);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The I/O-register plug-in

int LoadIORegPlugin() {
    // Any earlier plug-in is freed and its row greyed first, so every failure below leaves the row
    // greyed and nothing loaded.
    freeioreg();
    enableviewitem(false);
    ioregmodule = LoadLibraryA(iopluginname);
    if (!ioregmodule) return 0;
    ioreg = entry<IORegFn>(ioregmodule, "IOReg");
    ioreginit = entry<IORegInitFn>(ioregmodule, "IORegInit");
    // Short-circuit order: init runs only when both entries exist, and the .iod test comes only
    // after init succeeded; with no .iod file the plug-in is initialised and then freed at once.
    if (!ioreg || !ioreginit || !ioreginit(hwndFrame, hwndClient, hinst, ioregmodule) || !iodfilehere()) {
        freeioreg();
        return 0;
    }
    enableviewitem(true);
    return 1;
}

void FreeIORegPlugin() { freeioreg(); }

bool IORegLoaded() { return ioreg != nullptr; }

LRESULT IORegForward(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return ioreg ? ioreg(window, message, wparam, lparam) : 0;
}

// The plug-in's refresh follows the target as the views do: while they
// keep their changes (a run, a command file) it is kept too, and made by
// their paints outside a run and at the end (IORegFlush), never during a
// free run.
static ViewChange iorefresh;

// While the views keep their changes, keep() holds this refresh for IORegFlush instead of sending
// it now.
void IORegRefresh() {
    if (!ioreg || !hwndFrame || iorefresh.keep()) return;
    ioreg(hwndFrame, WM_COMMAND, 9110, 0);
}

void IORegFlush() {
    // Outside a run only, and only when take() yields a held refresh, is the command sent.
    if (RunState || !iorefresh.take()) return;
    if (ioreg && hwndFrame) ioreg(hwndFrame, WM_COMMAND, 9110, 0);
}

// ---------------------------------------------------------------------------
// The kernel-awareness library

void KernelInit() {
    // Calling KernelExit first runs the previous library's exit before a new one is loaded.
    KernelExit();
    kernelmodule = LoadLibraryA(kernellibname);
    if (!kernelmodule) return;
    // An ordinal is passed to GetProcAddress as a name pointer whose value is the number.
    auto ordinal = [](int n) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(n)); };
    kernel.init = entry<decltype(kernel.init)>(kernelmodule, ordinal(1));
    kernel.name = entry<decltype(kernel.name)>(kernelmodule, ordinal(2));
    kernel.select = entry<decltype(kernel.select)>(kernelmodule, ordinal(3));
    kernel.reset = entry<decltype(kernel.reset)>(kernelmodule, ordinal(4));
    kernel.update = entry<decltype(kernel.update)>(kernelmodule, ordinal(5));
    kernel.exit = entry<decltype(kernel.exit)>(kernelmodule, ordinal(6));
    kernel.command = entry<decltype(kernel.command)>(kernelmodule, ordinal(7));
    // Only init is required; any other missing entry just makes its forwarding call do nothing.
    if (kernel.init) kernel.init(hwndFrame, hwndClient, hinst);
}

void KernelExit() {
    if (kernel.exit) kernel.exit();
    // Entries are cleared before FreeLibrary, so none is left pointing into the freed module.
    kernel = {};
    if (kernelmodule) FreeLibrary(kernelmodule);
    kernelmodule = nullptr;
}

void KernelSelectMenu() {
    // select runs only when the library reports a non-null name.
    if (kernel.name && kernel.name() && kernel.select) kernel.select();
}

LRESULT KernelCommand(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return kernel.command ? kernel.command(window, message, wparam, lparam) : 0;
}

void KernelReset() {
    if (kernel.reset) kernel.reset();
}

void KernelUpdate() {
    if (kernel.update) kernel.update();
}

// ---------------------------------------------------------------------------
// The Rhapsody link

void LoadAmcLink() {
    // Freeing first removes any pop-up an earlier load appended, so the bar never gets two.
    FreeAmcLink();
    amcmodule = LoadLibraryA(amclibname);
    if (!amcmodule) return;
    if (HMENU bar = hwndFrame ? GetMenu(hwndFrame) : nullptr)
        if (HMENU menu = LoadMenuA(hinst, "RHAPSODY")) {
            HMENU popup = GetSubMenu(menu, 0);
            // Detaching the pop-up keeps DestroyMenu from destroying it with the loaded menu; from
            // here the bar holds it.
            RemoveMenu(menu, 0, MF_BYPOSITION);   // the pop-up alone joins the bar
            DestroyMenu(menu);
            AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "I-LOGIX");
            amcmenu = popup;
            DrawMenuBar(hwndFrame);
        }
    amc.init = entry<decltype(amc.init)>(amcmodule, "_AMC_Init");
    // The other entries are looked up only after init succeeds, and all five must be present.
    if (amc.init && amc.init(hinst, amcmodule, hwndFrame)) {
        amc.close = entry<decltype(amc.close)>(amcmodule, "_AMC_Close");
        amc.running = entry<decltype(amc.running)>(amcmodule, "_AMC_Running");
        amc.stopped = entry<decltype(amc.stopped)>(amcmodule, "_AMC_Stopped");
        amc.comminit = entry<decltype(amc.comminit)>(amcmodule, "_AMC_CommInit");
        amc.bkptcheck = entry<decltype(amc.bkptcheck)>(amcmodule, "_AMC_BkptCheck");
        if (amc.close && amc.running && amc.stopped && amc.comminit && amc.bkptcheck) return;
    }
    // Not usable: the menu stays, its commands do nothing.
    amc = {};
    FreeLibrary(amcmodule);
    amcmodule = nullptr;
}

void FreeAmcLink() {
    // The pop-up is found by its handle, not by a fixed place, going from the last position
    // downward.
    if (HMENU bar = amcmenu && hwndFrame ? GetMenu(hwndFrame) : nullptr)
        for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
            if (GetSubMenu(bar, i) == amcmenu) DeleteMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
    amcmenu = nullptr;
    amc = {};
    amcconnected = false;
    if (amcmodule) FreeLibrary(amcmodule);
    amcmodule = nullptr;
}

void AmcConnect() {
    // Connects at most once; a nonzero result from comminit marks the link connected.
    if (!amcconnected && amc.comminit) amcconnected = amc.comminit() != 0;
}

void AmcDisconnect() {
    // close is called whether or not a connection was made.
    if (amc.close) amc.close();
    amcconnected = false;
}

bool AmcConnected() { return amcconnected; }

void AmcRunning() {
    if (amc.running) amc.running();
}

void AmcStopped() {
    if (amc.stopped) amc.stopped();
}

void AmcBkptCheck(int number) {
    if (amc.bkptcheck) amc.bkptcheck(number);
}

}  // namespace vy
