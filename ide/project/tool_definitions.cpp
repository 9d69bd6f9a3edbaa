/*
 * Loads the tool definitions file into the default project. ReadToolDefinitions copies each listed
 * section's Cmd into the matching tool block and stops with that row's message at the first empty
 * one. It then resets the linker specifics, sets Flags, makes the default project current and
 * resolves the debugger against the file's folder before handing over to LoadLibraryModels. That
 * call fills LibDir, LibModels, LibModelCount and DefaultLibs from numbered profile keys, which
 * LibraryLine later reads.
 */
#include "ide/project/tool_definitions.h"

#include "ide/project/frame_hooks.h"
#include "ide/project/paths.h"
#include "ide/project/profile.h"
#include "ide/project/project.h"
#include "support/include_search.h"

namespace vesk {

namespace {

// One section to read, the tool block of the project it fills (a member pointer), and the error
// shown when its Cmd is empty.
struct DefinitionRow {
    const char* section;
    ToolBlock ProjectRecord::*block;
    const char* missing;
};

// In the order they are read.
const DefinitionRow definitions[] = {
    {"Compiler", &ProjectRecord::Compiler, " Missing Compiler Definition "},
    {"Assembler", &ProjectRecord::Assembler, " Missing Assembler Definition "},
    {"Tesk", &ProjectRecord::Tesk, " Missing TESK Definition "},
    {"Dremo", &ProjectRecord::Dremo, " Missing DREMO Definition "},
    {"Norvik", &ProjectRecord::Norvik, " Missing NORVIK Definition "},
    {"Pirn", &ProjectRecord::Pirn, " Missing PIRN Definition "},
};

// The folder the definitions lie in, without its last separator ("." for
// a bare name).
std::string folder_of(const std::string& path) {
    // Either separator counts. "tools/defs.opt" gives "tools"; a cut at 0, as in "/defs.opt",
    // keeps "/" rather than an empty folder.
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return ".";
    return path.substr(0, cut ? cut : 1);
}

}  // namespace

std::string DefaultDebugger;

std::string InProgramFolder(const std::string& folder, const std::string& name) {
    // An empty or absolute name is returned unchanged, so an empty debugger stays empty. folder
    // must not be empty, since back() is called on it.
    if (name.empty() || vy::is_absolute_name(name)) return name;
    if (name == ".") return folder;
    // A separator is added only when folder does not already end in one: "tools" and "lib" give
    // "tools" + PATH_SEPARATOR + "lib".
    return folder + (is_separator(folder.back()) ? "" : std::string(1, PATH_SEPARATOR)) + name;
}

int ReadToolDefinitions(const std::string& path) {
    say_unread_profile_lines(path);
    ProjectRecord& d = default_project();
    // The first empty Cmd ends the load: earlier rows are already written into the default
    // project, and it is not made current.
    for (const DefinitionRow& row : definitions) {
        std::string value = profile_read(path, row.section, "Cmd");
        if (value.empty()) {
            frame().error(row.missing);
            return 0;
        }
        (d.*row.block).Cmd = value;
    }
    d.Linker.specifics = LinkSettings{};
    d.Flags = 1;
    set_current_project(&d);
    DefaultDebugger = InProgramFolder(folder_of(path), profile_read(path, "Debug", "Cmd"));
    return LoadLibraryModels(path);
}

int LoadToolDefinitions(const std::string& programDirectory) {
    // The name is appended directly, so programDirectory must end in a separator.
    return ReadToolDefinitions(programDirectory + "DEFS11.OPT");
}

std::string LibDir;
std::vector<LibModel> LibModels;
int LibModelCount = 0;
std::vector<std::string> DefaultLibs;

namespace {

// The values of the keys "1", "2", ... (each key the next character code)
// up to the first missing or empty one.
std::vector<std::string> numbered_list(const std::string& path, const std::string& section) {
    std::vector<std::string> values;
    // Keys run from '1' through '~', at most 78 of them; after '9' come ':' and the characters
    // that follow it.
    for (char key = '1'; key <= '~'; ++key) {
        std::string value = profile_read(path, section, std::string(1, key));
        if (value.empty()) break;
        values.push_back(value);
    }
    return values;
}

}  // namespace

int LoadLibraryModels(const std::string& path) {
    std::string dir = profile_read(path, "Libs", "Dir");
    if (dir.empty()) {
        frame().error("Missing Lib def");
        return 0;
    }
    LibDir = InProgramFolder(folder_of(path), dir);
    LibModels.clear();
    // Each model name read from Libs is also a section, whose own numbered keys form that model's
    // list.
    for (const std::string& name : numbered_list(path, "Libs")) LibModels.push_back({name, numbered_list(path, name)});
    LibModelCount = static_cast<int>(LibModels.size());
    DefaultLibs = numbered_list(path, "DEFLIBS");
    // LibDir and LibModels are already replaced when this error returns 0.
    if (DefaultLibs.empty()) {
        frame().error("MISSING DEFAULT LIBS SPECIFICATION");
        return 0;
    }
    return 1;
}

std::string LibraryLine(const std::string& entry) {
    // Only the text before the first space is kept, or the whole entry when there is none. The
    // backslash and the closing CR are written whatever PATH_SEPARATOR is.
    return "\"" + LibDir + "\\" + entry.substr(0, entry.find(' ')) + "\"\r";
}

}  // namespace vesk
