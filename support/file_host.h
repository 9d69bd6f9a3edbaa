// The host's own calls behind saving files: putting a finished temporary in
// a file's place in one step, the names in a folder, whether a process is
// still running, the host's name, and a file's identity.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vy {

// Replaces `to` with `from`, in one step: empty when done, else why not (the
// file is then as it was).
std::string replace_file(const char* from, const char* to);

// The names in `folder` ("" for the current one) that begin with `prefix`.
std::vector<std::string> names_beginning(const std::string& folder, const std::string& prefix);

// This process's number, and whether the process of a number is running
// (a number that cannot be checked counts as running).
unsigned long this_process();
bool process_running(unsigned long id);

// This computer's name as it goes into file names: letters, digits, '_'
// and '-' (at most 32; "host" when it has none). Files of processes are
// named with it where folders are shared with other computers, whose
// process numbers say nothing here.
const std::string& this_host();
// A computer's name made such a word (the common part of this_host).
std::string host_word(const char* name);

// What a plain file is to the host: its volume and its number there. Every
// name of one file (a link, "./", "..", another case where names ignore
// case) has the one identity.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the plain file that `path` names (links followed) or
// that `stream` reads; false for a missing file, a folder or a device.
bool file_identity(const std::string& path, FileIdentity& identity);
bool file_identity(std::FILE* stream, FileIdentity& identity);

// The name that `path` reaches through symbolic links (a relative link
// read from the link's folder); `path` itself when it is no link. A chain
// of more than 40 links stops where it got to.
std::string link_target(const std::string& path);

// Whether `path` names a folder, or `stream` reads one.
bool is_folder(const std::string& path);
bool is_folder(std::FILE* stream);

}  // namespace vy
