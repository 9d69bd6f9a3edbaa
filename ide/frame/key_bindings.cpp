/*
 * Binds the environment's function keys onto the shared vy key table and moves each key's row to
 * and from the settings file, one profile entry per key.
 */
#include "ide/frame/key_bindings.h"

#include "ide/project/profile.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

KeyTable& keytable() {
    // The comma expression runs once, on the first call: it assigns the table built by
    // vy::defaultkeytable, and later calls return the live table unchanged.
    static const bool environmentdefault = (vy::keybindings = vy::defaultkeytable(IDM_HELP_VESK), true);
    (void)environmentdefault;
    return vy::keybindings;
}

void LoadKeyBindings(const char* file) {
    for (int key = 0; key < FUNCTION_KEYS; ++key)
        vy::readkeyrow(profile_read(file, vy::KEYSECTION, vy::keyname(key)),
                       keytable()[static_cast<std::size_t>(key)]);
}

std::vector<ProfileWrite> KeyBindingWrites() {
    std::vector<ProfileWrite> writes;
    for (int key = 0; key < FUNCTION_KEYS; ++key)
        writes.push_back({vy::KEYSECTION, vy::keyname(key), vy::keyrowtext(keytable()[static_cast<std::size_t>(key)])});
    return writes;
}

bool SaveKeyBindings(const char* file) { return profile_write_all(file, KeyBindingWrites()); }

std::string KeyNameForCommand(int command) { return vy::keynameof(keytable(), command); }

}  // namespace vesk
