// The words the views know and the texts their help boxes show.
#include <gtest/gtest.h>

#include <string>

#include "debugger/views/keyword_tables.h"

namespace vy {
namespace {

// Each of the five tables is pinned by its row count and by its first and last entries. The loop
// after them requires every directive name to be strictly greater than the one before, which also
// rules out duplicate names.
TEST(KeywordTables, SizesAndEnds) {
    EXPECT_EQ(ckeywordtable().size(), 32u);
    EXPECT_EQ(clibrarytable().size(), 88u);
    EXPECT_EQ(preprocessortable().size(), 11u);
    EXPECT_EQ(asmdirectivetable().size(), 67u);
    EXPECT_EQ(mnemonictable().size(), 145u);
    EXPECT_STREQ(ckeywordtable().front().word, "auto");
    EXPECT_STREQ(ckeywordtable().back().word, "while");
    EXPECT_STREQ(clibrarytable().front().name, "_asm");
    EXPECT_STREQ(clibrarytable().back().name, "va_start");
    EXPECT_STREQ(preprocessortable().front().word, "#define");
    EXPECT_STREQ(preprocessortable().back().word, "#undef");
    EXPECT_STREQ(asmdirectivetable().front().name, "abs");
    EXPECT_STREQ(asmdirectivetable().back().name, "zpage");
    EXPECT_STREQ(mnemonictable().front().mnemonic, "aba");
    EXPECT_STREQ(mnemonictable().back().mnemonic, "xgdy");
    // The directive search stops on the first letter: the table must be sorted.
    for (std::size_t i = 1; i < asmdirectivetable().size(); ++i)
        EXPECT_LT(std::string(asmdirectivetable()[i - 1].name), asmdirectivetable()[i].name);
}

// Only asmdirective ignores case, so "ORG" finds the row named "org". It matches whole names only:
// a prefix ("z"), a longer word ("zpages"), the empty string and a word sorting after "zpage"
// ("~x") all give null. The C keyword, library, preprocessor and mnemonic lookups are exact and
// case sensitive, and a preprocessor word must keep its '#'.
TEST(KeywordTables, Lookups) {
    ASSERT_NE(asmdirective("ORG"), nullptr);
    EXPECT_STREQ(asmdirective("ORG")->name, "org");
    EXPECT_NE(asmdirective("zpage"), nullptr);
    EXPECT_NE(asmdirective("ZPage"), nullptr);
    for (const char* word : {"zap", "zpages", "z", "", "~x"}) EXPECT_EQ(asmdirective(word), nullptr) << word;
    EXPECT_NE(ckeyword("while"), nullptr);
    EXPECT_EQ(ckeyword("While"), nullptr);
    EXPECT_NE(clibrary("memcpy"), nullptr);
    EXPECT_EQ(clibrary("memcp"), nullptr);
    EXPECT_NE(preprocessor("#ifdef"), nullptr);
    EXPECT_EQ(preprocessor("ifdef"), nullptr);
    EXPECT_NE(mnemonic("ldaa"), nullptr);
    EXPECT_EQ(mnemonic("LDAA"), nullptr);
    for (const CKeywordRow& r : ckeywordtable()) EXPECT_NE(r.context, 0) << r.word;
}

// The expected literals are split after each hex escape, because a hex escape goes on taking hex
// digits, so "\x06abs" would swallow the 'a' and 'b' of "abs".
TEST(KeywordTables, HelpBoxTexts) {
    EXPECT_EQ(librarytext(*clibrary("abs")),
              "\x01\x05int \x01\x06" "abs\x01\x01(int i)\n\nabsolute value of an integer");
    EXPECT_EQ(directivetext(*asmdirective("abs")), "\x01\x05" "abs\n\n\x01\x01" "Absolute Section");
    EXPECT_EQ(definetext("SIZE", "10"), "\x01\x10SIZE\x01\x01 10");
}

}  // namespace
}  // namespace vy
