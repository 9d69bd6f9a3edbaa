// Reading a whole input file of bounded size. A source, include, object or
// program file larger than a program can sensibly hold, or one that never
// ends (a device, a pipe), is refused once the bound is passed instead of
// filling memory. A folder is no input: it is refused as one, whatever the
// host would read from it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vy {

// The bound on every input file read whole or line by line.
constexpr std::uint64_t input_size_limit = std::uint64_t{256} << 20;

// The bound on the lines that a pass holds or takes one by one (the
// assembler's lines of one pass, expansions included; the optimiser's
// lines of its input): far beyond any program for a 64 KB address space,
// it keeps what a pass holds a line within a known size, however short its
// lines (a file of empty lines inside the size bound has 268 million).
// Past it a pass stops with "too many lines".
constexpr std::uint32_t pass_line_limit = 5000000;

enum class FileRead { ok, too_large, failed, folder };

// Opens `path` for reading bytes: null when it cannot be opened (`failed`)
// or names a folder (`folder`: some hosts open a folder as a stream, whose
// size and bytes are no file's), with `result` saying which. The file is
// noted as an input of the run (support/run_guard.h). This is where
// every tool learns that an input is a folder.
std::FILE* open_input(const std::string& path, FileRead& result);

// Reads the rest of `file` into `content` (replacing it). `too_large` as soon
// as more than `limit` bytes have come; `failed` on a read error. (A folder
// is refused where it is opened, by open_input.)
FileRead read_whole(std::FILE* file, std::string& content, std::uint64_t limit = input_size_limit);
FileRead read_whole(std::FILE* file, std::vector<std::uint8_t>& content, std::uint64_t limit = input_size_limit);

// The whole file `path`, opened as open_input opens it.
FileRead read_whole(const std::string& path, std::string& content, std::uint64_t limit = input_size_limit);
FileRead read_whole(const std::string& path, std::vector<std::uint8_t>& content,
                    std::uint64_t limit = input_size_limit);

// "file too large", "read error" or "the name is a folder" for a refused
// read (null for `ok`).
const char* file_read_message(FileRead result);

}  // namespace vy
