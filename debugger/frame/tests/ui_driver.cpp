/*
 * Drives a Windows program under test from outside. Program starts or attaches to a process and
 * finds its windows by owning process id, while the free functions read and set window texts, walk
 * tree views (one in another process through memory allocated there), and classify and answer
 * dialogs. sendanswering is the centre: it sends a message from a helper thread and, polling every
 * 20 ms, passes each new dialog to answer(), which uses up the one-shot replies that
 * answerfilewith and answeryes set under a shared mutex. type builds on sendanswering for Enter,
 * and screenshot writes screen pixels through savepng as an uncompressed PNG.
 */
#include "ui_driver.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace uidriver {

// ---------------------------------------------------------------------------
// The program

bool Program::start(const std::string& commandline, const std::string& directory) {
    // CreateProcessA may write into its command line, so the string is copied into a buffer of its
    // own; `owned` becomes true only when the process was created.
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string line = commandline;
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &si, &info) != 0 &&
           (owned = true);
}

bool Program::attach(DWORD pid) {
    // Query and synchronize rights are enough for running, wait and exitcode; `owned` stays false,
    // so the destructor never ends an attached process.
    info.hProcess = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pid);
    info.dwProcessId = pid;
    return info.hProcess != nullptr;
}

Program::~Program() {
    // Only a process this object started is ended; the handles are closed in every case.
    if (owned && running()) kill();
    if (info.hProcess) CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);
}

// A zero timeout turns the wait into a poll: WAIT_TIMEOUT means not yet signalled, so still alive.
// A null handle reads as not running.
bool Program::running() const { return info.hProcess && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }

bool Program::wait(DWORD ms) { return info.hProcess && WaitForSingleObject(info.hProcess, ms) == WAIT_OBJECT_0; }

DWORD Program::exitcode() const {
    // STILL_ACTIVE is also what a null handle or a failed query returns, so callers cannot tell
    // those cases from a live process.
    DWORD code = STILL_ACTIVE;
    if (info.hProcess) GetExitCodeProcess(info.hProcess, &code);
    return code;
}

void Program::kill() {
    if (!info.hProcess) return;
    // The exit code is 99, and the wait of up to 5 s lets the process finish ending before its
    // handles are closed.
    TerminateProcess(info.hProcess, 99);
    WaitForSingleObject(info.hProcess, 5000);
}

struct Collect {
    DWORD pid;
    bool visibleonly;
    std::vector<HWND>* out;
};

static BOOL CALLBACK collecttop(HWND window, LPARAM context) {
    auto* c = reinterpret_cast<Collect*>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // EnumWindows gives only top-level windows of all processes, so each one is filtered by the
    // process that owns it.
    if (pid == c->pid && (!c->visibleonly || IsWindowVisible(window))) c->out->push_back(window);
    return TRUE;
}

