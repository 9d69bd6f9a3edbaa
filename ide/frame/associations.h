// File-type associations: the extensions of the registry's class root and
// of WIN.INI's [Extensions] paired with the program that opens them and its
// icon. The rules are portable; what they read comes through a source that
// the Windows side fills from the registry, WIN.INI and the programs'
// files, and that tests fill by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

struct Association {
    std::string extension;  // with its leading ".", lower case
    std::string program;    // lower case
    void* icon = nullptr;
    int image = -1;         // the tree image, once the tree images are made
};

class AssociationSource {
public:
    virtual ~AssociationSource() = default;
    // [OPTIONS] PREFERENCES of the settings file.
    virtual std::string preference() = 0;
    // The names of the class root's keys, in index order.
    virtual std::vector<std::string> classnames() = 0;
    // Whether a key below the class root exists, and its default value
    // (none when the key or the value is missing).
    virtual bool haskey(const std::string& key) = 0;
    virtual std::optional<std::string> defaultvalue(const std::string& key) = 0;
    // The lines of WIN.INI's [Extensions] as key and value.
    virtual std::vector<std::pair<std::string, std::string>> extensions() = 0;
    virtual bool readable(const std::string& path) = 0;
    // The icon at an index of a file, or null.
    virtual void* iconat(const std::string& path, int index) = 0;
    // A program's icon as `LoadProgramIcon` takes it, or null.
    virtual void* programicon(const std::string& path) = 0;
    // The splash window's status line.
    virtual void status(const std::string& text) = 0;
};

// The list, newest first.
std::vector<Association> build_associations(AssociationSource& source);
// The first association whose extension ends the name (the name longer).
const Association* find_association(const std::vector<Association>& list, const std::string& name);

}  // namespace vesk
