// The step-to and go-till dialogs, the event editors and the events window
// in the debugger's own process, on the views' two-file program with a
// global `total` in main.c. Each dialog is worked by hand; what its OK ran
// is read from the command log (`record`). The target stands in a small
// loop with a breakpoint on its branch, so that every run or step a dialog
// starts ends at once.
//
// The loop, at 0x9000:  nop; nop; bra 0x9000
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/views/event_dialogs.h"
#include "debugger/views/source_window.h"
#include "debugger/views/tests/two_file_program.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class EventDialogs : public WindowTest {
protected:
    // Builds the two-file program with a global total added to its first file. It writes the image
    // to events.o and loads it once for the whole suite.
    static void SetUpTestSuite() {
        progbuild::Program p = viewprogram();
        p.files[0].globals = {progbuild::var("total", 6, 0x300, 24)};
        progbuild::Built built = progbuild::build(p);
        std::string path = work() + "\\events.o";
        uidriver::writefile(path, std::string(built.image.begin(), built.image.end()));
        docmd(("load " + path).c_str(), 1);
        pump();
    }
    // The loop bytes, the PC and the branch breakpoint are reset before every test. Because that
    // breakpoint is the only event after clearevents, it is numbered 1, and events a test makes
    // start at 2.
    void SetUp() override {
        const uint8_t loop[] = {0x01, 0x01, 0x20, 0xFC};
        for (uint16_t k = 0; k < sizeof loop; ++k) wrbyte(static_cast<uint16_t>(0x9000 + k), loop[k]);
        setreg(REG_PC, 0x9000);
        clearevents();
        docmd("break @0x9002", 1);
        // A log named after the test, deleted first so lines from an earlier run cannot appear.
        log = work() + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        DeleteFileA(log.c_str());
        docmd(("record " + log).c_str(), 1);
        pump();
        answered();
    }
    // "record" with no file stops recording, closing the log that is open at this point.
    void TearDown() override {
        docmd("record", 1);
        clearevents();
        pump();
        answered();
    }
    // The lines the dialogs ran, from the log, without the closing record.
    std::vector<std::string> logged() {
        docmd("record", 1);
        std::vector<std::string> lines;
        std::string text = uidriver::readfile(log);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line != "record") lines.push_back(line);
            at = end + 1;
        }
        docmd(("record " + log + ".more").c_str(), 1);
        return lines;
    }
    // Sends the click notification synchronously, so the button's handler has run when this
    // returns.
    static void press(HWND dialog, int id) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static void set(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }
    // CB_SELECTSTRING alone does not notify the dialog, so CBN_SELCHANGE is sent after it to make
    // the dialog react as to a user's choice.
    static void choose(HWND dialog, int combo, const std::string& item) {
        SendDlgItemMessageA(dialog, combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
    }
    // A linear search that returns null once an event is deleted, as after the Control
    // double-click below.
    static Event* event(int number) {
        for (Event* e = events; e; e = e->next)
            if (e->number == number) return e;
        return nullptr;
    }
    std::string log;
};

// ---------------------------------------------------------------------------
// Step-to and go-till dialogs

TEST_F(EventDialogs, GoTillRefusesWhatCannotRunAndRunsItsCommand) {
    std::vector<WindowInfo> refusals;
    // The three refused presses each raise a message box. answered() collects them after each
    // press, so all three refusals are kept for the checks that follow.
    EXPECT_TRUE(dialog("Go Editor", [] { command(202); }, [&](HWND d) {
        set(d, 109, "40");
        set(d, 113, "0x110");
        press(d, 120);
        refusals = answered();
        set(d, 109, "");
        set(d, 113, "12x");
        press(d, 120);
        std::vector<WindowInfo> more = answered();
        refusals.insert(refusals.end(), more.begin(), more.end());
        set(d, 113, "");
        press(d, 120);
        more = answered();
        refusals.insert(refusals.end(), more.begin(), more.end());
        Picture::onscreen(d, true).save(work() + "\\go_editor.png");
        set(d, 113, "0x9001");
        press(d, 120);
    }));
    EXPECT_TRUE(said(refusals, "Conflicting Specification"));
    EXPECT_TRUE(said(refusals, "Wrong Address Specification"));
    EXPECT_TRUE(said(refusals, "Missing Specification"));
    EXPECT_TRUE(dialog("Go Editor", [] { command(202); }, [&](HWND d) {
        set(d, 610, "main.c");
        set(d, 109, "40");
        press(d, 120);
    }));
    // Only accepted OKs reach the log, in the order they ran. Each run stops at once on the branch
    // breakpoint.
    EXPECT_EQ(logged(), (std::vector<std::string>{"go @0x9001", "go main.c:40"}));
}

