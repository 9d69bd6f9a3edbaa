// A source file as the source windows draw it: its text with colour pairs
// (0x01, palette entry) put in for C or assembler syntax; every byte of the
// file is kept. Also the kind of a source by its name and the one-line
// text that traces and listings print.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vy {

// Source kinds.
enum : uint16_t { SRC_C = 1, SRC_ASM = 2, SRC_OTHER = 4 };

uint16_t srctype(std::string_view name);

// Palette entries the cache puts in.
enum : uint8_t {
    PAL_TEXT = 1, PAL_KEYWORD = 5, PAL_LIBRARY = 6, PAL_COMMENT = 7, PAL_MNEMONIC = 11,
    PAL_PREPROCESSOR = 14, PAL_MACRO = 16, PAL_TYPEDEF = 17,
};

// What the loaded program knows of a C file: its macros and its typedef
// names. Either may be empty (a file the program does not hold).
struct CacheHints {
    std::function<bool(std::string_view)> macro;
    std::function<bool(std::string_view)> typedefname;
};

std::string buildcache(std::string_view text, uint16_t kind, const CacheHints& hints = {});

// One source line as plain text: "name:line", then " | " and the line when
// the name is asked for, else the line alone. Carriage returns are dropped;
// a tab becomes 7 - (n mod 8) blanks, n the characters already put out. A
// line past the end leaves only the start.
std::string srclinetext(std::string_view text, std::string_view name, uint32_t line, bool withname);

}  // namespace vy
