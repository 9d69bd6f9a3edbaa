// A file's time set back, so that what is made from it next is newer (or
// older) whatever the grain of the clock; the environment's window tests
// and its whole-program tests share it.
#pragma once
#include <windows.h>

#include <string>

namespace vesktest {

// The file's time set `seconds` back from now: true when it was set.
inline bool age(const std::string& path, int seconds) {
    HANDLE f = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ULL;  // in 100-ns units
    FILETIME earlier{t.LowPart, t.HighPart};
    bool set = SetFileTime(f, nullptr, nullptr, &earlier) != FALSE;
    CloseHandle(f);
    return set;
}

inline bool ageonehour(const std::string& path) { return age(path, 3600); }

// The file's time of its last write (zero when it cannot be read).
inline FILETIME writetime(const std::string& path) {
    FILETIME written{};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) written = data.ftLastWriteTime;
    return written;
}

}  // namespace vesktest
