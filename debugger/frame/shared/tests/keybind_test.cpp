// The function-key bindings: the settings texts, the key names the menus
// show, and what the menu items become when the table changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/frame/shared/keybind.h"

namespace vy {
namespace {

TEST(KeyBindings, OnlyF1IsBoundAtFirst) {
    KeyTable table = defaultkeytable();
    EXPECT_EQ(table[0][0], 13001);
    for (int key = 0; key < KEYCOUNT; ++key)
        for (int column = 0; column < KEYCOLUMNS; ++column)
            if (key || column) {
                EXPECT_EQ(table[key][column], 0) << key << "," << column;
            }
    EXPECT_EQ(keyrowtext(table[0]), "13001,0,0,0");
    EXPECT_EQ(keyrowtext(table[11]), "0,0,0,0");
}

TEST(KeyBindings, SettingsValuesSetTheCellsTheyGive) {
    struct Case {
        const char* value;
        KeyRow expected;
    };
    // Every row starts as 1,2,3,4: what the value does not give stays.
    for (const Case& c : {Case{"0,203,0,0", {0, 203, 0, 0}}, Case{"0,0,201", {0, 0, 201, 4}},
                          Case{"", {1, 2, 3, 4}}, Case{"7", {7, 2, 3, 4}}, Case{"5, 6 ,x,9", {5, 6, 3, 4}},
                          Case{"9,8,7,6,5", {9, 8, 7, 6}}, Case{"12;13", {12, 2, 3, 4}},
                          Case{"99999999999,-1", {0x7FFFFFFF, -1, 3, 4}}}) {
        KeyRow row{1, 2, 3, 4};
        readkeyrow(c.value, row);
        EXPECT_EQ(row, c.expected) << '"' << c.value << '"';
    }
}

TEST(KeyBindings, KeyNamesTryPlainCtrlShiftThenBoth) {
    KeyTable table{};
    table[4][3] = 201;   // Shift+Ctrl+F5
    EXPECT_EQ(keynameof(table, 201), "<Shift><Ctrl><F5>");
    table[4][1] = 201;   // Shift+F5 comes before it
    EXPECT_EQ(keynameof(table, 201), "<Shift><F5>");
    table[4][2] = 201;   // Ctrl+F5 before Shift+F5
    EXPECT_EQ(keynameof(table, 201), "<Ctrl><F5>");
    table[2][3] = 201;   // an earlier key wins over any column of a later one
    EXPECT_EQ(keynameof(table, 201), "<Shift><Ctrl><F3>");
    EXPECT_EQ(keynameof(table, 202), "");
    EXPECT_EQ(keynameof(table, 0), "") << "an unbound cell names no command";
    table[11][0] = 5;
    EXPECT_EQ(keynameof(table, 5), "<F12>");
}

TEST(KeyBindings, MenuTextsKeepTheirKeyColumnAfterTheBackspace) {
    struct Case {
        const char* item;
        const char* key;
        const char* text;
    };
    for (const Case& c : {Case{"&Step", "<Shift><F7>", "&Step \b<Shift><F7>"},
                          Case{"On &Vyr \b<F1>", "<F3>", "On &Vyr \b<F3>"},
                          Case{"&Step \b<Shift><F7>", "", "&Step "}, Case{"&Step", "", "&Step"},
                          Case{"A\b", "<F2>", "A\b<F2>"}})
        EXPECT_EQ(menutextwithkey(c.item, c.key), c.text) << c.item << " + " << c.key;
}

TEST(KeyBindings, MenuChangesNameTheNewCommandAndReleaseTheOld) {
    KeyTable before = defaultkeytable();
    KeyTable now = before;
    EXPECT_TRUE(menukeychanges(now, before).empty());

    now[6][1] = 203;   // Shift+F7 bound to step
    std::vector<MenuKeyChange> changes = menukeychanges(now, before);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].command, 203);
    EXPECT_EQ(changes[0].key, "<Shift><F7>");

    // Cleared again: the step item loses its key name.
    changes = menukeychanges(before, now);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].command, 203);
    EXPECT_EQ(changes[0].key, "");

    // F1 moved from help to go: help's item no longer names F1.
    now = before;
    now[0][0] = 201;
    changes = menukeychanges(now, before);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].command, 13001);
    EXPECT_EQ(changes[0].key, "");
    EXPECT_EQ(changes[1].command, 201);
    EXPECT_EQ(changes[1].key, "<F1>");

    // A command still bound to another key keeps that key's name.
    before = now;
    before[1][2] = 203;
    before[3][0] = 203;
    now = before;
    now[1][2] = 0;
    changes = menukeychanges(now, before);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].key, "<F4>");
}

TEST(KeyBindings, ACommandsRowIsItsFirstInTheProgramsList) {
    const BindableCommand commands[] = {{7, "Seven"}, {3, "Three"}, {7, "Seven again"}};
    EXPECT_EQ(bindablerow(commands, 7), 0);
    EXPECT_EQ(bindablerow(commands, 3), 1);
    EXPECT_EQ(bindablerow(commands, 9), -1);
}

}  // namespace
}  // namespace vy
