#include "debugger/views/keyword_help.h"

#include <cstring>

#include <string>

#include "debugger/frame/frame.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decl_text.h"
#include "debugger/views/source_files.h"
#include "debugger/views/keyword_tables.h"
#include "debugger/views/view_calls.h"

namespace vy {

static HWND owner(HWND window) { return window ? window : hwndFrame; }

std::size_t CKeywordHelp(const char* word, HWND window, bool show, int) {
    const CKeywordRow* row = ckeyword(word);
    if (!row) return 0;
    if (show && row->context) helpcall(owner(window), CPOPHELP, HELP_CONTEXTPOPUP, row->context);
    return std::strlen(row->word);
}

std::size_t PreprocessorHelp(const char* word, HWND window, bool show, int) {
    const PreprocessorRow* row = preprocessor(word);
    if (!row) return 0;
    if (show && row->context) helpcall(owner(window), CPOPHELP, HELP_CONTEXTPOPUP, row->context);
    return std::strlen(row->word);
}

std::size_t CLibraryHelp(const char* word, HWND window, bool show, int flags) {
    const CLibraryRow* row = clibrary(word);
    if (!row) return 0;
    if (show) {
        if ((flags & HELP_DIRECT) || ShowClrMess(window, false, true, "Library Function", librarytext(*row)))
            helpcall(owner(window), CLIBHELP, HELP_CONTEXT, row->topic);
    }
    return std::strlen(row->name);
}

std::size_t AsmDirectiveHelp(const char* word, HWND window, bool show) {
    const AsmDirectiveRow* row = asmdirective(word);
    if (!row) return 0;
    if (show) ShowClrMess(window, false, false, "Assembler Directive", directivetext(*row));
    return std::strlen(row->name);
}

std::size_t MnemonicHelp(const char* word, HWND window, bool show) {
    const MnemonicRow* row = mnemonic(word);
    if (!row) return 0;
    if (show && row->topic) helpcall(owner(window), CPUHELP, HELP_CONTEXT, row->topic);
    return std::strlen(row->mnemonic);
}

// The list windows' help on a word.
bool KeywordHelp(const char* word) {
    return CKeywordHelp(word, nullptr, true, 0) || PreprocessorHelp(word, nullptr, true, 0);
}
bool LibraryHelp(const char* word) { return CLibraryHelp(word, nullptr, true, 0) != 0; }

// A macro of a loaded source file: with `show`, its value in the coloured
// box, the name in the macro colour. The value, or null.
const char* DefineHint(HWND window, const char* file, const char* word, bool show) {
    const char* value = file && word ? definevalue(findfile(file), word) : nullptr;
    if (value && show) ClrMessage(owner(window), false, false, "#define ", {"\x01\x10", word, "\x01\x01 ", value});
    return value;
}

// A typedef of the file (else of any loaded file): with `show`, its type
// in the coloured box titled with the name.
bool TypedefHint(HWND window, const char* file, const char* word, bool show) {
    const LocalRec* rec = word ? findtypedef(file ? findfile(file) : nullptr, word) : nullptr;
    if (rec && show) ClrMessage(owner(window), false, false, word, {"\x01\x01 ", typetext(rec, 0)});
    return rec != nullptr;
}

}  // namespace vy
