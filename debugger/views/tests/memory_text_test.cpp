// What memory windows show and what their dumps write: data lines in the
// four bases with the marks of changed values, code lines, the step back
// to the previous instruction, code and data dumps, S-records (against
// srecord's tools), the code dump against the outside disassembler, the
// fill with its verify, and the application map.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/memory_ops.h"
#include "debugger/target/memory.h"
#include "debugger/target/tests/target_fixture.h"
#include "debugger/views/list_text.h"
#include "debugger/views/memory_text.h"

namespace vy {
namespace {

// A tool counts as present when running it with --version exits with status zero, its output
// discarded. The srecord and 68HC11 binutils tests skip themselves when it is missing.
bool have(const char* tool) {
    std::string command = std::string(tool) + " --version >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The whole file is read as bytes; it is used to attach a dump or an info file to a failure
// message.
std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text without its colour pairs.
std::string plain(const std::string& text) {
    std::string out;
    // A colour pair is the LT_COLOUR byte plus the byte after it, so stepping i once more drops
    // both: "a" + colour(3) + "b" becomes "ab".
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == LT_COLOUR) ++i;
        else out += text[i];
    return out;
}

using MemoryText = TargetTest;

// A line is the address, the cells and, with ascii, one character per byte, where bytes outside
// the printable range (0x00, 0x7F, 0x1F, 0xFF) show as '.'. Decimal pads each cell to a fixed
// width, so 0x20FF shows as 08447.
TEST_F(MemoryText, DataLinesInEveryBaseAndSize) {
    poke(0x100, {0x41, 0x00, 0x7F, 0x1F, 0x20, 0xFF, 0x7E, 0xC1});
    struct Case {
        int base, size;
        bool ascii;
        const char* line;
    } cases[] = {
        {BASE_HEX, 1, false, "0100 41 00 7f 1f 20 ff 7e c1 "},
        {BASE_HEX, 1, true, "0100 41 00 7f 1f 20 ff 7e c1 A... .~A"},
        {BASE_HEX, 2, false, "0100 4100 7f1f 20ff 7ec1 "},
        {BASE_HEX, 4, false, "0100 41007f1f 20ff7ec1 "},
        {BASE_BINARY, 1, false, "0100 01000001 00000000 01111111 00011111 "},
        {BASE_BINARY, 4, false, "0100 01000001000000000111111100011111 "},
        {BASE_OCTAL, 1, false, "0100 101 000 177 037 040 377 176 301 "},
        {BASE_DECIMAL, 1, false, "0100 065 000 127 031 032 255 126 193 "},
        {BASE_DECIMAL, 2, false, "0100 16640 32543 08447 32449 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DataLayout layout = datalayout(c.base, c.size, c.ascii);
        // Per the cases, a binary line holds 4 bytes and every other base holds 8.
        EXPECT_EQ(layout.bytesperline, c.base == BASE_BINARY ? 4 : 8);
        // items() is the number of cells on a line, for example 8 byte cells or 4 word cells of an
        // 8-byte line; the values array must hold that many.
        std::vector<uint32_t> values(static_cast<std::size_t>(layout.items()));
        std::string line = datalinetext(layout, 0x100, values.data());
        EXPECT_EQ(line, c.line);
        // linelength() counts one column more than the text when ascii is on. For example, the hex
        // byte line with characters is 5 + 8 * 3 + 8 = 37 long, so linelength() gives 38.
        EXPECT_EQ(static_cast<int>(line.size()), layout.linelength() - (c.ascii ? 1 : 0));
    }
}

// Reading 0x200 as words gives 0x0102, 0x0304 and so on. After 0x203 becomes 0x44, only the second
// cell (now 0x0344) differs from the snapshot, so only it is wrapped in MEMCOLOUR and then
// DEFAULTCOLOUR.
TEST_F(MemoryText, AChangedValueIsMarkedAgainstTheSnapshot) {
    poke(0x200, {1, 2, 3, 4, 5, 6, 7, 8});
    DataLayout layout = datalayout(BASE_HEX, 2, false);
    uint32_t snapshot[4], values[4];
    // Called without a snapshot, the function fills the array with the current values; that array
    // then serves as the reference for the later calls.
    datalinetext(layout, 0x200, snapshot);
    EXPECT_EQ(datalinetext(layout, 0x200, values, snapshot), "0200 0102 0304 0506 0708 ");
    poke(0x203, {0x44});
    EXPECT_EQ(datalinetext(layout, 0x200, values, snapshot),
              "0200 0102 " + colour(MEMCOLOUR) + "0344" + colour(DEFAULTCOLOUR) + " 0506 0708 ");
    EXPECT_EQ(values[1], 0x0344u);
    EXPECT_EQ(snapshot[1], 0x0304u);   // the snapshot stays until a full refresh
}

// Addresses wrap at 16 bits: the line at 0xFFFE reads 0xFFFE and 0xFFFF, then carries on at
// 0x0000. Bytes the test did not poke read as zero here.
TEST_F(MemoryText, DataLinesWrapAcrossTheTopOfMemory) {
    poke(0xFFFC, {0xAA, 0xBB, 0xCC, 0xDD});
    poke(0x0000, {0x11, 0x22});
    DataLayout layout = datalayout(BASE_HEX, 2, false);
    uint32_t values[4];
    EXPECT_EQ(datalinetext(layout, 0xFFF8, values), "fff8 0000 0000 aabb ccdd ");
    EXPECT_EQ(datalinetext(layout, 0xFFFE, values), "fffe ccdd 1122 0000 0000 ");
}

// The mnemonic starts at column 17 and is padded to six columns before the operands. The length
// argument receives the byte count, and an unknown opcode counts as one byte. asmlinetext uses its
// own byte pairs and places the padding after the second pair.
TEST_F(MemoryText, CodeLinesKeepTheMnemonicAndTheOperandsApart) {
    poke(0x100, {0xCE, 0x12, 0x34, 0x01, 0x87});
    uint16_t length;
    std::string line = codelinetext(0x100, length);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(line, "0100 ce1234      " + colour(MNEMONICCOLOUR) + "ldx" + colour(DEFAULTCOLOUR) + "   #0x1234");
    EXPECT_EQ(plain(codelinetext(0x103, length)), "0103 01          nop   ");
    EXPECT_EQ(plain(asmlinetext(0x104, length)), "0104 87          ???   (0x87) ");
    EXPECT_EQ(length, 1);   // no instruction: one byte
    EXPECT_EQ(asmlinetext(0x100, length),
              "0100 ce1234      " + std::string("\x01\x0B") + "ldx \x01\x0A  #0x1234 ");
    EXPECT_EQ(asmlinetext(0x103, length), "0103 01          \x01\x0Bnop \x01\x0A   ");
}

// Columns count the text with codes removed: "0100 ce0000      ldx   _start.1+2,x". Letters,
// digits, '_' and '.' form a word, while '+' and ',' separate words. Columns in the address and
// byte fields (5 and 16) give no word.
TEST_F(MemoryText, TheWordUnderAColumnOfTheInstructionText) {
    std::string line = "0100 ce0000      " + colour(MNEMONICCOLOUR) + "ldx" + colour(DEFAULTCOLOUR) + "   _start.1+2,x";
    struct Case {
        int column;
        const char* word;
    } cases[] = {{17, "ldx"}, {19, "ldx"}, {20, ""}, {23, "_start.1"}, {30, "_start.1"}, {31, ""}, {32, "2"},
                 {34, "x"}, {35, ""}, {5, ""}, {16, ""}};
    for (const Case& c : cases) EXPECT_EQ(instructionword(line, c.column), c.word) << c.column;
}

TEST_F(MemoryText, TheInstructionBeforeIsTheFirstThatEndsExactlyHere) {
    // 0x101: ldaa #0x86 (2 bytes), so 0x102 (0x86 ldaa #) is no one-byte
    // instruction, but 0x101 is a two-byte one.
    poke(0x100, {0x01, 0x86, 0x86, 0x01});
    EXPECT_EQ(previnstr(0x103), 0x101);
    // A nop at 0x201 is a one-byte instruction ending exactly at 0x202.
    poke(0x201, {0x01});
    EXPECT_EQ(previnstr(0x202), 0x201);
    // Bytes that are no instruction of lengths 1 to 7: eight back. 0x18
    // followed by 0x18 is no instruction, nor is 0x18 0x00.
    for (uint16_t a = 0x300; a < 0x308; ++a) poke(a, {0x18});
    EXPECT_EQ(previnstr(0x308), 0x300);
    // At address 0 the step back wraps.
    poke(0xFFFF, {0x01});
    // With 0x01 at 0xFFFF, the nop there ends exactly at 0x0000.
    EXPECT_EQ(previnstr(0x0000), 0xFFFF);
}

// The dump has no colour codes and one line per instruction, and To is inclusive. From 0x100 to
// 0x102 gives only the ldx that covers those three bytes, while To 0x103 adds the nop.
TEST_F(MemoryText, CodeDumpLines) {
    poke(0x100, {0xCE, 0x12, 0x34, 0x01});
    EXPECT_EQ(codedump(0x100, 0x102), "0100  ce1234      ldx   #0x1234\n");
    EXPECT_EQ(codedump(0x100, 0x103), "0100  ce1234      ldx   #0x1234\n0103  01          nop   \n");
    // To at the top of memory ends after the last instruction there.
    poke(0xFFFE, {0x01, 0x01});
    EXPECT_EQ(codedump(0xFFFE, 0xFFFF), "fffe  01          nop   \nffff  01          nop   \n");
    poke(0xFFFF, {0xCE});   // an instruction that runs past the top
    // The operand bytes of an instruction at 0xFFFF are read wrapped from 0x0000 and 0x0001,
    // giving ce0000, and the dump still stops there instead of going on at 0x0000.
    EXPECT_EQ(codedump(0xFFFF, 0xFFFF).substr(0, 12), "ffff  ce0000");
}

// With To 0x408 the dump ends after the first line, because the next line would start at To
// itself.
TEST_F(MemoryText, DataDumpStopsBeforeALineStartingAtTo) {
    for (uint16_t a = 0; a < 24; ++a) poke(static_cast<uint16_t>(0x400 + a), {static_cast<uint8_t>(0x41 + a)});
    DataLayout layout = datalayout(BASE_HEX, 1, true);
    EXPECT_EQ(datadump(layout, 0x400, 0x40F),
              "0400 41 42 43 44 45 46 47 48 ABCDEFGH\n0408 49 4a 4b 4c 4d 4e 4f 50 IJKLMNOP\n");
    EXPECT_EQ(datadump(layout, 0x400, 0x408), "0400 41 42 43 44 45 46 47 48 ABCDEFGH\n");
    // From 0xFFF0 to 0xFFFF there are two lines of 29 characters plus a newline each, and nothing
    // wraps past the top.
    EXPECT_EQ(datadump(datalayout(BASE_HEX, 1, false), 0xFFF0, 0xFFFF).size(), 2u * 30);
}

// The count byte covers two address bytes, the data and the checksum: 0x23 = 35 for 32 data bytes,
// so the 33rd byte goes into a record of its own (count 0x04). The checksum is the ones'
// complement of the low byte of the sum: 04 + 10 + 05 + A5 = 0xBE, whose complement is 0x41. The
// S9 record closes each dump.
TEST_F(MemoryText, SRecordsOfThirtyThreeBytes) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 33; ++i) bytes.push_back(static_cast<uint8_t>(0xA0 + i));
    wrblock(0x1000, bytes.data(), 33);
    std::string text = srecords(0x1000, 0x1020);
    EXPECT_EQ(text,
              "S1231000A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3B4B5B6B7B8B9BABBBCBDBEBFDC\n"
              "S1041020C00B\n"
              "S903FFFFFE\n");
    EXPECT_EQ(srecords(0x1005, 0x1005), "S1041005A541\nS903FFFFFE\n");
    // The range is taken as 16-bit addresses: the whole top byte.
    EXPECT_EQ(srecords(0xFFFF, 0xFFFF).substr(0, 10), "S104FFFF00");
}

// Each range is written both as S-records and as the raw bytes. srec_cmp must find them equal with
// the binary placed at From, and srec_info must read the file without error. The cases are one
// full record, 300 bytes over many records, a single byte, and an unaligned 31 bytes.
TEST_F(MemoryText, SRecordsAgreeWithSrecord) {
    if (!have("srec_cmp")) GTEST_SKIP() << "srecord not installed";
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<uint8_t>(i * 37 + 5));
    wrblock(0x2000, bytes.data(), static_cast<uint16_t>(bytes.size()));
    struct Case {
        uint32_t from, to;
    } cases[] = {{0x2000, 0x2020}, {0x2000, 0x212B}, {0x2005, 0x2005}, {0x2001, 0x201F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::string s19 = tempfile("dump.s19", srecords(c.from, c.to));
        std::string bin = tempfile("dump.bin", std::vector<uint8_t>(bytes.begin() + (c.from - 0x2000),
                                                                    bytes.begin() + (c.to - 0x2000 + 1)));
        std::string command = "srec_cmp " + s19 + " " + bin + " -binary -offset " + std::to_string(c.from) +
                              " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readfile(s19);
        command = "srec_info " + s19 + " > " + s19 + ".info 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readfile(s19 + ".info");
    }
}

// The outside disassembler's lines of a binary: address, byte count and
// mnemonic, its names for the same instructions mapped to ours.
struct OutsideLine {
    // The number of hex byte words objdump printed for the instruction.
    int bytes;
    std::string mnemonic;
};
// A listing line has the form "address:\tbytes\tmnemonic operands". Lines without both tabs, such
// as headers, are skipped. strtoul reads the hex address and stops at the colon. If the command
// fails, the map is empty.
std::map<uint32_t, OutsideLine> objdumplines(const std::string& binary, uint32_t origin) {
    std::map<uint32_t, OutsideLine> result;
    std::string listing = binary + ".lst";
    std::string command = "m68hc11-objdump -D -b binary -m m68hc11 --insn-width=8 --adjust-vma=" +
                          std::to_string(origin) + " " + binary + " > " + listing;
    if (std::system(command.c_str()) != 0) return result;
    std::ifstream in(listing);
    // objdump's names for the same instructions are mapped to the names the code dump uses.
    static const std::map<std::string, std::string> same = {
        {"asl", "lsl"}, {"asla", "lsla"}, {"aslb", "lslb"}, {"asld", "lsld"}, {"bgnd", "test"}};
    for (std::string line; std::getline(in, line);) {
        std::size_t colon = line.find(":\t");
        if (colon == std::string::npos) continue;
        std::size_t tab = line.find('\t', colon + 2);
        if (tab == std::string::npos) continue;
        std::istringstream bytes(line.substr(colon + 2, tab - colon - 2));
        int count = 0;
        for (std::string b; bytes >> b;) ++count;
        std::istringstream rest(line.substr(tab + 1));
        std::string mnemonic;
        rest >> mnemonic;
        if (auto it = same.find(mnemonic); it != same.end()) mnemonic = it->second;
        result[static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 16))] = {count, mnemonic};
    }
    return result;
}

