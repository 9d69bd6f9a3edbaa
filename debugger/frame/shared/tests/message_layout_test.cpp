// The debugger's own message box: its size and its buttons from the text.
#include <gtest/gtest.h>

#include "debugger/frame/shared/message_layout.h"

namespace vy {
namespace {

const auto eight = [](unsigned char) { return 8; };

TEST(MessageLayout, TheTextSetsTheBox) {
    MessageMetrics m{200, 100, 3, 16, 32, 60, false, false};
    MessageLayout one = layoutmessage("short", m, eight);
    EXPECT_EQ(one.width, 200);
    EXPECT_EQ(one.height, 100);
    EXPECT_EQ(one.okx, (200 - 60) / 2 - 5);
    // Three line breaks: three font heights taller; colour pairs take no width.
    std::string text = "\x01\x05" "abcdefghijklmnopqrstuvwxyz\n\x01\x01two\nthree\n";
    MessageLayout three = layoutmessage(text, m, eight);
    EXPECT_EQ(three.breaks, 3);
    EXPECT_EQ(three.height, 100 + 3 * 16);
    EXPECT_EQ(three.buttonshift, 48);
    EXPECT_EQ(three.textwidth, 26 * 8);
    EXPECT_EQ(three.width, 26 * 8 + 2 * 3 + 40);
    // With the icon and two buttons.
    m.icon = m.twobuttons = true;
    MessageLayout more = layoutmessage(text, m, eight);
    EXPECT_EQ(more.width, 254 + 32 + 20);
    EXPECT_EQ(more.okx, (306 - 120) / 3 - 5);
    EXPECT_EQ(more.morex, (306 - 120) / 6 + 306 / 2 - 5);
    EXPECT_EQ(messagetextleft(more, m, 300), (300 - 40 - 32 - 208) / 2 + 32 + 20);
    m.icon = false;
    EXPECT_EQ(messagetextleft(more, m, 300), (300 - 40 - 208) / 2 + 20);
    // The skipped codes 19 to 22 take their next byte; a code at the end alone.
    EXPECT_EQ(layoutmessage("\x13xab\x01", MessageMetrics{}, eight).textwidth, 16);
}

}  // namespace
}  // namespace vy
