// Session and layout files in the debugger's own process: what `session
// /s` writes for the frame, the events, the monitors and the memory
// windows; a layout that closes the disassembly window and leaves the
// program alone; windows put back where they were in free tiling; files
// that are no session, and bad values passed over.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/session_text.h"
#include "debugger/target/loader.h"
#include "debugger/views/command_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/source_window.h"
#include "support/tests/full_device.h"
#include "support/tests/fuzz_budget.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class Sessions : public WindowTest {
protected:
    static void SetUpTestSuite() {
        uidriver::writefile(work() + "\\main.c", "int main(void)\n{\n}\n");
        uidriver::writefile(work() + "\\util.c", "int add(int a, int b)\n{\n    return a + b;\n}\n");
        docmd(("path \"" + work() + "\"").c_str(), 1);
        loadviewprogram("session.o");
        answered();
    }
    static void TearDownTestSuite() { SourcePath.clear(); }
    void TearDown() override {
        clearevents();
        clearmonitors();
        CloseMemWindows();
        pump();
        answered();
    }
    static std::string value(const std::string& file, const char* section, const char* key) {
        char text[1024] = "";
        GetPrivateProfileStringA(section, key, "(none)", text, sizeof text, file.c_str());
        return text;
    }
    static int memorywindows() {
        int n = 0;
        for (HWND w = FindWindowExA(hwndClient, nullptr, "MEMHOST", nullptr); w;
             w = FindWindowExA(hwndClient, w, "MEMHOST", nullptr))
            ++n;
        return n;
    }
    static void ensurecommandwindow() {
        if (!hwndCmdFrame) command(300);
    }
};

TEST_F(Sessions, ASessionHoldsTheFrameTheUserEventsTheMonitorsAndTheMemoryWindows) {
    ensurecommandwindow();
    docmd("break /C:2 main() {x 1}", 1);
    docmd("monit 1+2", 1);
    CreateMemWindow(MEMKIND_DATA, 8, true, 2, 4, 0x100, "data:0x100", false);
    CreateMemWindow(MEMKIND_CODE, 0, false, 0, 0, 0x8000, "code:0x8000", false);
    std::string file = work() + "\\whole.ssn";
    docmd(("session /s " + file).c_str(), 1);
    pump();
    EXPECT_TRUE(answered().empty());

    WindowRect r;
    EXPECT_TRUE(readwindowvalue(value(file, "Windows", "Vyr"), r)) << value(file, "Windows", "Vyr");
    EXPECT_TRUE(readwindowvalue(value(file, "Windows", "Source"), r));
    EXPECT_TRUE(readwindowvalue(value(file, "Windows", "Command"), r));
    EXPECT_EQ(value(file, "Windows", "Stack"), "NO");
    EXPECT_EQ(value(file, "Load", "File"), progname);
    std::string event = value(file, "Events", "1");
    EXPECT_EQ(event.substr(0, 18), "break /C:2 main():") << event;
    EXPECT_EQ(event.substr(event.size() - 6), " {x 1}") << event;
    EXPECT_EQ(value(file, "Events", "2"), "(none)");
    EXPECT_EQ(value(file, "Monitors", "1"), "monit 1+2");
    std::vector<std::string> data = {value(file, "Data", "1"), value(file, "Data", "2")};
    int code = data[0][0] == 'C' ? 0 : 1;
    EXPECT_EQ(data[code].substr(0, 7), "C,8000,");
    EXPECT_EQ(data[1 - code].substr(0, 14), "D,100,8,1,2,4,");
    EXPECT_EQ(ReadSetting("Session", "File", ""), std::string("whole.ssn"));
}

TEST_F(Sessions, ALayoutClosesWhatItSaysNoToAndLeavesProgramEventsAndMonitors) {
    ensurecommandwindow();
    docmd("break main()", 1);
    docmd("monit 1+2", 1);
    std::string file = work() + "\\screen.lyt";
    if (AsmPaneShown()) command(320);
    docmd(("layout /s " + file).c_str(), 1);
    EXPECT_EQ(value(file, "Windows", "Disassembly"), "NO");
    EXPECT_EQ(value(file, "Events", "1"), "(none)") << "a layout holds no events";
    command(320);
    ASSERT_TRUE(AsmPaneShown());
    std::string program = progname;
    std::vector<std::string> events = eventlines(), monits = monitlines();
    docmd(("layout /l " + file).c_str(), 1);
    pump();
    EXPECT_FALSE(AsmPaneShown()) << "the layout said NO";
    EXPECT_EQ(progname, program);
    EXPECT_EQ(eventlines(), events);
    EXPECT_EQ(monitlines(), monits);
}

