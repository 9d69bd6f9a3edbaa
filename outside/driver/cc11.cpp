// cc11: the compile command. Runs the passes beside it on each source in
// turn, and links the objects into a program when asked.
//
//   C source (.c):   ccparse -> ccgen -> ccopt -> ccasm -> object (.o)
//   other sources:   ccasm -> object
//   -link:           start-up code, the objects (and .o and library files
//                    given), the runtime library when it is there -> lomar
//
// The runtime library rt11.lib lies beside the driver. Where the build
// could not make it (a tree of programs built for another system), the
// driver makes it at its first link from the sources in rt11/ beside it:
// ccasm on each, then the library, written beside the driver, or for this
// link only where that directory cannot be written.
//
// ccopt runs when it is beside the driver and -no is not given; without it
// ccgen writes plain instructions (-no). Options reach the pass they belong
// to; +p, +g, +o, +a and +l pass one option on to ccparse, ccgen, ccopt,
// ccasm and lomar. The first pass that fails ends the run with its status;
// the intermediate files of a source (.ir, .gs, .os beside its object) are
// removed unless -k is given.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>

#include "ccasm/asm.h"
#include "ccparse/toolkit/toolkit.h"
#include "outside/driver/spawn.h"
#include "outside/lomar/diag.h"
#include "outside/lomar/library.h"
#include "support/file_read.h"
#include "support/include_search.h"
#include "support/run_guard.h"

namespace {

const char* const TITLE = "68HC11 C Compiler";

// Files that the driver reads beside itself.
const char* const MACRO_FILE = "macro.h11";
const char* const STARTUP_SOURCE = "start11.s";
const char* const LINK_HEADER = "cc11.lkf";
const char* const RUNTIME_LIBRARY = "rt11.lib";
const char* const RUNTIME_SOURCES = "rt11";

struct Options {
    std::vector<std::string> parse, gen, opt, assemble, link;  // options of each pass
    std::vector<std::string> defines, includes;
    bool debug = false, keep = false, no_opt = false, verbose = false, do_link = false;
    std::string output;
};

enum class Kind { C, ASSEMBLY, OBJECT };

Kind kind_of(const std::string& name) {
    std::string ext;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find_first_of("/\\", dot) == std::string::npos) ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".c") return Kind::C;
    if (ext == ".o" || ext == ".lib") return Kind::OBJECT;
    return Kind::ASSEMBLY;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A file that a pass writes, and what it is to the run.
struct Output {
    std::string name;
    std::string role;    // "object", "intermediate file", "listing", ...
    std::string owner;   // the source it is of, in a run of several
};

// The options of the passes that name a file the pass writes, as the
// pass's own option table reads them: the rest of the word, or the next
// word when the rest is empty, is the name.
struct OutputOption {
    const char* pass;
    const char* option;
    const char* role;
};
constexpr OutputOption output_options[] = {
    {"ccparse", "+e", "error file"},
    {"ccgen", "+e", "error file"},
    {"ccasm", "+e", "error file"},
    {"ccasm", "+l", "listing"},
    {"ccasm", "+v", "verilog file"},
    {"lomar", "-m", "map"},
    {"lomar", "-e", "error file"},
};
// The words of ccasm that make a listing named after the object when +l
// names none (the verilog file comes with one too).
constexpr const char* listing_words[] = {"-l", "-c", "-u"};

// The values of the option `option` among `words` (the options passed on
// to a pass), as the pass reads them: the rest of the word, or the next
// word when the rest is empty.
std::vector<std::string> option_values(const std::vector<std::string>& words, const std::string& option) {
    std::vector<std::string> values;
    for (size_t w = 0; w < words.size(); ++w) {
        if (!words[w].starts_with(option)) continue;
        std::string value = words[w].substr(option.size());
        if (value.empty() && w + 1 < words.size()) value = words[++w];
        values.push_back(value);
    }
    return values;
}

