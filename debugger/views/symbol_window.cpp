/*
 * Opens the symbol list window in name or value order, and runs the symbol browser dialog. The
 * dialog is owned by a hidden window of the SYMBWIN class that this file registers.
 * RegisterSymbolClass must have run before SymbolBrowserDialog, or the owner cannot be created and
 * no dialog opens.
 */
#include "debugger/views/symbol_window.h"

#include <windows.h>

#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/target/services.h"
#include "debugger/views/list_window.h"
#include "debugger/views/symbol_list.h"
#include "debugger/views/view_messages.h"

namespace vy {

void BrowseSymbols(int id) {
    BeginWait();
    std::vector<const SymRec*> order;
    // Only the by-name order puts a message in the status bar while it sorts. Any other id takes
    // the value order without one.
    if (id == IDM_SYMBOLS_BYNAME) {
        ::RightStatus("Sorting Symbols");
        order = nameorder();
        ::RightStatus("");
    } else {
        order = valueorder();
    }
    // The fill callback hands the chosen order to fillsymbols, which writes the list's text into
    // the window's buffer.
    OpenListWindow("Symbols", LIST_SYMBOLS, 0, nullptr, "Symbols", "Symbol",
                   [&order](TextBuf& buf) { return fillsymbols(buf, order); });
    EndWait();
}

void SymbolBrowserDialog() {
    // A 10 by 10 invisible popup serves only as the modal dialog's owner. It is destroyed as soon
    // as DialogBoxParamA returns.
    HWND owner = CreateWindowA("SYMBWIN", "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 10, 10, nullptr, nullptr, hinst,
                               nullptr);
    if (!owner) return;
    DialogBoxParamA(hinst, "SYMBBROWSER", owner, SymbolSelectDlgProc, 0);
    DestroyWindow(owner);
}

bool RegisterSymbolClass() {
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    // Each window gets one pointer-sized extra slot. Its procedure is DefWindowProcA, so the class
    // adds no handling of its own.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = hinst;
    wc.hIcon = LoadIconA(hinst, "LISTIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "SYMBWIN";
    return RegisterClassA(&wc) != 0;
}

void UnregisterSymbolClass() { UnregisterClassA("SYMBWIN", hinst); }

}  // namespace vy
