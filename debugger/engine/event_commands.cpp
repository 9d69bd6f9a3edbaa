// The event commands: `b`/`break` and `w`/`watch` (code and value events),
// `db`/`dbreak` and `dw`/`dwatch` (data events), each also listing,
// activating and suspending events, and `del`/`delete` (events or
// monitors).
#include <cctype>
#include <cstring>
#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/event_items.h"
#include "debugger/engine/events.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/location.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/options.h"
#include "debugger/engine/scan.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/messages.h"
#include "debugger/target/services.h"

namespace vy {

bool EventMarksStale;

// The largest count of an event.
constexpr uint32_t MAXCOUNT = 65535;

struct EventOptions {
    bool activate = false, suspend = false;
    bool wholefunction = true;     // cleared by /E
    uint32_t count = 0;            // /C:n, 0 when not given
    char access = 'A';             // /T:A, /T:R, /T:W
};

// Reads the options of the letters allowed (A, S, C and E or T): null after
// reporting a letter that is not allowed or a value option without ':'.
static const char* eventoptions(const char* p, const char* letters, EventOptions& o) {
    return readoptions(p, [&](const char* at) -> const char* {
        char c = optionletter(*at);
        if (!std::strchr(letters, c)) {
            dberror({"Unknown Option ", at, "\n"});
            return nullptr;
        }
        // A count is 1 to 65535 in decimal: anything else after "/C:" is
        // the option written wrong, never a count cut to 16 bits.
        const char* end = at + 2;
        if (c == 'c' && at[1] == ':') {
            uint32_t n = 0;
            for (; std::isdigit(static_cast<unsigned char>(*end)) && n <= MAXCOUNT; ++end)
                n = n * 10 + static_cast<uint32_t>(*end - '0');
            o.count = end > at + 2 && n >= 1 && n <= MAXCOUNT && !std::isdigit(static_cast<unsigned char>(*end)) ? n : 0;
        }
        if ((c == 'c' || c == 't') && (at[1] != ':' || (c == 'c' && !o.count))) {
            dberror({"Wrong option ", at, "\n"});
            return nullptr;
        }
        switch (c) {
        case 'a': o.activate = true; return at + 1;
        case 's': o.suspend = true; return at + 1;
        case 'e': o.wholefunction = false; return at + 1;
        case 'c': return end;
        default: {   // 't'
            char t = static_cast<char>(std::toupper(static_cast<unsigned char>(at[2])));
            if (t == 'A' || t == 'R' || t == 'W') o.access = t;
            return at + (at[2] ? 3 : 2);
        }
        }
    });
}

// "/A" or "/S": "*" or a list of event numbers.
static const char* activation(const char* p, const EventOptions& o) {
    char letter = o.activate ? 'a' : 's';
    p = skipblanks(p);
    if (*p == '*') {
        activevent(letter, -1);
        return skipblanks(p + 1);
    }
    auto number = [&](const char* at) {
        EventItem item;
        readitem(at, ItemUse::NUMBERS, item);
        if (item.kind != ItemKind::NUMBER) return at + std::strcspn(at, ";");
        activevent(letter, static_cast<int>(item.where.number));
        return item.after;
    };
    return eachitem(p, number, number);
}

// Whether the text after "/A" or "/S" names events by number: "*", a
// number, or nothing.
static bool bynumber(const char* p) {
    p = skipblanks(p);
    if (*p == '*' || noitem(p)) return true;
    LocationSpec where{};
    parseloc(p, where);
    return iscount(where);
}

// A break, watch, dbreak or dwatch command: its options (of the letters
// allowed), then "/A" or "/S" with event numbers, or a list of items each
// made by `make` (p, options), which returns the text after its item, or
// null after reporting why nothing was made; without an item the events
// are listed. "/S" before a list of places makes their events suspended
// (a saved suspended event comes back so).
template <class Make>
static const char* eventcommand(const char* text, const char* letters, Make make) {
    EventOptions o;
    const char* p = eventoptions(text, letters, o);
    if (!p) return CMD_END;
    if (o.activate || (o.suspend && bynumber(p))) return activation(p, o);
    auto list = [](const char* at) {
        listevents();
        CommandQuiet = true;
        return at;
    };
    return eachitem(p, list, [&](const char* at) {
        const char* next = make(at, o);
        return next ? next : CMD_END;
    });
}

static const char* codeevents(const char* text, int arg, int watch) {
    return eventcommand(text, "asce", [&](const char* p, const EventOptions& o) -> const char* {
        EventMaking m{o.count, arg, watch, o.wholefunction, o.suspend};
        EventItem item;
        readitem(p, ItemUse::CODE, item);
        switch (item.kind) {
        case ItemKind::ADDRESS: return addabsevt(item.after, item.where.address, m);
        case ItemKind::LINES: return addlinevt(item.after, item.where, curframe, m);
        case ItemKind::SYMBOL: return addsymevt(item.after, item.text.c_str(), m);
        case ItemKind::LABEL: return addlabevt(item.after, item.take(), m);
        case ItemKind::VALUE: return addexpevt(item.after, item.take(), m);
        default: return nullptr;
        }
    });
}

static const char* dataevents(const char* text, int arg, int watch) {
    return eventcommand(text, "asct", [&](const char* p, const EventOptions& o) -> const char* {
        EventMaking m{o.count, arg, watch, true, o.suspend};
        EventItem item;
        readitem(p, ItemUse::DATA, item);
        if (item.kind != ItemKind::VARIABLE) return nullptr;
        return adddataevt(item.after, item.where, item.text.c_str(), o.access, m);
    });
}

const char* dobreak(const char* text, int arg) { return codeevents(text, arg, 0); }
const char* dowatch(const char* text, int arg) { return codeevents(text, arg, 1); }
const char* dodbreak(const char* text, int arg) { return dataevents(text, arg, 0); }
const char* dodwatch(const char* text, int arg) { return dataevents(text, arg, 1); }

// ---------------------------------------------------------------------------
// Delete

// One event item: a number, a source range, an address or an expression.
static const char* deleteevent(const char* p) {
    EventItem item;
    readitem(p, ItemUse::DELETE, item);
    const char* unknown = nullptr;
    switch (item.kind) {
    case ItemKind::NUMBER: rmevent(static_cast<int>(item.where.number), 1); break;
    case ItemKind::ADDRESS:
        if (!rmabsevts(item.where.address)) unknown = "Unknown Absolute Event: ";
        break;
    case ItemKind::LINES:
        if (rmlinevts(item.where, curframe) == 0) unknown = "Unknown Code Event: ";
        break;
    case ItemKind::SYMBOL:
        if (!rmsymevts(item.text.c_str())) unknown = "Unknown Symbol Event: ";
        break;
    case ItemKind::LABEL:
        if (!rmlabevts(item.expression->address)) unknown = "Unknown Label Event: ";
        break;
    case ItemKind::VALUE:
        if (!rmexpevts(item.text.c_str())) unknown = "Unknown Data Event: ";
        break;
    default: break;
    }
    if (unknown) dberror({unknown, item.text, "\n"});
    return item.after;
}

// One monitor item: an expression, parsed without evaluating; null after
// an error that ends the command.
static const char* deletemonitor(const char* p) {
    const char* q = p;
    int error = 0;
    ResultRecord* r = xexpr(&q, &error, 0);
    if (error && !(error == MSG_NOTADDRESSABLE && isframeclass(r->storage))) {
        dberror({msgtext(error), ": ", r->text, "\n"});
        xfree(r);
        return nullptr;
    }
    if (!rmmonittext(r->text)) dberror({" Unknown Monitor: ", r->text, "\n"});
    xfree(r);
    return q;
}

const char* dodelete(const char* text, int arg) {
    bool ofmonitors = false;
    const char* p = readletters(text, "em", [&](char c) { ofmonitors = c == 'm'; });
    if (!p) return CMD_END;
    if (!ofmonitors) EventMarksStale = true;
    // "*" alone is everything; "*p" is an expression.
    if (*p == '*' && noitem(skipblanks(p + 1))) {
        if (ofmonitors) rmmonit(-1);
        else rmevent(-1, 1);
        return skipblanks(p + 1);
    }
    return eachitem(p, [](const char* at) { return at; }, [&](const char* at) {
        if (!ofmonitors) return deleteevent(at);
        const char* next = deletemonitor(at);
        return next ? next : stmtend(at);
    });
}

}  // namespace vy
