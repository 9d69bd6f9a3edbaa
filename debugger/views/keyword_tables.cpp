/*
 * Holds the constant word tables the views recognise and answers lookups in them. Four of the
 * tables are fixed arrays here. The mnemonic table is built once, on first use, from the opcode
 * table's list of names. The table accessors hand out spans over these static arrays, and each
 * lookup returns either a pointer into one of them, valid for the rest of the program, or null.
 * The help-box builders turn a row into text with inline colour pairs, which the list views then
 * draw. Only the assembler-directive lookup ignores case; every other lookup compares byte for
 * byte.
 */
#include "debugger/views/keyword_tables.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "debugger/target/opcode_table.h"
#include "debugger/views/list_text.h"

namespace vy {

namespace {

// Rows are in alphabetical order of word, and each carries the C help file's pop-up context,
// numbered upward from 1001 in the same order. ckeyword compares exactly, so "Int" or "INT" finds
// no row, and a word must be added here with its own context to get help.
constexpr CKeywordRow ckeywords[] = {
    {1001, "auto", "storage class: a local with automatic duration"},
    {1002, "break", "leaves the innermost loop or switch"},
    {1003, "case", "a label of a switch statement"},
    {1004, "char", "type: one byte"},
    {1005, "const", "qualifier: the object is not written"},
    {1006, "continue", "starts the next turn of the innermost loop"},
    {1007, "default", "the label of a switch taken when no case matches"},
    {1008, "do", "loop whose condition is tested after its body"},
    {1009, "double", "type: floating point"},
    {1010, "else", "the branch of an if taken when its condition is false"},
    {1011, "enum", "type: a set of named integer constants"},
    {1012, "extern", "storage class: defined in another file"},
    {1013, "float", "type: single-precision floating point"},
    {1014, "for", "loop with start, condition and step"},
    {1015, "goto", "jumps to a label of the function"},
    {1016, "if", "runs a statement when its condition is true"},
    {1017, "int", "type: a 16-bit integer"},
    {1018, "long", "type: a 32-bit integer"},
    {1019, "register", "storage class: a local kept in a register when possible"},
    {1020, "return", "leaves the function, with a value"},
    {1021, "short", "type: a 16-bit integer"},
    {1022, "signed", "type modifier: with a sign"},
    {1023, "sizeof", "the size of a type or an expression in bytes"},
    {1024, "static", "storage class: lasting, local to the file"},
    {1025, "struct", "type: a structure of members"},
    {1026, "switch", "jumps to the case that matches a value"},
    {1027, "typedef", "gives a type a name"},
    {1028, "union", "type: members sharing one place"},
    {1029, "unsigned", "type modifier: without a sign"},
    {1030, "void", "type: no value"},
    {1031, "volatile", "qualifier: every access is made"},
    {1032, "while", "loop whose condition is tested before its body"},
};

// One row per library routine, in name order, with its topic (1 to 88 in row order), result type,
// name, argument list and one-line description. librarytext lays out the middle three as a
// prototype. The name is the lookup key, not the result type, so "void" finds no row here even
// though ckeyword knows it.
constexpr CLibraryRow clibrary_rows[] = {
    {1, "void", "_asm", "(char *code, ...)", "inserts assembler code in place"},
    {2, "void", "abort", "(void)", "ends the program abnormally"},
    {3, "int", "abs", "(int i)", "absolute value of an integer"},
    {4, "double", "acos", "(double x)", "arc cosine"},
    {5, "double", "asin", "(double x)", "arc sine"},
    {6, "double", "atan", "(double x)", "arc tangent"},
    {7, "double", "atan2", "(double y, double x)", "arc tangent of y/x"},
    {8, "double", "atof", "(const char *s)", "converts a text to a double"},
    {9, "int", "atoi", "(const char *s)", "converts a text to an int"},
    {10, "long", "atol", "(const char *s)", "converts a text to a long"},
    {11, "void *", "bsearch", "(const void *key, const void *base, size_t n, size_t size, int (*cmp)())",
     "binary search in a sorted array"},
    {12, "void *", "calloc", "(size_t n, size_t size)", "allocates a zeroed array"},
    {13, "double", "ceil", "(double x)", "smallest integer not below x"},
    {14, "double", "cos", "(double x)", "cosine"},
    {15, "double", "cosh", "(double x)", "hyperbolic cosine"},
    {16, "div_t", "div", "(int n, int d)", "quotient and remainder"},
    {17, "void", "exit", "(int status)", "ends the program"},
    {18, "double", "exp", "(double x)", "exponential"},
    {19, "double", "fabs", "(double x)", "absolute value of a double"},
    {20, "double", "floor", "(double x)", "largest integer not above x"},
    {21, "double", "fmod", "(double x, double y)", "floating-point remainder"},
    {22, "void", "free", "(void *p)", "frees an allocated block"},
    {23, "double", "frexp", "(double x, int *exp)", "splits into fraction and exponent"},
    {24, "int", "getchar", "(void)", "reads a character"},
    {25, "char *", "gets", "(char *s)", "reads a line"},
    {26, "int", "isalnum", "(int c)", "letter or digit"},
    {27, "int", "isalpha", "(int c)", "letter"},
    {28, "int", "iscntrl", "(int c)", "control character"},
    {29, "int", "isdigit", "(int c)", "decimal digit"},
    {30, "int", "isgraph", "(int c)", "printing character other than space"},
    {31, "int", "islower", "(int c)", "lower-case letter"},
    {32, "int", "isprint", "(int c)", "printing character"},
    {33, "int", "ispunct", "(int c)", "punctuation character"},
    {34, "int", "isspace", "(int c)", "white space"},
    {35, "int", "isupper", "(int c)", "upper-case letter"},
    {36, "int", "isxdigit", "(int c)", "hexadecimal digit"},
    {37, "long", "labs", "(long l)", "absolute value of a long"},
    {38, "double", "ldexp", "(double x, int exp)", "x times 2 to the power exp"},
    {39, "ldiv_t", "ldiv", "(long n, long d)", "long quotient and remainder"},
    {40, "double", "log", "(double x)", "natural logarithm"},
    {41, "double", "log10", "(double x)", "base-10 logarithm"},
    {42, "void", "longjmp", "(jmp_buf env, int val)", "returns to a place saved by setjmp"},
    {43, "void *", "malloc", "(size_t size)", "allocates a block"},
    {44, "void *", "memchr", "(const void *s, int c, size_t n)", "finds a byte in memory"},
    {45, "int", "memcmp", "(const void *s1, const void *s2, size_t n)", "compares memory"},
    {46, "void *", "memcpy", "(void *d, const void *s, size_t n)", "copies memory"},
    {47, "void *", "memmove", "(void *d, const void *s, size_t n)", "copies overlapping memory"},
    {48, "void *", "memset", "(void *s, int c, size_t n)", "fills memory"},
    {49, "double", "modf", "(double x, double *ip)", "splits into integer and fraction"},
    {50, "double", "pow", "(double x, double y)", "x to the power y"},
    {51, "int", "printf", "(const char *format, ...)", "formatted output"},
    {52, "int", "putchar", "(int c)", "writes a character"},
    {53, "int", "puts", "(const char *s)", "writes a line"},
    {54, "void", "qsort", "(void *base, size_t n, size_t size, int (*cmp)())", "sorts an array"},
    {55, "int", "rand", "(void)", "pseudo-random number"},
    {56, "void *", "realloc", "(void *p, size_t size)", "changes the size of a block"},
    {57, "void *", "sbreak", "(int size)", "extends the heap"},
    {58, "int", "scanf", "(const char *format, ...)", "formatted input"},
    {59, "int", "setjmp", "(jmp_buf env)", "saves a place for longjmp"},
    {60, "double", "sin", "(double x)", "sine"},
    {61, "double", "sinh", "(double x)", "hyperbolic sine"},
    {62, "int", "sprintf", "(char *s, const char *format, ...)", "formatted output into a text"},
    {63, "double", "sqrt", "(double x)", "square root"},
    {64, "void", "srand", "(unsigned seed)", "seeds rand"},
    {65, "int", "sscanf", "(const char *s, const char *format, ...)", "formatted input from a text"},
    {66, "char *", "strcat", "(char *d, const char *s)", "appends a text"},
    {67, "char *", "strchr", "(const char *s, int c)", "finds a character"},
    {68, "int", "strcmp", "(const char *s1, const char *s2)", "compares texts"},
    {69, "char *", "strcpy", "(char *d, const char *s)", "copies a text"},
    {70, "size_t", "strcspn", "(const char *s, const char *set)", "length of the start without characters of a set"},
    {71, "size_t", "strlen", "(const char *s)", "length of a text"},
    {72, "char *", "strncat", "(char *d, const char *s, size_t n)", "appends at most n characters"},
    {73, "int", "strncmp", "(const char *s1, const char *s2, size_t n)", "compares at most n characters"},
    {74, "char *", "strncpy", "(char *d, const char *s, size_t n)", "copies at most n characters"},
    {75, "char *", "strpbrk", "(const char *s, const char *set)", "finds a character of a set"},
    {76, "char *", "strrchr", "(const char *s, int c)", "finds the last occurrence of a character"},
    {77, "size_t", "strspn", "(const char *s, const char *set)", "length of the start made of a set"},
    {78, "char *", "strstr", "(const char *s, const char *sub)", "finds a text in a text"},
    {79, "double", "strtod", "(const char *s, char **end)", "converts a text to a double"},
    {80, "long", "strtol", "(const char *s, char **end, int base)", "converts a text to a long"},
    {81, "unsigned long", "strtoul", "(const char *s, char **end, int base)", "converts a text to an unsigned long"},
    {82, "double", "tan", "(double x)", "tangent"},
    {83, "double", "tanh", "(double x)", "hyperbolic tangent"},
    {84, "int", "tolower", "(int c)", "converts to lower case"},
    {85, "int", "toupper", "(int c)", "converts to upper case"},
    {86, "type", "va_arg", "(va_list ap, type)", "the next variable argument"},
    {87, "void", "va_end", "(va_list ap)", "ends the walk of the variable arguments"},
    {88, "void", "va_start", "(va_list ap, last)", "starts the walk of the variable arguments"},
};

// The keys include the '#', so the word passed to preprocessor must carry it: "#define" matches,
// but "define" does not. Every context here is 0.
constexpr PreprocessorRow preprocessor_rows[] = {
    {0, "#define", "defines a macro"},
    {0, "#elif", "else-if of a conditional block"},
    {0, "#else", "the other branch of a conditional block"},
    {0, "#endif", "ends a conditional block"},
    {0, "#error", "stops the compile with a message"},
    {0, "#if", "compiles a block when the expression is nonzero"},
    {0, "#ifdef", "compiles a block when the macro is defined"},
    {0, "#ifndef", "compiles a block when the macro is not defined"},
    {0, "#include", "inserts a file"},
    {0, "#pragma", "compiler-specific directive"},
    {0, "#undef", "removes a macro definition"},
};

// The rows must stay sorted by name, at least by first letter. asmdirective stops at the first row
// whose first letter sorts after the word's, so a row out of order would be unreachable for some
// words. Names are lower case because the word is lower-cased before comparing; an upper-case name
// here could never match. Every second field is 0.
constexpr AsmDirectiveRow asmdirective_rows[] = {
    {"abs", 0, "Absolute Section"},
    {"align", 0, "Align next instruction"},
    {"base", 0, "Default base for constants"},
    {"bit", 0, "Bit Section"},
    {"bsct", 0, "Switch to .bsct section"},
    {"bss", 0, "Uninitialised Section"},
    {"clist", 0, "List unsuccessful conditionals"},
    {"code", 0, "Code Section"},
    {"dc", 0, "Define constants"},
    {"dcb", 0, "Define constant block"},
    {"dlist", 0, "List debug directives"},
    {"ds", 0, "Define storage"},
    {"else", 0, "Conditional assembly alternative"},
    {"end", 0, "End of source"},
    {"endc", 0, "End of conditional assembly"},
    {"endif", 0, "End of conditional assembly"},
    {"endm", 0, "End of macro definition"},
    {"endr", 0, "End of repeat block"},
    {"equ", 0, "Give a symbol a value"},
    {"even", 0, "Align to an even address"},
    {"fail", 0, "Generate an error message"},
    {"fcb", 0, "Form constant bytes"},
    {"fcc", 0, "Form constant characters"},
    {"fdb", 0, "Form double bytes"},
    {"if", 0, "Conditional assembly"},
    {"ifc", 0, "Assemble if strings equal"},
    {"ifdef", 0, "Assemble if symbol defined"},
    {"ifeq", 0, "Assemble if zero"},
    {"ifge", 0, "Assemble if not negative"},
    {"ifgt", 0, "Assemble if positive"},
    {"ifle", 0, "Assemble if not positive"},
    {"iflt", 0, "Assemble if negative"},
    {"ifnc", 0, "Assemble if strings differ"},
    {"ifndef", 0, "Assemble if symbol not defined"},
    {"ifne", 0, "Assemble if not zero"},
    {"include", 0, "Include a source file"},
    {"irp", 0, "Repeat for each argument"},
    {"list", 0, "Turn listing on"},
    {"local", 0, "Local labels of a macro"},
    {"macro", 0, "Start of macro definition"},
    {"messg", 0, "Print a message"},
    {"mexit", 0, "Leave a macro expansion"},
    {"mlist", 0, "List macro expansions"},
    {"nolist", 0, "Turn listing off"},
    {"nopage", 0, "No page breaks in listing"},
    {"offset", 0, "Absolute section for offsets"},
    {"org", 0, "Set location counter"},
    {"page", 0, "New page in listing"},
    {"plen", 0, "Page length of listing"},
    {"repeat", 0, "Start of repeat block"},
    {"repeatl", 0, "Repeat for each argument"},
    {"restore", 0, "Restore saved section"},
    {"rexit", 0, "Leave a repeat block"},
    {"rmb", 0, "Reserve memory bytes"},
    {"save", 0, "Save current section"},
    {"section", 0, "Define a section"},
    {"set", 0, "Give a symbol a value that may change"},
    {"spc", 0, "Blank lines in listing"},
    {"subttl", 0, "Subtitle of listing"},
    {"switch", 0, "Switch to a section"},
    {"tabs", 0, "Tab width of listing"},
    {"title", 0, "Title of listing"},
    {"xbit", 0, "External bit symbol"},
    {"xdef", 0, "Export a symbol"},
    {"xref", 0, "Import a symbol"},
    {"xrefb", 0, "Import a zero-page symbol"},
    {"zpage", 0, "Zero Page Section"},
};

// The mnemonic rows are the opcode table's names in its order.
const std::array<MnemonicRow, M_COUNT - 1>& mnemonicrows() {
    // Built by the lambda on the first call only and kept for the program's life. Every later call
    // returns this same array, so spans and row pointers taken from it never dangle. Every topic
    // is 0.
    static const std::array<MnemonicRow, M_COUNT - 1> rows = [] {
        std::array<MnemonicRow, M_COUNT - 1> r{};
        // Entry 0 of the opcode table's names is left out, so row i - 1 holds name i and the array
        // has M_COUNT - 1 rows.
        for (std::size_t i = 1; i < M_COUNT; ++i) r[i - 1] = {0, mnemonics[i]};
        return r;
    }();
    return rows;
}

// Linear search that returns the first row whose key equals the word, or null. Key pulls the row's
// const char* field; comparing it with a string_view compares the characters, not the pointers,
// and case matters. With duplicate keys the earlier row wins. The result points into a static
// table, so it outlives the call.
template <typename Row, typename Key>
const Row* findexact(std::span<const Row> rows, Key key, std::string_view word) {
    for (const Row& r : rows)
        if (word == key(r)) return &r;
    return nullptr;
}

}  // namespace

// Each span covers a whole static array, read-only; callers iterate it, for example to colour
// every known word.
std::span<const CKeywordRow> ckeywordtable() { return ckeywords; }
std::span<const CLibraryRow> clibrarytable() { return clibrary_rows; }
std::span<const PreprocessorRow> preprocessortable() { return preprocessor_rows; }
std::span<const AsmDirectiveRow> asmdirectivetable() { return asmdirective_rows; }
// mnemonicrows builds the table on its first call, so whichever of mnemonictable or mnemonic runs
// first pays for the build.
std::span<const MnemonicRow> mnemonictable() { return mnemonicrows(); }

// ckeyword, clibrary, preprocessor and mnemonic differ only in the table searched and the field
// compared: word, name, word with its '#', and mnemonic.
const CKeywordRow* ckeyword(std::string_view word) {
    return findexact(ckeywordtable(), [](const CKeywordRow& r) { return r.word; }, word);
}
const CLibraryRow* clibrary(std::string_view word) {
    return findexact(clibrarytable(), [](const CLibraryRow& r) { return r.name; }, word);
}
const PreprocessorRow* preprocessor(std::string_view word) {
    return findexact(preprocessortable(), [](const PreprocessorRow& r) { return r.word; }, word);
}
const MnemonicRow* mnemonic(std::string_view word) {
    return findexact(mnemonictable(), [](const MnemonicRow& r) { return r.mnemonic; }, word);
}

// Case-insensitive lookup: "ORG", "Org" and "org" all find the "org" row.
const AsmDirectiveRow* asmdirective(std::string_view word) {
    // An empty word is turned away here, so lower[0] below always reads a character of the word.
    if (word.empty()) return nullptr;
    std::string lower(word);
    // The cast through unsigned char keeps negative char values out of std::tolower, where they
    // are undefined.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const AsmDirectiveRow& r : asmdirectivetable()) {
        // Early exit on the sorted table. For "mov", rows are compared up to "mlist"; then
        // "nolist" starts with 'n', which sorts after 'm', and the search ends with null without
        // touching the rest. Comparing as unsigned char keeps the order the same as the table's
        // for bytes above 127.
        if (static_cast<unsigned char>(r.name[0]) > static_cast<unsigned char>(lower[0])) break;
        // std::string compared with a const char* compares the characters.
        if (lower == r.name) return &r;
    }
    return nullptr;
}

// Example for the abs row: colour 5 "int", a blank, colour 6 "abs", colour 1 "(int i)", two line
// feeds, then "absolute value of an integer", still in colour 1. No blank separates the name from
// the arguments, so they read as "abs(int i)". Because colour(5) is a std::string, each + can
// append the row's const char* fields.
std::string librarytext(const CLibraryRow& row) {
    return colour(5) + row.result + " " + colour(6) + row.name + colour(1) + row.arguments + "\n\n" +
           row.description;
}

// For org this gives colour 5 "org", two line feeds, then colour 1 "Set location counter"; the
// blank line splits the name from the description in the box.
std::string directivetext(const AsmDirectiveRow& row) {
    return colour(5) + row.name + "\n\n" + colour(1) + row.description;
}

// Both views are copied into std::string so the + chain builds one string. An empty value still
// leaves the blank after the name.
std::string definetext(std::string_view name, std::string_view value) {
    return colour(16) + std::string(name) + colour(1) + " " + std::string(value);
}

}  // namespace vy
