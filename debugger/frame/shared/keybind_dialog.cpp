/*
 * Runs the modal key-binding dialog over the live table. KeyBindDialog keeps the program's command
 * list, installs a message-filter hook for the thread and shows the KEYBIND template. On open, the
 * combo box is filled from that list and the table is copied to previousbindings. Key buttons,
 * function-key presses and modifier toggles change keystate and repaint through KeyBindShowKey,
 * while choosing a command or Clear writes straight into keybindings. Cancel puts the copy back,
 * and the hook is removed once the dialog returns.
 */
#include "debugger/frame/shared/keybind_dialog.h"

#include <string>

#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/shared/shared_host.h"

namespace vy {

// KB_F1 to KB_F12 are consecutive ids, so a button's key is id - KB_F1 + 1; for example, 115 gives
// key 6, which is F6.
enum : int {
    KB_OK = 100, KB_CANCEL = 101, KB_F1 = 110, KB_F12 = 121, KB_CTRL = 200, KB_SHIFT = 300, KB_KEY = 401,
    KB_BINDING = 402, KB_CLEAR = 406,
};
// A function key pressed anywhere in the dialog, sent on by the filter hook.
constexpr UINT KBM_FUNCTIONKEY = WM_APP + 61;

// The dialog's state: the key selected (1-12, 0 none) and the modifiers.
struct KeyBindState {
    int key = 0;
    bool shift = false, ctrl = false;
};
// File-wide state shared by the dialog procedure and the filter hook; keydialog is null outside
// the dialog, so the hook then lets every key pass.
static KeyBindState keystate;
static HWND keydialog;
static HHOOK keyhook;
static KeyBindList keylist;

static void showkey(HWND dialog) { KeyBindShowKey(dialog, keystate.key, keystate.shift, keystate.ctrl); }

// Null when no key is selected; otherwise the cell at row key - 1 and the modifier column, e.g. F3
// with Ctrl gives keybindings[2][2].
static int32_t* selectedcell() {
    if (keystate.key == 0) return nullptr;
    return &keybindings[static_cast<std::size_t>(keystate.key - 1)]
                       [static_cast<std::size_t>(keycolumn(keystate.shift, keystate.ctrl))];
}

void KeyBindShowKey(HWND dialog, int key, bool shift, bool ctrl) {
    std::string name;
    if (shift) name += "<Shift>";
    if (ctrl) name += "<Ctrl>";
    if (key > 0) name += keyname(key - 1);
    setfield(dialog, KB_KEY, name);
    // Stays -1 when no key is selected or the cell's command is not in the list, and CB_SETCURSEL
    // with -1 leaves the combo with no selection.
    int row = -1;
    if (key > 0)
        row = bindablerow(keylist.commands, keybindings[static_cast<std::size_t>(key - 1)][static_cast<std::size_t>(keycolumn(shift, ctrl))]);
    SendDlgItemMessageA(dialog, KB_BINDING, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    setcheck(dialog, KB_SHIFT, shift);
    setcheck(dialog, KB_CTRL, ctrl);
}

static void nokey(HWND dialog) {
    sharederror("No Key Selected\n");
    showkey(dialog);
}

static void bindselected(HWND dialog) {
    int32_t* cell = selectedcell();
    if (!cell) return nokey(dialog);
    LRESULT row = SendDlgItemMessageA(dialog, KB_BINDING, CB_GETCURSEL, 0, 0);
    // A selection outside the list, such as CB_ERR, leaves the cell unchanged.
    if (row < 0 || row >= static_cast<LRESULT>(keylist.commands.size())) return;
    *cell = keylist.commands[static_cast<std::size_t>(row)].id;
}

static void clearselected(HWND dialog) {
    int32_t* cell = selectedcell();
    if (!cell) return nokey(dialog);
    *cell = 0;
    showkey(dialog);
}

static void opened(HWND dialog) {
    dialogopened(keylist.help);
    // Each opening starts with no key and no modifiers selected.
    keystate = {};
    keydialog = dialog;
    for (const BindableCommand& c : keylist.commands)
        SendDlgItemMessageA(dialog, KB_BINDING, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.text));
    // Edits write to the live table at once, so this copy is all Cancel has to undo them.
    previousbindings = keybindings;
    showkey(dialog);
}

static void ended(HWND dialog, bool ok) {
    if (!ok) keybindings = previousbindings;
    keydialog = nullptr;
    dialogended(dialog, ok ? 1 : 0);
}

INT_PTR CALLBACK KeyBindDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    // The key's name and the binding are painted as edit and list.
    if (message == WM_CTLCOLORSTATIC) {
        int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        // Returned before dialoglook sees them, so these two controls keep the default colouring.
        if (id == KB_KEY || id == KB_BINDING) return FALSE;
    }
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        opened(dialog);
        return TRUE;
    case KBM_FUNCTIONKEY:
        // The hook passes the virtual key, VK_F1 to VK_F12, which maps to keys 1 to 12.
        keystate.key = static_cast<int>(wparam - VK_F1) + 1;
        showkey(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id >= KB_F1 && id <= KB_F12) {
            keystate.key = id - KB_F1 + 1;
            showkey(dialog);
        } else if (id == KB_SHIFT || id == KB_CTRL) {
            (id == KB_SHIFT ? keystate.shift : keystate.ctrl) ^= true;
            showkey(dialog);
        } else if (id == KB_BINDING && HIWORD(wparam) == CBN_SELCHANGE) {
            bindselected(dialog);
        } else if (id == KB_CLEAR) {
            clearselected(dialog);
        } else if (id == KB_OK || id == IDOK) {
            ended(dialog, true);
        } else if (id == KB_CANCEL || id == IDCANCEL) {
            ended(dialog, false);
        }
        // Every WM_COMMAND is reported as handled, including ids not listed above.
        return TRUE;
    }
    }
    return FALSE;
}

// A function key (F10 too, as a system key) pressed in the dialog or in
// one of its controls selects that key and goes no further.
static LRESULT CALLBACK keyfilter(int code, WPARAM wparam, LPARAM lparam) {
    MSG* msg = reinterpret_cast<MSG*>(lparam);
    // Acts only inside the dialog-box message loop, only while the dialog is open, and only on F1
    // to F12 sent to the dialog or one of its children; WM_SYSKEYDOWN is what catches F10.
    if (code == MSGF_DIALOGBOX && keydialog && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        msg->wParam >= VK_F1 && msg->wParam <= VK_F12 &&
        (msg->hwnd == keydialog || IsChild(keydialog, msg->hwnd))) {
        SendMessageA(keydialog, KBM_FUNCTIONKEY, msg->wParam, 0);
        // The nonzero return keeps the key from the dialog's own processing.
        return 1;
    }
    return CallNextHookEx(keyhook, code, wparam, lparam);
}

bool KeyBindDialog(HWND owner, const KeyBindList& list) {
    keylist = list;
    // The hook covers this thread only; if installation fails, the dialog still runs but
    // function-key presses are not caught.
    keyhook = SetWindowsHookExA(WH_MSGFILTER, keyfilter, nullptr, GetCurrentThreadId());
    INT_PTR ok = DialogBoxParamA(sharedhost.instance, "KEYBIND", owner, KeyBindDlgProc, 0);
    if (keyhook) UnhookWindowsHookEx(keyhook);
    keyhook = nullptr;
    // True only when the dialog's result is 1.
    return ok == 1;
}

}  // namespace vy
