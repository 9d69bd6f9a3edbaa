// The environment's menus against its tables: every item of the main menu
// and every accelerator has its dispatch row, every item its help row, and
// every row of the help, key-binding and toolbar tables names a command
// the frame answers. A few ids are without a row on purpose; each list
// below is exactly those, so a row added or lost shows here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "debugger/frame/shared/tests/menu_scripts.h"
#include "ide/frame/frame_tables.h"

namespace {

using namespace vesk;
using vytest::sourcepath;
using vytest::without;

// The lines of a source file.
std::vector<std::string> sourcelines(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The accelerators' rows of the dispatch table, "{IDA_COMMAND(first),
// IDA_COMMAND(last), ...": their commands, the ids the header defines with
// the accelerator flag added.
std::set<int> acceleratorrows(const std::string& source, const std::string& header) {
    static const std::regex define(R"re(^#define\s+(\w+)\s+(\d+))re");
    static const std::regex row(R"re(^\s*\{IDA_COMMAND\((\w+)\),\s*IDA_COMMAND\((\w+)\),)re");
    std::map<std::string, int> ids;
    std::smatch m;
    for (const std::string& line : sourcelines(header))
        if (std::regex_search(line, m, define)) ids[m[1]] = std::stoi(m[2]);
    std::set<int> commands;
    for (const std::string& line : sourcelines(source))
        if (std::regex_search(line, m, row)) {
            EXPECT_TRUE(ids.count(m[1]) && ids.count(m[2])) << line;
            for (int id = ids[m[1]]; id <= ids[m[2]]; ++id) commands.insert(id + 65536);
        }
    return commands;
}

// The bindable commands and help rows kept although the frame
// has no action for them: they do nothing.
const std::set<int> noaction = {204, 901, 903, 905, 909, 910, 911, 912, 913, 1027, 1028, 1031};

struct VeskMenus : ::testing::Test {
    std::string script = sourcepath("ide/frame/vesk11.rc");
    std::set<int> menu = vytest::menuids(vytest::menuitems(script), "VESKMENU");
    std::set<int> commands = vytest::tableids(sourcepath("ide/frame/frame_window.cpp"), "Dispatch dispatch[] = {");
    std::set<int> accelerated =
        acceleratorrows(sourcepath("ide/frame/frame_window.cpp"), sourcepath("ide/project/vesk_ids.h"));
};

TEST_F(VeskMenus, EveryItemAndAcceleratorHasItsDispatchRowAndEveryItemItsHelp) {
    ASSERT_GT(menu.size(), 70u);
    EXPECT_EQ(without(menu, commands), std::set<int>{});
    // An accelerator's command is its id with 65536 added; F1's (205)
    // matches none: F1 works through its key binding.
    std::set<int> accelerators;
    for (int id : vytest::acceleratorids(script, "VESKACCEL")) accelerators.insert(id + 65536);
    EXPECT_EQ(accelerators.size(), 11u);
    EXPECT_EQ(accelerated.size(), 10u);
    EXPECT_EQ(without(accelerators, accelerated), std::set<int>{205 + 65536});

    std::set<int> help;
    for (const MenuHelpRow& row : menuhelprows()) help.insert(row.id);
    // Asm Extensions, Project Analysis, the three help files, Compile,
    // the listing file types, Substitute ClipBoard, the colours, Tab Width
    // and Dependencies: the help table has no text for them.
    EXPECT_EQ(without(menu, help),
              (std::set<int>{103, 118, 200, 201, 202, 310, 328, 329, 364, 403, 404, 405, 408, 409, 410, 411, 412, 1033}));
}

TEST_F(VeskMenus, EveryRowOfTheTablesNamesACommandTheFrameAnswers) {
    std::set<int> answered = commands, popups = {HELP_FILE,   HELP_FILETYPE, HELP_EDIT,   HELP_OPTIONS, HELP_PROJECT,
                                                 HELP_SETUP,  HELP_COLORS,   HELP_ERRORS, HELP_WINDOW};
    answered.insert(menu.begin(), menu.end());
    std::set<int> help, bound, buttons;
    for (const MenuHelpRow& row : menuhelprows())
        if (!popups.count(row.id)) help.insert(row.id);
    for (const BindableCommand& c : bindablecommands()) bound.insert(c.id);
    for (const ToolbarRow& row : toolbarrows) buttons.insert(row.command);
    std::set<int> silent = without(help, answered), unbound = without(bound, commands);
    EXPECT_EQ(without(silent, noaction), std::set<int>{});
    EXPECT_EQ(without(unbound, noaction), std::set<int>{});
    EXPECT_EQ(without(buttons, commands), std::set<int>{});
    // Every id of the list is one of them.
    std::set<int> both = silent;
    both.insert(unbound.begin(), unbound.end());
    EXPECT_EQ(both, noaction);
}

}  // namespace
