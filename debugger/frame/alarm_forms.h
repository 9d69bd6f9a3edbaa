// What the alarm dialogs hold: "Memory Alarm" (MEMALRM_CONF), "Pc Alarm"
// (PCALRM_CONF) and "Stack Alarm" (STKALRM_CONF). Each is a plain record of
// its controls' values, filled from the alarm as configured and applied
// back by OK; the dialog procedures only copy between the controls and the
// records. Portable: tested without a screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/frame/menu_ids.h"

namespace vy {

struct RangeAlarm;
struct StackAlarm;

// Control ids of the alarm dialogs.
enum AlarmControl : int {
    AC_LOW = IDC_ALARM_LOW, AC_HIGH = IDC_ALARM_HIGH, AC_OK = IDC_ALARM_OK, AC_CANCEL = IDC_ALARM_CANCEL,
    AC_BREAK = IDC_ALARM_BREAK, AC_ON = IDC_ALARM_ON, AC_OFF = IDC_ALARM_OFF, AC_MAP = IDC_ALARM_MAP,
    AC_ADD = IDC_ALARM_ADD, AC_CLEAR = IDC_ALARM_CLEAR, AC_REMOVE = IDC_ALARM_REMOVE, AC_INVERT = IDC_ALARM_INVERT,
    AC_OR = IDC_ALARM_OR, AC_AND = IDC_ALARM_AND, AC_DEFAULT = IDC_ALARM_DEFAULT, AC_READ = IDC_ALARM_READ,
    AC_WRITE = IDC_ALARM_WRITE, AC_ANY = IDC_ALARM_ANY,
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
