// Session and layout files: the values written for a snapshot of the frame
// and the engine's events and monitors, and what reading a file asks the
// frame to do, bad values passed over.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/monitors.h"
#include "debugger/frame/session_text.h"
#include "debugger/target/services.h"
#include "debugger/views/tests/view_program.h"

namespace vy {
namespace {

TEST(SessionRects, HostRectanglesAreKeptRelativeToTheClient) {
    // The client's window rectangle at (10, 50).
    WindowRect file = filerect({110, 150, 410, 350}, 10, 50);
    // The offsets are 10 and 50, yet left and top come out one lower than right and bottom:
    // 110−10=100 becomes 99, while 410−10 stays 400.
    EXPECT_EQ(file.left, 99);
    EXPECT_EQ(file.top, 99);
    EXPECT_EQ(file.right, 400);
    EXPECT_EQ(file.bottom, 300);
    // The place keeps the original 300×200 extent (410−110, 350−150) rather than right−left, which
    // would give 301.
    HostPlace place = hostplace(file);
    EXPECT_EQ(place.x, 99);
    EXPECT_EQ(place.y, 99);
    EXPECT_EQ(place.width, 300);
    EXPECT_EQ(place.height, 200);
    // memoryrect takes the same input but its right and bottom land one below filerect's (399 and
    // 299). The line writes them in the order left, right, top, bottom.
    WindowRect memory = memoryrect({110, 150, 410, 350}, 10, 50);
    // A code line ("C") writes its start in hex without a prefix and no settings, only the four
    // edges.
    EXPECT_EQ(memoryline({true, 0x8000, 0, 0, 0, 0, memory}), "C,8000,99,399,99,299");
}

TEST(SessionValues, WindowValuesReadOnlyWhenTheyAreWhole) {
    // An open window writes YES and its four edges; a closed one writes NO alone, with no edges.
    EXPECT_EQ(windowvalue(true, {-4, 0, 800, 600}), "YES,-4,0,800,600");
    EXPECT_EQ(windowvalue(false, {1, 2, 3, 4}), "NO");
    struct Case {
        const char* value;
        bool reads;
    };
    // Text after the fourth number is still read. Too few numbers, letters, a lower-case prefix or
    // a number too large for the field all fail.
    for (const Case& c : {Case{"YES,-4,0,800,600", true}, Case{"YES,1,2,3,4  trailing", true}, Case{"NO", false},
                          Case{"Y", false}, Case{"YES", false}, Case{"YES,", false}, Case{"YES,1,2,3", false},
                          Case{"YES,a,b,c,d", false}, Case{"yes,1,2,3,4", false},
                          Case{"YES,1,2,3,99999999999", false}}) {
        // The sevens show that a failed read leaves the rectangle as it was.
        WindowRect r{7, 7, 7, 7};
        EXPECT_EQ(readwindowvalue(c.value, r), c.reads) << c.value;
        if (!c.reads) {
            EXPECT_EQ(r.left, 7) << c.value;
        }
    }
}

TEST(SessionValues, MemoryLinesReadBackAndBadSettingsAreSkipped) {
    MemoryLine data{false, 0x1a0, 8, 1, 2, 3, {-1, 5, 20, 40}};
    // A data line ("D") writes its three settings before the edges: left −1, right 20, top 5,
    // bottom 40.
    EXPECT_EQ(memoryline(data), "D,1a0,8,1,2,3,-1,20,5,40");
    MemoryLine back;
    // Writing, reading and writing again gives the same text.
    ASSERT_TRUE(readmemoryline(memoryline(data), back));
    EXPECT_EQ(memoryline(back), memoryline(data));
    // A code line needs only the four edges; right=2 and top=3 confirm the left, right, top,
    // bottom order on reading.
    ASSERT_TRUE(readmemoryline("C,F000,1,2,3,4", back));
    EXPECT_TRUE(back.code);
    EXPECT_EQ(back.start, 0xF000);
    EXPECT_EQ(back.rect.right, 2);
    EXPECT_EQ(back.rect.top, 3);
    // Each bad line changes one setting of a readable line, drops a field, gives a start above 16
    // bits, or is not a line at all.
    for (const char* bad : {"D,100,8,0,3,1,0,0,0,0", "D,100,8,0,1,7,0,0,0,0", "D,100,0,0,1,1,0,0,0,0",
                            "D,100,8,0,1,1,0,0,0", "C,8000", "C,18000,0,0,0,0", "X", ""}) {
        EXPECT_FALSE(readmemoryline(bad, back)) << bad;
    }
}

// The frame as the reader sees it: a file's values, and a log of what it
// was asked to do.
class FakeFrame : public SessionFrame {
public:
    std::map<std::string, std::string> file;   // "Section/Key" -> value
    // Each request made of the frame is kept as text, in order, so a test can compare the whole
    // sequence.
    std::vector<std::string> log;
    // When this is set, run lines go to the engine, so events and monitors are really created;
    // otherwise they are only logged.
    bool runcommands = false;

