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

constexpr char ALL_FILES[] = "All Files(*.*)\0*.*\0";

// Buttons every dialog here shares.
constexpr int OK = 100, CANCEL = 101;
// The output-file row: "Output &To File:", its edit and its "&Find".
constexpr int TO_FILE = 358, OUTPUT_FILE = 357, FIND = 353;
// The item edit and the Remove button of the list dialogs.
constexpr int ITEM = 356, REMOVE = 352;

void enable(HWND d, int id, bool on) { EnableWindow(GetDlgItem(d, id), on); }
void show(HWND d, int id, bool on) { ShowWindow(GetDlgItem(d, id), on ? SW_SHOW : SW_HIDE); }
void limit(HWND d, int id, int characters) { SendDlgItemMessageA(d, id, EM_LIMITTEXT, static_cast<WPARAM>(characters), 0); }

// The record a dialog works on: its parameter, kept from WM_INITDIALOG on.
template <class T>
T* dialogstate(HWND d, UINT message, LPARAM lparam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(d, DWLP_USER, lparam);
    return reinterpret_cast<T*>(GetWindowLongPtrA(d, DWLP_USER));
}

int rundialog(const char* name, HWND owner, DLGPROC proc, void* state, int help) {
    vy::HelpContext context(help);
    return static_cast<int>(DialogBoxParamA(hinst, name, owner, proc, reinterpret_cast<LPARAM>(state)));
}

// OK's ending: the refusal's box with the dialog kept, else the dialog ends with 1.
void confirm(HWND d, const std::string& refusal) {
    if (!refusal.empty()) return ShowError(refusal);
    EndDialog(d, 1);
}

// A check box that enables its edit and its Find button.
void showfilerow(HWND d, int check, int edit, int find, bool on, const std::string& file) {
    vy::setcheck(d, check, on);
    vy::setfield(d, edit, file);
    enable(d, edit, on);
    enable(d, find, on);
}

void followcheck(HWND d, int check, int edit, int find) {
    enable(d, edit, vy::checked(d, check));
    enable(d, find, vy::checked(d, check));
}

