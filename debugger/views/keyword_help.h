// Help on a word of the source and disassembly views: each returns the
// length of the table's word (0 for an unknown word), so a view may also
// use it only to measure; with `show` the help opens (a help-file topic or
// the debugger's own message box).
#pragma once
#include <windows.h>

#include <cstddef>

namespace vy {

// Flag of CLibraryHelp: open the library help at the topic at once.
constexpr int HELP_DIRECT = 4;

std::size_t CKeywordHelp(const char* word, HWND window, bool show, int flags);
std::size_t CLibraryHelp(const char* word, HWND window, bool show, int flags);
std::size_t PreprocessorHelp(const char* word, HWND window, bool show, int flags);
std::size_t AsmDirectiveHelp(const char* word, HWND window, bool show);
std::size_t MnemonicHelp(const char* word, HWND window, bool show);

}  // namespace vy