    // A missing key yields the caller's initial value, as a profile read would.
    std::string value(const char* section, const char* key, const char* initial) override {
        auto at = file.find(std::string(section) + "/" + key);
        return at == file.end() ? initial : at->second;
    }
    // The user number is logged ahead of the line; the reader passes 1 for events and 0 for
    // monitors.
    void run(const std::string& line, int user) override {
        log.push_back("run " + std::to_string(user) + " " + line);
        if (runcommands) doblock(line.c_str(), user);
    }
    void tile(int mode) override { log.push_back("tile " + std::to_string(mode)); }
    void placeframe(const WindowRect& r) override { log.push_back("frame " + windowvalue(true, r)); }
    // row indexes sessionwindows for the logged name; a null rectangle means the window is to be
    // closed.
    void placewindow(int row, const WindowRect* r) override {
        log.push_back(std::string(sessionwindows[row].key) + " " + (r ? windowvalue(true, *r) : "closed"));
    }
    void closememories() override { log.push_back("close memories"); }
    void creatememory(const MemoryLine& m) override { log.push_back("memory " + memoryline(m)); }

    // Stores each written value under the key form value() looks up, so what sessionvalues writes
    // can be read straight back.
    void take(const std::vector<ProfileValue>& values) {
        for (const ProfileValue& v : values) file[v.section + "/" + v.key] = v.value;
    }
};

class Sessions : public ViewProgramTest {
protected:
    // Engine events and monitors are cleared so one test's state does not reach the next.
    void TearDown() override {
        clearevents();
        clearmonitors();
        ViewProgramTest::TearDown();
    }
    SessionSnapshot snapshot() {
        SessionSnapshot s;
        s.program = "prog.h11";
        s.path = "c:\\src|c:\\inc";
        s.tile = TILE_FREE;
        s.frame = {0, 0, 1024, 768};
        // Rows 0 and 2 (Source and Command) are open and the rest closed. One memory window shows
        // code and one shows data.
        s.open[0] = s.open[2] = true;
        s.rects[0] = {-1, -1, 500, 300};
        s.rects[2] = {-1, 300, 500, 450};
        // Rectangles as left, top, right, bottom; written left, right, top, bottom.
        s.memories = {{true, 0x8000, 0, 0, 0, 0, {10, 20, 210, 120}}, {false, 0x100, 8, 1, 1, 1, {0, 0, 100, 50}}};
        return s;
    }
};

// Renders each value as "[Section] Key=Value" for comparison as text.
std::vector<std::string> texts(const std::vector<ProfileValue>& values) {
    std::vector<std::string> lines;
    for (const ProfileValue& v : values) lines.push_back("[" + v.section + "] " + v.key + "=" + v.value);
    return lines;
}

TEST_F(Sessions, ASessionHoldsTheProgramPathWindowsMemoriesEventsAndMonitors) {
    ASSERT_TRUE(loadviewprogram());
    docmd("break /C:3 main() {x 1}", 1);
    docmd("watch @0x8002", 1);
    docmd("monit /x add():a", 1);
    std::vector<std::string> want = {
        "[Load] File=prog.h11",
        "[Options] Path=c:\\src|c:\\inc",
        "[Options] Tile=FREE",
        "[Windows] Vyr=YES,0,0,1024,768",
        "[Windows] Source=YES,-1,-1,500,300",
        "[Windows] Disassembly=NO",
        "[Windows] Command=YES,-1,300,500,450",
        "[Windows] Stack=NO",
        "[Windows] Monitors=NO",
        "[Windows] Registers=NO",
        "[Data] 1=C,8000,10,210,20,120",
        "[Data] 2=D,100,8,1,1,1,0,100,0,50",
        "[Events] 1=break /C:3 main():",
        "[Events] 2=watch @0x8002",
        "[Monitors] 1=monit /x add():a",
    };
    std::vector<std::string> got = texts(sessionvalues(snapshot(), 1));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i].substr(0, want[i].size()), want[i]) << i << ": " << got[i];
    EXPECT_EQ(got[12].find('\n'), std::string::npos) << "a value stays on its line";