int currentindex(HWND d, int id, UINT message) { return static_cast<int>(SendDlgItemMessageA(d, id, message, 0, 0)); }
void addstring(HWND d, int id, UINT message, const std::string& text) {
    SendDlgItemMessageA(d, id, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// An item appended to a list box once; a second time gives its message.
void additem(HWND d, int list, const std::string& item) {
    std::vector<std::string> lines = vy::listlines(d, list);
    std::string refusal = AddListItem(lines, item);
    if (!refusal.empty()) ShowError(refusal);
    else if (!item.empty()) addstring(d, list, LB_ADDSTRING, item);
}

void removeselected(HWND d, int list) {
    int at = currentindex(d, list, LB_GETCURSEL);
    if (at != LB_ERR) SendDlgItemMessageA(d, list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
}

// ------------------------------------------------------------------ tesk

constexpr int TESK_COMMAND = 300, TESK_LIST = 341;

struct TeskDialog {
    ToolBlock* block;
};

void drawoption(const DRAWITEMSTRUCT& item) {
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    if (item.itemID >= TeskOptions.Options.size()) return;
    const OptionRecord& option = TeskOptions.Options[item.itemID];
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, colortable[option.Selected ? 1 : 15]);
    TextOutA(item.hDC, item.rcItem.left + 2, item.rcItem.top + 1, option.Label.c_str(),
             static_cast<int>(option.Label.size()));
}

INT_PTR CALLBACK TeskDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* s = dialogstate<TeskDialog>(d, message, lparam);
    switch (message) {
    case WM_INITDIALOG: {
        TeskValues v = TeskDialogValues(*s->block);
        FillOptionList(GetDlgItem(d, TESK_LIST), PageOptions(TeskOptions, 0).size());
        limit(d, TESK_COMMAND, 1019);
        vy::setfield(d, TESK_COMMAND, v.command);
        showfilerow(d, TO_FILE, OUTPUT_FILE, FIND, v.to_file, v.output_file);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        LOGFONTA font{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = static_cast<UINT>(std::abs(font.lfHeight) + 3);
        return TRUE;
    }
    case WM_DRAWITEM: drawoption(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam)); return TRUE;
    case WM_PAINT: PaintDialogFrames(d); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case TESK_LIST: {
            int at = currentindex(d, TESK_LIST, LB_GETCURSEL);
            if (HIWORD(wparam) != LBN_SELCHANGE || at < 0 || static_cast<std::size_t>(at) >= TeskOptions.Options.size())
                return TRUE;
            TeskOptions.Options[static_cast<std::size_t>(at)].Selected ^= 1;
            vy::setfield(d, TESK_COMMAND, CommandString(TeskOptions));
            InvalidateRect(GetDlgItem(d, TESK_LIST), nullptr, TRUE);
            return TRUE;
        }
        case 1025:
            MarkOptions(vy::fieldtext(d, TESK_COMMAND), TeskOptions, 0);
            InvalidateRect(GetDlgItem(d, TESK_LIST), nullptr, TRUE);
            return TRUE;
        case TO_FILE: followcheck(d, TO_FILE, OUTPUT_FILE, FIND); return TRUE;
        case FIND: BrowseOutputFile(d, OUTPUT_FILE, ALL_FILES); return TRUE;
        case OK:
            confirm(d, StoreTeskValues({vy::fieldtext(d, TESK_COMMAND), vy::checked(d, TO_FILE), vy::fieldtext(d, OUTPUT_FILE)},
                                       *s->block));
            return TRUE;
        case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ pirn

constexpr int PIRN_STYLE = 440, PIRN_FORMAT = 415, PIRN_ADD = 418, PIRN_SEGMENTS = 383, PIRN_HEADER = 416,
              PIRN_HEADER_TEXT = 417, PIRN_PAGINATED = 412;
// The address edits: absolute start, bias, entry point, bytes per line.
constexpr int PIRN_ADDRESSES[] = {406, 408, 458, 410};

void fillpirn(HWND d, const ToolBlock& block) {
    for (const char* style : {" Standard Style", " NORAL Style", " PROMIC Style"})
        addstring(d, PIRN_STYLE, CB_ADDSTRING, style);
    for (const char* format : {" Motorola S Records", " Motorola S2 Records", " Intel Hex"})
        addstring(d, PIRN_FORMAT, CB_ADDSTRING, format);
    for (int id : {PIRN_ADD, REMOVE, FIND, OUTPUT_FILE, PIRN_HEADER_TEXT}) enable(d, id, false);
    if (!options_of<PirnOptions>(block)) return show(d, PIRN_STYLE, false);
    PirnValues v = PirnDialogValues(block);
    SendDlgItemMessageA(d, PIRN_FORMAT, CB_SETCURSEL, static_cast<WPARAM>(v.format), 0);
    vy::setcheck(d, 411, v.noheader);
    vy::setcheck(d, PIRN_PAGINATED, v.paginated);
    show(d, PIRN_STYLE, v.paginated);
    if (v.paginated) SendDlgItemMessageA(d, PIRN_STYLE, CB_SETCURSEL, static_cast<WPARAM>(v.style), 0);
    vy::setcheck(d, 413, v.increasing);
    const std::string* addresses[] = {&v.abs_addr, &v.bias, &v.entry, &v.max_bytes};
    for (int i = 0; i < 4; ++i) vy::setfield(d, PIRN_ADDRESSES[i], *addresses[i]);
    vy::setcheck(d, PIRN_HEADER, v.header);
    vy::setfield(d, PIRN_HEADER_TEXT, v.header_string);
    enable(d, PIRN_HEADER_TEXT, v.header);
    showfilerow(d, TO_FILE, OUTPUT_FILE, FIND, v.to_file, v.output_file);
    vy::setlistlines(d, PIRN_SEGMENTS, v.segments);
}

PirnValues pirnvalues(HWND d) {
    PirnValues v;
    v.format = currentindex(d, PIRN_FORMAT, CB_GETCURSEL);
    v.noheader = vy::checked(d, 411);
    v.paginated = vy::checked(d, PIRN_PAGINATED);
    v.style = currentindex(d, PIRN_STYLE, CB_GETCURSEL);
    v.increasing = vy::checked(d, 413);
    std::string* addresses[] = {&v.abs_addr, &v.bias, &v.entry, &v.max_bytes};
    for (int i = 0; i < 4; ++i) *addresses[i] = vy::fieldtext(d, PIRN_ADDRESSES[i]);
    v.header = vy::checked(d, PIRN_HEADER);
    v.header_string = vy::fieldtext(d, PIRN_HEADER_TEXT);
    v.to_file = vy::checked(d, TO_FILE);
    v.output_file = vy::fieldtext(d, OUTPUT_FILE);
    v.segments = vy::listlines(d, PIRN_SEGMENTS);
    return v;
}

INT_PTR CALLBACK PirnDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    if (message == WM_INITDIALOG) return fillpirn(d, *block), TRUE;
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wparam)) {
    case PIRN_PAGINATED: show(d, PIRN_STYLE, vy::checked(d, PIRN_PAGINATED)); return TRUE;
    case PIRN_HEADER: enable(d, PIRN_HEADER_TEXT, vy::checked(d, PIRN_HEADER)); return TRUE;
    case TO_FILE: followcheck(d, TO_FILE, OUTPUT_FILE, FIND); return TRUE;
    case FIND: BrowseOutputFile(d, OUTPUT_FILE, ALL_FILES); return TRUE;
    case ITEM: if (HIWORD(wparam) == EN_CHANGE) enable(d, PIRN_ADD, true); return TRUE;
    case PIRN_SEGMENTS: if (HIWORD(wparam) == LBN_SELCHANGE) enable(d, REMOVE, true); return TRUE;
    case REMOVE: removeselected(d, PIRN_SEGMENTS); enable(d, REMOVE, false); return TRUE;
    case PIRN_ADD: additem(d, PIRN_SEGMENTS, vy::fieldtext(d, ITEM)); return TRUE;
    case OK: confirm(d, StorePirnValues(pirnvalues(d), *block)); return TRUE;
    case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// ---------------------------------------------------------------- norvik

constexpr int NORVIK_ENABLE = 412, NORVIK_BROWSE = 453, NORVIK_DIRECTORY = 452;
// The paging radios: paged, with mapping, in bank only.
constexpr int NORVIK_RADIOS[] = {454, 455, 456};

void shownorvikradios(HWND d, bool on) {
    for (int id : NORVIK_RADIOS) show(d, id, on);
}

INT_PTR CALLBACK NorvikDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    switch (message) {
    case WM_INITDIALOG: {
        shownorvikradios(d, false);
        if (!options_of<NorvikOptions>(*block)) return TRUE;
        NorvikValues v = NorvikDialogValues(*block);
        vy::setcheck(d, 450, v.add_libs);
        vy::setcheck(d, 371, v.verbose);
        vy::setcheck(d, 419, v.local_dir);
        vy::setcheck(d, NORVIK_RADIOS[v.radio - 1], true);
        vy::setcheck(d, NORVIK_ENABLE, v.paging);
        shownorvikradios(d, v.paging);
        vy::setfield(d, 421, v.ls_suffix);
        vy::setfield(d, 423, v.la_suffix);
        vy::setfield(d, NORVIK_DIRECTORY, v.ls_dir);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case NORVIK_ENABLE: shownorvikradios(d, vy::checked(d, NORVIK_ENABLE)); return TRUE;
        case NORVIK_BROWSE: {
            std::string directory;
            if (NorvikPathEditor(d, directory)) vy::setfield(d, NORVIK_DIRECTORY, directory);
            return TRUE;
        }
        case OK: {
            NorvikValues v;
            v.add_libs = vy::checked(d, 450);
            v.verbose = vy::checked(d, 371);
            v.local_dir = vy::checked(d, 419);
            v.paging = vy::checked(d, NORVIK_ENABLE);
            for (int i = 0; i < 3; ++i)
                if (vy::checked(d, NORVIK_RADIOS[i])) v.radio = i + 1;
            v.ls_suffix = vy::fieldtext(d, 421);
            v.la_suffix = vy::fieldtext(d, 423);
            v.ls_dir = vy::fieldtext(d, NORVIK_DIRECTORY);
            StoreNorvikValues(v, *block);
            EndDialog(d, 1);
            return TRUE;
        }
        case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// ----------------------------------------------------------------- dremo

constexpr int DREMO_FILES = 350, DREMO_FUNCTIONS = 351, DREMO_ADD_FILE = 354, DREMO_ADD_FUNCTION = 355,
              DREMO_LABEL = 427, DREMO_CHOICE = 428, DREMO_SHOW_FILES = 429;

void filldremo(HWND d, const ToolBlock& block) {
    for (int id : {DREMO_ADD_FILE, DREMO_ADD_FUNCTION, REMOVE}) enable(d, id, false);
    if (const ProjectRecord* p = current_project())
        for (const ProjectFile& f : p->Files) addstring(d, DREMO_CHOICE, CB_ADDSTRING, f.FileName);
    show(d, DREMO_CHOICE, false);
    DremoValues v = DremoDialogValues(block);
    showfilerow(d, TO_FILE, OUTPUT_FILE, FIND, v.to_file, v.output_file);
    vy::setlistlines(d, DREMO_FILES, v.files);
    vy::setlistlines(d, DREMO_FUNCTIONS, v.functions);
}

void showfilelist(HWND d) {
    bool list = vy::checked(d, DREMO_SHOW_FILES);
    enable(d, DREMO_ADD_FILE, list);
    enable(d, DREMO_ADD_FUNCTION, false);
    vy::setfield(d, DREMO_LABEL, list ? "File List" : "Item name");
    show(d, ITEM, !list);
    show(d, DREMO_CHOICE, list);
}

INT_PTR CALLBACK DremoDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    if (message == WM_INITDIALOG) return filldremo(d, *block), TRUE;
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wparam), code = HIWORD(wparam);
    switch (id) {
    case DREMO_SHOW_FILES: showfilelist(d); return TRUE;
    case DREMO_CHOICE:
        if (code == CBN_SELCHANGE) enable(d, DREMO_ADD_FILE, true), enable(d, DREMO_ADD_FUNCTION, false);
        return TRUE;
    case ITEM:
        if (code == EN_CHANGE) enable(d, DREMO_ADD_FILE, true), enable(d, DREMO_ADD_FUNCTION, true);
        return TRUE;
    case DREMO_FILES: case DREMO_FUNCTIONS: if (code == LBN_SELCHANGE) enable(d, REMOVE, true); return TRUE;
    case REMOVE:
        removeselected(d, DREMO_FILES);
        removeselected(d, DREMO_FUNCTIONS);
        enable(d, REMOVE, false);
        return TRUE;
    case DREMO_ADD_FILE: case DREMO_ADD_FUNCTION: {
        std::string item = vy::checked(d, DREMO_SHOW_FILES) ? vy::selectedcombo(d, DREMO_CHOICE) : vy::fieldtext(d, ITEM);
        additem(d, id == DREMO_ADD_FILE ? DREMO_FILES : DREMO_FUNCTIONS, item);
        return TRUE;
    }
    case TO_FILE: followcheck(d, TO_FILE, OUTPUT_FILE, FIND); return TRUE;
    case FIND: BrowseOutputFile(d, OUTPUT_FILE, ALL_FILES); return TRUE;
    case OK:
        confirm(d, StoreDremoValues({vy::checked(d, TO_FILE), vy::fieldtext(d, OUTPUT_FILE), vy::listlines(d, DREMO_FILES),
                                     vy::listlines(d, DREMO_FUNCTIONS)},
                                    *block));
        return TRUE;
    case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// ----------------------------------------------------------------- tovan

constexpr int TOVAN_PAGING = 412, TOVAN_PHYSICAL = 434, TOVAN_LOGICAL = 435;

void showtovanradios(HWND d, bool on) {
    show(d, TOVAN_PHYSICAL, on);
    show(d, TOVAN_LOGICAL, on);
}

INT_PTR CALLBACK TovanDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* block = dialogstate<ToolBlock>(d, message, lparam);
    switch (message) {
    case WM_INITDIALOG: {
        TovanValues v = TovanDialogValues(*block);
        showfilerow(d, TO_FILE, OUTPUT_FILE, FIND, v.to_file, v.output_file);
        vy::setcheck(d, 371, v.verbose);
        vy::setcheck(d, TOVAN_PAGING, v.paging);
        vy::setcheck(d, v.radio == 2 ? TOVAN_LOGICAL : TOVAN_PHYSICAL, true);
        showtovanradios(d, v.paging);
        vy::setcheck(d, 424, v.reverse);
        vy::setcheck(d, 425, v.v4);
        vy::setcheck(d, 426, v.old_format);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case TOVAN_PAGING: showtovanradios(d, vy::checked(d, TOVAN_PAGING)); return TRUE;
        case TO_FILE: followcheck(d, TO_FILE, OUTPUT_FILE, FIND); return TRUE;
        case FIND: BrowseOutputFile(d, OUTPUT_FILE, ALL_FILES); return TRUE;
        case OK: {
            TovanValues v;
            v.to_file = vy::checked(d, TO_FILE);
            v.output_file = vy::fieldtext(d, OUTPUT_FILE);
            v.verbose = vy::checked(d, 371);
            v.paging = vy::checked(d, TOVAN_PAGING);
            v.radio = vy::checked(d, TOVAN_LOGICAL) ? 2 : vy::checked(d, TOVAN_PHYSICAL) ? 1 : 0;
            v.reverse = vy::checked(d, 424);
            v.v4 = vy::checked(d, 425);
            v.old_format = vy::checked(d, 426);
            confirm(d, StoreTovanValues(v, *block));
            return TRUE;
        }
        case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// -------------------------------------------------------------- debugger

constexpr int DEBUG_OPTIONS = 300;

INT_PTR CALLBACK DebugDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* which = dialogstate<int>(d, message, lparam);
    ProjectRecord* p = current_project();
    switch (message) {
    case WM_INITDIALOG:
        limit(d, DEBUG_OPTIONS, 1021);
        if (p) vy::setfield(d, DEBUG_OPTIONS, DebugDialogValue(*p, *which));
        return TRUE;
    case WM_COMMAND:
        // Only the Cancel button ends it without storing; Escape does not.
        if (LOWORD(wparam) == CANCEL) return EndDialog(d, 0), TRUE;
        if (LOWORD(wparam) != OK) return FALSE;
        if (p) StoreDebugValue(vy::fieldtext(d, DEBUG_OPTIONS), *p, *which);
        EndDialog(d, 1);
        return TRUE;
    default: return FALSE;
    }
}

// --------------------------------------------------------------- defines

constexpr int DEFINE_LIST = 433, DEFINE_ADD = 430, DEFINE_PROJECT = 431, DEFINE_REMOVE = 432;

struct DefinesDialog {
    ProjectRecord* project;
    ProjectFile* file;
};

INT_PTR CALLBACK DefinesDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* s = dialogstate<DefinesDialog>(d, message, lparam);
    if (message == WM_INITDIALOG) {
        vy::setlistlines(d, DEFINE_LIST, s->file ? s->file->Defines : s->project->Defines);
        enable(d, DEFINE_ADD, false);
        enable(d, DEFINE_REMOVE, false);
        show(d, DEFINE_PROJECT, s->file != nullptr);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wparam)) {
    case ITEM: if (HIWORD(wparam) == EN_CHANGE) enable(d, DEFINE_ADD, true); return TRUE;
    case DEFINE_LIST: if (HIWORD(wparam) == LBN_SELCHANGE) enable(d, DEFINE_REMOVE, true); return TRUE;
    case DEFINE_REMOVE: removeselected(d, DEFINE_LIST); enable(d, DEFINE_REMOVE, false); return TRUE;
    case DEFINE_ADD: additem(d, DEFINE_LIST, vy::fieldtext(d, ITEM)); return TRUE;
    case DEFINE_PROJECT: {
        std::vector<std::string> lines = vy::listlines(d, DEFINE_LIST);
        for (const std::string& refusal : AddProjectDefines(lines, *s->project)) ShowError(refusal);
        vy::setlistlines(d, DEFINE_LIST, lines);
        return TRUE;
    }
    case OK:
        StoreDefines(vy::listlines(d, DEFINE_LIST), *s->project, s->file, static_cast<std::uint32_t>(std::time(nullptr)));
        EndDialog(d, 1);
        return TRUE;
    case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// ------------------------------------------------------------------ link

// The four file rows: check box, edit, Find, and Find's filter.
struct LinkFileRow {
    int check, edit, find;
    const char* filter;
};
constexpr LinkFileRow LINK_FILES[] = {
    {358, 357, 362, "Exec Files(*.h11)\0*.h11\0All Files(*.*)\0*.*\0"},
    {363, 364, 365, "Link Files(*.lkf)\0*.lkf\0All Files(*.*)\0*.*\0"},
    {359, 361, 360, "Map Files(*.map)\0*.map\0All Files(*.*)\0*.*\0"},
    {366, 367, 368, "Error Files(*.err)\0*.err\0All Files(*.*)\0*.*\0"},
};
constexpr int LINK_BANK_ON = 373, LINK_BANK_OFF = 374, LINK_BANK_SIZE = 375, LINK_LIBS = 369, LINK_LIBS_TEXT = 370;

void filllink(HWND d, const ProjectRecord& p) {
    LinkValues v = LinkDialogValues(p);
    const std::pair<bool, const std::string*> files[] = {
        {v.to_file, &v.output_file}, {v.command, &v.command_file}, {v.map, &v.map_file}, {v.errors, &v.error_file}};
    for (int i = 0; i < 4; ++i)
        showfilerow(d, LINK_FILES[i].check, LINK_FILES[i].edit, LINK_FILES[i].find, files[i].first, *files[i].second);
    vy::setfield(d, LINK_LIBS_TEXT, v.lib_path);
    vy::setcheck(d, 371, v.verbose);
    vy::setcheck(d, 372, v.symbols_only);
    vy::setcheck(d, 441, v.physical);
    vy::setcheck(d, v.bank ? LINK_BANK_ON : LINK_BANK_OFF, true);
    vy::setfield(d, LINK_BANK_SIZE, v.bank_size);
    enable(d, LINK_BANK_SIZE, v.bank);
}

LinkValues linkvalues(HWND d) {
    LinkValues v;
    std::pair<bool*, std::string*> files[] = {
        {&v.to_file, &v.output_file}, {&v.command, &v.command_file}, {&v.map, &v.map_file}, {&v.errors, &v.error_file}};
    for (int i = 0; i < 4; ++i) {
        *files[i].first = vy::checked(d, LINK_FILES[i].check);
        *files[i].second = vy::fieldtext(d, LINK_FILES[i].edit);
    }
    v.verbose = vy::checked(d, 371);
    v.symbols_only = vy::checked(d, 372);
    v.physical = vy::checked(d, 441);
    v.bank = vy::checked(d, LINK_BANK_ON);
    v.bank_size = vy::fieldtext(d, LINK_BANK_SIZE);
    return v;
}

// "&Libs Path": the path-list editor on the project's library directories;
// its result is the project's at once, whatever the dialog ends with.
void editlibrarypath(HWND d, ProjectRecord& p) {
    std::string& libpath = linksettings(p).LibPath;
    std::string list = libpath;
    if (!IncludePathEditor(d, "Libraries Path Editor", list) || list == libpath) return;
    libpath = list;
    vy::setfield(d, LINK_LIBS_TEXT, libpath);
    MarkProjectModified();
}

INT_PTR CALLBACK LinkDlgProc(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* p = dialogstate<ProjectRecord>(d, message, lparam);
    if (message == WM_INITDIALOG) return filllink(d, *p), TRUE;
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wparam);
    for (const LinkFileRow& row : LINK_FILES) {
        if (id == row.check) return followcheck(d, row.check, row.edit, row.find), TRUE;
        if (id == row.find) return BrowseOutputFile(d, row.edit, row.filter), TRUE;
    }
    switch (id) {
    case LINK_BANK_ON: case LINK_BANK_OFF: enable(d, LINK_BANK_SIZE, id == LINK_BANK_ON); return TRUE;
    case LINK_LIBS: editlibrarypath(d, *p); return TRUE;
    case OK: {
        bool execchanged = false;
        std::string refusal = StoreLinkValues(linkvalues(d), *p, execchanged);
        if (refusal.empty() && execchanged) SetNodeTextByKind(ProjectTree, NodeExec, p->ExecName);
        if (refusal.empty()) RedrawButton(906);  // the command file enables Link
        confirm(d, refusal);
        return TRUE;
    }
    case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

// --------------------------------------------------------------- builder

constexpr int BUILDER_USER1 = 240, BUILDER_USER1_CMD = 241, BUILDER_USER2 = 242, BUILDER_USER2_CMD = 243;

struct BuilderDialogState {
    ProjectRecord* project;
    bool opening = true;
};

void fillbuilder(HWND d, const ProjectRecord& p) {
    BuilderValues v = BuilderDialogValues(p);
    const std::pair<int, bool> checks[] = {{230, v.tesk},  {232, v.pirn},          {234, v.dremo},        {236, v.norvik},
                                           {238, v.tovan}, {BUILDER_USER1, v.user1}, {BUILDER_USER2, v.user2}};
    for (auto [id, on] : checks) vy::setcheck(d, id, on);
    for (int id : {BUILDER_USER1_CMD, BUILDER_USER2_CMD}) limit(d, id, 2046);
    vy::setfield(d, BUILDER_USER1_CMD, v.user1_cmd);
    vy::setfield(d, BUILDER_USER2_CMD, v.user2_cmd);
    enable(d, BUILDER_USER1_CMD, v.user1);
    enable(d, BUILDER_USER2_CMD, v.user2);
}

BuilderValues buildervalues(HWND d) {
    BuilderValues v;
    v.tesk = vy::checked(d, 230);
    v.pirn = vy::checked(d, 232);
    v.dremo = vy::checked(d, 234);
    v.norvik = vy::checked(d, 236);
    v.tovan = vy::checked(d, 238);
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
        s->opening = false;
        return TRUE;
    }
    if (message != WM_COMMAND || !s) return FALSE;
    ProjectRecord& p = *s->project;
    switch (LOWORD(wparam)) {
    case BUILDER_USER1: enable(d, BUILDER_USER1_CMD, vy::checked(d, BUILDER_USER1)); return TRUE;
    case BUILDER_USER2: enable(d, BUILDER_USER2_CMD, vy::checked(d, BUILDER_USER2)); return TRUE;
    case BUILDER_USER1_CMD: case BUILDER_USER2_CMD:
        if (HIWORD(wparam) == EN_CHANGE && !s->opening) MarkProjectModified();
        return TRUE;
    case IDC_BUILDER_TESK_OPTIONS: EditTeskOptions(d, p.BuilderTesk); return TRUE;
    case IDC_BUILDER_PIRN_OPTIONS: EditPirnOptions(d, p.BuilderPirn); return TRUE;
    case IDC_BUILDER_DREMO_OPTIONS: EditDremoOptions(d, p.BuilderDremo); return TRUE;
    case IDC_BUILDER_NORVIK_OPTIONS: EditNorvikOptions(d, p.BuilderNorvik); return TRUE;
    case IDC_BUILDER_TOVAN_OPTIONS: EditTovanOptions(d, p.BuilderTovan); return TRUE;
    case OK: confirm(d, StoreBuilderValues(buildervalues(d), p)); return TRUE;
    case CANCEL: case IDCANCEL: EndDialog(d, 0); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

int EditTeskOptions(HWND owner, ToolBlock& block) {
    TeskDialog state{&block};
    return rundialog("TESKEDIT", owner, TeskDlgProc, &state, 7);
}

int EditDremoOptions(HWND owner, ToolBlock& block) { return rundialog("DREMOEDIT", owner, DremoDlgProc, &block, 8); }
int EditPirnOptions(HWND owner, ToolBlock& block) { return rundialog("PIRNEDIT", owner, PirnDlgProc, &block, 9); }
int EditNorvikOptions(HWND owner, ToolBlock& block) { return rundialog("NORVIKEDIT", owner, NorvikDlgProc, &block, 10); }
int EditTovanOptions(HWND owner, ToolBlock& block) { return rundialog("TOVANEDIT", owner, TovanDlgProc, &block, 11); }

int EditDebugOptions(HWND owner, int which) {
    return rundialog("DBGEDIT", owner, DebugDlgProc, &which, vy::sharedhost.helpcontext);
}

int EditDefines(ProjectFile* file) {
    ProjectRecord* p = current_project();
    if (!p) return 0;
    DefinesDialog state{p, file};
    return rundialog("DEFINEEDIT", hwndFrame, DefinesDlgProc, &state, 12);
}

int EditLinkSettings() {
    ProjectRecord* p = current_project();
    return p ? rundialog("LINKEDIT", hwndFrame, LinkDlgProc, p, 8) : 0;
}

int BuilderDialog() {
    ProjectRecord* p = current_project();
    if (!p) return 0;
    BuilderDialogState state{p};
    return rundialog("BUILDER", hwndFrame, BuilderDlgProc, &state, 13);
}

void BrowseOutputFile(HWND dialog, int edit, const char* filter) {
    char name[510] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = "Output To";
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (GetSaveFileNameA(&ofn)) vy::setfield(dialog, edit, name);
}

bool EditToolSettings(int kind) {
    ProjectRecord* p = current_project();
    if (!p) return false;
    switch (kind) {
    case NodeLinker: case NodeLinkerOptions: EditLinkSettings(); return true;
    case NodeBuilder: case NodeBuilderOptions: BuilderDialog(); return true;
    case NodeTesk: case NodeTeskOptions: EditTeskOptions(hwndFrame, p->Tesk); return true;
    case NodeDremo: case NodeDremoOptions: EditDremoOptions(hwndFrame, p->Dremo); return true;
    case NodePirn: case NodePirnOptions: EditPirnOptions(hwndFrame, p->Pirn); return true;
    case NodeNorvik: case NodeNorvikOptions: EditNorvikOptions(hwndFrame, p->Norvik); return true;
    case NodeTovan: case NodeTovanOptions: EditTovanOptions(hwndFrame, p->Tovan); return true;
    case NodeDebuggerOptions: EditDebugOptions(hwndFrame, 0); return true;
    case NodeDebugger1Options: EditDebugOptions(hwndFrame, 1); return true;
    default: return false;
    }
}

}  // namespace vesk
