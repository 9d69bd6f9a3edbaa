/*
 * Loads a program's object file, in the current format or the older big-endian one, into target
 * memory, and builds from it the section groups, file markers, section symbols, program symbols
 * and debug entries. The whole file is read into objimage first, and later reads are checked
 * against its size. ldobj and ldoldobj each walk the sections and copy their bytes page by page
 * through loadbytes, which saves each page the first time it touches it; they then read the
 * symbols and, when every section copy finished, the debug records. A refused file goes through
 * refuse, which undoes the page writes and frees what the load built. keepobjload instead commits
 * the saved pages, and each load calls it first so that an undo covers only that load.
 */
#include "debugger/target/object_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ccasm/tools/objfile.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/memory.h"
#include "debugger/target/loader.h"
#include "debugger/target/messages.h"
#include "debugger/target/output.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "support/file_read.h"
#include "support/list_node.h"

namespace vy {

// Kept sorted by first address by addgroup; each group holds one non-debug section of nonzero
// size.
SectionGroup* sectiongroups;
MarkerNode* markers;
SectionMarker* sectionmarkers[256];
std::vector<std::string> sectionnames;
// The whole object file as last read; section bytes, placement records and old-format symbols and
// debug records are all read out of it by offset.
std::vector<uint8_t> objimage;

// Where the debug section lies in objimage; debugsize is set even when the section has no file
// offset, so debugsection checks both values against the image.
static uint32_t debugoffset, debugsize;

std::span<const uint8_t> debugsection() {
    // The offset is tested first so that the image size minus the offset cannot wrap below zero.
    if (debugoffset > objimage.size() || debugsize > objimage.size() - debugoffset) return {};
    return std::span<const uint8_t>(objimage).subspan(debugoffset, debugsize);
}

void releaseobjimage() {
    // Swapping with an empty vector gives back its storage, which clear would keep.
    std::vector<uint8_t>().swap(objimage);
    debugoffset = debugsize = 0;
}

// The bytes of every page that the last object load wrote, as they were.
static std::unique_ptr<uint8_t[]> savedpage[NPAGES];

// Puts back every page saved since the last keepobjload and drops each save, so a second call
// changes nothing.
void undoobjload() {
    for (int i = 0; i < NPAGES; ++i) {
        if (!savedpage[i]) continue;
        MemPage* p = getpage(static_cast<uint16_t>(i * PAGESIZE));
        std::memcpy(p->data, savedpage[i].get(), PAGESIZE);
        // The page's other state bits are kept here, while loadbytes replaces them.
        p->state |= PAGE_USED | PAGE_DIRTY;
        savedpage[i].reset();
    }
}

// Commits the last load: its pages stay as written, and undoobjload can no longer restore them.
void keepobjload() {
    for (auto& page : savedpage) page.reset();
}

// Frees the group list, each marker together with its name, all 256 marker chains and the section
// names; called before a new file's sections are read and when a file is refused.
void freesections() {
    sectiongroups = static_cast<SectionGroup*>(freechain(sectiongroups, nullptr));
    while (markers) {
        std::free(markers->name);
        markers = static_cast<MarkerNode*>(freenode(markers, markers->next));
    }
    for (SectionMarker*& list : sectionmarkers) list = static_cast<SectionMarker*>(freechain(list, nullptr));
    sectionnames.clear();
}

// Removes all eight symbols that SectionTotals can define, whether or not this load defined them.
void dropsectionsymbols() {
    for (const char* name : {".text", ".tsize", ".data", ".dsize", ".bss", ".bsize", ".zpage", ".zsize"})
        undefsym(name);
}

// Copies bytes of the image into target memory a page at a time, keeping
// each page's old bytes first; false when the user stops the load.
static bool loadbytes(uint16_t address, const uint8_t* bytes, uint32_t size) {
    while (size) {
        int index = address / PAGESIZE;
        MemPage* p = getpage(address);
        // A page is saved only the first time a load touches it, so undoobjload restores the bytes
        // from before the whole load, not from before a later section.
        if (!savedpage[index]) {
            savedpage[index] = std::make_unique<uint8_t[]>(PAGESIZE);
            std::memcpy(savedpage[index].get(), p->data, PAGESIZE);
        }
        // The mask needs PAGESIZE to be a power of two; chunk runs to the page's end or to the end
        // of the data. For example, a copy starting 16 bytes before a page boundary writes those
        // 16 bytes first and then continues at the next page's first byte.
        uint32_t offset = address & (PAGESIZE - 1);
        uint32_t chunk = PAGESIZE - offset;
        if (chunk > size) chunk = size;
        // Tested after the save so that the page can still be undone; bytes of earlier chunks stay
        // written.
        if (LoadAbortFlag) return false;
        services().gaugestep(chunk);
        std::memcpy(p->data + offset, bytes, chunk);
        p->state = PAGE_USED | PAGE_DIRTY;
        bytes += chunk;
        size -= chunk;
        // The 16-bit cast wraps a section that runs past 0xFFFF round to address 0.
        address = static_cast<uint16_t>(address + chunk);
    }
    return true;
}

// Loads one section's data from the image: at most the 64 KB of the address
// space, wrapping at its end.
static bool loadsection(const char* name, uint32_t first, uint32_t fileoffset, uint32_t size) {
    // Only 0x10000 bytes are copied and recorded in segments, since more would overwrite the
    // section's own start after wrapping.
    if (size > 0x10000) size = 0x10000;
    // Recorded before the copy, so a stopped load still lists the section.
    segments.push_back({name, static_cast<uint16_t>(first), fileoffset, size});
    services().gaugeend();
    services().gaugestart(name, first, size);
    bool done = loadbytes(static_cast<uint16_t>(first), objimage.data() + fileoffset, size);
    services().gaugeend();
    return done;
}

static bool inimage(uint64_t offset, uint64_t size) {
    // Compared as a remainder so that offset plus size cannot overflow; callers pass 64-bit
    // products such as 24ull * n for the same reason.
    return offset <= objimage.size() && size <= objimage.size() - offset;
}

// Reads the whole file; false (reported) when it cannot be read or is too
// large to be a program.
static bool readimage(std::FILE* f) {
    // Reads from the start of the file whatever the handle's position.
    std::rewind(f);
    const FileRead read = read_whole(f, objimage);
    if (read == FileRead::ok) return true;
    if (read == FileRead::failed)
        dberror({msgtext(MSG_READERROR), " object file"});
    else
        dberror({msgtext(MSG_READERROR), " object file: ", file_read_message(read)});
    // Nothing of a failed read stays for debugsection or a later load.
    objimage.clear();
    return false;
}

// A refused file: the message has been given; nothing of it stays.
static int refuse() {
    // Target pages are restored first, then the debug entries, symbols, section symbols and
    // sections are freed. The 0 result lets a loader return it as its own.
    undoobjload();
    freedebug(1);
    dropsyms();
    dropsectionsymbols();
    freesections();
    byteorder = 0;
    LoadFailed = 1;
    return 0;
}

static int refuse(std::initializer_list<std::string_view> texts) {
    dberror(texts);
    return refuse();
}

// Section symbols and totals of one load.
struct SectionTotals {
    // Byte totals per kind over every section of that kind; the has flags record which kinds were
    // seen.
    uint32_t text = 0, data = 0, bss = 0, zpage = 0;
    bool hastext = false, hasdata = false, hasbss = false, haszpage = false;
    uint32_t textfirst = 0, datafirst = 0;