    // Mode 0 writes a layout: only Tile and the seven window values, entries 2 to 9 of a session.
    std::vector<std::string> layout = texts(sessionvalues(snapshot(), 0));
    EXPECT_EQ(layout, std::vector<std::string>(want.begin() + 2, want.begin() + 10));
}

TEST_F(Sessions, InternalEventsAreNeverWritten) {
    ASSERT_TRUE(loadviewprogram());
    // An event made with user 0 is internal and must not appear among the written events.
    docmd("break @0x8002", 0);
    for (const ProfileValue& v : sessionvalues(snapshot(), 1)) EXPECT_NE(v.section, "Events") << v.value;
}

TEST_F(Sessions, ReadingASessionBringsBackEventsAndMonitorsThroughTheEngine) {
    ASSERT_TRUE(loadviewprogram());
    docmd("break /C:3 main() {x 1}", 1);
    docmd("watch @0x8002", 1);
    docmd("monit /x add():a", 1);
    std::vector<std::string> events = eventlines(), monits = monitlines();
    FakeFrame frame;
    SessionSnapshot s = snapshot();
    // With the program and path emptied, the reader does not ask to load or set a path again.
    s.program.clear();   // the program stays loaded
    s.path.clear();
    frame.take(sessionvalues(s, 1));
    // The engine is emptied so that only the file's lines can rebuild the same event and monitor
    // listings.
    clearevents();
    clearmonitors();
    frame.runcommands = true;
    ASSERT_TRUE(readsession(frame, "x.ssn", 1));
    EXPECT_EQ(eventlines(), events);
    EXPECT_EQ(monitlines(), monits);
}

TEST_F(Sessions, ASuspendedEventComesBackSuspended) {
    ASSERT_TRUE(loadviewprogram());
    docmd("break /C:3 main() {x 1}", 1);
    docmd("watch @0x8002", 1);
    docmd("break add()", 1);
    // Suspends events 1 and 3 without adding one, so three events remain and the first is marked
    // "(off)".
    docmd("break /s 1, 3", 1);
    auto listing = [] {
        std::vector<std::string> lines;
        for (const Event* e = events; e; e = e->next) lines.push_back(std::to_string(e->number) + eventdesc(e));
        return lines;
    };
    std::vector<std::string> before = listing();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[0].find("(off)"), std::string::npos) << before[0];
    FakeFrame frame;
    SessionSnapshot s = snapshot();
    s.program.clear();
    s.path.clear();
    frame.take(sessionvalues(s, 1));
    clearevents();
    frame.runcommands = true;
    ASSERT_TRUE(readsession(frame, "x.ssn", 1));
    EXPECT_EQ(listing(), before);
}

