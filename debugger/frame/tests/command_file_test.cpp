// Command files with every view open: a file is one run for the views.
// Between its lines they keep what changes and paint at the display
// period, and the command window takes the file's lines and output in a
// few insertions, not one a line; after the file every view shows what a
// paint at every line shows, windows that the file opens are painted by
// its paints, not at once, and a pause inside a file shows the screen up
// to date first.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "debugger/analysis/xref_window.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/target/symbols.h"
#include "debugger/views/command_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/stack_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using uidriver::endsin;
using uidriver::lf;
using uidriver::readfile;
using uidriver::textof;
using uidriver::writefile;

// A loop that calls a function: steps go in and out of it, so the stack,
// the registers, the variables, the monitors and memory all change.
const char* const PROGRAM =
    "unsigned int total;\n"
    "unsigned char work[16];\n"
    "\n"
    "int mix(int a, int b)\n"
    "{\n"
    "    int i, s = 0;\n"
    "    for (i = 0; i < 3; i++)\n"
    "        s += (a ^ i) + (b >> 1);\n"
    "    return s;\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    unsigned int n;\n"
    "    for (n = 0; n < 1000; n++) {\n"
    "        total += mix((int)n, (int)total);\n"
    "        work[n & 15] = (unsigned char)total;\n"
    "    }\n"
    "    return 0;\n"
    "}\n"
    "\n"
    "struct point { int x, y; } spot;\n";
constexpr int LOOPLINE = 16;   // total += mix(...)

// What the views show: each window of the MDI client but the command
// window, as the screen shows it, with the frame's title.
struct Screen {
    std::vector<std::pair<std::string, Picture>> windows;
    std::string title;
};

Screen screen() {
    Screen s;
    for (HWND w : mdiwindows()) {
        std::string name = textof(w);
        if (name == "Command" || !IsWindowVisible(w)) continue;
        s.windows.emplace_back(name, Picture::onscreen(w));
    }
    s.title = textof(vy::hwndFrame);
    return s;
}

// The windows whose pictures differ from the reference's (the pictures
// kept in the work folder under `tag`).
std::vector<std::string> differing(const Screen& reference, const Screen& now, const std::string& tag) {
    std::vector<std::string> names;
    if (reference.title != now.title) names.push_back("the title: " + now.title + " for " + reference.title);
    for (std::size_t i = 0; i < now.windows.size(); ++i) {
        const std::string& name = now.windows[i].first;
        const Picture& picture = now.windows[i].second;
        auto same = std::find_if(reference.windows.begin(), reference.windows.end(),
                                 [&](const auto& r) { return r.first == name; });
        if (same != reference.windows.end() && same->second == picture) continue;
        names.push_back(name);
        picture.save(WindowTest::work() + "\\" + tag + "_" + std::to_string(i) + ".png");
        if (same != reference.windows.end())
            same->second.save(WindowTest::work() + "\\" + tag + "_" + std::to_string(i) + "_reference.png");
    }
    if (now.windows.size() != reference.windows.size()) names.push_back("the number of windows");
    return names;
}

