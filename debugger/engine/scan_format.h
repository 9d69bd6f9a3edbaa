// The input engine of the script file channels: C's formatted input (the
// conversions of `fread`), each value read handed over as text with the
// argument it goes to.
#pragma once
#include <cstdio>
#include <string>

namespace vy {

// Reads the file (the console without one) as the format says and assigns
// each value read to the next argument text; both positions advance.
// Returns the number of values stored, or -1 when the input ended before
// anything was stored.
int chanscanf(std::FILE* file, const char*& format, const char*& arguments);

// The input engine with another place for the values: the sink gets each
// argument's text with the value's text.
using ScanSink = void (*)(void* context, const std::string& argument, const std::string& value);
int scanformat(std::FILE* file, const char*& format, const char*& arguments, ScanSink sink, void* context);

}  // namespace vy
