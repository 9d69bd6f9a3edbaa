// The file and function browsers: list windows of the loaded program's
// source files and functions, whose names are links; a click on a
// function's mark switches its activation. Their lists are saved (".fls",
// ".fns") and printed. The link action here serves every list window.
#pragma once
#include <windows.h>

#include <string>

#include "debugger/frame/shared/print_text.h"

namespace vy {

// Browse > File List (640), Browse > Function List (650) and the function
// list of one file (a file link clicked with Shift).
void FileBrowser();
void FunctionBrowser(const char* file, int details);
// Browse > Any Source (625): any source file chosen in an open dialog.
void BrowseSourceFile();

// A double-click on a link of a list window: the link's letter and payload.
void LinkAction(const std::string& link, HWND window, int x, int y, WPARAM keys);
// A click on a function's activation mark at client y.
void ToggleFunctionState(const std::string& link, HWND window, int y);

// Save (118) and Print (121) of a file or function list window.
void SaveFileList();
void PrintFileList();
void SaveFunctionList();
void PrintFunctionList();

// What the views' Save and Print share: the save dialog of a list with
// its filter (the path chosen, empty when cancelled); a text file written
// under the wait cursor (`made`: it was opened, and so is this run's;
// `reason`: why it was not written).
std::string savename(const char* filter, const char* title = "File List");
bool writetext(const std::string& path, const std::string& text, bool* made = nullptr, std::string* reason = nullptr);
// A view's Save: the text written to the file chosen, which is never a
// command file being run; "Can't write ", the name and the reason when it
// cannot be.
void SaveViewText(const std::string& path, const std::string& text);

// The print spool of long lists, in the current directory.
inline constexpr const char* SPOOLFILE = "VYR_TEMP.VYR";

}  // namespace vy
