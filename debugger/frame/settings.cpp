// The settings file VYRS11.INI as the frame reads and writes it: fonts,
// colours, the frame rectangle and the view rectangles, the window set of
// section LayOut; and the frame window's creation and layout, the font and
// colour dialogs and the 3-D frame that dialogs draw.
#include <windows.h>
// after windows.h
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "debugger/engine/channels.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/host_windows.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/ribbon_window.h"
#include "debugger/target/services.h"
#include "debugger/views/command_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/register_window.h"
#include "debugger/views/source_window.h"
#include "debugger/views/stack_window.h"
#include "debugger/views/view_fonts.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/number_text.h"
#include "support/profile_edit.h"

namespace vy {

WindowFont fonts[FONT_COUNT];
WindowRect framerect;
// Element 1 starts at INT32_MIN on every side and the others at zero. ReadWindowRects fills five
// of them from the file, and StoreSourceRect fills the source one.
WindowRect viewrects[7] = {{}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}};
// Set only by StoreSourceRect. Until then SaveColorsAndRects leaves the source rectangle out, and
// ShowCurrentSource reads it from the file instead of viewrects.
bool sourcerectknown;
// Set by measurebrowserfont once the frame exists and again after every font change.
int browsercharheight, browsercharwidth;

// The colours the frame keeps itself (the others are palette entries).
static uint32_t framecolours[14];
// The colour dialog's sixteen custom colours, set to white by LoadFontsAndColors. The dialog edits
// this array in place, so custom picks last for the run but are never written to the file.
static COLORREF customcolours[16];
// Filled by LoadFontsAndColors; CreateFrameWindow, ReadWindowRects and ShowCurrentSource use them
// for placement and default rectangles, so that call comes first.
static int cxscreen, cyscreen, cyhscroll, cycaption;

// ---------------------------------------------------------------------------
// The file

// The settings file's path when a program chose one (UseSettingsFile);
// empty for VYRS11.INI in the Windows folder.
static std::string ownsettings;

// A null path returns to the default file.
void UseSettingsFile(const char* path) { ownsettings = path ? path : ""; }

static const char* settingsname() { return ownsettings.empty() ? SETTINGSFILE : ownsettings.c_str(); }

const char* ReadSetting(const char* section, const char* key, const char* initial) {
    // Every call shares one static buffer. The returned text is overwritten by the next
    // ReadSetting, so callers use it or copy it first, and values longer than the buffer come back
    // cut short.
    static char value[510];
    // Reads go through the profile API, while writes go through a ProfileEdit of the file's text.
    // A read inside a batch therefore sees the file as it was before the batch, without the
    // batch's pending changes.
    GetPrivateProfileStringA(section, key, initial, value, sizeof value, settingsname());
    return value;
}

// Null section, key and value flush the profile API's cached copy of the file, so reads after a
// save by plain file I/O see the new text.
void ProfileSaved(const char* file) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, file); }

bool ReadProfileText(const std::string& path, std::string& text) {
    text.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that does not exist counts as read and empty; a file that exists but will not open,
    // or does not read whole, gives false.
    if (!f) return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    bool read = read_whole(f, text) == FileRead::ok;
    std::fclose(f);
    return read;
}

// The settings file as the profile functions find it: in the Windows folder.
static std::string settingspath() {
    if (!ownsettings.empty()) return ownsettings;
    char folder[MAX_PATH] = "";
    UINT n = GetWindowsDirectoryA(folder, sizeof folder);
    // GetWindowsDirectoryA returns 0 on failure and a count past the buffer when it is too small;
    // in both cases the folder is dropped and the bare file name is used.
    std::string path(folder, n < sizeof folder ? n : 0);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + SETTINGSFILE;
}

// The changes of the batch in progress, on the file's text.
static std::unique_ptr<ProfileEdit> settingsbatch;
// How many SettingsBatch objects are alive. Only the outermost one reads the file and saves it.
static int batchdepth;
static bool batchfailed;   // the file could not be read: the batch saves nothing
static bool batchchanged;

