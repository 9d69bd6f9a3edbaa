// The views' Save commands in the debugger's own process: a file chosen in
// the save dialog that is a command file being run is refused, as `write`
// refuses it, and the command file runs on unharmed.
#include <functional>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/target/registers.h"
#include "debugger/views/command_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/register_window.h"
#include "debugger/views/source_window.h"
#include "debugger/views/stack_window.h"
#include "debugger/views/vars_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ViewSaves : public WindowTest {
protected:
    static void SetUpTestSuite() {
        loadviewprogram("saves.o");
        answered();
    }
    void TearDown() override {
        docmd("delete *", 1);
        docmd("del /m", 1);
        CloseSourceWindows(false);
        pump();
        answered();
    }
};

// Each view's Save is asked for (its menu's 118, posted) while a command
// file runs, and given that file: the file keeps its text, its last line
// runs, and the output says why nothing was written.
TEST_F(ViewSaves, AViewsSaveRefusesTheCommandFileBeingRun) {
    if (!hwndCmdEdit) command(300);
    ASSERT_NE(hwndCmdEdit, nullptr);
    SelectedFrame place("main", 6);
    docmd("break @0x1000", 1);
    docmd("monit 1+1", 1);
    struct Case {
        const char* save;
        std::function<HWND()> open;   // the window whose menu has Save
    };
    const std::vector<Case> cases = {
        {"monitors (.mon)", [] { return ShowMonitorWindow(1); }},
        {"events (.bkp)",
         [] {
             command(621);
             for (HWND w : sourcewindows())
                 if (sourcerecord(w)->mode == SW_EVENTS) return w;
             return HWND{};
         }},
        {"files (.fls)",
         [] {
             command(640);
             return uidriver::findchild(frame(), "LISTWIN");
         }},
        {"variables (.var)",
         [] {
             command(384);
             return VarsPane();
         }},
        {"stack (.stk)",
         [] {
             CreateStackWindow(1);
             return hwndStack;
         }},
        {"registers (.reg)",
         [] {
             ShowRegisterWindow(1);
             return hwndRegister;
         }},
    };
    const std::string script = work() + "\\running.in";
    const std::string text = "rem first\nu $a = 0x11\n";
    int refusals = 0;
    for (const Case& c : cases) {
        HWND window = c.open();
        pump();
        ASSERT_NE(window, nullptr) << c.save;
        uidriver::writefile(script, text);
        uidriver::answerfilewith(script);
        docmd("u $a = 0", 1);
        // The Save comes with the messages handled after the file's first
        // line, also behind another message when the poll of the first
        // line's command looks at the queue (the count of polls started
        // again) and takes that one.
        PostMessageA(frame(), WM_NULL, 0, 0);
        PostMessageA(window, WM_COMMAND, 118, 0);
        PollClockRestart(false);
        EXPECT_EQ(docmdfile(script.c_str()), 1) << c.save;
        pump();
        EXPECT_EQ(uidriver::readfile(script), text) << c.save << ": the command file was written";
        RegImage regs{};
        regsave(&regs);
        EXPECT_EQ(regs.a, 0x11) << c.save << ": the file's last line did not run";
        std::string shown = uidriver::lf(uidriver::textof(hwndCmdEdit));
        EXPECT_EQ(static_cast<int>(occurrences(shown, "#error: Can't write " + script + ": the file is " + script + ", a command file being run\n")),
                  ++refusals)
            << c.save << "\n" << shown;
        for (const WindowInfo& box : answered())
            if (box.title == "Error") ADD_FAILURE() << c.save << ": " << box.message;
    }
    CreateStackWindow(0);
    ShowRegisterWindow(0);
}

}  // namespace
