// What the monitors window shows: one line per monitor, built anew at each
// paint while the target is stopped (switched off, its value, where a
// register variable lives, or greyed when it does not evaluate), the saved
// list (".mon"), and what the monitor pop-up (MONPOPUP) offers and does.
#pragma once
#include <cstdint>
#include <string>

namespace vy {

struct MonitorRecord;

// How a line is drawn.
enum class MonitorLook { plain, inverted, grey };

// Builds the monitor's line and keeps it as its shown text: "(" number ")
// " and the text, then " = " and the value when it is on and evaluates.
// The error flag of the record is kept with it.
void buildmonitorline(MonitorRecord& m);
// How the line last built is drawn.
MonitorLook monitorlook(const MonitorRecord& m);

// The saved list: the heading, then TAB, each monitor's line, a line feed.
std::string savedmonitors();

// The pop-up's target, parsed (not evaluated) when a line is double-clicked.
struct MonitorPick {
    uint32_t number = 0;
    int error = 0;
    uint8_t storage = 0;
    uint16_t address = 0;
    uint32_t type = 0;
    bool cell = false;
};
MonitorPick pickmonitor(const MonitorRecord& m);
// Whether "&Update", "Address &of" and "&Address of" are enabled: a parse
// without error of an object that is no array, structure or union.
bool monitorhasaddress(const MonitorPick& pick);
// A register variable (storage classes 4, 5, 7, 15 and 20).
bool monitorinregister(const MonitorPick& pick);

// The format letter of the items "&Character" (344) to "&String" (349) and
// "&Binary" (352); 0 for another id.
char monitorformatletter(int id);
// The format given to a monitor: a memory cell takes the letter, an
// expression monitor is declared again with it.
void setmonitorformat(MonitorRecord& m, char letter);
// "&Address of" (343): the monitor shows the address from then on.
void monitoraddressof(MonitorRecord& m);
// "Address &of" (341): the text of its box, "" when there is nothing to show.
std::string monitoraddresstext(const MonitorRecord& m, const MonitorPick& pick);

}  // namespace vy
