// The Utilities menu in the debugger's own process: the tools' command
// lines as the stand-in tool "toolargs" logs them, the messages of a
// missing command or file, and the dialog TOOLSEDIT.
#include <fstream>
#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/tool_commands.h"
#include "debugger/frame/tools_menu.h"
#include "debugger/target/registers.h"
#include "debugger/views/source_window.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class ToolsMenu : public WindowTest {
protected:
    // Loads the view program as tools.o, writes main.c and util.c into the work directory and puts
    // that directory on the source path, so a source window can open util.c; the built functions
    // are kept for stopinutil.
    static void SetUpTestSuite() {
        built = loadviewprogram("tools.o");
        uidriver::writefile(work() + "\\main.c", "int main(void)\n{\n}\n");
        uidriver::writefile(work() + "\\util.c", "int add(int a, int b)\n{\n    return a + b;\n}\n");
        docmd(("path \"" + work() + "\"").c_str(), 1);
        answered();
    }
    // The source path is emptied so later suites do not search this one's work directory.
    static void TearDownTestSuite() { SourcePath.clear(); }
    void SetUp() override {
        // Each test starts with every Tools key removed and no log, so the greyed items and logged
        // lines come only from what that test sets.
        for (const ToolRow& row : toolrows) WriteSetting("Tools", row.key, nullptr);
        clearlog();
    }
    void TearDown() override {
        // Removing the keys alone leaves the menu as the last test set it; LoadToolsMenu rebuilds
        // it from the emptied settings, and answered() takes away any boxes still up.
        for (const ToolRow& row : toolrows) WriteSetting("Tools", row.key, nullptr);
        LoadToolsMenu();
        pump();
        answered();
    }

    // The stand-in tool, quoted as a command starts it.
    static std::string tool() { return "\"" + uidriver::windowspath(VY_BIN_DIR) + "\\toolargs.exe\""; }
    static void settool(const char* key, const std::string& command) {
        // The setting is written first and the menu reloaded after, so the menu reflects the new
        // command.
        WriteSetting("Tools", key, command.c_str());
        LoadToolsMenu();
    }
    // The current source window on util.c, as a stop at add would show it.
    static void stopinutil() {
        // PC goes to the start of add; RegsChanged(1) makes the views follow it, so the current
        // source becomes util.c.
        for (const progbuild::Placed& p : built.funcs)
            if (p.name == "add") setpc(p.start);
        RegsChanged(1);
        pump();
        ASSERT_NE(hwndCurSource, nullptr);
        ASSERT_EQ(sourcerecord(hwndCurSource)->filename, "util.c");
    }
    // The log gone: a tool that has written its line may not have closed
    // the file yet, and Windows removes no open file (a busy machine left
    // one line for the next start to be read as its own).
    static void clearlog() {
        EXPECT_TRUE(waitfor([] {
            DeleteFileA("toolargs.log");
            return GetFileAttributesA("toolargs.log") == INVALID_FILE_ATTRIBUTES;
        })) << "toolargs.log stays";
    }
    // The command line the stand-in tool was started with.
    static std::string startedwith() {
        std::string line;
        // Polls until the log holds a line; if waitfor gives up, line holds whatever the last
        // getline left, possibly nothing.
        waitfor([&] {
            std::ifstream in("toolargs.log");
            return static_cast<bool>(std::getline(in, line));
        });
        return line;
    }
    static bool greyed(int id) { return (GetMenuState(GetMenu(frame()), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

    static inline progbuild::Built built;
};

TEST_F(ToolsMenu, CompileGetsTheCurrentFileWithSlashesAndTheEditorWithBackslashes) {
    stopinutil();
    std::string path = work() + "\\util.c";
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\') c = '/';

    // "%" becomes a blank and the slashed path, which is why the expected line has two blanks
    // after the tool.
    settool("Compile", tool() + " %");
    EXPECT_EQ(IsToolConfigured(1304), 1);
    EXPECT_FALSE(greyed(1304));
    EXPECT_TRUE(command(1304).empty());
    EXPECT_EQ(startedwith(), tool() + "  " + slashed);

    clearlog();
    // With "-n%" the blank that replaces "%" falls between -n and the backslashed path.
    settool("EditCurrent", tool() + " -n%");
    EXPECT_TRUE(command(1303).empty());
    EXPECT_EQ(startedwith(), tool() + " -n " + path);
}

TEST_F(ToolsMenu, MissingCommandsAndAMissingCurrentFileAreReported) {
    stopinutil();
    struct Case {
        int id;
        const char* message;
    } cases[] = {
        {1302, "No Editor Command"},
        {1303, "No Editor Command"},
        {1304, "No Compile Command"},
        {1305, "No Debug Compile Command"},
        {1306, "No Build Command"},
    };
    // With no keys set every tool item is greyed, reported as unconfigured and answers with its
    // own message.
    for (const Case& c : cases) {
        EXPECT_TRUE(greyed(c.id)) << c.id;
        EXPECT_EQ(IsToolConfigured(c.id), 0) << c.id;
        EXPECT_TRUE(said(command(c.id), c.message)) << c.id;
    }
    // The shell counts as configured with no setting, and an id outside the tools, 1400, comes
    // back as itself.
    EXPECT_EQ(IsToolConfigured(1307), 1);
    EXPECT_EQ(IsToolConfigured(1400), 1400);

    // With no file in the current-source window, the file is missed first.
    FreeCurSourceText();
    // The missing file is reported before any missing command, and even with Compile set nothing
    // is started.
    for (int id : {1303, 1304, 1305}) EXPECT_TRUE(said(command(id), "No current file")) << id;
    settool("Compile", tool() + " %");
    EXPECT_TRUE(said(command(1304), "No current file"));
    EXPECT_EQ(GetFileAttributesA("toolargs.log"), INVALID_FILE_ATTRIBUTES) << "nothing was started";
}

TEST_F(ToolsMenu, ALineTooLongIsRefusedAndAFailedStartReportsItsNumber) {
    stopinutil();
    // 500 characters, a blank and the path pass the 511 that fit, so nothing starts.
    settool("Compile", std::string(500, 'c') + " %");
    EXPECT_TRUE(said(command(1304), "Error: command line too long"));

    settool("Build", "no_such_tool_anywhere.exe /x");
    std::vector<WindowInfo> boxes = command(1306);
    // The start's failure number is shown after the command line; 2 is Windows' file-not-found.
    EXPECT_TRUE(said(boxes, "no_such_tool_anywhere.exe /x  Error:2")) << "file not found";
}

TEST_F(ToolsMenu, TheShellIsTheComspecInterpreterUnlessDosShellIsSet) {
    char saved[MAX_PATH] = "";
    GetEnvironmentVariableA("COMSPEC", saved, sizeof saved);
    std::string exe = uidriver::windowspath(VY_BIN_DIR) + "\\toolargs.exe";
    SetEnvironmentVariableA("COMSPEC", exe.c_str());
    EXPECT_TRUE(command(1307).empty());
    SetEnvironmentVariableA("COMSPEC", saved);
    EXPECT_NE(startedwith().find("toolargs.exe"), std::string::npos);

    clearlog();
    // A DosShell setting is used instead of COMSPEC and started exactly as written.
    settool("DosShell", tool() + " shell");
    EXPECT_TRUE(command(1307).empty());
    EXPECT_EQ(startedwith(), tool() + " shell");
}

TEST_F(ToolsMenu, OkWritesTheChangedFieldsAndGreysAnEmptiedOneCancelChangesNothing) {
    settool("Edit", "notepad");
    settool("Build", "make");
    EXPECT_FALSE(greyed(1302));

    bool seen = dialog(
        "Tool Edit", [] { command(1301); },
        [](HWND d) {
            // The fields are read back from the settings: 200 holds Edit, 210 Build and 205
            // Compile; 100 is OK.
            EXPECT_EQ(uidriver::textof(GetDlgItem(d, 200)), "notepad");
            EXPECT_EQ(uidriver::textof(GetDlgItem(d, 210)), "make");
            uidriver::settext(GetDlgItem(d, 200), "");
            uidriver::settext(GetDlgItem(d, 205), "cx6811 %");
            Picture::onscreen(d, true).save(work() + "\\toolsedit.png");
            SendMessageA(d, WM_COMMAND, 100, 0);
        });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(greyed(1302));
    EXPECT_FALSE(greyed(1304));
    // The default "(none)" tells a missing key from an empty one: OK writes the emptied Edit key
    // as an empty value.
    EXPECT_STREQ(ReadSetting("Tools", "Edit", "(none)"), "") << "the emptied key is written empty";
    EXPECT_STREQ(ReadSetting("Tools", "Compile", "(none)"), "cx6811 %");
    EXPECT_STREQ(ReadSetting("Tools", "Build", "(none)"), "make");
    EXPECT_EQ(IsToolConfigured(1302), 0);
    EXPECT_EQ(IsToolConfigured(1304), 1);

    seen = dialog(
        "Tool Edit", [] { command(1301); },
        [](HWND d) {
            uidriver::settext(GetDlgItem(d, 205), "");
            uidriver::settext(GetDlgItem(d, 210), "nmake");
            // 101 cancels: Compile stays set though its field was emptied, Build stays "make", and
            // the menu keeps Build available.
            SendMessageA(d, WM_COMMAND, 101, 0);
        });
    ASSERT_TRUE(seen);
    EXPECT_STREQ(ReadSetting("Tools", "Compile", "(none)"), "cx6811 %");
    EXPECT_STREQ(ReadSetting("Tools", "Build", "(none)"), "make");
    EXPECT_EQ(IsToolConfigured(1304), 1);
    EXPECT_FALSE(greyed(1306));
}

}  // namespace
