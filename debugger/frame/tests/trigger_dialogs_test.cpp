// The interrupt and alarm dialogs in the debugger's own process, on the
// views' two-file program and a small loop: each dialog worked by hand as
// the user would, then the program run by the commands the menus send, and
// the dialog opened again to show what happened. The runs are counted
// instruction steps: the loop has no source line, so a line step there
// would only end at a stop.
//
// The loop, at 0x9000:  nop; nop; nop; staa 0x0150; bra 0x9000
#include <algorithm>
#include <string>
#include <vector>

#include "debugger/engine/alarms.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/sink.h"
#include "debugger/frame/alarm_forms.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/interrupt_forms.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/tests/two_file_program.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

constexpr int IRQ = 3;          // "IRQ" of the built-in table
constexpr uint32_t IRQMASK = 8;

class TriggerDialogs : public WindowTest {
protected:
    static void SetUpTestSuite() {
        loadviewprogram("view.o");
    }
    void SetUp() override {
        const uint8_t loop[] = {0x01, 0x01, 0x01, 0xB7, 0x01, 0x50, 0x20, 0xF8};
        for (uint16_t k = 0; k < sizeof loop; ++k) wrbyte(static_cast<uint16_t>(0x9000 + k), loop[k]);
        setreg(REG_PC, 0x9000);
        setreg(REG_SP, 0x00E0);
        setreg(REG_CCR, 0x50);   // X and I set: a raised interrupt stays pending
        *irqptr = 0;
        *timeptr = 0;
        answered();
    }
    void TearDown() override {
        resettriggers();
        clearalarms();
        pump();
        answered();
    }

    // What a command printed.
    static std::string run(const std::string& command) {
        char* out = WinStartFakeIo2();
        docmd(command.c_str(), 1);
        std::string text = out;
        WinStopFakeIo2();
        pump();
        return text;
    }
    static void press(HWND dialog, int id) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // A check box or radio button clicked as the mouse does: it changes its
    // state, then tells the dialog.
    static void click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static bool ischecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    static std::string field(HWND dialog, int id) {
        char text[256] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static void choose(HWND dialog, int combo, const std::string& item) {
        SendDlgItemMessageA(dialog, combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
    }
    // The control that has the focus in the dialog's thread.
    static int focused(HWND dialog) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
        // A combo box's edit has the focus for its combo.
        HWND focus = info.hwndFocus;
        if (focus && GetParent(focus) != dialog) focus = GetParent(focus);
        return focus ? GetDlgCtrlID(focus) : 0;
    }
    static bool said(const std::vector<WindowInfo>& boxes, const std::string& text) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const WindowInfo& b) { return b.message == text; });
    }
};

// ---------------------------------------------------------------------------
// Timed Interrupts