// Writes the whole edited text in binary mode. The profile cache is flushed even after a failed
// save, which is then reported.
static void savesettings(const ProfileEdit& edit) {
    std::string path = settingspath();
    std::string why;
    SaveResult saved = save_file(path, edit.text(), SaveMode::binary, &why);
    ProfileSaved(settingsname());
    if (saved != SaveResult::ok) dberror({"Can't write ", path, ": ", why, "\n"});
}

SettingsBatch::SettingsBatch() {
    // Inner batches share the outer batch's edit; batchchanged is reset only here, at the
    // outermost start.
    if (batchdepth++ > 0) return;
    std::string text;
    batchchanged = false;
    // An unreadable file still gets an empty edit so WriteSetting keeps working, but batchfailed
    // keeps the destructor from overwriting the file with that partial text.
    batchfailed = !ReadProfileText(settingspath(), text);
    if (batchfailed) dberror({"Can't write ", settingspath(), ": the file cannot be read\n"});
    settingsbatch = std::make_unique<ProfileEdit>(text);
}

SettingsBatch::~SettingsBatch() {
    if (--batchdepth > 0) return;
    // Saves only if some WriteSetting ran, so a batch with no writes leaves the file untouched.
    if (batchchanged && !batchfailed) savesettings(*settingsbatch);
    settingsbatch.reset();
}

void WriteSetting(const char* section, const char* key, const char* value) {
    // Each WriteSetting opens its own batch. Alone, it reads and saves the whole file for one
    // value; inside an open batch, as in SaveColorsAndRects and SaveLayout, it only adds to the
    // edit, so many values cost one read and one save.
    SettingsBatch batch;
    settingsbatch->set(section, key, value);
    batchchanged = true;
}

static int32_t readnumber(const char* section, const char* key, int32_t initial) {
    // The default is passed as text, so a missing key is parsed by scanlong from the same kind of
    // text as a stored value.
    std::string text = std::to_string(initial);
    const char* value = ReadSetting(section, key, text.c_str());
    int32_t n = 0;
    scanlong(value, static_cast<int32_t>(std::strlen(value)), n, 1);
    return n;
}

static WindowRect readrect(RectWindow window, const WindowRect& initial) {
    // Left, Top, Right and Bottom under the window's section, each falling back to that side of
    // initial.
    const char* section = rectsections[window].section;
    return {readnumber(section, "Left", initial.left), readnumber(section, "Top", initial.top),
            readnumber(section, "Right", initial.right), readnumber(section, "Bottom", initial.bottom)};
}

static void writerect(RectWindow window, const WindowRect& rect) {
    SettingLine lines[4];
    rectlines(window, rect, lines);
    // rectlines builds the four key lines; each WriteSetting joins the caller's batch if one is
    // open.
    for (const SettingLine& line : lines) WriteSetting(rectsections[window].section, line.key, line.value.c_str());
}

// ---------------------------------------------------------------------------
// Fonts and colours

static void fieldsfromlogfont(const LOGFONTA& lf, FontFields& f) {
    f = {lf.lfHeight,  lf.lfWidth,      lf.lfEscapement,    lf.lfOrientation, lf.lfWeight,
         lf.lfItalic,  lf.lfUnderline,  lf.lfStrikeOut,     lf.lfCharSet,     lf.lfOutPrecision,
         lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, {}};
    std::memcpy(f.face, lf.lfFaceName, sizeof f.face);
    // Forcing the last byte makes the face a terminated string even when the copied name filled
    // the array.
    f.face[sizeof f.face - 1] = '\0';
}

static void logfontfromfields(const FontFields& f, LOGFONTA& lf) {
    // Zeroing lf first leaves at zero every LOGFONTA field that FontFields does not carry.
    lf = {};
    lf.lfHeight = f.height;
    lf.lfWidth = f.width;
    lf.lfEscapement = f.escapement;
    lf.lfOrientation = f.orientation;
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfStrikeOut = f.strikeout;
    lf.lfCharSet = f.charset;
    lf.lfOutPrecision = f.outprecision;
    lf.lfClipPrecision = f.clipprecision;
    lf.lfQuality = f.quality;
    lf.lfPitchAndFamily = f.pitchandfamily;
    std::memcpy(lf.lfFaceName, f.face, sizeof lf.lfFaceName);
}

