// The target model and vyrsim on hostile input: operand expressions nested
// without end, control bytes in the texts an error quotes, endless program
// files; and a fuzz run of what vyrsim does (load, assemble, disassemble,
// step) on mutated and endless files and hostile assembly lines.
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "debugger/target/decoder.h"
#include "debugger/target/line_asm.h"
#include "debugger/target/loader.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/semantics.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "support/one_line.h"
#include "support/tests/endless_input.h"
#include "support/tests/fuzz_budget.h"
#include "support/tests/line_checks.h"
#include "target_fixture.h"
#include "support/tests/text_repeat.h"

namespace vy {
namespace {

using RobustTest = TargetTest;

using vytest::repeat;

// Each hostile text must assemble to zero bytes and give the single error "nesting too deep". It
// must also leave the byte at 0x8000 as written and leave reader.pos inside the text. So the
// parser has to stop at its depth bound rather than follow 30,000 to 100,000 levels.
TEST_F(RobustTest, OperandsNestedBeyondTheBoundAreNestingTooDeep) {
    const std::string texts[] = {
        "ldaa #" + repeat("(", 30000) + "1" + repeat(")", 30000),
        "ldd " + repeat("-", 100000) + "1",
        "ldx " + repeat("(-", 50000) + "1",
        repeat("(", 100000),
    };
    for (const std::string& text : texts) {
        // Rewritten before every text, since a failed line must store nothing and 0xEE is what the
        // later read expects to find.
        wrbyte(0x8000, 0xEE);
        console.errors.clear();
        reader.pos = text.c_str();
        // Only the first 20 characters go into a failure message, since the texts run to 100,000
        // characters.
        EXPECT_EQ(asmline(0x8000), 0) << text.substr(0, 20);
        EXPECT_EQ(console.errors, "nesting too deep\n") << text.substr(0, 20);
        EXPECT_EQ(rdbyte(0x8000), 0xEE);
        // Even after a failure, the reader must point at or before the terminator of the text it
        // was given.
        EXPECT_TRUE(reader.pos >= text.c_str() && reader.pos <= text.c_str() + text.size());
    }
    // Nesting within the bound is an operand like any other.
    std::string text = "ldaa #" + repeat("(-", 100) + "1" + repeat(")", 100);
    reader.pos = text.c_str();
    console.errors.clear();
    // Two bytes, opcode and immediate. The 100 negations cancel in pairs, so the operand is 1 and
    // lands at 0x8001.
    EXPECT_EQ(asmline(0x8000), 2);
    EXPECT_EQ(console.errors, "");
    EXPECT_EQ(rdbyte(0x8001), 0x01);
}

TEST_F(RobustTest, ErrorsQuotingInputStayOneLine) {
    // The name carries a newline, an escape sequence and a carriage return. The quoted name must
    // show each of them as \xHH (0x0A, 0x1B, 0x0D), so the error stays on one line.
    ldprog("no\nsuch\x1b[2J\rfile.s19", 0, 0, 0, 0);
    EXPECT_EQ(LoadFailed, 1);
    EXPECT_EQ(console.errors, "!PANIC can't open: no\\x0Asuch\\x1B[2J\\x0Dfile.s19\n");
}

#ifndef _WIN32
TEST_F(RobustTest, EndlessProgramFilesAreRefused) {
    // Skipped where /dev/zero is missing. It never ends, so the loader must give up with "file too
    // large", and the 0x5A sentinel at address 0 shows that no zero was stored.
    if (vytest::has_dev_zero()) {
        wrbyte(0x0000, 0x5A);
        EXPECT_EQ(ldprog("/dev/zero", 1, 0, 0, 0), 0);
        EXPECT_EQ(LoadFailed, 1);
        EXPECT_EQ(console.errors, "***** absolute *****\nread error absolu: /dev/zero: file too large\n");
        EXPECT_EQ(rdbyte(0x0000), 0x5A);
    }
    {
        // The FIFO repeats one S1 record for address 0 without end. Its second data byte is 0x01
        // for address 1, so finding 0x00 there shows the loader kept nothing from the records it
        // read before refusing.
        vytest::EndlessFifo fifo(tempfile("endless.s19", "") + ".fifo", "S1130000000102030405060708090A0B0C0D0E0F74\n");
        // ASSERT, since every later step needs the FIFO to exist.
        ASSERT_TRUE(fifo.made());
        console.errors.clear();
        EXPECT_EQ(ldprog(fifo.path().c_str(), 0, 0, 0, 0), 0);
        EXPECT_EQ(LoadFailed, 1);
        EXPECT_EQ(console.errors, "read error S-record/Hex: file too large\n");
        EXPECT_EQ(rdbyte(0x0001), 0x00);
    }
    // Raw bytes repeated without end. Unlike the S-record error, this one names the path.
    vytest::EndlessFifo fifo(tempfile("endless.bin", "") + ".fifo", "\x01\x02\x03");
    console.errors.clear();
    EXPECT_EQ(ldprog(fifo.path().c_str(), 1, 0, 0x100, 0), 0);
    EXPECT_EQ(LoadFailed, 1);
    EXPECT_EQ(console.errors, "***** absolute *****\nread error absolu: " + fifo.path() + ": file too large\n");
}
#endif

// Builds one S1 record. The count covers the data, two address bytes and the checksum. The
// checksum is the ones' complement of the low byte of the sum of count, address and data. Example:
// one byte 0x00 at 0x8000 gives count 4, sum 0x84, checksum 0x7B, so the line is S1048000007B.
std::string srecord(uint16_t address, const std::string& data) {
    unsigned sum = static_cast<unsigned>(data.size() + 3) + (address >> 8) + (address & 0xFF);
    std::string line = "S1" + hex2(static_cast<unsigned>(data.size() + 3)) + hex2(address >> 8) + hex2(address & 0xFF);
    for (char c : data) sum += static_cast<uint8_t>(c), line += hex2(static_cast<uint8_t>(c));
    return line + hex2(~sum & 0xFF) + "\n";
}

// What vyrsim does with a program file and its commands, on hostile input:
// mutated S-record and raw files (some endless), assembly lines nested
// 100,000 deep or holding control bytes, disassembly and steps. Nothing may
// crash or hang, and every error is one line.
// VY_FUZZ_SEED and VY_FUZZ_CASES change the seed and the number of cases.
TEST_F(RobustTest, VyrsimRunsOnHostileInputEndCleanly) {
    // Seed 28006 unless VY_FUZZ_SEED says otherwise. With the case number in the trace, a failing
    // case can be run again.
    std::mt19937 random(static_cast<unsigned>(vytest::fuzzseed(28006)));
    // Returns a value in [0, n). n must not be 0, which is why the mutation loop checks for an
    // empty file before calling it.
    auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    const int cases = vytest::fuzzcases(1500, 300);
    // The line with an embedded NUL is built with an explicit length of 8, since a plain literal
    // would end at the NUL.
    const std::string lines[] = {
        "ldaa #1", "staa <0x20", "bra 0x8000", "ldx #lbl", "bset 0,x,0x81", "lbl: nop", "inx", "jmp 0x8000",
        "ldaa #" + repeat("(", 100000) + "1", "ldd " + repeat("-", 100000) + "1", "ldaa #\x1b[31m\r",
        std::string("ldaa #\0x", 8), "\x7f\x01 nop", "lbl\x02: nop", "ldaa (1+2", "bra lbl\n\x1a",
    };
    // The S9 record ends the file with start address 0x8000. 0x03 + 0x80 + 0x00 = 0x83, and its
    // complement 0x7C is the checksum.
    const std::string program = srecord(0x8000, "\x86\x05\x4A\x26\xFD\x97\x20\x20\xF7") + "S9038000" + hex2(0x7C) + "\n";
    const std::string path = tempfile("fuzz.prog", "");
    int failed_loads = 0;
    for (int i = 0; i < cases; ++i) {
        std::string file = program;
        // One case in four replaces the program with up to 2,999 random bytes and loads it raw.
        bool raw = below(4) == 0;
        if (raw) {
            file.assign(below(3000), '\0');
            for (char& c : file) c = static_cast<char>(random());
        }
        // Up to three mutations per case: a random byte, one of five control bytes, a truncation
        // at `at`, or a run of up to 99 '0' or 'F' characters.
        for (uint32_t m = below(4); m > 0 && !file.empty(); --m) {
            std::size_t at = below(static_cast<uint32_t>(file.size()));
            switch (below(4)) {
            case 0: file[at] = static_cast<char>(random()); break;
            // The literal holds five bytes besides its terminator, and below(5) picks only among
            // those five.
            case 1: file[at] = "\0\n\r\x1b\x7f"[below(5)]; break;
            case 2: file.resize(at); break;
            default: file.insert(at, std::string(below(100), "0F"[below(2)])); break;
            }
        }
        if (below(50) == 0) file.append(70000, '\x01');  // beyond the address space
        // When the name gets the bytes that make it fail to open, no file is written, so that case
        // exercises only the quoted-name error.
        std::string name = path;
        if (below(20) == 0) name += std::string("\x1b\n", 2);  // a name that does not open
        else {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(file.data(), 1, file.size(), f);
            std::fclose(f);
        }
        console.errors.clear();
        console.out.clear();
        // Memory and registers start fresh in each case, so what one case loads or runs cannot
        // carry into the next.
        meminit();
        regs = RegImage{};
#ifndef _WIN32
        // Rarely, an endless raw load from /dev/zero.
        if (below(200) == 0 && vytest::has_dev_zero()) name = "/dev/zero", raw = true;
#endif
        ldprog(name.c_str(), raw, 0, 0x8000, 0);
        closeobj();
        // Counted so that, after the loop, the test can check that the mutations produce both
        // failed and successful loads.
        if (LoadFailed) ++failed_loads;
        // Up to five lines are assembled at 0x8000 to 0x800F over whatever loaded. Their results
        // are ignored; only their errors matter.
        for (uint32_t c = below(6); c > 0; --c) {
            const std::string& text = lines[below(std::size(lines))];
            reader.pos = text.c_str();
            asmline(static_cast<uint16_t>(0x8000 + below(16)));
        }
        std::string text;
        // Disassembles 16 instructions from 0x8000. A byte that is no instruction advances the
        // walk by one, so the walk always moves on.
        for (uint16_t a = 0x8000, n = 0; n < 16; ++n) {
            uint16_t len = decinstr(a, DEC_TEXT, &text);
            a = static_cast<uint16_t>(a + (len == NOINSTR ? 1 : len));
        }
        setpc(0x8000);
        // At most 200 steps, since fuzzed code may loop without end. Reaching NOINSTR ends the run
        // early on undecodable bytes.
        for (int s = 0; s < 200; ++s) {
            if (decinstr(getpc(), DEC_EXEC, nullptr) == NOINSTR) break;
        }
        SCOPED_TRACE("case " + std::to_string(i));
        // ASSERT stops at the first case whose errors are not clean lines, and one_line makes the
        // dump readable in the failure message.
        ASSERT_TRUE(vytest::clean_lines(console.errors)) << one_line(console.errors);
    }
    EXPECT_GT(failed_loads, 0);
    EXPECT_LT(failed_loads, cases);
}

}  // namespace
}  // namespace vy
