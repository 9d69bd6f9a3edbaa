#include "window_fixture.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/views/command_window.h"
#include "debugger/views/source_window.h"
#include "support/tests/test_system.h"

namespace windowtest {

namespace {

// What the debugger's start left: the frame's windows, the current folder
// and the source path.
std::vector<HWND> startwindows;
std::string startfolder, startpath;
std::vector<uint8_t> startmemory;
vy::RegImage startregisters;
uint8_t startreset;
vy::FrameFlags startflags;
WINDOWPLACEMENT startplace{sizeof(WINDOWPLACEMENT)};

// The debugger, brought up before the first test and closed after the
// last, as the menu's Exit closes it.
class Debugger : public ::testing::Environment {
public:
    void SetUp() override {
        // A settings file of defaults: no window is restored and nothing
        // runs at start.
        DeleteFileA(uidriver::settingsfile().c_str());
        // No one looks at a splash here, once a suite.
        vy::SplashSeconds = 0;
        ASSERT_TRUE(startharness()) << WindowTest::work();
        useprogram({[] { return vy::hwndFrame; }, vy::DispatchFrameMessage});
        ASSERT_TRUE(vy::StartDebugger(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL));
        ASSERT_NE(vy::hwndFrame, nullptr);
        WindowTest::pump();
        WindowTest::answered();
        startwindows = mdiwindows();
        char folder[MAX_PATH];
        GetCurrentDirectoryA(sizeof folder, folder);
        startfolder = folder;
        startpath = vy::SourcePath;
        for (uint32_t a = 0; a < 0x10000; ++a) startmemory.push_back(vy::rdbyte(static_cast<uint16_t>(a)));
        startregisters = vy::regs;
        startreset = vy::resetstart;
        startflags = vy::frameflags;
        GetWindowPlacement(vy::hwndFrame, &startplace);
    }
    void TearDown() override {
        closedebugger();
        stopharness();
        CopyFileA(uidriver::settingsfile().c_str(), (WindowTest::work() + "\\VYRS11.INI").c_str(), FALSE);
    }
};

[[maybe_unused]] ::testing::Environment* const debugger = ::testing::AddGlobalTestEnvironment(new Debugger);

// Each suite finds the frame as the debugger's start left it, whatever the
// suites before it did: the suites of the program run in one process in
// any order (--gtest_shuffle).
class FreshFrame : public ::testing::EmptyTestEventListener {
    void OnTestSuiteStart(const ::testing::TestSuite&) override { restoreframe(); }
};

[[maybe_unused]] const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFrame);
    return true;
}();

}  // namespace