// The program mixes immediate, indexed x and y, direct, extended, inherent and relative modes,
// plus bit set and bit test-and-branch. Every dump line must start at an address objdump lists,
// with the same byte count, bytes and mnemonic.
TEST_F(MemoryText, ACodeDumpReadsLikeTheOutsideDisassembler) {
    if (!have("m68hc11-as") || !have("m68hc11-objdump") || !have("m68hc11-objcopy"))
        GTEST_SKIP() << "binutils for the 68HC11 not installed";
    std::string source = tempfile("prog.s",
                                  "        .text\n"
                                  "start:  lds #0x7fff\n"
                                  "        ldx #0x1000\n"
                                  "        ldy #table\n"
                                  "loop:   ldaa 0,x\n"
                                  "        asla\n"
                                  "        staa *0x20\n"
                                  "        bset 4,x #0x81\n"
                                  "        brclr 3,y #0x10 loop\n"
                                  "        inx\n"
                                  "        cpx #0x1010\n"
                                  "        bne loop\n"
                                  "        jsr sub\n"
                                  "        test\n"
                                  "        bra start\n"
                                  "sub:    pshx\n"
                                  "        ldd 2,y\n"
                                  "        addd #0x1234\n"
                                  "        std 0x1100\n"
                                  "        idiv\n"
                                  "        pulx\n"
                                  "        rts\n"
                                  "table:  swi\n");
    std::string object = temppath("prog.o"), binary = temppath("prog.bin");
    std::string command = "m68hc11-as -o " + object + " " + source + " && m68hc11-objcopy -O binary -j .text " +
                          object + " " + binary;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string image = readfile(binary);
    ASSERT_GT(image.size(), 20u);
    const uint32_t origin = 0x8000;
    // The raw binary carries no addresses, so both sides place it at the same origin: here through
    // wrblock, and through --adjust-vma for objdump.
    wrblock(origin, reinterpret_cast<const uint8_t*>(image.data()), static_cast<uint16_t>(image.size()));
    std::map<uint32_t, OutsideLine> outside = objdumplines(binary, origin);
    ASSERT_FALSE(outside.empty());
    // To is inclusive, so the last byte is origin + size - 1.
    std::istringstream dump(codedump(origin, origin + image.size() - 1));
    int lines = 0;
    for (std::string line; std::getline(dump, line); ++lines) {
        SCOPED_TRACE(line);
        uint32_t address = static_cast<uint32_t>(std::strtoul(line.substr(0, 4).c_str(), nullptr, 16));
        ASSERT_TRUE(outside.count(address));
        // Dump columns are the address at 0, the bytes at 6 in a 12-wide blank-padded field, and
        // the instruction text at 18. The digits before the padding must be two per byte.
        std::string bytes = line.substr(6, 12);
        EXPECT_EQ(bytes.find_last_not_of(' ') + 1, static_cast<std::size_t>(2 * outside[address].bytes));
        for (int i = 0; i < outside[address].bytes; ++i)
            EXPECT_EQ(std::strtoul(bytes.substr(2 * i, 2).c_str(), nullptr, 16),
                      static_cast<uint8_t>(image[address - origin + i]));
        std::string text = line.substr(18);
        EXPECT_EQ(text.substr(0, text.find(' ')), outside[address].mnemonic);
    }
    // Equal counts, together with every dump address being found above, mean both list the same
    // instructions.
    EXPECT_EQ(lines, static_cast<int>(outside.size()));
}

