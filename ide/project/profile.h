// Profile files: "[section]" lines followed by "key=value" lines, the form of
// the project files, the tool definitions and the settings file. Two sides
// answer the same three questions: the platform's profile functions (the
// Windows build, where the environment uses them) and a portable reader and
// writer that answers as they do (every build; the native environment's).
//
// What both sides do:
//   - section and key names match without regard to case, blanks around
//     them are ignored; the first section of a name is the one used;
//   - a value loses the blanks around it and one pair of matching quotes
//     ('"' or '\'') around it;
//   - a missing file, section or key reads as the empty text;
//   - a write replaces the key's value in place, or adds the key at the end
//     of its section, or adds the section at the end of the file, and keeps
//     every other line;
//   - a section's keys are the names of its "key=value" lines in file order
//     (lines without '=' and names starting with ';' are no keys); asked for
//     at once, each comes with the value a read of it gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/profile_edit.h"

namespace vesk {

struct ProfileEntry {
    std::string key;
    std::string value;
};

// One key's value of a write of several.
struct ProfileWrite {
    std::string section, key, value;
};

struct ProfileSide {
    const char* name;
    std::string (*read)(const std::string& file, std::string_view section, std::string_view key);
    // False when the file could not be written; it is then unchanged.
    bool (*write)(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view value);
    // A section's keys with their values, in one question instead of one per
    // key (the platform's functions look at the file again for every one).
    std::vector<ProfileEntry> (*section)(const std::string& file, std::string_view section);
    // Several keys written as that many writes would, in order, with the
    // file saved once (whole, or not at all: false and the file unchanged,
    // and `reason`, when given, says why).
    bool (*writeall)(const std::string& file, const std::vector<ProfileWrite>& writes, std::string* reason);
};

extern const ProfileSide portable_profile;
#ifdef _WIN32
// The platform's functions take a name without a directory from the Windows
// directory, as the settings file is meant to be found.
extern const ProfileSide platform_profile;
std::string platform_profile_path(const std::string& file);
#endif

// The side in use: the platform's in the Windows build, else the portable one.
const ProfileSide& profile();
void use_profile(const ProfileSide& side);

// A section or key name as the profile functions compare it: without the
// blanks around it, in lower case.
inline std::string profile_name(std::string_view name) { return vy::profile_key(name); }
// A value as a read gives it: without the blanks around it and one pair of
// matching quotes around it.
inline std::string profile_value(std::string_view text) { return vy::profile_value(text); }

// A profile file made in memory and written whole: the file that the
// writes of the profile functions, key by key, make of a missing file, but
// written once instead of once per key (the platform's functions write the
// whole file again for every key).
class ProfileBuilder {
public:
    // As a write of the profile functions: a key already in the section (in
    // any case) takes the new value; a line end ends the value.
    void write(std::string_view section, std::string_view key, std::string_view value);
    std::string text() const;
    // Writes the text into `file`; false when it could not be written, and
    // `reason`, when given, says why.
    bool save(const std::string& file, std::string* reason = nullptr) const;

private:
    vy::ProfileEdit file_;
};

// For the readers of whole profile files (a project, the tool
// definitions): the error boxes that say the file's first line too long
// (it is left out, the others are read) and, on the portable side, why the
// file could not be read (memory that runs out too); nothing for a file
// read whole or missing.
void say_unread_profile_lines(const std::string& file);

// Shorthands on the side in use.
inline std::string profile_read(const std::string& file, std::string_view section, std::string_view key) {
    return profile().read(file, section, key);
}
inline bool profile_write(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view value) {
    return profile().write(file, section, key, value);
}
inline bool profile_write_all(const std::string& file, const std::vector<ProfileWrite>& writes,
                              std::string* reason = nullptr) {
    return profile().writeall(file, writes, reason);
}
// The file a name stands for on the side in use: the platform's functions
// keep a name without a folder in the Windows folder.
std::string profile_path(const std::string& file);

}  // namespace vesk
