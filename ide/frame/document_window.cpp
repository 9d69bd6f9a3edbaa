// The document windows: their classes, creation, painting through the
// colouring model, the caret, keys, mouse selection with the auto-scroll,
// the scroll bars, closing with its prompt, and the operations the frame
// runs over all documents.
#include "ide/frame/document_window.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "debugger/frame/shared/clr_message.h"
#include "debugger/frame/shared/print_text.h"
#include "debugger/frame/shared/settings_forms.h"
#include "ide/frame/document_files.h"
#include "ide/frame/document_print.h"
#include "ide/frame/edit_commands.h"
#include "ide/frame/keyword_tables.h"
#include "ide/frame/link_file.h"
#include "ide/frame/syntax_colour.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/error_lines.h"
#include "ide/project/paths.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

namespace {

// New by the default file type: the title and the kind; both listing
// types make a plain "New File".
struct NewKind {
    const char* title;
    std::uint8_t kind;
};
NewKind newkind(int filetype) {
    switch (filetype) {
    case IDM_FILETYPE_C: return {"New File (.c)", DOC_C};
    case IDM_FILETYPE_ASM: return {"New File (.s)", DOC_ASM};
    case IDM_FILETYPE_HEADER: return {"New File (.h)", DOC_HEADER};
    case IDM_FILETYPE_LINK: return {"New File (.lkf)", DOC_LINK};
    default: return {"New File", DOC_OTHER};
    }
}

// The six classes in the order they are registered; "LNKWIN" last.
constexpr const char* classes[] = {"CWIN", "SWIN", "LSWIN", "HWIN", "XEDITWIN", "LNKWIN"};
constexpr const char* classicons[] = {"CFILEIcon", "SFILEIcon", "LSFILEIcon", "HFILEIcon", "XFILEIcon", "LKFILEIcon"};
bool registered = false;
constexpr UINT_PTR AUTOSCROLL_TIMER = 1;
constexpr UINT AUTOSCROLL_MS = 50;
// The document whose caret position the status bar's right field shows:
// the field is cleared when that document goes.
HWND statusowner;

// The clipboard of the desktop, as text with CR LF between lines.
class WindowsClipboard : public Clipboard {
public:
    // False when the text did not reach the clipboard: a Cut then removes
    // nothing.
    bool put(const std::string& text) override {
        if (!OpenClipboard(hwndFrame)) return false;
        EmptyClipboard();
        bool placed = false;
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
            if (char* p = static_cast<char*>(GlobalLock(memory))) {
                text.copy(p, text.size());
                p[text.size()] = 0;
                GlobalUnlock(memory);
                placed = SetClipboardData(CF_TEXT, memory) != nullptr;
            }
            if (!placed) GlobalFree(memory);
        }
        CloseClipboard();
        return placed;
    }
    Read get(std::string& text) override {
        if (!OpenClipboard(hwndFrame)) return Read::NotOpened;
        Read read = Read::Empty;
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(data))) {
                text = p;
                if (!text.empty()) read = Read::Text;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return read;
    }
};

WindowsClipboard desktop;

void showstatus(const DocWindow& d) {
    SetRightStatus(d.doc.StatusText().c_str());
    statusowner = d.window;
}

std::string classof(HWND window) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

void measure(DocWindow& d) {
    HDC dc = GetDC(d.window);
    HGDIOBJ old = SelectObject(dc, d.font ? d.font : GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(d.window, dc);
    d.charwidth = std::max<int>(1, tm.tmAveCharWidth);
    d.lineheight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
}

void fitview(DocWindow& d) {
    RECT r;
    GetClientRect(d.window, &r);
    d.doc.viewRows = std::max<std::int32_t>(1, r.bottom / d.lineheight);
    d.doc.viewColumns = std::max<std::int32_t>(1, r.right / d.charwidth);
}

void setscrollbars(DocWindow& d) {
    d.doc.UpdateDocumentExtent();
    SetScrollRange(d.window, SB_HORZ, 0, d.doc.widestLine, FALSE);
    SetScrollRange(d.window, SB_VERT, 0, d.doc.lineCount, FALSE);
    SetScrollPos(d.window, SB_HORZ, d.doc.hScroll, TRUE);
    SetScrollPos(d.window, SB_VERT, d.doc.firstLine, TRUE);
}

void placecaret(DocWindow& d) {
    SetCaretPos((d.doc.caretColumn - d.doc.hScroll - 1) * d.charwidth,
                (d.doc.caretLine - d.doc.firstLine - 1) * d.lineheight);
}

void paintrows(DocWindow& d, std::int32_t fromline, bool towindowend) {
    RECT r;
    GetClientRect(d.window, &r);
    if (fromline >= 0) {
        r.top = (fromline - d.doc.firstLine) * d.lineheight;
        if (!towindowend) r.bottom = r.top + d.lineheight;
    }
    InvalidateRect(d.window, &r, TRUE);
}

} // namespace

