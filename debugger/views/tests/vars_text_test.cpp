// The variables windows' text on a loaded program with a call frame made
// as the call-frame tracker leaves one: the three scopes, the location
// column, and the values of arrays, structures, enumerations, pointers,
// strings and floats.
#include <gtest/gtest.h>

#include <string>

#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/memory.h"
#include "debugger/views/list_text.h"
#include "debugger/views/vars_text.h"
#include "debugger/views/word_popup.h"
#include "vars_program.h"
#include "view_program.h"

namespace vy {
namespace {

// Loads the variables program, builds one frame for main by hand as the frame tracker would, then
// writes the values the tests read.
class VarsText : public ViewProgramTest {
protected:
    // Order matters: the frame needs main from the loaded tables, and its frame pointer 0x1F0 is
    // where writevarsvalues places i, at 0x1EE. The last field, fixed, is 1, so locals beyond the
    // parameters show.
    void SetUp() override {
        ViewProgramTest::SetUp();
        ASSERT_TRUE(load(varsprogram()));
        clrframes();
        frame = FrameNode{nullptr, findfunc("main"), nullptr, 2, 0, 0, 0, 0x1F0, 1};
        topframe = curframe = &frame;
        writevarsvalues();
    }
    void TearDown() override {
        // frame is a fixture member, so the global frame pointers are cleared before it goes away.
        topframe = curframe = nullptr;
        ViewProgramTest::TearDown();
    }

    // Fills a fresh buffer for one scope with the values and locations flags; the fill must report
    // success.
    static std::string text(int scope, bool values, bool locations) {
        TextBuf buf;
        EXPECT_TRUE(FillVarsText(buf, {scope, values, locations, ""}));
        return std::string(buf.text());
    }
    // The plain line of a named variable (its declaration ends in the name).
    static std::string lineof(const std::string& all, const std::string& name) {
        std::string plain = plaintext(all);
        // A declaration ends in the name, followed by a blank when a value follows and by a
        // newline without one. Returns the plain line of the first match, or "" when there is
        // none; "i" gives " auto int i = 3".
        std::size_t at = plain.find(" " + name + " ");
        if (at == std::string::npos) at = plain.find(" " + name + "\n");
        if (at == std::string::npos) return "";
        std::size_t start = plain.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        return plain.substr(start, plain.find('\n', at) - start);
    }

