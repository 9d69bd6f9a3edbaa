// Numbers as text for messages and listings. Each converter returns its own
// static buffer, which its next call overwrites: a message that shows two
// numbers uses two converters or copies the first. ("0x" and the hex digits
// padded to seven places is hexaddr of the target model.)
#pragma once
#include <cstdint>
#include <string>

#include "debugger/target/output.h"

namespace vy {

const char* sdecstr(int32_t v);    // signed decimal
const char* decstr(int32_t v);     // decimal, a negative value as its unsigned 32-bit value
const char* uhexstr(uint32_t v);   // "0x" and lower-case hex digits
const char* hexstr(uint32_t v);    // the same, in a buffer of its own

// Unsigned decimal right-justified in `width` places (0-15; outside: 15)
// with the fill character; `width` asterisks when the digits do not fit.
const char* padnum(uint32_t v, int width, char fill);

// A text of the dialogs' address fields: wholly a number (automatic base:
// "0x" hexadecimal, "0b" binary, a leading "0" octal, else decimal); or
// that, else a symbol's name. False for an empty text and for anything else.
bool wholenumber(const std::string& text, uint32_t& value);
bool numberorsymbol(const std::string& text, uint32_t& value);
// A text evaluated as an expression: its value's low 32 bits; `error` gets
// the evaluator's error number, -1 when text follows the expression, else 0.
uint32_t EvalNumber(const char* text, int& error);
// An expression's value, else a symbol's (the memory windows' dialogs).
bool expressionorsymbol(const std::string& text, uint32_t& value);

}  // namespace vy
