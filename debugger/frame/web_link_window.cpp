/*
 * Reads the system's command for opening http addresses from the registry, builds the browser line
 * for the country's page and keeps it in file statics, which RunBrowser and BrowserCommandLine
 * read. Each OpenWebPage call resets that state first, so after a failed call RunBrowser does
 * nothing.
 */
#include "debugger/frame/web_link_window.h"

#include <windows.h>

#include <string>

#include "debugger/target/services.h"
#include "debugger/frame/web_link.h"

namespace vy {

static std::string browserline;
static bool browserready;

// The default value of HKEY_CLASSES_ROOT\http\shell\open\command, read
// only; empty when a key or the value is missing.
static std::string registrycommand() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char value[BROWSERLINE] = {};
    // One byte is held back so the buffer stays NUL-terminated even when the value fills it.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    // strnlen drops any terminator that the returned size counts.
    return std::string(value, strnlen(value, size));
}

int OpenWebPage() {
    browserready = false;
    browserline.clear();
    std::string command = registrycommand();
    if (command.empty()) return 0;
    // The default of -1 matches no page case, so the international page is chosen.
    int country = static_cast<int>(GetProfileIntA("intl", "iCountry", -1));
    std::string line = browsercommand(command, webaddress(country));
    if (line.empty()) return 0;
    browserline = line;
    browserready = true;
    return 1;
}

void RunBrowser() {
    if (!browserready) return;
    UINT started = WinExec(browserline.c_str(), SW_SHOWNORMAL);
    if (started < 32) dberror({browserline, "  Error: ", std::to_string(started), "\n"});
}

const char* BrowserCommandLine() { return browserline.c_str(); }

}  // namespace vy
