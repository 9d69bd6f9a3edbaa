// Small helpers that the environment's window tests share.
#pragma once
#include <windows.h>

#include <cctype>
#include <string>

#include "ide/frame/vesk_frame.h"

namespace vesktest {

// The command's item in the main menu is there and neither greyed nor
// disabled.
inline bool enabled(int command) {
    UINT state = GetMenuState(vesk::mainmenu, static_cast<UINT>(command), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

inline std::string currentdirectory() {
    char here[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof here, here);
    return here;
}

inline std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace vesktest