TEST_F(TriggerDialogs, ATimedTriggerSetInTheDialogFiresWhenDue) {
    *timeptr = 50;
    bool exclusive = false;
    std::string cancelled;
    EXPECT_TRUE(dialog("Timed Interrupts", [] { command(221); }, [&](HWND d) {
        choose(d, IC_SOURCE, "IRQ");
        SetDlgItemTextA(d, IC_FIRSTAT, "100");
        SetDlgItemTextA(d, IC_PERIOD, "0");
        click(d, IC_ACTIVE);
        click(d, IC_SUSPEND);
        exclusive = !ischecked(d, IC_ACTIVE) && ischecked(d, IC_SUSPEND);
        click(d, IC_ACTIVE);
        exclusive = exclusive && ischecked(d, IC_ACTIVE) && !ischecked(d, IC_SUSPEND);
        press(d, IC_SET);
        SetDlgItemTextA(d, IC_FIRSTAT, "777");
        press(d, IC_CANCEL);
        cancelled = field(d, IC_FIRSTAT);
        Picture::onscreen(d, true).save(work() + "\\timed_interrupts.png");
        press(d, IC_CLOSE);
    }));
    EXPECT_TRUE(exclusive) << "Active and Suspend uncheck each other";
    EXPECT_EQ(cancelled, "100") << "Cancel shows the stored values again";
    ASSERT_EQ(inttable[IRQ].timeactive, 1);

    // Each instruction of the loop takes 2 to 4 cycles: the first check
    // with .time at 150 or more sets the mask.
    while (*timeptr < 150) {
        EXPECT_EQ(*irqptr & IRQMASK, 0u) << "at .time " << *timeptr;
        run("istep");
    }
    run("istep");
    EXPECT_EQ(*irqptr & IRQMASK, IRQMASK);

    bool triggered = false, active = true;
    EXPECT_TRUE(dialog("Timed Interrupts", [] { command(221); }, [&](HWND d) {
        triggered = ischecked(d, IC_TRIGGERED);
        active = ischecked(d, IC_ACTIVE);
        // Again, every 1000 cycles.
        SetDlgItemTextA(d, IC_PERIOD, "1000");
        click(d, IC_ACTIVE);
        press(d, IC_SET);
        press(d, IC_CLOSE);
    }));
    EXPECT_TRUE(triggered);
    EXPECT_FALSE(active);
    uint32_t due = inttable[IRQ].nexttime;
    EXPECT_EQ(due, *timeptr + 100);
    for (int k = 0; k < 2; ++k) {
        *irqptr = 0;
        while (*timeptr < due) run("istep");
        run("istep");
        EXPECT_EQ(*irqptr & IRQMASK, IRQMASK) << k;
        EXPECT_EQ(inttable[IRQ].nexttime, due + 1000) << k;
        due += 1000;
    }
}

// ---------------------------------------------------------------------------
// Location Interrupts

TEST_F(TriggerDialogs, ALocationTriggerFiresOnItsHitCountAndSetRefusesWhatItCannotUse) {
    const FuncRec* add = findfunc("add");
    ASSERT_NE(add, nullptr);
    std::string wholestart, wholeend, entrystart, entryend;
    struct Refusal {
        std::vector<std::pair<int, const char*>> fields;
        std::string message;
        int focus;
        int gotfocus = 0;
    };
    std::vector<Refusal> refusals = {
        {{{IC_ADDRESS, "0x9001"}, {IC_FILE, "main.c"}}, "Illegal Address AND File/Func Specification", IC_ADDRESS},
        {{{IC_FILE, "main.c"}, {IC_FUNCTION, "add"}}, "Incoherent File/func Specification", IC_FUNCTION},
        {{{IC_FILE, "*.*"}, {IC_FUNCTION, "nosuch"}}, "nosuch not found", IC_FUNCTION},
        {{{IC_ADDRESS, "0x9001"}, {IC_HITCOUNT, "0"}}, "", IC_HITCOUNT},
    };
    uint32_t beeps = 0;
    std::string left;
    std::vector<WindowInfo> boxes;
    EXPECT_TRUE(dialog("Location Interrupts", [&] { boxes = command(222); }, [&](HWND d) {
        choose(d, IC_SOURCE, "IRQ");
        // A function fills the lines: Whole its first and last, On Entry the first.
        choose(d, IC_FILE, "util.c");
        choose(d, IC_FUNCTION, "add");
        wholestart = field(d, IC_START);
        wholeend = field(d, IC_END);
        click(d, IC_ONENTRY);
        entrystart = field(d, IC_START);
        entryend = field(d, IC_END);

        for (Refusal& r : refusals) {
            for (int id : {IC_ADDRESS, IC_FILE, IC_FUNCTION, IC_START, IC_END}) SetDlgItemTextA(d, id, "");
            SetDlgItemTextA(d, IC_HITCOUNT, "1");
            for (auto [id, text] : r.fields) SetDlgItemTextA(d, id, text);
            beeps = errorbeeps;
            press(d, IC_SET);
            r.gotfocus = focused(d);
            if (r.message.empty()) beeps = errorbeeps - beeps;
        }
        for (int id : {IC_FILE, IC_FUNCTION, IC_START, IC_END}) SetDlgItemTextA(d, id, "");
        SetDlgItemTextA(d, IC_ADDRESS, "0x9001");
        SetDlgItemTextA(d, IC_HITCOUNT, "3");
        click(d, IC_ACTIVE);
        press(d, IC_SET);
        left = field(d, IC_LEFT);
        Picture::onscreen(d, true).save(work() + "\\location_interrupts.png");
        press(d, IC_CLOSE);
    }));
    EXPECT_EQ(wholestart, std::to_string(add->firstline));
    EXPECT_EQ(wholeend, std::to_string(add->lastline));
    EXPECT_EQ(entrystart, std::to_string(add->firstline));
    EXPECT_EQ(entryend, "");
    for (const Refusal& r : refusals) {
        if (!r.message.empty()) {
            EXPECT_TRUE(said(boxes, r.message)) << r.message;
        }
        EXPECT_EQ(r.gotfocus, r.focus) << r.message;
    }
    EXPECT_EQ(beeps, 1u) << "a hit count of 0 beeps";
    EXPECT_EQ(left, "3");

    // The check before each instruction counts the PC at 0x9001: the third
    // time raises the interrupt. Eleven instructions pass it twice.
    run("istep 11");
    EXPECT_EQ(getpc(), 0x9001);
    EXPECT_EQ(*irqptr & IRQMASK, 0u);
    run("istep");
    EXPECT_EQ(*irqptr & IRQMASK, IRQMASK);

    bool triggered = false, active = true;
    EXPECT_TRUE(dialog("Location Interrupts", [] { command(222); }, [&](HWND d) {
        triggered = ischecked(d, IC_TRIGGERED);
        active = ischecked(d, IC_ACTIVE);
        left = field(d, IC_ADDRESS);
    }));
    EXPECT_TRUE(triggered);
    EXPECT_FALSE(active);
    EXPECT_EQ(left, "0x9001");
}

