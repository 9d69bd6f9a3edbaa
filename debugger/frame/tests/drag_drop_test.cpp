// Drag and drop in the debugger's own process: a drag begun as a view
// begins it, moved and dropped through the mouse hook, onto the monitors
// window or onto buttons that stand in for the ribbon's drop targets.
#include <cstdlib>
#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/monitors.h"
#include "debugger/frame/drag_drop.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/ribbon_table.h"
#include "debugger/frame/ribbon_window.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/source_view.h"
#include "debugger/views/source_window.h"
#include "debugger/views/view_calls.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class DragDrop : public WindowTest {
protected:
    // Runs once for the suite. It loads drag.o and writes util.c into the work folder. It then
    // puts that folder on the source path, so util.c can be found when a drop asks for source
    // text. Last, it registers popup buttons as the windows for five drop targets. The closing
    // pump and answered() clear away any message boxes raised during setup, so none is waiting
    // when the first test starts.
    static void SetUpTestSuite() {
        loadviewprogram("drag.o");
        // util.c is on the path; main.c is nowhere.
        uidriver::writefile(work() + "\\util.c", "int add(int a, int b)\n{\n    return a + b;\n}\n");
        docmd(("path \"" + work() + "\"").c_str(), 1);
        // Small buttons at the screen's top left, above everything.
        int x = 0;
        // Each button is 26 pixels wide and placed 30 apart, leaving 4-pixel gaps. The five
        // buttons span x 0–26, 30–56, 60–86, 90–116 and 120–146, all at y 40–64. The centre of the
        // first is therefore (13, 52).
        for (DropTarget t : {DropTarget::MONITORSBUTTON, DropTarget::CODEEVENT, DropTarget::TRASH, DropTarget::PRINTER,
                             DropTarget::VIEWER}) {
            // WS_EX_TOPMOST keeps each button above the frame, so WindowFromPoint at its centre
            // returns the button itself, which dropon checks.
            HWND button = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "BUTTON", "", WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON,
                                          x, 40, 26, 24, nullptr, nullptr, nullptr, nullptr);
            // buttons has VIEWER+1 slots, so every target enumerated above must have a value no
            // greater than VIEWER.
            buttons[static_cast<int>(t)] = button;
            SetDropTargetWindow(t, button);
            x += 30;
        }
        pump();
        answered();
    }
    // Destroys every created button and unregisters each target from 0 through VIEWER, so no
    // window from this suite remains a drop target after it ends.
    static void TearDownTestSuite() {
        for (HWND& b : buttons) {
            if (b) DestroyWindow(b);
            b = nullptr;
        }
        for (int t = 0; t <= static_cast<int>(DropTarget::VIEWER); ++t) SetDropTargetWindow(static_cast<DropTarget>(t), nullptr);
        SourcePath.clear();
    }
    // Runs after each test, including one that fails in mid-drag. EndDrag removes any drag that is
    // still live, and rmmonit(-1) clears the monitors. Tests compare the whole monitor list, such
    // as "1+2;" after a single drop, so each one depends on starting from the state this leaves.
    void TearDown() override {
        EndDrag();
        rmmonit(-1);
        ShowMonitorWindow(0);
        pump();
        answered();
    }

    // Integer halves of the screen rectangle. A button spanning 0–26 by 40–64 gives the point (13,
    // 52).
    static POINT centre(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The mouse moved to the window's centre, then the right button
    // released there, as the hook sees them; the frame's command 1501
    // that the release posts has run when this returns.
    static void dropon(HWND target, std::vector<WindowInfo>* boxes = nullptr) {
        MOUSEHOOKSTRUCT mouse{};
        mouse.pt = centre(target);
        mouse.hwnd = target;
        // This is EXPECT rather than ASSERT, so the move and the release are still fed to the hook
        // even if another window covers the target.
        EXPECT_EQ(WindowFromPoint(mouse.pt), target) << "the target is on top at " << mouse.pt.x << "," << mouse.pt.y;
        // Calls the hook directly, with the struct's address as lParam, the way a mouse hook
        // receives it. The move comes first so the hook sees the pointer over the target before
        // the release.
        DragMouseHook(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse));
        DragMouseHook(HC_ACTION, WM_RBUTTONUP, reinterpret_cast<LPARAM>(&mouse));
        // Pumping lets the command posted by the release run before the caller checks its effects.
        pump();
        if (boxes) *boxes = answered();
    }
    static HWND button(DropTarget t) { return buttons[static_cast<int>(t)]; }
    static std::string monitortexts() {
        std::string texts;
        // Each text is followed by ';', so an empty list gives "" and a list of two gives
        // "5+5;6+6;", head first.
        for (MonitorRecord* m = monitors; m; m = m->next) texts += m->text + ";";
        return texts;
    }

    // Static storage starts zeroed, so slots that are never assigned stay null, and
    // TearDownTestSuite skips them.
    static inline HWND buttons[static_cast<int>(DropTarget::VIEWER) + 1];
};

