// The build's boxes: "BUILDPROGRESS" and "MAKEPROGRESS" with the red gauge
// of the steps run, "ONECMD" for a single command, each with its Cancel;
// a tool's temporary output shown read-only; the compile of a document.
#include <windows.h>

#include <vector>

#include "ide/frame/build_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_run.h"
#include "ide/project/paths.h"
#include "ide/project/runner.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

namespace progressbox {

enum : int {
    BOX_TITLE = IDC_BOX_TITLE,
    BOX_GAUGE = IDC_BOX_GAUGE,
    BOX_CANCEL = IDC_BOX_CANCEL,
    BOX_COMMAND = IDC_BOX_COMMAND,
};

struct Progress {
    HWND box = nullptr;
    HBRUSH red = nullptr;
    int step = 0, total = 0;
} progress;

void forget() {
    progress.box = nullptr;
    ProgressBox = nullptr;
    ProgressCancel = nullptr;
}

// The gauge: red from its left edge to width x step / total, white beyond.
void drawgauge(const DRAWITEMSTRUCT& d) {
    RECT r = d.rcItem;
    FillRect(d.hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (progress.total > 0 && progress.red) {
        RECT done = r;
        done.right = r.left + static_cast<LONG>((r.right - r.left) * static_cast<long long>(progress.step) /
                                                progress.total);
        if (done.right > r.right) done.right = r.right;
        FillRect(d.hDC, &done, progress.red);
    }
    ::FrameRect(d.hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        ProgressBox = dialog;
        ProgressCancel = GetDlgItem(dialog, BOX_CANCEL);
        return TRUE;
    case WM_DRAWITEM:
        if (wparam == BOX_GAUGE) {
            drawgauge(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wparam) == BOX_CANCEL || LOWORD(wparam) == IDCANCEL) {
            BuildAborted = 1;
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        // Closed from its system menu: the box goes, the run goes on.
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        if (dialog == progress.box) forget();
        return FALSE;
    }
    return FALSE;
}

}  // namespace progressbox

using progressbox::progress;
using progressbox::BOX_TITLE;
using progressbox::BOX_COMMAND;
using progressbox::BOX_GAUGE;

HWND ProgressBoxWindow() { return progress.box; }
int ProgressStep() { return progress.step; }
int ProgressTotal() { return progress.total; }

void OpenProgressBox(const std::string& box, const std::string& caption, int total) {
    CloseProgressBox();
    progress.step = 0;
    progress.total = box == "ONECMD" ? 0 : total;
    if (progress.total > 0) progress.red = CreateSolidBrush(RGB(255, 0, 0));
    progress.box = CreateDialogParamA(hinst, box.c_str(), hwndFrame, progressbox::ProgressDlgProc, 0);
    if (!progress.box) {
        progressbox::forget();
        return;
    }
    if (!caption.empty()) SetWindowTextA(progress.box, caption.c_str());
    ShowWindow(progress.box, SW_SHOW);
    UpdateWindow(progress.box);
}

void ShowProgressStep(const std::string& title, const std::string& command) {
    if (!progress.box) return;
    SetDlgItemTextA(progress.box, BOX_TITLE, title.c_str());
    SetDlgItemTextA(progress.box, BOX_COMMAND, command.c_str());
    if (progress.total > 0) {
        ++progress.step;
        HWND gauge = GetDlgItem(progress.box, BOX_GAUGE);
        InvalidateRect(gauge, nullptr, FALSE);
        UpdateWindow(gauge);
    }
    UpdateWindow(progress.box);
}

void CloseProgressBox() {
    if (progress.box) DestroyWindow(progress.box);
    progressbox::forget();
    if (progress.red) DeleteObject(progress.red);
    progress.red = nullptr;
}

int SaveDocumentsBeforeBuild() { return SaveModifiedDocuments(); }

// A report shown again replaces its earlier views: the read-only windows
// that show the same temporary file go first, so that Build after Build
// leaves one window of each report.
void ShowToolOutput(const std::string& file, const std::string& title) {
    std::string path = FullPath(file);
    std::vector<HWND> earlier;
    PathMatch shown(path);
    for (HWND w = GetWindow(hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (DocWindow* d = DocumentOf(w); d && d->doc.readOnly && shown.matches(d->doc.fileName)) earlier.push_back(w);
    for (HWND w : earlier) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    HWND window = LoadTextFile(title, path, true, 0);
    if (!window) return AccessErrorBox(file, nullptr);
    DocWindow& d = *DocumentOf(window);
    d.title = title;
    SetDocumentTitle(d, false);
}

void CompileDocument(HWND window) {
    DocWindow* d = DocumentOf(window);
    if (d && SaveBeforeCompile(window, "") < 0) return;
    if (!d || d->doc.untitled || d->doc.fileName.empty()) {
        ShowWarning("Can't Compile ");
        return;
    }
    CompileFile(d->doc.fileName);
    WaitCursorOn();
    std::string before = StatusText(0);  // what the compile's first error left there
    SetLeftStatus("Updating Directory. Please Wait....");
    UpdateDirectory(nullptr);
    SetLeftStatus(before.empty() ? nullptr : before.c_str());
    WaitCursorOff();
}

}  // namespace vesk
