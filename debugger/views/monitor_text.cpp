/*
 * Turns monitor records into the text and look of the monitors window's lines, and carries out the
 * monitor pop-up's actions. buildmonitorline evaluates a monitor, either by reading its memory
 * cell or through monitorvalue, and stores the line and error flag in the record. monitorlook and
 * savedmonitors then reuse that stored line. pickmonitor parses a monitor's text once, and the
 * enable checks and address text work from that pick.
 */
#include "debugger/views/monitor_text.h"

#include "debugger/engine/commands.h"
#include "debugger/engine/evaluator.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/sink.h"
#include "debugger/engine/source_trace.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/abi.h"
#include "debugger/target/memory.h"

namespace vy {

// A memory-cell monitor is not parsed: the byte, word or long at its cell.
static std::string cellvalue(const MonitorRecord& m) {
    ResultRecord r{};
    // Only the low 16 bits of the cell address are used.
    auto address = static_cast<uint16_t>(m.celladdress);
    switch (m.size) {
    case 'b': r.type = 10, r.value.integer = rdbyte(address); break;
    case 'w': r.type = 17, r.value.integer = rdword(address); break;
    // Any size other than 'b' or 'w' reads a long, taken as signed.
    default: r.type = 33, r.value.integer = static_cast<int32_t>(rdlong(address)); break;
    }
    // The pointer is valid only while m.text is unchanged.
    r.text = const_cast<char*>(m.text.c_str());
    return printedvalue(&r, m.format);
}

void buildmonitorline(MonitorRecord& m) {
    // Cleared first so that a switched-off monitor keeps no stale error.
    m.error = 0;
    m.value = monitorhead(m);
    if (!m.on) return;
    std::string value;
    if (m.size) value = cellvalue(m);
    else if (!monitorvalue({m.number, true, m.format, m.text}, value)) m.error = 1;
    // On error the line stays as the head alone.
    if (!m.error) m.value += " = " + value;
}

MonitorLook monitorlook(const MonitorRecord& m) {
    if (!m.on) return MonitorLook::inverted;
    return m.error ? MonitorLook::grey : MonitorLook::plain;
}

std::string savedmonitors() {
    std::string text = "\n\t\tMonitors\n\n";
    // Lines are those last built, not evaluated anew.
    for (const MonitorRecord* m = monitors; m; m = m->next) text += "\t" + m->value + "\n";
    return text;
}

MonitorPick pickmonitor(const MonitorRecord& m) {
    MonitorPick pick;
    pick.number = m.number;
    pick.cell = m.size != 0;
    const char* p = m.text.c_str();
    ResultRecord* r = xexpr(&p, &pick.error, 0);
    pick.storage = r->storage;
    pick.address = r->address;
    pick.type = r->type;
    xfree(r);
    return pick;
}

bool monitorhasaddress(const MonitorPick& pick) {
    return pick.error == 0 && pick.storage != ST_VALUE && !isaggregate(pick.type);
}

bool monitorinregister(const MonitorPick& pick) { return registerheld(pick.storage); }

char monitorformatletter(int id) {
    static const struct {
        int id;
        char letter;
    } rows[] = {
        {344, 'c'}, {352, 'b'}, {345, 'o'}, {346, 'd'}, {347, 'u'}, {348, 'x'}, {349, 's'},
    };
    for (const auto& row : rows)
        if (row.id == id) return row.letter;
    return 0;
}

void setmonitorformat(MonitorRecord& m, char letter) {
    if (m.size) {
        setmonfmt(&m, letter);
        return;
    }
    // For example, letter 'x' on text "count" declares "/x count" again.
    std::string text = "/" + std::string(1, letter) + " " + m.text;
    domonit(text.c_str(), 1);
}

void monitoraddressof(MonitorRecord& m) { m.text = "&" + m.text; }

std::string monitoraddresstext(const MonitorRecord& m, const MonitorPick& pick) {
    // A register variable has no memory address, so the register's name is shown instead.
    if (monitorinregister(pick)) return "&" + m.text + " = " + resultreg(pick.type);
    std::string command = "eval &" + m.text;
    char* out = WinitFakeIo();
    docmd(command.c_str(), 1);
    // The captured eval output is copied before the capture stops, and null gives "".
    std::string text = out ? out : "";
    WinStopFakeIo();
    return text;
}

}  // namespace vy
