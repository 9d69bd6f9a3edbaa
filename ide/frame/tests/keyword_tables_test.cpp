/*
 * Tests the keyword tables behind help on a word. It covers seven word lists, each searched by key
 * and sorted by first character, and the tip texts built from their rows. It also covers
 * HelpOnWord, which picks the lists to search from the document kind and from whether a
 * parenthesis follows the word, and clicked_word_start, which finds where a double-clicked word
 * begins. RecordingHelp stands in for the help seam and logs each tip box and help-file call as a
 * string, so every case can compare the exact sequence of calls.
 */
#include "ide/frame/keyword_tables.h"

#include <gtest/gtest.h>

#include "ide/frame/text_model.h"

namespace vesk {
namespace {

// Records what help on a word opened; the tip box answers with `more`.
struct RecordingHelp : HelpSeam {
    // The answer the tip box gives; true stands for pressing its second button, which is what
    // leads on to a help topic.
    bool more = false;
    std::vector<std::string> calls;
    // The log holds only the title and the button count; the tip text itself is dropped so the
    // cases stay short.
    bool tip(std::string_view title, const std::string&, bool morebutton) override {
        calls.push_back("tip " + std::string(title) + (morebutton ? " (2 buttons)" : " (1 button)"));
        return more;
    }
    void help(std::string_view file, HelpCommand command, std::int32_t topic) override {
        calls.push_back(std::string(file) + (command == HelpCommand::ContextPopup ? " popup " : " topic ") +
                        std::to_string(topic));
    }
};

// Lookup relies on rows being ordered by first character, so a row out of order would never be
// found; the keys are compared as signed char. The mnemonic list is exempt from the order check,
// but every row of every list, mnemonics included, must still be found by its own key.
TEST(WordLists, HaveTheirRowsSortedByFirstCharacter) {
    struct Case {
        WordList list;
        std::size_t rows;
    };
    const Case cases[] = {
        {WordList::CKeyword, 32},  {WordList::Preprocessor, 11},  {WordList::Library, 88},
        {WordList::Mnemonic, 145}, {WordList::Directive, 67},     {WordList::KernelService, 71},
        {WordList::KernelObject, 37},
    };
    for (const Case& c : cases) {
        const std::vector<KeywordRow>& rows = word_rows(c.list);
        EXPECT_EQ(rows.size(), c.rows) << static_cast<int>(c.list);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (c.list == WordList::Mnemonic) continue;
            EXPECT_LE(static_cast<signed char>(rows[i - 1].key[0]), static_cast<signed char>(rows[i].key[0]))
                << rows[i].key << " would never be found";
        }
        // Every row is found by its own key.
        for (const KeywordRow& row : rows) EXPECT_EQ(find_word(c.list, row.key), &row) << row.key;
    }
}

// Several keys share one topic: "if" and "else" both give 1. The ...Word helpers return 0 when the
// word is not in their list, so "in" misses because only whole words match, and "LDAA" misses
// because mnemonic keys are lower case.
TEST(WordLists, TopicsAndExactKeys) {
    EXPECT_EQ(find_word(WordList::CKeyword, "if")->topic, 1);
    EXPECT_EQ(find_word(WordList::CKeyword, "else")->topic, 1);
    EXPECT_EQ(find_word(WordList::CKeyword, "volatile")->topic, 32);
    EXPECT_EQ(find_word(WordList::Library, "_asm")->topic, 2);
    EXPECT_EQ(find_word(WordList::Library, "abort")->topic, 4);
    EXPECT_EQ(find_word(WordList::Library, "abs")->topic, 3);
    EXPECT_EQ(find_word(WordList::Library, "acos")->topic, 5);
    EXPECT_EQ(find_word(WordList::Library, "va_start")->topic, 89);
    EXPECT_EQ(CKeywordWord("int"), 3u);
    EXPECT_EQ(CKeywordWord("in"), 0u) << "the whole word is compared";
    EXPECT_EQ(MnemonicWord("LDAA"), 0u);
    EXPECT_EQ(DirectiveWord("xref.w"), 6u);
    EXPECT_EQ(PreprocessorWord("#pragma"), 7u);
    EXPECT_EQ(KernelObjectWord("TSTATE"), 6u);
}

// Each tip text is the declaration, a blank line, then the description; the escape pairs inside
// must match tip_text byte for byte.
TEST(WordLists, TipTextsOfTheTellingRows) {
    EXPECT_EQ(tip_text(WordList::Library, *find_word(WordList::Library, "malloc")),
              "\x01\x05void *\x01\x06malloc\x01\x01(\x01\x05unsigned int\x01\x01 nbytes)\n\n\x01\x02"
              "Allocate Space on the Heap");
    EXPECT_EQ(tip_text(WordList::Library, *find_word(WordList::Library, "_asm")),
              "\x01\x05\x01\x06_asm\x01\x01(<string constant>)\n\n\x01\x02Generate Inline Assembly Code");
    EXPECT_EQ(tip_text(WordList::KernelService, *find_word(WordList::KernelService, "KS_delay")),
              "\x01\x09KSRC \x01\x08KS_delay\x01\x01(\x01\x09TASK\x01\x01 task, \x01\x09TICKS\x01\x01 period)\n\n"
              "\x01\x02"
              "DELAY A TASK FOR A PERIOD OF TIME");
    EXPECT_EQ(tip_text(WordList::KernelObject, *find_word(WordList::KernelObject, "KSRC")),
              "\x01\x09KSRC\x01\x01\n\n Kernel Service Return Code");
}

// Library words count only with a parenthesis after them, even past a space as in "memcpy (a)", so
// "memcpy;" finds nothing. Library and kernel-service tips have two buttons, and answering true
// opens the list's help file at the row's topic; a kernel object's tip has one button. C keywords
// open a popup, while preprocessor, mnemonic and directive matches open nothing. Assembler files
// search only the lower-case assembler lists, listings try the C lists too, and link and other
// files find nothing.
TEST(HelpOnAWord, ChoosesTheListsByKindAndParenthesis) {
    struct Case {
        const char* name;
        std::string text;
        std::uint8_t kind;
        bool more;
        std::optional<WordList> found;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a library call", "memcpy(a, b, n);", DOC_C, false, WordList::Library, {"tip Library Function (2 buttons)"}},
        {"its second button", "memcpy (a)", DOC_HEADER, true, WordList::Library,
         {"tip Library Function (2 buttons)", "CLIB.HLP topic 47"}},
        {"no ( no library", "memcpy;", DOC_C, false, std::nullopt, {}},
        {"if", "if (x)", DOC_C, false, WordList::CKeyword, {"CPOP.HLP popup 1"}},
        {"else", "else", DOC_C, false, WordList::CKeyword, {"CPOP.HLP popup 1"}},
        {"#pragma opens nothing", "#pragma x", DOC_C, false, WordList::Preprocessor, {}},
        {"a kernel service", "KS_delay(t, 5)", DOC_C, true, WordList::KernelService,
         {"tip KERNEL Service (2 buttons)", "KERNEL.HLP topic 20"}},
        {"a kernel object", "TASK t;", DOC_C, true, WordList::KernelObject, {"tip KERNEL Object (1 button)"}},
        {"keys are lower case", "LDAA #1", DOC_ASM, false, std::nullopt, {}},
        {"a mnemonic", "ldaa #1", DOC_ASM, false, WordList::Mnemonic, {}},
        {"a directive", "dc.b 1", DOC_ASM, false, WordList::Directive, {}},
        {"C words are not assembler", "printf(x)", DOC_ASM, false, std::nullopt, {}},
        {"a listing after the C lists", "ldaa #1", DOC_LISTING, false, WordList::Mnemonic, {}},
        {"a listing's C word", "while (1)", DOC_ABSLISTING, false, WordList::CKeyword, {"CPOP.HLP popup 5"}},
        {"nothing in a link file", "if", DOC_LINK, false, std::nullopt, {}},
        {"nothing in other files", "if", DOC_OTHER, false, std::nullopt, {}},
    };
    // A fresh seam for each case keeps one case's logged calls out of the next.
    for (const Case& c : cases) {
        RecordingHelp seam;
        seam.more = c.more;
        EXPECT_EQ(HelpOnWord(c.text, c.kind, seam), c.found) << c.name;
        EXPECT_EQ(seam.calls, c.calls) << c.name;
    }
}

// The result is an index into the text, and the position is a column with the last argument as tab
// width. In "\t#include", column 10 lies past a tab counted as eight columns, and the word begins
// at index 1. In assembler text "#$" does not break a word, so column 8 of "ldaa #$10,x" gives 5,
// just after the space.
TEST(HelpOnAWord, TheDoubleClickedWordStartsAfterTheLastBreak) {
    EXPECT_EQ(clicked_word_start("x = memcpy(a);", 6, DOC_C, 8), 4u);
    EXPECT_EQ(clicked_word_start("\t#include", 10, DOC_C, 8), 1u) << "# is a word character of C";
    EXPECT_EQ(clicked_word_start("ldaa #$10,x", 8, DOC_ASM, 8), 5u);
}

}  // namespace
}  // namespace vesk
