// Where the splash window and its texts stand: the window's client size
// from the desktop and the texts' measured sizes, and each text's and the
// icon's rectangle inside it. Portable: the splash window measures its
// texts in their fonts and places them by this.
#pragma once

namespace vy {

struct SplashSize {
    int width = 0, height = 0;
};

// The measured blocks; a text not given has size 0 and `given` false (the
// product and notice lines count in the gaps only when given).
struct SplashTexts {
    SplashSize version, product, notice, format, icon;
    bool productgiven = false, noticegiven = false;
};

struct SplashBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct SplashLayout {
    int width = 0, height = 0;   // the client area
    SplashBox version, icon, product, notice, format;
};

// The client area is at least half the desktop less 32 and less twice the
// border (so the window with its border is at least half the desktop less
// 32), larger when the texts need it (each gap holding the format name),
// plus 16; the gap between the blocks
// is the free height divided by 2 and one more for each of the product
// and notice lines given.
SplashLayout splashlayout(const SplashTexts& texts, int desktopwidth, int desktopheight, int borderwidth,
                          int borderheight);

}  // namespace vy
