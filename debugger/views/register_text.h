// What the register window shows and how it is edited: the fixed text of
// the registers, flags and cycle counters, the colour class of each of its
// characters against the text painted before, the layout that tells what a
// double click on a character cell means, and typing into a value. The
// window (register_window.cpp) draws and routes messages; everything it
// decides is here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vy {

// The register window's text (at most 511 characters): A, B, the flag
// letters in two lines, X, Y, SP, PC, then "Cycles:", the cycles of the
// last run and the total cycle counter.
std::string regwintext();
// What the text is made of: the registers and the two cycle counts, as
// they are now; and the text of such a state.
struct RegState {
    uint8_t a = 0, b = 0, cc = 0;
    uint16_t x = 0, y = 0, sp = 0, pc = 0;
    uint32_t runcycles = 0, cycles = 0;
    bool operator==(const RegState&) const = default;
};
RegState regstate();
std::string regwintext(const RegState& state);
// What Save writes to a ".reg" file: the text and "\n".
std::string savedregtext();

// Colour classes of the characters.
enum : uint8_t { REGCOLOUR_PLAIN = 0, REGCOLOUR_CHANGED = 1, REGCOLOUR_ALARM = 2 };

// The last painted text and the class of each of its characters.
struct RegPaint {
    std::string text;
    std::vector<uint8_t> classes;
};

// Takes a new text: false, with nothing changed, when it equals the last
// painted one and the paint is not forced. Otherwise each character's class:
// changed where it differs from the character at the same place of the last
// text (both present), alarm on the PC line while the PC alarm holds and on
// the SP line while the stack alarm holds, else plain; the text becomes the
// last painted one.
bool regrepaint(RegPaint& paint, const std::string& text, bool force, bool pcalarm, bool spalarm);

// The lines of the text that have a meaning for the mouse and the keys.
enum : int { REGLINE_PC = 7, REGLINE_SP = 6, REGLINE_FLAGS1 = 2, REGLINE_FLAGS2 = 3, REGLINE_CYCLES = 10 };

// One line of the layout: the register it shows (0 for the flag lines and
// the cycle line), the columns of its name (none: -1) and of its value, and
// the value's digits (16 for hexadecimal, 10 for decimal, 0 for flags).
struct RegLayoutRow {
    int line;
    uint16_t code;
    int namefirst, namelast;
    int valuefirst, valuelast;
    int base;
};
// The row of a line, or null (lines 8 and 9, and below the text).
const RegLayoutRow* reglayoutrow(int line);

// What a double click on a character cell asks for.
enum class RegHitKind { beep, cycles, flag, name, value };
struct RegHit {
    RegHitKind kind = RegHitKind::beep;
    uint16_t code = 0;     // name, value: the register
    uint8_t bit = 0;       // flag: the CCR bit's mask
    int position = 0;      // value, cycles: the digit under the cell
};
RegHit reghit(int line, int column);

// A value being typed into: the register (0 for the cycle counter), the
// line, its text as the window shows it, and the digit the next key
// replaces.
struct RegEdit {
    bool active = false;
    uint16_t code = 0;
    int line = 0;
    int position = 0;
    std::string text;
    // The character column of the edit cursor.
    int column() const;
};

// Starts typing into a register's value at a digit, with the value as the
// window formats it; into the cycle counter at a position from 1 to 10.
RegEdit startregedit(uint16_t code, int position);
RegEdit startcycleedit(int position);

// A typed character: false for one that is no digit of the value's base.
// A digit is stored at the position, the position advances (wrapping to
// the first digit after the last) and the value is written at once: the
// register with putreg, the cycles into the total counter (refused while
// the target model has none).
bool regtype(RegEdit& edit, char ch);

// Toggles a CCR flag by its mask.
void toggleflag(uint8_t bit);

// After the PC was written: whether it lies in code with source lines is
// decided again, and the debug entry at the new PC is entered.
void pcmoved();

}  // namespace vy
