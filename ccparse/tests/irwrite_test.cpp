// The writer of the intermediate file, record by record, read back by the
// decoder: every record form, names, types, switch tables and the literal pool.
#include "ccparse/decl.h"
#include "ccparse/diag.h"
#include "ccparse/expr.h"
#include "ccparse/irwrite.h"
#include "ccparse/lexer.h"
#include "ccparse/options.h"
#include "ccparse/output.h"
#include "ccparse/source.h"
#include "ccparse/tests/front_harness.h"
#include "ccparse/tools/irdecode.h"
#include "ccparse/types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace {

using namespace vy::cc;

// Writes the header and the records of `body` into a file and returns its
// bytes. The messages go to `errors` when given, else there must be none.
std::string written_bytes(const std::function<void()>& body, std::string* errors = nullptr) {
    vytest::TempDir dir;
    // The harness gathers the messages, which are read only after out_close, so anything reported
    // while closing counts too.
    vytest::ToolHarness harness;
    // No source file is open: nothing of an earlier run may remain.
    opt.reset();
    // Every module is reset before the file opens. Symbols, types, spaces and pooled constants
    // from an earlier test therefore cannot add records or shift numbering.
    diag_reset();
    source_reset();
    lexer_reset();
    types_reset();
    decl_reset();
    output_reset();
    ir_reset();
    EXPECT_TRUE(out_open_file(dir.file("t.ir").c_str(), true));
    // The header goes first because decode reads it as its first line, which written then drops.
    write_ir_header();
    body();
    EXPECT_TRUE(out_close());
    // With a caller's string, the messages are handed back for the caller to check, as the _asm
    // length test does. Otherwise any message fails the test.
    if (errors)
        *errors = harness.errors();
    else
        EXPECT_EQ(harness.errors(), "");
    return dir.read("t.ir");
}

// The records of `body`, decoded (without the header line).
std::vector<std::string> written(const std::function<void()>& body, std::string* errors = nullptr) {
    std::string bytes = written_bytes(body, errors);
    vy::irdump::Decoded decoded = vy::irdump::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(decoded.ok) << decoded.error;
    // Skips the decoded header line, leaving only the records the body produced.
    return std::vector<std::string>(decoded.lines.begin() + 1, decoded.lines.end());
}

