/*
 * Turns interrupt-table entries into text records for the dialogs and checks and applies the
 * records typed back. filltimed and filllocation copy a source's IntDesc into a form. settimed and
 * setlocation parse the text with formnumber and then call settimeint or setlocint, returning a
 * FormResult that names the control to focus when refused. Location input is first read once into
 * LocationGiven and run through an ordered table of checks before any line or hit count is parsed.
 * vectorlines renders each table entry through intline.
 */
#include "debugger/frame/interrupt_forms.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "debugger/target/debug_tables.h"
#include "debugger/target/interrupts.h"
#include "support/number_text.h"

namespace vy {

static bool blank(char c) { return c == ' ' || c == '\t'; }

// Strips only spaces and tabs from both ends, so all-blank text becomes empty.
static std::string trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// "  42 " trims to "42"; scanulong uses both characters and 42 is within max, so value becomes 42.
// "42x" fails because fewer characters are used than given, and a leading sign fails before any
// scan.
bool formnumber(const std::string& text, unsigned long max, unsigned long& value) {
    std::string t = trimmed(text);
    if (t.empty() || t[0] == '-' || t[0] == '+') return false;
    uint32_t v = 0;
    bool wide = false;
    int32_t used = scanulong(t.c_str(), static_cast<int32_t>(t.size()), v, 1, wide);
    // The whole text, and no 'l' suffix: a field holds a number and nothing else.
    if (used != static_cast<int32_t>(t.size()) || wide || t.back() == 'l' || t.back() == 'L' || v > max)
        return false;
    // value is written only on success and is left untouched otherwise.
    value = v;
    return true;
}

static std::string decimal(unsigned long value) { return std::to_string(value); }
static std::string lineor(uint32_t line) { return line ? decimal(line) : ""; }

// Gives null for negative or too-large indexes, so fill functions then return a form with only
// source set.
static IntDesc* sourceat(int index) { return index >= 0 && index < intcount() ? &inttable[index] : nullptr; }

// ---------------------------------------------------------------------------
// Timed Interrupts

TimedForm filltimed(int source) {
    TimedForm form;
    form.source = source;
    if (const IntDesc* d = sourceat(source)) {
        form.active = d->timeactive != 0;
        // Suspend is always shown as the opposite of Active.
        form.suspend = !form.active;
        form.triggered = d->timetriggered != 0;
        form.firstat = decimal(d->firstat);
        form.period = decimal(d->period);
    }
    return form;
}

FormResult settimed(TimedForm& form) {
    unsigned long firstat = 0, period = 0;
    // Each field must parse to a 32-bit number. A refusal carries no message, only the field to
    // focus.
    if (!formnumber(form.firstat, UINT32_MAX, firstat)) return {false, "", IC_FIRSTAT};
    if (!formnumber(form.period, UINT32_MAX, period)) return {false, "", IC_PERIOD};
    settimeint(form.source, form.active ? 1 : 0, static_cast<uint32_t>(firstat), static_cast<uint32_t>(period));
    // Once applied, the interrupt is shown as not triggered.
    form.triggered = false;
    return {};
}

// ---------------------------------------------------------------------------
// Location Interrupts

bool nofile(const std::string& file) {
    std::string t = trimmed(file);
    return t.empty() || t == "*.*";
}

LocationForm filllocation(int source) {
    LocationForm form;
    form.source = source;
    const IntDesc* d = sourceat(source);
    if (!d) return form;
    form.active = d->locactive != 0;
    form.suspend = !form.active;
    form.triggered = d->loctriggered != 0;
    // The entry shows as Whole when it has its whole flag set or has no function.
    form.whole = d->wholefunc != 0 || !d->func;
    if (d->byaddress) {
        char text[8];
        // A 16-bit address such as 0x1A2B gives "0x1A2B", six characters plus the terminator,
        // within the buffer.
        std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(d->address));
        form.address = text;
    } else {
        if (d->file) form.file = d->file->name;
        if (d->func) form.function = d->func->name;
        form.start = lineor(d->firstline);
        form.end = lineor(d->lastline);
    }
    // A stored hit count below 1 is shown as 1. left is hitcount minus hits: 5 and 2 give "3".
    form.hitcount = decimal(static_cast<unsigned long>(d->hitcount < 1 ? 1 : d->hitcount));
    form.left = std::to_string(d->hitcount - d->hits);
    return form;
}

void choosefunction(LocationForm& form, const std::string& name) {
    const FuncRec* fn = findfunc(trimmed(name).c_str());
    // An unknown name leaves the form unchanged. End is filled only for Whole.
    if (!fn) return;
    form.function = fn->name;
    form.start = lineor(fn->firstline);
    form.end = form.whole ? lineor(fn->lastline) : "";
}

// The named function of a file; null when the file has none of that name.
static FuncRec* funcinfile(FileRec* file, const std::string& name) {
    for (FuncRec* fn = file->funcs; fn && fn->next; fn = fn->next)
        if (name == fn->name) return fn;
    return nullptr;
}

// What the controls give, read once for the checks.
struct LocationGiven {
    std::string address, file, function, start, end;
    bool hasaddress, hasfile, hasfunction, hasstart, hasend;
    unsigned long addressvalue;
    bool addressok;
    FileRec* filerec;
    FuncRec* funcrec;       // in the file when one is given
    bool funcelsewhere;     // the function exists, in another file
};

