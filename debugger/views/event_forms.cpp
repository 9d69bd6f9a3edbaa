/*
 * Builds the events window's text and the editors' command strings from events and form records.
 * headtext and placetext produce the part that the window line and the drawn line share. eventline
 * adds the on/off mark, and filleventstext writes one such line per live user event into a buffer.
 * codeeventcommand checks a code form and builds a "break" or "watch" command; dataeventcommand
 * builds "dbreak" or "dwatch"; suspendcommand builds the follow-up that suspends a new event.
 */
#include "debugger/views/event_forms.h"

#include <cstdint>

#include "debugger/engine/events.h"
#include "debugger/engine/evaluator.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/output.h"
#include "debugger/target/symbols.h"
#include "debugger/engine/numtext.h"
#include "debugger/views/list_text.h"
#include "debugger/views/step_to.h"

namespace vy {

const char EVENTSHEADING[] = "\n\tEvents\n\n";

// The place of an event; `absolute` is the text before an address.
static std::string placetext(const Event* e, const char* absolute) {
    // Data events take their place text from kindpart.
    if (e->cls == 'D') return kindpart(e);
    switch (e->kind) {
    case 't': {
        std::string text = " " + std::string(e->file ? e->file->name : "");
        if (e->func) text += " " + std::string(e->func->name) + "()";
        if (!e->first) return text + ":anyline";
        text += ":" + std::to_string(e->first);
        if (e->last != e->first) text += ":" + std::to_string(e->last);
        return text;
    }
    case 's': return "at: " + e->name + " (" + uhexstr(e->address) + ")";
    case 'a': return absolute + hexaddr(e->address);
    // Other kinds show their expression's text, or nothing when there is none.
    default: return std::string(e->expr && e->expr->text ? e->expr->text : "") + " ";
    }
}

// Number, kind, place and action: what both texts begin with.
static std::string headtext(const Event* e, const char* absolute) {
    std::string text = "(" + std::to_string(e->number) + ") ";
    text += e->watch ? " W " : " B ";
    text += placetext(e, absolute);
    if (!e->action.empty()) text += "  {" + e->action + "} ";
    return text;
}

std::string eventline(const Event* e) {
    // The first character is the mark LT_EVENTON or LT_EVENTOFF. Only user events reach this line,
    // so the origin written is "(user)".
    std::string text(1, e->active ? LT_EVENTON : LT_EVENTOFF);
    text += headtext(e, "at Absolute address: ") + "(user)" + countpart(e);
    text += e->active ? "(on) " : "(off)";
    return text + "\n";
}

bool filleventstext(TextBuf& buf) {
    // The buffer reopens at its current capacity, or at TEXTBUFSTART when that is 0. The function
    // returns false when opening fails.
    if (!TextBufOpen(buf, buf.capacity ? buf.capacity : TEXTBUFSTART)) return false;
    for (const Event* e = events; e; e = e->next)
        if (e->user && !e->gone) TextBufCat(buf, {eventline(e)});
    // A buffer whose base is null after the appends reports failure.
    return buf.base != nullptr;
}

std::string eventdrawtext(const Event* e) {
    return headtext(e, "At Absolute address: ") + (e->user ? "(user)" : "(internal)") + countpart(e) +
           (e->active ? "(on)" : "(off)");
}

std::string savedeventline(const std::string& line) { return plaintext(line) + "\n"; }

// ---------------------------------------------------------------------------
// Editors

bool codeeventcommand(const CodeEventForm& f, std::string& out) {
    // There is one flag per non-empty field. The checks run in order, and the first that holds
    // supplies the message.
    bool F = !f.function.empty(), L = !f.file.empty(), A = !f.address.empty();
    bool S = !f.start.empty(), E = !f.end.empty();
    if (!F && !L && !A) out = "Missing Specification";
    else if (A && (F || L)) out = "Illegal Address AND File/Func Specification";
    else if (A && (S || E)) out = "Illegal Address AND Start/End Specification";
    else if (E && !S) out = "Missing START specification";
    else if (S && !F && !L) out = "Missing File/Func Specification";
    else out.clear();
    if (!out.empty()) return false;

    // For example, function "main", start "10", count "3" and no end or action give "break /C:3
    // main():10 {}". Without a count, two spaces follow "break".
    std::string text = f.watch ? "watch " : "break ";
    if (!f.count.empty()) text += "/C:" + f.count;
    text += " ";
    // With no function or file, the address is used. A symbol rensym accepts goes in as written, a
    // whole number goes after "@", and anything else is refused.
    if (!F && !L) {
        if (rensym(f.address.c_str())) {
            text += " " + f.address;
        } else if (wholenumber(f.address)) {
            text += "@" + f.address;
        } else {
            out = "Incorrect Address Specification";
            return false;
        }
    } else {
        // A function wins over a file when both are given. With no start, the place ends in a bare
        // ":".
        text += F ? f.function + "()" : f.file;
        text += ":" + f.start;
        if (E) text += ":" + f.end;
    }
    // An empty action still writes "{}".
    text += f.action.empty() ? " {}" : " {" + f.action + "}";
    out = text;
    return true;
}

std::string dataeventcommand(bool watch, const std::string& count, const std::string& variable,
                             const std::string& action) {
    // The access type is always /T:A. Unlike the code command, an empty action writes no braces.
    std::string text = watch ? "dwatch /T:A " : "dbreak /T:A ";
    if (!count.empty()) text += "/C:" + count;
    text += " " + variable;
    if (!action.empty()) text += " {" + action + "}";
    return text;
}

std::string suspendcommand(bool data, int number) {
    return (data ? "dbreak /s " : "break /s ") + std::to_string(number);
}

}  // namespace vy
