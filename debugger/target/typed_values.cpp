#include "debugger/target/typed_values.h"

#include <cstring>
#include <string>

#include "debugger/frame/menu_ids.h"
#include "debugger/target/abi.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decl_text.h"
#include "debugger/target/decoder.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/output.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "support/list_node.h"

namespace vy {

using namespace debugcode;

uint32_t typesize(const LocalRec* rec) {
    uint8_t base = static_cast<uint8_t>(rec->type);
    const TypeDetail* d = rec->detail;
    std::size_t word = d && hasbitfield(base) ? 1 : 0;
    uint32_t count = 1;
    for (int k = 0; k < nderivations(rec->type); ++k) {
        switch (derivation(rec->type, k)) {
        case DERIV_POINTER: return count * 2;
        case DERIV_FUNCTION: return 0;
        case DERIV_ARRAY:
            count *= d && word < d->words.size() ? d->words[word] : 0;
            ++word;
            break;
        default: break;
        }
    }
    if ((base == BT_STRUCT || base == BT_UNION) && d && d->members) return count * d->members->size;
    return count * basebytes(base);
}

int ptrdepth(uint32_t type) {
    int n = 0;
    while (n < MAX_DERIVATIONS && derivation(type, n) == DERIV_POINTER) ++n;
    return n;
}

void setptrdepth(LocalRec* rec, int n) {
    uint32_t type = basecode(rec->type);
    for (int k = 0; k < n && k < MAX_DERIVATIONS; ++k) type = withderivation(type, k, DERIV_POINTER);
    rec->type = type;
}

int isunsigned(uint32_t type) {
    switch (basecode(type)) {
    case BT_UCHAR: case BT_USHORT: case BT_UINT: case BT_ULONG: return 1;
    default: return 0;
    }
}

// The registers a class reads: the live ones (the function result, and a
// variable held in a register as it is before its frame is set up), or
// those an interrupt stacked.
static bool readsregisters(uint8_t cls) {
    return cls == CL_STACKEDREGS || cls == CL_SETUPLONG || heldinregister(cls, false);
}

namespace {
// D and X: live, or where the interrupt stacked them at `at` (the stack
// pointer after the stacking: the condition codes at +1, B, A, X, Y, PC).
struct RegisterPair {
    uint16_t d, x;
};
}  // namespace

static RegisterPair registerpair(uint8_t cls, uint16_t at) {
    if (cls == CL_SETUPLONG) return {getword(static_cast<uint16_t>(at + 2)), getword(static_cast<uint16_t>(at + 4))};
    if (cls != CL_STACKEDREGS) return {static_cast<uint16_t>(getreg(REG_D)), regs.x};
    return {static_cast<uint16_t>(rdbyte(static_cast<uint16_t>(at + 3)) << 8 | rdbyte(static_cast<uint16_t>(at + 2))),
            getword(static_cast<uint16_t>(at + 4))};
}
// The 32-bit value of a register pair: D low, the word at 2,X high.
static uint32_t registerlong(const RegisterPair& r) {
    return static_cast<uint32_t>(getword(static_cast<uint16_t>(r.x + 2))) << 16 | r.d;
}

// The bits of a bit-field word's field, from bit 0 of the storage.
static uint32_t fieldmask(uint32_t detail) {
    uint32_t width = field_width(detail);
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}
static uint32_t fieldshift(uint32_t detail) { return field_offset(detail); }

static uint32_t getfield(uint32_t storage, uint32_t detail) {
    return storage >> fieldshift(detail) & fieldmask(detail);
}

// The storage word with the field replaced and every other bit kept.
static uint32_t putfield(uint32_t storage, uint32_t value, uint32_t detail) {
    uint32_t shift = fieldshift(detail);
    uint32_t mask = fieldmask(detail) << shift;
    return (storage & ~mask) | ((value << shift) & mask);
}

static bool ispointer(uint32_t type) { return nderivations(type) && derivation(type, 0) == DERIV_POINTER; }

uint32_t readpointer(uint8_t cls, uint16_t address, uint32_t detail) {
    if (readsregisters(cls)) return registerpair(cls, address).d;
    switch (detail & POINTER_CLASS_MASK) {
    case POINTER_TINY: return rdbyte(address);
    case POINTER_FAR: return rdlong(address);
    default: return getword(address);
    }
}

void writepointer(uint8_t cls, uint16_t address, uint32_t value, uint32_t detail) {
    if (readsregisters(cls)) return;
    switch (detail & POINTER_CLASS_MASK) {
    case POINTER_TINY: wrbyte(address, static_cast<uint8_t>(value)); break;
    case POINTER_FAR: wrlong(address, value); break;
    default: putword(address, static_cast<uint16_t>(value)); break;
    }
}

// A value of 8, 16 or 32 bits from the place the class names.
static uint32_t rawvalue(uint16_t address, uint8_t cls, unsigned bytes) {
    if (cls == CL_ENUMMEMBER) return bytes == 1 ? address & 0xFFu : address;
    if (readsregisters(cls)) {
        RegisterPair r = registerpair(cls, address);
        return bytes == 4 ? registerlong(r) : r.d;
    }
    switch (bytes) {
    case 1: return rdbyte(address);
    case 2: return getword(address);
    default: return rdlong(address);
    }
}

TargetValue rdvalue(uint16_t address, uint32_t detail, uint8_t cls, uint32_t type) {
    TargetValue v;
    uint8_t base = ispointer(type) ? BT_POINTER : nderivations(type) ? BT_NONE : basecode(type);
    if (base == BT_BOOL) {
        // The result classes hold the bit's value itself.
        bool whole = cls == CL_REGISTER || cls == CL_REGARG;
        uint32_t byte = whole ? getreg(REG_D) : rawvalue(address, cls, 1);
        v.bits = whole ? byte : (detail & 31) < 8 ? byte >> (detail & 31) & 1 : 0;
        return v;
    }
    IntShape shape = intshape(base, detail);
    if (shape.bits) {
        uint32_t unit = rawvalue(address, cls, shape.bytes);
        v.bits = fitshape(shape, isbitfield(base) ? getfield(unit, detail) : unit);
        return v;
    }
    switch (base) {
    case BT_FLOAT: {
        uint8_t bytes[4];
        if (readsregisters(cls)) {
            uint32_t pair = registerlong(registerpair(cls, address));
            for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(pair >> (24 - 8 * i));
        } else {
            rdblock(bytes, address, 4);
        }
        v.real = tgttodbl(bytes, 0);
        v.isreal = true;
        break;
    }
    case BT_DOUBLE: case BT_LDOUBLE: {
        uint8_t bytes[8];
        rdblock(bytes, address, 8);
        v.real = tgttodbl(bytes, 1);
        v.isreal = true;
        break;
    }
    case BT_POINTER: v.bits = readpointer(cls, address, detail); break;
    default: break;
    }
    return v;
}

// A value of 1, 2 or 4 bytes into the registers a class reads: B, D, or
// D and the word at 2,X; the live ones or those an interrupt stacked.
static void writeregisters(uint8_t cls, uint16_t at, unsigned bytes, uint32_t value) {
    if (cls == CL_STACKEDREGS) {
        wrbyte(static_cast<uint16_t>(at + 2), static_cast<uint8_t>(value));
        if (bytes > 1) wrbyte(static_cast<uint16_t>(at + 3), static_cast<uint8_t>(value >> 8));
    } else if (bytes > 1) {
        setreg(REG_D, value & 0xFFFF);
    } else {
        setreg(REG_B, value & 0xFF);
    }
    if (bytes > 2) putword(static_cast<uint16_t>(registerpair(cls, at).x + 2), static_cast<uint16_t>(value >> 16));
}

void wrvalue(const TargetValue& value, uint16_t address, uint32_t type, uint8_t cls, uint32_t detail) {
    uint8_t base = ispointer(type) ? BT_POINTER : nderivations(type) ? BT_NONE : basecode(type);
    uint32_t n = value.isreal ? static_cast<uint32_t>(static_cast<int64_t>(value.real)) : value.bits;
    if (readsregisters(cls)) {
        if (base == BT_FLOAT) {
            uint8_t bytes[4];
            dbltotgt(value.isreal ? value.real : static_cast<double>(static_cast<int32_t>(value.bits)), bytes, 0);
            n = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        }
        writeregisters(cls, address, basebytes(base), n);
        return;
    }
    if (base == BT_BOOL) {
        uint8_t bit = (detail & 31) < 8 ? static_cast<uint8_t>(1u << (detail & 31)) : 0;
        uint8_t old = rdbyte(address);
        wrbyte(address, static_cast<uint8_t>(n ? old | bit : old & ~bit));
        return;
    }
    IntShape shape = intshape(base, detail);
    if (shape.bits) {
        switch (shape.bytes) {
        case 1: wrbyte(address, static_cast<uint8_t>(isbitfield(base) ? putfield(rdbyte(address), n, detail) : n)); break;
        case 2: putword(address, static_cast<uint16_t>(isbitfield(base) ? putfield(getword(address), n, detail) : n)); break;
        default: wrlong(address, isbitfield(base) ? putfield(rdlong(address), n, detail) : n); break;
        }
        return;
    }
    switch (base) {
    case BT_FLOAT:
    case BT_DOUBLE:
    case BT_LDOUBLE: {
        uint8_t bytes[8];
        bool isdouble = base != BT_FLOAT;
        dbltotgt(value.isreal ? value.real : static_cast<double>(static_cast<int32_t>(value.bits)), bytes, isdouble);
        wrblock(address, bytes, isdouble ? 8 : 4);
        break;
    }
    case BT_POINTER: writepointer(cls, address, n, detail); break;
    default: break;
    }
}

uint32_t firstdetail(const LocalRec* rec) {
    const TypeDetail* d = rec->detail;
    if (d && underived(rec->type) && isenumbase(basecode(rec->type))) return enumsign(d->members);
    if (!d || d->words.empty()) return 0;
    uint8_t base = static_cast<uint8_t>(rec->type);
    if (ispointer(rec->type)) {
        std::size_t at = hasbitfield(base) ? 1 : 0;
        return at < d->words.size() ? d->words[at] : 0;
    }
    return hasbitfield(base) ? d->words[0] : 0;
}

namespace {

// The PC and X of a frame: live on top, where an interrupt stacked them,
// or none (pc -1) for a frame below a call, whose code has left its entry.
struct FrameRegisters {
    int32_t pc = -1;
    uint16_t x = 0;
};
FrameRegisters frameregisters(const FrameNode* f) {
    if (f == topframe) return {getpc(), regs.x};
    int32_t stacked = stackedregisters(f);
    if (stacked < 0) return {};
    return {getword(static_cast<uint16_t>(stacked + 8)), getword(static_cast<uint16_t>(stacked + 4))};
}

// Where the register argument of a frame being set up lies now: the entry
// (its own steps or the runtime's entry routine) saves the caller's X at
// SP_e-1, then pushes the argument from its last byte down into F ..
// F+R-1 (F the frame's argument base, R its bytes, SP_e = F+1+R), each
// byte kept in its register until it is pushed and a long's high word in
// the caller's long register until last. So the frame's stack pointer
// (live on top, or as the interrupt that struck the frame found it) says
// where it is: below F, in the frame as once it is set up; a long whose
// low word alone is pushed, split; else still in its registers (false).
bool setupplace(const LocalRec* rec, const FrameNode* f, VarPlace& p) {
    int32_t stacked = stackedregisters(f);
    if (f != topframe && stacked < 0) return false;
    uint16_t sp = f == topframe ? getsp() : static_cast<uint16_t>(stacked + 9);
    uint16_t base = f->argbase;
    if (sp < base) {
        p.address = static_cast<uint16_t>(base + rec->value);
        p.cls = CL_ARG;
        return true;
    }
    if (rec->size == 4 && sp < base + 2) {
        p.address = base;
        p.cls = CL_SETUPLONG;
        return true;
    }
    return false;
}

// Whether a float argument of a function is still the double its caller
// passed at pc: the entry sequence converts each where it lies (a call of
// c_dtof with Y at X plus the offset an addd gave), the float taking the
// double's first four bytes, stored by the three instructions after the
// call, all in the code of the first line behind the entry (the brace's).
// Before the first such call no argument is converted yet; after it, X is
// the frame's and finds the argument's conversion. An entry that calls
// none converts nothing (floats are not widened).
bool stilldouble(const FuncRec* fn, uint16_t address, int32_t pc, uint16_t x) {
    const SymRec* dtof = rensym("c_dtof");
    const DebugEntry* from = fn->setup ? fn->setup : fn->start;
    if (!dtof || !from || !fn->start) return false;
    uint16_t at = static_cast<uint16_t>(from->addr), offset = 0;
    int after = -1;
    bool first = true, ours = false;
    std::string text;
    // The conversions are the code of the first line there (the brace's).
    const DebugEntry* line = reckind(entryat(at), DBG_LINE);
    for (int n = 0; n < 128; ++n) {
        uint16_t length = decinstr(at, DEC_TEXT, &text);
        if (length == NOINSTR) break;
        uint8_t opcode = rdbyte(at);
        uint16_t operand = getword(static_cast<uint16_t>(at + 1));
        uint16_t next = static_cast<uint16_t>(at + length);
        if (opcode == OP_ADDD_IMM) {
            offset = operand;
        } else if (opcode == OP_JSR && operand == dtof->value) {
            if (first && pc <= at) return true;
            first = false;
            after = 3;
            ours = static_cast<uint16_t>(x + offset) == address;
        } else if (after > 0 && --after == 0 && ours) {
            return pc < next;
        }
        at = next;
        const DebugEntry* e = entryat(at);
        const DebugEntry* nextline = e ? reckind(e, DBG_LINE) : nullptr;
        if (e && (e->func != fn || (nextline && line && nextline->line != line->line))) break;
        if (!line) line = nextline;
    }
    return false;
}

}  // namespace

// Whether an address lies in a function's code: from its start to its end
// entry.
bool incode(const FuncRec* fn, int32_t pc) {
    if (!fn->start || pc < static_cast<int32_t>(fn->start->addr)) return false;
    for (const DebugEntry* e = fn->start->next; e; e = e->next)
        if (e->kind == DBG_FUNCEND && e->func == fn) return pc < static_cast<int32_t>(e->addr);
    return false;
}

VarPlace readvar(const LocalRec* rec, const FrameNode* frame) {
    VarPlace p;
    p.address = varaddr(rec, frame);
    p.cls = rec->cls;
    p.type = rec->type;
    const FrameNode* f = frame;
    while (f && !funcvar(f->func, rec->name)) f = f->next;
    if (!f) return p;
    bool setup = f->fixed & 1;
    if (heldinregister(rec->cls, false) != heldinregister(rec->cls, true)) {
        if (rec->cls == CL_ARGREG && !setup && setupplace(rec, f, p)) {
            // pushed by the set-up, or half of it
        } else if (heldinregister(rec->cls, setup)) {
            // An interrupt taken while the frame was on top keeps its
            // registers where it stacked them.
            int32_t stacked = stackedregisters(f);
            p.cls = stacked >= 0 ? CL_STACKEDREGS : rec->cls == CL_REGARG ? CL_REGISTER : rec->cls;
            if (stacked >= 0) p.address = static_cast<uint16_t>(stacked);
        } else {
            // stored into the frame by its entry sequence
            p.cls = rec->cls == CL_STATICARGREG ? CL_STATICARG : CL_ARG;
        }
    }
    // A float argument is the double its caller passed until the entry
    // sequence narrows it, and throughout a function that never does.
    if (rec->type == BT_FLOAT && (p.cls == CL_ARG || p.cls == CL_STATICARG) && rec->narrowing == NARROW_NEVER) {
        p.type = BT_DOUBLE;
    } else if (rec->type == BT_FLOAT && (p.cls == CL_ARG || p.cls == CL_STATICARG)) {
        // In a routine that the function's code called: before the frame
        // is set up (its entry's), nothing is converted yet; after it (a
        // conversion's own), the line that calls it is taken as not run.
        FrameRegisters r = frameregisters(f);
        const FuncRec* fn = f->func;
        if (r.pc >= 0 && fn->start && !incode(fn, r.pc))
            r.pc = !setup ? static_cast<int32_t>(fn->start->addr) : f->entry ? static_cast<int32_t>(f->entry->addr) : -1;
        if (r.pc >= 0 && stilldouble(fn, p.address, r.pc, r.x)) p.type = BT_DOUBLE;
    }
    return p;
}

// The base-type order: a type's position indexes the format tables.
static const uint8_t typeorder[] = {
    BT_CHAR, BT_SCHAR, BT_SHORT, BT_INT, BT_LONG, BT_UCHAR, BT_USHORT, BT_UINT, BT_ULONG,
    BT_BOOL, BT_FLOAT, BT_DOUBLE, BT_LDOUBLE, BT_POINTER, BT_STRUCT, BT_UNION, BT_ARRAY, BT_ENUM,
    BT_CHARENUM, BT_SHORTENUM, BT_INTENUM, BT_LONGENUM, BT_CHARFIELD, BT_INTFIELD, BT_SHORTFIELD, BT_LONGFIELD};
constexpr int NOPOSITION = 26;

static const char* const decimalformats[] = {
    "%c", "%c", "%s", "%s", "%l", "%uc", "%us", "%us", "%ul", "%s", "%d", "%d", "%d", "0x%hi",
    "", "", "", "%s", "%c", "%s", "%s", "%l", "%c", "%s", "%s", "%l", "", "0x0",
};
static const char* const octalformats[] = {"0%oc", "0%oc", "0%os", "0%os", "0%ol", "0%oc", "0%os", "0%os", "0%ol"};
static const char* const hexformats[] = {"0x%hc", "0x%hc", "0x%hs", "0x%hs", "0x%hl", "0x%hc", "0x%hs", "0x%hs", "0x%hl"};
static const char* const binaryformats[] = {"0b%zc", "0b%zc", "0b%zs", "0b%zs", "0b%zl", "0b%zc", "0b%zs", "0b%zs", "0b%zl"};

int radix;

int typeposition(uint32_t type) {
    uint8_t base = ispointer(type) ? BT_POINTER : basecode(type);
    for (int i = 0; i < NOPOSITION; ++i)
        if (typeorder[i] == base) return i;
    return NOPOSITION;
}

const char* typefmt(int position, uint32_t detail) {
    if (position < 0 || position > NOPOSITION + 1) position = NOPOSITION;
    if (position < NOPOSITION && typeorder[position] == BT_POINTER) {  // pointers, by their width
        switch (detail & POINTER_CLASS_MASK) {
        case POINTER_TINY: return "0x%hc";
        case POINTER_FAR: return "0x%hl";
        default: return "0x%hs";
        }
    }
    if (position >= 9) return decimalformats[position];
    switch (radix) {
    case 1: return octalformats[position];
    case 2: return hexformats[position];
    case 4: return binaryformats[position];
    default: return decimalformats[position];
    }
}

int fmtisstr(const char* format) {
    const char* p = std::strchr(format, '%');
    if (!p) return 0;
    ++p;
    if ((*p == '+' || *p == '-') && p[1]) p += 2;
    while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
    return *p == 'p';
}

int setradix(int id) {
    switch (id) {
    case IDM_RADIX_DECIMAL: radix = 0; return 0;
    case IDM_RADIX_OCTAL: radix = 1; return 0;
    case IDM_RADIX_HEX: radix = 2; return 0;
    case IDM_RADIX_BINARY: radix = 4; return 0;
    default: return id;
    }
}

TargetValue readshown(uint16_t address, uint32_t detail, uint8_t cls, int position) {
    uint32_t type = position >= 0 && position < NOPOSITION ? typeorder[position] : 0;
    return rdvalue(address, detail, cls, type);
}

void showvalue(uint16_t address, const char* format, uint32_t detail, uint8_t cls, int position) {
    printshown(readshown(address, detail, cls, position), format, detail, position);
}

void printshown(const TargetValue& v, const char* format, uint32_t detail, int position) {
    if (position < 0 || position >= NOPOSITION) position = NOPOSITION;
    const char* fmt = format && *format ? format : typefmt(position, detail);
    if (v.isreal) {
        dbputs({services().floattext(v.real)});
    } else if (fmtisstr(fmt)) {
        if (v.bits == 0) dbputs({" NULL"});
        else outprintf(fmt, rdstring(static_cast<uint16_t>(v.bits), 0).c_str());
    } else if (!*fmt) {
        dbputs({"(no format)"});
    } else {
        outprintf(fmt, v.bits);
    }
}

ArrayElement::ArrayElement(const LocalRec* array) {
    rec = *array;
    rec.usage = nullptr;
    uint32_t t = array->type;
    rec.type = ((t & 0x3FFFFF00u) << 2) | basecode(t);
    if (array->detail) {
        detail = *array->detail;
        std::size_t at = hasbitfield(basecode(t)) ? 1 : 0;
        if (at < detail.words.size()) detail.words.erase(detail.words.begin() + static_cast<std::ptrdiff_t>(at));
    }
    rec.detail = array->detail ? &detail : nullptr;
    rec.size = typesize(&rec);
}

uint32_t arraycount(const LocalRec* rec) {
    const TypeDetail* d = rec->detail;
    std::size_t at = d && hasbitfield(basecode(rec->type)) ? 1 : 0;
    return d && at < d->words.size() ? d->words[at] : 0;
}

bool isarray(const LocalRec* rec) { return nderivations(rec->type) && derivation(rec->type, 0) == DERIV_ARRAY; }

bool isaggregate(const LocalRec* rec) {
    uint8_t base = basecode(rec->type);
    return underived(rec->type) && (base == BT_STRUCT || base == BT_UNION);
}

bool isenum(const LocalRec* rec) { return underived(rec->type) && isenumbase(basecode(rec->type)); }

uint32_t enumvalue(const LocalRec& e) { return static_cast<uint32_t>(e.offset5) << 16 | e.value; }

uint32_t enumsign(const MemberList* list) {
    for (uint32_t k = 0; list && k < list->count; ++k)
        if (list->members[k].cls == CL_ENUMMEMBER && static_cast<int32_t>(enumvalue(list->members[k])) < 0)
            return FIELD_SIGNED;
    return 0;
}

const char* enumerator(const MemberList* list, uint32_t type, uint32_t value) {
    // Both sides at the width and sign of the enumeration's unit.
    IntShape shape = intshape(basecode(type), enumsign(list));
    for (uint32_t k = 0; list && k < list->count; ++k) {
        const LocalRec& e = list->members[k];
        if (e.name && *e.name && fitshape(shape, enumvalue(e)) == fitshape(shape, value)) return e.name;
    }
    return nullptr;
}

const MemberList* membersof(const LocalRec* rec) { return rec->detail ? rec->detail->members : nullptr; }

namespace {

// Arrays print at most this many elements: a corrupt count ends early.
constexpr uint32_t MAXELEMENTS = 65536;

// The enumerator named by the value, or the value itself.
void showenum(const LocalRec* rec, uint16_t address, const char* format, uint8_t cls) {
    TargetValue v = rdvalue(address, firstdetail(rec), cls, rec->type);
    if (const char* name = enumerator(membersof(rec), rec->type, v.bits)) dbputs({name});
    else printshown(v, format, 0, typeposition(rec->type));
}

uint32_t display(const LocalRec* rec, uint16_t address, const char* format, uint8_t cls, bool oneline, int depth);

void showmembers(const LocalRec* rec, uint16_t address, const char* format, bool oneline, int depth) {
    const MemberList* m = membersof(rec);
    dbputs({oneline ? " {" : " {\n"});
    bool first = true;
    for (const LocalRec* member = m ? m->members : nullptr; member && member->name; ++member) {
        uint16_t at = static_cast<uint16_t>(address + (rec->type == BT_UNION ? 0 : member->value));
        if (oneline) {
            if (!first) dbputs({","});
            display(member, at, format, CL_AUTO, true, depth + 1);
        } else {
            outprintf("%p        at %p ", descresult(member).c_str(), hexaddr(at).c_str());
            display(member, at, format, CL_AUTO, false, depth + 1);
            if (!isaggregate(member) && !isarray(member)) dbputs({"\n"});
        }
        first = false;
    }
    dbputs({oneline ? "}" : "        }\n"});
}

uint32_t display(const LocalRec* rec, uint16_t address, const char* format, uint8_t cls, bool oneline, int depth) {
    if (depth > 16) {  // a type that contains itself through a damaged tree
        dbputs({"..."});
        return 0;
    }
    if (isarray(rec)) {
        ArrayElement element(rec);
        uint32_t count = arraycount(rec), step = element.rec.size;
        for (uint32_t i = 0; i < count && i < MAXELEMENTS; ++i) {
            dbputs({" "});
            display(&element.rec, static_cast<uint16_t>(address + i * step), format, cls, true, depth + 1);
        }
        if (!oneline) dbputs({"\n"});
    } else if (isaggregate(rec)) {
        showmembers(rec, address, format, oneline, depth);
    } else if (isenum(rec)) {
        showenum(rec, address, format, cls);
    } else {
        showvalue(address, format, firstdetail(rec), cls, typeposition(rec->type));
    }
    return typesize(rec);
}

}  // namespace

uint32_t dispvar(const LocalRec* rec, uint16_t address, const char* format) {
    return display(rec, address, format, rec->cls == CL_ENUMMEMBER ? CL_ENUMMEMBER : CL_AUTO, false, 0);
}

uint32_t dispshort(const LocalRec* rec, uint16_t address, const char* format) {
    return display(rec, address, format, rec->cls == CL_ENUMMEMBER ? CL_ENUMMEMBER : CL_AUTO, true, 0);
}

void showlocal(const LocalRec* rec, const char* format) {
    VarPlace p = readvar(rec, curframe);
    LocalRec placed = *rec;
    placed.type = p.type;
    dbputs({" = "});
    display(&placed, p.address, format, p.cls, false, 0);
}

void showvars(FrameNode* frame, const char* letters) {
    if (frame) curframe = frame;
    bool pointers = std::strchr(letters, 'p') != nullptr, addresses = std::strchr(letters, '&') != nullptr;
    services().browsevariables(1, pointers ? 1 : 0, addresses ? 1 : 0);
}

// The file-scope record of a file: the last of its chain.
static FuncRec* filescope(const FileRec* f) {
    FuncRec* fn = f->funcs;
    while (fn && fn->next) fn = fn->next;
    return fn;
}

LocalRec* findglobal(const char* name) {
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        FuncRec* scope = filescope(f);
        if (!scope || !scope->locals) continue;
        for (LocalRec* l = scope->locals; l < scope->localsend; ++l)
            if (std::strcmp(l->name, name) == 0) return l;
    }
    return nullptr;
}