static HFONT ReadFontEntry(const char* key, LOGFONTA& lf) {
    FontFields fields{};
    // A missing or unparsable entry returns null and leaves lf untouched; LoadFontsAndColors then
    // falls back to the stock font.
    if (!parsefontline(ReadSetting("Fonts", key, ""), fields)) return nullptr;
    logfontfromfields(fields, lf);
    return CreateFontIndirectA(&lf);
}

static void WriteFontEntry(const char* key, const LOGFONTA& lf) {
    FontFields fields;
    fieldsfromlogfont(lf, fields);
    WriteSetting("Fonts", key, fontline(fields).c_str());
}

// The index is the row's position in colourrows, so row must be an element of that array, not a
// copy.
static uint32_t& colourof(const ColourRow& row) { return framecolours[&row - colourrows]; }

uint32_t FrameColour(int menu) {
    const ColourRow* row = colourrow(menu);
    if (!row) return 0;
    // Rows with a palette entry read the live text palette; the others read the frame's own copy.
    return row->palette >= 0 ? textpalette[static_cast<std::size_t>(row->palette)] : colourof(*row);
}

uint32_t FrameColour(const char* key) {
    // Returns the frame's own copy even for a palette row. That is the value LoadFontsAndColors
    // stored, which ColourChosen does not update for such rows.
    for (const ColourRow& row : colourrows)
        if (std::strcmp(row.key, key) == 0) return colourof(row);
    return 0;
}

void LoadFontsAndColors() {
    cxscreen = GetSystemMetrics(SM_CXSCREEN);
    cyscreen = GetSystemMetrics(SM_CYSCREEN);
    cyhscroll = GetSystemMetrics(SM_CYHSCROLL);
    cycaption = GetSystemMetrics(SM_CYCAPTION);
    // The whole screen is the default frame rectangle, used by readrect below when the file has
    // none.
    framerect = {0, 0, cxscreen, cyscreen};
    for (int kind = 0; kind < FONT_COUNT; ++kind) {
        WindowFont& f = fonts[kind];
        f.font = ReadFontEntry(fontkeys[kind], f.logfont);
        // created marks the fonts made here. FontsReplaced and ShutdownGraphics delete only these,
        // never the stock fallback.
        f.created = f.font != nullptr;
        if (!f.font) {
            f.font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
            // The stock font's description is stored so the font dialog and SaveColorsAndRects
            // have a LOGFONT to work from.
            GetObjectA(f.font, sizeof f.logfont, &f.logfont);
        }
        f.textcolour = RGB(0, 0, 0);
    }
    for (COLORREF& c : customcolours) c = RGB(255, 255, 255);
    // The palette starts from its defaults; each row with a palette entry then overwrites it with
    // the file's colour or the row's initial one.
    resetpalette();
    for (const ColourRow& row : colourrows) {
        uint32_t colour = colourvalue(ReadSetting("Colors", row.key, colourtext(row.initial).c_str()));
        colourof(row) = colour;
        if (row.palette >= 0) SetTextColour(row.palette, colour);
    }
    framerect = readrect(RECT_FRAME, framerect);
}

void ReadWindowRects() {
    // The defaults derive from framerect, so this runs after framerect holds the real window;
    // CreateFrameWindow calls it after StoreFrameRect. The source rectangle is not read here:
    // ShowCurrentSource reads it when it needs it.
    for (RectWindow w : {RECT_MONITOR, RECT_STACK, RECT_REGISTER, RECT_COMMAND, RECT_DISASSEMBLY})
        viewrects[w] = readrect(w, defaultrect(w, framerect, cyhscroll, cycaption));
}

