// The disassembly window's page: the instructions from a first address, as
// many as the window has lines, with the line of the PC and the band of the
// instructions of the PC's source line. The window keeps one page and asks
// it to follow the PC; it draws the page's texts (memory_text.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vy {

struct AsmPage {
    uint16_t first = 0;              // the first instruction shown
    uint16_t end = 0;                // the address after the last line
    std::vector<uint16_t> addresses; // each line's address
    std::vector<std::string> lines;  // each line's text, unpadded
    int32_t widest = 0;              // columns of the widest line, codes not counted
    int bandfirst = 0, bandlast = 0; // lines of the band, from 1; 0: none
    int pcline = 0;                  // the PC's line, from 1; 0: not on the page
    uint16_t bandanchor = 0;         // start of the PC's source line
    uint16_t bandend = 0;            // the next line record's address
    bool asmmode = true;             // no band: the PC is outside C
    uint16_t asked = 0;              // the address last asked for

    bool empty() const { return addresses.empty(); }
    // True when the address starts one of the page's lines.
    bool online(uint16_t address) const;
};

// Builds `count` lines from `start`; `pc` marks its line and the band runs
// over the lines from the band anchor (line 1 when the anchor lies before
// the start) to the last before the band end.
void buildasmpage(AsmPage& page, uint16_t start, int count, uint16_t pc);

// What showing an address needs of the window.
enum class AsmShow { marks, rebuild };
// Brings an address (the PC after a stop) into the page: when it lies on
// the page and its source line's code fits, only the marks move; else the
// page is anchored anew at the start of the PC's source line (at the PC in
// assembly mode, or without debug information) and must be rebuilt.
AsmShow asmshowpc(AsmPage& page, uint16_t address, uint16_t pc);

// Where a paint rebuilds the page from: its first address while the PC
// lies on it and the band ends within it, else the band anchor.
uint16_t asmpaintstart(const AsmPage& page, uint16_t pc);

}  // namespace vy
