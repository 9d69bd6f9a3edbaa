/*
 * Chooses the maker's page by country code and fits an address into the browser command read from
 * the system, returning empty when the line would not fit BROWSERLINE.
 */
#include "debugger/frame/web_link.h"

namespace vy {

const char* webaddress(int country) {
    switch (country) {
    case 33: return "http://www.talvex.fr/";
    case 46: return "http://www.talvex.se/";
    case 49: return "http://www.talvex.de/";
    default: return "http://www.talvex.com/";
    }
}

std::string browsercommand(std::string_view command, std::string_view address) {
    std::string line;
    if (std::size_t at = command.find("%1"); at != std::string_view::npos) {
        line.append(command.substr(0, at)).append(address).append(command.substr(at + 2));
    } else {
        std::size_t dash = command.size() > 1 ? command.find_last_of('-') : std::string_view::npos;
        // A dash at index 0, or a one-character command, keeps the whole command before the
        // address.
        if (dash == 0) dash = std::string_view::npos;
        line.append(command.substr(0, dash)).append(address);
    }
    if (line.size() >= BROWSERLINE) return {};
    return line;
}

}  // namespace vy
