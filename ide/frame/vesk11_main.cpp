// vesk11: the 68HC11 development environment.
#include <windows.h>

#include "ide/frame/vesk_frame.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // When start-up fails the loop is skipped and startfailurecode is the exit code.
    int code = vesk::StartVesk(instance, show) ? vesk::RunMessageLoop() : vesk::startfailurecode;
    // Shut-down runs whether or not start-up succeeded.
    vesk::ShutVesk();
    return code;
}