// While it lives: the insertions into the command window and the paints
// of each window inside the MDI client (sent, as a redraw sends them, or
// dispatched), and the windows painted while a command file runs but not
// by the views' paints (at the display period and at the file's end): at
// once. The command window's edit control takes its output at the period
// of its own as well, and is not among them.
namespace counts {
HWND edit;
int insertions;
std::map<HWND, int> paints;
std::set<std::string> atonce;   // their classes, and the titles of their MDI children
int fileclicks;                 // double clicks handled while a file runs
HWND child(HWND w) {
    while (w && GetParent(w) && GetParent(w) != vy::hwndClient) w = GetParent(w);
    return w && GetParent(w) == vy::hwndClient ? w : nullptr;
}
void seen(HWND w, UINT message) {
    if (message == EM_REPLACESEL && w == edit) ++insertions;
    if (message == WM_LBUTTONDBLCLK && vy::inputlevel() > 0) ++fileclicks;
    if (message != WM_PAINT || !child(w)) return;
    ++paints[w];
    if (w != edit && vy::inputlevel() > 0 && !vy::viewspainting)
        atonce.insert(uidriver::classof(w) + " of " + textof(child(w)));
}
LRESULT CALLBACK sent(int code, WPARAM wparam, LPARAM lparam) {
    auto* s = reinterpret_cast<CWPSTRUCT*>(lparam);
    if (code == HC_ACTION) seen(s->hwnd, s->message);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
LRESULT CALLBACK got(int code, WPARAM wparam, LPARAM lparam) {
    auto* m = reinterpret_cast<MSG*>(lparam);
    if (code == HC_ACTION && wparam == PM_REMOVE) seen(m->hwnd, m->message);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
}  // namespace counts

class Counted {
public:
    Counted() {
        counts::edit = vy::hwndCmdEdit;
        counts::insertions = 0;
        counts::paints.clear();
        counts::atonce.clear();
        counts::fileclicks = 0;
        hooks[0] = SetWindowsHookExA(WH_CALLWNDPROC, counts::sent, nullptr, GetCurrentThreadId());
        hooks[1] = SetWindowsHookExA(WH_GETMESSAGE, counts::got, nullptr, GetCurrentThreadId());
    }
    ~Counted() {
        for (HHOOK h : hooks)
            if (h) UnhookWindowsHookEx(h);
    }
    bool hooked() const { return hooks[0] && hooks[1]; }
    // The most paints of one window but the command window's edit control,
    // and the window's class and title (of its MDI child).
    static std::pair<int, std::string> mostpaints() {
        std::pair<int, std::string> most{0, ""};
        for (const auto& [w, n] : counts::paints)
            if (n > most.first && w != counts::edit && IsWindow(w))
                most = {n, uidriver::classof(w) + " of " + textof(counts::child(w))};
        return most;
    }

private:
    HHOOK hooks[2] = {};
};

// Whether a shown window or one of its own is still to be painted.
bool unpainted(HWND w) {
    RECT update;
    if (IsWindowVisible(w) && GetUpdateRect(w, &update, FALSE)) return true;
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (unpainted(c)) return true;
    return false;
}

// The paints that the display period allows a window in a time: one a
// period, and a few for the end of the file and what follows it (the
// prompt). The command window takes its output at the period of its own as
// well (a long output shows as it comes), and so twice that. A paint at
// every line makes one a line, and these files' lines take a fraction of
// the period each: a fault shows on a quiet machine, and a loaded one only
// allows more.
class Timed {
public:
    Timed() : began(std::chrono::steady_clock::now()) {}
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); }
    int allowed(int clocks = 1) const { return clocks * static_cast<int>(seconds() / vy::DISPLAYPERIOD) + 4; }

private:
    std::chrono::steady_clock::time_point began;
};

class CommandFiles : public WindowTest {
protected:
    // The program built once by cc11; every view open, tiled horizontally
    // (the windows side by side, none covering another).
    static void SetUpTestSuite() {
        built = buildcprogram("steps", PROGRAM);
        if (!built) return;
        ::docmd(("load " + work() + "\\steps.h11").c_str(), 1);
        pump();
        if (!vy::AsmPaneShown()) vy::ToggleAsmPane();
        ::docmd("wregs", 1);
        ::docmd("wstack", 1);
        vy::SymRec* data = vy::rensym("_work");
        vy::SymRec* code = vy::rensym("_main");
        vy::CreateMemWindow(729, 8, true, 1, 4, data ? data->value : 0, "data:_work", false);
        vy::CreateMemWindow(717, 8, false, 1, 4, code ? code->value : 0, "code:_main", false);
        ::docmd("m total, work[3]", 1);
        command(384);   // the variables, Full
        if (!vy::hwndCmdEdit) command(300);
        command(191);   // tiled horizontally
        pump();
        answered();
    }
    static void TearDownTestSuite() {
        ::docmd("zero /m", 1);   // no monitor left
        command(190);
        pump();
        answered();
    }
    void SetUp() override {
        ASSERT_TRUE(built) << readfile(work() + "\\cc.txt");
        ASSERT_NE(vy::hwndCmdEdit, nullptr);
    }

    // Every run starts from the same place: the loop's line in main, after
    // a reset with no cycles counted (the cycles and what changed since,
    // the same each time).
    static void begin() {
        ::docmd("reset", 1);
        if (vy::timeptr) *vy::timeptr = 0;
        ::docmd(("g steps.c:" + std::to_string(LOOPLINE)).c_str(), 1);
        pump();
    }
    static void typed(const std::string& keys) { type(vy::hwndCmdEdit, keys); }
    static std::string text() { return lf(textof(vy::hwndCmdEdit)); }

    // The screen after `pairs` steps typed one at a time (each painted at
    // its stop), each followed by an `x $pc`; the lines that those printed.
    static Screen reference(int pairs, std::vector<std::string>& printed) {
        begin();
        for (int i = 0; i < pairs; ++i) {
            typed("s\r");
            pump();
            typed("x $pc\r");
            pump();
            // The line before the prompt, with its line end.
            std::string t = text();
            t.resize(t.size() - std::string(vy::PROMPT).size());
            printed.push_back(t.substr(t.rfind('\n', t.size() - 2) + 1));
        }
        return screen();
    }

    static inline bool built = false;
};

