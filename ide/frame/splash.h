// The splash window of start-up, the one the debugger shows: owned by the
// frame, the product title in blue, the version line and the build date
// below it, and a status line that SplashStatus rewrites.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "debugger/frame/shared/splash_window.h"

namespace vesk {

// `lines`: the version line and the build date.
inline bool ShowSplash(HWND owner, HICON icon, HINSTANCE instance, const char* title,
                       std::initializer_list<const char*> lines) {
    auto line = [&](std::size_t n) { return n < lines.size() ? lines.begin()[n] : nullptr; };
    return vy::ShowSplash(owner, icon, instance, title, line(0), line(1), " ");
}
using vy::CloseSplash;
using vy::SplashStatus;

}  // namespace vesk
