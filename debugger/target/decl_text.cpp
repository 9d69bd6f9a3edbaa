/*
 * Turns the type words of debug records into C-like declaration text, both plain and for list
 * windows whose text carries colour and link codes. declarator applies a type's derivations to a
 * name from the inside out, using the per-derivation words that derivationwords pulls from a
 * record's detail. descresult, desclocal and typetext put the class, base type and tag in front.
 * typetext also writes out structure and union members, one per line, and stops types that refer
 * to themselves from repeating.
 */
#include "debugger/target/decl_text.h"

#include <cstring>

#include "debugger/target/debug_tables.h"
#include "debugger/target/typed_values.h"

namespace vy {

// Colour and link codes of list windows.
constexpr char COLOUR = '\x01';
constexpr char LINK = '\x15';
constexpr char LINKEND = '\x1A';

// With codes, a marker sits between colour code 5 and colour code 1; with no marker, the plain "*"
// is returned either way.
std::string pointername(uint32_t word, bool codes) {
    const char* marker = "";
    switch (word & POINTER_CLASS_MASK) {
    case 0:   // no addressing class: near
    case POINTER_NEAR: marker = "@near "; break;
    case POINTER_FAR: marker = "@far "; break;
    default: break;
    }
    if (!codes || !*marker) return std::string(marker) + "*";
    return std::string{COLOUR, '\x05'} + marker + std::string{COLOUR, '\x01'} + "*";
}

// "[count]".
static std::string bounds(uint32_t count) {
    std::string b(1, '[');
    b += std::to_string(count);
    b += ']';
    return b;
}

// Each derivation k wraps the text so far using word k, or 0 when the words run out. A pointer
// then an array of 4 on x gives "@near *x" and then "@near *x[4]"; a pointer then a function gives
// "(@near *x)()".
std::string declarator(const std::string& name, uint32_t type, const std::vector<uint32_t>& words, bool codes) {
    std::string d = name;
    for (int k = 0; k < nderivations(type); ++k) {
        uint32_t word = static_cast<std::size_t>(k) < words.size() ? words[k] : 0;
        switch (derivation(type, k)) {
        case DERIV_POINTER: d = pointername(word, codes) + d; break;
        case DERIV_FUNCTION: d = "(" + d + ")()"; break;
        case DERIV_ARRAY: d += bounds(word); break;
        default: break;
        }
    }
    return d;
}

std::vector<uint32_t> derivationwords(const LocalRec* rec) {
    std::vector<uint32_t> words;
    const TypeDetail* d = rec->detail;
    // The bit-field word, if any, comes first. Function derivations get 0 without using a word,
    // matching ldtypedetail, which stores none for them.
    std::size_t next = d && hasbitfield(basecode(rec->type)) ? 1 : 0;
    for (int k = 0; k < nderivations(rec->type); ++k) {
        if (derivation(rec->type, k) == DERIV_FUNCTION || !d || next >= d->words.size()) {
            words.push_back(0);
            continue;
        }
        words.push_back(d->words[next++]);
    }
    return words;
}

// An empty tag counts as none.
const char* tagof(const LocalRec* rec) {
    if (!hasmemberlist(basecode(rec->type)) || !rec->detail || !rec->detail->members) return nullptr;
    const char* tag = rec->detail->members->tag;
    return tag && *tag ? tag : nullptr;
}

static const char* basename(const LocalRec* rec) {
    const char* name = basetypename(basecode(rec->type));
    return name ? name : "";
}

std::string timingregname(uint16_t value) { return value == 1 ? "timing register $time" : "????? "; }

std::string descresult(const LocalRec* rec) {
    if (rec->cls == CL_MACHINEREG) return std::string("machine register ") + rec->name;
    if (rec->cls == CL_TIMINGREG) return timingregname(rec->value);
    const char* tag = tagof(rec);
    return std::string(classtext(rec->cls)) + basename(rec) + " " + (tag ? tag : "") + " " +
           declarator(rec->name, rec->type, derivationwords(rec), false);
}

std::string desclocal(const LocalRec* rec) {
    if (rec->cls == CL_MACHINEREG) return std::string("machine register ") + rec->name;
    if (rec->cls == CL_TIMINGREG) return timingregname(rec->value);
    // The name is wrapped as a 'V' link, and a bit-field gets its width after a colon.
    std::string name = std::string{COLOUR, '\x01', LINK, 'V'} + rec->name + LINKEND;
    uint8_t base = basecode(rec->type);
    if (isbitfield(base) && rec->detail && !rec->detail->words.empty())
        name += ':', name += std::to_string(field_width(rec->detail->words[0]));
    const char* tag = tagof(rec);
    std::string text{COLOUR, '\x05'};
    // one without storage says what it was declared as
    text += classtext(rec->cls == CL_NOSTORAGE ? static_cast<uint8_t>(rec->value) : rec->cls);
    text += std::string{COLOUR, '\x05'} + basename(rec) + std::string{COLOUR, '\x01'};
    if (tag) text += std::string(" ") + tag;
    return text + " " + declarator(name, rec->type, derivationwords(rec), true);
}

// open holds the member lists being written, so that a structure that
// points to itself is written once; the budget of member lists written keeps
// a tree of types that refer to each other from growing without end.
struct TypeWalk {
    std::vector<const MemberList*> open;
    int budget = 256;
};

// Writes the derivations around an empty name, then the tag. For a structure or union it then
// writes the members, each on its own line behind a margin of (indent ? indent + 6 : 15) plus the
// text so far, with the closing brace after a last margin. A list already open higher up, an empty
// list or a spent budget gets its tag only.
static std::string typetext(const LocalRec* rec, int indent, TypeWalk& walk) {
    // From the inside out, as a declarator grows from its name.
    std::vector<uint32_t> words = derivationwords(rec);
    std::string t;
    for (int k = 0; k < nderivations(rec->type); ++k) {
        switch (derivation(rec->type, k)) {
        case DERIV_POINTER: t = pointername(words[k], false) + t; break;
        case DERIV_ARRAY: t += bounds(words[k]); break;
        case DERIV_FUNCTION: t = "(" + t + ")()"; break;
        default: break;
        }
    }
    t = " " + t;
    if (const char* tag = tagof(rec)) t = tag + t;
    uint8_t base = basecode(rec->type);
    const MemberList* m = rec->detail ? rec->detail->members : nullptr;
    bool isopen = false;
    for (const MemberList* o : walk.open) isopen |= o == m;
    if ((base == BT_STRUCT || base == BT_UNION) && m && m->count && !isopen && walk.budget > 0) {
        --walk.budget;
        walk.open.push_back(m);
        t += "{";
        std::string margin((indent ? indent + 6 : 15) + t.size(), ' ');
        for (uint32_t i = 0; i < m->count; ++i) {
            const LocalRec* member = &m->members[i];
            if (i) t += margin;
            t += typetext(member, static_cast<int>(margin.size()), walk) + member->name + ";\n";
        }
        t += margin + "}";
        walk.open.pop_back();
    }
    return std::string(classtext(rec->cls)) + basename(rec) + " " + t;
}

std::string typetext(const LocalRec* rec, int indent) {
    // Each call starts with a fresh budget of 256 lists.
    TypeWalk walk;
    return typetext(rec, indent, walk);
}

}  // namespace vy
