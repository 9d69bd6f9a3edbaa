// Printing the values of the evaluator in the debugger's formats: the
// format letters, the natural format of each type, strings, structures and
// arrays, and the short form of floating values.
#include <cstdlib>
#include <cstring>
#include <string>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/sink.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/memory.h"
#include "debugger/target/output.h"
#include "debugger/target/typed_values.h"

namespace vy {

using namespace debugcode;

// Structures nested deeper than this print as "{...}".
constexpr int MAXNESTING = 32;
// The longest string printed, in output characters.
constexpr std::size_t STRINGLIMIT = 80;

// True while the command window is busy or either capture is on; then aggregates print inline in
// the output instead of opening a browse window, as putone chooses.
bool printinline() { return CmdWindowBusy() || capture1.on || capture2.on; }

int isstring(const ResultRecord* r) {
    // A string is exactly one pointer-like derivation over a base code that sorts below
    // BT_CHARFIELD; a pointer to a pointer, for example, has two derivations and is not one.
    return ispointerlike(r->type) && nderivations(r->type) == 1 && basecode(r->type) < BT_CHARFIELD;
}

// Writes one to four characters into out and returns how many; out needs room for four, with no
// terminator added.
int escchar(char* out, char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u <= 126) {
        out[0] = c;
        return 1;
    }
    // Pairs of a control character and its escape letter. The loop stops at the table's
    // terminator, so a NUL byte is never matched and takes the octal form.
    static const char controls[] = "\aa\bb\ff\nn\rr\tt\vv";
    for (const char* p = controls; *p; p += 2)
        if (*p == c) {
            out[0] = '\\';
            out[1] = p[1];
            return 2;
        }
    // Any other byte becomes three octal digits: 27 gives 27>>6=0, (27>>3)&7=3, 27&7=3, so "\033";
    // 200 gives "\310".
    out[0] = '\\';
    out[1] = static_cast<char>('0' + (u >> 6));
    out[2] = static_cast<char>('0' + (u >> 3 & 7));
    out[3] = static_cast<char>('0' + (u & 7));
    return 4;
}

const char* floattext(double value) {
    // One static buffer: the pointer returned stays valid only until the next call.
    static std::string text;
    return (text = shortfloat(value)).c_str();
}

void putfloat(const double* value) { dbputs({floattext(*value)}); }

void fetchval(ResultRecord* r) {
    // Aggregates, functions and labels have no value to read, so their address stands in as the
    // integer value that the printers use.
    if (isaggregate(r->type) || derivation(r->type, 0) == DERIV_FUNCTION || r->storage == CL_LABEL) {
        r->value.integer = r->address;
        return;
    }
    names().readvalue(*r);
}

// A string in target memory, read 20 bytes at a time: with 'S' escaped and
// in double quotes, with 's' as it is.
static void putstring(uint16_t address, char letter) {
    std::string out;
    bool cut = false, done = false;
    for (uint16_t a = address; !done; a = static_cast<uint16_t>(a + 20)) {
        uint8_t chunk[20];
        // All 20 bytes are read before the NUL is looked for, so up to 19 bytes past the string's
        // end are fetched.
        for (int i = 0; i < 20; ++i) chunk[i] = rdbyte(static_cast<uint16_t>(a + i));
        for (int i = 0; i < 20 && !done; ++i) {
            if (chunk[i] == 0) {
                done = true;
                break;
            }
            char piece[4];
            int n = 1;
            piece[0] = static_cast<char>(chunk[i]);
            if (letter == 'S') n = escchar(piece, piece[0]);
            // The limit counts escaped output, so "\n" costs two of the 80 characters; the quotes
            // for 'S' are added afterwards and are not counted.
            if (out.size() + static_cast<std::size_t>(n) > STRINGLIMIT) {
                cut = done = true;
                break;
            }
            out.append(piece, static_cast<std::size_t>(n));
        }
    }
    // A cut string ends in "..." in place of its last three characters.
    if (cut && out.size() > 3) out.replace(out.size() - 3, 3, "...");
    if (letter == 'S') out = "\"" + out + "\"";
    dbputs({out});
}

static void putone(ResultRecord* r, char letter, int depth);

// A structure or union inline: "{" name=value, ... "}".
static void putmembers(ResultRecord* r, char letter, int depth) {
    // Each nested member passes depth+1, so the 33rd level of nesting prints "{...}" instead of
    // recursing further.
    if (depth >= MAXNESTING) {
        dbputs({"{...}"});
        return;
    }
    dbputs({"{"});
    const MemberList* list = r->detail ? r->detail->members : nullptr;
    for (uint32_t k = 0; list && k < list->count; ++k) {
        const LocalRec& m = list->members[k];
        if (k > 0) dbputs({", "});
        ResultRecord member{};
        member.text = r->text;
        // The member's offset is added to the structure's address, wrapping at 16 bits.
        member.address = static_cast<uint16_t>(r->address + m.value);
        member.type = m.type;
        member.detail = m.detail;
        member.aux = m.offset5;
        member.storage = ST_MEMORY;
        fetchval(&member);
        dbputs({m.name ? m.name : "", "="});
        putone(&member, letter, depth + 1);
    }
    dbputs({"}"});
}

