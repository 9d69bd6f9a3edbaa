/*
 * Adds the debugger's own window classes and the helpers its dialogs share. Most classes are
 * superclasses: superclass copies a platform class, keeps the base procedure in a static and
 * registers the copy under a name taken from registered. The new procedure handles a few messages
 * and hands the rest to the kept base. The five edit classes share one procedure and one kept
 * base, and they find their filter by the window's class name. GAUGE is a plain class whose red
 * background brush stays alive until UnregisterGauge. The field, list and combo helpers,
 * dialoglook and formdialog make up a dialog procedure that paints the shared grey, framed look
 * and then passes each command to a form's callbacks.
 */
#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/dialog_fields.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "debugger/frame/shared/edit_filters.h"
#include "debugger/frame/shared/shared_host.h"

namespace vy {

// The platform procedures of the base classes: one serves the five edit
// classes.
static WNDPROC editbase, listboxbase, buttonbase, staticbase;
// GROUP3D keeps its font in a word behind the button class's own bytes.
static int group3dword;
// RegisterGauge creates it as GAUGE's background, and UnregisterGauge deletes it once the class is
// gone.
static HBRUSH gaugebrush;

// An atom of 0 means the class is not registered, and unregister then does nothing.
struct Registered {
    const char* name;
    ATOM atom;
};
static Registered registered[] = {
    {"GENEDIT", 0}, {"HEXEDIT", 0}, {"MASKEDIT", 0}, {"NUMEDIT", 0}, {"READEDIT", 0},
    {"DISABLEDBOX", 0}, {"GROUP3D", 0}, {"TEXT3D", 0}, {"GAUGE", 0},
};
// These values index registered, so their order must match the array's.
enum { GENEDIT, HEXEDIT, MASKEDIT, NUMEDIT, READEDIT, DISABLEDBOX, GROUP3D, TEXT3D, GAUGE };

// Class names longer than 31 characters come back cut short, and such a name would match no
// filter.
static std::string classof(HWND window) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// ---------------------------------------------------------------------------
// The edit filters

static LRESULT CALLBACK FilterEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CHAR) {
        // The filter is looked up by class name for each character. A class with no filter types
        // freely, and TAKEN falls through to the base procedure.
        if (const EditFilter* filter = editfilter(classof(edit))) {
            switch (typed(*filter, static_cast<unsigned char>(wparam))) {
            case Typed::TAKEN: break;
            case Typed::REFUSED: sharedbeep(); return 0;
            case Typed::SWALLOWED: return 0;
            }
        }
    }
    return CallWindowProcA(editbase, edit, message, wparam, lparam);
}

// A superclass: the base class's information with our procedure, name and
// instance; the base's procedure kept. `extra` adds window bytes behind
// the base's own, whose count `offset` receives.
static ATOM superclass(int which, const char* base, WNDPROC procedure, WNDPROC& saved, int extra = 0,
                       int* offset = nullptr) {
    WNDCLASSA wc{};
    // A null instance makes GetClassInfoA look up the system's classes. On failure it returns 0
    // and leaves saved as it was.
    if (!GetClassInfoA(nullptr, base, &wc)) return 0;
    saved = wc.lpfnWndProc;
    // The base's byte count is read before extra is added, so the added bytes start at that
    // offset.
    if (offset) *offset = wc.cbWndExtra;
    wc.cbWndExtra += extra;
    wc.lpfnWndProc = procedure;
    wc.hInstance = sharedhost.instance;
    wc.lpszClassName = registered[which].name;
    return registered[which].atom = RegisterClassA(&wc);
}

static void unregister(int which) {
    if (registered[which].atom) UnregisterClassA(registered[which].name, sharedhost.instance);
    registered[which].atom = 0;
}

