/*
 * Turns a snapshot of the debugger frame into the ordered section, key and value entries of a
 * session or layout profile, and reads such a profile back through the SessionFrame interface. A
 * window is written as "YES," with four numbers or as "NO", each memory window as one
 * comma-separated line, and the engine's events and monitors as command lines under keys "1", "2"
 * and so on. All parsing goes through the Numbers reader, which consumes text from the front and
 * clears a single ok flag on any failure, so each caller checks ok once at the end. Reading
 * restores the run state, program and path first, then the tiling and the windows, and last the
 * memory windows, events and monitors.
 */
#include "debugger/frame/session_text.h"

#include <cstdio>

#include "debugger/engine/events.h"
#include "debugger/engine/monitors.h"
#include "debugger/target/services.h"

namespace vy {

// Row 0 has no menu command: sessionvalues always writes it as open, and readsession never closes
// it.
const SessionWindowRow sessionwindows[SESSIONWINDOWS] = {
    {"Source",      0},
    {"Disassembly", 320},
    {"Command",     300},
    {"Stack",       330},
    {"Monitors",    340},
    {"Registers",   310},
};

// Only left and top lose an extra one: a host of {100,50,400,300} with the client at (10,20) gives
// {89,29,390,280}.
WindowRect filerect(const WindowRect& host, int32_t clientleft, int32_t clienttop) {
    return {host.left - clientleft - 1, host.top - clienttop - 1, host.right - clientleft, host.bottom - clienttop};
}

HostPlace hostplace(const WindowRect& file) {
    return {file.left, file.top, rectspan(file.left, file.right) - 1, rectspan(file.top, file.bottom) - 1};
}

// Unlike filerect, every side loses one: the same host and client give {89,29,389,279}.
WindowRect memoryrect(const WindowRect& host, int32_t clientleft, int32_t clienttop) {
    return {host.left - clientleft - 1, host.top - clienttop - 1, host.right - clientleft - 1,
            host.bottom - clienttop - 1};
}

static std::string numbers(std::initializer_list<int32_t> values) {
    std::string text;
    // Commas go only between numbers: {1,-2,3} gives "1,-2,3", and an empty list gives "".
    for (int32_t v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

std::string windowvalue(bool open, const WindowRect& rect) {
    if (!open) return "NO";
    return "YES," + numbers({rect.left, rect.top, rect.right, rect.bottom});
}

// A reader of the numbers of a value, one separator between two.
namespace {
struct Numbers {
    std::string_view text;
    bool ok = true;

    // Reads the radix's digits from the front and drops what it read, the sign included; a sign is
    // accepted only in base 10.
    int64_t digits(int radix) {
        size_t i = 0;
        bool minus = false;
        if (radix == 10 && i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
        int64_t value = 0;
        size_t first = i;
        for (; i < text.size(); ++i) {
            char c = text[i];
            int d = c >= '0' && c <= '9' ? c - '0'
                    : radix == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : radix == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) break;
            // Once the value reaches 2^40, later digits are still consumed but no longer added, so
            // the value cannot overflow and stays too large for decimal or the 0xFFFF check to
            // accept.
            if (value < (int64_t{1} << 40)) value = value * radix + d;
        }
        // No digit at all, as in "" or "-,", clears ok.
        if (i == first) ok = false;
        text.remove_prefix(i);
        return minus ? -value : value;
    }
    int32_t decimal() {
        int64_t v = digits(10);
        if (v < INT32_MIN || v > INT32_MAX) ok = false;
        return static_cast<int32_t>(v);
    }
    void separator() {
        if (text.empty() || text[0] != ',') ok = false;
        else text.remove_prefix(1);
    }
    // Decimal numbers, each after a separator (the first too, unless it
    // begins the text).
    void decimals(std::initializer_list<int32_t*> into, bool first) {
        for (int32_t* value : into) {
            if (!first) separator();
            first = false;
            *value = decimal();
        }
    }
};
}  // namespace

bool readwindowvalue(std::string_view value, WindowRect& rect) {
    if (value.substr(0, 4) != "YES,") return false;
    Numbers n{value.substr(4)};
    WindowRect r;
    // The comma after "YES" went with the prefix, so the first number takes no separator.
    n.decimals({&r.left, &r.top, &r.right, &r.bottom}, true);
    if (!n.ok) return false;
    // rect is set only on success, so after a failed read the caller's rectangle is unchanged.
    rect = r;
    return true;
}

std::string memoryline(const MemoryLine& window) {
    char start[8];
    std::snprintf(start, sizeof start, "%x", static_cast<unsigned>(window.start));
    // A 16-bit start prints as at most "ffff". A data window starting at 0x1a2b with 8 bytes a
    // line, char column 40, size 1, base 4 and rect {10,20,200,150} gives
    // "D,1a2b,8,40,1,4,10,200,20,150"; a code window leaves out the four middle numbers.
    std::string text = (window.code ? "C," : "D,") + std::string(start);
    if (!window.code)
        text += "," + numbers({window.bytesperline, window.charcolumn, window.size, window.base});
    const WindowRect& r = window.rect;
    return text + "," + numbers({r.left, r.right, r.top, r.bottom});
}

bool readmemoryline(std::string_view text, MemoryLine& window) {
    if (text.size() < 2 || text[1] != ',') return false;
    MemoryLine w;
    // Any first character other than 'C' is read as a data window.
    w.code = text[0] == 'C';
    Numbers n{text.substr(2)};
    int64_t start = n.digits(16);
    // The hex start has no sign; a start above 0xFFFF, including a saturated one, rejects the
    // line.
    if (start > 0xFFFF) return false;
    w.start = static_cast<uint16_t>(start);
    // The start has already been read, so every later number needs a comma before it.
    if (!w.code) n.decimals({&w.bytesperline, &w.charcolumn, &w.size, &w.base}, false);
    n.decimals({&w.rect.left, &w.rect.right, &w.rect.top, &w.rect.bottom}, false);
    if (!n.ok) return false;
    if (!w.code && ((w.size != 1 && w.size != 2 && w.size != 4) || w.base < 1 || w.base > 4 ||
                    (w.bytesperline != 4 && w.bytesperline != 8)))
        return false;
    window = w;
    return true;
}

// A profile value holds one line: the commands' line feeds stay out.
static std::string oneline(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

static void numbered(std::vector<ProfileValue>& values, const char* section, const std::vector<std::string>& lines) {
    // Keys count from 1, the way eachnumbered reads them back.
    for (size_t i = 0; i < lines.size(); ++i) values.push_back({section, std::to_string(i + 1), oneline(lines[i])});
}

std::vector<ProfileValue> sessionvalues(const SessionSnapshot& snapshot, int session) {
    std::vector<ProfileValue> values;
    // Program and path are written only for a session, and only when they are non-empty; on
    // reading, their absence is simply skipped.
    if (session && !snapshot.program.empty()) values.push_back({"Load", "File", snapshot.program});
    if (session && !snapshot.path.empty()) values.push_back({"Options", "Path", snapshot.path});
    values.push_back({"Options", "Tile", tiletext(snapshot.tile)});
    // Vyr is always written, because readsession uses it to recognise a session file.
    values.push_back({"Windows", "Vyr", windowvalue(true, snapshot.frame)});
    for (int row = 0; row < SESSIONWINDOWS; ++row)
        values.push_back({"Windows", sessionwindows[row].key,
                          windowvalue(row == 0 || snapshot.open[row], snapshot.rects[row])});
    // A layout ends here, without memory windows, events or monitors.
    if (!session) return values;
    std::vector<std::string> memories;
    for (const MemoryLine& m : snapshot.memories) memories.push_back(memoryline(m));
    numbered(values, "Data", memories);
    numbered(values, "Events", eventlines());
    numbered(values, "Monitors", monitlines());
    return values;
}

// Keys "1", "2", ... of a section up to the first empty value.
template <typename Each>
static void eachnumbered(SessionFrame& frame, const char* section, Each each) {
    for (int i = 1;; ++i) {
        // A missing key reads as "", so the keys must run without a gap: with no "3", a "4" is
        // never read.
        std::string value = frame.value(section, std::to_string(i).c_str(), "");
        if (value.empty()) return;
        each(value);
    }
}

bool readsession(SessionFrame& frame, std::string_view path, int session) {
    // A file without Vyr, including one that does not exist, is rejected before anything is
    // changed.
    if (frame.value("Windows", "Vyr", "").empty()) {
        dberror({"File: ", path, " Not a Session file\n"});
        return false;
    }
    if (session) {
        // A session starts no run where an earlier one left off.
        runflags.stepcount = 0;
        runflags.runnesting = 0;
        std::string program = frame.value("Load", "File", "");
        // Program and path are applied as command lines with user flag 1, the load first.
        if (!program.empty()) frame.run("load " + program, 1);
        std::string sourcepath = frame.value("Options", "Path", "");
        if (!sourcepath.empty()) frame.run("path \"" + sourcepath + "\"", 1);
    }
    // With no Tile value, the mode is read from "Cascade".
    frame.tile(tilefromtext(frame.value("Options", "Tile", "Cascade").c_str()));
    WindowRect rect;
    if (readwindowvalue(frame.value("Windows", "Vyr", "NO"), rect)) frame.placeframe(rect);
    for (int row = 0; row < SESSIONWINDOWS; ++row) {
        // rect is reused but only used when shown is true. "NO" and a malformed value both close
        // the window, except row 0, which stays open.
        bool shown = readwindowvalue(frame.value("Windows", sessionwindows[row].key, "NO"), rect);
        if (shown) frame.placewindow(row, &rect);
        else if (row != 0) frame.placewindow(row, nullptr);
    }
    if (!session) return true;
    // Existing memory windows are closed first, so the session replaces them rather than adding to
    // them; lines that do not read are skipped.
    frame.closememories();
    eachnumbered(frame, "Data", [&](const std::string& line) {
        MemoryLine window;
        if (readmemoryline(line, window)) frame.creatememory(window);
    });
    eachnumbered(frame, "Events", [&](const std::string& line) { frame.run(line, 1); });
    // Events run with user flag 1 and monitors with 0.
    eachnumbered(frame, "Monitors", [&](const std::string& line) { frame.run(line, 0); });
    return true;
}

}  // namespace vy
