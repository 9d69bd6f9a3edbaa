// Typed values: reading and writing every scalar type from memory,
// registers, the result and constants; bit-fields; pointers of each width;
// the display formats by type and radix; and variables printed whole.
#include <string>
#include <vector>

#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/typed_values.h"
#include "target_fixture.h"

namespace vy {

using namespace debugcode;
namespace {

// Each test starts and ends with radix 0, because the display tests change the shared radix that
// typefmt and showvalue read.
class TypedValuesTest : public TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        radix = 0;
    }
    void TearDown() override {
        radix = 0;
        TargetTest::TearDown();
    }
    // What showvalue prints.
    std::string shown(uint16_t address, const char* format, uint32_t detail, uint8_t cls, int position) {
        // Clears earlier output so the result is only what this showvalue call prints.
        console.out.clear();
        showvalue(address, format, detail, cls, position);
        return console.out;
    }
};

// Marks in the top two bits of a type code. The ptrdepth cases below show each further pointer
// level two bits lower (PTR >> 2, PTR >> 4), with the base type in the low bits.
constexpr uint32_t PTR = 0x40000000, ARRAY = 0xC0000000;

TEST_F(TypedValuesTest, ScalarsFromMemory) {
    struct Case {
        const char* meaning;
        std::vector<uint8_t> bytes;
        uint32_t type, detail, bits;
    };
    // Bit-field details are shift << 8 | width. For example, 0xF0 with 4 << 8 | 3 gives (0xF0 >>
    // 4) & 7 = 7, and the word 0x0088 with 3 << 8 | 5 gives 0x11 = 17. For type 1 the detail is
    // the bit number. For pointers the detail picks the width: 0x1000 reads one byte and 0x3000
    // reads four, so 00 01 12 34 gives 0x11234.
    const Case cases[] = {
        {"a char is sign-extended", {0xFF}, 9, 0, 0xFFFFFFFF},
        {"a signed char too", {0x80}, 8, 0, 0xFFFFFF80},
        {"an unsigned char", {0xFE}, 10, 0, 0xFE},
        {"a 16-bit signed int is", {0xFF, 0xFF}, 24, 0, 0xFFFFFFFF},
        {"a short too", {0x80, 0x00}, 16, 0, 0xFFFF8000},
        {"an unsigned int is masked", {0xFF, 0xFF}, 26, 0, 0xFFFF},
        {"a long, most significant byte first", {0x12, 0x34, 0x56, 0x78}, 32, 0, 0x12345678},
        {"an unsigned long", {0xFF, 0xFF, 0xFF, 0xFE}, 33, 0, 0xFFFFFFFE},
        {"a 3-bit field at shift 4", {0xF0}, 11, 4 << 8 | 3, 7},
        {"a 5-bit field at shift 3 of a word", {0x00, 0x88}, 25, 3 << 8 | 5, 17},
        {"a field of a long", {0x00, 0x0F, 0x00, 0x00}, 34, 16 << 8 | 8, 0x0F},
        {"one bit", {0x04}, 1, 2, 1},
        {"another bit of the same byte", {0x04}, 1, 1, 0},
        {"a near pointer", {0x12, 0x34}, PTR | 9, 0x0000, 0x1234},
        {"a pointer of one byte", {0x12, 0x34}, PTR | 9, 0x1000, 0x12},
        {"a far pointer", {0x00, 0x01, 0x12, 0x34}, PTR | 24, 0x3000, 0x11234},
        {"a char enum", {0x03}, 75, 0, 3},
        {"an array is no scalar", {0x01}, ARRAY | 9, 0, 0},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.bytes.size(); ++i) wrbyte(static_cast<uint16_t>(0x0200 + i), c.bytes[i]);
        TargetValue v = rdvalue(0x0200, c.detail, CL_AUTO, c.type);
        EXPECT_EQ(v.bits, c.bits) << c.meaning;
        EXPECT_FALSE(v.isreal) << c.meaning;
    }
    // The first four bytes are read as a single-precision value. The eight bytes from 0x0204 are
    // read as the same double by both type 41 and type 42.
    poke(0x0200, {0xC0, 0x20, 0x00, 0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(rdvalue(0x0200, 0, CL_AUTO, 40).real, -2.5);
    EXPECT_EQ(rdvalue(0x0204, 0, CL_AUTO, 41).real, 1.0);
    EXPECT_EQ(rdvalue(0x0204, 0, CL_AUTO, 42).real, 1.0);
}

TEST_F(TypedValuesTest, RegistersTheResultAndConstants) {
    setreg(REG_D, 0x80FF);
    regs.x = 0x0300;
    poke(0x0302, {0x40, 0x49});  // high half of a float result: 3.140625
    // With D zero, the float result is the word at 2,x as its high half over a zero low half, the
    // same order that the long result below shows.
    setreg(REG_D, 0x0000);
    EXPECT_EQ(rdvalue(0, 0, 4, 40).real, 3.140625);
    setreg(REG_D, 0x80FF);
    // Class 7 takes D as the value and sign-extends it for a signed int.
    EXPECT_EQ(rdvalue(0, 0, 7, 24).bits, 0xFFFF80FF);  // a register argument: D
    EXPECT_EQ(rdvalue(0, 0, 15, 9).bits, 0xFFFFFFFF);  // a char from D's low byte
    EXPECT_EQ(rdvalue(0, 0, 4, 32).bits, 0x404980FF);  // a long result: D and the word at 2,x
    EXPECT_EQ(rdvalue(0, 0, 7, 33).bits, 0x404980FF);
    // In a result class, type 1 yields the whole of D, not one bit of it.
    EXPECT_EQ(rdvalue(0, 0, 5, 1).bits, 0x80FF);       // a bit in a result is the whole value
    // For CL_ENUMMEMBER the address itself is the value, cut to the type's width and extended by
    // its sign: 0x1234 as char gives 0x34, and 0x12F4 as unsigned char gives 0xF4.
    EXPECT_EQ(rdvalue(0x1234, 0, CL_ENUMMEMBER, 24).bits, 0x1234u);
    EXPECT_EQ(rdvalue(0x1234, 0, CL_ENUMMEMBER, 9).bits, 0x34u);
    EXPECT_EQ(rdvalue(0x12F4, 0, CL_ENUMMEMBER, 10).bits, 0xF4u);
    EXPECT_EQ(readpointer(7, 0x0302, 0x3000), 0x80FFu);  // a register, whatever the width
}

TEST_F(TypedValuesTest, WritesKeepEveryBitOutsideAField) {
    struct Case {
        const char* meaning;
        std::vector<uint8_t> before;
        uint32_t type, detail, value;
        std::vector<uint8_t> after;
    };
    // Each write clears the field's bits and ors in the cut value. For 0x1234 with 8 << 8 | 4 and
    // value 0xA, clearing bits 8 to 11 gives 0x1034 and oring 0xA00 gives 0x1A34. The one-byte
    // pointer writes only 0x34 and leaves the next byte at 0.
    const Case cases[] = {
        {"3 bits at shift 4 of a char", {0xF0}, 11, 4 << 8 | 3, 2, {0xA0}},
        {"the value is cut to the field", {0x00}, 11, 4 << 8 | 3, 0xFF, {0x70}},
        {"5 bits at shift 3 of a word", {0xFF, 0xFF}, 25, 3 << 8 | 5, 0, {0xFF, 0x07}},
        {"a short field", {0x12, 0x34}, 18, 8 << 8 | 4, 0xA, {0x1A, 0x34}},
        {"a long field", {0xFF, 0xFF, 0xFF, 0xFF}, 34, 12 << 8 | 8, 0x00, {0xFF, 0xF0, 0x0F, 0xFF}},
        {"writing 0 to a bit clears it", {0xFF}, 1, 3, 0, {0xF7}},
        {"writing anything else sets it", {0x00}, 1, 3, 7, {0x08}},
        {"a char", {0x00}, 9, 0, 0x141, {0x41}},
        {"an int", {0, 0}, 24, 0, 0xFFFF8001, {0x80, 0x01}},
        {"an unsigned short", {0, 0}, 17, 0, 0xABCD, {0xAB, 0xCD}},
        {"a long", {0, 0, 0, 0}, 33, 0, 0xDEADBEEF, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"a near pointer", {0, 0}, PTR | 9, 0, 0x1234, {0x12, 0x34}},
        {"a one-byte pointer", {0, 0}, PTR | 9, 0x1000, 0x1234, {0x34, 0x00}},
        {"a far pointer", {0, 0, 0, 0}, PTR | 9, 0x3000, 0x00051234, {0x00, 0x05, 0x12, 0x34}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.before.size(); ++i) wrbyte(static_cast<uint16_t>(0x0400 + i), c.before[i]);
        TargetValue v;
        v.bits = c.value;
        // wrvalue takes the type before the class and the detail last, an order that differs from
        // rdvalue's.
        wrvalue(v, 0x0400, c.type, CL_AUTO, c.detail);
        std::vector<uint8_t> after;
        for (std::size_t i = 0; i < c.after.size(); ++i) after.push_back(rdbyte(static_cast<uint16_t>(0x0400 + i)));
        EXPECT_EQ(after, c.after) << c.meaning;
    }
    TargetValue real;
    real.isreal = true;
    real.real = -2.5;
    wrvalue(real, 0x0400, 40, CL_AUTO, 0);
    // rdlong reads the four bytes most significant first, the same order that type 40 is read in.
    EXPECT_EQ(rdlong(0x0400), 0xC0200000u);
    wrvalue(real, 0x0400, 41, CL_AUTO, 0);
    EXPECT_EQ(rdvalue(0x0400, 0, CL_AUTO, 41).real, -2.5);
    // Register and result classes set D; a pointer in a register stays.
    TargetValue d;
    d.bits = 0x1357;
    wrvalue(d, 0, 24, 7, 0);
    EXPECT_EQ(getreg(REG_D), 0x1357u);
    // A pointer written with the register class leaves D at the value written just before.
    writepointer(7, 0x0400, 0x2468, 0);
    EXPECT_EQ(getreg(REG_D), 0x1357u);
}

TEST_F(TypedValuesTest, FormatsByTypeAndRadix) {
    struct Case {
        const char* meaning;
        uint32_t type;
        int radix;
        uint32_t detail;
        const char* format;
    };
    // The letters after % follow the type: u marks unsigned, h is hexadecimal, o octal, z binary,
    // and c, s, l give one, two and four bytes. Radix 1 adds a leading 0, 2 adds 0x and 4 adds 0b.
    // Floats and bit-fields keep their decimal form in every radix, and pointers take their width
    // from the detail.
    const Case cases[] = {
        {"char", 9, 0, 0, "%c"},
        {"unsigned int", 26, 0, 0, "%us"},
        {"unsigned long", 33, 0, 0, "%ul"},
        {"long in octal", 32, 1, 0, "0%ol"},
        {"char in hexadecimal", 9, 2, 0, "0x%hc"},
        {"unsigned char in binary", 10, 4, 0, "0b%zc"},
        {"float never in hexadecimal", 40, 2, 0, "%d"},
        {"a bit-field keeps decimal", 25, 2, 0, "%s"},
        {"a near pointer", PTR | 9, 0, 0x2000, "0x%hs"},
        {"a pointer of one byte", PTR | 24, 2, 0x1000, "0x%hc"},
        {"a far pointer", PTR | 24, 0, 0x3000, "0x%hl"},
        {"a struct has none", 72, 0, 0, ""},
        {"an unknown type has none", 99, 0, 0, ""},
    };
    for (const Case& c : cases) {
        radix = c.radix;
        EXPECT_STREQ(typefmt(typeposition(c.type), c.detail), c.format) << c.meaning;
    }
    radix = 0;
    // setradix accepts the codes tried here: 462 gives radix 2, 463 gives 4 and 460 gives 0, each
    // returning 0. The code 464 is returned unchanged and leaves the radix as it was.
    EXPECT_EQ(setradix(462), 0);
    EXPECT_EQ(radix, 2);
    EXPECT_EQ(setradix(463), 0);
    EXPECT_EQ(radix, 4);
    EXPECT_EQ(setradix(464), 464);
    EXPECT_EQ(radix, 4);
    EXPECT_EQ(setradix(460), 0);
    EXPECT_EQ(radix, 0);
    // Judged by the first conversion: it counts as a string format when that conversion is %p,
    // whatever flags, width or precision come before. "%s %p" therefore gives 0.
    for (const char* f : {"%p", "%-*12p", "%+ 8p", "x %p %c", "%.3p"}) EXPECT_EQ(fmtisstr(f), 1) << f;
    for (const char* f : {"%c", "0x%hs", "no conversion", "%s %p"}) EXPECT_EQ(fmtisstr(f), 0) << f;
}

TEST_F(TypedValuesTest, ShowingValues) {
    // At 0x0503 lies "hi" with its zero, and at 0x0506 a single-precision 1.5. At 0x0600 the
    // pointer 0x0503 is followed by a null pointer at 0x0602.
    poke(0x0500, {0xFF, 0x06, 0x00, 0x68, 0x69, 0x00, 0x3F, 0xC0, 0x00, 0x00});
    poke(0x0600, {0x05, 0x03, 0x00, 0x00});
    EXPECT_EQ(shown(0x0500, nullptr, 0, CL_AUTO, typeposition(9)), "-1");
    EXPECT_EQ(shown(0x0500, nullptr, 0, CL_AUTO, typeposition(10)), "255");
    radix = 2;
    EXPECT_EQ(shown(0x0500, nullptr, 0, CL_AUTO, typeposition(9)), "0xff");
    radix = 0;
    // With "%p" the pointer is followed to the text it points to; with no format it prints as
    // hexadecimal.
    EXPECT_EQ(shown(0x0600, "%p", 0, CL_AUTO, typeposition(PTR | 9)), "hi");  // the string it points to
    EXPECT_EQ(shown(0x0602, "%p", 0, CL_AUTO, typeposition(PTR | 9)), " NULL");
    EXPECT_EQ(shown(0x0506, nullptr, 0, CL_AUTO, typeposition(40)), "1.5");
    EXPECT_EQ(shown(0x0500, nullptr, 0, CL_AUTO, typeposition(72)), "(no format)");
    EXPECT_EQ(shown(0x0600, nullptr, 0, CL_AUTO, typeposition(PTR | 9)), "0x503");
}

TEST_F(TypedValuesTest, VariablesPrintedWhole) {
    // struct point { int x; char tag; unsigned f : 4; } and an array of 3 of them.
    std::string names[] = {"x", "tag", "f"};
    LocalRec members[4] = {};
    // Field f sits at shift 4 with width 4. Its word at offset 3 of the first element is 0x00A0,
    // so (0x00A0 >> 4) & 0xF = 10.
    TypeDetail fdetail{{4 << 8 | 4}};
    for (int i = 0; i < 3; ++i) members[i].name = names[i].data();
    members[0].type = 24, members[0].value = 0, members[0].size = 2;
    members[1].type = 9, members[1].value = 2, members[1].size = 1;
    members[2].type = 25, members[2].value = 3, members[2].size = 2, members[2].detail = &fdetail;
    std::string tag = "point";
    MemberList list{nullptr, 0, tag.data(), 3, 5, members};
    // The array detail holds 3 elements of the 5-byte struct, so dispshort shows three groups and
    // returns 15, matching a.size.
    TypeDetail sdetail{{}, &list}, adetail{{3}, &list}, edetail{};
    std::string pname = "p", aname = "row", ename = "e";
    LocalRec p{}, a{};
    p.name = pname.data(), p.type = 72, p.detail = &sdetail, p.size = 5;
    a.name = aname.data(), a.type = ARRAY | 72, a.detail = &adetail, a.size = 15;
    poke(0x0700, {0x00, 0x07, 0x41, 0x00, 0xA0});
    // The second element is -2, 66 and field word 0x0010, which gives 1. The third is 0, 67 and
    // 0x00F0, which gives 15.
    poke(0x0705, {0xFF, 0xFE, 0x42, 0x00, 0x10, 0x00, 0x00, 0x43, 0x00, 0xF0});

    console.out.clear();
    // dispshort returns the number of bytes of the variable it showed.
    EXPECT_EQ(dispshort(&p, 0x0700, nullptr), 5u);
    EXPECT_EQ(console.out, " {7,65,10}");
    console.out.clear();
    EXPECT_EQ(dispshort(&a, 0x0700, nullptr), 15u);
    EXPECT_EQ(console.out, "  {7,65,10}  {-2,66,1}  {0,67,15}");
    console.out.clear();
    dispvar(&p, 0x0700, nullptr);
    EXPECT_EQ(console.out, " {\n"
                           "int  x        at 0x700   7\n"
                           "char  tag        at 0x702   65\n"
                           "bit-field  f        at 0x703   10\n"
                           "        }\n");
    // An enumeration shows the name of its value, or the value.
    std::string red = "red", green = "green", colour = "colour";
    LocalRec enumerators[3] = {};
    enumerators[0].name = red.data(), enumerators[0].value = 0, enumerators[0].cls = CL_ENUMMEMBER;
    enumerators[1].name = green.data(), enumerators[1].value = 5, enumerators[1].cls = CL_ENUMMEMBER;
    MemberList colours{nullptr, 0, colour.data(), 2, 2, enumerators};
    edetail.members = &colours;
    LocalRec e{};
    e.name = ename.data(), e.type = 77, e.detail = &edetail, e.size = 2;
    // The value 5 matches the enumerator green and is shown by name; 6 matches none and is shown
    // as a number.
    poke(0x0800, {0x00, 0x05, 0x00, 0x06});
    console.out.clear();
    dispshort(&e, 0x0800, nullptr);
    dispshort(&e, 0x0802, nullptr);
    EXPECT_EQ(console.out, "green6");
}

TEST_F(TypedValuesTest, PointerDepthSignednessAndCallableFunctions) {
    EXPECT_EQ(ptrdepth(PTR | PTR >> 2 | 9), 2);
    // With ARRAY in the top bits the type is an array, so ptrdepth counts no pointer levels.
    EXPECT_EQ(ptrdepth(ARRAY | PTR >> 2 | 9), 0);
    EXPECT_EQ(ptrdepth(24), 0);
    LocalRec r{};
    r.type = ARRAY | 24;
    // Setting depth 3 replaces the array mark with three pointer levels and keeps the base type
    // 24.
    setptrdepth(&r, 3);
    EXPECT_EQ(r.type, PTR | PTR >> 2 | PTR >> 4 | 24);
    for (uint32_t t : {10u, 17u, 26u, 33u}) EXPECT_EQ(isunsigned(t), 1) << t;
    for (uint32_t t : {9u, 24u, 32u, 40u}) EXPECT_EQ(isunsigned(t), 0) << t;

    std::string n = "a";
    LocalRec args[2] = {};
    args[0].name = n.data();
    args[0].cls = CL_ARG;
    FuncRec fn{};
    fn.locals = args;
    // localsend points past the first record, so callable sees the single argument a.
    fn.localsend = args + 1;
    struct Case {
        uint32_t result, arg;
        int callable;
    };
    // In these cases a call is accepted for an int result with an int or pointer argument. A
    // struct pointer or float result, an argument of type 73, an array argument and the pair 80/41
    // are each refused.
    for (Case c : {Case{24, 24, 1}, Case{PTR | 72, 24, 0}, Case{40, 24, 0}, Case{24, 73, 0}, Case{24, ARRAY | 9, 0},
                   Case{24, PTR | 9, 1}, Case{80, 41, 0}}) {
        fn.type = c.result;
        args[0].type = c.arg;
        EXPECT_EQ(callable(&fn), c.callable) << c.result << " " << c.arg;
    }
}

}  // namespace
}  // namespace vy
