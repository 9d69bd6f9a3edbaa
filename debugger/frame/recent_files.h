// The recent-files list kept in a settings section under the keys "1" to
// "5", and its menu items. Portable; the debugger's load dialogs and the
// environment's recent projects both keep theirs so.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vy {

// The most recently loaded programs, newest first, at most five.
constexpr int RECENTFILES = 5;
// The File menu's recent items: ids 180 to 184 load keys "1" to "5".
constexpr int RECENTFIRST = 180;
constexpr int RECENTLAST = RECENTFIRST + RECENTFILES - 1;

// The list after loading `path`: it comes first, the earlier entries that
// differ from it byte for byte follow in their old order, the oldest drop
// out past five.
std::vector<std::string> addrecentfile(const std::vector<std::string>& recent, const std::string& path);
// The `Files` key that a recent item loads ("1" for 180); empty for ids
// outside 180-184.
std::string recentkey(int id);
// The recent item's menu text: "&" digit " " path.
std::string recentitemtext(int digit, std::string_view path);

}  // namespace vy