DocWindow* DialogDocument(HWND dialog, UINT message, LPARAM lparam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    return reinterpret_cast<DocWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string DialogItemText(HWND dialog, int id) {
    int length = GetWindowTextLengthA(GetDlgItem(dialog, id));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetDlgItemTextA(dialog, id, text.data(), length + 1)));
    return text;
}

Clipboard& DesktopClipboard() { return desktop; }

// What the window shows after an operation of the model: the repaint it
// asked for, the caret and the status, the scroll bars, the title's mark,
// and the beep or box it ended in.
void ShowDocumentResult(DocWindow& d, const EditResult& r) {
    switch (r.repaint) {
    case Repaint::None: break;
    case Repaint::Line: paintrows(d, r.from, false); break;
    case Repaint::FromLine: paintrows(d, r.from, true); break;
    case Repaint::Window: paintrows(d, -1, true); break;
    }
    setscrollbars(d);
    if (GetFocus() == d.window) placecaret(d);
    // The status follows the caret of the active document also while the
    // focus is elsewhere (a toolbar button that ran Search Next).
    bool active = hwndClient && reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDIGETACTIVE, 0, 0)) == d.window;
    if (GetFocus() == d.window || active) showstatus(d);
    std::string title(static_cast<std::size_t>(GetWindowTextLengthA(d.window)) + 1, '\0');
    title.resize(static_cast<std::size_t>(GetWindowTextA(d.window, title.data(), static_cast<int>(title.size()))));
    bool marked = title.size() >= 12 && title.compare(title.size() - 12, 12, " (modified) ") == 0;
    if (marked != d.doc.modified) SetDocumentTitle(d, d.doc.modified);
    if (r.beep) ErrorBeep();
    if (!r.warning.empty()) ShowWarning(r.warning);
    if (!r.info.empty()) ShowInfo(r.info);
}

void DrawCells(HDC dc, int x, int y, std::string_view text, int cellwidth) {
    static std::vector<INT> advances;
    if (advances.size() < text.size()) advances.resize(text.size());
    std::fill_n(advances.begin(), text.size(), cellwidth);
    ExtTextOutA(dc, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), advances.data());
}

