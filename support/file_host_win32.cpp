// The host calls of saving on Windows: MoveFileEx, FindFirstFile,
// OpenProcess, GetComputerName and GetFileInformationByHandle.
#include "support/file_host.h"

#include <windows.h>

#include <io.h>

namespace vy {

namespace {

std::string error_text(DWORD error) {
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.')) --n;
    if (n == 0) return "error " + std::to_string(error);
    return std::string(text, n);
}

}  // namespace

std::string replace_file(const char* from, const char* to) {
    // A reader that has the file open for a moment (without leave to delete
    // it) holds the replacement back; it is tried again for a while.
    for (int tries = 0;; ++tries) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
        DWORD error = GetLastError();
        if (tries >= 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
                            error != ERROR_LOCK_VIOLATION))
            return error_text(error);
        Sleep(20);
    }
}

std::vector<std::string> names_beginning(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // The search also matches short names: the long name is checked.
        std::string name = found.cFileName;
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

unsigned long this_process() { return GetCurrentProcessId(); }

bool process_running(unsigned long id) {
    if (id == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;   // there, but not ours to look at
    DWORD code = 0;
    bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

const std::string& this_host() {
    static const std::string host = [] {
        char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = sizeof name;
        if (!GetComputerNameA(name, &size)) name[0] = '\0';
        return host_word(name);
    }();
    return host;
}

namespace {

bool handle_identity(HANDLE file, FileIdentity& identity) {
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

}  // namespace

bool file_identity(const std::string& path, FileIdentity& identity) {
    // Opened for no access at all: a file that others hold open, even for
    // writing, still tells who it is.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool known = handle_identity(file, identity);
    CloseHandle(file);
    return known;
}

bool file_identity(std::FILE* stream, FileIdentity& identity) {
    if (!stream) return false;
    return handle_identity(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), identity);
}

// The programs make no symbolic links on Windows and follow none by name.
std::string link_target(const std::string& path) { return path; }

bool is_folder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The C runtime opens no folder as a stream.
bool is_folder(std::FILE*) { return false; }

}  // namespace vy
