/*
 * Checks the records of the step dialogs and turns a record into one command line. The two checks
 * return the refusal message, or "" when the form may run. stepcommand picks "go", "step" or
 * "istep", then appends an address, else a count, else a function or file with an optional line.
 */
#include "debugger/views/step_to.h"

#include <cstdint>

#include "debugger/frame/menu_ids.h"
#include "debugger/target/debug_tables.h"
#include "support/number_text.h"

namespace vy {

// Only text that scanlong reads to its very end counts, so any character it stops at makes the
// text fail. Empty text fails before scanning.
bool wholenumber(const std::string& text) {
    int32_t value = 0;
    auto n = static_cast<int32_t>(text.size());
    return n > 0 && scanlong(text.c_str(), n, value, 1) == n;
}

std::string checkstepform(const StepForm& f) {
    bool place = !f.file.empty() || !f.function.empty() || !f.line.empty();
    if (!f.address.empty() && place) return "Conflicting Specification";
    if (!f.address.empty() && !wholenumber(f.address)) return "Wrong Address Specification";
    if (!place && f.address.empty() && f.count.empty()) return "Missing Specification";
    return "";
}

std::string checksteptofn(const StepForm& f) { return f.function.empty() ? "Missing Specification" : ""; }

std::string stepcommand(int menuid, const StepForm& f) {
    bool step = menuid == IDM_DEBUG_STEPUNTIL || menuid == IDM_DEBUG_STEPTOFUNCTION;
    bool entry = menuid == IDM_DEBUG_GOTOFUNCTION || menuid == IDM_DEBUG_STEPTOFUNCTION;
    std::string text = step ? (f.assembler ? "istep " : "step ") : "go ";
    if (!f.address.empty()) return text + "@" + f.address;
    if (!f.count.empty()) return text + f.count;
    if (!f.function.empty()) {
        text += f.function + "():";
        if (entry)
            if (FuncRec* fn = findfunc(f.function.c_str())) text += std::to_string(fn->firstline);
    } else if (!f.file.empty()) {
        text += f.file + ":";
    }
    if (!f.line.empty()) {
        if (text.back() != ':') text += ":";
        text += f.line;
    }
    return text;
}

}  // namespace vy
