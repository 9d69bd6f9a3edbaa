// What the alarm dialogs hold: "Memory Alarm" (MEMALRM_CONF), "Pc Alarm"
// (PCALRM_CONF) and "Stack Alarm" (STKALRM_CONF). Each is a plain record of
// its controls' values, filled from the alarm as configured and applied
// back by OK; the dialog procedures only copy between the controls and the
// records. Portable: tested without a screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vy {

struct RangeAlarm;
struct StackAlarm;

// Control ids of the alarm dialogs.
enum AlarmControl : int {
    AC_LOW = 120, AC_HIGH = 130, AC_OK = 140, AC_CANCEL = 150, AC_BREAK = 160, AC_ON = 180, AC_OFF = 190,
    AC_MAP = 210, AC_ADD = 220, AC_CLEAR = 230, AC_REMOVE = 240, AC_INVERT = 250, AC_OR = 260, AC_AND = 270,
    AC_DEFAULT = 280, AC_READ = 281, AC_WRITE = 282, AC_ANY = 283,
};

// A value of a Low or High field: a symbol's value, or a number in the
// automatic base ("0x", "0b", leading 0); false for an empty field or one
// that is not wholly a number.
bool alarmvalue(const std::string& text, uint32_t& value);

// A line of the range list: " [" low ".." high "] ", " ![" for an inverted
// range; and a line read back (false for a line not of that form).
std::string rangeline(uint32_t low, uint32_t high, bool invert);
bool parserangeline(const std::string& line, uint32_t& low, uint32_t& high, bool& invert);

// "Memory Alarm" and "Pc Alarm": status, access kind (memory only), mode,
// Break, the range list, and the fields of the range being added.
struct RangeForm {
    bool on = true;
    uint8_t kind = 0;        // 0 "&Any", 1 "&Read", 2 "&Write"
    bool andmode = false;
    bool brk = false;
    std::vector<std::string> lines;
    std::string low, high;
    bool invert = false;
};
RangeForm fillrangeform(const RangeAlarm* alarm);
// "&Add": the range of the fields appended to the list; false (the list
// unchanged, a beep) when a field is empty or not a number.
bool addrange(RangeForm& form);
// A double-click: the line's range back in the fields.
void pickrange(RangeForm& form, int line);
// "&Default" of the memory alarm: the list emptied, "&Break" checked, an
// inverted range for each gap between the loaded sections and for the space
// after the last one up to 0xFFFF.
void defaultranges(RangeForm& form);
// "&OK": the alarm built from the list (none for an empty list).
RangeAlarm rangealarm(const RangeForm& form);

// "Stack Alarm": status, the two limits and Break.
struct StackForm {
    bool on = true;
    std::string low, high;
    bool brk = false;
};
StackForm fillstackform(const StackAlarm& alarm);
// "&Ok": false (a beep, the dialog stays) when a limit is not a number.
bool stackalarm(const StackForm& form, StackAlarm& alarm);

// The three OKs: the alarm set from the form, armed again (it may fire and
// be reported once more).
void applymemform(const RangeForm& form);
void applypcform(const RangeForm& form);
bool applystackform(const StackForm& form);

}  // namespace vy