// Hexadecimal, octal, binary and unsigned output cut the value to the
// type's width; the cycle counter and debugger variables keep 32 bits.
static uint32_t cutvalue(const ResultRecord* r, uint32_t v) {
    if (r->storage == ST_CYCLES || r->storage == ST_DEBUGVAR) return v;
    return cuttowidth(r->type, r->detail, v);
}

static void putnatural(ResultRecord* r) {
    uint32_t type = r->type;
    auto v = static_cast<uint32_t>(r->value.integer);
    if (derivation(type, 0) == DERIV_POINTER) {
        // A function pointer shows the name of the function at its target in parentheses when one
        // is known; otherwise it falls through to the hexadecimal address.
        if (derivation(type, 1) == DERIV_FUNCTION && v != 0) {
            if (const char* name = names().functionat(v)) {
                dbputs({"(", name, ")"});
                return;
            }
        }
        if (v == 0) dbputs({"NULL"});
        else outprintf("0x%hl", v);
        return;
    }
    if (isfloating(type)) {
        putfloat(&r->value.real);
        return;
    }
    if (underived(type) && isenumbase(basecode(type))) {
        // Unmatched values print as a signed number followed by a note.
        if (const char* name = enumerator(r->detail ? r->detail->members : nullptr, type, v)) dbputs({name});
        else outprintf("%l (unknown enum value)", v);
        return;
    }
    // The rest in the default radix (Setup > Default Int Format); a debugger
    // variable keeps its 32 bits.
    if (r->storage == ST_REGISTER) outprintf("0x%hl", v);
    else if (r->storage == ST_CYCLES) outprintf("%ul", v);
    else if (r->storage == ST_DEBUGVAR) outprintf(typefmt(typeposition(BT_LONG), 0), v);
    else outprintf(typefmt(typeposition(type), 0), v);
}

static void putone(ResultRecord* r, char letter, int depth) {
    // A character array with a string letter prints its string; other
    // aggregates come before the letter.
    bool text = (letter == 'S' || letter == 's') && isstring(r);
    // An aggregate outside inline mode opens a browser. Inline, an array shows only "@" and its
    // address, while a structure lists its members.
    if (isaggregate(r->type) && !text) {
        bool array = derivation(r->type, 0) == DERIV_ARRAY;
        if (!printinline()) {
            if (array) BrowseArray(r, r->text, letter);
            else BrowseStruct(r, r->text, letter);
        } else if (array) {
            outprintf("@0x%hl", r->address);
        } else {
            putmembers(r, letter, depth);
        }
        return;
    }
    // The letters below format this integer, and 'S' or 's' on a non-string, or any unknown
    // letter, falls through to the natural format.
    uint32_t v = static_cast<uint32_t>(intvalue(r));
    switch (letter) {
    case 'C': {
        char text[4];
        int n = escchar(text, static_cast<char>(v));
        dbputs({"'", std::string_view(text, static_cast<std::size_t>(n)), "'"});
        return;
    }
    case 'S':
    case 's':
        if (!text) break;
        // For a string, the value is the address of its first byte, and zero prints NULL without
        // reading memory.
        if (r->value.integer == 0) dbputs({"NULL"});
        else putstring(static_cast<uint16_t>(r->value.integer), letter);
        return;
    case 'b': outprintf("0b%zl", cutvalue(r, v)); return;
    case 'c': outprintf("%ac", v); return;
    case 'd': outprintf("%l", v); return;
    case 'h': outprintf("%hl", v); return;
    case 'o': outprintf("0%ol", cutvalue(r, v)); return;
    case 'u': outprintf("%ul", cutvalue(r, v)); return;
    case 'x': outprintf("0x%hl", cutvalue(r, v)); return;
    default: break;
    }
    putnatural(r);
}

void putevalline(ResultRecord* r, char letter) {
    bool aggregate = isaggregate(r->type);
    // Aggregates print no "name = " prefix and no newline unless the command window is busy.
    if (!aggregate) dbputs({"    ", r->text, " = "});
    putresult(r, letter);
    if (!aggregate || CmdWindowBusy()) dbputs({"\n"});
}

}  // namespace vy

using namespace vy;

void putresult(ResultRecord* r, int letter) {
    auto l = static_cast<char>(letter);
    // A count of zero means one value; a positive count prints that many consecutive elements in
    // braces.
    if (r->count == 0) {
        putone(r, l, 0);
        return;
    }
    ResultRecord element = *r;
    element.count = 0;
    uint32_t size = sizeoftype(r->type, r->detail);
    dbputs({"{"});
    for (uint32_t i = 0; i < r->count; ++i) {
        if (i > 0) {
            dbputs({", "});
            // Elements follow each other at the type's size: 3 two-byte elements at 0x100 are read
            // at 0x100, 0x102 and 0x104. The first element keeps the value already fetched, and
            // each later one is fetched here.
            element.address = static_cast<uint16_t>(element.address + size);
            fetchval(&element);
        }
        putone(&element, l, 0);
    }
    dbputs({"}"});
}
