// What the memory windows and the disassembly window show, and what their
// dumps write: the lines of data windows with the marks of changed values,
// the instruction lines of code windows and of the disassembly window, the
// step back to the previous instruction, the code and data dump texts, the
// S-record dump and the application memory map. The windows draw these
// texts; everything here reads target memory through its accessors.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vy {

// The shape of a data window's line.
struct DataLayout {
    int bytesperline = 8;   // 4 in binary, else 8
    int itemsize = 2;       // 1, 2 or 4
    int base = 4;           // DisplayBase
    bool ascii = true;      // the character column is shown

    int items() const { return bytesperline / itemsize; }
    int cellwidth() const;
    // The characters of the value area: a cell per item.
    int valuewidth() const { return cellwidth() * items(); }
    // A whole line: the address, the value area, the character column.
    int linelength() const { return valuewidth() + 5 + (ascii ? bytesperline + 1 : 0); }
};
// The layout a configuration gives: 4 bytes a line in binary, else 8.
DataLayout datalayout(int base, int itemsize, bool ascii);

// The colour codes of memory windows: a changed value is on the memory
// colour, then back to the window's text colour; a code line's mnemonic is
// on the mnemonics colour.
constexpr int MEMCOLOUR = 10;
constexpr int DEFAULTCOLOUR = 9;
constexpr int MNEMONICCOLOUR = 11;

// A data line at an address: the address, each item of the line followed
// by a blank, the character column when shown. The items read are stored in
// `values` (items() of them). With a snapshot, an item that differs from
// its snapshot slot is wrapped in the memory colour.
std::string datalinetext(const DataLayout& layout, uint32_t address, uint32_t* values,
                         const uint32_t* snapshot = nullptr);

// The length of the instruction at an address as views step over it: bytes
// that are no instruction count 1.
uint16_t instrlength(uint16_t address);
// The address of the instruction before `start`: start - k for the first k
// from 1 to 7 whose instruction is exactly k bytes long, else start - 8.
uint16_t previnstr(uint16_t start);

// The address and the instruction bytes of a code line: "%+0nhl " and six
// byte places, each two hex digits or two blanks (17 characters); the
// disassembly text and the instruction's length (instrlength) are returned.
std::string codebytes(uint16_t address, std::string& text, uint16_t& length);
// A code memory window's line: the bytes, the mnemonic on the mnemonics
// colour and the operands in the window's colour.
std::string codelinetext(uint16_t address, uint16_t& length);
// A disassembly window's line: the bytes, the pair 0x01 0x0B, the text with
// the pair 0x01 0x0A after its first blank (at its end when it has none),
// and a blank.
std::string asmlinetext(uint16_t address, uint16_t& length);

// The word under a column of a code line's text at column 17 or beyond
// (letters, digits, '_', '$', '.'; colour pairs take no column): "" when the
// column holds none.
std::string instructionword(const std::string& line, int32_t column);

// The code dump: one instruction a line from `from` while the address is not
// above `to`: the address and a blank, the byte places, the text, "\n".
std::string codedump(uint32_t from, uint32_t to);
// The data dump: a line of the layout's bytes while its address is below
// `to`.
std::string datadump(const DataLayout& layout, uint32_t from, uint32_t to);
// The S-record dump of `from` to `to` inclusive: S1 records of up to 32
// data bytes, then "S903FFFFFE"; each record followed by "\n".
std::string srecords(uint32_t from, uint32_t to);

// A section of the application memory map.
struct MapSection {
    std::string name;
    uint16_t first, last;
};
// The loaded program's sections, in list order.
std::vector<MapSection> programsections();
// The "Map" window's text: a line per section with its name, bounds and
// size in the list window's colour codes 3, 1 and 2.
std::string maptext(const std::vector<MapSection>& sections);

}  // namespace vy
