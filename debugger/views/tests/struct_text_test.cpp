// The structure and array browsers' texts, the field under a click and the
// update of a field.
#include "debugger/views/struct_text.h"

#include <gtest/gtest.h>

#include "data_program.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/memory.h"
#include "debugger/views/list_text.h"

namespace vy {

using namespace debugcode;
namespace {

// Runs the browser text functions over DataProgramTest's loaded data; kept holds the last Browsed
// value after browse returns.
class StructTextTest : public DataProgramTest {
protected:
    // The browser the expression printer opens on a variable.
    BrowserText browse(const char* name, char letter = 0) {
        const char* p = name;
        int error = 0;
        // xexpr parses and evaluates the name, advancing p, and any non-zero error fails the test;
        // the array layout is chosen when the result type's derivation at level 0 is DERIV_ARRAY.
        ResultRecord* r = xexpr(&p, &error, 1);
        EXPECT_EQ(error, 0) << name;
        kept = browsed(*r, name, letter, derivation(r->type, 0) == DERIV_ARRAY);
        xfree(r);
        return browsertext(kept);
    }
    Browsed kept;
};

// A value field as the text holds it.
std::string field(const std::string& value, char marker = LT_ARRAY) {
    // A value field as the raw text holds it: colour 2, the marker, the value, LT_END, then back
    // to colour 1; plaintext keeps only the value, as the checks below show.
    return colour(2) + marker + value + LT_END + colour(1);
}

TEST_F(StructTextTest, ArraysShowEightScalarsToARow) {
    BrowserText t = browse("ten");
    std::string first, second;
    for (int i = 0; i < 8; ++i) first += "ten[" + std::to_string(i) + "] = " + field(std::to_string(i + 1)) + (i < 7 ? ", " : " \n");
    second = "ten[8] = " + field("9") + ", ten[9] = " + field("10") + ", ";
    EXPECT_EQ(t.text, first + second);
    EXPECT_EQ(plaintext(textline(t.text, 2)), "ten[8] = 9, ten[9] = 10, ");
    ASSERT_EQ(t.fields.size(), 10u);
    // Elements are two bytes apart, so ten[9] at 0x312 puts ten[0] at 0x300, and ten[3] at 0x306
    // further down agrees.
    EXPECT_EQ(t.fields[9].address, 0x312);
}

TEST_F(StructTextTest, SeveralDimensionsCountOneFlatIndex) {
    EXPECT_EQ(plaintext(browse("grid").text),
              "grid[0] = 0, grid[1] = 1, grid[2] = 2, grid[3] = 3, grid[4] = 4, grid[5] = 5, ");
}

TEST_F(StructTextTest, StructuresShowEveryMemberNested) {
    BrowserText t = browse("s");
    EXPECT_EQ(t.text, "s.a = " + field("7", LT_STRUCT) + "\ns.inner.x = " + field("8", LT_STRUCT) +
                          "\ns.inner.y = " + field("9", LT_STRUCT));
    EXPECT_EQ(plaintext(browse("s", 'x').text), "s.a = 0x7\ns.inner.x = 0x8\ns.inner.y = 0x9");
    // Each structure element of an array stands on rows of its own.
    EXPECT_EQ(plaintext(browse("pts").text), "pts[0].x = 1\npts[0].y = 2 \npts[1].x = 3\npts[1].y = 4 \n");
}

TEST_F(StructTextTest, StringsStopAtNullAndAtTheCap) {
    kept = {"p", 0x380, 0x40000000 | 8, {{0}}, 's', false};
    BrowsedField np{"np", 0x350, 0x40000000 | 8, nullptr, 0};
    BrowsedField str{"str", 0x354, 0x40000000 | 8, nullptr, 0};
    TypeDetail members;
    MemberList list{};
    LocalRec recs[3] = {};
    recs[0] = {const_cast<char*>("np"), nullptr, 0, 0, 2, np.type, 0, nullptr, nullptr, 0};
    recs[1] = {const_cast<char*>("str"), nullptr, 4, 0, 2, str.type, 0, nullptr, nullptr, 0};
    list.count = 2;
    list.members = recs;
    members.members = &list;
    // np is at offset 0 and str at offset 4 of the structure at 0x350, matching the fields at
    // 0x350 and 0x354; the expected str text is cut at 256 characters.
    Browsed b{"p", 0x350, 72, members, 's', false};
    std::string text = plaintext(browsertext(b).text);
    EXPECT_EQ(text, "p.np = NULL\np.str = \"" + std::string(256, 'a') + "\"");
}

TEST_F(StructTextTest, TheTitleNamesAddressAndTime) {
    EXPECT_EQ(browsertitle("s", 0x340, 1234), "s  [0x340  ] (Time: 1234)");
    EXPECT_EQ(browsertitle("t", 0xFFFF, 4000000000u), "t  [0xffff ] (Time: 4000000000)");
}

// A click's column finds the value field under it, counting the fields of
// the rows above; names, separators and row ends are outside.
TEST_F(StructTextTest, AClickFindsTheFieldUnderIt) {
    BrowserText t = browse("ten");
    struct Case {
        int32_t line, column;
        int field;
    } cases[] = {
        {1, 0, -1}, {1, 9, 0},  {1, 10, -1}, {1, 20, -1}, {1, 21, 1}, {2, 9, 8},
        {2, 21, 9}, {2, 22, 9}, {2, 23, -1}, {3, 0, -1},  {0, 9, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldat(t.text, c.line, c.column), c.field) << c.line << ":" << c.column;
    BrowserText s = browse("s");
    EXPECT_EQ(fieldat(s.text, 3, 12), 2);
    EXPECT_EQ(s.fields[2].name, "s.inner.y");
    EXPECT_EQ(s.fields[2].address, 0x344);
}

TEST_F(StructTextTest, AnUpdateWritesTheField) {
    BrowserText t = browse("ten");
    EXPECT_EQ(fieldvaluetext(t.fields[3]), "4");
    EXPECT_TRUE(writefield(t.fields[3], "7"));
    EXPECT_EQ(rdword(0x306), 7);
    // A malformed or empty value is refused and memory keeps 7; a failed parse in formattedfield
    // still yields the stored 7 rather than an error.
    EXPECT_FALSE(writefield(t.fields[3], "7 +"));
    EXPECT_FALSE(writefield(t.fields[3], ""));
    EXPECT_EQ(rdword(0x306), 7);
    EXPECT_EQ(formattedfield(t.fields[3], "255", 714), "0xff");
    EXPECT_EQ(formattedfield(t.fields[3], "oops(", 711), "07");
    EXPECT_TRUE(editablefield(t.fields[3]));

    BrowsedField f{"f", 0x370, 40, nullptr, 0};
    EXPECT_EQ(fieldvaluetext(f), "1.5");
    EXPECT_TRUE(writefield(f, "2.5"));
    EXPECT_EQ(fieldvaluetext(f), "2.5");
}

}  // namespace
}  // namespace vy
