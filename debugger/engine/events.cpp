#include "debugger/engine/events.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "debugger/engine/alarms.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/event_items.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/location.h"
#include "debugger/engine/numtext.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/statements.h"
#include "debugger/engine/typecode.h"
#include "debugger/engine/variables.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/output.h"
#include "debugger/target/registers.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "debugger/target/watch.h"

namespace vy {

Event* events;
static uint16_t lastnumber;
uint64_t codeeventbits[65536 / 64];

// What keeps the work of each command independent of how many events there
// are: the events by number, the numbers free below the highest, the code
// events by their place, the count of active code events at each address
// (whose bits the run loop tests) and the count of internal events.
static std::vector<Event*> bynumber(1);          // index 0 unused
static std::set<int> freenumbers;                // below bynumber.size()
static std::unordered_map<std::string, Event*> placed;
static uint16_t codecount[65536];
static int internalcount;

// The interrupts that events' actions raised, one record for each arrival
// at which an action raised some: the place where the run stood (its PC,
// and its stack pointer, which the rti of an interrupt taken there comes
// back with), the events whose actions raised them, the bits of .irq not
// yet taken there, and how many taken there have not yet returned. Each
// return there is no new arrival for those events: the instruction was
// arrived at once, and triggering again would raise the interrupts again,
// for ever. Interrupts taken inside one another (a handler that enables
// them) or one after the other (one action raising two) each keep the
// record until the last of them has returned.
struct RaisedAt {
    uint16_t pc = 0;
    uint16_t sp = 0;
    std::vector<uint32_t> made;   // Event::made of each
    uint32_t waiting = 0;
    uint32_t open = 0;
};
static std::vector<RaisedAt> raised;
// Places kept at most: older ones are dropped (a handler that never
// returns must not make every later step slower).
constexpr std::size_t MAXRAISED = 32;
// The events that the arrival of the last step does not trigger (their
// Event::made).
static std::vector<uint32_t> notagain;
bool stepswatched;

// The address a code event triggers at ('a', 's', 'l'), or -1.
static int32_t codeaddress(const Event* e) {
    if (e->cls != 'C') return -1;
    if (e->kind == 'a' || e->kind == 's') return e->address;
    if (e->kind == 'l') return e->expr->address;
    return -1;
}

// Counts an active code event in or out of its address's bit.
static void markcode(const Event* e, bool in) {
    int32_t at = codeaddress(e);
    if (at < 0 || !e->active) return;
    uint16_t& n = codecount[at];
    n = static_cast<uint16_t>(in ? n + 1 : n - 1);
    uint64_t bit = uint64_t{1} << (at & 63);
    if (n) codeeventbits[at >> 6] |= bit;
    else codeeventbits[at >> 6] &= ~bit;
}

// The place of a code event as the makers find it again: its kind and
// address, expression text or source range.
static std::string placekey(char kind, uint32_t address) {
    return {kind, static_cast<char>(address >> 8), static_cast<char>(address)};
}

static std::string placekey(const char* text) { return std::string("d") + text; }

static std::string placekey(const FileRec* file, const FuncRec* func, uint32_t first, uint32_t last) {
    std::string key = "t";
    auto add = [&](const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); };
    add(&file, sizeof file);
    add(&func, sizeof func);
    add(&first, sizeof first);
    add(&last, sizeof last);
    return key;
}

static std::string placekey(const Event* e) {
    switch (e->kind) {
    case 'a': case 's': return placekey(e->kind, e->address);
    case 'l': return placekey('l', e->expr->address);
    case 'd': return placekey(e->expr->text);
    default: return placekey(e->file, e->func, e->first, e->last);
    }
}

// The code event at a place, or null.
static Event* atplace(const std::string& key) {
    auto at = placed.find(key);
    return at == placed.end() ? nullptr : at->second;
}

// ---------------------------------------------------------------------------
// The target model's view of the data events: the memory-access recorder
// walks `eventlist` where the watch index says an access can match, and
// leaves the event an access matched in `datahit`. Everything the engine
// does with either is in this section.

