/*
 * Builds and maintains the disassembly page. buildasmpage disassembles a run of lines from a start
 * address, and markpage then finds the PC's line and the band of lines that belong to the PC's
 * source line. For an address to show, asmshowpc decides whether the page can stay with only its
 * marks moved or must be anchored anew through reanchor and rebuilt. asmpaintstart then gives the
 * address that rebuild starts from. The band anchor and band end are set by reanchor or asmshowpc
 * before markpage reads them.
 */
#include "debugger/views/asm_page.h"

#include <algorithm>

#include "debugger/target/queries.h"
#include "debugger/target/source_lines.h"
#include "debugger/views/list_text.h"
#include "debugger/views/memory_text.h"

namespace vy {

bool AsmPage::online(uint16_t address) const {
    // A linear search, so an address inside an instruction's bytes does not count.
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

// The next line record's address after an address (the address itself when
// there is none).
static uint16_t nextlineaddress(uint16_t address) {
    DebugEntry* next = nextline(address, 1);
    return next ? static_cast<uint16_t>(next->addr) : address;
}

// The PC's line and the band's lines on the page as it stands.
static void markpage(AsmPage& page, uint16_t pc) {
    // All marks start at 0 (none); in assembly mode the band stays 0.
    page.pcline = page.bandfirst = page.bandlast = 0;
    for (std::size_t i = 0; i < page.addresses.size(); ++i) {
        uint16_t at = page.addresses[i];
        int n = static_cast<int>(i) + 1;
        if (at == pc) page.pcline = n;
        if (page.asmmode) continue;
        if (at == page.bandanchor || (n == 1 && page.bandanchor < page.first)) page.bandfirst = n;
        if (page.bandfirst && at < page.bandend) page.bandlast = n;
    }
    // A band that opened on no line before the band end is dropped.
    if (!page.bandlast) page.bandfirst = 0;
}

void buildasmpage(AsmPage& page, uint16_t start, int count, uint16_t pc) {
    page.addresses.clear();
    page.lines.clear();
    page.widest = 0;
    page.first = start;
    uint16_t at = start;
    for (int i = 1; i <= count; ++i) {
        uint16_t length;
        std::string line = asmlinetext(at, length);
        page.widest = std::max(page.widest, measuretext(line).longest);
        page.addresses.push_back(at);
        page.lines.push_back(std::move(line));
        // Each line advances by its instruction length, wrapping in 16 bits; `end` is the address
        // after the last line.
        at = static_cast<uint16_t>(at + length);
    }
    page.end = at;
    markpage(page, pc);
}

// Anchors the page at the start of the PC's source line, or at the PC.
static void reanchor(AsmPage& page, uint16_t pc) {
    page.asmmode = !insource(pc);
    // Outside source, or without a line record, the page is anchored at the PC itself and bandend
    // is left as it was.
    DebugEntry* line = page.asmmode ? nullptr : lineat(pc);
    if (line) {
        page.bandanchor = static_cast<uint16_t>(line->addr);
        page.bandend = nextlineaddress(pc);
    } else {
        page.asmmode = true;
        page.bandanchor = pc;
    }
    page.first = page.bandanchor;
}

AsmShow asmshowpc(AsmPage& page, uint16_t address, uint16_t pc) {
    page.asked = address;
    uint16_t bandend = page.asmmode ? address : nextlineaddress(address);
    // Rebuild when the page is empty, the address lies before it, the PC lies past it, or the
    // source line's code runs past the page end (unless it already starts at the first line).
    if (page.empty() || address < page.first || pc >= page.end || (bandend > page.end && address != page.first)) {
        reanchor(page, pc);
        return AsmShow::rebuild;
    }
    if (page.online(address)) {
        if (DebugEntry* line = page.asmmode ? nullptr : lineat(pc)) {
            page.bandanchor = static_cast<uint16_t>(line->addr);
            page.bandend = nextlineaddress(pc);
        }
        markpage(page, pc);
        return AsmShow::marks;
    }
    // Inside the page but not at a line start: clearing the lines makes asmpaintstart fall back to
    // the new anchor.
    page.addresses.clear();
    reanchor(page, pc);
    return AsmShow::rebuild;
}

uint16_t asmpaintstart(const AsmPage& page, uint16_t pc) {
    bool keep = !page.empty() && page.first <= pc && pc < page.end && (page.asmmode || page.bandend <= page.end);
    return keep ? page.first : page.bandanchor;
}

}  // namespace vy
