/*
 * Builds the register window's text from the live registers and cycle counters, gives each
 * character a colour class against the text painted before, maps character cells to registers,
 * flags and the cycle counter, and applies typed digits. The static layout table is shared by hit
 * testing, edit start and cursor placement, so its columns must match the format string. An edit
 * starts with startregedit or startcycleedit; each regtype call then writes the whole edited value
 * to the target at once, with no separate commit step.
 */
#include "debugger/views/register_text.h"

#include "debugger/engine/run_control.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/interrupts.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/queries.h"
#include "debugger/target/registers.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "support/format.h"

namespace vy {

RegState regstate() {
    return {regs.a, regs.b, regs.cc, regs.x, regs.y, regs.sp, regs.pc, RunCycles, getcycles()};
}

std::string regwintext(const RegState& s) {
    char flags[9];
    // Bit 7 is tested first, so the first flag line reads "SXHI" from the high nibble and the
    // second "NZVC"; a clear bit shows as '.'.
    for (int i = 0; i < 8; ++i) flags[i] = (s.cc & (0x80 >> i)) ? "SXHINZVC"[i] : '.';
    flags[8] = '\0';
    char buffer[512];
    uint32_t n = fmtbuf(buffer, 511,
                        "       a:%+02hi \n       b:%+02hi \n    cc:%b \n       %b \n     x:%+04hi \n"
                        "     y:%+04hi \n     s:%+04hi  \n    pc:%+04hi "
                        "\n   Cycles:    \n %+010ul \n %+010ul ",
                        s.a, s.b, flags, 4, flags + 4, 4, s.x, s.y, s.sp, s.pc, s.runcycles, s.cycles);
    // Terminated at the count fmtbuf returns; the limit of 511 leaves room in the 512-byte buffer
    // for the terminator.
    buffer[n] = '\0';
    return buffer;
}

std::string regwintext() { return regwintext(regstate()); }

std::string savedregtext() { return regwintext() + "\n"; }

// ---------------------------------------------------------------------------
// Colours

bool regrepaint(RegPaint& paint, const std::string& text, bool force, bool pcalarm, bool spalarm) {
    // A forced paint always rebuilds the classes, still compared against the old text, so changed
    // characters stay marked.
    if (!force && text == paint.text) return false;
    std::vector<uint8_t> classes(text.size(), REGCOLOUR_PLAIN);
    int line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            continue;
        }
        // Changed wins over alarm; characters past the old text's end can only be alarm or plain.
        // Example: old "a:01" and new "a:02" mark only index 3.
        if (i < paint.text.size() && paint.text[i] != text[i]) classes[i] = REGCOLOUR_CHANGED;
        else if ((line == REGLINE_PC && pcalarm) || (line == REGLINE_SP && spalarm)) classes[i] = REGCOLOUR_ALARM;
    }
    paint.text = text;
    paint.classes = std::move(classes);
    return true;
}

// ---------------------------------------------------------------------------
// Layout

static const RegLayoutRow reglayout[] = {
    {0,              REG_A,   7,  7,  9,  10, 16},
    {1,              REG_B,   7,  7,  9,  10, 16},
    {REGLINE_FLAGS1, REG_CCR, -1, -1, 7,  10, 0},
    {REGLINE_FLAGS2, REG_CCR, -1, -1, 7,  10, 0},
    {4,              REG_X,   5,  5,  7,  10, 16},
    {5,              REG_Y,   5,  5,  7,  10, 16},
    {REGLINE_SP,     REG_SP,  5,  5,  7,  10, 16},
    {REGLINE_PC,     REG_PC,  4,  5,  7,  10, 16},
    {REGLINE_CYCLES, 0,       -1, -1, 1,  10, 10},
};

const RegLayoutRow* reglayoutrow(int line) {
    for (const RegLayoutRow& row : reglayout)
        if (row.line == line) return &row;
    return nullptr;
}

// Checks run in order: cycle line, flag lines, name columns, value columns; a cell matching none
// stays beep. Cycle positions are absolute columns, register positions are offsets from
// valuefirst.
RegHit reghit(int line, int column) {
    RegHit hit;
    const RegLayoutRow* row = reglayoutrow(line);
    if (!row) return hit;
    bool onvalue = column >= row->valuefirst && column <= row->valuelast;
    if (line == REGLINE_CYCLES) {
        if (onvalue) hit = {RegHitKind::cycles, 0, 0, column};
    } else if (row->base == 0) {
        if (onvalue) hit = {RegHitKind::flag, REG_CCR, static_cast<uint8_t>(0x80 >> ((column - 7) + 4 * (line - 2)))};
    } else if (column >= row->namefirst && column <= row->namelast) {
        hit = {RegHitKind::name, row->code};
    } else if (onvalue) {
        hit = {RegHitKind::value, row->code, 0, column - row->valuefirst};
    }
    return hit;
}