// The recorder's list holds the active data events in number order; these
// are their numbers.
static std::set<int> published;

// Links a data event into the recorder's list when it is listed and active,
// and out of it otherwise.
static void publish(Event* e) {
    if (e->cls != 'D') return;
    bool in = e->active && !e->gone;
    auto at = published.find(e->number);
    if (in == (at != published.end())) return;
    if (in) at = published.insert(e->number).first;
    // The link to it is in the data event before it, which is listed.
    EventRecord** link = &eventlist;
    if (at != published.begin()) link = &bynumber[static_cast<std::size_t>(*std::prev(at))]->seen.next;
    if (in) {
        e->seen.next = *link;
        *link = &e->seen;
    } else {
        *link = e->seen.next;
        published.erase(at);
    }
    watchdataevent(&e->seen, in);
}

// The data event that the last recorded access matched, or null.
static Event* pendinghit() {
    if (!datahit) return nullptr;
    for (Event* e = events; e; e = e->next)
        if (&e->seen == datahit) return e;
    return nullptr;
}

static void clearhit() { datahit = nullptr; }

// ---------------------------------------------------------------------------
// Records

// An event deleted while the check runs (by an action, its own or
// another's, or by a load) is unlinked at once but freed only when the
// check is done with it: at the next check, or after a command outside a
// run.
static int checking;
static std::vector<Event*> graveyard;

static void destroy(Event* e) {
    xfree(e->expr);
    delete e;
}

static void purge() {
    if (checking) return;
    for (Event* e : graveyard) destroy(e);
    graveyard.clear();
}

// Unlinks one event and frees it (or leaves it for the end of the check).
static void freeevent(Event* e) {
    e->gone = true;
    publish(e);
    (e->prev ? e->prev->next : events) = e->next;
    if (e->next) e->next->prev = e->prev;
    bynumber[static_cast<std::size_t>(e->number)] = nullptr;
    if (static_cast<std::size_t>(e->number) + 1 == bynumber.size()) {
        bynumber.pop_back();
        while (!freenumbers.empty() && *freenumbers.rbegin() + 1 == static_cast<int>(bynumber.size())) {
            freenumbers.erase(std::prev(freenumbers.end()));
            bynumber.pop_back();
        }
    } else {
        freenumbers.insert(e->number);
    }
    if (e->cls == 'C') {
        auto at = placed.find(placekey(e));
        if (at != placed.end() && at->second == e) placed.erase(at);
    }
    markcode(e, false);
    if (!e->user) --internalcount;
    if (datahit == &e->seen) clearhit();
    UpdateEventMarks(e);
    if (checking) graveyard.push_back(e);
    else destroy(e);
}

// Every event made counts here (Event::made). The internal events that
// rmintevents deletes are those made after `internalfloor`: all of them,
// except while an event's action runs, whose commands delete only those
// they made; the run that the action interrupted keeps its own.
static uint32_t eventsmade, internalfloor;

// Event numbers go up to this one.
constexpr int MAXEVENTNUMBER = 32767;

// A new event in its place in the list: the smallest number not in use;
// null after reporting that every number is.
static Event* newevent(char cls, char kind, const EventMaking& m, std::string action) {
    int number;
    if (!freenumbers.empty()) {
        number = *freenumbers.begin();
        freenumbers.erase(freenumbers.begin());
    } else if (bynumber.size() <= MAXEVENTNUMBER) {
        number = static_cast<int>(bynumber.size());
        bynumber.push_back(nullptr);
    } else {
        dberror({"too many events", "\n"});
        return nullptr;
    }
    auto* e = new Event{};
    // Every smaller number is in use: the event before it is number - 1.
    Event* before = number > 1 ? bynumber[static_cast<std::size_t>(number - 1)] : nullptr;
    Event** link = before ? &before->next : &events;
    e->next = *link;
    e->prev = before;
    if (e->next) e->next->prev = e;
    *link = e;
    bynumber[static_cast<std::size_t>(number)] = e;
    e->cls = cls;
    e->kind = kind;
    e->number = static_cast<int16_t>(number);
    e->count = e->left = m.count ? m.count : 1;
    e->watch = m.watch ? 1 : 0;
    e->active = m.suspended ? 0 : 1;
    e->user = m.user ? 1 : 0;
    if (!e->user) ++internalcount;
    e->action = std::move(action);
    e->made = ++eventsmade;
    lastnumber = static_cast<uint16_t>(number);
    return e;
}

