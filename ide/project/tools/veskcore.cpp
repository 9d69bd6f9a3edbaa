// veskcore: the environment's project layer without windows. Messages that
// the environment shows in boxes are printed as "Error: " or "Warning: "
// lines.
//
//   veskcore opt FILE [TEXT]   an option-description file in chain order
//                              (TESK.OPT in its own form); TEXT marks options
//   veskcore opt DIR           the start-up load of the option files in DIR
//   veskcore defs FILE         the tool definitions and library tables
//   veskcore prj FILE [OUT]    the records of a project file; with OUT they
//                              are saved there again
//   veskcore cmdline build|make|link|compile PRJ [FILE]
//                              the plan of a run: questions (answered Yes),
//                              steps with their command lines, messages
//   veskcore ood PRJ           each file's out-of-date mark, its object and
//                              the C headers the test looks at
//   veskcore deps PRJ          each file's dependency tree, then the ".dep" text
//   veskcore browse SOURCE     the browse data of a C source as the project
//                              tree's browse nodes show it: its Functions
//                              with their locals (parameters left out),
//                              then its Variables
//   veskcore errparse FILE     the diagnostic lines of FILE as the error
//                              window reads them, with the span they select
//                              on the line they name (tab width 8), or the
//                              warning for a file it cannot show
//
// A FILE or PRJ that is a folder, or that cannot be read, is said so
// ("Error: NAME is a folder", "Error: can't read NAME: why") and the status
// is 1.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ide/project/browse.h"
#include "ide/project/build_plan.h"
#include "ide/project/error_line.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/option_files.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project_file.h"
#include "ide/project/project_text.h"
#include "ide/project/text_lines.h"
#include "ide/project/tool_definitions.h"
#include "ide/project/tree_layout.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/save_interrupt.h"

