// The output engine of the script file channels (`fwrite`): C's formatted
// output with debugger expressions as its arguments.
#include "debugger/engine/print_format.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/output.h"
#include "debugger/target/services.h"
#include "support/double_text.h"
#include "support/number_text.h"

namespace vy {

// The precision of a conversion without one, and the most it may ask for.
constexpr int DEFAULTPRECISION = 6;
// A larger requested precision is cut to these caps before it reaches `dtoexp` or `dtofixed`, so
// "%.30f" prints 21 decimals.
constexpr int MAXEXPONENTPRECISION = 17;
constexpr int MAXFIXEDPRECISION = 21;

// The digits of an unsigned value in the given base, upper-cased for %X.
static std::string digits(uint32_t value, int base, bool upper) {
    char buffer[40];
    int32_t n = ultotext(buffer, value, base);
    std::string text(buffer, static_cast<std::size_t>(n));
    if (upper)
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string formatvalue(const PrintConversion& c, const ScriptValue& v) {
    std::string sign, prefix, body;
    char letter = c.letter;
    // For e, E and f, an integer argument is widened to double, and the sign is split off so that
    // the digit routines only ever see a magnitude.
    if (std::strchr("eEf", letter)) {
        double x = v.real ? v.floating : static_cast<double>(v.integer);
        // `signbit` makes -0.0 print with a '-' as well.
        if (std::signbit(x)) sign = "-";
        else if (c.plus) sign = "+";
        else if (c.space) sign = " ";
        char buffer[512];
        int32_t n;
        if (letter == 'f') {
            int precision = c.precision < 0 ? DEFAULTPRECISION : std::min(c.precision, MAXFIXEDPRECISION);
            n = dtofixed(buffer, std::fabs(x), 400, precision);
        } else {
            int precision = c.precision < 0 ? DEFAULTPRECISION : std::min(c.precision, MAXEXPONENTPRECISION);
            n = dtoexp(buffer, std::fabs(x), 1, precision);
            // Upper-casing the whole text turns the exponent's 'e' into 'E'.
            if (letter == 'E')
                for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[i])));
        }
        body.assign(buffer, static_cast<std::size_t>(n));
    } else {
        // Integer conversions truncate a floating value toward zero; a value outside the int32
        // range, an infinity or a NaN becomes 0, so 3e9 under %d prints "0".
        int32_t integer = v.real ? static_cast<int32_t>(std::isfinite(v.floating) && std::fabs(v.floating) < 2147483648.0
                                                            ? v.floating
                                                            : 0)
                                 : v.integer;
        auto value = static_cast<uint32_t>(integer);
        switch (letter) {
        case 'd':
        case 'i':
            if (integer < 0) {
                sign = "-";
                // The negation is done in unsigned arithmetic, so INT32_MIN gives 2147483648
                // without signed overflow.
                value = 0u - value;
            } else if (c.plus) {
                sign = "+";
            } else if (c.space) {
                sign = " ";
            }
            body = digits(value, 10, false);
            break;
        case 'u': body = digits(value, 10, false); break;
        case 'o':
            body = digits(value, 8, false);
            if (c.alternate) prefix = "0";
            break;
        case 'x':
        case 'X':
            body = digits(value, 16, letter == 'X');
            if (c.alternate) prefix = letter == 'X' ? "0X" : "0x";
            break;
        case 'p':
            // %p prints in decimal unless '#' asks for hex with "0x".
            body = digits(value, c.alternate ? 16 : 10, false);
            if (c.alternate) prefix = "0x";
            break;
        case 'c': body.assign(1, static_cast<char>(value)); break;
        default: break;
        }
        // Precision is a minimum digit count: "%.5d" of 42 gives "00042". %c ignores it.
        if (letter != 'c' && c.precision > static_cast<int>(body.size()))
            body.insert(0, static_cast<std::size_t>(c.precision) - body.size(), '0');
    }
    std::size_t length = sign.size() + prefix.size() + body.size();
    // Width pads sign, prefix and body together. '-' wins over '0', and zero fill goes between the
    // prefix and the digits, so "%#08x" of 255 gives "0x0000ff".
    std::size_t fill = c.width > static_cast<int>(length) ? static_cast<std::size_t>(c.width) - length : 0;
    if (c.left) return sign + prefix + body + std::string(fill, ' ');
    if (c.zero) return sign + prefix + std::string(fill, '0') + body;
    return std::string(fill, ' ') + sign + prefix + body;
}