namespace {

void paintdocument(HWND window, HDC dc) {
    DocWindow* d = DocumentOf(window);
    if (!d) return;
    DocModel& doc = d->doc;
    doc.colouring = flags.syntaxcolour;
    doc.SetTabWidth(EditorTabWidth());
    HGDIOBJ old = SelectObject(dc, d->font ? d->font : GetStockObject(SYSTEM_FIXED_FONT));
    SetBkMode(dc, OPAQUE);
    RECT client;
    GetClientRect(window, &client);
    std::int32_t rows = client.bottom / d->lineheight + 1;
    std::int32_t state = state_before(doc, doc.firstLine);
    const COLORREF white = RGB(255, 255, 255);
    for (std::int32_t row = 0; row < rows && doc.firstLine + row < doc.size(); ++row) {
        for (const PaintRun& run : PaintLine(doc, doc.firstLine + row, state)) {
            COLORREF ink = colortable[run.colour < colortable.size() ? run.colour : std::size_t{COLOUR_NORMAL}];
            SetTextColor(dc, run.inverted ? white : ink);
            SetBkColor(dc, run.inverted ? colortable[COLOUR_NORMAL] : white);
            DrawCells(dc, (run.column - doc.hScroll) * d->charwidth, row * d->lineheight, run.text, d->charwidth);
        }
    }
    SelectObject(dc, old);
}

// The row and the character cell under a client point.
void cell(const DocWindow& d, LPARAM at, std::int32_t& row, std::int32_t& column) {
    int x = static_cast<short>(LOWORD(at)), y = static_cast<short>(HIWORD(at));
    row = y < 0 ? -1 : y / d.lineheight;
    column = std::max(0, x) / d.charwidth;
}

void stopautoscroll(DocWindow& d) {
    if (d.scrolltimer) KillTimer(d.window, d.scrolltimer);
    d.scrolltimer = 0;
}

void autoscroll(DocWindow& d, bool down) {
    d.autoscrolldown = down;
    ShowDocumentResult(d, d.doc.AutoScroll(down));
    if (!d.scrolltimer) d.scrolltimer = SetTimer(d.window, AUTOSCROLL_TIMER, AUTOSCROLL_MS, nullptr);
}

void mousemove(DocWindow& d, WPARAM buttons, LPARAM at) {
    if (!d.doc.mouseSelecting || buttons != MK_LBUTTON) {
        stopautoscroll(d);
        return;
    }
    RECT client;
    GetClientRect(d.window, &client);
    int y = static_cast<short>(HIWORD(at));
    if (y < 0) return autoscroll(d, false);
    if (y >= client.bottom) return autoscroll(d, true);
    stopautoscroll(d);
    std::int32_t row, column;
    cell(d, at, row, column);
    ShowDocumentResult(d, d.doc.ExtendSelectionToPoint(row, column));
}

void buttondown(DocWindow& d, WPARAM keys, LPARAM at) {
    SetFocus(d.window);
    std::int32_t row, column;
    cell(d, at, row, column);
    if ((keys & MK_SHIFT) && !(keys & MK_CONTROL)) {
        ShowDocumentResult(d, d.doc.ExtendSelectionToPoint(row, column));
        return;
    }
    ShowDocumentResult(d, d.doc.PlaceCaretAtPoint(row, column));
    SetCapture(d.window);
}

// Help on a word: the tip box is the shared coloured message box, the
// help files open through the frame's help call.
class WindowsHelp : public HelpSeam {
public:
    bool tip(std::string_view title, const std::string& text, bool morebutton) override {
        // The box's colour codes name the environment's colours; numbers
        // of 16 and more the normal text's.
        for (std::size_t i = 0; i < vy::textpalette.size(); ++i)
            vy::textpalette[i] = colortable[i < colortable.size() ? i : std::size_t{COLOUR_NORMAL}];
        std::string t(title);
        return vy::ShowClrMess(hwndFrame, false, morebutton, t.c_str(), text) == 1;
    }
    // From the program's folder, but the kernel's help file.
    void help(std::string_view file, HelpCommand command, std::int32_t topic) override {
        std::string f(file);
        OpenHelpFile(f.c_str(), command == HelpCommand::ContextPopup ? HELP_CONTEXTPOPUP : HELP_CONTEXT,
                     static_cast<ULONG_PTR>(topic), f != "KERNEL.HLP");
    }
};

void helponclickedword(DocWindow& d, LPARAM at) {
    std::int32_t row, column;
    cell(d, at, row, column);
    std::int32_t line = d.doc.firstLine + row;
    if (row < 0 || line >= d.doc.size()) return;
    std::string text = d.doc.line(line);
    std::size_t start = clicked_word_start(text, d.doc.hScroll + column, d.doc.kind, d.doc.tabWidth);
    WindowsHelp seam;
    HelpOnWord(std::string_view(text).substr(std::min(start, text.size())), d.doc.kind, seam);
}

// The right button: the focus, then Shift extends the selection, else the
// edit pop-up, whose commands go to the frame as the Edit menu's.
void rightbutton(DocWindow& d, WPARAM keys, LPARAM at) {
    SetFocus(d.window);
    if ((keys & MK_SHIFT) && !(keys & MK_CONTROL)) {
        std::int32_t row, column;
        cell(d, at, row, column);
        ShowDocumentResult(d, d.doc.ExtendSelectionToPoint(row, column));
        return;
    }
    HMENU resource = LoadMenuA(hinst, "EDITPOPUP");
    HMENU popup = GetSubMenu(resource, 0);
    EnableMenuItem(popup, IDM_POPUP_PASTE,
                   MF_BYCOMMAND | (IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED));
    POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    ClientToScreen(d.window, &p);
    int chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN, p.x, p.y, 0, d.window, nullptr);
    DestroyMenu(resource);
    static constexpr int commands[] = {IDM_EDIT_CUT, IDM_EDIT_COPY, IDM_EDIT_DELETE, IDM_EDIT_PASTE};
    if (chosen >= IDM_POPUP_CUT && chosen <= IDM_POPUP_PASTE)
        SendMessageA(hwndFrame, WM_COMMAND, commands[chosen - IDM_POPUP_CUT], 0);
}

