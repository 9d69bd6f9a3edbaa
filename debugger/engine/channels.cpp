#include "debugger/engine/channels.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/core.h"
#include "debugger/engine/events.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/held_files.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/options.h"
#include "debugger/engine/program.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/script_files.h"
#include "debugger/engine/sink.h"
#include "debugger/target/debug_tables.h"
#include "support/include_search.h"
#include "debugger/target/messages.h"
#include "debugger/target/services.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/line_read.h"
#include "support/log_file.h"

namespace vy {

bool CmdFileRunning;
bool RedirectOn;
bool RecordOn;
int InputResult;
std::string SourcePath;
std::string ProgramFolder;

// The logs: written as they go.
static LogFile redirlog, cmdlog;
static std::string redirname, logname;   // as the commands named them

// ---------------------------------------------------------------------------
// Errors

void reporterror(std::string_view text) {
    if (!CmdFileRunning) {
        ErrorBox(text);
        return;
    }
    ++CmdFileErrors;
    // One line, whatever the texts hold: control bytes are shown as \xNN,
    // and the line is ended even when the report has no line end.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::string line = "#error: ";
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            line += "\\x";
            line += hex[u >> 4];
            line += hex[u & 15];
        } else {
            line += c;
        }
    }
    line += '\n';
    WinOutput(line.data(), static_cast<uint32_t>(line.size()));
}

// ---------------------------------------------------------------------------
// Finding files along the search path

#ifdef _WIN32
constexpr char SEPARATOR = '\\';
#else
constexpr char SEPARATOR = '/';
#endif

std::vector<std::string> sourcecandidates(std::string_view path, const char* name, std::string_view programfolder) {
    std::vector<std::string> names;
    bool absolute = vy::is_absolute_name(name);
    if (absolute) names.emplace_back(name);
    auto join = [&](std::string_view folder) {
        std::string joined(folder);
        if (joined.back() != '/' && joined.back() != '\\') joined += SEPARATOR;
        joined += name;
        // A join longer than the host takes as a path opens nothing.
        if (joined.size() <= MAXJOINEDPATH) names.push_back(std::move(joined));
    };
    while (!path.empty()) {
        std::size_t bar = path.find('|');
        std::string_view element = path.substr(0, bar);
        path = bar == std::string_view::npos ? std::string_view() : path.substr(bar + 1);
        if (!element.empty()) join(element);
    }
    if (!absolute) names.push_back(std::string{'.', SEPARATOR} + name);
    if (!absolute && !programfolder.empty()) join(programfolder);
    return names;
}

// The first of the names along the search path that opens; `opened` gets
// it.
static std::FILE* openalongpath(const char* name, const char* mode, std::string* opened = nullptr) {
    for (const std::string& tried : sourcecandidates(SourcePath, name, ProgramFolder))
        if (std::FILE* f = std::fopen(tried.c_str(), mode)) {
            if (opened) *opened = tried;
            return f;
        }
    return nullptr;
}

// A source read is held until the next load: the program's windows and
// listings show it meanwhile.
std::FILE* srcopen(const char* name, bool binary) {
    std::string opened;
    std::FILE* f = openalongpath(name, binary ? "rb" : "r", &opened);
    if (f) holdfile(Held::source, opened);
    return f;
}

void holdsources() {
    for (const FileRec* f = filelist; morefiles(f); f = f->next)
        if (f->name && *f->name)
            if (std::FILE* source = srcopen(f->name, true)) std::fclose(source);
}

void newsourcepath() {
    readsrcline(nullptr, 0);
    holdsources();
    SourcePathChanged();
}

// ---------------------------------------------------------------------------
// Files read and written at once
//
// A file the debugger reads and still uses is never written, and a file
// being written is never run as commands: redirecting output onto a command
// file that is being read would feed the reader its own output without end,
// and saving state, a session or a layout onto it would cut the script
// short while it runs; a save over the program or a source would destroy
// what is being debugged. Every such file is held (held_files.h), and the
// one guard of the process's inputs tells it by what it is, whatever name
// it goes by (a second path, a link).

