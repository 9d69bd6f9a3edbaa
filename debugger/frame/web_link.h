// The maker's web page: which of its pages a country gets, and the command
// line that opens an address in the browser the system names. Portable:
// the Windows side reads the registry and the country and starts the line.
#pragma once
#include <string>
#include <string_view>

namespace vy {

// The command line's room, its end included.
inline constexpr std::size_t BROWSERLINE = 1024;

// The page for a country code: 33 France, 46 Sweden, 49 Germany, any
// other the international page.
const char* webaddress(int country);

// The browser's command with the address put in: in place of "%1" when the
// command holds one; else over the last "-" switch (searched back from the
// end, not at the first character); else appended. Empty when the line
// would not fit its room.
std::string browsercommand(std::string_view command, std::string_view address);

}  // namespace vy