// A memory stand-in that keeps no write at one address.
class DroppingPort : public MemoryPort {
public:
    // Reads and writes go straight to the fixture memory through rdsized and wrsized. Every write
    // address is recorded, but the write to dropped is not kept, so a read-back there returns the
    // old value.
    explicit DroppingPort(uint16_t dropped) : dropped(dropped) {}
    uint32_t read(uint16_t address, int size) override { return rdsized(address, size); }
    void write(uint16_t address, int size, uint32_t value) override {
        writes.push_back(address);
        if (address != dropped) wrsized(address, size, value);
    }
    uint16_t dropped;
    std::vector<uint16_t> writes;
};

// Verify reads each value back, and 0x1005 still holds 0. The fill returns false, puts " NO Verify
// at: 0x1005 " at the start of the errors, and writes nothing after that address.
TEST_F(MemoryText, AFillWithVerifyStopsWhereMemoryDoesNotKeepTheValue) {
    DroppingPort port(0x1005);
    EXPECT_FALSE(fillmem(0x1000, 0x100F, 1, true, 0x5A, false, port));
    EXPECT_EQ(console.errors.rfind(" NO Verify at: 0x1005 ", 0), 0u) << console.errors;
    EXPECT_EQ(port.writes.back(), 0x1005);
    EXPECT_EQ(rdbyte(0x1004), 0x5A);   // earlier writes stay
    EXPECT_EQ(rdbyte(0x1006), 0x00);
    // Without verify the fill goes on to To, and a fill to 0xFFFF ends.
    EXPECT_TRUE(fillmem(0xFFF0, 0xFFFF, 2, false, 0x1234, false, port));
    EXPECT_EQ(rdword(0xFFFE), 0x1234);
    EXPECT_EQ(rdbyte(0x0000), 0x00);
}