TEST_F(DragDrop, TheFeedbackWindowFollowsTheMouseAnd1501EndsTheDrag) {
    // BeginDrag installs the hook at once, but the feedback window is made only on the first mouse
    // move.
    BeginDrag(frame(), DRAG_NAME, "total_count");
    EXPECT_TRUE(Dragging());
    EXPECT_TRUE(DragHookInstalled());
    EXPECT_EQ(DragFeedbackWindow(), nullptr) << "no window before the mouse moves";
    MOUSEHOOKSTRUCT mouse{};
    mouse.pt = {400, 300};
    mouse.hwnd = frame();
    DragMouseHook(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse));
    HWND feedback = DragFeedbackWindow();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(uidriver::classof(feedback), "DRAGDROP");
    RECT r;
    GetWindowRect(feedback, &r);
    // The window sits just above the cursor: at y 300 its bottom edge is 297.
    EXPECT_EQ(r.bottom, 300 - 3) << "its bottom 3 pixels above the cursor";
    EXPECT_LE(std::abs((r.left + r.right) / 2 - 400), 1) << "centred on the cursor's x";
    // "total_count" has 11 characters, so a width above 44 means more than 4 pixels per character.
    EXPECT_GT(r.right - r.left, 4 * 11) << "as wide as the name";
    Picture picture = Picture::onscreen(feedback, true);
    picture.save(work() + "\\drag_feedback.png");
    // A pixel just inside the bottom-right corner shows the yellow background. The inner rectangle
    // at the next step must hold at least one pixel of another colour.
    EXPECT_EQ(picture.at(picture.width() - 2, picture.height() - 2), RGB(255, 255, 0)) << "yellow";
    EXPECT_GT(picture.differing({1, 1, picture.width() - 1, picture.height() - 1}, RGB(255, 255, 0)), 0)
        << "the name is drawn";

    mouse.pt = {500, 200};
    mouse.hwnd = feedback;   // the mouse over the window itself moves it too
    DragMouseHook(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse));
    GetWindowRect(feedback, &r);
    EXPECT_EQ(r.bottom, 200 - 3);

    // Sending 1501 directly does what the release posts: it ends the drag, removes the hook and
    // destroys the feedback window.
    command(1501);
    EXPECT_FALSE(Dragging());
    EXPECT_FALSE(DragHookInstalled());
    EXPECT_FALSE(IsWindow(feedback));
}

TEST_F(DragDrop, ANameDroppedOnTheMonitorsWindowOrButtonAddsThatMonitor) {
    BeginDrag(frame(), DRAG_NAME, "1+2");
    // Goes through the hook path, so the release both performs the drop and ends the drag.
    dropon(button(DropTarget::MONITORSBUTTON));
    EXPECT_FALSE(Dragging()) << "the release ended the drag";
    EXPECT_EQ(DragFeedbackWindow(), nullptr);
    EXPECT_EQ(monitortexts(), "1+2;");

    HWND monitorwindow = vy::MonitorWindow();
    ASSERT_NE(monitorwindow, nullptr) << "a new monitor opens the window";
    BeginDrag(frame(), DRAG_FUNCTION, "3*4");
    POINT at = centre(monitorwindow);
    // DropOnTarget performs the drop without the hook's release, so nothing ends the drag on its
    // own. That is why EndDrag follows.
    DropOnTarget(monitorwindow, at.x, at.y);
    EndDrag();
    EXPECT_EQ(monitortexts(), "1+2;3*4;");
}