static BOOL CALLBACK collectchild(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

std::vector<HWND> Program::toplevel() const {
    std::vector<HWND> windows;
    Collect c{pid(), true, &windows};
    EnumWindows(collecttop, reinterpret_cast<LPARAM>(&c));
    return windows;
}

std::vector<HWND> Program::allwindows() const {
    std::vector<HWND> top, all;
    Collect c{pid(), false, &top};
    EnumWindows(collecttop, reinterpret_cast<LPARAM>(&c));
    for (HWND w : top) {
        all.push_back(w);
        // EnumChildWindows goes through all descendants, not only direct children, so `all` holds
        // each top-level window followed by its whole subtree.
        EnumChildWindows(w, collectchild, reinterpret_cast<LPARAM>(&all));
    }
    return all;
}

HWND Program::waittoplevel(const std::string& classname, DWORD ms) const {
    HWND found = nullptr;
    waituntil(
        [&] {
            // The loop does not stop at a hit, so when several windows match, `found` ends as the
            // last one in enumeration order.
            for (HWND w : toplevel())
                if (classof(w) == classname) found = w;
            return found != nullptr;
        },
        ms);
    return found;
}

std::vector<WindowInfo> Program::dialogs() const {
    std::vector<WindowInfo> found;
    for (HWND w : toplevel())
        if (classof(w) == "#32770" && !isprogressbox(w) && !issplash(w)) found.push_back({w, "#32770", textof(w), boxmessage(w)});
    return found;
}

// ---------------------------------------------------------------------------
// Windows and texts

std::string classof(HWND window) {
    char name[256] = "";
    // Class names longer than the 255-character buffer are cut short.
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string textof(HWND window) {
    DWORD_PTR length = 0;
    // SMTO_ABORTIFHUNG with a 5 s bound makes a hung window give "" instead of blocking the test.
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return "";
    // One extra character leaves room for the terminator. If the text grows between the two
    // messages, the resize keeps at most `length`; for example, length 5 gives a buffer of 6 and a
    // result of 5 characters.
    std::string text(length + 1, '\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &got))
        return "";
    text.resize(std::min<std::size_t>(got, length));
    return text;
}

std::string treeitemtext(HWND tree, HTREEITEM item) {
    char text[1024] = "";
    TVITEMA get{};
    get.mask = TVIF_TEXT;
    get.hItem = item;
    get.pszText = text;
    get.cchTextMax = sizeof text;
    // The item and its buffer are in this process's memory, so this only works for a tree owned by
    // the calling process.
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get));
    return text;
}

namespace {

// One item read through `remote`, a TVITEMA followed by its text buffer in
// the tree's process.
bool readremoteitem(HWND tree, HANDLE process, char* remote, HTREEITEM item, TreeItemInfo& out) {
    constexpr int textsize = 4096;
    TVITEMA get{};
    get.mask = TVIF_TEXT | TVIF_PARAM;
    get.hItem = item;
    // pszText must be an address in the tree's process: the text buffer sits right after the
    // TVITEMA in the block that remotetreeitems allocated, sizeof(TVITEMA) + 4096 bytes.
    get.pszText = remote + sizeof get;
    get.cchTextMax = textsize;
    DWORD_PTR result = 0;
    std::string text(textsize, '\0');
    if (!WriteProcessMemory(process, remote, &get, sizeof get, nullptr) ||
        !SendMessageTimeoutA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &result) ||
        !result || !ReadProcessMemory(process, remote, &get, sizeof get, nullptr) ||
        !ReadProcessMemory(process, remote + sizeof get, text.data(), text.size(), nullptr))
        return false;
    // The last byte is forced to a terminator, so a full 4096-byte text cannot run past the
    // buffer; c_str() then cuts at the first NUL.
    text.back() = '\0';
    out.text = text.c_str();
    out.param = get.lParam;
    return true;
}

HTREEITEM nextitem(HWND tree, HTREEITEM item, WPARAM which) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(item), SMTO_ABORTIFHUNG, 5000, &result);
    // A timeout or a missing item both leave result 0, which the walk treats as the end of a
    // chain.
    return reinterpret_cast<HTREEITEM>(result);
}

}  // namespace

std::vector<TreeItemInfo> remotetreeitems(HWND tree) {
    std::vector<TreeItemInfo> items;
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return items;
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(TVITEMA) + 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (remote) {
        // Depth first without recursion: the pending siblings of each level.
        std::vector<std::pair<HTREEITEM, int>> pending{{nextitem(tree, nullptr, TVGN_ROOT), 1}};
        while (!pending.empty()) {
            auto [item, level] = pending.back();
            pending.pop_back();
            TreeItemInfo info{"", 0, level};
            // A failed read drops the item and its whole subtree, because its next sibling and
            // child are never pushed.
            if (!item || !readremoteitem(tree, process, remote, item, info)) continue;
            items.push_back(info);
            pending.push_back({nextitem(tree, item, TVGN_NEXT), level});
            pending.push_back({nextitem(tree, item, TVGN_CHILD), level + 1});
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return items;
}

bool settext(HWND window, const std::string& text) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                               5000, &result) != 0;
}

