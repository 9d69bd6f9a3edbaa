// The portable side of the profile functions: the text of a file, kept
// while the file does not change on disk, in the support library's profile
// editor, which answers the reads and makes the writes; a write saves the
// file whole and leaves every line it did not change as it was.
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ide/project/frame_hooks.h"
#include "ide/project/profile.h"
#include "ide/project/text_lines.h"
#include "support/file_save.h"
#include "support/line_read.h"

namespace vesk {
namespace {

// The file last read, kept while its size and time stay the same.
struct CachedFile {
    std::string path;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    vy::ProfileEdit text;
};
CachedFile cache;

bool stamp(const std::string& path, std::filesystem::file_time_type& time, std::uintmax_t& size) {
    std::error_code ec;
    time = std::filesystem::last_write_time(path, ec);
    if (ec) return false;
    size = std::filesystem::file_size(path, ec);
    return !ec;
}

// Why the file that load read last must not be written from what load knows
// of it (empty when it may): it could not be read (a write would replace it
// with nothing), or lines of it were too long to be kept (a write would
// lose them).
std::string unwritable;
// Why that file could not be read (empty when it could, or is missing).
std::string unreadable;

// Why a file is not written whose lines were too long to be kept (the
// writer's message names the file): the first of them, and how many more.
std::string too_long_reason(const std::vector<std::int32_t>& lines) {
    std::string text = "line " + std::to_string(lines.front()) + " too long";
    if (lines.size() > 1) text += " (and " + std::to_string(lines.size() - 1) + " more)";
    return text;
}

// The text of a file, line by line: a line too long is left out (its
// reader says so, naming it), so that a file of one endless line fills no
// memory. None when the file cannot be read or memory runs out.
std::string read_text(const std::string& path) {
    std::string content;
    LineScan scan;
    std::string why;
    try {
        bool read = scan_lines(
            path, scan,
            [&](const ScannedLine& l) {
                if (l.too_long) return;
                content.append(l.text);
                content.append(l.end);
            },
            &why);
        if (!read) {
            unwritable = unreadable = why;
            return "";
        }
    } catch (const std::bad_alloc&) {
        unwritable = unreadable = "out of memory";
        return "";
    }
    if (!scan.too_long.empty()) unwritable = too_long_reason(scan.too_long);
    if (scan.bom) content.insert(0, vy::utf8_bom);
    return content;
}

// The lines of a file (none when it cannot be read).
const vy::ProfileEdit& load(const std::string& path) {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool present = stamp(path, time, size);
    if (present && cache.path == path && cache.time == time && cache.size == size) return cache.text;
    unwritable.clear();
    unreadable.clear();
    cache.path.clear();
    cache.text = vy::ProfileEdit();
    if (present) {
        std::string content = read_text(path);
        try {
            cache.text = vy::ProfileEdit(content);
        } catch (const std::bad_alloc&) {
            cache.text = vy::ProfileEdit();
            unwritable = unreadable = "out of memory";
        }
    }
    if (present && unwritable.empty() && stamp(path, cache.time, cache.size)) cache.path = path;
    return cache.text;
}

std::string portable_read(const std::string& file, std::string_view section, std::string_view key) {
    std::optional<std::string_view> text = load(file).find(section, key);
    return text ? vy::profile_value(*text) : "";
}

std::vector<ProfileEntry> portable_section(const std::string& file, std::string_view section) {
    std::vector<ProfileEntry> entries;
    for (const vy::ProfileEdit::Entry& e : load(file).entries(section))
        entries.push_back({std::string(e.key), vy::profile_value(e.text)});
    return entries;
}

// The file saved whole or not at all (a read-only file is refused);
// `reason`, when given, says why it was not.
bool write_file(const std::string& path, const std::string& content, std::string* reason) {
    return vy::save_file(path, content, vy::SaveMode::binary, reason) == vy::SaveResult::ok;
}

// The writes on the file's lines, saved once.
bool portable_write_all(const std::string& file, const std::vector<ProfileWrite>& writes, std::string* reason) {
    vy::ProfileEdit text = load(file);
    if (!unwritable.empty()) {
        if (reason) *reason = unwritable;
        return false;
    }
    for (const ProfileWrite& w : writes) text.set(w.section, w.key, std::string_view(w.value));
    if (!write_file(file, text.text(), reason)) {
        cache.path.clear();
        return false;
    }
    cache.text = std::move(text);
    cache.path = stamp(file, cache.time, cache.size) ? file : "";
    return true;
}

bool portable_write(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value) {
    return portable_write_all(file, {{std::string(section), std::string(key), std::string(value)}}, nullptr);
}

}  // namespace

void say_unread_profile_lines(const std::string& file) {
    say_too_long_lines(file);
    if (&profile() != &portable_profile) return;  // the platform reads it
    load(file);
    if (!unreadable.empty()) frame().error("Can't read " + file + ": " + unreadable);
}

void ProfileBuilder::write(std::string_view section, std::string_view key, std::string_view value) {
    file_.set(section, key, value);
}

std::string ProfileBuilder::text() const { return file_.text(); }

bool ProfileBuilder::save(const std::string& file, std::string* reason) const {
    // The file may take the place of one the portable side holds, with the
    // same time and size.
    cache.path.clear();
    return write_file(file, text(), reason);
}

const ProfileSide portable_profile = {"portable", portable_read, portable_write, portable_section,
                                     portable_write_all};

namespace {
#ifdef _WIN32
const ProfileSide* side_in_use = &platform_profile;
#else
const ProfileSide* side_in_use = &portable_profile;
#endif
}  // namespace

const ProfileSide& profile() { return *side_in_use; }

std::string profile_path(const std::string& file) {
#ifdef _WIN32
    if (side_in_use == &platform_profile) return platform_profile_path(file);
#endif
    return file;
}
void use_profile(const ProfileSide& side) { side_in_use = &side; }

}  // namespace vesk
