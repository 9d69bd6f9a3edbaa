// The compiler and assembler option sheets: the property sheet, its four
// option pages (an owner-drawn list of the page's options between the
// page's flags and the whole command) and the user-flags page. What a
// click or a typed text does to the options is option_sheet's; the pages
// copy between their controls and the sheet.
#include "ide/frame/option_sheets.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ide/frame/vesk_frame.h"
#include "ide/project/tool_dialogs.h"
#include "ide/project/tree_layout.h"
#include "ide/project/vesk_ids.h"

namespace vesk {
namespace {

LOGFONTA compilerfont{}, assemblerfont{};

OptionSheet& compilersheet() {
    static OptionSheet sheet = CompilerSheet();
    return sheet;
}

OptionSheet& assemblersheet() {
    static OptionSheet sheet = AssemblerSheet();
    return sheet;
}

// What a page works on: its sheet, its letter (USER_FLAGS_PAGE for the
// fifth), the font of its list items and the options its list shows (the
// list keeps no data of its own: an item is drawn from its option).
struct Page {
    OptionSheet* sheet;
    char letter;
    const LOGFONTA* font;
    std::vector<std::size_t> shown;
};

constexpr int FLAGS_EDIT = IDC_OPTION_FLAGS, USE_DEFAULTS = IDC_USE_DEFAULTS, OPTION_LIST = IDC_OPTION_LIST,
              COMMAND_EDIT = IDC_OPTION_COMMAND;
constexpr WPARAM TYPED = IDC_OPTEDIT_TYPED;  // an OPTEDIT's report of a key

Page* pageof(HWND page) { return reinterpret_cast<Page*>(GetWindowLongPtrA(page, DWLP_USER)); }

// The n-th option of a page's list, in chain order.
const OptionRecord* pageoption(const Page& p, std::size_t n) {
    return n < p.shown.size() ? &p.sheet->set.Options[p.shown[n]] : nullptr;
}

std::string edittext(HWND page, int id) {
    HWND edit = GetDlgItem(page, id);
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void refresh(HWND page, const Page& p, bool command, bool flags) {
    SheetTexts texts = RefreshOptionStrings(*p.sheet, p.letter);
    if (command) SetDlgItemTextA(page, COMMAND_EDIT, texts.command.c_str());
    if (flags) SetDlgItemTextA(page, FLAGS_EDIT, texts.flags.c_str());
}

void redrawlist(HWND page) { InvalidateRect(GetDlgItem(page, OPTION_LIST), nullptr, TRUE); }

void openpage(HWND page, Page& p) {
    SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&p));
    if (p.letter != USER_FLAGS_PAGE) {
        CheckDlgButton(page, USE_DEFAULTS, p.sheet->UseDefaults ? BST_CHECKED : BST_UNCHECKED);
        p.shown = PageOptions(p.sheet->set, p.letter);
        FillOptionList(GetDlgItem(page, OPTION_LIST), p.shown.size());
    }
    refresh(page, p, true, true);
}

// An item drawn as selected has been clicked (the list clears its
// selection before every click, so that each click selects): the option
// turns over before the item is drawn.
void drawitem(HWND page, Page& p, const DRAWITEMSTRUCT& item) {
    const OptionRecord* option = pageoption(p, item.itemID);
    if (!option) return;
    if (item.itemAction == ODA_SELECT && (item.itemState & ODS_SELECTED)) {
        ToggleOption(*p.sheet, p.letter, item.itemID);
        CheckDlgButton(page, USE_DEFAULTS, BST_UNCHECKED);
        refresh(page, p, true, true);
    }
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    if (HBITMAP picture = LoadBitmapA(hinst, option->Selected ? "CHECK" : "UNCHECK")) {
        BITMAP size{};
        GetObjectA(picture, sizeof size, &size);
        HDC memory = CreateCompatibleDC(item.hDC);
        HGDIOBJ old = SelectObject(memory, picture);
        BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
    }
    RECT text = item.rcItem;
    text.left += 20;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(item.hDC, option->Label.c_str(), -1, &text, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
}

void typed(HWND page, Page& p, HWND edit) {
    if (edit == GetDlgItem(page, COMMAND_EDIT)) {
        TypedCommand(*p.sheet, edittext(page, COMMAND_EDIT));
        redrawlist(page);
        return refresh(page, p, false, true);
    }
    if (edit != GetDlgItem(page, FLAGS_EDIT)) return;
    if (p.letter == USER_FLAGS_PAGE) {
        TypedUserFlags(*p.sheet, edittext(page, FLAGS_EDIT));
    } else {
        TypedPageFlags(*p.sheet, p.letter, edittext(page, FLAGS_EDIT));
        redrawlist(page);
    }
    refresh(page, p, true, false);
}

LRESULT notified(HWND page, Page& p, const NMHDR& header) {
    switch (header.code) {
    case PSN_SETACTIVE:
        // Flags typed on another page may have cleared "&Use Defaults".
        if (p.letter != USER_FLAGS_PAGE) CheckDlgButton(page, USE_DEFAULTS, p.sheet->UseDefaults ? BST_CHECKED : BST_UNCHECKED);
        refresh(page, p, true, true);
        return 0;
    case PSN_KILLACTIVE: return FALSE;
    case PSN_APPLY: ApplySheet(*p.sheet); return PSNRET_NOERROR;
    default: return 0;
    }
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        openpage(page, *reinterpret_cast<Page*>(reinterpret_cast<PROPSHEETPAGEA*>(lparam)->lParam));
        return TRUE;
    }
    Page* p = pageof(page);
    if (!p) return FALSE;
    switch (message) {
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = static_cast<UINT>(std::abs(p->font->lfHeight) + 3);
        return TRUE;
    case WM_DRAWITEM: drawitem(page, *p, *reinterpret_cast<DRAWITEMSTRUCT*>(lparam)); return TRUE;
    case WM_COMMAND:
        if (wparam == TYPED) typed(page, *p, reinterpret_cast<HWND>(lparam));
        else if (LOWORD(wparam) == USE_DEFAULTS && HIWORD(wparam) == BN_CLICKED) {
            UseDefaultsClicked(*p->sheet, IsDlgButtonChecked(page, USE_DEFAULTS) == BST_CHECKED);
            redrawlist(page);
            refresh(page, *p, true, true);
        }
        return TRUE;
    case WM_NOTIFY:
        SetWindowLongPtrA(page, DWLP_MSGRESULT, notified(page, *p, *reinterpret_cast<NMHDR*>(lparam)));
        return TRUE;
    default: return FALSE;
    }
}

// The window a sheet is owned by: the frame, whatever window opened it (a
// tree's pane is a child of the frame). A modal sheet disables its owner
// while it is open, so that no key, menu, button or click acts behind it.
HWND sheetowner(HWND owner) {
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    return top ? top : hwndFrame;
}

// Runs a sheet opened over its command, modally, owned by the frame: the
// four option pages on the template with "&Use Defaults" for a file (its
// name given), then the user flags. The sheet's state tells how it ended.
void runsheet(OptionSheet& sheet, const char* caption, bool titleprefix, const std::string& file, HWND owner,
              const LOGFONTA& font) {
    Page pages[5];
    PROPSHEETPAGEA sheets[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool options = i < 4;
        pages[i] = {&sheet, options ? option_pages[i].letter : USER_FLAGS_PAGE, &font, {}};
        sheets[i].dwSize = sizeof sheets[i];
        sheets[i].dwFlags = PSP_USETITLE;
        sheets[i].hInstance = hinst;
        sheets[i].pszTemplate = !options ? "USEREDIT" : !file.empty() ? "PROPDEFEDIT" : "PROPEDIT";
        sheets[i].pfnDlgProc = PageProc;
        sheets[i].pszTitle = options ? option_pages[i].title : "User Flags";
        sheets[i].lParam = reinterpret_cast<LPARAM>(&pages[i]);
    }
    std::string title = !file.empty() ? std::string(caption) + "for: " + file : caption;
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | (titleprefix ? PSH_PROPTITLE : 0);
    header.hwndParent = sheetowner(owner);
    header.hInstance = hinst;
    header.pszCaption = title.c_str();
    header.nPages = 5;
    header.nStartPage = 0;
    header.ppsp = sheets;
    PropertySheetA(&header);
}

}  // namespace

