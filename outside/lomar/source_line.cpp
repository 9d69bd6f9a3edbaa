// Line records (kind 8) hold "WHERE:LINE", the line maybe followed by a
// column and an end ('.', '-'); the compiler writes WHERE as the source
// file's name between two 0x06 bytes (or, asked for line records naming
// functions, as the function's name), the assembler as the file's name.
#include "outside/lomar/source_line.h"

#include <cctype>

namespace lomar {
namespace {

constexpr uint8_t LINE_RECORD = 0x08;
constexpr char NAME_MARK = '\x06';

bool identifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The file and line of a record's text; none for a text of another form.
std::optional<SourceLine> parse(const std::string& text) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string where = text.substr(0, colon);
    size_t at = colon + 1;
    if (at < text.size() && text[at] == '+') ++at;
    uint64_t line = 0;
    size_t digits = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 10; ++at, ++digits)
        line = line * 10 + static_cast<uint64_t>(text[at] - '0');
    if (digits == 0 || line == 0 || line > UINT32_MAX) return std::nullopt;
    SourceLine s;
    s.line = static_cast<uint32_t>(line);
    if (where.size() >= 2 && where.front() == NAME_MARK && where.back() == NAME_MARK) {
        s.file = where.substr(1, where.size() - 2);
    } else {
        // A bare identifier is a function's name, not a file's.
        if (identifier(where)) return std::nullopt;
        s.file = where;
    }
    if (s.file.empty() || s.file.find(NAME_MARK) != std::string::npos) return std::nullopt;
    return s;
}

}  // namespace

std::optional<SourceLine> source_line(const objfile::Object& obj, uint32_t section, uint32_t offset) {
    if (section == 0 || section > obj.sections.size()) return std::nullopt;
    uint32_t start = obj.sections[section - 1].start;
    const objfile::DebugRecord* best = nullptr;
    uint32_t best_offset = 0;
    // The last of the records at the nearest offset: a line that made no
    // code is followed there by the one whose code begins at it.
    for (const objfile::DebugRecord& d : obj.debug) {
        if (d.kind != LINE_RECORD || d.section != section || d.value < start) continue;
        uint32_t at = d.value - start;
        if (at > offset || (best && at < best_offset)) continue;
        best = &d;
        best_offset = at;
    }
    if (!best) return std::nullopt;
    return parse(best->text);
}

std::optional<SourceLine> reference_line(const objfile::Object& obj, const std::string& name) {
    size_t nsec = obj.sections.size();
    for (size_t k = 0; k < nsec; ++k)
        for (const objfile::Relocation& r : obj.sections[k].relocations) {
            if (r.index <= nsec || r.index - nsec - 1 >= obj.symbols.size()) continue;
            if (obj.symbols[r.index - nsec - 1].name != name) continue;
            if (std::optional<SourceLine> s = source_line(obj, static_cast<uint32_t>(k + 1), r.offset)) return s;
        }
    return std::nullopt;
}

}  // namespace lomar