// All five edit classes store the same EDIT procedure in editbase, so registering any one of them
// is enough for all five to forward messages.
ATOM RegisterGenEdit() { return superclass(GENEDIT, "EDIT", FilterEditProc, editbase); }
ATOM RegisterHexEdit() { return superclass(HEXEDIT, "EDIT", FilterEditProc, editbase); }
ATOM RegisterMaskEdit() { return superclass(MASKEDIT, "EDIT", FilterEditProc, editbase); }
ATOM RegisterNumEdit() { return superclass(NUMEDIT, "EDIT", FilterEditProc, editbase); }
ATOM RegisterReadEdit() { return superclass(READEDIT, "EDIT", FilterEditProc, editbase); }
void UnregisterGenEdit() { unregister(GENEDIT); }
void UnregisterHexEdit() { unregister(HEXEDIT); }
void UnregisterMaskEdit() { unregister(MASKEDIT); }
void UnregisterNumEdit() { unregister(NUMEDIT); }
void UnregisterReadEdit() { unregister(READEDIT); }

// ---------------------------------------------------------------------------
// A list box that refuses the mouse

static LRESULT CALLBACK DisabledBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    // The range runs from WM_LBUTTONDOWN through WM_MBUTTONDBLCLK, covering every left, right and
    // middle button message; mouse moves fall outside it. Only the three presses beep, so a click
    // beeps once.
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) {
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) sharedbeep();
        return 0;
    }
    return CallWindowProcA(listboxbase, box, message, wparam, lparam);
}

ATOM RegisterDisabledBox() { return superclass(DISABLEDBOX, "LISTBOX", DisabledBoxProc, listboxbase); }
void UnregisterDisabledBox() { unregister(DISABLEDBOX); }

// ---------------------------------------------------------------------------
// The 3-D group box and framed text

int DrawMnemonicCaption(HDC dc, int x, int y, const char* text, HFONT font, HFONT underlined) {
    MoveToEx(dc, x, y, nullptr);
    // TA_UPDATECP makes each TextOutA draw at the current position and move it on, so the 0, 0
    // coordinates are ignored and the drawn characters follow one another.
    UINT align = SetTextAlign(dc, TA_UPDATECP);
    bool underline = false;
    for (const char* p = text; *p; ++p) {
        // In "&File", the '&' is not drawn and the 'F' is drawn in the underlined font. The font
        // then goes back to plain for "ile".
        if (*p == '&' && p[1] != '&') {
            underline = true;
            continue;
        }
        SelectObject(dc, underline ? underlined : font);
        TextOutA(dc, 0, 0, p, 1);
        underline = false;
    }
    // This leaves `font` selected rather than the font the caller had selected, so callers restore
    // their own.
    SelectObject(dc, font);
    POINT end;
    GetCurrentPositionEx(dc, &end);
    SetTextAlign(dc, align);
    return end.x;
}

