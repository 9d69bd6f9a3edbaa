// The load dialogs in the debugger's own process: loads by file name, by
// the open dialog and by a recent item, with what they keep in the
// settings file and show on the File menu; the progress boxes with their
// gauge and Cancel; the segment reload.
#include <string>
#include <vector>

#include "debugger/analysis/usage_window.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/load_dialogs.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/loader.h"
#include "debugger/target/memory.h"
#include "debugger/target/services.h"
#include "debugger/views/command_window.h"
#include "debugger/views/source_window.h"
#include "debugger/views/tests/two_file_program.h"
#include "debugger/views/view_calls.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// What the progress box's fields were set to, and whether its Cancel was
// posted.
struct Cancelling {
    std::string file, function;
    bool posted = false;
};

// Milliseconds a load lasts before its boxes are made.
constexpr DWORD BOXDELAY = static_cast<DWORD>(LOADBOXDELAY * 1000);

// A message that holds a load past the boxes' delay when its poll takes
// it, as a long load does.
LRESULT CALLBACK holdload(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_APP) return DefWindowProcA(window, message, wparam, lparam);
    Sleep(BOXDELAY + 100);
    return 0;
}

class LoadDialogs : public WindowTest {
protected:
    static void SetUpTestSuite() {
        built = progbuild::build(viewprogram());
        for (const char* name : {"prog.h11", "b.h11", "c.h11", "d.h11", "e.h11", "f.h11"})
            uidriver::writefile(work() + "\\" + name, std::string(built.image.begin(), built.image.end()));
        uidriver::writefile(work() + "\\util.c", "int add(int a, int b)\n{\n    return a + b;\n}\n");
    }
    void SetUp() override {
        WritePrivateProfileStringA("Files", nullptr, nullptr, uidriver::settingsfile().c_str());
        WritePrivateProfileStringA("Load", nullptr, nullptr, uidriver::settingsfile().c_str());
        RebuildRecentMenu();
    }
    static std::string path(const char* name) { return work() + "\\" + name; }
    static inline Cancelling cancelling;
    static LRESULT CALLBACK watchfields(int code, WPARAM wparam, LPARAM lparam) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (code == HC_ACTION && m->message == WM_SETTEXT && !cancelling.posted && m->lParam) {
            HWND box = GetParent(m->hwnd);
            if (box && box == FindWindowA(nullptr, "Building Debug Data")) {
                const char* text = reinterpret_cast<const char*>(m->lParam);
                int id = GetDlgCtrlID(m->hwnd);
                if (id == 101 && *text) cancelling.file = text;
                if (id == 103 && *text) cancelling.function = text;
                if (!cancelling.file.empty() && !cancelling.function.empty()) {
                    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                    cancelling.posted = true;
                }
            }
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    static void load(const char* name) {
        std::string file = path(name);
        send(frame(), WM_COMMAND, 102, reinterpret_cast<LPARAM>(file.c_str()));
        answered();
    }
    static std::string setting(const char* section, const char* key) { return ReadSetting(section, key, "(none)"); }
    static std::vector<std::string> recentitems() {
        HMENU file = GetSubMenu(GetMenu(frame()), MENU_FILE);
        std::vector<std::string> items;
        for (int i = 0, n = GetMenuItemCount(file); i < n; ++i) {
            UINT id = GetMenuItemID(file, i);
            if (id < 180 || id > 184) continue;
            char text[512] = "";
            GetMenuStringA(file, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(text);
        }
        return items;
    }
    static progbuild::Built built;
};
progbuild::Built LoadDialogs::built;

TEST_F(LoadDialogs, ALoadIsRememberedOnceAndTheOldestOfSixDropsOut) {
    load("prog.h11");
    EXPECT_EQ(setting("Load", "File"), "prog.h11");
    EXPECT_EQ(setting("Load", "Directory"), work());
    EXPECT_EQ(setting("Files", "1"), path("prog.h11"));
    load("prog.h11");
    EXPECT_EQ(setting("Files", "2"), "(none)") << "loading it again adds no second entry";

    for (const char* name : {"b.h11", "c.h11", "d.h11", "e.h11", "f.h11"}) load(name);
    EXPECT_EQ(setting("Files", "1"), path("f.h11"));
    EXPECT_EQ(setting("Files", "5"), path("b.h11")) << "prog.h11 pushed out";
    EXPECT_EQ(setting("Files", "6"), "(none)");

    // Item 182 loads key "3".
    send(frame(), WM_COMMAND, 182);
    answered();
    EXPECT_EQ(progname, path("d.h11"));
    EXPECT_EQ(setting("Files", "1"), path("d.h11"));

    // The File menu lists them once, however often it opens.
    std::vector<std::string> items = recentitems();
    for (int opened = 0; opened < 3; ++opened)
        send(frame(), WM_MENUSELECT, MAKEWPARAM(MENU_FILE, MF_POPUP), reinterpret_cast<LPARAM>(GetMenu(frame())));
    EXPECT_EQ(recentitems(), items);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], "&1 " + path("d.h11"));
    EXPECT_EQ(items[4], "&5 " + path("b.h11"));
}

