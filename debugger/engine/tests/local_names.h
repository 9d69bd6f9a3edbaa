// Names for the tests of what shows a local's value: besides the program's
// own names they know r, an int local held in a register (no address to
// read), and gone, which is found when parsed but not when evaluated (out
// of scope).
#pragma once
#include <cstring>

#include "debugger/engine/names.h"
#include "debugger/target/messages.h"

namespace vy {

class LocalNames : public ProgramNames {
public:
    int variable(const char* file, const char* function, const char* name, bool evaluate, VarRef& var) override {
        if (std::strcmp(name, "r") == 0) {
            var = {0, 24, nullptr, 0, 4};
            return MSG_NOTADDRESSABLE;
        }
        if (std::strcmp(name, "gone") == 0) {
            var = {0x300, 24, nullptr, 0, 1};
            return evaluate ? MSG_NOACCESS : 0;
        }
        return ProgramNames::variable(file, function, name, evaluate, var);
    }
};

}  // namespace vy