TEST_F(Sessions, ASuspendedEventComesBackSuspendedInTheEventsWindow) {
    ensurecommandwindow();
    docmd("break main()", 1);
    docmd("watch add() {x 1}", 1);
    docmd("break /s 2", 1);
    std::string file = work() + "\\off.ssn";
    docmd(("session /s " + file).c_str(), 1);
    std::string saved = value(file, "Events", "2");
    EXPECT_EQ(saved.substr(0, 15), "watch /S add():") << saved;
    docmd("break /a *", 1);
    docmd(("session /l " + file).c_str(), 1);   // loads the program again: events anew
    pump();
    for (const WindowInfo& b : answered()) ADD_FAILURE() << b.title << ": " << b.message;
    command(621);
    HWND window = nullptr;
    for (HWND w : sourcewindows())
        if (sourcerecord(w)->mode == 8) window = w;
    ASSERT_NE(window, nullptr);
    std::string text(sourcerecord(window)->text.text());
    EXPECT_EQ(text.substr(0, 4), "\x0F(1)") << text;
    std::size_t second = text.find("\n") + 1;
    EXPECT_EQ(text.substr(second, 4), "\x0E(2)") << text;
    EXPECT_NE(text.find("{x 1} (user) (count = 1, left = 1) (off)", second), std::string::npos) << text;
    SendMessageA(GetParent(window), WM_CLOSE, 0, 0);
    pump();
}

// The values of keys "1", "2", ... of a section of a file's text, read from
// its bytes (not through the platform's cache of profile files), in order.
std::vector<std::string> numberedvalues(const std::string& text, const std::string& section) {
    std::vector<std::string> values;
    std::istringstream lines(text);
    bool in = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t equals = line.find('=');
        if (!line.empty() && line[0] == '[') in = line == "[" + section + "]";
        else if (in && equals != std::string::npos && line.substr(0, equals) == std::to_string(values.size() + 1))
            values.push_back(line.substr(equals + 1));
    }
    return values;
}

// The lines as a session holds them: without their line ends.
std::vector<std::string> asvalues(std::vector<std::string> lines) {
    for (std::string& line : lines)
        while (!line.empty() && line.back() == '\n') line.pop_back();
    return lines;
}

// Sessions saved after random sequences of event, monitor, step and value
// commands, with the output redirection and the command log opened and
// closed between them (and some left open over the save), each hold the
// user events and the monitors that exist, whole. The first sequence is
// the one of a save that was once seen without its events and monitors.
TEST_F(Sessions, EverySaveAfterRandomCommandsHoldsTheEventsAndMonitorsThatExist) {
    ensurecommandwindow();
    const std::string out = work() + "\\out1.txt", log = work() + "\\rec1.cmd", file = work() + "\\tour.ssn";
    const std::vector<std::string> pool = {
        "b main()", "b /e add()", "b /C:3 helper()", "w add() {x 1}", "b util.c:3", "db /T:W add():a", "del 1", "del 2",
        "del *", "monit 1+2", "monit /x 7*3", "monit $pc", "m head", "del /m 1+2", "del /m *", "x 1, 2",
        "x main", "s", "si", "reset", "output " + out, "output", "output /a " + out, "record " + log, "record",
        "b /s *", "b /a *",
    };
    std::vector<std::vector<std::string>> sequences = {
        {"monit 1+2", "monit $pc", "monit /x 7*3", "monit 4", "del *", "b /e add()", "output " + out, "x 1, 2",
         "x main", "output", "record " + log, "x 3", "s", "record"},
    };
    std::mt19937 random(vytest::fuzzseed(8122));
    const int count = vytest::fuzzcases(60, 60);
    while (static_cast<int>(sequences.size()) < count) {
        std::vector<std::string> lines;
        for (int n = 1 + static_cast<int>(random() % 10); n > 0; --n) lines.push_back(pool[random() % pool.size()]);
        sequences.push_back(lines);
    }
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        for (const std::string& line : sequences[i]) docmd(line.c_str(), 1);
        pump();
        answered();
        DeleteFileA(file.c_str());
        docmd(("session /s " + file).c_str(), 1);
        pump();
        for (const WindowInfo& b : answered()) ADD_FAILURE() << "sequence " << i << ": " << b.message;
        std::string text = uidriver::readfile(file);
        std::string which = "sequence " + std::to_string(i) + ":";
        for (const std::string& line : sequences[i]) which += " " + line + ";";
        ASSERT_NE(text.find("[Windows]"), std::string::npos) << which << "\n" << text;
        EXPECT_EQ(numberedvalues(text, "Events"), asvalues(eventlines())) << which << "\n" << text;
        EXPECT_EQ(numberedvalues(text, "Monitors"), asvalues(monitlines())) << which << "\n" << text;
        if (i == 0) {
            EXPECT_EQ(numberedvalues(text, "Events").size(), 1u) << text;
            EXPECT_EQ(numberedvalues(text, "Monitors").size(), 4u) << text;
        }
    }
    docmd("output", 1);
    docmd("record", 1);
}

