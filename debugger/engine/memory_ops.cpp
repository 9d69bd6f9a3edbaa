/*
 * Formats memory for display and fills target memory. The base table gives each display base a
 * fmtbuf format and the digit counts of 1-, 2- and 4-byte items. itemtext and addresstext build
 * the cells from it, and dumpline reads items through rdsized to print 16-byte lines. fillmem
 * writes through a MemoryPort; the default is the shared targetport, whose methods go to rdsized
 * and wrsized.
 */
#include "debugger/engine/memory_ops.h"

#include <chrono>
#include <string>

#include "debugger/target/memory.h"
#include "debugger/target/output.h"
#include "debugger/target/services.h"

namespace vy {

// Base code, format, and digits of 1-, 2- and 4-byte items.
struct BaseRow {
    int base;
    const char* format;
    int digits[3];
};
static const BaseRow baserows[] = {
    {BASE_BINARY, "%+0nzl", {8, 16, 32}},
    {BASE_OCTAL, "%+0nol", {3, 6, 12}},
    {BASE_DECIMAL, "%+0nl", {3, 5, 12}},
    {BASE_HEX, "%+0nhl", {2, 4, 8}},
};

static const BaseRow& baserow(int base) {
    for (const BaseRow& r : baserows)
        if (r.base == base) return r;
    // An unknown base falls back to the hex row, so base 0 or 7 gives "%+0nhl" and 2, 4 or 8
    // digits.
    return baserows[3];
}

// Any size other than 2 or 4 takes the byte column: size 3 gives 8 binary digits, like size 1.
static int sizeindex(int size) { return size == 4 ? 2 : size == 2 ? 1 : 0; }

const char* baseformat(int base) { return baserow(base).format; }
int basedigits(int base, int size) { return baserow(base).digits[sizeindex(size)]; }

uint32_t rdsized(uint16_t address, int size) {
    switch (size) {
    case 2: return rdword(address);
    case 4: return rdlong(address);
    default: return rdbyte(address);
    }
}

void wrsized(uint16_t address, int size, uint32_t value) {
    switch (size) {
    case 2: wrword(address, static_cast<uint16_t>(value)); break;
    case 4: wrlong(address, value); break;
    default: wrbyte(address, static_cast<uint8_t>(value)); break;
    }
}

std::string itemtext(uint32_t value, int base, int size) {
    char field[48];
    return std::string(field, fmtbuf(field, sizeof field, baseformat(base), basedigits(base, size), value));
}

std::string addresstext(uint32_t address) {
    char field[16];
    return std::string(field, fmtbuf(field, sizeof field, "%+0nhl ", 4, address));
}

void dumpline(uint32_t from, uint32_t to, int size, int base, bool ascii) {
    std::string line;
    // The counter is 64 bits wide, so stepping past 0xFFFFFFFF cannot wrap to a value at or below
    // `to` and loop forever.
    for (uint64_t at = from; at <= to; at += 16) {
        line = addresstext(static_cast<uint32_t>(at));
        // A size of 4 gives four items per line and a size of 2 gives eight. Addresses past 0xFFFF
        // wrap through the 16-bit cast.
        for (int i = 0; i < 16; i += size) {
            line += itemtext(rdsized(static_cast<uint16_t>(at + i), size), base, size);
            line += ' ';
        }
        if (ascii)
            for (int i = 0; i < 16; ++i) line += shownchar(rdbyte(static_cast<uint16_t>(at + i)));
        line += '\n';
        dbputs({line});
    }
}

MemoryPort& targetport() {
    static MemoryPort port;
    return port;
}

bool fillmem(uint32_t from, uint32_t to, int size, bool verify, uint32_t value, bool random, MemoryPort& port) {
    // Any other size becomes 1, so the loop's step is never 0 or negative.
    if (size != 2 && size != 4) size = 1;
    if (to > 0xFFFF) to = 0xFFFF;
    // One seed for the fill; each item takes the next number of the
    // generator, from 0 to 32767.
    auto seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (uint32_t at = from; at <= to; at += static_cast<uint32_t>(size)) {
        uint32_t v = value;
        if (random) {
            // Linear congruential step; the upper bits 16 to 30 become the 15-bit item.
            seed = seed * 1103515245u + 12345u;
            v = seed >> 16 & 0x7FFF;
        }
        auto address = static_cast<uint16_t>(at);
        port.write(address, size, v);
        // The read-back is compared with the value cut to the item size: the value 0x1234 written
        // as a byte must read back as 0x34.
        uint32_t mask = size == 4 ? 0xFFFFFFFFu : size == 2 ? 0xFFFFu : 0xFFu;
        if (verify && port.read(address, size) != (v & mask)) {
            dberror({" NO Verify at: ", hexaddr(at), "\n"});
            return false;
        }
    }
    return true;
}

}  // namespace vy
