// The output engine of the script file channels: C's formatted output
// (flags, width, precision, the conversions of `fwrite`) of values that
// debugger expressions give.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace vy {

// Writes the format to the file, taking a value for each conversion from
// the argument list (expressions separated by ','); both positions advance.
// Returns the number of characters written.
int chanprintf(std::FILE* file, const char*& format, const char*& arguments);

// One value of an argument: an integer or a floating value.
struct ScriptValue {
    bool real = false;
    int32_t integer = 0;
    double floating = 0;
};

// One conversion of the output engine: flags, width, precision (-1: none)
// and the letter.
struct PrintConversion {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;
    char letter = 'd';
};
// The text of one value converted.
std::string formatvalue(const PrintConversion& conversion, const ScriptValue& value);

// Evaluates the expression at the position with the expression evaluator
// and moves past it; false (after the evaluator's report) when it fails.
bool evalargument(const char*& position, ScriptValue& value);

}  // namespace vy
