// The Edit menu's commands on the active document: the desktop's
// clipboard, the search and replace dialogs, the Insert File dialog, and
// which items of the menu are enabled.
#include <windows.h>

#include "debugger/frame/shared/shared_host.h"
#include "ide/frame/document_files.h"
#include "ide/frame/document_window.h"
#include "ide/frame/edit_commands.h"
#include "ide/frame/edit_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

namespace {

// The single search text and direction shared by the search dialog, the replace dialog,
// EditCommand, SetEditItems and ProgramSearch; it outlives each dialog, so every dialog opens on
// the last text and direction.
SearchState search;

// Help context 6 while a dialog of the edit commands is open.
constexpr int EDIT_HELP = 6;

// The modal search dialog: it is filled from search on opening, and OK writes the text and radio
// choice back through ApplySearchDialog and ends with 1. Cancel ends with 0, and EditCommand then
// runs no search.
INT_PTR CALLBACK SearchDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_FIND_TEXT, search.text.c_str());
        CheckRadioButton(dialog, IDC_FIND_NEXT, IDC_FIND_PREVIOUS,
                         search.direction == IDM_EDIT_SEARCH_NEXT ? IDC_FIND_NEXT : IDC_FIND_PREVIOUS);
        return TRUE;
    case WM_PAINT: PaintDialogFrames(dialog); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDC_FIND_OK) {
            ApplySearchDialog(search, DialogItemText(dialog, IDC_FIND_TEXT),
                              IsDlgButtonChecked(dialog, IDC_FIND_NEXT) == BST_CHECKED);
            EndDialog(dialog, 1);
        } else if (LOWORD(wparam) == IDC_FIND_CANCEL || LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    default: return FALSE;
    }
}

// Find Next, Replace and Replace All are enabled only while the find text is non-empty; this runs
// on opening and on every EN_CHANGE of that box.
void enablereplacebuttons(HWND dialog) {
    bool text = GetWindowTextLengthA(GetDlgItem(dialog, IDC_FIND_TEXT)) > 0;
    for (int id : {IDC_FIND_NEXT, IDC_REPLACE_ONCE, IDC_REPLACE_ALL}) EnableWindow(GetDlgItem(dialog, id), text);
}

// The replace dialog stays open across button presses, and each button works on the document
// passed as DialogBoxParamA's parameter. Replace All closes the dialog only when ReplaceAll
// returns 0 or more; on -1 it stays open, but the result is still shown.
INT_PTR CALLBACK ReplaceDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DocWindow* d = DialogDocument(dialog, message, lparam);
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_FIND_TEXT, ReplaceDialogText(d->doc).c_str());
        enablereplacebuttons(dialog);
        return TRUE;
    case WM_COMMAND: {
        EditResult r;
        switch (LOWORD(wparam)) {
        case IDC_FIND_TEXT:
            if (HIWORD(wparam) == EN_CHANGE) enablereplacebuttons(dialog);
            return TRUE;
        case IDC_FIND_NEXT: FindNextFromDialog(d->doc, search, DialogItemText(dialog, IDC_FIND_TEXT), r); break;
        case IDC_REPLACE_ONCE:
            ReplaceOnce(d->doc, search, DialogItemText(dialog, IDC_FIND_TEXT), DialogItemText(dialog, IDC_REPLACE_TEXT), r);
            break;
        case IDC_REPLACE_ALL:
            if (ReplaceAll(d->doc, search, DialogItemText(dialog, IDC_FIND_TEXT), DialogItemText(dialog, IDC_REPLACE_TEXT),
                           r) >= 0)
                EndDialog(dialog, 1);
            break;
        case IDC_FIND_CANCEL:
        // Cancel returns at once, so ShowDocumentResult is skipped and nothing is repainted.
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        // Other controls report FALSE and also skip ShowDocumentResult.
        default: return FALSE;
        }
        ShowDocumentResult(*d, r);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

SearchState& ProgramSearch() { return search; }

// Maps an accelerator id to its menu command and runs it on the document model. It shows that
// result, then runs any dialog the command named. After the search dialog it calls itself once
// with the chosen direction; that command names no dialog, so the recursion stops there.
void EditCommand(HWND window, int command) {
    DocWindow* d = DocumentOf(window);
    if (!d) return;
    EditCommandResult r = EditCommand(d->doc, edit_menu_command(command), DesktopClipboard(), search);
    ShowDocumentResult(*d, r);
    switch (r.dialog) {
    case EditDialog::None: break;
    case EditDialog::Search: {
        INT_PTR ended;
        {
            vy::HelpContext context(EDIT_HELP);
            ended = DialogBoxParamA(hinst, "VESKFIND", hwndFrame, SearchDlgProc, 0);
        }
        if (ended == 1 && !search.text.empty()) EditCommand(window, search.direction);
        break;
    }
    case EditDialog::Replace: {
        vy::HelpContext context(EDIT_HELP);
        DialogBoxParamA(hinst, "VESKREPL", hwndFrame, ReplaceDlgProc, reinterpret_cast<LPARAM>(d));
        break;
    }
    case EditDialog::InsertFile: {
        // An empty path means the file dialog was cancelled. The insert's result is shown only
        // when InsertFile succeeds.
        std::string path = FileDialog(false, IDM_FILETYPE_ANY, "Insert File", "");
        EditResult inserted;
        if (!path.empty() && InsertFile(d->doc, path, inserted)) ShowDocumentResult(*d, inserted);
        break;
    }
    }
}

// The Edit menu as the frame's menu opens.
void SetEditItems(HMENU menu, HWND active) {
    // The context is collected fresh each time the menu opens, including whether CF_TEXT is on the
    // clipboard. edit_command_enabled then decides each of the ten items.
    DocWindow* d = DocumentOf(active);
    EditMenuContext context;
    context.document = d != nullptr;
    context.selection = d && d->doc.selectionShown;
    context.clipboardtext = IsClipboardFormatAvailable(CF_TEXT) != 0;
    context.searchstring = !search.text.empty();
    for (int id : {IDM_EDIT_CUT, IDM_EDIT_COPY, IDM_EDIT_PASTE, IDM_EDIT_DELETE, IDM_EDIT_REPLACE, IDM_EDIT_INSERT_FILE,
                   IDM_EDIT_SEARCH, IDM_EDIT_SEARCH_NEXT, IDM_EDIT_SEARCH_PREVIOUS, IDM_EDIT_SUBSTITUTE})
        EnableMenuItem(menu, static_cast<UINT>(id),
                       MF_BYCOMMAND | (edit_command_enabled(id, context) ? MF_ENABLED : MF_GRAYED));
}

}  // namespace vesk
