// The dialogs GOEDIT, STEPEDIT and STEPTOFN copy between their controls and
// the record of step_to.h; the command is built and run once the dialog
// has ended with OK.
#include "debugger/views/step_dialogs.h"

#include "debugger/engine/commands.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/views/step_to.h"

namespace vy {

// The step dialogs' control ids get short names here so both dialog procedures can switch on them;
// SC_FILE and SC_FUNCTION are the file and function pick combos that every step dialog shares.
enum StepControl : int {
    SC_COUNT = IDC_STEP_COUNT, SC_LINE = IDC_STEP_LINE, SC_ASSEMBLER = IDC_STEP_ASSEMBLER, SC_ADDRESS = IDC_STEP_ADDRESS,
    SC_OK = IDC_STEP_OK, SC_CANCEL = IDC_STEP_CANCEL, SC_FILE = IDC_PICK_FILE, SC_FUNCTION = IDC_PICK_NAME,
};

// The dialog's results, kept until the command is built.
static StepForm stepform;

// Line, address and count are read only when the dialog has that control, so a field the dialog
// lacks stays empty (STEPEDIT has no address edit, so f.address stays ""). The assembler flag is
// not read from a control: it comes from stepform, which the check box keeps up to date.
static StepForm readstepform(HWND dialog) {
    StepForm f;
    f.file = fieldtext(dialog, SC_FILE);
    f.function = fieldtext(dialog, SC_FUNCTION);
    if (GetDlgItem(dialog, SC_LINE)) f.line = fieldtext(dialog, SC_LINE);
    if (GetDlgItem(dialog, SC_ADDRESS)) f.address = fieldtext(dialog, SC_ADDRESS);
    if (GetDlgItem(dialog, SC_COUNT)) f.count = fieldtext(dialog, SC_COUNT);
    f.assembler = stepform.assembler;
    return f;
}

// What every step dialog answers alike: the combos, the "Assembler" box,
// Cancel. True when the message was one of these.
static bool stepcommon(HWND dialog, WPARAM wparam) {
    // The file combo's other notifications are still claimed as handled. Only a change of
    // selection refills the function combo with the chosen file's functions.
    switch (LOWORD(wparam)) {
    case SC_FILE:
        if (HIWORD(wparam) == CBN_SELCHANGE) {
            SendDlgItemMessageA(dialog, SC_FUNCTION, CB_RESETCONTENT, 0, 0);
            FillFunctionCombo(dialog, SC_FUNCTION, selectedcombo(dialog, SC_FILE).c_str());
        }
        return true;
    case SC_ASSEMBLER:
        // The flag lives in stepform and the box is set from it, so the record and the box cannot
        // disagree when readstepform copies the flag on OK.
        stepform.assembler = !stepform.assembler;
        setcheck(dialog, SC_ASSEMBLER, stepform.assembler);
        return true;
    case SC_CANCEL:
    // Ending with 0 means StepToDialog builds and runs no command.
    case IDCANCEL: dialogended(dialog, 0); return true;
    default: return false;
    }
}

// stepform is reset on every open, so an assembler choice from an earlier dialog does not carry
// over. The function combo starts with the list for an empty file name.
static void stepopened(HWND dialog) {
    dialogopened(0);
    stepform = {};
    FillFileCombo(dialog, SC_FILE, true);
    FillFunctionCombo(dialog, SC_FUNCTION, "");
}

// Typing into one of two edits clears the other (only the edit with the
// focus, so that clearing does not clear back).
static void clearother(HWND dialog, int typed, int other) {
    // The other edit is written only when it still holds text, so an edit that is already empty is
    // left alone.
    if (GetFocus() == GetDlgItem(dialog, typed) && !fieldtext(dialog, other).empty()) setfield(dialog, other, "");
}

INT_PTR CALLBACK StepEditProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    INT_PTR result = 0;
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG: stepopened(dialog); return TRUE;
    case WM_COMMAND: {
        if (stepcommon(dialog, wparam)) return TRUE;
        int id = LOWORD(wparam);
        // The line edit is paired with the address edit when the dialog has one, else with the
        // count edit. Typing a line then clears that partner, and typing into the partner clears
        // the line.
        int other = GetDlgItem(dialog, SC_ADDRESS) ? SC_ADDRESS : SC_COUNT;
        if (HIWORD(wparam) == EN_CHANGE) {
            if (id == SC_LINE) clearother(dialog, SC_LINE, other);
            else if (id == other) clearother(dialog, other, SC_LINE);
        } else if (id == SC_OK) {
            // A refusal keeps the dialog open and puts the focus on the address edit when an
            // address was typed, else on the function combo. Only a form that passes is stored in
            // stepform for StepToDialog.
            StepForm f = readstepform(dialog);
            std::string refusal = checkstepform(f);
            if (!refusal.empty()) {
                refuse(dialog, refusal, f.address.empty() ? SC_FUNCTION : SC_ADDRESS);
            } else {
                stepform = f;
                dialogended(dialog, 1);
            }
        }
        return TRUE;
    }
    }
    return FALSE;
}

INT_PTR CALLBACK StepToFnProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    INT_PTR result = 0;
    if (dialoglook(dialog, message, wparam, result)) return result;
    switch (message) {
    case WM_INITDIALOG: stepopened(dialog); return TRUE;
    case WM_COMMAND:
        if (stepcommon(dialog, wparam)) return TRUE;
        if (LOWORD(wparam) == SC_OK) {
            StepForm f = readstepform(dialog);
            // This dialog asks only for a function; file, line and the other fields are not
            // checked.
            std::string refusal = checksteptofn(f);
            if (!refusal.empty()) {
                refuse(dialog, refusal, SC_FUNCTION);
            } else {
                stepform = f;
                dialogended(dialog, 1);
            }
        }
        return TRUE;
    }
    return FALSE;
}

void StepToDialog(int menuid) {
    INT_PTR ended;
    // Menu items 212 and 213 open STEPTOFN, Step Until opens STEPEDIT and any other id opens
    // GOEDIT. A dialog stores stepform only just before ending with 1, and the command is built
    // only in that case; stepform is cleared afterwards either way.
    if (menuid == IDM_DEBUG_GOTOFUNCTION || menuid == IDM_DEBUG_STEPTOFUNCTION) ended = DialogBoxParamA(hinst, "STEPTOFN", hwndFrame, StepToFnProc, 0);
    else ended = DialogBoxParamA(hinst, menuid == IDM_DEBUG_STEPUNTIL ? "STEPEDIT" : "GOEDIT", hwndFrame, StepEditProc, 0);
    if (ended == 1) docmd(stepcommand(menuid, stepform).c_str(), 1);
    stepform = {};
}

}  // namespace vy
