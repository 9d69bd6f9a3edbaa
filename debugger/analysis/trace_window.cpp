/*
 * Runs the frame side of the source trace: the trace commands, the replay, and the "TRACEEDIT"
 * dialog. startreplay stashes the live frame state in the file's one TraceReplay: the menu, the
 * window toggles, and the command window's text and stacking. It then swaps in tracemenu and shows
 * the first entry. The move commands step replay.current and replay.number together. quitreplay
 * puts the stashed state back in order. The dialog shows traceconfig's values, and on OK it hands
 * only the maximum to applytraceconfig.
 */
#include "debugger/analysis/trace_window.h"

#include <string>

#include "debugger/analysis/trace_config.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/source_trace.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/target/services.h"
#include "debugger/views/command_window.h"
#include "debugger/views/stack_window.h"

namespace vy {

// The only replay state; tracereplay gives read-only access to it.
static TraceReplay replay;
const TraceReplay& tracereplay() { return replay; }

// ---------------------------------------------------------------------------
// The frame's menu during replay

static void setframemenu(HMENU menu) {
    // The MDI window list goes back only when the saved menu is restored; tracemenu is set with no
    // window submenu.
    HMENU windows = menu == replay.savedmenu ? GetSubMenu(menu, MENU_WINDOWS) : nullptr;
    SendMessageA(hwndClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu), reinterpret_cast<LPARAM>(windows));
    DrawMenuBar(hwndFrame);
}

