// The cross-reference windows (XREFWIN inside an XREFHOST with the menu
// bar "GENERIC_MENU2"), their dialogs "FUNCXREF" and "VARXREF" and the
// frame's cross-reference commands. What they show is xref_text.h's.
#pragma once
#include <windows.h>

#include "debugger/analysis/xref_text.h"
#include "debugger/views/list_window.h"

namespace vy {

// An XREFWIN's record: the text view's fields, then the tool's.
struct XrefRecord {
    ViewRecord view;
    XrefFields xref;
};
XrefRecord* xrefrecord(HWND work);

bool RegisterXrefClass();
void UnregisterXrefClass();

// The window of a function's or a variable's cross reference: an open one
// of that name is brought forward; a name without references opens none.
// Also the source window's pop-up calls them.
void FunctionXrefWindow(const char* name);
void VarXrefWindow(const char* name);
HWND FindXrefWindow(const char* name, uint16_t kind);

// The frame's commands: 660, 661, 8030-8035.
LRESULT XrefCommand(HWND frame, int id);

// The reports of Save (118) and Print (121), also for the frame's
// commands: the function or variable named (in-file clear), the items of
// the file named (in-file set), or all (no name).
void SaveFunctionXref(HWND owner, const char* name, bool infile);
void SaveVarXref(HWND owner, const char* name, bool infile);
void PrintFunctionXref(HWND owner, const char* name, bool infile);
void PrintVarXref(HWND owner, const char* name, bool infile);

INT_PTR CALLBACK XrefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vy
