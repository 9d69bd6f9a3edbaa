// The function keys, the button ribbon, the splash window and the web page
// link in the debugger's own process.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/keybind_window.h"
#include "debugger/frame/menu_help.h"
#include "debugger/frame/ribbon_table.h"
#include "debugger/frame/ribbon_window.h"
#include "debugger/frame/shared/keybind.h"
#include "debugger/frame/shared/keybind_dialog.h"
#include "debugger/frame/shared/splash_window.h"
#include "debugger/frame/web_link.h"
#include "debugger/frame/web_link_window.h"
#include "debugger/views/command_window.h"
#include "debugger/views/list_window.h"
#include "debugger/views/memory_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// Every file name that keyhelp was handed, in call order; SetUp empties it, so each test counts
// only its own help requests.
std::vector<std::string> keyhelpfiles;
// Put in helpcall by SetUp, so a help request records its file name instead of opening help, and
// always reports success.
BOOL keyhelp(HWND, const char* file, UINT, ULONG_PTR) {
    keyhelpfiles.push_back(file);
    return TRUE;
}

// Shift and Ctrl as the key state holds them, as if held down.
void holdkeys(bool shift, bool ctrl) {
    // The whole table is read first, so every key but Shift and Ctrl keeps its state when the
    // table is written back.
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit 0x80 marks a key as down and zero releases it, so holdkeys(false, false) lets
    // both keys go.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
}

// The commands that `act` ran, without the closing "record".
std::string ran(const std::string& name, const std::function<void()>& act) {
    std::string log = recorded(name, act);
    // Only a trailing "record\n" of exactly seven characters is cut: "step\nrecord\n" gives
    // "step\n", while a shorter log or one that ends otherwise comes back unchanged.
    if (log.size() >= 7 && log.compare(log.size() - 7, 7, "record\n") == 0) log.resize(log.size() - 7);
    return log;
}

