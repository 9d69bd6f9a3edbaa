// The load dialog, the recent programs of the File menu, Start From, the
// segment reload, and the progress boxes "Building Debug Data" and "File
// Load" with their red gauge, which the loader drives through the engine's
// hooks. What is kept and shown is load_forms.h's.
#include "debugger/frame/load_dialogs.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "debugger/analysis/perf_window.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/program.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/load_forms.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/loader.h"
#include "debugger/target/output.h"
#include "debugger/target/services.h"
#include "debugger/views/list_window.h"
#include "debugger/views/source_window.h"

namespace vy {

bool recentmenubuilt;
// The filter chosen in the last open dialog (0: none since start-up).
static int lastfilter;

// ---------------------------------------------------------------------------
// Recent files

static std::string readrecent(const std::string& key) { return ReadSetting("Files", key.c_str(), ""); }

static std::vector<std::string> recentfiles() { return readrecentfiles(readrecent); }

static void addrecent(const std::string& path) {
    AddRecentFile(readrecent, [](const std::string& key, const std::string& value) {
        WriteSetting("Files", key.c_str(), value.c_str());
    }, path);
}

static HMENU filemenu() { return hwndFrame ? GetSubMenu(GetMenu(hwndFrame), MENU_FILE) : nullptr; }

void LoadRecentFiles(HMENU file) {
    if (!file) return;
    std::vector<std::string> list = recentfiles();
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == 0) AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, RECENTFIRST + i, recentitemtext(static_cast<int>(i + 1), list[i]).c_str());
    }
    recentmenubuilt = true;
}

// The recent items and the separator before the first of them, found by
// their ids.
static void removerecentitems(HMENU file) {
    int count = GetMenuItemCount(file);
    for (int pos = count - 1; pos >= 0; --pos) {
        UINT id = GetMenuItemID(file, pos);
        if (id < RECENTFIRST || id > RECENTLAST) continue;
        DeleteMenu(file, static_cast<UINT>(pos), MF_BYPOSITION);
        if (id == RECENTFIRST && pos > 0 && (GetMenuState(file, static_cast<UINT>(pos - 1), MF_BYPOSITION) & MF_SEPARATOR))
            DeleteMenu(file, static_cast<UINT>(pos - 1), MF_BYPOSITION);
    }
}

void RebuildRecentMenu() {
    HMENU file = filemenu();
    if (!file) return;
    removerecentitems(file);
    LoadRecentFiles(file);
}

// ---------------------------------------------------------------------------
// Loading

// The screen of the old program cleared before a new one comes.
static void clearscreen() {
    TilingHold hold;
    outsidec = 1;
    if (hwndCurSource) {
        FreeCurSourceText();
        InvalidateRect(hwndCurSource, nullptr, TRUE);
        SendMessageA(hwndCurSource, WM_COMMAND, IDM_SEARCH_CANCEL, 0);   // the text search's highlight goes
    }
    CloseSourceWindows(false);
    CloseListWindows();
    ClosePerfWindows();
    rmmonit(-1);
}

static void remember(const std::string& path) {
    {
        SettingsBatch batch;   // saved before the menu reads the list back
        addrecent(path);
        PathParts parts = cutpath(path);
        WriteSetting("Load", "File", parts.file.c_str());
        WriteSetting("Load", "Directory", parts.directory.c_str());
        WriteSetting("Load", "Index", std::to_string(lastfilter).c_str());
    }
    RebuildRecentMenu();
}

// Runs the load; a program is remembered only when its file was there and
// the load neither failed nor was cancelled (by name, IDM_FILE_LOADPATH,
// only when it brought debug information).
static void loadfile(const std::string& path, bool needdebug) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    docmd(("load " + path).c_str(), 1);
    if (f && !LoadFailed && !LoadAbortFlag && (!needdebug || morefiles(filelist))) remember(path);
}

void LoadProgramDialog(int id, const char* file) {
    if (id == IDM_FILE_LOADPATH) {
        // The windows that the clearing and the load close, tiled once.
        TilingHold hold;
        clearscreen();
        if (file) loadfile(file, true);
        return;
    }
    clearscreen();
    FileChoice choice{id == IDM_FILE_LOADSTART || id == IDM_FILE_LOADFROM ? "Load and Start" : "Load",
                      "H11 Files(*.h11)\0*.h11\0S19 Files(*.S19)\0*.S19\0All Files(*.*)\0*.*\0",
                      ReadSetting("Load", "Directory", ""), ReadSetting("Load", "File", ""),
                      OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER};
    std::string name = choosefile(choice);
    if (name.empty()) return;
    lastfilter = choice.filter;
    TilingHold hold;
    loadfile(name, false);
}

