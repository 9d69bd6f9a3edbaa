// What a drop does by target and item kind, and which target a point of
// the screen lands on.
#include "debugger/frame/drop_table.h"

#include <gtest/gtest.h>

namespace {

using namespace vy;
using T = DropTarget;
using A = DropAction;

// Each row pairs a target and an item kind with the action expected. In these cases only the
// monitors targets, trash, printer and viewer act. Every row for an event, memory, step, helper or
// NONE target expects NOTHING.
TEST(DropTable, TargetAndKindChooseTheAction) {
    struct Case {
        T target;
        int kind;
        A action;
    } cases[] = {
        {T::MONITORS,       DRAG_NAME,     A::ADDMONITOR},
        {T::MONITORS,       DRAG_FUNCTION, A::ADDMONITOR},
        {T::MONITORSBUTTON, DRAG_NAME,     A::ADDMONITOR},
        {T::MONITORSBUTTON, DRAG_LOCATION, A::ADDMONITOR},
        {T::CODEEVENT,      DRAG_NAME,     A::NOTHING},
        {T::DATAEVENT,      DRAG_NAME,     A::NOTHING},
        {T::MEMORY,         DRAG_SYMBOL,   A::NOTHING},
        {T::STEP,           DRAG_FUNCTION, A::NOTHING},
        {T::ISTEP,          DRAG_FILE,     A::NOTHING},
        {T::HELPER,         DRAG_NAME,     A::NOTHING},
        {T::TRASH,          DRAG_MONITOR,  A::REMOVEMONITOR},
        {T::TRASH,          DRAG_NAME,     A::NOTHING},
        {T::PRINTER,        DRAG_FUNCTION, A::PRINTFUNCTION},
        {T::PRINTER,        DRAG_FILE,     A::PRINTFILE},
        {T::PRINTER,        DRAG_NAME,     A::NOTHING},
        {T::PRINTER,        DRAG_LOCATION, A::NOTHING},
        {T::VIEWER,         DRAG_NAME,     A::SHOWVALUE},
        {T::VIEWER,         DRAG_FUNCTION, A::OPENFUNCTION},
        {T::VIEWER,         DRAG_FILE,     A::OPENFILE},
        {T::VIEWER,         DRAG_LOCATION, A::OPENLOCATION},
        {T::VIEWER,         DRAG_MONITOR,  A::NOTHING},
        {T::VIEWER,         DRAG_SYMBOL,   A::NOTHING},
        {T::NONE,           DRAG_NAME,     A::NOTHING},
    };
    // The target is printed as an int so a failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(dropaction(c.target, c.kind), c.action)
            << "target " << int(c.target) << " kind " << c.kind;
}

// The rectangles are half-open: left and top are inside, right and bottom are outside. VIEWER
// covers x 680–705 and y 2–25.
TEST(DropTable, APointFindsTheRectangleThatHoldsIt) {
    std::vector<DropRect> targets = {
        {T::VIEWER, 680, 2, 706, 26},
        {T::TRASH, 740, 2, 766, 26},
        {T::MONITORS, 0, 100, 300, 400},
    };
    EXPECT_EQ(droptargetat(targets, 680, 2), T::VIEWER);
    EXPECT_EQ(droptargetat(targets, 705, 25), T::VIEWER);
    // 706 is VIEWER's right value, so the point misses it and lands in no rectangle.
    EXPECT_EQ(droptargetat(targets, 706, 10), T::NONE) << "right edge is outside";
    EXPECT_EQ(droptargetat(targets, 750, 26), T::NONE) << "bottom edge is outside";
    EXPECT_EQ(droptargetat(targets, 750, 10), T::TRASH);
    EXPECT_EQ(droptargetat(targets, 150, 300), T::MONITORS);
    // An empty list finds no target for any point.
    EXPECT_EQ(droptargetat({}, 150, 300), T::NONE);
}

}  // namespace