TEST_F(EventDialogs, StepUntilAndStepToFunctionEntryRunTheirSteps) {
    uint32_t first = findfunc("main")->firstline;
    EXPECT_TRUE(dialog("Step Editor", [] { command(206); }, [&](HWND d) {
        set(d, 107, "5");
        press(d, 120);
    }));
    EXPECT_TRUE(dialog("Step Editor", [] { command(206); }, [&](HWND d) {
        press(d, 110);   // Assembler
        set(d, 611, "add");
        press(d, 120);
    }));
    std::vector<WindowInfo> refusals;
    // Pressing OK before any function is chosen is refused. The dialog stays open for the choice
    // that follows.
    EXPECT_TRUE(dialog("Step Editor", [] { command(213); }, [&](HWND d) {
        press(d, 120);
        refusals = answered();
        choose(d, 611, "main");
        press(d, 120);
    }));
    EXPECT_TRUE(said(refusals, "Missing Specification"));
    EXPECT_TRUE(dialog("Step Editor", [] { command(212); }, [&](HWND d) {
        choose(d, 611, "main");
        press(d, 120);
    }));
    // This dialog adds no line: the log holds only four entries.
    EXPECT_TRUE(dialog("Step Editor", [] { command(206); }, [&](HWND d) { press(d, 121); }));
    std::string entry = "main():" + std::to_string(first);
    EXPECT_EQ(logged(), (std::vector<std::string>{"step 5", "istep add():", "step " + entry, "go " + entry}));
}

// ---------------------------------------------------------------------------
// Event editors

TEST_F(EventDialogs, TheCodeEditorMakesEventsAndRefusesBadPlaces) {
    std::vector<WindowInfo> refusals;
    EXPECT_TRUE(dialog("Code Event Editor", [] { command(805); }, [&](HWND d) {
        set(d, 119, "12ab");
        press(d, 150);
        refusals = answered();
        set(d, 119, "0x1000");
        Picture::onscreen(d, true).save(work() + "\\code_event_editor.png");
        press(d, 150);
    }));
    EXPECT_TRUE(said(refusals, "Incorrect Address Specification"));
    EXPECT_TRUE(dialog("Code Event Editor", [] { command(805); }, [&](HWND d) {
        choose(d, 611, "main");
        set(d, 109, "3");
        SendDlgItemMessageA(d, 115, CB_SETCURSEL, 1, 0);   // Suspended
        press(d, 150);
    }));
    uint32_t first = findfunc("main")->firstline, last = findfunc("main")->lastline;
    std::string range = std::to_string(first) + ":" + std::to_string(last);
    // Event 1 comes from SetUp, the first dialog makes event 2 and the second makes event 3. The
    // Suspended status is applied as a separate "break /s 3" after the event is created.
    EXPECT_EQ(logged(), (std::vector<std::string>{"break  @0x1000 {}", "break /C:3 main():" + range + " {}", "break /s 3"}));
    ASSERT_NE(event(3), nullptr);
    EXPECT_EQ(event(3)->kind, 't');
    EXPECT_EQ(event(3)->active, 0u) << "a new event with status Suspended is suspended";
    EXPECT_EQ(event(3)->count, 3u);
}

TEST_F(EventDialogs, AnEditTheEngineRefusesKeepsTheOldEvent) {
    // SetUp's breakpoint is 1, so this becomes event 2.
    docmd("break @0x1000 {x 1}", 1);
    Event* old = event(2);
    ASSERT_NE(old, nullptr);
    // On/off acts at once, and Cancel keeps it.
    EXPECT_TRUE(dialog("Code Event Editor", [&] { EditEventDialog(frame(), 0, old); }, [&](HWND d) {
        press(d, 801);
        press(d, 151);
    }));
    ASSERT_EQ(event(2), old);
    EXPECT_EQ(old->active, 0u);
    // A place the engine does not know: the event stays, with its number
    // and action.
    EXPECT_TRUE(dialog("Code Event Editor", [&] { EditEventDialog(frame(), 0, old); }, [&](HWND d) {
        set(d, 119, "");
        set(d, 610, "nosuch.c");
        set(d, 111, "3");
        press(d, 150);
    }));
    answered();
    // The refused edit leaves the same record in place, with its action and address kept.
    ASSERT_EQ(event(2), old);
    EXPECT_EQ(old->action, "x 1");
    EXPECT_EQ(old->address, 0x1000);
    // A good edit replaces it.
    EXPECT_TRUE(dialog("Code Event Editor", [&] { EditEventDialog(frame(), 0, old); }, [&](HWND d) {
        set(d, 119, "0x1004");
        press(d, 150);
    }));
    // After the good edit, exactly one event of kind 'a' sits at 0x1004, and no event remains at
    // 0x1000.
    int found = 0;
    for (Event* e = events; e; e = e->next)
        if (e->kind == 'a' && e->address == 0x1004) ++found;
        else EXPECT_NE(e->address, 0x1000);
    EXPECT_EQ(found, 1);
}

