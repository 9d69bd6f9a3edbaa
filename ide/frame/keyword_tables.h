// The environment's seven word lists (C keywords, preprocessor words, C
// library functions, 68HC11 mnemonics, assembler directives, and the RTXC
// kernel's services and object types) and the help on a word built on them.
// The painters ask only whether a word is in a list; help on a word opens a
// help file's topic or a coloured tip box through a small seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

enum class WordList { CKeyword, Preprocessor, Library, Mnemonic, Directive, KernelService, KernelObject };

// One row of a list; the fields a list does not have are empty. Argument
// lists mark C types as {type} and kernel types as [type]; the tip turns
// the marks into colour changes.
struct KeywordRow {
    std::int32_t topic;
    std::int32_t typekind;  // kernel services: 1 a kernel return type, 0 a C type
    std::string_view returntype;
    std::string_view key;
    std::string_view arguments;
    std::string_view description;
};

// The rows of a list, in table order (without the empty end row).
const std::vector<KeywordRow>& word_rows(WordList list);

// The row of a word: the whole word compared exactly with each key from the
// top; every list but the mnemonics stops at the first key that begins with
// a character greater than the word's first (as signed bytes).
const KeywordRow* find_word(WordList list, std::string_view word);

// The painters' lookups: the length of the matched key, 0 when none.
std::size_t CKeywordWord(std::string_view word);
std::size_t PreprocessorWord(std::string_view word);
std::size_t LibraryFunctionWord(std::string_view word);
std::size_t MnemonicWord(std::string_view word);
std::size_t DirectiveWord(std::string_view word);
std::size_t KernelServiceWord(std::string_view word);
std::size_t KernelObjectWord(std::string_view word);

// The tip text of a row, with its colour marks (byte 1 and a colour index)
// and line feeds.
std::string tip_text(WordList list, const KeywordRow& row);
// The title of a list's tip box; empty for lists without one.
std::string_view tip_title(WordList list);

// What help on a word does outside: the coloured tip box (true when its
// second button was pressed) and the help files.
enum class HelpCommand { ContextPopup, Context };
class HelpSeam {
public:
    virtual ~HelpSeam() = default;
    virtual bool tip(std::string_view title, const std::string& text, bool morebutton) = 0;
    virtual void help(std::string_view file, HelpCommand command, std::int32_t topic) = 0;
};

// Help on the word that starts the text, in a document of the kind: the
// list it was found in, none when no list has it.
std::optional<WordList> HelpOnWord(std::string_view text, std::uint8_t kind, HelpSeam& seam);

// Where the word under a display column of a line begins (a double click):
// word characters are identifier characters and "#" in C sources and
// headers, printable characters other than the blank elsewhere.
std::size_t clicked_word_start(std::string_view line, std::int32_t column, std::uint8_t kind, std::int32_t tabwidth);

}  // namespace vesk