// A made event, its place known: a user event shows itself and its marks.
static void announce(Event* e) {
    if (e->cls == 'C') placed[placekey(e)] = e;
    markcode(e, true);
    if (!e->user) return;
    dbputs({"(", std::to_string(e->number), ")  ", eventdesc(e)});
    UpdateEventMarks(e);
}

// The optional {...} action after a location.
struct Action {
    std::string text;
    bool given = false;
};

static const char* readblock(const char* after, Action& a) {
    const char* p = skipblanks(after);
    if (*p == '{') a.given = readaction(p, a.text);
    return p;
}

// Switches an event on or off, where the run looks for it too.
static void setactive(Event* e, uint32_t on) {
    markcode(e, false);
    e->active = on;
    markcode(e, true);
    publish(e);
}

// An event made again: a count or an action given replaces the old one,
// and one made suspended is suspended.
static void update(Event* e, const EventMaking& m, Action& a) {
    if (m.count) e->count = e->left = m.count;
    if (a.given) e->action = std::move(a.text);
    if (m.suspended) setactive(e, 0);
    if (m.user) dbputs({eventdesc(e)});
    UpdateEventMarks(e);
}

// ---------------------------------------------------------------------------
// Texts

static const char* accesstext(char kind) {
    switch (kind) {
    case 'W': return " (write) ";
    case 'R': return " (read) ";
    default: return " (access) ";
    }
}

static std::string linerange(const Event* e) {
    if (!e->first) return ":anyline";
    std::string text = ":" + std::to_string(e->first);
    if (e->last != e->first) text += ":" + std::to_string(e->last);
    return text;
}

std::string kindpart(const Event* e) {
    if (e->cls == 'D') return " " + e->name + accesstext(e->kind);
    switch (e->kind) {
    case 'a': return " at absolute address: " + hexaddr(e->address);
    case 's': return " at: " + e->name + " (" + uhexstr(e->address) + ")";
    case 'l': return " " + std::string(e->expr->text) + " (" + uhexstr(e->expr->address) + ")";
    case 't': {
        std::string text = " " + std::string(e->file ? e->file->name : "");
        if (e->func) text += " " + std::string(e->func->name) + "()";
        return text + linerange(e);
    }
    case 'd': return std::string(e->expr->text) + " ";
    default: return "";
    }
}

std::string countpart(const Event* e) {
    if (e->cls == 'D') return " ";
    return " (count = " + std::to_string(e->count) + ", left = " + std::to_string(e->left) + ") ";
}

std::string eventdesc(const Event* e) {
    std::string text = kindpart(e);
    if (!e->action.empty()) text += "  {" + e->action + "} ";
    text += e->user ? "(user)" : "(internal)";
    text += countpart(e);
    text += e->active ? "(on)\n" : "(off)\n";
    return text;
}

void listevents() {
    if (!events) {
        dbputs({msgtext(MSG_NOEVENTS), "\n"});
        return;
    }
    for (Event* e = events; e; e = e->next)
        dbputs({"(", std::to_string(e->number), ")   ", eventdesc(e)});
}

// The location of an event as the break and watch commands read it.
static std::string locationtext(const Event* e) {
    if (e->cls == 'D') return e->name;
    switch (e->kind) {
    case 'a': return "@" + std::string(uhexstr(e->address));
    case 's': return e->name;
    case 't': {
        std::string text = e->func ? std::string(e->func->name) + "()" : std::string(e->file ? e->file->name : "");
        if (!e->first) return text + ":";
        return text + linerange(e);
    }
    default: return e->expr->text;
    }
}

