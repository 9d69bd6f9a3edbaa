// Stand-in for the kernel-awareness library: the debugger imports its seven
// entries by ordinal (vyrrtk.def); each call is logged to "vyrrtk.log".
#include <windows.h>

#include <string>

#include "outside/libraries/call_log.h"

using vy::standin::handletext;

static void logcall(const std::string& line) { vy::standin::logcall("vyrrtk.log", line); }

extern "C" {

void KernelInit(HWND frame, HWND client, HINSTANCE instance) {
    logcall("Init " + handletext(frame) + " " + handletext(client) + " " + handletext(instance));
}

const char* KernelName() {
    logcall("Name");
    return "STANDIN";
}

int KernelSelect() {
    logcall("Select");
    return 1;
}

void KernelReset() { logcall("Reset"); }

void KernelUpdate() { logcall("Update"); }

void KernelExit() { logcall("Exit"); }

LRESULT KernelCommand(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    logcall("Command " + handletext(window) + " " + std::to_string(message) + " " + std::to_string(wparam) + " " +
            std::to_string(lparam));
    return 1;
}

}
