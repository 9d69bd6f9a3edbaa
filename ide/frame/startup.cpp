// The environment's life: start-up in its fixed order, the message loop and
// shut-down.
#include <windows.h>

#include <commctrl.h>

#include <ctime>

#include "ide/frame/associations_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/key_bindings.h"
#include "ide/frame/link_window.h"
#include "ide/frame/option_sheets.h"
#include "ide/frame/project_tree_window.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/splash.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/option_files.h"
#include "ide/project/project_commands.h"
#include "ide/project/tool_definitions.h"

namespace vesk {

HINSTANCE hinst;
HWND hwndFrame, hwndClient;
HICON veskicon;
bool ntfamily;
std::string programdirectory;
HMENU mainmenu, filemenu, projectmenu, editmenu;
HMENU contextmenus[15];
HACCEL accelerators;
int startfailurecode = 0;
DWORD splashwait = 2000;
const char* const VERSIONLINE = "Version 1.0";
const char* const BUILDDATE = __DATE__;

namespace {

constexpr const char* contextnames[15] = {
    "DOCPOPUP",      "DOCFILEPOPUP", "FILEPOPUP", "NOFILEPOPUP",   "OBJFILEPOPUP",
    "EXECFILEPOPUP", "EDITPOPUP",    "LINKPOPUP", "TOOLPOPUP",     "FILELISTPOPUP",
    "PROJFILEPOPUP", "PROJPOPUP",    "FOLDERPOPUP", "PROJDIRPOPUP", "PATHSPOPUP"};
constexpr const char* fileicons[] = {"CFILEIcon",  "SFILEIcon",  "HFILEIcon",   "XFILEIcon", "LKFILEIcon",
                                     "LSFILEIcon", "OPTIONIcon", "ERRFILEIcon", "TREEIcon"};
HICON kindicons[std::size(fileicons)];
HMENU contextresources[15];
HHOOK filterhook, keyhook;
bool classregistered;

struct Metrics {
    int framex, framey, vscroll, hscroll, menu, caption;
} metrics;

void ReadSystemMetrics() {
    metrics = {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CXVSCROLL),
               GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CYCAPTION)};
}

void GetProgramDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    programdirectory = path;
    programdirectory.resize(programdirectory.find_last_of('\\') + 1);
}

// The clock in whole seconds has moved on by the wait, messages handled
// meanwhile so that the frame paints.
void waitforsplash(DWORD from) {
    std::time_t start = std::time(nullptr);
    DWORD seconds = splashwait / 1000;
    while ((seconds && std::time(nullptr) - start < static_cast<std::time_t>(seconds)) ||
           GetTickCount() - from < splashwait) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchFrameMessage(msg);
        Sleep(20);
    }
}

bool registerclasses() {
    return RegisterSharedControls() && RegisterDocumentClasses(LinkFileWndProc) && RegisterErrorClass() && RegisterToolbarClasses() &&
           RegisterStatusClass() && RegisterGroup3D() && RegisterFrameControls();
}

}  // namespace

