/*
 * Sends a text to a printer through GDI. textlines turns a string into a reader that hands out its
 * lines; PrintText takes a printer from the replaceable chooseprinter hook, starts the document,
 * shows the modeless abort dialog and disables the frame, then leaves pagination to printlines and
 * ends or abandons the document. The abort procedure that startdoc installs runs waiting messages
 * while the job spools, so the dialog's button can set printaborted, which both that procedure and
 * GdiPrinter::aborted report. jobhelpcontext must be set before the dialog is created, because its
 * WM_INITDIALOG reads it.
 */
#include "debugger/frame/shared/print_text.h"

#include <windows.h>
// after windows.h
#include <commdlg.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/shared_host.h"

namespace vy {

// Each line keeps its '\n', and a last line without one is kept as it is: "a\nb" gives "a\n" and
// "b", while an empty text gives no lines at all.
PrintReader textlines(std::string text) {
    auto lines = std::make_shared<std::vector<std::string>>();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines->push_back(text.substr(at, end - at));
        at = end;
    }
    auto next = std::make_shared<std::size_t>(0);
    return [lines, next](bool first) -> const char* {
        if (first) *next = 0;
        // The pointer points into the vector that the closure owns, so it stays valid only while a
        // copy of the reader lives; past the last line the reader gives null.
        return *next < lines->size() ? (*lines)[(*next)++].c_str() : nullptr;
    };
}

// Cleared at the start of each PrintText, and set by the abort dialog's button or its Cancel
// command.
bool printaborted;
// Null while no dialog is up; PrintAbort then dispatches every message itself.
static HWND abortdialog;

// ---------------------------------------------------------------------------
// The printer of the print dialog

class GdiPrinter : public PrinterDevice {
public:
    // The object owns the device context and deletes it when destroyed, whether or not the
    // document started.
    explicit GdiPrinter(HDC dc) : dc(dc) {}
    ~GdiPrinter() override { DeleteDC(dc); }

    bool startdoc(const std::string& name) override {
        SetAbortProc(dc, PrintAbort);
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = name.c_str();
        return StartDocA(dc, &info) > 0;
    }
    void enddoc(bool completed) override {
        if (completed) EndDoc(dc);
        else AbortDoc(dc);
    }
    PrintMetrics metrics() override {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // The line height is kept at 1 or more so that the lines-per-page division cannot divide
        // by zero: a height of 50 with a leading of 4 gives 54, and 3000 rows give 55 lines.
        int32_t line = std::max<int32_t>(tm.tmHeight + tm.tmExternalLeading, 1);
        // The third value is four average character widths and the fourth is the average width
        // itself.
        return {line, GetDeviceCaps(dc, VERTRES) / line, tm.tmAveCharWidth * 4, tm.tmAveCharWidth};
    }
    int32_t textwidth(std::string_view text) override {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    void drawtext(int32_t x, int32_t y, std::string_view text) override {
        TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
    }
    bool startpage() override { return StartPage(dc) > 0; }
    bool endpage() override { return EndPage(dc) > 0; }
    bool aborted() override { return printaborted; }

private:
    HDC dc;
};

// PD_RETURNDC makes the dialog hand back a device context; the device-mode and device-name handles
// it also allocates are freed here because only the context is kept. A cancelled dialog or a
// missing context gives null.
static std::unique_ptr<PrinterDevice> printdialog() {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = sharedframe();
    pd.Flags = PD_RETURNDC | PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE | PD_NOSELECTION | PD_NOPAGENUMS;
    if (!PrintDlgA(&pd) || !pd.hDC) return nullptr;
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    return std::make_unique<GdiPrinter>(pd.hDC);
}

std::unique_ptr<PrinterDevice> (*chooseprinter)() = printdialog;

// ---------------------------------------------------------------------------
// The abort dialog

BOOL CALLBACK PrintAbort(HDC, int) {
    MSG msg;
    // The loop stops as soon as the user has aborted. WM_QUIT is posted again so that the
    // program's main loop still receives it.
    while (!printaborted && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!abortdialog || !IsDialogMessageA(abortdialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // A zero return tells GDI to cancel the job.
    return !printaborted;
}

// The help context of the job whose abort dialog is up.
static int jobhelpcontext = 23;

// The job's help context while its abort dialog is up: the one before comes
// back when the dialog is answered or goes at the job's end.
static std::optional<HelpContext> jobhelp;

// WM_INITDIALOG returns FALSE because it sets the focus on button 100 itself.
INT_PTR CALLBACK AbortPrntDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        jobhelp.emplace(jobhelpcontext);
        SetFocus(GetDlgItem(dialog, 100));
        return FALSE;
    case WM_DESTROY:
        jobhelp.reset();
        return FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
        return DialogGrey(reinterpret_cast<HDC>(wparam));
    case WM_PAINT:
        PaintDialogFrame(dialog);
        return TRUE;
    case WM_COMMAND:
        // The help context is restored at once, but the dialog stays up until PrintText destroys
        // it.
        if (LOWORD(wparam) == 100 || LOWORD(wparam) == IDCANCEL) {
            jobhelp.reset();
            printaborted = true;
        }
        return TRUE;
    }
    return FALSE;
}

void PrintText(const char* title, const PrintReader& reader, const PrintJob& job) {
    std::unique_ptr<PrinterDevice> printer = chooseprinter();
    if (!printer) return;
    // The flag is reset before startdoc, since the abort procedure may already be called while the
    // document starts.
    printaborted = false;
    // With no docname and the title "main.c", the document is named " Printing main.c".
    std::string name = job.docname ? std::string(job.docname) : std::string(" Printing ") + (title ? title : "");
    if (!printer->startdoc(name)) {
        if (job.startfailure) sharederror(job.startfailure);
        return;
    }
    // This is set before the dialog is created, because the dialog's WM_INITDIALOG reads it.
    jobhelpcontext = job.helpcontext;
    HWND frame = sharedframe();
    // If the dialog cannot be made, printing still goes on, only without a way to stop it.
    abortdialog = CreateDialogParamA(sharedhost.instance, "AbortPrnt", frame, AbortPrntDlgProc, 0);
    if (abortdialog) {
        SetDlgItemTextA(abortdialog, 102, title && *title ? title : job.untitled);
        ShowWindow(abortdialog, SW_SHOW);
    }
    if (frame) EnableWindow(frame, FALSE);
    PrintMetrics metrics = printer->metrics();
    if (metrics.charwidth > 0) metrics.tabstop = metrics.charwidth * job.tabwidth;
    PrintResult result = printlines(*printer, metrics, reader);
    printer->enddoc(result.ok);
    // The frame is looked up again because the program may have replaced it or have none while the
    // job ran.
    if (HWND now = sharedframe()) EnableWindow(now, TRUE);
    if (abortdialog) DestroyWindow(abortdialog);
    abortdialog = nullptr;
    // An abort and a failed page are reported alike: through the job's warning when one is given,
    // otherwise as an error.
    if (result.ok) return;
    if (job.warning)
        job.warning(PRINT_CANCELLED);
    else
        sharederror(PRINT_CANCELLED);
}

}  // namespace vy