TEST_F(EventDialogs, TheDataEditorBreaksOnTheChosenVariableAndTheTimeEditorRunsNothing) {
    EXPECT_TRUE(dialog("Data Event Editor", [] { command(806); }, [&](HWND d) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 160)));
        press(d, 150);   // no variable chosen: nothing
        SendDlgItemMessageA(d, 615, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("total"));
        Picture::onscreen(d, true).save(work() + "\\data_event_editor.png");
        press(d, 150);
    }));
    // OK in the time editor runs no command, so the log holds only the data breakpoint.
    EXPECT_TRUE(dialog("Time Event Editor", [] { command(807); }, [&](HWND d) { press(d, 150); }));
    EXPECT_EQ(logged(), (std::vector<std::string>{"dbreak /T:A  total"}));
    // Editing it shows its variable with the file that holds it.
    Event* data = event(2);
    ASSERT_NE(data, nullptr);
    std::string file, variable;
    EXPECT_TRUE(dialog("Data Event Editor", [&] { EditEventDialog(frame(), 0, data); }, [&](HWND d) {
        char text[64] = "";
        GetDlgItemTextA(d, 610, text, sizeof text);
        file = text;
        GetDlgItemTextA(d, 615, text, sizeof text);
        variable = text;
        press(d, 151);
    }));
    EXPECT_EQ(file, "main.c");
    EXPECT_EQ(variable, "total");
}

// ---------------------------------------------------------------------------
// The events window

TEST_F(EventDialogs, TheEventsWindowListsSavesAndActsOnItsLines) {
    // clearevents also removes SetUp's breakpoint, so the window has nothing to list.
    clearevents();
    pump();
    answered();
    EXPECT_TRUE(said(command(621), "NO DEFINED EVENTS"));
    docmd("break @0x1000", 1);
    docmd("break main.c:", 1);
    docmd("break @0x2000", 0);   // internal: not listed
    command(621);
    HWND window = nullptr;
    for (HWND w : sourcewindows())
        if (sourcerecord(w)->mode == 8) window = w;
    ASSERT_NE(window, nullptr);
    SourceRecord* r = sourcerecord(window);
    // Each listed line begins with one control byte before its event number.
    EXPECT_EQ(std::string(r->text.text()),
              "\x0F(1)  B at Absolute address: 0x1000 (user) (count = 1, left = 1) (on) \n"
              "\x0F(2)  B  main.c:anyline(user) (count = 1, left = 1) (on) \n");
    Picture::onscreen(GetParent(window), true).save(work() + "\\events_window.png");

    // The save dialog is answered ahead of time with this path, so the save at 118 writes there
    // without a prompt. The saved text has a header and no control bytes.
    std::string saved = work() + "\\events.bkp";
    uidriver::answerfilewith(saved);
    send(window, WM_COMMAND, 118);
    EXPECT_EQ(uidriver::readfile(saved),
              "\n\tEvents\n\n(1)  B at Absolute address: 0x1000 (user) (count = 1, left = 1) (on) \n"
              "(2)  B  main.c:anyline(user) (count = 1, left = 1) (on) \n");

    // Shift suspends the event of the line, Control deletes it; the text
    // follows.
    LPARAM second = MAKELPARAM(20, r->lineheight + 2);
    send(window, WM_LBUTTONDBLCLK, MK_SHIFT, second);
    ASSERT_NE(event(2), nullptr);
    EXPECT_EQ(event(2)->active, 0u);
    // Suspending event 2 changes only the leading byte of its own line. The first line keeps its
    // byte.
    EXPECT_EQ(r->text.text().substr(0, 1), "\x0F");
    EXPECT_NE(std::string(r->text.text()).find("\x0E(2)"), std::string::npos);
    // Both keys open the line's event in its editor.
    EXPECT_TRUE(dialog("Code Event Editor", [&] { send(window, WM_LBUTTONDBLCLK, MK_SHIFT | MK_CONTROL, MAKELPARAM(20, 2)); },
                       [&](HWND d) {
                           char text[32] = "";
                           GetDlgItemTextA(d, 119, text, sizeof text);
                           EXPECT_STREQ(text, "0x1000");
                           press(d, 151);
                       }));
    // The Control double-click deletes event 1. Together with the Shift one it accounts for the
    // last two logged lines.
    send(window, WM_LBUTTONDBLCLK, MK_CONTROL, MAKELPARAM(20, 2));
    EXPECT_EQ(event(1), nullptr);
    std::vector<std::string> lines = logged();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), (std::vector<std::string>{"break /s 2", "del /e 1"}));
    // The source window's parent is its MDI host, and the host's parent is the MDI client that
    // destroys it.
    SendMessageA(GetParent(GetParent(window)), WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(window)), 0);
}

}  // namespace
