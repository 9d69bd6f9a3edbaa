/*
 * Converts between the engine's alarm records and the plain forms that the alarm dialogs edit.
 * fillrangeform and fillstackform turn a configured alarm into field text and range-list lines.
 * addrange, pickrange and defaultranges edit a RangeForm in place. rangealarm and stackalarm parse
 * the text back, and the apply functions pass the result to the engine's setters. Ranges travel
 * only as list lines, so rangeline and parserangeline must stay inverse: any line one writes must
 * read back through the other.
 */
#include "debugger/frame/alarm_forms.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "debugger/engine/alarms.h"
#include "debugger/frame/interrupt_forms.h"
#include "debugger/target/object_reader.h"
#include "debugger/target/symbols.h"

namespace vy {

// Blanks and tabs are trimmed at both ends, so "  0x20 " is read as "0x20", and an all-blank field
// fails. A symbol name is tried before the text is read as a number.
bool alarmvalue(const std::string& text, uint32_t& value) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    std::size_t last = text.find_last_not_of(" \t");
    std::string name = text.substr(first, last - first + 1);
    if (const SymRec* s = rensym(name.c_str())) {
        value = s->value;
        return true;
    }
    unsigned long number = 0;
    if (!formnumber(name, UINT32_MAX, number)) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// A value as the fields show it.
static std::string hexvalue(uint32_t value) {
    char text[16];
    // At least four hex digits are printed, so 0x1F shows as "0x001F".
    std::snprintf(text, sizeof text, "0x%04lX", static_cast<unsigned long>(value));
    return text;
}

std::string rangeline(uint32_t low, uint32_t high, bool invert) {
    char text[48];
    // For example, low 0x100, high 0x1FF, inverted gives " ![0x0100..0x01FF] ".
    std::snprintf(text, sizeof text, "%s0x%04lX..0x%04lX] ", invert ? " ![" : " [", static_cast<unsigned long>(low),
                  static_cast<unsigned long>(high));
    return text;
}

bool parserangeline(const std::string& line, uint32_t& low, uint32_t& high, bool& invert) {
    std::size_t open = line.find('[');
    // ".." is looked for only after '[', and ']' only after "..", so the three marks must come in
    // that order. Reading " ![0x0100..0x01FF] " gives "0x0100" and "0x01FF", and invert is set
    // because the '!' sits directly before the '['.
    std::size_t dots = line.find("..", open == std::string::npos ? 0 : open);
    std::size_t close = line.find(']', dots == std::string::npos ? 0 : dots);
    if (open == std::string::npos || dots == std::string::npos || close == std::string::npos) return false;
    unsigned long l = 0, h = 0;
    if (!formnumber(line.substr(open + 1, dots - open - 1), UINT32_MAX, l) ||
        !formnumber(line.substr(dots + 2, close - dots - 2), UINT32_MAX, h))
        return false;
    low = static_cast<uint32_t>(l);
    high = static_cast<uint32_t>(h);
    invert = open > 0 && line[open - 1] == '!';
    return true;
}

// ---------------------------------------------------------------------------
// Memory and PC alarms

RangeForm fillrangeform(const RangeAlarm* alarm) {
    RangeForm form;
    // A null alarm gives the default form: On, Any, Or mode, no Break and an empty list.
    if (!alarm) return form;
    form.on = alarm->enabled != 0;
    form.kind = alarm->filter;
    form.andmode = alarm->mode == ALARM_AND;
    form.brk = alarm->brk != 0;
    for (const AlarmRange& r : alarm->ranges) form.lines.push_back(rangeline(r.low, r.high, r.invert != 0));
    return form;
}

bool addrange(RangeForm& form) {
    uint32_t low = 0, high = 0;
    if (!alarmvalue(form.low, low) || !alarmvalue(form.high, high)) return false;
    form.lines.push_back(rangeline(low, high, form.invert));
    return true;
}

void pickrange(RangeForm& form, int line) {
    // An out-of-range index, including LB_ERR, or a line that does not parse leaves the fields
    // unchanged.
    if (line < 0 || line >= static_cast<int>(form.lines.size())) return;
    uint32_t low = 0, high = 0;
    bool invert = false;
    if (!parserangeline(form.lines[static_cast<std::size_t>(line)], low, high, invert)) return;
    form.low = hexvalue(low);
    form.high = hexvalue(high);
    form.invert = invert;
}

void defaultranges(RangeForm& form) {
    form.lines.clear();
    form.brk = true;
    std::vector<std::pair<uint32_t, uint32_t>> sections;   // first, end (exclusive)
    for (const SectionGroup* g = sectiongroups; g; g = g->next)
        if (g->size) sections.push_back({g->first, g->first + g->size});
    std::sort(sections.begin(), sections.end());
    // With no sections the list stays empty, though Break is still set.
    if (sections.empty()) return;
    uint32_t end = sections.front().second;
    for (std::size_t k = 1; k < sections.size(); ++k) {
        if (sections[k].first > end) form.lines.push_back(rangeline(end, sections[k].first, true));
        end = std::max(end, sections[k].second);
    }
    // When the sections reach past 0xFFFF there is no trailing gap and no line is added.
    if (end <= 0xFFFF) form.lines.push_back(rangeline(end, 0x10000, true));
}

RangeAlarm rangealarm(const RangeForm& form) {
    RangeAlarm alarm{};
    for (const std::string& line : form.lines) {
        uint32_t low = 0, high = 0;
        bool invert = false;
        // Lines that do not parse are dropped without notice.
        if (parserangeline(line, low, high, invert)) alarm.ranges.push_back({invert ? uint8_t{1} : uint8_t{0}, low, high});
    }
    // With no ranges, the result is a value-initialized alarm whatever the status, mode and Break
    // say.
    if (alarm.ranges.empty()) return RangeAlarm{};
    alarm.enabled = form.on ? 1 : 0;
    alarm.mode = form.andmode ? ALARM_AND : ALARM_OR;
    alarm.brk = form.brk ? 1 : 0;
    alarm.filter = form.kind;
    return alarm;
}

void applymemform(const RangeForm& form) { setmemalarm(rangealarm(form)); }
void applypcform(const RangeForm& form) { setpcalarm(rangealarm(form)); }

// ---------------------------------------------------------------------------
// Stack alarm

StackForm fillstackform(const StackAlarm& alarm) {
    // Never configured: the fields empty, the status "&On" as for a range
    // alarm that does not exist yet.
    StackForm form;
    // All-zero values are treated as never configured.
    if (!alarm.enabled && !alarm.low && !alarm.high) return form;
    form.on = alarm.enabled != 0;
    form.brk = alarm.brk != 0;
    form.low = hexvalue(alarm.low);
    form.high = hexvalue(alarm.high);
    return form;
}

bool stackalarm(const StackForm& form, StackAlarm& alarm) {
    uint32_t low = 0, high = 0;
    // Both limits must parse and fit in 16 bits before they are narrowed into the record.
    if (!alarmvalue(form.low, low) || !alarmvalue(form.high, high) || low > 0xFFFF || high > 0xFFFF) return false;
    alarm = StackAlarm{form.on ? 1u : 0u, static_cast<uint16_t>(low), static_cast<uint16_t>(high),
                       form.brk ? uint8_t{1} : uint8_t{0}};
    return true;
}

bool applystackform(const StackForm& form) {
    StackAlarm alarm{};
    // On failure the engine's stack alarm is left untouched.
    if (!stackalarm(form, alarm)) return false;
    setstkalarm(alarm);
    return true;
}

}  // namespace vy
