// Session and layout files: what the writer puts in them, and the reader
// that brings the windows, the program, the path, the memory windows, the
// events and the monitors back. A layout holds the windows alone; a session
// also the rest. Portable: the Windows frame measures its windows into a
// snapshot, writes the lines with the platform's profile calls, and does
// what the reader asks of it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/frame/shared/settings_forms.h"

namespace vy {

// The fixed windows of section `Windows` after `Vyr`, in the order they
// are written and read, with the frame command that opens and closes each
// (the current-source window has none: it is always there).
struct SessionWindowRow {
    const char* key;
    int menu;
};
constexpr int SESSIONWINDOWS = 6;
extern const SessionWindowRow sessionwindows[SESSIONWINDOWS];

// A view's host rectangle (in screen coordinates) as the file keeps it,
// relative to the MDI client's window rectangle at (left, top); and where a
// rectangle of the file puts the host: at left, top, with the width and
// height of the written rectangle less one.
WindowRect filerect(const WindowRect& host, int32_t clientleft, int32_t clienttop);
struct HostPlace {
    int32_t x, y, width, height;
};
HostPlace hostplace(const WindowRect& file);

// A window's value: "YES," and the rectangle's four numbers, or "NO".
std::string windowvalue(bool open, const WindowRect& rect);
// Reads a value that starts "YES," and four decimal numbers joined by ','
// (what follows the fourth is not looked at); false for anything else.
bool readwindowvalue(std::string_view value, WindowRect& rect);

// A memory window's line of section `Data`. The rectangle is the host's
// relative to the MDI client less one on every side, written left, right,
// top, bottom.
struct MemoryLine {
    bool code = false;
    uint16_t start = 0;
    int32_t bytesperline = 0, charcolumn = 0, size = 0, base = 0;   // data windows only
    WindowRect rect{};
};
WindowRect memoryrect(const WindowRect& host, int32_t clientleft, int32_t clienttop);
std::string memoryline(const MemoryLine& window);
// False for a line that does not read whole, and for a data line with an
// item size other than 1, 2 or 4, a base outside 1-4, or other than 4 or 8
// bytes a line.
bool readmemoryline(std::string_view text, MemoryLine& window);

// What the frame measured of itself and its views.
struct SessionSnapshot {
    std::string program;     // the loaded program's file; empty: none
    std::string path;        // the source search path
    int tile = TILE_CASCADE;
    WindowRect frame{};      // in screen coordinates
    // By sessionwindows' rows: whether each is open and its file rectangle.
    bool open[SESSIONWINDOWS] = {};
    WindowRect rects[SESSIONWINDOWS] = {};
    std::vector<MemoryLine> memories;
};

// One value of the file, in the order it is written.
struct ProfileValue {
    std::string section, key, value;
};
// Every value a session (1) or layout (0) file gets; a session's events
// and monitors are the engine's user events and monitors, as the commands
// that make them again.
std::vector<ProfileValue> sessionvalues(const SessionSnapshot& snapshot, int session);

// What the reader needs of the frame: the file's values and the actions.
class SessionFrame {
public:
    virtual ~SessionFrame() = default;
    // A value of the file; `initial` when it has none.
    virtual std::string value(const char* section, const char* key, const char* initial) = 0;
    // A command line run with the user flag given.
    virtual void run(const std::string& line, int user) = 0;
    // A tiling mode: horizontal, vertical and free tiling are frame
    // commands; cascade only becomes the mode.
    virtual void tile(int mode) = 0;
    // The frame at its screen rectangle.
    virtual void placeframe(const WindowRect& rect) = 0;
    // A view of sessionwindows' row: opened and put at a rectangle of the
    // file, or (null) closed; the current-source window (row 0) is only
    // ever moved.
    virtual void placewindow(int row, const WindowRect* rect) = 0;
    virtual void closememories() = 0;
    virtual void creatememory(const MemoryLine& window) = 0;
};

// Reads a session (1) or layout (0) file: false, after the report "File: "
// path " Not a Session file", when it has no `Vyr` value. Values that do
// not read are passed over and the rest of the file is still read.
bool readsession(SessionFrame& frame, std::string_view path, int session);

}  // namespace vy
