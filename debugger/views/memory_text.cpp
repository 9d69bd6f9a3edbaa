/*
 * Turns target memory into the text lines that the memory and disassembly windows draw, and into
 * the code, data and S-record dump texts. Data lines read each item with rdsized and, given a
 * snapshot, wrap the items that differ in colour codes. Code lines come from decinstr, with
 * undecodable bytes counted as one byte so that stepping through memory always moves forward.
 * previnstr and instrlength give the backward and forward steps that scrolling uses. The map text
 * is built from the loaded program's section list.
 */
#include "debugger/views/memory_text.h"

#include <cctype>

#include "debugger/engine/memory_ops.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/object_reader.h"
#include "debugger/views/list_text.h"
#include "support/format.h"

namespace vy {

// Delegates to the free function of the same name, so the cell width depends only on base and item
// size, never on the line length.
int DataLayout::cellwidth() const { return vy::cellwidth(base, itemsize); }

DataLayout datalayout(int base, int itemsize, bool ascii) {
    // Only the base decides the line length: binary gets 4 bytes, every other base gets 8.
    // itemsize and ascii pass through unchecked, so items() relies on itemsize dividing
    // bytesperline.
    return DataLayout{base == BASE_BINARY ? 4 : 8, itemsize, base, ascii};
}

// Items are read at address, address+itemsize and so on, each address cut to 16 bits. For example,
// itemsize 2 at 0xFFFC reads 0xFFFC, 0xFFFE, 0x0000 and 0x0002. values[i] is filled whether or not
// a snapshot is given. A null snapshot, as a full refresh passes, marks nothing.
std::string datalinetext(const DataLayout& layout, uint32_t address, uint32_t* values, const uint32_t* snapshot) {
    std::string line = addresstext(address & 0xFFFF);
    for (int i = 0; i < layout.items(); ++i) {
        auto at = static_cast<uint16_t>(address + i * layout.itemsize);
        values[i] = rdsized(at, layout.itemsize);
        bool changed = snapshot && snapshot[i] != values[i];
        if (changed) line += colour(MEMCOLOUR);
        line += itemtext(values[i], layout.base, layout.itemsize);
        if (changed) line += colour(DEFAULTCOLOUR);
        line += ' ';
    }
    // The character column reads each byte again with rdbyte rather than taking it from values, so
    // it covers bytesperline bytes whatever the item size.
    if (layout.ascii)
        for (int i = 0; i < layout.bytesperline; ++i) line += shownchar(rdbyte(static_cast<uint16_t>(address + i)));
    return line;
}

// An undecodable address counts as 1 byte, so a caller that adds this length to an address always
// advances.
uint16_t instrlength(uint16_t address) {
    std::string text;
    uint16_t length = decinstr(address, DEC_TEXT, &text);
    return length == NOINSTR ? 1 : length;
}

// Takes the shortest k whose decode is exactly k bytes long. From 0x1000, a 1-byte instruction
// decoded at 0x0FFF wins over any longer one ending there. When no k matches, it steps back 8
// bytes, wrapping below 0 through the uint16_t cast.
uint16_t previnstr(uint16_t start) {
    std::string text;
    for (uint16_t k = 1; k <= 7; ++k)
        if (decinstr(static_cast<uint16_t>(start - k), DEC_TEXT, &text) == k) return static_cast<uint16_t>(start - k);
    return static_cast<uint16_t>(start - 8);
}

// length falls back to 1 like instrlength. Only the first six bytes are shown, so a longer
// instruction is cut in the byte area while its text stays whole. Places past length are padded
// with two blanks each, which keeps the text at a fixed column.
std::string codebytes(uint16_t address, std::string& text, uint16_t& length) {
    length = decinstr(address, DEC_TEXT, &text);
    if (length == NOINSTR) length = 1;
    std::string line = addresstext(address);
    char field[8];
    for (int i = 0; i < 6; ++i)
        line += i < length ? std::string(field, fmtbuf(field, sizeof field, "%+02hi",
                                                       rdbyte(static_cast<uint16_t>(address + i))))
                           : std::string("  ");
    return line;
}

// The default-colour code goes in at the first blank, so the mnemonic before it takes
// MNEMONICCOLOUR and the operands do not. With no blank, the whole text stays in the mnemonic
// colour.
std::string codelinetext(uint16_t address, uint16_t& length) {
    std::string text;
    std::string line = codebytes(address, text, length) + colour(MNEMONICCOLOUR);
    std::size_t blank = text.find(' ');
    text.insert(blank == std::string::npos ? text.size() : blank, colour(DEFAULTCOLOUR));
    return line + text;
}

// The second pair goes in after the blank, not at it, so the blank itself belongs to the first
// colour.
std::string asmlinetext(uint16_t address, uint16_t& length) {
    std::string text;
    std::string line = codebytes(address, text, length) + std::string{LT_COLOUR, 0x0B};
    std::size_t blank = text.find(' ');
    text.insert(blank == std::string::npos ? text.size() : blank + 1, std::string{LT_COLOUR, 0x0A});
    return line + text + ' ';
}

// Works on the cells that linecells gives, so embedded colour codes never shift the column. Column
// 17 is the first column of the instruction text. The scan backward stops there, so the address
// and byte area can never join a word.
std::string instructionword(const std::string& line, int32_t column) {
    std::vector<Cell> cells = linecells(line, 0, 1);
    auto inword = [&](int32_t i) {
        char c = cells[static_cast<std::size_t>(i)].ch;
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.';
    };
    if (column < 17 || column >= static_cast<int32_t>(cells.size()) || !inword(column)) return "";
    int32_t first = column, last = column;
    while (first > 17 && inword(first - 1)) --first;
    while (last + 1 < static_cast<int32_t>(cells.size()) && inword(last + 1)) ++last;
    std::string word;
    for (int32_t i = first; i <= last; ++i) word += cells[static_cast<std::size_t>(i)].ch;
    return word;
}

// at is 32-bit, so the 0xFFFF guard ends the loop instead of letting it wrap. Each step is at
// least 1 because codebytes never returns length 0.
std::string codedump(uint32_t from, uint32_t to) {
    std::string out, text;
    uint16_t length;
    for (uint32_t at = from; at <= to && at <= 0xFFFF; at += length) {
        std::string line = codebytes(static_cast<uint16_t>(at), text, length);
        // Puts one extra blank at index 5 of the byte line, so the dump's columns differ from the
        // window's.
        out += line.insert(5, " ");
        out += text;
        out += '\n';
    }
    return out;
}

// The upper bound is exclusive and whole lines are written, so the last line can run past to. A
// from that is not below to gives an empty string.
std::string datadump(const DataLayout& layout, uint32_t from, uint32_t to) {
    std::string out;
    std::vector<uint32_t> values(static_cast<std::size_t>(layout.items()));
    for (uint32_t at = from; at < to; at += static_cast<uint32_t>(layout.bytesperline)) {
        out += datalinetext(layout, at, values.data());
        out += '\n';
    }
    return out;
}

// Both ends are cut to 16 bits first. A from above to after the cut writes only the closing
// record. The count byte is n+3 (two address bytes and the checksum), so a full record of 32 bytes
// has count 35. The checksum is the ones' complement of the low byte of count, address bytes and
// data summed. The loop variable is 32-bit, so to = 0xFFFF ends after its last record.
std::string srecords(uint32_t from, uint32_t to) {
    static const char digits[] = "0123456789ABCDEF";
    from &= 0xFFFF;
    to &= 0xFFFF;
    std::string out;
    auto hexbyte = [&](uint8_t b) {
        out += digits[b >> 4];
        out += digits[b & 15];
    };
    for (uint32_t at = from; at <= to;) {
        uint32_t n = std::min<uint32_t>(32, to - at + 1);
        uint8_t data[32];
        rdblock(data, static_cast<uint16_t>(at), static_cast<uint16_t>(n));
        uint8_t count = static_cast<uint8_t>(n + 3);
        unsigned sum = count + (at >> 8) + (at & 0xFF);
        out += "S1";
        hexbyte(count);
        hexbyte(static_cast<uint8_t>(at >> 8));
        hexbyte(static_cast<uint8_t>(at));
        for (uint32_t i = 0; i < n; ++i) {
            hexbyte(data[i]);
            sum += data[i];
        }
        hexbyte(static_cast<uint8_t>(~sum));
        out += '\n';
        at += n;
    }
    out += "S903FFFFFE\n";
    return out;
}

// Follows the next links from sectiongroups until null. Bounds are cut to 16 bits.
std::vector<MapSection> programsections() {
    std::vector<MapSection> sections;
    for (const SectionGroup* g = sectiongroups; g; g = g->next)
        sections.push_back({g->name, static_cast<uint16_t>(g->first), static_cast<uint16_t>(g->last)});
    return sections;
}

// Names are cut or padded to exactly 16 characters so the bounds line up. The size is last-first+1
// in 16 bits: 0x8000 to 0x80FF gives 256, and last below first wraps.
std::string maptext(const std::vector<MapSection>& sections) {
    std::string out;
    char field[64];
    for (const MapSection& s : sections) {
        std::string name = s.name.substr(0, 16);
        name.resize(16, ' ');
        out += "  " + colour(3) + name + " " + colour(1);
        out.append(field, fmtbuf(field, sizeof field, "0x%+04hl  0x%+04hl (", s.first, s.last));
        out += colour(2);
        out.append(field, fmtbuf(field, sizeof field, "%l", static_cast<uint16_t>(s.last - s.first + 1)));
        out += colour(1) + " bytes) \n";
    }
    return out;
}

}  // namespace vy
