// The environment's frame in the test program's own process: vesk11 is
// brought up once as its WinMain brings it up (without the splash wait),
// and its windows are driven by messages on the test's thread.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "debugger/frame/shared/dialog_fields.h"
#include "ide/frame/frame_tables.h"
#include "ide/frame/key_bindings.h"
#include "ide/frame/splash.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "support/file_save.h"
#include "test_files.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;

// Builds the path of VESK11.INI in the Windows directory. If GetWindowsDirectoryA fails, the
// buffer stays empty and the result is just "\VESK11.INI".
std::string settingsfile() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\VESK11.INI";
}

// A file's bytes as they are on the disk (empty when there is none).
std::string filebytes(const std::string& path) {
    std::string text;
    // The file is read in binary mode, so "\r\n" line ends reach the caller exactly as stored; the
    // settings-file checks below compare those bytes.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        // Reads 4096-byte blocks until fread returns 0, at the end of the file or on an error.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Every command line the frame asked its startprogram hook to run, in order. The hook set in SetUp
// only records the line, so nothing is started; tests clear this before the clicks they check.
std::vector<std::string> started;
// The state of the Project menu's items as start-up left them.
std::map<int, UINT> startitems;

// A global gtest environment: SetUp runs once before the first test of the program and TearDown
// once after the last, so every test shares one running frame.
class Vesk : public ::testing::Environment {
public:
    void SetUp() override {
        // Removing the settings file first means start-up reads no saved settings or recent
        // projects from an earlier run; the grey Project items recorded below depend on that.
        DeleteFileA(settingsfile().c_str());
        // An ASSERT in a void function returns from SetUp at once, so the frame is never started
        // if the harness is not; the work directory is printed with the failure.
        ASSERT_TRUE(startharness()) << WindowTest::work();
        // The lambda reads vesk::hwndFrame each time it is called, so the harness finds the frame
        // that StartVesk creates only further down.
        useprogram({[] { return vesk::hwndFrame; }, vesk::DispatchFrameMessage});
        vesk::splashwait = 0;
        // Replaces the frame's way of starting programs: the command line is kept in `started` and
        // 33 is returned, so no process is ever created.
        vesk::startprogram = [](const std::string& line, UINT) -> UINT {
            started.push_back(line);
            return 33;
        };
        // Help requests report success and open nothing.
        vesk::helpcall = [](HWND, const char*, UINT, ULONG_PTR) { return TRUE; };
        ASSERT_TRUE(vesk::StartVesk(GetModuleHandleA(nullptr), SW_SHOWNORMAL));
        // Read straight after StartVesk and before any pump, so the states are exactly what
        // start-up left; WithNoProjectAtStartTheCommandsThatNeedOneAreGrey checks them.
        for (int command : {1023, 1024, 1025, 1026, 1029, 1030, 1033, 340, 341})
            startitems[command] = GetMenuState(vesk::mainmenu, static_cast<UINT>(command), MF_BYCOMMAND);
        // The pump and the call to answered() take in any boxes raised during start-up, so the
        // first test begins with none outstanding.
        WindowTest::pump();
        WindowTest::answered();
    }
    void TearDown() override {
        // Command 101 is expected to close the frame, as the message below says; it is sent only
        // while the window still exists.
        if (vesk::hwndFrame && IsWindow(vesk::hwndFrame)) WindowTest::command(101);
        EXPECT_FALSE(IsWindow(vesk::hwndFrame)) << "Exit did not close the frame";
        // The environment is shut only after the frame is gone, and the harness is stopped last.
        vesk::ShutVesk();
        stopharness();
    }
};

// The registration runs during static initialisation, before main runs the tests; gtest takes
// ownership of the environment object, and the variable only exists to make that call.
[[maybe_unused]] ::testing::Environment* const vesk11 = ::testing::AddGlobalTestEnvironment(new Vesk);

// The item is taken by command id or by position, as `by` says. When the item is absent,
// GetMenuStringA returns 0, the buffer stays "" and so does the result.
std::string menutext(HMENU menu, UINT item, UINT by) {
    char text[128] = "";
    GetMenuStringA(menu, item, text, sizeof text, by);
    return text;
}

// MF_BYCOMMAND also searches the popups, so one call on the main menu finds an item in any of its
// submenus.
bool checked(int command) { return GetMenuState(vesk::mainmenu, static_cast<UINT>(command), MF_BYCOMMAND) & MF_CHECKED; }

// Adds nothing to WindowTest; it only groups the frame tests under one name.
class VeskFrame : public WindowTest {};

TEST_F(VeskFrame, CommandsThatNeedADocumentSayThereIsNone) {
    // Each case is a command that needs an open document, with the text of the one Error box it
    // must give while none is open.
    const struct {
        int command;
        const char* box;
    } cases[] = {{111114, "No File to Save"},  {304, "No File to Save"},    {305, "No File to Save"},
                 {307, "No File to Print"},  {111115, "No File to Print"}, {310, "No File to Compile"},
                 {904, "No File to Compile"}, {1034, "No File to Compile"}, {340, "No File to Add"},
                 {341, "No File to Remove"}, {351, "No Selected File"},    {111116, "No Selected File"}};
    for (auto c : cases) {
        // command() returns the boxes answered while the command ran.
        std::vector<WindowInfo> boxes = command(c.command);
        // The ASSERT stops at the first case that gives no box or more than one, and names its id.
        ASSERT_EQ(boxes.size(), 1u) << c.command;
        EXPECT_EQ(boxes[0].title, "Error") << c.command;
        EXPECT_EQ(boxes[0].message, c.box) << c.command;
    }
}

TEST_F(VeskFrame, WithNoProjectAtStartTheCommandsThatNeedOneAreGrey) {
    // Every command recorded at start-up must have had MF_GRAYED set.
    for (auto [command, state] : startitems) EXPECT_TRUE(state & MF_GRAYED) << command;
}

TEST_F(VeskFrame, DefaultFileTypeChecksItsItemAloneAndNamesThePopup) {
    // Choosing 327 must leave only 327 checked across 324..330, like radio items; the popup at
    // position 13 of the File menu then names the type chosen.
    command(327);
    for (int id = 324; id <= 330; ++id) EXPECT_EQ(checked(id), id == 327) << id;
    EXPECT_EQ(menutext(vesk::filemenu, 13, MF_BYPOSITION), "&Default File Type (.lkf)");
    // The chosen type is kept as its command id.
    EXPECT_EQ(vesk::shared.FileType, 327);
    command(324);
    EXPECT_EQ(menutext(vesk::filemenu, 13, MF_BYPOSITION), "&Default File Type (.c)");
}

TEST_F(VeskFrame, TheHelpAcceleratorAndUnknownCommandsChangeNothing) {
    // A snapshot of the frame flags, compared byte for byte afterwards to show the command changed
    // none of them.
    vesk::FrameFlags before = vesk::flags;
    // A high word of 1 in wParam marks a WM_COMMAND coming from an accelerator. The frame must
    // return 0, raise no box and leave the flags as they were.
    EXPECT_TRUE(send(frame(), WM_COMMAND, MAKEWPARAM(205, 1), 0) == 0);
    EXPECT_TRUE(answered().empty());
    EXPECT_EQ(std::memcmp(&before, &vesk::flags, sizeof before), 0);
}

TEST_F(VeskFrame, F1InADialogOrAMenuIsPostedToTheFrameAndChangesNothing) {
    vesk::FrameFlags before = vesk::flags;
    // Takes a WM_USER + 1 message for the frame off the queue and gives back its wParam; it
    // returns false when none was posted.
    auto posted = [](WPARAM* code) {
        MSG m;
        if (!PeekMessageA(&m, frame(), WM_USER + 1, WM_USER + 1, PM_REMOVE)) return false;
        *code = m.wParam;
        return true;
    };
    // A WM_KEYDOWN for F1 with a repeat count of 1; bit 31 of lParam is clear, so it is a press.
    MSG f1{frame(), WM_KEYDOWN, VK_F1, 0x003B0001, 0, {}};
    for (int code : {MSGF_DIALOGBOX, MSGF_MENU}) {
        // The hook is called directly, as the system would call a message-filter hook in a dialog
        // or menu loop. The test expects it to post WM_USER + 1 to the frame carrying the filter
        // code.
        vesk::MsgFilterHook(code, 0, reinterpret_cast<LPARAM>(&f1));
        // Preset to 99, a value neither filter code has, so a wrong wParam cannot pass by chance.
        WPARAM got = 99;
        ASSERT_TRUE(posted(&got)) << code;
        EXPECT_EQ(got, static_cast<WPARAM>(code));
        // The posted message is then handled by the frame, and the final flag check shows that
        // this changes nothing either.
        send(frame(), WM_USER + 1, got);
    }
    // F2 under the same filter must post nothing.
    MSG f2{frame(), WM_KEYDOWN, VK_F2, 0x003C0001, 0, {}};
    vesk::MsgFilterHook(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&f2));
    WPARAM got = 0;
    EXPECT_FALSE(posted(&got)) << "another key";
    EXPECT_TRUE(answered().empty());
    EXPECT_EQ(std::memcmp(&before, &vesk::flags, sizeof before), 0);
}

