// The program, frame and view commands that are not load, quit or rem:
// which functions are debugged (activ, deact), the reset of the run state
// (zero, reset), the call stack, registers and variables (regs, wregs, disa, vars), the program's files and functions (files,
// funcs), the source path, sessions and layouts, pauses and system
// commands.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/event_items.h"
#include "debugger/engine/events.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/location.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/options.h"
#include "debugger/engine/program.h"
#include "debugger/engine/program_lists.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/messages.h"
#include "debugger/target/output.h"
#include "debugger/target/queries.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "support/file_save.h"

namespace vy {

// ---------------------------------------------------------------------------
// Options

bool refusedrunning(const char* command) {
    // `dozeroing` calls this before it changes anything and stops when it returns true.
    if (!running()) return false;
    dberror({command, ": not while the program runs\n"});
    return true;
}

// ---------------------------------------------------------------------------
// activ and deact

// Whether a function has a frame on the call stack.
static bool onstack(const FuncRec* fn) {
    for (const FrameNode* f = topframe; f; f = f->next)
        if (f->func == fn) return true;
    return false;
}

static void setstate(FuncRec* fn, uint8_t state) {
    // Deactivating a function that has a frame on the stack is refused only while `curframe` is
    // set, and activating is never refused. An accepted change clears `fn->state` and sets
    // `EventMarksStale`.
    if (state == 0 && curframe && onstack(fn)) {
        dberror({fn->name, "(): ", msgtext(MSG_INSTACK), "\n"});
        return;
    }
    fn->active = state;
    fn->state = 0;
    EventMarksStale = true;
}

static const char* setactive(const char* text, uint8_t state) {
    const char* p = skipblanks(text);
    if (*p == '\0' || *p == ';') {
        dbputs({"Missing function for activate \n"});
        return p;
    }
    // '*' applies the state to every function with a nonempty name that does not start with '.'
    // and a nonzero start, walking files while `morefiles` allows.
    if (*p == '*') {
        for (FileRec* f = filelist; morefiles(f); f = f->next)
            for (FuncRec* fn = f->funcs; fn; fn = fn->next)
                if (fn->name && fn->name[0] && fn->name[0] != '.' && fn->start) setstate(fn, state);
        return skipblanks(p + 1);
    }
    // Each item names a function (name()); anything else ends the list.
    auto refused = [](const char* at, const char* after) {
        dberror({msgtext(MSG_BADARG), ": ", std::string(at, after), "\n"});
        return stmtend(at);
    };
    // Each item is parsed as a location. Only one with a function and neither `isline` nor `name`
    // set is accepted; anything else reports MSG_BADARG and returns the statement's end, which
    // ends the list.
    return eachitem(p, [&](const char* at) { return refused(at, at); }, [&](const char* at) {
        LocationSpec where{};
        const char* after = parseloc(at, where);
        if (!where.function || where.isline || where.name) return refused(at, after);
        if (FuncRec* fn = findfunc(where.function)) setstate(fn, state);
        else dberror({where.function, "(): ", msgtext(MSG_NOFUNCTION), "\n"});
        return after;
    });
}

// State 1 activates and state 0 deactivates.
const char* doactiv(const char* text, int arg) { return setactive(text, 1); }
const char* dodeact(const char* text, int arg) { return setactive(text, 0); }

// ---------------------------------------------------------------------------
// zero and reset

static const char* dozeroing(const char* text, bool reset) {
    bool events = false, monits = false;
    // Letter e removes every event, m every monitor, and r turns zero into reset. A null result
    // from `readletters` ends the command.
    const char* p = readletters(text, "emr", [&](char c) {
        if (c == 'e') events = true;
        else if (c == 'm') monits = true;
        else reset = true;
    });
    if (!p) return CMD_END;
    // The check comes after the letters, so a zero turned into a reset by r is refused under the
    // name "reset".
    if (refusedrunning(reset ? "reset" : "zero")) return CMD_END;

    TraceLines = TraceInstr = false;
    bool stack = StackWindowShown();
    // The call and cycle counts of every line entry and every function go to zero.
    for (DebugEntry* e = debuglist; e; e = e->next) e->calls = e->cycles = 0;
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn; fn = fn->next) fn->calls = fn->cycles = 0;
    if (monits) rmmonit(-1);
    if (events) rmevent(-1, 0);
    // Bit 2 of `resetstart` requests the CPU reset below.
    if (reset) resetstart = static_cast<uint8_t>(resetstart | 2);