void LoadRecentFile(int id) {
    std::string key = recentkey(id);
    std::string path = ReadSetting("Files", key.c_str(), "ERROR.C");
    LoadProgramDialog(IDM_FILE_LOADPATH, path.c_str());
}

// ---------------------------------------------------------------------------
// Start From

static INT_PTR CALLBACK StartFromDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    if (message != WM_CTLCOLOREDIT && dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_FROM_START, EM_LIMITTEXT, 255, 0);
        setfield(dialog, IDC_FROM_START, LoadStart);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDC_FROM_OK) {
            LoadStart = fieldtext(dialog, IDC_FROM_START);
            EndDialog(dialog, 1);
        } else if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    return FALSE;
}

bool StartFromDialog() { return DialogBoxParamA(hinst, "VYRFROM", hwndFrame, StartFromDlgProc, 0) == 1; }

// ---------------------------------------------------------------------------
// Progress boxes

// A box is made once its load has lasted LOADBOXDELAY: a load shorter
// than that (a small program, a reload) shows none, and spends nothing on
// making a box and on painting again what it covered (a tenth of a second
// and more under Wine, as long as the reload itself). What the box would
// show meanwhile is kept, and put in it when it is made. A load's two
// boxes follow one another (the file read, then the debug data): the debug
// data's box that follows the file box counts the load's time from when
// that one's began; any other box starts a load of its own.
static struct {
    HWND box;
    const char* name;        // the box open (its template), null when none
    const char* last;        // the box that closed last
    ULONGLONG since;         // when its load began
    std::map<int, std::string> items;
    uint32_t total, done;
    HBRUSH brush;
} progress;

constexpr auto BOXDELAYMS = static_cast<ULONGLONG>(LOADBOXDELAY * 1000);

HWND LoadProgressBox() { return progress.box; }

static INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) != IDC_LOAD_GAUGE &&
        dialoglook(dialog, message, wparam, result))
        return result;
    if ((message == WM_CTLCOLORDLG || message == WM_PAINT) && dialoglook(dialog, message, wparam, result))
        return result;
    if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
        LoadAbortFlag = 1;   // the loader closes the box when it stops
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

static void drawgauge() {
    HWND gauge = progress.box ? GetDlgItem(progress.box, IDC_LOAD_GAUGE) : nullptr;
    if (!gauge) return;
    RECT r;
    GetClientRect(gauge, &r);
    HDC dc = GetDC(gauge);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int32_t bar = gaugebar(r.right - r.left, progress.done, progress.total);
    if (bar > 0 && progress.brush) {
        RECT filled{r.left, r.top, r.left + bar, r.bottom};
        FillRect(dc, &filled, progress.brush);
    }
    ReleaseDC(gauge, dc);
}

// The box open, made when its load has lasted LOADBOXDELAY: null
// before (and when it cannot be made).
static HWND shownbox() {
    if (progress.box || !progress.name || GetTickCount64() - progress.since < BOXDELAYMS) return progress.box;
    progress.box = CreateDialogParamA(hinst, progress.name, hwndFrame, ProgressDlgProc, 0);
    if (!progress.box) return nullptr;
    for (const auto& [id, text] : progress.items) setfield(progress.box, id, text);
    // Shown without taking the keyboard from the window the user works in.
    ShowWindow(progress.box, SW_SHOWNOACTIVATE);
    UpdateWindow(progress.box);
    drawgauge();
    return progress.box;
}

static void closebox() {
    if (progress.brush) DeleteObject(progress.brush);
    progress.brush = nullptr;
    bool shown = progress.box != nullptr;
    if (progress.box) DestroyWindow(progress.box);
    if (progress.name) progress.last = progress.name;
    progress.box = nullptr;
    progress.name = nullptr;
    progress.items.clear();
    if (shown && hwndFrame) UpdateWindow(hwndFrame);
}

static void openbox(const char* name) {
    closebox();
    // A load polls the queue between its steps: the count of calls between
    // two reads of the clock starts again, as at a run's start, so that a
    // count grown in a fast loop before cannot leave the load's Cancel
    // unseen to its end.
    PollClockRestart(false);
    bool follows = std::strcmp(name, "DEBUGLOAD") == 0 && progress.last && std::strcmp(progress.last, "FILELOAD") == 0;
    if (!follows) progress.since = GetTickCount64();
    progress.last = nullptr;
    progress.name = name;
    progress.total = progress.done = 0;
}

static void setitem(int id, const std::string& text) {
    if (!progress.name) return;
    progress.items[id] = text;
    bool made = progress.box != nullptr;
    HWND box = shownbox();
    if (!box || !made) return;   // a box made now took the text with the others
    setfield(box, id, text);
    UpdateWindow(box);
}