TEST_F(VeskFrame, TheAboutBoxAndTheMaximisedFlag) {
    std::string title, version;
    // dialog() opens the box with the first function and runs the second on the window with that
    // title. IDOK is posted rather than sent, so the dialog's own loop ends it.
    ASSERT_TRUE(dialog("About Vesk", [] { command(100); },
                       [&](HWND d) {
                           title = uidriver::textof(GetDlgItem(d, 1000));
                           version = uidriver::textof(GetDlgItem(d, 1001));
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_EQ(title, "Vesk6811");
    EXPECT_EQ(version, vesk::VERSIONLINE);
    // WM_SYSCOMMAND with SC_MAXIMIZE must set the maximised flag, and SC_RESTORE must clear it.
    send(frame(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(vesk::flags.maximised);
    send(frame(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(vesk::flags.maximised);
}

TEST_F(VeskFrame, TogglesFlipTheirFlagAndCheckMark) {
    // Each toggle is run twice; the check mark must flip and then come back, so the test leaves
    // every toggle as it found it.
    for (int id : {113, 114, 116, 117, 119, 308, 112}) {
        bool was = checked(id);
        command(id);
        EXPECT_NE(checked(id), was) << id;
        command(id);
        EXPECT_EQ(checked(id), was) << id;
    }
}

// Two plain MDI children, for the arrangements.
HWND child(const char* title) {
    // The lambda initialiser runs only on the first call, so the class is registered once.
    // DefMDIChildProcA as the window procedure keeps the children plain.
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefMDIChildProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "VESKTESTCHILD";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // The fields in order: class, title, instance, x 0, y 0, width 200, height 100, style 0 and
    // lParam 0.
    MDICREATESTRUCTA mcs{"VESKTESTCHILD", title, GetModuleHandleA(nullptr), 0, 0, 200, 100, 0, 0};
    // WM_MDICREATE returns the new child's handle, or 0 when creation fails.
    return reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

// Gives the window's rectangle in the MDI client's coordinates. The RECT is passed as two POINTs,
// so both corners are mapped.
RECT rectin(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, vesk::hwndClient, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(VeskFrame, ResizingRetilesByTheModeAndFreeModeMovesNothing) {
    HWND a = child("a"), b = child("b");
    ASSERT_TRUE(a && b);
    // Choosing 1013 checks it and unchecks 1011, so the two are alternatives of one mode.
    command(1013);
    EXPECT_TRUE(checked(1013));
    EXPECT_FALSE(checked(1011));
    RECT frame0;
    GetWindowRect(frame(), &frame0);
    send(frame(), WM_NULL);
    // Only the size changes; the frame keeps its top-left corner. The pump lets the frame handle
    // the resize.
    MoveWindow(frame(), frame0.left, frame0.top, 700, 500, TRUE);
    pump();
    RECT client, ra = rectin(a), rb = rectin(b);
    GetClientRect(vesk::hwndClient, &client);
    // Side by side, each the client's height.
    EXPECT_EQ(ra.top, rb.top);
    // The client rectangle's top is 0, so client.bottom is its height; each child must fill it.
    EXPECT_EQ(ra.bottom - ra.top, client.bottom);
    EXPECT_NE(ra.left, rb.left);

    // In mode 1014 the children are placed by hand, their positions recorded, and a resize of the
    // frame must leave their top-left corners where they were.
    command(1014);
    MoveWindow(a, 5, 5, 150, 80, TRUE);
    MoveWindow(b, 40, 40, 150, 80, TRUE);
    RECT fa = rectin(a), fb = rectin(b);
    MoveWindow(frame(), frame0.left, frame0.top, 600, 450, TRUE);
    pump();
    RECT na = rectin(a), nb = rectin(b);
    EXPECT_EQ(fa.left, na.left);
    EXPECT_EQ(fa.top, na.top);
    EXPECT_EQ(fb.left, nb.left);
    EXPECT_EQ(fb.top, nb.top);

    // Puts back mode 1011, removes both children and gives the frame its first size, so later
    // tests see the frame as it was.
    command(1011);
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    MoveWindow(frame(), frame0.left, frame0.top, frame0.right - frame0.left, frame0.bottom - frame0.top, TRUE);
    pump();
}

TEST_F(VeskFrame, BoundKeysAreNamedInTheMenu) {
    // A copy of the key table, put back at the end so the bindings made here do not leak into
    // later tests.
    vesk::KeyTable saved = vesk::keytable();
    // Row 4 is the one the menu names <F5>; ShowKeysInMenu rebuilds the items' key text from the
    // table.
    vesk::keytable()[4][vesk::KEY_CTRL] = 1034;
    vesk::ShowKeysInMenu();
    EXPECT_EQ(menutext(vesk::mainmenu, 1034, MF_BYCOMMAND), "&Compile File\t<Ctrl><F5>");
    vesk::keytable()[4][vesk::KEY_CTRL] = 0;
    vesk::keytable()[4][vesk::KEY_SHIFTCTRL] = 1034;
    vesk::ShowKeysInMenu();
    EXPECT_EQ(menutext(vesk::mainmenu, 1034, MF_BYCOMMAND), "&Compile File\t<Shift><Ctrl><F5>");
    vesk::keytable() = saved;
    vesk::ShowKeysInMenu();
    // With the key unbound, the item's text still ends in a tab, with no key after it.
    EXPECT_EQ(menutext(vesk::mainmenu, 1034, MF_BYCOMMAND), "&Compile File\t");
}

TEST_F(VeskFrame, TheSplashIsOwnedByTheFrameAndItsStatusLineIsWhite) {
    // The splash gets the frame as owner, the program's icon, the module, a title and two lines of
    // text.
    ASSERT_TRUE(vesk::ShowSplash(frame(), vesk::veskicon, GetModuleHandleA(nullptr), "Vesk6811",
                                 {vesk::VERSIONLINE, vesk::BUILDDATE}));
    HWND splash = vy::SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(GetWindow(splash, GW_OWNER), frame());
    RECT client;
    GetClientRect(splash, &client);
    // A white row across the frame's inside, in the lower half: the status
    // line, there once it has a text.
    auto whiteline = [&](const Picture& p) {
        // Scans rows from the middle to 12 pixels above the bottom and returns the first row that
        // is white 20 pixels in from both sides, or -1 when there is none.
        for (int y = client.bottom / 2; y < client.bottom - 12; ++y)
            if (p.at(20, y) == RGB(255, 255, 255) && p.at(client.right - 20, y) == RGB(255, 255, 255)) return y;
        return -1;
    };
    // Before any status text there is no white row.
    EXPECT_EQ(whiteline(Picture(splash)), -1);
    vesk::SplashStatus("Loading Associations");
    pump();
    Picture after(splash);
    // A picture from the screen is saved in the work directory to look at; the checks use `after`.
    Picture::onscreen(splash, true).save(work() + "\\vesk_splash.png");
    int y = whiteline(after);
    ASSERT_GT(y, 0);
    // More than 50 non-white pixels in a 20-row band from the white row show that text is drawn on
    // it.
    EXPECT_GT(after.differing(RECT{20, y, client.right - 20, y + 20}, RGB(255, 255, 255)), 50) << "the text on it";
    // After CloseSplash the splash window is gone, and a further status text must find no window.
    vesk::CloseSplash();
    EXPECT_EQ(vy::SplashWindow(), nullptr);
    vesk::SplashStatus("after the end");   // nothing, no window
}

// The keyboard state of this thread with Shift held or not.
void shift(bool down) {
    // Copies this thread's key states, marks Shift down with the high bit (0x80) or up, and writes
    // them back, so code on this thread that reads key states sees Shift.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(VeskFrame, AFunctionKeySendsItsCommandOnceOnReleaseAndShiftPicksItsColumn) {
    vesk::KeyTable saved = vesk::keytable();
    // F5 is bound to 304 with no modifier and to 307 with Shift, so the box text shows which
    // column was used.
    vesk::keytable()[4][vesk::KEY_PLAIN] = 304;
    vesk::keytable()[4][vesk::KEY_SHIFT] = 307;
    // The press passes on; the release is the hook's.
    EXPECT_EQ(vesk::FunctionKeyHook(HC_ACTION, VK_F5, 0x003F0001), 0);
    pump();
    EXPECT_TRUE(answered().empty());
    // Bits 31 and 30 are set, marking a release of a key that was down. The hook's command runs
    // only in the pump, giving one "No File to Save" box.
    vesk::FunctionKeyHook(HC_ACTION, VK_F5, static_cast<LPARAM>(0xC03F0001u));
    pump();
    std::vector<WindowInfo> boxes = answered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Save");

    // The same release with Shift held takes the KEY_SHIFT column, so 307 runs; Shift is let go
    // only after the pump has run the command.
    shift(true);
    vesk::FunctionKeyHook(HC_ACTION, VK_F5, static_cast<LPARAM>(0xC03F0001u));
    pump();
    shift(false);
    boxes = answered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No File to Print");
    vesk::keytable() = saved;
}

// A bound key acts only while the frame takes input. In the Key Binding
// dialog F2 is the key being chosen, and its release does not also print;
// under a message box (the frame disabled) the hook leaves the key alone,
// and a key already posted does nothing there.
TEST_F(VeskFrame, ABoundKeyActsOnlyWhileTheFrameTakesInput) {
    vesk::KeyTable saved = vesk::keytable();
    // Row 1 is F2; bound to 307, a press of F2 in the frame would print.
    vesk::keytable()[1][vesk::KEY_PLAIN] = 307;  // F2: Print
    answered();
    std::string chosen;
    std::vector<WindowInfo> boxes;
    // The boxes raised while command 420 ran are kept here and merged with the later ones below.
    ASSERT_TRUE(dialog("Key Binding", [&] { boxes = command(420); },
                       [&](HWND d) {
                           // The dialog gets the press as typed input, and the wait lasts until
                           // field 401 names the key, up to 5 seconds.
                           PostMessageA(d, WM_KEYDOWN, VK_F2, 0x003C0001);
                           uidriver::waituntil([&] { return vy::fieldtext(d, 401) == "<F2>"; }, 5000);
                           chosen = vy::fieldtext(d, 401);
                           // The release, as the keyboard hook sees it while the dialog is up.
                           vesk::FunctionKeyHook(HC_ACTION, VK_F2, static_cast<LPARAM>(0xC03C0001u));
                           // The dialog is left with 101, the button the later tests use to end it
                           // without keeping changes.
                           PostMessageA(d, WM_COMMAND, 101, 0);
                       }));
    EXPECT_EQ(chosen, "<F2>");
    // Boxes answered after the dialog are added in, and the failure names how many there were and
    // the first one's text.
    for (WindowInfo& b : answered()) boxes.push_back(b);
    EXPECT_TRUE(boxes.empty()) << boxes.size() << (boxes.empty() ? "" : " " + boxes[0].message);

    // A disabled frame, as under a message box: the hook must return 0 and post nothing, and a
    // WM_KEYDOWN sent straight to the frame gives no box either.
    EnableWindow(frame(), FALSE);
    EXPECT_EQ(vesk::FunctionKeyHook(HC_ACTION, VK_F2, static_cast<LPARAM>(0xC03C0001u)), 0) << "passed on";
    MSG posted;
    EXPECT_FALSE(PeekMessageA(&posted, frame(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    send(frame(), WM_KEYDOWN, VK_F2, 0x003C0001);
    EnableWindow(frame(), TRUE);
    EXPECT_TRUE(answered().empty());

    // With the frame enabled again, the same release must print once.
    vesk::FunctionKeyHook(HC_ACTION, VK_F2, static_cast<LPARAM>(0xC03C0001u));
    pump();
    boxes = answered();
    ASSERT_EQ(boxes.size(), 1u) << "enabled again, F2 prints";
    EXPECT_EQ(boxes[0].message, "No File to Print");
    vesk::keytable() = saved;
}

// The frame owns its boxes: it is disabled while one is up and is the
// active window again after it, so that the menu and Ctrl keys typed next
// reach it (a box without an owner left no window active).
TEST_F(VeskFrame, TheFrameOwnsItsBoxesAndIsActiveAgainAfterThem) {
    // The frame is made foreground and active first, so the final check shows that activation came
    // back after the box.
    SetForegroundWindow(frame());
    SetActiveWindow(frame());
    pump();
    HWND owner = nullptr;
    bool frameenabled = true;
    // With no document open, 304 gives an Error box. Its owner and the frame's enabled state are
    // read while the box is up.
    ASSERT_TRUE(dialog("Error", [] { command(304); },
                       [&](HWND d) {
                           owner = GetWindow(d, GW_OWNER);
                           frameenabled = IsWindowEnabled(frame());
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    // The pump lets activation settle before it is checked.
    pump();
    EXPECT_EQ(owner, frame());
    EXPECT_FALSE(frameenabled);
    EXPECT_TRUE(IsWindowEnabled(frame()));
    EXPECT_EQ(GetActiveWindow(), frame());
}

// Save Config writes the settings and the key bindings in one save of
// VESK11.INI: whole even when every save after the first fails. A file that
// cannot be written (read-only) is left as it was, and the box says so.
TEST_F(VeskFrame, SaveConfigIsOneSaveAndSaysWhenTheFileCannotBeWritten) {
    // `kept` holds the existing settings file so it can be put back at the end; empty means there
    // was none, and the file is then deleted.
    std::string ini = settingsfile(), kept = filebytes(ini);
    const std::string before = "[Projects]\r\n1=c:\\p\\one.prj\r\n";
    uidriver::writefile(ini, before);
    // From the second save on, every save is made to fail; the settings and key bindings must
    // still all be written, which holds only if they go out in one save. The 0 afterwards turns
    // the failing off.
    vy::fail_saves_from(2);
    std::vector<WindowInfo> boxes = command(111);
    vy::fail_saves_from(0);
    EXPECT_TRUE(boxes.empty()) << vesktest::described(boxes);
    std::string text = filebytes(ini);
    // The recent-projects section already in the file must survive, next to the settings keys and
    // the key lines from <F1> to <F12>.
    for (const char* part : {"[Projects]\r\n1=c:\\p\\one.prj\r\n", "Save_on_Exit=", "Maximize=", "<F1>=200,", "<F12>="})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;

    uidriver::writefile(ini, before);
    // On a read-only file, one Error box must name the file and say it is read-only, and the
    // file's bytes must stay as they were.
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY);
    boxes = command(111);
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "Can't write " + ini + ": the file is read-only");
    EXPECT_EQ(filebytes(ini), before);
    if (kept.empty()) DeleteFileA(ini.c_str());
    else uidriver::writefile(ini, kept);
}

// The recent projects are saved at every load. A settings file that cannot
// be written (read-only) is left as it was and said once, in a box the
// frame owns; the loads after it say nothing until a save of the list
// succeeds again.
TEST_F(VeskFrame, ARecentProjectsSaveThatFailsIsSaidOnceAndLeavesTheFile) {
    // The current directory and settings file are saved here and put back at the end of the test.
    std::string ini = settingsfile(), kept = filebytes(ini), here = vesktest::currentdirectory();
    std::string dir = work() + "\\recentsave", a = dir + "\\a.prj", b = dir + "\\b.prj";
    CreateDirectoryA(dir.c_str(), nullptr);
    // Each project file gets a [Project] section with the directory and the name "a" or "b".
    for (const std::string& prj : {a, b}) {
        WritePrivateProfileStringA("Project", "Directory", dir.c_str(), prj.c_str());
        WritePrivateProfileStringA("Project", "Name", prj == a ? "a" : "b", prj.c_str());
    }
    // The recent list has a as item 1 and b as item 2.
    const std::string before = "[Projects]\r\n1=" + a + "\r\n2=" + b + "\r\n";
    uidriver::writefile(ini, before);
    auto readonly = [&](bool on) {
        SetFileAttributesA(ini.c_str(), on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    };
    auto loaded = [] { return vesk::real_project() ? vesk::real_project()->Name : std::string("(none)"); };

    readonly(true);
    HWND owner = nullptr;
    std::string said;
    // 396 loads recent item 2, b. With the file read-only, the save at the load fails and must be
    // said in one Error box owned by the frame.
    EXPECT_TRUE(dialog("Error", [] { command(396); },
                       [&](HWND d) {
                           owner = GetWindow(d, GW_OWNER);
                           said = uidriver::boxmessage(d);
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_TRUE(answered().empty()) << "one box";
    EXPECT_EQ(said, "Can't write " + ini + ": the file is read-only");
    EXPECT_EQ(owner, frame());
    EXPECT_EQ(loaded(), "b");
    EXPECT_EQ(filebytes(ini), before);
    // A second load, item 1 (a), while still read-only must say nothing and still leave the file
    // alone.
    std::vector<WindowInfo> boxes = command(395);
    EXPECT_TRUE(boxes.empty()) << vesktest::described(boxes);
    EXPECT_EQ(loaded(), "a");
    EXPECT_EQ(filebytes(ini), before);

    readonly(false);
    // Writable again, loading b must succeed and save it at the top of the list: b, then a.
    boxes = command(396);
    EXPECT_TRUE(boxes.empty()) << vesktest::described(boxes);
    EXPECT_EQ(filebytes(ini), "[Projects]\r\n1=" + b + "\r\n2=" + a + "\r\n");
    readonly(true);
    // After that successful save, a failure while read-only must be said again.
    boxes = command(396);
    readonly(false);
    EXPECT_EQ(vesktest::described(boxes), "Error: Can't write " + ini + ": the file is read-only\n")
        << "said again after a save that succeeded";

    // 1029 leaves no real project loaded.
    command(1029);
    EXPECT_EQ(vesk::real_project(), nullptr);
    SetCurrentDirectoryA(here.c_str());
    if (kept.empty()) DeleteFileA(ini.c_str());
    else uidriver::writefile(ini, kept);
}

// The toolbar's buttons: their edge, their clicks and the help line.
class VeskToolbar : public WindowTest {
protected:
    // A button counts as raised when its pixel at (2, 2), just inside the edge, is white.
    static bool raised(int command) {
        HWND button = vesk::ToolbarButton(command);
        EXPECT_NE(button, nullptr) << command;
        Picture p(button);
        return p.at(2, 2) == RGB(255, 255, 255);
    }
    // Sends the toolbar the BN_CLICKED a button sends its parent, passing the button's own id and
    // handle; boxes answered meanwhile go into `boxes` when one is given.
    static void click(int command, std::vector<WindowInfo>* boxes = nullptr) {
        HWND button = vesk::ToolbarButton(command);
        send(vesk::hwndToolbar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
             reinterpret_cast<LPARAM>(button), boxes);
    }
};

TEST_F(VeskToolbar, ButtonsWithoutTheirProjectCommandHaveNoEdgeAndIgnoreClicks) {
    Picture::onscreen(frame(), true).save(work() + "\\vesk_frame.png");
    // With only the default project current, 906, 907 and 915 must show no edge, and clicking them
    // must raise no box and start nothing.
    EXPECT_EQ(vesk::current_project(), &vesk::default_project());
    for (int command : {906, 907, 915}) {
        EXPECT_FALSE(raised(command)) << command;
        started.clear();
        std::vector<WindowInfo> boxes;
        click(command, &boxes);
        EXPECT_TRUE(boxes.empty() && started.empty()) << command;
    }
    // These four buttons are raised even without a real project.
    EXPECT_TRUE(raised(904));
    EXPECT_TRUE(raised(908));
    EXPECT_TRUE(raised(914));
    EXPECT_TRUE(raised(304));
}

TEST_F(VeskToolbar, ErrorButtonsComeAndGoWithTheErrors) {
    // The four error buttons 132 to 135 exist only between ShowErrorButtons(true) and
    // ShowErrorButtons(false).
    for (int command : {132, 133, 134, 135}) EXPECT_EQ(vesk::ToolbarButton(command), nullptr) << command;
    vesk::ShowErrorButtons(true);
    for (int command : {132, 133, 134, 135}) EXPECT_NE(vesk::ToolbarButton(command), nullptr) << command;
    vesk::ShowErrorButtons(false);
    for (int command : {132, 133, 134, 135}) EXPECT_EQ(vesk::ToolbarButton(command), nullptr) << command;
}

TEST_F(VeskToolbar, AClickPostsItsCommand) {
    HWND button = vesk::ToolbarButton(904);
    // A plain SendMessageA, so no boxes are collected; right after the click there is none,
    // because the command runs later, in the pump.
    SendMessageA(vesk::hwndToolbar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    EXPECT_TRUE(answered().empty()) << "the command runs after the click";
    pump();
    EXPECT_TRUE(said(answered(), "No File to Compile"));
}

TEST_F(VeskToolbar, DosShellAndExplorerStartTheirPrograms) {
    started.clear();
    // 908 must start the command interpreter built from COMSPEC with no arguments, and 914 must
    // start explorer.exe, in that order.
    click(908);
    click(914);
    char comspec[MAX_PATH] = "";
    GetEnvironmentVariableA("COMSPEC", comspec, sizeof comspec);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], vesk::commandinterpreter(comspec, ""));
    EXPECT_NE(started[0].find("cmd.exe"), std::string::npos);
    EXPECT_EQ(started[1], "explorer.exe");
}

TEST_F(VeskToolbar, HoveringShowsTheCommandsHelpWithItsKey) {
    vesk::KeyTable saved = vesk::keytable();
    // Row 6 is the key the help line names <F7>; bound to 904, the compile button's help names it.
    vesk::keytable()[6][vesk::KEY_PLAIN] = 904;
    HWND compile = vesk::ToolbarButton(904);
    // Over the bar first: the help line changes only when the window under
    // the mouse does.
    send(vesk::hwndToolbar, WM_SETCURSOR, reinterpret_cast<WPARAM>(vesk::hwndToolbar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(vesk::StatusText(0), "");
    send(vesk::hwndToolbar, WM_SETCURSOR, reinterpret_cast<WPARAM>(compile), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(vesk::StatusText(0), " Compile <F7>");
    Picture bar(vesk::hwndStatus);
    // More than 20 pixels differing from grey near the status bar's left show that the text is
    // drawn.
    EXPECT_GT(bar.differing({5, 2, 80, bar.height() - 2}, RGB(192, 192, 192)), 20);
    // Moving on to the frame clears the help line.
    send(frame(), WM_SETCURSOR, reinterpret_cast<WPARAM>(frame()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(vesk::StatusText(0), "");
    vesk::keytable() = saved;
}

TEST_F(VeskToolbar, NoTipWhileTipsAreOff) {
    // 119 turns the tips off, as the ASSERT confirms, and it is sent again at the end to turn them
    // back on.
    command(119);
    ASSERT_FALSE(vesk::flags.showtips);
    HWND compile = vesk::ToolbarButton(904);
    RECT r;
    GetWindowRect(compile, &r);
    // The real cursor is put over the button as well, so the tip control sees the mouse there when
    // the moves are sent.
    SetCursorPos(r.left + 10, r.top + 10);
    for (int i = 0; i < 5; ++i) send(compile, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    auto tipshown = [] {
        // Looks at every tooltip window the system lists; any one visible counts as a tip shown.
        for (HWND w = FindWindowA(TOOLTIPS_CLASSA, nullptr); w; w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr))
            if (IsWindowVisible(w)) return true;
        return false;
    };
    EXPECT_FALSE(waitfor(tipshown, 1500));
    command(119);
}

// Each button's tip shows its own text: when the mouse jumps to the next
// button, the first tip goes and the next one comes with its text.
TEST_F(VeskToolbar, ATipGoesWhenTheMouseJumpsToTheNextButton) {
    ASSERT_TRUE(vesk::flags.showtips);
    // Alternating y between 10 and 11 makes each move a real change of position.
    auto hover = [](HWND button) {
        RECT r;
        GetWindowRect(button, &r);
        SetCursorPos(r.left + 10, r.top + 10);
        for (int i = 0; i < 3; ++i) send(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10 + i % 2));
    };
    HWND newfile = vesk::ToolbarButton(301), open = vesk::ToolbarButton(302);
    // Each button has a tip window of its own, so the first tip can be checked to go while the
    // second comes.
    HWND first = vesk::ToolbarTip(301), second = vesk::ToolbarTip(302);
    ASSERT_TRUE(first && second);
    hover(newfile);
    ASSERT_TRUE(waitfor([&] { return IsWindowVisible(first) != FALSE; }, 5000));
    hover(open);
    // The first tip must be hidden within 300 ms of the mouse reaching the next button.
    EXPECT_TRUE(waitfor([&] { return !IsWindowVisible(first); }, 300)) << "the first tip stays up";
    EXPECT_TRUE(waitfor([&] { return IsWindowVisible(second) != FALSE; }, 5000));
    char text[64] = "";
    TTTOOLINFOA tool{};
    // The version 1 size is used, and lpszText points at a 64-byte buffer for the tip's text.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = open;
    tool.lpszText = text;
    SendMessageA(second, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "Open File");
    // The second tip is hidden so that later tests start with no tip up.
    ShowWindow(second, SW_HIDE);
}

// A link file saved from the link-file editor enables the Link button:
// the button shows it at once.
TEST_F(VeskToolbar, TheLinkButtonShowsALinkFileSetInTheEditor) {
    // A new record flagged as real and made current, so the Link button depends on whether it has
    // a link file; at first it has none, so 906 is not raised.
    vesk::ProjectRecord* project = vesk::NewProjectRecord();
    project->Flags |= vesk::REAL_PROJECT;
    vesk::set_current_project(project);
    vesk::RedrawProjectButtons();
    pump();
    // Read from the screen, so it checks what is actually drawn.
    auto shownraised = [] { return Picture::onscreen(vesk::ToolbarButton(906)).at(2, 2) == RGB(255, 255, 255); };
    EXPECT_FALSE(shownraised());
    const std::string file = work() + "\\editor.lkf", saved = work() + "\\saved.lkf";
    uidriver::writefile(file, "+seg .text -b0x8000\n");
    DeleteFileA(saved.c_str());
    // The next file dialog is answered with this file, so 302 opens it in a child window.
    uidriver::answerfilewith(file);
    command(302);
    HWND link = vesktest::activechild();
    ASSERT_NE(link, nullptr);
    // The save dialog of 305 is answered with the second path; the project's link command must
    // become that path, compared in lower case.
    uidriver::answerfilewith(saved);
    command(305);
    EXPECT_EQ(vesktest::lowered(vesk::linksettings(*project).InCmd), vesktest::lowered(saved));
    pump();
    // The button is raised after only a pump, with no call to redraw the project buttons.
    EXPECT_TRUE(shownraised());
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(link), 0);
    // The record stops being current before it is freed, and the buttons are redrawn without it.
    vesk::set_current_project(nullptr);
    vesk::FreeProject(project);
    vesk::RedrawProjectButtons();
    pump();
    answered();
}

TEST_F(VeskToolbar, MenuHelpForItemsAndPopups) {
    // Position 5 of the main menu. For a popup, the low word of wParam is a position in the menu
    // given in lParam, so this is the popup at position 1 inside it.
    HMENU setup = GetSubMenu(vesk::mainmenu, 5);
    send(frame(), WM_MENUSELECT, MAKEWPARAM(1, MF_POPUP), reinterpret_cast<LPARAM>(setup));
    EXPECT_EQ(vesk::StatusText(0), " Select Colors ");
    send(frame(), WM_MENUSELECT, MAKEWPARAM(8, MF_POPUP), reinterpret_cast<LPARAM>(vesk::mainmenu));
    EXPECT_EQ(vesk::StatusText(0), "");
    // For a plain item the low word is its command id, here 304.
    send(frame(), WM_MENUSELECT, MAKEWPARAM(304, 0), reinterpret_cast<LPARAM>(vesk::filemenu));
    EXPECT_EQ(vesk::StatusText(0), " Save File ");
    // Flags of 0xFFFF with no menu mean the menu closed, and the help line must clear.
    send(frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(vesk::StatusText(0), "");
}

TEST_F(VeskToolbar, RecentProjectsAppearOnceWhileTheProjectMenuIsOpen) {
    // A bare file name makes the profile functions use the Windows directory, so these are the
    // Projects keys of the same VESK11.INI.
    WritePrivateProfileStringA("Projects", "1", "c:\\work\\one.prj", "VESK11.INI");
    WritePrivateProfileStringA("Projects", "2", "c:\\work\\two.prj", "VESK11.INI");
    int before = GetMenuItemCount(vesk::projectmenu);
    // The Project popup (position 1 of the main menu) is selected twice, and the recent items must
    // be added only once.
    for (int i = 0; i < 2; ++i)
        send(frame(), WM_MENUSELECT, MAKEWPARAM(1, MF_POPUP), reinterpret_cast<LPARAM>(vesk::mainmenu));
    EXPECT_EQ(GetMenuItemCount(vesk::projectmenu), before + 3) << "a separator and the two items";
    EXPECT_EQ(menutext(vesk::projectmenu, 396, MF_BYCOMMAND), "&2 c:\\work\\two.prj");
    send(frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // Closing the menu takes the separator and both items out again.
    EXPECT_EQ(GetMenuItemCount(vesk::projectmenu), before);
    // A null key deletes the whole Projects section.
    WritePrivateProfileStringA("Projects", nullptr, nullptr, "VESK11.INI");
}

// "EXTEDIT" worked by hand.
void addextension(HWND dialog, const char* text) {
    // Types into field 356 and clicks 502 with the notification a real button sends.
    SetDlgItemTextA(dialog, 356, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(502, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 502)));
}

class VeskDialogs : public WindowTest {};

TEST_F(VeskDialogs, ExtensionsGetTheirDotAndCancelKeepsTheList) {
    vesk::shared.AsmExtensions = ".a";
    ASSERT_TRUE(dialog("Extensions", [] { command(103); },
                       [](HWND d) {
                           // Button 502 is disabled while the field is empty.
                           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 502)));
                           addextension(d, "asm");
                           addextension(d, ".s");
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    // "asm" gets its dot and ".s" keeps the one it has; the entries are joined with ";".
    EXPECT_EQ(vesk::shared.AsmExtensions, ".a;.asm;.s");
    ASSERT_TRUE(dialog("Extensions", [] { command(103); },
                       [](HWND d) {
                           addextension(d, "x");
                           PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }));
    // After Cancel the list is as the OK left it.
    EXPECT_EQ(vesk::shared.AsmExtensions, ".a;.asm;.s");
    vesk::shared.AsmExtensions.clear();
}

// "KEYBIND" worked by hand: a button, a box, a row of the list.
void press(HWND dialog, int id) {
    // Sends the dialog the BN_CLICKED that control `id` would send, with its handle.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
void pickrow(HWND dialog, const char* text) {
    // A start index of -1 searches the whole list, and the search must find the row.
    LRESULT row = SendDlgItemMessageA(dialog, 402, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(text));
    ASSERT_NE(row, CB_ERR) << text;
    SendDlgItemMessageA(dialog, 402, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // CB_SETCURSEL alone sends no notification, so CBN_SELCHANGE is sent by hand, as a user's pick
    // would give it.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(402, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 402)));
}

TEST_F(VeskDialogs, KeyBindingListsTheEnvironmentsCommandsAndNamesTheKeyAfterOk) {
    vesk::KeyTable saved = vesk::keytable();
    ASSERT_TRUE(dialog("Key Binding", [] { command(420); },
                       [](HWND d) {
                           // The list holds 64 commands. Buttons 114 and 200 choose F5 and Ctrl,
                           // and picking a row binds it in the table at once.
                           EXPECT_EQ(SendDlgItemMessageA(d, 402, CB_GETCOUNT, 0, 0), 64);
                           press(d, 114);   // F5
                           press(d, 200);   // Ctrl
                           EXPECT_EQ(vy::fieldtext(d, 401), "<Ctrl><F5>");
                           pickrow(d, "Set Default File Type To Link Command");
                           EXPECT_EQ(vesk::keytable()[4][vesk::KEY_CTRL], 327);
                           // Not in the menu before OK.
                           EXPECT_EQ(menutext(vesk::mainmenu, 327, MF_BYCOMMAND), "&Link Command (.lkf)");
                           press(d, 100);
                       }));
    EXPECT_EQ(menutext(vesk::mainmenu, 327, MF_BYCOMMAND), "&Link Command (.lkf)\t<Ctrl><F5>");

    // Cancel puts back the table as it was when the dialog opened.
    ASSERT_TRUE(dialog("Key Binding", [] { command(420); },
                       [](HWND d) {
                           press(d, 114);
                           press(d, 200);
                           // Once the key already bound is chosen, the list's selection is row 11.
                           EXPECT_EQ(SendDlgItemMessageA(d, 402, CB_GETCURSEL, 0, 0), 11);
                           pickrow(d, "Delete Text");
                           EXPECT_EQ(vesk::keytable()[4][vesk::KEY_CTRL], 354);
                           // 406 clears the binding to 0; 101 then restores the table as it was
                           // when the dialog opened, with 327 on <Ctrl><F5>.
                           press(d, 406);
                           EXPECT_EQ(vesk::keytable()[4][vesk::KEY_CTRL], 0);
                           press(d, 101);
                       }));
    EXPECT_EQ(vesk::keytable()[4][vesk::KEY_CTRL], 327);
    vesk::keytable() = saved;
    // The saved table is put back and shown, and the item's text ends in a bare tab again.
    vesk::ShowKeysInMenu();
    EXPECT_EQ(menutext(vesk::mainmenu, 327, MF_BYCOMMAND), "&Link Command (.lkf)\t");
}

// The command list answers typed letters: a letter selects the next
// command that begins with it, and binds it to the key chosen.
TEST_F(VeskDialogs, KeyBindingsCommandListAnswersTypedLetters) {
    vesk::KeyTable saved = vesk::keytable();
    ASSERT_TRUE(dialog("Key Binding", [] { command(420); },
                       [](HWND d) {
                           press(d, 114);  // F5
                           HWND list = GetDlgItem(d, 402);
                           // 'P' selects and binds Print File (307); 'p' moves on to the next
                           // command beginning with that letter, Paste From Clipboard (353), so
                           // case does not matter.
                           SendMessageA(list, WM_CHAR, 'P', 0);
                           EXPECT_EQ(vesk::keytable()[4][vesk::KEY_PLAIN], 307) << "Print File";
                           SendMessageA(list, WM_CHAR, 'p', 0);
                           EXPECT_EQ(vesk::keytable()[4][vesk::KEY_PLAIN], 353) << "Paste From Clipboard";
                           press(d, 101);
                       }));
    // Cancel leaves the table equal to the copy taken before.
    EXPECT_EQ(vesk::keytable(), saved);
}

// A row picked or Clear pressed before a key is chosen: the box says so on
// one line (the shared dialog's report ends its line, a box does not).
TEST_F(VeskDialogs, KeyBindingWithoutAKeySaysNoKeySelected) {
    vesk::KeyTable saved = vesk::keytable();
    answered();
    std::vector<WindowInfo> boxes;
    ASSERT_TRUE(dialog("Key Binding", [&] { boxes = command(420); },
                       [](HWND d) {
                           // Picking a row and pressing Clear with no key chosen must each give a
                           // "No Key Selected" box, two in all.
                           pickrow(d, "Print File");
                           press(d, 406);
                           press(d, 101);
                       }));
    // Some of the boxes may be answered after the dialog ends, so they are added in before
    // counting.
    for (WindowInfo& b : answered()) boxes.push_back(b);
    ASSERT_EQ(boxes.size(), 2u);
    for (const WindowInfo& b : boxes) {
        EXPECT_EQ(b.title, "Error");
        EXPECT_EQ(b.message, "No Key Selected");
    }
    EXPECT_EQ(vesk::keytable(), saved);
}

TEST_F(VeskDialogs, TabWidthIsReadAsANumber) {
    vesk::shared.TabWidth = 8;
    ASSERT_TRUE(dialog("Tab Width", [] { command(412); },
                       [](HWND d) {
                           // The field text "4" is read as the number 4 on OK; a Cancel with "6"
                           // keeps 4; the default 8 is put back at the end.
                           SetDlgItemTextA(d, 356, "4");
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_EQ(vesk::shared.TabWidth, 4);
    ASSERT_TRUE(dialog("Tab Width", [] { command(412); },
                       [](HWND d) {
                           SetDlgItemTextA(d, 356, "6");
                           PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }));
    EXPECT_EQ(vesk::shared.TabWidth, 4);
    vesk::shared.TabWidth = 8;
}

}  // namespace

namespace {

// The wParam and lParam of every WM_COMMAND the test parent receives; tests clear it before they
// count.
std::vector<std::pair<WPARAM, LPARAM>> parentcommands;

// A plain window that keeps the commands its controls send.
HWND parentwindow() {
    static bool registered = [] {
        WNDCLASSA wc{};
        // A lambda that captures nothing converts to a window procedure. WM_CTLCOLORSTATIC gets
        // the light grey brush, so static drawing matches the grey background.
        wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_COMMAND) parentcommands.emplace_back(wp, lp);
            if (m == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
            return DefWindowProcA(w, m, wp, lp);
        };
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        wc.lpszClassName = "VESKTESTPARENT";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // A visible top-level window, 300 by 200, to hold the controls made below.
    return CreateWindowA("VESKTESTPARENT", "controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST_F(VeskDialogs, TheControlsOfTheDialogTemplates) {
    for (const char* name : {"NUMEDIT", "HEXEDIT", "GROUP3D", "OPTEDIT", "SELECTBOX"}) {
        WNDCLASSA wc;
        // All five control classes must be registered with vesk::hinst.
        EXPECT_TRUE(GetClassInfoA(vesk::hinst, name, &wc)) << name;
    }
    HWND parent = parentwindow();
    HWND edit = CreateWindowA("OPTEDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, parent,
                              reinterpret_cast<HMENU>(7), vesk::hinst, nullptr);
    parentcommands.clear();
    // A typed 'x' and a Delete must each send the parent a WM_COMMAND whose wParam is exactly
    // 1025, with the edit's handle in lParam: two in all, in that order.
    send(edit, WM_CHAR, 'x', 1);
    send(edit, WM_KEYDOWN, VK_DELETE, 1);
    // Besides the edit control's own notifications.
    std::vector<LPARAM> typed;
    for (auto [wparam, lparam] : parentcommands)
        if (wparam == 1025) typed.push_back(lparam);
    EXPECT_EQ(typed, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(edit), reinterpret_cast<LPARAM>(edit)}));

    HWND list = CreateWindowA("SELECTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 40, 100, 60, parent, nullptr,
                              vesk::hinst, nullptr);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // A right click on the list must clear its selection, leaving LB_ERR.
    send(list, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 50));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);

    HWND group = CreateWindowA("GROUP3D", "&Group", WS_CHILD | WS_VISIBLE, 120, 10, 150, 120, parent, nullptr,
                               vesk::hinst, nullptr);
    pump();
    // At 150 pixels wide, x 3 and x 147 are the same distance in from the left and right sides:
    // dark grey on the left, white on the right.
    Picture p(group);
    p.save(work() + "\\group3d.png");
    // The sunken frame round the client area less 4: grey left and top.
    EXPECT_EQ(p.at(3, 60), RGB(0x60, 0x60, 0x60));
    EXPECT_EQ(p.at(147, 60), RGB(255, 255, 255));
    // The caption in the middle of the top.
    EXPECT_GT(p.differing({50, 4, 100, 20}, RGB(192, 192, 192)), 10);
    // Destroying the parent also destroys the three controls.
    DestroyWindow(parent);
}

}  // namespace

namespace {

TEST_F(VeskDialogs, IncludePathsBeepAtADirectoryTwiceAndCancelKeepsTheList) {
    char here[MAX_PATH] = "";
    // The current directory is read first; button 1028 adds it to the list.
    GetCurrentDirectoryA(sizeof here, here);
    std::string list = "c:\\inc|c:\\more";
    // errorbeeps counts the error beeps, so the beeps can be compared before and after.
    unsigned beeps = vesk::errorbeeps;
    bool ok = true;
    ASSERT_TRUE(dialog("Include Path", [&] { ok = vesk::IncludePathEditor(frame(), "Include Path", list); },
                       [](HWND d) {
                           // The first 1028 adds the directory and the second finds it already
                           // there: exactly one beep, and Cancel returns false with the list
                           // unchanged.
                           press(d, 1028);
                           press(d, 1028);
                           PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(vesk::errorbeeps, beeps + 1);
    EXPECT_EQ(list, "c:\\inc|c:\\more");
    ASSERT_TRUE(dialog("Include Path", [&] { ok = vesk::IncludePathEditor(frame(), "Include Path", list); },
                       [](HWND d) {
                           press(d, 1028);
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_TRUE(ok);
    // On OK the list given with "|" between entries comes back joined with ";", with the current
    // directory added last.
    EXPECT_EQ(list, std::string("c:\\inc;c:\\more;") + here);
}

using vesktest::currentdirectory;

// A directory chosen in "PATHEDIT": the drive walks to `to`, then OK or
// Cancel.
void choose(const std::function<void()>& open, const std::string& to, int answer) {
    // The dialog's action only sets the process's current directory and posts the answer; `answer`
    // is IDOK or IDCANCEL.
    ASSERT_TRUE(WindowTest::dialog("Path Editor", open, [&](HWND d) {
        SetCurrentDirectoryA(to.c_str());
        PostMessageA(d, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    }));
}

TEST_F(VeskDialogs, TheDirectoryEditorsTakeTheDirectoryOnOkAndRestoreItOnCancel) {
    const std::string here = currentdirectory();
    SetCurrentDirectoryA(work().c_str());
    // `there` is the work directory as currentdirectory() spells it, so the later comparisons
    // match exactly.
    const std::string there = currentdirectory();
    SetCurrentDirectoryA(here.c_str());

    // The working directory: Cancel keeps the one before, OK makes the
    // dialog's current.
    choose([] { command(115); }, "C:\\", IDCANCEL);
    EXPECT_EQ(currentdirectory(), here);
    choose([] { command(115); }, there, IDOK);
    EXPECT_EQ(currentdirectory(), there);
    SetCurrentDirectoryA(here.c_str());

    // The norvik settings' Browse: the directory chosen is given back, the
    // current one stays.
    HWND parent = parentwindow();
    std::string field = "c:\\old";
    bool ok = false;
    // NorvikPathEditor returns true on OK and writes the chosen directory into `field`; the
    // current directory is `here` afterwards either way, and Cancel returns false and leaves
    // `field`.
    choose([&] { ok = vesk::NorvikPathEditor(parent, field); }, there, IDOK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(field, there);
    EXPECT_EQ(currentdirectory(), here);
    choose([&] { ok = vesk::NorvikPathEditor(parent, field); }, "C:\\", IDCANCEL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(field, there);
    EXPECT_EQ(currentdirectory(), here);
    DestroyWindow(parent);
}

}  // namespace

namespace {

// A folder typed into the Path Editor's name field and Enter moves there,
// as the file dialogs do, and the box stays open (OK then takes the
// folder); a folder that does not exist is said and the box stays where it
// was; the box never ends as OK on a typed folder it did not take.
TEST_F(VeskDialogs, AFolderTypedIntoThePathEditorAndEnterMovesThere) {
    const std::string here = currentdirectory();
    const std::string there = work() + "\\typed\\inner";
    // The parent is made before the inner folder, which needs it to exist.
    CreateDirectoryA((work() + "\\typed").c_str(), nullptr);
    CreateDirectoryA(there.c_str(), nullptr);
    bool stayed_missing = false, moved = false, stayed_moved = false;
    std::string shown;
    std::vector<std::string> said;
    ASSERT_TRUE(WindowTest::dialog("Path Editor", [] { command(115); }, [&](HWND d) {
        HWND name = GetDlgItem(d, 1158);
        auto enter = [&](const std::string& text) {
            uidriver::settext(name, text);
            // Posting IDOK stands for the Enter that goes with the typed text.
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        };
        enter("nowhere_zq");
        // Gathers the boxes answered while the dialog is open, waiting until one has come, for up
        // to 5 seconds.
        uidriver::waituntil([&] {
            for (const WindowInfo& b : WindowTest::answered()) said.push_back(b.message);
            return !said.empty();
        }, 5000);
        // After a missing folder, the dialog must still be open and the directory unchanged.
        stayed_missing = IsWindow(d) && vesk::SamePath(currentdirectory(), here);
        enter(there);
        // A folder that exists must become current, and the name field must then show the new
        // current directory.
        moved = uidriver::waituntil([&] { return vesk::SamePath(currentdirectory(), there); }, 5000);
        uidriver::waituntil([&] { return uidriver::textof(name) == currentdirectory(); }, 2000);
        stayed_moved = IsWindow(d);
        shown = uidriver::textof(name);
        Picture::onscreen(d, true).save(work() + "\\path_editor_typed.png");
        // This IDOK has no new text typed, so it ends the dialog and keeps the folder moved to.
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(said, std::vector<std::string>{"Directory: nowhere_zq Does not EXIST "});
    EXPECT_TRUE(stayed_missing) << "a folder that does not exist";
    EXPECT_TRUE(moved);
    EXPECT_TRUE(stayed_moved) << "the box stays open after a move";
    EXPECT_TRUE(vesk::SamePath(shown, there)) << shown;
    EXPECT_TRUE(vesk::SamePath(currentdirectory(), there)) << "OK takes the folder moved to";
    SetCurrentDirectoryA(here.c_str());
}

// The name field's type-ahead, keys typed one at a time as a user types
// them: the first folder that the typed name begins is shown selected in
// the folder list, the dialog stays where it is and the field keeps every
// key; Enter moves, whether the name was typed in full, as a whole path or
// pasted.
TEST_F(VeskDialogs, ThePathEditorsTypeAheadKeepsWhatIsTypedAndEnterMoves) {
    const std::string here = currentdirectory();
    const std::string top = work() + "\\ahead";
    // The empty name comes first, so the top folder exists before its subfolders are made.
    for (const char* folder : {"", "\\board", "\\board2", "\\other"}) CreateDirectoryA((top + folder).c_str(), nullptr);
    SetCurrentDirectoryA(top.c_str());
    // What the dialog showed after each key: the field, the folder selected
    // in the list, the directory it was in.
    struct Shown {
        std::string field, selected, directory;
    };
    std::vector<Shown> typed;
    std::string afterboard2, afterfull, pastefield, pastedir, afterpaste;
    answered();
    ASSERT_TRUE(WindowTest::dialog("Path Editor", [] { command(115); }, [&](HWND d) {
        HWND name = GetDlgItem(d, 1158), dirs = GetDlgItem(d, 1121);
        // A snapshot of the field's text, the list row selected ("" when none) and the current
        // directory.
        auto shown = [&] {
            std::string selected;
            LRESULT at = SendMessageA(dirs, LB_GETCURSEL, 0, 0);
            if (at != LB_ERR) {
                char text[MAX_PATH] = "";
                SendMessageA(dirs, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
                selected = text;
            }
            return Shown{uidriver::textof(name), selected, currentdirectory()};
        };
        // The user clicks into the field, selects what it holds and types.
        auto clear = [&] {
            // WM_NEXTDLGCTL with lParam TRUE gives focus to the control whose handle is in wParam;
            // selecting all its text makes the next key replace it.
            SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(name), TRUE);
            SendMessageA(name, EM_SETSEL, 0, -1);
        };
        auto typekeys = [&](const std::string& keys, bool keep) {
            for (char c : keys) {
                // One WM_CHAR per key, sent straight to the field; with `keep` set, a snapshot is
                // taken after each key.
                SendMessageA(name, WM_CHAR, static_cast<unsigned char>(c), 1);
                SendMessageA(d, WM_NULL, 0, 0);
                if (keep) typed.push_back(shown());
            }
        };
        // Enter as the keyboard gives it: the dialog's loop makes it OK.
        auto enter = [&](const std::string& to) {
            // Posted, not sent, so the keys go through the dialog's message loop; then the wait is
            // for the directory to become `to` and for the field to show it.
            PostMessageA(name, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageA(name, WM_KEYUP, VK_RETURN, 0xC0000001);
            uidriver::waituntil([&] { return vesk::SamePath(currentdirectory(), to); }, 5000);
            uidriver::waituntil([&] { return uidriver::textof(name) == currentdirectory(); }, 2000);
            return currentdirectory();
        };
        clear();
        typekeys("board2", true);
        Picture::onscreen(d, true).save(work() + "\\path_editor_typeahead.png");
        afterboard2 = enter(top + "\\board2");

        clear();
        // The whole path is typed this time, and no snapshots are kept.
        typekeys(top + "\\board", false);
        afterfull = enter(top + "\\board");

        // A path pasted: one change of the field.
        const std::string pasted = top + "\\other";
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            // A movable block with room for the terminating null; once SetClipboardData succeeds,
            // the system owns it.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
            std::memcpy(GlobalLock(block), pasted.c_str(), pasted.size() + 1);
            GlobalUnlock(block);
            SetClipboardData(CF_TEXT, block);
            CloseClipboard();
        }
        clear();
        // The paste fills the field in one change; the directory read just after it is still the
        // board folder from the Enter before.
        SendMessageA(name, WM_PASTE, 0, 0);
        SendMessageA(d, WM_NULL, 0, 0);
        pastefield = uidriver::textof(name);
        pastedir = currentdirectory();
        afterpaste = enter(pasted);
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    }));
    SetCurrentDirectoryA(here.c_str());
    EXPECT_TRUE(answered().empty()) << "no folder was said to be missing";

    // One snapshot per key of "board2", six in all.
    ASSERT_EQ(typed.size(), 6u);
    const char* fields[] = {"b", "bo", "boa", "boar", "board", "board2"};
    for (std::size_t i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(fields[i]);
        EXPECT_EQ(typed[i].field, fields[i]) << "every key stays in the field";
        EXPECT_TRUE(vesk::SamePath(typed[i].directory, top)) << "typing moves nowhere: " << typed[i].directory;
    }
    // The list shows folders in brackets; "b" alone is too short to look up.
    EXPECT_EQ(typed[0].selected, "");
    // rfind with a start of 0 tests whether the text begins with "[board".
    EXPECT_EQ(typed[1].selected.rfind("[board", 0), 0u) << typed[1].selected;
    EXPECT_EQ(typed[5].selected, "[board2]");
    EXPECT_TRUE(vesk::SamePath(afterboard2, top + "\\board2")) << afterboard2;
    EXPECT_TRUE(vesk::SamePath(afterfull, top + "\\board")) << afterfull;
    EXPECT_EQ(pastefield, top + "\\other");
    EXPECT_TRUE(vesk::SamePath(pastedir, top + "\\board")) << "a paste moves nowhere";
    EXPECT_TRUE(vesk::SamePath(afterpaste, top + "\\other")) << afterpaste;
}

TEST_F(VeskDialogs, MessageBoxesOfTheEnvironment) {
    answered();  // boxes of the tests before
    // With no extra text, ". " follows the file name; a given text is inserted as it stands,
    // before "Check access rights".
    vesk::AccessErrorBox("c:\\x.c", nullptr);
    vesk::AccessErrorBox("c:\\y.c", " (locked) ");
    std::vector<WindowInfo> boxes = answered();
    ASSERT_EQ(boxes.size(), 2u) << vesktest::listed(boxes);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "Can't Access File: c:\\x.c. Check access rights ..... ");
    EXPECT_EQ(boxes[1].message, "Can't Access File: c:\\y.c (locked) Check access rights ..... ");
    // The watcher answers Cancel where there is one.
    EXPECT_EQ(vesk::OkCancelBox("Warning", "Go on?"), 0);
    EXPECT_EQ(vesk::YesNoCancelBox("Warning", "Save?"), -1);
    answered();
}

TEST_F(VeskToolbar, TheDebuggerStartsInItsFolderOnTheProjectsProgram) {
    // The default project gets a debugger, options, program name and directory, so 907 is raised
    // and 915 is not.
    vesk::ProjectRecord& project = vesk::default_project();
    project.Debug.Cmd = "C:\\windows\\vyrdbg.exe";
    project.Debug.Options = "-s one";
    project.ExecName = "prog.h11";
    project.Directory = "c:\\proj\\";
    vesk::RedrawProjectButtons();
    pump();
    EXPECT_TRUE(raised(907));
    EXPECT_FALSE(raised(915));
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof before, before);
    started.clear();
    // Only 907 starts anything: the debugger, its options and the directory joined to the program
    // name, separated by spaces; the current directory is the same afterwards.
    click(907);
    click(915);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], "C:\\windows\\vyrdbg.exe -s one c:\\proj\\prog.h11");
    char after[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
    // The project's fields are emptied and the buttons redrawn, so later tests see the default
    // project as before.
    project.Debug = {};
    project.ExecName.clear();
    project.Directory.clear();
    vesk::RedrawProjectButtons();
    pump();
}

}  // namespace

namespace {

TEST_F(VeskDialogs, TheFontDialogMakesTheSourceFontAndTheColourDialogKeepsCancel) {
    // OK in the Font dialog must create sourcefont with the face name of sourcelogfont.
    ASSERT_TRUE(dialog("Font", [] { command(401); }, [](HWND d) { PostMessageA(d, WM_COMMAND, IDOK, 0); }));
    ASSERT_NE(vesk::sourcefont, nullptr);
    LOGFONTA made;
    ASSERT_TRUE(GetObjectA(vesk::sourcefont, sizeof made, &made));
    EXPECT_STREQ(made.lfFaceName, vesk::sourcelogfont.lfFaceName);
    std::uint32_t keyword = vesk::colortable[5];
    // Entry 5 of the colour table must be unchanged after Cancel in the Color dialog.
    ASSERT_TRUE(dialog("Color", [] { command(404); }, [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }));
    EXPECT_EQ(vesk::colortable[5], keyword);
}

}  // namespace