    // The PC goes back to the start address when one was found. If bit 1 is set, `resetstart`
    // becomes 3, so the CPU reset below runs as well.
    if (startfound) setpc(startaddress);
    if (resetstart & 1) resetstart = 3;
    if (resetstart & 2) {
        cpureset();
        resetmade();
    }
    clrframes();
    InstrMode = false;
    // The view is instruction-level when the PC lies outside source lines; both `runpos.asmmode`
    // and `outsidec` get that choice.
    runpos.asmmode = outsidec = static_cast<uint8_t>(!insource(getpc()));
    EventMarksStale = true;
    // When line entries exist, the entry at the new PC, if any, is entered before `resetrun`.
    if (debuglist)
        if (DebugEntry* e = curline(getpc())) enterline(e);
    resetrun();
    // The stack window is rebuilt only if it was shown when the command began.
    if (stack) RebuildStackWindow(0);
    return p;
}

const char* dozero(const char* text, int arg) { return dozeroing(text, false); }
const char* doreset(const char* text, int arg) { return dozeroing(text, true); }

// ---------------------------------------------------------------------------
// Registers, disassembly and variables

const char* doregs(const char* text, int arg) {
    char line[512];
    regline(line);
    dbputs({line, "\n"});
    return stmtend(text);
}

const char* dowregs(const char* text, int arg) {
    // Toggles the register window: hidden becomes shown and shown becomes hidden.
    ShowRegisterWindow(RegisterWindowShown() ? 0 : 1);
    return stmtend(text);
}

const char* dodisa(const char* text, int arg) {
    ToggleAsmPane();
    return stmtend(text);
}

// The innermost frame of a function, or null.
static FrameNode* frameof(const FuncRec* fn) {
    for (FrameNode* f = topframe; f; f = f->next)
        if (f->func == fn) return f;
    return nullptr;
}

// The word of a file or function argument: up to a blank or the end of the
// statement (a file name keeps its '.').
static std::string argword(const char*& p) {
    // Stops at NUL, a blank, ';' or '}', and leaves `p` on that character.
    const char* start = p;
    while (*p && !isblankbyte(*p) && *p != ';' && *p != '}') ++p;
    return std::string(start, p);
}

const char* dovars(const char* text, int arg) {
    bool addresses = false, values = false;
    const char* p = readletters(text, "av", [&](char c) { (c == 'a' ? addresses : values) = true; });
    if (!p) return CMD_END;
    std::string word = argword(p);
    FrameNode* frame = curframe;
    FileRec* file = nullptr;
    // A word ending in "()" names a function, and its innermost frame supplies the variables.
    // Otherwise a nonempty word must name a file, and no word means the current frame.
    if (word.size() > 2 && word.compare(word.size() - 2, 2, "()") == 0) {
        std::string name = word.substr(0, word.size() - 2);
        FuncRec* fn = findfunc(name.c_str());
        if (!fn) {
            dberror({name, "(): ", msgtext(MSG_NOFUNCTION), "\n"});
            return stmtend(p);
        }
        frame = frameof(fn);
        if (!frame) {
            dberror({name, "(): ", msgtext(MSG_NOFRAME), "\n"});
            return stmtend(p);
        }
    } else if (!word.empty() && !(file = findfile(word.c_str()))) {
        dberror({word, ": ", msgtext(MSG_FILENOTFOUND), "\n"});
        return stmtend(p);
    }
    // When a file was named, the frame is passed as null, so file variables take precedence.
    ShowVariables(file ? nullptr : frame, file, values ? 1 : 0, addresses ? 1 : 0);
    return skipblanks(p);
}

const char* dofiles(const char* text, int arg) {
    listfiles();
    return stmtend(text);
}

const char* dofuncs(const char* text, int arg) {
    bool declarations = false;
    // 'v' selects declarations and the last letter wins, so an n after a v turns it off.
    const char* p = readletters(text, "nv", [&](char c) { declarations = c == 'v'; });
    if (!p) return CMD_END;
    std::string word = argword(p);
    if (word.empty()) {
        listfuncs(nullptr, declarations);
    } else if (findfile(word.c_str())) {
        listfuncs(word.c_str(), declarations);
    } else {
        dberror({msgtext(MSG_BADARG), ": ", word, "\n"});
        return stmtend(p);
    }
    return skipblanks(p);
}