// The stack, monitors and register windows: written YES while open, and a
// layout opens those it says YES to and closes them where it says NO.
TEST_F(Sessions, TheStackMonitorsAndRegisterWindowsComeBackWithALayout) {
    auto open = [](const char* hostclass) { return FindWindowExA(hwndClient, nullptr, hostclass, nullptr) != nullptr; };
    const struct {
        const char* key;
        const char* hostclass;
        int menu;
    } rows[] = {{"Stack", "STACKHOST", 330}, {"Monitors", "MONHOST", 340}, {"Registers", "REGHOST", 310}};
    for (const auto& row : rows) {
        if (!open(row.hostclass)) command(row.menu);
        ASSERT_TRUE(open(row.hostclass)) << row.key;
    }
    std::string shown = work() + "\\shown.lyt";
    docmd(("layout /s " + shown).c_str(), 1);
    for (const auto& row : rows) {
        WindowRect r;
        EXPECT_TRUE(readwindowvalue(value(shown, "Windows", row.key), r)) << row.key << ": " << value(shown, "Windows", row.key);
        command(row.menu);
        EXPECT_FALSE(open(row.hostclass)) << row.key << " closed by its menu item";
    }
    std::string hidden = work() + "\\hidden.lyt";
    docmd(("layout /s " + hidden).c_str(), 1);
    docmd(("layout /l " + shown).c_str(), 1);
    pump();
    for (const auto& row : rows) EXPECT_TRUE(open(row.hostclass)) << row.key << " opened by the layout";
    docmd(("layout /l " + hidden).c_str(), 1);
    pump();
    for (const auto& row : rows) {
        EXPECT_EQ(value(hidden, "Windows", row.key), "NO");
        EXPECT_FALSE(open(row.hostclass)) << row.key << " closed by the layout";
    }
    for (const WindowInfo& b : answered()) ADD_FAILURE() << b.title << ": " << b.message;
}

