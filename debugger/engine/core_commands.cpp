// The older core's single-letter commands: memory dump and modify, register
// show and set, disassembly, values, one-instruction execution, the line
// assembler, symbol lists, output redirection, formatted printing, machine
// breakpoints, macro and action editing, the source display and the runs.
// Every number is read by the core's evaluator; every line goes to the
// core's output.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "debugger/engine/channels.h"
#include "debugger/engine/core.h"
#include "debugger/engine/core_state.h"
#include "debugger/engine/memory_ops.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decoder.h"
#include "debugger/target/line_asm.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "support/number_text.h"
#include "support/pattern.h"

namespace vy {

// Addresses are shown with four hexadecimal digits.
constexpr int ADDRDIGITS = 4;
// The most rows or instructions one command lists: all of memory.
constexpr uint32_t MAXROWS = 4096;
constexpr uint32_t MAXLINES = 65536;
// A string read from target memory for printing stops here without a NUL.
constexpr uint32_t STRINGCAP = 1024;

// at(k) reads k characters past the parse position without any bound check, so callers look ahead
// only after seeing that the current character is not the NUL.
static char at(int k = 0) { return reader.pos[k]; }
static void skip() { reader.pos = skipwhite(reader.pos); }
static char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
static bool sizeletter(char c) { return c == 'b' || c == 'w' || c == 'l'; }
// The size letters map to widths: 'l' gives 4 bytes, 'w' gives 2, and any other character gives 1.
static int sizebytes(char size) { return size == 'l' ? 4 : size == 'w' ? 2 : 1; }

// The text up to the end of the statement, without the blanks around it.
static std::string restofstatement() {
    skip();
    const char* end = skipstatement(reader.pos);
    // Walks back from the statement end over blanks and tabs only, so "  out.txt  ;" yields
    // "out.txt", while reader.pos still moves to the end so parsing resumes after the statement.
    const char* last = end;
    while (last > reader.pos && (last[-1] == ' ' || last[-1] == '\t')) --last;
    std::string text(reader.pos, last);
    reader.pos = end;
    return text;
}

// Evaluates a line the user typed; the command's own position is kept.
static int32_t evalline(const std::string& line) {
    // evalexpr always reads at reader.pos, so the position is pointed into the typed line and
    // restored afterwards; the line must outlive the call because the evaluator reads its buffer
    // in place.
    const char* saved = reader.pos;
    reader.pos = line.c_str();
    int32_t value = evalexpr();
    reader.pos = saved;
    return value;
}

// "[address][, [#]n]": the start (the current address when none) and, when
// given, the count (with '#') or the end address.
struct Range {
    // start is truncated to 16 bits; n keeps the full signed value so a negative or zero count can
    // be told apart.
    uint16_t start;
    bool counted = false, ended = false;
    int32_t n = 0;
};

static Range readrange() {
    // With no address the range starts at core.address, which every listing command leaves just
    // past what it showed, so a bare command continues where the last one stopped.
    Range r{core.address};
    // endofarg also skips blanks, so "d ,#16" keeps the current address and reads only the count.
    if (!endofarg()) r.start = static_cast<uint16_t>(evalexpr());
    skip();
    if (at() == ',') {
        ++reader.pos;
        skip();
        if (at() == '#') {
            ++reader.pos;
            r.counted = true;
        } else {
            r.ended = true;
        }
        r.n = evalexpr();
    }
    return r;
}

// ---------------------------------------------------------------------------
// d: dump

static void dumprow(uint16_t address, char size) {
    // Sixteen bytes are read whatever the group size, and the address wraps through 0xFFFF to 0 at
    // the top of memory.
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = rdbyte(static_cast<uint16_t>(address + i));
    coreprintf("0x%+0nhl   ", ADDRDIGITS, address);
    for (int i = 0; i < 16; i += sizebytes(size)) {
        uint32_t v = 0;
        // Each group is assembled first byte high: bytes 12 34 in word mode print as 1234,
        // whatever the target's own byte order.
        for (int k = 0; k < sizebytes(size); ++k) v = v << 8 | bytes[i + k];
        if (size == 'l') coreprintf("%+08hl ", v);
        else if (size == 'w') coreprintf("%+04hi ", v);
        else coreprintf("%+02hi ", v);
    }
    char text[16];
    for (int i = 0; i < 16; ++i) {
        // The high bit is stripped first, so 0xC1 shows as 'A'; control characters and DEL then
        // show as '.'.
        char c = static_cast<char>(bytes[i] & 0x7F);
        text[i] = c < 32 || c == 127 ? '.' : c;
    }
    // The text buffer has no terminating NUL, so its length is passed to %b.
    coreprintf("  %b\n", text, 16);
}

static void dumpcmd() {
    // A size letter directly after 'd' is sticky in core.dumpsize and applies to later dumps that
    // give none.
    if (sizeletter(lower(at()))) core.dumpsize = lower(*reader.pos++);
    Range r = readrange();
    if (coreabandoned()) return;
    uint32_t rows = core.dumprows;
    // A count is in bytes, rounded up to whole rows: a count of 20 gives (20+15)/16 = 2 rows, and
    // zero or a negative count gives none.
    if (r.counted) rows = r.n > 0 ? (static_cast<uint32_t>(r.n) + 15) / 16 : 0;
    // The end address is inclusive: start 0x100 and end 0x11F give 0x1F/16+1 = 2 rows, and an end
    // below the start gives 0.
    if (r.ended) rows = static_cast<uint16_t>(r.n) >= r.start ? (static_cast<uint16_t>(r.n) - r.start) / 16u + 1 : 0;
    rows = std::min(rows, MAXROWS);
    // Only an explicit count or end changes the remembered row count; "d address" alone reuses it.
    if (r.counted || r.ended) core.dumprows = rows;
    uint16_t address = r.start;
    for (uint32_t i = 0; i < rows; ++i, address = static_cast<uint16_t>(address + 16)) dumprow(address, core.dumpsize);
    core.address = address;
    core.repeat = 'd';
}

// ---------------------------------------------------------------------------
// m: modify

// ms: strings in double quotes (C escapes decoded) and lines read for '?'.
static void modifystring() {
    uint16_t address = core.address;
    skip();
    // An address is read only when the first item is not a quoted string or '?'; otherwise writing
    // starts at core.address.
    if (at() != '"' && at() != '?' && !endofarg()) address = static_cast<uint16_t>(evalexpr());
    skip();
    if (at() == ',') ++reader.pos;
    for (;;) {
        skip();
        if (at() == '"') {
            for (++reader.pos; at() && at() != '"'; ++reader.pos) {
                char c = at();
                // A backslash begins a C escape that scanesc decodes, and the decoded byte is
                // written instead of the backslash.
                if (c == '\\') c = static_cast<char>(scanesc(reader.pos, nullptr));
                // Only the characters are written, with no terminating zero, and the address wraps
                // at 0xFFFF.
                wrbyte(address++, static_cast<uint8_t>(c));
            }
            if (at() == '"') ++reader.pos;
        } else if (at() == '?') {
            ++reader.pos;
            // An optional limit follows '?': with a limit of 5 and the typed line "abcdefg", only
            // "abcde" is written; with none or zero, the whole line is written.
            int32_t most = endofarg() ? 0 : evalexpr();
            if (coreabandoned()) return;
            std::string line;
            coreprompt("?> ");
            // End of input stops the item list; the address reached so far is still kept.
            if (!rdline(line)) break;
            std::size_t n = line.size();
            if (most > 0) n = std::min(n, static_cast<std::size_t>(most));
            for (std::size_t i = 0; i < n; ++i) wrbyte(address++, static_cast<uint8_t>(line[i]));
        } else {
            // Any item other than a string, '?' or the end of the argument is a syntax error.
            if (!endofarg()) coreerror(MSG_SYNTAX);
            break;
        }
        skip();
        if (at() != ',') break;
        ++reader.pos;
    }
    core.address = address;
}

static void modifycmd() {
    if (lower(at()) == 's') {
        ++reader.pos;
        modifystring();
        return;
    }
    // The size letter is sticky in core.modifysize; step is the byte width of each value written.
    if (sizeletter(lower(at()))) core.modifysize = lower(*reader.pos++);
    char size = core.modifysize;
    int step = sizebytes(size);
    uint16_t address = core.address;
    skip();
    // The address is optional, so "m =5" writes at core.address.
    if (at() != '=' && !endofarg()) address = static_cast<uint16_t>(evalexpr());
    skip();
    // Values on the command line are written one after another: in byte size, "m a=1,2,3" fills a,
    // a+1 and a+2, and in word size the address moves by 2 each time.
    if (at() == ',' || at() == '=') {
        ++reader.pos;
        for (;;) {
            auto value = static_cast<uint32_t>(evalexpr());
            if (coreabandoned()) return;
            wrsized(address, step, value);
            address = static_cast<uint16_t>(address + step);
            skip();
            if (at() != ',') break;
            ++reader.pos;
        }
    } else {
        // Interactive: an empty line goes on to the next item, "." ends.
        for (std::string line;;) {
            // The prompt shows the address and the current value with two hex digits per byte, so
            // words show four.
            coreprintf("0x%+0nhl: 0x%+0nhl = ", ADDRDIGITS, address, 2 * step, rdsized(address, step));
            if (!rdline(line)) break;
            const char* text = skipwhite(line.c_str());
            // A '.' line stops; an empty line leaves the item unchanged and moves on to the next
            // one.
            if (*text == '.') break;
            if (*text) {
                // The typed text is evaluated in place of the command line, whose parse position
                // is restored afterwards.
                auto value = static_cast<uint32_t>(evalline(line));
                if (coreabandoned()) return;
                wrsized(address, step, value);
            }
            address = static_cast<uint16_t>(address + step);
        }
    }
    core.address = address;
}

// ---------------------------------------------------------------------------
// x and $: values

// A value in one of the formats of x: 'd', 'h', 'o', or 's' (a symbol and
// an offset, else the default format).
static void putvalue(int32_t value, char format) {
    if (format == 's') {
        // The 's' format prints the text that nearsymtext returns, when it returns any, in place
        // of the number.
        if (std::string named = nearsymtext(static_cast<uint32_t>(value)); !named.empty()) {
            coreputs(named);
            return;
        }
        // With no symbol the sticky x format is used, except that a sticky 's' falls back to
        // decimal so a number is always printed.
        format = core.xformat == 's' ? 'd' : core.xformat;
    }
    if (format == 'h') coreprintf("0x%hl", value);
    else if (format == 'o') coreprintf("0%ol", value);
    else coreprintf("%l", value);
}

static void valuecmd() {
    char format = core.xformat;
    // A lowercase format letter applies to this value only, while an uppercase one also becomes
    // core.xformat; 's' has no uppercase form here, so it cannot become the default.
    if (at() && std::strchr("DHOdhos", at())) {
        format = lower(at());
        if (std::isupper(static_cast<unsigned char>(at()))) core.xformat = format;
        ++reader.pos;
    }
    int32_t value = evalexpr();
    if (coreabandoned()) return;
    putvalue(value, format);
    coreputs("\n");
}

static void registercmd() {
    char name[64];
    if (!rdident(name, 63)) return;
    // The lookup uses a lowercased copy, but the display shows the name as typed.
    std::string lowered(name);
    for (char& c : lowered) c = lower(c);
    uint16_t code = regcode(lowered.c_str());
    // regcode gives 0 for a name it does not know.
    if (!code) {
        coreerror(MSG_UNKNOWNREG);
        return;
    }
    skip();
    // The '=' is optional, so "$name=5" and "$name 5" both set the register, and "$name" alone
    // shows it.
    if (at() == '=') ++reader.pos;
    if (endofarg()) {
        coreprintf("%p = ", name);
        putvalue(static_cast<int32_t>(getreg(code)), core.xformat);
        coreputs("\n");
        return;
    }
    auto value = static_cast<uint32_t>(evalexpr());
    if (!coreabandoned()) setreg(code, value);
}

// ---------------------------------------------------------------------------
// e: disassembly

static bool breakat(uint16_t address) {
    // Only address breakpoints count: events with MEV_ANY (no address range) and deleted ones are
    // passed over, and the range check includes both ends.
    for (MemEvent* e = memevents; e; e = e->next)
        if (!(e->flags & (MEV_ANY | MEV_DELETED)) && e->low <= address && address <= e->high) return true;
    return false;
}

// One instruction of a listing; returns its length.
static uint16_t listone(uint16_t address) {
    // A label line is printed only when a symbol's value equals this address exactly, not for a
    // nearby symbol.
    if (SymRec* s = nearsym(address); s && s->value == address)
        coreprintf("    0x%+0nhl %np%p:\n", ADDRDIGITS, address, 13, "", s->name());
    if (core.sourcedisplay) coreannotate(address);
    std::string text;
    uint16_t length = decinstr(address, DEC_TEXT, &text);
    // A byte that does not decode counts as one byte, so the listing always advances.
    if (length == NOINSTR) length = 1;
    const char* mark = "    ";
    // The PC arrow and breakpoint marks are left out while runflags.listing is set.
    if (!runflags.listing) {
        if (address == getpc()) mark = "--> ";
        else if (breakat(address)) mark = "(B) ";
    }
    coreprintf("%p0x%+0nhl ", mark, ADDRDIGITS, address);
    // At most six instruction bytes are shown, padded with blanks so the text column lines up.
    for (int i = 0; i < 6; ++i) {
        if (i < length) coreprintf("%+02hi", rdbyte(static_cast<uint16_t>(address + i)));
        else coreputs("  ");
    }
    coreprintf(" %p\n", text.c_str());
    return length;
}

static void listcmd() {
    Range r = readrange();
    if (coreabandoned()) return;
    uint16_t address = r.start;
    // The end address is inclusive, so the instruction that begins at the end address is listed
    // too.
    if (r.ended) {
        auto end = static_cast<uint16_t>(r.n);
        for (uint32_t done = 0; address <= end && done < MAXLINES; ++done) {
            uint32_t next = address + listone(address);
            // An instruction that runs past 0xFFFF ends the listing; without this, an end of
            // 0xFFFF would never be exceeded in 16 bits and the listing would wrap to 0 until
            // MAXLINES.
            if (next > 0xFFFF) {
                address = static_cast<uint16_t>(next);
                break;
            }
            address = static_cast<uint16_t>(next);
        }
    } else {
        uint32_t count = core.listlines;
        // A count is remembered for later listings; zero or a negative count lists nothing.
        if (r.counted) count = core.listlines = r.n > 0 ? std::min(static_cast<uint32_t>(r.n), MAXLINES) : 0;
        for (uint32_t i = 0; i < count; ++i) address = static_cast<uint16_t>(address + listone(address));
    }
    core.address = address;
    core.repeat = 'e';
}

// ---------------------------------------------------------------------------
// / and a: the line assembler

static bool instructionstart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// Assembles at the PC into a saved copy, runs it once and puts the bytes
// back; the PC stays at the instruction when execution fell through.
static void executecmd() {
    skip();
    if (endofarg()) {
        coreerror(MSG_UNCOMPLETE);
        return;
    }
    if (!instructionstart(at())) {
        coreerror(MSG_ILLEGALINSTR);
        return;
    }
    uint16_t pc = getpc();
    uint8_t saved[5];
    // The five bytes at the PC are saved before the line is assembled there, and they are written
    // back after the instruction runs.
    for (int i = 0; i < 5; ++i) saved[i] = rdbyte(static_cast<uint16_t>(pc + i));
    uint16_t n = asmline(pc);
    if (n == 0) return;
    // DEC_EXEC executes the instruction at the PC; the returned length tells how far a
    // fall-through moves the PC.
    uint16_t length = decinstr(pc, DEC_EXEC, nullptr);
    for (int i = 0; i < 5; ++i) wrbyte(static_cast<uint16_t>(pc + i), saved[i]);
    // A 3-byte instruction at 0x200 that leaves the PC at 0x203 has it set back to 0x200, while a
    // jump to 0x300 leaves the PC at 0x300.
    if (length != NOINSTR && getpc() == static_cast<uint16_t>(pc + length)) setpc(pc);
}

static void assemblecmd() {
    // With no address, assembly starts at core.address.
    uint16_t address = endofarg() ? core.address : static_cast<uint16_t>(evalexpr());
    for (std::string line; !coreabandoned();) {
        if (SymRec* s = nearsym(address); s && s->value == address)
            coreprintf("0x%+0nhl  %p:\n", ADDRDIGITS, address, s->name());
        std::string text;
        uint16_t length = decinstr(address, DEC_TEXT, &text);
        if (length == NOINSTR) length = 1;
        char shown[64];
        // The address is formatted into a 63-character buffer that fmtbuf does not terminate, so
        // the NUL is added by hand before the text is padded to 30 columns.
        uint32_t n = fmtbuf(shown, sizeof shown - 1, "0x%+0nhl     ", ADDRDIGITS, address);
        shown[n] = '\0';
        coreprintf("%- 30p", (std::string(shown) + text).c_str());
        if (!rdline(line)) break;
        const char* p = skipwhite(line.c_str());
        if (*p == '.') break;
        // An empty line keeps the existing instruction and moves past it, using its decoded
        // length.
        if (!*p) {
            address = static_cast<uint16_t>(address + length);
            continue;
        }
        // A line that cannot start an instruction is reported, and the same address is offered
        // again.
        if (!instructionstart(*p)) {
            coreerror(MSG_ILLEGALINSTR);
            continue;
        }
        // asmline parses at reader.pos, so the position is pointed at the typed line and restored
        // afterwards; on failure asmline returns 0 and the address stays put.
        const char* saved = reader.pos;
        reader.pos = p;
        address = static_cast<uint16_t>(address + asmline(address));
        reader.pos = saved;
    }
    core.address = address;
}

// ---------------------------------------------------------------------------
// l, k and >: symbols and output

static void symbolscmd() {
    char kind = 's';
    // 's' lists symbols not starting with '.', 'p' only those starting with '.', 'f' macros, and
    // 'i' (no filter) every symbol.
    if (at() && std::strchr("spfi", lower(at()))) kind = lower(*reader.pos++);
    int columns = 1;
    // A column count of 1 to 5 may follow; any other digit is consumed and ignored, leaving one
    // column.
    if (at() >= '1' && at() <= '5') columns = *reader.pos++ - '0';
    else if (std::isdigit(static_cast<unsigned char>(at()))) ++reader.pos;
    std::string pattern = restofstatement();
    PatternCode code;
    // An empty pattern matches every name and is not compiled.
    if (!pattern.empty() && !patcompile(code, '\0', pattern.c_str())) {
        coreerror(MSG_SYNTAX);
        return;
    }
    auto matches = [&](const char* name) {
        if (pattern.empty()) return true;
        auto n = static_cast<int32_t>(std::strlen(name));
        // A name matches only when patmatch consumes all of it, not just a prefix.
        return patmatch(name, n, 0, code, nullptr) == n;
    };
    // Each entry's width is 78 split over the columns, capped at 64: three columns give 26.
    int width = std::min(78 / columns, 64);
    int shown = 0;
    auto endentry = [&] {
        // A newline follows each full row of entries.
        if (++shown % columns == 0) coreputs("\n");
    };
    if (kind == 'f') {
        for (const CoreMacro& m : coremacros)
            if (matches(m.name.c_str())) {
                coreprintf("%- np", width, m.name.c_str());
                endentry();
            }
    } else {
        for (SymRec* s = symlist; s; s = s->next) {
            bool dotted = s->name()[0] == '.';
            if ((kind == 's' && dotted) || (kind == 'p' && !dotted) || !matches(s->name())) continue;
            // Values above 16 bits get eight hex digits; the name's width is reduced to leave room
            // for the address prefix.
            coreprintf("0x%+0nhl: %- np", s->value > 0xFFFF ? 8 : 4, s->value, width - 10, s->name());
            endentry();
        }
    }
    // A partly filled last row is ended here.
    if (shown % columns != 0) coreputs("\n");
}

static void killcmd() {
    for (;;) {
        skip();
        // Commas separate names, and extra commas are skipped.
        if (at() == ',') {
            ++reader.pos;
            continue;
        }
        if (endofarg()) return;
        char name[64];
        const char* before = reader.pos;
        if (!rdident(name, 63)) continue;
        // When no name was read the position has not moved, so this stops what would otherwise
        // loop forever on a character that cannot start a name.
        if (reader.pos == before) {
            coreerror(MSG_SYNTAX);
            return;
        }
        // Only a symbol that rensym finds is undefined; any other name is reported, and the rest
        // of the list is still processed.
        if (rensym(name)) undefsym(name);
        else coreerror(MSG_SYMBOLNOTFOUND);
    }
}

// A file that cannot take the output is named with the reason.
static void redirectcmd() {
    // The file name is the rest of the statement with blanks trimmed, so it may contain inner
    // blanks.
    std::string name = restofstatement();
    std::string why;
    if (!coreredirect(name.c_str(), &why)) dberror({msgtext(MSG_CANTREDIRECT), ": ", name, ": ", why, "\n"});
}

// "format" args: %s a string at an address, %b n bytes at an address, %c,
// %d, %h, %o, %l (symbol and offset), "%%"; other letters as themselves.
static void printcmd() {
    std::string format;
    // The command letter '"' acts as the opening quote. A backslash and the character after it are
    // both kept, so an escaped quote does not end the format; escapes are decoded when printing.
    for (; at() && at() != '"'; ++reader.pos) {
        if (at() == '\\' && at(1)) format += *reader.pos++;
        format += at();
    }
    if (at() == '"') ++reader.pos;
    skip();
    if (at() == ',') ++reader.pos;
    // Each argument may be followed by a comma, which is consumed.
    auto argument = [] {
        int32_t v = evalexpr();
        skip();
        if (at() == ',') ++reader.pos;
        return v;
    };
    // Output stops as soon as an error abandons the core.
    for (const char* f = format.c_str(); *f && !coreabandoned(); ++f) {
        if (*f == '\\') {
            char c = static_cast<char>(scanesc(f, nullptr));
            coreputs(std::string_view(&c, 1));
            continue;
        }
        // A '%' as the last character is printed as itself.
        if (*f != '%' || !f[1]) {
            coreputs(std::string_view(f, 1));
            continue;
        }
        switch (*++f) {
        case 's': {
            auto address = static_cast<uint16_t>(argument());
            std::string text;
            // A string ends at a zero byte or after STRINGCAP bytes, whichever comes first, and
            // wraps at the top of memory.
            for (uint32_t i = 0; i < STRINGCAP; ++i) {
                uint8_t b = rdbyte(static_cast<uint16_t>(address + i));
                if (!b) break;
                text += static_cast<char>(b);
            }
            coreputs(text);
            break;
        }
        case 'b': {
            auto address = static_cast<uint16_t>(argument());
            // The byte count is taken modulo 65536, so at most one pass over memory is printed.
            uint32_t n = static_cast<uint32_t>(argument()) & 0xFFFF;
            std::string text;
            for (uint32_t i = 0; i < n; ++i) text += static_cast<char>(rdbyte(static_cast<uint16_t>(address + i)));
            coreputs(text);
            break;
        }
        case 'c': coreprintf("%ac", argument()); break;
        case 'd': coreprintf("%l", argument()); break;
        case 'h': coreprintf("0x%hl", argument()); break;
        case 'o': coreprintf("0%ol", argument()); break;
        // %l prints the symbol text when nearsymtext finds one, and plain hex otherwise.
        case 'l': {
            auto value = static_cast<uint32_t>(argument());
            if (std::string named = nearsymtext(value); !named.empty()) coreputs(named);
            else coreprintf("0x%hl", value);
            break;
        }
        default: coreputs(std::string_view(f, 1)); break;
        }
    }
}

static void regscmd() {
    char line[512];
    regline(line);
    coreputs(line);
    // "ri" adds the disassembly of the instruction at the PC after the register line.
    if (lower(at()) == 'i') {
        ++reader.pos;
        std::string text;
        decinstr(getpc(), DEC_TEXT, &text);
        coreprintf(" (%p)", text.c_str());
    }
    coreputs("\n");
}

// ---------------------------------------------------------------------------
// b and v: breakpoints, macros and the line editor

void setbreak(uint16_t flags, uint16_t low, uint16_t high, const std::vector<std::string>& action);
MemEvent* findbreak(uint16_t number);
void setaction(MemEvent* e, const std::vector<std::string>& action);
void listbreaks();

static void breakcmd() {
    // "bk n ..." removes the numbered breakpoints; number 0 stands for core.stopped.
    if (lower(at()) == 'k') {
        ++reader.pos;
        while (!endofarg()) {
            const char* before = reader.pos;
            auto n = static_cast<uint16_t>(evalexpr());
            // The loop stops when an error occurs or the evaluator consumed nothing, so an
            // unreadable argument cannot loop forever.
            if (coreabandoned() || reader.pos == before) return;
            rmbrk(n == 0 ? core.stopped : n);
        }
        return;
    }
    uint16_t flags = 0;
    // The letters 'r' and 'w' may be repeated and combined; with neither, the event watches both
    // reads and writes.
    for (;; ++reader.pos) {
        if (lower(at()) == 'r') flags |= MEV_READ;
        else if (lower(at()) == 'w') flags |= MEV_WRITE;
        else break;
    }
    bool letters = flags != 0;
    if (!flags) flags = MEV_READ | MEV_WRITE;
    skip();
    // A bare "b" with no letters and no arguments lists the breakpoints instead of setting one.
    if (!letters && endofarg() && at() != ',') {
        listbreaks();
        return;
    }
    // An event that starts directly with '?' or '{' has no address and gets MEV_ANY; low above
    // high leaves its range empty.
    uint16_t low = 0xFFFF, high = 0;
    if (at() == '?' || at() == '{') {
        flags |= MEV_ANY;
    } else {
        low = high = static_cast<uint16_t>(evalexpr());
        skip();
        // With a comma the range runs from the first value to the second, and both ends are
        // included when breakat checks it.
        if (at() == ',') {
            ++reader.pos;
            high = static_cast<uint16_t>(evalexpr());
        }
        skip();
    }
    std::vector<std::string> action;
    // Text after '?' becomes the whole action as one line; with no text, the line editor collects
    // the lines.
    if (at() == '?') {
        ++reader.pos;
        std::string text = restofstatement();
        if (text.empty()) editlines(action);
        else action.push_back(text);
    } else if (at() == '{') {
        // A '{' action is kept as one line, braces included.
        action.push_back(restofstatement());
    }
    // An error in the address or action sets no breakpoint.
    if (coreabandoned()) return;
    setbreak(flags, low, high, action);
}

static void editcmd() {
    skip();
    char what = lower(at());
    if (what) ++reader.pos;
    skip();
    if (what == 'b') {
        auto n = static_cast<uint16_t>(evalexpr());
        MemEvent* e = findbreak(n);
        if (!e) {
            coreerror(MSG_BADARG);
            return;
        }
        std::vector<std::string> lines = actionlines(e);
        editlines(lines);
        // The event is looked up again by number after the editor returns, and the action is
        // stored only if it is still found.
        if ((e = findbreak(n))) setaction(e, lines);
    } else if (what == 'f') {
        char name[64];
        if (!rdident(name, 63)) return;
        if (!name[0]) {
            coreerror(MSG_SYNTAX);
            return;
        }
        std::vector<std::string> lines;
        // An existing macro's body is loaded into the editor; a new name starts empty and is
        // created by setmacro.
        if (CoreMacro* m = findmacro(name)) lines = *m->body;
        editlines(lines);
        setmacro(name, std::move(lines));
    } else {
        coreerror(MSG_SYNTAX);
    }
}

// p: the source display on or off.
static void sourcecmd() {
    // The message holds a head and up to three '/'-separated fields: field 0 is shown when the
    // display is turned on, 1 when it is turned off, and 2 when there is no debuglist; fields that
    // are missing stay empty.
    std::string text = msgtext(MSG_SOURCEDISPLAY);
    std::size_t slash = text.find('/');
    std::string head = text.substr(0, slash);
    std::string fields[3];
    for (int i = 0; i < 3 && slash != std::string::npos; ++i) {
        std::size_t next = text.find('/', slash + 1);
        fields[i] = text.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        slash = next;
    }
    int field = 2;
    // The display is toggled only when debuglist exists; otherwise only the third field is shown.
    if (debuglist) {
        core.sourcedisplay = !core.sourcedisplay;
        field = core.sourcedisplay ? 0 : 1;
    }
    coreputs(head + fields[field] + "\n");
}

// ---------------------------------------------------------------------------
// g, t, s and q

static void gocmd(int mode) {
    // An optional address sets the PC before the run starts.
    if (!endofarg()) setpc(static_cast<uint32_t>(evalexpr()));
    if (coreabandoned()) return;
    startrun(mode, 0);
}

static void stepcmd() {
    // Modifier letters follow 's': 'o' steps over, 'i' steps into, and '@' toggles source stepping
    // when debuglist exists, or the source display otherwise.
    for (;; ++reader.pos) {
        char c = lower(at());
        if (c == 'o') core.stepover = true;
        else if (c == 'i') core.stepover = false;
        else if (c == '@') {
            if (debuglist) core.sourcestep = !core.sourcestep;
            else core.sourcedisplay = !core.sourcedisplay;
        } else break;
    }
    // A step count is sticky in core.stepcount, so "s" alone repeats the last count.
    if (!endofarg()) core.stepcount = static_cast<uint32_t>(evalexpr());
    if (coreabandoned()) return;
    startrun(RUN_STEP, core.stepcount);
    core.repeat = 's';   // after the run, whose register panel runs statements
}

static void quitcmd() {
    // reader.pos is already past the 'q', so reader.pos-1 is the command letter: the whole word
    // "quit" quits at once, while a bare 'q' asks first.
    if (std::strncmp(reader.pos - 1, "quit", 4) == 0 && !std::isalnum(static_cast<unsigned char>(reader.pos[3]))) {
        reader.pos += 3;
        core.quit = true;
        return;
    }
    coreprintf("%p", msgtext(MSG_AREYOUSURE));
    std::string answer;
    // Only an answer whose first non-blank character is 'y' or 'Y' quits; end of input does not.
    if (rdline(answer) && lower(*skipwhite(answer.c_str())) == 'y') core.quit = true;
}

// '*': the rest of the line is a comment.
static void commentcmd() { reader.pos += std::strcspn(reader.pos, "\n"); }

// ---------------------------------------------------------------------------
// The table

struct CoreCommand {
    // letter is compared exactly, so command letters are case-sensitive apart from the 'E' handled
    // in corecommand.
    char letter;
    void (*run)();
};

static const CoreCommand corecommands[] = {
    {'d', dumpcmd},
    {'m', modifycmd},
    {'$', registercmd},
    {'e', listcmd},
    {'x', valuecmd},
    {'/', executecmd},
    {'a', assemblecmd},
    {'l', symbolscmd},
    {'k', killcmd},
    {'>', redirectcmd},
    {'"', printcmd},
    {'r', regscmd},
    {'b', breakcmd},
    {'v', editcmd},
    {'p', sourcecmd},
    {'g', [] { gocmd(RUN_GO); }},
    {'t', [] { gocmd(RUN_TRACE); }},
    {'s', stepcmd},
    {'q', quitcmd},
    {'*', commentcmd},
};

void corecommand() {
    // Only 'E' is folded; other uppercase letters match no entry.
    char letter = at() == 'E' ? 'e' : at();   // the listing in either case
    for (const CoreCommand& c : corecommands)
        if (c.letter == letter) {
            // The letter is consumed before the handler runs, so every handler starts parsing at
            // the character after it.
            ++reader.pos;
            c.run();
            return;
        }
    // An unknown letter leaves reader.pos on that letter.
    coreerror(MSG_UNKNOWNCMD);
}

}  // namespace vy
