/*
 * Turns 32-bit values into text in per-function static buffers, and reads the text of address
 * fields back into values. The decimal and hex converters share `digits`, which copies an optional
 * prefix, appends `ultotext`'s digits and adds the NUL. `padnum` builds its digits in a local
 * buffer and then right-justifies them into its static one with `pad`. On the reading side,
 * `wholenumber` needs `scanlong` to consume the whole text and `EvalNumber` runs the expression
 * evaluator. `numberorsymbol` and `expressionorsymbol` look the text up as a symbol name when the
 * number or the expression fails.
 */
#include "debugger/engine/numtext.h"

#include <cstring>

#include "debugger/engine/evaluator.h"
#include "debugger/target/symbols.h"
#include "support/number_text.h"

namespace vy {

// Writes the digits into the buffer and ends them with a NUL.
static const char* digits(char* buffer, uint32_t v, int base, const char* prefix = "") {
    std::size_t p = std::strlen(prefix);
    std::memcpy(buffer, prefix, p);
    // The count that `ultotext` returns places the terminator right after the digits.
    int32_t n = ultotext(buffer + p, v, base);
    buffer[p + static_cast<std::size_t>(n)] = '\0';
    return buffer;
}

const char* sdecstr(int32_t v) {
    static char b[16];
    int32_t n = ltotext(b, v, 0);
    b[n] = '\0';
    return b;
}

const char* decstr(int32_t v) {
    static char b[16];
    // The cast keeps the bits, so -1 prints as 4294967295.
    return digits(b, static_cast<uint32_t>(v), 10);
}

const char* uhexstr(uint32_t v) {
    static char b[16];
    return digits(b, v, 16, "0x");
}

const char* hexstr(uint32_t v) {
    static char b[16];
    return digits(b, v, 16, "0x");
}

// The digits right-justified in the field, or asterisks.
static const char* pad(char* buffer, const char* text, int width, char fill) {
    auto n = static_cast<int>(std::strlen(text));
    // Example: "12345" in width 3 gives "***", and in width 7 with fill '0' it gives "0012345".
    if (n > width) {
        std::memset(buffer, '*', static_cast<std::size_t>(width));
    } else {
        std::memset(buffer, fill, static_cast<std::size_t>(width - n));
        std::memcpy(buffer + width - n, text, static_cast<std::size_t>(n));
    }
    buffer[width] = '\0';
    return buffer;
}

const char* padnum(uint32_t v, int width, char fill) {
    static char b[16];
    char text[16];
    // The clamp keeps width+1 bytes inside the 16-byte static buffer, so a ten-digit value always
    // fits at width 15.
    if (width < 0 || width > 15) width = 15;
    return pad(b, digits(text, v, 10), width, fill);
}

bool wholenumber(const std::string& text, uint32_t& value) {
    if (text.empty()) return false;
    int32_t out = 0;
    int32_t used = scanlong(text.c_str(), static_cast<int32_t>(text.size()), out, 1);
    // `value` is set even when scanning stops early, but then the result is false: "12ab" stops
    // short of its four characters and is refused.
    value = static_cast<uint32_t>(out);
    return used == static_cast<int32_t>(text.size());
}

bool numberorsymbol(const std::string& text, uint32_t& value) {
    if (wholenumber(text, value)) return true;
    // An empty text skips the symbol lookup and fails.
    if (SymRec* s = text.empty() ? nullptr : rensym(text.c_str())) {
        value = s->value;
        return true;
    }
    return false;
}

uint32_t EvalNumber(const char* text, int& error) {
    int isfloat = 0;
    int32_t integer = 0;
    double real = 0;
    error = Expression(1, text, &isfloat, &integer, &real);
    // Mapping this one error to -1 lets callers tell trailing text apart from every other
    // evaluator error.
    if (error == 58) error = -1;   // text after the expression
    if (error) return 0;
    if (isfloat) {
        // The bounds keep the int64_t conversion defined; the value is truncated toward zero and
        // its low 32 bits are kept, so 4294967297.5 gives 1.
        if (!(real > -9.0e18 && real < 9.0e18)) return 0;   // out of any address's range (or NaN)
        return static_cast<uint32_t>(static_cast<int64_t>(real));
    }
    return static_cast<uint32_t>(integer);
}

bool expressionorsymbol(const std::string& text, uint32_t& value) {
    int error = 0;
    // `EvalNumber` returns 0 on any error, so `value` stays 0 unless a symbol replaces it.
    value = EvalNumber(text.c_str(), error);
    if (!error) return true;
    if (SymRec* s = text.empty() ? nullptr : rensym(text.c_str())) {
        value = s->value;
        return true;
    }
    return false;
}

}  // namespace vy