bool writerefused(const char* name, std::string_view failure) {
    std::string why = heldreason(name);
    if (why.empty()) return false;
    dberror({failure, ": ", why, "\n"});
    return true;
}

// Why the command file `opened`, held as one now, may not be run: it is
// being written as a log or on a script channel. Empty when it may.
static std::string runclash(const std::string& opened) {
    std::string why;
    if (heldaslog(opened, why)) return why;
    for (const ChannelRecord* c = channels; c; c = c->next)
        if (oneheldfile(opened, c->name))
            return "the file is " + c->name + ", open on script channel " + std::to_string(c->number);
    return {};
}

// ---------------------------------------------------------------------------
// Command files

// How many command files are running, and whether the nest of them is being
// given up because one went too deep: every file but the outermost stops,
// so a file that inputs itself (even twice) ends at once.
static int inputdepth;

static bool abandoning;

int inputlevel() { return inputdepth; }

void abandoninput() {
    if (inputdepth > 1) abandoning = true;
}

int CmdFileFailures;
int CmdFileErrors;

std::FILE* opencmdfile(const char* name, std::string& opened) {
    opened = name;
    std::FILE* f = std::fopen(name, "rb");
    int error = errno;   // why the name as given does not open
    if (!f) f = openalongpath(name, "rb", &opened);
    std::string why;
    std::error_code ec;
    if (!f) {
        why = error_reason(error);
    } else if (std::filesystem::is_directory(opened, ec)) {
        // A folder opens on some hosts, and reads nothing.
        std::fclose(f);
        f = nullptr;
        why = "the name is a folder";
    }
    if (!f) {
        ++CmdFileFailures;
        dberror({name, ": ", msgtext(MSG_CANTREDIRECT), ": ", why, "\n"});
    }
    return f;
}

static bool runfile(std::FILE* file, const std::string& held, std::FILE* heldstream, const std::string& name);

int docmdfile(const char* name) {
    if (!*name) return 1;
    if (inputdepth >= INPUTDEPTH) {
        ++CmdFileFailures;
        dberror({"input nested too deeply\n"});
        abandoning = true;
        return 0;
    }
    std::string opened;
    std::FILE* f = opencmdfile(name, opened);
    if (!f) return 0;
    bool ran = runfile(f, opened, nullptr, name);
    std::fclose(f);
    return ran ? 1 : 0;
}

void runcmdfile(std::FILE* file, const char* name) {
    std::string shown = name ? name : "standard input";
    runfile(file, shown, file, shown);
}

static bool runlines(std::FILE* file, const std::string& held, std::FILE* heldstream, const std::string& name);

// Runs the lines of `file`, held as `held` meanwhile (known by
// `heldstream` when given); false when it may not be run.
static bool runfile(std::FILE* file, const std::string& held, std::FILE* heldstream, const std::string& name) {
    bool ran = runlines(file, held, heldstream, name);
    if (inputdepth == 0) ShowViewsNow();
    return ran;
}

static bool runlines(std::FILE* file, const std::string& held, std::FILE* heldstream, const std::string& name) {
    // Undone however the file ends (a command that ran out of memory ends
    // the commands that ran it too).
    struct Running {
        bool wasrunning = CmdFileRunning;
        const std::string& held;
        Running(const std::string& held, std::FILE* stream) : held(held) {
            holdfile(Held::commandfile, held, stream);
            ++inputdepth;
        }
        ~Running() {
            CmdFileRunning = wasrunning;
            --inputdepth;
            releasefile(Held::commandfile, held);
        }
    } running(held, heldstream);
    if (std::string clash = runclash(held); !clash.empty()) {
        ++CmdFileFailures;
        dberror({name, ": ", msgtext(MSG_CANTREDIRECT), ": ", clash, "\n"});
        return false;
    }
    std::string line;   // each file has its own
    uint32_t number = 0;   // of the line read last, as an editor counts it
    skip_bom(file);
    for (;;) {
        if (QuitRequested) break;
        if (abandoning) {
            if (inputdepth > 1) break;
            abandoning = false;
        }
        if (!readcmdline(file, name, number, line)) break;
        CmdFileRunning = true;
        try {
            dbputs({line, "\n"});
            docmdline(line.c_str(), 1);
        } catch (const std::bad_alloc&) {
            // Running out of memory ends the line, as an error does; the
            // next line runs.
            dberror({"no memory\n"});
        }
        DispatchMessages();
    }
    return true;
}