TEST_F(Sessions, InFreeTilingWindowsComeBackWhereTheyWere) {
    ensurecommandwindow();
    command(TILE_FREE);
    HWND host = GetParent(hwndCmdFrame);
    MoveWindow(host, 30, 40, 300, 120, TRUE);
    RECT before;
    GetWindowRect(host, &before);
    CreateMemWindow(MEMKIND_DATA, 8, true, 1, 4, 0x200, "data:0x200", false);
    HWND memory = FindWindowExA(hwndClient, nullptr, "MEMHOST", nullptr);
    ASSERT_NE(memory, nullptr);
    MoveWindow(memory, 50, 60, 260, 100, TRUE);
    RECT memorybefore;
    GetWindowRect(memory, &memorybefore);
    std::string file = work() + "\\free.ssn";
    docmd(("session /s " + file).c_str(), 1);
    MoveWindow(host, 0, 0, 200, 100, TRUE);
    docmd(("session /l " + file).c_str(), 1);
    pump();
    for (const WindowInfo& b : answered()) ADD_FAILURE() << b.title << ": " << b.message;
    RECT after;
    GetWindowRect(GetParent(hwndCmdFrame), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    memory = FindWindowExA(hwndClient, nullptr, "MEMHOST", nullptr);
    ASSERT_NE(memory, nullptr);
    RECT memoryafter;
    GetWindowRect(memory, &memoryafter);
    EXPECT_EQ(memoryafter.left, memorybefore.left);
    EXPECT_EQ(memoryafter.bottom, memorybefore.bottom);
    command(TILE_CASCADE);
}

// Tiled or not, a session puts each window where its file says, and so
// does a layout: the windows moved by hand out of their tiled places, the
// file saved, the windows then closed or tiled again; the windows that the
// file opens (and the memory window that a session makes anew, and the
// monitors window that its `monit` line asks for) tile nothing over the
// places already given.
TEST_F(Sessions, EveryWindowComesBackWhereTheFileSaysTiledOrNot) {
    struct Kind {
        const char* name;
        HWND (*host)();
        int menu;           // opens and closes it (0: stays open)
        bool sessiononly;   // a layout leaves it where it is
    };
    static const Kind kinds[] = {
        {"Source", [] { return GetParent(hwndCurSource) == hwndClient ? hwndCurSource : GetParent(hwndCurSource); }, 0, false},
        {"Disassembly", [] { return FindWindowExA(hwndClient, nullptr, "ASMHOST", nullptr); }, 320, false},
        {"Command", [] { return hwndCmdFrame ? GetParent(hwndCmdFrame) : nullptr; }, 300, false},
        {"Stack", [] { return FindWindowExA(hwndClient, nullptr, "STACKHOST", nullptr); }, 330, false},
        {"Monitors", [] { return FindWindowExA(hwndClient, nullptr, "MONHOST", nullptr); }, 0, false},
        {"Registers", [] { return FindWindowExA(hwndClient, nullptr, "REGHOST", nullptr); }, 310, false},
        {"Memory", [] { return FindWindowExA(hwndClient, nullptr, "MEMHOST", nullptr); }, 0, true},
    };
    auto openall = [] {
        ensurecommandwindow();
        for (const Kind& k : kinds)
            if (k.menu && !k.host()) command(k.menu);
        if (monitlines().empty()) docmd("monit 1+2", 1);
        if (!memorywindows()) CreateMemWindow(MEMKIND_DATA, 8, true, 1, 4, 0x100, "data:0x100", false);
        pump();
    };
    auto rectof = [](HWND w) {
        RECT r{};
        if (w) GetWindowRect(w, &r);
        return r;
    };
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // Tiled (the MDI client tiles again as a window opens) and cascaded (the
    // disassembly pane takes half of the source's area as it opens).
    for (int tiling : {TILE_HORIZONTAL, TILE_CASCADE}) {
        openall();
        command(tiling);
        // Each window out of its tiled place: a staircase of sizes no
        // tiling gives.
        int step = 0;
        for (const Kind& k : kinds) {
            HWND host = k.host();
            ASSERT_NE(host, nullptr) << k.name;
            MoveWindow(host, 12 + 23 * step, 9 + 17 * step, 260 + 11 * step, 110 + 7 * step, TRUE);
            ++step;
        }
        pump();
        std::vector<RECT> saved;
        for (const Kind& k : kinds) saved.push_back(rectof(k.host()));
        for (const char* kind : {"session", "layout"}) {
            std::string file = work() + "\\placed" + std::to_string(tiling) + (kind[0] == 's' ? ".ssn" : ".lyt");
            docmd((std::string(kind) + " /s " + file).c_str(), 1);
            // Closed or tiled again before the file is read back.
            for (const Kind& k : kinds)
                if (k.menu && k.host()) command(k.menu);
            command(tiling);
            docmd((std::string(kind) + " /l " + file).c_str(), 1);
            pump();
            for (std::size_t i = 0; i < std::size(kinds); ++i) {
                if (kind[0] == 'l' && kinds[i].sessiononly) continue;
                RECT now = rectof(kinds[i].host());
                EXPECT_TRUE(same(now, saved[i]))
                    << kind << " /l in tiling " << tiling << ": " << kinds[i].name << " at " << now.left << ","
                    << now.top << "-" << now.right << "," << now.bottom << " for " << saved[i].left << ","
                    << saved[i].top << "-" << saved[i].right << "," << saved[i].bottom;
            }
            openall();
        }
    }
    for (const WindowInfo& b : answered()) ADD_FAILURE() << b.title << ": " << b.message;
    command(TILE_CASCADE);
}

TEST_F(Sessions, AFileWithoutVyrIsNoSessionAndBadValuesArePassedOver) {
    std::string none = work() + "\\none.ssn";
    uidriver::writefile(none, "[Windows]\r\nSource=YES,1,2,3,4\r\n");
    docmd(("session /l " + none).c_str(), 1);
    pump();
    EXPECT_TRUE(said(answered(), "File: " + none + " Not a Session file"));

    std::string bad = work() + "\\bad.ssn";
    uidriver::writefile(bad, "[Windows]\r\nVyr=garbage\r\nSource=Y\r\nDisassembly=YES,x\r\n"
                             "[Data]\r\n1=D,100,8,0,3,1,0,0,0,0\r\n2=D,100,8,0,1,7,0,0,0,0\r\n"
                             "3=D,100,0,0,1,1,0,0,0,0\r\n4=C,8000,0,300,0,100\r\n"
                             "[Events]\r\n1=break @0x8002\r\n");
    docmd(("session /l " + bad).c_str(), 1);
    pump();
    answered();
    EXPECT_EQ(memorywindows(), 1) << "only the code window's line reads";
    EXPECT_EQ(eventlines(), std::vector<std::string>{"break @0x8002\n"});
    EXPECT_FALSE(AsmPaneShown());
}

// A save that fails (as on a full device) keeps the earlier file as it was
// and says so, in a box or, for a command file, in an "#error: " line; a
// read-only file is refused, from the command and the dialog alike.
TEST_F(Sessions, ASaveThatFailsKeepsTheEarlierFileAndSaysSo) {
    ensurecommandwindow();
    docmd("break main()", 1);
    std::string file = work() + "\\kept.ssn";
    docmd(("session /s " + file).c_str(), 1);
    pump();
    EXPECT_TRUE(answered().empty());
    const std::string before = uidriver::readfile(file);
    ASSERT_NE(before.find("break main()"), std::string::npos) << before;
    docmd("break add()", 1);
    {
        vytest::FailingSaves failing;
        docmd(("session /s " + file).c_str(), 1);
        pump();
        EXPECT_TRUE(said(answered(), "Can't Access File: " + file + ": No space left on device"));
        std::string script = work() + "\\save.in";
        uidriver::writefile(script, "layout /s " + file + "\n");
        docmdfile(script.c_str());
        pump();
        EXPECT_TRUE(answered().empty());
        std::string shown = uidriver::textof(hwndCmdEdit);
        EXPECT_NE(shown.find("#error: Can't Access File: " + file + ": No space left on device"), std::string::npos) << shown;
    }
    EXPECT_EQ(uidriver::readfile(file), before);

    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    docmd(("session /s " + file).c_str(), 1);
    pump();
    EXPECT_TRUE(said(answered(), "Can't Access File: " + file + ": the file is read-only"));
    uidriver::answerfilewith(file);
    EXPECT_TRUE(said(command(132), "Can't Access File: " + file + ": the file is read-only"));
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(uidriver::readfile(file), before);
    docmd(("session /s " + file).c_str(), 1);
    EXPECT_NE(uidriver::readfile(file).find("break add()"), std::string::npos) << "saved once it can be";
}

TEST_F(Sessions, TheSaveDialogsNeverWriteTheCommandFileThatRuns) {
    // Chosen while a command file runs (its lines let the frame's messages
    // through), a save onto that file would cut the script short: refused,
    // as session /s and layout /s are.
    const std::string script = work() + "\\running.in";
    uidriver::writefile(script, "rem a\nrem b\n");
    for (int id : {132, 134}) {
        uidriver::answerfilewith(script);
        PostMessageA(frame(), WM_COMMAND, id, 0);
        docmdfile(script.c_str());
        EXPECT_EQ(uidriver::readfile(script), "rem a\nrem b\n") << id;
    }
}

TEST_F(Sessions, TheSaveDialogAddsTheExtensionAndRemembersTheFile) {
    uidriver::answerfilewith(work() + "\\named");
    command(132);
    EXPECT_NE(GetFileAttributesA((work() + "\\named.ssn").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadSetting("Session", "File", ""), std::string("named.ssn"));
    EXPECT_EQ(ReadSetting("Session", "Directory", ""), work());
    uidriver::answerfilewith(work() + "\\named");
    command(134);
    EXPECT_NE(GetFileAttributesA((work() + "\\named.lyt").c_str()), INVALID_FILE_ATTRIBUTES);

    // Loaded through the open dialogs by the same name: the files with the
    // extension are read (no "Not a Session file") and remembered.
    WriteSetting("Session", "File", nullptr);
    WriteSetting("Layout", "File", nullptr);
    for (int id : {131, 133}) {
        uidriver::answerfilewith(work() + "\\named");
        EXPECT_FALSE(said(command(id), "Not a Session file")) << id;
    }
    EXPECT_EQ(ReadSetting("Session", "File", ""), std::string("named.ssn"));
    EXPECT_EQ(ReadSetting("Layout", "File", ""), std::string("named.lyt"));
    EXPECT_EQ(ReadSetting("Layout", "Directory", ""), work());
}

}  // namespace