// The files that `pass`, run with `words` (the options passed on to it),
// writes besides its output.
std::vector<Output> option_outputs(const char* pass, const std::vector<std::string>& words, const std::string& object) {
    std::vector<Output> outputs;
    bool listing = false, named_listing = false;
    for (const OutputOption& o : output_options) {
        if (std::string(o.pass) != pass) continue;
        for (std::string& name : option_values(words, o.option)) {
            if (!name.empty()) outputs.push_back({name, o.role});
            named_listing = named_listing || std::string(o.role) == "listing";
            listing = listing || std::string(o.role) == "verilog file";
        }
    }
    for (const std::string& word : words)
        for (const char* flag : listing_words) listing = listing || (std::string(pass) == "ccasm" && word == flag);
    if (listing && !named_listing) outputs.push_back({lomar::replace_extension(object, ".ls"), "listing"});
    return outputs;
}

class Driver {
public:
    Driver(std::string dir, Options opt) : dir_(std::move(dir)), opt_(std::move(opt)) {}

    int run(const std::vector<std::string>& files) {
        std::vector<std::string> sources;
        for (const std::string& f : files) {
            if (kind_of(f) != Kind::OBJECT) sources.push_back(f);
            else if (!opt_.do_link) return fail(f, "object files and libraries are only linked (-link)");
            if (opt_.do_link && f.find('"') != std::string::npos) return fail(f, "a file name with '\"' cannot be linked");
        }
        if (!opt_.output.empty() && !opt_.do_link && sources.size() > 1)
            return fail(files[0], "only one source file with -o option");
        // What the run reads: the files named, the driver's own files beside
        // it, and what each source includes, found as its passes find it.
        // Every file of the run is known before the first pass writes one:
        // no output may replace what the run reads, nor another output.
        for (const std::string& f : files) vy::note_input(f);
        for (const char* own : {MACRO_FILE, STARTUP_SOURCE, LINK_HEADER, RUNTIME_LIBRARY}) vy::note_input(beside(own));
        program_ = opt_.output.empty() ? lomar::replace_extension(files[0], ".h11") : opt_.output;
        std::vector<Output>& writes = writes_;
        for (const std::string& src : sources) {
            first_at_.push_back(writes.size());
            std::vector<Output> more = source_outputs(src, sources.size() > 1);
            // The assembler's outputs begin with the object.
            size_t object = 0;
            while (more[object].role != "object") ++object;
            assembled_at_.push_back(writes.size() + object);
            writes.insert(writes.end(), more.begin(), more.end());
        }
        link_at_ = writes.size();
        if (opt_.do_link) {
            std::vector<Output> more = link_outputs();
            writes.insert(writes.end(), more.begin(), more.end());
        }
        // A file the run reads could be an output only when it is there
        // already: the sources are looked into only then, and those after
        // the first, whose includes an earlier source's output could stand
        // in front of.
        bool any_there = false;
        for (const Output& w : writes) any_there = any_there || exists(w.name);
        found_.resize(sources.size());
        for (size_t s = 0; s < sources.size(); ++s)
            if (any_there || s > 0)
                if (int status = note_included(sources[s], s)) return status;
        if (int status = note_outputs(files[0], writes)) return status;
        for (size_t s = 1; s < sources.size(); ++s)
            if (int status = refuse_shadows(sources[s], s)) return status;

        std::vector<std::string> objects;  // in the order of the command line
        size_t source = 0;
        for (const std::string& f : files) {
            if (kind_of(f) == Kind::OBJECT) {
                objects.push_back(f);
                continue;
            }
            std::string object = object_of(f);
            if (int status = compile(f, object, assembled_at_[source++])) return status;
            objects.push_back(object);
        }
        if (opt_.do_link) return link(files[0], objects);
        return 0;
    }

private:
    std::string dir_;
    Options opt_;
    std::string program_;
    std::vector<Output> writes_;        // every file the run writes, in the order written
    std::vector<size_t> assembled_at_;  // where in writes_ each source's assembler begins
    std::vector<size_t> first_at_;      // where in writes_ each source's outputs begin
    // What each source's passes were found to read, with the folders they
    // searched: the front end's headers, the assembler's includes.
    struct Found {
        std::vector<std::string> headers, assembled;
    };
    std::vector<Found> found_;
    size_t link_at_ = 0;                // where the link's outputs begin