TEST_F(DragDrop, AMonitorOnTheTrashIsRemovedOtherKindsAndTheCodeEventButtonDoNothing) {
    docmd("monit 5+5", 1);
    docmd("monit 6+6", 1);
    ASSERT_EQ(monitortexts(), "5+5;6+6;");
    BeginDrag(frame(), DRAG_NAME, "5+5");
    // Trash removes only DRAG_MONITOR items, so a dragged name leaves both monitors in place. The
    // code-event button likewise does nothing with a name.
    dropon(button(DropTarget::TRASH));
    BeginDrag(frame(), DRAG_NAME, "7+7");
    dropon(button(DropTarget::CODEEVENT));
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(monitortexts(), "5+5;6+6;");

    // The fourth argument is the monitor's number. The head of monitors is 5+5, the first one
    // added, as monitortexts lists it first.
    BeginDrag(vy::MonitorWindow(), DRAG_MONITOR, "5+5", static_cast<int>(monitors->number));
    std::vector<WindowInfo> boxes;
    dropon(button(DropTarget::TRASH), &boxes);
    EXPECT_EQ(monitortexts(), "6+6;");
    // A successful removal raises no message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DragDrop, TheRibbonsOwnMonitorsButtonAndTrashTakeDrops) {
    // 392 is issued once to show a hidden ribbon and again at the end to hide it, so the ribbon is
    // left in the state it was found.
    bool shown = hwndRibbon != nullptr;
    if (!shown) command(392);
    ASSERT_NE(hwndRibbon, nullptr);
    // These are the ribbon's own button windows, not the popup buttons registered in setup.
    HWND monitorsbutton = RibbonButtonWindow(340), trash = RibbonButtonWindow(TARGET_TRASH);
    ASSERT_NE(monitorsbutton, nullptr);
    ASSERT_NE(trash, nullptr);
    BeginDrag(frame(), DRAG_NAME, "8+8");
    dropon(monitorsbutton);
    EXPECT_EQ(monitortexts(), "8+8;");
    BeginDrag(vy::MonitorWindow(), DRAG_MONITOR, "8+8", static_cast<int>(monitors->number));
    dropon(trash);
    EXPECT_EQ(monitortexts(), "");
    if (!shown) command(392);
}

TEST_F(DragDrop, AFunctionOnThePrinterPrintsItsSourceAndAMissingFileIsReported) {
    // The printer factory is swapped for one that gathers printed lines in KeptPrinter::lines. It
    // is restored before the test returns.
    auto saved = chooseprinter;
    chooseprinter = [] { return std::unique_ptr<PrinterDevice>(new KeptPrinter); };
    KeptPrinter::lines.clear();
    BeginDrag(frame(), DRAG_FUNCTION, "add");
    dropon(button(DropTarget::PRINTER));
    // add is defined in util.c, which is on the source path, so its four source lines are printed.
    EXPECT_EQ(KeptPrinter::lines,
              (std::vector<std::string>{"int add(int a, int b)", "{", "    return a + b;", "}"}));

    KeptPrinter::lines.clear();
    BeginDrag(frame(), DRAG_FILE, "util.c");
    dropon(button(DropTarget::PRINTER));
    EXPECT_EQ(KeptPrinter::lines.size(), 4u);

    KeptPrinter::lines.clear();
    std::vector<WindowInfo> boxes;
    BeginDrag(frame(), DRAG_FUNCTION, "main");
    // main.c was never written, so it cannot be opened. A message box reports this and nothing is
    // printed.
    dropon(button(DropTarget::PRINTER), &boxes);
    EXPECT_TRUE(said(boxes, "Can't Open: main.c"));
    EXPECT_TRUE(KeptPrinter::lines.empty());
    chooseprinter = saved;
}