static LocationGiven given(const LocationForm& form) {
    LocationGiven g{};
    g.address = trimmed(form.address);
    // "*.*" or a blank file field counts as no file.
    g.file = nofile(form.file) ? "" : trimmed(form.file);
    g.function = trimmed(form.function);
    g.start = trimmed(form.start);
    g.end = trimmed(form.end);
    g.hasaddress = !g.address.empty();
    g.hasfile = !g.file.empty();
    g.hasfunction = !g.function.empty();
    g.hasstart = !g.start.empty();
    g.hasend = !g.end.empty();
    // The address is parsed even when it is absent, but addressok is checked only when an address
    // is given. It must fit in 16 bits.
    g.addressok = formnumber(g.address, 0xFFFF, g.addressvalue);
    g.filerec = g.hasfile ? findfile(g.file.c_str()) : nullptr;
    FuncRec* anywhere = g.hasfunction ? findfunc(g.function.c_str()) : nullptr;
    // With a file found, the function is looked up only in that file; otherwise it is looked up in
    // any file. A function that is in b.c, with a.c given, leaves funcrec null and sets
    // funcelsewhere.
    g.funcrec = g.filerec && g.hasfunction ? funcinfile(g.filerec, g.function) : anywhere;
    g.funcelsewhere = !g.funcrec && anywhere;
    return g;
}

// The checks of Set, in the order they are made: the first that fails
// refuses with its message (or, with none, a beep) and gives the focus to
// its control. The message of a name not found starts with the name.
struct LocationCheck {
    bool (*fails)(const LocationGiven& g);
    const char* message;
    int focus;
    bool named;     // the message follows the field's text
};

// The order decides the message: an address together with a file is reported as such before the
// address is parsed.
static const LocationCheck locationchecks[] = {
    {[](const LocationGiven& g) { return !g.hasaddress && !g.hasfile && !g.hasfunction && !g.hasstart && !g.hasend; },
     "Missing Specification", IC_ADDRESS, false},
    {[](const LocationGiven& g) { return g.hasaddress && (g.hasfile || g.hasfunction); },
     "Illegal Address AND File/Func Specification", IC_ADDRESS, false},
    {[](const LocationGiven& g) { return g.hasaddress && (g.hasstart || g.hasend); },
     "Illegal Address AND Start/End Specification", IC_ADDRESS, false},
    {[](const LocationGiven& g) { return g.hasaddress && !g.addressok; },
     "Incorrect Address Specification", IC_ADDRESS, false},
    {[](const LocationGiven& g) { return !g.hasaddress && !g.hasfile && !g.hasfunction; },
     "Missing File/Func Specification", IC_FILE, false},
    {[](const LocationGiven& g) { return !g.hasaddress && g.hasend && !g.hasstart; },
     "Missing START specification", IC_START, false},
    {[](const LocationGiven& g) { return g.hasfile && !g.filerec; }, " not found", IC_FILE, true},
    {[](const LocationGiven& g) { return g.hasfunction && !g.funcrec && !g.funcelsewhere; },
     " not found", IC_FUNCTION, true},
    {[](const LocationGiven& g) { return g.hasfunction && g.funcelsewhere; },
     "Incoherent File/func Specification", IC_FUNCTION, false},
};

FormResult setlocation(LocationForm& form) {
    LocationGiven g = given(form);
    for (const LocationCheck& check : locationchecks) {
        if (!check.fails(g)) continue;
        std::string message = check.message;
        // A missing file "x.c" gives "x.c not found".
        if (check.named) message = (check.focus == IC_FILE ? g.file : g.function) + message;
        return {false, message, check.focus};
    }
    unsigned long start = 0, end = 0, hitcount = 0;
    // Start and end are parsed only when given and otherwise stay 0.
    if (g.hasstart && !formnumber(g.start, UINT32_MAX, start)) return {false, "", IC_START};
    if (g.hasend && !formnumber(g.end, UINT32_MAX, end)) return {false, "", IC_END};
    // A hit count of 0 (or none) can never be reached.
    if (!formnumber(form.hitcount, INT16_MAX, hitcount) || hitcount == 0) return {false, "", IC_HITCOUNT};

    LocationTrigger t;
    t.byaddress = g.hasaddress;
    t.address = static_cast<uint16_t>(g.addressvalue);
    t.file = g.filerec;
    // The function is passed only when its name was given, even though funcrec may be set.
    t.func = g.hasfunction ? g.funcrec : nullptr;
    t.firstline = static_cast<uint32_t>(start);
    t.lastline = static_cast<uint32_t>(end);
    t.hitcount = static_cast<int16_t>(hitcount);
    t.whole = form.whole;
    // When setlocint refuses, the focus goes to the source combo, with no message.
    if (!setlocint(form.source, form.active ? 1 : 0, t)) return {false, "", IC_SOURCE};
    form.triggered = false;
    // Left is reset to the full hit count.
    form.left = decimal(hitcount);
    return {};
}

// ---------------------------------------------------------------------------
// Interrupt Vectors

std::vector<std::string> vectorlines() {
    std::vector<std::string> lines;
    // One line per table entry, up to the entry with a null name.
    for (const IntDesc* d = inttable; d->name; ++d) lines.push_back(intline(*d));
    return lines;
}

}  // namespace vy