    std::string beside(const std::string& name) const {
        return (std::filesystem::path(dir_) / name).string();
    }

    int fail(const std::string& file, const std::string& message) {
        lomar::Diagnostics d(vy::progname());
        d.error(file, 0, message);
        std::fputs(d.text().c_str(), stderr);
        return 1;
    }

    bool have(const char* pass) const { return exists(beside(std::string(pass) + cc11::EXE_SUFFIX)); }

    // Runs one pass; its status, or 1 after a message when it cannot run.
    // With `output`, the pass's standard output is kept there.
    int pass(const std::string& file, const char* program, std::vector<std::string> args,
             std::string* output = nullptr) {
        if (cc11::interrupted()) return 2;
        std::string path = beside(std::string(program) + cc11::EXE_SUFFIX);
        args.insert(args.begin(), path);
        if (opt_.verbose) std::printf("%s\n", cc11::command_text(args).c_str());
        std::fflush(stdout);
        std::fflush(stderr);
        int status = 0;
        if (!cc11::run_program(path, args, status, output)) return fail(file, std::string("can't run ") + path);
        if (cc11::interrupted()) return 2;
        return status;
    }

    // Files the run made and gives up; never an input.
    void remove_all(const std::vector<std::string>& files) const {
        if (opt_.keep) return;
        for (const std::string& f : files) vy::removefile(f.c_str());
    }

    static void append(std::vector<std::string>& args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
    }

    // The object of a source.
    std::string object_of(const std::string& src) const {
        return !opt_.output.empty() && !opt_.do_link ? opt_.output : lomar::replace_extension(src, ".o");
    }

    // The files the passes of `src` write, its intermediate files (that
    // later passes read) and its object first; `several`: a run of more
    // than one source, whose outputs say which source they are of.
    std::vector<Output> source_outputs(const std::string& src, bool several) const {
        const std::string object = object_of(src);
        std::vector<Output> writes;
        auto add = [&](std::vector<Output> more) { writes.insert(writes.end(), more.begin(), more.end()); };
        if (kind_of(src) == Kind::C) {
            writes.push_back({lomar::replace_extension(object, ".ir"), "intermediate file"});
            add(option_outputs("ccparse", opt_.parse, object));
            writes.push_back({lomar::replace_extension(object, ".gs"), "intermediate file"});
            add(option_outputs("ccgen", opt_.gen, object));
            if (runs_optimiser(src)) writes.push_back({lomar::replace_extension(object, ".os"), "intermediate file"});
        }
        writes.push_back({object, "object"});
        add(option_outputs("ccasm", opt_.assemble, object));
        if (several)
            for (Output& w : writes) w.owner = src;
        return writes;
    }

    bool runs_optimiser(const std::string& src) const { return kind_of(src) == Kind::C && !opt_.no_opt && have("ccopt"); }

    // The files the link writes: its own files, the program, what its
    // options name, and the runtime library it makes when there is none.
    std::vector<Output> link_outputs() const {
        std::vector<Output> outputs = {{lomar::replace_extension(program_, ".st~"), "start-up object"},
                                       {lomar::replace_extension(program_, ".lk~"), "link command file"},
                                       {program_, "program"}};
        for (Output& o : option_outputs("lomar", opt_.link, program_)) outputs.push_back(std::move(o));
        if (!exists(beside(RUNTIME_LIBRARY)))
            outputs.push_back({lomar::replace_extension(program_, ".rl~"), "runtime library"});
        return outputs;
    }

    // Notes every file the run writes; the first that is a file the run
    // reads or another of its outputs is refused, naming both (0: none).
    // The error files of the passes may be one: only the pass that fails,
    // the last of the run, leaves one. The assembler's verilog file is
    // written anew for each source, as the assembler does with several.
    int note_outputs(const std::string& first, const std::vector<Output>& writes) {
        std::vector<const Output*> of_the_run;
        for (const Output& w : writes) {
            if (w.role == "error file" || w.role == "verilog file") {
                bool again = false;
                for (const Output* e : of_the_run) again = again || (e->role == w.role && vy::same_file(e->name, w.name));
                if (again) continue;
                of_the_run.push_back(&w);
            }
            if (std::string clash = vy::note_output(w.name, w.role, w.owner); !clash.empty())
                return fail(w.owner.empty() ? first : w.owner, "can't create " + w.name + ": " + clash);
        }
        return 0;
    }

