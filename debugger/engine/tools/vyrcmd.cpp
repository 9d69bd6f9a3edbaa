// vyrcmd: the command engine without windows, a test tool.
//
//   vyrcmd [-k] [-s] [-n COUNT] [CMDFILE|-] [PROGRAM]
//
// Loads PROGRAM (S-records, Intel hex or an object file) when given, then
// runs CMDFILE as a command file (standard input when it is "-" or absent)
// and prints on standard output what the command window would show: each
// line of the file as it runs, what its commands print, and errors as
// "#error: " lines. `output` writes its files as usual. The run ends at
// `quit` or at the end of the file. Message boxes that a debugger with
// windows would show go to standard error as "Error: " lines.
//
// With -s every text that the first pane of the status bar would show is
// printed too, as a line "status: " and the text in double quotes (run
// control shows " Running ", " Stepping: 1 out of 3 ", "Command" there).
//
// With -k the lines are typed at the console of the older command core
// instead: each is shown after the core's prompt "-> " (or the prompt of the
// command that reads it), and the run ends at q or quit or at the end of
// the file.
//
// With -n COUNT no line of the file goes on for ever: once its first run
// has executed COUNT instructions it stops as the user's Stop would stop it,
// and so does the line once its runs, its loops (counting each command they
// run as one) and the lines of the command files it runs have spent COUNT
// together. Tests and fuzzing bound the runs that a program or a script may
// make endless.
//
// The memory swap file (PID.vyr in TEMP, else the current folder) is
// removed at every end the program sees: the end of the file, `quit`, an
// exit, and the signals that end it (TERM, INT, HUP, QUIT, PIPE), which
// also leave every file a command was saving as it was.
//
// `session` and `layout` have no windows to save or restore here: they say
// so, as errors.
//
// Exit status: 0, or 1 when the program cannot be loaded, a command file
// cannot be run whole (the one named, or one that `input` runs: it cannot be
// opened, may not be run, or cannot be read to its end) or met any error (an
// unknown command, a refused `write`, `output` or save, a failed load), 2
// for a wrong command line or the console interrupt.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "debugger/engine/channels.h"
#include "debugger/engine/core.h"
#include "debugger/engine/engine.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/held_files.h"
#include "debugger/engine/program.h"
#include "debugger/target/memory.h"
#include "debugger/target/services.h"
#include "debugger/target/tools/vyrsim.h"
#include "support/line_read.h"

using namespace vy;

static void toscreen(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

static void tostatus(std::string_view text) {
    std::printf("status: \"%.*s\"\n", static_cast<int>(text.size()), text.data());
}

static void tobox(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::fflush(stdout);
    std::fprintf(stderr, "Error: %.*s\n", static_cast<int>(text.size()), text.data());
}

// The older core's console: the lines of a file, shown as they are typed.
static std::FILE* console;

static std::string consolename;
static uint32_t consolelines;
static bool consoleended;   // no line is typed after the end or a failure

static bool typeline(std::string& line) {
    endofline();
    if (consoleended || !readcmdline(console, consolename, consolelines, line)) {
        consoleended = true;
        return false;
    }
    services().cmdoutput(line);
    return true;
}

// Whether a line is left to type; a file that cannot be read on is typed
// once more, so that its reader says why.
static bool moretyped() {
    int c = std::getc(console);
    if (c == EOF) return std::ferror(console) != 0;
    std::ungetc(c, console);
    return true;
}

// A count of instructions: digits only, at least 1.
static bool instructioncount(const char* text, uint32_t& count) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (!*text || *end || text[0] == '-' || n == 0 || n > UINT32_MAX) return false;
    count = static_cast<uint32_t>(n);
    return true;
}

int main(int argc, char** argv) {
    const char* argv0 = argv[0];
    bool kvol = false, status = false, usage = false;
    uint32_t bound = 0;
    for (; argc > 1 && argv[1][0] == '-' && argv[1][1] && !argv[1][2] && std::strchr("ksn", argv[1][1]); --argc, ++argv) {
        if (argv[1][1] == 'n') {
            if (argc < 3 || !instructioncount(argv[2], bound)) usage = true;
            if (argc < 3) break;
            --argc, ++argv;
        } else {
            (argv[1][1] == 'k' ? kvol : status) = true;
        }
    }
    if (usage || argc > 3 || (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))) {
        std::fprintf(stderr, "usage: vyrcmd [-k] [-s] [-n COUNT] [CMDFILE|-] [PROGRAM]\n");
        return 2;
    }
    const char* cmdfile = argc > 1 ? argv[1] : "-";
    const char* program = argc > 2 ? argv[2] : nullptr;

    // Running out of memory ends the program with a message naming its input.
    nomemoryends(argv0, program ? program : cmdfile);
    meminitcleanly();
    engineinit();
    headless.runbound = bound;
    headless.echo = toscreen;
    headless.boxecho = tobox;
    if (status) headless.statusecho = tostatus;
    headless.nowindows = true;

    int result = 0;
    if (program) {
        engineload(program, nullptr);
        if (LoadFailed) result = 1;
    }
    int errorsbefore = CmdFileErrors;
    if (result == 0 && kvol) {
        bool typed = std::strcmp(cmdfile, "-") == 0;
        std::string opened;
        console = typed ? stdin : opencmdfile(cmdfile, opened);
        if (console) {
            consolename = typed ? "standard input" : cmdfile;
            skip_bom(console);
            conread = typeline;
            CmdFileRunning = true;
            // The file typed is a command file being run: output redirected
            // onto it would be typed again without end.
            std::string held = typed ? consolename : opened;
            holdfile(Held::commandfile, held, typed ? stdin : nullptr);
            while (!core.quit && !consoleended && moretyped()) interp(nullptr, 1);
            releasefile(Held::commandfile, held);
            if (!typed) std::fclose(console);
        }
    } else if (result == 0) {
        endofline();   // what loading polled is no part of the first line
        if (std::strcmp(cmdfile, "-") == 0) runcmdfile(stdin);
        else docmdfile(cmdfile);
    }
    if (CmdFileFailures > 0 || CmdFileErrors > errorsbefore) result = 1;
    std::fflush(stdout);
    engineclose();
    memclose();
    return result;
}