void buttonup(DocWindow& d) {
    d.doc.mouseSelecting = false;
    stopautoscroll(d);
    if (GetCapture() == d.window) ReleaseCapture();
}

void scroll(DocWindow& d, bool vertical, WPARAM request) {
    static constexpr ScrollCode codes[] = {ScrollCode::LineUp,   ScrollCode::LineDown, ScrollCode::PageUp,
                                           ScrollCode::PageDown, ScrollCode::Thumb,    ScrollCode::Track,
                                           ScrollCode::Top,      ScrollCode::Bottom,   ScrollCode::EndScroll};
    UINT code = LOWORD(request);
    if (code >= std::size(codes)) return;
    ShowDocumentResult(d, d.doc.Scroll(vertical, codes[code], static_cast<std::int32_t>(HIWORD(request))));
}

// Save, or Save As for a document without a file. A link file takes the
// link editor's own saves (its Save As in the project's folder), which
// make the file the project's link file, whatever asked for the save.
bool savedocument(HWND window) {
    if (!DocumentOf(window)) return false;
    return SendMessageA(window, DWM_SAVE, 0, 0) != 0;
}

// The saves take the model; the title here follows the file written.
bool savefile(DocWindow& d, bool as) {
    bool written = as || d.doc.untitled ? SaveDocumentAs(d.doc, d.window) : SaveDocumentFile(d.doc, d.window);
    if (written) {
        d.title.clear();
        SetDocumentTitle(d, false);
    }
    return written;
}

// WM_CLOSE: the edit buffer written back, and a modified document asked
// for; false when the user kept it.
bool closing(DocWindow& d) {
    d.doc.StoreEditLine();
    if (!d.doc.modified) return true;
    int answer = YesNoCancelBox("Close", "Save Changes before Closing ?");
    if (answer < 0) return false;
    if (answer == 1 && !savedocument(d.window)) return false;
    SetDocumentTitle(d, false);
    return true;
}

}  // namespace

LRESULT CALLBACK DocumentWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        auto* mdi = static_cast<MDICREATESTRUCTA*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
        auto* d = reinterpret_cast<DocWindow*>(mdi->lParam);
        d->window = window;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(d));
        measure(*d);
        fitview(*d);
    }
    DocWindow* d = DocumentOf(window);
    if (!d) return DefMDIChildProcA(window, message, wparam, lparam);
    if (PaintMessage(window, message, wparam, paintdocument)) return 0;
    switch (message) {
    case DWM_SAVE: return savefile(*d, false) ? 1 : 0;
    case WM_SIZE: fitview(*d); break;
    case WM_SETFOCUS: RestoreCaret(window); return 0;
    case WM_KILLFOCUS: DestroyCaret(); return 0;
    case WM_MDIACTIVATE:
        if (reinterpret_cast<HWND>(lparam) == window) RestoreCaret(window);
        break;
    case WM_KEYDOWN:
        if (wparam >= VK_PRIOR && wparam <= VK_DOWN) {
            ShowDocumentResult(*d, d->doc.CaretKey(static_cast<CaretKeyCode>(wparam - VK_PRIOR), GetKeyState(VK_SHIFT) < 0));
            return 0;
        }
        if (wparam == VK_DELETE || (wparam == VK_INSERT && GetKeyState(VK_SHIFT) < 0)) {
            ShowDocumentResult(*d, d->doc.EditKeystroke(wparam == VK_DELETE ? KEY_DELETE : KEY_SHIFT_INSERT, &DesktopClipboard()));
            return 0;
        }
        break;
    case WM_CHAR:
        if (wparam == 27) return 0;
        if (d->doc.readOnly) {
            ErrorBeep();
            return 0;
        }
        ShowDocumentResult(*d, d->doc.EditKeystroke(static_cast<int>(wparam & 0xFF), &DesktopClipboard()));
        return 0;
    case WM_LBUTTONDOWN: buttondown(*d, wparam, lparam); return 0;
    case WM_LBUTTONDBLCLK: helponclickedword(*d, lparam); return 0;
    case WM_RBUTTONDOWN: rightbutton(*d, wparam, lparam); return 0;
    case WM_MOUSEMOVE:
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        mousemove(*d, wparam, lparam);
        return 0;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_CAPTURECHANGED: buttonup(*d); break;
    case WM_TIMER:
        if (wparam == AUTOSCROLL_TIMER) {
            if (d->doc.mouseSelecting) ShowDocumentResult(*d, d->doc.AutoScroll(d->autoscrolldown));
            else stopautoscroll(*d);
            return 0;
        }
        break;
    case WM_HSCROLL: scroll(*d, false, wparam); return 0;
    case WM_VSCROLL: scroll(*d, true, wparam); return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDM_DOCUMENT_SAVE || LOWORD(wparam) == IDM_DOCUMENT_SAVE_AS) return 0;  // the frame's own Save
        break;
    case WM_CLOSE:
        if (!closing(*d)) return 0;
        break;
    case WM_NCDESTROY: {
        stopautoscroll(*d);
        if (statusowner == window) {
            SetRightStatus(nullptr);
            statusowner = nullptr;
        }
        SetWindowLongPtrA(window, 0, 0);
        LRESULT result = DefMDIChildProcA(window, message, wparam, lparam);
        delete d;
        return result;
    }
    default: break;
    }
    return DefMDIChildProcA(window, message, wparam, lparam);
}

