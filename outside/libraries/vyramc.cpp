// Stand-in for the Rhapsody animation link: six named entries, each call
// logged to "vyramc.log". Init and CommInit succeed.
#include <windows.h>

#include <string>

#include "outside/libraries/call_log.h"

using vy::standin::handletext;

static void logcall(const std::string& line) { vy::standin::logcall("vyramc.log", line); }

extern "C" {

int _AMC_Init(HINSTANCE instance, HMODULE link, HWND frame) {
    logcall("Init " + handletext(instance) + " " + handletext(link) + " " + handletext(frame));
    return 1;
}

void _AMC_Close() { logcall("Close"); }

void _AMC_Running() { logcall("Running"); }

void _AMC_Stopped() { logcall("Stopped"); }

int _AMC_CommInit() {
    logcall("CommInit");
    return 1;
}

void _AMC_BkptCheck(int value) { logcall("BkptCheck " + std::to_string(value)); }

}
