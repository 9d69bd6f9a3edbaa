// A stand-in I/O-register plug-in for the debugger's plug-in host: built
// as VYRIOREG.DLL with the two entries, it logs every call to
// "vyrioreg.log" in the current directory. IORegInit returns what the
// environment variable VYR_IOREG_INIT says (1 when it is not set).
#include <windows.h>

#include <string>

#include "outside/libraries/call_log.h"

using vy::standin::handletext;

static void logcall(const std::string& line) { vy::standin::logcall("vyrioreg.log", line); }

extern "C" int IORegInit(HWND frame, HWND client, HINSTANCE debugger, HINSTANCE plugin) {
    logcall("IORegInit " + handletext(frame) + " " + handletext(client) + " " + handletext(debugger) + " " +
            handletext(plugin));
    char answer[8] = "";
    DWORD n = GetEnvironmentVariableA("VYR_IOREG_INIT", answer, sizeof answer);
    return n > 0 && n < sizeof answer && answer[0] == '0' ? 0 : 1;
}

extern "C" int IOReg(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    logcall("IOReg " + handletext(window) + " " + std::to_string(message) + " " + std::to_string(wparam) + " " +
            std::to_string(lparam));
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) logcall("freed");
    return TRUE;
}
