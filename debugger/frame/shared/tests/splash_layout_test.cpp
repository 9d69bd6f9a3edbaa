// The splash window's size and where its texts stand.
#include <gtest/gtest.h>

#include "debugger/frame/shared/splash_layout.h"

namespace vy {
namespace {

SplashTexts fourtexts() {
    // Widths and heights of the texts and the icon; the product and notice lines are both present.
    SplashTexts t;
    t.version = {120, 60};
    t.product = {200, 30};
    t.notice = {180, 15};
    t.format = {90, 15};
    t.icon = {32, 32};
    t.productgiven = t.noticegiven = true;
    return t;
}

TEST(SplashLayout, AtLeastHalfTheDesktopLess32AndTheBorders) {
    SplashLayout l = splashlayout(fourtexts(), 1024, 768, 3, 3);
    // Half the desktop, less 32, less 6 for the two 3s, plus 16 for the 8-pixel margin on each
    // side: 1024 gives 490.
    EXPECT_EQ(l.width, 1024 / 2 - 32 - 6 + 16);
    EXPECT_EQ(l.height, 768 / 2 - 32 - 6 + 16);
    // Texts wider or taller than that widen the window.
    SplashTexts wide = fourtexts();
    wide.product.width = 900;
    wide.version.height = 500;
    l = splashlayout(wide, 1024, 768, 3, 3);
    EXPECT_EQ(l.width, 900 + 16);
    // The height is the three texts, 500+30+15, plus four gaps of at least 10 and the 15-pixel
    // format line, plus the margins.
    EXPECT_EQ(l.height, 500 + 30 + 15 + 4 * (10 + 15) + 16);
    EXPECT_GE(l.product.left, 8);
    EXPECT_LE(l.product.right, l.width - 8);
    EXPECT_LE(l.format.bottom, l.height - 8);
}

TEST(SplashLayout, TheGapSharesTheFreeHeightBetweenTheBlocks) {
    SplashTexts t = fourtexts();
    SplashLayout l = splashlayout(t, 1024, 768, 3, 3);
    int h = l.height - 16;
    // Four gaps share the free height: above the version, above the product, above the notice and
    // below it.
    int gap = (h - 60 - 30 - 15) / 4;
    EXPECT_EQ(l.version.top, gap + 8);
    EXPECT_EQ(l.version.left, (l.width - 16 - 120) / 2 + 8);
    EXPECT_EQ(l.icon.top, gap + 8 + (60 - 32) / 2) << "the shorter icon is lowered by half the difference";
    // The icon is centred in the space to the left of the centred version text.
    EXPECT_EQ(l.icon.left, ((l.width - 16 - 120) / 2 - 32) / 2 + 8);
    EXPECT_EQ(l.product.top, l.version.bottom + gap);
    EXPECT_EQ(l.notice.top, l.product.bottom + gap);
    EXPECT_EQ(l.format.top, l.notice.bottom + 10);
    EXPECT_EQ(l.product.right - l.product.left, 200);

    // Without a product line: one gap fewer, the notice below the version.
    t.productgiven = false;
    t.product = {};
    l = splashlayout(t, 1024, 768, 3, 3);
    // Without a product line only three gaps share the height.
    gap = (h - 60 - 15) / 3;
    EXPECT_EQ(l.version.top, gap + 8);
    EXPECT_EQ(l.notice.top, l.version.bottom + gap);

    // A taller icon lowers the version text instead.
    t.icon = {32, 100};
    l = splashlayout(t, 1024, 768, 3, 3);
    gap = (h - 100 - 15) / 3;
    EXPECT_EQ(l.icon.top, gap + 8);
    // The version is lowered by half of the height difference, (100-60)/2 = 20.
    EXPECT_EQ(l.version.top, gap + 8 + 20);
    EXPECT_EQ(l.notice.top, l.icon.bottom + gap);
}

TEST(SplashLayout, ATinyDesktopStillHoldsTheTexts) {
    SplashLayout l = splashlayout(fourtexts(), 0, 0, 3, 3);
    EXPECT_EQ(l.width, 200 + 16);
    EXPECT_EQ(l.height, 60 + 30 + 15 + 4 * (10 + 15) + 16);
    // 221 high less 16 leaves 205; less 105 of text leaves 100, giving four gaps of 25.
    EXPECT_EQ(l.version.top, 8 + 25);
    EXPECT_LE(l.format.bottom, l.height - 8) << "the format name fits in the last gap";
    EXPECT_GE(l.icon.left, 8);
}

}  // namespace
}  // namespace vy