std::vector<std::string> eventlines() {
    std::vector<std::string> lines;
    for (Event* e = events; e; e = e->next) {
        if (!e->user) continue;
        std::string line = e->cls == 'D' ? "d" : "";
        line += e->watch ? "watch" : "break";
        if (e->cls == 'D' && e->kind != 'A') line += e->kind == 'W' ? " /T:w" : " /T:r";
        if (e->count > 1) line += " /C:" + std::to_string(e->count);
        if (!e->active) line += " /S";
        line += " " + locationtext(e);
        if (!e->action.empty()) line += " {" + e->action + "}";
        lines.push_back(line + "\n");
    }
    return lines;
}

void writeevents(std::FILE* file) {
    for (const std::string& line : eventlines()) std::fputs(line.c_str(), file);
}

// ---------------------------------------------------------------------------
// Makers

const char* addabsevt(const char* after, uint16_t address, const EventMaking& m) {
    Action a;
    const char* p = readblock(after, a);
    if (Event* e = atplace(placekey('a', address))) {
        update(e, m, a);
        return p;
    }
    Event* e = newevent('C', 'a', m, std::move(a.text));
    if (!e) return nullptr;
    e->address = address;
    announce(e);
    return p;
}

const char* addsymevt(const char* after, const char* symbol, const EventMaking& m) {
    SymRec* s = rensym(symbol);
    if (!s) {
        dberror({msgtext(MSG_SYMBOLNOTFOUND), ": ", symbol, "\n"});
        return nullptr;
    }
    auto address = static_cast<uint16_t>(s->value);
    Action a;
    const char* p = readblock(after, a);
    if (Event* e = atplace(placekey('s', address))) {
        update(e, m, a);
        return p;
    }
    Event* e = newevent('C', 's', m, std::move(a.text));
    if (!e) return nullptr;
    e->address = address;
    e->name = symbol;
    announce(e);
    return p;
}

const char* addlabevt(const char* after, ResultRecord* label, const EventMaking& m) {
    Action a;
    const char* p = readblock(after, a);
    if (Event* e = atplace(placekey('l', label->address))) {
        xfree(label);
        update(e, m, a);
        return p;
    }
    Event* e = newevent('C', 'l', m, std::move(a.text));
    if (!e) {
        xfree(label);
        return nullptr;
    }
    e->expr = label;
    announce(e);
    return p;
}

// A value event on a register, the cycle counter, a debugger variable or
// a variable held in a register compares the value of the expression; any
// other the bytes of the object in target memory.
static bool byvalue(const ResultRecord* r) {
    return r->storage == ST_REGISTER || r->storage == ST_CYCLES || r->storage == ST_DEBUGVAR || registerheld(r->storage);
}

static std::vector<uint8_t> currentbytes(const ResultRecord* r) {
    std::vector<uint8_t> bytes;
    if (byvalue(r)) {
        const char* p = r->text;
        int error = 0;
        ResultRecord* now = xexpr(&p, &error, 1);
        const auto* v = reinterpret_cast<const uint8_t*>(&now->value);
        std::size_t n = isfloating(now->type) ? sizeof now->value.real : sizeof now->value.integer;
        bytes.assign(v, v + n);
        xfree(now);
        return bytes;
    }
    bytes.resize(r->size);
    for (uint32_t i = 0; i < r->size; ++i) bytes[i] = rdbyte(static_cast<uint16_t>(r->address + i));
    return bytes;
}

const char* addexpevt(const char* after, ResultRecord* expression, const EventMaking& m) {
    Action a;
    const char* p = readblock(after, a);
    if (Event* e = atplace(placekey(expression->text))) {
        xfree(expression);
        update(e, m, a);
        return p;
    }
    Event* e = newevent('C', 'd', m, std::move(a.text));
    if (!e) {
        xfree(expression);
        return nullptr;
    }
    e->expr = expression;
    e->snapshot = currentbytes(expression);
    announce(e);
    return p;
}

