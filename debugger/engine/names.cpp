// The answers of the loaded program's debug tables: functions, variables of
// fixed storage, typedefs and tags; objects in target memory read and
// written by their types.
#include "debugger/engine/names.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/typecode.h"
#include "debugger/engine/variables.h"
#include "debugger/target/decl_text.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"

namespace vy {

using namespace debugcode;

static ProgramNames tablenames;
static ProgramNames* current = &tablenames;

ProgramNames& names() { return *current; }
void setnames(ProgramNames* n) { current = n ? n : &tablenames; }

// ---------------------------------------------------------------------------
// Names in the debug tables

// Each record of a function record: its parameters, locals and statics,
// then its class-18 records.
template <class Visit>
static bool eachrecord(FuncRec* fn, Visit visit) {
    for (LocalRec* l = fn->locals; l && l < fn->localsend; ++l)
        if (l->name && visit(*l)) return true;
    for (uint32_t i = 0; fn->members18 && i < fn->nclass18; ++i)
        if (fn->members18[i].name && visit(fn->members18[i])) return true;
    return false;
}

template <class Visit>
static bool eachfunction(Visit visit) {
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (visit(*fn)) return true;
    return false;
}

bool ProgramNames::function(const char* name, uint16_t& start, uint32_t& type) {
    FuncRec* fn = findfunc(name);
    if (!fn || !fn->start) return false;
    start = static_cast<uint16_t>(fn->start->addr);
    type = addderivation(fn->type, DERIV_FUNCTION);
    return true;
}

const char* ProgramNames::functionat(uint32_t address) {
    const char* found = nullptr;
    eachfunction([&](FuncRec& fn) {
        if (fn.start && fn.start->addr == address && fn.name && fn.name[0] && fn.name[0] != '.') found = fn.name;
        return found != nullptr;
    });
    return found;
}

const char* ProgramNames::framefunction() { return curframe && curframe->func ? curframe->func->name : nullptr; }

int ProgramNames::variable(const char* file, const char* function, const char* name, bool evaluate, VarRef& var) {
    return lookupvar(file, function, name, evaluate, var);
}

bool ProgramNames::typedefname(const char* name, uint32_t& type, TypeDetail& detail) {
    return eachfunction([&](FuncRec& fn) {
        return eachrecord(&fn, [&](LocalRec& l) {
            if (l.cls != CL_TYPEDEF || std::strcmp(l.name, name) != 0) return false;
            type = l.type;
            detail = l.detail ? *l.detail : TypeDetail{};
            return true;
        });
    });
}

bool ProgramNames::tag(uint8_t kind, const char* name, uint32_t& type, TypeDetail& detail) {
    for (MemberList* m = memberlists; m; m = m->next) {
        if (!m->tag || std::strcmp(m->tag, name) != 0) continue;
        // The base type from a record of that type; an enumeration's depends
        // on the type it is stored in.
        uint8_t base = kind == BT_ENUM ? BT_INTENUM : kind;
        bool matches = false;
        eachfunction([&](FuncRec& fn) {
            return eachrecord(&fn, [&](LocalRec& l) {
                if (!l.detail || l.detail->members != m) return false;
                uint8_t b = basecode(l.type);
                matches = kind == BT_ENUM ? isenumbase(b) : b == kind;
                if (matches) base = b;
                return true;
            });
        });
        if (!matches && kind == BT_ENUM) continue;
        type = base;
        detail = TypeDetail{};
        detail.members = m;
        return true;
    }
    return false;
}

std::string ProgramNames::describe(const ResultRecord& r) {
    LocalRec rec{};
    std::string name = r.text;
    rec.name = name.data();
    rec.type = r.type;
    rec.detail = const_cast<TypeDetail*>(r.detail);
    rec.cls = r.storage;
    rec.value = r.address;
    return descresult(&rec);
}

// ---------------------------------------------------------------------------
// Values

// IEEE single and double, most significant byte first.
static double floatat(uint16_t address, bool isdouble) {
    uint8_t b[8];
    int n = isdouble ? 8 : 4;
    for (int i = 0; i < n; ++i) b[i] = rdbyte(static_cast<uint16_t>(address + i));
    if (isdouble) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | b[i];
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | b[i];
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

static void putfloatat(uint16_t address, double value, bool isdouble) {
    if (isdouble) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) wrbyte(static_cast<uint16_t>(address + i), static_cast<uint8_t>(bits >> (56 - 8 * i)));
        return;
    }
    // Beyond the largest single the value is an infinity, as the host's
    // conversion would give it.
    float f = std::isfinite(value) && std::fabs(value) > FLT_MAX ? (value > 0 ? HUGE_VALF : -HUGE_VALF)
                                                                  : static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) wrbyte(static_cast<uint16_t>(address + i), static_cast<uint8_t>(bits >> (24 - 8 * i)));
}

// The first word of an object's detail as the typed reader takes it: the
// pointer word of a pointer, the position word of a bit-field or bit, the
// sign word of an enumeration.
static uint32_t readerword(const ResultRecord& r) {
    if (derivation(r.type, 0) == DERIV_POINTER) return derivword(r.type, r.detail, 0);
    if (underived(r.type) && isenumbase(basecode(r.type))) return enumsign(r.detail ? r.detail->members : nullptr);
    return hasbitfield(basecode(r.type)) && r.detail && !r.detail->words.empty() ? r.detail->words[0] : 0;
}

// A floating object of target memory: the evaluator's own conversion.
static bool memoryfloat(const ResultRecord& r) {
    return isfloating(r.type) && r.storage != CL_STACKEDREGS && !heldinregister(r.storage, false);
}

void ProgramNames::readvalue(ResultRecord& r) {
    if (memoryfloat(r)) {
        r.value.real = floatat(r.address, basecode(r.type) != BT_FLOAT);
        return;
    }
    TargetValue v = rdvalue(r.address, readerword(r), r.storage, r.type);
    if (v.isreal) r.value.real = v.real;
    else r.value.integer = static_cast<int32_t>(v.bits);
}

void ProgramNames::writevalue(const ResultRecord& r, int32_t value, double real) {
    if (memoryfloat(r)) {
        putfloatat(r.address, real, basecode(r.type) != BT_FLOAT);
        return;
    }
    TargetValue v;
    v.bits = static_cast<uint32_t>(value);
    if (isfloating(r.type)) v.real = real, v.isreal = true;
    wrvalue(v, r.address, r.type, r.storage, readerword(r));
}

}  // namespace vy
