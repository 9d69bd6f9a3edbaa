// What the source-trace control shows and edits, portable: the replay's
// status line, and the values of the dialog "TRACEEDIT" (the maximum number
// of entries, the function list and the begin and end functions) with the
// check that applies them. The window side is trace_window.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vy {

// "Trace Entry: n [Total Entries: total]".
std::string tracestatus(uint32_t number, uint32_t total);

struct TraceConfig {
    std::string entries;                  // 1038: the maximum, signed decimal
    std::vector<std::string> functions;   // 1039: "name()" of every function
    std::string begin, end;               // 1036, 1037
};

// The dialog's values now: the maximum from the trace, every function of
// every loaded file in file and chain order (unnamed records and names
// beginning with '.' left out).
TraceConfig traceconfig();
// Applies the maximum: "" when taken; else the refusal's message
// ("Incorrect number of Entries") and nothing changed. An empty field or
// one that is not wholly an unsigned number is refused; a value that reads
// as negative is 0 (no limit). The function fields are not applied.
std::string applytraceconfig(const TraceConfig& config);
// "&Not": a leading '!' put before a non-empty text, or taken away.
std::string togglenot(const std::string& text);

}  // namespace vy
