// Diagnostics of ccparse: the "#error" line, its position and its suppression.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vy::cc {

// Where a token stands, as diagnostics show it. The lexer's current token
// carries one; kind 0 means "no token" for the position.
struct TokenPos {
    std::uint16_t kind = 0;
    std::uint32_t line = 0;
    std::uint16_t column = 0;
    std::uint16_t span = 0;
};

void diag_reset();

// The token whose position diagnostics use; null while lines are read.
void set_current_token(const TokenPos* pos);
const TokenPos* current_token();

// Writes one diagnostic. The format's conversions take `number` (%c, %d,
// %x, %o) or `text` (%s, and %.*s, whose length is the text's own). Control
// bytes of the file name and the message are written as \xNN: a diagnostic
// is always one line.
void puterr(std::string_view format, std::int32_t number = 0, std::string_view text = {});

// "#error <program> <file>:0 " and the message, ended by a line end: one
// whole line for a message that has no line; `errline` writes it on
// standard error.
std::string error_file_line(std::string_view file, std::string_view message);
void errline(std::string_view file, std::string_view message);

// Applies a message format to a number and a text as `puterr` does.
std::string format_message(std::string_view format, std::int32_t number, std::string_view text);

int error_count();
// Counts an error that was reported in another form (a message without a line).
void count_error();

// The error stream: the +e file when one is open, else standard error. The
// file's lines are kept and saved when it is closed (the toolkit's
// end_error_file: "errors reported in", or an earlier file removed without
// errors); false when they could not go there (they went to standard error,
// after a line that names `file`, the source, and why).
void open_error_file();
void write_error_stream(std::string_view text);
bool close_error_file(const char* name, bool errors, std::string_view file);

}  // namespace vy::cc
