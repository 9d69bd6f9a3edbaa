// Typing into memory windows: the edit cursor of a data window over its
// values or its character column, and of a code window over its instruction
// bytes. Each keystroke moves the cursor by the window's cells and writes
// target memory when a whole item has been typed (or at once, for a
// character or a nibble); the window draws what the state says.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "debugger/engine/memory_ops.h"
#include "debugger/views/memory_text.h"

namespace vy {

enum : uint16_t { EDIT_NONE = 0, EDIT_CHARS = 1, EDIT_VALUES = 2 };
enum : uint16_t { MEM_CODE = 8, MEM_DATA = 16 };

// What a data or code memory window shows and how its edit cursor stands.
struct MemView {
    uint16_t kind = MEM_DATA;
    DataLayout layout;
    uint32_t start = 0;               // first address shown
    uint32_t end = 0;                 // first address after the last line
    int32_t visiblelines = 1;
    // Data: a slot per item shown, the snapshot the paint compares with;
    // code: each line's start and the address after the last.
    std::vector<uint32_t> cache;

    uint16_t mode = EDIT_NONE;
    uint32_t editaddress = 0;         // data: the cursor line's start; code: the byte
    int32_t position = 0;             // data: from 1 in the values, from 0 in the characters; code: nibble
    int32_t row = 0;                  // the cursor's line
    int32_t pending = 0;              // the item whose digits are not yet written
    int32_t typed = 0;                // digits typed into it

    // The cursor's character column in a line, from the line's first
    // character.
    int32_t cursorcolumn() const;
};

// Reads every item of the shown lines into the cache (a full refresh); the
// end address follows the visible lines.
void takesnapshot(MemView& view, MemoryPort& port);

// Places a data window's edit cursor at a column and row (a double click):
// on a digit of a value, on the character column, or nowhere.
void placedatacursor(MemView& view, int32_t column, int32_t row);

// What a keystroke did.
enum class EditResult {
    ignored,   // not a key of this editing (no digit of the base)
    beep,      // refused
    moved,     // taken; the cursor moved or a value changed
    ended,     // editing ended
};

// A character typed into a data window (Enter ends editing).
EditResult datachar(MemView& view, char ch, MemoryPort& port);
// Writes the pending item when digits were typed (the count starts again).
// True when it wrote.
bool commitpending(MemView& view, MemoryPort& port);
// Enter or loss of focus: commit and end editing.
void endediting(MemView& view, MemoryPort& port);

enum class Arrow { left, right, up, down };
// An arrow key while a data window edits: commit, then move.
EditResult dataarrow(MemView& view, Arrow arrow, MemoryPort& port);

// Starts byte editing in a code window at a column (5 to 14) of a line.
void placecodecursor(MemView& view, int32_t column, int32_t row);
// A character typed into a code window's bytes. `redraw` is called after the
// write and gives the window's line starts anew (the instruction was
// decoded again).
EditResult codechar(MemView& view, char ch, MemoryPort& port,
                    const std::function<void(MemView&)>& redraw);

}  // namespace vy
