// Operations on a range of target memory that the memory commands and the
// memory windows share: the number bases of memory displays, the dump
// command's lines and the fill with its verify.
#pragma once
#include <cstdint>
#include <string>

namespace vy {

// The number bases of memory windows and dumps.
enum DisplayBase : int { BASE_BINARY = 1, BASE_OCTAL = 2, BASE_DECIMAL = 3, BASE_HEX = 4 };

// The format of an item in a base (its digit count is the width argument),
// the digits of a 1-, 2- or 4-byte item, and its cell (digits and a blank).
const char* baseformat(int base);
int basedigits(int base, int size);
inline int cellwidth(int base, int size) { return basedigits(base, size) + 1; }
// An item as memory displays write it: zero-filled to the digits of its
// size, hex digits in lower case.
std::string itemtext(uint32_t value, int base, int size);
// An address as the first column of memory displays writes it: four hex
// digits and a blank.
std::string addresstext(uint32_t address);
// A byte in the character column: masked to 7 bits, "." below 0x20 and for
// 0x7F.
inline char shownchar(uint8_t byte) {
    char c = static_cast<char>(byte & 0x7F);
    return c >= 0x20 && c <= 0x7E ? c : '.';
}
// An item of 1, 2 or 4 bytes read or written big-endian at an address, as
// the memory commands, windows and the older core's m take it.
uint32_t rdsized(uint16_t address, int size);
void wrsized(uint16_t address, int size, uint32_t value);

// Where memory edits and fills go: target memory through its accessors, or
// a stand-in.
class MemoryPort {
public:
    virtual ~MemoryPort() = default;
    virtual uint32_t read(uint16_t address, int size) { return rdsized(address, size); }
    virtual void write(uint16_t address, int size, uint32_t value) { wrsized(address, size, value); }
};
MemoryPort& targetport();

// Prints the dump command's lines on the current output: one line of 16
// bytes while the line's address is at most `to`: the address, the items
// of the size in the base, each followed by a blank, with `ascii` the bytes
// as characters, and a line end.
void dumpline(uint32_t from, uint32_t to, int size, int base, bool ascii);

// Writes the value (with `random`, numbers from 0 to 32767) as items of the
// size from `from` while the address is at most `to`; with `verify` each is
// read back, and a difference is reported (" NO Verify at: " and the
// address) and ends the fill. False after such a report.
bool fillmem(uint32_t from, uint32_t to, int size, bool verify, uint32_t value, bool random,
             MemoryPort& port = targetport());

}  // namespace vy
