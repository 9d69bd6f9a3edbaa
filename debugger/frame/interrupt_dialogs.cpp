// The interrupt dialogs: each copies between its controls and its record
// (interrupt_forms.h); Set applies the record, Cancel shows the stored
// values again.
#include "debugger/frame/interrupt_dialogs.h"

#include "debugger/engine/hooks.h"
#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/dialog_choices.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/interrupt_forms.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/symbols.h"

namespace vy {

void FillIntCombo(HWND dialog, int control) {
    if (!irqptr) MessageBoxA(dialog, "Can't Locate IRQ symbol \n", "No interrupt support", MB_OK | MB_ICONEXCLAMATION);
    for (const IntDesc* d = inttable; d->name; ++d)
        SendDlgItemMessageA(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d->name));
}

// Builds the double-null-terminated filter list that the save dialog expects: display text and
// pattern in pairs, each ended by '\0', and the whole list ended by one more '\0'.
std::string SaveFileName(const char* title, const char* filter, const char* name, const char* listed) {
    // "Text(*.ext)" shows "Text(*.ext)" and lists "*.ext", or the pattern
    // given.
    std::string description = filter;
    // "Text(*.txt)" has '(' at 4 and ')' at 10, so the substring from 5 of length 5 gives "*.txt".
    // A filter with no '(' falls back to "*.*".
    std::size_t open = description.find('('), close = description.find(')');
    std::string pattern = listed                                              ? listed
                          : open != std::string::npos && close > open ? description.substr(open + 1, close - open - 1)
                                                                      : "*.*";
    // The '\0' characters are appended as chars, so they stay inside the std::string, and c_str()
    // passes the whole list to the dialog.
    std::string filters = description + '\0' + pattern + '\0' + "All Files(*.*)" + '\0' + "*.*" + '\0' + '\0';
    char path[MAX_PATH] = "";
    // lstrcpynA truncates a default name longer than the buffer. The same buffer then receives the
    // chosen path.
    lstrcpynA(path, name, sizeof path);
    OPENFILENAMEA of{};
    of.lStructSize = sizeof of;
    of.hwndOwner = hwndFrame;
    of.lpstrFilter = filters.c_str();
    of.nFilterIndex = 1;
    of.lpstrFile = path;
    of.nMaxFile = sizeof path;
    of.lpstrTitle = title;
    of.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Cancelling the dialog, or a failure, gives the empty string.
    return GetSaveFileNameA(&of) ? path : "";
}

// The source chosen last: the dialogs open on it again.
static int intlastsource;

