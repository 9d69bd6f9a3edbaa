// The text of a profile file ("[section]" lines, each followed by its
// "key=value" lines) changed in memory as the platform's profile functions
// change the file key by key, so that a whole set of changes is saved at once
// (through save_file) instead of one rewrite of the file per key:
//   - a key already in its section (names compared without regard to case or
//     to the blanks around them; the first section of a name counts) takes
//     the new value in its own line;
//   - a new key is put after the last line of its section that is not blank,
//     a new section at the end of the text;
//   - a null value removes the key's line;
//   - every other line, a user's own sections and comments too, stays as it
//     was, byte for byte, with its own line end (LF, CR LF or a CR alone),
//     and so does a byte-order mark at the start.
// It also answers what a read of the profile functions gives: a key's value
// (the first line of the key in the first section of the name) and a
// section's keys with their values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vy {

class ProfileEdit {
public:
    explicit ProfileEdit(std::string_view text = {});
    // A line end in the value ends it.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Null removes the key.
    void set(std::string_view section, std::string_view key, const char* value);
    void remove(std::string_view section, std::string_view key);
    std::string text() const;

    // The text after the first '=' of the key's line as it stands (empty
    // for a line without '='); none when the section has no such key.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
    // A section's "key=value" lines in order: the key as spelled and the
    // text after its '='. Lines without '=' and names beginning with ';'
    // are no keys.
    struct Entry {
        std::string_view key, text;
    };
    std::vector<Entry> entries(std::string_view section) const;

private:
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n", "\r" or "" (a last line without one)
        bool removed = false;
    };
    // The lines before the first section, then one block per section: its
    // "[name]" line and the lines after it.
    struct Block {
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> keys;  // first line of each key
        std::size_t filled = 0;                             // one past its last line that is not blank
    };
    std::string bom_;  // a byte-order mark before the first line
    std::vector<Block> blocks_;
    std::unordered_map<std::string, std::size_t> sections_;  // first block of each name

    void index(std::size_t block);
};

// A name as the profile functions compare it: without the blanks around it,
// in lower case.
std::string profile_key(std::string_view name);
// A value as a read gives it: without the blanks around it and one pair of
// matching quotes ('"' or '\'') around it.
std::string profile_value(std::string_view text);

}  // namespace vy
