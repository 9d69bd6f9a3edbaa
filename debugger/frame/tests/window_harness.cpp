// The harness of the in-process window tests, whatever program they bring
// up: the watcher that answers the program's boxes, the messages sent and
// handled as the program's loop handles them, and the pictures read back.
#include "window_fixture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace windowtest {

namespace {

// Answers the boxes of this process from a thread of its own while the
// test thread sits in a box's modal loop. It looks at the process's windows
// 40 times a second: each look is a round of calls to Wine's server, which
// at 200 a second took a tenth to a third of a window test's processor time.
class BoxWatcher {
public:
    void start() {
        self.attach(GetCurrentProcessId());
        watcher = std::thread([this] { watch(); });
    }
    void stop() {
        done = true;
        if (watcher.joinable()) watcher.join();
    }
    std::vector<WindowInfo> take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<WindowInfo> boxes;
        boxes.swap(answered);
        return boxes;
    }
    // A dialog of this title is a test's to work, not the watcher's.
    void leave(const std::string& title) {
        std::lock_guard<std::mutex> lock(mutex);
        driven = title;
    }

private:
    // The title as the window holds it, read without a message to its
    // thread (which may be busy in the test).
    static std::string storedtitle(HWND w) {
        wchar_t text[256];
        int n = InternalGetWindowText(w, text, 256);
        std::string title;
        for (int i = 0; i < n; ++i) title += static_cast<char>(text[i]);
        return title;
    }
    void watch() {
        std::vector<HWND> seen;
        while (!done) {
            for (HWND w : self.toplevel()) {
                if (uidriver::classof(w) != "#32770" || std::find(seen.begin(), seen.end(), w) != seen.end() ||
                    uidriver::isprogressbox(w) || uidriver::issplash(w))
                    continue;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!driven.empty() && storedtitle(w) == driven) continue;
                }
                // The box is read once its texts are there, and answered once
                // it shows: a dialog shows when all its controls are made (the
                // file name box of a file dialog among them).
                uidriver::waituntil([&] { return !uidriver::boxmessage(w).empty(); }, 2000);
                uidriver::waituntil([&] { return IsWindowVisible(w) != FALSE; }, 2000);
                if (uidriver::isprogressbox(w)) continue;  // known only once its controls are made
                {
                    // A dialog's title may come after the window: a test's
                    // own dialog is known only now.
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!driven.empty() && storedtitle(w) == driven) continue;
                }
                WindowInfo info{w, "#32770", uidriver::textof(w), uidriver::boxmessage(w)};
                seen.push_back(w);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    answered.push_back(info);
                }
                uidriver::answer(w);
            }
            Sleep(25);
        }
    }

    uidriver::Program self;
    std::thread watcher;
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::vector<WindowInfo> answered;
    std::string driven;
};

BoxWatcher boxes;
std::string workfolder;
HarnessProgram program;

}  // namespace

void useprogram(const HarnessProgram& p) { program = p; }

bool startharness() {
    const char* dir = std::getenv("VYR_ARTEFACTS");
    workfolder = dir ? uidriver::windowspath(dir) : "C:\\vyrtest";
    if (!uidriver::makefolders(workfolder)) return false;
    boxes.start();
    return true;
}

void stopharness() {
    boxes.stop();
    uidriver::screenshot(nullptr, workfolder + "\\screen_at_end.png");
}

HWND WindowTest::frame() { return program.frame(); }

void push(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Each suite has a folder of its own under the harness's, emptied when the
// process first uses it: suites that run in one process see none of each
// other's files, nor those a run before left.
std::string WindowTest::work() {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (!suite) return workfolder;
    std::string folder = workfolder + "\\" + suite->name();
    static std::set<std::string> made;
    if (made.insert(folder).second) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        uidriver::makefolders(folder);
    }
    return folder;
}

std::vector<WindowInfo> WindowTest::command(int id) {
    std::vector<WindowInfo> opened;
    send(frame(), WM_COMMAND, static_cast<WPARAM>(id), 0, &opened);
    return opened;
}

LRESULT WindowTest::send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, std::vector<WindowInfo>* opened) {
    LRESULT result = SendMessageA(window, message, wparam, lparam);
    pump();
    std::vector<WindowInfo> now = boxes.take();
    if (opened) opened->insert(opened->end(), now.begin(), now.end());
    return result;
}

void WindowTest::type(HWND window, const std::string& keys, std::vector<WindowInfo>* opened) {
    // The queue is handled after each Enter and at the end: the paints of
    // the characters before come together, as they do when a user types
    // faster than the window paints.
    for (char c : keys) {
        if (c == '\r') send(window, WM_CHAR, '\r', 1, opened);
        else SendMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    send(window, WM_NULL, 0, 0, opened);
}

void WindowTest::key(HWND window, UINT virtualkey) {
    send(window, WM_KEYDOWN, virtualkey, 1);
    send(window, WM_KEYUP, virtualkey, 0xC0000001);
}

void WindowTest::click(HWND window, POINT at, std::vector<WindowInfo>* opened) {
    LPARAM where = MAKELPARAM(at.x, at.y);
    send(window, WM_LBUTTONDOWN, MK_LBUTTON, where, opened);
    send(window, WM_LBUTTONUP, 0, where, opened);
}

void WindowTest::pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        program.dispatch(msg);
    }
}

