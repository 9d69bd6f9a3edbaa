// The settings file applied to the frame and taken from it, and the dialogs
// of the "&Setup" menu: extension lists, tab width, source font and syntax
// colours; and the frame's own dialog controls.
#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <vector>

#include "ide/frame/document_window.h"
#include "ide/frame/key_bindings.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/vesk_ids.h"
#include "support/number_text.h"

namespace vesk {

LOGFONTA sourcelogfont;
HFONT sourcefont;
COLORREF sourcetextcolour;

namespace {

bool fontcreated;  // the source font was made here (deleted at exit)
COLORREF customcolours[16];

void send(int command) { SendMessageA(hwndFrame, WM_COMMAND, static_cast<WPARAM>(command), 0); }

void checkitem(int command, bool on) {
    CheckMenuItem(mainmenu, static_cast<UINT>(command), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

vy::FontFields fieldsof(const LOGFONTA& f) {
    vy::FontFields fields{f.lfHeight,    f.lfWidth,        f.lfEscapement,    f.lfOrientation, f.lfWeight,
                          f.lfItalic,    f.lfUnderline,    f.lfStrikeOut,     f.lfCharSet,     f.lfOutPrecision,
                          f.lfClipPrecision, f.lfQuality,  f.lfPitchAndFamily, {}};
    std::strncpy(fields.face, f.lfFaceName, sizeof fields.face - 1);
    return fields;
}

LOGFONTA logfontof(const vy::FontFields& fields) {
    LOGFONTA f{};
    f.lfHeight = fields.height;
    f.lfWidth = fields.width;
    f.lfEscapement = fields.escapement;
    f.lfOrientation = fields.orientation;
    f.lfWeight = fields.weight;
    f.lfItalic = fields.italic;
    f.lfUnderline = fields.underline;
    f.lfStrikeOut = fields.strikeout;
    f.lfCharSet = fields.charset;
    f.lfOutPrecision = fields.outprecision;
    f.lfClipPrecision = fields.clipprecision;
    f.lfQuality = fields.quality;
    f.lfPitchAndFamily = fields.pitchandfamily;
    std::strncpy(f.lfFaceName, fields.face, LF_FACESIZE - 1);
    return f;
}

void stockfont() {
    sourcefont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    GetObjectA(sourcefont, sizeof sourcelogfont, &sourcelogfont);
    fontcreated = false;
}

// ---------------------------------------------------------------------------
// "EXTEDIT"

constexpr int EXT_LIST = IDC_EXT_LIST, EXT_ADD = IDC_EXT_ADD, EXT_REMOVE = IDC_EXT_REMOVE, EXT_FIELD = IDC_ITEM;

std::string listtext(HWND dialog, int control, int index) {
    LRESULT n = SendDlgItemMessageA(dialog, control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0) return "";
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    SendDlgItemMessageA(dialog, control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::string fieldtext(HWND dialog, int control) {
    HWND field = GetDlgItem(dialog, control);
    int n = GetWindowTextLengthA(field);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowTextA(field, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

INT_PTR CALLBACK ExtensionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        const std::string& list = *reinterpret_cast<std::string*>(lparam);
        std::size_t from = 0;
        while (from < list.size()) {
            std::size_t end = list.find(';', from);
            if (end == std::string::npos) end = list.size();
            std::string item = list.substr(from, end - from);
            if (!item.empty()) SendDlgItemMessageA(dialog, EXT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            from = end + 1;
        }
        EnableWindow(GetDlgItem(dialog, EXT_ADD), FALSE);
        EnableWindow(GetDlgItem(dialog, EXT_REMOVE), FALSE);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case EXT_FIELD:
            if (HIWORD(wparam) == EN_CHANGE) EnableWindow(GetDlgItem(dialog, EXT_ADD), !fieldtext(dialog, EXT_FIELD).empty());
            return TRUE;
        case EXT_ADD: {
            std::string text = fieldtext(dialog, EXT_FIELD);
            if (text.empty()) return TRUE;
            if (text[0] != '.') text = "." + text;
            SendDlgItemMessageA(dialog, EXT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            return TRUE;
        }
        case EXT_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE || HIWORD(wparam) == LBN_SELCANCEL)
                EnableWindow(GetDlgItem(dialog, EXT_REMOVE),
                             SendDlgItemMessageA(dialog, EXT_LIST, LB_GETCURSEL, 0, 0) != LB_ERR);
            return TRUE;
        case EXT_REMOVE: {
            LRESULT selected = SendDlgItemMessageA(dialog, EXT_LIST, LB_GETCURSEL, 0, 0);
            if (selected != LB_ERR) SendDlgItemMessageA(dialog, EXT_LIST, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
            EnableWindow(GetDlgItem(dialog, EXT_REMOVE), FALSE);
            return TRUE;
        }
        case IDOK: {
            auto& list = *reinterpret_cast<std::string*>(GetWindowLongPtrA(dialog, DWLP_USER));
            list.clear();
            LRESULT count = SendDlgItemMessageA(dialog, EXT_LIST, LB_GETCOUNT, 0, 0);
            for (int i = 0; i < count; ++i) {
                if (i) list += ';';
                list += listtext(dialog, EXT_LIST, i);
            }
            // An open project shows the change in the frame's title too.
            if (ProjectRecord* project = real_project()) SetProjectModified(*project, true);
            else if (ProjectRecord* record = current_project()) record->Modified = 1;
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// "TABSEDIT"

INT_PTR CALLBACK TabsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, EXT_FIELD, std::to_string(shared.TabWidth).c_str());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            char text[17] = "";
            GetDlgItemTextA(dialog, EXT_FIELD, text, sizeof text);
            std::int32_t width = 0;
            vy::scanlong(text, static_cast<std::int32_t>(std::strlen(text)), width, 10);
            shared.TabWidth = width;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// The frame's own controls: "OPTEDIT" reports each typed character and the
// Delete key to its parent as command IDC_OPTEDIT_TYPED; "SELECTBOX" clears its
// selection before any mouse button message.

WNDPROC systemedit, systemlist;

LRESULT CALLBACK OptEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = CallWindowProcA(systemedit, window, message, wparam, lparam);
    if (message == WM_CHAR || (message == WM_KEYDOWN && wparam == VK_DELETE))
        SendMessageA(GetParent(window), WM_COMMAND, IDC_OPTEDIT_TYPED, reinterpret_cast<LPARAM>(window));
    return result;
}

LRESULT CALLBACK SelectBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) SendMessageA(window, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return CallWindowProcA(systemlist, window, message, wparam, lparam);
}

}  // namespace

bool SubclassControl(const char* base, const char* name, WNDPROC proc, WNDPROC& kept) {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, base, &wc)) return false;
    kept = wc.lpfnWndProc;
    wc.lpfnWndProc = proc;
    wc.hInstance = hinst;
    wc.lpszClassName = name;
    wc.style &= ~CS_GLOBALCLASS;
    return RegisterClassA(&wc) != 0;
}

bool RegisterFrameControls() {
    return SubclassControl("EDIT", "OPTEDIT", OptEditProc, systemedit) &&
           SubclassControl("LISTBOX", "SELECTBOX", SelectBoxProc, systemlist);
}

void UnregisterFrameControls() {
    UnregisterClassA("OPTEDIT", hinst);
    UnregisterClassA("SELECTBOX", hinst);
}

void ReadSettings() {
    Settings s = ReadSettingsValues(colortable);
    if (s.projectanalysis) send(IDM_PROJECT_ANALYSIS);
    if (s.autosave) send(IDM_AUTO_SAVE);
    if (!s.automaticerrors) send(IDM_AUTOMATIC_ERRORS);
    if (s.absolutenames) send(IDM_FORCE_ABSOLUTE_NAMES);
    if (s.showsubprocs) send(IDM_SHOW_SUBPROCESSES);
    flags.showtips = s.showtips;
    checkitem(IDM_SHOW_TIPS, flags.showtips);
    flags.saveonexit = s.saveonexit;
    checkitem(IDM_SAVE_CONFIG_ON_EXIT, flags.saveonexit);
    if (!s.asmextensions.empty()) shared.AsmExtensions = s.asmextensions;
    if (!s.cextensions.empty()) shared.CExtensions = s.cextensions;
    send(IDM_TOOLBAR);
    send(IDM_STATUS_BAR);
    if (s.tilemode != TILE_CASCADE) send(s.tilemode);
    DeleteSourceFont();
    HFONT made = s.sourcefont ? CreateFontIndirectA(&(sourcelogfont = logfontof(*s.sourcefont))) : nullptr;
    if (made) {
        sourcefont = made;
        fontcreated = true;
    } else {
        stockfont();
    }
    colortable = s.colours;
}

void ReadFramePlacementIntoFrame() {
    framerect = ReadFramePlacement();
    flags.maximised = ReadMaximize();
}

void SaveSettings() {
    Settings s;
    s.projectanalysis = flags.projectanalysis;
    s.autosave = flags.autosave;
    s.automaticerrors = flags.automaticerrors;
    s.absolutenames = flags.absolutenames;
    s.showsubprocs = flags.showsubprocs;
    s.showtips = flags.showtips;
    s.saveonexit = flags.saveonexit;
    s.asmextensions = shared.AsmExtensions;
    s.cextensions = shared.CExtensions;
    s.buttons = flags.toolbar;
    s.status = flags.statusbar;
    s.tilemode = tilemode;
    s.colours = colortable;
    s.sourcefont = fieldsof(sourcelogfont);
    RECT r;
    if (hwndFrame && GetWindowRect(hwndFrame, &r) && !IsIconic(hwndFrame) && !IsZoomed(hwndFrame))
        framerect = {r.left, r.top, r.right, r.bottom};
    s.rect = framerect;
    s.maximize = flags.maximised;
    // The settings and the key bindings in one save of the file; when it
    // fails the user is told that nothing of them was kept.
    std::string why;
    if (!WriteSettingsValues(s, KeyBindingWrites(), &why))
        ShowError("Can't write " + profile_path(SETTINGSFILE) + ": " + why);
}

bool EditExtensions(std::string& list) {
    std::string edited = list;
    if (DialogBoxParamA(hinst, "EXTEDIT", hwndFrame, ExtensionsDlgProc, reinterpret_cast<LPARAM>(&edited)) != 1)
        return false;
    list = edited;
    return true;
}

bool EditTabWidth() { return DialogBoxParamA(hinst, "TABSEDIT", hwndFrame, TabsDlgProc, 0) == 1; }

void ChooseSourceFont() {
    LOGFONTA chosen = sourcelogfont;
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = hwndFrame;
    cf.lpLogFont = &chosen;
    cf.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_EFFECTS | CF_SHOWHELP | CF_INITTOLOGFONTSTRUCT;
    cf.nFontType = SCREEN_FONTTYPE;
    cf.rgbColors = sourcetextcolour;
    if (!ChooseFontA(&cf)) return;
    HFONT made = CreateFontIndirectA(&chosen);
    if (!made) return;
    DeleteSourceFont();
    sourcefont = made;
    sourcelogfont = chosen;
    fontcreated = true;
    sourcetextcolour = cf.rgbColors;
    // The documents take the new font (they held the one just deleted).
    RepaintDocuments();
}

void ChooseSyntaxColour(int command) {
    static constexpr int classes[] = {7, 5, 6, 9, 8, 11, 12, 14, 13};  // IDM_COLOUR_COMMENTS to IDM_COLOUR_LINK
    if (command < IDM_COLOUR_COMMENTS || command > IDM_COLOUR_LINK) return;
    int index = classes[command - IDM_COLOUR_COMMENTS];
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = hwndFrame;
    cc.rgbResult = colortable[static_cast<std::size_t>(index)];
    cc.lpCustColors = customcolours;
    cc.Flags = CC_RGBINIT | CC_SHOWHELP;
    if (!ChooseColorA(&cc)) return;
    SetColour(index, cc.rgbResult);
    RepaintDocuments();
}

void DeleteSourceFont() {
    if (fontcreated && sourcefont) DeleteObject(sourcefont);
    sourcefont = nullptr;
    fontcreated = false;
}

}  // namespace vesk