// Whether a debug entry lies in a file: through its function, or by its
// text for a file made of line entries alone.
static bool entryinfile(const DebugEntry* e, const FileRec* file) {
    if (e->func) return e->func->file == file;
    return std::strcmp(e->text(), file->name) == 0;
}

// The first line of a range, or a line inside it, carries code: a function
// start, a line or a function exit.
static bool hascode(const FileRec* file, uint32_t first, uint32_t last) {
    for (DebugEntry* e = debuglist; e; e = e->next) {
        if (!(e->kind & (DBG_FUNCSTART | DBG_LINE | DBG_EXIT))) continue;
        if (e->line >= first && e->line <= last && entryinfile(e, file)) return true;
    }
    return false;
}

// A function of the file (or of any file), or null.
static FuncRec* functionin(const FileRec* file, const char* name) {
    if (!file) return findfunc(name);
    for (FuncRec* fn = file->funcs; fn && fn->next; fn = fn->next)
        if (std::strcmp(fn->name, name) == 0) return fn;
    return nullptr;
}

// A source range from a location in line form: false after reporting why
// there is none. `missing` is the report when no file can be found.
struct SourceRange {
    FileRec* file = nullptr;
    FuncRec* func = nullptr;
    uint32_t first = 0, last = 0;
};

static bool sourcerange(const LocationSpec& where, FrameNode* frame, bool whole, const char* missing,
                        SourceRange& range) {
    if (where.file) {
        range.file = findfile(where.file);
        if (!range.file) {
            dberror({where.file, ": ", msgtext(MSG_FILENOTFOUND), "\n"});
            return false;
        }
    }
    if (where.function) {
        range.func = functionin(range.file, where.function);
        if (!range.func) {
            dberror({where.function, "(): ", msgtext(MSG_NOFUNCTION), "\n"});
            return false;
        }
        if (!range.file) range.file = range.func->file;
    }
    if (!range.file) {
        if (!frame || !frame->func || !frame->func->file) {
            dberror({missing, "\n"});
            return false;
        }
        range.file = frame->func->file;
    }
    range.first = where.number;
    range.last = where.endline ? where.endline : where.number;
    if (range.last < range.first) std::swap(range.first, range.last);
    if (!range.first) {
        if (range.func) {
            range.first = range.func->firstline;
            range.last = whole ? range.func->lastline : range.first;
        }
        return true;
    }
    if (range.func && (range.first < range.func->firstline || range.last > range.func->lastline)) {
        dberror({range.func->name, "():", std::to_string(range.first), ": ", msgtext(MSG_NOLINE), "\n"});
        return false;
    }
    return true;
}

const char* addlinevt(const char* after, const LocationSpec& where, FrameNode* frame, const EventMaking& m) {
    SourceRange r;
    if (!sourcerange(where, frame, m.wholefunction, "Missing File/function specification for ", r)) return nullptr;
    if (r.first && !hascode(r.file, r.first, r.last)) {
        dberror({r.file->name, ":", std::to_string(r.first), ": ", msgtext(MSG_NOCODE), "\n"});
        return nullptr;
    }
    Action a;
    const char* p = readblock(after, a);
    if (Event* e = atplace(placekey(r.file, r.func, r.first, r.last))) {
        update(e, m, a);
        return p;
    }
    Event* e = newevent('C', 't', m, std::move(a.text));
    if (!e) return nullptr;
    e->file = r.file;
    e->func = r.func;
    e->first = r.first;
    e->last = r.last;
    announce(e);
    return p;
}

