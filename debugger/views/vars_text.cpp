/*
 * Builds the text of the variables windows. FillVarsText picks the function, file or global
 * walker, which steps through a scope's records and calls varline for each one shown. varline adds
 * the optional location column and the declaration, then hands the value to valuetext. valuetext
 * recurses through arrays, structures, unions, enums and scalars, appending to one string and
 * returning the bytes each value covers. Colour codes around addresses, values and enumerator
 * names switch the list text into colour 2 or 3 and back to 1.
 */
#include "debugger/views/vars_text.h"

#include <algorithm>

#include "debugger/engine/variables.h"
#include "debugger/target/abi.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decl_text.h"
#include "debugger/target/frames.h"
#include "debugger/target/output.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/typed_values.h"
#include "debugger/views/list_text.h"

namespace vy {

namespace {

// A damaged type tree could nest without end or count a huge array: the
// text stops going deeper, and shows at most this many elements.
constexpr int MAXDEPTH = 16;
// Caps the elements shown: a count of 10000 shows 4096 of them.
constexpr uint32_t MAXELEMENTS = 4096;

// nderivations is tested first, so a plain type is never asked for its first derivation.
bool ispointertype(uint32_t type) { return nderivations(type) && derivation(type, 0) == DERIV_POINTER; }

// A pointer to characters shows the string it points to.
bool charpointer(uint32_t type) {
    // Exactly one derivation is required, so a pointer to a pointer to char shows as a plain
    // pointer.
    uint8_t base = basecode(type);
    return nderivations(type) == 1 && ispointertype(type) && base >= BT_SCHAR && base <= BT_UCHAR;
}

std::string formatted(const char* format, uint32_t value) {
    char buffer[32];
    // fmtbuf's returned count bounds the string, so no trailing NUL is relied on.
    uint32_t n = fmtbuf(buffer, sizeof buffer, format, value);
    return std::string(buffer, n);
}

// A string of the target under a string format (rdstring stops at its cap
// when no NUL comes).
std::string formattedstring(const char* format, uint16_t address) {
    std::string text = rdstring(address, 0);
    // The 32 spare bytes leave room for the format's own characters around the string; the resize
    // trims to what fmtbuf wrote.
    std::string buffer(text.size() + 32, '\0');
    uint32_t n = fmtbuf(buffer.data(), static_cast<uint32_t>(buffer.size()), format, text.c_str());
    buffer.resize(n);
    return buffer;
}

// The scalar printer: the value read by its storage class and shown in
// colour 2 by the type's format.
std::string scalartext(const LocalRec* rec, uint16_t address, uint8_t cls, uint32_t type, uint32_t detail) {
    const char* format = typefmt(typeposition(type), detail);
    TargetValue v = rdvalue(address, detail, cls, type);
    std::string text;
    // The order matters. A real prints as fixed text. A null pointer shows " NULL" before any
    // string read at address 0. Char pointers, and pointers or 4-byte non-derived integers with a
    // string format, show the target string at the value's low 16 bits. An empty format shows "(no
    // format)". Anything else prints as a number.
    if (v.isreal) text = fixedtext(v.real);
    else if (ispointertype(type) && v.bits == 0) text = " NULL";
    else if (charpointer(type)) text = formattedstring("%p", static_cast<uint16_t>(v.bits));
    else if ((ispointertype(type) || (!nderivations(type) && intshape(basecode(type)).bytes == 4)) &&
             fmtisstr(format))
        text = formattedstring(format, static_cast<uint16_t>(v.bits));
    else if (!*format) text = "(no format)";
    else text = formatted(format, v.bits);
    return colour(2) + text + colour(1);
}

// Declared ahead because arraytext and structtext recurse back into it.
uint32_t valuetext(std::string& out, const LocalRec* rec, uint16_t base, uint32_t offset, uint8_t cls,
                   bool locations, int depth);

uint32_t arraytext(std::string& out, const LocalRec* rec, uint16_t base, uint32_t offset, uint8_t cls,
                   bool locations, int depth) {
    // ArrayElement gives the record of one element, and each element is printed one level deeper.
    ArrayElement element(rec);
    uint32_t count = std::min(arraycount(rec), MAXELEMENTS);
    uint32_t at = offset;
    out += "\n         ";
    for (uint32_t i = 0; i < count; ++i) {
        out += " ";
        // The offset advances by each element's covered size, and by at least 1, so elements cut
        // off by the depth cap (0 bytes) still move on. With three 2-byte elements from offset 4,
        // at ends at 10 and 6 is returned.
        at += std::max<uint32_t>(valuetext(out, &element.rec, base, at, cls, locations, depth + 1), 1);
        // A line break after every sixteenth element.
        if ((i + 1) % 16 == 0) out += "\n         ";
    }
    out += "\n";
    return at - offset;
}

uint32_t structtext(std::string& out, const LocalRec* rec, uint16_t base, uint32_t offset, bool locations,
                    int depth) {
    const MemberList* list = membersof(rec);
    uint32_t size = 0;
    out += "\n         { ";
    bool first = true;
    // Members are walked until a record with a null or empty name; a null list shows an empty pair
    // of braces.
    for (const LocalRec* m = list ? list->members : nullptr; m && m->name && *m->name; ++m) {
        // All union members sit at offset 0; structure members sit at their record's value.
        uint32_t memberoffset = basecode(rec->type) == BT_UNION ? 0 : m->value;
        // Twelve blanks set later members under the first member following "{ ".
        if (!first) out += std::string(12, ' ');
        first = false;
        if (locations) out += " at " + colour(2) + "0x" + formatted("%hs", memberoffset + offset) + colour(1);
        out += " (offset " + std::to_string(memberoffset) + ") " + desclocal(m) + " = ";
        // Members are always read with CL_AUTO at base plus their offset, whatever the outer
        // class.
        uint32_t covered = valuetext(out, m, base, memberoffset + offset, CL_AUTO, locations, depth + 1);
        // The size is the furthest member end. Members at 0 (2 bytes) and 2 (4 bytes) give 6, and
        // a union gives its largest member.
        size = std::max(size, memberoffset + covered);
        out += "\n";
    }
    out += "          }\n";
    return size;
}

uint32_t enumtext(std::string& out, const LocalRec* rec, uint16_t address, uint8_t cls) {
    TargetValue v = rdvalue(address, firstdetail(rec), cls, rec->type);
    // A value matching an enumerator shows its name in colour 3; otherwise it prints as a scalar.
    if (const char* name = enumerator(membersof(rec), rec->type, v.bits)) out += colour(3) + name + colour(1);
    else out += scalartext(rec, address, cls, rec->type, firstdetail(rec));
    return typesize(rec);
}

uint32_t valuetext(std::string& out, const LocalRec* rec, uint16_t base, uint32_t offset, uint8_t cls,
                   bool locations, int depth) {
    // Past sixteen levels, "..." stands in and no bytes are claimed.
    if (depth > MAXDEPTH) {
        out += "...";
        return 0;
    }
    // base + offset wraps within 16 bits.
    uint16_t address = static_cast<uint16_t>(base + offset);
    // Arrays are tested before aggregates and enums, so an array of structures goes element by
    // element.
    if (isarray(rec)) return arraytext(out, rec, base, offset, cls, locations, depth);
    if (isaggregate(rec)) return structtext(out, rec, base, offset, locations, depth);
    if (isenum(rec)) return enumtext(out, rec, address, cls);
    out += scalartext(rec, address, cls, rec->type, firstdetail(rec));
    return typesize(rec);
}

// Bit 0 of fixed; a null frame counts as clear.
bool frameflag(const FrameNode* frame) { return frame && (frame->fixed & 1); }

// Whether the variable lives in a register, as the frame stands.
bool inregister(const LocalRec* rec, const FrameNode* frame) { return heldinregister(rec->cls, frameflag(frame)); }

}  // namespace

std::string varlocation(const LocalRec* rec, const FrameNode* frame) {
    // An enum member has no location, so fourteen blanks stand in for the column.
    if (rec->cls == CL_ENUMMEMBER) return std::string(14, ' ');
    // A variable held in a register shows the register text for its type; any other shows its
    // address in hex.
    std::string place = inregister(rec, frame) ? resultreg(rec->type) : hexaddr(varaddr(rec, frame));
    return "     at " + colour(2) + place + colour(1) + " ";
}

std::string varline(const LocalRec* rec, const FrameNode* frame, const VarsContent& content) {
    std::string line = " ";
    // With locations on, fourteen blanks keep the declaration aligned; no value is read.
    if (rec->cls == CL_NOSTORAGE) {
        if (content.locations) line += std::string(14, ' ');
        return line + desclocal(rec) + ": has no storage\n";
    }
    if (content.locations) line += varlocation(rec, frame);
    // An unnamed record shows its value in hex and a blank instead of a declaration.
    line += rec->name && *rec->name ? desclocal(rec) : hexaddr(rec->value) + " ";
    if (content.values) {
        line += " = ";
        // readvar resolves the address, class and type. A copy of the record takes the type, so
        // the caller's record is left unchanged.
        VarPlace place = readvar(rec, frame);
        LocalRec placed = *rec;
        placed.type = place.type;
        valuetext(line, &placed, place.address, 0, place.cls, content.locations, 0);
    }
    return line + "\n";
}

static void functionvars(std::string& out, const FrameNode* frame, const VarsContent& content) {
    const FuncRec* fn = frame ? frame->func : nullptr;
    // Nothing is added without a frame, its function, or any locals.
    if (!fn || !fn->locals || fn->locals == fn->localsend) return;
    bool header = false;
    for (const LocalRec* rec = fn->locals; rec < fn->localsend; ++rec) {
        // The header comes just before the first variable shown, so a function with none present
        // adds no text.
        if (rec->cls == CL_TYPEDEF || !varpresent(fn, rec, frameflag(frame))) continue;
        if (!header) out += "    vars in " + colour(2) + listlink('E', fn->name) + colour(1) + "():\n";
        header = true;
        out += varline(rec, frame, content);
    }
}

static void filevars(std::string& out, const FrameNode* frame, const VarsContent& content) {
    // A named file comes first, then the selected frame's function's file; with neither, nothing
    // is shown.
    const FileRec* file = !content.file.empty()      ? findfile(content.file.c_str())
                          : frame && frame->func ? frame->func->file
                                                 : nullptr;
    const FuncRec* scope = file ? filescope(file) : nullptr;
    if (!scope || !scope->locals) return;
    bool header = false;
    for (const LocalRec* rec = scope->locals; rec < scope->localsend; ++rec) {
        // Typedefs, labels and CL_GLOBAL records are left out of the file's list.
        if (rec->cls == CL_TYPEDEF || rec->cls == CL_LABEL || rec->cls == CL_GLOBAL) continue;
        if (!header) out += "  vars in " + colour(4) + listlink('L', file->name) + colour(1) + ":\n";
        header = true;
        out += varline(rec, frame, content);
    }
}

static void globalvars(std::string& out, const FrameNode* frame, const VarsContent& content) {
    // Each file gets its own header, preceded by blank lines, and only when it holds a CL_EXTERN
    // record.
    for (const FileRec* file = filelist; morefiles(file); file = file->next) {
        const FuncRec* scope = filescope(file);
        if (!scope || !scope->locals) continue;
        bool header = false;
        for (const LocalRec* rec = scope->locals; rec < scope->localsend; ++rec) {
            if (rec->cls != CL_EXTERN) continue;
            if (!header) out += "\n  vars in " + colour(4) + listlink('L', file->name) + colour(1) + ":\n\n";
            header = true;
            out += varline(rec, frame, content);
        }
    }
}

bool FillVarsText(TextBuf& text, const VarsContent& content) {
    // The text is built in one string and appended at once. An unknown scope appends nothing, and
    // the result reports whether the buffer still has storage after the append.
    if (!TextBufOpen(text)) return false;
    std::string out;
    switch (content.scope) {
    case VARS_FUNCTION: functionvars(out, curframe, content); break;
    case VARS_FILE: filevars(out, curframe, content); break;
    case VARS_GLOBAL: globalvars(out, curframe, content); break;
    }
    TextBufAppend(text, static_cast<uint32_t>(out.size()), out.data());
    return text.base != nullptr;
}

}  // namespace vy
