/*
 * Keeps a most-recent-first list of up to five paths in numbered keys. readrecentfiles reads keys
 * from "1" onwards and stops at the first empty one; addrecentfile moves the path to the front;
 * AddRecentFile writes the result back as keys "1" onwards through the read and write functions
 * the caller passes in.
 */
#include "debugger/frame/shared/recent_files.h"

namespace vy {

// With [a,b,c,d,e], the path c gives [c,a,b,d,e] and the path f gives [f,a,b,c,d]. Because a
// reused path only moves, the list never gets shorter, so every key that was written before is
// overwritten.
std::vector<std::string> addrecentfile(const std::vector<std::string>& recent, const std::string& path) {
    std::vector<std::string> list{path};
    for (const std::string& old : recent) {
        if (list.size() == RECENTFILES) break;
        if (old != path) list.push_back(old);
    }
    return list;
}

std::string recentkey(int id) {
    if (id < RECENTFIRST || id > RECENTLAST) return "";
    // The subtraction turns each id into a single character, so consecutive ids give consecutive
    // one-character keys.
    return std::string(1, static_cast<char>(id - 131));
}

std::string recentitemtext(int digit, std::string_view path) {
    return "&" + std::to_string(digit) + " " + std::string(path);
}

std::vector<std::string> readrecentfiles(const RecentRead& read) {
    std::vector<std::string> list;
    for (int i = 1; i <= RECENTFILES; ++i) {
        std::string value = read(std::to_string(i));
        if (value.empty()) break;
        list.push_back(value);
    }
    return list;
}

void AddRecentFile(const RecentRead& read, const RecentWrite& write, const std::string& path) {
    std::vector<std::string> list = addrecentfile(readrecentfiles(read), path);
    for (std::size_t i = 0; i < list.size(); ++i) write(std::to_string(i + 1), list[i]);
}

}  // namespace vy
