// The words the source and disassembly views know: C keywords, C library
// functions, preprocessor directives, assembler directives and 68HC11
// mnemonics. The source cache colours them; keyword help shows what they
// mean. Every lookup returns the table's row, or null for an unknown word.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vy {

struct CKeywordRow {
    uint16_t context;   // pop-up context in the C help file
    const char* word;
    const char* description;
};

struct CLibraryRow {
    uint16_t topic;     // topic in the library help file
    const char* result;
    const char* name;
    const char* arguments;
    const char* description;
};

struct PreprocessorRow {
    uint16_t context;
    const char* word;   // with its '#'
    const char* description;
};

struct AsmDirectiveRow {
    const char* name;
    uint16_t second;
    const char* description;
};

struct MnemonicRow {
    uint16_t topic;
    const char* mnemonic;
};

std::span<const CKeywordRow> ckeywordtable();
std::span<const CLibraryRow> clibrarytable();
std::span<const PreprocessorRow> preprocessortable();
std::span<const AsmDirectiveRow> asmdirectivetable();
std::span<const MnemonicRow> mnemonictable();

// Exact matches, except the assembler directives: the word is lower-cased
// and the sorted table searched until a row's first letter sorts after the
// word's.
const CKeywordRow* ckeyword(std::string_view word);
const CLibraryRow* clibrary(std::string_view word);
const PreprocessorRow* preprocessor(std::string_view word);
const AsmDirectiveRow* asmdirective(std::string_view word);
const MnemonicRow* mnemonic(std::string_view word);

// The texts of the help boxes, with colour pairs: a library function
// (result type in colour 5, name in 6, arguments and description in 1),
// an assembler directive (name in 5, two line breaks, description in 1),
// a macro (name in 16, then a blank and its value in 1).
std::string librarytext(const CLibraryRow& row);
std::string directivetext(const AsmDirectiveRow& row);
std::string definetext(std::string_view name, std::string_view value);

// The help files behind the words.
inline constexpr const char* CPOPHELP = "CPOP.HLP";
inline constexpr const char* CLIBHELP = "CLIB.HLP";
inline constexpr const char* CPUHELP = "VYRCPU16.HLP";

}  // namespace vy
