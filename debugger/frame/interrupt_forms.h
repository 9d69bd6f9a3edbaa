// What the interrupt dialogs hold: "Timed Interrupts" (VYRTIMEIT),
// "Location Interrupts" (VYRADDRIT) and "Interrupt Vectors" (VYRSHOWIT).
// Each dialog is a plain record of its controls' values; one function fills
// it from a source of the interrupt table, one applies it back (Set), and
// the dialog procedures only copy between the controls and the records.
// Portable: tested without a screen.
#pragma once
#include <string>
#include <vector>

namespace vy {

// Control ids of the interrupt dialogs.
enum InterruptControl : int {
    IC_FIRSTAT = 102, IC_PERIOD = 104, IC_SOURCE = 106, IC_ACTIVE = 114, IC_SUSPEND = 116, IC_TRIGGERED = 118,
    IC_HITCOUNT = 131, IC_LEFT = 133, IC_START = 135, IC_END = 137, IC_ADDRESS = 139, IC_WHOLE = 200,
    IC_ONENTRY = 201, IC_SET = 302, IC_CANCEL = 303, IC_CLOSE = 304, IC_FILE = 610, IC_FUNCTION = 611,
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
