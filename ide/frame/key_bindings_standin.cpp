// Stands in for the shared key-binding module until it is linked.
#include <cstdio>

#include "ide/frame/frame_tables.h"
#include "ide/frame/key_bindings.h"
#include "ide/project/profile.h"

namespace vesk {

KeyTable& keytable() {
    // Built once on first use: every entry is zero except the plain column of the first key, which
    // holds command 200.
    static KeyTable table = [] {
        KeyTable t{};
        t.command[0][KEY_PLAIN] = 200;
        return t;
    }();
    return table;
}

void LoadKeyBindings(const char* file) {
    for (int key = 0; key < FUNCTION_KEYS; ++key) {
        std::string value = profile_read(file, "KeyBindings", functionkeyname(key));
        int c[4];
        // A row changes only when all four numbers parse, so a missing or malformed entry keeps
        // the row's current commands.
        if (std::sscanf(value.c_str(), "%d,%d,%d,%d", &c[0], &c[1], &c[2], &c[3]) == 4)
            for (int i = 0; i < 4; ++i) keytable().command[key][i] = c[i];
    }
}

void SaveKeyBindings(const char* file) {
    for (int key = 0; key < FUNCTION_KEYS; ++key) {
        const std::int32_t* c = keytable().command[key];
        char value[64];
        std::snprintf(value, sizeof value, "%d,%d,%d,%d", static_cast<int>(c[0]), static_cast<int>(c[1]),
                      static_cast<int>(c[2]), static_cast<int>(c[3]));
        profile_write(file, "KeyBindings", functionkeyname(key), value);
    }
}

std::string KeyNameForCommand(int command) {
    // Command 0 marks an unbound slot, so it never yields a key name.
    if (command == 0) return "";
    for (int key = 0; key < FUNCTION_KEYS; ++key)
        for (int column = 0; column < 4; ++column)
            if (keytable().command[key][column] == command)
                return std::string(column & KEY_SHIFT ? "<Shift>" : "") + (column & KEY_CTRL ? "<Ctrl>" : "") +
                       functionkeyname(key);
    return "";
}

}  // namespace vesk