bool evalargument(const char*& position, ScriptValue& value) {
    int error = 0;
    // `xexpr` advances `position` past the expression. The result record is freed on every path,
    // including after an error has been reported with the record's text.
    ResultRecord* r = xexpr(&position, &error, 1);
    // Cleared first, so a failed evaluation leaves the integer 0.
    value = ScriptValue{};
    if (error) {
        dberror({msgtext(error), ": ", r->text, "\n"});
    } else if (isfloating(r->type)) {
        value.real = true;
        value.floating = r->value.real;
    } else {
        value.integer = intvalue(r);
    }
    xfree(r);
    return error == 0;
}

// The next argument's value; a ',' after it is stepped over. A value that
// cannot be evaluated (already reported) counts as 0.
static ScriptValue nextargument(const char*& arguments) {
    ScriptValue value;
    arguments = skipblanks(arguments);
    if (!evalargument(arguments, value)) value = ScriptValue{};
    arguments = skipblanks(arguments);
    if (*arguments == ',') ++arguments;
    return value;
}

int chanprintf(std::FILE* file, const char*& format, const char*& arguments) {
    int count = 0;
    // `put` counts even when `file` is null, so a null file only measures the length of the
    // output.
    auto put = [&](std::string_view text) {
        if (file) std::fwrite(text.data(), 1, text.size(), file);
        count += static_cast<int>(text.size());
    };
    const char*& f = format;
    while (*f) {
        if (*f == '\\') {
            // `scanesc` decodes the escape starting at `f`, and the following ++f steps on to the
            // next format character.
            char c = static_cast<char>(scanesc(f, nullptr));
            ++f;
            put(std::string_view(&c, 1));
            continue;
        }
        if (*f != '%') {
            put(std::string_view(f++, 1));
            continue;
        }
        // `start` keeps the '%'. A conversion whose argument is missing, or a format that ends
        // inside a conversion, rewinds `format` to it and returns, so the caller sees where output
        // stopped.
        const char* start = f++;
        PrintConversion c;
        for (;; ++f) {
            if (*f == '-') c.left = true;
            else if (*f == '+') c.plus = true;
            else if (*f == ' ') c.space = true;
            else if (*f == '#') c.alternate = true;
            else break;
        }
        // A '*' width comes from the next argument. A negative width means left-justified, and
        // INT32_MIN maps to INT32_MAX because it cannot be negated.
        if (*f == '*') {
            if (argumentsend(arguments)) {
                f = start;
                return count;
            }
            ++f;
            ScriptValue w = nextargument(arguments);
            int32_t width = w.real ? static_cast<int32_t>(w.floating) : w.integer;
            if (width < 0) {
                c.left = true;
                width = width == INT32_MIN ? INT32_MAX : -width;
            }
            c.width = width;
        } else {
            // A '0' right after the flags is the zero flag. Digits are capped at 99999 so the
            // field cannot overflow.
            if (*f == '0') c.zero = true;
            for (; std::isdigit(static_cast<unsigned char>(*f)); ++f) c.width = std::min(c.width * 10 + (*f - '0'), 99999);
        }
        if (*f == '.') {
            ++f;
            // A '.' with no digits means precision 0.
            c.precision = 0;
            if (*f == '*') {
                if (argumentsend(arguments)) {
                    f = start;
                    return count;
                }
                ++f;
                ScriptValue p = nextargument(arguments);
                c.precision = p.real ? static_cast<int>(p.floating) : p.integer;
                // A negative '*' precision counts as none.
                if (c.precision < 0) c.precision = -1;
            } else {
                for (; std::isdigit(static_cast<unsigned char>(*f)); ++f) c.precision = std::min(c.precision * 10 + (*f - '0'), 99999);
            }
        }
        // Length modifiers are skipped; every value is already an int32 or a double.
        if (*f == 'l' || *f == 'L' || *f == 'h') ++f;
        if (!*f) {
            f = start;
            return count;
        }
        c.letter = *f;
        if (std::strchr("diuoxXceEfp", c.letter)) {
            if (argumentsend(arguments)) {
                f = start;
                return count;
            }
            put(formatvalue(c, nextargument(arguments)));
        } else {
            // Any other letter is written as itself: "%%" gives '%', and "%s" writes 's' without
            // using an argument.
            put(std::string_view(f, 1));   // '%', 's', 'g' and the rest take no argument
        }
        ++f;
    }
    return count;
}

}  // namespace vy
