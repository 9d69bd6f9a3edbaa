// The items of the event commands: what one item of a break, watch,
// dbreak, dwatch or delete list names, decided in one place for them all,
// and the walk over a ','-separated list of items.
#pragma once
#include <cstdint>
#include <string>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/location.h"
#include "debugger/engine/scan.h"

namespace vy {

// What an item names.
enum class ItemKind : uint8_t {
    NUMBER,     // an event number
    ADDRESS,    // "@address"
    LINES,      // a source range: file:line, function(), function():line
    SYMBOL,     // a linker symbol
    LABEL,      // a label of the program
    VALUE,      // any other object: the value-change event of an expression
    VARIABLE,   // a variable's name, alone (file- or function-qualified too)
    REFUSED,    // none of those for its command: reported
};

// The command an item belongs to, which decides what the item may name.
enum class ItemUse : uint8_t {
    NUMBERS,   // "/A" and "/S": event numbers
    CODE,      // break and watch: an address, a source range or an expression
    DELETE,    // delete: a number, or what break and watch take
    DATA,      // dbreak and dwatch: a variable's name and nothing else
    RUN,       // a run's target: what break takes, and a function's name,
               // which names its start as name() does (LINES)
};

struct EventItem {
    ItemKind kind = ItemKind::REFUSED;
    LocationSpec where{};                  // NUMBER, ADDRESS, LINES, VARIABLE
                                           // (a function named by RUN: its name in text)
    ResultRecord* expression = nullptr;    // LABEL, VALUE: owned until taken
    std::string text;                      // the item as written
    const char* after = nullptr;           // the text after the item

    EventItem() = default;
    EventItem(const EventItem&) = delete;
    EventItem& operator=(const EventItem&) = delete;
    ~EventItem() { xfree(expression); }
    // The expression, which the caller owns from then on.
    ResultRecord* take() {
        ResultRecord* r = expression;
        expression = nullptr;
        return r;
    }
};

// Reads the item at p (blanks skipped before it) and decides what it names
// for its command; a refused item is reported with its text. The
// location's names stay valid until the next location is parsed.
void readitem(const char* p, ItemUse use, EventItem& item);

// The refusal of a data event's item that names no variable (not a name,
// or a name that the program does not have): one text, naming the item.
void refusedataitem(const std::string& item);

// An item of a list that names nothing: the end of the text or of the
// statement, or an empty item before a ','.
inline bool noitem(const char* p) { return *p == '\0' || *p == ';' || *p == ',' || *p == '}'; }

// Walks a list of items separated by ',' (blanks around them skipped):
// `take` reads the item at its position and returns the position after it
// (CMD_END, or the end of the statement, to end the list); at an item that
// names nothing the list ends with what `empty` returns for its position.
// Returns where the list ended.
template <class Empty, class Take>
const char* eachitem(const char* p, Empty empty, Take take) {
    for (;;) {
        p = skipblanks(p);
        if (noitem(p)) return empty(p);
        p = skipblanks(take(p));
        if (*p != ',') return p;
        ++p;
    }
}

}  // namespace vy
