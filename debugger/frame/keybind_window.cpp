/*
 * Connects the shared binding table to Windows. Each key's row is read from and written to the
 * settings file under its key name. An F1-F12 press, with Shift and Ctrl as held at that moment,
 * becomes the bound command sent to the frame. The key column of the frame menu is rewritten only
 * for the cells that changed. The menu is refreshed only when the binding dialog returns true.
 */
#include "debugger/frame/keybind_window.h"

#include <string>

#include "debugger/frame/frame.h"
#include "debugger/frame/key_commands.h"
#include "debugger/frame/shared/keybind.h"
#include "debugger/frame/shared/keybind_dialog.h"
#include "debugger/target/services.h"

namespace vy {

void LoadKeyBindings() {
    for (int key = 0; key < KEYCOUNT; ++key)
        readkeyrow(ReadSetting(KEYSECTION, keyname(key), ""), keybindings[static_cast<std::size_t>(key)]);
}

void SaveKeyBindings() {
    SettingsBatch batch;
    for (int key = 0; key < KEYCOUNT; ++key)
        WriteSetting(KEYSECTION, keyname(key), keyrowtext(keybindings[static_cast<std::size_t>(key)]).c_str());
}

// GetKeyState is negative while a key is down, so the two flags pick the modifier column.
static int heldcolumn() { return keycolumn(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0); }

bool DispatchFunctionKey(WPARAM key) {
    // Returning false leaves other keys to the caller's default handling.
    if (key < VK_F1 || key > VK_F12) return false;
    // F1 maps to row 0 and F12 to row 11.
    int32_t command = keybindings[key - VK_F1][static_cast<std::size_t>(heldcolumn())];
    // 0 marks an unbound cell, so the key is not consumed.
    if (command == 0) return false;
    SendFrameCommand(command);
    return true;
}

bool DispatchF10Key() { return DispatchFunctionKey(VK_F10); }

void UpdateMenuKeyNames() {
    HMENU menu = hwndFrame ? GetMenu(hwndFrame) : nullptr;
    if (!menu) return;
    for (const MenuKeyChange& change : menukeychanges(keybindings, previousbindings)) {
        UINT id = static_cast<UINT>(change.command);
        // With a null buffer the call returns only the length, which is 0 for an id the menu
        // lacks.
        int length = GetMenuStringA(menu, id, nullptr, 0, MF_BYCOMMAND);
        if (length <= 0) continue;   // not an item of the frame menu
        // One extra byte for the terminator GetMenuStringA writes, then dropped by the resize.
        std::string item(static_cast<std::size_t>(length) + 1, '\0');
        GetMenuStringA(menu, id, item.data(), length + 1, MF_BYCOMMAND);
        item.resize(static_cast<std::size_t>(length));
        std::string text = menutextwithkey(item, change.key);
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = text.data();
        SetMenuItemInfoA(menu, id, FALSE, &info);
    }
    DrawMenuBar(hwndFrame);
}

void KeyBindDialog() {
    if (KeyBindDialog(hwndFrame, {bindablecommands, 12})) UpdateMenuKeyNames();
}

}  // namespace vy
