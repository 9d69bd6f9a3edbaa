/*
 * Builds the list of file-type associations from an AssociationSource and finds the one that fits
 * a file name. build_associations first checks the preference switch. It then reads each
 * class-root extension through its DefaultIcon value, or else through its open command. Last come
 * the WIN.INI extension lines not already taken. An entry is kept only when the source can open
 * its program and give an icon. Each entry goes to the front of the list, so find_association,
 * which takes the first suffix match, prefers the one added last.
 */
#include "ide/frame/associations.h"

#include <algorithm>
#include <cctype>

#include "ide/project/paths.h"

namespace vesk {

namespace {

std::string lower(std::string s) {
    // Each char is cast to unsigned char so that bytes above 127 are valid arguments to tolower.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The test is case-sensitive, so callers lower-case paths first; ".exe" alone, at size 4, fails.
bool exe(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0; }

void add(std::vector<Association>& list, const std::string& extension, const std::string& program, void* icon) {
    // The entry goes to the front with image -1 until tree images exist.
    list.insert(list.begin(), Association{extension, program, icon, -1});
}

// "file,index": nothing for "%...", a value without "," or a negative index.
void fromdefaulticon(AssociationSource& source, std::vector<Association>& list, const std::string& extension,
                     const std::string& value) {
    // rfind takes the last comma, so "c:\a,b\x.exe,2" splits into file "c:\a,b\x.exe" and index
    // "2".
    std::size_t comma = value.rfind(',');
    if (value.empty() || value[0] == '%' || comma == std::string::npos) return;
    std::string file = value.substr(0, comma), index = value.substr(comma + 1);
    index.erase(0, index.find_first_not_of(' '));
    // Leading blanks of the index are dropped; a negative or non-numeric index adds nothing.
    if (index.empty() || index[0] == '-' || !std::isdigit(static_cast<unsigned char>(index[0]))) return;
    if (!exe(file) || !source.readable(file)) return;
    // Only the first six characters go to stoi, which stops at a non-digit, so "12abc" gives 12.
    if (void* icon = source.iconat(file, std::stoi(index.substr(0, 6)))) add(list, extension, file, icon);
}

// The program of a command: the text between leading double quotes, else
// up to the first blank.
std::string commandprogram(const std::string& command) {
    if (!command.empty() && command[0] == '"') {
        std::size_t end = command.find('"', 1);
        // "\"c:\p q\x.exe\" %1" gives c:\p q\x.exe, and an unclosed quote takes everything after
        // it; unquoted, "x.exe %1" gives x.exe.
        return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return command.substr(0, command.find(' '));
}

}  // namespace

std::vector<Association> build_associations(AssociationSource& source) {
    std::vector<Association> list;
    // Only the first 14 characters are kept; one starting with 'n' or 'N' turns associations off
    // and returns an empty list before any status line.
    std::string preference = source.preference().substr(0, 14);
    if (!preference.empty() && (preference[0] == 'n' || preference[0] == 'N')) return list;
    for (std::string name : source.classnames()) {
        name = lower(name);
        // Only class-root names that begin with '.' count as extensions.
        if (name.empty() || name[0] != '.') continue;
        source.status("Loading Preference from Registry for: " + name);
        std::optional<std::string> type = source.defaultvalue(name);
        if (!type || type->empty()) continue;
        // When a DefaultIcon key exists it alone decides; the open command is never read, even
        // when the icon gives nothing.
        if (source.haskey(*type + "\\DefaultIcon")) {
            if (std::optional<std::string> icon = source.defaultvalue(*type + "\\DefaultIcon"))
                fromdefaulticon(source, list, name, lower(*icon));
            continue;
        }
        std::optional<std::string> command = source.defaultvalue(*type + "\\Shell\\Open\\command");
        if (!command || command->empty()) continue;
        std::string program = commandprogram(lower(*command));
        if (!exe(program) || !source.readable(program)) continue;
        // A command's program gives its icon at index 0.
        if (void* icon = source.iconat(program, 0)) add(list, name, program, icon);
    }
    source.status("Loading Preferences from WIN.INI");
    for (auto [key, value] : source.extensions()) {
        key = lower(key);
        value = lower(value);
        std::string extension = "." + key;
        // An extension already on the list keeps its entry, so the registry wins over WIN.INI, and
        // the first WIN.INI line for a key wins over later ones.
        bool taken = std::any_of(list.begin(), list.end(), [&](const Association& a) { return a.extension == extension; });
        // "txt=edit.exe ^.txt" checks ".txt", then gives program "edit.exe" with trailing blanks
        // cut and extension ".txt".
        std::size_t caret = value.find('^');
        if (taken || caret == std::string::npos) continue;
        std::string program = value.substr(0, caret);
        program.erase(program.find_last_not_of(' ') + 1);
        if (void* icon = source.programicon(program)) add(list, value.substr(caret + 1), program, icon);
    }
    return list;
}

const Association* find_association(const std::vector<Association>& list, const std::string& name) {
    // The search follows list order, so the entry added last is found first.
    for (const Association& a : list)
        if (hassuffix(name, a.extension)) return &a;
    return nullptr;
}

}  // namespace vesk
