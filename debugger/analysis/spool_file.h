// The print spool of the analysis reports: the report text written to
// "VYR_TEMP.VYR" in the current directory by the report writer, and read
// back a line at a time for the print engine.
#pragma once
#include <string_view>

namespace vy {

inline constexpr const char* SPOOLNAME = "VYR_TEMP.VYR";

// False when the file cannot be written. `made` is set when the file did
// not exist before: this run created it.
bool writespool(std::string_view text, bool* made);

// With `restart`, the spool file opened again from its start (closed
// first when open); then its next line with a single "\n" as its end (CR
// LF CR, CR LF and LF are each one line end), in pieces of at most 511
// characters, or null at its end, where the file is closed. Null when the
// file cannot be opened.
const char* ReadSpoolLine(bool restart);

}  // namespace vy