LocalRec* filevar(const char* name, const char* file, uint8_t cls) {
    FileRec* f = findfile(file);
    FuncRec* scope = f ? filescope(f) : nullptr;
    if (!scope || !scope->locals) return nullptr;
    for (LocalRec* l = scope->locals; l < scope->localsend; ++l)
        if (l->cls == cls && std::strcmp(l->name, name) == 0) return l;
    return nullptr;
}

LocalRec* filestatic(const char* name, const char* file) { return filevar(name, file, CL_STATIC); }
LocalRec* fileglobal(const char* name, const char* file) { return filevar(name, file, CL_EXTERN); }

static bool notcallable(uint32_t type) {
    switch (basecode(type)) {
    case BT_STRUCT: case BT_UNION: case BT_FLOAT: case BT_DOUBLE: case BT_LDOUBLE: return true;
    default: return derivation(type, 0) == DERIV_ARRAY;
    }
}

int callable(const FuncRec* fn) {
    if (!fn) return 0;
    if (notcallable(fn->type)) return 0;
    for (const LocalRec* l = fn->locals; l && l < fn->localsend; ++l)
        if (isargclass(l->cls) && notcallable(l->type)) return 0;
    return 1;
}

FrameNode* copyframes() {
    FrameNode* first = nullptr;
    FrameNode** link = &first;
    for (const FrameNode* f = topframe; f; f = f->next) {
        auto* copy = static_cast<FrameNode*>(newnode(sizeof(FrameNode), nullptr));
        *copy = *f;
        copy->next = nullptr;
        *link = copy;
        link = &copy->next;
    }
    return first;
}

}  // namespace vy
