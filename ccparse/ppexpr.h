// The arithmetic of #if and #elif: the expression of a directive line, its
// macros expanded and its identifiers made numbers, evaluated as C asks, in
// long and unsigned long (32 bits), not in the target's 16-bit int.
#pragma once

#include "ccparse/pptoken.h"

namespace vy::cc {

enum class IfOutcome { TRUE, FALSE, BAD, INCOMPLETE };

// Evaluates `tokens` (white space left out; `sizeof` with its operand kept
// for the expression parser). BAD when no expression could be read,
// INCOMPLETE when one was read but tokens follow it. A division by zero is
// reported ("zero divide", "zero modulus") at `end` and the line counts as
// false.
IfOutcome if_arithmetic(const TokenList& tokens, const PpTok& end);

}  // namespace vy::cc
