// The print engine: any text that a caller hands out line by line goes to
// the printer the user chooses, in the printer's default font, with a
// modeless "AbortPrnt" dialog through which the user can stop it.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "debugger/frame/shared/print_layout.h"

namespace vy {

// A printer with its document: what the print engine needs beyond the page
// device of the layout.
class PrinterDevice : public PrintDevice {
public:
    // Starts the document; false when it cannot be started.
    virtual bool startdoc(const std::string& name) = 0;
    // Ends the document, or with `completed` false gives it up.
    virtual void enddoc(bool completed) = 0;
    virtual PrintMetrics metrics() = 0;
};

// The print dialog (printing to a file disabled) and the printer it gives:
// null when the user cancelled. Tests replace it: without a printer the
// dialog blocks for a long time.
extern std::unique_ptr<PrinterDevice> (*chooseprinter)();

// How a program names and reports its print jobs: the document's name
// (null: " Printing " and the title), the title the abort dialog shows
// when there is none, the help context while it is up, the error when the
// document cannot be started (null: none), and how the cancelled print is
// reported (null: as an error), and its tab width in average character
// widths.
struct PrintJob {
    const char* docname = nullptr;
    const char* untitled = "Untitled";
    int helpcontext = 23;
    const char* startfailure = nullptr;
    void (*warning)(const std::string& text) = nullptr;
    int32_t tabwidth = 4;
};

// Prints the lines of the reader as the job says; a failed page or the
// user's abort reports "Error while Printing, Print Cancelled".
void PrintText(const char* title, const PrintReader& reader, const PrintJob& job = {});

// A text handed to the printer line by line, each line with its "\n".
PrintReader textlines(std::string text);

// The abort procedure installed on the printer: lets waiting messages run
// until none is left or the user aborted; nonzero to go on.
BOOL CALLBACK PrintAbort(HDC dc, int code);
INT_PTR CALLBACK AbortPrntDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The user pressed the abort dialog's button.
extern bool printaborted;

}  // namespace vy
