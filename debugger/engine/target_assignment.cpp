// Assignment: a value stored into the object an expression names: a CPU
// register, the cycle counter, a debugger variable or target memory.
#include "debugger/engine/target_assignment.h"

#include "debugger/engine/hooks.h"
#include "debugger/engine/names.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/typed_arithmetic.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"

namespace vy {

void storevalue(ResultRecord& target, const std::string& symbol, int32_t value, double real) {
    switch (target.storage) {
    case ST_CYCLES:
        if (target.address == 1 && timeptr) {
            *timeptr = static_cast<uint32_t>(value);
            RunStartCycles = static_cast<uint32_t>(value);
        }
        target.value.integer = value;
        return;
    case ST_DEBUGVAR:
        defsym(symbol.c_str(), static_cast<uint32_t>(value));
        target.value.integer = value;
        return;
    case ST_REGISTER: {
        uint16_t pc = getpc();
        setreg(target.address, static_cast<uint32_t>(value));
        target.value.integer = static_cast<int32_t>(getreg(target.address));
        if (getpc() != pc) RegsChanged(1);
        return;
    }
    default:
        names().writevalue(target, value, real);
        fetchval(&target);
        return;
    }
}

}  // namespace vy

namespace vy::expr {

Val assign(Val left, const Val& right) {
    if (!isupdatable(left.storage, left.type)) {
        seterror(MSG_NOTUPDATABLE);
        return left;
    }
    if (evaluation.error || evaluation.noeffects) return left;
    int32_t value = asint(right);
    double real = asdouble(right);
    // Without evaluating, the address of an object is not known for
    // certain: target memory is written only while evaluating.
    if (inmemory(left.storage) && !evaluation.evaluate) {
        if (isfloating(left.type)) left.d = real;
        else left.i = value;
        return left;
    }
    ResultRecord r = asrecord(left);
    storevalue(r, left.symbol, value, real);
    if (isfloating(left.type)) left.d = r.value.real;
    else left.i = r.value.integer;
    return left;
}

}  // namespace vy::expr
