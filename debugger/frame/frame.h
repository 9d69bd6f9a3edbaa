// The Windows debugger's frame: the state its modules share and the
// functions they call in one another. Everything runs on the one window
// thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "debugger/frame/shared/clr_message.h"
#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/settings_forms.h"
#include "debugger/frame/shared/shared_host.h"
#include "debugger/target/exports.h"
#include "debugger/views/view_messages.h"

namespace vy {

// ---------------------------------------------------------------------------
// Start-up and shut-down (startup.cpp)

extern HINSTANCE hinst;
extern int showcommand;
// The frame and its MDI client. The frame's handle is cleared while it
// closes; that ends the message loop.
extern HWND hwndFrame;
extern HWND hwndClient;
// The tiling mode: one of TILE_CASCADE .. TILE_FREE.
extern int tilemode;
// Set when this run created the print spool file VYR_TEMP.VYR; only then
// does shut-down delete it.
extern bool tempfilecreated;
// The current-source window (null until the source views exist).
extern HWND hwndCurSource;

// The pop-up menus of the views, each the first submenu of its resource,
// and the trace-replay menu kept whole.
enum PopupMenu { POP_MON, POP_BKPT, POP_CLINE, POP_FUNC, POP_FMT, POP_MINFMT, POP_VAR, POP_ASM, POP_LBL, POP_COUNT };
extern HMENU popupmenus[POP_COUNT];
extern HMENU tracemenu;

// The private message that asks the frame for context help (wParam: the
// message-filter hook code).
constexpr UINT FWM_HELP = 1054;

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The debugger's life (startup.cpp): brings it up with the command line
// (false when a class or the frame cannot be made), runs the message loop
// until the frame closes (its exit status), and tears it down. A message
// handled outside the loop goes through DispatchFrameMessage, as the loop's
// own do: accelerators and the MDI keys first.
bool StartDebugger(HINSTANCE instance, const char* commandline, int show);
// The least time start-up keeps the splash up, in seconds: 2. Only the
// in-process window tests, which bring the debugger up once per suite,
// set 0.
extern int SplashSeconds;
int RunMessageLoop();
void DispatchFrameMessage(MSG& msg);
void ShutDebugger();

// ---------------------------------------------------------------------------
// Frame window and dispatcher (frame_window.cpp)

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT FrameCommand(UINT message, HWND window, WPARAM wparam, LPARAM lparam);
// Sends the frame a menu command, as a menu or a key binding would.
void SendFrameCommand(int id, LPARAM lparam = 0);
// The source search path in the path editor (PATHEDIT, entries joined by
// '|'): true after OK.
bool EditPathText(std::string& path);
// The frame's path editor (menu 440, and the question after a source file
// that was not found): after OK the source windows without text load and
// the PC's line is shown again.
bool EditPath();

// Frame flags that the menus show with check marks.
struct FrameFlags {
    bool saveonexit;     // 112 Save Configuration on Exit
    bool loadcode;       // 109 code and symbols (else 110 symbols only)
    bool execstep;       // 452 execution mode: use step (else 451)
    bool statusbar;      // 390
    bool ribbon;         // 392
    bool syntaxcolour;   // 10000
    int coverage;        // 0 or 10010-10012
    bool coverageaddr;   // 10014
    int varformat;       // 633-635
    bool varstandard, varfull;
    int radix;           // 460-463
};
extern FrameFlags frameflags;
// Height of the button ribbon: 28 while shown, else 0.
extern int ribbonheight;
// The window that the last WM_SETCURSOR named.
extern HWND hwndUnderMouse;
// The ribbon left a help text in the status bar.
extern bool statushelpshown;

// Frame menu positions, and the items the run state greys by position.
enum FrameMenuPos {
    MENU_FILE = 0, MENU_EVENTS = 1, MENU_BROWSE = 2, MENU_DEBUG = 3, MENU_KERNEL = 4, MENU_SETUP = 5,
    MENU_ANALYZE = 6, MENU_UTILITIES = 7, MENU_SHOW = 8, MENU_TARGET = 9, MENU_REPORTS = 10, MENU_WINDOWS = 11,
    MENU_WEB = 12, MENU_HELP = 13,
};
// Items of the Setup menu by position.
enum SetupMenuPos { SETUP_LOADOPTION = 0, SETUP_KEYBINDING = 5, SETUP_EXECMODE = 10, SETUP_INTFORMAT = 11 };

// ---------------------------------------------------------------------------
// Status bar, menu help and small exports (status_bar.cpp)

extern HWND hwndStatus;
extern int statusheight;
HWND ShowStatusBar(bool on);
void StatusBarParts();
void CacheMenuHandles();
void MenuSelectHelp(HWND frame, WPARAM wparam, LPARAM lparam);
void ShowStatusHelp(HWND frame, int id, bool withkey);
// While several windows close, the tiling that each closing asks for
// (MDIUpdate) waits, and is made once when the last hold ends: each tiling
// moves every window of the client.
class TilingHold {
public:
    TilingHold();
    ~TilingHold();
    TilingHold(const TilingHold&) = delete;
    TilingHold& operator=(const TilingHold&) = delete;
};

// The command interpreter that the shell escape and "DOS Shell" start:
// %COMSPEC%, else cmd.exe of the system folder (hooks_frame.cpp).
std::string ShellInterpreter();

// ---------------------------------------------------------------------------
// Settings, layout, fonts and colours (settings.cpp)

// The font kinds, in the order of the `Fonts` keys.
enum FontKind { FONT_ASSEMBLER, FONT_BROWSER, FONT_COMMAND, FONT_MEMORY, FONT_MONITOR, FONT_REGISTER, FONT_SOURCE,
                FONT_STACK, FONT_COUNT };
struct WindowFont {
    LOGFONTA logfont;
    HFONT font;
    bool created;         // made here, deleted at shut-down
    COLORREF textcolour;  // chosen in the font dialog
};
extern WindowFont fonts[FONT_COUNT];
extern WindowRect framerect;
extern WindowRect viewrects[7];   // by RectWindow; RECT_FRAME unused
extern bool sourcerectknown;
extern int browsercharheight, browsercharwidth;

void LoadFontsAndColors();
// A display colour by its colour menu id (411 Source, 414 BkptOn, 415 BkptOff).
uint32_t FrameColour(int menu);
// A display colour of section `Colors` by its key ("Instruction", "BkptOn").
uint32_t FrameColour(const char* key);
bool CreateFrameWindow();
void LayoutFrame(bool all);
void SaveColorsAndRects();
void SaveLayout();
void RestoreSavedWindows();
void ReadWindowRects();
void ChooseColorCmd(int id);
// A colour of menu 411-426 set, and the windows that draw in it repainted
// or laid out again.
void ColourChosen(int id, uint32_t colour);
// The disassembly window repainted now (when it is open); the current
// source laid out again and repainted (after its syntax colours changed).
void RepaintAsmWindow();
void RelayoutCurSource();
void ChooseFontCmd(int id);
// After fonts of the settings changed from `replaced`: every open view takes
// its own anew; then the replaced fonts that no kind keeps are deleted.
void FontsReplaced(const WindowFont (&replaced)[FONT_COUNT]);
// A font's character cell on a window: the average character width by the
// height with the external leading (each at least 1).
SIZE FontCell(HWND window, HFONT font);
void SetFrameTitleText(const char* text);
void StoreFrameRect();
// The current-source host's rectangle in the MDI client, kept for the
// SrcWindow section while that window exists.
void StoreSourceRect();
// Makes the current-source window (open) at its place or destroys it: over
// the client, its upper left quarter with the disassembly window open and
// not `full`; in free tiling at the SrcWindow rectangle.
void ShowCurrentSource(bool open, bool full);
void ShutdownGraphics();

// The settings file at a path of a program's own instead of VYRS11.INI in
// the Windows folder (a benchmark's, before the frame starts); null or ""
// goes back to that file.
void UseSettingsFile(const char* path);
// Reads a key of the settings file into the 510-byte value buffer.
const char* ReadSetting(const char* section, const char* key, const char* initial);
// Changes a key of the settings file (a null value removes it). The file is
// saved whole or not at all, every other line of it kept; a save that fails
// is reported.
void WriteSetting(const char* section, const char* key, const char* value);
// The settings changed together while one lives (they nest): WriteSetting
// changes the file's text in memory, which is saved once at the end.
struct SettingsBatch {
    SettingsBatch();
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
};
// A profile file that the program saved itself: the platform's profile
// functions read it again at their next question (they keep a copy).
void ProfileSaved(const char* file);
// The profile text of a file for changing it: empty for a missing file;
// false when it is there but cannot be read (it must then not be replaced).
bool ReadProfileText(const std::string& path, std::string& text);

// ---------------------------------------------------------------------------
// Message boxes, wait cursor and run state (message_boxes.cpp)

void WarningBox(std::initializer_list<std::string_view> texts);
void InfoBox(std::initializer_list<std::string_view> texts);
bool ErrorYesNo(std::initializer_list<std::string_view> texts);
void DlgError(HWND owner, std::initializer_list<std::string_view> texts);
void BeginWait();
void EndWait();
void EnableProgramMenus(bool loaded);
// What a run shows while it goes on (the menus of what cannot be done
// greyed, the run buttons and the pointer changed), shown when the run
// first lets messages through or paints; nothing once it is shown.
void ShowRunning();

// ---------------------------------------------------------------------------
// The views' deferral and the message poll of a run (view_deferral.cpp)

// A run or a stop starts the message poll's clock again.
void PollClockRestart(bool running);
// While the target runs, the views keep what they show current in memory
// and leave their paints, scroll ranges and carets to the run's message
// poll, which brings them up to date at the display period; the stop does
// so once more (hooks_frame.cpp).
void FlushViews();
// Whether the views keep their changes for FlushViews instead of drawing
// them now: while the target runs, and while a command file runs, which is
// one run for them (its lines' paints and the command window's insertions
// come at the display period, and all of it is shown when the file ends or
// waits for the user).
bool ViewsDeferred();
// The seconds between two paints of the views while they are deferred.
constexpr double DISPLAYPERIOD = 0.04;
// What every view does under that deferral. A window that a view opened or
// changed is painted through PaintView: now while the views draw at once,
// else by the paints at the display period and at the end (it stays
// invalid until then). A refresh that a view makes in memory first is
// asked for through its ViewChange: keep() is false when the view is to
// make it now, and true when it is kept for FlushViews, whose turn it is
// when take() is true (once for each time it was kept).
void PaintView(HWND window);
// A part of a view's window (null: the whole client area) to paint again:
// invalidated now while the views draw at once, else kept, and invalidated
// once a window by FlushViews. A window that scrolls its contents
// (ScrollWindow) while a part of it is kept has the whole kept instead
// (ViewScrolled): the part moved.
void InvalidateView(HWND window, const RECT* part, bool erase);
void ViewScrolled(HWND window);
void InvalidateKeptViews();
// While the views' paints at the display period or at the end are being
// made; the tests tell by it a window painted then from one painted at once.
extern bool viewspainting;
class ViewChange {
public:
    bool keep() {
        if (!ViewsDeferred()) return false;
        waiting = true;
        return true;
    }
    bool take() {
        bool was = waiting;
        waiting = false;
        return was;
    }
    bool kept() const { return waiting; }

private:
    bool waiting = false;
};
// A wait for the user (a message box, a key, a line to type): inside a
// command file the screen is brought up to date first, and while it lasts
// the views draw at once.
class UserWait {
public:
    UserWait();
    ~UserWait();
    UserWait(const UserWait&) = delete;
    UserWait& operator=(const UserWait&) = delete;
};
// Refused keys and clicks sound the beep; the count is the tests' to read.
// (The help context of the dialog in front is sharedhost.helpcontext.)
extern uint32_t errorbeeps;
// The text of a message number from the string table.
const char* winmsgtext(int id);
// The frame's help, behind one call so that tests can do without it: the
// help system blocks for a long time when a help file is missing.
extern BOOL (*helpcall)(HWND window, const char* file, UINT command, ULONG_PTR data);

}  // namespace vy

extern "C" {
VY_EXPORT LRESULT LeftStatus(const char* text);
VY_EXPORT LRESULT MiddleStatus(const char* text);
VY_EXPORT LRESULT RightStatus(const char* text);
VY_EXPORT const char* GetExecName();
}
