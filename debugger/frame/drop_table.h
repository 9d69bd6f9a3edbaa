// What a drop does: the item dragged (its kind) and the window it lands on
// (the monitors window or a button of the ribbon) choose the action.
#pragma once
#include <cstdint>
#include <vector>

namespace vy {

// Kinds of dragged items.
enum DragKind : int { DRAG_NAME = 1, DRAG_MONITOR = 2, DRAG_SYMBOL = 3, DRAG_FUNCTION = 4, DRAG_FILE = 5,
                      DRAG_LOCATION = 7 };

// The windows a drop can land on.
enum class DropTarget : uint8_t {
    NONE,
    MONITORS,          // the monitors window
    MONITORSBUTTON,
    CODEEVENT, DATAEVENT, MEMORY, STEP, ISTEP, HELPER,
    TRASH, PRINTER, VIEWER,
};

enum class DropAction : uint8_t {
    NOTHING,
    ADDMONITOR,        // domonit on the name
    REMOVEMONITOR,     // rmmonit with the monitor's number
    PRINTFUNCTION,     // the source file of the function printed
    PRINTFILE,
    SHOWVALUE,         // doeval on the name
    OPENFUNCTION,      // the function's source
    OPENFILE,          // the file's source window
    OPENLOCATION,      // the function's source at the file and line
};

DropAction dropaction(DropTarget target, int kind);

// A drop target's place in screen coordinates.
struct DropRect {
    DropTarget target;
    int32_t left, top, right, bottom;
};

// The target whose rectangle holds the point (the first that does), or
// NONE.
DropTarget droptargetat(const std::vector<DropRect>& targets, int32_t x, int32_t y);

}  // namespace vy