// The range holds 1024 words, and each must be at most 0x7FFF. More than 500 distinct values shows
// the fill is not a constant. The port drops only address 0, which lies outside the range.
TEST_F(MemoryText, ARandomWordFillWritesNumbersUpTo32767) {
    DroppingPort port(0);
    EXPECT_TRUE(fillmem(0x3000, 0x37FF, 2, true, 0, true, port));
    std::set<uint16_t> seen;
    for (uint16_t a = 0x3000; a < 0x3800; a += 2) {
        EXPECT_LE(rdword(a), 0x7FFF);
        seen.insert(rdword(a));
    }
    EXPECT_GT(seen.size(), 500u);
}

// An empty list gives an empty text. Each line has the name in colour 3, padded or cut to 16
// columns, then the start and end as four hex digits, then the size end - start + 1 in colour 2:
// 0x80FF - 0x8000 + 1 = 256, and a one-byte section reads "1 bytes".
TEST(MemoryMap, SectionLines) {
    EXPECT_EQ(maptext({}), "");
    std::string text = maptext({{".text", 0x8000, 0x80FF}, {"a_very_long_section_name", 0xFF00, 0xFFFF}});
    EXPECT_EQ(text, "  " + colour(3) + ".text            " + colour(1) + "0x8000  0x80ff (" + colour(2) + "256" +
                        colour(1) + " bytes) \n"
                        "  " + colour(3) + "a_very_long_sect " + colour(1) + "0xff00  0xffff (" + colour(2) +
                        "256" + colour(1) + " bytes) \n");
    EXPECT_EQ(plain(maptext({{"data", 0x10, 0x10}})), "  data             0x0010  0x0010 (1 bytes) \n");
}

}  // namespace
}  // namespace vy
