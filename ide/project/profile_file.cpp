// The portable side of the profile functions. A file is read into lines once
// and kept while it does not change on disk; a write edits the lines and
// writes the file again, leaving every line it did not change as it was.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ide/project/profile.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/line_read.h"

namespace vesk {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

enum class LineKind { other, section, key };

struct Line {
    std::string text;  // as in the file, without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" (a last line without one)
    LineKind kind = LineKind::other;
    std::string name;  // section or key name, lower case
    bool has_value = false;
};

void classify(Line& line) {
    std::string_view t = trim(line.text);
    line.kind = LineKind::other;
    line.name.clear();
    line.has_value = false;
    if (t.empty()) return;
    if (t.front() == '[') {
        std::size_t close = t.find(']');
        if (close == std::string_view::npos) return;
        line.kind = LineKind::section;
        line.name = profile_name(t.substr(1, close - 1));
        return;
    }
    line.kind = LineKind::key;
    std::size_t eq = t.find('=');
    line.has_value = eq != std::string_view::npos;
    line.name = profile_name(t.substr(0, eq));
}

struct Section {
    std::size_t header;  // index of the "[...]" line
    std::size_t end;     // one past its last line
};

class ProfileText {
public:
    std::string bom;  // a byte-order mark before the first line, written back as it was
    std::vector<Line> lines;

    // A line ends at CR LF, LF or a CR alone, as the platform's reader
    // takes them: a CR inside a line would otherwise become part of a value.
    void parse(const std::string& content) {
        lines.clear();
        bom = content.substr(0, vy::bom_length(content));
        std::size_t pos = bom.size();
        while (pos < content.size()) {
            std::size_t end = content.find_first_of("\r\n", pos);
            Line line;
            if (end == std::string::npos) end = content.size();
            line.text = content.substr(pos, end - pos);
            std::size_t after = end;
            if (after < content.size() && content[after] == '\r') ++after;
            if (after < content.size() && content[after] == '\n') ++after;
            line.end = content.substr(end, after - end);
            pos = after;
            classify(line);
            lines.push_back(std::move(line));
        }
        changed();
    }

    std::string content() const {
        std::string out = bom;
        for (const Line& l : lines) out += l.text + l.end;
        return out;
    }

    // The first section of a name, through the index: a file of many
    // sections is not walked again for each.
    std::optional<Section> find_section(const std::string& name) {
        if (!indexed_) build_index();
        auto s = sections_.find(name);
        if (s == sections_.end()) return std::nullopt;
        return s->second;
    }

    // The line of a key, through an index made at the first lookup after a change.
    const Line* find_key(const std::string& section, const std::string& key) {
        if (!indexed_) build_index();
        auto s = index_.find(section);
        if (s == index_.end()) return nullptr;
        auto k = s->second.find(key);
        return k == s->second.end() ? nullptr : &lines[k->second];
    }

    void changed() {
        index_.clear();
        sections_.clear();
        indexed_ = false;
    }

private:
    std::unordered_map<std::string, std::unordered_map<std::string, std::size_t>> index_;
    std::unordered_map<std::string, Section> sections_;
    bool indexed_ = false;

    void build_index() {
        std::unordered_map<std::string, std::size_t>* keys = nullptr;
        Section* open = nullptr;  // the section whose end is the next header
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == LineKind::section) {
                if (open) open->end = i;
                // Only the first section of a name counts.
                auto [it, fresh] = index_.try_emplace(l.name);
                keys = fresh ? &it->second : nullptr;
                auto [section, first] = sections_.try_emplace(l.name, Section{i, lines.size()});
                open = first ? &section->second : nullptr;
            } else if (l.kind == LineKind::key && keys) {
                keys->try_emplace(l.name, i);
            }
        }
        indexed_ = true;
    }
};

// The file last read, kept while its size and time stay the same.
struct CachedFile {
    std::string path;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    ProfileText text;
};
CachedFile cache;

bool stamp(const std::string& path, std::filesystem::file_time_type& time, std::uintmax_t& size) {
    std::error_code ec;
    time = std::filesystem::last_write_time(path, ec);
    if (ec) return false;
    size = std::filesystem::file_size(path, ec);
    return !ec;
}

// Why the file that load read last is there but could not be read (empty
// when it could): a write must not replace it with what it knows of it
// (nothing).
std::string unreadable;