// Renders each byte as two upper-case digits with single spaces between, the form of
// ByteFixture::bytes: {0xCB, 0x00} gives "CB 00".
std::string hex_bytes(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        if (!out.empty()) out += ' ';
        // The high nibble, then the low nibble, picks the digit.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The static deque never moves its existing elements on emplace_back. Symbol pointers handed to
// the writer stay valid while later symbols are made, across tests too, until the program ends.
Symbol* make_symbol(const char* name, TypeNode* type, std::uint16_t attr = 0, std::uint8_t kind = KIND_NONE) {
    static std::deque<Symbol> symbols;
    Symbol& s = symbols.emplace_back();
    s.name = intern(name);
    s.type = type;
    s.attr = attr;
    s.kind = kind;
    return &s;
}

TEST(IrWriter, EveryRecordForm) {
    // The body calls the writer in sequence, and the expected list gives the decoded records in
    // the same order, so each call can be matched to its line below.
    std::vector<std::string> lines = written([] {
        TypeNode* fn = newtype(T_FUNCTION, type_int());
        TypeNode* dfn = newtype(T_FUNCTION, type_double());
        TypeNode* pointer = newtype(T_POINTER, type_char());
        // A pointer's space is written after its type byte, and it decodes as ptr[0x3000].
        pointer->attr = SPACE_FAR;
        TypeNode* field = newtype(T_INT_FIELD, nullptr);
        field->bit_offset = 3;
        field->bit_width = 5;
        Symbol* x = make_symbol("x", type_int());
        // A far function gives nattr 0x8c = 0x84 | 0x08 and attr=0x3000 in its function record.
        Symbol* f = make_symbol("f", fn, SPACE_FAR);
        // An extern function returning double is written as record 144 with nattr 0x85.
        Symbol* g = make_symbol("g", dfn, 0, KIND_EXTERN);
        // The absolute kind adds 0x10 to the object's 0x81, giving nattr 0x91 in record 201.
        Symbol* a = make_symbol("a", type_char(), 0, KIND_ABSOLUTE);

        ir_line(7);
        ir_asm(" nop\n");
        ir_section(0x0800, "code");
        // A zero word and an empty name decode as word=0x0000 and -.
        ir_section(0, "");
        bool ok = false;
        // Registers the space name "dir", which ir_space_names writes as record 186.
        space_bit("dir", &ok);
        ir_space_names();
        ir_declare(x);
        ir_int_item(2, 0x1234);
        ir_real_item(4, 1.5);
        ir_zero(3);
        ir_string("hi");
        // ir_address takes the record code, a symbol, a number and an offset. With no symbol, the
        // number is printed as num and the name as -.
        ir_address(ir::REC_ADDRESS4, x, 0, 4);
        ir_address(ir::REC_ADDRESS2, nullptr, 12, 0);
        ir_address(ir::REC_ADDRESS1, nullptr, 0, 0);
        ir_end_data();
        // Giving x an attribute word turns ir_declare's record from 131 into 199, carrying
        // attr=0x0080. ir_public then repeats that attribute with size 2.
        x->attr = 0x0080;
        ir_declare(x);
        ir_absolute(a, 0x20);
        ir_public(x, 2);
        ir_external(g);
        ir_label_data(14);
        ir_debug_file("t.c");
        ir_debug_function("t.c~f");
        ir_debug_label(16);
        ir_used_name("x");
        ir_function(f, 0);
        ir_body(7, 8);
        ir_param_type(pointer, 0, false);
        ir_param_size(6);
        ir_frame(-4);
        // The final true marks the label loop-test.
        ir_label(2, 9, true);
        ir_case_label(4, 10);
        ir_jump(2);
        // Trees are written in prefix order. ir_expression opens a 150 record, and each ir_node
        // writes one node whose operands follow. A leaf (code 0) must be followed by
        // ir_leaf_operands: symbol, number, value, storage and mem. The decoder closes each node
        // after the operand count its code gives, two for 136 and 222.
        ir_expression();
        ir_node(ir_tree_code(K_ASSIGN), type_int(), 0, false);
        ir_node(0, type_int(), 0, false);
        // The value, passed as the unsigned form of -2, reads back as -2.
        ir_leaf_operands(nullptr, 0, static_cast<std::uint32_t>(-2), 32, 1);
        // Attribute 0x8000 with the flag set appears on the node's type as int@0x8000.
        ir_node(ir_tree_code(K_PLUS), type_int(), 0x8000, true);
        ir_node(0, type_int(), 0, false);
        ir_leaf_operands(x, 0, 0, 0, 1);
        ir_node(0, field, 0, false);
        ir_leaf_operands(nullptr, 0, 5, 0, 0);
        // Writes a 142 jump-if record with relation <= and label 6. Its two operand trees follow
        // at once, with no ir_expression.
        ir_cond_jump(K_LE, 6);
        ir_node(0, type_long(), 0, false);
        ir_leaf_operands(x, 0, 0, 0, 1);
        ir_node(0, type_long(), 0, false);
        ir_leaf_operands(nullptr, 0, 100, 0, 0);
        ir_expression();
        // Node 113 is an _asm call. Its callee leaf comes first, and ir_asm_call_text then appends
        // the text.
        ir_node(113, type_int(), 0, false);
        ir_node(0, pointer, 0, false);
        ir_leaf_operands(f, 0, 0, 0, 0);
        ir_asm_call_text("clra");
        // Decodes as 9.2-9.12.
        ir_position(9, 2, 9, 12);
        ir_switch_head(2, 8);
        ir_return();
        ir_end_function();
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "19 file name=- num=0",  // no source file is open here
                         "20 line 7",
                         "203 asm n=5 \" nop\\n\"",
                         "204 section word=0x0800 \"code\"",
                         "204 section word=0x0000 -",
                         "186 space name=\"dir\" num=0 nattr=0x00",
                         "131 declare model=0 name=\"x\" num=0 nattr=0x81",
                         "137 int size=2 value=0x00001234",
                         "133 real size=4 value=1.5",
                         "147 zero 3",
                         "148 string n=2 \"hi\"",
                         "200 address4 name=\"x\" num=0 nattr=0x81 offset=4",
                         "192 address2 name=- num=12 offset=0",
                         "197 address1 name=- num=0 offset=0",
                         "210 end-data",
                         "199 declare model=0 attr=0x0080 name=\"x\" num=0 nattr=0x81",
                         "201 absolute model=0 name=\"a\" num=0 nattr=0x91 address=0x0020",
                         "132 public name=\"x\" num=0 nattr=0x81 attr=0x0080 size=2",
                         "144 extern name=\"g\" num=0 nattr=0x85 attr=0x0000 size=0",
                         "184 data model=0 attr=0x0000 name=- num=14",
                         "215 debug-file model=0 name=\"t.c\" num=0 nattr=0x00",
                         "214 debug-function model=0 name=\"t.c~f\" num=0 nattr=0x00",
                         "213 debug-label model=0 name=- num=16",
                         "187 used \"x\"",
                         "134 function name=\"f\" num=0 nattr=0x8c attr=0x3000 size=0",
                         "251 body first=7 brace=8",
                         "217 param-type ptr[0x3000]",
                         "218 param-size 6",
                         "129 frame -4",
                         "140 label 2 line=9 loop-test",
                         "130 case-label 4 line=10",
                         "139 jump 2",
                         "150 expr (136:= int (0 int name=- num=0 value=-2 storage=32 mem=1) (222:+ int@0x8000 (0 int name=\"x\" "
                         "num=0 nattr=0x81 value=0 storage=0 mem=1) (0 field[3:5] name=- num=0 value=5 storage=0 mem=0)))",
                         "142 jump-if <= 6 (0 long name=\"x\" num=0 nattr=0x81 value=0 storage=0 mem=1) (0 long name=- num=0 "
                         "value=100 storage=0 mem=0)",
                         "150 expr (113:asm int (0 ptr[0x3000] name=\"f\" num=0 nattr=0x8c value=0 storage=0 mem=0) text=\"clra\")",
                         "188 position 9.2-9.12",
                         "149 switch size=2 table=8",
                         "146 return",
                         "211 end-function",
                     }));
}

