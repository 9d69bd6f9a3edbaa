// Small helpers that the environment's window tests share.
#pragma once
#include <windows.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "file_age.h"
#include "ide/frame/vesk_frame.h"
#include "window_fixture.h"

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

// The active MDI child.
inline HWND activechild() { return reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDIGETACTIVE, 0, 0)); }

// The boxes a frame command showed, but for those the box watcher saw
// before they had a title or a text (under Wine it now and then reports a
// dialog that was gone by then).
inline std::vector<uidriver::WindowInfo> shown(int id) {
    std::vector<uidriver::WindowInfo> boxes;
    for (uidriver::WindowInfo& b : windowtest::WindowTest::command(id))
        if (!b.title.empty() || !b.message.empty()) boxes.push_back(std::move(b));
    return boxes;
}

// The boxes as "title: message" lines, for a failure's message.
inline std::string described(const std::vector<uidriver::WindowInfo>& boxes) {
    std::string text;
    for (const uidriver::WindowInfo& b : boxes) text += b.title + ": " + b.message + "\n";
    return text;
}

// A right click at `at` in the window, and the item of the pop-up menu it
// opens whose mnemonic is `key` chosen as the keyboard chooses it: true
// when the menu came and went with the key (else it is closed with Esc).
inline bool popupchoice(HWND window, POINT at, char key) {
    std::atomic<bool> chosen{false};
    std::thread chooser([&] {
        HWND menu = nullptr;
        for (int i = 0; i < 200 && !menu; ++i) {
            HWND found = FindWindowA("#32768", nullptr);
            if (found && IsWindowVisible(found)) menu = found;
            else Sleep(25);
        }
        if (!menu) return;
        PostMessageA(menu, WM_CHAR, static_cast<unsigned char>(key), 1);
        for (int i = 0; i < 80 && IsWindowVisible(menu); ++i) Sleep(25);
        if (IsWindowVisible(menu)) PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
        else chosen = true;
    });
    windowtest::WindowTest::send(window, WM_RBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    chooser.join();
    windowtest::WindowTest::pump();
    return chosen;
}

// The boxes' titles and texts, for a failure's message.
inline std::string listed(const std::vector<uidriver::WindowInfo>& boxes) {
    std::string all;
    for (const uidriver::WindowInfo& b : boxes) all += " [" + b.title + ": " + b.message + "]";
    return all;
}

}  // namespace vesktest
