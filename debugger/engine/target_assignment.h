// Assignment: a value stored into the object that an expression names, for
// the evaluator's '=' and the update command alike.
#pragma once
#include <cstdint>
#include <string>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/typecode.h"

namespace vy {

// An object an assignment may store into: not a computed value, not an
// array, structure, union or function.
inline bool isupdatable(uint8_t storage, uint32_t type) {
    return storage != ST_VALUE && !isaggregate(type) && debugcode::derivation(type, 0) != debugcode::DERIV_FUNCTION;
}
// An object in target memory (not a register, the cycle counter or a
// debugger variable).
inline bool inmemory(uint8_t storage) {
    return storage != ST_REGISTER && storage != ST_CYCLES && storage != ST_DEBUGVAR;
}

// Stores the value (as an integer, and as a double for a floating object)
// into the object of the result by its storage kind: a CPU register
// (telling the register views when the PC moved), the cycle counter (also
// the start of the run's count), a debugger variable (its symbol, ".." and
// the name), or target memory through the typed writer. The result's value
// becomes what the object holds then: a byte given 300 holds 44.
void storevalue(ResultRecord& target, const std::string& symbol, int32_t value, double real);

}  // namespace vy
