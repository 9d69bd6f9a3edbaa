// The print spool of the analysis reports: the report text written to
// "VYR_TEMP.VYR" in the current directory by the report writer, and read
// back a line at a time for the print engine.
#pragma once
#include <functional>
#include <string_view>

namespace vy {

inline constexpr const char* SPOOLNAME = "VYR_TEMP.VYR";

// False when the file cannot be written. `made` is set when the file did
// not exist before: this run created it.
bool writespool(std::string_view text, bool* made);

// A report printed through the spool file: the text written to it (`made`
// as above), then `print` called with the document's name to print it
// from ReadSpoolLine. When the file cannot be written the tool's own
// `failure` text is reported and nothing is printed.
struct SpoolJob {
    const char* document;
    const char* failure;
};
inline constexpr SpoolJob FUNCXREF_PRINT{"Function Cross References", "Can't Print !!"};
inline constexpr SpoolJob VARXREF_PRINT{"Variable Cross References", "Can't Print !!"};
inline constexpr SpoolJob USAGE_PRINT{"Variable Usage", "Can't PRINT "};
inline constexpr SpoolJob COVER_PRINT{"Code Coverage", "Can't PRINT"};
bool spoolprint(std::string_view text, const SpoolJob& job, const std::function<void(const char* document)>& print,
                bool* made);

// With `restart`, the spool file opened again from its start (closed
// first when open); then its next line, whole, with a single "\n" as its
// end (CR LF CR, CR LF and LF are each one line end; a CR elsewhere is a
// byte of the line), or null at its end, where the file is closed. Null
// when the file cannot be opened. The text lasts until the next call.
const char* ReadSpoolLine(bool restart);

}  // namespace vy