TEST_F(DragDrop, TheRightButtonOnAWordOfASourceWindowDragsItsExpression) {
    BeginDrag(frame(), DRAG_FILE, "util.c");
    // Dropping a file on the viewer opens an MDI browser titled after the file. Its VYRWIN child
    // holds the SourceRecord.
    dropon(button(DropTarget::VIEWER));
    HWND host = FindWindowExA(hwndClient, nullptr, "VYRHOST", "Browser: util.c");
    ASSERT_NE(host, nullptr);
    HWND work = uidriver::findchild(host, "VYRWIN");
    SourceRecord* r = sourcerecord(work);
    ASSERT_NE(r, nullptr);
    ASSERT_GT(r->charwidth, 0);
    // The middle of a column of a line, as the window lays them out.
    auto at = [&](int32_t line, std::size_t column) {
        return MAKELPARAM((static_cast<int>(column) - r->firstcolumn) * r->charwidth + r->charwidth / 2,
                          (line - 1 - r->topline) * r->lineheight + r->lineheight / 2);
    };
    // The line's text with its gutter prefix, so columns found in it match the window's columns.
    std::string third = prefixedline(3, "    return a + b;", r->gutter);
    // Column 0, the space before "return", and two columns past the line's end hold no word, so a
    // right-button press there starts no drag.
    for (std::size_t column : {std::size_t{0}, third.find("return") - 1, third.size() + 2}) {
        send(work, WM_RBUTTONDOWN, MK_RBUTTON, at(3, column));
        EXPECT_FALSE(Dragging()) << "no word at column " << column;
    }
    // A press on the "a" of "a + b" drags that name. It arrives as the monitor "add():a",
    // qualified by its function.
    send(work, WM_RBUTTONDOWN, MK_RBUTTON, at(3, third.find("a + b")));
    EXPECT_TRUE(Dragging());
    EXPECT_TRUE(DragHookInstalled());
    dropon(button(DropTarget::MONITORSBUTTON));
    EXPECT_EQ(monitortexts(), "add():a;");
    SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
}

// A printer whose first page cannot be ended: the print stops there.
class FirstPageFailingPrinter : public KeptPrinter {
public:
    // Failing the first page's end makes the print report an error and stop after one page.
    bool endpage() override { return false; }
};

TEST_F(DragDrop, APrintStoppedAfterItsFirstPageLetsItsFileGo) {
    auto saved = chooseprinter;
    chooseprinter = [] { return std::unique_ptr<PrinterDevice>(new FirstPageFailingPrinter); };
    KeptPrinter::lines.clear();
    std::string text;
    // One hundred short lines, more than one page.
    for (int i = 1; i <= 100; ++i) text += "int line" + std::to_string(i) + ";\n";
    std::string name = work() + "\\long.c";
    uidriver::writefile(name, text);
    std::vector<WindowInfo> boxes;
    BeginDrag(frame(), DRAG_FILE, "long.c");
    dropon(button(DropTarget::PRINTER), &boxes);
    // The factory is restored before any expectation is checked, so later tests print normally.
    chooseprinter = saved;
    EXPECT_TRUE(said(boxes, "Error while Printing, Print Cancelled"));
    // Sixty lines make the one page printed before the failure.
    EXPECT_EQ(KeptPrinter::lines.size(), 60u) << "one page";
    // The delete succeeds only if the print let go of long.c after stopping. If not, the message
    // carries the error code.
    EXPECT_TRUE(DeleteFileA(name.c_str())) << "the file is closed, error " << GetLastError();
}

TEST_F(DragDrop, ANameOnTheViewerPrintsItsValueAndAFileOpensItsSource) {
    if (!uidriver::findchild(frame(), "WINCMD")) command(300);
    HWND edit = uidriver::findchild(frame(), "WINCMD");
    ASSERT_NE(edit, nullptr);
    BeginDrag(frame(), DRAG_NAME, "20+22");
    dropon(button(DropTarget::VIEWER));
    // The viewer evaluates the dropped name and prints "20+22 = 42" into the WINCMD edit.
    EXPECT_NE(uidriver::textof(edit).find("20+22 = 42"), std::string::npos) << uidriver::textof(edit);
    command(300);

    BeginDrag(frame(), DRAG_FILE, "util.c");
    dropon(button(DropTarget::VIEWER));
    HWND browser = FindWindowExA(hwndClient, nullptr, "VYRHOST", "Browser: util.c");
    EXPECT_NE(browser, nullptr) << "a file on the viewer opens its source window";
    if (browser) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(browser), 0);
}

}  // namespace
