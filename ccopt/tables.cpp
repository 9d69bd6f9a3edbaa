// Lookups in the mnemonic table (mnemonic_table.h): a row by its name, by
// a line's kind and by a branch's condition; the words of a call of a
// runtime routine, taken from the runtime-routine table that the optimiser
// shares with the code generator (support/runtime_routines); and the small
// operand helpers that the rules share.
#include <algorithm>
#include <cstring>

#include "ccopt/opt.h"
#include "ccparse/toolkit/toolkit.h"

namespace ccopt {

int findmnem(std::string_view word) {
    if (word.empty() || word.size() > 8) return -1;
    char lower[8];
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    std::string_view w(lower, word.size());
    int lo = 0, hi = mnemonic_count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = w.compare(mnemonics[mid].name);
        if (c == 0) return mid;
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return -1;
}

const MnemonicRow& mnemrow(std::uint16_t kind) { return mnemonics[kind & K_ROW]; }

static bool isjump(int row) {
    return row == mnem("jmp") || row == mnem("jbr") || (row >= mnem("jbcc") && row <= mnem("jbcc") + 16);
}

void libcall(Opt& o, LineNode* line) {
    const vy::RuntimeRoutine* r = vy::findroutine(line->text);
    if (!r) return;
    line->uses = static_cast<std::uint16_t>(r->uses | R_FRAME);
    std::uint16_t effects = static_cast<std::uint16_t>(r->effects | F_HINT | F_ALL);
    if (isjump(line->row())) effects |= line->effects & (E_BRANCH | F_COND);
    line->effects = effects;
    if (r->uses & R_Y) o.ytox_off = true;
}

bool isimm(std::string_view operand) {
    if (operand.size() < 2 || operand[0] != '#') return false;
    std::size_t i = 1;
    if (operand[i] == '+' || operand[i] == '-') ++i;
    return i < operand.size() && operand[i] >= '0' && operand[i] <= '9';
}

std::string bumpopnd(std::string_view operand, int mode) {
    std::size_t comma = operand.find(',');
    std::string_view base = operand.substr(0, comma);
    std::string_view rest = comma == std::string_view::npos ? std::string_view() : operand.substr(comma);
    // The symbol part is a name; the number starts at a sign, or at a digit
    // that comes before any symbol character. Anything else (an immediate,
    // an expression) has no neighbour that can be written: "".
    std::size_t i = 0;
    auto namechar = [](char c, bool first) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
               (!first && c >= '0' && c <= '9');
    };
    while (i < base.size() && namechar(base[i], i == 0)) ++i;
    std::string symbol(base.substr(0, i));
    std::int32_t number = 0;
    if (i < base.size()) {
        std::string digits(base.substr(i));
        if (digits[0] != '+' && digits[0] != '-' && !(digits[0] >= '0' && digits[0] <= '9')) return "";
        if ((digits[0] == '+' || digits[0] == '-') && (digits.size() < 2 || digits[1] < '0' || digits[1] > '9'))
            return "";
        const char* end = vy::getnum(digits.c_str(), &number, 10);
        if (*end) return "";
    } else if (symbol.empty()) {
        return "";
    }
    number = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + (mode == 1 || mode == 2 ? 0xffffffffu : 1u));
    if (number == 0 && rest.empty() && !symbol.empty()) return symbol;
    // A zero after a symbol before an index keeps its sign, as the code
    // generator writes a frame operand ("OFST+0,x"): "OFST0,x" would be
    // one name.
    std::string out = symbol;
    if (number >= 0 && !symbol.empty()) out += '+';
    out += std::to_string(number);
    out += rest;
    return out;
}

int condindex(std::uint16_t kind) {
    int row = kind & K_ROW;
    if (row >= mnem("jbcc") && row <= mnem("jbcc") + 16) return row - mnem("jbcc");
    if (row == mnem("bra")) return mnem("jbr") - mnem("jbcc");
    std::string jb = std::string("j") + mnemonics[row].name;
    int r = findmnem(jb);
    return r < 0 ? -1 : r - mnem("jbcc");
}

}  // namespace ccopt
