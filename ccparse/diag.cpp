// Diagnostics of ccparse: every error goes through `puterr`; there are no warnings.
#include "ccparse/diag.h"

#include "ccparse/source.h"
#include "ccparse/toolkit/toolkit.h"
#include "support/one_line.h"

#include <cstdio>

namespace vy::cc {

namespace {

// Shared state of every diagnostic: the token position `puterr` reports, the error count, the
// place of the last written diagnostic (used to drop repeats), and whether the text is being
// gathered for the error file instead of written at once.
struct DiagState {
    const TokenPos* current = nullptr;
    int errors = 0;
    std::uint32_t last_line = 0;
    std::uint16_t last_column = 0;
    bool to_error_file = false;  // the diagnostics are kept for the +e file
    std::string error_text;
};

DiagState state;

// Appends `value` in `base` by collecting digits from the least significant up and then copying
// them back in reverse. With `is_signed` and the top bit set it writes '-' and the magnitude, so
// 0xFFFFFFFE gives "-2". The callers here use bases 8, 10 and 16; octal, the longest, needs at
// most 11 of the 16 places.
void append_number(std::string& out, std::uint32_t value, unsigned base, bool is_signed) {
    if (is_signed && static_cast<std::int32_t>(value) < 0) {
        out += '-';
        // Unsigned negation gives the magnitude even for 0x80000000, which stays 0x80000000 and
        // prints as 2147483648.
        value = 0u - value;
    }
    char digits[16];
    int n = 0;
    // A do-while loop, so a zero value still writes the digit "0".
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value);
    while (n) out += digits[--n];
}

}  // namespace

// Restores every field, including the error count and any gathered error-file text.
void diag_reset() { state = DiagState{}; }

void set_current_token(const TokenPos* pos) { state.current = pos; }
const TokenPos* current_token() { return state.current; }
int error_count() { return state.errors; }
void count_error() { ++state.errors; }

// Copies the format and expands each conversion. A '%' as the last character is copied as is, and
// an unknown conversion keeps both characters, so "%q" stays "%q". "%.*s" takes the whole text and
// ignores `number`. For example, "%d items" with -3 gives "-3 items".
std::string format_message(std::string_view format, std::int32_t number, std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        std::string_view rest = format.substr(i + 1);
        if (rest.starts_with(".*s")) {
            out += text;
            i += 3;
            continue;
        }
        switch (rest[0]) {
        case 's': out += text; break;
        case 'c': out += static_cast<char>(number); break;
        case 'd': append_number(out, static_cast<std::uint32_t>(number), 10, true); break;
        case 'u': append_number(out, static_cast<std::uint32_t>(number), 10, false); break;
        case 'x': append_number(out, static_cast<std::uint32_t>(number), 16, false); break;
        case 'o': append_number(out, static_cast<std::uint32_t>(number), 8, false); break;
        case '%': out += '%'; break;
        default: out += '%'; out += rest[0]; break;
        }
        // Steps over the conversion character; the loop's own increment then moves past it.
        ++i;
    }
    return out;
}

// Takes the position from the current token when its kind is nonzero, else only the source's
// current line. Once an error has been counted, another one at the same line (token without a
// column) or the same line and column is dropped, so a cascade at one spot gives one line. A null
// token is never suppressed.
void puterr(std::string_view format, std::int32_t number, std::string_view text) {
    const TokenPos* token = state.current;
    bool has_column = token && token->kind != 0;
    std::uint32_t line = has_column ? token->line : current_line();
    if (state.errors > 0) {
        if (!has_column && token && line == state.last_line) return;
        if (has_column && line == state.last_line && token->column == state.last_column) return;
    }
    std::string head = "#error ";
    head += progname();
    head += ' ';
    append_one_line(head, diag_file_name());
    head += ':';
    append_number(head, line, 10, false);
    if (has_column) {
        head += '(';
        append_number(head, token->column, 10, false);
        // A span below 2 shows only the column; otherwise the span is added, e.g. column 7 span 3
        // gives "file:12(7+3) ".
        if (token->span < 2) {
            head += ") ";
        } else {
            head += '+';
            append_number(head, token->span, 10, false);
            head += ") ";
        }
    } else {
        head += ' ';
    }
    append_one_line(head, format_message(format, number, text));
    head += '\n';
    write_error_stream(head);
    // The column is remembered only when one was shown, so a line-only diagnostic keeps the
    // earlier column.
    state.last_line = line;
    if (has_column) state.last_column = token->column;
    // Counted after the suppression test, so the first error of a run is always written.
    ++state.errors;
}

void errline(std::string_view file, std::string_view message) { vy::toolwrite(error_file_line(file, message)); }

std::string error_file_line(std::string_view file, std::string_view message) {
    std::string line = "#error ";
    line += progname();
    line += ' ';
    append_one_line(line, file);
    line += ":0 ";
    append_one_line(line, message);
    return line + "\n";
}

void open_error_file() { state.to_error_file = true; }

// While the error file is open the text is gathered in `error_text`; otherwise it is written at
// once through the toolkit.
void write_error_stream(std::string_view text) {
    if (state.to_error_file) state.error_text += text;
    else vy::toolwrite(text);
}

// Returns true when no error file was opened. The flag is cleared first, so later writes go
// straight out. The gathered text goes to the toolkit with a formatter that makes its own messages
// into lines naming `file`.
bool close_error_file(const char* name, bool errors, std::string_view file) {
    if (!state.to_error_file) return true;
    state.to_error_file = false;
    return vy::end_error_file(name, state.error_text, errors,
                              [&](const std::string& message) { return error_file_line(file, message); });
}

}  // namespace vy::cc