    void addtext(uint32_t first, uint32_t size) {
        // Only the first section of a kind defines its start symbol, and later ones add to its
        // size. For example, .text sections at 0x8000 (0x100 bytes) and 0x9000 (0x40 bytes) give
        // .text = 0x8000 and .tsize = 0x140.
        if (!hastext) defsym(".text", first), textfirst = first;
        hastext = true;
        text += size;
    }
    void adddata(uint32_t first, uint32_t size) {
        if (!hasdata) defsym(".data", first), datafirst = first;
        hasdata = true;
        data += size;
    }
    void addbss(uint32_t first, uint32_t size) {
        if (!hasbss) defsym(".bss", first);
        hasbss = true;
        bss += size;
    }
    void addzpage(uint32_t first, uint32_t size) {
        if (!haszpage) defsym(".zpage", first);
        haszpage = true;
        zpage += size;
    }
    // .tsize is defined even when there is no text section, as 0; the other sizes are defined only
    // for kinds that were seen.
    void definesizes() const {
        defsym(".tsize", text);
        if (hasdata) defsym(".dsize", data);
        if (hasbss) defsym(".bsize", bss);
        if (haszpage) defsym(".zsize", zpage);
    }
};

static void addgroup(uint8_t attributes, uint8_t index, const std::string& name, uint32_t first,
                     uint32_t second, uint32_t fileoffset, uint32_t size) {
    // Inserts after every group whose first is at most the new one's, so the list stays sorted and
    // groups with equal addresses keep load order.
    SectionGroup** link = &sectiongroups;
    while (*link && (*link)->first <= first) link = &(*link)->next;
    auto* g = static_cast<SectionGroup*>(newnode(sizeof(SectionGroup), *link));
    g->attributes = attributes;
    g->index = index;
    // At most 14 bytes of the name are copied.
    std::memcpy(g->name, name.data(), name.size() < 14 ? name.size() : 14);
    g->first = first;
    g->second = second;
    g->fileoffset = fileoffset;
    g->size = size;
    // The only caller passes a nonzero size; last is the group's final address, inclusive.
    g->last = first + size - 1;
    *link = g;
}

static void addmarker(uint32_t value, uint8_t count, const std::string& name, bool sorted) {
    // With sorted, the marker goes after every marker of equal or lower value; without it, the
    // marker goes at the head, so unsorted calls leave the markers in reverse order.
    MarkerNode** link = &markers;
    if (sorted)
        while (*link && (*link)->value <= value) link = &(*link)->next;
    auto* m = static_cast<MarkerNode*>(newnode(sizeof(MarkerNode), *link));
    m->value = value;
    m->count = count;
    m->name = newtext(name);
    *link = m;
}

// The debug records of the current format, sorted in and cleaned up. False
// (refused) when a record names no section or the records do not hold
// together; true also when the user stops the load.
static bool lddebug(const std::vector<objfile::DebugRecord>& records, const std::vector<uint32_t>& offsets) {
    // Entries of the previous load are cleared first, even when this file has no debug records.
    clearentries();
    if (records.empty()) return true;
    services().gaugestart("DEBUG SYMBOLS", 0, static_cast<uint32_t>(records.size()));
    srcinfo = 1;
    for (const objfile::DebugRecord& r : records) {
        // A stopped load keeps the entries inserted so far and skips cleanentries.
        if (LoadAbortFlag) {
            services().gaugeend();
            return true;
        }
        services().gaugestep(1);
        // Section numbers are 1-based and 0 means an absolute value, so a number equal to the
        // section count is still valid.
        if (r.section > offsets.size()) {
            services().gaugeend();
            refuse({msgtext(MSG_READERROR), " debug symbol: no section ", std::to_string(r.section)});
            return false;
        }
        // For example, value 0x10 in section 2, whose offset is 0x200, gives address 0x210.
        uint32_t addr = r.value + (r.section ? offsets[r.section - 1] : 0);
        DebugEntry* e = newentry(r.kind, addr, r.text.data(), r.text.size());
        parseentry(e);
        insertentry(e);
    }
    services().gaugeend();
    std::string message;
    // cleanentries fills message when the records do not hold together, and the load is then
    // refused with that text.
    if (!cleanentries(message)) {
        refuse({printable(message)});
        return false;
    }
    return true;
}

// The program's symbols: file markers and symbols, ordered by value.
static bool ldsymb(const std::vector<objfile::Symbol>& symbols, const std::vector<uint32_t>& offsets,
                   uint32_t size) {
    // Markers of an earlier load are freed even when this file has none.
    while (markers) {
        std::free(markers->name);
        markers = static_cast<MarkerNode*>(freenode(markers, markers->next));
    }
    // The gauge counts symbol bytes only when a total was given; each symbol adds 7 plus its
    // name's length.
    if (size) {
        services().gaugeend();
        services().gaugestart("STANDARD SYMBOLS", 0, size);
    }
    std::vector<SymDef> defs;
    defs.reserve(symbols.size());
    for (const objfile::Symbol& s : symbols) {
        // A stopped load keeps the symbols gathered so far, and they are still defined below.
        if (LoadAbortFlag) break;
        services().gaugestep(static_cast<uint32_t>(7 + s.name.size()));
        // Flags 0 marks a file marker, whose section field holds its count; the nameless placement
        // marker is skipped. Markers are added unsorted, so they end up in reverse symbol order.
        if (s.flags == 0) {
            if (!s.name.empty()) addmarker(s.value, s.section, s.name, false);
            continue;
        }
        if (s.section > offsets.size()) {
            services().gaugeend();
            refuse({msgtext(MSG_READERROR), " symbole: no section ", std::to_string(s.section), " for ", printable(s.name)});
            return false;
        }
        // Uses the same section offsets that the debug records use, from ldobj's section loop.
        uint32_t value = s.value + (s.section ? offsets[s.section - 1] : 0);
        // Symbols with flag bit 0 get type 5, the type that ldoldobj moves by base; the rest get
        // type 0.
        defs.push_back({s.name, value, s.section, static_cast<uint8_t>(s.flags & 1 ? 5 : 0)});
    }
    services().gaugeend();
    services().beginwait();
    services().leftstatus("Ordering Symbols");
    services().gaugestart("ORDERING SYMBOLS", 0, static_cast<uint32_t>(defs.size()));
    defsymbols(defs);
    services().gaugeend();
    services().leftstatus("");
    services().endwait();
    return true;
}

int ldobj(std::FILE* handle, int nocode, uint32_t base, uint32_t dataoffset) {
    freedebug(1);
    keepobjload();
    // The placement records are read with ldlong in this byte order; it is reset to 0 on success
    // and by refuse.
    byteorder = BO_LONG;
    if (!readimage(handle)) return refuse();
    objfile::Object obj;
    std::string why;
    if (!objfile::read(objimage, obj, why, false)) return refuse({msgtext(MSG_READERROR), " object file: ", printable(why)});

    // The placement marker: a first symbol with flags 0 and no name gives
    // the count and file offset of records that move sections.
    struct Placement {
        uint8_t index;
        uint32_t first, second;
    };
    std::vector<Placement> placements;
    // A placement marker is recognized only as the first symbol.
    bool placed = !obj.symbols.empty() && obj.symbols[0].flags == 0 && obj.symbols[0].name.empty();
    if (placed) {
        uint32_t at = obj.symbols[0].value, n = obj.symbols[0].section;
        // Each record is 24 bytes: byte 0 holds the 1-based section number, and the longs at 16
        // and 20 hold the new first and second addresses.
        if (!inimage(at, 24ull * n)) return refuse({msgtext(MSG_READERROR), " .init marker symbol"});
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* r = objimage.data() + at + 24 * i;
            placements.push_back({static_cast<uint8_t>(r[0] - 1), ldlong(r + 16), ldlong(r + 20)});
        }
    }