const char* adddataevt(const char* after, const LocationSpec& where, const char* written, char access,
                       const EventMaking& m) {
    uint16_t address = 0;
    uint32_t size = 0;
    if (!datavariable(where.file, where.function, where.name, address, size)) {
        refusedataitem(written);
        return nullptr;
    }
    Action a;
    const char* p = readblock(after, a);
    // A data event stops or reports at every access: a count or an action
    // given to it is not kept, and the user is told.
    bool counted = m.count > 1, acted = !a.text.empty();
    if (counted || acted)
        dberror({counted && acted ? "Count and action" : counted ? "Count" : "Action", " not used by DATA Event: ",
                 written, "\n"});
    EventMaking made = m;
    made.user = 1;   // data events are always the user's
    made.count = 1;
    Event* e = newevent('D', access, made, std::string());
    if (!e) return nullptr;
    e->name = written;
    e->place = EventVar{address, size};
    e->seen = EventRecord{nullptr, 'D', access, &e->place};
    publish(e);
    announce(e);
    return p;
}

// ---------------------------------------------------------------------------
// Finding and deleting

Event* evtataddr(uint16_t address) { return atplace(placekey('a', address)); }
Event* evtatsym(uint16_t address) { return atplace(placekey('s', address)); }

// A source range event covers a position: the line lies in its range (when
// it has one), and file and function are the same where both are known.
static bool covers(const Event* e, uint32_t line, const FileRec* file, const FuncRec* func) {
    if (e->first && line && (line < e->first || line > e->last)) return false;
    if (e->file && file && e->file != file) return false;
    if (e->func && func && e->func != func) return false;
    return true;
}

Event* evtatline(uint32_t line, const FileRec* file, const FuncRec* func) {
    for (Event* e = events; e; e = e->next)
        if (e->cls == 'C' && e->kind == 't' && covers(e, line, file, func)) return e;
    return nullptr;
}

// Deletes every event that `doomed` picks; whether there was one.
template <class Pick>
static bool rmwhere(Pick doomed) {
    bool any = false;
    for (Event* e = events; e;) {
        Event* next = e->next;
        if (doomed(e)) {
            freeevent(e);
            any = true;
        }
        e = next;
    }
    return any;
}

// The one code event of a place.
static bool rmplaced(const std::string& key) {
    Event* e = atplace(key);
    if (e) freeevent(e);
    return e != nullptr;
}

bool rmabsevts(uint16_t address) { return rmplaced(placekey('a', address)); }

bool rmexpevts(const char* text) { return rmplaced(placekey(text)); }

bool rmlabevts(uint16_t address) { return rmplaced(placekey('l', address)); }

bool rmsymevts(const char* name) {
    return rmwhere([&](Event* e) { return e->cls == 'C' && e->kind == 's' && e->name == name; });
}

int rmlinevts(const LocationSpec& where, FrameNode* frame) {
    SourceRange r;
    if (!sourcerange(where, frame, false, "Missing File/function specification for Event ", r)) return -1;
    uint32_t line = where.number;
    return rmwhere([&](Event* e) { return e->cls == 'C' && e->kind == 't' && covers(e, line, r.file, r.func); });
}

void rmintevents() {
    if (internalcount) rmwhere([](Event* e) { return !e->user && e->made > internalfloor; });
    if (!runflags.runnesting) purge();
}

// The event of a number, or null.
static Event* numbered(int number) {
    if (number <= 0 || static_cast<std::size_t>(number) >= bynumber.size()) return nullptr;
    return bynumber[static_cast<std::size_t>(number)];
}

void activevent(char letter, int number) {
    uint32_t on = letter == 'a' || letter == 'A';
    auto set = [&](Event* e) {
        setactive(e, on);
        UpdateEventMarks(e);
    };
    if (number == -1) {
        for (Event* e = events; e; e = e->next)
            if (e->user) set(e);
    } else if (Event* e = numbered(number)) {
        set(e);
    } else {
        dberror({msgtext(MSG_NOBREAKPOINT), "\n"});
    }
}

void clearevents() {
    raised.clear();
    notagain.clear();
    stepswatched = false;
    while (events) freeevent(events);
    clearhit();
    purge();
    lastnumber = 0;
}

// ---------------------------------------------------------------------------
// The per-step check

