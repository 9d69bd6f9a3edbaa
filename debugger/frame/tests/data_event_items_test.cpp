// Data breakpoints made in the debugger's own process on a C program that
// cc11 builds under Wine: an item that is not a variable's name (a member,
// an element, an expression) is refused whole with one message box naming
// it, and makes no event; a variable's name makes its event.
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/tests/stop_programs.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/memory.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class DataEventItems : public WindowTest {
protected:
    static void SetUpTestSuite() { built = buildcprogram("record", recordprogram); }
    void SetUp() override {
        ASSERT_TRUE(built) << uidriver::readfile(work() + "\\cc.txt");
        run("load " + work() + "\\record.h11");
        run("g main");
        answered();
    }
    void TearDown() override {
        run("del *");
        answered();
    }
    // A command through the frame's command path, and what it queued.
    static void run(const std::string& line) {
        docmd(line.c_str(), 1);
        pump();
    }
    static int eventcount() {
        int n = 0;
        for (const Event* e = events; e; e = e->next) ++n;
        return n;
    }
    static bool built;
};

bool DataEventItems::built;

TEST_F(DataEventItems, AnItemThatIsNotAVariablesNameIsRefusedWholeAndMakesNoEvent) {
    struct Case {
        const char* command;
        const char* named;   // the item the message names
    };
    const Case cases[] = {
        {"db /T:W ra.val", "ra.val"}, {"db /T:R ra.big, w", "ra.big"}, {"dw /T:W arr[1]", "arr[1]"},
        {"db w+1", "w+1"},             {"db ra .val", "ra .val"},
    };
    for (const Case& c : cases) {
        run(c.command);
        std::vector<WindowInfo> boxes = answered();
        ASSERT_EQ(boxes.size(), 1u) << c.command;
        EXPECT_EQ(boxes[0].title, "Error") << c.command;
        EXPECT_EQ(boxes[0].message, std::string("Illegal Variable specification for DATA Event: ") + c.named)
            << c.command;
        EXPECT_EQ(eventcount(), 0) << c.command;
    }
    // A name makes its event, and the run passes the stores into ra and
    // arr to stop after the one into w.
    run("db /T:W w");
    EXPECT_EQ(eventcount(), 1);
    run("g");
    ASSERT_TRUE(curframe && curframe->func);
    EXPECT_EQ(std::string(curframe->func->name) + ":" + std::to_string(curframe->line), "main:10");
    LocalRec* ra = findglobal("ra");
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(rdword(static_cast<uint16_t>(ra->value)), 1);
    EXPECT_TRUE(answered().empty());
}

}  // namespace