std::vector<HWND> mdiwindows() {
    std::vector<HWND> windows;
    if (vy::hwndClient)
        for (HWND w = GetWindow(vy::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) windows.push_back(w);
    return windows;
}

void restoreframe() {
    if (!vy::hwndFrame) return;
    // A run a test left: ended, and what it showed put back.
    vy::RunState = false;
    vy::ShowRunState(false);
    if (vy::AsmPaneShown()) vy::ToggleAsmPane();
    // No program: a load that fails leaves nothing of one (its box is
    // answered). An S-record file with a line that is no record fails.
    std::string none = WindowTest::work() + "\\noprogram.s19";
    uidriver::writefile(none, "Sno record\n");
    ::docmd(("load " + none).c_str(), 1);
    WindowTest::pump();
    // The failure stays flagged after that load, and every step of a run
    // would then end it: a fresh start has none.
    vy::LoadFailed = 0;
    // The target's memory and registers as they were: a loop that a test
    // wrote (bra *) would hold the next suite's step for ever.
    for (uint32_t a = 0; a < startmemory.size(); ++a)
        if (vy::rdbyte(static_cast<uint16_t>(a)) != startmemory[a]) vy::wrbyte(static_cast<uint16_t>(a), startmemory[a]);
    vy::regs = startregisters;
    vy::resetstart = startreset;   // a reset command asks the steps after each load to reset the CPU
    if (vy::timeptr) *vy::timeptr = 0;
    if (vy::irqptr) *vy::irqptr = 0;
    vy::runcontrolinit();   // no trace, the last run's cycles none, instruction mode off
    vy::ClearCmdHistory();
    // The windows the start made, the current source among them (made
    // anew when a suite closed it); every other one closed.
    if (!vy::hwndCurSource) vy::ShowCurrentSource(true);
    HWND source = vy::hwndCurSource ? GetParent(vy::hwndCurSource) : nullptr;
    for (HWND w : mdiwindows())
        if (w != source && std::find(startwindows.begin(), startwindows.end(), w) == startwindows.end())
            SendMessageA(vy::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    // The frame's place and size, and the options its menus check.
    SetWindowPlacement(vy::hwndFrame, &startplace);
    const vy::FrameFlags& now = vy::frameflags;
    for (auto [id, differs] : {std::pair{112, now.saveonexit != startflags.saveonexit},
                               std::pair{390, now.statusbar != startflags.statusbar},
                               std::pair{392, now.ribbon != startflags.ribbon},
                               std::pair{10000, now.syntaxcolour != startflags.syntaxcolour},
                               std::pair{startflags.coverageaddr ? 10014 : startflags.coverage ? startflags.coverage : 10013,
                                         now.coverage != startflags.coverage || now.coverageaddr != startflags.coverageaddr},
                               std::pair{startflags.loadcode ? 109 : 110, now.loadcode != startflags.loadcode},
                               std::pair{startflags.execstep ? 452 : 451, now.execstep != startflags.execstep},
                               std::pair{startflags.varformat, now.varformat != startflags.varformat},
                               std::pair{startflags.radix, now.radix != startflags.radix}})
        if (differs) WindowTest::command(id);
    WindowTest::command(vy::TILE_CASCADE);
    SetCurrentDirectoryA(startfolder.c_str());
    vy::SourcePath = startpath;
    WindowTest::pump();
    WindowTest::answered();
}

void closedebugger() {
    static bool closed = false;
    if (closed) return;
    closed = true;
    if (vy::hwndFrame) WindowTest::command(117);
    EXPECT_EQ(vy::hwndFrame, nullptr) << "Exit did not close the frame";
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    vy::ShutDebugger();
}

std::vector<std::string> KeptPrinter::lines;
int KeptPrinter::pages = 0;
bool KeptPrinter::boxseen = false;

std::string recorded(const std::string& name, const std::function<void()>& act) {
    std::string log = WindowTest::work() + "\\" + name;
    ::docmd(("record " + log).c_str(), 1);
    act();
    ::docmd("record", 1);
    return uidriver::readfile(log);
}

bool choosefont(int id, const char* points) {
    return WindowTest::dialog(
        "Font", [id] { WindowTest::command(id); },
        [points](HWND d) {
            HWND size = GetDlgItem(d, 0x472);   // the size box
            LRESULT at = SendMessageA(size, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(points));
            SendMessageA(size, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(0x472, CBN_SELCHANGE), reinterpret_cast<LPARAM>(size));
            SendMessageA(d, WM_COMMAND, IDOK, 0);
        });
}

KeptFonts::KeptFonts() : before(std::begin(vy::fonts), std::end(vy::fonts)) {}

KeptFonts::~KeptFonts() {
    vy::WindowFont chosen[vy::FONT_COUNT];
    std::copy(std::begin(vy::fonts), std::end(vy::fonts), std::begin(chosen));
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (vy::fonts[k].font == before[k].font) continue;
        vy::fonts[k] = before[k];
        if (before[k].created) vy::fonts[k].font = CreateFontIndirectA(&before[k].logfont);
    }
    vy::FontsReplaced(chosen);
    WindowTest::pump();
}

SelectedFrame::SelectedFrame(const char* function, uint32_t line) : before(vy::curframe) {
    node.func = vy::findfunc(function);
    node.line = line;
    vy::curframe = &node;
}

SelectedFrame::~SelectedFrame() { vy::curframe = before; }

bool buildcprogram(const std::string& name, const std::string& source) { return buildcprogram(name, {{name + ".c", source}}); }

bool buildcprogram(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    std::string sources;
    for (const auto& [file, text] : files) {
        uidriver::writefile(WindowTest::work() + "\\" + file, text);
        if (file.size() > 2 && file.compare(file.size() - 2, 2, ".c") == 0) sources += " " + file;
    }
    return vytest::system("cd /d \"" + WindowTest::work() + "\" && \"" + vytest::binpath("cc11") + "\" -x -link -o " + name + ".h11" +
                          sources + " >cc.txt 2>&1") == 0;
}

vy::progbuild::Built loadviewprogram(const std::string& name) { return loadprogram(name, vy::viewprogram()); }

vy::progbuild::Built loadprogram(const std::string& name, const vy::progbuild::Program& program) {
    vy::progbuild::Built built = vy::progbuild::build(program);
    std::string path = WindowTest::work() + "\\" + name;
    uidriver::writefile(path, std::string(built.image.begin(), built.image.end()));
    ::docmd(("load " + path).c_str(), 1);
    WindowTest::pump();
    return built;
}

}  // namespace windowtest