// Byte fixtures written out by hand from the record layouts: the writer
// must produce them, and the decoder must read them as listed.
struct ByteFixture {
    const char* name;
    // Same form as hex_bytes, so the writer's bytes compare as text.
    std::string bytes;                // in hexadecimal, header included
    std::vector<std::string> decoded;  // the decoder's lines, header included
};

// Checks both directions: the writer's bytes must equal the fixture, and the fixture's bytes must
// decode to its lines.
void check_fixture(const ByteFixture& f, const std::string& actual) {
    EXPECT_EQ(hex_bytes(actual), f.bytes) << f.name;
    std::vector<std::uint8_t> bytes;
    // Each byte takes three characters, except the last, which lacks a separator. Stepping by 3
    // while i + 1 < size reads every pair: "CB 00" (5 characters) gives i = 0 and 3.
    for (std::size_t i = 0; i + 1 < f.bytes.size(); i += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(f.bytes.substr(i, 2), nullptr, 16)));
    vy::irdump::Decoded decoded = vy::irdump::decode(bytes);
    EXPECT_TRUE(decoded.ok) << f.name << decoded.error;
    EXPECT_EQ(decoded.lines, f.decoded) << f.name;
}

TEST(IrWriter, BytesAsTheRecordLayoutsGiveThem) {
    ByteFixture unit{
        "a unit with a space name and a tentative definition",
        "CB 00 00 00 "
        "13 04 00 00 00 74 2E 63 "           // file "t.c"
        "14 01 00 "                          // line 1
        "BA 04 00 00 00 64 69 72 "           // space "dir"
        "C7 00 80 00 02 00 00 81 78 "        // declare x with its attribute word
        "93 02 00 00 00 "                    // 2 zero bytes
        "D2 "                                // end of data
        "84 02 00 00 81 78 80 00 02 00 00 00",  // public x, attribute, size
        {
            "header magic=0xcb model=0 flags=0x00 config=0",
            "19 file name=\"t.c\" num=0 nattr=0x00",
            "20 line 1",
            "186 space name=\"dir\" num=0 nattr=0x00",
            "199 declare model=0 attr=0x0080 name=\"x\" num=0 nattr=0x81",
            "147 zero 2",
            "210 end-data",
            "132 public name=\"x\" num=0 nattr=0x81 attr=0x0080 size=2",
        }};
    // A real unit: @dir gives x an attribute word, so it is declared with C7 (199) and made public
    // with 84 (132), both carrying 0x0080. Name lengths are stored plus one, 04 for the three
    // letters of "t.c" and "dir".
    vytest::FrontRun run = vytest::compile("@dir int x;\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    check_fixture(unit, run.output);

    // Multi-byte values are little-endian: 34 12 is label 0x1234 and FE FF FF FF is -2. The tree's
    // type byte 86 is 0x80 (attribute follows) | 6 (long), then 00 80 is 0x8000. A pointer leaf 0B
    // carries its space word 00 30, a field 04 its offset 3 and width 5, and a structure 0E a
    // four-byte size, 05 00 00 00.
    ByteFixture records{
        "trees, a conditional jump, a switch table and data items",
        "CB 00 00 00 "
        "96 88 86 00 80 "                                   // expr: = typed long with attribute 0x8000
        "00 0B 00 30 00 0C 00 FE FF FF FF 20 01 "           // leaf: far pointer, label 12, -2, storage 32, contents
        "00 04 03 05 00 00 00 05 00 00 00 00 00 "           // leaf: int bit-field at 3, 5 wide, constant 5
        "8D 34 12 "                                         // jump if < to label 0x1234
        "00 0E 05 00 00 00 00 00 00 00 00 00 00 00 00 "     // leaf: structure of 5 bytes
        "00 02 00 00 00 07 00 00 00 00 00 "                 // leaf: unsigned char constant 7
        "B9 00 02 00 04 00 07 00 04 00 "                    // table 2, default 4, 7 cases, 4-byte value
        "CD 07 00 01 00 00 00 64 00 65 00 66 00 67 00 68 00 69 00 6A 00 "
        "CE 00 00 "
        "97 "
        "85 08 00 00 00 00 00 00 F0 3F "                    // 1.0 as the host's double
        "94 02 61 62 "                                      // "ab"
        "C9 00 02 00 00 91 61 20 00 00 00",                 // a at 0x20
        {
            "header magic=0xcb model=0 flags=0x00 config=0",
            "150 expr (136:= long@0x8000 (0 ptr[0x3000] name=- num=12 value=-2 storage=32 mem=1) (0 field[3:5] name=- "
            "num=0 value=5 storage=0 mem=0))",
            "141 jump-if < 4660 (0 struct[5] name=- num=0 value=0 storage=0 mem=0) (0 uchar name=- num=0 value=7 "
            "storage=0 mem=0)",
            "185 table 0 label=2 default=4 cases=7 size=4",
            "205 jump-table span=7 low=1 labels=100,101,102,103,104,105,106",
            "206 cases n=0",
            "151 end-table",
            "133 real size=8 value=1",
            "148 string n=2 \"ab\"",
            "201 absolute model=0 name=\"a\" num=0 nattr=0x91 address=0x0020",
        }};
    std::string actual = written_bytes([] {
        TypeNode* far_pointer = newtype(T_POINTER, type_char());
        far_pointer->attr = SPACE_FAR;
        TypeNode* field = newtype(T_INT_FIELD, nullptr);
        field->bit_offset = 3;
        field->bit_width = 5;
        TypeNode* structure = newtype(T_STRUCT, nullptr);
        // A structure is written with its size, so it must be complete with size 5 to decode as
        // struct[5].
        structure->complete = true;
        structure->size = 5;
        ir_expression();
        ir_node(ir_tree_code(K_ASSIGN), type_long(), 0x8000, true);
        ir_node(0, far_pointer, 0, false);
        ir_leaf_operands(nullptr, 12, static_cast<std::uint32_t>(-2), 32, 1);
        ir_node(0, field, 0, false);
        ir_leaf_operands(nullptr, 0, 5, 0, 0);
        // K_LT selects record 8D (141), and the label follows in two bytes.
        ir_cond_jump(K_LT, 0x1234);
        ir_node(0, structure, 0, false);
        ir_leaf_operands(nullptr, 0, 0, 0, 0);
        ir_node(0, type_uchar(), 0, false);
        ir_leaf_operands(nullptr, 0, 7, 0, 0);
        // Seven consecutive values 1..7 fill a jump table (span 7, low 1, labels in order),
        // leaving the 206 list empty.
        const SwitchCase cases[] = {{1, 100}, {2, 101}, {3, 102}, {4, 103}, {5, 104}, {6, 105}, {7, 106}};
        // Table label 2, default 4, seven cases, default label 0 and value size 4, which decodes
        // as size=4.
        write_ir_switch(2, 4, cases, 7, 0, 4);
        // The eight data bytes are the host's double for 1.0.
        ir_real_item(8, 1.0);
        ir_string("ab");
        ir_absolute(make_symbol("a", type_char(), 0, KIND_ABSOLUTE), 0x20);
    });
    check_fixture(records, actual);
}

TEST(IrWriter, NamesLongerThanALengthByteAreCut) {
    vytest::TempDir dir;
    // Names are stored with length plus one in a byte: 254 + 1 = 255 fits, but 255 + 1 = 256 does
    // not.
    vytest::FrontRun run = vytest::compile("int " + std::string(254, 'a') + "; int " + std::string(255, 'b') + ";\n");
    EXPECT_EQ(run.status, 1);
    // Only the 255-character name is reported, and the run ends with status 1.
    EXPECT_NE(run.errors.find("name too long: bbbb"), std::string::npos);
    EXPECT_EQ(run.errors.find("name too long: aaaa"), std::string::npos);
}

TEST(IrWriter, StringRunsAndAsmChunks) {
    std::vector<std::string> lines = written([] {
        ir_string(std::string(255, 'x'));
        ir_string("");
        ir_asm(std::string(300, 'y'));
    });
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 14), "148 string n=2");
    // The full chunk is followed by an empty chunk.
    EXPECT_EQ(lines[1], "148 string n=0 \"\"");
    // ir_string("") writes one empty record of its own.
    EXPECT_EQ(lines[2], "148 string n=0 \"\"");
    EXPECT_EQ(lines[3].substr(0, 14), "203 asm n=255 ");
    // 300 characters of asm split into chunks of 255 and 45.
    EXPECT_EQ(lines[4].substr(0, 13), "203 asm n=45 ");
}

