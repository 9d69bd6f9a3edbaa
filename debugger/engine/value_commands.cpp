// The commands that print and change values: `x`/`eval`, `u`/`updat`/
// `update` and `mess`.
#include <cctype>
#include <cstring>
#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/options.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/target_assignment.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "support/number_text.h"

namespace vy {

using namespace debugcode;

// The longest string literal that `u` writes.
constexpr std::size_t STRINGMAX = 80;

// The evaluator's message for a text: the message, ": " and the text.
static void exprerror(int error, const char* text) { dberror({msgtext(error), ": ", text, "\n"}); }

// A linker symbol printed as a memory cell of the chosen width at its
// value, or (no width) as its value.
static void putcell(SymRec* s, char cell, char letter) {
    // The record is built by hand so putresult formats it like an evaluated result. Each width
    // reads its cell at the symbol's value taken as an address.
    ResultRecord r{};
    r.address = static_cast<uint16_t>(s->value);
    r.storage = ST_MEMORY;
    switch (cell) {
    case 'b':
        dbputs({"    [", s->name(), "].b = "});
        r.type = BT_UCHAR;
        r.value.integer = rdbyte(r.address);
        break;
    case 'w':
        dbputs({"    [", s->name(), "].w = "});
        r.type = BT_USHORT;
        r.value.integer = rdword(r.address);
        break;
    case 'l':
        dbputs({"    [", s->name(), "].l = "});
        r.type = BT_ULONG;
        r.value.integer = static_cast<int32_t>(rdlong(r.address));
        break;
    default:
        dbputs({"    ", s->name(), " = "});
        r.type = BT_ULONG;
        // With no width, the symbol's own value is printed, marked ST_SYMBOL.
        r.storage = ST_SYMBOL;
        r.value.integer = static_cast<int32_t>(s->value);
        break;
    }
    putresult(&r, letter);
    dbputs({"\n"});
}

const char* doeval(const char* text, int arg) {
    char letter = 0, cell = 0;
    bool quiet = false;
    const char* p = readoptions(text, [&](const char* at) -> const char* {
        char c = optionletter(*at);
        if (std::strchr("dbhusocx", c)) {
            letter = c;
        } else if (c == 'q') {
            quiet = true;
        } else if (c == 'f') {
            // /F needs ':' followed by b, w or l, and option reading resumes after those three
            // characters.
            if (at[1] != ':') {
                dberror({" Wrong option ", "\n"});
                return nullptr;
            }
            char f = optionletter(at[2]);
            if (!f || !std::strchr("bwl", f)) {
                dberror({"Wrong Format for /F: ", at, "\n"});
                return nullptr;
            }
            cell = f;
            return at + 3;
        } else {
            dberror({"Unknown Option ", at, "\n"});
            return nullptr;
        }
        return at + 1;
    });
    if (!p) return CMD_END;
    // c and s are passed to putresult as C and S.
    if (letter == 'c') letter = 'C';
    if (letter == 's') letter = 'S';

    for (;;) {
        int error = 0;
        ResultRecord* r = xexpr(&p, &error, 1);
        // After an error, or when the result is a symbol, the text is looked up as a linker
        // symbol. A symbol found this way is printed as a cell even if the expression failed.
        SymRec* symbol = error || r->storage == ST_SYMBOL ? rensym(r->text) : nullptr;
        // An object held in a register, refused only for having no address, still prints.
        bool accepted = !error || (error == MSG_NOTADDRESSABLE && registerheld(r->storage)) || symbol;
        if (!accepted) {
            exprerror(error, r->text);
            xfree(r);
            refreshfollowers();
            // The first failing expression stops the list, and followers are refreshed before
            // returning.
            return stmtend(p);
        }
        if (!quiet && r->storage != ST_SILENT) {
            if (symbol) putcell(symbol, cell, letter);
            else putevalline(r, letter);
        }
        xfree(r);
        p = skipblanks(p);
        // Expressions are separated by commas, and each one is printed in turn.
        if (*p != ',') break;
        p = skipblanks(p + 1);
    }
    refreshfollowers();
    return p;
}

// ---------------------------------------------------------------------------
// Update

// A line the user types, asked for with the status texts of a wait.
static bool askuser(const char* prompt, std::string& line) {
    LeftStatus("WAITING");
    RightStatus(prompt);
    bool given = ReadUserLine(prompt, line);
    LeftStatus("Command");
    RightStatus("");
    return given;
}

// String literals in double quotes, with C escapes, separated by ",": their
// bytes one after the other (each literal cut at STRINGMAX characters).
static const char* readliterals(const char* p, std::string& bytes) {
    while (*p == '"') {
        std::size_t n = 0;
        for (++p; *p && *p != '"'; ++p) {
            char c = *p;
            // scanesc decodes the escape and moves p over it. A string that ends inside an escape
            // stops the loop.
            if (c == '\\') c = static_cast<char>(scanesc(p, nullptr));
            // Characters past STRINGMAX are still read but not kept.
            if (n++ < STRINGMAX) bytes += c;
            if (!*p) break;
        }
        if (*p == '"') ++p;
        p = skipblanks(p);
        if (*p != ',') break;
        const char* q = skipblanks(p + 1);
        // A comma that is not followed by another literal ends the list, with p left at the comma.
        if (*q != '"') break;
        p = q;
    }
    return p;
}

// The symbol of a debugger variable written ".name" (in parentheses too).
static std::string debugsymbol(const char* text) {
    const char* p = std::strchr(text, '.');
    // Without a dot the whole text is scanned. For example, "(.count)" gives "..count".
    p = p ? skipblanks(p + 1) : text;
    const char* q = p;
    while (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_' || *q == '$') ++q;
    return ".." + std::string(p, q);
}

static const char* updatestrings(ResultRecord* target, const char* p) {
    std::string bytes;
    if (*p == '?') {
        // This skips the '?' and its s or S.
        p += 2;
        std::string line;
        if (askuser("Enter String", line)) bytes = line.substr(0, STRINGMAX);
    } else {
        p = readliterals(p, bytes);
    }
    // A pointer target is written where it points, and an array at its own address.
    uint16_t address = derivation(target->type, 0) == DERIV_POINTER ? static_cast<uint16_t>(target->value.integer)
                                                                : target->address;
    dbputs({"    ", names().describe(*target).c_str(), " = "});
    // The old contents are printed before the bytes are written.
    putresult(target, 'S');
    for (std::size_t i = 0; i < bytes.size(); ++i) wrbyte(static_cast<uint16_t>(address + i), static_cast<uint8_t>(bytes[i]));
    UpdateMemWindows(1);
    std::string shown = "\"";
    for (char c : bytes) {
        char e[4];
        shown.append(e, static_cast<std::size_t>(escchar(e, c)));
    }
    dbputs({" => ", shown, "\"\n"});
    return p;
}

const char* doupdate(const char* text, int arg) {
    const char* p = text;
    int error = 0;
    // exprassign is cleared only while the target expression is parsed.
    exprassign = false;
    ResultRecord* target = xexpr(&p, &error, 1);
    exprassign = true;
    if (error) {
        exprerror(error, target->text);
        xfree(target);
        return CMD_END;
    }
    p = skipblanks(p);
    // The '=' between target and source may be left out.
    if (*p == '=') p = skipblanks(p + 1);

    // A quoted literal or ?s selects string mode, which needs a string target instead of an
    // updatable one.
    bool strings = *p == '"' || (p[0] == '?' && (p[1] == 's' || p[1] == 'S'));
    if (strings ? !isstring(target) : !isupdatable(target->storage, target->type)) {
        exprerror(strings ? MSG_ILLEGALTYPE : MSG_NOTUPDATABLE, target->text);
        xfree(target);
        return CMD_END;
    }
    if (strings) {
        p = updatestrings(target, p);
        xfree(target);
        refreshfollowers();
        return p;
    }

    ResultRecord* source = nullptr;
    if (*p == '?') {
        ++p;
        std::string line;
        askuser("Enter Expression", line);
        const char* q = line.c_str();
        source = xexpr(&q, &error, 1);
    } else {
        source = xexpr(&p, &error, 1);
    }
    if (error) {
        exprerror(error, source->text);
        xfree(target);
        xfree(source);
        return CMD_END;
    }

    // What the object holds after the store is printed, not what was
    // given: a byte given 300 holds 44.
    ResultRecord stored = *target;
    std::string symbol = target->storage == ST_DEBUGVAR ? debugsymbol(target->text) : std::string();
    // The source is passed both as a 32-bit integer and as a double. stored receives the object's
    // new contents.
    storevalue(stored, symbol, intvalue(source), realvalue(source));
    if (inmemory(stored.storage)) UpdateMemWindows(1);
    std::string described = target->storage == ST_DEBUGVAR ? std::string(target->text) : names().describe(*target);
    dbputs({"    ", described, " = "});
    // The old value is printed before " => ", and the stored value after it.
    putresult(target, 0);
    dbputs({" => "});
    putresult(&stored, 0);
    dbputs({"\n"});
    refreshfollowers();
    xfree(target);
    xfree(source);
    return p;
}

// ---------------------------------------------------------------------------
// Messages

const char* domess(const char* text, int arg) {
    const char* p = skipblanks(text);
    if (*p != '"') {
        dberror({"Missing \" ", "\n"});
        return CMD_END;
    }
    const char* message = p + 1;
    const char* close = message;
    while (*close && !(*close == '"' && close[-1] != '\\')) ++close;
    // end marks where the command resumes, which is just after the quote when no format takes an
    // argument.
    const char* args = *close ? close + 1 : close;
    const char* end = args;
    args = skipblanks(args);
    if (*args == ',') args = skipblanks(args + 1);

    std::string run;
    auto flush = [&] {
        if (!run.empty()) dbputs({run});
        run.clear();
    };
    for (const char* m = message; m < close; ++m) {
        if (*m == '\\') {
            const char* c = m;
            run += static_cast<char>(scanesc(c, nullptr));
            // scanesc moves c past the escape. m is set so that the loop's ++m lands just after
            // it, never beyond close.
            m = c < close ? c : close - 1;
            continue;
        }
        if (*m != '%') {
            run += *m;
            continue;
        }
        char f = m + 1 < close ? m[1] : '\0';
        // A '%' as the message's last character ends it.
        if (!f) break;
        ++m;
        if (!std::strchr("bcdhosux", f)) {
            run += f;   // "%%" and "%" with another letter print the letter
            continue;
        }
        // Pending text is printed before each value so the output keeps the message's order.
        flush();
        int error = 0;
        ResultRecord* r = xexpr(&args, &error, 1);
        if (error) {
            dberror({msgtext(error), "\n"});
            xfree(r);
            // An argument error stops the message, and parsing resumes where the failing
            // expression stopped.
            return args;
        }
        putresult(r, f);
        xfree(r);
        args = skipblanks(args);
        // end follows each argument that is used, so extra arguments are left for the caller.
        end = args;
        if (*args == ',') args = skipblanks(args + 1);
    }
    flush();
    return end;
}

}  // namespace vy
