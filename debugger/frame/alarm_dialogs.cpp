// The alarm dialogs: "Memory Alarm" (MEMALRM_CONF), "Pc Alarm"
// (PCALRM_CONF) and "Stack Alarm" (STKALRM_CONF), each modal over the
// frame. They copy between their controls and their records
// (alarm_forms.h); OK applies the record and arms the alarm again.
#include "debugger/frame/alarm_dialogs.h"

#include "debugger/engine/alarms.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/alarm_forms.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"

namespace vy {

// The range dialog open: the memory alarm's (with the access kinds and
// Default) or the PC alarm's.
static bool memorydialog;
// The On/Off radio pair and the Break box, the part that both the range dialogs and the stack
// dialog share; CheckRadioButton checks one button of the AC_ON..AC_OFF group and clears the
// other.
static void showstatus(HWND dialog, bool on, bool brk) {
    CheckRadioButton(dialog, AC_ON, AC_OFF, on ? AC_ON : AC_OFF);
    setcheck(dialog, AC_BREAK, brk);
}

// ---------------------------------------------------------------------------
// Memory and PC alarms

static void showrange(HWND dialog, const RangeForm& f) {
    showstatus(dialog, f.on, f.brk);
    // The access-kind buttons exist only in the memory dialog; any kind other than ALARM_READ or
    // ALARM_WRITE is shown as Any.
    if (memorydialog)
        CheckRadioButton(dialog, AC_READ, AC_ANY, f.kind == ALARM_READ ? AC_READ : f.kind == ALARM_WRITE ? AC_WRITE : AC_ANY);
    CheckRadioButton(dialog, AC_OR, AC_AND, f.andmode ? AC_AND : AC_OR);
    setlistlines(dialog, AC_MAP, f.lines);
    setfield(dialog, AC_LOW, f.low);
    setfield(dialog, AC_HIGH, f.high);
    setcheck(dialog, AC_INVERT, f.invert);
}

static RangeForm readrange(HWND dialog) {
    RangeForm f;
    f.on = checked(dialog, AC_ON);
    // The PC dialog has no kind buttons, so it always reads as ALARM_ANY; in the memory dialog Any
    // is tested first, then Read, and otherwise the kind is Write.
    f.kind = !memorydialog || checked(dialog, AC_ANY) ? ALARM_ANY : checked(dialog, AC_READ) ? ALARM_READ : ALARM_WRITE;
    f.andmode = checked(dialog, AC_AND);
    f.brk = checked(dialog, AC_BREAK);
    f.lines = listlines(dialog, AC_MAP);
    f.low = fieldtext(dialog, AC_LOW);
    f.high = fieldtext(dialog, AC_HIGH);
    f.invert = checked(dialog, AC_INVERT);
    return f;
}

static void rangeopened(HWND dialog) {
    // The range lines use four-digit hex values, so a fixed font keeps the columns of the list
    // aligned. The form is filled from the alarm that memorydialog selects, which ConfigAlarm sets
    // before the dialog opens.
    SendDlgItemMessageA(dialog, AC_MAP, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
    showrange(dialog, fillrangeform(memorydialog ? memalarmconfig() : pcalarmconfig()));
}

static void rangecommand(HWND dialog, int id, int code) {
    switch (id) {
    case AC_ADD: {
        RangeForm f = readrange(dialog);
        if (addrange(f)) setlistlines(dialog, AC_MAP, f.lines);
        else refuse(dialog, "", fieldtext(dialog, AC_LOW).empty() ? AC_LOW : AC_HIGH);
        break;
    }
    case AC_MAP:
        if (code == LBN_DBLCLK) {
            // The whole form is read first, so pickrange changes only the Low, High and Invert
            // fields, and showrange redraws everything else as it was. With no selection,
            // LB_GETCURSEL gives LB_ERR, a negative value that pickrange ignores.
            RangeForm f = readrange(dialog);
            pickrange(f, static_cast<int>(SendDlgItemMessageA(dialog, AC_MAP, LB_GETCURSEL, 0, 0)));
            showrange(dialog, f);
        }
        break;
    case AC_REMOVE: {
        LRESULT at = SendDlgItemMessageA(dialog, AC_MAP, LB_GETCURSEL, 0, 0);
        // Remove with no selected line only beeps.
        if (at == LB_ERR) ErrorBeep();
        else SendDlgItemMessageA(dialog, AC_MAP, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        break;
    }
    // Clear and Remove change only the list box; the alarm itself changes only when OK applies the
    // list.
    case AC_CLEAR: SendDlgItemMessageA(dialog, AC_MAP, LB_RESETCONTENT, 0, 0); break;
    case AC_DEFAULT:
        if (memorydialog) {
            RangeForm f = readrange(dialog);
            defaultranges(f);
            showrange(dialog, f);
        }
        break;
    case AC_OK:
        // OK builds the alarm from the current controls; with an empty list, rangealarm yields an
        // empty alarm.
        if (memorydialog) applymemform(readrange(dialog));
        else applypcform(readrange(dialog));
        dialogended(dialog);
        break;
    case AC_CANCEL:
    // The dialog's Cancel button and IDCANCEL (Escape or the close box) both close it without
    // applying anything.
    case IDCANCEL: dialogended(dialog); break;
    }
}

INT_PTR CALLBACK RangeAlarmDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    // One procedure serves both range dialogs; the dialog number passed to formdialog follows
    // memorydialog: 812 for memory and 810 for PC.
    return formdialog({memorydialog ? 812 : 810, rangeopened, rangecommand}, dialog, message, wparam);
}

// ---------------------------------------------------------------------------
// Stack alarm

static void stackopened(HWND dialog) {
    StackForm f = fillstackform(stkalarmconfig());
    showstatus(dialog, f.on, f.brk);
    setfield(dialog, AC_LOW, f.low);
    setfield(dialog, AC_HIGH, f.high);
}

static void stackcommand(HWND dialog, int id, int) {
    switch (id) {
    case AC_OK: {
        StackForm f;
        f.on = checked(dialog, AC_ON);
        f.brk = checked(dialog, AC_BREAK);
        f.low = fieldtext(dialog, AC_LOW);
        f.high = fieldtext(dialog, AC_HIGH);
        uint32_t value = 0;
        if (applystackform(f)) dialogended(dialog);
        else refuse(dialog, "", alarmvalue(f.low, value) ? AC_HIGH : AC_LOW);
        break;
    }
    case AC_CANCEL:
    case IDCANCEL: dialogended(dialog); break;
    }
}

INT_PTR CALLBACK StackAlarmDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return formdialog({811, stackopened, stackcommand}, dialog, message, wparam);
}

void ConfigAlarm(int id) {
    switch (id) {
    case IDM_ALARM_PC:
    case IDM_ALARM_MEMORY:
        // memorydialog must be set before DialogBoxParamA, because the shared procedure and its
        // handlers read it throughout the modal loop.
        memorydialog = id == IDM_ALARM_MEMORY;
        DialogBoxParamA(hinst, memorydialog ? "MEMALRM_CONF" : "PCALRM_CONF", hwndFrame, RangeAlarmDlgProc, 0);
        break;
    case IDM_ALARM_STACK: DialogBoxParamA(hinst, "STKALRM_CONF", hwndFrame, StackAlarmDlgProc, 0); break;
    }
}

}  // namespace vy