TEST_F(LoadDialogs, TheOpenDialogLoadsTheChosenFileAndALoadClearsTheBrowsers) {
    load("prog.h11");
    OpenSourceFile("main.c", 0);
    command(640);   // the file browser, a list window
    pump();
    answered();
    HWND client = GetParent(GetParent(hwndCurSource));
    ASSERT_NE(FindWindowExA(client, nullptr, "LISTHOST", nullptr), nullptr);
    uidriver::answerfilewith(path("c.h11"));
    send(frame(), WM_COMMAND, 101);
    std::vector<WindowInfo> boxes = answered();
    EXPECT_EQ(progname, path("c.h11"));
    EXPECT_EQ(setting("Files", "1"), path("c.h11"));
    EXPECT_EQ(setting("Load", "Index"), "1");
    EXPECT_EQ(FindWindowExA(client, nullptr, "VYRHOST", "Browser: main.c"), nullptr) << "browsers closed";
    EXPECT_EQ(FindWindowExA(client, nullptr, "LISTHOST", nullptr), nullptr) << "list windows closed";
    EXPECT_NE(hwndCurSource, nullptr) << "the current-source window stays";
}

TEST_F(LoadDialogs, TheProgressBoxShowsItsGaugeAndCancelOnlySetsTheFlag) {
    LoadProgress(1, 0);
    ShowLoadFile("main.c");
    EXPECT_EQ(LoadProgressBox(), nullptr) << "no box as the load begins";
    // A reload lasts a few display periods: it shows no box, which would
    // take longer to make and take away than the reload itself.
    Sleep(static_cast<DWORD>(3000 * DISPLAYPERIOD));
    ShowLoadFile("main.c");
    EXPECT_EQ(LoadProgressBox(), nullptr) << "no box before the load has lasted half a second";
    Sleep(BOXDELAY);
    ShowLoadFunction("helper");
    HWND box = LoadProgressBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(uidriver::textof(box), "Building Debug Data");
    EXPECT_EQ(uidriver::textof(GetDlgItem(box, 101)), "main.c");
    EXPECT_EQ(uidriver::textof(GetDlgItem(box, 103)), "helper");
    HWND gauge = GetDlgItem(box, 150);
    RECT r;
    GetClientRect(gauge, &r);
    auto red = [&] { return Picture::onscreen(gauge).differing(r, RGB(255, 0, 0)); };
    int area = r.right * r.bottom;
    GaugeStep(100);
    EXPECT_EQ(red(), area) << "a total of 0 draws no bar";
    GaugeStart("code", 0x8000, 512);
    GaugeStep(256);
    int half = area - red();
    EXPECT_NEAR(half, area / 2, r.bottom * 2);
    Picture::onscreen(box, true).save(work() + "\\debugload.png");

    LoadAbortFlag = 0;
    send(box, WM_COMMAND, IDCANCEL);
    EXPECT_EQ(LoadAbortFlag, 1);
    EXPECT_EQ(LoadProgressBox(), box) << "the loader closes the box, not Cancel";
    LoadAbortFlag = 0;
    LoadProgress(0, 0);
    EXPECT_EQ(LoadProgressBox(), nullptr);
    EXPECT_FALSE(IsWindow(box));
}

TEST_F(LoadDialogs, TheDebugDataBoxCountsItsLoadFromTheFileReadAndTheNextLoadStartsAfresh) {
    FileLoadBox(1, "prog.h11");
    Sleep(BOXDELAY / 2 + 50);
    FileLoadBox(0, nullptr);
    LoadProgress(1, 10);   // the same load's debug data
    EXPECT_EQ(LoadProgressBox(), nullptr);
    Sleep(BOXDELAY / 2 + 50);
    ShowLoadFile("main.c");
    HWND box = LoadProgressBox();
    ASSERT_NE(box, nullptr) << "the load has lasted the delay over its two boxes";
    EXPECT_EQ(uidriver::textof(box), "Building Debug Data");
    LoadProgress(0, 0);
    EXPECT_EQ(LoadProgressBox(), nullptr);

    // The next load, right after, counts from its own start.
    FileLoadBox(1, "prog.h11");
    Sleep(BOXDELAY / 2 + 50);
    ShowLoadFile("prog.h11");
    EXPECT_EQ(LoadProgressBox(), nullptr) << "a load of its own";
    FileLoadBox(0, nullptr);
}