// ---------------------------------------------------------------------------
// The source path

const char* dopath(const char* text, int arg) {
    const char* p = skipblanks(text);
    // With no argument, the current path is printed in quotes.
    if (*p == '\0' || *p == ';' || *p == '}') {
        dbputs({"\"", SourcePath, "\"\n"});
        return p;
    }
    // The path must be in double quotes; a missing closing quote is a syntax error that ends the
    // line.
    const char* close = *p == '"' ? std::strchr(p + 1, '"') : nullptr;
    if (!close) {
        dberror({msgtext(MSG_SYNTAX), "\n"});
        return CMD_END;
    }
    std::string path(p + 1, close);
    // A path starting with '|' is appended to the current one, so "|src" adds "|src"; any other
    // path replaces it. `newsourcepath` then applies the result.
    if (!path.empty() && path[0] == '|') SourcePath += path;
    else SourcePath = path;
    newsourcepath();
    return skipblanks(close + 1);
}

// ---------------------------------------------------------------------------
// Sessions and layouts

static const char* sessionfile(const char* text, int session) {
    bool load = false;
    // 'l' loads and anything else saves; the last letter wins.
    const char* p = readletters(text, "sl", [&](char c) { load = c == 'l'; }, " Unknown Option ");
    if (!p) return CMD_END;
    std::string name(p, std::strcspn(p, ";}"));
    while (!name.empty() && isblankbyte(name.back())) name.pop_back();
    if (name.empty()) {
        dberror({msgtext(MSG_NOINPUTFILE), "\n"});
        return CMD_END;
    }
    // A bare name gets ".\" so that it refers to the current directory: "a.ses" becomes ".\a.ses",
    // and outside Windows it is opened as "./a.ses". `path`, not `opened`, goes to `ReadSession`
    // or `WriteSession`.
    std::string path = name.find_first_of("\\/") != std::string::npos ? name : ".\\" + name;
#ifndef _WIN32
    // ".\" is the Windows form of the current directory.
    std::string opened = path.compare(0, 2, ".\\") == 0 ? "./" + name : path;
#else
    std::string opened = path;
#endif
    // Only a save is checked against `writerefused`.
    if (!load && writerefused(opened.c_str(), "Can't Access File: " + path)) return CMD_END;
    // Only a check that the file can be read, or saved (which changes
    // nothing there): the frame reads and writes it.
    if (load) {
        std::FILE* f = std::fopen(opened.c_str(), "r");
        if (!f) {
            dberror({"Can't Access File: ", path, "\n"});
            return CMD_END;
        }
        std::fclose(f);
    } else if (std::string why; can_save(opened, &why) != SaveResult::ok) {
        dberror({"Can't Access File: ", path, ": ", why, "\n"});
        return CMD_END;
    }
    if (load) ReadSession(path.c_str(), session);
    else WriteSession(path.c_str(), session);
    return CMD_END;
}

const char* dosession(const char* text, int arg) { return sessionfile(text, 1); }
const char* dolayout(const char* text, int arg) { return sessionfile(text, 0); }

// ---------------------------------------------------------------------------
// Pauses and system commands

const char* dopause(const char* text, int arg) {
    const char* p = skipblanks(text);
    char* end = nullptr;
    // A leading digit selects a timed pause in milliseconds, read with base 0 so "0x3e8" also
    // means 1000. No number, or 0, waits for a key.
    unsigned long ms = std::isdigit(static_cast<unsigned char>(*p)) ? std::strtoul(p, &end, 0) : 0;
    // The views are brought up to date before the wait begins.
    ShowViewsNow();
    if (ms) {
        BeginWait();
        // The sleep blocks this thread between `BeginWait` and `EndWait`.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        EndWait();
    } else {
        WaitForKey();
    }
    return CMD_END;
}

const char* dosys(const char* text, int arg) {
    // The whole rest of the line goes to `ShellCommand`, ';' included, since the command returns
    // CMD_END.
    ShellCommand(skipblanks(text));
    return CMD_END;
}

}  // namespace vy
