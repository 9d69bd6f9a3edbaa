/*
 * Builds and checks the texts and values behind the source-trace control, with no window code. The
 * dialog's values are read from the trace's maximum and the loaded file records, and applying them
 * sets only the maximum.
 */
#include "debugger/analysis/trace_config.h"

#include "debugger/engine/numtext.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/debug_tables.h"
#include "support/format.h"

namespace vy {

std::string tracestatus(uint32_t number, uint32_t total) {
    char text[64];
    // The last byte is kept free for the terminator, and n is the length written; tracestatus(1,
    // 12) gives "Trace Entry: 1 [Total Entries: 12]".
    uint32_t n = fmtbuf(text, sizeof text - 1, "Trace Entry: %i [Total Entries: %i]", number, total);
    text[n] = '\0';
    return text;
}

TraceConfig traceconfig() {
    TraceConfig config;
    config.entries = sdecstr(static_cast<int32_t>(trcgetmax()));
    for (const FileRec* f = filelist; morefiles(f); f = f->next)
        for (const FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (fn->name && fn->name[0] && fn->name[0] != '.') config.functions.push_back(std::string(fn->name) + "()");
    return config;
}

std::string applytraceconfig(const TraceConfig& config) {
    uint32_t value = 0;
    if (!wholenumber(config.entries, value)) return "Incorrect number of Entries";
    // A value that is negative as a signed number becomes 0; "4294967295" reads as -1, so the
    // maximum is 0.
    trcsetmax(static_cast<int32_t>(value) < 0 ? 0 : value);
    return "";
}

std::string togglenot(const std::string& text) {
    if (text.empty()) return text;
    return text[0] == '!' ? text.substr(1) : "!" + text;
}

}  // namespace vy