bool WindowTest::waitfor(const std::function<bool()>& condition, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        pump();
        if (condition()) return true;
        if (GetTickCount() - start >= ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

int WindowTest::painted(const std::function<int()>& count, int least, DWORD ms) {
    int n = 0;
    waitfor([&] { return (n = count()) > least; }, ms);
    return n;
}

std::vector<WindowInfo> WindowTest::answered() { return boxes.take(); }

void WindowTest::leave(const std::string& title) { boxes.leave(title); }

bool WindowTest::dialog(const std::string& title, const std::function<void()>& open,
                        const std::function<void(HWND)>& drive) {
    boxes.leave(title);
    uidriver::Program self;
    self.attach(GetCurrentProcessId());
    std::atomic<bool> found{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        uidriver::waituntil(
            [&] {
                for (HWND w : self.toplevel())
                    if (uidriver::classof(w) == "#32770" && uidriver::textof(w) == title) dialog = w;
                return dialog != nullptr;
            },
            10000);
        if (!dialog) {
            // Not the dialog the test waits for: the test fails, naming the
            // dialogs that are up, and they are closed so that open() returns.
            for (HWND w : self.toplevel())
                if (uidriver::classof(w) == "#32770" && !uidriver::isprogressbox(w) && !uidriver::issplash(w)) {
                    ADD_FAILURE() << "waiting for \"" << title << "\", found \"" << uidriver::textof(w) << "\"";
                    uidriver::answer(w);
                }
            return;
        }
        found = true;
        drive(dialog);
        if (IsWindow(dialog)) uidriver::answer(dialog);
    });
    open();
    driver.join();
    boxes.leave("");
    pump();
    return found;
}

// ---------------------------------------------------------------------------
// Pictures

Picture::Picture(HWND window, bool whole) {
    RECT r{};
    if (whole) {
        GetWindowRect(window, &r);
        OffsetRect(&r, -r.left, -r.top);
    } else {
        GetClientRect(window, &r);
    }
    w = r.right;
    h = r.bottom;
    if (w <= 0 || h <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        PatBlt(memory, 0, 0, w, h, WHITENESS);
        SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                     PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | (whole ? PRF_NONCLIENT : 0));
        GdiFlush();
        const auto* p = static_cast<const uint32_t*>(bits);
        pixels.assign(p, p + static_cast<std::size_t>(w) * h);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

Picture Picture::onscreen(HWND window, bool whole) {
    Picture p;
    RECT r{};
    if (whole) {
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        GetWindowRect(window, &r);
        OffsetRect(&r, -r.left, -r.top);
    } else {
        GetClientRect(window, &r);
    }
    p.w = r.right;
    p.h = r.bottom;
    if (p.w <= 0 || p.h <= 0) return p;
    HDC source = whole ? GetWindowDC(window) : GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), p.w, -p.h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, p.w, p.h, source, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* px = static_cast<const uint32_t*>(bits);
        p.pixels.assign(px, px + static_cast<std::size_t>(p.w) * p.h);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return p;
}

COLORREF Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h || pixels.empty()) return CLR_INVALID;
    uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int Picture::differing(const RECT& r, COLORREF colour) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w); ++x)
            if (at(x, y) != colour) ++n;
    return n;
}

// The colour a pixel shows as text of one of the inks on the paper.
static COLORREF drawnas(COLORREF pixel, COLORREF paper, std::initializer_list<COLORREF> inks) {
    const double p[3] = {double(GetRValue(pixel)), double(GetGValue(pixel)), double(GetBValue(pixel))};
    const double q[3] = {double(GetRValue(paper)), double(GetGValue(paper)), double(GetBValue(paper))};
    // The nearest blend; of blends equally near (a grey ink lies on the
    // blend of black and white), the one the pixel is most of.
    COLORREF shown = paper;
    double best = 1e18, bestt = 0;
    for (COLORREF ink : inks) {
        const double i[3] = {double(GetRValue(ink)), double(GetGValue(ink)), double(GetBValue(ink))};
        double along = 0, length = 0;
        for (int k = 0; k < 3; ++k) {
            along += (p[k] - q[k]) * (i[k] - q[k]);
            length += (i[k] - q[k]) * (i[k] - q[k]);
        }
        double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0, off = 0;
        for (int k = 0; k < 3; ++k) off += (p[k] - q[k] - t * (i[k] - q[k])) * (p[k] - q[k] - t * (i[k] - q[k]));
        if (off < best - 1 || (off <= best + 1 && t > bestt)) {
            best = std::min(best, off);
            bestt = t;
            shown = t >= 0.5 ? ink : paper;
        }
    }
    return shown;
}

int Picture::showing(const RECT& r, COLORREF colour, COLORREF paper, std::initializer_list<COLORREF> inks) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w); ++x)
            n += drawnas(at(x, y), paper, inks) == colour;
    return n;
}

bool Picture::save(const std::string& path) const {
    return !pixels.empty() && uidriver::savepng(path, w, h, reinterpret_cast<const uint8_t*>(pixels.data()));
}

SIZE fontcell(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {tm.tmAveCharWidth, tm.tmHeight + tm.tmExternalLeading};
}

}  // namespace windowtest
