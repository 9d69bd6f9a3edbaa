/*
 * Portable helpers for the load dialogs: splitting a path, adding a default extension, formatting
 * a segment list line, and sizing the gauge bar.
 */
#include "debugger/frame/load_forms.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "debugger/target/output.h"

namespace vy {

PathParts cutpath(std::string_view path) {
    size_t cut = path.find_last_of("\\/:");
    if (cut == std::string_view::npos) return {"", std::string(path)};
    // For "C:prog.h11" the cut is the ':', which stays with the drive: "C:" and "prog.h11". For
    // "C:\dir\a.h11": "C:\dir" and "a.h11".
    size_t keep = path[cut] == ':' ? cut + 1 : cut;
    return {std::string(path.substr(0, keep)), std::string(path.substr(cut + 1))};
}

std::string initialdirectory(std::string_view directory) {
    std::string dir(directory);
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

std::string withextension(std::string_view name, std::string_view extension) {
    std::string text(name);
    size_t cut = text.find_last_of("\\/:");
    size_t base = cut == std::string::npos ? 0 : cut + 1;
    // Searching from base+1 ignores a leading dot, so ".x" gets the extension, as does an empty
    // name.
    if (text.size() < base + 2 || text.find('.', base + 1) == std::string::npos) text += extension;
    return text;
}

std::string segmentline(std::string_view name, uint16_t start, uint32_t size) {
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "0x%x", static_cast<unsigned>(size));
    return std::string(name) + " at: " + hexaddr(start) + " (" + bytes + " bytes)";
}

int32_t gaugebar(int32_t width, uint32_t done, uint32_t total) {
    if (total == 0 || width <= 0) return 0;
    // Done in 64 bits. For example, width 200, done 50, total 400 gives 25. The min keeps the bar
    // inside the gauge when done exceeds total.
    uint64_t bar = static_cast<uint64_t>(width) * done / total;
    return static_cast<int32_t>(std::min<uint64_t>(bar, static_cast<uint64_t>(width)));
}

}  // namespace vy