TEST(IrWriter, AsmCallTextIsCutToFitItsLengthByte) {
    // Lengths just below, at and above the limit: each written text keeps 254 characters.
    for (std::size_t length : {254u, 255u, 300u}) {
        std::string errors;
        std::vector<std::string> lines = written(
            [&] {
                ir_expression();
                ir_node(113, type_int(), 0, false);
                ir_node(0, type_int(), 0, false);
                ir_leaf_operands(nullptr, 0, 0, 0, 0);
                ir_asm_call_text(std::string(length, 'z'));
                ir_return();
            },
            &errors);
        ASSERT_EQ(lines.size(), 2u) << length;
        EXPECT_NE(lines[0].find("text=\"" + std::string(254, 'z') + "\")"), std::string::npos) << length;
        EXPECT_EQ(lines[1], "146 return") << length;
        // Only texts longer than 254 report "_asm string too long".
        EXPECT_EQ(errors.find("_asm string too long") != std::string::npos, length > 254) << length << errors;
    }
}

// Gives cases consecutive labels from 100 in the order of values, and passes back
// write_ir_switch's result through exit_default.
std::vector<std::string> switch_table(std::vector<std::int32_t> values, std::uint16_t default_label, bool* exit_default) {
    std::vector<SwitchCase> cases;
    std::uint16_t label = 100;
    for (std::int32_t v : values) cases.push_back({v, label++});
    return written([&] { *exit_default = write_ir_switch(2, 4, cases.data(), cases.size(), default_label, 2); });
}

