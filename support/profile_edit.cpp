/*
 * Holds a profile text as blocks of lines: block 0 for the lines before any header, then one block
 * per "[name]" line. Each line keeps its own line end and a removal mark, so text() rebuilds every
 * untouched line as read. Each block indexes the first line of each lower-cased key and one past
 * its last non-blank line, and sections_ maps a lower-cased name to its first block. set and
 * remove edit lines through these indexes, and find and entries read through them.
 */
#include "support/profile_edit.h"

#include "support/line_read.h"

namespace vy {

namespace {

bool is_profile_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_profile_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_profile_space(s.back())) s.remove_suffix(1);
    return s;
}

// The name of a "[name]" line; false for any other line.
bool section_name(std::string_view line, std::string_view& name) {
    std::string_view t = trim_blanks(line);
    if (t.empty() || t.front() != '[') return false;
    std::size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    // The name is what lies between '[' and the first ']', blanks kept: "[ Net ] x" gives " Net ",
    // which profile_key later trims.
    name = t.substr(1, close - 1);
    return true;
}

// The key of a "key=value" line (a line without '=' is a key alone), as it
// is spelled; empty for a blank line.
std::string_view key_name(std::string_view line) {
    std::string_view t = trim_blanks(line);
    // With no '=', find gives npos and the whole trimmed line is the key: "  Port = 8" gives
    // "Port", and ";note" gives ";note".
    return trim_blanks(t.substr(0, t.find('=')));
}

std::string_view value_line(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

}  // namespace

std::string profile_value(std::string_view text) {
    std::string_view v = trim_blanks(text);
    // Only one pair is stripped, and only when both ends are the same quote: "\"x\"" gives x,
    // while a value opening with '"' and closing with '\'' keeps both.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::string profile_key(std::string_view name) {
    std::string out(trim_blanks(name));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

ProfileEdit::ProfileEdit(std::string_view text) {
    // Block 0 always exists, even for an empty text, so lines before the first header have a place
    // and blocks_.back() is valid.
    blocks_.emplace_back();
    bom_ = text.substr(0, bom_length(text));
    // Each line keeps its own line end, as the file has it.
    LineScanner scan(stream_lines);
    scan.feed(text.substr(bom_.size()), true);
    std::string_view piece;
    LineEnd end;
    while (scan.next(piece, end)) {
        Line line{std::string(piece), std::string(line_end_text(end))};
        std::string_view name;
        if (section_name(line.text, name)) {
            // try_emplace keeps the first block of a name; a repeated header still opens its own
            // block, which no lookup reaches.
            sections_.try_emplace(profile_key(name), blocks_.size());
            blocks_.emplace_back();
        }
        blocks_.back().lines.push_back(std::move(line));
    }
    for (std::size_t b = 0; b < blocks_.size(); ++b) index(b);
}

void ProfileEdit::index(std::size_t block) {
    Block& b = blocks_[block];
    b.keys.clear();
    // A section's "[name]" line at index 0 is neither a key nor blank, so the scan starts at 1 and
    // filled is at least 1; block 0 has no header.
    b.filled = block == 0 ? 0 : 1;
    for (std::size_t i = block == 0 ? 0 : 1; i < b.lines.size(); ++i) {
        const Line& l = b.lines[i];
        if (l.removed) continue;
        std::string_view name = key_name(l.text);
        if (trim_blanks(l.text).empty()) continue;
        // Lines "[a]", "x=1", "", "" give filled 2, so a new key goes in at index 2, before the
        // two blank lines.
        b.filled = i + 1;
        if (!name.empty()) b.keys.try_emplace(profile_key(name), i);
    }
}

void ProfileEdit::set(std::string_view section, std::string_view key, const char* value) {
    if (value) set(section, key, std::string_view(value));
    else remove(section, key);
}

void ProfileEdit::set(std::string_view section, std::string_view key, std::string_view value) {
    std::string entry = std::string(trim_blanks(key)) + "=" + std::string(value_line(value));
    auto found = sections_.find(profile_key(section));
    if (found == sections_.end()) {
        // A new section at the end of the text.
        for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
            if (b->lines.empty()) continue;
            if (b->lines.back().end.empty()) b->lines.back().end = "\r\n";
            break;
        }
        sections_.emplace(profile_key(section), blocks_.size());
        Block& b = blocks_.emplace_back();
        b.lines.push_back({"[" + std::string(trim_blanks(section)) + "]", "\r\n"});
        b.lines.push_back({entry, "\r\n"});
        b.keys.emplace(profile_key(key), 1);
        b.filled = 2;
        return;
    }
    Block& b = blocks_[found->second];
    auto line = b.keys.find(profile_key(key));
    if (line != b.keys.end()) {
        Line& l = b.lines[line->second];
        // The key keeps its first spelling and the line keeps its own end; only the value part
        // changes.
        l.text = std::string(key_name(l.text)) + "=" + std::string(value_line(value));
        return;
    }
    // A new key after the section's last line that is not blank: the blank
    // lines that part it from the next section stay after it.
    std::size_t at = b.filled;
    if (at > 0 && b.lines[at - 1].end.empty()) b.lines[at - 1].end = "\r\n";
    // Only blank lines lie after it: no key moves.
    b.lines.insert(b.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{entry, "\r\n"});
    b.keys.emplace(profile_key(key), at);
    b.filled = at + 1;
}

void ProfileEdit::remove(std::string_view section, std::string_view key) {
    auto found = sections_.find(profile_key(section));
    if (found == sections_.end()) return;
    Block& b = blocks_[found->second];
    auto line = b.keys.find(profile_key(key));
    if (line == b.keys.end()) return;
    // The line is marked, not erased, so the indexes of the lines after it stay valid.
    b.lines[line->second].removed = true;
    index(found->second);   // a later line of the same key now counts
}

std::optional<std::string_view> ProfileEdit::find(std::string_view section, std::string_view key) const {
    auto found = sections_.find(profile_key(section));
    if (found == sections_.end()) return std::nullopt;
    const Block& b = blocks_[found->second];
    auto line = b.keys.find(profile_key(key));
    if (line == b.keys.end()) return std::nullopt;
    std::string_view text = b.lines[line->second].text;
    std::size_t eq = text.find('=');
    return eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1);
}

std::vector<ProfileEdit::Entry> ProfileEdit::entries(std::string_view section) const {
    std::vector<Entry> out;
    auto found = sections_.find(profile_key(section));
    if (found == sections_.end()) return out;
    const Block& b = blocks_[found->second];
    for (std::size_t i = 1; i < b.lines.size(); ++i) {
        if (b.lines[i].removed) continue;
        std::string_view t = trim_blanks(b.lines[i].text);
        std::size_t eq = t.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view name = trim_blanks(t.substr(0, eq));
        if (name.empty() || name.front() == ';') continue;
        // Both views point into the stored lines, so they last only until the next change.
        out.push_back({name, t.substr(eq + 1)});
    }
    return out;
}

std::string ProfileEdit::text() const {
    std::string out = bom_;
    for (const Block& b : blocks_)
        for (const Line& l : b.lines)
            if (!l.removed) out += l.text + l.end;
    return out;
}

}  // namespace vy