// The source line a step reached, as the record that holds it: the context
// itself when it is a line or function-start record; else the line (or
// function-start) record at its address, since the numbers of the other
// records are no source line (a set-up record holds frame sizes, a call
// record none; the return from a call lands on such a record); null when
// the step reached no line.
static const DebugEntry* steppedline(const DebugEntry* context) {
    if (context->kind == DBG_LINE || context->kind == DBG_FUNCSTART) return context;
    const DebugEntry* at = reckind(context, DBG_LINE);
    return at ? at : reckind(context, DBG_FUNCSTART);
}

// Whether an event's place is reached: its address at the PC, a value that
// changed (at line steps only; the snapshot follows the value), or a source
// range that holds the line reached.
static bool reached(Event* e, uint16_t pc, DebugEntry* context, FrameNode* frame, bool moved) {
    switch (e->kind) {
    case 'a': case 's': return moved && e->address == pc;
    case 'l': return moved && e->expr->address == pc;
    case 'd': {
        if (!context) return false;
        std::vector<uint8_t> now = currentbytes(e->expr);
        if (now == e->snapshot) return false;
        e->snapshot = std::move(now);
        return true;
    }
    case 't': {
        // A line step that an event ended inside a line has the line it
        // stands in as its context, but reached no line: only a step that
        // reached the context's record at the PC did.
        if (!context || !frame || context->addr != pc) return false;
        FuncRec* func = context->func ? context->func : frame->func;
        const DebugEntry* at = steppedline(context);
        if (!at && e->first) return false;
        return covers(e, at ? at->line : 0, func ? func->file : nullptr, func);
    }
    default: return false;
    }
}

// Numbers the per-instruction checks, for the hits they counted.
static uint32_t instructionchecks = 1;

// The stack pointer that the rti of an interrupt taken in the last step
// comes back with: the registers are stacked (PC, Y, X, A, B, CCR).
static uint16_t interruptedsp() { return static_cast<uint16_t>(getsp() + 9); }

// What a step did to the interrupts that events' actions raised.
static void followraised(bool executed, uint16_t from, uint32_t taken) {
    uint16_t pc = getpc(), sp = getsp();
    bool rti = executed && codebyte(from) == OP_RTI;
    for (RaisedAt& r : raised) {
        if (executed) {
            // The instruction of the arrival ran: what still waits is
            // taken elsewhere, and its return there is another arrival.
            if (from == r.pc) r.waiting = 0;
        } else if (r.waiting & taken) {
            r.waiting &= ~taken;
            if (from == r.pc && interruptedsp() == r.sp) ++r.open;
        }
        if (rti && r.open && pc == r.pc && sp == r.sp) {
            --r.open;
            notagain = r.made;
        }
    }
    uint32_t pending = irqptr ? *irqptr : 0;
    std::erase_if(raised, [&](RaisedAt& r) {
        r.waiting &= pending;   // a reset cleared them
        // An rti back above a place unwound the handlers that stood there.
        bool unwound = rti && (r.sp < sp || (r.sp == sp && r.pc != pc));
        return unwound || (!r.waiting && !r.open);
    });
}

void eventstep(bool executed, uint16_t from, uint32_t taken) {
    notagain.clear();
    followraised(executed, from, taken);
    stepswatched = !raised.empty() || !notagain.empty();
}

// Notes the interrupts that an event's action raised where the run stands.
static void noteraised(uint32_t made, uint32_t bits) {
    uint16_t pc = getpc(), sp = getsp();
    auto at = std::find_if(raised.begin(), raised.end(), [&](const RaisedAt& r) { return r.pc == pc && r.sp == sp; });
    if (at == raised.end()) {
        if (raised.size() == MAXRAISED) raised.erase(raised.begin());
        at = raised.insert(raised.end(), RaisedAt{pc, sp, {}, 0, 0});
    }
    if (std::find(at->made.begin(), at->made.end(), made) == at->made.end()) at->made.push_back(made);
    at->waiting |= bits;
    stepswatched = true;
}

