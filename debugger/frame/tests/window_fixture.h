// The in-process window tests: the debugger's frame and views are linked
// into the test program, brought up once per process as vyrdbg's WinMain
// brings them up (an empty command line), and driven by messages sent on
// the test's own thread, so each check costs what the window does, not a
// program start. A watcher thread answers every message box and dialog
// the debugger opens, so no test waits on one, and keeps what it answered.
//
// A window test is a TEST_F of a fixture derived from WindowTest; see
// README.md beside this file.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "debugger/frame/frame.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/target/frames.h"
#include "debugger/views/tests/two_file_program.h"
#include "test_files.h"
#include "ui_driver.h"

namespace windowtest {

using uidriver::WindowInfo;

// The program whose windows the harness drives, set by the environment
// that brings it up: its frame window, and a message dispatched as its
// message loop dispatches it.
struct HarnessProgram {
    HWND (*frame)();
    void (*dispatch)(MSG& msg);
};
void useprogram(const HarnessProgram& program);
// Makes the work folder and starts the box watcher (false when the folder
// cannot be made); stops it and keeps a picture of the screen.
bool startharness();
void stopharness();

class WindowTest : public ::testing::Test {
public:
    // The debugger's frame window.
    static HWND frame();
    // A folder for the test's files (the artefacts folder when the test
    // runs under CTest), as a Windows path without a trailing backslash.
    static std::string work();

    // Sends the frame a menu command, as the menu would; the boxes it
    // opened, answered.
    static std::vector<WindowInfo> command(int id);
    // Sends a message to a window and handles what it queued; the boxes
    // it opened are appended to `boxes`.
    static LRESULT send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0,
                        std::vector<WindowInfo>* boxes = nullptr);
    // Types the keys into a window as characters: each Enter's command
    // has ended when the next key goes.
    static void type(HWND window, const std::string& keys, std::vector<WindowInfo>* boxes = nullptr);
    // A key pressed and released.
    static void key(HWND window, UINT virtualkey);
    // A left click at a point of the window's client area.
    static void click(HWND window, POINT at, std::vector<WindowInfo>* boxes = nullptr);

    // A dialog worked by hand: `open` (on the test's thread) opens it and
    // returns when it has ended, while `drive` (on a thread of its own, so
    // its messages reach the dialog's modal loop) gets the dialog, found by
    // its title, and works it. A dialog that `drive` left open is answered
    // as any box; false when none with that title came.
    static bool dialog(const std::string& title, const std::function<void()>& open,
                       const std::function<void(HWND)>& drive);

    // A dialog of this title (a modeless one the test works on its own
    // thread) is left alone by the box watcher; "" gives it back.
    static void leave(const std::string& title);

    // Handles every queued message as the message loop would.
    static void pump();
    // Waits up to `ms` for the condition, handling messages meanwhile.
    static bool waitfor(const std::function<bool()>& condition, DWORD ms = 10000);
    // A count of what a window shows (pixels of a colour), read until it is
    // above `least` or `ms` have passed, messages handled between reads: a
    // check of ink waits for the paint that draws it, never a fixed moment.
    // The last count read.
    static int painted(const std::function<int()>& count, int least = 0, DWORD ms = 20000);
    // The boxes answered since the last call, in order.
    static std::vector<WindowInfo> answered();
};

// A window as it paints itself, drawn into a memory bitmap (WM_PRINT),
// whatever covers it on the screen.
class Picture {
public:
    // The client area (with `whole`: the frame and borders too).
    explicit Picture(HWND window, bool whole = false);
    // The client area (with `whole`: the window with its frame and
    // children, repainted first) as the screen shows it: what the window's
    // last paints (and scrolls) left there. The pictures kept for a look
    // are taken so.
    static Picture onscreen(HWND window, bool whole = false);
    int width() const { return w; }
    int height() const { return h; }
    COLORREF at(int x, int y) const;
    // How many pixels of the rectangle differ from `colour`.
    int differing(const RECT& r, COLORREF colour) const;
    // How many pixels of the rectangle show `colour` when each is taken
    // for text drawn in one of the `inks` on `paper`: text drawn
    // anti-aliased, in whatever face the machine gives a font, blends its
    // ink into its paper, and a pixel counts for the ink whose blend with
    // the paper it lies nearest to when it is at least half that ink, else
    // for the paper.
    int showing(const RECT& r, COLORREF colour, COLORREF paper, std::initializer_list<COLORREF> inks) const;
    bool save(const std::string& path) const;

    bool operator==(const Picture& other) const { return w == other.w && h == other.h && pixels == other.pixels; }

private:
    Picture() = default;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
};