namespace {

const char* const USAGE =
    "usage: veskcore opt FILE [TEXT] | opt DIR | defs FILE | prj FILE [OUT]\n"
    "       veskcore cmdline build|make|link|compile PRJ [FILE] | ood PRJ | deps PRJ | errparse FILE\n"
    "       veskcore browse SOURCE\n";

std::string base_upper(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}


bool is_folder(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_directory(name, ec);
}

// An input that cannot be read is said so: a folder (as every tool learns
// it, from the shared opening of an input), or a file that does not open;
// false then.
bool readable_input(const std::string& name) {
    vy::FileRead result = vy::FileRead::ok;
    std::FILE* f = vy::open_input(name, result);
    if (f) {
        std::fclose(f);
        return true;
    }
    if (result == vy::FileRead::folder)
        std::printf("Error: %s is a folder\n", name.c_str());
    else
        std::printf("Error: can't read %s: %s\n", name.c_str(), vy::error_reason(errno).c_str());
    return false;
}

int options(int argc, char** argv) {
    std::string file = argv[2];
    std::error_code ec;
    // A folder alone is the start-up load there; with a TEXT it names no file.
    if (argc == 3 && is_folder(file)) {
        std::filesystem::current_path(file, ec);
        if (!vesk::LoadOptionFiles()) return 1;
        std::printf("ASM11.OPT\n%sCOMP11.OPT\n%sTESK.OPT\n%s", vesk::OptionSetText(vesk::AsmOptions).c_str(),
                    vesk::OptionSetText(vesk::CompOptions).c_str(), vesk::OptionSetText(vesk::TeskOptions).c_str());
        return 0;
    }
    if (!readable_input(file)) return 1;
    vesk::OptionSet set;
    bool tesk = base_upper(file) == "TESK.OPT";
    if (!(tesk ? vesk::LoadToolOptionFile(set, file) : vesk::LoadOptionFile(set, file))) {
        std::printf("Error: can't read %s\n", file.c_str());
        return 1;
    }
    if (argc > 3) vesk::MarkOptions(argv[3], set, 0);
    std::fputs(vesk::OptionSetText(set).c_str(), stdout);
    return 0;
}

int definitions(const std::string& file) {
    if (!readable_input(file)) return 1;
    if (!vesk::ReadToolDefinitions(vesk::AbsolutePath(file))) return 1;
    std::fputs(vesk::DefinitionsText().c_str(), stdout);
    return 0;
}

int project(int argc, char** argv) {
    if (!readable_input(argv[2])) return 1;
    std::string out = argc > 3 ? vesk::AbsolutePath(argv[3]) : "";
    vesk::ProjectRecord* p = vesk::LoadProject(vesk::AbsolutePath(argv[2]));
    std::fputs(vesk::ProjectText(*p).c_str(), stdout);
    int status = 0;
    if (!out.empty() && !vesk::SaveProject(out)) status = 1;
    vesk::FreeProject(p);
    return status;
}

// A project file that can be read, loaded; null (said) when it cannot.
vesk::ProjectRecord* load(const char* path) {
    return readable_input(path) ? vesk::LoadProject(vesk::AbsolutePath(path)) : nullptr;
}

int plan(int argc, char** argv) {
    std::string what = argv[2];
    if (what != "build" && what != "make" && what != "link" && what != "compile") return 2;
    if ((what == "compile") != (argc == 5)) return 2;
    std::string file = argc == 5 ? argv[4] : "";
    vesk::ProjectRecord* p = load(argv[3]);
    if (!p) return 1;
    vesk::BuildPlan plan = what == "link" ? vesk::PlanLink()
                           : what == "compile" ? vesk::PlanCompile(file)
                                               : vesk::PlanBuild(what == "build");
    std::fputs(vesk::PlanText(plan).c_str(), stdout);
    vesk::FreeProject(p);
    return 0;
}

int outofdate(const char* path) {
    vesk::ProjectRecord* p = load(path);
    if (!p) return 1;
    for (const vesk::ProjectFile& f : p->Files) {
        std::optional<std::string> object = vesk::objectname(f.FileName);
        std::printf("%s: exists %u, out of date %u, object %s\n", f.FileName.c_str(), f.Exists, f.OutOfDate,
                    object ? object->c_str() : "(none)");
        if (vesk::iscsource(f.FileName))
            for (const std::string& h : vesk::cheaders(f.FileName)) std::printf("  header %s\n", h.c_str());
    }
    vesk::FreeProject(p);
    return 0;
}

void print_tree(const std::vector<vesk::DependencyNode>& nodes, int depth) {
    for (const vesk::DependencyNode& n : nodes) {
        std::printf("%*s%s\n", 2 * depth, "", n.text.c_str());
        print_tree(n.children, depth + 1);
    }
}

int dependencies(const char* path) {
    vesk::ProjectRecord* p = load(path);
    if (!p) return 1;
    for (const vesk::ProjectFile& f : p->Files) {
        std::printf("%s\n", f.FileName.c_str());
        print_tree(vesk::DependencyTree(f.FileName), 1);
    }
    std::printf("--- .dep\n%s", vesk::DependencyText().c_str());
    vesk::FreeProject(p);
    return 0;
}

int browse(const char* source) {
    if (!readable_input(source)) return 1;
    vesk::ProjectFile file;
    file.FileName = source;
    file.Kind = vesk::filekind(source);
    int result = vesk::BuildBrowseData(file);
    if (result != 0) {
        std::printf("no browse data (%d)\n", result);
        return 1;
    }
    // The rows the project tree shows below the file, two blanks a level.
    for (const vesk::TreeRow& row : vesk::BrowseRows(file, true, 0))
        std::printf("%s%s\n", std::string(2 * row.level, ' ').c_str(), row.label.c_str());
    return 0;
}

// A file that diagnostics name: read once, however many name it, keeping
// its line count and only the lines they show.
struct NamedFile {
    bool readable = false;
    std::int32_t count = 0;
    std::unordered_map<std::int32_t, std::string> lines;  // by number, from 1
};

int errors(const char* path) {
    std::vector<std::string> lines;
    if (!readable_input(path)) return 1;
    if (!vesk::read_lines(path, lines)) {
        std::printf("Error: can't read %s\n", path);
        return 1;
    }
    std::vector<std::optional<vesk::ErrorLine>> diagnostics;
    std::unordered_map<std::string, NamedFile> files;
    for (const std::string& line : lines) {
        if (!vesk::IsErrorLine(line)) continue;
        std::optional<vesk::ErrorLine> e = vesk::ParseErrorLine(line);
        if (e && !e->file.empty()) {
            // The line named, or line 1 when it lies beyond the end.
            NamedFile& f = files[e->file];
            f.lines.try_emplace(e->line);
            f.lines.try_emplace(1);
        }
        diagnostics.push_back(std::move(e));
    }
    for (auto& [name, f] : files) {
        // A file that cannot be read (missing, or no regular file) is one
        // the window cannot show.
        std::vector<std::string> source;
        f.readable = vesk::read_lines(name, source);
        f.count = static_cast<std::int32_t>(source.size());
        for (auto& [number, text] : f.lines)
            if (number >= 1 && number <= f.count) text = std::move(source[static_cast<std::size_t>(number - 1)]);
    }
    for (const std::optional<vesk::ErrorLine>& e : diagnostics) {
        if (!e) {
            std::printf("(no file)\n");
            continue;
        }
        std::printf("program %s file %s line %d", e->program.c_str(), e->file.c_str(), e->line);
        if (e->has_column) std::printf(" column %d length %d", e->column, e->length);
        const NamedFile* f = e->file.empty() ? nullptr : &files.at(e->file);
        bool shown = f && f->readable;
        if (shown && f->count > 0) {
            std::int32_t n = vesk::target_line(*e, f->count);
            vesk::DisplaySpan span = vesk::ErrorSpan(*e, f->lines.at(n), 8);
            std::printf(" selects line %d columns %d-%d", n, span.start, span.end);
        }
        std::printf("\n");
        if (!shown && !e->file.empty()) std::printf("Warning: Can't Locate File: %s\n", e->file.c_str());
    }
    return 0;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    int status = 2;
    if (command == "opt" && argc >= 3 && argc <= 4)
        status = options(argc, argv);
    else if (command == "defs" && argc == 3)
        status = definitions(argv[2]);
    else if (command == "prj" && argc >= 3 && argc <= 4)
        status = project(argc, argv);
    else if (command == "cmdline" && argc >= 4 && argc <= 5)
        status = plan(argc, argv);
    else if (command == "ood" && argc == 3)
        status = outofdate(argv[2]);
    else if (command == "deps" && argc == 3)
        status = dependencies(argv[2]);
    else if (command == "browse" && argc == 3)
        status = browse(argv[2]);
    else if (command == "errparse" && argc == 3)
        status = errors(argv[2]);
    if (status == 2) std::fputs(USAGE, stderr);
    return status;
}

}  // namespace

// Memory that runs out is said as the environment says it, never an abort.
int main(int argc, char** argv) {
    vy::install_save_interrupt();
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::printf("Error: out of memory\n");
    }
    std::fflush(stdout);
    return status;
}
