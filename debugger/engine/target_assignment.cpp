// Assignment: a value stored into the object an expression names: a CPU
// register, the cycle counter, a debugger variable or target memory.
#include "debugger/engine/hooks.h"
#include "debugger/engine/names.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/typed_arithmetic.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"

namespace vy::expr {

Val assign(Val left, const Val& right) {
    if (left.storage == ST_VALUE || isaggregate(left.type)) {
        seterror(MSG_NOTUPDATABLE);
        return left;
    }
    if (evaluation.error || evaluation.noeffects) return left;
    int32_t value = asint(right);
    double real = asdouble(right);
    if (isfloating(left.type)) left.d = real;
    else left.i = value;
    switch (left.storage) {
    case ST_CYCLES:
        if (left.address == 1 && timeptr) {
            *timeptr = static_cast<uint32_t>(value);
            RunStartCycles = static_cast<uint32_t>(value);
        }
        return left;
    case ST_DEBUGVAR:
        defsym(left.symbol.c_str(), static_cast<uint32_t>(value));
        return left;
    case ST_REGISTER: {
        uint16_t pc = getpc();
        setreg(left.address, static_cast<uint32_t>(value));
        left.i = static_cast<int32_t>(getreg(left.address));
        if (getpc() != pc) RegsChanged(1);
        return left;
    }
    default:
        // Without evaluating, the address of an object is not known for
        // certain: target memory is written only while evaluating.
        if (!evaluation.evaluate) return left;
        names().writevalue(asrecord(left), value, real);
        fetch(left);
        return left;
    }
}

}  // namespace vy::expr
