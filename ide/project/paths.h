// Small path and text helpers of the environment. Paths are cut at '/' and
// '\' alike and joined with the host's separator; path lists are separated
// by ';' or '|' (an empty element is the current directory), as the tools
// read the include path.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "support/file_host.h"
#include "support/include_search.h"

namespace vesk {

struct ProjectRecord;

#ifdef _WIN32
constexpr char PATH_SEPARATOR = '\\';
#else
constexpr char PATH_SEPARATOR = '/';
#endif

bool is_separator(char c);

// True when the name is longer than the suffix and ends with exactly its bytes.
bool hassuffix(const std::string& name, const std::string& suffix);

// Calls `each` with every element of a ';' or '|' separated list, as the
// tools split their include path: a trailing separator ends the list, an
// empty element between two separators stays.
template <class F>
void for_each_element(const std::string& list, F each) {
    for (const std::string& element : vy::include_folders(list)) each(element);
}

// Where an include of the loaded project's sources is found: where the
// compiler, the assembler and the compile driver find it (the name as it
// stands, from the current directory, first; then, unless it names its
// file wherever it stands, inside each folder of the project's include
// path), whatever its delimiters. The first candidate that `take`
// answers true for (with the host's separators); none when none does.
std::optional<std::string> find_include(const std::string& name, const std::function<bool(const std::string&)>& take);

// The index of the first character that is printable and not a blank
// (33-126), or the text's length.
std::size_t skipblanks(const std::string& text, std::size_t from = 0);


// Appends the project's executable name, after the project directory and a
// separator when the name is not absolute and the project has a directory.
void AppendExecPath(std::string& text, const ProjectRecord& project);

// Makes every missing directory level of the path and the path itself; a
// leading separator and one right after ':' start no level. 1 on success.
int CreatePath(const std::string& path);

// Letters, digits, '_' and '$'.
bool IsIdentChar(int c);

// A directory and a name with a separator between them (none added when
// the directory ends with one); the bare name for no directory.
std::string join_path(const std::string& directory, const std::string& name);

// The part of a name after its last separator or ':'.
std::string base_name(const std::string& path);

// The full path of a name taken from the current directory (the name as
// given when the system cannot make it one).
std::string AbsolutePath(const std::string& name);

// The name a document keeps of its file: its full path (FullPath), in
// lower case where the file system ignores case, as Open and Save As keep
// the names the dialogs give, so that a file has one spelling in every
// title whichever way it was opened.
std::string DocumentPath(const std::string& name);

// The full path of a name: a relative one is taken from the current
// project's Directory (or the current directory when it has none); every
// separator becomes the host's and "." and ".." are resolved.
std::string FullPath(const std::string& name);
// Whether two names stand for one file: their full paths are equal
// ignoring case, or both name a file that is there and is one file to the
// host (its volume and index, its device and inode), whatever names reach
// it. Every check of the environment for a file held open or written by
// it (a document's, the project's, the error file) asks this.
bool SamePath(const std::string& a, const std::string& b);

// SamePath of one name against many (a saved file against every held
// one): the name's full path made once, and its identity asked once, at
// the first name spelled otherwise; when the file is not there, no other
// name is asked for its identity.
class PathMatch {
public:
    explicit PathMatch(const std::string& name);
    bool matches(const std::string& other) const;

private:
    std::string full;
    mutable bool asked = false, there = false;
    mutable vy::FileIdentity identity;
};

// The name with its extension (what follows the last '.' after the last
// separator or ':') replaced by `extension`, or with `extension` appended
// when it has none.
std::string with_extension(const std::string& name, const std::string& extension);

}  // namespace vesk