    // The front end's options for a source.
    std::vector<std::string> parse_options() const {
        std::vector<std::string> args = opt_.parse;
        for (const std::string& d : opt_.defines) args.push_back("-d" + d);
        for (const std::string& i : opt_.includes) args.push_back("-i" + i);
        if (opt_.debug) args.push_back("-x");
        return args;
    }

    // The include folders of the assembler, as it is run: the -i options
    // passed on to it, the driver's folder, then those of QVLIB.
    std::vector<std::string> assembler_folders() const {
        std::vector<std::string> folders = option_values(opt_.assemble, "-i");
        folders.push_back(dir_);
        vy::OptionList env(60);
        vy::envpaths(env, "QVLIB");
        for (const char* f : env.oldest_first()) folders.emplace_back(f ? f : "");
        return folders;
    }

    // The options of a pass without its error file: a run made only to
    // learn what a source reads writes no error file.
    static std::vector<std::string> without_error_file(const std::vector<std::string>& words) {
        std::vector<std::string> kept;
        for (size_t w = 0; w < words.size(); ++w) {
            if (words[w].starts_with("+e")) {
                if (words[w] == "+e") ++w;
                continue;
            }
            kept.push_back(words[w]);
        }
        return kept;
    }

    // The assembler's command line (without the program) for `input`.
    std::vector<std::string> assembler_words(const std::string& input, const std::string& object, bool debug) const {
        std::vector<std::string> args = opt_.assemble;
        args.push_back("-i" + dir_);
        if (debug) args.push_back("-x");
        args.insert(args.end(), {"-o", object, input});
        return args;
    }

