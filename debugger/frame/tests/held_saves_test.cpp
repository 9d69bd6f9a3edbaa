// The frame's saves in the debugger's own process (the session and the
// layout from the File menu, the interrupt description, the settings)
// given a file the debugger reads and still uses: the program loaded, a
// source read for it, a command file while it runs. Each is named in
// incapitals, another name of the same file; each save is refused with both
// names, and the file is whole and alone afterwards.
#include <cctype>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/views/command_window.h"
#include "support/run_guard.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

std::string incapitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::size_t timesin(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class HeldSaves : public WindowTest {
protected:
    // The program held.o loaded from the work folder, with its source
    // main.c found along the path and read by a listing.
    static void SetUpTestSuite() {
        uidriver::writefile(work() + "\\main.c", "int main(void)\n{\n    return helper(1);\n}\n");
        uidriver::writefile(work() + "\\util.c", "int add(int a, int b)\n{\n    return a + b;\n}\n");
        docmd(("path \"" + work() + "\"").c_str(), 1);
        loadviewprogram("held.o");
        docmd("print main()", 1);
        answered();
    }
    static void TearDownTestSuite() { SourcePath.clear(); }

    // Nothing but the files the suite wrote lies in the work folder (a
    // save's temporaries begin with '.').
    static std::vector<std::string> beside() {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((work() + "\\.*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            std::string name = found.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }
};

// Each save through the menu (or the settings' own save) onto the program
// and onto the source, named in incapitals.
TEST_F(HeldSaves, TheFramesSavesRefuseTheProgramAndItsSource) {
    const std::string program = work() + "\\held.o", source = work() + "\\main.c";
    struct Case {
        const char* save;
        std::string held;
        std::string refusal;   // "{}" stands for the name given
        int menu;              // 0: the settings
    };
    const std::vector<Case> cases = {
        {"session", program, "Can't Access File: {}: the file is " + program + ", the program loaded", 132},
        {"layout", source, "Can't Access File: {}: the file is " + source + ", a source file of the program", 134},
        {"interrupt description", program, "Can't write {}: the file is the input " + program, 225},
        {"interrupt description", source, "Can't write {}: the file is the input " + source, 225},
        {"settings", program, "Can't write {}: the file is the input " + program, 0},
        {"settings", source, "Can't write {}: the file is the input " + source, 0},
    };
    for (const Case& c : cases) {
        std::string name = incapitals(c.held);
        SCOPED_TRACE(std::string(c.save) + " onto " + name);
        std::string before = uidriver::readfile(c.held);
        std::string refusal = c.refusal;
        refusal.replace(refusal.find("{}"), 2, name);
        std::vector<WindowInfo> boxes;
        if (c.menu) {
            uidriver::answerfilewith(name);
            boxes = command(c.menu);
        } else {
            UseSettingsFile(name.c_str());
            WriteSetting("Options", "Probe", "1");
            UseSettingsFile(nullptr);
            pump();
            boxes = answered();
        }
        EXPECT_TRUE(said(boxes, refusal));
        EXPECT_EQ(uidriver::readfile(c.held), before);
        EXPECT_EQ(beside(), std::vector<std::string>{});
    }
}

// The session save and the interrupt description's, asked for from the
// menu while a command file runs and given that file: refused on an error
// line of the file's output, and the file runs on unharmed.
TEST_F(HeldSaves, TheFramesSavesRefuseACommandFileThatRuns) {
    if (!hwndCmdEdit) command(300);
    ASSERT_NE(hwndCmdEdit, nullptr);
    const std::string script = work() + "\\running.in";
    const std::string text = "rem first\nrem last\n";
    struct Case {
        int menu;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {132, "#error: Can't Access File: {}: the file is " + script + ", a command file being run\n"},
        {225, "#error: Can't write {}: the file is the input " + script + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        std::string name = incapitals(script);
        std::string refusal = c.refusal;
        refusal.replace(refusal.find("{}"), 2, name);
        std::string ran = "rem first\n" + refusal + "rem last\n";
        std::size_t before = timesin(uidriver::lf(uidriver::textof(hwndCmdEdit)), ran);
        uidriver::writefile(script, text);
        uidriver::answerfilewith(name);
        // The command comes with the messages handled after the file's
        // first line.
        PostMessageA(frame(), WM_COMMAND, c.menu, 0);
        EXPECT_EQ(docmdfile(script.c_str()), 1);
        pump();
        std::string shown = uidriver::lf(uidriver::textof(hwndCmdEdit));
        EXPECT_EQ(timesin(shown, ran), before + 1) << shown;
        EXPECT_EQ(uidriver::readfile(script), text);
        EXPECT_EQ(beside(), std::vector<std::string>{});
        for (const WindowInfo& box : answered())
            if (box.title == "Error") ADD_FAILURE() << box.message;
    }
}

}  // namespace