TEST(IrWriter, SwitchTables) {
    bool exit_default = false;
    // Six consecutive values are written only as pairs, with no jump table. With default label 0,
    // the record's default is the 4 passed before the cases.
    EXPECT_EQ(switch_table({1, 2, 3, 4, 5, 6}, 0, &exit_default),
              (std::vector<std::string>{"185 table 0 label=2 default=4 cases=6 size=2",
                                        "206 cases n=6 1:100 2:101 3:102 4:103 5:104 6:105", "151 end-table"}));
    // The result is true when no default label is given.
    EXPECT_TRUE(exit_default);
    // Seven consecutive values get a jump table, and the pair list is empty.
    EXPECT_EQ(switch_table({1, 2, 3, 4, 5, 6, 7}, 0, &exit_default),
              (std::vector<std::string>{"185 table 0 label=2 default=4 cases=7 size=2",
                                        "205 jump-table span=7 low=1 labels=100,101,102,103,104,105,106",
                                        "206 cases n=0", "151 end-table"}));
    // The table spans -3..6, 10 slots. The gaps -2, 1 and 3 take the default 50, and 1000 lies
    // outside the span, so it stays a pair, 1000:107.
    EXPECT_EQ(switch_table({-3, -1, 0, 2, 4, 5, 6, 1000}, 50, &exit_default),
              (std::vector<std::string>{"185 table 0 label=2 default=50 cases=8 size=2",
                                        "205 jump-table span=10 low=-3 labels=100,50,101,102,50,103,50,104,105,106",
                                        "206 cases n=1 1000:107", "151 end-table"}));
    // A default label was given, so the result is false.
    EXPECT_FALSE(exit_default);
    // Too sparse for a table: every case is a pair.
    EXPECT_EQ(switch_table({0, 10, 20, 30, 40, 50, 60}, 0, &exit_default)[1],
              "206 cases n=7 0:100 10:101 20:102 30:103 40:104 50:105 60:106");
}