struct FindChild {
    const std::string* classname;
    HWND found;
};

static BOOL CALLBACK findchildproc(HWND window, LPARAM context) {
    auto* f = reinterpret_cast<FindChild*>(context);
    if (classof(window) == *f->classname) {
        f->found = window;
        // Returning FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

HWND findchild(HWND parent, const std::string& classname) {
    FindChild f{&classname, nullptr};
    EnumChildWindows(parent, findchildproc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

std::string boxmessage(HWND box) {
    std::vector<HWND> children;
    EnumChildWindows(box, collectchild, reinterpret_cast<LPARAM>(&children));
    std::string longest;
    for (HWND c : children) {
        if (classof(c) != "Static") continue;
        std::string text = textof(c);
        // Only a strictly longer text replaces the current one, so of equal lengths the first one
        // enumerated wins.
        if (text.size() > longest.size()) longest = text;
    }
    return longest;
}

// The name that the next file dialog is given, guarded: the in-process
// tests answer boxes from a thread of their own.
static std::mutex filemutex;
// An empty string means no file name is waiting. `yesto` below shares the same mutex.
static std::string nextfile;

void answerfilewith(const std::string& path) {
    std::lock_guard<std::mutex> lock(filemutex);
    nextfile = path;
}

static std::string yesto;

void answeryes(const std::string& part) {
    std::lock_guard<std::mutex> lock(filemutex);
    yesto = part;
}

// The file name box of an open or save dialog: the combo box of the
// Explorer-style dialog, or the edit of the older one.
static HWND filenamebox(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, 0x47C)) return combo;
    return GetDlgItem(dialog, 0x480);
}

bool isfiledialog(HWND dialog) { return filenamebox(dialog) != nullptr; }

bool isprogressbox(HWND dialog) {
    // The debugger's: the file read (101) over the gauge (150).
    HWND file = GetDlgItem(dialog, 101);
    // READEDIT is matched exactly here, while the checks below ignore case through _stricmp.
    if (file && classof(file) == "READEDIT" && GetDlgItem(dialog, 150)) return true;
    // The environment's build and command boxes: the step's title (100)
    // and command (104) as texts over Cancel (102), nothing to type into.
    auto control = [&](int id, const char* kind) {
        HWND c = GetDlgItem(dialog, id);
        return c && _stricmp(classof(c).c_str(), kind) == 0;
    };
    // FindWindowExA with the dialog as parent looks only at its direct children for an Edit.
    return control(100, "Static") && control(104, "Static") && control(102, "Button") &&
           !FindWindowExA(dialog, nullptr, "Edit", nullptr);
}

// A #32770 window with no title and no child window at all.
bool issplash(HWND dialog) { return textof(dialog).empty() && !GetWindow(dialog, GW_CHILD); }

static void press(HWND dialog, int id) {
    // Posted, not sent, so the caller does not block inside the dialog's modal loop. It has the
    // WM_COMMAND/BN_CLICKED form that a clicked button sends.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void answer(HWND dialog) {
    std::string file;
    if (isfiledialog(dialog)) {
        std::lock_guard<std::mutex> lock(filemutex);
        // Swapping takes the name and clears it in one step, so it answers one file dialog only.
        // Non-file dialogs leave it in place for the next file dialog.
        file.swap(nextfile);
    }
    if (!file.empty()) {
        SendMessageA(filenamebox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
        press(dialog, IDOK);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(filemutex);
        // Yes is pressed only if the box has a Yes button and its longest static text holds
        // `part`. The part is then cleared, so it is used once.
        if (!yesto.empty() && GetDlgItem(dialog, IDYES) && boxmessage(dialog).find(yesto) != std::string::npos) {
            yesto.clear();
            press(dialog, IDYES);
            return;
        }
    }
    // Cancel when there is such a button, else OK when there is one, else
    // what Esc gives.
    press(dialog, GetDlgItem(dialog, IDCANCEL) || !GetDlgItem(dialog, IDOK) ? IDCANCEL : IDOK);
}

bool waituntil(const std::function<bool()>& condition, DWORD ms) {
    // The condition is tested at least once, even with ms = 0. Unsigned subtraction keeps the
    // elapsed time right across a GetTickCount wrap.
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= ms) return false;
        Sleep(20);
    }
}

// ---------------------------------------------------------------------------
// Commands and typing

std::vector<WindowInfo> sendanswering(const Program& program, HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam, DWORD ms, bool* handled) {
    std::vector<WindowInfo> answered;
    // Manual-reset and set by the sender thread when its send returns. The main thread polls it
    // every 20 ms instead of blocking, so it can answer boxes while the send is held up by a modal
    // dialog.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool intime = false;
    std::thread sender([&] {
        DWORD_PTR result = 0;
        intime = SendMessageTimeoutA(window, message, wparam, lparam, SMTO_NORMAL, ms, &result) != 0;
        SetEvent(done);
    });
    std::vector<HWND> seen;
    if (std::getenv("UIDRIVER_TRACE")) std::fprintf(stderr, "%lu send\n", GetTickCount());
    while (WaitForSingleObject(done, 20) == WAIT_TIMEOUT) {
        // Once the program has ended there is nothing left to answer. The join below still waits
        // for the sender, which returns when its send fails or times out.
        if (!program.running()) break;
        for (const WindowInfo& d : program.dialogs()) {
            // `seen` stops a box from being answered again while its posted button press is still
            // pending.
            if (std::find(seen.begin(), seen.end(), d.window) != seen.end()) continue;
            // The box is read once its texts are there, and answered once it
            // shows (all its controls made).
            waituntil([&] { return !boxmessage(d.window).empty(); }, 2000);
            waituntil([&] { return IsWindowVisible(d.window) != FALSE; }, 2000);
            WindowInfo info{d.window, d.classname, textof(d.window), boxmessage(d.window)};
            if (std::getenv("UIDRIVER_TRACE")) std::fprintf(stderr, "%lu box %p\n", GetTickCount(), (void*)d.window);
            seen.push_back(d.window);
            answered.push_back(info);
            answer(d.window);
        }
    }
    // The join comes before `intime` is read, so the sender's write is finished and visible.
    sender.join();
    if (std::getenv("UIDRIVER_TRACE")) std::fprintf(stderr, "%lu %s\n", GetTickCount(), intime ? "done" : "timed out");
    CloseHandle(done);
    if (handled) *handled = intime;
    return answered;
}

bool type(const Program& program, HWND window, const std::string& text, std::vector<WindowInfo>* answered) {
    bool intime = true;
    for (char c : text) {
        bool handled = false;
        if (c == '\r') {
            // lParam 1 is a repeat count of one. Boxes raised by the command are added to
            // `answered` in order.
            std::vector<WindowInfo> boxes = sendanswering(program, window, WM_CHAR, '\r', 1, ENTERBOUND, &handled);
            if (answered) answered->insert(answered->end(), boxes.begin(), boxes.end());
        } else {
            DWORD_PTR result = 0;
            // The cast to unsigned char keeps characters above 127 from being sign-extended into
            // the WPARAM.
            handled = SendMessageTimeoutA(window, WM_CHAR, static_cast<unsigned char>(c), 1, SMTO_NORMAL, 20000,
                                          &result) != 0;
        }
        if (!handled) {
            std::fprintf(stderr, "uidriver: typed character %d was not handled (timed out, or the program ended)\n", c);
            intime = false;
        }
    }
    return intime;
}

void key(HWND window, UINT virtualkey) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_KEYDOWN, virtualkey, 1, SMTO_NORMAL, 5000, &result);
    // In the key-up lParam, the repeat count is 1 and bits 30 and 31 (previous state down, key
    // released) are set, as a real key release gives.
    SendMessageTimeoutA(window, WM_KEYUP, virtualkey, 0xC0000001, SMTO_NORMAL, 5000, &result);
}

