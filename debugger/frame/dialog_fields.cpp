/*
 * Field helpers shared by the dialogs: check boxes, reading and replacing list box lines, the
 * selected combo item, the grey look, and the help context swapped while a dialog is open. It also
 * provides refuse and choosefile. Reading a list or combo item goes through itemat, which asks for
 * the length first and then fetches the text. dialogopened and dialogended must be called in
 * pairs, since a single saved help context is restored when the dialog ends.
 */
#include "debugger/frame/dialog_fields.h"

#include <commdlg.h>

#include <vector>

#include "debugger/engine/hooks.h"
#include "debugger/frame/dialog_controls.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/load_forms.h"

namespace vy {

bool checked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

void setcheck(HWND dialog, int control, bool on) { CheckDlgButton(dialog, control, on ? BST_CHECKED : BST_UNCHECKED); }

static std::string itemat(HWND dialog, int control, UINT lenmessage, UINT textmessage, LRESULT at) {
    LRESULT length = SendDlgItemMessageA(dialog, control, lenmessage, static_cast<WPARAM>(at), 0);
    // A negative length (LB_ERR or CB_ERR) or zero gives an empty string.
    if (length <= 0) return {};
    // One extra byte holds the NUL the control writes, which resize then drops.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, control, textmessage, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::vector<std::string> listlines(HWND dialog, int control) {
    std::vector<std::string> lines;
    LRESULT n = SendDlgItemMessageA(dialog, control, LB_GETCOUNT, 0, 0);
    // Lines come back in the list's index order, from 0 to LB_GETCOUNT - 1.
    for (LRESULT k = 0; k < n; ++k) lines.push_back(itemat(dialog, control, LB_GETTEXTLEN, LB_GETTEXT, k));
    return lines;
}

void setlistlines(HWND dialog, int control, const std::vector<std::string>& lines) {
    SendDlgItemMessageA(dialog, control, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        SendDlgItemMessageA(dialog, control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

std::string selectedcombo(HWND dialog, int control) {
    LRESULT at = SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0);
    // No selection gives "", not the edit text.
    return at == CB_ERR ? std::string() : itemat(dialog, control, CB_GETLBTEXTLEN, CB_GETLBTEXT, at);
}

bool dialoglook(HWND dialog, UINT message, WPARAM wparam, INT_PTR& result) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
    // Every static control gets the grey brush, with no exception for any control id.
    case WM_CTLCOLORDLG: result = DialogGrey(reinterpret_cast<HDC>(wparam)); return true;
    case WM_PAINT:
        PaintDialogFrame(dialog);
        result = TRUE;
        return true;
    }
    return false;
}

// One such dialog is open at a time (they are modal over the frame).
static int helpbefore;

void dialogopened(int help) {
    // The context in force is saved in one slot and restored by dialogended.
    helpbefore = helpcontext;
    helpcontext = help;
}

void dialogended(HWND dialog, INT_PTR result) {
    // Restored before EndDialog so the frame's context is back as soon as the dialog closes.
    helpcontext = helpbefore;
    EndDialog(dialog, result);
}

void refuse(HWND dialog, const std::string& message, int focus) {
    if (message.empty()) ErrorBeep();
    else DlgError(dialog, {message});
    if (HWND item = GetDlgItem(dialog, focus)) SetFocus(item);
}

std::string choosefile(FileChoice& choice) {
    std::string directory = initialdirectory(choice.directory);
    std::vector<char> name(MAX_PATH, '\0');
    // At most MAX_PATH - 1 characters are copied, keeping the last byte as the NUL.
    choice.name.copy(name.data(), name.size() - 1);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwndFrame;
    ofn.lpstrFilter = choice.filters;
    ofn.nFilterIndex = static_cast<DWORD>(choice.filter);
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    ofn.lpstrTitle = choice.title;
    ofn.Flags = choice.flags;
    if (!(choice.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return "";
    // The filter index is written back only on success.
    choice.filter = static_cast<int>(ofn.nFilterIndex);
    return name.data();
}

}  // namespace vy