void SaveColorsAndRects() {
    SettingsBatch batch;
    for (const ColourRow& row : colourrows) {
        // Palette rows are saved from the live palette, so colours chosen in the dialog are the
        // ones written.
        uint32_t colour = row.palette >= 0 ? textpalette[row.palette] : colourof(row);
        WriteSetting("Colors", row.key, (colourtext(colour) + row.comment).c_str());
    }
    for (int kind = 0; kind < FONT_COUNT; ++kind) WriteFontEntry(fontkeys[kind], fonts[kind].logfont);
    writerect(RECT_FRAME, framerect);
    // The source rectangle is written only once it has been measured in this run; otherwise the
    // file keeps its old value.
    if (sourcerectknown) writerect(RECT_SOURCE, viewrects[RECT_SOURCE]);
    for (RectWindow w : {RECT_MONITOR, RECT_STACK, RECT_COMMAND, RECT_DISASSEMBLY, RECT_REGISTER})
        writerect(w, viewrects[w]);
    // An empty path is passed to WriteSetting as null.
    WriteSetting("Options", "Path", SourcePath.empty() ? nullptr : SourcePath.c_str());
    // The stored flag is inverted: "N" when frameflags.loadcode is set.
    WriteSetting("Options", "LOAD_SYMB_ONLY", frameflags.loadcode ? "N" : "Y");
}

// ---------------------------------------------------------------------------
// The window set

// A view's window as section LayOut names it: its key, the menu command
// that opens it, and the class of the MDI child that hosts it.
struct LayoutWindow {
    const char* key;
    int command;
    const char* hostclass;
};
// This order is the order SaveLayout writes in; RestoreSavedWindows opens the windows in its own
// order.
static const LayoutWindow layoutwindows[] = {
    {"Registers",   310, "REGHOST"},
    {"Command",     300, "CMDHOST"},
    {"Stack",       330, "STACKHOST"},
    {"Monitors",    340, "MONHOST"},
    {"Disassembly", 320, "ASMHOST"},
};

// The MDI child of a host class; null while that view is closed.
static HWND hostwindow(const char* hostclass) {
    // FindWindowExA returns the first MDI child of that class, or null. There is none before the
    // MDI client exists.
    return hwndClient ? FindWindowExA(hwndClient, nullptr, hostclass, nullptr) : nullptr;
}

void SaveLayout() {
    SettingsBatch batch;
    WriteSetting("LayOut", "Save", frameflags.saveonexit ? "YES" : "NO");
    WriteSetting("LayOut", "Buttons", frameflags.ribbon ? "YES" : "NO");
    WriteSetting("LayOut", "Status", frameflags.statusbar ? "YES" : "NO");
    for (const LayoutWindow& w : layoutwindows) {
        HWND host = hostwindow(w.hostclass);
        // The state text comes from two facts: whether the host exists, and whether it is
        // minimised.
        WriteSetting("LayOut", w.key, windowstatetext(host != nullptr, host && IsIconic(host)));
    }
    WriteSetting("Options", "Tile", tiletext(tilemode));
}

