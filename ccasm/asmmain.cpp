// The command line of ccasm: the option table, the rules between options,
// the guard of the run's files, the error file, and the run over the sources.
#include <new>

#include "ccasm/asm.h"
#include "ccparse/toolkit/toolkit.h"
#include "support/run_guard.h"

namespace ccasm {
namespace {

const char* const TITLE = "68HC11 Macro-Assembler";

// What a command line asks for.
struct CommandLine {
    Options o;
    const char* error_file = nullptr;
    std::vector<std::string> sources;
};

// Reads the options and sources of `argc`/`argv` (the program's name
// first) into `c`, with the rules between the options applied. With a
// `usage_tail` as the program reads it (an unknown option or none at all
// ends the run with the usage); without one the reading stops at an
// unknown option, which is left first among the sources.
void read_command_line(int argc, char** argv, const char* usage_tail, CommandLine& c) {
    int abs = 0, no_branch = 0, cross = 0, formfeed = 0, force_title = 0, fill = 0, listing = 0;
    int label_syntax = 0, old_syntax = 0, pub_equ = 0, keep_locals = 0, all_public = 0, undefined = 0;
    int verbose = 0, no_path = 0, full_debug = 0, line_debug = 0;
    const char *header = nullptr, *listing_name = nullptr, *object = nullptr, *verilog = nullptr;
    vy::OptionList defines(60), includes(60);
    const vy::OptionDescriptor options[] = {
        {"a   absolute assembler", &abs},
        {"b   do not optimize branches", &no_branch},
        {"c   output cross reference", &cross},
        {"d*> define symbol=value", &defines},
        {"+e*  error file name", &c.error_file},
        {"ff  use formfeed in listing", &formfeed},
        {"ft  force title in listing", &force_title},
        {"f#  fill byte value", &fill},
        {"h*  include header", &header},
        {"i*> include path", &includes},
        {"l   output a listing", &listing},
        {"+l*  listing file name", &listing_name},
        {"mi  accept label syntax", &label_syntax},
        {"m   accept old syntax", &old_syntax},
        {"o*  output file name", &object},
        {"pe  all equates public", &pub_equ},
        {"pl  keep local symbols", &keep_locals},
        {"p   all symbols public", &all_public},
        {"u   undefined in listing", &undefined},
        {"v   verbose", &verbose},
        {"<+v*  verilog file name", &verilog},
        {"xp  no path in debug info", &no_path},
        {"xx  include full debug info", &full_debug},
        {"x   include line debug info", &line_debug},
    };
    vy::parse_command_line(argc, argv, TITLE, usage_tail, options);
    c.sources.assign(argv, argv + argc);

    if (full_debug) line_debug = 1;
    if (line_debug) all_public = 0;
    if (label_syntax) old_syntax = 1;
    vy::envpaths(includes, "QVLIB");
    if (cross || listing_name || undefined) listing = 1;
    if (verilog) listing = abs = 1;

    Options& o = c.o;
    o.abs = abs;
    o.no_branch_opt = no_branch;
    o.cross_ref = cross;
    for (const char* d : defines.oldest_first()) o.defines.emplace_back(d ? d : "");
    o.formfeed = formfeed;
    o.force_title = force_title;
    o.fill = fill;
    if (header) o.header = header;
    for (const char* i : includes.oldest_first()) o.include_dirs.emplace_back(i ? i : "");
    o.listing = listing;
    if (listing_name) o.listing_name = listing_name;
    o.label_syntax = label_syntax;
    o.old_syntax = old_syntax;
    if (object) o.object_name = object;
    o.public_equates = pub_equ;
    o.keep_locals = keep_locals;
    o.all_public = all_public;
    o.undefined_at_use = undefined;
    o.verbose = verbose;
    if (verilog) o.verilog_name = verilog;
    o.no_path = no_path;
    o.full_debug = full_debug;
    o.line_debug = line_debug;
}

// The options that name one output for several sources: refused, naming
// the first source (false after the diagnostic).
bool one_source_options(Asm& a, const CommandLine& c) {
    const std::string& first = c.sources.front();
    if (!c.o.object_name.empty() && c.sources.size() > 1) {
        diag_noline(a, first, "only one source file with -o option");
        return false;
    }
    if (!c.o.listing_name.empty() && c.sources.size() > 1) {
        diag_noline(a, first, "only one source file with +l option");
        return false;
    }
    return true;
}

// Notes every file the run reads, then every file it writes: an output
// that is one of the inputs, or another output, is refused before anything
// is written (false after the diagnostic). A run of several sources writes
// the outputs of the first before it assembles the next, and a listing not
// held back is written by every pass: what every source reads (through its
// macros and conditions too) is then learnt first by an assembly that
// writes nothing.
bool guard_files(Asm& a, const CommandLine& c) {
    const Options& o = c.o;
    const std::string& first = c.sources.front();
    for (const std::string& source : c.sources) vy::note_input(source);
    if (c.error_file) {
        // Checked now, written at the end: nothing is written before the
        // inputs are read.
        std::string problem = vy::error_file_problem(c.error_file);
        if (!problem.empty()) {
            diag_noline(a, first, problem);
            return false;
        }
    }
    // The includes that their lines name: an early refusal of what the
    // sources read, before any of them is assembled.
    for (const std::string& file : c.sources) included_files(file, o.include_dirs);
    if (!o.header.empty()) included_files(o.header, o.include_dirs, true);
    if (c.sources.size() > 1 || (o.listing && o.no_branch_opt)) files_read(o, c.sources);

    auto refused = [&](const std::string& source, const std::string& name, const char* what, const std::string& owner) {
        std::string clash = vy::note_output(name, what, owner);
        if (clash.empty()) return false;
        diag_noline(a, source, "can't create " + name + ": " + clash);
        return true;
    };
    for (const std::string& source : c.sources) {
        const std::string object = object_name(o, source);
        const std::string owner = c.sources.size() > 1 ? source : "";
        if (refused(source, object, "object", owner) ||
            (o.listing && refused(source, ccasm::listing_name(o, object), "listing", owner)))
            return false;
    }
    // The verilog file and the error file are one of the run, whatever its
    // sources (each source writes the verilog file anew).
    if (!o.verilog_name.empty() && refused(first, o.verilog_name, "verilog file", "")) return false;
    if (c.error_file && refused(first, c.error_file, "error file", "")) return false;
    return true;
}

// Assembles the sources, their diagnostics into the error file when one
// is named.
int run(Asm& a, const CommandLine& c) {
    a.opt = c.o;
    a.to_error_file = c.error_file != nullptr;
    int status = assemble(a, c.sources);
    if (a.to_error_file) {
        a.to_error_file = false;
        auto failure = [&](const std::string& message) { return noline_line(a, c.sources.front(), message); };
        if (!vy::end_error_file(c.error_file, a.error_file_text, status != 0, failure)) status = 1;
    }
    return status;
}

}  // namespace

int asmmain(int argc, char** argv) {
    vy::ToolStart start("V4.3k", "03 Jan 2002");

    CommandLine c;
    read_command_line(argc, argv, "files", c);
    if (c.sources.empty()) return 0;
    Asm a;
    a.progname = vy::progname();
    if (!one_source_options(a, c) || !guard_files(a, c)) return 1;
    return run(a, c);
}

std::vector<std::string> files_read(const std::vector<std::string>& words) {
    for (const std::string& w : words)
        if (w.starts_with("-help") || w.starts_with("-vers")) return {};
    std::vector<std::string> line = {"ccasm"};
    line.insert(line.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : line) argv.push_back(w.data());
    argv.push_back(nullptr);
    CommandLine c;
    read_command_line(static_cast<int>(line.size()), argv.data(), nullptr, c);
    // An unknown option: the assembler reads nothing.
    for (const std::string& source : c.sources)
        if (source.starts_with("-") || source.starts_with("+")) return {};
    return files_read(c.o, c.sources);
}

}  // namespace ccasm