void LoadProgress(int open, uint32_t total) {
    if (!open) {
        closebox();
        return;
    }
    openbox("DEBUGLOAD");
    progress.total = total;
    if (!progress.brush) progress.brush = CreateSolidBrush(RGB(255, 0, 0));
}

void FileLoadBox(int open, const char* name) {
    if (!open) {
        closebox();
        return;
    }
    openbox("FILELOAD");
    setitem(IDC_LOAD_FILE, name ? name : "");
}

void ResetLoadProgress() {
    if (!progress.name) return;
    setitem(IDC_LOAD_FILE, "");
    setitem(IDC_LOAD_FUNCTION, "");
    progress.done = 0;
    drawgauge();
}

void ShowLoadFile(const char* name) { setitem(IDC_LOAD_FILE, name ? name : ""); }
void ShowLoadFunction(const char* name) { setitem(IDC_LOAD_FUNCTION, name ? name : ""); }

void GaugeStart(const char* title, uint32_t start, uint32_t total) {
    if (!progress.name) return;
    setitem(IDC_LOAD_SEGMENT, title ? title : "");
    setitem(IDC_LOAD_AT, hexaddr(start));
    setitem(IDC_LOAD_SIZE, std::to_string(total));
    progress.total = total;
    progress.done = 0;
    if (!progress.brush) progress.brush = CreateSolidBrush(RGB(255, 0, 0));
}

void GaugeStep(uint32_t n) {
    PollMessages();
    if (!progress.name) return;
    progress.done += n;
    if (shownbox()) drawgauge();
}

void GaugeEnd() {
    if (!progress.name) return;
    setitem(IDC_LOAD_SEGMENT, "");
    setitem(IDC_LOAD_AT, "");
    setitem(IDC_LOAD_SIZE, "");
    if (progress.brush) DeleteObject(progress.brush);
    progress.brush = nullptr;
    progress.done = 0;
    drawgauge();
}

// ---------------------------------------------------------------------------
// Segment reload

static INT_PTR CALLBACK SegmentDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result;
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);   // where the chosen lines go
        std::vector<std::string> lines;
        for (const SegRec& s : segments) lines.push_back(segmentline(s.name, s.start, s.size));
        setlistlines(dialog, IDC_SEGMENT_LIST, lines);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_SEGMENT_ALL:
            SendDlgItemMessageA(dialog, IDC_SEGMENT_LIST, LB_SETSEL, TRUE, -1);
            return TRUE;
        case IDC_SEGMENT_OK: {
            auto* chosen = reinterpret_cast<std::vector<size_t>*>(GetWindowLongPtrA(dialog, DWLP_USER));
            for (size_t i = 0; i < segments.size(); ++i)
                if (SendDlgItemMessageA(dialog, IDC_SEGMENT_LIST, LB_GETSEL, i, 0) > 0) chosen->push_back(i);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDC_SEGMENT_CANCEL:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Copies a segment's bytes from the file, in pieces the page copy takes.
static bool reloadsegment(std::FILE* file, const SegRec& s) {
    if (std::fseek(file, static_cast<long>(s.offset), SEEK_SET) != 0) return false;
    GaugeStart(s.name.c_str(), s.start, s.size);
    bool done = true;
    uint16_t address = s.start;
    for (uint32_t left = s.size; left > 0 && done && !LoadAbortFlag;) {
        uint16_t piece = static_cast<uint16_t>(left > 0x8000 ? 0x8000 : left);
        done = ldsection(file, address, piece) != 0;
        address = static_cast<uint16_t>(address + piece);
        left -= piece;
    }
    GaugeEnd();
    return done;
}

void SegmentLoadDialog() {
    if (segments.empty()) {
        dberror({"No Segment list available \n"});
        return;
    }
    std::vector<size_t> chosen;
    INT_PTR ok = DialogBoxParamA(hinst, "SEGLOAD", hwndFrame, SegmentDlgProc, reinterpret_cast<LPARAM>(&chosen));
    if (ok != 1 || chosen.empty()) return;
    std::FILE* file = std::fopen(progname.c_str(), "rb");
    if (!file) {
        dberror({"Can't Open: ", progname, "\n"});
        return;
    }
    FileLoadBox(1, progname.c_str());
    LoadAbortFlag = 0;
    for (size_t i : chosen) {
        const SegRec& s = segments[i];
        if (s.offset == 0) continue;
        if (LoadAbortFlag || !reloadsegment(file, s)) break;
    }
    FileLoadBox(0, nullptr);
    std::fclose(file);
    UpdateMemWindows(1);
}

}  // namespace vy
