// What the environment asks of the shared splash window: shown with the
// frame as owner during start-up, a status line below its texts, closed
// once the frame is up. splash_standin.cpp answers these calls until the
// shared module is linked in its place.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

namespace vesk {

bool ShowSplash(HWND owner, HICON icon, HINSTANCE instance, const char* title,
                std::initializer_list<const char*> lines);
void SplashStatus(const char* text);
void CloseSplash();

}  // namespace vesk