bool readcmdline(std::FILE* file, const std::string& name, uint32_t& number, std::string& line) {
    for (;;) {
        errno = 0;
        LineRead read = getboundedline(file, line, line_length_limit);
        if (read == LineRead::line) {
            ++number;
            return true;
        }
        if (read == LineRead::ended && !std::ferror(file)) return false;
        CmdFileRunning = true;
        if (read == LineRead::too_long) {
            // Not run: what runs is never a piece of a line.
            dberror({name, ":", std::to_string(++number), ": line too long\n"});
            continue;
        }
        ++CmdFileFailures;
        if (read == LineRead::endless)
            dberror({name, ":", std::to_string(++number), ": ", file_read_message(FileRead::too_large), "\n"});
        else
            dberror({name, ": ", msgtext(MSG_READERROR), errno ? ": " + error_reason(errno) : "", "\n"});
        return false;
    }
}

// A name without the blanks that end it (Windows drops them anyway).
static std::string trimmed(const char* from, const char* to) {
    while (to > from && isblankbyte(to[-1])) --to;
    return std::string(from, to);
}

const char* doinput(const char* text, int arg) {
    const char* end = text + std::strcspn(text, "\t;}");
    InputResult = docmdfile(trimmed(text, end).c_str());
    return end;
}

// ---------------------------------------------------------------------------
// Output redirection

int setoutput(const char* name, bool append) {
    redirclose();
    name = skipblanks(name);
    if (!*name) return 1;
    std::string why;
    if (!openheldlog(redirlog, Held::redirection, name, append, why)) {
        dberror({"Can't Open ", name, " for output redirection: ", why, "\n"});
        return 0;
    }
    redirname = name;
    RedirectOn = true;
    return 1;
}

void saylogfailed(const std::string& name, const std::string& reason, const char* over) {
    dberror({"Can't write ", name, ": ", reason, ": ", over, "\n"});
}

// A write to the redirection file failed: redirection is off, before the
// report, which is output too.
static void redirfailed() {
    RedirectOn = false;
    closeheldlog(redirlog, Held::redirection, redirname);
    saylogfailed(redirname, redirlog.reason(), REDIRECTION_OFF);
}

void redirwrite(const char* text, uint32_t length) {
    if (redirlog.active() && !redirlog.write(std::string_view(text, length))) redirfailed();
}

void flushlogs() {
    if (redirlog.active() && !redirlog.flush()) redirfailed();
}

void redirclose() {
    RedirectOn = false;
    if (!closeheldlog(redirlog, Held::redirection, redirname))
        saylogfailed(redirname, redirlog.reason(), REDIRECTION_OFF);
}

// The option letters at p, each one of `letters` setting the bit of its
// index in `chosen`; null after reporting an unknown letter.
static const char* optionbits(const char* p, const char* letters, unsigned& chosen) {
    return readletters(p, letters, [&](char c) { chosen |= 1u << (std::strchr(letters, c) - letters); });
}

const char* dooutput(const char* text, int arg) {
    unsigned append = 0;
    const char* p = optionbits(text, "a", append);
    if (!p) return CMD_END;
    const char* end = stmtend(p);
    setoutput(trimmed(p, end).c_str(), append != 0);
    return end;
}

// ---------------------------------------------------------------------------
// The command log and saved state

// Begins saving a file that a command creates; says why it cannot be.
static bool begincreate(FileSave& save, const char* name) {
    if (save.begin(name, SaveMode::text) == SaveResult::ok) return true;
    dberror({msgtext(MSG_CANTCREATE), ": ", name, ": ", save.reason(), "\n"});
    return false;
}

