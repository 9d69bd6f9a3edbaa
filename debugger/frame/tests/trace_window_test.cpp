// The source-trace control in the debugger's own process, on the recursive
// C program that cc11 builds under Wine: Begin, steps, Stop and View give
// the frame the replay menu and the status line; each Next puts back the
// registers and cycles that an untraced run shows after the same steps;
// Quit gives back the menu, the state and the windows as they were; the
// information toggles with their check marks; an empty and a full trace;
// the dialog "TRACEEDIT"; and the commands that end a replay first.
#include <windows.h>

#include <string>
#include <vector>

#include "debugger/analysis/trace_window.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/source_trace.h"
#include "debugger/frame/frame.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/command_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/stack_window.h"
#include "debugger/views/tests/recursive_program.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// The registers and the cycle count.
struct Machine {
    RegImage regs{};
    uint32_t time = 0;
    bool operator==(const Machine& o) const {
        return regs.a == o.regs.a && regs.b == o.regs.b && regs.cc == o.regs.cc && regs.x == o.regs.x &&
               regs.y == o.regs.y && regs.sp == o.regs.sp && regs.pc == o.regs.pc && time == o.time;
    }
};

Machine machine() {
    Machine m;
    regsave(&m.regs);
    m.time = *timeptr;
    return m;
}

