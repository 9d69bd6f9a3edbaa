// projectbench [FILES...]: saving and loading a project file of many files
// (1,000, 4,000, 16,000 and 64,000 by default) in a scratch folder of the temporary
// directory. Prints seconds and microseconds per file for each: flat figures
// mean the work stays linear in the file's size. The Windows build reads
// through the system's profile functions; run it under Wine to measure them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ide/project/project.h"
#include "ide/project/project_file.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A project of `count` C sources, each with its own definitions and group,
// as a large project made in the environment holds them.
vesk::ProjectRecord* large_project(int count) {
    vesk::ProjectRecord* p = vesk::NewProjectRecord();
    p->Name = "bench";
    p->Compiler.Cmd = "cc11 -x";
    p->Defines = {"DEBUG", "MODEL=2"};
    for (int i = 1; i <= count; ++i) {
        vesk::ProjectFile& f = p->Files.emplace_back();
        f.FileName = "src\\module" + std::to_string(i) + ".c";
        f.Kind = vesk::KIND_C;
        f.DefsChanged = 1700000000u + static_cast<std::uint32_t>(i);
        f.Defines = {"UNIT=" + std::to_string(i)};
        f.Group = "group" + std::to_string(i % 10);
    }
    p->FileCount = count;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 4000, 16000, 64000};

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "projectbench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    std::printf("%8s %10s %10s %12s %12s %14s\n", "files", "bytes", "save s", "save us/file", "load s",
                "load us/file");
    for (int count : counts) {
        if (count < 1) continue;
        // A file of its own: the platform's functions keep the last file they
        // read while its time stays the same.
        std::string file = (dir / ("bench" + std::to_string(count) + ".prj")).string();
        vesk::ProjectRecord* p = large_project(count);
        vesk::set_current_project(p);
        auto start = std::chrono::steady_clock::now();
        bool saved = vesk::SaveProject(file);
        double save = seconds_since(start);
        if (!saved) return 1;

        // Loaded as a project saved a while ago: Wine's profile functions
        // read a file changed in the last two seconds again at every call.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
        start = std::chrono::steady_clock::now();
        vesk::ProjectRecord* q = vesk::LoadProject(file);
        double load = seconds_since(start);
        if (q->Files.size() != static_cast<std::size_t>(count)) {
            std::fprintf(stderr, "projectbench: %zu files loaded of %d\n", q->Files.size(), count);
            return 1;
        }
        std::printf("%8d %10ju %10.3f %12.1f %12.3f %14.1f\n", count,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(file)), save, save * 1e6 / count, load,
                    load * 1e6 / count);
        std::fflush(stdout);
        vesk::set_current_project(nullptr);
        vesk::FreeProject(p);
        vesk::FreeProject(q);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
