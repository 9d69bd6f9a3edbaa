// The link-command-file editor: "LNKWIN", a document window with its
// pop-up of ready-made lines, dropped files, the segment and symbol
// dialogs, and the saves that make the file the project's link file.
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <cstring>

#include "ide/frame/document_files.h"
#include "ide/frame/document_window.h"
#include "ide/frame/link_file.h"
#include "ide/frame/link_lines.h"
#include "ide/frame/link_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/tool_definitions.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

namespace {

// Set once by LoadLinkFileMenu; while it is null, a right click shows nothing.
HMENU linkmenu;  // the first popup of "LKFRIGHT"
constexpr char LINKFILTERTEXT[] = "Link Files(*.lkf)\0*.lkf\0";
// The (pointer, size) constructor keeps the embedded NULs and the literal's own final NUL, so the
// filter ends in the double NUL that common-dialog filters need. A plain char* constructor would
// stop at the first NUL.
const std::string LINKFILTER(LINKFILTERTEXT, sizeof LINKFILTERTEXT);

// A text typed into the window as characters.
void typetext(HWND window, const std::string& text) {
    // Each byte is sent as WM_CHAR with a repeat count of 1, so the text goes through the window's
    // ordinary key handling. The unsigned cast keeps bytes above 127 from becoming negative,
    // sign-extended codes.
    for (char c : text) SendMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// Each line typed, then a carriage return.
void typelines(HWND window, const std::vector<std::string>& lines) {
    // A carriage return is what the Enter key sends, and it ends each line.
    for (const std::string& line : lines) typetext(window, line + "\r");
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The list is emptied first, so refilling it after each toggle never duplicates entries;
// selectfirst puts the first word in the edit part.
void fillcombo(HWND dialog, int id, const std::vector<std::string>& words, bool selectfirst) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& w : words) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    if (selectfirst && !words.empty()) SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// A refusal: the beep and the error box; the dialog stays.
bool refused(const std::string& message) {
    // An empty message is no refusal, and callers close the dialog only in that case.
    if (message.empty()) return false;
    ErrorBeep();
    ShowError(message);
    return true;
}

// Every control is read afresh, so each command works on the dialog as it stands after the click.
SegmentForm segmentform(HWND dialog) {
    SegmentForm f;
    f.input = DialogItemText(dialog, IDC_SEGMENTS);
    f.name = DialogItemText(dialog, IDC_SEG_NAME);
    f.space = DialogItemText(dialog, IDC_SEG_SPACE);
    f.physical = DialogItemText(dialog, IDC_SEG_PHYSICAL);
    f.logical = DialogItemText(dialog, IDC_SEG_LOGICAL);
    f.maxsize = DialogItemText(dialog, IDC_SEG_MAXSIZE);
    f.after = checked(dialog, IDC_SEG_AFTER);
    f.aftername = DialogItemText(dialog, IDC_SEG_AFTER_NAME);
    f.symbolsonly = checked(dialog, IDC_SEG_SYMBOLS_ONLY);
    f.nooverlay = checked(dialog, IDC_SEG_NO_OVERLAY);
    f.bankon = checked(dialog, IDC_BANK_ON);
    f.banksize = DialogItemText(dialog, IDC_BANK_SIZE);
    f.banknumber = DialogItemText(dialog, IDC_SEG_BANK_NUMBER);
    f.initialize = checked(dialog, IDC_SEG_INITIALIZE);
    f.noinitialize = checked(dialog, IDC_SEG_NO_INITIALIZE);
    f.hostinit = checked(dialog, IDC_SEG_HOST_INIT);
    f.shared = checked(dialog, IDC_SEG_SHARED);
    return f;
}

// Applies the enable rule to the five dependent controls and writes the three exclusive boxes
// back; this is how segment_box_checked's clearing reaches the screen.
void segmentcontrols(HWND dialog, const SegmentForm& f) {
    for (int id : {IDC_BANK_SIZE, IDC_SEG_BANK_NUMBER, IDC_SEG_AFTER_NAME, IDC_SEG_PHYSICAL, IDC_SEG_LOGICAL})
        EnableWindow(GetDlgItem(dialog, id), segment_control_enabled(f, id));
    CheckDlgButton(dialog, IDC_SEG_INITIALIZE, f.initialize ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SEG_NO_INITIALIZE, f.noinitialize ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SEG_SHARED, f.shared ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK SegmentDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DocWindow* d = DialogDocument(dialog, message, lparam);
    switch (message) {
    case WM_INITDIALOG:
        // Bank starts Off before the form is first read, so the bank number starts enabled and the
        // bank size disabled.
        CheckRadioButton(dialog, IDC_BANK_ON, IDC_BANK_OFF, IDC_BANK_OFF);
        fillcombo(dialog, IDC_SEGMENTS, input_segments(d->doc), false);
        fillcombo(dialog, IDC_SEG_SPACE, segment_spaces(d->doc), false);
        segmentcontrols(dialog, segmentform(dialog));
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        SegmentForm f = segmentform(dialog);
        // The after-segment list is refilled from the document's current "-n" names each time the
        // box becomes checked, with the first name selected.
        if (id == IDC_SEG_AFTER && f.after) fillcombo(dialog, IDC_SEG_AFTER_NAME, segment_names(d->doc), true);
        if (id == IDC_SEG_INITIALIZE || id == IDC_SEG_SHARED || id == IDC_SEG_NO_INITIALIZE) segment_box_checked(f, id);
        if (id == IDC_BANK_ON || id == IDC_BANK_OFF || id == IDC_SEG_AFTER || id == IDC_SEG_INITIALIZE ||
            id == IDC_SEG_SHARED || id == IDC_SEG_NO_INITIALIZE)
            segmentcontrols(dialog, f);
        // On a failed check the dialog stays open. On success it ends first and then types its
        // single line into the document window.
        if (id == IDOK && !refused(check_segment(f))) {
            EndDialog(dialog, 1);
            typelines(d->window, {segment_line(f)});
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// Maps each radio button to its symbol type; checkedtype takes the first checked one and falls
// back to Absolute.
constexpr struct {
    int control;
    SymbolType type;
} symboltypes[] = {{IDC_SYM_ABSOLUTE, SymbolType::Absolute},
                   {IDC_SYM_SYMBOL, SymbolType::Symbol},
                   {IDC_SYM_SEGMENT_START, SymbolType::SegmentStart},
                   {IDC_SYM_SEGMENT_SIZE, SymbolType::SegmentSize},
                   {IDC_SYM_SEGMENT_END, SymbolType::SegmentEnd}};

SymbolType checkedtype(HWND dialog) {
    for (auto t : symboltypes)
        if (checked(dialog, t.control)) return t.type;
    return SymbolType::Absolute;
}

void symbolchoices(HWND dialog, const DocModel& doc) {
    SymbolChoices choices = symbol_choices(checkedtype(dialog));
    // Absolute enables only the value edit. The other types enable only the combo, which is
    // refilled from the document on each radio click with its first entry selected.
    EnableWindow(GetDlgItem(dialog, IDC_ITEM), choices == SymbolChoices::None);
    EnableWindow(GetDlgItem(dialog, IDC_SYM_DEFINITION), choices != SymbolChoices::None);
    if (choices == SymbolChoices::Symbols) fillcombo(dialog, IDC_SYM_DEFINITION, defined_symbols(doc), true);
    if (choices == SymbolChoices::SegmentNames) fillcombo(dialog, IDC_SYM_DEFINITION, segment_names(doc), true);
}

INT_PTR CALLBACK SymbolDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DocWindow* d = DialogDocument(dialog, message, lparam);
    switch (message) {
    case WM_INITDIALOG:
        // CheckRadioButton checks Absolute and clears every id between the first and the last, so
        // the five radio ids must be contiguous in that range.
        CheckRadioButton(dialog, IDC_SYM_ABSOLUTE, IDC_SYM_SEGMENT_END, IDC_SYM_ABSOLUTE);
        symbolchoices(dialog, d->doc);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
        } else if (id == IDOK) {
            // The aggregate order is type, symbol, value, definition, matching SymbolForm's field
            // order.
            SymbolForm f{checkedtype(dialog), DialogItemText(dialog, IDC_SYM_NAME), DialogItemText(dialog, IDC_ITEM),
                         DialogItemText(dialog, IDC_SYM_DEFINITION)};
            if (!refused(check_symbol(f))) {
                EndDialog(dialog, 1);
                typelines(d->window, {symbol_line(f)});
            }
        } else if (id == IDC_SYM_ABSOLUTE || id == IDC_SYM_SYMBOL || id == IDC_SYM_SEGMENT_START ||
                   id == IDC_SYM_SEGMENT_SIZE || id == IDC_SYM_SEGMENT_END) {
            symbolchoices(dialog, d->doc);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// "Add File": the chosen object files, each in double quotes.
void insertobjectfiles(HWND window) {
    // The dialog's result is split into one folder and the chosen names; each name gives a quoted,
    // lower-case line.
    ChosenNames chosen = SplitChosenFiles(ChooseFiles(window, "o Files(*.o)\0*.o\0All Files(*.*)\0*.*\0", "Add File"));
    std::vector<std::string> lines;
    for (const std::string& name : chosen.names) lines.push_back(object_file_line(chosen.directory, name));
    typelines(window, lines);
}

std::vector<std::string> projectfilenames() {
    std::vector<std::string> names;
    // Only a real project supplies its files; otherwise the list is empty.
    if (ProjectRecord* p = real_project())
        for (const ProjectFile& f : p->Files) names.push_back(f.FileName);
    return names;
}

void droppedfiles(HWND window, HDROP drop) {
    std::vector<std::string> lines;
    // DragFinish releases the drop handle, so every name is taken out before it is called.
    for (const std::string& path : DroppedNames(drop)) lines.push_back(dropped_file_line(path));
    DragFinish(drop);
    typelines(window, lines);
}

void showsave(DocWindow& d, const LinkSave& save) {
    if (save.beep) ErrorBeep();
    if (!save.error.empty()) {
        ShowError(save.error);
    } else {
        // On success the title is cleared and set again, since Save As may have renamed the
        // document; on failure only the error box shows.
        d.title.clear();
        SetDocumentTitle(d, false);
    }
    RedrawButton(IDM_LINK);  // a project with a link file can link
}

// The selected items of a list box, in list order.
std::vector<std::string> selecteditems(HWND list) {
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        // LB_GETSEL gives a positive value for a selected item and LB_ERR (-1) on failure, so both
        // unselected items and errors are skipped.
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
        // One extra byte holds the NUL that LB_GETTEXT writes; the string is then cut to the
        // length it returns.
        std::string text(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
        text.resize(static_cast<std::size_t>(
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()))));
        items.push_back(text);
    }
    return items;
}

INT_PTR CALLBACK FileSelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        // The target window arrives as the dialog parameter and is kept in DWLP_USER for the OK
        // handler.
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        for (const std::string& name : projectfilenames()) {
            // The list shows object names, so "main.c" appears as "main.o", and these are what get
            // inserted.
            std::string object = link_object_name(name);
            SendDlgItemMessageA(dialog, IDC_FILES_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(object.c_str()));
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            std::vector<std::string> lines;
            for (const std::string& item : selecteditems(GetDlgItem(dialog, IDC_FILES_LIST)))
                lines.push_back("\"" + item + "\"");
            // The dialog ends before the typing starts, and the target is read back from
            // DWLP_USER; the selected names go in quoted, in list order, one per line.
            EndDialog(dialog, 1);
            typelines(reinterpret_cast<HWND>(GetWindowLongPtrA(dialog, DWLP_USER)), lines);
        } else if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    default: return FALSE;
    }
}

void filllibraries(HWND dialog, std::size_t model) {
    HWND list = GetDlgItem(dialog, IDC_LIBS_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // An out-of-range model leaves the list empty; CB_GETCURSEL's CB_ERR (-1) becomes a huge
    // size_t and is caught here.
    if (model >= LibModels.size()) return;
    for (const std::string& l : LibModels[model].libraries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l.c_str()));
}

INT_PTR CALLBACK LibSelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        // Model 0's libraries show first, matching the combo's initial selection.
        filllibraries(dialog, 0);
        // The models combo is filled only when the dialog template has that control.
        if (HWND models = GetDlgItem(dialog, IDC_MODELS)) {
            for (const LibModel& m : LibModels) SendMessageA(models, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.name.c_str()));
            SendMessageA(models, CB_SETCURSEL, 0, 0);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_MODELS:
            if (HIWORD(wparam) == CBN_SELCHANGE)
                filllibraries(dialog,
                              static_cast<std::size_t>(SendDlgItemMessageA(dialog, IDC_MODELS, CB_GETCURSEL, 0, 0)));
            return TRUE;
        case IDC_OK: {
            std::vector<std::string> lines;
            for (const std::string& item : selecteditems(GetDlgItem(dialog, IDC_LIBS_LIST)))
                lines.push_back(LibraryLine(item));
            // With nothing selected the dialog stays open and shows an error box, but gives no
            // beep.
            if (lines.empty()) {
                ShowError("No Selected Libraries");
                return TRUE;
            }
            EndDialog(dialog, 1);
            auto target = reinterpret_cast<HWND>(GetWindowLongPtrA(dialog, DWLP_USER));
            // The lines are typed just as LibraryLine makes them; unlike typelines, no carriage
            // return is added here.
            for (const std::string& l : lines) typetext(target, l);
            return TRUE;
        }
        case IDC_CANCEL:
        // Both the dialog's own cancel button and Esc (IDCANCEL) close it with 0.
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

int SelectLibraries(HWND target) {
    const char* which = LibModelCount == 1 ? "LIBSELECT" : "LMODSELECT";
    // The target window travels in the dialog parameter, while the dialog itself is owned by the
    // frame.
    return static_cast<int>(DialogBoxParamA(hinst, which, hwndFrame, LibSelectDlgProc, reinterpret_cast<LPARAM>(target)));
}

void InsertDefaultLibraries(HWND target) {
    for (const std::string& l : DefaultLibs) typetext(target, LibraryLine(l));
}

bool LoadLinkFileMenu() {
    HMENU resource = LoadMenuA(hinst, "LKFRIGHT");
    // Only the first popup of "LKFRIGHT" is kept. The result is false when the resource or that
    // popup is missing, and right clicks then do nothing.
    linkmenu = resource ? GetSubMenu(resource, 0) : nullptr;
    return linkmenu != nullptr;
}

bool SaveLinkFileAs(HWND window) {
    DocWindow* d = DocumentOf(window);
    ProjectRecord* project = current_project();
    // Needs both a document window and a current project; the project's folder is where the file
    // dialog starts.
    if (!d || !project) return false;
    std::string path = RunFileDialog({true, LINKFILTER, "Save As", "", project->Directory});
    // Cancel, or a refusal from RefusedSaveOntoOpenFile, ends here with nothing written.
    if (path.empty() || RefusedSaveOntoOpenFile(path, window)) return false;
    d->doc.StoreEditLine();
    std::string name = lower_case(path);
    // The existence test uses the lowered name, which is the one that will be written; answering
    // No leaves the document unsaved.
    if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !YesNoBox("Save As", "File Already Exists Overwrite it ??"))
        return false;
    WaitCursorOn();
    // The document takes the new name only when the write succeeded, and showsave then reports
    // either outcome.
    LinkSave save = SaveLinkFileAs(d->doc, name, *project);
    WaitCursorOff();
    showsave(*d, save);
    return save.error.empty();
}

bool SaveLinkFile(HWND window) {
    DocWindow* d = DocumentOf(window);
    ProjectRecord* project = current_project();
    if (!d || !project) return false;
    // An untitled document skips this test and is handled by Save As, which makes its own.
    if (!d->doc.untitled && RefusedSaveOntoOpenFile(d->doc.fileName, window)) return false;
    LinkSave save = SaveLinkFile(d->doc, *project);
    // An untitled document, such as one opened from the default name, is never written until a
    // name has been chosen.
    if (save.asksname) return SaveLinkFileAs(window);
    showsave(*d, save);
    return save.error.empty();
}

void OpenLinkFile() {
    ProjectRecord* project = current_project();
    if (!project) return;
    char directory[MAX_PATH] = "";
    // The current folder decides where the default link file is looked for when the project has no
    // InCmd.
    GetCurrentDirectoryA(sizeof directory, directory);
    LinkFileChoice choice = choose_link_file(*project, directory, programdirectory);
    if (!choice.error.empty()) {
        ShowError(choice.error);
        return;
    }
    // An already open link file is not opened twice; a beep is the only answer.
    if (FindDocument(choice.name)) {
        ErrorBeep();
        return;
    }
    WaitCursorOn();
    // The project's link file, whatever its name ("link.cmd" too), is the
    // link editor's.
    HWND window = LoadTextFile(choice.name, choice.name, false, 0, DOC_LINK);
    WaitCursorOff();
    if (!window) {
        ShowError("Can't Load File: " + choice.name);
        return;
    }
    DocumentOf(window)->doc.untitled = choice.untitled;
    // Drops are accepted only on link windows opened here, and WM_DROPFILES then types the dropped
    // paths.
    DragAcceptFiles(window, TRUE);
}

void SelectLinkFile() {
    // Unlike opening, this needs a real project, and it stores the chosen path as it comes back
    // from the dialog.
    ProjectRecord* project = real_project();
    if (!project) return;
    std::string& incmd = linksettings(*project).InCmd;
    std::string path = RunFileDialog({false, LINKFILTER, "Select Linker Command File", incmd, ""});
    if (path.empty()) return;
    incmd = path;
    // The project is marked modified even when the same file is chosen again.
    SetProjectModified(*project, true);
    RedrawButton(IDM_LINK);
}

LRESULT CALLBACK LinkFileWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DocWindow* d = DocumentOf(window);
    if (!d) return DocumentWndProc(window, message, wparam, lparam);
    switch (message) {
    case WM_RBUTTONDOWN: {
        // The coordinates are taken as signed shorts so positions left of or above the client area
        // stay negative.
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(window, &p);
        // The window owns the popup, so the chosen item comes back here as WM_COMMAND.
        if (linkmenu) TrackPopupMenu(linkmenu, TPM_LEFTALIGN, p.x, p.y, 0, window, nullptr);
        return 0;
    }
    case WM_DROPFILES: droppedfiles(window, reinterpret_cast<HDROP>(wparam)); return 0;
    // DWM_SAVE answers 1 for a successful save and 0 otherwise.
    case DWM_SAVE: return SaveLinkFile(window) ? 1 : 0;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDM_DOCUMENT_SAVE: SaveLinkFile(window); return 1;
        case IDM_DOCUMENT_SAVE_AS: SaveLinkFileAs(window); return 1;
        case IDM_LINK_INSERT_FILE: insertobjectfiles(window); return 0;
        case IDM_LINK_INSERT_FILE_LIST: {
            std::vector<std::string> lines = file_list_lines(projectfilenames());
            typelines(window, lines);
            return 0;
        }
        case IDM_LINK_INSERT_FROM_LIST:
            // This dialog gets the window handle, while the segment and symbol dialogs below get
            // the DocWindow, whose document they read for their combo lists.
            DialogBoxParamA(hinst, "LKFSELECT", hwndFrame, FileSelectDlgProc, reinterpret_cast<LPARAM>(window));
            return 0;
        case IDM_LINK_INSERT_LIBS: SelectLibraries(window); return 0;
        case IDM_LINK_INSERT_DEFAULT_LIBS: InsertDefaultLibraries(window); return 0;
        case IDM_LINK_INSERT_SEGMENT: DialogBoxParamA(hinst, "LKFSEG", hwndFrame, SegmentDlgProc, reinterpret_cast<LPARAM>(d)); return 0;
        case IDM_LINK_INSERT_SYMBOL: DialogBoxParamA(hinst, "LKFSYMB", hwndFrame, SymbolDlgProc, reinterpret_cast<LPARAM>(d)); return 0;
        // Unhandled commands, like every other message, fall through to the ordinary document
        // window procedure.
        default: break;
        }
        break;
    default: break;
    }
    return DocumentWndProc(window, message, wparam, lparam);
}

}  // namespace vesk