HandleCounts handlecounts(HANDLE process) {
    HandleCounts counts{GetGuiResources(process, GR_USEROBJECTS), GetGuiResources(process, GR_GDIOBJECTS), 0};
    // GetGuiResources gives 0 on failure, and `kernel` stays 0 if GetProcessHandleCount fails.
    GetProcessHandleCount(process, &counts.kernel);
    return counts;
}

// ---------------------------------------------------------------------------
// Pictures: a PNG of uncompressed deflate blocks, enough for a test's
// artefact and readable by every viewer.

static uint32_t crc32(const uint8_t* data, std::size_t n, uint32_t crc = 0) {
    // The table of the reflected CRC-32 polynomial that PNG uses is built once, on the first call.
    static std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting before and after lets a CRC be carried on over more data through the `crc`
    // argument.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

static void put32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG stores integers.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts only the data, while the CRC covers both the type and the data.
static void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

static std::vector<uint8_t> pngfile(int width, int height, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace all 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8-bit RGB
    chunk(png, "IHDR", header);
    // zlib header: deflate with a 32K window and no preset dictionary. 0x7801 is a multiple of 31,
    // as the header check requires.
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32 of the uncompressed rows, which the zlib stream ends with.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // `at == 0` forces one block even when rows is empty, so the stream always has a final block.
    // Stored blocks hold at most 65535 bytes: 100000 bytes become one block of 65535 and a last
    // one of 34465.
    for (std::size_t at = 0; at < rows.size() || at == 0;) {
        std::size_t n = std::min<std::size_t>(rows.size() - at, 65535);
        bool last = at + n >= rows.size();
        // The block's first byte holds BFINAL in bit 0 and type 00 (stored); LEN and its
        // complement NLEN follow, least significant byte first.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                 rows.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    // The checksum is written big-endian, with the sum of sums in the high half.
    put32(z, (b << 16) | a);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

bool screenshot(HWND window, const std::string& path) {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (window) GetWindowRect(window, &r);
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Clipping to the primary screen drops off-screen parts; a window wholly off screen leaves an
    // empty rectangle and returns false.
    IntersectRect(&r, &r, &screen);
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    HDC screendc = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screendc);
    BITMAPINFO bi{};
    // A negative height makes the DIB top-down, with 32-bit blue, green, red, unused pixels, which
    // is the layout savepng reads.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screendc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = bitmap != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screendc, r.left, r.top, SRCCOPY) != 0;
        // Pending GDI drawing is flushed before the bits are read directly through `bits`.
        GdiFlush();
        // The old bitmap is put back so the DIB is no longer selected when it is deleted.
        SelectObject(memory, old);
    }
    if (ok) ok = savepng(path, width, height, static_cast<const uint8_t*>(bits));
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screendc);
    return ok;
}

bool savepng(const std::string& path, int width, int height, const uint8_t* pixels) {
    std::vector<uint8_t> rows;
    // Each row is one filter byte followed by 3 bytes per pixel; width 2 gives 7 bytes a row.
    rows.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);   // no filter
        const uint8_t* row = pixels + static_cast<std::size_t>(y) * width * 4;
        // BGRX becomes RGB: the bytes are reordered and the fourth byte is dropped.
        for (int x = 0; x < width; ++x) rows.insert(rows.end(), {row[4 * x + 2], row[4 * x + 1], row[4 * x]});
    }
    std::vector<uint8_t> png = pngfile(width, height, rows);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose can fail while flushing, so it counts as much as the write.
    return std::fclose(f) == 0 && written;
}

std::string windowspath(const std::string& unixpath) {
    // A path that already has a drive letter, such as "C:\x", is returned unchanged. "/tmp/a"
    // becomes "Z:\tmp\a", and a relative "a/b" becomes "Z:a\b".
    if (unixpath.size() > 1 && unixpath[1] == ':') return unixpath;
    std::string path = "Z:" + unixpath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace uidriver
