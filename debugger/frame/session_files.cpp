// Session and layout files as private profile files: the frame measured
// into a snapshot and written, and the reader's requests carried out on the
// frame's windows. Each window kind a session restores is one row of
// `hosts` below, by the rows of sessionwindows.
#include "debugger/frame/session_files.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/load_forms.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/session_text.h"
#include "debugger/target/services.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/command_window.h"
#include "debugger/views/memory_edit.h"
#include "debugger/views/memory_window.h"
#include "support/file_save.h"
#include "support/profile_edit.h"

namespace vy {

// The MDI child that holds a window, or null.
static HWND mdichild(HWND window) {
    while (window && GetParent(window) != hwndClient) window = GetParent(window);
    // Climbs the parents until the parent is the MDI client; returns null when no ancestor sits
    // directly under it.
    return window;
}

static HWND sourcehost() { return mdichild(hwndCurSource); }
// The disassembly host counts only while its pane is shown.
static HWND asmhost() { return AsmPaneShown() ? mdichild(FindWindowExA(hwndClient, nullptr, "ASMHOST", nullptr)) : nullptr; }
static HWND commandhost() { return mdichild(hwndCmdFrame); }
// Returns the first child of the MDI client with that class, or null when there is no client or no
// such window.
static HWND hostofclass(const char* name) { return hwndClient ? FindWindowExA(hwndClient, nullptr, name, nullptr) : nullptr; }
static HWND stackhost() { return hostofclass("STACKHOST"); }
static HWND monitorshost() { return hostofclass("MONHOST"); }
static HWND registerhost() { return hostofclass("REGHOST"); }

// The host of each row of sessionwindows while it is open.
static HWND (*const hosts[SESSIONWINDOWS])() = {
    sourcehost,    // Source
    asmhost,       // Disassembly
    commandhost,   // Command
    stackhost,     // Stack
    monitorshost,  // Monitors
    registerhost,  // Registers
};

static WindowRect rectof(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Screen coordinates of the MDI client; all zero when there is none, so offsets then stay
// absolute.
static RECT clientrect() {
    RECT client{};
    if (hwndClient) GetWindowRect(hwndClient, &client);
    return client;
}

// EnumChildWindows visits windows at every depth, so memory views are found inside their hosts. A
// class name longer than the buffer is truncated and never equals "MEMWIN".
static BOOL CALLBACK addmemory(HWND window, LPARAM lparam) {
    char name[16];
    if (!GetClassNameA(window, name, sizeof name) || std::string(name) != "MEMWIN") return TRUE;
    const MemView* view = memview(window);
    if (!view) return TRUE;
    auto* snapshot = reinterpret_cast<SessionSnapshot*>(lparam);
    RECT host, client = clientrect();
    // The rectangle saved is the host's, the view's parent, taken relative to the client's screen
    // origin.
    GetWindowRect(GetParent(window), &host);
    MemoryLine line;
    line.code = view->kind == MEM_CODE;
    // The start address is cut to 16 bits.
    line.start = static_cast<uint16_t>(view->start);
    line.bytesperline = view->layout.bytesperline;
    line.charcolumn = view->layout.ascii ? 1 : 0;
    line.size = view->layout.itemsize;
    line.base = view->layout.base;
    line.rect = memoryrect(rectof(host), client.left, client.top);
    snapshot->memories.push_back(line);
    return TRUE;
}

static SessionSnapshot measure() {
    SessionSnapshot s;
    if (const char* name = GetExecName()) s.program = name;
    s.path = SourcePath;
    s.tile = tilemode;
    RECT r{}, client = clientrect();
    if (hwndFrame) GetWindowRect(hwndFrame, &r);
    s.frame = rectof(r);
    for (int row = 0; row < SESSIONWINDOWS; ++row) {
        HWND host = hosts[row]();
        // A closed window is marked closed and keeps the snapshot's default rectangle.
        s.open[row] = host != nullptr;
        if (host && GetWindowRect(host, &r)) s.rects[row] = filerect(rectof(r), client.left, client.top);
    }
    if (hwndClient) EnumChildWindows(hwndClient, addmemory, reinterpret_cast<LPARAM>(&s));
    return s;
}

static void rememberfile(const char* path, int session) {
    PathParts parts = cutpath(path);
    const char* section = session ? "Session" : "Layout";
    SettingsBatch batch;
    // Both keys are written in the section of the file's kind, and SettingsBatch covers both
    // writes.
    WriteSetting(section, "File", parts.file.c_str());
    WriteSetting(section, "Directory", parts.directory.c_str());
}

// The file is made anew (nothing of an earlier one survives) and saved whole
// or not at all: a failed save leaves the earlier file as it was.
void WriteSession(const char* path, int session) {
    // The message is built once, so a refused write and a failed save report the same path.
    std::string failure = std::string("Can't Access File: ") + path;
    if (writerefused(path, failure)) return;
    BeginWait();
    ProfileEdit file;
    for (const ProfileValue& v : sessionvalues(measure(), session)) file.set(v.section, v.key, v.value);
    std::string why;
    SaveResult saved = save_file(path, file.text(), SaveMode::binary, &why);
    // ProfileSaved is called whether or not the save succeeded.
    ProfileSaved(path);
    if (saved == SaveResult::ok)
        rememberfile(path, session);
    else
        dberror({failure, ": ", why, "\n"});
    EndWait();
}

namespace {
class FrameSession : public SessionFrame {
public:
    explicit FrameSession(const char* path) : path(path) {}
    std::string value(const char* section, const char* key, const char* initial) override {
        std::vector<char> buffer(1024);
        for (;;) {
            // GetPrivateProfileString returns at most size-1 characters. With the 1024 buffer,
            // n=1023 makes 1025 not less than 1024, so the buffer grows to 4096 and the read is
            // repeated. n=1021 is returned as is.
            DWORD n = GetPrivateProfileStringA(section, key, initial, buffer.data(),
                                               static_cast<DWORD>(buffer.size()), path);
            // Growth stops at 1 MiB, and whatever that read returned is kept.
            if (n + 2 < buffer.size() || buffer.size() >= (1u << 20)) return std::string(buffer.data(), n);
            buffer.resize(buffer.size() * 4);   // values are read whole
        }
    }
    void run(const std::string& line, int user) override { doblock(line.c_str(), user); }
    void tile(int mode) override {
        // Cascade is only recorded in tilemode; any other mode is sent to the frame as its
        // command.
        if (mode == TILE_CASCADE) tilemode = mode;
        else SendFrameCommand(mode);
    }
    void placeframe(const WindowRect& r) override {
        MoveWindow(hwndFrame, r.left, r.top, rectspan(r.left, r.right), rectspan(r.top, r.bottom), TRUE);
    }
    // A null rect means the file has the window closed: it is closed through its menu command, but
    // only if it is open.
    void placewindow(int row, const WindowRect* rect) override {
        HWND host = hosts[row]();
        int menu = sessionwindows[row].menu;
        if (!rect) {
            if (host && menu) SendFrameCommand(menu);
            return;
        }
        // A window the file has open but that is closed now is opened through its menu, then
        // looked up again. Rows with menu 0 cannot be opened this way.
        if (!host && menu) {
            SendFrameCommand(menu);
            host = hosts[row]();
        }
        if (!host) return;
        place(host, hostplace(*rect));
    }
    void closememories() override { CloseMemWindows(); }
    void creatememory(const MemoryLine& m) override {
        RECT r{m.rect.left, m.rect.top, m.rect.right, m.rect.bottom};
        PlaceNextMemWindow(r);
        char title[24];
        // With the start at 0x1234, a data view gets the title "data:0x1234".
        std::snprintf(title, sizeof title, "%s:0x%x", m.code ? "code" : "data", static_cast<unsigned>(m.start));
        // A code view ignores the layout fields; only a data view takes bytes per line, the
        // character column, the item size and the base.
        HWND host = m.code ? CreateMemWindow(MEMKIND_CODE, 0, false, 0, 0, m.start, title, false)
                           : CreateMemWindow(MEMKIND_DATA, m.bytesperline, m.charcolumn != 0, m.size, m.base,
                                             m.start, title, false);
        if (host) place(host, {r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    // A window that the file opens after others tiles the MDI client again
    // (and the disassembly pane takes half of the source's area): each
    // window is put back where the file says once all are open.
    void settle() {
        // Replays every recorded placement in order, skipping windows destroyed since they were
        // placed.
        for (const auto& [host, at] : placed)
            if (IsWindow(host)) MoveWindow(host, at.x, at.y, at.width, at.height, TRUE);
    }

private:
    void place(HWND host, const HostPlace& at) {
        MoveWindow(host, at.x, at.y, at.width, at.height, TRUE);
        placed.emplace_back(host, at);
    }

    const char* path;
    std::vector<std::pair<HWND, HostPlace>> placed;
};
}  // namespace

void ReadSession(const char* path, int session) {
    FrameSession frame(path);
    BeginWait();
    // The windows are put back only when readsession reports success.
    if (readsession(frame, path, session)) frame.settle();
    EndWait();
}

// ---------------------------------------------------------------------------
// The dialogs

static std::string filedialog(int session, bool save) {
    const char* section = session ? "Session" : "Layout";
    // The filter strings are pairs separated by NULs. The dialog starts in the directory and on
    // the file last remembered for this kind.
    FileChoice choice{session ? "Session File" : "Layout File",
                      session ? "Session Files(*.ssn)\0*.ssn\0All Files(*.*)\0*.*\0"
                              : "Layout Files(*.lyt)\0*.lyt\0Session Files(*.ssn)\0*.ssn\0All Files(*.*)\0*.*\0",
                      ReadSetting(section, "Directory", ""), ReadSetting(section, "File", ""),
                      OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER, save};
    std::string name = choosefile(choice);
    // An empty name means the dialog was cancelled; otherwise the kind's extension is applied.
    return name.empty() ? name : withextension(name, session ? ".ssn" : ".lyt");
}

void SessionMenu(int id, int session) {
    // The two save commands write; every other id loads.
    bool save = id == IDM_FILE_SAVESESSION || id == IDM_FILE_SAVELAYOUT;
    std::string name = filedialog(session, save);
    if (name.empty()) return;
    if (save) {
        WriteSession(name.c_str(), session);
        return;
    }
    ReadSession(name.c_str(), session);
    // After a load, the file is remembered whatever readsession returned, whereas WriteSession
    // remembers a file only after a successful save.
    rememberfile(name.c_str(), session);
}

}  // namespace vy
