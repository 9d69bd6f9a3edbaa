// The "Search" dialog over a source window and the search it runs through
// the window's line messages. The search itself is text_search.h's.
#include "debugger/frame/search_dialog.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/frame/shared/dialog_controls.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/target/services.h"
#include "debugger/views/view_messages.h"

namespace vy {

namespace {
// One searched window with its search state; dialog is null while no Search dialog is open for it.
struct WindowSearch {
    HWND window;
    HWND dialog = nullptr;
    SearchState state;
};
}  // namespace

// One state per searched window, newest first; a state lives as long as
// the debugger (a window's handle may come back for another window, which
// then finds its search where the old one left it).
static std::list<WindowSearch> searches;

// A linear scan; null when the window has never been searched.
static WindowSearch* find(HWND window) {
    for (WindowSearch& s : searches)
        if (s.window == window) return &s;
    return nullptr;
}

static std::string lineof(HWND window, uint32_t n) {
    uint32_t length = static_cast<uint32_t>(SendMessageA(window, VWM_GETLINELENTABS, n, 0));
    // The buffer carries its capacity in its first two bytes.
    std::vector<char> buffer(std::max<uint32_t>(length, 2) + 64);
    // The capacity must fit in 16 bits, so it is capped at 0xFFFF and kept one below the buffer's
    // size.
    uint16_t capacity = static_cast<uint16_t>(std::min<size_t>(buffer.size() - 1, 0xFFFF));
    std::memcpy(buffer.data(), &capacity, sizeof capacity);
    LRESULT got = SendMessageA(window, VWM_GETPLAINLINE, n, reinterpret_cast<LPARAM>(buffer.data()));
    // The window's returned count is clamped to the capacity, so the string never takes more bytes
    // than were offered.
    size_t size = std::min<size_t>(static_cast<size_t>(got), capacity);
    return std::string(buffer.data(), size);
}

static void search(WindowSearch& s, bool forward) {
    // Both callbacks query the window on demand and capture s by reference, so they are valid only
    // for the duration of the searchtext call below.
    SearchLines lines{[&] { return static_cast<uint32_t>(SendMessageA(s.window, VWM_GETLINECOUNT, 0, 0)); },
                      [&](uint32_t n) { return lineof(s.window, n); }};
    BeginWait();
    bool found = searchtext(s.state, forward, lines);
    EndWait();
    if (!found) {
        InfoBox({" MATCH NOT FOUND "});
        return;
    }
    // On a match, the found line becomes the window's marked line, and the repaint shows the match
    // through GetSearchState.
    SendMessageA(s.window, VWM_SETPCLINE, 0, static_cast<LPARAM>(s.state.line));
    InvalidateRect(s.window, nullptr, FALSE);
}

// The edit's text becomes the state's; an empty edit beeps and keeps the
// old one.
static void taketext(HWND dialog, WindowSearch& s) {
    // The edit is read only if it changed since it was last taken.
    if (!s.state.textchanged) return;
    std::string text = fieldtext(dialog, IDC_SEARCH_TEXT);
    if (text.empty()) ErrorBeep();
    else {
        s.state.text = text;
        s.state.hastext = true;
    }
    // An empty edit still clears textchanged, so the next Find Next searches for the old text
    // again.
    s.state.textchanged = false;
}

static INT_PTR CALLBACK SearchDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // DWLP_USER stays 0 until WM_INITDIALOG stores the state, so messages that arrive before it
    // see null, and the handlers check for that.
    auto* s = reinterpret_cast<WindowSearch*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        s = reinterpret_cast<WindowSearch*>(lparam);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        s->dialog = dialog;
        // direction holds the id of the checked radio button, IDC_SEARCH_UP or IDC_SEARCH_DOWN.
        CheckRadioButton(dialog, IDC_SEARCH_UP, IDC_SEARCH_DOWN, s->state.direction);
        if (s->state.hastext) setfield(dialog, IDC_SEARCH_TEXT, s->state.text);
        // Without an earlier text, the edit counts as changed, so the first Next reads it; Next
        // stays disabled until there is text.
        s->state.textchanged = !s->state.hastext;
        EnableWindow(GetDlgItem(dialog, IDC_SEARCH_NEXT), s->state.hastext);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return DialogGrey(reinterpret_cast<HDC>(wparam));
    case WM_CLOSE:
        // The dialog is not destroyed here. The frame receives the posted command and calls
        // CloseSearchDialog after this procedure has returned.
        PostMessageA(hwndFrame, WM_COMMAND, IDM_SEARCH_CLOSED, reinterpret_cast<LPARAM>(dialog));
        return TRUE;
    case WM_DESTROY:   // also with the window that owns it
        // This also runs when the owning source window destroys the dialog, so the next Find makes
        // a new one.
        if (s) s->dialog = nullptr;
        return FALSE;
    case WM_COMMAND:
        if (!s) return FALSE;
        switch (LOWORD(wparam)) {
        case IDC_SEARCH_TEXT:
            if (HIWORD(wparam) == EN_CHANGE) {
                s->state.textchanged = true;
                EnableWindow(GetDlgItem(dialog, IDC_SEARCH_NEXT), GetWindowTextLengthA(GetDlgItem(dialog, IDC_SEARCH_TEXT)) > 0);
            }
            return TRUE;
        case IDC_SEARCH_UP:
        case IDC_SEARCH_DOWN: s->state.direction = LOWORD(wparam); return TRUE;
        case IDC_SEARCH_NEXT:
            taketext(dialog, *s);
            if (s->state.hastext) search(*s, s->state.direction == SEARCH_DOWN);
            return TRUE;
        case IDC_SEARCH_CANCEL:
        case IDCANCEL:
            // Cancel still takes the typed text, so Find Next from the window's menu uses it after
            // the dialog is gone.
            taketext(dialog, *s);
            PostMessageA(hwndFrame, WM_COMMAND, IDM_SEARCH_CLOSED, reinterpret_cast<LPARAM>(dialog));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void SearchCommand(HWND window, int command) {
    WindowSearch* s = find(window);
    switch (command) {
    case IDM_SEARCH_FIND:
        if (!s) {
            // Entries are added at the front to keep the list newest first. A std::list keeps each
            // element's address when others are added, so the pointer passed to the dialog stays
            // valid.
            searches.push_front({window});
            s = &searches.front();
        }
        // Each state has at most one dialog; a second Find only activates it.
        if (s->dialog) SetActiveWindow(s->dialog);
        else CreateDialogParamA(hinst, "SEARCH_DLG", window, SearchDlgProc, reinterpret_cast<LPARAM>(s));
        return;
    case IDM_SEARCH_NEXT:
        if (!s) return;
        if (!s->state.hastext) dberror({"NO defined String \n"});
        else search(*s, s->state.direction == SEARCH_DOWN);
        return;
    case IDM_SEARCH_CANCEL:
        if (!s) return;
        // The state's match is cancelled and the window repainted, which removes the highlighted
        // match.
        cancelsearch(s->state);
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
}

void CloseSearchDialog(HWND dialog) {
    // Every state that points at this dialog lets go of it before the window is destroyed.
    for (WindowSearch& s : searches)
        if (s.dialog == dialog) s.dialog = nullptr;
    // IsWindow skips a dialog that is already gone, for example one destroyed together with its
    // owner.
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
}

const SearchState* GetSearchState(HWND window) {
    WindowSearch* s = find(window);
    return s && s->state.hastext ? &s->state : nullptr;
}

HWND SearchDialogOf(HWND window) {
    WindowSearch* s = find(window);
    return s ? s->dialog : nullptr;
}

}  // namespace vy