std::string menutext(int id) {
    // Zero-filled, so a command id missing from the menu bar gives an empty string; longer item
    // text is cut to 127 characters.
    char text[128] = "";
    GetMenuStringA(GetMenu(WindowTest::frame()), static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    return text;
}

// Each test runs with keyhelp in helpcall, and TearDown puts the previous one back, releases Shift
// and Ctrl, and closes the memory windows a test made.
class KeyBindings : public WindowTest {
protected:
    void SetUp() override {
        // The previous helpcall is kept before it is replaced, so TearDown can restore it.
        saved = helpcall;
        helpcall = keyhelp;
        keyhelpfiles.clear();
        // What answered reports before the test is discarded, so a test's own call sees only what
        // the test caused.
        answered();
    }
    void TearDown() override {
        // Released first, so a test that failed with Shift held down does not leave it down for
        // the tests after it.
        holdkeys(false, false);
        helpcall = saved;
        CloseMemWindows();
        pump();
        answered();
    }
    BOOL (*saved)(HWND, const char*, UINT, ULONG_PTR) = nullptr;

    // The binding dialog, worked by `drive`; true when it came.
    static bool bindingdialog(const std::function<void(HWND)>& drive) {
        // Frame command 1310 opens the dialog, and drive gets its handle to work it.
        return dialog("Key Binding", [] { SendFrameCommand(1310); }, drive);
    }
};

TEST_F(KeyBindings, F1WithNoSettingsAsksForHelpAndExitWritesEveryKey) {
    // The test assumes the table is still the default one, where plain F1 asks for help.
    EXPECT_EQ(keybindings, defaultkeytable());
    send(frame(), WM_KEYDOWN, VK_F1);
    ASSERT_EQ(keyhelpfiles.size(), 1u);
    EXPECT_EQ(keyhelpfiles[0], "VYRUSE.HLP");
    // Unbound keys and columns do nothing.
    holdkeys(true, false);
    send(frame(), WM_KEYDOWN, VK_F1);
    holdkeys(false, false);
    send(frame(), WM_KEYDOWN, VK_F9);
    EXPECT_EQ(keyhelpfiles.size(), 1u);
    EXPECT_TRUE(answered().empty());

    SaveKeyBindings();
    // Each setting holds four comma-separated columns for one key: plain, Shift, Ctrl and
    // Shift+Ctrl. F1 binds only the plain column, and F12 is written with all zeros though nothing
    // is bound to it.
    EXPECT_STREQ(ReadSetting("KeyBindings", "<F1>", ""), "13001,0,0,0");
    EXPECT_STREQ(ReadSetting("KeyBindings", "<F12>", ""), "0,0,0,0");
}

TEST_F(KeyBindings, ShiftF7FromTheSettingsStepsInAMemoryWindowAndNamesItsKey) {
    loadviewprogram("keys.o");
    WriteSetting("KeyBindings", "<F7>", "0,203,0,0");
    // A setting may hold fewer than four columns; the check on keybindings[7] shows the missing
    // fourth loads as 0.
    WriteSetting("KeyBindings", "<F8>", "0,0,201");
    LoadKeyBindings();
    UpdateMenuKeyNames();
    // In the menu text, "\b" separates the item's name from the key name that UpdateMenuKeyNames
    // appends.
    EXPECT_EQ(menutext(203), "&Step \b<Shift><F7>");
    // Row 7 is F8, because a row's index is the function key's number less one.
    EXPECT_EQ(keybindings[7], (KeyRow{0, 0, 201, 0}));
    EXPECT_EQ(menutext(201), "&Go \b<Ctrl><F8>");

    HWND host = CreateMemWindow(MEMKIND_DATA, 8, false, 1, BASE_HEX, 0x2000, "data:0x2000", false);
    ASSERT_NE(host, nullptr);
    HWND work = uidriver::findchild(host, "MEMWIN");
    // Shift+F7 sent to both the inner MEMWIN child and its host each step once, so two steps are
    // logged; the plain F7 adds none.
    std::string log = ran("keys_step.log", [&] {
        holdkeys(true, false);
        send(work, WM_KEYDOWN, VK_F7);
        send(host, WM_KEYDOWN, VK_F7);
        holdkeys(false, false);
        send(host, WM_KEYDOWN, VK_F7);   // plain F7 is not bound
    });
    EXPECT_EQ(log, "step\nstep\n");

    // The Shift F10 binding is answered as a system key, so the menu bar
    // does not take it.
    keybindings[9][1] = 204;
    log = ran("keys_istep.log", [&] {
        holdkeys(true, false);
        // A return of 0 shows that the frame took the system key itself.
        EXPECT_EQ(send(frame(), WM_SYSKEYDOWN, VK_F10), 0);
        holdkeys(false, false);
    });
    EXPECT_EQ(log, "istep\n");
    // The bindings and the F8 setting are reset, so later tests start from the default table.
    keybindings[9][1] = 0;
    WriteSetting("KeyBindings", "<F8>", "0,0,0,0");
    keybindings[7] = KeyRow{};
}

TEST_F(KeyBindings, AListItsHostAndTheCommandWindowPassTheirKeysOnF10AsTheSystemKey) {
    loadviewprogram("keys.o");
    keybindings[6][1] = 203;   // Shift+F7
    keybindings[9][1] = 204;   // Shift+F10
    HWND list = CreateListWindow("Keys", LIST_HOSTED, 0, nullptr);
    ASSERT_NE(list, nullptr);
    // The command window is toggled open by command 300 only when it was closed, and closed again
    // at the end only in that case.
    bool opened = !hwndCmdEdit;
    if (opened) command(300);
    ASSERT_NE(hwndCmdEdit, nullptr);
    struct Case {
        HWND window;
        UINT message;
        WPARAM key;
    };
    std::string log = ran("keys_windows.log", [&] {
        holdkeys(true, false);
        // Each case sends one key and logs one command, so the seven cases give seven lines in
        // this order.
        for (const Case& c : {Case{list, WM_KEYDOWN, VK_F7}, Case{GetParent(list), WM_KEYDOWN, VK_F7},
                              Case{GetParent(list), WM_SYSKEYDOWN, VK_F10}, Case{hwndCmdEdit, WM_KEYDOWN, VK_F7},
                              Case{hwndCmdEdit, WM_SYSKEYDOWN, VK_F10}, Case{hwndCmdFrame, WM_KEYDOWN, VK_F7},
                              Case{hwndCmdFrame, WM_SYSKEYDOWN, VK_F10}})
            send(c.window, c.message, c.key);
        holdkeys(false, false);
    });
    EXPECT_EQ(log, "step\nstep\nistep\nstep\nistep\nstep\nistep\n");
    DestroyListWindow(list);
    if (opened) command(300);
    keybindings[6][1] = keybindings[9][1] = 0;
}

TEST_F(KeyBindings, ClearingInTheDialogDropsTheKeyNameAndTheItemStillSteps) {
    keybindings[6][1] = 203;
    previousbindings = defaultkeytable();
    UpdateMenuKeyNames();
    ASSERT_EQ(menutext(203), "&Step \b<Shift><F7>");

    ASSERT_TRUE(bindingdialog([](HWND d) {
        send(d, WM_COMMAND, 116);   // F7
        send(d, WM_COMMAND, 300);   // Shift
        EXPECT_EQ(uidriver::textof(GetDlgItem(d, 401)), "<Shift><F7>");
        // bindablerow gives the combo box row of a command; here it is the row of 203, the command
        // already bound to Shift+F7.
        EXPECT_EQ(SendDlgItemMessageA(d, 402, CB_GETCURSEL, 0, 0), bindablerow(203));
        send(d, WM_COMMAND, 406);   // Clear
        EXPECT_EQ(SendDlgItemMessageA(d, 402, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(keybindings[6][1], 0) << "the live table changes at once";
        send(d, WM_COMMAND, 100);
    }));
    // Once the binding is cleared, the menu item keeps its name and the space, with no key name
    // after them.
    EXPECT_EQ(menutext(203), "&Step ");
    // The menu command still runs although no key is bound to it.
    EXPECT_EQ(ran("keys_menu.log", [] { SendFrameCommand(203); }), "step\n");
    holdkeys(true, false);
    std::string log = ran("keys_none.log", [] { send(frame(), WM_KEYDOWN, VK_F7); });
    EXPECT_EQ(log, "");
}

TEST_F(KeyBindings, CancelPutsBackEveryChangeAndAKeyPressedInTheDialogSelectsIt) {
    KeyTable before = keybindings;
    ASSERT_TRUE(bindingdialog([](HWND d) {
        // Keys pressed on the list: the dialog selects them, nothing else runs.
        PostMessageA(GetDlgItem(d, 402), WM_SYSKEYDOWN, VK_F10, 0);   // F10 as the system key
        EXPECT_TRUE(uidriver::waituntil([&] { return uidriver::textof(GetDlgItem(d, 401)) == "<F10>"; }, 5000));
        PostMessageA(GetDlgItem(d, 402), WM_KEYDOWN, VK_F5, 0);
        EXPECT_TRUE(uidriver::waituntil([&] { return uidriver::textof(GetDlgItem(d, 401)) == "<F5>"; }, 5000));
        SendDlgItemMessageA(d, 402, CB_SETCURSEL, static_cast<WPARAM>(bindablerow(201)), 0);
        send(d, WM_COMMAND, MAKEWPARAM(402, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 402)));
        send(d, WM_COMMAND, 200);   // Ctrl
        send(d, WM_COMMAND, 300);   // Shift
        EXPECT_EQ(uidriver::textof(GetDlgItem(d, 401)), "<Shift><Ctrl><F5>");
        SendDlgItemMessageA(d, 402, CB_SETCURSEL, static_cast<WPARAM>(bindablerow(1307)), 0);
        send(d, WM_COMMAND, MAKEWPARAM(402, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 402)));
        send(d, WM_COMMAND, 110);   // F1, with both: unbound
        // Pressing Ctrl and Shift a second time turns both off, so the clear that follows acts on
        // plain F1.
        send(d, WM_COMMAND, 200);
        send(d, WM_COMMAND, 300);
        send(d, WM_COMMAND, 406);   // plain F1 cleared
        // Before Cancel, the live table holds every change: 201 on plain F5, 1307 on
        // Shift+Ctrl+F5, and plain F1 cleared.
        EXPECT_EQ(keybindings[4][0], 201);
        EXPECT_EQ(keybindings[4][3], 1307);
        EXPECT_EQ(keybindings[0][0], 0);
        send(d, WM_COMMAND, 101);
    }));
    // Cancel (101) restores the whole table to what it was before the dialog opened.
    EXPECT_EQ(keybindings, before);
    EXPECT_TRUE(keyhelpfiles.empty()) << "F1 in the dialog asks for no help";
}

TEST_F(KeyBindings, NoKeySelectedRefusesABindingAndAClear) {
    KeyTable before = keybindings;
    std::vector<WindowInfo> boxes;
    ASSERT_TRUE(bindingdialog([&](HWND d) {
        SendDlgItemMessageA(d, 402, CB_SETCURSEL, 3, 0);
        // Passing boxes collects the message boxes that come up while the message is handled.
        send(d, WM_COMMAND, MAKEWPARAM(402, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 402)), &boxes);
        EXPECT_EQ(SendDlgItemMessageA(d, 402, CB_GETCURSEL, 0, 0), CB_ERR) << "the list shows no binding again";
        send(d, WM_COMMAND, 300);
        send(d, WM_COMMAND, 406, 0, &boxes);
        EXPECT_EQ(uidriver::textof(GetDlgItem(d, 401)), "<Shift>");
        Picture::onscreen(d, true).save(work() + "\\keybind_dialog.png");
        send(d, WM_COMMAND, 100);
    }));
    int refused = 0;
    // One refusal comes from picking a command with no key chosen and one from the Clear with only
    // Shift set, so two boxes are expected.
    for (const WindowInfo& b : boxes) refused += b.message.find("No Key Selected") != std::string::npos;
    EXPECT_EQ(refused, 2) << boxes.size() << (boxes.empty() ? "" : " " + boxes[0].message);
    EXPECT_EQ(keybindings, before);
}