// Each way a file runs: `input` typed into the command window, `input` sent
// as a menu sends it, and the command window's File > Input.
TEST_F(CommandFiles, AFileIsOneRunForTheViewsAndTheCommandWindow) {
    constexpr int PAIRS = 40;   // 80 lines
    std::vector<std::string> printed;
    Screen expected = reference(PAIRS, printed);
    ASSERT_EQ(printed.size(), static_cast<std::size_t>(PAIRS));
    ASSERT_TRUE(printed[0].find("$pc = 0x") != std::string::npos) << printed[0];

    std::string file, shown;
    for (int i = 0; i < PAIRS; ++i) {
        file += "s\nx $pc\n";
        shown += "s\nx $pc\n" + printed[static_cast<std::size_t>(i)];
    }
    std::string path = work() + "\\steps.in";
    writefile(path, file);
    enum class Way { typed, sent, dialog };
    for (Way way : {Way::typed, Way::sent, Way::dialog}) {
        const char* name = way == Way::typed ? "typed" : way == Way::sent ? "sent" : "File > Input";
        begin();
        {
            Counted counted;
            ASSERT_TRUE(counted.hooked());
            Timed timed;
            if (way == Way::typed) {
                typed("input " + path + "\r");
            } else if (way == Way::sent) {
                ::docmd(("input " + path).c_str(), 1);
            } else {
                uidriver::answerfilewith(path);
                send(vy::hwndCmdFrame, WM_COMMAND, 139);
            }
            pump();
            // A paint at every line makes 80 of each; the display period a
            // few (the lines take some milliseconds each).
            EXPECT_TRUE(counts::atonce.empty())
                << name << ": painted at once: " << ::testing::PrintToString(counts::atonce);
            auto [most, window] = Counted::mostpaints();
            int edits = counts::paints[counts::edit];
            EXPECT_LE(most, timed.allowed()) << name << ": paints of " << window;
            EXPECT_LE(edits, timed.allowed(2)) << name << ": paints of the command window";
            EXPECT_LE(counts::insertions, timed.allowed(2)) << name << ": insertions into the command window";
            std::printf("%s in %.3f s: %d insertions and %d paints of the command window (%d allowed), at most %d "
                        "paints of another window (%s; %d allowed)\n",
                        name, timed.seconds(), counts::insertions, edits, timed.allowed(2), most, window.c_str(),
                        timed.allowed());
        }
        // The file's lines and what they printed, whole and in order, then
        // the prompt (which may come by a timer).
        std::string t;
        EXPECT_TRUE(waitfor([&] { return endsin(t = text(), "\n" + shown + "Vyr>"); }, 5000))
            << name << ":\n" << t.substr(t.size() - std::min<std::size_t>(t.size(), 400));
        std::vector<std::string> wrong = differing(expected, screen(), std::string("file_") + name);
        EXPECT_TRUE(wrong.empty()) << name << ": differing from a paint at every line: " << ::testing::PrintToString(wrong);
        for (const WindowInfo& box : answered()) ADD_FAILURE() << name << ": " << box.title << ": " << box.message;
    }
}

// Windows that a file's commands open are painted by the file's paints (at
// the display period and at its end), not at once: double clicks on the
// stack window, dispatched after the first line, open the frame browser
// and show it again and again; the second line closes and opens the
// register window and opens a variables browser and two structure
// browsers, the third one more structure browser. No window is painted at
// once, and every window is painted by the end.
TEST_F(CommandFiles, WindowsThatAFileOpensPaintWithTheFile) {
    constexpr int CLICKS = 30;
    std::string path = work() + "\\opens.in";
    writefile(path, "x 1\nwregs; wregs; vars; x spot, spot\nx spot\n");
    begin();
    ASSERT_TRUE(vy::RegisterWindowShown());
    ASSERT_NE(vy::hwndStack, nullptr);
    RECT client;
    GetClientRect(vy::hwndStack, &client);
    std::vector<HWND> before = mdiwindows();
    {
        Counted counted;
        ASSERT_TRUE(counted.hooked());
        for (int i = 0; i < CLICKS; ++i)   // on the bottom row: a frame of main
            PostMessageA(vy::hwndStack, WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, client.bottom - 2));
        ::docmd(("input " + path).c_str(), 1);
        pump();
        EXPECT_TRUE(counts::atonce.empty()) << "painted at once: " << ::testing::PrintToString(counts::atonce);
        EXPECT_GT(counts::fileclicks, CLICKS / 2) << "the clicks were not handled in the file";
        HWND browser = nullptr;
        int browsers = 0;
        for (HWND w : mdiwindows()) {
            if (textof(w).rfind("Frame Browser: ", 0) == 0) browser = w;
            browsers += uidriver::classof(w) == "STRUCTWIN";
            EXPECT_FALSE(unpainted(w)) << textof(w) << " was left unpainted";
        }
        EXPECT_EQ(browsers, 3);
        EXPECT_TRUE(vy::RegisterWindowShown());
        EXPECT_NE(browser, nullptr) << "the double clicks opened no frame browser";
        Picture::onscreen(vy::hwndFrame, true).save(work() + "\\opened.png");
    }
    for (HWND w : mdiwindows())
        if (std::find(before.begin(), before.end(), w) == before.end() && uidriver::classof(w) != "REGHOST")
            SendMessageA(vy::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    command(191);   // tiled again, as the suite had them
    pump();
    for (const WindowInfo& box : answered()) ADD_FAILURE() << box.title << ": " << box.message;
}