std::string fieldtext(HWND dialog, int control) {
    HWND item = GetDlgItem(dialog, control);
    int length = item ? GetWindowTextLengthA(item) : 0;
    // A missing control gives a length of 0 and so an empty string.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int got = GetWindowTextA(item, text.data(), length + 1);
    // The buffer has room for the terminator. It is cut to the count actually copied, which can be
    // shorter than the length asked about beforehand.
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void setfield(HWND dialog, int control, const std::string& text) { SetDlgItemTextA(dialog, control, text.c_str()); }

static std::string windowtext(HWND window) {
    // Text longer than 127 characters is cut short.
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

static HFONT storedfont(HWND group) {
    auto font = reinterpret_cast<HFONT>(GetWindowLongPtrA(group, group3dword));
    // The stored word is 0 until the control gets WM_SETFONT, and the stock GUI font is used until
    // then.
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

static void paintgroup(HWND group, HDC dc) {
    HFONT font = storedfont(group);
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    // If this fails, underlined is null and the caption uses the plain font for every character.
    HFONT underlined = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int h = tm.tmHeight;
    RECT r;
    GetClientRect(group, &r);
    Draw3DFrame(dc, r, true);
    // There is a sunken frame around the client area, a raised frame below the caption at h + 10,
    // and a raised box around the caption itself. With h = 13, the caption box spans y 3 to 18 and
    // the inner frame starts at 23.
    Draw3DFrame(dc, RECT{r.left + 4, r.top + h + 10, r.right - 4, r.bottom - 4}, false);
    Draw3DFrame(dc, RECT{4, 3, r.right - 4, 3 + h + 2}, false);
    // The colours the parent gives its static texts.
    HWND parent = GetParent(group);
    // Only the colours the parent sets on dc are used; the brush it returns is ignored.
    if (parent) SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(group));
    std::string text = windowtext(group);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);   // '&' included
    // The caption is centred by measured width. A client 200 wide with text 60 wide starts at x =
    // 70.
    DrawMnemonicCaption(dc, (r.right - size.cx) / 2, 3, text.c_str(), font, underlined ? underlined : font);
    SelectObject(dc, old);
    if (underlined) DeleteObject(underlined);
}

static LRESULT CALLBACK Group3DProc(HWND group, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    // The group paints itself completely and returns, so the button base never paints it.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(group, &ps);
        paintgroup(group, dc);
        EndPaint(group, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        paintgroup(group, reinterpret_cast<HDC>(wparam));
        return 0;
    case WM_SETFONT:
        // The font is stored and then also passed on to the base.
        SetWindowLongPtrA(group, group3dword, static_cast<LONG_PTR>(wparam));
        break;
    }
    return CallWindowProcA(buttonbase, group, message, wparam, lparam);
}

// One LONG_PTR is added behind the button's bytes, and group3dword receives its offset.
ATOM RegisterGroup3D() { return superclass(GROUP3D, "BUTTON", Group3DProc, buttonbase, sizeof(LONG_PTR), &group3dword); }
void UnregisterGroup3D() { unregister(GROUP3D); }

static void frametext(HWND control, HDC dc) {
    std::string text = windowtext(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    // The control's font is selected only while the text is measured, and the previous font is put
    // back at once.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    if (old) SelectObject(dc, old);
    // The frame fits one line of text measured from the control's top-left corner.
    Draw3DFrame(dc, RECT{0, 0, size.cx, size.cy}, false);
}

static LRESULT CALLBACK Text3DProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
    // The base paints first, and the frame is drawn over its work. GetDC is used because the
    // base's BeginPaint has already validated the area.
    LRESULT result = CallWindowProcA(staticbase, control, message, wparam, lparam);
    if (message == WM_PAINT) {
        HDC dc = GetDC(control);
        frametext(control, dc);
        ReleaseDC(control, dc);
    } else if (message == WM_PRINTCLIENT) {
        frametext(control, reinterpret_cast<HDC>(wparam));
    }
    return result;
}

ATOM RegisterText3D() { return superclass(TEXT3D, "STATIC", Text3DProc, staticbase); }
void UnregisterText3D() { unregister(TEXT3D); }

// ---------------------------------------------------------------------------
// The gauge

ATOM RegisterGauge() {
    // With DefWindowProcA and a red background brush, the whole client area of a gauge is erased
    // to red.
    gaugebrush = CreateSolidBrush(RGB(255, 0, 0));
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = sharedhost.instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = gaugebrush;
    wc.lpszClassName = registered[GAUGE].name;
    return registered[GAUGE].atom = RegisterClassA(&wc);
}

void UnregisterGauge() {
    unregister(GAUGE);
    if (gaugebrush) DeleteObject(gaugebrush);
    gaugebrush = nullptr;
}

// ---------------------------------------------------------------------------
// The dialogs' look

void Draw3DFrame(HDC dc, const RECT& rect, bool sunken) {
    // Both pens are made and deleted on every call. The lines run one pixel outside rect on each
    // side; a sunken frame draws its left and top edges dark and its right and bottom edges light,
    // a raised frame the other way round.
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
    HPEN light = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    HGDIOBJ old = SelectObject(dc, sunken ? dark : light);
    MoveToEx(dc, rect.left - 1, rect.bottom + 1, nullptr);
    LineTo(dc, rect.left - 1, rect.top - 1);
    LineTo(dc, rect.right + 1, rect.top - 1);
    SelectObject(dc, sunken ? light : dark);
    LineTo(dc, rect.right + 1, rect.bottom + 1);
    LineTo(dc, rect.left - 1, rect.bottom + 1);
    SelectObject(dc, old);
    DeleteObject(dark);
    DeleteObject(light);
}

INT_PTR DialogGrey(HDC dc) {
    // The text background is set to the stock light grey's colour, so opaque text matches the
    // returned brush.
    SetBkColor(dc, RGB(192, 192, 192));
    return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
}

void PaintDialogFrame(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    RECT r;
    GetClientRect(dialog, &r);
    // These are two frames one pixel apart, sunken outside and raised inside.
    Draw3DFrame(dc, RECT{r.left + 3, r.top + 3, r.right - 4, r.bottom - 4}, true);
    Draw3DFrame(dc, RECT{r.left + 4, r.top + 4, r.right - 5, r.bottom - 5}, false);
    EndPaint(dialog, &ps);
}

bool checked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

void setcheck(HWND dialog, int control, bool on) { CheckDlgButton(dialog, control, on ? BST_CHECKED : BST_UNCHECKED); }

static std::string itemat(HWND dialog, int control, UINT lenmessage, UINT textmessage, LRESULT at) {
    LRESULT length = SendDlgItemMessageA(dialog, control, lenmessage, static_cast<WPARAM>(at), 0);
    // LB_ERR and CB_ERR are negative, so a bad index gives an empty string.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, control, textmessage, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    // The string is cut back to the reported length, dropping the terminator.
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::vector<std::string> listlines(HWND dialog, int control) {
    std::vector<std::string> lines;
    // When LB_GETCOUNT fails it returns -1, and the loop then runs zero times.
    LRESULT n = SendDlgItemMessageA(dialog, control, LB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < n; ++k) lines.push_back(itemat(dialog, control, LB_GETTEXTLEN, LB_GETTEXT, k));
    return lines;
}

void setlistlines(HWND dialog, int control, const std::vector<std::string>& lines) {
    // The old lines are removed first. A sorted list box places the added lines in its own order.
    SendDlgItemMessageA(dialog, control, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        SendDlgItemMessageA(dialog, control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

std::string selectedcombo(HWND dialog, int control) {
    LRESULT at = SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0);
    // With no selection the result is empty rather than an error.
    return at == CB_ERR ? std::string() : itemat(dialog, control, CB_GETLBTEXTLEN, CB_GETLBTEXT, at);
}

bool dialoglook(HWND dialog, UINT message, WPARAM wparam, INT_PTR& result) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
    // The dialog background and its static texts both get the grey.
    case WM_CTLCOLORDLG: result = DialogGrey(reinterpret_cast<HDC>(wparam)); return true;
    case WM_PAINT:
        // The whole WM_PAINT is handled here, so a form's procedure never paints.
        PaintDialogFrame(dialog);
        result = TRUE;
        return true;
    }
    return false;
}

// One such dialog is open at a time (they are modal over the frame).
static std::optional<HelpContext> formhelp;

// Constructs a HelpContext from the id and keeps it until dialogended destroys it.
void dialogopened(int help) { formhelp.emplace(help); }

void dialogended(HWND dialog, INT_PTR result) {
    // The help context is destroyed before the dialog is ended.
    formhelp.reset();
    EndDialog(dialog, result);
}

INT_PTR formdialog(const FormDialog& form, HWND dialog, UINT message, WPARAM wparam) {
    INT_PTR result = 0;
    // Look messages are answered before the form is asked, so the form never sees WM_PAINT or
    // these colour messages.
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        // The help context is in place before `opened` runs. Returning TRUE lets the system place
        // the focus.
        dialogopened(form.help);
        form.opened(dialog);
        return TRUE;
    // Every command is handed on with its control id and notification code, and it counts as
    // handled.
    case WM_COMMAND: form.command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    }
    return FALSE;
}

}  // namespace vy