// ---------------------------------------------------------------------------
// The ribbon, the splash and the web page

class Ribbon : public WindowTest {
protected:
    void SetUp() override {
        // Command 392 toggles the ribbon, so it is sent only when no ribbon exists.
        if (!hwndRibbon) command(392);
        pump();
        answered();
    }
    void TearDown() override {
        RunState = false;
        // From here on no ribbon command reports a configured tool, whatever a test set.
        RibbonToolConfigured = [](int) { return false; };
        pump();
        answered();
    }
    // The frame sized so that its client area is `width` wide.
    static void framewidth(int width) {
        RECT outer, client;
        GetWindowRect(frame(), &outer);
        GetClientRect(frame(), &client);
        // The difference between the outer width and the client width covers the frame's borders.
        // With an outer width of 816 and a client of 800, extra is 16, so a width of 800 sets an
        // outer width of 816.
        int extra = (outer.right - outer.left) - client.right;
        SetWindowPos(frame(), nullptr, 0, 0, width + extra, 500, SWP_NOMOVE | SWP_NOZORDER);
        pump();
    }
    static int xof(int command) {
        // The button's left edge is converted from screen coordinates into the ribbon's client
        // coordinates.
        RECT r;
        GetWindowRect(RibbonButtonWindow(command), &r);
        POINT p{r.left, r.top};
        ScreenToClient(hwndRibbon, &p);
        return p.x;
    }
    static std::string status() {
        char text[256] = "";
        // Part 0 of the status bar is read into a 256-byte buffer.
        SendMessageA(hwndStatus, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
};

TEST_F(Ribbon, ShownTwentyEightHighAboveTheClientAndItsTargetsFollowTheWidth) {
    ASSERT_NE(hwndRibbon, nullptr);
    EXPECT_TRUE(GetMenuState(GetMenu(frame()), 392, MF_BYCOMMAND) & MF_CHECKED);
    framewidth(800);
    RECT ribbon, client;
    GetClientRect(hwndRibbon, &ribbon);
    EXPECT_EQ(ribbon.bottom, 28);
    EXPECT_EQ(ribbon.right, 800);
    GetWindowRect(hwndClient, &client);
    POINT top{client.left, client.top};
    ScreenToClient(frame(), &top);
    EXPECT_EQ(top.y, 28) << "the MDI client below the ribbon";
    // At 800 wide the two target buttons sit at 770 and 680, and at 600 they move to 718 and 640;
    // Go stays at 258.
    EXPECT_EQ(xof(TARGET_HELPER), 770);
    EXPECT_EQ(xof(TARGET_VIEWER), 680);
    EXPECT_EQ(xof(201), 258);
    EXPECT_EQ(RibbonCommandOf(RibbonButtonWindow(TARGET_TRASH)), TARGET_TRASH);
    // The ribbon itself is no button, so it maps to command 0.
    EXPECT_EQ(RibbonCommandOf(hwndRibbon), 0);
    Picture::onscreen(frame(), true).save(work() + "\\ribbon.png");
    framewidth(600);
    EXPECT_EQ(xof(TARGET_HELPER), 718);
    EXPECT_EQ(xof(TARGET_VIEWER), 640);
    EXPECT_EQ(RibbonButtonWindow(211), nullptr) << "the masked step is never made";

    // The second 392 hides the ribbon: ribbonheight drops to 0 and the MDI client moves up to the
    // top of the frame.
    command(392);
    EXPECT_EQ(hwndRibbon, nullptr);
    EXPECT_EQ(ribbonheight, 0);
    GetWindowRect(hwndClient, &client);
    top = {client.left, client.top};
    ScreenToClient(frame(), &top);
    EXPECT_EQ(top.y, 0);
    EXPECT_EQ(RibbonButtonWindow(TARGET_HELPER), nullptr);
    // The ribbon and the 800 width are put back for the later tests.
    command(392);
    framewidth(800);
}

TEST_F(Ribbon, TheCompileButtonIsDimmedAndDeafWithoutItsToolAndGoBeepsWhileRunning) {
    HWND compile = RibbonButtonWindow(1304);
    HWND go = RibbonButtonWindow(201);
    ASSERT_NE(compile, nullptr);
    // Enabled buttons have the raised bevel: white along the top.
    EXPECT_EQ(Picture(go).at(10, 1), RGB(255, 255, 255));
    EXPECT_NE(Picture(compile).at(10, 1), RGB(255, 255, 255));
    std::vector<WindowInfo> boxes;
    std::string log = ran("ribbon_compile.log", [&] {
        // With no tool configured for 1304, the click logs no command and raises no box.
        send(hwndRibbon, WM_COMMAND, MAKEWPARAM(1016, BN_CLICKED), reinterpret_cast<LPARAM>(compile), &boxes);
    });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(boxes.empty()) << "the compile command never reached the frame";

    RibbonToolConfigured = [](int command) { return command == 1304; };
    InvalidateRect(compile, nullptr, TRUE);
    pump();
    EXPECT_EQ(Picture(compile).at(10, 1), RGB(255, 255, 255)) << "with its tool the button is drawn enabled";

    log = ran("ribbon_go.log", [&] {
        // The handle in lParam names the button, here 203's, and the log shows a step.
        send(hwndRibbon, WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), reinterpret_cast<LPARAM>(RibbonButtonWindow(203)));
    });
    EXPECT_EQ(log, "step\n");
    // After the click the focus leaves the button.
    EXPECT_NE(GetFocus(), RibbonButtonWindow(203)) << "the focus goes back to the frame";

    // While RunState is set, the Go click is refused with one error beep, and nothing is logged.
    RunState = true;
    uint32_t beeps = errorbeeps;
    log = ran("ribbon_running.log", [&] {
        send(hwndRibbon, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), reinterpret_cast<LPARAM>(go));
    });
    RunState = false;
    EXPECT_EQ(errorbeeps, beeps + 1) << "the frame refused go";
    EXPECT_EQ(log, "");
}

