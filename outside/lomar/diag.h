// Diagnostics of the linker and the librarian: "#error" lines in the form
// the environment's error window reads, one line each whatever the input
// holds, and the messages of reading and writing whole files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/file_read.h"

namespace lomar {

class Diagnostics {
public:
    explicit Diagnostics(std::string program) : program_(std::move(program)) {}

    // "#error PROGRAM FILE:LINE MESSAGE"; bytes below 0x20 (but TAB) and
    // 0x7F in the file or the message are written as \xNN.
    void error(const std::string& file, uint32_t line, const std::string& message);

    int count() const { return static_cast<int>(lines_.size()); }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const;

private:
    std::string program_;
    std::vector<std::string> lines_;
};

// Why the file `name` could not be read whole (vy::read_whole): "can't
// open NAME", or NAME and the reader's word ("NAME: file too large",
// "NAME: the name is a folder").
std::string read_refusal(vy::FileRead result, const std::string& name);

// Writes a whole file, whole or not at all, through the one save of every
// output: false when it could not be written (a read-only file is
// refused), the file then as it was and `reason`, when given, saying why.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

// The name after the last '/' or '\'.
std::string base_name(const std::string& path);

// The path with the extension of its base name replaced (or added).
std::string replace_extension(const std::string& path, const std::string& extension);

}  // namespace lomar
