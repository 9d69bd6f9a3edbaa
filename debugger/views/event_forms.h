// The events window's text and the event editors' records: the line of
// each user event (with its on or off mark), the saved event list (".bkp"),
// the line drawn for a picked event, and the command texts that the code
// editor (BKPTEDIT) and the data editor (BKPTDEDIT) run.
#pragma once
#include <string>

#include "debugger/frame/text_buffer.h"

namespace vy {

struct Event;

// One line of the events window: the mark 0x0F (on) or 0x0E (off), the
// number, " W " or " B ", the place, the action, the origin, the counts,
// the state and a line feed.
std::string eventline(const Event* e);
// Every user event's line, in list order; false when memory ran out.
bool filleventstext(TextBuf& buf);
// What a picked event's line draws: the line without mark and line feed,
// "At Absolute address: " for an address, the origin "(user)" or
// "(internal)", and "(on)" or "(off)" last.
std::string eventdrawtext(const Event* e);
// The heading of the saved and printed list, and a window line as they
// write it (codes removed, a line feed after it).
extern const char EVENTSHEADING[];
std::string savedeventline(const std::string& line);

// The code event editor's fields (empty: not given).
struct CodeEventForm {
    std::string function, file, address, start, end, count, action;
    bool watch = false;
    bool suspended = false;
};
// OK: true with the command in `out`, or false with the message that keeps
// the dialog open.
bool codeeventcommand(const CodeEventForm& form, std::string& out);
// The data event editor's command on a variable.
std::string dataeventcommand(bool watch, const std::string& count, const std::string& variable,
                             const std::string& action);
// A new event with status "Suspended" is suspended after it is made:
// "break /s " (or "dbreak /s ") and its number.
std::string suspendcommand(bool data, int number);

}  // namespace vy
