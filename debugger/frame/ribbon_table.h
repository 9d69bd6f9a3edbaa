// The button ribbon's table: one row per button in the order of the strip,
// and where its four drop targets stand for a width of the strip.
// Portable: the ribbon window creates and draws the buttons from it, and
// drag and drop finds its targets by it.
#pragma once
#include <array>
#include <cstdint>

namespace vy {

enum RibbonFlag : uint16_t {
    RIBBON_TOOL = 1,        // enabled only while its Utilities command is configured
    RIBBON_RUNSTATE = 2,    // repainted when the run state changes
    RIBBON_TARGET = 4,      // a drop target
    RIBBON_NOTCREATED = 8,
};

struct RibbonButton {
    uint16_t flags;
    int childid;
    int x;
    const char* bitmap;
    int command;
};

inline constexpr int RIBBONHEIGHT = 28;
inline constexpr int RIBBONBUTTONY = 2, RIBBONBUTTONWIDTH = 26, RIBBONBUTTONHEIGHT = 24;
// The drop targets' commands.
inline constexpr int TARGET_TRASH = 1600, TARGET_PRINTER = 1601, TARGET_VIEWER = 1602, TARGET_HELPER = 1603;

extern const std::array<RibbonButton, 23> ribbonbuttons;

// The row of a child id or of a command, or null.
const RibbonButton* ribbonbutton(int childid);
const RibbonButton* ribbonbuttonforcommand(int command);

// Where a drop target stands in a strip `width` pixels wide: its distance
// from the right edge, but never left of its place in the table. Any other
// button stays at its table x.
int ribbonx(const RibbonButton& button, int width);

// Whether a button is shown enabled: always, unless it depends on a
// Utilities command that is not configured.
bool ribbonenabled(const RibbonButton& button, bool toolconfigured);

}  // namespace vy