bool StartVesk(HINSTANCE instance, int show) {
    // 1. The system, the instance and the icons.
    ntfamily = !(GetVersion() & 0x80000000u);
    hinst = instance;
    veskicon = LoadIconA(instance, "VeskIcon");
    for (std::size_t i = 0; i < std::size(fileicons); ++i) kindicons[i] = LoadIconA(instance, fileicons[i]);
    UseWindowsFrame();

    // 2. The frame's class.
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MainFrameProc;
    wc.hInstance = instance;
    wc.hIcon = veskicon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "VESKMENU";
    wc.lpszClassName = "VESK";
    if (!RegisterClassA(&wc)) return false;
    classregistered = true;

    // 3. The frame, which makes its MDI client.
    hwndFrame = CreateWindowA("VESK", "Vesk6811", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!hwndFrame) return false;
    mainmenu = GetMenu(hwndFrame);
    filemenu = GetSubMenu(mainmenu, 0);
    projectmenu = GetSubMenu(mainmenu, 1);
    editmenu = GetSubMenu(mainmenu, 3);

    // 4. The splash window.
    ShowSplash(hwndFrame, veskicon, instance, "Vesk6811", {VERSIONLINE, BUILDDATE});

    // 5. The classes, then the option descriptions.
    if (!registerclasses()) return false;
    if (!LoadOptionFiles()) return false;

    // 6. Common controls and the context menus.
    InitCommonControls();
    for (int i = 0; i < 15; ++i) {
        contextresources[i] = LoadMenuA(instance, contextnames[i]);
        contextmenus[i] = contextresources[i] ? GetSubMenu(contextresources[i], 0) : nullptr;
    }

    // 7. Associations, tree images, option-sheet fonts, tree classes and
    // the link-file editor's menu.
    LoadAssociations();
    LoadTreeImages();
    MakeOptionSheetFonts();
    if (!RegisterTreeClasses()) return false;
    if (!LoadLinkFileMenu()) {
        ShowError("Can't Init LKF Interface");
        return false;
    }

    // 8. Metrics, settings, key bindings, the boxes' icons, the menu help's
    // popups and the frame rectangle.
    ReadSystemMetrics();
    ReadSettings();
    LoadKeyBindings(SETTINGSFILE);
    ShowKeysInMenu();
    InitClrMess();
    NoteMenuPopups();
    ReadFramePlacementIntoFrame();

    // 9. The frame placed and shown.
    FrameSize size = framesize(framerect);
    if (flags.maximised) {
        ShowWindow(hwndFrame, show);
        SendMessageA(hwndFrame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else {
        MoveWindow(hwndFrame, framerect.left, framerect.top, size.width, size.height, TRUE);
        ShowWindow(hwndFrame, show);
    }
    UpdateWindow(hwndFrame);

    // 10. The splash window stays two seconds at the least.
    waitforsplash(GetTickCount());
    CloseSplash();

    // 11. The tool definitions beside the program.
    GetProgramDirectory();
    if (!LoadToolDefinitions(programdirectory)) {
        ShowError("Can't Load Config Information");
        return false;
    }
    // No project yet: the commands that need one are grey, as after Close.
    UseDefaultProject();
    RedrawProjectButtons();

    // 12. Hooks, menus and accelerators.
    filterhook = SetWindowsHookExA(WH_MSGFILTER, MsgFilterHook, nullptr, GetCurrentThreadId());
    keyhook = SetWindowsHookExA(WH_KEYBOARD, FunctionKeyHook, nullptr, GetCurrentThreadId());
    accelerators = LoadAcceleratorsA(instance, "VESKACCEL");
    return true;
}

namespace {

// The keyboard hook's function key: a key-down posted to the frame with the
// released key's data, whose top bit (a release) no real key-down has.
bool hookedkey(const MSG& msg) {
    return msg.message == WM_KEYDOWN && msg.hwnd == hwndFrame && (static_cast<DWORD>(msg.lParam) & 0x80000000u);
}

}  // namespace

void DispatchFrameMessage(MSG& msg) {
    // The hook's key goes to the frame's DispatchFunctionKey as it is: the
    // accelerators would make F1 their command 205.
    if (hookedkey(msg)) {
        DispatchMessageA(&msg);
        return;
    }
    if (hwndClient && TranslateMDISysAccel(hwndClient, &msg)) return;
    if (accelerators && hwndFrame && TranslateAcceleratorA(hwndFrame, accelerators, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchFrameMessage(msg);
    return static_cast<int>(msg.wParam);
}

void ShutVesk() {
    CloseSplash();
    if (hwndFrame && IsWindow(hwndFrame)) DestroyWindow(hwndFrame);
    hwndFrame = hwndClient = nullptr;
    if (filterhook) UnhookWindowsHookEx(filterhook);
    if (keyhook) UnhookWindowsHookEx(keyhook);
    filterhook = keyhook = nullptr;
    UnregisterSharedControls();
    UnregisterDocumentClasses();
    UnregisterErrorClass();
    UnregisterToolbarClasses();
    UnregisterStatusClass();
    UnregisterGroup3D();
    UnregisterFrameControls();
    FreeTreeImages();
    DeleteSourceFont();
    for (HMENU& menu : contextresources) {
        if (menu) DestroyMenu(menu);
        menu = nullptr;
    }
    if (accelerators) DestroyAcceleratorTable(accelerators);
    accelerators = nullptr;
    if (classregistered) UnregisterClassA("VESK", hinst);
    classregistered = false;
    programdirectory.clear();
}

}  // namespace vesk
