// The tool settings dialogs ("TESKEDIT", "DREMOEDIT", "PIRNEDIT",
// "NORVIKEDIT", "TOVANEDIT", "DBGEDIT", "DEFINEEDIT", "LINKEDIT") and the
// "BUILDER" dialog. Each procedure copies between its controls and the
// values of ide/project/tool_dialogs, which check and store them; a refusal
// is shown and the dialog stays open.
#include "ide/frame/tool_dialogs_window.h"

#include <commdlg.h>

#include <cstdlib>
#include <ctime>

#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/shared/shared_host.h"
#include "ide/frame/option_sheets.h"
#include "ide/frame/tree_nodes.h"
#include "ide/frame/settings_values.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/option_files.h"
#include "ide/project/tool_dialogs.h"
#include "ide/project/tree_layout.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

namespace {

// The filter list of the Find buttons outside the link dialog. It is pairs of display text and
// pattern, each ended by a null, and the common dialog needs one more null after the last pair,
// which the literal's own terminating null supplies.
constexpr char ALL_FILES[] = "All Files(*.*)\0*.*\0";

void enable(HWND d, int id, bool on) { EnableWindow(GetDlgItem(d, id), on); }
void show(HWND d, int id, bool on) { ShowWindow(GetDlgItem(d, id), on ? SW_SHOW : SW_HIDE); }
// EM_LIMITTEXT caps how many characters the user can type into the edit. The callers pass 1019 for
// the tesk flags, 1021 for the debugger flags and 2046 for each builder command.
void limit(HWND d, int id, int characters) { SendDlgItemMessageA(d, id, EM_LIMITTEXT, static_cast<WPARAM>(characters), 0); }

// The record a dialog works on: its parameter, kept from WM_INITDIALOG on.
template <class T>
T* dialogstate(HWND d, UINT message, LPARAM lparam) {
    // DialogBoxParamA hands the state pointer over only as WM_INITDIALOG's lparam, so it is parked
    // in DWLP_USER for every later message. Any message that arrives before WM_INITDIALOG reads a
    // null pointer here, so a handler for such a message must not touch the state.
    if (message == WM_INITDIALOG) SetWindowLongPtrA(d, DWLP_USER, lparam);
    return reinterpret_cast<T*>(GetWindowLongPtrA(d, DWLP_USER));
}

int rundialog(const char* name, HWND owner, DLGPROC proc, void* state, int help) {
    // The help context object lives on this frame for the whole modal run, because DialogBoxParamA
    // returns only after the dialog has ended.
    vy::HelpContext context(help);
    // Returns the value given to EndDialog: 1 for a stored OK and 0 for Cancel. DialogBoxParamA
    // itself returns -1 when the dialog cannot be created.
    return static_cast<int>(DialogBoxParamA(hinst, name, owner, proc, reinterpret_cast<LPARAM>(state)));
}

// OK's ending: the refusal's box with the dialog kept, else the dialog ends with 1.
void confirm(HWND d, const std::string& refusal) {
    // ShowError returns nothing, so returning its call shows the refusal and leaves the dialog
    // open for the user to correct the fields.
    if (!refusal.empty()) return ShowError(refusal);
    EndDialog(d, 1);
}

// A check box that enables its edit and its Find button.
void showfilerow(HWND d, int check, int edit, int find, bool on, const std::string& file) {
    // Used when a dialog is filled. The edit and its Find button are enabled exactly when the
    // check is set, so a row that is off cannot be typed into.
    vy::setcheck(d, check, on);
    vy::setfield(d, edit, file);
    enable(d, edit, on);
    enable(d, find, on);
}

// Called on the check box's own WM_COMMAND. It reads the check state again, so the edit and Find
// follow whatever the click left.
void followcheck(HWND d, int check, int edit, int find) {
    enable(d, edit, vy::checked(d, check));
    enable(d, find, vy::checked(d, check));
}

// The raw LRESULT of a list or combo query. LB_ERR and CB_ERR come back as -1 when nothing is
// selected, and callers test for that.
int currentindex(HWND d, int id, UINT message) { return static_cast<int>(SendDlgItemMessageA(d, id, message, 0, 0)); }
void addstring(HWND d, int id, UINT message, const std::string& text) {
    SendDlgItemMessageA(d, id, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// An item appended to a list box once; a second time gives its message.
void additem(HWND d, int list, const std::string& item) {
    // The current list box contents, read so that AddListItem can judge the new item against them.
    // This vector is local: only the list box keeps the item that LB_ADDSTRING appends.
    std::vector<std::string> lines = vy::listlines(d, list);
    std::string refusal = AddListItem(lines, item);
    // With no refusal, an empty item is still not appended, so an Add pressed on a blank field
    // changes nothing.
    if (!refusal.empty()) ShowError(refusal);
    else if (!item.empty()) addstring(d, list, LB_ADDSTRING, item);
}

void removeselected(HWND d, int list) {
    // Only the selected entry is removed. With no selection LB_GETCURSEL gives LB_ERR and the list
    // is left as it is.
    int at = currentindex(d, list, LB_GETCURSEL);
    if (at != LB_ERR) SendDlgItemMessageA(d, list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
}

// ------------------------------------------------------------------ tesk


struct TeskDialog {
    // The tool block that the tesk values are read from and stored into. It belongs to the caller
    // for the modal run.
    ToolBlock* block;
};

// Paints one owner-drawn option row. The row is cleared to the window colour first, so an index
// past the options still ends with a blank row; an empty list sends itemID as (UINT)-1, which
// fails the size test.
void drawoption(const DRAWITEMSTRUCT& item) {
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    if (item.itemID >= TeskOptions.Options.size()) return;
    const OptionRecord& option = TeskOptions.Options[item.itemID];
    SetBkMode(item.hDC, TRANSPARENT);
    // colortable index 1 marks an option whose Selected flag is set and index 15 marks one that is
    // not. The list is invalidated after every toggle, so the colour follows the flag.
    SetTextColor(item.hDC, colortable[option.Selected ? 1 : 15]);
    TextOutA(item.hDC, item.rcItem.left + 2, item.rcItem.top + 1, option.Label.c_str(),
             static_cast<int>(option.Label.size()));
}

INT_PTR CALLBACK TeskDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* s = dialogstate<TeskDialog>(d, message, lparam);
    switch (message) {
    case WM_INITDIALOG: {
        TeskValues v = TeskDialogValues(*s->block);
        // The list rows are drawn by drawoption from TeskOptions.Options by row index. Row n
        // therefore stands for option n.
        FillOptionList(GetDlgItem(d, IDC_OPTION_LIST), PageOptions(TeskOptions, 0).size());
        // Caps typed flags at 1019 characters. The text set by the next line comes from the stored
        // command.
        limit(d, IDC_OPTION_FLAGS, 1019);
        vy::setfield(d, IDC_OPTION_FLAGS, v.command);
        // The to-file check, output edit and Find button start as the block says.
        showfilerow(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE, v.to_file, v.output_file);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        LOGFONTA font{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        // Every option row gets the default GUI font's character height plus 3 pixels. lfHeight
        // may be negative, hence abs: -11 gives 14. This handler does not use s, which is still
        // null if WM_MEASUREITEM comes before WM_INITDIALOG.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = static_cast<UINT>(std::abs(font.lfHeight) + 3);
        return TRUE;
    }
    case WM_DRAWITEM: drawoption(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam)); return TRUE;
    case WM_PAINT: PaintDialogFrames(d); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_OPTION_LIST: {
            int at = currentindex(d, IDC_OPTION_LIST, LB_GETCURSEL);
            // Only a selection change with an index inside the options toggles anything. Other
            // list notifications and a -1 index are passed over.
            if (HIWORD(wparam) != LBN_SELCHANGE || at < 0 || static_cast<std::size_t>(at) >= TeskOptions.Options.size())
                return TRUE;
            // Each click flips the option's Selected flag (0 to 1 or 1 to 0). The flags edit is
            // then rebuilt from all options, and the list is repainted so its colours match.
            TeskOptions.Options[static_cast<std::size_t>(at)].Selected ^= 1;
            vy::setfield(d, IDC_OPTION_FLAGS, CommandString(TeskOptions));
            InvalidateRect(GetDlgItem(d, IDC_OPTION_LIST), nullptr, TRUE);
            return TRUE;
        }
        case IDC_OPTEDIT_TYPED:
            // The reverse direction: text typed into the flags edit is matched back onto the
            // options' marks for page 0, and the list is repainted to show them.
            MarkOptions(vy::fieldtext(d, IDC_OPTION_FLAGS), TeskOptions, 0);
            InvalidateRect(GetDlgItem(d, IDC_OPTION_LIST), nullptr, TRUE);
            return TRUE;
        case IDC_TO_FILE: followcheck(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE); return TRUE;
        case IDC_FIND_FILE: BrowseOutputFile(d, IDC_OUTPUT_FILE, ALL_FILES); return TRUE;
        case IDC_OK:
            // The three fields go in TeskValues' order: flags text, to-file check, output file.
            // StoreTeskValues either stores them into the block or returns the refusal that
            // confirm shows.
            confirm(d, StoreTeskValues({vy::fieldtext(d, IDC_OPTION_FLAGS), vy::checked(d, IDC_TO_FILE),
                                        vy::fieldtext(d, IDC_OUTPUT_FILE)},
                                       *s->block));
            return TRUE;
        // Both the dialog's own Cancel and IDCANCEL (Escape or the close box) end with 0, leaving
        // the block untouched.
        case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ pirn

// The address edits: absolute start, bias, entry point, bytes per line.
constexpr int PIRN_ADDRESSES[] = {IDC_PIRN_ABSOLUTE_ADDRESS, IDC_PIRN_ADDRESS_BIAS, IDC_PIRN_ENTRY_POINT,
                                  IDC_PIRN_BYTES_PER_LINE};

void fillpirn(HWND d, const ToolBlock& block) {
    // The strings' order is the index that CB_SETCURSEL and CB_GETCURSEL use for v.style.
    // Reordering them changes which style a stored value selects; the same holds for the formats
    // below.
    for (const char* style : {" Standard Style", " NORAL Style", " PROMIC Style"})
        addstring(d, IDC_PIRN_STYLE, CB_ADDSTRING, style);
    for (const char* format : {" Motorola S Records", " Motorola S2 Records", " Intel Hex"})
        addstring(d, IDC_PIRN_FORMAT, CB_ADDSTRING, format);
    // Add, Remove, output edit, Find and header text all start disabled. Later notifications and
    // the rows set below enable them as their checks or selections allow.
    for (int id : {IDC_PIRN_ADD, IDC_REMOVE, IDC_FIND_FILE, IDC_OUTPUT_FILE, IDC_PIRN_HEADER_TEXT})
        enable(d, id, false);
    // A block without Pirn options leaves every field empty and only hides the style combo. show
    // returns void, so returning its call ends the fill.
    if (!options_of<PirnOptions>(block)) return show(d, IDC_PIRN_STYLE, false);
    PirnValues v = PirnDialogValues(block);
    SendDlgItemMessageA(d, IDC_PIRN_FORMAT, CB_SETCURSEL, static_cast<WPARAM>(v.format), 0);
    vy::setcheck(d, IDC_PIRN_NO_HEADER, v.noheader);
    vy::setcheck(d, IDC_PAGING, v.paginated);
    show(d, IDC_PIRN_STYLE, v.paginated);
    // The style is selected only for a paginated block. Otherwise the combo has no selection, so
    // pirnvalues reads CB_ERR (-1) into v.style.
    if (v.paginated) SendDlgItemMessageA(d, IDC_PIRN_STYLE, CB_SETCURSEL, static_cast<WPARAM>(v.style), 0);
    vy::setcheck(d, IDC_PIRN_INCREASING, v.increasing);
    // The pointers are matched to PIRN_ADDRESSES by position, so both arrays must keep the order
    // absolute start, bias, entry point, bytes per line. pirnvalues relies on the same order.
    const std::string* addresses[] = {&v.abs_addr, &v.bias, &v.entry, &v.max_bytes};
    for (int i = 0; i < 4; ++i) vy::setfield(d, PIRN_ADDRESSES[i], *addresses[i]);
    vy::setcheck(d, IDC_PIRN_HEADER, v.header);
    vy::setfield(d, IDC_PIRN_HEADER_TEXT, v.header_string);
    // The header text is editable only while the header check is on.
    enable(d, IDC_PIRN_HEADER_TEXT, v.header);
    showfilerow(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE, v.to_file, v.output_file);
    vy::setlistlines(d, IDC_SEGMENTS, v.segments);
}

// Reads every control back into a fresh PirnValues for StorePirnValues to check. An unselected
// format or style comes back as -1.
PirnValues pirnvalues(HWND d) {
    PirnValues v;
    v.format = currentindex(d, IDC_PIRN_FORMAT, CB_GETCURSEL);
    v.noheader = vy::checked(d, IDC_PIRN_NO_HEADER);
    v.paginated = vy::checked(d, IDC_PAGING);
    v.style = currentindex(d, IDC_PIRN_STYLE, CB_GETCURSEL);
    v.increasing = vy::checked(d, IDC_PIRN_INCREASING);
    std::string* addresses[] = {&v.abs_addr, &v.bias, &v.entry, &v.max_bytes};
    for (int i = 0; i < 4; ++i) *addresses[i] = vy::fieldtext(d, PIRN_ADDRESSES[i]);
    v.header = vy::checked(d, IDC_PIRN_HEADER);
    v.header_string = vy::fieldtext(d, IDC_PIRN_HEADER_TEXT);
    v.to_file = vy::checked(d, IDC_TO_FILE);
    v.output_file = vy::fieldtext(d, IDC_OUTPUT_FILE);
    v.segments = vy::listlines(d, IDC_SEGMENTS);
    return v;
}

INT_PTR CALLBACK PirnDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    // The comma expression fills the controls and then returns TRUE.
    if (message == WM_INITDIALOG) return fillpirn(d, *block), TRUE;
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wparam)) {
    // Toggling paging hides or shows the style combo. The selection it already has is kept.
    case IDC_PAGING: show(d, IDC_PIRN_STYLE, vy::checked(d, IDC_PAGING)); return TRUE;
    case IDC_PIRN_HEADER: enable(d, IDC_PIRN_HEADER_TEXT, vy::checked(d, IDC_PIRN_HEADER)); return TRUE;
    case IDC_TO_FILE: followcheck(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE); return TRUE;
    case IDC_FIND_FILE: BrowseOutputFile(d, IDC_OUTPUT_FILE, ALL_FILES); return TRUE;
    // Any change in the item edit enables Add. Nothing here disables Add again after an item has
    // been added.
    case IDC_ITEM: if (HIWORD(wparam) == EN_CHANGE) enable(d, IDC_PIRN_ADD, true); return TRUE;
    // Remove is enabled by a selection in the segments list and disabled after each removal, since
    // the selected entry is gone.
    case IDC_SEGMENTS: if (HIWORD(wparam) == LBN_SELCHANGE) enable(d, IDC_REMOVE, true); return TRUE;
    case IDC_REMOVE: removeselected(d, IDC_SEGMENTS); enable(d, IDC_REMOVE, false); return TRUE;
    case IDC_PIRN_ADD: additem(d, IDC_SEGMENTS, vy::fieldtext(d, IDC_ITEM)); return TRUE;
    case IDC_OK: confirm(d, StorePirnValues(pirnvalues(d), *block)); return TRUE;
    case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// ---------------------------------------------------------------- norvik

// The paging radios: paged, with mapping, in bank only.
constexpr int NORVIK_RADIOS[] = {IDC_NORVIK_PAGED_ADDRESS, IDC_NORVIK_PAGED_MAPPING, IDC_NORVIK_PAGED_BANK};

// Shows or hides all three paging radios together.
void shownorvikradios(HWND d, bool on) {
    for (int id : NORVIK_RADIOS) show(d, id, on);
}

INT_PTR CALLBACK NorvikDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    switch (message) {
    case WM_INITDIALOG: {
        // The radios start hidden, so a block without Norvik options leaves them hidden and the
        // fields empty.
        shownorvikradios(d, false);
        if (!options_of<NorvikOptions>(*block)) return TRUE;
        NorvikValues v = NorvikDialogValues(*block);
        vy::setcheck(d, IDC_NORVIK_ADD_LIBS, v.add_libs);
        vy::setcheck(d, IDC_VERBOSE, v.verbose);
        vy::setcheck(d, IDC_NORVIK_LOCAL_DIR, v.local_dir);
        // v.radio counts from 1 into NORVIK_RADIOS. For example, 2 checks
        // IDC_NORVIK_PAGED_MAPPING.
        vy::setcheck(d, NORVIK_RADIOS[v.radio - 1], true);
        vy::setcheck(d, IDC_PAGING, v.paging);
        // The radios are visible only while paging is on, but their check is set either way so it
        // survives toggling paging.
        shownorvikradios(d, v.paging);
        vy::setfield(d, IDC_NORVIK_LS_SUFFIX, v.ls_suffix);
        vy::setfield(d, IDC_NORVIK_LA_SUFFIX, v.la_suffix);
        vy::setfield(d, IDC_NORVIK_DIRECTORY, v.ls_dir);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PAGING: shownorvikradios(d, vy::checked(d, IDC_PAGING)); return TRUE;
        case IDC_NORVIK_BROWSE: {
            std::string directory;
            // The directory field changes only when the path editor reports success. A cancelled
            // editor leaves the typed text.
            if (NorvikPathEditor(d, directory)) vy::setfield(d, IDC_NORVIK_DIRECTORY, directory);
            return TRUE;
        }
        case IDC_OK: {
            NorvikValues v;
            v.add_libs = vy::checked(d, IDC_NORVIK_ADD_LIBS);
            v.verbose = vy::checked(d, IDC_VERBOSE);
            v.local_dir = vy::checked(d, IDC_NORVIK_LOCAL_DIR);
            v.paging = vy::checked(d, IDC_PAGING);
            // Each checked radio overwrites v.radio, so the last checked of the three wins. With
            // none checked, v.radio keeps NorvikValues' own initial value.
            for (int i = 0; i < 3; ++i)
                if (vy::checked(d, NORVIK_RADIOS[i])) v.radio = i + 1;
            v.ls_suffix = vy::fieldtext(d, IDC_NORVIK_LS_SUFFIX);
            v.la_suffix = vy::fieldtext(d, IDC_NORVIK_LA_SUFFIX);
            v.ls_dir = vy::fieldtext(d, IDC_NORVIK_DIRECTORY);
            // Unlike most dialogs here, the values are stored without a refusal to show, and OK
            // always ends with 1.
            StoreNorvikValues(v, *block);
            EndDialog(d, 1);
            return TRUE;
        }
        case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// ----------------------------------------------------------------- dremo


void filldremo(HWND d, const ToolBlock& block) {
    // The add buttons and Remove wait for a choice, a typed item or a list selection.
    for (int id : {IDC_DREMO_ADD_FILE, IDC_DREMO_ADD_FUNCTION, IDC_REMOVE}) enable(d, id, false);
    // The file choice is filled with each project file's name. Without a project it stays empty.
    if (const ProjectRecord* p = current_project())
        for (const ProjectFile& f : p->Files) addstring(d, IDC_DREMO_CHOICE, CB_ADDSTRING, f.FileName);
    // The file choice stays hidden until "Show Files" is checked; the typed item edit shows
    // meanwhile.
    show(d, IDC_DREMO_CHOICE, false);
    DremoValues v = DremoDialogValues(block);
    showfilerow(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE, v.to_file, v.output_file);
    vy::setlistlines(d, IDC_DREMO_FILES, v.files);
    vy::setlistlines(d, IDC_DREMO_FUNCTIONS, v.functions);
}

// Switches the item source between the file combo (checked) and the typed item edit (unchecked),
// and changes the label to match. Add Function is disabled on each switch.
void showfilelist(HWND d) {
    bool list = vy::checked(d, IDC_DREMO_SHOW_FILES);
    enable(d, IDC_DREMO_ADD_FILE, list);
    enable(d, IDC_DREMO_ADD_FUNCTION, false);
    vy::setfield(d, IDC_DREMO_LABEL, list ? "File List" : "Item name");
    show(d, IDC_ITEM, !list);
    show(d, IDC_DREMO_CHOICE, list);
}

INT_PTR CALLBACK DremoDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    if (message == WM_INITDIALOG) return filldremo(d, *block), TRUE;
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wparam), code = HIWORD(wparam);
    switch (id) {
    case IDC_DREMO_SHOW_FILES: showfilelist(d); return TRUE;
    case IDC_DREMO_CHOICE:
        // Choosing a file allows Add File only, because a file name is not added as a function.
        if (code == CBN_SELCHANGE) enable(d, IDC_DREMO_ADD_FILE, true), enable(d, IDC_DREMO_ADD_FUNCTION, false);
        return TRUE;
    case IDC_ITEM:
        // A typed item may go to either list, so both add buttons are enabled.
        if (code == EN_CHANGE) enable(d, IDC_DREMO_ADD_FILE, true), enable(d, IDC_DREMO_ADD_FUNCTION, true);
        return TRUE;
    // A selection in either list enables the one Remove button.
    case IDC_DREMO_FILES: case IDC_DREMO_FUNCTIONS: if (code == LBN_SELCHANGE) enable(d, IDC_REMOVE, true); return TRUE;
    case IDC_REMOVE:
        // Remove acts on both lists: each loses its own selected entry, so an entry selected in
        // each list means two removals.
        removeselected(d, IDC_DREMO_FILES);
        removeselected(d, IDC_DREMO_FUNCTIONS);
        enable(d, IDC_REMOVE, false);
        return TRUE;
    case IDC_DREMO_ADD_FILE: case IDC_DREMO_ADD_FUNCTION: {
        // In file mode the item is the chosen combo text, else the typed text. Which button was
        // pressed decides the list it goes to.
        std::string item =
            vy::checked(d, IDC_DREMO_SHOW_FILES) ? vy::selectedcombo(d, IDC_DREMO_CHOICE) : vy::fieldtext(d, IDC_ITEM);
        additem(d, id == IDC_DREMO_ADD_FILE ? IDC_DREMO_FILES : IDC_DREMO_FUNCTIONS, item);
        return TRUE;
    }
    case IDC_TO_FILE: followcheck(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE); return TRUE;
    case IDC_FIND_FILE: BrowseOutputFile(d, IDC_OUTPUT_FILE, ALL_FILES); return TRUE;
    case IDC_OK:
        // Fields in DremoValues' order: to-file, output file, files list, functions list.
        confirm(d, StoreDremoValues({vy::checked(d, IDC_TO_FILE), vy::fieldtext(d, IDC_OUTPUT_FILE),
                                     vy::listlines(d, IDC_DREMO_FILES), vy::listlines(d, IDC_DREMO_FUNCTIONS)},
                                    *block));
        return TRUE;
    case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// ----------------------------------------------------------------- tovan


void showtovanradios(HWND d, bool on) {
    // The physical and logical radios are shown only while paging is checked.
    show(d, IDC_TOVAN_PHYSICAL, on);
    show(d, IDC_TOVAN_LOGICAL, on);
}

INT_PTR CALLBACK TovanDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    switch (message) {
    case WM_INITDIALOG: {
        TovanValues v = TovanDialogValues(*block);
        showfilerow(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE, v.to_file, v.output_file);
        vy::setcheck(d, IDC_VERBOSE, v.verbose);
        vy::setcheck(d, IDC_PAGING, v.paging);
        // v.radio 2 checks logical; any other value checks physical.
        vy::setcheck(d, v.radio == 2 ? IDC_TOVAN_LOGICAL : IDC_TOVAN_PHYSICAL, true);
        showtovanradios(d, v.paging);
        vy::setcheck(d, IDC_TOVAN_REVERSE, v.reverse);
        vy::setcheck(d, IDC_TOVAN_V4, v.v4);
        vy::setcheck(d, IDC_TOVAN_OLD_FORMAT, v.old_format);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PAGING: showtovanradios(d, vy::checked(d, IDC_PAGING)); return TRUE;
        case IDC_TO_FILE: followcheck(d, IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_FIND_FILE); return TRUE;
        case IDC_FIND_FILE: BrowseOutputFile(d, IDC_OUTPUT_FILE, ALL_FILES); return TRUE;
        case IDC_OK: {
            TovanValues v;
            v.to_file = vy::checked(d, IDC_TO_FILE);
            v.output_file = vy::fieldtext(d, IDC_OUTPUT_FILE);
            v.verbose = vy::checked(d, IDC_VERBOSE);
            v.paging = vy::checked(d, IDC_PAGING);
            // Logical gives 2, physical 1, and neither 0. The radios are read even while hidden.
            v.radio = vy::checked(d, IDC_TOVAN_LOGICAL) ? 2 : vy::checked(d, IDC_TOVAN_PHYSICAL) ? 1 : 0;
            v.reverse = vy::checked(d, IDC_TOVAN_REVERSE);
            v.v4 = vy::checked(d, IDC_TOVAN_V4);
            v.old_format = vy::checked(d, IDC_TOVAN_OLD_FORMAT);
            confirm(d, StoreTovanValues(v, *block));
            return TRUE;
        }
        case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// -------------------------------------------------------------- debugger


INT_PTR CALLBACK DebugDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    // The int handed to EditDebugOptions, which chooses the debugger (0 or 1) whose options are
    // edited.
    auto* which = dialogstate<int>(d, message, lparam);
    // The project is fetched again on every message. With none, the field stays empty and OK still
    // ends with 1 without storing.
    ProjectRecord* p = current_project();
    switch (message) {
    case WM_INITDIALOG:
        // Caps typed debugger flags at 1021 characters.
        limit(d, IDC_OPTION_FLAGS, 1021);
        if (p) vy::setfield(d, IDC_OPTION_FLAGS, DebugDialogValue(*p, *which));
        return TRUE;
    case WM_COMMAND:
        // Only the Cancel button ends it without storing; Escape does not.
        if (LOWORD(wparam) == IDC_CANCEL) return EndDialog(d, 0), TRUE;
        if (LOWORD(wparam) != IDC_OK) return FALSE;
        if (p) StoreDebugValue(vy::fieldtext(d, IDC_OPTION_FLAGS), *p, *which);
        EndDialog(d, 1);
        return TRUE;
    default: return FALSE;
    }
}

// --------------------------------------------------------------- defines


struct DefinesDialog {
    ProjectRecord* project;
    ProjectFile* file;
};

INT_PTR CALLBACK DefinesDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* s = dialogstate<DefinesDialog>(d, message, lparam);
    if (message == WM_INITDIALOG) {
        // A dialog opened for a file shows that file's defines; without a file it shows the
        // project's.
        vy::setlistlines(d, IDC_DEFINE_LIST, s->file ? s->file->Defines : s->project->Defines);
        enable(d, IDC_DEFINE_ADD, false);
        enable(d, IDC_DEFINE_REMOVE, false);
        // The project button exists only in a file's dialog, where it brings in the project's
        // defines.
        show(d, IDC_DEFINE_PROJECT, s->file != nullptr);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wparam)) {
    case IDC_ITEM: if (HIWORD(wparam) == EN_CHANGE) enable(d, IDC_DEFINE_ADD, true); return TRUE;
    case IDC_DEFINE_LIST: if (HIWORD(wparam) == LBN_SELCHANGE) enable(d, IDC_DEFINE_REMOVE, true); return TRUE;
    case IDC_DEFINE_REMOVE: removeselected(d, IDC_DEFINE_LIST); enable(d, IDC_DEFINE_REMOVE, false); return TRUE;
    case IDC_DEFINE_ADD: additem(d, IDC_DEFINE_LIST, vy::fieldtext(d, IDC_ITEM)); return TRUE;
    case IDC_DEFINE_PROJECT: {
        // The list's current entries are handed to AddProjectDefines, which may add the project's
        // defines and returns one refusal per entry it turns away. Each refusal is shown, and the
        // list is rewritten from the result.
        std::vector<std::string> lines = vy::listlines(d, IDC_DEFINE_LIST);
        for (const std::string& refusal : AddProjectDefines(lines, *s->project)) ShowError(refusal);
        vy::setlistlines(d, IDC_DEFINE_LIST, lines);
        return TRUE;
    }
    case IDC_OK:
        // The current time goes along as a 32-bit count of seconds with the list, the project and
        // the file (null for the project's own list).
        StoreDefines(vy::listlines(d, IDC_DEFINE_LIST), *s->project, s->file,
                     static_cast<std::uint32_t>(std::time(nullptr)));
        EndDialog(d, 1);
        return TRUE;
    case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ link

// The four file rows: check box, edit, Find, and Find's filter.
struct LinkFileRow {
    // Control IDs of one output row and the filter its Find button opens with.
    int check, edit, find;
    const char* filter;
};
// The order of the rows (output, command, map, errors) matches the pairs in filllink and
// linkvalues by position. Each filter ends with the double null the common dialog needs.
constexpr LinkFileRow LINK_FILES[] = {
    {IDC_TO_FILE, IDC_OUTPUT_FILE, IDC_LINK_FIND_OUTPUT, "Exec Files(*.h11)\0*.h11\0All Files(*.*)\0*.*\0"},
    {IDC_LINK_COMMAND, IDC_LINK_COMMAND_FILE, IDC_LINK_FIND_COMMAND, "Link Files(*.lkf)\0*.lkf\0All Files(*.*)\0*.*\0"},
    {IDC_LINK_MAP, IDC_LINK_MAP_FILE, IDC_LINK_FIND_MAP, "Map Files(*.map)\0*.map\0All Files(*.*)\0*.*\0"},
    {IDC_LINK_ERRORS, IDC_LINK_ERRORS_FILE, IDC_LINK_FIND_ERRORS, "Error Files(*.err)\0*.err\0All Files(*.*)\0*.*\0"},
};

void filllink(HWND d, const ProjectRecord& p) {
    LinkValues v = LinkDialogValues(p);
    // Each pair is a row's on flag and its file name, in LINK_FILES order.
    const std::pair<bool, const std::string*> files[] = {
        {v.to_file, &v.output_file}, {v.command, &v.command_file}, {v.map, &v.map_file}, {v.errors, &v.error_file}};
    for (int i = 0; i < 4; ++i)
        showfilerow(d, LINK_FILES[i].check, LINK_FILES[i].edit, LINK_FILES[i].find, files[i].first, *files[i].second);
    vy::setfield(d, IDC_LINK_LIBS_TEXT, v.lib_path);
    vy::setcheck(d, IDC_VERBOSE, v.verbose);
    vy::setcheck(d, IDC_LINK_SYMBOLS_ONLY, v.symbols_only);
    vy::setcheck(d, IDC_LINK_PHYSICAL, v.physical);
    // Bank on or off checks the matching radio, and the bank size is editable only while banking
    // is on.
    vy::setcheck(d, v.bank ? IDC_BANK_ON : IDC_BANK_OFF, true);
    vy::setfield(d, IDC_BANK_SIZE, v.bank_size);
    enable(d, IDC_BANK_SIZE, v.bank);
}

LinkValues linkvalues(HWND d) {
    LinkValues v;
    std::pair<bool*, std::string*> files[] = {
        {&v.to_file, &v.output_file}, {&v.command, &v.command_file}, {&v.map, &v.map_file}, {&v.errors, &v.error_file}};
    for (int i = 0; i < 4; ++i) {
        *files[i].first = vy::checked(d, LINK_FILES[i].check);
        *files[i].second = vy::fieldtext(d, LINK_FILES[i].edit);
    }
    v.verbose = vy::checked(d, IDC_VERBOSE);
    v.symbols_only = vy::checked(d, IDC_LINK_SYMBOLS_ONLY);
    v.physical = vy::checked(d, IDC_LINK_PHYSICAL);
    v.bank = vy::checked(d, IDC_BANK_ON);
    v.bank_size = vy::fieldtext(d, IDC_BANK_SIZE);
    return v;
}

// "&Libs Path": the path-list editor on the project's library directories;
// its result is the project's at once, whatever the dialog ends with.
void editlibrarypath(HWND d, ProjectRecord& p) {
    // The project's library path is edited through a copy. A cancelled editor, or one that returns
    // the same text, leaves the project unmarked.
    std::string& libpath = linksettings(p).LibPath;
    std::string list = libpath;
    if (!IncludePathEditor(d, "Libraries Path Editor", list) || list == libpath) return;
    libpath = list;
    vy::setfield(d, IDC_LINK_LIBS_TEXT, libpath);
    // The new path is already the project's, so the project is marked modified at once, even if
    // the link dialog is later cancelled.
    MarkProjectModified();
}

INT_PTR CALLBACK LinkDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* p = dialogstate<ProjectRecord>(d, message, lparam);
    if (message == WM_INITDIALOG) return filllink(d, *p), TRUE;
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wparam);
    // Every row's check and Find are matched before the switch, so one loop serves all four rows
    // with their own edits and filters.
    for (const LinkFileRow& row : LINK_FILES) {
        if (id == row.check) return followcheck(d, row.check, row.edit, row.find), TRUE;
        if (id == row.find) return BrowseOutputFile(d, row.edit, row.filter), TRUE;
    }
    switch (id) {
    case IDC_BANK_ON: case IDC_BANK_OFF: enable(d, IDC_BANK_SIZE, id == IDC_BANK_ON); return TRUE;
    case IDC_LINK_LIBS: editlibrarypath(d, *p); return TRUE;
    case IDC_OK: {
        bool execchanged = false;
        // StoreLinkValues reports in execchanged whether the output file changed. Only a stored
        // change renames the exec node in the project tree.
        std::string refusal = StoreLinkValues(linkvalues(d), *p, execchanged);
        if (refusal.empty() && execchanged) SetNodeTextByKind(ProjectTree, NodeExec, p->ExecName);
        if (refusal.empty()) RedrawButton(IDM_LINK);  // the command file enables Link
        confirm(d, refusal);
        return TRUE;
    }
    case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// --------------------------------------------------------------- builder

// The user utilities' check boxes and command edits.
constexpr int BUILDER_USER1 = IDC_BUILDER_USER1, BUILDER_USER1_CMD = IDC_BUILDER_USER1_CMD,
              BUILDER_USER2 = IDC_BUILDER_USER2, BUILDER_USER2_CMD = IDC_BUILDER_USER2_CMD;

// opening is true while fillbuilder sets the command edits. Those settings raise EN_CHANGE, which
// must not mark the project modified.
struct BuilderDialogState {
    ProjectRecord* project;
    bool opening = true;
};

void fillbuilder(HWND d, const ProjectRecord& p) {
    BuilderValues v = BuilderDialogValues(p);
    const std::pair<int, bool> checks[] = {{IDC_BUILDER_TESK, v.tesk},     {IDC_BUILDER_PIRN, v.pirn},
                                           {IDC_BUILDER_DREMO, v.dremo},   {IDC_BUILDER_NORVIK, v.norvik},
                                           {IDC_BUILDER_TOVAN, v.tovan},   {BUILDER_USER1, v.user1},
                                           {BUILDER_USER2, v.user2}};
    for (auto [id, on] : checks) vy::setcheck(d, id, on);
    for (int id : {BUILDER_USER1_CMD, BUILDER_USER2_CMD}) limit(d, id, 2046);
    vy::setfield(d, BUILDER_USER1_CMD, v.user1_cmd);
    vy::setfield(d, BUILDER_USER2_CMD, v.user2_cmd);
    enable(d, BUILDER_USER1_CMD, v.user1);
    enable(d, BUILDER_USER2_CMD, v.user2);
}

BuilderValues buildervalues(HWND d) {
    BuilderValues v;
    v.tesk = vy::checked(d, IDC_BUILDER_TESK);
    v.pirn = vy::checked(d, IDC_BUILDER_PIRN);
    v.dremo = vy::checked(d, IDC_BUILDER_DREMO);
    v.norvik = vy::checked(d, IDC_BUILDER_NORVIK);
    v.tovan = vy::checked(d, IDC_BUILDER_TOVAN);
    v.user1 = vy::checked(d, BUILDER_USER1);
    v.user2 = vy::checked(d, BUILDER_USER2);
    v.user1_cmd = vy::fieldtext(d, BUILDER_USER1_CMD);
    v.user2_cmd = vy::fieldtext(d, BUILDER_USER2_CMD);
    return v;
}

INT_PTR CALLBACK BuilderDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* s = dialogstate<BuilderDialogState>(d, message, lparam);
    if (message == WM_INITDIALOG) {
        fillbuilder(d, *s->project);
        // From here on, any change to a command edit counts as the user's.
        s->opening = false;
        return TRUE;
    }
    // The state is null for messages that come before WM_INITDIALOG, so those are left to the
    // default handling.
    if (message != WM_COMMAND || !s) return FALSE;
    ProjectRecord& p = *s->project;
    switch (LOWORD(wparam)) {
    case BUILDER_USER1: enable(d, BUILDER_USER1_CMD, vy::checked(d, BUILDER_USER1)); return TRUE;
    case BUILDER_USER2: enable(d, BUILDER_USER2_CMD, vy::checked(d, BUILDER_USER2)); return TRUE;
    case BUILDER_USER1_CMD: case BUILDER_USER2_CMD:
        // A typed change marks the project modified at once, whether or not the dialog is later
        // confirmed.
        if (HIWORD(wparam) == EN_CHANGE && !s->opening) MarkProjectModified();
        return TRUE;
    // Each tool button opens that tool's own dialog on the project's builder block. Its OK stores
    // there directly, and Cancel in the builder does not undo it.
    case IDC_BUILDER_TESK_OPTIONS: EditTeskOptions(d, p.BuilderTesk); return TRUE;
    case IDC_BUILDER_PIRN_OPTIONS: EditPirnOptions(d, p.BuilderPirn); return TRUE;
    case IDC_BUILDER_DREMO_OPTIONS: EditDremoOptions(d, p.BuilderDremo); return TRUE;
    case IDC_BUILDER_NORVIK_OPTIONS: EditNorvikOptions(d, p.BuilderNorvik); return TRUE;
    case IDC_BUILDER_TOVAN_OPTIONS: EditTovanOptions(d, p.BuilderTovan); return TRUE;
    // StoreBuilderValues checks and stores the checks and commands; a refusal keeps the dialog
    // open.
    case IDC_OK: confirm(d, StoreBuilderValues(buildervalues(d), p)); return TRUE;
    case IDC_CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

int EditTeskOptions(HWND owner, ToolBlock& block) {
    // The state lives on this frame, which outlasts the modal dialog that points at it.
    TeskDialog state{&block};
    // The last argument of rundialog (7 here, 8 to 13 for the others) is the help context held
    // while the dialog runs.
    return rundialog("TESKEDIT", owner, TeskDlgProc, &state, 7);
}

// The block itself is the dialog state, found again through DWLP_USER.
int EditDremoOptions(HWND owner, ToolBlock& block) { return rundialog("DREMOEDIT", owner, DremoDlgProc, &block, 8); }
int EditPirnOptions(HWND owner, ToolBlock& block) { return rundialog("PIRNEDIT", owner, PirnDlgProc, &block, 9); }
int EditNorvikOptions(HWND owner, ToolBlock& block) { return rundialog("NORVIKEDIT", owner, NorvikDlgProc, &block, 10); }
int EditTovanOptions(HWND owner, ToolBlock& block) { return rundialog("TOVANEDIT", owner, TovanDlgProc, &block, 11); }

int EditDebugOptions(HWND owner, int which) {
    // which is passed by value, and its address stays valid because rundialog returns only after
    // the dialog has ended.
    return rundialog("DBGEDIT", owner, DebugDlgProc, &which, vy::sharedhost.helpcontext);
}

int EditDefines(ProjectFile* file) {
    ProjectRecord* p = current_project();
    // Without a project there is nothing to edit, and 0 is returned as for a cancelled dialog.
    if (!p) return 0;
    DefinesDialog state{p, file};
    return rundialog("DEFINEEDIT", hwndFrame, DefinesDlgProc, &state, 12);
}

int EditLinkSettings() {
    ProjectRecord* p = current_project();
    // The project record is the link dialog's state; without a project 0 is returned.
    return p ? rundialog("LINKEDIT", hwndFrame, LinkDlgProc, p, 8) : 0;
}

int BuilderDialog() {
    ProjectRecord* p = current_project();
    if (!p) return 0;
    BuilderDialogState state{p};
    return rundialog("BUILDER", hwndFrame, BuilderDlgProc, &state, 13);
}

void BrowseOutputFile(HWND dialog, int edit, const char* filter) {
    // The chosen path, at most 510 bytes with its terminator. It starts empty, so the dialog opens
    // with no proposed name.
    char name[510] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = "Output To";
    // OFN_NOCHANGEDIR puts the process's working directory back after browsing, and
    // OFN_HIDEREADONLY hides the read-only check.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // The edit changes only when the user confirms a name; Cancel leaves the typed text.
    if (GetSaveFileNameA(&ofn)) vy::setfield(dialog, edit, name);
}

// Opens the settings dialog for a tree node kind. Both a tool's node and its options node open the
// same dialog.
bool EditToolSettings(int kind) {
    ProjectRecord* p = current_project();
    if (!p) return false;
    switch (kind) {
    // true means the kind was handled, whatever the dialog ended with. false comes only without a
    // project or for a kind not listed.
    case NodeLinker: case NodeLinkerOptions: EditLinkSettings(); return true;
    case NodeBuilder: case NodeBuilderOptions: BuilderDialog(); return true;
    case NodeTesk: case NodeTeskOptions: EditTeskOptions(hwndFrame, p->Tesk); return true;
    case NodeDremo: case NodeDremoOptions: EditDremoOptions(hwndFrame, p->Dremo); return true;
    case NodePirn: case NodePirnOptions: EditPirnOptions(hwndFrame, p->Pirn); return true;
    case NodeNorvik: case NodeNorvikOptions: EditNorvikOptions(hwndFrame, p->Norvik); return true;
    case NodeTovan: case NodeTovanOptions: EditTovanOptions(hwndFrame, p->Tovan); return true;
    // The two debugger option nodes open one dialog, told apart by 0 or 1.
    case NodeDebuggerOptions: EditDebugOptions(hwndFrame, 0); return true;
    case NodeDebugger1Options: EditDebugOptions(hwndFrame, 1); return true;
    default: return false;
    }
}

}  // namespace vesk
