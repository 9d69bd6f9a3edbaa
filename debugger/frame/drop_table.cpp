/*
 * Chooses what a drop does and where it lands, each by a linear scan that returns the first match:
 * dropaction reads a fixed table of target and kind rows, and droptargetat reads the caller's list
 * of rectangles.
 */
#include "debugger/frame/drop_table.h"

#include <iterator>

namespace vy {

namespace {

// No DragKind is 0, so this value in a row can only mean any kind.
constexpr int ANYKIND = 0;

struct DropRow {
    DropTarget target;
    int kind;
    DropAction action;
};

// A target and kind not listed do nothing.
constexpr DropRow droprows[] = {
    {DropTarget::MONITORS,       ANYKIND,       DropAction::ADDMONITOR},
    {DropTarget::MONITORSBUTTON, ANYKIND,       DropAction::ADDMONITOR},
    {DropTarget::CODEEVENT,      ANYKIND,       DropAction::NOTHING},
    {DropTarget::DATAEVENT,      ANYKIND,       DropAction::NOTHING},
    {DropTarget::MEMORY,         ANYKIND,       DropAction::NOTHING},
    {DropTarget::STEP,           ANYKIND,       DropAction::NOTHING},
    {DropTarget::ISTEP,          ANYKIND,       DropAction::NOTHING},
    {DropTarget::HELPER,         ANYKIND,       DropAction::NOTHING},
    {DropTarget::TRASH,          DRAG_MONITOR,  DropAction::REMOVEMONITOR},
    {DropTarget::PRINTER,        DRAG_FUNCTION, DropAction::PRINTFUNCTION},
    {DropTarget::PRINTER,        DRAG_FILE,     DropAction::PRINTFILE},
    {DropTarget::VIEWER,         DRAG_NAME,     DropAction::SHOWVALUE},
    {DropTarget::VIEWER,         DRAG_FUNCTION, DropAction::OPENFUNCTION},
    {DropTarget::VIEWER,         DRAG_FILE,     DropAction::OPENFILE},
    {DropTarget::VIEWER,         DRAG_LOCATION, DropAction::OPENLOCATION},
};

}  // namespace

DropAction dropaction(DropTarget target, int kind) {
    // The first match wins, so a kind's own row must come before an ANYKIND row of the same
    // target; TRASH with DRAG_NAME matches no row and gives NOTHING.
    for (const DropRow& row : droprows)
        if (row.target == target && (row.kind == ANYKIND || row.kind == kind)) return row.action;
    return DropAction::NOTHING;
}

DropTarget droptargetat(const std::vector<DropRect>& targets, int32_t x, int32_t y) {
    // The rectangles are half-open: a point on a right or bottom edge lies outside, so two buttons
    // that share an edge never both hold it.
    for (const DropRect& r : targets)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return r.target;
    return DropTarget::NONE;
}

}  // namespace vy
