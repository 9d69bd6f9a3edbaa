// The debugger brought up in its own process, as vyrdbg's WinMain brings it
// up, on a settings file that a user's earlier runs left: the interrupt
// description file that `[TARGET] Interrupts=` names, the standard
// variable format, free tiling with the places of the source, monitors
// and disassembly windows, and the monitors and disassembly windows
// (minimised) open. What start-up reads back from it, and the menu's check
// marks at start. (The other window tests start from a settings file of
// defaults, so these checks have a program of their own.)
#include <cstdlib>
#include <string>
#include <vector>

#include "debugger/frame/frame.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "debugger/frame/shared/keybind.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/memory.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/monitor_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// Two interrupt sources, as the Setup > Interrupts > Dump Table writes them.
const char* const twosources = "0xfff0  Timer Tick\n0xfff6  Panic Button\n";

// The places the settings keep, in the MDI client's coordinates.
struct Place {
    const char* section;
    const char* hostclass;
    RECT rect;
};
const Place places[] = {
    {"SrcWindow", "VYRHOST", {10, 10, 330, 200}},
    {"MonWindow", "MONHOST", {340, 10, 620, 150}},
    {"DisaWindow", "ASMHOST", {20, 220, 420, 400}},
};

class StartedWithSettings : public ::testing::Environment {
public:
    void SetUp() override {
        SplashSeconds = 0;
        ASSERT_TRUE(startharness()) << WindowTest::work();
        useprogram({[] { return hwndFrame; }, DispatchFrameMessage});
        DeleteFileA(uidriver::settingsfile().c_str());
        std::string table = WindowTest::work() + "\\two.int";
        uidriver::writefile(table, twosources);
        uidriver::setsetting("TARGET", "Interrupts", table.c_str());
        uidriver::setsetting("Options", "VarFormat", "Standard");
        uidriver::setsetting("LayOut", "Monitors", "YES");
        uidriver::setsetting("LayOut", "Disassembly", "ICONIC");
        uidriver::setsetting("Options", "Tile", "FREE");
        for (const Place& p : places) {
            uidriver::setsetting(p.section, "Left", std::to_string(p.rect.left).c_str());
            uidriver::setsetting(p.section, "Top", std::to_string(p.rect.top).c_str());
            uidriver::setsetting(p.section, "Right", std::to_string(p.rect.right).c_str());
            uidriver::setsetting(p.section, "Bottom", std::to_string(p.rect.bottom).c_str());
        }
        ASSERT_TRUE(StartDebugger(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL));
        WindowTest::pump();
    }
    void TearDown() override {
        if (hwndFrame) WindowTest::command(117);
        EXPECT_EQ(hwndFrame, nullptr) << "Exit did not close the frame";
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
        // The settings saved at the end (the key bindings) keep a user's own
        // section.
        uidriver::setsetting("Mine", "keep", "me");
        uidriver::setsetting(KEYSECTION, keyname(0), nullptr);
        // The swap file of the target's memory goes with the session.
        std::string swap = swappath();
        EXPECT_NE(GetFileAttributesA(swap.c_str()), INVALID_FILE_ATTRIBUTES) << swap;
        ShutDebugger();
        EXPECT_EQ(GetFileAttributesA(swap.c_str()), INVALID_FILE_ATTRIBUTES) << swap << " is left";
        EXPECT_EQ(uidriver::setting("Mine", "keep"), "me");
        EXPECT_NE(uidriver::setting(KEYSECTION, keyname(0)), "");
        stopharness();
        DeleteFileA(uidriver::settingsfile().c_str());
    }
};

[[maybe_unused]] ::testing::Environment* const started = ::testing::AddGlobalTestEnvironment(new StartedWithSettings);

