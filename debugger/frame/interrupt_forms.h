// What the interrupt dialogs hold: "Timed Interrupts" (VYRTIMEIT),
// "Location Interrupts" (VYRADDRIT) and "Interrupt Vectors" (VYRSHOWIT).
// Each dialog is a plain record of its controls' values; one function fills
// it from a source of the interrupt table, one applies it back (Set), and
// the dialog procedures only copy between the controls and the records.
// Portable: tested without a screen.
#pragma once
#include <string>
#include <vector>

#include "debugger/frame/menu_ids.h"

namespace vy {

// Control ids of the interrupt dialogs.
enum InterruptControl : int {
    IC_FIRSTAT = IDC_INT_FIRSTAT, IC_PERIOD = IDC_INT_PERIOD, IC_SOURCE = IDC_INT_SOURCE, IC_ACTIVE = IDC_INT_ACTIVE,
    IC_SUSPEND = IDC_INT_SUSPEND, IC_TRIGGERED = IDC_INT_TRIGGERED, IC_HITCOUNT = IDC_INT_HITCOUNT,
    IC_LEFT = IDC_INT_LEFT, IC_START = IDC_INT_START, IC_END = IDC_INT_END, IC_ADDRESS = IDC_INT_ADDRESS,
    IC_WHOLE = IDC_INT_WHOLE, IC_ONENTRY = IDC_INT_ONENTRY, IC_SET = IDC_INT_SET, IC_CANCEL = IDC_INT_CANCEL,
    IC_CLOSE = IDC_INT_CLOSE, IC_FILE = IDC_PICK_FILE, IC_FUNCTION = IDC_PICK_NAME,
};

// The outcome of Set: applied, or refused with a message (none: a beep)
// and the control that gets the focus back.
struct FormResult {
    bool applied = true;
    std::string message;
    int focus = 0;
};

// A number of an edit field as the dialogs read it: the whole text (blanks
// around it allowed) in the automatic base ("0x" hexadecimal, "0b" binary,
// leading 0 octal, else decimal), at most `max`; false for anything else.
bool formnumber(const std::string& text, unsigned long max, unsigned long& value);

// "Timed Interrupts": the source chosen in the combo, Active / Suspend (each
// unchecks the other), Triggered, and the two cycle counts in decimal.
struct TimedForm {
    int source = 0;
    bool active = false, suspend = true, triggered = false;
    std::string firstat, period;
};
TimedForm filltimed(int source);
// Set: the timed trigger of the source armed (Active) or suspended with the
// two counts; Triggered unchecked. A count that is not a number is refused.
FormResult settimed(TimedForm& form);

// "Location Interrupts": an address, or a file and/or function with a line
// range; the hit count with what is left of it; Whole / On Entry for the
// lines a chosen function fills in.
struct LocationForm {
    int source = 0;
    std::string file, function, address, start, end, hitcount, left;
    bool whole = true;
    bool active = false, suspend = true, triggered = false;
};
LocationForm filllocation(int source);
// A function chosen in its combo: Start its first line, End its last line
// with Whole, nothing with On Entry. An unknown name changes nothing.
void choosefunction(LocationForm& form, const std::string& name);
// The file combo's "*.*" (and an empty field) names no file.
bool nofile(const std::string& file);
// Set: the checks in their order, then the source's location trigger made
// anew from the controls; "Left" shows the whole hit count again.
FormResult setlocation(LocationForm& form);

// "Interrupt Vectors": one line per source, its vector as the description
// file has it ("0x", the hexadecimal digits, blanks to 7) and its name.
std::vector<std::string> vectorlines();

}  // namespace vy
