// analyzer: makes the browse file of a C source: runs ccparse -x from beside
// it with the include directories into the output file. A source with
// errors leaves no browse file, and the source or a file it includes is
// never the browse file.
//
//   analyzer [-i dir]... -x -o file.sbr source.c
#include <cstdio>
#include <filesystem>
#include <new>

#include "ccparse/toolkit/toolkit.h"
#include "outside/driver/spawn.h"
#include "outside/posttools/posttool.h"
#include "support/file_save.h"

int main(int argc, char** argv) {
    vy::ToolStart start("V1.0", nullptr, true);
    // A stop goes on to the front end, which leaves the browse file as it was.
    cc11::catch_interrupt();
    std::string dir = cc11::program_directory(argv[0]);
    int debug = 0;
    const char* output = nullptr;
    vy::OptionList includes(60);
    const vy::OptionDescriptor options[] = {
        {"i*> include path", &includes},
        {"x   debug information (always written)", &debug},
        {"o*  output file name", &output},
    };
    vy::parse_command_line(argc, argv, "68HC11 Source Analyzer", "source", options);
    if (argc != 1) return posttool::error(argc ? argv[1] : vy::progname(), "one source file is needed");
    std::string source = argv[0];
    if (!output) return posttool::error(source, "missing output file name");
    // Checked before the older browse file goes: never the source itself.
    vy::note_input(source);
    std::string why;
    if (vy::can_save(output, &why) != vy::SaveResult::ok)
        return posttool::error(source, "can't create " + std::string(output) + ": " + why);
    std::string parser = (std::filesystem::path(dir) / (std::string("ccparse") + cc11::EXE_SUFFIX)).string();
    std::vector<std::string> args{parser, "-x"};
    for (const char* i : includes.oldest_first()) args.push_back(std::string("-i") + (i ? i : ""));
    args.insert(args.end(), {"-o", output, source});
    // A run with errors removes the browse file of an earlier run: ccparse
    // does, which knows the files it read (an included file named as the
    // output is never removed).
    std::fflush(stdout);
    int status = 0;
    if (!cc11::run_program(parser, args, status)) return posttool::error(source, "can't run " + parser);
    if (cc11::interrupted()) return 2;
    return status ? 1 : 0;
}