// The analysis windows that a file's time opens are painted by its paints
// too: the frame's commands of the performance, chronology, coverage and
// usage windows, and a function's cross references (asked for by a window
// of the test's own, as a caller's link asks), all handled after the
// file's first line.
LRESULT CALLBACK xrefopener(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_APP) {
        vy::FunctionXrefWindow("mix");
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(CommandFiles, AnalysisWindowsThatAFileOpensPaintWithTheFile) {
    std::string path = work() + "\\analysis.in";
    writefile(path, "x 1\nx 2\nx 3\n");
    begin();
    WNDCLASSA opener{};
    opener.lpfnWndProc = xrefopener;
    opener.hInstance = GetModuleHandleA(nullptr);
    opener.lpszClassName = "XREFOPENER";
    RegisterClassA(&opener);
    HWND xref = CreateWindowA("XREFOPENER", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, opener.hInstance, nullptr);
    ASSERT_NE(xref, nullptr);
    std::vector<HWND> before = mdiwindows();
    {
        Counted counted;
        ASSERT_TRUE(counted.hooked());
        for (int id : {1001, 1014, 1400, 1410}) PostMessageA(vy::hwndFrame, WM_COMMAND, static_cast<WPARAM>(id), 0);
        PostMessageA(xref, WM_APP, 0, 0);
        ::docmd(("input " + path).c_str(), 1);
        pump();
        EXPECT_TRUE(counts::atonce.empty()) << "painted at once: " << ::testing::PrintToString(counts::atonce);
        std::vector<std::string> opened;
        for (HWND w : mdiwindows()) {
            if (std::find(before.begin(), before.end(), w) != before.end()) continue;
            opened.push_back(textof(w));
            EXPECT_FALSE(unpainted(w)) << textof(w) << " was left unpainted";
        }
        EXPECT_EQ(opened.size(), 5u) << ::testing::PrintToString(opened);
    }
    DestroyWindow(xref);
    UnregisterClassA("XREFOPENER", opener.hInstance);
    for (HWND w : mdiwindows())
        if (std::find(before.begin(), before.end(), w) == before.end())
            SendMessageA(vy::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    command(191);
    pump();
    for (const WindowInfo& box : answered()) ADD_FAILURE() << box.title << ": " << box.message;
}

// A pause inside a file shows the screen as it stands first: the views as
// a paint at every line shows them, the lines so far in the command window.
TEST_F(CommandFiles, APauseInAFileShowsTheScreenUpToDateFirst) {
    constexpr int PAIRS = 12;
    std::vector<std::string> printed;
    Screen expected = reference(PAIRS, printed);
    std::string file;
    for (int i = 0; i < PAIRS; ++i) file += "s\nx $pc\n";
    file += "pause\ns\n";
    std::string path = work() + "\\pause.in";
    writefile(path, file);
    begin();
    HWND edit = vy::hwndCmdEdit, frame = vy::hwndFrame;
    // The key that ends the pause comes from another thread once the pause
    // shows in the window (the wait takes messages off the queue).
    Screen atpause;
    std::string textatpause;
    bool paused = false;
    std::thread keyer([&] {
        paused = uidriver::waituntil([&] { return endsin(lf(textof(edit)), "\npause\n"); }, 20000);
        if (paused) {
            textatpause = lf(textof(edit));
            atpause = screen();
        }
        PostMessageA(frame, WM_KEYDOWN, VK_SPACE, 0);
    });
    typed("input " + path + "\r");
    keyer.join();
    pump();
    ASSERT_TRUE(paused) << "the pause never showed: " << text();
    EXPECT_TRUE(endsin(textatpause, "\nx $pc\n" + printed.back() + "pause\n")) << textatpause;
    std::vector<std::string> wrong = differing(expected, atpause, "pause");
    EXPECT_TRUE(wrong.empty()) << "differing at the pause: " << ::testing::PrintToString(wrong);
    EXPECT_TRUE(endsin(text(), "pause\ns\nVyr>")) << text();
}

}  // namespace
