// The host calls of saving on POSIX systems: rename, the folder's entries,
// signal 0, gethostname and stat.
#include "support/file_host.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vy {

std::string replace_file(const char* from, const char* to) {
    // The rename replaces an existing `to` in one step; an empty result means done, else the text
    // for errno.
    if (std::rename(from, to) == 0) return {};
    return std::generic_category().message(errno);
}

std::vector<std::string> names_beginning(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives no names; an empty prefix matches every entry, "." and
    // ".." included.
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing))
        if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix) names.emplace_back(entry->d_name);
    ::closedir(listing);
    return names;
}

unsigned long this_process() { return static_cast<unsigned long>(::getpid()); }

bool process_running(unsigned long id) {
    if (id == this_process()) return true;
    auto pid = static_cast<pid_t>(id);
    // A number that is zero, negative as pid_t (kill would take it as a group) or changed by
    // narrowing to pid_t names no process.
    if (pid <= 0 || static_cast<unsigned long>(pid) != id) return false;   // no process has that number
    // Signal 0 only checks; EPERM means the process is there but belongs to another user, so only
    // ESRCH counts as gone.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

const std::string& this_host() {
    static const std::string host = [] {
        char name[256] = {};
        // The last byte stays zero, so the name ends even when gethostname cuts it short without a
        // terminator.
        if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
        return host_word(name);
    }();
    return host;
}

namespace {

bool plain_identity(const struct stat& st, FileIdentity& identity) {
    if (!S_ISREG(st.st_mode)) return false;
    identity.volume = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

}  // namespace

bool file_identity(const std::string& path, FileIdentity& identity) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && plain_identity(st, identity);
}

bool file_identity(std::FILE* stream, FileIdentity& identity) {
    struct stat st;
    return stream && ::fstat(fileno(stream), &st) == 0 && plain_identity(st, identity);
}

std::string link_target(const std::string& path) {
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) {
        char target[4096];
        ssize_t n = ::readlink(name.c_str(), target, sizeof target - 1);
        // A name that is no link, or missing, makes readlink fail, which ends the chain.
        if (n <= 0) break;
        std::string next(target, static_cast<std::size_t>(n));
        // A relative target is read from the link's folder: "out/a" linking to "b" gives "out/b".
        if (next[0] != '/') {
            std::size_t cut = name.find_last_of('/');
            if (cut != std::string::npos) next = name.substr(0, cut + 1) + next;
        }
        name = next;
    }
    return name;
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_folder(std::FILE* stream) {
    struct stat st;
    return stream && ::fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vy
