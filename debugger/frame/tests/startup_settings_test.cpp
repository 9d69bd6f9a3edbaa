// The debugger brought up in its own process, as vyrdbg's WinMain brings it
// up, on a settings file that a user's earlier runs left: the interrupt
// description file that `[TARGET] Interrupts=` names, the standard
// variable format, and the monitors and disassembly windows (minimised)
// open. What start-up reads back from it, and the menu's check
// marks at start. (The other window tests start from a settings file of
// defaults, so these checks have a program of their own.)
#include <string>
#include <vector>

#include "debugger/frame/dialog_fields.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/keybind.h"
#include "debugger/target/interrupts.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// Two interrupt sources, as the Setup > Interrupts > Dump Table writes them.
const char* const twosources = "0xfff0  Timer Tick\n0xfff6  Panic Button\n";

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
        ShutDebugger();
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

TEST_F(StartUp, PerformanceSortsByFileAndItsItemIsChecked) {
    EXPECT_TRUE(checkedat(1010));
    EXPECT_FALSE(checkedat(1011));
    EXPECT_FALSE(checkedat(1012));
}

}  // namespace
