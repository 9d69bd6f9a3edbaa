// The recent-files list of a settings section: keys "1" to "5", most
// recent first. The debugger keeps its programs in VYRS11.INI's "Files",
// the environment its projects in VESK11.INI's "Projects"; each passes how
// its settings file is read and written.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vy {

// The most recently used files, newest first, at most five.
constexpr int RECENTFILES = 5;
// The debugger's File menu's recent items: ids 180 to 184 load keys "1" to
// "5".
constexpr int RECENTFIRST = 180;
constexpr int RECENTLAST = RECENTFIRST + RECENTFILES - 1;

// The list after using `path`: it comes first, the earlier entries that
// differ from it byte for byte follow in their old order, the oldest drop
// out past five.
std::vector<std::string> addrecentfile(const std::vector<std::string>& recent, const std::string& path);
// The `Files` key that a recent item loads ("1" for 180); empty for ids
// outside 180-184.
std::string recentkey(int id);
// A recent item's menu text: "&" digit " " path.
std::string recentitemtext(int digit, std::string_view path);

// One key of the section: its value, empty when missing.
using RecentRead = std::function<std::string(const std::string& key)>;
using RecentWrite = std::function<void(const std::string& key, const std::string& value)>;

// Keys "1" upwards up to the first empty one.
std::vector<std::string> readrecentfiles(const RecentRead& read);
// Puts `path` first in the section.
void AddRecentFile(const RecentRead& read, const RecentWrite& write, const std::string& path);

}  // namespace vy