TEST(IrWriter, LiteralPool) {
    // Only constants given a number are written, so "unused" produces nothing. The empty string is
    // one 1-byte int item 0. The real with widths 2 | 4 is written twice, numbered 22 (size 4) and
    // 24 (size 8) from its base 20.
    std::vector<std::string> lines = written([] {
        Constant* s = string_constant("ab");
        s->number = 10;
        Constant* empty = string_constant("");
        empty->number = 12;
        string_constant("unused");
        Constant* r = real_constant(2.5);
        r->number = 20;
        r->widths = 2 | 4;
        ir_literal_pool();
        // The second call writes nothing, so the list below holds one pass.
        ir_literal_pool();  // each literal once
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "184 data model=0 attr=0x0000 name=- num=10",
                         "148 string n=2 \"ab\"",
                         "210 end-data",
                         "184 data model=0 attr=0x0000 name=- num=12",
                         "137 int size=1 value=0x00000000",
                         "210 end-data",
                         "184 data model=0 attr=0x0000 name=- num=22",
                         "133 real size=4 value=2.5",
                         "210 end-data",
                         "184 data model=0 attr=0x0000 name=- num=24",
                         "133 real size=8 value=2.5",
                         "210 end-data",
                     }));
}

// Both passes name the codes of the file from one header, so that a wrong
// number there would pass every test that only round-trips: the numbers
// below are the format's own. The front end's row table gives every
// operator its node, and the node's number of operands follows from its
// code (below 128 one, from 128 up two), as every reader of trees asks the
// header.
TEST(IrWriter, TreeCodesOfOperators) {
    enum Operands { LEAF, ONE, TWO, THREE };
    // op is the front end's operator, named the header's code, code the format's number and
    // operands the expected count.
    struct Row {
        int op;
        std::uint8_t named;
        int code;
        Operands operands;
    } rows[] = {
        {OP_LEAF, ir::NODE_LEAF, 0, LEAF},
        {K_PLUS, ir::NODE_ADD, 222, TWO},
        {K_MINUS, ir::NODE_SUB, 216, TWO},
        {K_STAR, ir::NODE_MUL, 226, TWO},
        {K_SLASH, ir::NODE_DIV, 133, TWO},
        {K_PERCENT, ir::NODE_MOD, 153, TWO},
        {K_SHL, ir::NODE_SHL, 151, TWO},
        {K_SHR, ir::NODE_SHR, 160, TWO},
        {K_AMP, ir::NODE_AND, 193, TWO},
        {K_CARET, ir::NODE_XOR, 163, TWO},
        {K_PIPE, ir::NODE_OR, 156, TWO},
        {K_LT, ir::NODE_LT, 149, TWO},
        {K_GE, ir::NODE_GE, 144, TWO},
        {K_GT, ir::NODE_GT, 143, TWO},
        {K_LE, ir::NODE_LE, 150, TWO},
        {K_EQ, ir::NODE_EQ, 148, TWO},
        {K_NE, ir::NODE_NE, 155, TWO},
        {K_ANDAND, ir::NODE_ANDAND, 130, TWO},
        {K_OROR, ir::NODE_OROR, 157, TWO},
        {K_ASSIGN, ir::NODE_ASSIGN, 136, TWO},
        {K_ADD_ASSIGN, ir::NODE_ADD_ASSIGN, 142, TWO},
        {K_SUB_ASSIGN, ir::NODE_SUB_ASSIGN, 139, TWO},
        {K_MUL_ASSIGN, ir::NODE_MUL_ASSIGN, 145, TWO},
        {K_DIV_ASSIGN, ir::NODE_DIV_ASSIGN, 135, TWO},
        {K_MOD_ASSIGN, ir::NODE_MOD_ASSIGN, 140, TWO},
        {K_SHL_ASSIGN, ir::NODE_SHL_ASSIGN, 137, TWO},
        {K_SHR_ASSIGN, ir::NODE_SHR_ASSIGN, 138, TWO},
        {K_AND_ASSIGN, ir::NODE_AND_ASSIGN, 134, TWO},
        {K_XOR_ASSIGN, ir::NODE_XOR_ASSIGN, 146, TWO},
        {K_OR_ASSIGN, ir::NODE_OR_ASSIGN, 141, TWO},
        {OP_POST_INC, ir::NODE_POST_INC, 170, TWO},
        {OP_POST_DEC, ir::NODE_POST_DEC, 167, TWO},
        {OP_COMMA, ir::NODE_COMMA, 168, TWO},
        {OP_QUEST, ir::NODE_CONDITIONAL, 159, THREE},
        {OP_NEG, ir::NODE_NEGATE, 108, ONE},
        {OP_COMPL, ir::NODE_COMPLEMENT, 67, ONE},
        {OP_NOT, ir::NODE_NOT, 90, ONE},
        {OP_DEREF, ir::NODE_INDIRECT, 107, ONE},
        {OP_ADDR, ir::NODE_ADDRESS, 100, ONE},
        {OP_CAST, ir::NODE_CAST, 102, ONE},
        {OP_CALL, ir::NODE_CALL_ARGS, 169, TWO},
        {OP_ARG, ir::NODE_ARGUMENT, 165, TWO},
    };
    // The front end's row table has exactly as many entries as this list.
    EXPECT_EQ(ir_tree_rows().size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        EXPECT_EQ(ir_tree_code(r.op), r.code);
        EXPECT_EQ(r.named, r.code);
        // A code below 128 has one operand and one from 128 up has two, so the count follows from
        // the code.
        if (r.operands == ONE) EXPECT_LT(r.code, 128);
        if (r.operands == TWO) EXPECT_GE(r.code, 128);
        EXPECT_EQ(ir::node_operands(static_cast<std::uint8_t>(r.code)), r.operands);
        EXPECT_FALSE(ir::node_has_text(static_cast<std::uint8_t>(r.code)));
        EXPECT_TRUE(ir::is_node(static_cast<unsigned>(r.code)));
    }
    // The member arrow has no node of its own and maps to 0, the leaf code.
    EXPECT_EQ(ir_tree_code(K_ARROW), 0);
    // The nodes the writer makes without an operator of their own; the
    // _asm calls carry their text after the callee.
    const struct {
        int named, code, operands;
        bool text;
    } made[] = {
        {ir::NODE_CALL, 105, 1, false},
        {ir::NODE_ASM, 113, 1, true},
        {ir::NODE_ASM_ARGS, 180, 2, true},
        {ir::NODE_NEGATE_IN_PLACE, 114, 1, false},
        {ir::NODE_COMPLEMENT_IN_PLACE, 115, 1, false},
    };
    for (const auto& m : made) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(m.named, m.code);
        EXPECT_EQ(ir::node_operands(static_cast<std::uint8_t>(m.code)), m.operands);
        EXPECT_EQ(ir::node_has_text(static_cast<std::uint8_t>(m.code)), m.text);
        EXPECT_TRUE(ir::is_node(static_cast<unsigned>(m.code)));
    }
    // Codes that are no node: the code generator's structure copy and
    // test, and a code beyond a byte.
    for (unsigned code : {164u, 174u, 1u, 227u, 0x100u + 222u}) EXPECT_FALSE(ir::is_node(code)) << code;
}