// The action of an event, run as the user's commands (or the internal ones
// of an internal event). A watchpoint's action leaves internal events alone;
// any other's commands delete only the internal events that they made (the
// run that reached the event keeps its target until its command ends).
static void runaction(const Event* e) {
    std::string action = e->action;   // the action may change or delete its event
    uint32_t made = e->made;
    uint32_t irq = irqptr ? *irqptr : 0;
    bool wasrunning = ActionRunning, wasdeleting = DeleteInternalEvents;
    uint32_t floor = internalfloor;
    int16_t before = CommandCount;
    ActionRunning = true;
    if (e->watch) DeleteInternalEvents = false;
    internalfloor = eventsmade;
    CommandCount = 0;
    doblock(action.c_str(), static_cast<int>(e->user));
    if (CommandCount == 0) CommandQuiet = false;
    CommandCount = static_cast<int16_t>(before + CommandCount);
    ActionRunning = wasrunning;
    DeleteInternalEvents = wasdeleting;
    internalfloor = floor;
    if (uint32_t bits = irqptr ? *irqptr & ~irq : 0) noteraised(made, bits);
}

static bool isnotagain(uint32_t made) { return std::find(notagain.begin(), notagain.end(), made) != notagain.end(); }

Event* chkevents(DebugEntry* context, FrameNode* frame, int quiet, bool moved) {
    purge();
    struct Checking {
        Checking() { ++checking; }
        ~Checking() { --checking; }
    } during;
    if (!quiet) StaleStructWindows();
    // The per-instruction check of a line step counts the hits and finds
    // the event that triggers; the check at the end of the step reports it.
    // A hit that the per-instruction check counted at this PC is not
    // counted again by the check that ends the same step.
    bool perinstruction = !context && !frame && quiet;
    uint32_t mark = perinstruction ? ++instructionchecks : instructionchecks++;

    if (alarmson())
        if (Event* alarm = chkalarms(quiet)) return alarm;

    // The per-instruction check finds the data hit; the check that ends
    // the step reports it, whether the step ended on a line or in code
    // without one (the start-up code that clears the variable).
    if (Event* d = pendinghit()) {
        if (perinstruction) return d;
        dbputs({d->watch ? "***** watchpoint:" : "***** breakpoint:", kindpart(d), "\n"});
        return d;
    }

    uint16_t pc = getpc();
    Event* hit = nullptr;
    for (Event* e = events; e && !hit; e = e->next) {
        if (!e->active || e->cls != 'C' || isnotagain(e->made) || !reached(e, pc, context, frame, moved)) continue;
        bool counted = !perinstruction && e->counted == mark;
        if (perinstruction) e->counted = mark;
        if (e->left == 0 || (!counted && --e->left == 0)) hit = e;
    }
    if (!hit || perinstruction) return hit;

    // Running: the run state, or the run loop itself when the user's stop
    // came in the same step (it clears the run state; the hit still says
    // why the run stopped).
    if (RunState || running()) {
        if (hit->kind == 'd') {
            std::string where = "????";
            if (frame && frame->func) where = std::string(frame->func->name) + "():" + std::to_string(frame->line);
            dbputs({hit->expr->text, msgtext(MSG_MODIFIED), " ", where, "\n"});
        } else if (hit->user && !hit->watch) {
            dbputs({"***** breakpoint", kindpart(hit), "\n"});
        }
    }
    if (!hit->action.empty()) runaction(hit);
    if (!hit->user && !hit->gone) freeevent(hit);
    if (hit->watch) ++hit->hits;
    hit->left = hit->count;
    AmcBkptCheck(hit->number);
    return hit;
}

}  // namespace vy

using namespace vy;

int rmevent(int number, int verbose) {
    clearhit();
    if (number == -1) {
        if (!events) {
            if (verbose) dbputs({msgtext(MSG_NOEVENTS), "\n"});
            return 0;
        }
        while (events) freeevent(events);
        return 1;
    }
    if (Event* e = numbered(number)) {
        freeevent(e);
        return 1;
    }
    dberror({msgtext(MSG_NOBREAKPOINT), "\n"});
    return 0;
}

uint16_t GetLastBkptNum() { return lastnumber; }