// The command log failed: it is closed, then the failure reported (once).
static void logfailed() {
    RecordOn = false;
    closeheldlog(cmdlog, Held::commandlog, logname);
    saylogfailed(logname, cmdlog.reason(), LOG_CLOSED);
}

void recordline(const char* line) {
    if (!cmdlog.active()) return;
    if (!cmdlog.write(line) || !cmdlog.write("\n") || !cmdlog.flush()) logfailed();
}

void logopen(const char* name) {
    if (!*name) {
        RecordOn = false;
        if (!closeheldlog(cmdlog, Held::commandlog, logname))
            saylogfailed(logname, cmdlog.reason(), LOG_CLOSED);
        return;
    }
    if (cmdlog.active()) {
        dberror({msgtext(MSG_LOGOPEN), "\n"});
        return;
    }
    std::string why;
    if (!openheldlog(cmdlog, Held::commandlog, name, false, why)) {
        dberror({msgtext(MSG_CANTCREATE), ": ", name, ": ", why, "\n"});
        return;
    }
    RecordOn = true;
    logname = name;
}

const char* dorecord(const char* text, int arg) {
    logopen(trimmed(text, text + std::strlen(text)).c_str());
    return CMD_END;
}

void writestate(unsigned parts, const char* name) {
    if (writerefused(name, std::string(msgtext(MSG_CANTCREATE)) + ": " + name)) return;
    FileSave save;
    if (!begincreate(save, name)) return;
    if (parts == 0) parts = WRITE_EVENTS | WRITE_MONITORS | WRITE_FUNCTIONS;
    if (parts & WRITE_EVENTS) writeevents(save.stream());
    if (parts & WRITE_MONITORS) writemonits(save.stream());
    if (save.finish() != SaveResult::ok) dberror({msgtext(MSG_CANTCREATE), ": ", name, ": ", save.reason(), "\n"});
}

const char* dowrite(const char* text, int arg) {
    unsigned parts = 0;   // the letters in the order of the WRITE_ bits
    const char* p = optionbits(text, "emf", parts);
    if (!p) return CMD_END;
    writestate(parts, trimmed(p, p + std::strlen(p)).c_str());
    return CMD_END;
}

// ---------------------------------------------------------------------------
// Source lines by number

// One file is kept open between calls, so that consecutive lines are read
// in one pass.
static struct {
    std::string name;
    bool named = false;
    std::FILE* file = nullptr;
    uint32_t next = 0;   // number of the next line to read
    std::string line;
} source;

static void sourceclose() {
    if (source.file) std::fclose(source.file);
    source.file = nullptr;
}

// The next line of the open file by the one line reader (any line end); a
// read error is reported and ends the file.
static bool sourceline(std::string& text) {
    LineRead read = getboundedline(source.file, text, line_length_limit);
    if (read == LineRead::line || read == LineRead::too_long) return true;
    if (std::ferror(source.file)) dberror({msgtext(MSG_READERROR), "\n"});
    return false;
}

const char* readsrcline(const char* name, uint32_t line) {
    if (!name) {
        sourceclose();
        source.named = false;
        return nullptr;
    }
    if (!source.named || source.name != name || (line != 0 && line < source.next)) {
        sourceclose();
        source.name = name;
        source.named = true;
        source.next = 1;
        source.file = srcopen(name, true);
        if (!source.file) return msgtext(MSG_FILENOTFOUND);
        skip_bom(source.file);
    }
    if (!source.file) return nullptr;   // the same file after a failure

    std::string text;
    bool any = true;
    while (line != 0 && source.next < line && (any = sourceline(text))) ++source.next;
    any = any && sourceline(text);
    if (!any) {
        // The end of the file: closed and forgotten, so asking again reopens it.
        sourceclose();
        source.named = false;
        return nullptr;
    }
    source.line.clear();
    for (char c : text) {
        if (c == '\t') source.line.append(4 - source.line.size() % 4, ' ');
        else source.line += c;
    }
    ++source.next;
    return source.line.c_str();
}

}  // namespace vy