// The lines of a file (none when it cannot be read).
ProfileText& load(const std::string& path) {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool present = stamp(path, time, size);
    unreadable.clear();
    if (present && cache.path == path && cache.time == time && cache.size == size) return cache.text;
    cache.path.clear();
    std::string content;
    if (present) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            vy::FileRead read = vy::read_whole(f, content);
            if (read != vy::FileRead::ok) {
                unreadable = vy::file_read_message(read);
                content.clear();
            }
            std::fclose(f);
        } else {
            unreadable = vy::error_reason(errno);
        }
    }
    cache.text.parse(content);
    if (present && unreadable.empty() && stamp(path, cache.time, cache.size)) cache.path = path;
    return cache.text;
}

std::string value_of(const Line& line) {
    std::size_t eq = line.text.find('=');
    return eq == std::string::npos ? "" : profile_value(std::string_view(line.text).substr(eq + 1));
}

std::string portable_read(const std::string& file, std::string_view section, std::string_view key) {
    const Line* line = load(file).find_key(profile_name(section), profile_name(key));
    return line ? value_of(*line) : "";
}

std::vector<ProfileEntry> portable_section(const std::string& file, std::string_view section) {
    ProfileText& text = load(file);
    std::vector<ProfileEntry> entries;
    std::optional<Section> s = text.find_section(profile_name(section));
    if (!s) return entries;
    for (std::size_t i = s->header + 1; i < s->end; ++i) {
        const Line& l = text.lines[i];
        if (l.kind != LineKind::key || !l.has_value) continue;
        std::string_view t = trim(l.text);
        std::string_view name = trim(t.substr(0, t.find('=')));
        if (name.empty() || name.front() == ';') continue;
        entries.push_back({std::string(name), value_of(l)});
    }
    return entries;
}

// The file saved whole or not at all (a read-only file is refused);
// `reason`, when given, says why it was not.
bool write_file(const std::string& path, const std::string& content, std::string* reason) {
    return vy::save_file(path, content, vy::SaveMode::binary, reason) == vy::SaveResult::ok;
}

// A written value ends at a line end, which would make lines of its own.
std::string_view one_line(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

Line make_line(std::string text) {
    Line line;
    line.text = std::move(text);
    line.end = "\r\n";
    classify(line);
    return line;
}

// A write on the file's lines: the key's value replaced in place, or the
// key added at the end of its section, or the section at the end.
void put(ProfileText& text, std::string_view section, std::string_view key, std::string_view value) {
    value = one_line(value);
    std::string section_name = profile_name(section), key_name = profile_name(key);
    if (std::optional<Section> s = text.find_section(section_name)) {
        std::size_t last = s->header;  // the last line of the section that is not blank
        bool replaced = false;
        for (std::size_t i = s->header + 1; i < s->end; ++i) {
            Line& l = text.lines[i];
            if (l.kind == LineKind::key && l.name == key_name) {
                std::string_view t = trim(l.text);
                l.text = std::string(trim(t.substr(0, t.find('=')))) + "=" + std::string(value);
                classify(l);
                replaced = true;
                break;
            }
            if (!trim(l.text).empty()) last = i;
        }
        if (!replaced) {
            Line& before = text.lines[last];
            if (before.end.empty()) before.end = "\r\n";
            text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                              make_line(std::string(trim(key)) + "=" + std::string(value)));
        }
    } else {
        if (!text.lines.empty() && text.lines.back().end.empty()) text.lines.back().end = "\r\n";
        text.lines.push_back(make_line("[" + std::string(trim(section)) + "]"));
        text.lines.push_back(make_line(std::string(trim(key)) + "=" + std::string(value)));
    }
    text.changed();
}

// The writes on the file's lines, saved once.
bool portable_write_all(const std::string& file, const std::vector<ProfileWrite>& writes, std::string* reason) {
    ProfileText text = load(file);
    if (!unreadable.empty()) {
        if (reason) *reason = unreadable;
        return false;
    }
    for (const ProfileWrite& w : writes) put(text, w.section, w.key, w.value);
    if (!write_file(file, text.content(), reason)) {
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

std::string profile_value(std::string_view text) {
    std::string_view v = trim(text);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::string profile_name(std::string_view name) {
    std::string out(trim(name));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void ProfileBuilder::write(std::string_view section, std::string_view key, std::string_view value) {
    auto [s, fresh] = index_.try_emplace(profile_name(section), sections_.size());
    if (fresh) sections_.push_back({{"[" + std::string(trim(section)) + "]"}, {}});
    Section& here = sections_[s->second];
    auto [k, added] = here.keys.try_emplace(profile_name(key), here.lines.size());
    if (added) here.lines.emplace_back(trim(key));
    std::string& line = here.lines[k->second];
    line = line.substr(0, line.find('=')) + "=" + std::string(one_line(value));
}

std::string ProfileBuilder::text() const {
    std::string out;
    for (const Section& s : sections_)
        for (const std::string& line : s.lines) out += line + "\r\n";
    return out;
}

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