// ---------------------------------------------------------------------------
// Interrupt Vectors and the table's save

TEST_F(TriggerDialogs, TheVectorsAreListedAndTheTableIsSaved) {
    std::vector<std::string> lines;
    EXPECT_TRUE(dialog("Interrupt Vectors", [] { command(224); }, [&](HWND d) {
        LRESULT n = SendDlgItemMessageA(d, IC_SOURCE, LB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < n; ++k) {
            char text[128] = "";
            SendDlgItemMessageA(d, IC_SOURCE, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        Picture::onscreen(d, true).save(work() + "\\interrupt_vectors.png");
    }));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "0xfffc  COP clock fail");
    EXPECT_EQ(lines[3], "0xfff2  IRQ");

    std::string saved = work() + "\\table.int";
    uidriver::answerfilewith(saved);
    command(225);
    std::string text = uidriver::readfile(saved);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    EXPECT_EQ(text.substr(0, 47), "0xfffc  COP clock fail\n0xfffa  COP fail\n0xfff4 ");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);

    // A file that cannot be written: the message, and the table as it was.
    std::string nowhere = work() + "\\no such folder\\table.int";
    uidriver::answerfilewith(nowhere);
    std::vector<WindowInfo> boxes = command(225);
    EXPECT_TRUE(said(boxes, "Can't write " + nowhere + ": No such file or directory"))
        << (boxes.empty() ? "no box" : boxes.back().message);
    EXPECT_EQ(intcount(), 18);
}

// ---------------------------------------------------------------------------
// Alarms