    // Cleared only once the file has parsed; refuse clears them again on any later failure.
    freesections();
    dropsyms();
    std::vector<uint32_t> offsets(obj.sections.size());
    SectionTotals totals;
    bool complete = true;
    // The walk stops after a section whose copy the user stopped.
    for (std::size_t i = 0; i < obj.sections.size() && complete; ++i) {
        const objfile::Section& s = obj.sections[i];
        uint32_t first = s.start, second = s.start2;
        // Without placement records, bit 0x80 of name_length makes second equal first, so this
        // section's offset comes only from base or dataoffset.
        if (!placed && (s.name_length & 0x80)) second = first;
        sectionnames.push_back(s.name);
        bool debug = s.name == ".debug";
        // The group keeps the address as given in the file; base and dataoffset are added below,
        // after the group is recorded.
        if (!debug && s.size) addgroup(s.attr, static_cast<uint8_t>(i), s.name, first, second, s.data_offset, s.size);
        if (debug) {
            debugsize = s.size;
        } else if (s.name == ".text") {
            first += base;
            totals.addtext(first, s.size);
        } else if (s.name == ".bsct") {
            totals.addzpage(first, s.size);
        } else if (s.name == ".data") {
            first += dataoffset;
            totals.adddata(first, s.size);
        } else if (s.name == ".bss") {
            totals.addbss(first, s.size);
        }
        // The amount added to section-relative symbol and debug values. For example, .text with
        // start and start2 both 0x1000 and base 0x200 gives first 0x1200 and offset 0x200, so a
        // symbol at 0x1010 lands at 0x1210.
        offsets[i] = first - second;
        // A section without file bytes contributes only its group, totals and offset.
        if (!s.data_offset) continue;
        if (!inimage(s.data_offset, s.size)) {
            return refuse({msgtext(MSG_READERROR), " section ", printable(s.name)});
        }
        // The debug section is never copied into target memory; its place is passed to
        // setdebugbase and kept for debugsection.
        if (debug) {
            setdebugbase(handle, s.data_offset, s.size);
            debugoffset = s.data_offset;
        } else if (s.size && !nocode) {
            // With nocode, nothing is written to target memory, but groups, symbols and totals are
            // still built.
            complete = loadsection(s.name.c_str(), first, s.data_offset, s.size);
        }
    }
    // Placement moves the group's range and the offset used for symbols and debug records; bytes
    // already copied stay where the section loop put them.
    for (const Placement& p : placements) {
        for (SectionGroup* g = sectiongroups; g; g = g->next) {
            if (g->index != p.index) continue;
            g->first = p.first;
            g->last = p.first + g->size - 1;
            offsets[p.index] = p.first - p.second;
        }
    }
    totals.definesizes();
    cmdprintf("    T: 0x%hl (%l)", totals.textfirst, totals.text);
    cmdprintf("  D: 0x%hl (%l)", totals.datafirst, totals.data);
    if (totals.haszpage) {
        // The zero-page start is not kept in the totals, so it is read back from its symbol.
        SymRec* z = rensym(".zpage");
        cmdprintf("  Z: 0x%hl (%l)", z ? z->value : 0, totals.zpage);
    }
    cmdprintf("\n");