// An empty selection (CB_ERR) counts as source 0, so the fill and read functions get index 0
// rather than a negative one.
static int intsource(HWND dialog) {
    LRESULT at = SendDlgItemMessageA(dialog, IC_SOURCE, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? 0 : static_cast<int>(at);
}

static void intopened(HWND dialog) {
    FillIntCombo(dialog, IC_SOURCE);
    // An index past intcount() is reset to 0, so that CB_SETCURSEL gets an index within the list
    // just filled.
    if (intlastsource >= intcount()) intlastsource = 0;
    SendDlgItemMessageA(dialog, IC_SOURCE, CB_SETCURSEL, static_cast<WPARAM>(intlastsource), 0);
}

static void intclosed(HWND dialog) {
    // The source is stored before dialogended. Both the timed and location dialogs share
    // intlastsource, so the next one opened starts on this source.
    intlastsource = intsource(dialog);
    dialogended(dialog);
}

// Active and Suspend each uncheck the other.
static void activeorsuspend(HWND dialog, int clicked) {
    // Only checking a box clears the other one. Unchecking leaves both boxes clear, and the read
    // functions then pass both as false.
    if (checked(dialog, clicked)) setcheck(dialog, clicked == IC_ACTIVE ? IC_SUSPEND : IC_ACTIVE, false);
}

static void intshowstate(HWND dialog, bool active, bool suspend, bool triggered) {
    setcheck(dialog, IC_ACTIVE, active);
    setcheck(dialog, IC_SUSPEND, suspend);
    setcheck(dialog, IC_TRIGGERED, triggered);
}

// What both interrupt dialogs answer alike, each with its record: another
// source (its stored values shown), Active and Suspend, Set (the record
// applied and shown, or refused), Cancel (the stored values again) and
// Close. False for the other ids.
template <typename Form>
struct IntForm {
    // fill gives a source's stored values, read takes the controls as text, set applies a record
    // and may change it, and show writes a record into the controls.
    Form (*fill)(int source);
    Form (*read)(HWND dialog);
    FormResult (*set)(Form& form);
    void (*show)(HWND dialog, const Form& form);
};

template <typename Form>
static bool intcommand(const IntForm<Form>& form, HWND dialog, int id, int code) {
    switch (id) {
    case IC_SOURCE:
        // Only CBN_SELCHANGE reloads the fields. The combo's other notifications are still
        // reported as handled.
        if (code == CBN_SELCHANGE) form.show(dialog, form.fill(intsource(dialog)));
        return true;
    case IC_ACTIVE:
    case IC_SUSPEND: activeorsuspend(dialog, id); return true;
    case IC_SET: {
        Form f = form.read(dialog);
        FormResult r = form.set(f);
        // f is shown after set so that the values set changed (triggered cleared, left reset)
        // appear. On refusal the typed text stays and refuse gets the message and the control to
        // focus.
        if (r.applied) form.show(dialog, f);
        else refuse(dialog, r.message, r.focus);
        return true;
    }
    // Cancel shows the stored values of the selected source again and discards unapplied edits
    // without closing the dialog.
    case IC_CANCEL: form.show(dialog, form.fill(intsource(dialog))); return true;
    case IC_CLOSE:
    // IDCANCEL (Escape or the close box) takes the same path as Close, so the source is remembered
    // either way.
    case IDCANCEL: intclosed(dialog); return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Timed Interrupts

static void showtimed(HWND dialog, const TimedForm& f) {
    intshowstate(dialog, f.active, f.suspend, f.triggered);
    setfield(dialog, IC_FIRSTAT, f.firstat);
    setfield(dialog, IC_PERIOD, f.period);
}

static TimedForm readtimed(HWND dialog) {
    TimedForm f;
    f.source = intsource(dialog);
    f.active = checked(dialog, IC_ACTIVE);
    f.suspend = checked(dialog, IC_SUSPEND);
    f.triggered = checked(dialog, IC_TRIGGERED);
    // The fields are kept as text; settimed parses and range-checks them.
    f.firstat = fieldtext(dialog, IC_FIRSTAT);
    f.period = fieldtext(dialog, IC_PERIOD);
    return f;
}

static void timedopened(HWND dialog) {
    // intopened must run first so that the combo has its selection before intsource reads it.
    intopened(dialog);
    showtimed(dialog, filltimed(intsource(dialog)));
}

static void timedcommand(HWND dialog, int id, int code) {
    intcommand<TimedForm>({filltimed, readtimed, settimed, showtimed}, dialog, id, code);
}

INT_PTR CALLBACK TimedIntDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return formdialog({221, timedopened, timedcommand}, dialog, message, wparam);
}

// ---------------------------------------------------------------------------
// Location Interrupts

static void showlines(HWND dialog, const LocationForm& f) {
    setfield(dialog, IC_START, f.start);
    setfield(dialog, IC_END, f.end);
}

static void showlocation(HWND dialog, const LocationForm& f) {
    intshowstate(dialog, f.active, f.suspend, f.triggered);
    setfield(dialog, IC_ADDRESS, f.address);
    setfield(dialog, IC_FILE, f.file);
    setfield(dialog, IC_FUNCTION, f.function);
    showlines(dialog, f);
    setfield(dialog, IC_HITCOUNT, f.hitcount);
    setfield(dialog, IC_LEFT, f.left);
    // Exactly one of Whole and On Entry is checked, and readlocation takes whole from IC_WHOLE
    // alone.
    CheckRadioButton(dialog, IC_WHOLE, IC_ONENTRY, f.whole ? IC_WHOLE : IC_ONENTRY);
}

static LocationForm readlocation(HWND dialog) {
    LocationForm f;
    f.source = intsource(dialog);
    f.active = checked(dialog, IC_ACTIVE);
    f.suspend = checked(dialog, IC_SUSPEND);
    f.triggered = checked(dialog, IC_TRIGGERED);
    f.address = fieldtext(dialog, IC_ADDRESS);
    f.file = fieldtext(dialog, IC_FILE);
    f.function = fieldtext(dialog, IC_FUNCTION);
    f.start = fieldtext(dialog, IC_START);
    f.end = fieldtext(dialog, IC_END);
    f.hitcount = fieldtext(dialog, IC_HITCOUNT);
    f.left = fieldtext(dialog, IC_LEFT);
    f.whole = checked(dialog, IC_WHOLE);
    return f;
}

// The functions of the file chosen (all for "*.*").
static void fillfunctions(HWND dialog, const std::string& file) {
    // The list is reset first, otherwise the functions of earlier files would stay in it.
    SendDlgItemMessageA(dialog, IC_FUNCTION, CB_RESETCONTENT, 0, 0);
    FillFunctionCombo(dialog, IC_FUNCTION, nofile(file) ? "" : file.c_str());
}

// A function chosen (or Whole / On Entry changed with one chosen): its lines.
static void functionlines(HWND dialog, const std::string& name) {
    // The whole form is read first, so choosefunction sees the current Whole/On Entry choice. Only
    // the line fields are written back, leaving the user's other edits alone.
    LocationForm f = readlocation(dialog);
    choosefunction(f, name);
    showlines(dialog, f);
}

static void locationopened(HWND dialog) {
    intopened(dialog);
    FillFileCombo(dialog, IC_FILE, true);
    // The empty file name gives the function list of all files when the dialog opens.
    fillfunctions(dialog, "");
    showlocation(dialog, filllocation(intsource(dialog)));
}

static void locationcommand(HWND dialog, int id, int code) {
    // Shared ids are handled first; the switch below sees only the ids intcommand leaves.
    if (intcommand<LocationForm>({filllocation, readlocation, setlocation, showlocation}, dialog, id, code)) return;
    switch (id) {
    case IC_FILE:
        if (code == CBN_SELCHANGE) {
            fillfunctions(dialog, selectedcombo(dialog, IC_FILE));
            // The function text is cleared because the previous choice may not belong to the new
            // file.
            setfield(dialog, IC_FUNCTION, "");
        }
        break;
    case IC_FUNCTION:
        if (code == CBN_SELCHANGE) functionlines(dialog, selectedcombo(dialog, IC_FUNCTION));
        break;
    case IC_WHOLE:
    case IC_ONENTRY:
        // The end line depends on Whole (choosefunction blanks it for On Entry), so the lines are
        // recomputed whenever a function name is present.
        if (!fieldtext(dialog, IC_FUNCTION).empty()) functionlines(dialog, fieldtext(dialog, IC_FUNCTION));
        break;
    }
}

INT_PTR CALLBACK LocationIntDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return formdialog({222, locationopened, locationcommand}, dialog, message, wparam);
}

// ---------------------------------------------------------------------------
// Interrupt Vectors

static void vectorsopened(HWND dialog) {
    // The vectors line up under their heading in a fixed-pitch font.
    SendDlgItemMessageA(dialog, IC_SOURCE, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
    setlistlines(dialog, IC_SOURCE, vectorlines());
}

static void vectorscommand(HWND dialog, int id, int) {
    // The vectors dialog only lists. Close and IDCANCEL are its only actions.
    if (id == IC_CLOSE || id == IDCANCEL) dialogended(dialog);
}

INT_PTR CALLBACK VectorsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return formdialog({224, vectorsopened, vectorscommand}, dialog, message, wparam);
}

void InterruptDialog(int id) {
    // Each dialog is modal over the frame, so this returns only when the dialog has ended. Other
    // ids do nothing.
    switch (id) {
    case IDM_INT_TIMED: DialogBoxParamA(hinst, "VYRTIMEIT", hwndFrame, TimedIntDlgProc, 0); break;
    case IDM_INT_LOCATION: DialogBoxParamA(hinst, "VYRADDRIT", hwndFrame, LocationIntDlgProc, 0); break;
    case IDM_INT_SHOWTABLE: DialogBoxParamA(hinst, "VYRSHOWIT", hwndFrame, VectorsDlgProc, 0); break;
    }
}

}  // namespace vy
