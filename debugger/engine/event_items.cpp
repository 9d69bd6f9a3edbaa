// What an item of an event command names: one decision for break, watch,
// dbreak, dwatch, delete and the activation of events by number.
#include "debugger/engine/event_items.h"

#include <cstring>

#include "debugger/engine/typecode.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/messages.h"
#include "debugger/target/services.h"

namespace vy {

using namespace debugcode;

// The whole item at p: up to the ',' that ends it, the end of the
// statement or its action's '{', outside parentheses and brackets; blanks
// after it left out.
static const char* itemend(const char* p) {
    int depth = 0;
    for (; *p; ++p) {
        if (*p == '(' || *p == '[') ++depth;
        else if ((*p == ')' || *p == ']') && depth > 0) --depth;
        else if (depth == 0 && std::strchr(",;{}", *p)) break;
    }
    return p;
}

static std::string trimmed(const char* from, const char* to) {
    while (to > from && isblankbyte(to[-1])) --to;
    return std::string(from, to);
}

// A variable's name and nothing more: a name alone (file- or
// function-qualified too) that is the whole item; a member, an element or
// an expression is refused whole, never cut to the name it starts with.
static void readvariable(const char* p, EventItem& item) {
    const char* end = itemend(p);
    item.text = trimmed(p, end);
    item.after = parseloc(p, item.where);
    if (hasname(item.where) && skipblanks(item.after) >= p + item.text.size()) {
        item.kind = ItemKind::VARIABLE;
        return;
    }
    item.after = end;
    refusedataitem(item.text);
}

void refusedataitem(const std::string& item) {
    dberror({"Illegal Variable specification for DATA Event: ", item, "\n"});
}

// Whether an expression is the name of a function alone, which the
// evaluator reads as the function's address (a computed pointer to it).
static bool functionname(const ResultRecord* r, const LocationSpec& where) {
    bool function = derivation(r->type, 0) == DERIV_FUNCTION ||
                    (derivation(r->type, 0) == DERIV_POINTER && derivation(r->type, 1) == DERIV_FUNCTION);
    return r->storage == ST_VALUE && function && where.name && std::strcmp(r->text, where.name) == 0 &&
           findfunc(where.name);
}

// An expression: a linker symbol, a label, or an object whose value
// changes (for a run, a function's name too); an error or a computed
// value is refused.
static void readexpression(const char* p, ItemUse use, EventItem& item) {
    const char* q = p;
    int error = 0;
    ResultRecord* r = xexpr(&q, &error, 1);
    item.after = q;
    item.text = r->text;
    if (use == ItemUse::RUN && !error && functionname(r, item.where)) {
        xfree(r);
        item.kind = ItemKind::LINES;
        item.where.function = item.text.c_str();
        item.where.name = nullptr;
        return;
    }
    if (error || r->storage == ST_VALUE) {
        dberror({msgtext(error ? error : MSG_BADBREAKPOINT), ": ", r->text, "\n"});
        xfree(r);
        return;
    }
    if (r->storage == ST_SYMBOL) {
        item.kind = ItemKind::SYMBOL;
        xfree(r);
        return;
    }
    // A local label (class 18) or a global one (class 19, the labels of
    // assembler files).
    item.kind = r->storage == CL_LABEL || r->storage == CL_GLOBAL ? ItemKind::LABEL : ItemKind::VALUE;
    item.expression = r;
}

void readitem(const char* p, ItemUse use, EventItem& item) {
    p = skipblanks(p);
    if (use == ItemUse::DATA) {
        readvariable(p, item);
        return;
    }
    item.after = parseloc(p, item.where);
    item.text.assign(p, item.after);
    if (use == ItemUse::NUMBERS) {
        if (iscount(item.where)) {
            item.kind = ItemKind::NUMBER;
            return;
        }
        item.text.assign(p, std::strcspn(p, ",;"));
        dberror({msgtext(MSG_BADARG), " for: ", item.text, "\n"});
        return;
    }
    // A number alone names an event to delete; "1+1" is an expression.
    if (use == ItemUse::DELETE && iscount(item.where) &&
        (noitem(skipblanks(item.after)) || isblankbyte(*item.after))) {
        item.kind = ItemKind::NUMBER;
        return;
    }
    if (item.where.isaddress) {
        item.kind = ItemKind::ADDRESS;
        return;
    }
    if (isline(item.where)) {
        item.kind = ItemKind::LINES;
        return;
    }
    // Any other location is an expression, read whole.
    readexpression(p, use, item);
}

}  // namespace vy