void FillOptionList(HWND list, std::size_t count) { SendMessageA(list, LB_SETCOUNT, count, 0); }

void InitCompilerSheetFont() { GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof compilerfont, &compilerfont); }
void InitAssemblerSheetFont() { GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof assemblerfont, &assemblerfont); }

void MakeOptionSheetFonts() {
    InitCompilerSheetFont();
    InitAssemblerSheetFont();
}

std::optional<SheetResult> CompilerOptions(const std::string& cmd, const std::string& user_flags, HWND owner) {
    OpenSheet(compilersheet(), cmd, user_flags, nullptr);
    runsheet(compilersheet(), "Compiler Options ", true, "", owner, compilerfont);
    return FinishSheet(compilersheet(), nullptr);
}

// The file is looked up again when the sheet has ended: the project (and
// so the file) may have gone meanwhile.
void EditFileOptions(HWND owner, const std::string& name) {
    ProjectRecord* p = current_project();
    if (!p) return;
    auto file = std::find_if(p->Files.begin(), p->Files.end(), [&](const ProjectFile& f) { return f.FileName == name; });
    if (file == p->Files.end() || (file->Kind != KIND_C && file->Kind != KIND_ASM)) return;
    bool compiler = file->Kind == KIND_C;
    const ToolBlock& tool = compiler ? p->Compiler : p->Assembler;
    std::string cmd = file->CompCmd.empty() ? tool.Cmd : file->CompCmd;
    std::string flags = file->UserFlags.empty() ? tool.UserFlags : file->UserFlags;
    SheetTarget target = TargetOf(*p, file->FileName);
    OptionSheet& sheet = compiler ? compilersheet() : assemblersheet();
    OpenSheet(sheet, cmd, flags, &*file);
    runsheet(sheet, compiler ? "Compiler Options " : "Assembler Options ", compiler, target.file, owner,
             compiler ? compilerfont : assemblerfont);
    FinishFileSheet(sheet, target);
}

bool ToolOptionSheet(int kind) {
    bool compiler = kind == NodeCompiler || kind == NodeCompilerOptions;
    if (!compiler && kind != NodeAssembler && kind != NodeAssemblerOptions) return false;
    ProjectRecord* p = current_project();
    if (!p) return true;
    SheetTarget target = TargetOf(*p);
    const ToolBlock& tool = compiler ? p->Compiler : p->Assembler;
    OptionSheet& sheet = compiler ? compilersheet() : assemblersheet();
    OpenSheet(sheet, tool.Cmd, tool.UserFlags, nullptr);
    runsheet(sheet, compiler ? "Compiler Options " : "Assembler Options ", compiler, "", nullptr,
             compiler ? compilerfont : assemblerfont);
    FinishToolSheet(sheet, target, compiler);
    return true;
}

}  // namespace vesk
