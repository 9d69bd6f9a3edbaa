#include "debugger/frame/shared/splash_layout.h"

#include <algorithm>

namespace vy {

static SplashBox box(int left, int top, SplashSize size) { return {left, top, left + size.width, top + size.height}; }

SplashLayout splashlayout(const SplashTexts& t, int desktopwidth, int desktopheight, int borderwidth,
                          int borderheight) {
    SplashLayout layout;
    // What the texts need: the widest block (the version with the icon in
    // a margin of its width on either side), and the blocks stacked with
    // gaps that hold the format name, which stands in the last one.
    int widest = std::max({t.version.width + 2 * t.icon.width, t.product.width, t.notice.width, t.format.width});
    int top = std::max(t.version.height, t.icon.height);
    int gaps = 2 + (t.productgiven ? 1 : 0) + (t.noticegiven ? 1 : 0);
    int stacked = top + t.product.height + t.notice.height + gaps * (10 + t.format.height);
    layout.width = std::max(desktopwidth / 2 - 32 - 2 * borderwidth, widest) + 16;
    layout.height = std::max(desktopheight / 2 - 32 - 2 * borderheight, stacked) + 16;

    // Inside a margin of 8 on every side.
    int w = layout.width - 16, h = layout.height - 16;
    int free = std::max(0, h - top - t.product.height - t.notice.height);
    int gap = free / gaps;

    int versionx = (w - t.version.width) / 2 + 8;
    int versiony = gap + 8 + (t.icon.height > t.version.height ? (t.icon.height - t.version.height) / 2 : 0);
    layout.version = box(versionx, versiony, t.version);
    int iconx = ((w - t.version.width) / 2 - t.icon.width) / 2 + 8;
    int icony = gap + 8 + (t.version.height > t.icon.height ? (t.version.height - t.icon.height) / 2 : 0);
    layout.icon = box(iconx, icony, t.icon);

    int below = gap + 8 + top;
    if (t.productgiven) {
        layout.product = box((w - t.product.width) / 2 + 8, below + gap, t.product);
        below = layout.product.bottom;
    }
    if (t.noticegiven) {
        layout.notice = box((w - t.notice.width) / 2 + 8, below + gap, t.notice);
        below = layout.notice.bottom;
    }
    layout.format = box((w - t.format.width) / 2 + 8, below + 10, t.format);
    return layout;
}

}  // namespace vy