    FrameNode frame{};
};

TEST_F(VarsText, FunctionScopeHasAHeaderWithTheFunctionsLinkThenOneLinePerVariable) {
    std::string all = text(VARS_FUNCTION, true, false);
    EXPECT_EQ(all.substr(0, all.find('\n') + 1), std::string("    vars in \1\2\x15") + "Emain\x1a\1\1():\n");
    EXPECT_EQ(lineof(all, "i"), " auto int i = 3");
    EXPECT_NE(lineof(all, "K").find("K = 7"), std::string::npos) << lineof(all, "K");
}

TEST_F(VarsText, FullModeShowsAddressesRegisterTextsAndBlanksForAConstant) {
    std::string all = text(VARS_FUNCTION, true, true);
    // i's address is the frame's 0x1F0 less 2; a register variable shows its register text in its
    // place.
    EXPECT_EQ(lineof(all, "i").substr(0, 17), "      at 0x1ee   ");
    EXPECT_EQ(lineof(all, "r").substr(0, 16), "      at reg. d ");
    std::string k = lineof(all, "K");
    // The constant K has no location, so its location column is left blank.
    EXPECT_EQ(k.substr(0, 15), std::string(15, ' ')) << "a blank and fourteen for the constant";
    EXPECT_NE(k[15], ' ');
    EXPECT_NE(all.find("     at \1\2reg. d\1\1 "), std::string::npos) << "the location in colour 2";
}

TEST_F(VarsText, ValuesOfTheShapesOfData) {
    std::string all = text(VARS_FILE, true, false);
    std::string plain = plaintext(all);
    // Twenty elements break after the sixteenth.
    std::string arr = "arr[20] = \n          1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n          17 18 19 20\n";
    EXPECT_NE(plain.find(arr), std::string::npos) << plain;
    EXPECT_NE(plain.find("\n         {  (offset 0) int x = 5\n             (offset 2) int y = 6\n          }\n"),
              std::string::npos)
        << plain;
    EXPECT_NE(all.find(" = \1\2 NULL\1\1"), std::string::npos) << lineof(all, "*nil");
    EXPECT_NE(all.find("\1\2" "1.5\1\1"), std::string::npos) << "a float through the fixed text";
    EXPECT_NE(all.find("\1\3" "blue\1\1"), std::string::npos) << "an enumeration's value by its name in colour 3";
    // 0xD5 shifted right by 4 leaves 0xD, whose low three bits are 5.
    EXPECT_NE(plain.find(" bits:3 = 5\n"), std::string::npos) << "three bits from bit 4 of 0xD5";
    EXPECT_NE(lineof(all, "uc").find("= 200"), std::string::npos) << lineof(all, "uc");
    EXPECT_NE(lineof(all, "d").find("= 0.0125"), std::string::npos) << lineof(all, "d");
}

TEST_F(VarsText, AStringWithoutItsNulStopsAtTheCap) {
    std::string line = lineof(text(VARS_FILE, true, false), "*runaway");
    std::size_t first = line.find('A');
    ASSERT_NE(first, std::string::npos) << line;
    // 300 'A' bytes lie in memory without a NUL, yet the line holds only 127 characters from the
    // first 'A' to its end.
    EXPECT_EQ(line.size() - first, 127u) << line;
}

TEST_F(VarsText, AMemberShowsItsOffsetFromTheVariableInFullMode) {
    std::string plain = plaintext(text(VARS_FILE, true, true));
    // In full mode a member's address counts from the variable's start, so pt.y shows 0x2 rather
    // than 0x242.
    EXPECT_NE(plain.find(" at 0x2 (offset 2) int y = 6"), std::string::npos) << plain;
}

TEST_F(VarsText, FileScopeListsItsStaticsButNoTypes) {
    std::string all = text(VARS_FILE, false, false);
    EXPECT_EQ(all.substr(0, all.find('\n') + 1), std::string("  vars in \1\4\x15") + "Lv.c\x1a\1\1:\n");
    EXPECT_NE(lineof(all, "hidden"), "");
    // The typedef point_t is not listed, though it sits among v.c's globals.
    EXPECT_EQ(plaintext(all).find("point_t"), std::string::npos);
    EXPECT_EQ(all.find(" = "), std::string::npos) << "no values without the values flag";
}

TEST_F(VarsText, GlobalScopeListsThePublicVariablesOfEachFileUnderItsName) {
    std::string plain = plaintext(text(VARS_GLOBAL, true, false));
    EXPECT_NE(plain.find("\n  vars in v.c:\n\n extern int g = 42\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\n  vars in w.c:\n\n extern int h = 7\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("hidden"), std::string::npos) << "statics are no public variables";
    // x.c holds only the static z, so the global scope gives it no header at all.
    EXPECT_EQ(plain.find("x.c"), std::string::npos) << "a file without public variables has no header";
}

TEST_F(VarsText, EmptyListsWithoutLocalsOrWithoutAFrame) {
    frame.func = findfunc("empty");
    EXPECT_EQ(text(VARS_FUNCTION, true, true), "") << "no header for a function without locals";
    topframe = curframe = nullptr;
    EXPECT_EQ(text(VARS_FUNCTION, true, true), "");
    EXPECT_EQ(text(VARS_FILE, true, true), "");
    EXPECT_NE(text(VARS_GLOBAL, true, true), "") << "the global list needs no frame";
}

TEST_F(VarsText, BeforeTheFrameIsSetUpOnlyTheParametersShow) {
    frame.func = findfunc("walk");
    // With fixed at 0 the frame counts as not yet set up: walk's parameter n is listed but its
    // local is not, and setting fixed back to 1 brings local in.
    frame.fixed = 0;
    std::string plain = plaintext(text(VARS_FUNCTION, false, false));
    EXPECT_NE(plain.find(" int n\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("local"), std::string::npos) << plain;
    frame.fixed = 1;
    EXPECT_NE(plaintext(text(VARS_FUNCTION, false, false)).find("local"), std::string::npos);
}

// The lookups of the pop-ups over the same program.
TEST_F(VarsText, LookupsOfLocalsStaticsAndVariablesOverTheFrames) {
    EXPECT_TRUE(IsLocalName(findfunc("main"), "i"));
    EXPECT_FALSE(IsLocalName(findfunc("main"), "g"));
    EXPECT_FALSE(IsLocalName(nullptr, "i"));
    EXPECT_TRUE(IsFileStatic(findfile("v.c"), "hidden"));
    // IsFileStatic is true for any variable of that file, not only static ones: g is public in
    // v.c.
    EXPECT_TRUE(IsFileStatic(findfile("v.c"), "g"));
    EXPECT_FALSE(IsFileStatic(findfile("w.c"), "g"));

    FuncRec* fn = nullptr;
    FileRec* fl = nullptr;
    // FindVariable finds i in main's frame, g in the frame's file and h among all files, reporting
    // where through fn and fl; fn is null for a file-level match.
    ASSERT_NE(FindVariable("i", &fn, &fl), nullptr);
    EXPECT_EQ(fn, findfunc("main"));
    EXPECT_EQ(fl, findfile("v.c"));
    ASSERT_NE(FindVariable("g", &fn, &fl), nullptr) << "a file-level variable of the frame's file";
    EXPECT_EQ(fn, nullptr);
    EXPECT_EQ(fl, findfile("v.c"));
    ASSERT_NE(FindVariable("h", &fn, &fl), nullptr) << "another file's, found among all files";
    EXPECT_EQ(fn, nullptr);
    EXPECT_EQ(fl, findfile("w.c"));
    // local belongs to walk, and the only frame is main's, so it is not found.
    EXPECT_EQ(FindVariable("local", &fn, &fl), nullptr) << "walk has no frame";
    EXPECT_EQ(FindVariable("nosuch", &fn, &fl), nullptr);
}

}  // namespace
}  // namespace vy
