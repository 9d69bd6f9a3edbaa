/*
 * Edits target memory through a MemoryPort, either as values or characters in a data view, or as
 * hex nibbles in a code view. takesnapshot fills the cache for the visible lines, and
 * placedatacursor or placecodecursor turn a clicked column and row into an edit mode, position and
 * address. datachar, dataarrow and codechar then move the cursor and write through the port. In
 * the data view, typed digits change the cached item at once; commitpending writes an item whose
 * digits were only partly typed. In the code view, the cache holds each row's start address
 * instead of data.
 */
#include "debugger/views/memory_edit.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/number_text.h"

#include "debugger/engine/memory_ops.h"

namespace vy {

int32_t MemView::cursorcolumn() const {
    // In value mode, positions count from 1, so column is position + 4. For example, column 7
    // gives position 3, and cursorcolumn returns 7 again.
    if (kind == MEM_CODE) return position + 5;
    return mode == EDIT_CHARS ? position + 5 + layout.valuewidth() : position + 4;
}

void takesnapshot(MemView& view, MemoryPort& port) {
    const DataLayout& l = view.layout;
    // The cache holds items() entries per visible line. Each is read at start plus i times
    // itemsize, with the address cut to 16 bits. end is exclusive.
    view.cache.assign(static_cast<std::size_t>(view.visiblelines * l.items()), 0);
    for (std::size_t i = 0; i < view.cache.size(); ++i)
        view.cache[i] = port.read(static_cast<uint16_t>(view.start + i * l.itemsize), l.itemsize);
    view.end = view.start + static_cast<uint32_t>(l.bytesperline * view.visiblelines);
}

void placedatacursor(MemView& view, int32_t column, int32_t row) {
    const DataLayout& l = view.layout;
    int32_t at = column - 5;
    view.row = row;
    view.editaddress = view.start + static_cast<uint32_t>(row * l.bytesperline);
    // Column 5 is the first value digit. Columns where (column - 4) is a multiple of cellwidth are
    // gaps. For example, with cellwidth 3, columns 5 and 6 give positions 1 and 2, and column 7 is
    // a gap, so editing stops.
    if (at >= 0 && at < l.valuewidth() && (column - 4) % l.cellwidth() != 0) {
        view.mode = EDIT_VALUES;
        view.position = column - 4;
    } else if (at >= l.valuewidth() && at < l.valuewidth() + l.bytesperline && l.ascii) {
        view.mode = EDIT_CHARS;
        view.position = at - l.valuewidth();
    } else {
        view.mode = EDIT_NONE;
    }
}

static int base_radix(int base) {
    // Base codes 1 to 4 give radix 2, 8, 10 and 16. Any other code is treated as hex.
    static const int radixes[] = {16, 2, 8, 10, 16};
    return base >= 1 && base <= 4 ? radixes[base] : 16;
}

static bool isdigitof(char ch, int base) {
    // NUL is rejected because strchr would match the string's terminator. Only A to F are folded
    // to lower case.
    if (ch == '\0') return false;
    static const char digits[] = "0123456789abcdef";
    const char* at = std::strchr(digits, ch >= 'A' && ch <= 'F' ? ch - 'A' + 'a' : ch);
    return at && at - digits < base_radix(base);
}

static uint16_t itemaddress(const MemView& view, int32_t index) {
    return static_cast<uint16_t>(view.start + static_cast<uint32_t>(index * view.layout.itemsize));
}

bool commitpending(MemView& view, MemoryPort& port) {
    if (!view.typed) return false;
    view.typed = 0;
    // typed is cleared even when pending is out of range. The result tells whether a write
    // happened.
    if (view.pending < 0 || static_cast<std::size_t>(view.pending) >= view.cache.size()) return false;
    port.write(itemaddress(view, view.pending), view.layout.itemsize, view.cache[view.pending]);
    return true;
}

void endediting(MemView& view, MemoryPort& port) {
    commitpending(view, port);
    view.mode = EDIT_NONE;
}

// The next line of the cursor, or the end of editing past the end address.
static EditResult nextline(MemView& view) {
    view.editaddress += static_cast<uint32_t>(view.layout.bytesperline);
    ++view.row;
    if (view.editaddress >= view.end) {
        view.mode = EDIT_NONE;
        return EditResult::ended;
    }
    return EditResult::moved;
}

static EditResult typevalue(MemView& view, char ch, MemoryPort& port) {
    const DataLayout& l = view.layout;
    if (!isdigitof(ch, l.base)) return EditResult::ignored;
    int32_t cw = l.cellwidth();
    // The index is the cell within the row plus the row's first item. For example, with cw 3 and
    // position 4, (4 - 1) / 3 = 1 gives the row's second item, and place = 4 % 3 - 1 = 0 is its
    // first digit.
    int32_t index = (view.position - 1) / cw + static_cast<int32_t>(view.editaddress - view.start) / l.itemsize;
    if (index < 0 || static_cast<std::size_t>(index) >= view.cache.size()) return EditResult::ignored;
    view.pending = index;
    ++view.typed;
    std::string digits = itemtext(view.cache[index], l.base, l.itemsize);
    std::size_t place = static_cast<std::size_t>(view.position % cw - 1);
    if (place < digits.size()) digits[place] = ch;
    view.cache[index] = static_cast<uint32_t>(std::strtoll(digits.c_str(), nullptr, base_radix(l.base)));
    bool whole = view.typed >= 2 * l.itemsize;
    // The item is written once the cursor is on its cell's last digit, or after 2 × itemsize
    // digits. Otherwise it stays pending for commitpending.
    if (whole || (view.position + 1) % cw == 0) port.write(itemaddress(view, index), l.itemsize, view.cache[index]);
    if (whole) view.typed = 0;
    ++view.position;
    // The cursor skips the gap column. Past the last value, it wraps to position 1 on the next
    // line.
    if (view.position % cw == 0) ++view.position;
    if (view.position > l.valuewidth()) {
        view.position = 1;
        return nextline(view);
    }
    return EditResult::moved;
}

static EditResult typechar(MemView& view, char ch, MemoryPort& port) {
    const DataLayout& l = view.layout;
    uint32_t offset = view.editaddress - view.start + static_cast<uint32_t>(view.position);
    port.write(static_cast<uint16_t>(view.start + offset), 1, static_cast<uint8_t>(ch));
    // The byte is written at once. The cache is then patched in place, with byte 0 of an item in
    // its highest bits. For example, with itemsize 2 and offset 5, index is 2 and shift is 0, so
    // the low byte changes.
    std::size_t index = offset / static_cast<uint32_t>(l.itemsize);
    if (index < view.cache.size()) {
        int shift = 8 * (l.itemsize - 1 - static_cast<int>(offset % static_cast<uint32_t>(l.itemsize)));
        uint32_t& item = view.cache[index];
        item = (item & ~(0xFFu << shift)) | static_cast<uint32_t>(static_cast<uint8_t>(ch)) << shift;
    }
    if (++view.position >= l.bytesperline) {
        view.position = 0;
        return nextline(view);
    }
    return EditResult::moved;
}

EditResult datachar(MemView& view, char ch, MemoryPort& port) {
    if (view.mode == EDIT_NONE) return EditResult::beep;
    if (ch == '\r') {
        // Enter writes any pending item before editing ends.
        endediting(view, port);
        return EditResult::ended;
    }
    return view.mode == EDIT_CHARS ? typechar(view, ch, port) : typevalue(view, ch, port);
}

EditResult dataarrow(MemView& view, Arrow arrow, MemoryPort& port) {
    if (view.mode == EDIT_NONE) return EditResult::ignored;
    // A partly typed item is written before the cursor leaves it.
    commitpending(view, port);
    const DataLayout& l = view.layout;
    int32_t cw = l.cellwidth();
    int32_t column = view.cursorcolumn();
    int32_t row = view.row;
    bool chars = view.mode == EDIT_CHARS;
    int32_t first = chars ? 5 + l.valuewidth() : 5;
    int32_t last = chars ? first + l.bytesperline - 1 : 4 + l.valuewidth() - 1;
    switch (arrow) {
    case Arrow::left:
        // Left from the first column wraps to the last column of the row above. Gap columns are
        // skipped in value mode.
        if (column == first) {
            column = last;
            --row;
        } else if (--column - 4 > 0 && !chars && (column - 4) % cw == 0) {
            --column;
        }
        break;
    case Arrow::right:
        if (column == last) {
            column = first;
            ++row;
        } else if (++column - 4 > 0 && !chars && (column - 4) % cw == 0) {
            ++column;
        }
        break;
    case Arrow::up: --row; break;
    case Arrow::down: ++row; break;
    }
    // A move above the first row or below the last visible row beeps and leaves the cursor where
    // it was.
    if (row < 0 || row >= view.visiblelines) return EditResult::beep;
    // The mode and position are recomputed from the new column, as for a click.
    placedatacursor(view, column, row);
    return EditResult::moved;
}

void placecodecursor(MemView& view, int32_t column, int32_t row) {
    // The row needs a following cache entry, the next row's start address, so the last entry only
    // bounds the row before it.
    if (row < 0 || static_cast<std::size_t>(row) + 1 >= view.cache.size()) return;
    view.row = row;
    // Each byte takes two columns from column 5: an even position is the high nibble and an odd
    // position is the low one.
    view.editaddress = view.cache[row] + static_cast<uint32_t>((column - 5) / 2);
    view.position = column - 5;
    view.mode = EDIT_VALUES;
}

EditResult codechar(MemView& view, char ch, MemoryPort& port, const std::function<void(MemView&)>& redraw) {
    if (view.mode == EDIT_NONE) return EditResult::ignored;
    if (ch == '\r') {
        view.mode = EDIT_NONE;
        return EditResult::ended;
    }
    if (!isdigitof(ch, BASE_HEX)) return EditResult::beep;
    int nibble = static_cast<int>(std::strtol(std::string(1, ch).c_str(), nullptr, 16));
    auto address = static_cast<uint16_t>(view.editaddress);
    uint32_t byte = port.read(address, 1);
    bool low = view.position % 2 != 0;
    // This reads, modifies and writes one nibble. For example, byte 0x3A typed with '7' at the
    // high nibble gives 0x7A.
    byte = low ? (byte & 0xF0) | nibble : (byte & 0x0F) | nibble << 4;
    port.write(address, 1, byte);
    redraw(view);
    view.mode = EDIT_CHARS;
    if (!low) {
        ++view.position;
        return EditResult::moved;
    }
    // After the low nibble, the cursor moves to the next byte and finds the row whose range holds
    // it. Past the last bounded row, editing ends.
    ++view.editaddress;
    for (std::size_t i = 0; i + 1 < view.cache.size(); ++i)
        if (view.cache[i] <= view.editaddress && view.editaddress < view.cache[i + 1]) {
            view.row = static_cast<int32_t>(i);
            view.position = static_cast<int32_t>(view.editaddress - view.cache[i]) * 2;
            return EditResult::moved;
        }
    view.mode = EDIT_NONE;
    return EditResult::ended;
}

}  // namespace vy
