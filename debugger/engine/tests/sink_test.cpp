// The output sink: the two captures, the command window and AUTOCMD.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/sink.h"
#include "debugger/target/output.h"
#include "debugger/target/services.h"
#include "engine_fixture.h"

namespace vy {
namespace {

using Sink = EngineTest;

void out(const char* text) { WinOutput(text, static_cast<uint32_t>(std::strlen(text))); }

TEST_F(Sink, TwoCapturesInOneMessageLieOneAfterTheOther) {
    char* first = WinitFakeIo();
    out("one");
    dbputs({"+", "1"});
    WinStopFakeIo();
    char* second = WinitFakeIo();
    out("two");
    WinStopFakeIo();
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "one+1");
    EXPECT_STREQ(second, "two");
    EXPECT_EQ(shown(), "");
    out("window");
    EXPECT_EQ(shown(), "window");
    EXPECT_STREQ(second, "two");   // readable until the next reset
    WinSetFakeIo();
    EXPECT_STREQ(capture1.storage, "");
}

TEST_F(Sink, CaptureTwoWinsOverCaptureOne) {
    char* one = WinitFakeIo();
    char* two = WinStartFakeIo2();
    out("monitor");
    WinStopFakeIo2();
    out("value");
    WinStopFakeIo();
    EXPECT_STREQ(two, "monitor");
    EXPECT_STREQ(one, "value");
    // Starting capture 2 again empties it.
    two = WinStartFakeIo2();
    EXPECT_STREQ(two, "");
    WinStopFakeIo2();
}

TEST_F(Sink, ACaptureIsCutAtTheEndOfItsStorageAndStaysEnded) {
    std::string big(30000, 'x');
    char* text = WinitFakeIo();
    WinOutput(big.data(), static_cast<uint32_t>(big.size()));
    out("more");
    EXPECT_EQ(std::strlen(text), CAPTURESIZE - 2);   // one NUL before it, one after
    char* next = WinitFakeIo();
    out("lost");
    EXPECT_STREQ(next, "");
    EXPECT_EQ(std::strlen(text), CAPTURESIZE - 2);
    WinStopFakeIo();
    WinSetFakeIo();
    text = WinitFakeIo();
    out("room again");
    EXPECT_STREQ(text, "room again");
    WinStopFakeIo();
}

TEST_F(Sink, AClosedCommandWindowDropsOutputUnlessAutocmdOpensIt) {
    headless.cmdwindowopen = false;
    out("dropped");
    EXPECT_EQ(headless.cmdwindow, "");
    EXPECT_EQ(headless.cmdwindowopened, 0);
    AutoCmd = true;
    out("shown");
    EXPECT_EQ(headless.cmdwindowopened, 1);
    EXPECT_EQ(shown(), "shown");
}

TEST_F(Sink, RedirectedOutputIsWrittenWhetherOrNotTheWindowIsOpen) {
    ASSERT_EQ(setoutput("o.out", false), 1);
    out("seen\n");
    headless.cmdwindowopen = false;
    out("unseen\n");
    setoutput("", false);
    out("after\n");
    EXPECT_EQ(lflines(read("o.out")), "seen\nunseen\n");
}

TEST_F(Sink, LongOutputReachesTheWindowWholeInPieces) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += std::to_string(i) + ",";
    WinOutput(text.data(), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(shown(), text);
}

TEST_F(Sink, FormattedOutputOfTheTargetModelReachesTheSink) {
    outprintf("A: 0x%hl(%l)\n", 0x1234, 4660);
    EXPECT_EQ(shown(), "A: 0x1234(4660)\n");
    char* text = WinitFakeIo();
    cmdprintf("T: 0x%hl\n", 0x8000);   // forced to the command window
    WinStopFakeIo();
    EXPECT_STREQ(text, "");
    EXPECT_EQ(shown(), "T: 0x8000\n");
}

// What the hooks without windows keep for the tests stays bounded over a
// long run: the latest calls of the views and the latest text of the
// command window, not every one.
class Hooks : public EngineTest {};

TEST_F(Hooks, ALongRunKeepsTheLatestCallsOnly) {
    const int rounds = static_cast<int>(KEPTCALLS);  // several calls each
    std::string out = run("x /q .i = 0; while (.i < " + std::to_string(rounds) +
                          ") { x /q .i = .i + 1; b @0x8000 {x .i}; del 1 }\nb @0x8002\n");
    EXPECT_EQ(out.find("#error"), std::string::npos) << out.substr(0, 400);
    // Each round marked and unmarked event 1 among the refreshes of its
    // commands; the last call marked the last event made.
    std::vector<std::string>& calls = headless.viewcalls;
    EXPECT_LE(calls.size(), 2 * KEPTCALLS);
    ASSERT_GE(calls.size(), KEPTCALLS);
    EXPECT_EQ(calls.back(), "UpdateEventMarks 1");

    // The command window's text without an echo.
    headless.cmdwindow.clear();
    const std::string piece(std::size_t{1} << 20, 'x');
    for (int i = 0; i < 40; ++i) {
        CmdWindowOutput(piece.c_str());
        CmdWindowOutput(std::to_string(i).c_str());
    }
    EXPECT_LE(headless.cmdwindow.size(), 2 * KEPTTEXT);
    EXPECT_GE(headless.cmdwindow.size(), KEPTTEXT);
    EXPECT_EQ(headless.cmdwindow.substr(headless.cmdwindow.size() - 4), "xx39");
}

}  // namespace
}  // namespace vy
