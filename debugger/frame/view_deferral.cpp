// The views' deferral: while the target runs, and while a command file
// runs (one run for the views), the views keep what changes in memory and
// their paints come at the display period from the run's message poll,
// and all at once at the stop or the file's end. The message poll of a
// run, which takes the paints' turns, is here with them.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/views/command_window.h"

namespace vy {

// ---------------------------------------------------------------------------
// The message poll of a run

// The frame's Stop command and Esc in any window ask the run to stop; they
// are not dispatched.
static bool stoprequest(const MSG& msg) {
    if (msg.message == WM_COMMAND && msg.hwnd == hwndFrame && LOWORD(msg.wParam) == 1) return true;
    return msg.message == WM_CHAR && msg.wParam == VK_ESCAPE;
}

static void dispatch(MSG& msg) {
    if (hwndClient && TranslateMDISysAccel(hwndClient, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// A run calls the poll once per simulated instruction. Reading the clock
// and looking at the queue are system calls, and under Wine a look is a
// round trip to its server, which takes a millisecond on a busy machine:
// neither may be made per instruction. The clock is read about every
// CLOCKPERIOD of run, the number of calls between two reads following the
// run's speed; the queue is looked at when LOOKPERIOD has passed since the
// last look ended, or nine times that look's length when it was longer, so
// that looks take a tenth of a run at most. A run's paints come at the
// display period alike: the views bring what they keep up to date
// (FlushViews) and every window that needs it is painted at once.
namespace {

using Ticks = int64_t;

constexpr double CLOCKPERIOD = 0.0002, LOOKPERIOD = 0.005;   // seconds (and DISPLAYPERIOD, frame.h)

struct PollClock {
    Ticks persecond = 0;
    Ticks now = 0;
    uint32_t stride = 64, countdown = 1;   // calls between two reads of the clock
    Ticks nextlook = 0, nextpaint = 0;
    bool filepaced = false;   // a command file's paints are timed (from its first line to its end)
    bool firstline = false;   // the file's first line is not yet followed by a look at the queue
};
PollClock pollclock;

Ticks ticksnow() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

void knowfrequency() {
    if (pollclock.persecond) return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    pollclock.persecond = frequency.QuadPart > 0 ? frequency.QuadPart : 1000;
}

Ticks ticks(double seconds) { return static_cast<Ticks>(seconds * static_cast<double>(pollclock.persecond)); }

// The clock, read when the countdown of calls runs out; false when it was
// not read.
bool readclock() {
    PollClock& c = pollclock;
    if (--c.countdown) return false;
    knowfrequency();
    Ticks before = c.now;
    c.now = ticksnow();
    Ticks passed = c.now - before;
    if (passed < ticks(CLOCKPERIOD) / 2 && c.stride < (1u << 20)) c.stride *= 2;
    else if (passed > ticks(CLOCKPERIOD) * 2 && c.stride > 1) c.stride /= 2;
    c.countdown = c.stride;
    return true;
}

// The next time for a thing that took from `began` to now.
Ticks after(Ticks began, double period) {
    Ticks now = ticksnow();
    pollclock.now = now;
    return now + std::max(ticks(period), 9 * (now - began));
}

}  // namespace

// A run or a stop starts the count of calls again: a count grown in a
// fast run would leave the slow callers between runs unpolled. A run's
// first paints come a display period after its start; a run inside a
// command file keeps the file's time for them.
void PollClockRestart(bool running) {
    pollclock.stride = pollclock.countdown = 1;
    if (!running || pollclock.filepaced) return;
    knowfrequency();
    pollclock.nextpaint = ticksnow() + ticks(DISPLAYPERIOD);
}

// ---------------------------------------------------------------------------
// A command file is one run for the views

// From a command file's first line to its end the views keep their
// changes as while the target runs (ViewsDeferred): the paints, and the
// command window's insertions, come at the display period, from the polls
// of the commands and runs inside the file and from the dispatch after
// each line, and all is shown when the file ends (ShowViewsNow). A wait
// for the user shows all first, and the views draw at once while it lasts.
static int userwaits;

bool ViewsDeferred() { return RunState || (inputlevel() > 0 && userwaits == 0); }

void PaintView(HWND window) {
    if (window && !ViewsDeferred()) UpdateWindow(window);
}

// The parts of the views' windows to paint again, kept while the paints
// wait: under Wine each invalidation is a call to its server, and a step
// in a command file makes several a window (the PC's rows, the marks). A
// window is kept once, with the rectangle around its parts (or whole).
namespace {
struct KeptInvalid {
    HWND window;
    RECT part;
    bool whole, erase;
};
std::vector<KeptInvalid> keptinvalid;
}  // namespace

void InvalidateView(HWND window, const RECT* part, bool erase) {
    if (!window) return;
    if (!ViewsDeferred()) {
        InvalidateRect(window, part, erase);
        return;
    }
    for (KeptInvalid& k : keptinvalid) {
        if (k.window != window) continue;
        if (!part) k.whole = true;
        else if (!k.whole) UnionRect(&k.part, &k.part, part);
        k.erase = k.erase || erase;
        return;
    }
    keptinvalid.push_back({window, part ? *part : RECT{}, part == nullptr, erase});
}

void ViewScrolled(HWND window) {
    for (KeptInvalid& k : keptinvalid)
        if (k.window == window) k.whole = true;
}

void InvalidateKeptViews() {
    std::vector<KeptInvalid> kept;
    kept.swap(keptinvalid);
    for (const KeptInvalid& k : kept)
        if (IsWindow(k.window)) InvalidateRect(k.window, k.whole ? nullptr : &k.part, k.erase);
}

// Whether the paints wait for the display period now; a command file's
// period begins at its first line.
static bool paced() {
    if (RunState) return true;
    if (!ViewsDeferred()) return false;
    if (!pollclock.filepaced) {
        knowfrequency();
        pollclock.filepaced = true;
        pollclock.nextpaint = ticksnow() + ticks(DISPLAYPERIOD);
        pollclock.nextlook = 0;   // what waits when the file begins is handled after its first line
        pollclock.firstline = true;
    }
    return true;
}

// Every window that is invalid, painted.
bool viewspainting;
static void paintviews() {
    viewspainting = true;
    if (hwndFrame) RedrawWindow(hwndFrame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    viewspainting = false;
}

// What the views keep, and the output that waits, shown and painted.
static void shownow() {
    FlushViews();
    CmdWindowFlush();
    paintviews();
}

void ShowViewsNow() {
    if (inputlevel() == 0) pollclock.filepaced = pollclock.firstline = false;
    if (RunState) return;   // the run's stop shows them
    shownow();
    if (inputlevel() == 0) CmdWindowPromptLater();
}

UserWait::UserWait() {
    bool deferred = !RunState && ViewsDeferred();
    ++userwaits;   // (a box that the showing opens waits at once)
    if (deferred) shownow();
}

UserWait::~UserWait() { --userwaits; }

// The views' paints of a run: what they keep is brought up to date, and
// every window that is invalid is painted.
static void paintrun() {
    ShowRunning();
    Ticks began = ticksnow();
    FlushViews();
    paintviews();
    pollclock.nextpaint = after(began, DISPLAYPERIOD);
}

// While the target runs or a command file runs, the paints (and timers)
// wait for the display period.
constexpr UINT NOPAINTS = PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;

void PollMessages() {
    if (!readclock()) return;
    bool pacing = paced();
    if (pacing && pollclock.now >= pollclock.nextpaint) paintrun();
    if (pollclock.now < pollclock.nextlook) return;
    Ticks began = pollclock.now;
    MSG msg;
    UINT which = pacing ? NOPAINTS : 0;
    bool got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | which);
    pollclock.nextlook = after(began, LOOKPERIOD);
    if (!got) return;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
    }
    if (stoprequest(msg)) {
        StopRequest = true;
        RunState = false;
        if (hwndFrame) SetFocus(hwndFrame);
        return;
    }
    ShowRunning();
    dispatch(msg);
}

// A request to close the frame, which must wait until the command file or
// the command that pumps the messages is done.
static bool closerequest(const MSG& msg) {
    if (!hwndFrame || msg.hwnd != hwndFrame) return false;
    if (msg.message == WM_CLOSE) return true;
    if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) return true;
    return msg.message == WM_COMMAND && (LOWORD(msg.wParam) == IDM_FILE_EXIT || LOWORD(msg.wParam) == IDM_FILE_CLOSE);
}

// After each line of a command file: the paints when their time has come,
// and the messages that wait; the queue is looked at as the run's poll
// looks at it, not at every line (each look is a call to the server).
// While the target runs, a call looks at once (the run's first look), and
// so does the call after a file's first line, whatever a poll in that line
// looked at before: a poll takes one message, those behind it wait.
void DispatchMessages() {
    bool pacing = paced();
    Ticks now = ticksnow();
    if (pacing && now >= pollclock.nextpaint) paintrun();
    bool first = std::exchange(pollclock.firstline, false);
    if (pacing && !RunState && !first && now < pollclock.nextlook) return;
    Ticks began = ticksnow();
    UINT which = pacing ? NOPAINTS : 0;
    MSG msg;
    struct LookEnd {
        Ticks began;
        ~LookEnd() { pollclock.nextlook = after(began, LOOKPERIOD); }
    } lookend{began};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | which)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (closerequest(msg)) continue;
        ShowRunning();
        dispatch(msg);
    }
}

}  // namespace vy
