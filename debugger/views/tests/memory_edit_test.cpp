// Typing into memory windows: which keystroke writes which item, how the
// cursor steps over the cells and wraps, and where editing ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/engine/memory_ops.h"
#include "debugger/target/memory.h"
#include "debugger/target/tests/target_fixture.h"
#include "debugger/views/memory_edit.h"

namespace vy {
namespace {

// Target memory that logs every write as "address=value/size".
class LoggingPort : public MemoryPort {
public:
    void write(uint16_t address, int size, uint32_t value) override {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%04x=%x/%d", address, value, size);
        writes.push_back(entry);
        MemoryPort::write(address, size, value);
    }
    std::vector<std::string> writes;
};

using MemoryEdit = TargetTest;

// A data window at 0x100 of `lines` lines, its snapshot taken.
MemView dataview(int base, int size, bool ascii, int lines = 2) {
    MemView view;
    view.layout = datalayout(base, size, ascii);
    view.start = 0x100;
    view.visiblelines = lines;
    takesnapshot(view, targetport());
    return view;
}

// Types each character of `keys`; returns the last result.
EditResult type(MemView& view, const std::string& keys, MemoryPort& port) {
    EditResult r = EditResult::ignored;
    for (char c : keys) r = datachar(view, c, port);
    return r;
}

TEST_F(MemoryEdit, WhenTypedDigitsReachMemory) {
    struct Case {
        const char* name;
        int base, size;
        int column;                       // where the double click was
        std::string keys;
        std::vector<std::string> writes;  // after the keys
        std::vector<std::string> atenter; // added by Enter
    } cases[] = {
        {"two hex digits into a byte", BASE_HEX, 1, 5, "a5", {"0100=a5/1"}, {}},
        {"one hex digit then Enter", BASE_HEX, 1, 5, "7", {}, {"0100=70/1"}},
        {"a hex word after its fourth digit", BASE_HEX, 2, 5, "1234", {"0100=1234/2"}, {}},
        {"the second cell of a word line", BASE_HEX, 2, 10, "beef", {"0102=beef/2"}, {}},
        {"binary byte: every second digit", BASE_BINARY, 1, 5, "1111",
         {"0100=c0/1", "0100=f0/1"}, {}},
        {"binary byte: the cell's last digit", BASE_BINARY, 1, 5, "1010101",
         {"0100=80/1", "0100=a0/1", "0100=a8/1"}, {"0100=aa/1"}},
        {"binary byte whole", BASE_BINARY, 1, 5, "10000001",
         {"0100=80/1", "0100=80/1", "0100=80/1", "0100=81/1"}, {}},
        {"digits of another base are ignored", BASE_OCTAL, 1, 5, "98z", {}, {}},
        {"octal byte at the cell's end", BASE_OCTAL, 1, 5, "123", {"0100=50/1", "0100=53/1"}, {"0100=53/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillmem(0x100, 0x1FF, 1, false, 0, false);
        LoggingPort port;
        MemView view = dataview(c.base, c.size, false);
        placedatacursor(view, c.column, 0);
        ASSERT_EQ(view.mode, EDIT_VALUES);
        type(view, c.keys, port);
        EXPECT_EQ(port.writes, c.writes);
        endediting(view, port);
        std::vector<std::string> all = c.writes;
        all.insert(all.end(), c.atenter.begin(), c.atenter.end());
        EXPECT_EQ(port.writes, all);
        EXPECT_EQ(view.mode, EDIT_NONE);
    }
}

TEST_F(MemoryEdit, TheCursorSkipsBlanksWrapsAndEndsPastTheLastLine) {
    LoggingPort port;
    MemView view = dataview(BASE_HEX, 1, false, 2);
    placedatacursor(view, 5 + 7 * 3, 0);   // the last byte of the first line
    EXPECT_EQ(view.cursorcolumn(), 26);
    type(view, "1", port);
    EXPECT_EQ(view.cursorcolumn(), 27);
    type(view, "2", port);               // wraps to the next line's first digit
    EXPECT_EQ(port.writes, (std::vector<std::string>{"0107=12/1"}));
    EXPECT_EQ(view.row, 1);
    EXPECT_EQ(view.editaddress, 0x108u);
    EXPECT_EQ(view.cursorcolumn(), 5);
    EXPECT_EQ(type(view, "3456789abcdef01", port), EditResult::moved);
    EXPECT_EQ(view.cursorcolumn(), 27);
    EXPECT_EQ(type(view, "2", port), EditResult::ended);   // past the last cell of the last line
    EXPECT_EQ(view.mode, EDIT_NONE);
    EXPECT_EQ(rdbyte(0x10F), 0x12);
    EXPECT_EQ(rdbyte(0x110), 0x00);
    // Without a cursor a key is refused.
    EXPECT_EQ(datachar(view, '1', port), EditResult::beep);
}

TEST_F(MemoryEdit, TheCharacterColumnWritesAtOnceAndUpdatesTheValue) {
    LoggingPort port;
    MemView view = dataview(BASE_HEX, 2, true, 1);
    int32_t first = 5 + view.layout.valuewidth();
    placedatacursor(view, first + 1, 0);
    ASSERT_EQ(view.mode, EDIT_CHARS);
    type(view, "AB", port);
    EXPECT_EQ(port.writes, (std::vector<std::string>{"0101=41/1", "0102=42/1"}));
    EXPECT_EQ(view.cache[0], 0x0041u);   // the low byte of the first word
    EXPECT_EQ(view.cache[1], 0x4200u);
    EXPECT_EQ(type(view, "cdef", port), EditResult::moved);
    EXPECT_EQ(type(view, "g", port), EditResult::ended);   // the eighth of the only line
}

TEST_F(MemoryEdit, PlacingTheCursor) {
    MemView view = dataview(BASE_HEX, 2, true, 2);   // cells of 5, values 20 wide
    struct Case {
        int column, row;
        uint16_t mode;
        int position;
    } cases[] = {
        {4, 0, EDIT_NONE, 0},    {5, 0, EDIT_VALUES, 1}, {8, 1, EDIT_VALUES, 4}, {9, 0, EDIT_NONE, 0},
        {10, 0, EDIT_VALUES, 6}, {24, 0, EDIT_NONE, 0},  {25, 0, EDIT_CHARS, 0}, {32, 1, EDIT_CHARS, 7},
        {33, 0, EDIT_NONE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        placedatacursor(view, c.column, c.row);
        EXPECT_EQ(view.mode, c.mode);
        if (c.mode != EDIT_NONE) {
            EXPECT_EQ(view.position, c.position);
            EXPECT_EQ(view.cursorcolumn(), c.column);
            EXPECT_EQ(view.editaddress, 0x100u + 8u * c.row);
        }
    }
    view.layout.ascii = false;
    placedatacursor(view, 25, 0);
    EXPECT_EQ(view.mode, EDIT_NONE);
}

TEST_F(MemoryEdit, ArrowsCommitThenMoveOverTheCells) {
    LoggingPort port;
    MemView view = dataview(BASE_HEX, 1, true, 2);
    placedatacursor(view, 5, 1);
    type(view, "9", port);
    EXPECT_EQ(dataarrow(view, Arrow::right, port), EditResult::moved);
    EXPECT_EQ(port.writes, (std::vector<std::string>{"0108=90/1"}));
    EXPECT_EQ(view.cursorcolumn(), 8);   // over the blank after the cell
    dataarrow(view, Arrow::left, port);
    EXPECT_EQ(view.cursorcolumn(), 6);
    struct Step {
        Arrow arrow;
        EditResult result;
        int column, row;
    } steps[] = {
        {Arrow::left, EditResult::moved, 5, 1},  {Arrow::left, EditResult::moved, 27, 0},
        {Arrow::right, EditResult::moved, 5, 1}, {Arrow::up, EditResult::moved, 5, 0},
        {Arrow::up, EditResult::beep, 5, 0},     {Arrow::down, EditResult::moved, 5, 1},
        {Arrow::down, EditResult::beep, 5, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(dataarrow(view, s.arrow, port), s.result);
        EXPECT_EQ(view.cursorcolumn(), s.column);
        EXPECT_EQ(view.row, s.row);
    }
    // In the character column the arrows wrap after the line's characters.
    placedatacursor(view, 29, 1);
    ASSERT_EQ(view.mode, EDIT_CHARS);
    dataarrow(view, Arrow::left, port);
    EXPECT_EQ(view.cursorcolumn(), 36);
    EXPECT_EQ(view.row, 0);
    dataarrow(view, Arrow::right, port);
    EXPECT_EQ(view.cursorcolumn(), 29);
    EXPECT_EQ(view.row, 1);
}

// A code window's lines: each line's start and the address after the last.
void codelines(MemView& view) {
    view.cache.clear();
    uint32_t at = view.start;
    for (int i = 0; i < view.visiblelines; ++i) {
        view.cache.push_back(at);
        at += instrlength(static_cast<uint16_t>(at));
    }
    view.cache.push_back(at);
    view.end = at;
}

TEST_F(MemoryEdit, CodeBytesTakeNibblesAndTheLineIsDecodedAnew) {
    poke(0x200, {0x01, 0x01, 0x01});
    LoggingPort port;
    MemView view;
    view.kind = MEM_CODE;
    view.start = 0x200;
    view.visiblelines = 2;
    codelines(view);
    placecodecursor(view, 5, 0);
    ASSERT_EQ(view.mode, EDIT_VALUES);
    int redraws = 0;
    auto redraw = [&](MemView& v) {
        ++redraws;
        codelines(v);
    };
    EXPECT_EQ(codechar(view, 'z', port, redraw), EditResult::beep);
    EXPECT_EQ(codechar(view, 'a', port, redraw), EditResult::moved);
    EXPECT_EQ(view.mode, EDIT_CHARS);
    EXPECT_EQ(view.cursorcolumn(), 6);
    EXPECT_EQ(codechar(view, '5', port, redraw), EditResult::moved);
    EXPECT_EQ(port.writes, (std::vector<std::string>{"0200=a1/1", "0200=a5/1"}));
    EXPECT_EQ(redraws, 2);
    // 0xa5 0x01 is bita 1,x: the first line now holds both bytes, and the
    // cursor stands on its second byte.
    uint16_t length;
    EXPECT_EQ(codelinetext(0x200, length).substr(0, 17), "0200 a501        ");
    EXPECT_EQ(view.cache, (std::vector<uint32_t>{0x200, 0x202, 0x203}));
    EXPECT_EQ(view.row, 0);
    EXPECT_EQ(view.cursorcolumn(), 7);
    // A low nibble into the last byte of the last line: the next byte lies
    // beyond the window, and editing ends.
    placecodecursor(view, 6, 1);
    EXPECT_EQ(codechar(view, 'F', port, redraw), EditResult::ended);
    EXPECT_EQ(rdbyte(0x202), 0x0F);
    EXPECT_EQ(view.mode, EDIT_NONE);
}

}  // namespace
}  // namespace vy
