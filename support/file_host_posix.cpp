// The host calls of saving on POSIX systems: rename, the folder's entries
// and signal 0.
#include "support/file_host.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

namespace vy {

std::string replace_file(const char* from, const char* to) {
    if (std::rename(from, to) == 0) return {};
    return std::generic_category().message(errno);
}

std::vector<std::string> names_beginning(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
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
    if (pid <= 0 || static_cast<unsigned long>(pid) != id) return false;   // no process has that number
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace vy
