// The frame's tables and the rules over them.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "ide/frame/frame_tables.h"
#include "ide/project/project.h"

namespace {

using namespace vesk;

// Each row's x must be at least one button width past the previous row's x, so buttons never
// overlap. The rows flagged BUTTON_ERRORS must carry exactly the four commands in the set, none
// more and none missing.
TEST(Toolbar, RowsLieSideBySideWithTheirIds) {
    std::set<int> errorcommands;
    for (int i = 0; i < TOOLBAR_ROWS; ++i) {
        if (i > 0) {
            EXPECT_GE(toolbarrows[i].x, toolbarrows[i - 1].x + BUTTON_WIDTH) << i;
        }
        if (toolbarrows[i].flags & BUTTON_ERRORS) errorcommands.insert(toolbarrows[i].command);
    }
    EXPECT_EQ(errorcommands, (std::set<int>{132, 133, 134, 135}));
    EXPECT_EQ(toolbarrows[14].command, 904);
    EXPECT_STREQ(toolbarrows[25].tip, "Show Previous Error");
}

// A bare record makes only 908 and 914 available among these cases. 904, 906, 907, 909 and 915 are
// checked only once the compiler flags, link input, debugger, assembler and Debug1 commands are
// all set together. A null project still allows 908 but not 904.
TEST(Toolbar, AvailabilityFollowsTheProjectsCommands) {
    ProjectRecord p;
    p.Linker.specifics = LinkSettings{};
    struct {
        int command;
        bool bare;
    } cases[] = {{904, false}, {906, false}, {907, false}, {909, false}, {915, false},
                 {908, true},  {914, true},  {905, false}, {1030, false}};
    for (auto c : cases) EXPECT_EQ(IsCommandAvailable(&p, c.command), c.bare) << c.command;
    EXPECT_TRUE(IsCommandAvailable(nullptr, 908));
    EXPECT_FALSE(IsCommandAvailable(nullptr, 904));

    p.Compiler.UserFlags = "-g";
    linksettings(p).InCmd = "x.lkf";
    p.Debug.Cmd = "vyrdbg";
    p.Assembler.Cmd = "ccasm";
    p.Debug1.Cmd = "other";
    for (int command : {904, 906, 907, 909, 915}) EXPECT_TRUE(IsCommandAvailable(&p, command)) << command;
}

// Command ids 904 and 1034 share the text " Compile ", and texts keep their spaces. An id with no
// row, such as 205, yields nullptr rather than an empty string.
TEST(MenuHelp, FirstRowWinsAndUnknownHasNone) {
    EXPECT_EQ(menuhelprows().size(), 84u);
    EXPECT_STREQ(menuhelptext(904), " Compile ");
    EXPECT_STREQ(menuhelptext(1034), " Compile ");
    EXPECT_STREQ(menuhelptext(HELP_COLORS), " Select Colors ");
    EXPECT_STREQ(menuhelptext(912), " Run Utility 1");
    EXPECT_EQ(menuhelptext(205), nullptr);
}

// Titles are looked up by id: 324, 327 and 330 have one, and 331 has none, so it gives nullptr.
TEST(FileTypes, TitlesOfTheDefaultFileTypePopup) {
    EXPECT_STREQ(filetypetitle(324), "&Default File Type (.c)");
    EXPECT_STREQ(filetypetitle(327), "&Default File Type (.lkf)");
    EXPECT_STREQ(filetypetitle(330), "&Default File Type (any)");
    EXPECT_EQ(filetypetitle(331), nullptr);
}

// The lambda returns the id of the first row whose text matches whole, or 0 when none does. A
// trailing space, as in "Set Default File Type To C ", is part of the key.
TEST(Bindings, RowsBindTheCommandsOfTheItemsTheyName) {
    auto find = [](const char* text) {
        for (const BindableCommand& b : bindablecommands())
            if (std::string(b.text) == text) return b.id;
        return 0;
    };
    EXPECT_EQ(find("Set Default File Type To Link Command"), 327);
    EXPECT_EQ(find("Delete Text"), 354);
    EXPECT_EQ(find("Set Default File Type To C "), 324);
    EXPECT_EQ(find("Cut To Clipboard"), 351);
    EXPECT_EQ(bindablecommands().size(), 64u);
    // A list of them finds a command by its first letter.
    for (const BindableCommand& b : bindablecommands()) EXPECT_TRUE(std::isalpha(b.text[0])) << b.text;
}

// The key is appended after a tab, with shift written before ctrl, and key 0 shows as F1, 4 as F5
// and 11 as F12. A key suffix already present is replaced, but other text after the tab, such as
// "Ctrl+S", is kept and the key is appended to it. A 70-character text comes back cut to 60.
TEST(Bindings, MenuTextsWithAndWithoutAKey) {
    struct {
        const char* before;
        bool shift, ctrl;
        int key;
        const char* after;
    } cases[] = {
        {"&Compile File", false, true, 4, "&Compile File\t<Ctrl><F5>"},
        {"&Save\tCtrl+S", true, false, 11, "&Save\tCtrl+S<Shift><F12>"},
        {"&Compile File\t<Ctrl><F5>", true, true, 0, "&Compile File\t<Shift><Ctrl><F1>"},
    };
    for (auto c : cases) EXPECT_EQ(boundmenutext(c.before, c.shift, c.ctrl, c.key), c.after) << c.before;
    EXPECT_EQ(unboundmenutext("&Compile File\t<Ctrl><F5>"), "&Compile File\t");
    EXPECT_EQ(boundmenutext(std::string(70, 'a'), false, false, 0).size(), 60u);
}

// Code 4 has no text and gives an empty string, not null. commandinterpreter keeps a non-empty
// path as given; a null or empty one falls back to system32\cmd.exe under the second argument, so
// "C:\\windows" gives "C:\\windows\\system32\\cmd.exe".
TEST(ProgramStarts, ErrorTextsAndTheCommandInterpreter) {
    EXPECT_STREQ(execerrortext(2), "File not Found");
    EXPECT_STREQ(execerrortext(21), "Application requires Windows 32-bit extensions");
    EXPECT_STREQ(execerrortext(4), "");
    EXPECT_EQ(commandinterpreter("C:\\windows\\system32\\cmd.exe", "X:\\w"), "C:\\windows\\system32\\cmd.exe");
    EXPECT_EQ(commandinterpreter(nullptr, "C:\\windows"), "C:\\windows\\system32\\cmd.exe");
    EXPECT_EQ(commandinterpreter("", "C:\\windows"), "C:\\windows\\system32\\cmd.exe");
}

}  // namespace
