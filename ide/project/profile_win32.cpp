// The platform side of the profile functions: the values are read whole,
// whatever their length, into a buffer that grows until they fit. A write
// goes through the portable side, which saves the file whole or not at all
// (the platform's function rewrites it in place, and a full disk cuts it
// short), to the file the platform's functions take the name for.
#include <windows.h>

#include <string>

#include "ide/project/profile.h"

namespace vesk {
namespace {

// The function reports a cut value as the buffer's size less 1.
std::string query(const std::string& file, const char* section, const char* key) {
    std::string buffer(1024, '\0');
    for (;;) {
        DWORD n = GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                           file.c_str());
        if (n + 2 < buffer.size()) return buffer.substr(0, n);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

std::string platform_read(const std::string& file, std::string_view section, std::string_view key) {
    return query(file, std::string(section).c_str(), std::string(key).c_str());
}

// A name without a folder lies in the Windows folder.
std::string platform_path(const std::string& file) {
    if (file.find_first_of("/\\:") != std::string::npos) return file;
    char folder[MAX_PATH] = "";
    UINT n = GetWindowsDirectoryA(folder, sizeof folder);
    std::string path(folder, n < sizeof folder ? n : 0);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + file;
}

bool platform_write(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value) {
    bool written = portable_profile.write(platform_path(file), section, key, value);
    // The platform's functions keep a copy of the file: it is read again.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    return written;
}

bool platform_write_all(const std::string& file, const std::vector<ProfileWrite>& writes, std::string* reason) {
    bool written = portable_profile.writeall(platform_path(file), writes, reason);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    return written;
}

// A section comes back as its lines, "key=value" or a name alone, each
// ended by a NUL, without the comments; a full buffer is reported as its
// size less 2.
std::vector<ProfileEntry> platform_section(const std::string& file, std::string_view section) {
    std::string buffer(4096, '\0');
    DWORD n;
    while ((n = GetPrivateProfileSectionA(std::string(section).c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                          file.c_str())) + 2 >= buffer.size())
        buffer.assign(buffer.size() * 2, '\0');
    std::vector<ProfileEntry> entries;
    for (std::size_t pos = 0; pos < n;) {
        std::size_t nul = buffer.find('\0', pos);
        if (nul == std::string::npos || nul > n) nul = n;
        std::string_view line(buffer.data() + pos, nul - pos);
        std::size_t eq = line.find('=');
        std::string key = eq == std::string_view::npos ? "" : profile_name(line.substr(0, eq));
        if (!key.empty() && key.front() != ';')
            entries.push_back({std::string(line.substr(0, eq)), profile_value(line.substr(eq + 1))});
        pos = nul + 1;
    }
    return entries;
}

}  // namespace

const ProfileSide platform_profile = {"platform", platform_read, platform_write, platform_section,
                                     platform_write_all};

std::string platform_profile_path(const std::string& file) { return platform_path(file); }

}  // namespace vesk