// The commands that `act` ran, as the `record` log in the work folder
// under `name` holds them.
std::string recorded(const std::string& name, const std::function<void()>& act);

// A dialog's button pushed as a click pushes it: the button's BN_CLICKED
// sent to the dialog.
void push(HWND dialog, int id);

// A font's character cell in a window: its average character width and
// its line height (with the external leading), as the text views measure.
SIZE fontcell(HWND window, HFONT font);
// The font dialog of a font command (401-409) worked as a user works it:
// the size of that many points picked, then OK; false when no dialog came.
bool choosefont(int id, const char* points);
// While it lives, the fonts chosen are the test's: at its end every kind
// has its font of before again (made anew when the change deleted it), the
// open views take them, and the fonts chosen meanwhile are deleted.
class KeptFonts {
public:
    KeptFonts();
    ~KeptFonts();
    KeptFonts(const KeptFonts&) = delete;
    KeptFonts& operator=(const KeptFonts&) = delete;

private:
    std::vector<vy::WindowFont> before;
};
// The windows of the frame's MDI client, front to back.
std::vector<HWND> mdiwindows();
// Puts the frame back as the debugger's start left it, before each suite:
// no program (the target's memory and registers as they were, no event or
// monitor), the run control's start state (no trace, instruction mode off),
// an empty command history, the start's windows alone (the current source
// made anew when a suite closed it) in the default tiling, the frame's
// place and its menus' options as they were, the start's folder and
// source path. What a suite sets up for its tests then stays theirs.
void restoreframe();
// Closes the frame as the menu's Exit does and shuts the debugger down, as
// the program's end does; once a process (a test that checks what the end
// leaves calls it, in a suite of its own).
void closedebugger();

// The views' two-file program, built, written into the work folder under
// `name` and loaded as the debugger loads it; what the build placed where.
vy::progbuild::Built loadviewprogram(const std::string& name);
// Another program description, likewise.
vy::progbuild::Built loadprogram(const std::string& name, const vy::progbuild::Program& program);

// While it lives, the selected call frame stands at a line of a function of
// the loaded program (`node.func` null when there is no such function); the
// frame selected before comes back at its end. GotoPCLine shows its place.
class SelectedFrame {
public:
    SelectedFrame(const char* function, uint32_t line);
    ~SelectedFrame();
    SelectedFrame(const SelectedFrame&) = delete;
    SelectedFrame& operator=(const SelectedFrame&) = delete;
    vy::FrameNode node{};

private:
    vy::FrameNode* before;
};

// A C source written into the work folder as NAME.c and built there by
// cc11 -x -link and the passes of this build into NAME.h11; false when cc11
// failed (what it said is in cc.txt of the work folder).
bool buildcprogram(const std::string& name, const std::string& source);
// Files (name, text) written into the work folder, and their C sources
// built as above into NAME.h11, in the order given.
bool buildcprogram(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files);

// A printer that keeps the lines drawn on it (a line's first piece is
// drawn at x 0) and a picture of the box that shows the printing.
class KeptPrinter : public vy::PrinterDevice {
public:
    // What a printing keeps is that printing's alone.
    KeptPrinter() {
        lines.clear();
        pages = 0;
        boxseen = false;
    }
    static std::vector<std::string> lines;
    static int pages;
    static bool boxseen;
    int32_t textwidth(std::string_view text) override { return static_cast<int32_t>(text.size()) * 10; }
    void drawtext(int32_t x, int32_t, std::string_view text) override {
        if (!boxseen) {
            HWND box = FindWindowA(nullptr, "Printing");
            boxseen = box != nullptr;
            if (box) Picture::onscreen(box, true).save(WindowTest::work() + "\\printing_box.png");
        }
        if (x == 0 || lines.empty()) lines.emplace_back();
        lines.back() += text;
    }
    bool startpage() override { return ++pages, true; }
    bool endpage() override { return true; }
    bool aborted() override { return false; }
    bool startdoc(const std::string&) override { return true; }
    void enddoc(bool) override {}
    vy::PrintMetrics metrics() override { return {10, 60, 80}; }
};

// Whether one of the boxes said this (their texts listed when none did).
inline ::testing::AssertionResult said(const std::vector<WindowInfo>& boxes, const std::string& part) {
    std::string all;
    for (const WindowInfo& b : boxes) {
        if (b.message.find(part) != std::string::npos) return ::testing::AssertionSuccess();
        all += "\n  " + b.title + ": " + b.message;
    }
    return ::testing::AssertionFailure() << "no box said \"" << part << "\"; the boxes:" << all;
}

}  // namespace windowtest