// The record codes, type classes, storage bytes and header bits the header
// names are the format's numbers.
TEST(IrWriter, SharedCodesAreTheFormatsNumbers) {
    const std::pair<int, int> records[] = {
        {ir::REC_FILE, 19},           {ir::REC_LINE, 20},          {ir::REC_FRAME, 129},
        {ir::REC_SWITCH_LABEL, 130},  {ir::REC_DECLARE, 131},      {ir::REC_PUBLIC, 132},
        {ir::REC_REAL_ITEM, 133},     {ir::REC_FUNCTION, 134},     {ir::REC_JUMP_GE, 135},
        {ir::REC_JUMP_GT, 136},       {ir::REC_INT_ITEM, 137},     {ir::REC_JUMP_EQ, 138},
        {ir::REC_JUMP, 139},          {ir::REC_LABEL, 140},        {ir::REC_JUMP_LT, 141},
        {ir::REC_JUMP_LE, 142},       {ir::REC_JUMP_NE, 143},      {ir::REC_EXTERN, 144},
        {ir::REC_FREE_REGISTERS, 145}, {ir::REC_RETURN, 146},      {ir::REC_ZERO, 147},
        {ir::REC_STRING, 148},        {ir::REC_SWITCH2, 149},      {ir::REC_EXPR, 150},
        {ir::REC_SWITCH_END, 151},    {ir::REC_LABEL_DATA, 184},   {ir::REC_TABLE, 185},
        {ir::REC_SPACE_NAME, 186},    {ir::REC_USED_NAME, 187},    {ir::REC_POSITION, 188},
        {ir::REC_SWITCH4, 189},       {ir::REC_SWITCH1, 190},      {ir::REC_ADDRESS2, 192},
        {ir::REC_OTHER_ADDRESS1, 193}, {ir::REC_OTHER_ADDRESS2, 194}, {ir::REC_OTHER_ADDRESS3, 195},
        {ir::REC_OTHER_ADDRESS4, 196}, {ir::REC_ADDRESS1, 197},    {ir::REC_DECLARE_SPACE, 199},
        {ir::REC_ADDRESS4, 200},      {ir::REC_ABSOLUTE, 201},     {ir::REC_OTHER_MARK1, 202},
        {ir::REC_ASM, 203},           {ir::REC_SECTION, 204},
        {ir::REC_JUMP_TABLE, 205},    {ir::REC_CASES, 206},        {ir::REC_IGNORED1, 208},
        {ir::REC_IGNORED2, 209},      {ir::REC_END_DATA, 210},     {ir::REC_END_FUNCTION, 211},
        {ir::REC_DEBUG_LABEL, 213},   {ir::REC_DEBUG_FUNCTION, 214}, {ir::REC_DEBUG_FILE, 215},
        {ir::REC_PARAM_TYPE, 217},    {ir::REC_PARAM_SIZE, 218},   {ir::REC_OTHER_MARK2, 219},
        {ir::REC_OTHER_TEXT, 220},    {ir::REC_BODY, 251},         {ir::REC_FAILED, 254},
    };
    // Each named record code equals its format number and is accepted as a record.
    for (auto [named, number] : records) {
        EXPECT_EQ(named, number);
        EXPECT_TRUE(ir::is_record(static_cast<unsigned>(number))) << number;
    }
    // Every other byte is no record.
    for (unsigned code = 0; code < 256; ++code) {
        auto is_code = [&](const std::pair<int, int>& r) { return r.second == static_cast<int>(code); };
        if (std::none_of(std::begin(records), std::end(records), is_code)) EXPECT_FALSE(ir::is_record(code)) << code;
    }
    // A compare-and-jump record and the tree node of its relation.
    EXPECT_EQ(ir::NODE_LT, 149);
    EXPECT_EQ(ir::NODE_GE, 144);
    const std::pair<int, int> classes[] = {
        {ir::CLASS_CHAR, 1},   {ir::CLASS_UCHAR, 2},  {ir::CLASS_INT, 3},      {ir::CLASS_FIELD16, 4},
        {ir::CLASS_UINT, 5},   {ir::CLASS_LONG, 6},   {ir::CLASS_FIELD32, 7},  {ir::CLASS_ULONG, 8},
        {ir::CLASS_FLOAT, 9},  {ir::CLASS_DOUBLE, 10}, {ir::CLASS_POINTER, 11}, {ir::CLASS_SHORT_REAL, 12},
        {ir::CLASS_FIELD8, 13}, {ir::CLASS_STRUCT, 14}, {ir::TYPE_ATTRIBUTE_FOLLOWS, 0x80},
    };
    for (auto [named, number] : classes) EXPECT_EQ(named, number);
    // The bytes after a type byte: a pointer's word, a bit-field's offset
    // and width, a structure's size.
    const std::pair<int, int> extras[] = {{1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 0}, {6, 0}, {7, 2}, {8, 0},
                                          {9, 0}, {10, 0}, {11, 2}, {12, 0}, {13, 2}, {14, 4}};
    for (auto [cls, bytes] : extras) EXPECT_EQ(ir::type_extra_bytes(static_cast<std::uint8_t>(cls)), bytes) << cls;
    const std::pair<int, int> others[] = {
        {ir::STORAGE_NAMED, 0},     {ir::STORAGE_RESULT, 1},   {ir::STORAGE_SWITCH, 2},
        {ir::STORAGE_LOCAL, 32},    {ir::STORAGE_PARAM, 160},  {ir::LEAF_ADDRESS, 0},
        {ir::LEAF_CONTENTS, 1},     {ir::MAGIC, 0xCB},         {ir::MODEL_FOREIGN, 0xE3},         {ir::HEADER_SINGLE_FLOATS, 1},
        {ir::HEADER_NO_WIDENING, 2}, {ir::HEADER_DEBUG, 4},    {ir::HEADER_DEBUG_DATA, 8},
        {ir::NAME_OBJECT, 0x81},    {ir::NAME_FUNCTION, 0x84}, {ir::NAME_FUNCTION_DOUBLE, 0x85},
        {ir::NAME_FUNCTION_STRUCT, 0x86}, {ir::NAME_FAR, 0x08}, {ir::NAME_ABSOLUTE, 0x10},
    };
    for (auto [named, number] : others) EXPECT_EQ(named, number);
    // The mark of an address-taken local or parameter leaves no other
    // storage byte ambiguous (register variables have bit 7 or bits 2-4).
    EXPECT_EQ(ir::STORAGE_LOCAL & ir::STORAGE_ADDRESS_TAKEN, 0);
    EXPECT_EQ(ir::STORAGE_PARAM & ir::STORAGE_ADDRESS_TAKEN, 0);
}

}  // namespace