    services().beginwait();
    bool ok = ldsymb(obj.symbols, offsets, obj.symbol_bytes);
    services().endwait();
    // ldsymb has already refused the file.
    if (!ok) return 0;
    // Debug records are read only when every section copy finished.
    if (complete && !lddebug(obj.debug, offsets)) return 0;
    byteorder = 0;
    // A stopped section copy leaves what was copied in memory but returns 0.
    return complete ? 1 : 0;
}

// The older object format, all fields most significant byte first.
int ldoldobj(std::FILE* handle, int nocode, uint32_t base, uint32_t dataoffset) {
    freedebug(1);
    keepobjload();
    if (!readimage(handle)) return refuse();
    const std::vector<uint8_t>& b = objimage;
    // Variant 0 has a 16-byte header without debug fields; the other variants add a debug count, a
    // debug field and the records' offset.
    bool short0 = oldvariant == 0;
    uint32_t headsize = short0 ? 16 : 28, sectionsat = short0 ? 16 : 26;
    if (b.size() < headsize) return refuse({msgtext(MSG_READERROR), " object file: short header"});
    // Set only after the header size has been checked; refuse resets it.
    byteorder = BO_LONG;
    uint8_t symformat = b[1];
    uint16_t nsections = ldword(&b[4]);
    uint32_t symoffset, symsize, debugcount = 0, debugfield = 0, debugat = 0;
    if (short0) {
        symoffset = ldlong(&b[8]);
        symsize = ldlong(&b[12]);
    } else {
        debugcount = ldword(&b[8]);
        debugfield = ldlong(&b[10]);
        debugat = ldlong(&b[14]);
        symoffset = ldlong(&b[18]);
        symsize = ldlong(&b[22]);
    }
    // Each section record is 40 bytes; the whole table and the symbol area must lie inside the
    // file before anything of the previous load is freed.
    if (!inimage(sectionsat, 40ull * nsections))
        return refuse({msgtext(MSG_READERROR), " object file: short section record"});
    if (!inimage(symoffset, symsize)) return refuse({msgtext(MSG_READERROR), " symbole"});

    freesections();
    dropsyms();
    std::vector<uint32_t> offsets(nsections);
    SectionTotals totals;
    bool complete = true;
    for (uint32_t i = 0; i < nsections && complete; ++i) {
        const uint8_t* r = &b[sectionsat + 40 * i];
        uint8_t attributes = r[1];
        // The name field is cut at its first zero byte.
        std::string name(reinterpret_cast<const char*>(r + 2), 15);
        name.resize(std::strlen(name.c_str()));
        // Attributes sit at byte 1 and the name from byte 2; first, second, file offset and size
        // follow as longs from byte 16.
        uint32_t first = ldlong(r + 16), second = ldlong(r + 20), fileoffset = ldlong(r + 24), size = ldlong(r + 28);
        sectionnames.push_back(name);
        bool debug = name == "debug";
        if (debug) {
            debugsize = size;
        } else if (name == "text" || (attributes & 7) == 5) {
            first += base;
            totals.addtext(first, size);
        } else if (name == "data" || attributes == 6) {
            first += dataoffset;
            totals.adddata(first, size);
        } else if (name == "bss" || attributes == 0x0E) {
            totals.addbss(first, size);
        } else if (name == "zpage") {
            totals.addzpage(first, size);
        }
        // Used only by the debug records below; symbol values are moved by base or dataoffset
        // according to their type.
        offsets[i] = first - second;
        if (!fileoffset) continue;
        if (!inimage(fileoffset, size)) return refuse({msgtext(MSG_READERROR), " section ", printable(name)});
        if (debug) {
            setdebugbase(handle, fileoffset, size);
            debugoffset = fileoffset;
        } else if (size && !nocode) {
            complete = loadsection(name.c_str(), first, fileoffset, size);
        }
    }
    totals.definesizes();
    byteorder = 0;

    // Symbols: a value, a type and either a section byte, a length and the
    // name, or a name field of fixed width.
    services().gaugeend();
    services().gaugestart("SYMBOLS", 0, symsize);
    while (markers) {
        std::free(markers->name);
        markers = static_cast<MarkerNode*>(freenode(markers, markers->next));
    }
    std::vector<SymDef> defs;
    // Nonzero low three bits of symformat give fixed-width names of twice that value plus one
    // bytes: format 3 gives 7-byte names in 10-byte records.
    uint32_t fixedname = (symformat & 7) ? 2u * (symformat & 7) + 1 : 0;
    for (uint32_t at = symoffset, end = symoffset + symsize; at < end && !LoadAbortFlag;) {
        // Fixed records hold a value, a type and the name; the others hold a value, a type, a
        // section, a length and then the name.
        uint32_t head = fixedname ? 3 + fixedname : 5;
        // A record cut off by the end of the symbol area refuses the file.
        if (end - at < head) return refuse({msgtext(MSG_READERROR), " symbole"});
        uint16_t value = ldword(&b[at]);
        uint8_t type = b[at + 2];
        uint8_t section = 0;
        std::string name;
        if (fixedname) {
            name.assign(reinterpret_cast<const char*>(&b[at + 3]), fixedname);
            name.resize(std::strlen(name.c_str()));
        } else {
            section = b[at + 3];
            uint8_t length = b[at + 4];
            if (end - at - head < length) return refuse({msgtext(MSG_READERROR), " symbole"});
            name.assign(reinterpret_cast<const char*>(&b[at + 5]), length);
            head += length;
        }
        at += head;
        services().gaugestep(head);
        uint32_t v = value;
        // Types 0 and 1 are skipped once their record has been passed; type 5 is moved by base and
        // type 6 by dataoffset.
        switch (type & 7) {
        case 0:
        case 1: continue;
        case 5: v += base; break;
        case 6: v += dataoffset; break;
        default: break;
        }
        // A name starting with a tab is a file marker: the tab is dropped and the marker is
        // inserted in value order.
        if (!name.empty() && name[0] == '\t') addmarker(v, 0, name.substr(1), true);
        else defs.push_back({name, v, section, type});
    }
    services().gaugeend();
    services().leftstatus(" Ordering Symbols");
    defsymbols(defs);
    services().leftstatus("");
    // Variant 0 has no debug records, and a stopped section copy skips them too.
    if (short0 || !complete) return complete ? 1 : 0;

    // Debug records: a 16-bit value, the kind, flags, a section byte in
    // variant 2, the text.
    clearentries();
    // Previous entries are cleared even when there are no records.
    if (debugcount) {
        services().gaugestart("DEBUG SYMBOLS", 0, debugcount);
        srcinfo = 1;
    }
    bool withsection = oldvariant == 2;
    uint32_t at = debugat;
    for (uint32_t i = 0; i < debugcount && !LoadAbortFlag; ++i) {
        // The head holds a 16-bit value, the kind, a flags byte, the section in variant 2, and the
        // text length as its last byte.
        uint32_t head = withsection ? 6 : 5;
        if (!inimage(at, head)) {
            services().gaugeend();
            return refuse({msgtext(MSG_READERROR), " debug symbol"});
        }
        // The value is read most significant byte first, and the byte order is then reset for the
        // entry calls.
        byteorder = BO_LONG;
        uint32_t addr = ldword(&b[at]);
        byteorder = 0;
        uint8_t kind = b[at + 2];
        uint8_t section = withsection ? b[at + 4] : 0;
        uint8_t length = b[at + head - 1];
        if (!inimage(at + head, length)) {
            services().gaugeend();
            return refuse({msgtext(MSG_READERROR), " debug symbol"});
        }
        // Kinds with bit 0x80, 0x40 or 0x02 keep their value; other entries in a numbered section
        // are moved by its offset.
        if (withsection && section && !(kind & (0x80 | 0x40 | 0x02))) {
            if (section > offsets.size()) {
                services().gaugeend();
                return refuse({msgtext(MSG_READERROR), " debug symbol: no section ", std::to_string(section)});
            }
            addr += offsets[section - 1];
        }
        DebugEntry* e = newentry(kind, addr, reinterpret_cast<const char*>(&b[at + head]), length);
        at += head + length;
        services().gaugestep(1);
        parseoldentry(e);
        // A debug field of 0x10000 or more is passed as a flag to insertoldentry.
        insertoldentry(e, debugfield >= 0x10000);
    }
    services().gaugeend();
    // A stopped load keeps its partial entries without cleaning them and still returns 1.
    if (!LoadAbortFlag) cleanoldentries();
    return 1;
}

}  // namespace vy
