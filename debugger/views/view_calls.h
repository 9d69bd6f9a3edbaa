// What the list windows call in views and frame parts of their own: the
// source windows, the expression pop-ups (popup_menus.cpp), keyword help
// and drag and drop.
#pragma once
#include <windows.h>

#include <cstdint>

namespace vy {

// Opens (or raises) the source window of a file, at a line when it is
// not 0; of a function's file at the function, or at a line.
void OpenSourceFile(const char* file, int line);
void OpenFunctionSource(const char* function, const char* file, int line);

// The assembler-symbol pop-up menu at a client point of a window, and its
// commands (920 to 939, 941 to 943).
void OpenAsmPopup(HWND window, int x, int y, const char* symbol);
void AsmSymbolCommand(HWND window, int id);
// The pop-up of the word under the pointer (the selection set before); it
// acts by the window's pop-up kind (1 C, 2 assembler), which list windows
// have none of.
void WordPopup(HWND window, int x, int y);

// Help on a C keyword and on a C library function: true when it took the
// word.
bool KeywordHelp(const char* word);
bool LibraryHelp(const char* word);
// The macro value of a word in a loaded source file, shown at the pointer
// (or only looked up): the value, or null.
const char* DefineHint(HWND window, const char* file, const char* word, bool show);
// A typedef name of a loaded source file (else of any file): its type at
// the pointer (or only looked up); whether it is one.
bool TypedefHint(HWND window, const char* file, const char* word, bool show);

// A drag begins (drag_drop.h): item kind 1 a variable, 2 a monitor (with
// its number), 3 a symbol, 4 a function, 5 a file, 7 a function at a file
// and line.
void BeginDrag(HWND window, int kind, const char* text, int number = 0, const char* file = nullptr,
               uint32_t line = 0);

}  // namespace vy
