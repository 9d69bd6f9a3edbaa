#include "debugger/target/watch.h"

#include <cstring>

#include "debugger/target/services.h"

namespace vy {

WatchIndex watch;
bool watchall;

// Sets the bits of the addresses low..high (inclusive; none when low > high).
static void mark(uint64_t* bits, uint32_t low, uint32_t high) {
    for (uint32_t a = low; a <= high && a < 65536;) {
        if ((a & 63) == 0 && high - a >= 63) {
            bits[a >> 6] = ~uint64_t{0};
            a += 64;
        } else {
            bits[a >> 6] |= uint64_t{1} << (a & 63);
            ++a;
        }
    }
}

static void indexmemevents() {
    std::memset(watch.memread, 0, sizeof watch.memread);
    std::memset(watch.memwrite, 0, sizeof watch.memwrite);
    std::memset(watch.memexec, 0, sizeof watch.memexec);
    for (const MemEvent* e = memevents; e; e = e->next) {
        uint32_t low = e->low, high = e->high;
        if (e->flags & MEV_DELETED) {
            // Waits for the purge at the end of the next check: let every
            // check reach it.
            low = 0;
            high = 0xFFFF;
            mark(watch.memread, low, high);
            mark(watch.memwrite, low, high);
            mark(watch.memexec, low, high);
            continue;
        }
        if (e->flags & MEV_ANY) {
            low = 0;
            high = 0xFFFF;
        }
        if (e->flags & MEV_READ) mark(watch.memread, low, high);
        if (e->flags & MEV_WRITE) mark(watch.memwrite, low, high);
        if (e->flags & (MEV_READ | MEV_ANY)) mark(watch.memexec, low, high);
    }
}

// The addresses where an access that a data event matches may start: an
// access matches when it overlaps the variable, so the longest access
// starts up to its length less one below the variable. False when the
// event covers no address.
static bool datarange(const EventRecord* e, uint32_t& low, uint32_t& high) {
    if (e->cls != 'D' || !e->var) return false;
    ByteSpan var = bytespan(e->var->address, e->var->size);
    if (var.empty()) return false;
    low = var.low >= LONGESTACCESS - 1 ? var.low - (LONGESTACCESS - 1) : 0;
    high = var.end - 1 > 0xFFFFu ? 0xFFFFu : var.end - 1;
    return true;
}

// How many data events of the list cover each address, by access, so that
// one event comes or goes without a walk of the list.
static uint16_t datareaders[65536], datawriters[65536];

static void count(uint16_t* counts, uint64_t* bits, uint32_t low, uint32_t high, int delta) {
    for (uint32_t a = low; a <= high; ++a) {
        uint16_t n = counts[a] = static_cast<uint16_t>(counts[a] + delta);
        if (watchall) continue;
        uint64_t bit = uint64_t{1} << (a & 63);
        if (n) bits[a >> 6] |= bit;
        else bits[a >> 6] &= ~bit;
    }
}

static void countdata(const EventRecord* e, int delta) {
    uint32_t low, high;
    if (!datarange(e, low, high)) return;
    if (e->access == 'A' || e->access == 'R') count(datareaders, watch.dataread, low, high, delta);
    if (e->access == 'A' || e->access == 'W') count(datawriters, watch.datawrite, low, high, delta);
}

static void indexdataevents() {
    std::memset(datareaders, 0, sizeof datareaders);
    std::memset(datawriters, 0, sizeof datawriters);
    if (!watchall) {
        std::memset(watch.dataread, 0, sizeof watch.dataread);
        std::memset(watch.datawrite, 0, sizeof watch.datawrite);
    }
    for (const EventRecord* e = eventlist; e; e = e->next) countdata(e, 1);
}

void reindexevents() {
    if (watchall) {
        std::memset(&watch, 0xFF, sizeof watch);
        indexdataevents();
        return;
    }
    indexmemevents();
    indexdataevents();
}

void watchdataevent(const EventRecord* event, bool in) { countdata(event, in ? 1 : -1); }

}  // namespace vy