TEST_F(LoadDialogs, CancelDuringALoadAbandonsItAndTheDebuggerStaysUsable) {
    // A program large enough that its debug data take a while to build.
    progbuild::Program big;
    for (int f = 0; f < 60; ++f) {
        std::vector<progbuild::Function> funcs;
        for (int n = 0; n < 40; ++n) funcs.push_back(function("f" + std::to_string(f) + "_" + std::to_string(n)));
        big.files.push_back(file("m" + std::to_string(f) + ".c", funcs));
    }
    progbuild::Built made = progbuild::build(big);
    uidriver::writefile(path("big.h11"), std::string(made.image.begin(), made.image.end()));
    // The box is cancelled once it shows a file and a function: a hook on
    // this thread sees the texts set in its fields and posts the Cancel,
    // which the load's own message poll then takes, however fast the
    // machine.
    cancelling = {};
    // Polls as fast as a loop can make them first, which stretches the
    // count of calls between two looks at the clock to its longest: the
    // load must look at its queue all the same.
    pump();
    for (int i = 0; i < (1 << 21); ++i) PollMessages();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, watchfields, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // The load lasts the boxes' delay however fast the machine (they are
    // made only then).
    HWND holder = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(holder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(holdload));
    PostMessageA(holder, WM_APP, 0, 0);
    load("big.h11");
    UnhookWindowsHookEx(hook);
    DestroyWindow(holder);
    const bool cancelled = cancelling.posted;
    const std::string shownfile = cancelling.file, shownfunction = cancelling.function;
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(shownfile.size() > 3 && shownfile[0] == 'm' && shownfile.compare(shownfile.size() - 2, 2, ".c") == 0)
        << shownfile;
    EXPECT_EQ(shownfunction[0], 'f') << shownfunction;
    EXPECT_EQ(uidriver::textof(frame()), "Vyr");
    EXPECT_FALSE(morefiles(filelist)) << "no debug data kept";
    EXPECT_EQ(setting("Files", "1"), "(none)") << "an abandoned load is not remembered";
    load("prog.h11");
    EXPECT_TRUE(morefiles(filelist));
    EXPECT_EQ(LoadProgressBox(), nullptr);
}

// What a reload asks of the windows, counted as they hear it: the tilings
// of the client, and the frame laid out again (the menu bar drawn anew).
int tilings, framelayouts;
LRESULT CALLBACK countlayouts(int code, WPARAM wparam, LPARAM lparam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && m->message == WM_MDITILE && m->hwnd == hwndClient) ++tilings;
    if (code == HC_ACTION && m->message == WM_NCCALCSIZE && m->hwnd == WindowTest::frame()) ++framelayouts;
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A reload closes the source browsers and the analysis windows at once,
// tiling the rest once, whether it comes from the menu or is typed into
// the command window, and leaves the menu bar as it stands (its items do
// not change): each tiling moves every window, and drawing the bar lays
// the frame out again.
TEST_F(LoadDialogs, AReloadTilesOnceForTheWindowsItClosesAndLeavesTheMenuBar) {
    load("prog.h11");
    int mode = tilemode;
    command(TILE_HORIZONTAL);
    if (!hwndCmdEdit) command(300);
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed load" : "menu load");
        OpenSourceFile("util.c", 0);
        for (int id : {1001, 1014, 1400, 1410}) command(id);   // performance, chronology, coverage, usage
        pump();
        ASSERT_NE(FindWindowExA(hwndClient, nullptr, "PERFHOST", nullptr), nullptr);
        ASSERT_NE(FindWindowExA(hwndClient, nullptr, "COVERHOST", nullptr), nullptr);
        ASSERT_NE(FindWindowExA(hwndClient, nullptr, "VYRHOST", "Browser: util.c"), nullptr);
        tilings = framelayouts = 0;
        HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, countlayouts, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        if (typed) type(hwndCmdEdit, "load " + path("prog.h11") + "\r");
        else load("prog.h11");
        pump();
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(FindWindowExA(hwndClient, nullptr, "PERFHOST", nullptr), nullptr);
        EXPECT_EQ(FindWindowExA(hwndClient, nullptr, "COVERHOST", nullptr), nullptr);
        EXPECT_EQ(FindWindowExA(hwndClient, nullptr, "VYRHOST", "Browser: util.c"), nullptr);
        EXPECT_LE(tilings, 1);
        EXPECT_EQ(framelayouts, 0);
        CloseUsageWindows();
    }
    command(mode);
    pump();
}

TEST_F(LoadDialogs, SegmentsAreListedAndReloadedFromTheFile) {
    segments.clear();
    std::vector<WindowInfo> boxes = command(146);
    EXPECT_TRUE(said(boxes, "No Segment list available "));

    load("prog.h11");
    ASSERT_FALSE(segments.empty());
    const SegRec code = segments[0];
    uint8_t first = rdbyte(code.start);
    wrbyte(code.start, static_cast<uint8_t>(first ^ 0xFF));
    std::vector<std::string> lines;
    bool shown = dialog("File Load", [] { SendMessageA(frame(), WM_COMMAND, 146, 0); },
                        [&](HWND d) {
                            HWND list = GetDlgItem(d, 300);
                            for (int i = 0, n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
                                char text[256] = "";
                                SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                                lines.push_back(text);
                            }
                            SendMessageA(d, WM_COMMAND, 304, 0);
                            SendMessageA(d, WM_COMMAND, 305, 0);
                        });
    ASSERT_TRUE(shown);
    ASSERT_EQ(lines.size(), segments.size());
    EXPECT_EQ(lines[0].substr(0, code.name.size() + 4), code.name + " at:");
    EXPECT_EQ(rdbyte(code.start), first) << "the segment's bytes came back from the file";
}

}  // namespace