    // Notes the files that the passes of `src`, the `index`-th source,
    // read: the headers the front end opens, as its dependency line names
    // them (with the folder it found them in), and the files the assembler
    // opens, as its own macros, conditions and search reach them. The
    // include lines of the sources and headers, read as they stand, are an
    // early refusal besides.
    int note_included(const std::string& src, size_t index) {
        std::vector<std::string> read = {src};
        const bool c_source = kind_of(src) == Kind::C;
        if (c_source) {
            std::vector<std::string> args;
            for (const std::string& word : without_error_file(parse_options()))
                if (word != "-xp") args.push_back(word);   // the names as opened, not their base names
            args.insert(args.end(), {"-md", src});
            std::string line;
            if (int status = pass(src, "ccparse", args, &line)) return status;
            std::string name;
            for (char c : line + " ") {
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    name += c;
                    continue;
                }
                if (!name.empty() && name != "\\") {
                    vy::note_input(name);
                    read.push_back(name);
                    if (name != src) found_[index].headers.push_back(name);
                }
                name.clear();
            }
        }
        const std::vector<std::string> folders = assembler_folders();
        for (const std::string& header : option_values(opt_.assemble, "-h")) ccasm::included_files(header, folders, true);
        for (const std::string& file : read) ccasm::included_files(file, folders);
        if (!c_source) {
            found_[index].assembled = ccasm::files_read(assembler_words(src, object_of(src), opt_.debug));
            return 0;
        }
        // The assembly of a C source is there only once its passes ran. An
        // output written before it is assembled that is there already could
        // be what it reads: the assembly is then made beforehand, in a
        // folder of the driver's own. (What comes after is checked as the
        // source is assembled.)
        for (size_t w = 0; w < assembled_at_[index]; ++w)
            if (exists(writes_[w].name)) return note_assembly_of(src);
        return 0;
    }

    // The folders the front end searches for a header, as it is run: the
    // -i options passed on to it, then those of its variable (QVPARSE).
    std::vector<std::string> header_folders() const {
        std::vector<std::string> folders = option_values(parse_options(), "-i");
        vy::OptionList env(60);
        vy::envpaths(env, "QVPARSE");
        for (const char* f : env.oldest_first()) folders.emplace_back(f ? f : "");
        return folders;
    }

    // Refuses an output of a source before the `index`-th that this
    // source's include search, through `folders`, would come to ahead of
    // `path`, the file it finds now: it would read the output instead. (An
    // error file is left only by the pass that fails, which ends the run.)
    int refuse_shadow(const std::string& src, size_t index, const std::string& path,
                      const std::vector<std::string>& folders) {
        // The name as the source wrote it: what follows the folder it was
        // found in (none: it was found as it stands, with nothing ahead).
        for (size_t f = 0; f < folders.size(); ++f) {
            const std::string prefix = vy::include_path_name(folders[f], "");
            if (!path.starts_with(prefix) || path.size() == prefix.size()) continue;
            const std::string name = path.substr(prefix.size());
            std::vector<std::string> ahead = {name};
            for (size_t g = 0; g < f; ++g) ahead.push_back(vy::include_path_name(folders[g], name));
            for (const std::string& candidate : ahead) {
                if (vy::same_file(candidate, path)) continue;
                for (size_t w = 0; w < first_at_[index]; ++w)
                    if (writes_[w].role != "error file" && vy::same_file(candidate, writes_[w].name))
                        return fail(writes_[w].owner.empty() ? src : writes_[w].owner,
                                    "can't create " + writes_[w].name + ": " + src + " would read it in place of " +
                                        path);
            }
            return 0;
        }
        return 0;
    }

    int refuse_shadows(const std::string& src, size_t index) {
        const std::vector<std::string> headers = header_folders(), assembled = assembler_folders();
        for (const std::string& path : found_[index].headers)
            if (int status = refuse_shadow(src, index, path, headers)) return status;
        for (const std::string& path : found_[index].assembled)
            if (path != src)
                if (int status = refuse_shadow(src, index, path, assembled)) return status;
        return 0;
    }

    // Makes the assembly of the C source `src` in a folder of its own and
    // notes what assembling it opens.
    int note_assembly_of(const std::string& src) {
        std::error_code ec;
        std::filesystem::path work;
        std::random_device random;
        for (int attempt = 0; attempt < 100 && work.empty(); ++attempt) {
            std::filesystem::path p = std::filesystem::temp_directory_path(ec) / ("cc11-" + std::to_string(random()));
            if (!ec && std::filesystem::create_directory(p, ec)) work = p;
        }
        if (work.empty()) return fail(src, "can't create a temporary folder: " + ec.message());
        const std::string ir = (work / "source.ir").string(), generated = (work / "source.gs").string();
        std::vector<std::string> args = without_error_file(parse_options());
        args.insert(args.end(), {"-o", ir, src});
        int status = pass(src, "ccparse", args);
        if (!status && !have("ccgen")) status = fail(src, "can't find " + beside(std::string("ccgen") + cc11::EXE_SUFFIX));
        if (!status) {
            args = without_error_file(opt_.gen);
            if (!runs_optimiser(src)) args.push_back("-no");
            args.insert(args.end(), {"-o", generated, ir});
            status = pass(src, "ccgen", args);
        }
        if (!status) {
            ccasm::files_read(assembler_words(generated, (work / "source.o").string(), false));
            vy::forget_input(generated);
        }
        std::filesystem::remove_all(work, ec);
        return status;
    }

    // Learns what the assembler, run with `words`, opens, before it runs:
    // no output the run writes from `from` on may be one of those files
    // (1 after the message naming it). `made`: the assembly is a file of
    // the run's own, removed after, and so no input to hold.
    int note_assembled(const std::string& src, const std::vector<std::string>& words, size_t from,
                       const std::string& made = {}) {
        ccasm::files_read(words);
        if (!made.empty()) vy::forget_input(made);
        for (size_t w = from; w < writes_.size(); ++w)
            if (std::string clash = vy::input_clash(writes_[w].name); !clash.empty())
                return fail(writes_[w].owner.empty() ? src : writes_[w].owner,
                            "can't create " + writes_[w].name + ": " + clash);
        return 0;
    }

    // Runs the passes of `src` into `object`; the assembler's outputs are
    // those of the run from `assembled` on.
    int compile(const std::string& src, const std::string& object, size_t assembled) {
        bool c_source = kind_of(src) == Kind::C;
        bool optimise = runs_optimiser(src);
        std::string ir = lomar::replace_extension(object, ".ir");
        std::string generated = lomar::replace_extension(object, ".gs");
        std::string optimised = lomar::replace_extension(object, ".os");

        if (!c_source) {
            std::vector<std::string> asm_args = assembler_words(src, object, opt_.debug);
            if (int status = note_assembled(src, asm_args, assembled)) return status;
            return pass(src, "ccasm", asm_args);
        }
        std::vector<std::string> made;
        auto step = [&](const char* program, std::vector<std::string> args, const std::string& out) {
            made.push_back(out);
            int status = pass(src, program, std::move(args));
            if (status) remove_all(made);
            return status;
        };
        std::vector<std::string> args = parse_options();
        args.insert(args.end(), {"-o", ir, src});
        if (int status = step("ccparse", args, ir)) return status;

        if (!have("ccgen")) {
            remove_all(made);
            return fail(src, "can't find " + beside(std::string("ccgen") + cc11::EXE_SUFFIX));
        }
        args = opt_.gen;
        if (!optimise) args.push_back("-no");
        args.insert(args.end(), {"-o", generated, ir});
        if (int status = step("ccgen", args, generated)) return status;

        std::string assembly = generated;
        if (optimise) {
            args = opt_.opt;
            args.insert(args.end(), {"-o", optimised, generated});
            if (int status = step("ccopt", args, optimised)) return status;
            assembly = optimised;
        }
        std::vector<std::string> asm_args = assembler_words(assembly, object, false);
        int status = note_assembled(src, asm_args, assembled, assembly);
        if (!status) status = pass(src, "ccasm", asm_args);
        remove_all(made);
        return status;
    }

    int link(const std::string& first, const std::vector<std::string>& objects) {
        const std::string& program = program_;
        std::string script = lomar::replace_extension(program, ".lk~");
        std::string startup = lomar::replace_extension(program, ".st~");
        std::vector<uint8_t> header;
        if (vy::FileRead read = vy::read_whole(beside(LINK_HEADER), header); read != vy::FileRead::ok)
            return fail(beside(LINK_HEADER), lomar::read_refusal(read, beside(LINK_HEADER)));

        const std::vector<std::string> startup_words = {"-i" + dir_, "-o", startup, beside(STARTUP_SOURCE)};
        int status = note_assembled(first, startup_words, link_at_);
        if (!status) status = pass(first, "ccasm", startup_words);
        if (status) return status;
        std::string text(header.begin(), header.end());
        if (!text.empty() && text.back() != '\n') text += '\n';
        std::vector<std::string> inputs{startup};
        inputs.insert(inputs.end(), objects.begin(), objects.end());
        std::string library = beside(RUNTIME_LIBRARY), own_library;
        if (!exists(library)) {
            library.clear();
            if ((status = make_runtime_library(first, program, library, own_library))) {
                remove_all({startup});
                return status;
            }
        }
        if (!library.empty()) inputs.push_back(library);
        // A library made for this link only goes in any case.
        auto done = [&](int result) {
            remove_all({startup, script});
            if (!own_library.empty()) vy::removefile(own_library.c_str());
            return result;
        };
        for (const std::string& in : inputs) {
            if (in.find('"') != std::string::npos) return done(fail(in, "a file name with '\"' cannot be linked"));
            text += "\"" + in + "\"\n";
        }
        std::string why;
        if (!lomar::write_file(script, std::vector<uint8_t>(text.begin(), text.end()), &why))
            return done(fail(script, "can't create " + script + ": " + why));
        std::vector<std::string> args = opt_.link;
        args.insert(args.end(), {"-o", program, script});
        return done(pass(first, "lomar", args));
    }

    // Makes the runtime library from the sources in rt11/ beside the driver,
    // when there are any: into `library` beside the driver, or, when that
    // cannot be written, into `own` (also set in `library`) for this link.
    int make_runtime_library(const std::string& first, const std::string& program, std::string& library,
                             std::string& own) {
        std::string dir = beside(RUNTIME_SOURCES);
        std::vector<std::string> sources;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            if (e.path().extension() == ".s") sources.push_back(e.path().string());
        }
        if (ec || sources.empty()) return 0;  // no runtime library: nothing to add
        std::sort(sources.begin(), sources.end());
        std::string work = lomar::replace_extension(program, ".rt~");
        std::filesystem::create_directories(work, ec);
        if (ec) return fail(work, "can't create " + work + ": " + ec.message());
        std::vector<lomar::LibraryMember> members;
        int status = 0;
        for (const std::string& src : sources) {
            lomar::LibraryMember m;
            m.name = lomar::replace_extension(lomar::base_name(src), ".o");
            std::string object = (std::filesystem::path(work) / m.name).string();
            const std::vector<std::string> words = {"-i" + dir, "-o", object, src};
            if ((status = note_assembled(src, words, link_at_)) || (status = pass(src, "ccasm", words))) break;
            if (vy::FileRead read = vy::read_whole(object, m.bytes); read != vy::FileRead::ok) {
                status = fail(object, lomar::read_refusal(read, object));
                break;
            }
            // A file of this run's own, removed below: not an input whose
            // number the host may give to a file made later.
            vy::forget_input(object);
            members.push_back(std::move(m));
        }
        std::filesystem::remove_all(work, ec);
        if (status) return status;
        std::vector<uint8_t> image = lomar::write_library(members);
        // Saved whole (through a temporary of this run's own), so that links
        // running at the same time never see half a library.
        if (lomar::write_file(beside(RUNTIME_LIBRARY), image)) {
            library = beside(RUNTIME_LIBRARY);
            return 0;
        }
        own = lomar::replace_extension(program, ".rl~");
        std::string why;
        if (!lomar::write_file(own, image, &why)) return fail(first, "can't create " + own + ": " + why);
        library = own;
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A stop reaches the pass that runs, then the driver ends (below).
    vy::ToolStart start("V1.0", nullptr, true);
    std::string dir = cc11::program_directory(argv[0]);
    int debug = 0, keep = 0, no_opt = 0, verbose = 0, do_link = 0;
    const char* output = nullptr;
    vy::OptionList defines(60), includes(60), parse(60), gen(60), opt(60), assemble(60), link(60);
    const vy::OptionDescriptor options[] = {
        {"d*>   define symbol=value", &defines},
        {"i*>   include path", &includes},
        {"k     keep intermediate files", &keep},
        {"link  link into a program", &do_link},
        {"no    do not use the optimizer", &no_opt},
        {"o*    output file name", &output},
        {"v     show the commands", &verbose},
        {"x     output debug info", &debug},
        {"+p*>   option for ccparse", &parse},
        {"+g*>   option for ccgen", &gen},
        {"+o*>   option for ccopt", &opt},
        {"+a*>   option for ccasm", &assemble},
        {"+l*>   option for lomar", &link},
    };
    vy::parse_command_line(argc, argv, TITLE, "files", options);
    cc11::catch_interrupt();
    auto list = [](const vy::OptionList& l) {
        std::vector<std::string> v;
        for (const char* s : l.oldest_first()) v.emplace_back(s ? s : "");
        return v;
    };
    Options o;
    o.defines = list(defines);
    o.includes = list(includes);
    o.parse = list(parse);
    o.gen = list(gen);
    o.opt = list(opt);
    o.assemble = list(assemble);
    o.link = list(link);
    o.debug = debug;
    o.keep = keep;
    o.no_opt = no_opt;
    o.verbose = verbose;
    o.do_link = do_link;
    if (output) o.output = output;
    std::vector<std::string> files(argv, argv + argc);
    if (files.empty()) return 0;
    Driver driver(dir, o);
    return driver.run(files);
}
