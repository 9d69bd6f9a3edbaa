#include "ide/project/out_of_date.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "ide/project/build_commands.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/paths.h"
#include "ide/project/text_lines.h"

namespace vesk {
namespace {

// How deep includes nest before a scan stops going further, and how many
// nodes a tree or listing takes at most (headers that include each other
// in many ways could otherwise make it grow without end).
constexpr int MAX_DEPTH = 200;
constexpr std::size_t MAX_NODES = 100000;

struct Include {
    std::string name;
    char open = 0;  // '"' or '<'
    std::string delimited() const { return open == '<' ? "<" + name + ">" : "\"" + name + "\""; }
};

// "#include" after leading blanks; the name between a pair of double quotes
// or angle brackets.
std::optional<Include> c_include(const std::string& line) {
    std::size_t pos = skipblanks(line);
    if (line.compare(pos, 8, "#include") != 0) return std::nullopt;
    std::size_t open = line.find_first_of("\"<", pos + 8);
    if (open == std::string::npos) return std::nullopt;
    char close = line[open] == '<' ? '>' : '"';
    std::size_t end = line.find(close, open + 1);
    if (end == std::string::npos) return std::nullopt;
    return Include{line.substr(open + 1, end - open - 1), line[open]};
}

// "include" after leading blanks, in any case (or only in lower case); the
// name after a double quote up to the closing one, which must be there, or
// after '<' up to '>' or the end of the line.
std::optional<Include> asm_include(const std::string& line, bool any_case) {
    std::size_t pos = skipblanks(line);
    std::string keyword = line.substr(pos, 7);
    if (any_case)
        for (char& c : keyword) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (keyword != "include") return std::nullopt;
    std::size_t open = line.find_first_of("\"<", pos + 7);
    if (open == std::string::npos) return std::nullopt;
    std::size_t end = line.find(line[open] == '<' ? '>' : '"', open + 1);
    if (end == std::string::npos) {
        if (line[open] == '"') return std::nullopt;
        end = line.size();
    }
    return Include{line.substr(open + 1, end - open - 1), line[open]};
}

// An include as the scans find it: where the tools find it, the first
// candidate whose time can be read, with that time.
struct Header {
    std::string path;
    std::int64_t time = 0;
};

std::optional<Header> find_header(const Include& inc) {
    Header h;
    std::optional<std::string> path = find_include(inc.name, [&](const std::string& candidate) {
        std::optional<std::int64_t> t = file_time(candidate);
        h.time = t.value_or(0);
        return t.has_value();
    });
    if (!path) return std::nullopt;
    h.path = *path;
    return h;
}

// The C scan: true as soon as a header newer than `object_time` is met
// (never, with no time). Each file is scanned once.
struct CScan {
    std::optional<std::int64_t> object_time;
    std::set<std::string> visited;
    std::vector<std::string> found;
};

bool scan_c(const std::string& file, CScan& scan, int depth) {
    if (depth > MAX_DEPTH || !scan.visited.insert(file).second) return false;
    std::vector<std::string> lines;
    if (!read_lines(file, lines)) return false;
    for (const std::string& line : lines) {
        std::optional<Include> inc = c_include(line);
        if (!inc) continue;
        std::optional<Header> header = find_header(*inc);
        if (!header) continue;
        if (!scan.visited.count(header->path)) scan.found.push_back(header->path);
        if (scan.object_time && header->time > *scan.object_time) return true;
        if (scan_c(header->path, scan, depth + 1)) return true;
    }
    return false;
}

// The assembler scan: an include that is found nowhere (the assembler
// would stop at it), or that is newer than the object, makes the source
// out of date.
bool scan_asm(const std::string& file, std::int64_t object_time, std::set<std::string>& visited, int depth) {
    if (depth > MAX_DEPTH || !visited.insert(file).second) return false;
    std::vector<std::string> lines;
    if (!read_lines(file, lines)) return false;
    for (const std::string& line : lines) {
        std::optional<Include> inc = asm_include(line, true);
        if (!inc) continue;
        std::optional<Header> header = find_header(*inc);
        if (!header || header->time > object_time) return true;
        if (scan_asm(header->path, object_time, visited, depth + 1)) return true;
    }
    return false;
}

// Whether the object was made otherwise than a build of the source as
// `kind` would make it now (see NoteMadeWith). An object the project has no
// record of was not made by it (another project's build, a file added with
// its object, a compile by hand): its times say nothing of the settings it
// was made with.
bool made_otherwise(const ProjectFile& file, std::uint16_t kind, std::int64_t object_time) {
    const ProjectRecord* project = current_project();
    if (!project) return false;
    if (file.MadeAt == 0) return true;
    return file.MadeAt != object_time || file.MadeWith != SourceOptions(*project, &file, kind);
}

// Steps 2 to 5 of both tests: the object, the times, the options and
// what the object was made with; none when the include scan decides.
std::optional<std::uint32_t> object_test(const ProjectFile& file, std::uint16_t kind, std::int64_t& object_time) {
    std::optional<std::string> object = objectname(file.FileName);
    if (!object) return 1;
    std::optional<std::int64_t> ot = file_time(*object), st = file_time(file.FileName);
    if (!ot || !st) return 1;
    const ProjectRecord* project = current_project();
    // A stamp counts in whole seconds: an object of the same second as a
    // change of definitions may have been made before it, and is made
    // again.
    if (*ot < *st || *ot <= file.DefsChanged) return 1;
    if (file.Defines.empty() && project && *ot <= project->DefsChanged) return 1;
    if (!isreadable(file.FileName)) {
        frame().error("Can't find file: " + file.FileName);
        return 0;
    }
    if (made_otherwise(file, kind, *ot)) return 1;
    object_time = *ot;
    return std::nullopt;
}

std::uint32_t checked(const ProjectFile& file, std::uint16_t kind) {
    frame().rightstatus(" Checking " + file.FileName);
    std::int64_t object_time = 0;
    std::optional<std::uint32_t> result = object_test(file, kind, object_time);
    std::uint32_t out = 0;
    if (result) {
        out = *result;
    } else if (kind == KIND_C) {
        CScan scan;
        scan.object_time = object_time;
        out = scan_c(file.FileName, scan, 0);
    } else {
        std::set<std::string> visited;
        out = scan_asm(file.FileName, object_time, visited, 0);
    }
    frame().rightstatus("");
    return out;
}

}  // namespace

std::optional<std::int64_t> file_time(const std::string& name) {
    struct stat s;
    if (::stat(name.c_str(), &s) != 0) return std::nullopt;
    return static_cast<std::int64_t>(s.st_mtime);
}

void NoteMadeWith(ProjectFile& file, std::uint16_t kind) {
    const ProjectRecord* project = current_project();
    std::optional<std::string> object = objectname(file.FileName);
    std::optional<std::int64_t> made = object ? file_time(*object) : std::nullopt;
    if (!project || !made) {
        file.MadeWith.clear();
        file.MadeAt = 0;
        return;
    }
    file.MadeWith = SourceOptions(*project, &file, kind);
    file.MadeAt = *made;
}

void RecheckSources(ProjectRecord& project) {
    for (ProjectFile& f : project.Files) {
        if (iscsource(f.FileName))
            f.OutOfDate = coutofdate(f);
        else if (isasmsource(f.FileName))
            f.OutOfDate = asmoutofdate(f);
    }
    frame().filenodes();
}

bool isreadable(const std::string& name) {
    if (!regular_file(name)) return false;
    std::FILE* f = std::fopen(name.c_str(), "rt");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::optional<std::string> objectname(const std::string& source) {
    std::string object = with_extension(source, ".o");
    if (isreadable(object)) return object;
    std::string bare = base_name(object);
    for (const std::string& folder : vy::include_folders(shared.ObjectPath)) {
        std::string candidate = join_path(folder, bare);
        if (isreadable(candidate)) return candidate;
    }
    return std::nullopt;
}

std::uint32_t coutofdate(const ProjectFile& file) { return checked(file, KIND_C); }

std::uint32_t asmoutofdate(const ProjectFile& file) { return checked(file, KIND_ASM); }

std::vector<std::string> cheaders(const std::string& source) {
    CScan scan;
    scan_c(source, scan, 0);
    return scan.found;
}

namespace {

// The includes of the files that walks meet, each file read once: headers
// that include each other in many ways are met again and again.
class IncludeFiles {
public:
    IncludeFiles(bool c, bool any_case) : c_(c), any_case_(any_case) {}
    bool c() const { return c_; }
    // None when the file cannot be read.
    const std::optional<std::vector<Include>>& of(const std::string& file) {
        auto [it, fresh] = files_.try_emplace(file);
        std::vector<std::string> lines;
        if (fresh && read_lines(file, lines)) {
            std::vector<Include>& found = it->second.emplace();
            for (const std::string& line : lines)
                if (std::optional<Include> inc = c_ ? c_include(line) : asm_include(line, any_case_))
                    found.push_back(*inc);
        }
        return it->second;
    }
    // Where an include is found (none: nowhere), each name looked for once.
    const std::optional<std::string>& found(const Include& inc) {
        auto [it, fresh] = found_.try_emplace(inc.name);
        if (fresh)
            if (std::optional<Header> h = find_header(inc)) it->second = h->path;
        return it->second;
    }

private:
    bool c_;
    bool any_case_;  // an assembler keyword in any case (else in lower case only)
    std::map<std::string, std::optional<std::vector<Include>>> files_;
    std::map<std::string, std::optional<std::string>> found_;
};

// Walks the includes of a file along one include path: `visit` gets each
// include with its depth (0 for the file's own) and says whether to go into
// it. An include is entered where the tools find it; a file already on the
// path, or found nowhere, is not entered.
struct Walk {
    explicit Walk(IncludeFiles& included) : files(included) {}
    IncludeFiles& files;
    std::size_t nodes = 0;
    std::vector<std::string> path;
};

template <class Visit>
void walk(const std::string& file, Walk& w, int depth, Visit& visit) {
    if (depth > MAX_DEPTH) return;
    const std::optional<std::vector<Include>>& includes = w.files.of(file);
    if (!includes) return;
    w.path.push_back(file);
    for (const Include& inc : *includes) {
        if (++w.nodes > MAX_NODES) break;
        const std::optional<std::string>& found = w.files.found(inc);
        bool enter = found && std::find(w.path.begin(), w.path.end(), *found) == w.path.end();
        if (visit(inc, depth, enter) && enter) walk(*found, w, depth + 1, visit);
        visit.leave(inc, depth);
    }
    w.path.pop_back();
}

// Builds the tree: C includes nest under their includer, an assembler
// file's nested includes stand beside its own.
struct TreeBuilder {
    bool nest;
    std::vector<std::vector<DependencyNode>*> parents;
    bool operator()(const Include& inc, int depth, bool enter) {
        std::vector<DependencyNode>& siblings = *parents.back();
        siblings.push_back({inc.delimited(), {}});
        if (nest) parents.push_back(&siblings.back().children);
        return true;
    }
    void leave(const Include&, int) {
        if (nest) parents.pop_back();
    }
};

struct ListingWriter {
    std::string& out;
    bool operator()(const Include& inc, int depth, bool enter) {
        out += std::string(static_cast<std::size_t>(depth) + 2, '\t') + inc.name + "\n";
        return true;
    }
    void leave(const Include&, int) {}
};

}  // namespace

std::vector<DependencyNode> DependencyTree(const std::string& name) {
    std::vector<DependencyNode> nodes;
    if (!iscsource(name) && !isasmsource(name)) return nodes;
    IncludeFiles files(iscsource(name), true);
    Walk w(files);
    TreeBuilder builder{files.c(), {&nodes}};
    walk(name, w, 0, builder);
    return nodes;
}

std::string DependencyText() {
    std::string out;
    const ProjectRecord* project = current_project();
    if (!project) return out;
    // The listing takes the assembler keyword in lower case only.
    IncludeFiles c_files(true, false), asm_files(false, false);
    for (const ProjectFile& f : project->Files) {
        out += "\n" + f.FileName + "\n";
        IncludeFiles* files = iscsource(f.FileName) ? &c_files : isasmsource(f.FileName) ? &asm_files : nullptr;
        if (!files) continue;
        Walk w(*files);
        ListingWriter writer{out};
        walk(f.FileName, w, 0, writer);
    }
    return out;
}

}  // namespace vesk