namespace {

// The document windows among the client's children, in z order.
std::vector<HWND> documentwindows() {
    std::vector<HWND> windows;
    if (!hwndClient) return windows;
    for (HWND w = GetWindow(hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsDocumentWindow(w)) windows.push_back(w);
    return windows;
}

// The window's title, up to `longest` characters: the save questions show
// 127 of them, the printing box 512.
std::string windowtitle(HWND window, int longest = 127) {
    std::string title(static_cast<std::size_t>(longest) + 1, '\0');
    title.resize(static_cast<std::size_t>(std::max(0, GetWindowTextA(window, title.data(), longest + 1))));
    return title;
}

}  // namespace

DocWindow* DocumentOf(HWND window) {
    if (!window || !IsDocumentWindow(window)) return nullptr;
    return reinterpret_cast<DocWindow*>(GetWindowLongPtrA(window, 0));
}

bool IsDocumentWindow(HWND window) {
    std::string name = classof(window);
    return std::any_of(std::begin(classes), std::end(classes), [&](const char* c) { return name == c; });
}

bool RegisterDocumentClasses(WNDPROC linkfileproc) {
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = std::string_view(classes[i]) == "LNKWIN" ? linkfileproc : DocumentWndProc;
        wc.cbWndExtra = sizeof(DocWindow*);
        wc.hInstance = hinst;
        wc.hIcon = LoadIconA(hinst, classicons[i]);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = classes[i];
        if (!RegisterClassA(&wc)) return false;
    }
    registered = true;
    return true;
}

void UnregisterDocumentClasses() {
    if (!registered) return;
    for (const char* c : classes) UnregisterClassA(c, hinst);
    registered = false;
}

