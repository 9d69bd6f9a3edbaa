#include "window_fixture.h"

#include <algorithm>
#include <iterator>

#include "debugger/engine/commands.h"
#include "debugger/frame/frame.h"
#include "debugger/target/debug_tables.h"
#include "support/tests/test_system.h"

namespace windowtest {

namespace {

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
    }
    void TearDown() override {
        closedebugger();
        stopharness();
        CopyFileA(uidriver::settingsfile().c_str(), (WindowTest::work() + "\\VYRS11.INI").c_str(), FALSE);
    }
};

[[maybe_unused]] ::testing::Environment* const debugger = ::testing::AddGlobalTestEnvironment(new Debugger);

}  // namespace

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
    std::string bin = std::string("Z:") + VY_BIN_DIR;
    for (char& c : bin)
        if (c == '/') c = '\\';
    return vytest::system("cd /d \"" + WindowTest::work() + "\" && \"" + bin + "\\cc11.exe\" -x -link -o " + name + ".h11" +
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
