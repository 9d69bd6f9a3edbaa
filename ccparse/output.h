// The output of ccparse: the intermediate file, the preprocessed text of -e
// or the dependency line of -md. Writes are checked: a failed write makes
// `out_close` return false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vy::cc {

void output_reset();

// Starts the output file (binary for the intermediate file), saved whole
// when it is closed: until then the file of an earlier run stays, and an
// input of the run is never replaced. False when it cannot be created.
bool out_open_file(const char* name, bool binary);
// Why the output could not be created or written.
const std::string& out_failure();
// Gives the output file up: it is not written (standard output is flushed).
void out_abandon();
// Writes to standard output.
void out_use_stdout();

void out_byte(std::uint8_t byte);
void out_text(std::string_view text);

// Writes what is buffered and puts the file in place; false when a write
// failed or it could not replace the file (which is then as it was).
bool out_close();

// The dependency line of -md: "target:" and the name of each file opened.
void depend_begin(const char* target);
void depend_on(std::string_view name);

}  // namespace vy::cc
