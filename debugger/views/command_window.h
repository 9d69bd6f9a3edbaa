// The command window: the debugger's console, an MDI window titled
// "Command" with the child menu bar "CMD_MENU", in which the user types
// command lines after the prompt "Vyr>" and sees what every command prints.
// (CmdWindowOutput, which appends output, is one of the engine's hooks.)
#pragma once
#include <windows.h>

#include <string>

namespace vy {

// The frame below the menu bar and the edit control in it; null while the
// window is closed.
extern HWND hwndCmdFrame;
extern HWND hwndCmdEdit;

// Registers MAINCMD and WINCMD (a superclass of EDIT) and loads the menu.
bool RegisterCmdClasses();
void UnregisterCmdClasses();
// Opens the window (returns its frame, or null when a window cannot be
// made) or, with show false, closes it.
HWND ShowCmdWindow(bool show);
void SetCmdWindowFont();
// A command forwarded by the frame (id 1100): no action.
void CmdWindowCommand(WPARAM wparam, LPARAM lparam);
// What the commands printed that still waits goes into the control now
// (output is appended in batches: at the display period, at a command's
// end and at a run's paints). With now false (a run's stop), the output
// of a typed command that still runs waits for its end, up to the display
// period.
void CmdWindowFlush(bool now = true);
// The history of typed commands emptied, as the debugger starts with it.
void ClearCmdHistory();
// The prompt after commands that no Enter ran (the start-up command file),
// when the window is open.
void CmdWindowPrompt();
// The prompt that output from elsewhere took off, asked for again when a
// command file has ended: it comes when the line of commands that ran the
// file has ended too.
void CmdWindowPromptLater();

// The window's text kept while it is closed and opened again (a source
// trace's replay switches it off): what it shows, with the output that
// waits; and that text given back to the window opened anew, the prompt
// after it as it stood.
std::string CmdWindowText();
void CmdWindowTextBack(const std::string& text);

// The prompt, and the largest number of characters the control keeps
// before it is emptied.
inline constexpr const char* PROMPT = "Vyr>";
inline constexpr int CMDTEXTLIMIT = 32000;

}  // namespace vy