class StartUp : public WindowTest {
protected:
    static bool checkedat(UINT id) { return (GetMenuState(GetMenu(frame()), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
};

TEST_F(StartUp, TheInterruptTableTheSettingsNameIsTheOneInUse) {
    ASSERT_TRUE(answered().empty()) << "the table was read without a complaint";
    EXPECT_EQ(intcount(), 2);
    std::vector<std::string> shown;
    EXPECT_TRUE(dialog("Interrupt Vectors", [] { command(224); }, [&](HWND box) {
        shown = listlines(box, 106);
        SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"0xfff0  Timer Tick", "0xfff6  Panic Button"}));
}

TEST_F(StartUp, TheStandardVariableFormatComesBack) {
    EXPECT_TRUE(checkedat(634));
    EXPECT_FALSE(checkedat(633));
    EXPECT_FALSE(checkedat(635));
    EXPECT_TRUE(frameflags.varstandard);
    EXPECT_FALSE(frameflags.varfull);
    EXPECT_EQ(uidriver::setting("Options", "VarFormat"), "Standard");
}

TEST_F(StartUp, TheMonitorsAndDisassemblyWindowsOfTheLayoutAreOpen) {
    HWND client = GetParent(GetParent(hwndCurSource));
    ASSERT_NE(client, nullptr);
    EXPECT_NE(FindWindowExA(client, nullptr, "MONHOST", nullptr), nullptr);
    HWND disassembly = FindWindowExA(client, nullptr, "ASMHOST", nullptr);
    ASSERT_NE(disassembly, nullptr);
    EXPECT_TRUE(IsIconic(disassembly)) << "saved as ICONIC";
}

// A host's place in the MDI client's coordinates.
RECT placeof(HWND host) {
    RECT r{};
    GetWindowRect(host, &r);
    MapWindowPoints(nullptr, GetParent(host), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
RECT savedplace(const char* section) {
    auto value = [&](const char* key) { return std::atoi(uidriver::setting(section, key).c_str()); };
    return {value("Left"), value("Top"), value("Right"), value("Bottom")};
}

TEST_F(StartUp, InFreeTilingEachWindowComesBackWhereItWasLeft) {
    HWND client = GetParent(GetParent(hwndCurSource));
    ASSERT_NE(client, nullptr);
    // The current source stays at its place, the disassembly window (made
    // minimised) opening beside it; the monitors window at its own place.
    EXPECT_EQ(text(placeof(GetParent(hwndCurSource))), text(places[0].rect));
    HWND monitors = FindWindowExA(client, nullptr, "MONHOST", nullptr);
    ASSERT_NE(monitors, nullptr);
    EXPECT_EQ(text(placeof(monitors)), text(places[1].rect));
    HWND disassembly = FindWindowExA(client, nullptr, "ASMHOST", nullptr);
    ASSERT_NE(disassembly, nullptr);
    send(disassembly, WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(text(placeof(disassembly)), text(places[2].rect));
    EXPECT_EQ(text(placeof(GetParent(hwndCurSource))), text(places[0].rect)) << "restored, it moves no other window";

    // Moved, closed and opened again, each comes back where it was left,
    // and the settings saved keep that place for the next start.
    const RECT moved[] = {{300, 200, 560, 330}, {40, 250, 380, 420}};
    MoveWindow(monitors, moved[0].left, moved[0].top, moved[0].right - moved[0].left, moved[0].bottom - moved[0].top, TRUE);
    MoveWindow(disassembly, moved[1].left, moved[1].top, moved[1].right - moved[1].left, moved[1].bottom - moved[1].top,
               TRUE);
    pump();
    ShowMonitorWindow(0);
    ShowAsmWindow(false);
    pump();
    command(111);   // Save Configuration: the places the windows were closed at
    EXPECT_EQ(text(savedplace("MonWindow")), text(moved[0]));
    EXPECT_EQ(text(savedplace("DisaWindow")), text(moved[1]));
    ShowMonitorWindow(1);
    ShowAsmWindow(true);
    pump();
    monitors = FindWindowExA(client, nullptr, "MONHOST", nullptr);
    disassembly = FindWindowExA(client, nullptr, "ASMHOST", nullptr);
    ASSERT_NE(monitors, nullptr);
    ASSERT_NE(disassembly, nullptr);
    EXPECT_EQ(text(placeof(monitors)), text(moved[0]));
    EXPECT_EQ(text(placeof(disassembly)), text(moved[1]));
    EXPECT_EQ(text(placeof(GetParent(hwndCurSource))), text(places[0].rect));
    Picture::onscreen(frame(), true).save(work() + "\\free_tiling.png");
}

TEST_F(StartUp, PerformanceSortsByFileAndItsItemIsChecked) {
    EXPECT_TRUE(checkedat(1010));
    EXPECT_FALSE(checkedat(1011));
    EXPECT_FALSE(checkedat(1012));
}

}  // namespace