void RestoreSavedWindows() {
    const char* save = ReadSetting("LayOut", "Save", "");
    // Only the first character of the stored value counts, with 'Y' meaning on. Frame command 112
    // is sent when that differs from frameflags.saveonexit.
    if ((save[0] == 'Y') != frameflags.saveonexit) SendFrameCommand(112);
    // Windows open in the order of this list, not the table's.
    for (const char* key : {"Disassembly", "Registers", "Stack", "Monitors", "Command"}) {
        for (const LayoutWindow& w : layoutwindows) {
            if (std::strcmp(w.key, key) != 0) continue;
            char first = ReadSetting("LayOut", key, "")[0];
            // 'Y' opens the window, and 'I' opens it and then minimises it; anything else, a
            // missing key included, leaves it closed.
            if (first != 'Y' && first != 'I') continue;
            // A command window that already exists is not sent its open command again.
            if (w.command == IDM_SHOW_COMMAND && hwndCmdFrame) continue;
            SendFrameCommand(w.command);
            if (first == 'I')
                if (HWND host = hostwindow(w.hostclass)) SendMessageA(host, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
    }
}

// ---------------------------------------------------------------------------
// The frame window

void StoreFrameRect() {
    RECT r;
    // In screen coordinates. framerect is unchanged when there is no frame or the call fails.
    if (hwndFrame && GetWindowRect(hwndFrame, &r)) framerect = {r.left, r.top, r.right, r.bottom};
}

// A child's window rectangle in the MDI client's client coordinates.
static WindowRect clientplace(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // Maps from screen coordinates (null) to the MDI client's client area, passing the RECT as its
    // two corner POINTs.
    MapWindowPoints(nullptr, hwndClient, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

void StoreSourceRect() {
    if (!hwndCurSource) return;
    // The measured window is the source window's parent, the MDI host that is actually moved.
    viewrects[RECT_SOURCE] = clientplace(GetParent(hwndCurSource));
    sourcerectknown = true;
}

void ShowCurrentSource(bool open, bool full) {
    // made is true only when this call creates the source window; a window that already exists
    // keeps its place.
    bool made = open && !hwndCurSource;
    ShowCurrentSource(open);
    if (!made || !hwndCurSource) return;
    // Over the whole client below the ribbon, or its upper left quarter
    // beside an open disassembly window; in free tiling where the user
    // left it.
    WindowRect at;
    if (tilemode == TILE_FREE) {
        at = sourcerectknown ? viewrects[RECT_SOURCE]
                             : readrect(RECT_SOURCE, defaultrect(RECT_SOURCE, framerect, cyhscroll, cycaption));
    } else {
        RECT client;
        GetClientRect(hwndClient, &client);
        bool halved = !full && AsmPaneShown();
        // With a client of 800 by 600, a disassembly window shown and full false, this gives
        // {0,0,400,300}; with full true it gives {0,0,800,600}.
        at = {0, 0, halved ? client.right / 2 : client.right, halved ? client.bottom / 2 : client.bottom};
    }
    // MoveWindow takes a width and height, derived here from the rectangle's sides.
    MoveWindow(GetParent(hwndCurSource), at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
}

// The browser font's character height and average width, for the views.
static void measurebrowserfont() {
    HDC dc = GetDC(hwndFrame);
    // The old font is selected back before the DC is released, so the DC is returned as it was
    // found.
    HGDIOBJ old = SelectObject(dc, fonts[FONT_BROWSER].font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    browsercharheight = tm.tmHeight;
    browsercharwidth = tm.tmAveCharWidth;
    SelectObject(dc, old);
    ReleaseDC(hwndFrame, dc);
}

bool CreateFrameWindow() {
    FramePlacement at = frameplacement(framerect, cxscreen, cyscreen);
    bool maximise = at.maximise;
    hwndFrame = CreateWindowA("VYR", "Vyr ", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, at.left, at.top, at.width,
                              at.height, nullptr, nullptr, hinst, nullptr);
    if (!hwndFrame) return false;
    // The flag records whether the status bar was actually created.
    frameflags.statusbar = ShowStatusBar(true) != nullptr;
    LayoutFrame(true);
    // Ribbon command 392 is sent when the stored Buttons value starts with 'Y'.
    if (ReadSetting("LayOut", "Buttons", "")[0] == 'Y') SendFrameCommand(392);
    ShowWindow(hwndFrame, showcommand);
    // The window is maximised only after ShowWindow, with the rectangle frameplacement chose
    // already in place.
    if (maximise) SendMessageA(hwndFrame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    measurebrowserfont();
    UpdateWindow(hwndFrame);
    // framerect is brought up to date with the real window before ReadWindowRects derives its
    // defaults from it; the source window then opens over the whole client.
    StoreFrameRect();
    ReadWindowRects();
    ShowCurrentSource(true, true);
    return true;
}

void LayoutFrame(bool all) {
    if (!hwndFrame) return;
    InvalidateRect(hwndFrame, nullptr, TRUE);
    RECT client;
    GetClientRect(hwndFrame, &client);
    StoreFrameRect();
    // With a client 600 high, a 28-pixel ribbon and a 20-pixel status bar, the MDI client sits at
    // y 28 and is 552 high.
    int top = frameflags.ribbon ? ribbonheight : 0;
    int statusbar = frameflags.statusbar && hwndStatus ? statusheight : 0;
    // The ribbon is moved whenever it exists, even while frameflags.ribbon is off.
    if (hwndRibbon) MoveWindow(hwndRibbon, 0, 0, client.right, ribbonheight, TRUE);
    if (hwndClient)
        MoveWindow(hwndClient, 0, top, client.right, client.bottom - top - statusbar, TRUE);
    // The status bar is moved and its parts laid out again only when all is set.
    if (all && hwndStatus && frameflags.statusbar) {
        MoveWindow(hwndStatus, 0, client.bottom - statusheight, client.right, statusheight, TRUE);
        StatusBarParts();
    }
}

// The title is left as it is when it already reads the text: each change
// draws the frame's caption again.
void SetFrameTitleText(const char* text) {
    static HWND titled;
    static std::string title;
    // The cache also keys on the window handle, so a new frame window gets its title set even when
    // the text is the same.
    if (!hwndFrame || (hwndFrame == titled && title == text)) return;
    SetWindowTextA(hwndFrame, text);
    titled = hwndFrame;
    title = text;
}

// ---------------------------------------------------------------------------
// Colour and font dialogs

void ChooseColorCmd(int id) {
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = hwndFrame;
    cc.rgbResult = FrameColour(id);   // 0 for an id without a colour
    // The shared array keeps custom colours across dialogs.
    cc.lpCustColors = customcolours;
    // CC_RGBINIT opens the dialog on rgbResult.
    cc.Flags = CC_RGBINIT;
    // A cancelled dialog changes nothing.
    if (ChooseColorA(&cc)) ColourChosen(id, cc.rgbResult);
}

void ColourChosen(int id, uint32_t colour) {
    // The chosen colour goes to the palette entry or to the frame's own copy, then the windows
    // that use it are redrawn.
    if (const ColourRow* row = colourrow(id)) {
        if (row->palette >= 0) SetTextColour(row->palette, colour);
        else colourof(*row) = colour;
    }
    // The windows that draw in that colour.
    switch (id) {
    case IDM_COLOR_ASSEMBLER:   // Assembler
    case IDM_COLOR_INSTRUCTION:   // Instruction
        RepaintAsmWindow();
        break;
    case IDM_COLOR_BKPTON:   // BkptOn
    case IDM_COLOR_BKPTOFF:   // BkptOff
        // Breakpoint colours also set text palette entry 12 or 13.
        SetTextColour(id == IDM_COLOR_BKPTON ? 12 : 13, colour);
        RepaintAsmWindow();
        RepaintSourceWindows(id);
        break;
    case IDM_COLOR_MEMORY:   // Memory
        CodeMemUpdate(0);
        DataMemUpdate(0);
        break;
    case IDM_COLOR_MNEMONICS:   // Assembler_Mnemonics
        RepaintAsmWindow();
        CodeMemUpdate(0);
        break;
    case IDM_COLOR_SOURCE:   // Source, and the ids without a colour of their own
    case IDM_COLOR_SPARE1:
    case IDM_COLOR_SPARE2:
        RepaintSourceWindows(IDM_COLOR_SOURCE);
        break;
    default:    // the source's syntax colours
        RelayoutCurSource();
        break;
    }
}

void RepaintAsmWindow() {
    HWND host = hostwindow("ASMHOST");
    // The drawing area is the ASMWIN child of the ASMHOST host; nothing happens while the window
    // is closed.
    HWND work = host ? FindWindowExA(host, nullptr, "ASMWIN", nullptr) : nullptr;
    if (!work) return;
    // Invalidated without erasing; UpdateWindow then paints it at once, not at the next idle.
    InvalidateRect(work, nullptr, FALSE);
    UpdateWindow(work);
}

void RelayoutCurSource() { RepaintSourceKinds(true); }

// The kinds a font menu id sets.
static int fontkindof(int id) {
    switch (id) {
    case IDM_FONT_SOURCE: return FONT_SOURCE;
    case IDM_FONT_ASSEMBLER: return FONT_ASSEMBLER;
    case IDM_FONT_REGISTER: return FONT_REGISTER;
    case IDM_FONT_MONITOR: return FONT_MONITOR;
    case IDM_FONT_STACK: return FONT_STACK;
    case IDM_FONT_COMMAND: return FONT_COMMAND;
    case IDM_FONT_MEMORY: return FONT_MEMORY;
    case IDM_FONT_BROWSER: return FONT_BROWSER;
    default: return FONT_SOURCE;   // 407 "All" starts from the source font
    }
}

static void setfont(int kind, const LOGFONTA& lf, COLORREF colour) {
    WindowFont& f = fonts[kind];
    f.logfont = lf;
    f.font = CreateFontIndirectA(&lf);   // the old one is deleted once no view holds it
    // Marked created so FontsReplaced or ShutdownGraphics deletes it later.
    f.created = true;
    f.textcolour = colour;
    // The command window is told at once; the other views pick up their fonts in FontsReplaced.
    if (kind == FONT_COMMAND) SetCmdWindowFont();
}

void ChooseFontCmd(int id) {
    int kind = fontkindof(id);
    // The dialog starts from the kind's current font and colour, and CF_FIXEDPITCHONLY offers only
    // fixed-pitch fonts.
    LOGFONTA lf = fonts[kind].logfont;
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = hwndFrame;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_FIXEDPITCHONLY;
    cf.nFontType = SCREEN_FONTTYPE;
    cf.rgbColors = fonts[kind].textcolour;
    if (!ChooseFontA(&cf)) return;
    // A copy of every slot made before any change, so FontsReplaced can delete the handles that
    // fall out of use.
    WindowFont replaced[FONT_COUNT];
    std::copy(std::begin(fonts), std::end(fonts), std::begin(replaced));
    if (id != IDM_FONT_ALL) {
        setfont(kind, lf, cf.rgbColors);
    } else {
        // Each kind gets its own handle created from the same LOGFONT.
        for (int k : {FONT_SOURCE, FONT_ASSEMBLER, FONT_REGISTER, FONT_MONITOR, FONT_MEMORY, FONT_STACK, FONT_COMMAND,
                      FONT_BROWSER})
            setfont(k, lf, cf.rgbColors);
    }
    // The browser font's colour is the source windows' text colour.
    if (kind == FONT_BROWSER) fonts[FONT_SOURCE].textcolour = cf.rgbColors;
    FontsReplaced(replaced);
}

void FontsReplaced(const WindowFont (&replaced)[FONT_COUNT]) {
    // Every open view keeps the font it was given until told: each takes
    // its own anew, measured again and repainted. Only then are the fonts
    // replaced deleted (the stock font never).
    ViewsTakeFonts();
    measurebrowserfont();
    for (const WindowFont& old : replaced) {
        // A handle still held by some slot is kept.
        bool kept = std::any_of(std::begin(fonts), std::end(fonts), [&](const WindowFont& f) { return f.font == old.font; });
        if (old.created && old.font && !kept) DeleteObject(old.font);
    }
}

// ---------------------------------------------------------------------------
// Drawing and the end

SIZE FontCell(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // Both sides are at least 1, so metrics that fail and stay zeroed still give a usable cell;
    // the height includes external leading.
    return {std::max<LONG>(tm.tmAveCharWidth, 1), std::max<LONG>(tm.tmHeight + tm.tmExternalLeading, 1)};
}

void ShutdownGraphics() {
    // The settings are saved, when saveonexit asks for it, before the fonts are deleted.
    if (frameflags.saveonexit) SaveColorsAndRects();
    for (WindowFont& f : fonts) {
        // Only created fonts are deleted. The slots are cleared, so a second call deletes nothing.
        if (f.created && f.font) DeleteObject(f.font);
        f.font = nullptr;
        f.created = false;
    }
}

}  // namespace vy
