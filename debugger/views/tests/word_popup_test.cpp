// What a clicked word's pop-up offers and what a key held at the click
// does instead, and the texts its items show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/views/word_popup.h"

namespace vy {
namespace {

// Linear search by id that returns the first item carrying it, or null when none does, so a test
// can tell a missing item apart from a wrong one.
const PopupItem* item(const std::vector<PopupItem>& items, int id) {
    for (const PopupItem& i : items)
        if (i.id == id) return &i;
    return nullptr;
}

// A found variable with storage 3 gets exactly the ten items of the table. Each text is matched
// exactly, with its accelerator '&' and padding. Only Cross Ref shows the bare word; the rest show
// the full expression.
TEST(WordPopup, AVariablesItemsCarryTheExpressionAndTheBareWord) {
    PopupWord w;
    w.expression = "main():i";
    w.word = "i";
    w.found = true;
    w.storage = 3;
    w.type = 24;
    std::vector<PopupItem> items = wordpopupitems(w);
    struct Case {
        int id;
        const char* text;
        bool enabled;
    } cases[] = {
        {909, "Address &of. main():i", true},       // the address item takes the variable's id
        {901, "&Evaluate...  main():i", true},
        {902, "&Monitor...    main():i", true},
        {906, "&Update...     main():i", true},
        {903, "W&hatis...     main():i", true},
        {904, "Wherei&s...   main():i", true},
        {912, "&Cross Ref... i", false},             // no cross-reference records loaded
        {913, "&Access Break... main():i", false},   // a local is not in fixed memory
        {914, "&Read Break...    main():i", false},
        {915, "&Write Break...    main():i", false},
    };
    // The count is asserted first, so an extra or missing item stops the test before the per-id
    // loop runs.
    ASSERT_EQ(items.size(), std::size(cases));
    for (const Case& c : cases) {
        const PopupItem* i = item(items, c.id);
        // Asserting non-null stops this test at a missing id instead of dereferencing null on the
        // next line.
        ASSERT_NE(i, nullptr) << c.id;
        EXPECT_EQ(i->text, c.text);
        EXPECT_EQ(i->enabled, c.enabled) << c.id;
    }
}

// The global sets xref but never sets found, so its lookup-dependent items (909, 903) are grey
// while Access Break and Cross Ref are not.
TEST(WordPopup, WhatGreysAVariablesItems) {
    PopupWord global;
    global.expression = global.word = "g";
    global.storage = 6;
    global.type = 24;
    global.xref = true;
    std::vector<PopupItem> items = wordpopupitems(global);
    EXPECT_TRUE(item(items, 913)->enabled) << "a public variable takes data events";
    EXPECT_TRUE(item(items, 912)->enabled);
    EXPECT_FALSE(item(items, 909)->enabled) << "not found by the lookups";
    EXPECT_FALSE(item(items, 903)->enabled);

    // Each row changes the global's error, storage and type, and checks only Update's state. It
    // stays enabled for the int in memory and the pointer. A nonzero error, storage 0, or the
    // array, structure and union type codes disable it.
    struct Case {
        const char* what;
        int error;
        uint8_t storage;
        uint32_t type;
        bool updatable;
    } cases[] = {
        {"an int in memory", 0, 1, 24, true},
        {"a parse error", 54, 1, 24, false},
        {"a computed value", 0, 0, 24, false},
        {"an array", 0, 6, 0xC0000018, false},
        {"a structure", 0, 6, 72, false},
        {"a union", 0, 6, 73, false},
        {"a pointer", 0, 6, 0x40000018, true},
    };
    for (const Case& c : cases) {
        // Starting from a fresh copy of the global keeps one row's fields from carrying into the
        // next.
        PopupWord w = global;
        w.error = c.error;
        w.storage = c.storage;
        w.type = c.type;
        EXPECT_EQ(item(wordpopupitems(w), 906)->enabled, c.updatable) << c.what;
    }
}

// A function's items are five. Address uses id 910 rather than 909, and Display (907) takes
// Evaluate's place. Every text appends "()" to the word. Cross Ref stays grey because xref is not
// set.
TEST(WordPopup, AFunctionsItemsEndInParentheses) {
    PopupWord f;
    f.expression = f.word = "add";
    f.function = true;
    f.found = true;
    std::vector<PopupItem> items = wordpopupitems(f);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(item(items, 910)->text, "Address &of. add()");
    EXPECT_EQ(item(items, 907)->text, "&Display...    add()");
    EXPECT_EQ(item(items, 903)->text, "W&hatis...     add()");
    EXPECT_EQ(item(items, 911)->text, "&Cross Ref... add()");
    EXPECT_FALSE(item(items, 911)->enabled);
}

TEST(WordPopup, KeysHeldAtTheClick) {
    // Each letter of the string sets one held key: W, A and R are the data-break letters, 's' is
    // Shift and 'c' is Control.
    auto keys = [](const char* held) {
        HeldKeys k;
        for (const char* p = held; *p; ++p) {
            if (*p == 'W') k.w = true;
            if (*p == 'A') k.a = true;
            if (*p == 'R') k.r = true;
            if (*p == 's') k.shift = true;
            if (*p == 'c') k.control = true;
        }
        return k;
    };
    // With no key the menu opens. Shift, Control and both pick 901, 902 and 906 for a variable, or
    // 907, 903 and 904 for a function. A letter gives a dbreak command with the expression, and
    // takes precedence over Shift.
    struct Case {
        const char* held;
        bool function;
        std::string command;
        int item;
    } cases[] = {
        {"", false, "", 0},
        {"s", false, "", 901},
        {"c", false, "", 902},
        {"sc", false, "", 906},
        {"A", false, "dbreak /T:a main():i", 0},
        {"R", false, "dbreak /T:r main():i", 0},
        {"W", false, "dbreak /T:w main():i", 0},
        {"Rs", false, "dbreak /T:r main():i", 0},   // a letter wins over Shift
        {"s", true, "", 907},
        {"c", true, "", 903},
        {"sc", true, "", 904},
    };
    for (const Case& c : cases) {
        PopupAction a = wordaction(keys(c.held), c.function, "main():i");
        EXPECT_EQ(a.command, c.command) << c.held;
        EXPECT_EQ(a.item, c.item) << c.held;
        // menu() must hold exactly when the action carries neither a command nor an item.
        EXPECT_EQ(a.menu(), c.command.empty() && c.item == 0) << c.held;
    }
    // Symbols and events map s, c and sc to their own ids. For an event, W alone still opens the
    // menu, since the break letters give it no command.
    EXPECT_TRUE(symbolaction(keys("")).menu());
    EXPECT_EQ(symbolaction(keys("s")).item, 920);
    EXPECT_EQ(symbolaction(keys("c")).item, 931);
    EXPECT_EQ(symbolaction(keys("sc")).item, 930);
    EXPECT_TRUE(eventaction(keys("W")).menu());
    EXPECT_EQ(eventaction(keys("s")).item, 801);
    EXPECT_EQ(eventaction(keys("c")).item, 802);
    EXPECT_EQ(eventaction(keys("sc")).item, 803);
}

TEST(WordPopup, TextsOfTheItems) {
    // For 801 the flag picks /s or /a before the number. 802 gives a delete by number, and 803
    // gives no text.
    EXPECT_EQ(eventcommand(801, 3, true), "break /s 3");
    EXPECT_EQ(eventcommand(801, 3, false), "break /a 3");
    EXPECT_EQ(eventcommand(802, 12, true), "del /e 12");
    EXPECT_EQ(eventcommand(803, 12, true), "");

    // Everything after the first '=' is kept, up to the line feed and including the leading blank.
    // So a quoted '=' later in the line survives, and text without '=' gives an empty edit.
    EXPECT_EQ(valueafterequals("    main():i = 3\n"), " 3");
    EXPECT_EQ(valueafterequals("    s = \"a=b\"\n"), " \"a=b\"");
    EXPECT_EQ(valueafterequals("#error: no such name\n"), "") << "no '=': an empty edit";
    EXPECT_EQ(valueafterequals(""), "");

    EXPECT_EQ(whereistext("main():i", "main", "v.c"), "main():i is in main() in v.c");
    // Without a function name, the "in name()" part is left out.
    EXPECT_EQ(whereistext("g", nullptr, "v.c"), "g is in v.c");
    EXPECT_EQ(registeraddresstext("main():r", 24), "&main():r = reg. d");
    EXPECT_TRUE(registerclass(4));
    EXPECT_TRUE(registerclass(13));
    EXPECT_FALSE(registerclass(3));

    // These texts keep their trailing blanks, and the expected strings show them exactly.
    EXPECT_EQ(symboladdresstext("start", 0x8000), "&start = 0x8000 ");
    EXPECT_EQ(symbolvaluetext("flag", 'b', 0x12), "[flag].b = 0x12   ");
    EXPECT_EQ(sizeletter(2), 'l');
    EXPECT_EQ(sizebytes(1), 2);
}

}  // namespace
}  // namespace vy
