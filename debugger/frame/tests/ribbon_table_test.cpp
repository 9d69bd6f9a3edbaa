// The ribbon's table and where its drop targets stand.
#include <gtest/gtest.h>

#include "debugger/frame/ribbon_table.h"

namespace vy {
namespace {

TEST(RibbonTable, DropTargetsFollowTheRightEdgeButNeverPassTheirPlace) {
    struct Case {
        int width, viewer, printer, trash, helper;
    };
    // Each target stands at max(its place, width minus 120, 90, 60 or 30). At 749 this gives
    // 629→640, 659→666, 689→692 and 719.
    for (const Case& c : {Case{800, 680, 710, 740, 770}, Case{600, 640, 666, 692, 718},
                          Case{748, 640, 666, 692, 718}, Case{749, 640, 666, 692, 719},
                          Case{760, 640, 670, 700, 730}, Case{0, 640, 666, 692, 718}}) {
        EXPECT_EQ(ribbonx(*ribbonbuttonforcommand(TARGET_VIEWER), c.width), c.viewer) << c.width;
        EXPECT_EQ(ribbonx(*ribbonbuttonforcommand(TARGET_PRINTER), c.width), c.printer) << c.width;
        EXPECT_EQ(ribbonx(*ribbonbuttonforcommand(TARGET_TRASH), c.width), c.trash) << c.width;
        EXPECT_EQ(ribbonx(*ribbonbuttonforcommand(TARGET_HELPER), c.width), c.helper) << c.width;
    }
    // A button outside the targets keeps its x, whatever the width.
    EXPECT_EQ(ribbonx(*ribbonbutton(1008), 2000), 258) << "other buttons keep their place";
}

TEST(RibbonTable, RowsInStripOrderWithTheirFlags) {
    int lastx = 0;
    for (const RibbonButton& b : ribbonbuttons) {
        // x strictly increases along the table, and a lookup by childid returns that same row.
        EXPECT_GT(b.x, lastx) << b.childid;
        lastx = b.x;
        EXPECT_EQ(ribbonbutton(b.childid), &b);
        // RIBBON_TARGET is set exactly on the rows whose command is in 1600..1603.
        EXPECT_EQ((b.flags & RIBBON_TARGET) != 0, b.command >= 1600 && b.command <= 1603) << b.childid;
    }
    EXPECT_EQ(ribbonbutton(1005)->flags, RIBBON_RUNSTATE | RIBBON_NOTCREATED);
    EXPECT_EQ(ribbonbuttonforcommand(1304)->childid, 1016);
    EXPECT_STREQ(ribbonbuttonforcommand(201)->bitmap, "GOMAP");
    // A childid with no row gives a null pointer.
    EXPECT_EQ(ribbonbutton(1019), nullptr);
}

TEST(RibbonTable, ToolButtonsAreEnabledOnlyWithTheirTool) {
    const RibbonButton& compile = *ribbonbuttonforcommand(1304);
    const RibbonButton& go = *ribbonbuttonforcommand(201);
    EXPECT_FALSE(ribbonenabled(compile, false));
    EXPECT_TRUE(ribbonenabled(compile, true));
    // The go button does not depend on the tool; the compile button is enabled only with it.
    EXPECT_TRUE(ribbonenabled(go, false));
}

}  // namespace
}  // namespace vy
