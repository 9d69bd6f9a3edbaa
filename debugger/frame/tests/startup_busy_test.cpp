// The debugger brought up in its own process, as vyrdbg's WinMain brings it
// up, with a program named on the command line and a start file, and with
// the timing of a busy machine forced: the splash slow to come up, and the
// load that the command line asks for not among the first messages that
// the start file's commands take. Neither may change what the user gets:
// the splash stays up its whole time once it is there, and the start file's
// commands act on the program of the command line.
#include <cstdint>
#include <string>

#include "debugger/engine/channels.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/shared/splash_window.h"
#include "debugger/target/memory.h"
#include "debugger/target/symbols.h"
#include "debugger/views/command_window.h"
#include "support/tests/test_system.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;

// The start file runs the program to line 12: n is 2 there.
const char* const PROGRAM =
    "int n;\n"
    "\n"
    "void set(int v)\n"
    "{\n"
    "    n = v;\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    set(1);\n"
    "    set(2);\n"
    "    set(3);\n"
    "    return n;\n"
    "}\n";

// What the hooks saw and did.
namespace seen {
ULONGLONG splashup, splashgone;
bool loaddeferred;
}  // namespace seen

// The splash takes half a second to come up (its fonts and first paint
// take a third of one on a loaded machine); from its show to its end is
// what the user sees of it.
LRESULT CALLBACK sent(int code, WPARAM wparam, LPARAM lparam) {
    const auto* s = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && s->hwnd && s->hwnd == vy::SplashWindow()) {
        if (s->message == WM_SHOWWINDOW && s->wParam) {
            Sleep(500);
            seen::splashup = GetTickCount64();
        }
        if (s->message == WM_DESTROY) seen::splashgone = GetTickCount64();
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A load command that a command file's poll takes off the queue goes to
// the back of it, once: as when the poll of the file's first command finds
// no message on a loaded machine, or another one first.
LRESULT CALLBACK got(int code, WPARAM wparam, LPARAM lparam) {
    auto* m = reinterpret_cast<MSG*>(lparam);
    if (code == HC_ACTION && wparam == PM_REMOVE && m->message == WM_COMMAND && LOWORD(m->wParam) == 102 &&
        m->hwnd == vy::hwndFrame && vy::inputlevel() > 0 && !seen::loaddeferred) {
        seen::loaddeferred = true;
        PostMessageA(m->hwnd, m->message, m->wParam, m->lParam);
        m->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

bool built;

class StartedBusy : public ::testing::Environment {
public:
    void SetUp() override {
        vy::SplashSeconds = 1;   // its time, shortened
        ASSERT_TRUE(startharness()) << WindowTest::work();
        useprogram({[] { return vy::hwndFrame; }, vy::DispatchFrameMessage});
        std::string work = WindowTest::work();
        uidriver::writefile(work + "\\busy.c", PROGRAM);
        std::string bin = uidriver::windowspath(VY_BIN_DIR);
        built = vytest::system("cd /d \"" + work + "\" && \"" + bin +
                               "\\cc11.exe\" -x -link -o busy.h11 busy.c >cc.txt 2>&1") == 0;
        ASSERT_TRUE(built) << uidriver::readfile(work + "\\cc.txt");
        DeleteFileA(uidriver::settingsfile().c_str());
        uidriver::writefile(work + "\\start.in", "g busy.c:12\n");
        uidriver::setsetting("OPTIONS", "STARTFILE", (work + "\\start.in").c_str());
        uidriver::setsetting("OPTIONS", "AUTOCMD", "YES");
        hooks[0] = SetWindowsHookExA(WH_CALLWNDPROC, sent, nullptr, GetCurrentThreadId());
        hooks[1] = SetWindowsHookExA(WH_GETMESSAGE, got, nullptr, GetCurrentThreadId());
        ASSERT_TRUE(hooks[0] && hooks[1]);
        std::string commandline = work + "\\busy.h11";
        ASSERT_TRUE(vy::StartDebugger(GetModuleHandleA(nullptr), commandline.c_str(), SW_SHOWNORMAL));
        WindowTest::pump();
    }
    void TearDown() override {
        for (HHOOK h : hooks)
            if (h) UnhookWindowsHookEx(h);
        if (vy::hwndFrame) WindowTest::command(117);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
        vy::ShutDebugger();
        stopharness();
        DeleteFileA(uidriver::settingsfile().c_str());
    }

private:
    HHOOK hooks[2] = {};
};

[[maybe_unused]] ::testing::Environment* const started = ::testing::AddGlobalTestEnvironment(new StartedBusy);

class StartUpBusy : public WindowTest {};

TEST_F(StartUpBusy, TheSplashStaysItsWholeTimeOnceItIsUp) {
    ASSERT_NE(seen::splashup, 0u) << "the splash was never shown";
    ASSERT_NE(seen::splashgone, 0u) << "the splash was never closed";
    EXPECT_GE(seen::splashgone - seen::splashup, static_cast<ULONGLONG>(vy::SplashSeconds) * 1000);
}

TEST_F(StartUpBusy, TheStartFileActsOnTheProgramOfTheCommandLine) {
    ASSERT_TRUE(built);
    ASSERT_NE(vy::hwndCmdEdit, nullptr) << "the start file's output opens the command window";
    std::string text = uidriver::lf(uidriver::textof(vy::hwndCmdEdit));
    EXPECT_EQ(text.find("#error"), std::string::npos) << text;
    EXPECT_NE(text.find("entry point at"), std::string::npos) << text;
    EXPECT_TRUE(uidriver::endsin(text, "g busy.c:12\nVyr>")) << text;
    vy::SymRec* n = vy::rensym("_n");
    ASSERT_NE(n, nullptr) << "busy.h11 is not loaded";
    EXPECT_EQ(vy::rdword(static_cast<uint16_t>(n->value)), 2) << "the start file's g stopped at line 12";
}

}  // namespace