HWND CreateDocumentWindow(const std::string& title, const std::string& path, bool readonly, int forcedkind) {
    std::uint8_t kind = forcedkind ? static_cast<std::uint8_t>(forcedkind) : document_kind(title);
    auto d = std::make_unique<DocWindow>();
    d->doc.kind = kind;
    d->doc.readOnly = readonly;
    d->doc.fileName = path;
    d->doc.tabWidth = EditorTabWidth();
    d->doc.colouring = flags.syntaxcolour;
    d->font = sourcefont;
    // A document without a file yet shows the name it was made with.
    if (path.empty() || path == "New File") d->title = title;
    std::string shown = DocumentTitle(*d);
    MDICREATESTRUCTA mcs{};
    mcs.szClass = document_class(kind);
    mcs.szTitle = shown.c_str();
    mcs.hOwner = hinst;
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = WS_HSCROLL | WS_VSCROLL;
    mcs.lParam = reinterpret_cast<LPARAM>(d.get());
    auto window = reinterpret_cast<HWND>(SendMessageA(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    if (!window) return nullptr;
    DocWindow* made = d.release();
    if (tilemode == TILE_HORIZONTAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    if (tilemode == TILE_VERTICAL) SendMessageA(hwndClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    fitview(*made);
    setscrollbars(*made);
    RestoreCaret(window);
    return window;
}

HWND LoadTextFile(const std::string& shortname, const std::string& name, bool readonly, int startline,
                  int forcedkind) {
    DocumentFile file = document_file(name, shortname);
    DocModel probe;
    std::string warning;
    if (!probe.LoadFile(file.path, startline, warning)) {
        if (!warning.empty()) ShowError(warning);  // a file too large
        return nullptr;
    }
    HWND window = CreateDocumentWindow(shortname, file.path, readonly, forcedkind ? forcedkind : file.kind);
    if (!window) {
        ShowError("Not Enough Memory for file: " + shortname);
        return nullptr;
    }
    DocWindow& d = *DocumentOf(window);
    probe.kind = d.doc.kind;
    probe.readOnly = readonly;
    probe.tabWidth = d.doc.tabWidth;
    probe.colouring = d.doc.colouring;
    probe.viewRows = d.doc.viewRows;
    probe.viewColumns = d.doc.viewColumns;
    d.doc = std::move(probe);
    setscrollbars(d);
    RestoreCaret(window);
    InvalidateRect(window, nullptr, TRUE);
    if (!warning.empty()) ShowWarning(warning);
    return window;
}

HWND FindDocument(const std::string& path, HWND except) {
    PathMatch wanted(path);
    for (HWND w : documentwindows())
        if (w != except && (DocumentOf(w)->doc.fileName == path || wanted.matches(DocumentOf(w)->doc.fileName)))
            return w;
    return nullptr;
}

std::string DocumentTitle(const DocWindow& d) {
    std::string title = d.title.empty() ? d.doc.fileName : d.title;
    if (d.doc.readOnly) title += " (read only)";
    if (d.doc.modified) title += " (modified)";
    return title;
}

void SetDocumentTitle(DocWindow& d, bool modified) {
    d.doc.modified = modified;
    SetWindowTextA(d.window, DocumentTitle(d).c_str());
    if (hwndClient) SendMessageA(hwndClient, WM_MDIREFRESHMENU, 0, 0);
}

void RestoreCaret(HWND window) {
    DocWindow* d = DocumentOf(window);
    if (!d || GetFocus() != window) return;
    DestroyCaret();
    CreateCaret(window, nullptr, 2, d->lineheight);
    showstatus(*d);
    placecaret(*d);
    ShowCaret(window);
}

// A document the user chose to save but whose save failed (or whose Save
// As was cancelled) stays open, so that its text is not lost.
void CloseAllDocuments() {
    std::vector<HWND> kept;
    for (HWND w : documentwindows()) {
        DocWindow* d = DocumentOf(w);
        d->doc.StoreEditLine();
        if (d->doc.modified && YesNoBox("Exit Vesk", "Save file: " + windowtitle(w)) && !savedocument(w))
            kept.push_back(w);
    }
    for (HWND w : documentwindows())
        if (std::find(kept.begin(), kept.end(), w) == kept.end())
            SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    ShowErrorWindow(false);
}

// A save that fails (or a Save As cancelled) stops what asked, as Cancel
// does: the frame stays open with the document.
int SaveModifiedDocuments() {
    for (HWND w : documentwindows()) {
        DocWindow* d = DocumentOf(w);
        if (d->doc.kind == DOC_LISTING || d->doc.kind == DOC_ABSLISTING) continue;
        d->doc.StoreEditLine();
        if (!d->doc.modified) continue;
        int answer = flags.autosave ? 1 : YesNoCancelBox("Exit Vesk", "Save file: " + windowtitle(w));
        if (answer < 0) return -1;
        if (answer == 1 && !savedocument(w)) return -1;
    }
    return 0;
}

int SaveBeforeCompile(HWND window, const std::string& before) {
    DocWindow* d = DocumentOf(window);
    if (!d) return 1;
    d->doc.StoreEditLine();
    if (!d->doc.modified) return 1;
    if (!flags.autosave) {
        int answer = YesNoCancelBox(before + " " + windowtitle(window), "Save Changes before ?");
        if (answer < 0) return -1;
        if (answer == 0) return 0;
    }
    return savedocument(window) ? 1 : 0;
}

void ApplyEditorFont(std::uint8_t kind) {
    for (HWND w : documentwindows()) {
        DocWindow* d = DocumentOf(w);
        if (kind && d->doc.kind != kind) continue;
        d->font = sourcefont;
        measure(*d);
        fitview(*d);
        InvalidateRect(w, nullptr, TRUE);
    }
    if (IsDocumentWindow(GetFocus())) RestoreCaret(GetFocus());
}

// Prints the document's lines through the print engine, titled by the
// window, with the editor's tab width.
void PrintDocument(HWND window) {
    DocWindow* d = DocumentOf(window);
    if (!d) return;
    // The environment's job: its document name, help context and reports.
    vy::PrintJob job{"Printing MF", "MF.C", 5, "Can't Start Print Job",
                     [](const std::string& text) { ShowWarning(text); }, EditorTabWidth()};
    vy::PrintText(windowtitle(window, 512).c_str(), DocumentLineReader(d->doc), job);
}

// The frame's calls.
void RepaintDocuments() { ApplyEditorFont(0); }
void ApplyTabWidth() {
    for (HWND w : documentwindows()) {
        DocWindow* d = DocumentOf(w);
        d->doc.SetTabWidth(EditorTabWidth());
        setscrollbars(*d);
        InvalidateRect(w, nullptr, TRUE);
    }
    if (DocWindow* d = DocumentOf(statusowner)) showstatus(*d);
    if (IsDocumentWindow(GetFocus())) RestoreCaret(GetFocus());
}
void CloseDocumentWindows() { CloseAllDocuments(); }
bool OfferToSaveDocuments() { return SaveModifiedDocuments() == 0; }
// Save All saves what was changed: an unmodified document is not written
// again (its date would make the next Make compile it), and a read-only
// one, which nobody can change, is left alone without a word.
void SaveAllDocuments() {
    for (const char* c : {"CWIN", "SWIN", "HWIN", "LNKWIN", "LSWIN", "XEDITWIN"})
        for (HWND w : documentwindows()) {
            if (classof(w) != c) continue;
            DocWindow* d = DocumentOf(w);
            d->doc.StoreEditLine();
            if (d->doc.modified && !d->doc.readOnly) savedocument(w);
        }
}
void SaveDocument(HWND window, bool saveas) {
    DocWindow* d = DocumentOf(window);
    if (saveas && d) savefile(*d, true);
    else savedocument(window);
}

bool NewDocument() {
    NewKind n = newkind(shared.FileType);
    HWND window = CreateDocumentWindow(n.title, "New File", false, n.kind);
    if (!window) {
        ShowError("Not Enough Memory for a New file ");
        return false;
    }
    DocWindow& d = *DocumentOf(window);
    d.doc.kind = n.kind;
    d.doc.untitled = true;
    if (n.kind == DOC_LINK) DragAcceptFiles(window, TRUE);
    return true;
}

void OpenCommand(int command) {
    bool readonly = command == IDM_FILE_LOAD_READONLY;
    std::string path = FileDialog(false, shared.FileType, readonly ? "Open (Read Only) File" : "Open File", "");
    if (path.empty()) return;
    if (FindDocument(path)) {
        ErrorBeep();
        return;
    }
    WaitCursorOn();
    HWND window = LoadTextFile(base_name(path), path, readonly, 0);
    if (window && DocumentOf(window)->doc.kind == DOC_LINK) DragAcceptFiles(window, TRUE);
    WaitCursorOff();
}

// The frame's New, Open and Load read-only, from the menu or their
// accelerators Ctrl+N, Ctrl+O and Ctrl+R.
void OpenDocument(int command, LPARAM) {
    if (command >= IDA_COMMAND(IDA_NEW) && command <= IDA_COMMAND(IDA_LOAD_READONLY))
        command += IDM_FILE_NEW - IDA_COMMAND(IDA_NEW);
    if (command == IDM_FILE_NEW) NewDocument();
    else OpenCommand(command);
}

}  // namespace vesk