TEST_F(Ribbon, HoveringAButtonShowsItsHelpWithItsKey) {
    if (!hwndStatus) command(390);
    ASSERT_NE(hwndStatus, nullptr);
    keybindings[6][1] = 203;
    // A WM_SETCURSOR naming a button as the window under the cursor counts as hovering over it. A
    // bound command's help text ends with its key name; 201 has no key, so only its help text
    // shows.
    send(hwndRibbon, WM_SETCURSOR, reinterpret_cast<WPARAM>(RibbonButtonWindow(203)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(status(), std::string(helptext(203)) + "<Shift><F7>");
    send(hwndRibbon, WM_SETCURSOR, reinterpret_cast<WPARAM>(RibbonButtonWindow(201)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(status(), helptext(201));
    // Over the ribbon itself, away from every button, the status bar shows " Command ".
    send(hwndRibbon, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwndRibbon), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(status(), " Command ");
    // Leaving the ribbon for the frame puts the command line back.
    send(hwndRibbon, WM_SETCURSOR, reinterpret_cast<WPARAM>(RibbonButtonWindow(201)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    send(frame(), WM_SETCURSOR, reinterpret_cast<WPARAM>(hwndClient), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(status(), " Command ");
    keybindings[6][1] = 0;
}

TEST_F(Ribbon, TheSplashIsCentredAtLeastHalfTheDesktopAndGoneAfterStartUp) {
    EXPECT_EQ(SplashWindow(), nullptr) << "closed before the message loop";
    ASSERT_TRUE(ShowSplash(nullptr, LoadIconA(GetModuleHandleA(nullptr), "VYRIcon"), GetModuleHandleA(nullptr), "1.0",
                           "Vyr 68HC11 Debugger", "Copyright (C) the vyr11 developers", "Talvex Format"));
    HWND splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    // A second call while a splash is up leaves the first window in place.
    ShowSplash(nullptr, nullptr, nullptr, "2.0", "x", "y", "z");
    EXPECT_EQ(SplashWindow(), splash) << "one splash at a time";
    pump();
    RECT r;
    GetWindowRect(splash, &r);
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Each side is at least half the screen's side less 32 pixels.
    EXPECT_GE(r.right - r.left, cx / 2 - 32);
    EXPECT_GE(r.bottom - r.top, cy / 2 - 32);
    // The window is centred when left plus right equals the screen width. On a 1024-wide screen, a
    // window from 256 to 768 sums to 1024; one pixel of rounding is allowed.
    EXPECT_LE(std::abs((r.left + r.right) - cx), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - cy), 1);
    EXPECT_TRUE(IsWindowVisible(splash));
    Picture shot = Picture::onscreen(splash, true);
    shot.save(work() + "\\splash.png");
    // Light grey inside, the etched frame's white 8 pixels in.
    RECT client;
    GetClientRect(splash, &client);
    Picture inside(splash);
    EXPECT_EQ(inside.at(3, 3), RGB(192, 192, 192));
    EXPECT_EQ(inside.at(client.right / 2, client.bottom - 9), RGB(255, 255, 255));
    // More than 100 pixels in the upper half, inside the 8-pixel border, differ from the grey
    // background.
    EXPECT_GT(inside.differing(RECT{8, 8, client.right - 8, client.bottom / 2}, RGB(192, 192, 192)), 100)
        << "the version text is drawn";
    CloseSplash();
    EXPECT_EQ(SplashWindow(), nullptr);
    EXPECT_FALSE(IsWindow(splash));
}

// The browser's command as the system keeps it, read and put back.
class BrowserKey {
public:
    BrowserKey() {
        HKEY key;
        // When the key cannot be opened, value stays empty and had stays false.
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
        char text[1024] = "";
        // One byte less than the buffer, so the terminating zero always fits, even if the stored
        // string lacks one.
        DWORD size = sizeof text - 1;
        if (RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS)
            value = text, had = true;
        RegCloseKey(key);
    }
    // On destruction the value read at construction is written back through set, which creates the
    // key if it is missing.
    ~BrowserKey() { set(value); }
    void set(const std::string& text) const {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS) {
            // The length counts the terminating zero, as REG_SZ data needs it.
            RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
            RegCloseKey(key);
        }
    }
    // Only the command key itself is deleted; its parent keys stay.
    void remove() const { RegDeleteKeyA(HKEY_CLASSES_ROOT, path); }
    std::string value;
    bool had = false;
    static constexpr const char* path = "http\\shell\\open\\command";
};

TEST_F(Ribbon, TheWebPageByTheRegistrysBrowserAndTheCountry) {
    BrowserKey saved;
    char country[16] = "";
    // The user's country is kept so that it can be restored at the end.
    GetProfileStringA("intl", "iCountry", "", country, sizeof country);

    saved.set("\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"");
    // Country 44 is given the page of webaddress(1), while country 49 has a page of its own.
    WriteProfileStringA("intl", "iCountry", "44");
    ASSERT_EQ(OpenWebPage(), 1);
    EXPECT_EQ(std::string(BrowserCommandLine()),
              std::string("\"C:\\windows\\system32\\winebrowser.exe\" \"") + webaddress(1) + "\"");
    WriteProfileStringA("intl", "iCountry", "49");
    ASSERT_EQ(OpenWebPage(), 1);
    EXPECT_EQ(std::string(BrowserCommandLine()),
              std::string("\"C:\\windows\\system32\\winebrowser.exe\" \"") + webaddress(49) + "\"");

    // With no "%1" in the command, the address follows the program's path and "-nohome" is
    // dropped.
    saved.set("C:\\b.exe -nohome");
    ASSERT_EQ(OpenWebPage(), 1);
    EXPECT_EQ(std::string(BrowserCommandLine()), std::string("C:\\b.exe ") + webaddress(49));
    // 1020 characters plus " %1" make a 1023-character command, which OpenWebPage refuses with 0.
    saved.set(std::string(1020, 'b') + " %1");
    EXPECT_EQ(OpenWebPage(), 0) << "too long a line is refused";

    saved.remove();
    // With no browser command at all, OpenWebPage returns 0, and menu command 14000 raises no box.
    EXPECT_EQ(OpenWebPage(), 0);
    EXPECT_TRUE(command(14000).empty()) << "no browser: the item does nothing";
    // A null value removes the entry when the user had none.
    WriteProfileStringA("intl", "iCountry", country[0] ? country : nullptr);
}

}  // namespace
