// lomar: the linker. Reads a link command file and writes the absolute
// program, and on request a map. An input file named relatively that is
// neither in the current folder nor in a -l folder is looked for beside the
// linker, where the start-up object and the runtime library are delivered.
//
//   lomar [-v] [-s] [-p] [-bsN] [-o program] [-m map] [-e errors] [-l dir]... file.lkf
#include <cstdio>
#include <new>

#include "ccparse/toolkit/toolkit.h"
#include "outside/driver/spawn.h"
#include "outside/lomar/diag.h"
#include "outside/lomar/linker.h"
#include "support/run_guard.h"
#include "support/save_interrupt.h"

namespace {

const char* const TITLE = "68HC11 Linker";

// The bank size of -bs: a power of two, or its log2 up to 16.
bool bank_size_ok(int value) {
    if (value >= 0 && value <= 16) return true;
    return value > 16 && value <= 0x10000 && (value & (value - 1)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A stop is handled once the options are read.
    vy::ToolStart start("V1.0", nullptr, true);
    const std::string own_folder = cc11::program_directory(argc > 0 ? argv[0] : nullptr);
    int verbose = 0, symbols_only = 0, physical = 0, bank_size = 0;
    const char *output = nullptr, *map = nullptr, *errors = nullptr;
    vy::OptionList dirs(60);
    const vy::OptionDescriptor options[] = {
        {"v   verbose", &verbose},
        {"s   output symbols only", &symbols_only},
        {"p   physical addresses in the map", &physical},
        {"bs# bank size", &bank_size},
        {"o*  output file name", &output},
        {"m*  map file name", &map},
        {"e*  error file name", &errors},
        {"l*> library path", &dirs},
    };
    vy::parse_command_line(argc, argv, TITLE, "file.lkf", options);
    if (argc == 0) return 0;
    std::string lkf = argv[0];
    vy::set_input_name(lkf);  // memory that runs out is said of the link file
    lomar::Diagnostics diag(vy::progname());
    std::string why;
    // The link file is what the run works on: no output may replace it.
    vy::note_input(lkf);
    // Nor may one output replace another.
    const std::string program = output ? output : lomar::replace_extension(lkf, ".h11");
    for (auto [name, what] : {std::pair{program.c_str(), "program"}, std::pair{map, "map"}, std::pair{errors, "error file"}}) {
        if (!name) continue;
        if (std::string clash = vy::note_output(name, what); !clash.empty()) {
            diag.error(lkf, 0, "can't write " + std::string(name) + ": " + clash);
            std::fputs(diag.text().c_str(), stderr);
            return 1;
        }
    }
    if (errors) {
        std::string problem = vy::error_file_problem(errors);
        if (!problem.empty()) {
            diag.error(lkf, 0, problem);
            std::fputs(diag.text().c_str(), stderr);
            return 1;
        }
    }
    // A stop leaves the files as they were: what was being written lies in
    // a temporary until it is whole, and goes.
    vy::install_save_interrupt();

    lomar::LinkOptions opt;
    opt.verbose = verbose;
    opt.symbols_only = symbols_only;
    opt.map = map != nullptr;
    opt.physical_map = physical;
    for (const char* d : dirs.oldest_first()) opt.library_dirs.emplace_back(d ? d : "");
    opt.library_dirs.push_back(own_folder);

    if (argc > 1) diag.error(lkf, 0, "only one link command file");
    if (!bank_size_ok(bank_size)) diag.error(lkf, 0, "bad bank size " + std::to_string(bank_size));
    std::vector<uint8_t> text;
    std::string error;
    lomar::LinkScript script;
    if (!diag.count()) {
        if (vy::FileRead read = vy::read_whole(lkf, text); read != vy::FileRead::ok)
            diag.error(lkf, 0, lomar::read_refusal(read, lkf));
        else
            lomar::parse_link_script(lkf, std::string(text.begin(), text.end()), script, diag);
    }
    lomar::LinkResult result;
    if (!diag.count()) result = lomar::link(script, opt, diag);
    // Every input is read now: no output may replace one (the error file
    // neither, which goes for want of errors). Nothing is written before
    // all are known to be free.
    for (const std::string& out : {program, std::string(map ? map : ""), std::string(errors ? errors : "")}) {
        std::string clash = out.empty() || diag.count() ? "" : vy::input_clash(out);
        if (!clash.empty()) diag.error(lkf, 0, "can't write " + out + ": " + clash);
    }
    if (verbose) std::fputs(result.verbose.c_str(), stdout);
    // The map first: a map that cannot be written leaves the program as it
    // was (older than its objects, so that it is linked again).
    if (!diag.count() && map) {
        std::vector<uint8_t> bytes(result.map.begin(), result.map.end());
        if (!lomar::write_file(map, bytes, &why)) diag.error(map, 0, "can't write " + std::string(map) + ": " + why);
    }
    if (!diag.count() && !lomar::write_file(program, result.program, &why))
        diag.error(program, 0, "can't write " + program + ": " + why);
    int status = diag.count() ? 1 : 0;
    if (!errors) {
        std::fputs(diag.text().c_str(), stderr);
    } else {
        auto failure = [&](const std::string& message) {
            lomar::Diagnostics line(vy::progname());
            line.error(lkf, 0, message);
            return line.text();
        };
        if (!vy::end_error_file(errors, diag.text(), status != 0, failure)) status = 1;
    }
    return status;
}
