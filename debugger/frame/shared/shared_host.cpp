// The record each program fills at its start-up for the shared window
// modules.
#include "debugger/frame/shared/shared_host.h"

#include <string>

namespace vy {

SharedHost sharedhost;

void sharedbeep() {
    if (sharedhost.beep) sharedhost.beep();
    else MessageBeep(MB_OK);
}

void sharederror(std::string_view text) {
    if (sharedhost.error) return sharedhost.error(text);
    std::string shown(text.substr(0, text.find('\n')));
    MessageBoxA(nullptr, shown.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

HelpContext::HelpContext(int number) : saved(sharedhost.helpcontext) { sharedhost.helpcontext = number; }
HelpContext::~HelpContext() { sharedhost.helpcontext = saved; }

}  // namespace vy
