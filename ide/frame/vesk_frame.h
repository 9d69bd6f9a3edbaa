// The Windows environment's frame: the state its modules share and the
// functions they call in one another. Everything runs on the one window
// thread.
#pragma once
#include <windows.h>

#include <string>

#include "ide/frame/settings_values.h"

namespace vesk {

// ---------------------------------------------------------------------------
// Start-up and shut-down (startup.cpp)

extern HINSTANCE hinst;
extern HWND hwndFrame, hwndClient;
extern HICON veskicon;
extern bool ntfamily;
// The program's folder, ending with its backslash.
extern std::string programdirectory;
// The main menu and its "&File", "&Project" and "&Edit" popups.
extern HMENU mainmenu, filemenu, projectmenu, editmenu;
// The fifteen context menus, each the first popup of its resource.
extern HMENU contextmenus[15];
extern HACCEL accelerators;
// The version line and the build date of the About box and the splash.
extern const char* const VERSIONLINE;
extern const char* const BUILDDATE;

// Brings the environment up as WinMain does; false when start-up ends (its
// box, if any, was shown). A message handled outside the loop goes through
// DispatchFrameMessage, as the loop's own do.
bool StartVesk(HINSTANCE instance, int show);
int RunMessageLoop();
void DispatchFrameMessage(MSG& msg);
void ShutVesk();
// The exit code of a start-up that failed (0 unless a step names one).
extern int startfailurecode;
// The start-up's wait for the splash window, in milliseconds (2 s of the
// clock; tests shorten it).
extern DWORD splashwait;

// ---------------------------------------------------------------------------
// Frame window and command dispatch (frame_window.cpp)

LRESULT CALLBACK MainFrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK FunctionKeyHook(int code, WPARAM key, LPARAM data);
LRESULT CALLBACK MsgFilterHook(int code, WPARAM wparam, LPARAM lparam);
void DispatchFunctionKey(UINT key);
void LayoutFrame();
// Writes the key names of the bound commands into the menu items.
void ShowKeysInMenu();
// The frame's help, behind one call so that tests can do without it: the
// help system blocks for a long time when a help file is missing.
extern BOOL (*helpcall)(HWND window, const char* file, UINT command, ULONG_PTR data);
// A help file opened through the help call, with the program's folder
// (where the help files lie) current for the call when `infolder`.
void OpenHelpFile(const char* file, UINT command, ULONG_PTR data, bool infolder);

struct FrameFlags {
    bool syntaxcolour = true;     // IDM_SYNTAX_COLOURING
    bool automaticerrors = true;  // IDM_AUTOMATIC_ERRORS
    bool absolutenames = false;   // IDM_FORCE_ABSOLUTE_NAMES
    bool showsubprocs = false;    // IDM_SHOW_SUBPROCESSES
    bool projectanalysis = false; // IDM_PROJECT_ANALYSIS
    bool showtips = true;         // IDM_SHOW_TIPS
    bool toolbar = false;         // IDM_TOOLBAR
    bool statusbar = false;       // IDM_STATUS_BAR
    bool errordocked = true;      // IDM_DOCK_ERRORS
    bool showerrors = false;      // IDM_SHOW_ERRORS
    bool autosave = false;        // IDM_AUTO_SAVE
    bool saveonexit = false;      // IDM_SAVE_CONFIG_ON_EXIT
    bool maximised = false;
    bool recentitems = false;
};
extern FrameFlags flags;
extern int tilemode;
extern FrameRect framerect;

// ---------------------------------------------------------------------------
// Toolbar and program launches (toolbar.cpp)

extern HWND hwndToolbar;
extern int toolbarheight;
// The window that the last set-cursor message over the toolbar named.
extern HWND hwndUnderMouse;
bool RegisterToolbarClasses();
void UnregisterToolbarClasses();
void ShowToolbar(bool on);
void ShowErrorButtons(bool on);
void RedrawButton(int command);
void RedrawProjectButtons();
// The button window of a command, and its tip window; null when none.
HWND ToolbarButton(int command);
HWND ToolbarTip(int command);
void StartExternalProgram(int command);
void LaunchDebugger(int which);
void ExecErrorBox(int code);
// How a program is started (WinExec's result); tests replace it.
extern UINT (*startprogram)(const std::string& commandline, UINT show);
// A tip window's show notification shows it without activating it and
// its pop notification hides it; false for any other notification. The
// tip places itself when the show is answered with 0.
bool FollowTipNotification(const NMHDR* header);

// ---------------------------------------------------------------------------
// Status bar and menu help (status_bar.cpp)

extern HWND hwndStatus;
extern int statusheight;
// WM_PAINT and WM_PRINTCLIENT (a picture of the window) through one
// painter; false for any other message.
bool PaintMessage(HWND window, UINT message, WPARAM wparam, void (*paint)(HWND, HDC));
bool RegisterStatusClass();
void UnregisterStatusClass();
void ShowStatusBar(bool on);
void SetLeftStatus(const char* text);
void SetMiddleStatus(const char* text);
void SetRightStatus(const char* text);
std::string StatusText(int field);
void ShowCommandHelp(HWND window, int command, bool withkey);
void MenuSelectHelp(HWND window, WPARAM selection, HMENU menu);
void NoteMenuPopups();

// ---------------------------------------------------------------------------
// Settings and the Setup dialogs (settings_window.cpp)

extern LOGFONTA sourcelogfont;
extern HFONT sourcefont;
extern COLORREF sourcetextcolour;
void ReadSettings();
void ReadFramePlacementIntoFrame();
// The settings and the key bindings, in one save of the file; a failure is
// shown ("Can't write ", the file and why).
void SaveSettings();
bool EditExtensions(std::string& list);
bool EditTabWidth();
void ChooseSourceFont();
void ChooseSyntaxColour(int command);
void DeleteSourceFont();
// A class made from a system control's (`base`) with `proc` in place of
// the system's procedure, which `kept` keeps for passing messages on.
bool SubclassControl(const char* base, const char* name, WNDPROC proc, WNDPROC& kept);
// "OPTEDIT" and "SELECTBOX"; false when one cannot be registered.
bool RegisterFrameControls();
void UnregisterFrameControls();

// ---------------------------------------------------------------------------
// The window modules shared with the debugger (shared_modules.cpp)

// "NUMEDIT" and "HEXEDIT"; the environment's "GROUP3D".
bool RegisterSharedControls();
void UnregisterSharedControls();
bool RegisterGroup3D();
void UnregisterGroup3D();
// The coloured message box's icons.
void InitClrMess();

// ---------------------------------------------------------------------------
// Path editors (path_editors.cpp)

// The ';'-separated list edited in "INCPATHEDIT": true after OK (the list
// then holds the new entries), false after Cancel (unchanged).
bool IncludePathEditor(HWND owner, const char* title, std::string& list);
// The working directory chosen in "PATHEDIT": true after OK, which leaves
// it current (and the project's directory); Cancel restores the one before.
bool PathEditor(HWND owner);
// A directory chosen in "PATHEDIT" for a dialog's field: true after OK,
// which puts it into `directory`; the working directory stays as it was.
bool NorvikPathEditor(HWND owner, std::string& directory);
// IDM_WORKING_DIRECTORY: the working-directory editor, then the project's files
// checked again.
void RunPathEditor();

// ---------------------------------------------------------------------------
// Message boxes and small services (message_boxes.cpp)

void ShowError(const std::string& text);
void ShowWarning(const std::string& text);
void ShowInfo(const std::string& text);
// Yes and No: 1 for Yes, else 0.
int YesNoBox(const std::string& title, const std::string& text);
// OK and Cancel: 0 when Cancel was chosen, else 1.
int OkCancelBox(const std::string& title, const std::string& text);
// Yes, No and Cancel: 1, 0 and -1.
int YesNoCancelBox(const std::string& title, const std::string& text);
// "Can't Access File: " and the file, then the detail (or ". ") and
// "Check access rights ..... ".
void AccessErrorBox(const std::string& file, const char* detail);
void WaitCursorOn();
void WaitCursorOff();
// The open dialog over the frame for a program ("Locate "): its path, or
// "" after Cancel.
std::string LocateExe();
// Memory ran out: " NOT ENOUGH MEMMRY !!" and the end with code 20 (the
// allocator's handler from start-up on).
[[noreturn]] void OnOutOfMemory();
void ErrorBeep();
// Refused keys and clicks sound the beep; the count is the tests' to read.
extern unsigned errorbeeps;
bool IsTreeHost(HWND window);
// A dialog's WM_PAINT: the pair of 3-D frames inside its client area, a
// sunken one inset by 3 (4 right and bottom), a raised one by 7 (9).
void PaintDialogFrames(HWND dialog);
// The project layer's messages through these boxes, and the out-of-memory
// handler.
void UseWindowsFrame();

}  // namespace vesk