TEST_F(TriggerDialogs, AMemoryAlarmStopsAtTheFirstWriteOrOnlyReports) {
    bool stayed = false;
    uint32_t beeps = 0;
    std::vector<std::string> lines;
    EXPECT_TRUE(dialog("Memory Alarm", [] { command(812); }, [&](HWND d) {
        SetDlgItemTextA(d, AC_LOW, "0x1G0");
        SetDlgItemTextA(d, AC_HIGH, "0x200");
        beeps = errorbeeps;
        press(d, AC_ADD);
        beeps = errorbeeps - beeps;
        stayed = IsWindow(d);
        SetDlgItemTextA(d, AC_LOW, "0x100");
        press(d, AC_ADD);
        click(d, AC_WRITE);
        click(d, AC_BREAK);
        lines.clear();
        LRESULT n = SendDlgItemMessageA(d, AC_MAP, LB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < n; ++k) {
            char text[64] = "";
            SendDlgItemMessageA(d, AC_MAP, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        Picture::onscreen(d, true).save(work() + "\\memory_alarm.png");
        press(d, AC_OK);
    }));
    EXPECT_EQ(beeps, 1u) << "a bad number beeps";
    EXPECT_TRUE(stayed);
    EXPECT_EQ(lines, std::vector<std::string>{" [0x0100..0x0200] "});

    // With Break: the run stops after the store.
    std::string out = run("istep 100");
    EXPECT_EQ(getpc(), 0x9006) << out;
    EXPECT_NE(out.find("!!! MEM Alarm !!! "), std::string::npos) << out;

    // Without Break, confirmed On: the run goes on, reported once.
    EXPECT_TRUE(dialog("Memory Alarm", [] { command(812); }, [&](HWND d) {
        stayed = ischecked(d, AC_OFF);   // reported: the alarm is off
        click(d, AC_BREAK);
        click(d, AC_ON);
        press(d, AC_OK);
    }));
    EXPECT_TRUE(stayed);
    out = run("istep 32");   // six times round the loop, and on
    EXPECT_EQ(std::count(out.begin(), out.end(), '!'), 6) << out;
    EXPECT_EQ(getpc(), 0x9001) << "32 instructions run";

    // Inverted: an access outside the range fires.
    EXPECT_TRUE(dialog("Memory Alarm", [] { command(812); }, [&](HWND d) {
        press(d, AC_CLEAR);
        SetDlgItemTextA(d, AC_LOW, "0x200");
        SetDlgItemTextA(d, AC_HIGH, "0x300");
        click(d, AC_INVERT);
        press(d, AC_ADD);
        click(d, AC_BREAK);
        click(d, AC_ON);
        press(d, AC_OK);
    }));
    setreg(REG_PC, 0x9000);
    out = run("istep 100");
    EXPECT_EQ(getpc(), 0x9006) << out;
}

TEST_F(TriggerDialogs, PcAndStackAlarms) {
    EXPECT_TRUE(dialog("Pc Alarm", [] { command(810); }, [&](HWND d) {
        SetDlgItemTextA(d, AC_LOW, "0x9003");
        SetDlgItemTextA(d, AC_HIGH, "0x9004");
        press(d, AC_ADD);
        click(d, AC_BREAK);
        click(d, AC_ON);
        press(d, AC_OK);
    }));
    std::string out = run("istep 100");
    EXPECT_EQ(getpc(), 0x9003) << out;
    EXPECT_NE(out.find("!!! Pc Alarm !!! "), std::string::npos) << out;
    clearalarms();

    bool stayed = false;
    EXPECT_TRUE(dialog("Stack Alarm", [] { command(811); }, [&](HWND d) {
        SetDlgItemTextA(d, AC_LOW, "0x80");
        SetDlgItemTextA(d, AC_HIGH, "0xF0x");
        press(d, AC_OK);
        stayed = IsWindow(d);
        SetDlgItemTextA(d, AC_HIGH, "0xF0");
        click(d, AC_BREAK);
        click(d, AC_ON);
        Picture::onscreen(d, true).save(work() + "\\stack_alarm.png");
        press(d, AC_OK);
    }));
    EXPECT_TRUE(stayed) << "a bad number keeps the dialog open";
    EXPECT_EQ(stkalarmconfig().low, 0x80);
    setreg(REG_SP, 0x0040);   // outside its window
    setreg(REG_PC, 0x9000);
    out = run("istep 100");
    EXPECT_EQ(getpc(), 0x9001) << "stopped after the first instruction: " << out;
    EXPECT_NE(out.find("!!! Stack Alarm !!! "), std::string::npos) << out;
}

}  // namespace
