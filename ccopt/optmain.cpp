// The program: options, the pre-scan of the whole input, and the loop over
// its chunks.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

#include "ccopt/opt.h"
#include "ccparse/toolkit/toolkit.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/run_guard.h"
#include "support/line_read.h"
#include "support/one_line.h"
#include "support/save_interrupt.h"

namespace ccopt {

namespace {

const char* const TITLE = "68HC11 Optimizer";

// The output being saved: whole at the end, so that the file of an earlier
// run stays until then and an input is never replaced.
vy::FileSave* output_save = nullptr;

// The lines of a text in memory, one at a time, each of any length, as the
// one line reader finds them (LF, CR LF or a CR alone ends a line).
struct TextLines {
    std::string_view text;
    std::size_t pos = 0;

    bool operator()(std::string& line) {
        std::string_view found;
        if (!vy::next_line(text, pos, found)) return false;
        line.assign(found);
        return true;
    }
};

// The pre-scan over the whole text, then the chunks.
void optimize_lines(Opt& o, std::string_view text, const std::function<void(std::string_view)>& write);

// A diagnostic line about the input, and the end of the run.
[[noreturn]] void input_error(const char* name, std::uint32_t line, const char* message) {
    vy::toolwrite("#error " + std::string(vy::progname()) + " " + vy::one_line(name) + ":" + std::to_string(line) +
                  " " + message + "\n");
    vy::toolexit(1);
}

}  // namespace

void optfatal(const char* message, std::string_view argument) {
    std::string text = std::string(vy::progname()) + ": " + message + vy::one_line(argument) + "\n";
    vy::toolwrite(text);
    if (output_save) {
        // A fatal condition leaves no half-written output behind.
        output_save->abandon();
        output_save = nullptr;
    }
    vy::toolexit(1);
}

static void optimize(Opt& o) {
    setnoopt(o, o.opts.disable);
    while (readchunk(o)) {
        optchunk(o);
        writechunk(o);
    }
}

namespace {

void optimize_lines(Opt& o, std::string_view text, const std::function<void(std::string_view)>& write) {
    bool in_dp = false;
    std::vector<std::string> user_dp;
    std::string line;
    for (TextLines prescan{text}; prescan(line);) prescan_line(o, line, in_dp, user_dp);
    o.readline = TextLines{text};
    o.writeline = write;
    optimize(o);
}

}  // namespace

std::string optimize_text(std::string_view input, const Options& options, long* destructions,
                          long* modifications) {
    Opt o;
    o.opts = options;
    std::string out;
    optimize_lines(o, input, [&](std::string_view text) {
        out += text;
        out += '\n';
    });
    if (destructions) *destructions = o.destructions;
    if (modifications) *modifications = o.modifications;
    return out;
}

int optmain(int argc, char** argv) {
    vy::ToolStart start("V4.1l", "28 Nov 2001");
    output_save = nullptr;

    int comments = 0, stats = 0, list_rules = 0;
    const char *disable = nullptr, *output = nullptr;
    const vy::OptionDescriptor options[] = {
        {"c   keep original lines as comments", &comments},
        {"d*  disable specific optimizations", &disable},
        {"o*  output file name", &output},
        {"v   print efficiency statistics", &stats},
        {"<rules  list the rule codes and the hints", &list_rules},
    };
    vy::parse_command_line(argc, argv, TITLE, "file", options);
    if (list_rules) {
        // For the tests that count the rules: one code or hint a line.
        std::string text;
        for (const std::string& code : rulecodes()) text += code + "\n";
        for (int i = 0; i < mnemonic_count; ++i)
            if (mnemonics[i].uses & F_HINT) text += std::string(mnemonics[i].name) + "\n";
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc <= 0) return 0;

    Opt o;
    o.opts.comments = comments != 0;
    o.opts.stats = stats != 0;
    o.opts.disable = disable ? disable : "";
    o.opts.qvnolo = std::getenv("QVNOLO") != nullptr;
    const char* name = argv[0];
    vy::set_input_name(vy::one_line(name));

    // The input is read once, whole, and refused as soon as it passes the
    // bound of every input (a device or a pipe that never ends included).
    vy::FileRead read = vy::FileRead::ok;
    std::FILE* in = vy::open_input(name, read);
    if (!in && read == vy::FileRead::failed) optfatal("can't open ", name);
    std::string input;
    if (in) {
        read = vy::read_whole(in, input);
        std::fclose(in);
    }
    if (read == vy::FileRead::too_large || read == vy::FileRead::folder) input_error(name, 0, vy::file_read_message(read));
    if (read != vy::FileRead::ok) optfatal("can't read ", name);
    // A function's lines are held at once (an input without a function is
    // one): no more lines than a pass takes, so that what is held stays
    // within the bound of a line each.
    std::uint32_t lines = 0;
    std::string_view line;
    for (std::size_t pos = 0; vy::next_line(input, pos, line);)
        if (++lines > vy::pass_line_limit) input_error(name, lines, "too many lines");

    FILE* out = stdout;
    vy::FileSave save;
    if (output) {
        if (save.begin(output, vy::SaveMode::text) != vy::SaveResult::ok)
            optfatal("can't create ", std::string(output) + ": " + save.reason());
        out = save.stream();
        output_save = &save;
    }
    optimize_lines(o, input, [&](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
    });
    if (output) {
        output_save = nullptr;
        if (save.finish() != vy::SaveResult::ok) optfatal("can't write ", std::string(output) + ": " + save.reason());
    } else if (std::fflush(out) != 0 || std::ferror(out)) {
        optfatal("can't write ", "standard output");
    }
    if (o.opts.stats) {
        char text[96];
        std::snprintf(text, sizeof text, "opt: %li destructions, %li modifications\n", o.destructions,
                      o.modifications);
        vy::toolwrite(text);
    }
    return 0;
}

}  // namespace ccopt