TEST_F(Sessions, TheReaderDoesEachStepInOrder) {
    FakeFrame frame;
    frame.take(sessionvalues(snapshot(), 1));
    frame.file["Events/1"] = "break main()";
    frame.file["Monitors/1"] = "monit x";
    // Nonzero run state shows that reading a session resets both counters to zero.
    runflags.stepcount = 7;
    runflags.runnesting = 2;
    ASSERT_TRUE(readsession(frame, "x.ssn", 1));
    EXPECT_EQ(runflags.stepcount, 0u);
    EXPECT_EQ(runflags.runnesting, 0u);
    // The fixed order is load, path, tile, frame, each window row, close memories, each memory,
    // events as user 1, then monitors as user 0.
    std::vector<std::string> want = {
        "run 1 load prog.h11",
        "run 1 path \"c:\\src|c:\\inc\"",
        "tile 193",
        "frame YES,0,0,1024,768",
        "Source YES,-1,-1,500,300",
        "Disassembly closed",
        "Command YES,-1,300,500,450",
        "Stack closed",
        "Monitors closed",
        "Registers closed",
        "close memories",
        "memory C,8000,10,210,20,120",
        "memory D,100,8,1,1,1,0,100,0,50",
        "run 1 break main()",
        "run 0 monit x",
    };
    EXPECT_EQ(frame.log, want);
}

TEST_F(Sessions, BadValuesArePassedOverAndTheRestIsRead) {
    FakeFrame frame;
    // Only the Vyr key's presence matters: its garbage value gives no frame request, yet the read
    // succeeds.
    frame.file = {{"Windows/Vyr", "garbage"},      {"Windows/Source", "Y"},
                  {"Windows/Disassembly", "YES,1,2,3,4"}, {"Windows/Command", "YES,x"},
                  {"Data/1", "D,100,8,0,3,1,0,0,0,0"},    {"Data/2", "D,100,8,0,1,7,0,0,0,0"},
                  {"Data/3", "D,100,0,0,1,1,0,0,0,0"},    {"Data/4", "C,8000,1,2,3,4"},
                  {"Events/1", "break @0x8000"}};
    ASSERT_TRUE(readsession(frame, "x.ssn", 1));
    // With no Tile key the default mode is passed. An unreadable Command value logs Command as
    // closed, while Source's "Y" gives no Source entry. Of the data lines only Data/4 reads.
    std::vector<std::string> want = {
        "tile 190",
        "Disassembly YES,1,2,3,4",
        "Command closed",
        "Stack closed",
        "Monitors closed",
        "Registers closed",
        "close memories",
        "memory C,8000,1,2,3,4",
        "run 1 break @0x8000",
    };
    EXPECT_EQ(frame.log, want);
}

TEST_F(Sessions, ALayoutLeavesProgramEventsAndMonitorsAlone) {
    FakeFrame frame;
    frame.take(sessionvalues(snapshot(), 1));
    ASSERT_TRUE(readsession(frame, "x.lyt", 0));
    for (const std::string& line : frame.log) {
        EXPECT_EQ(line.find("run"), std::string::npos) << line;
        EXPECT_EQ(line.find("memor"), std::string::npos) << line;
    }
    // Eight requests: the tile, the frame and the six windows.
    EXPECT_EQ(frame.log.size(), 8u);
}

TEST_F(Sessions, AFileWithoutAVyrValueIsNoSessionFile) {
    FakeFrame frame;
    frame.file["Windows/Source"] = "YES,1,2,3,4";
    console.capture = true;
    // Without a Vyr key the read fails before asking the frame for anything and reports the file
    // name as the error.
    EXPECT_FALSE(readsession(frame, ".\\odd.ssn", 1));
    EXPECT_TRUE(frame.log.empty());
    EXPECT_EQ(console.errors.rfind("File: .\\odd.ssn Not a Session file\n", 0), 0u) << console.errors;
}

}  // namespace
}  // namespace vy
