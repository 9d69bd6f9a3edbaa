// The usage and coverage windows (VUSEWIN in a VUSEHOST, COVERWIN in a
// COVERHOST, both with the menu bar "GENERIC_MENU1"): the work-window
// family without links, scrolled vertically by repainting, with line
// messages that expand TABs, a centred line and the PC's line brought
// into view; COVERWIN keeps its column header in the top rows.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "debugger/views/list_window.h"

namespace vy {

// Centres line lParam.
constexpr UINT VWM_CENTRELINE = 1025;

// A VUSEWIN's or COVERWIN's record: the text view's fields, then the
// tool's: the kind, the file or function shown, and (one-variable usage)
// the variable's name and file, by which it is found again after a load.
struct ReportRecord {
    ViewRecord view;
    uint16_t kind = 0;
    std::string name;
    std::string varname, varfile;
};
ReportRecord* reportrecord(HWND work);

// What a class of these windows does with its menu bar's commands.
struct ReportClass {
    const char* workclass;
    const char* hostclass;
    int32_t headerrows;                         // fixed rows painted above the text
    void (*refresh)(HWND work, ReportRecord& r);   // 119
    void (*save)(const ReportRecord& r);          // 118
    void (*print)(const ReportRecord& r);         // 121
};

// The class's window procedure, given the messages of its class.
LRESULT ReportWndProc(const ReportClass& c, HWND work, UINT message, WPARAM wparam, LPARAM lparam);

// The host and the work window of a class titled `title`, with the record;
// null (record deleted) when no window could be made.
HWND CreateReportWindow(const ReportClass& c, const char* title, HMENU menu, ReportRecord* record);

// After the text is filled: measured, laid out, shown without activation.
void ShowReportText(HWND work);

// "GENERIC_MENU1", loaded by the first class registered and shared.
HMENU reportmenu();
void releasereportmenu();

}  // namespace vy
