// The command line of ccgen, its files, the header of the intermediate
// file, the loop over top-level records and functions, and the endings.
#include <filesystem>
#include <new>

#include "ccgen/ccgen.h"
#include "ccparse/toolkit/toolkit.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/run_guard.h"
#include "support/save_interrupt.h"

namespace ccgen {

namespace {

const char* const TITLE = "68HC11 Code Generator";

// The output and the error file are saved whole at the end of a run that
// keeps them: until then they are written to temporaries beside them, and
// the files of an earlier run stay as they were.
vy::FileSave output_save;
vy::FileSave error_save;

void remove_output(Gen& g) {
    std::erase_if(g.out.held, [](const auto& h) { return !h.first; });
    release_output(g);  // the diagnostics held back
    if (g.out.file && g.out.file != stdout) output_save.abandon();
    g.out.file = nullptr;
    g.out.created = false;
}

// Ends the error file: kept when errors were reported (with a closing
// message), and without them an earlier run's file is removed.
void close_error_file(Gen& g) {
    if (!g.err) return;
    g.err = nullptr;
    vy::end_error_save(error_save, g.errors, [](const std::string& message) { return message + "\n"; });
}

// Closes the files; the output is put in place only when `keep`. The error
// file ends first: an output named as the error file is then the output.
void close_files(Gen& g, bool keep) {
    release_output(g);
    if (g.in.file) std::fclose(g.in.file);
    g.in.file = nullptr;
    close_error_file(g);
    if (!g.out.file) return;
    bool failed = g.out.failed;
    if (!failed) {
        out_flush(g);
        failed = g.out.failed;
    }
    if (g.out.file == stdout)
        failed = std::fflush(stdout) != 0 || failed;
    else if (keep && !failed)
        failed = output_save.finish() != vy::SaveResult::ok;
    else
        output_save.abandon();
    g.out.file = nullptr;
    g.out.created = false;
    if (failed) {
        g.out.failed = true;
        vy::toolstream("can't write!\n");
        g.errors = true;
    }
}

// Closes the files at the end of a run; a run that failed keeps the output
// of an earlier run as it was (the PANIC comment of this one is on the
// error stream too).
void finish_files(Gen& g, int status) { close_files(g, status == 0 && !g.errors); }

}  // namespace

void end_run(Gen& g, int status) {
    finish_files(g, status);
    if (g.out.failed) status = 1;
    vy::remove_save_interrupt();
    vy::toolexit(status);
}

// A block write that did not complete: the partial output is given up.
void write_failed(Gen& g) {
    g.out.failed = true;
    vy::toolstream("can't write!\n");
    remove_output(g);
    g.errors = true;
    if (g.in.file) std::fclose(g.in.file);
    g.in.file = nullptr;
    close_error_file(g);
    vy::remove_save_interrupt();
    vy::toolexit(1);
}

namespace {

// The four header bytes; false when the run cannot go on.
bool read_header(Gen& g) {
    int magic = next_input_byte(g);
    if (magic != MAGIC) {
        generr(g, "bad intermediate file ", g.input_name);
        return false;
    }
    int flags = next_input_byte(g);
    if (flags == IR_EOF || (flags & MODEL_FOREIGN)) {
        generr(g, flags == IR_EOF ? "bad intermediate file " : "bad flags for MC68HC11 target ", g.input_name);
        return false;
    }
    int mode = next_input_byte(g);
    int config = next_input_byte(g);
    if (mode == IR_EOF || config == IR_EOF) {
        generr(g, "bad intermediate file ", g.input_name);
        return false;
    }
    if (!g.errors) {
        g.single_precision = mode & HEADER_SINGLE_FLOATS;
        g.no_promotion = mode & HEADER_NO_WIDENING;
        if (g.no_promotion) apply_char_config(g);
        g.full_debug = mode & HEADER_DEBUG;
        if (g.full_debug) g.opt.line_debug_kind = -1;
        g.line_debug = g.opt.line_debug_kind >= 0;
    }
    if (config != 0) generr(g, "bad parser configuration ", g.input_name);
    return true;
}

int run(Gen& g, int argc, char** argv) {
    int alu = 0, asm_opt = 0, no_bss = 0, check = 0, const_code = 0, full = 0, listing = 0, no_opt = 0;
    int static_model = 0, proc = 0, verbose = 0;
    int line_debug = INT32_MIN;
    const char *error_file = nullptr, *output = nullptr;
    const vy::OptionDescriptor options[] = {
        {"alu   use arithmetic unit", &alu},
        {"a     optimize _asm code", &asm_opt},
        {"bss   do not use bss", &no_bss},
        {"ck    check stack frame", &check},
        {"ct    constants in code", &const_code},
        {"dl#   output line information", &line_debug},
        {"+e*    error file name", &error_file},
        {"f     full source display", &full},
        {"l     output listing", &listing},
        {"no    do not use optimizer", &no_opt},
        {"o*    output file name", &output},
        {"st#   static models", &static_model},
        {"t?    processor type", &proc},
        {"v     verbose", &verbose},
    };
    vy::parse_command_line(argc, argv, TITLE, "file", options);

    Options& o = g.opt;
    o.alu = alu;
    o.asm_opt = asm_opt;
    o.no_bss = no_bss;
    o.check_stack = check;
    o.const_in_code = const_code;
    o.line_debug_kind = line_debug == INT32_MIN ? -1 : line_debug < 0 ? 0 : line_debug;
    o.full_listing = full;
    o.listing = listing;
    o.no_opt = no_opt;
    o.static_model = static_model;
    o.proc_type = proc;
    o.verbose = verbose;
    init_sections(g);
    init_reader(g);
    init_operand(g.zero, CLASS_UCHAR, 0, REG_NONE, 0);
    g.empty_node.leaf = g.empty_node.place = g.zero;

    if (argc < 1) {
        vy::toolwrite("missing input file\n");
        return 1;
    }
    g.input_name = argv[0];
    // Memory that runs out is said of the input.
    vy::set_input_name(g.input_name);
    vy::FileRead opened = vy::FileRead::ok;
    g.in.file = vy::open_input(argv[0], opened);
    if (!g.in.file) {
        std::string why = opened == vy::FileRead::folder ? std::string(": ") + vy::file_read_message(opened) : "";
        vy::toolwrite("can't open input file " + g.input_name + why + "\n");
        return 1;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(argv[0], ec) && std::filesystem::file_size(argv[0], ec) > vy::input_size_limit) {
        vy::toolwrite("file too large: " + g.input_name + "\n");
        return 1;
    }
    // A refusal says why when the name is an input of the run.
    auto refused = [](const char* what, const char* name) {
        std::string clash = vy::input_clash(name);
        vy::toolwrite(std::string("can't create ") + what + name + (clash.empty() ? "" : ": " + clash) + "\n");
    };
    // Nor may one output replace the other.
    for (auto [name, what] : {std::pair{output, "output file"}, std::pair{error_file, "error file"}}) {
        if (!name) continue;
        if (std::string clash = vy::note_output(name, what); !clash.empty()) {
            vy::toolwrite(std::string("can't create ") + what + " " + name + ": " + clash + "\n");
            return 1;
        }
    }
    if (output) {
        if (output_save.begin(output, vy::SaveMode::text) != vy::SaveResult::ok) {
            refused("output file ", output);
            return 1;
        }
        g.out.path = output;
        g.out.file = output_save.stream();
        g.out.created = true;
    } else {
        g.out.file = stdout;
    }
    if (error_file) {
        if (!vy::begin_error_save(error_save, error_file).empty()) {
            refused("error file ", error_file);
            remove_output(g);
            return 1;
        }
        g.err = error_save.stream();
    }

    write_file_head(g);
    if (!read_header(g)) end_run(g, 1);
    select_section(g, OC_TEXT);
    int c = read_ir_records(g, 0);
    while (c != RECORDS_AT_END && c != END_OF_RECORDS) {
        if (c != REC_FUNCTION) genpanic(g, "NO FUNC");
        c = compile_function(g);
    }
    write_file_end(g);
    finish_files(g, 0);
    return g.errors ? 1 : 0;
}

}  // namespace

int code_generator_main(int argc, char** argv) {
    vy::ToolStart start("V4.3k", "03 Jan 2002");
    Gen g;
    int status;
    try {
        status = run(g, argc, argv);
    } catch (...) {
        // an ending from a test's exit hook: the files are closed already
        if (g.in.file) std::fclose(g.in.file);
        output_save.abandon();
        error_save.abandon();
        vy::remove_save_interrupt();
        throw;
    }
    vy::remove_save_interrupt();
    return status;
}

}  // namespace ccgen