static void check(int id, bool on) {
    CheckMenuItem(GetMenu(hwndFrame), static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

static void statusline() { RightStatus(tracestatus(replay.number, trccount()).c_str()); }

// ---------------------------------------------------------------------------
// View and Quit

static void startreplay() {
    // View during a replay does nothing.
    if (replay.on) return;
    // The run loop owns the live state while the target runs.
    if (RunState) {
        ErrorBeep();
        return;
    }
    TraceEntry* first = sourcetrace.head;
    if (!first) {
        dberror({"Trace Empty "});
        return;
    }
    replay.current = first;
    // The current window states are read before command 300 can change what is shown.
    sourcetrace.monitorinfo = MonitorsWindowShown();
    sourcetrace.stackinfo = StackWindowShown();
    replay.sent300 = CmdWindowOpen();
    if (replay.sent300) {
        replay.commandtext = CmdWindowText();
        replay.commandabove.clear();
        // The windows above the command window's host are walked upward in z-order, nearest first,
        // so that placecommandwindow can restack it later.
        for (HWND w = GetWindow(GetParent(hwndCmdFrame), GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
            replay.commandabove.push_back(w);
        // Command 300 switches the command window here, and quitreplay sends it again to switch it
        // back.
        SendFrameCommand(300);
    }
    replay.on = true;
    replay.regwindow = replay.savedregwindow = RegisterWindowShown();
    replay.stackshown = sourcetrace.stackinfo;
    replay.monitorsshown = sourcetrace.monitorinfo;
    replay.savedmenu = GetMenu(hwndFrame);
    setframemenu(tracemenu);
    check(IDM_TRACE_STACKINFO, sourcetrace.stackinfo);
    check(IDM_TRACE_MONITORINFO, sourcetrace.monitorinfo);
    check(IDM_TRACE_REGISTERINFO, replay.regwindow);
    // The trace is saved before the first entry's stack, monitors and source are shown.
    trcsave();
    replay.number = 1;
    statusline();
    trcstack(first);
    trcmonit(first);
    trcshow(first);
}

// The command window back at its place among the windows that a tiling
// arranges (in their order from the top): below the nearest of those above
// it that is still there, then the client tiled.
static void placecommandwindow() {
    HWND host = hwndCmdFrame ? GetParent(hwndCmdFrame) : nullptr;
    if (!host) return;
    // If none of the recorded windows remains an MDI child, the command window goes to the top.
    HWND after = HWND_TOP;
    for (HWND w : replay.commandabove)
        if (IsWindow(w) && GetParent(w) == hwndClient) {
            after = w;
            break;
        }
    SetWindowPos(host, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    MDIUpdate();
}

// The live state back: the menu first, so that the windows that come back
// check their items in it.
static void quitreplay() {
    if (!replay.on) return;
    // The flag is cleared first, so a nested quit returns at once.
    replay.on = false;
    if (replay.sent300) {
        SendFrameCommand(300);
        CmdWindowTextBack(replay.commandtext);
        replay.commandtext.clear();
    }
    setframemenu(replay.savedmenu);
    trcquit();
    // Ids 340 and 330 are checked in the saved menu, which is the frame's menu again by now.
    check(340, replay.monitorsshown);
    if (replay.monitorsshown) RefreshMonitors(1);
    else CloseMonitorsWindow();
    check(330, replay.stackshown);
    if (replay.stackshown) {
        ShowStackWindow();
        RebuildStackWindow(0);
    } else {
        CreateStackWindow(0);
    }
    ShowRegisterWindow(replay.savedregwindow ? 1 : 0);
    if (replay.sent300) placecommandwindow();
    replay.commandabove.clear();
    // After this, the replay holds no entry, and number 0 marks it as off.
    replay.current = nullptr;
    replay.number = 0;
}

void EndTraceReplay() { quitreplay(); }

// ---------------------------------------------------------------------------
// The replay's moves and toggles

static void moved(int by) {
    // A negative step wraps through uint32_t. For example, 5 plus 0xFFFFFFFF gives 4.
    replay.number += static_cast<uint32_t>(by);
    statusline();
    trcshow(replay.current);
}

static void replaycommand(int id) {
    switch (id) {
    case IDM_TRACE_NEXT:
        // The number moves only when trcnext stepped, so at the last entry it stays unchanged.
        if (trcnext(&replay.current)) moved(1);
        break;
    case IDM_TRACE_PREVIOUS:
        if (trcprev(&replay.current)) moved(-1);
        break;
    case IDM_TRACE_TOP:
        // Top redraws the stack and the monitors as well. The next and previous moves redraw only
        // the source.
        replay.current = sourcetrace.head;
        replay.number = 1;
        statusline();
        trcstack(replay.current);
        trcshow(replay.current);
        trcmonit(replay.current);
        break;
    case IDM_TRACE_BOTTOM:
        trclast(&replay.current);
        // At the bottom, the entry number equals the total count.
        replay.number = trccount();
        statusline();
        trcshow(replay.current);
        break;
    case IDM_TRACE_MONITORINFO:
        sourcetrace.monitorinfo = !sourcetrace.monitorinfo;
        check(IDM_TRACE_MONITORINFO, sourcetrace.monitorinfo);
        trcmonit(replay.current);
        break;
    case IDM_TRACE_REGISTERINFO:
        replay.regwindow = !replay.regwindow;
        check(IDM_TRACE_REGISTERINFO, replay.regwindow);
        ShowRegisterWindow(replay.regwindow ? 1 : 0);
        break;
    case IDM_TRACE_STACKINFO:
        sourcetrace.stackinfo = !sourcetrace.stackinfo;
        check(IDM_TRACE_STACKINFO, sourcetrace.stackinfo);
        trcstack(replay.current);
        break;
    }
}

LRESULT TraceCommand(int id) {
    switch (id) {
    case IDM_TRACE_BEGIN: trcstart(0); break;
    case IDM_TRACE_STOP: trcstop(); break;
    case IDM_TRACE_VIEW: startreplay(); break;
    // The replay ends before the trace is cleared, so no entry stays current.
    case IDM_TRACE_RESET:
        quitreplay();
        trcclear();
        break;
    case IDM_TRACE_CONFIGURE: DialogBoxParamA(hinst, "TRACEEDIT", hwndFrame, TraceEditDlgProc, 0); break;
    case IDM_TRACE_QUIT: quitreplay(); break;
    case IDM_TRACE_NEXT: case IDM_TRACE_PREVIOUS: case IDM_TRACE_TOP: case IDM_TRACE_BOTTOM:
    case IDM_TRACE_MONITORINFO: case IDM_TRACE_REGISTERINFO: case IDM_TRACE_STACKINFO:
        // The replay's moves and toggles are ignored unless a replay is on.
        if (replay.on) replaycommand(id);
        break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// "TRACEEDIT"

static HFONT smallfont;

// Half the height and width of the ANSI fixed font.
static HFONT makesmallfont() {
    LOGFONTA font{};
    GetObjectA(GetStockObject(ANSI_FIXED_FONT), sizeof font, &font);
    font.lfHeight /= 2;
    font.lfWidth /= 2;
    return CreateFontIndirectA(&font);
}

// The font is deleted before the dialog ends, and the null pointer lets a second end skip the
// delete.
static void endedit(HWND dialog, INT_PTR result) {
    if (smallfont) DeleteObject(smallfont);
    smallfont = nullptr;
    dialogended(dialog, result);
}

static void initedit(HWND dialog) {
    dialogopened(8);
    smallfont = makesmallfont();
    for (int id : {IDC_TRACE_BEGINLABEL, IDC_TRACE_ENDLABEL})
        SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(smallfont), FALSE);
    TraceConfig config = traceconfig();
    setfield(dialog, IDC_TRACE_ENTRIES, config.entries);
    setlistlines(dialog, IDC_TRACE_FUNCTIONS, config.functions);
}

static void copyselected(HWND dialog, int to) {
    // With no selection there is nothing to copy, and the field keeps its text.
    LRESULT at = SendDlgItemMessageA(dialog, IDC_TRACE_FUNCTIONS, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    std::vector<std::string> lines = listlines(dialog, IDC_TRACE_FUNCTIONS);
    // The index is checked against the lines read back, in case the list and the selection
    // disagree.
    if (static_cast<std::size_t>(at) < lines.size()) setfield(dialog, to, lines[static_cast<std::size_t>(at)]);
}

static void applyedit(HWND dialog) {
    // Only the maximum is filled in; the begin and end fields are left empty and are not applied.
    TraceConfig config;
    config.entries = fieldtext(dialog, IDC_TRACE_ENTRIES);
    std::string refused = applytraceconfig(config);
    if (!refused.empty()) {
        // On a refusal the dialog stays open with the entries field named, and nothing has been
        // changed.
        refuse(dialog, refused, IDC_TRACE_ENTRIES);
        return;
    }
    endedit(dialog, 1);
}

INT_PTR CALLBACK TraceEditDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // The edits and the list keep their own colours.
    if (message == WM_CTLCOLORSTATIC) {
        int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        // Returning FALSE for the ids from the begin field through the list gives their default
        // colours.
        if (id >= IDC_TRACE_BEGINFUNC && id <= IDC_TRACE_FUNCTIONS) return FALSE;
    }
    INT_PTR result = 0;
    // The shared dialog look handles a message first and can answer it alone.
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        initedit(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_TRACE_BEGIN: copyselected(dialog, IDC_TRACE_BEGINFUNC); break;
        case IDC_TRACE_END: copyselected(dialog, IDC_TRACE_ENDFUNC); break;
        case IDC_TRACE_BEGINNOT:
            setfield(dialog, IDC_TRACE_BEGINFUNC, togglenot(fieldtext(dialog, IDC_TRACE_BEGINFUNC)));
            break;
        case IDC_TRACE_ENDNOT:
            setfield(dialog, IDC_TRACE_ENDFUNC, togglenot(fieldtext(dialog, IDC_TRACE_ENDFUNC)));
            break;
        case IDC_TRACE_OK: applyedit(dialog); break;
        case IDC_TRACE_CANCEL:
        case IDCANCEL: endedit(dialog, 0); break;
        }
        // Every WM_COMMAND is reported as handled, including ids with no case.
        return TRUE;
    }
    return FALSE;
}

}  // namespace vy