// ---------------------------------------------------------------------------
// Typing

int RegEdit::column() const {
    // For the cycle counter the position already is a column, because the edit text starts with a
    // space at column 0.
    if (code == 0) return position;
    const RegLayoutRow* row = reglayoutrow(line);
    return (row ? row->valuefirst : 0) + position;
}

// Only hexadecimal rows match, so REG_CCR and the cycle line give null and startregedit returns an
// inactive edit for them.
static const RegLayoutRow* rowofregister(uint16_t code) {
    for (const RegLayoutRow& row : reglayout)
        if (row.code == code && row.base == 16) return &row;
    return nullptr;
}

RegEdit startregedit(uint16_t code, int position) {
    RegEdit edit;
    const RegLayoutRow* row = rowofregister(code);
    if (!row) return edit;
    char text[16];
    // Example: X spans columns 7 to 10, giving 4 digits; A spans 9 to 10, giving 2.
    int digits = row->valuelast - row->valuefirst + 1;
    uint32_t n = fmtbuf(text, sizeof text - 1, "%+0nhi", digits, getreg(code));
    text[n] = '\0';
    edit.active = true;
    edit.code = code;
    edit.line = row->line;
    edit.position = position;
    edit.text = text;
    return edit;
}

RegEdit startcycleedit(int position) {
    RegEdit edit;
    char text[16];
    // The leading space makes each text index equal its window column, matching the cycle row's
    // value columns 1 to 10.
    uint32_t n = fmtbuf(text, sizeof text - 1, " %+010ul", getcycles());
    text[n] = '\0';
    edit.active = true;
    edit.line = REGLINE_CYCLES;
    edit.position = position;
    edit.text = text;
    return edit;
}

static int digitvalue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    // 99 exceeds both bases, so any non-digit is refused by regtype's base check.
    return 99;
}

bool regtype(RegEdit& edit, char ch) {
    if (!edit.active) return false;
    bool cycles = edit.code == 0;
    // Cycle edits take decimal digits only, and are refused when timeptr is null.
    if (digitvalue(ch) >= (cycles ? 10 : 16) || (cycles && !timeptr)) return false;
    if (cycles) {
        // Positions 1 to 10 of " 0000000000".
        if (edit.position < 1 || edit.position >= static_cast<int>(edit.text.size())) return false;
        edit.text[static_cast<std::size_t>(edit.position)] = ch;
        // After position 10 the cursor wraps back to 1, skipping the space.
        edit.position = edit.position >= 10 ? 1 : edit.position + 1;
        uint32_t value = 0;
        // Rebuilt from every character after the space, all of which are decimal digits.
        for (std::size_t i = 1; i < edit.text.size(); ++i) value = value * 10 + static_cast<uint32_t>(edit.text[i] - '0');
        *timeptr = value;
        return true;
    }
    int digits = static_cast<int>(edit.text.size());
    if (edit.position < 0 || edit.position >= digits) return false;
    // Upper-case hex is stored in lower case, so the text matches what the formatter writes.
    edit.text[static_cast<std::size_t>(edit.position)] = static_cast<char>(ch >= 'A' && ch <= 'F' ? ch - 'A' + 'a' : ch);
    // Example: typing '1' at position 0 of "00ff" gives "10ff", writes 0x10FF and moves to
    // position 1; after the last digit it wraps to 0.
    edit.position = (edit.position + 1) % digits;
    uint32_t value = 0;
    for (char c : edit.text) value = value * 16 + static_cast<uint32_t>(digitvalue(c));
    putreg(edit.code, value);
    return true;
}

// Writes back CCR with only the masked bit flipped.
void toggleflag(uint8_t bit) { putreg(REG_CCR, getreg(REG_CCR) ^ bit); }

void pcmoved() {
    // Both flags become 1 when the new PC has no source line, switching the views to assembler
    // mode.
    runpos.asmmode = outsidec = static_cast<uint8_t>(!insource(getpc()));
    if (debuglist)
        if (DebugEntry* e = curline(getpc())) enterline(e);
}

}  // namespace vy