// A pane of the status bar (SB_GETTEXTA: commctrl.h does not go with the
// other suites of this test program's unity build).
std::string pane(int n) {
    char text[256] = "";
    SendMessageA(hwndStatus, WM_USER + 2, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
    return text;
}

bool checkmark(int id) { return (GetMenuState(GetMenu(WindowTest::frame()), static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED) != 0; }

std::vector<std::string> stacklines() {
    std::vector<std::string> texts;
    const StackList& list = stackentries();
    for (auto e = list.entries.rbegin(); e != list.entries.rend(); ++e) texts.push_back(e->text);   // newest first
    return texts;
}

class TraceWindow : public WindowTest {
protected:
    static void SetUpTestSuite() {
        built = buildcprogram("fact", recursiveprogram);
    }
    void SetUp() override {
        ASSERT_TRUE(built) << uidriver::readfile(work() + "\\cc.txt");
        if (!hwndCmdEdit) command(300);   // a replay's end keeps it open
        tomain();
        command(1028);
        answered();
    }
    void TearDown() override {
        command(1030);
        command(1021);
        command(1028);
        trcsetmax(0);
        docmd("del /m", 1);
        CreateStackWindow(0);
        ShowMonitorWindow(0);
        if (!hwndCmdEdit) command(300);
        pump();
        answered();
    }

    // A fresh load run to main's first line, the cycle count at 0.
    static void tomain() {
        docmd(("load " + work() + "\\fact.h11").c_str(), 1);
        for (const char* line : {"b main()", "g", "del *", "x $time = 0"}) docmd(line, 1);
        pump();
    }
    static void step() {
        docmd("step", 1);
        pump();
    }
    // Begin, the steps, Stop: the trace of main's first steps.
    static void trace(int steps) {
        command(1020);
        for (int i = 0; i < steps; ++i) step();
        command(1021);
    }

    static inline bool built = false;
};

TEST_F(TraceWindow, ViewShowsTheReplayMenuAndEachNextPutsBackTheStateOfAnUntracedRun) {
    constexpr int STEPS = 6;
    std::vector<Machine> untraced{machine()};
    for (int i = 0; i < STEPS; ++i) {
        step();
        untraced.push_back(machine());
    }

    tomain();
    command(1020);
    EXPECT_EQ(pane(1), " Source Trace Active [1 Entries]");
    std::vector<Machine> expected{untraced[0]};
    for (int i = 1; i <= STEPS; ++i) {
        uint32_t before = trccount();
        step();
        // A step into a function makes two entries: its start and its
        // first line, at one address.
        for (uint32_t n = before; n < trccount(); ++n) expected.push_back(untraced[static_cast<std::size_t>(i)]);
    }
    uint32_t total = trccount();
    ASSERT_EQ(total, expected.size());
    std::string count = " Source Trace Active [" + std::to_string(total) + " Entries]";
    EXPECT_EQ(pane(1), count);
    command(1021);
    Machine live = machine();
    HMENU framemenu = GetMenu(frame());

    command(1022);
    EXPECT_EQ(GetMenu(frame()), tracemenu);
    auto status = [&](uint32_t n) { return "Trace Entry: " + std::to_string(n) + " [Total Entries: " + std::to_string(total) + "]"; };
    EXPECT_EQ(pane(2), status(1));
    EXPECT_EQ(machine(), expected[0]);
    for (uint32_t k = 1; k < total; ++k) {
        command(1024);
        EXPECT_EQ(pane(2), status(k + 1));
        EXPECT_EQ(machine(), expected[k]) << "after " << k << " nexts";
    }
    Picture::onscreen(frame(), true).save(work() + "\\trace_replay.png");
    command(1024);
    EXPECT_EQ(pane(2), status(total)) << "Next at the last entry";
    command(1026);
    EXPECT_EQ(pane(2), status(1));
    EXPECT_EQ(machine(), expected[0]);
    command(1025);
    EXPECT_EQ(pane(2), status(1)) << "Previous at the first entry";
    command(1027);
    EXPECT_EQ(pane(2), status(total));
    EXPECT_EQ(machine(), expected[total - 1]);
    command(1025);
    EXPECT_EQ(pane(2), status(total - 1));
    EXPECT_EQ(machine(), expected[total - 2]);

    command(1030);
    EXPECT_EQ(GetMenu(frame()), framemenu);
    EXPECT_EQ(machine(), live);
    EXPECT_EQ(pane(2), "");
    EXPECT_EQ(pane(1), "");
    EXPECT_TRUE(answered().empty());
}

TEST_F(TraceWindow, QuitGivesBackTheWindowsAndTheMonitorsAsTheyWereBeforeView) {
    docmd("monit depth", 1);
    docmd("wstack", 1);
    ShowRegisterWindow(1);
    pump();
    ASSERT_TRUE(MonitorsWindowShown());
    ASSERT_TRUE(StackWindowShown());
    ASSERT_NE(hwndCmdEdit, nullptr);
    MonitorRecord* live = monitors;
    trace(3);
    std::vector<std::string> livestack = stacklines();
    docmd("x 0x1234", 1);
    pump();
    std::string transcript = uidriver::textof(hwndCmdEdit);
    ASSERT_NE(transcript.find("4660"), std::string::npos) << transcript;

    command(1022);
    EXPECT_EQ(hwndCmdEdit, nullptr) << "the command window is switched off by 300";
    EXPECT_TRUE(checkmark(1031));
    EXPECT_TRUE(checkmark(1032));
    EXPECT_TRUE(checkmark(1033));
    EXPECT_NE(monitors, live);
    command(1032);
    EXPECT_FALSE(checkmark(1032));
    EXPECT_FALSE(RegisterWindowShown());

    command(1030);
    EXPECT_NE(hwndCmdEdit, nullptr) << "300 sent again";
    pump();
    EXPECT_EQ(uidriver::textof(hwndCmdEdit), transcript) << "the command window's text kept over the replay";
    EXPECT_EQ(monitors, live);
    EXPECT_EQ(monitorcount, 1u);
    EXPECT_TRUE(MonitorsWindowShown());
    EXPECT_TRUE(checkmark(340));
    EXPECT_TRUE(StackWindowShown());
    EXPECT_TRUE(checkmark(330));
    EXPECT_EQ(stacklines(), livestack);
    EXPECT_TRUE(RegisterWindowShown());
    ShowRegisterWindow(0);
}

// The command window's place in the client, and its host's place among
// the windows the tiling arranges.
RECT hostplace(HWND host) {
    RECT r{};
    GetWindowRect(host, &r);
    MapWindowPoints(nullptr, hwndClient, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(TraceWindow, QuitBringsTheCommandWindowBackAtItsTiledPlace) {
    int mode = tilemode;
    docmd("monit depth", 1);
    docmd("wstack", 1);
    ShowRegisterWindow(1);
    command(TILE_HORIZONTAL);
    pump();
    ASSERT_NE(hwndCmdFrame, nullptr);
    RECT before = hostplace(GetParent(hwndCmdFrame));
    trace(3);
    command(1022);
    ASSERT_EQ(hwndCmdFrame, nullptr);
    command(1030);
    pump();
    ASSERT_NE(hwndCmdFrame, nullptr);
    RECT after = hostplace(GetParent(hwndCmdFrame));
    EXPECT_TRUE(EqualRect(&before, &after)) << "before " << before.left << "," << before.top << " " << before.right
                                            << "," << before.bottom << "; after " << after.left << "," << after.top
                                            << " " << after.right << "," << after.bottom;
    Picture::onscreen(frame(), true).save(work() + "\\replay_quit.png");
    ShowRegisterWindow(0);
    command(mode);
}

TEST_F(TraceWindow, StackAndMonitorInformationCarryTheirCheckMarks) {
    docmd("monit depth", 1);
    ShowMonitorWindow(0);
    pump();
    ASSERT_FALSE(StackWindowShown());
    trace(4);
    ShowMonitorWindow(0);   // a step with monitors opens it

    command(1022);
    EXPECT_FALSE(checkmark(1033));
    EXPECT_FALSE(checkmark(1031));
    EXPECT_FALSE(StackWindowShown());
    command(1033);
    EXPECT_TRUE(checkmark(1033));
    ASSERT_TRUE(StackWindowShown());
    EXPECT_EQ(stacklines(), (std::vector<std::string>{"main()"}));
    command(1024);   // into tick
    EXPECT_EQ(stacklines(), (std::vector<std::string>{"tick()", "main()"}));

    // The monitor's value at each entry: depth is 1 once tick has run.
    command(1031);
    EXPECT_TRUE(checkmark(1031));
    ASSERT_TRUE(MonitorsWindowShown());
    ASSERT_NE(monitors, nullptr);
    EXPECT_EQ(monitors->value, "(1) depth = 0");
    command(1027);
    EXPECT_EQ(monitors->value, "(1) depth = 1");
    Picture::onscreen(frame(), true).save(work() + "\\trace_information.png");
    command(1026);
    EXPECT_EQ(monitors->value, "(1) depth = 0");
    EXPECT_EQ(stacklines(), (std::vector<std::string>{"main()"})) << "Top: entry 1's stack";
    command(1031);
    EXPECT_FALSE(checkmark(1031));
    EXPECT_FALSE(MonitorsWindowShown());

    command(1030);
    EXPECT_FALSE(StackWindowShown());
    EXPECT_FALSE(checkmark(330));
    EXPECT_FALSE(MonitorsWindowShown());
    EXPECT_FALSE(checkmark(340));
    EXPECT_EQ(monittext(1), std::string("depth"));
}

// The stack or monitors window that the user closes during a replay takes
// its information off: the check mark of the replay's item goes, and the
// next moves do not open the window again.
TEST_F(TraceWindow, ClosingTheStackOrMonitorsWindowTakesItsInformationOff) {
    docmd("monit depth", 1);
    trace(4);
    ShowMonitorWindow(0);
    command(1022);
    command(1033);
    command(1031);
    ASSERT_TRUE(StackWindowShown());
    ASSERT_TRUE(MonitorsWindowShown());
    struct Case {
        const char* work;
        int item;
        bool (*shown)();
        bool SourceTrace::*option;
    };
    for (const Case& c : {Case{"STACKWIN", 1033, StackWindowShown, &SourceTrace::stackinfo},
                          Case{"MONWIN", 1031, MonitorsWindowShown, &SourceTrace::monitorinfo}}) {
        HWND work = uidriver::findchild(frame(), c.work);
        ASSERT_NE(work, nullptr) << c.work;
        send(GetParent(work), WM_SYSCOMMAND, SC_CLOSE, 0);   // the host's close box
        EXPECT_FALSE(c.shown()) << c.work;
        EXPECT_FALSE(checkmark(c.item)) << c.work;
        EXPECT_FALSE(sourcetrace.*c.option) << c.work;
        command(1024);
        command(1025);
        command(1026);
        EXPECT_FALSE(c.shown()) << c.work << " opened again by a move";
    }
    // Checked again, the item opens the window again.
    command(1033);
    EXPECT_TRUE(checkmark(1033));
    EXPECT_TRUE(StackWindowShown());
}

TEST_F(TraceWindow, AnEmptyTraceIsNotViewedAndAFullOneStopsAtItsMaximum) {
    HMENU framemenu = GetMenu(frame());
    EXPECT_TRUE(said(command(1022), "Trace Empty "));
    EXPECT_EQ(GetMenu(frame()), framemenu);
    trace(2);
    command(1028);
    EXPECT_EQ(trccount(), 0u);
    EXPECT_TRUE(said(command(1022), "Trace Empty "));
    EXPECT_EQ(GetMenu(frame()), framemenu);

    trcsetmax(3);
    command(1020);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(trccount(), 3u);
    EXPECT_EQ(pane(2), "Source Trace Full");
    command(1021);
    command(1022);
    EXPECT_EQ(pane(2), "Trace Entry: 1 [Total Entries: 3]");
    command(1030);
    EXPECT_EQ(pane(2), "Source Trace Full");
    command(1028);
    EXPECT_EQ(pane(2), "");
}

TEST_F(TraceWindow, TraceEditTakesOnlyAWholeNumberAndToggles) {
    trcsetmax(40);
    int help = sharedhost.helpcontext;
    std::vector<std::string> functions;
    std::string entries, begin, end;
    bool stayed = true, halved = true;
    int helpinside = 0;
    std::vector<WindowInfo> boxes;
    EXPECT_TRUE(dialog("Trace Configure", [&] { boxes = command(1029); }, [&](HWND box) {
        helpinside = sharedhost.helpcontext;
        // The two labels in the fixed font at half its height and width.
        LOGFONTA fixed{}, label{};
        GetObjectA(GetStockObject(ANSI_FIXED_FONT), sizeof fixed, &fixed);
        for (int id : {1044, 1045}) {
            auto font = reinterpret_cast<HFONT>(SendDlgItemMessageA(box, id, WM_GETFONT, 0, 0));
            halved = halved && font && GetObjectA(font, sizeof label, &label) &&
                     label.lfHeight == fixed.lfHeight / 2 && label.lfWidth == fixed.lfWidth / 2 &&
                     std::string(label.lfFaceName) == fixed.lfFaceName;
        }
        entries = uidriver::textof(GetDlgItem(box, 1038));
        int n = static_cast<int>(SendDlgItemMessageA(box, 1039, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[256] = "";
            SendDlgItemMessageA(box, 1039, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            functions.push_back(text);
        }
        Picture::onscreen(box, true).save(work() + "\\traceedit.png");
        for (const char* bad : {"", "abc", "12x"}) {
            SetDlgItemTextA(box, 1038, bad);
            SendMessageA(box, WM_COMMAND, 1023, 0);
            stayed = stayed && IsWindow(box);
        }
        SendDlgItemMessageA(box, 1039, LB_SETCURSEL, 0, 0);
        SendMessageA(box, WM_COMMAND, 1040, 0);
        SendMessageA(box, WM_COMMAND, 1042, 0);
        begin = uidriver::textof(GetDlgItem(box, 1036));
        SendMessageA(box, WM_COMMAND, 1042, 0);
        begin += "|" + uidriver::textof(GetDlgItem(box, 1036));
        SetDlgItemTextA(box, 1037, std::string(600, 'n').c_str());
        SendMessageA(box, WM_COMMAND, 1043, 0);
        end = uidriver::textof(GetDlgItem(box, 1037));
        SetDlgItemTextA(box, 1038, "0");
        SendMessageA(box, WM_COMMAND, 1023, 0);
    }));
    EXPECT_EQ(entries, "40");
    EXPECT_EQ(functions, (std::vector<std::string>{"fact()", "tick()", "main()"}));
    EXPECT_EQ(helpinside, 8);
    EXPECT_EQ(sharedhost.helpcontext, help);
    EXPECT_TRUE(halved) << "the labels 1044 and 1045 in the small fixed font";
    EXPECT_TRUE(stayed);
    int refused = 0;
    for (const WindowInfo& b : boxes) refused += b.message.find("Incorrect number of Entries") != std::string::npos;
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(begin, "!fact()|fact()");
    EXPECT_EQ(end, "!" + std::string(600, 'n'));
    EXPECT_EQ(trcgetmax(), 0u) << "0 is taken: no limit";

    trcsetmax(40);
    EXPECT_TRUE(dialog("Trace Configure", [] { command(1029); }, [&](HWND box) {
        SetDlgItemTextA(box, 1038, "25");
        SendMessageA(box, WM_COMMAND, 1034, 0);
    }));
    EXPECT_EQ(trcgetmax(), 40u) << "Cancel changes nothing";
    EXPECT_EQ(sharedhost.helpcontext, help);
}

// Reset, a step or Go from the frame, and a zero, a reset or a load from
// the command line end the replay first, then act on the live state.
TEST_F(TraceWindow, WhatRunsLoadsResetsOrZeroesDuringReplayEndsTheReplayFirst) {
    HMENU framemenu = GetMenu(frame());
    struct Case {
        const char* what;
        void (*act)();
        bool clears;   // the trace is gone after it
    } cases[] = {
        {"Reset", [] { command(1028); }, true},
        {"Step", [] { command(203); }, false},
        {"Go", [] { docmd("b fact()", 1); command(201); }, false},
        {"zero", [] { docmd("zero", 1); }, false},
        {"reset", [] { docmd("reset", 1); }, false},
        {"load", [] { docmd(("load " + work() + "\\fact.h11").c_str(), 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command(1028);
        trace(2);   // main's first line, then into the call it makes
        uint32_t entries = trccount();
        ASSERT_GT(entries, 1u);
        command(1022);
        ASSERT_EQ(GetMenu(frame()), tracemenu);
        c.act();
        pump();
        EXPECT_FALSE(tracereplay().on);
        EXPECT_FALSE(trcreplaying());
        EXPECT_EQ(GetMenu(frame()), framemenu);
        EXPECT_EQ(trccount(), c.clears ? 0u : entries);
        EXPECT_NE(hwndCmdEdit, nullptr);
        tomain();
    }
}

}  // namespace
