// Load, store and stack rules: loads whose value is already in the
// register, stores whose value is already in memory or is overwritten,
// pushes and pulls that cancel, shorter forms of immediate loads, and the
// half of D that is needed.
#include <cstring>

#include "ccopt/rules.h"

namespace ccopt {

namespace {

// Does the instruction read memory that may overlap the operand?
bool mayread(const LineNode* x, std::string_view op, int size) {
    if (!x->is_insn()) return false;
    if (iscall(x)) return true;
    const MnemonicRow& r = row_of(x);
    // An instruction that changes and reads SP without reading a data register is a pull, which
    // reads the stack. The operands it can reach are the same ones that clobbers lets a push
    // reach.
    if ((r.effects & R_SP) && (r.uses & R_SP) && !(r.uses & R_DATA)) {
        MemRef m = memref(op);  // a pull reads the stack
        return m.memory && (!m.known || m.index || m.symbol.empty());
    }
    // Bit tests and bit changes read the single byte named before the mask.
    if (x->row() == mnem("brclr") || x->row() == mnem("brset") || x->row() == mnem("bset") || x->row() == mnem("bclr"))
        return mayalias(bitaddr(x->text), 1, op, size);
    // A branch's operand names a label, and a plain store only writes, so neither reads the
    // operand's memory.
    if ((x->effects & E_BRANCH) || (r.effects & E_STORE)) return false;
    if (x->text.empty() || x->text[0] == '#') return false;
    return mayalias(x->text, opsize(x), op, size);
}

bool touches_sp(const LineNode* x) { return (x->effects & R_SP) || (x->uses & R_SP); }

// The value of a byte register (A or B) at `line`, found by walking back
// over increments and decrements to a clear or an immediate load.
struct Known {
    // Set only when the walk ends at a clear or an immediate load; otherwise value carries no
    // meaning.
    bool found = false;
    bool byte_load = false;  // found at an immediate 8-bit load
    std::int32_t value = 0;
};

// Walks back over instructions that write reg, adding up increments and decrements until a clear
// or an immediate load gives the base; any other write of reg stops the walk with found false. For
// example, ldab #5, incb, incb gives 7, and clra, deca gives 0xff after masking.
Known known_byte(Opt& o, LineNode* line, std::uint16_t reg) {
    Known k;
    std::int32_t delta = 0;
    for (LineNode* x = line; (x = previnsn(o, x, false));) {
        if (!(x->effects & reg)) continue;
        int r = x->row();
        std::int32_t v;
        if ((reg == R_A && r == mnem("inca")) || (reg == R_B && r == mnem("incb"))) {
            ++delta;
        } else if ((reg == R_A && r == mnem("deca")) || (reg == R_B && r == mnem("decb"))) {
            --delta;
        } else if ((reg == R_A && r == mnem("clra")) || (reg == R_B && r == mnem("clrb"))) {
            k.found = true;
            k.value = delta;
            break;
        } else if (((reg == R_A && r == mnem("ldaa")) || (reg == R_B && r == mnem("ldab"))) && immvalue(x->text, v)) {
            k.found = true;
            k.byte_load = true;
            k.value = v + delta;
            break;
        } else if (r == mnem("ldd") && immvalue(x->text, v)) {
            k.found = true;
            // For an ldd, A takes the value shifted right by eight and B takes the value itself;
            // the final mask keeps the byte. So ldd #0x1234 gives 0x12 for A and 0x34 for B.
            k.value = (reg == R_A ? (v >> 8) : v) + delta;
            break;
        } else {
            break;
        }
    }
    k.value &= 0xff;
    return k;
}

}  // namespace

// ------------------------------------------------------------------ loads

bool rule_L0(Opt& o, LineNode*& line) {
    // Shortens immediate loads: a zero load becomes a clear, an ldd with one half already in place
    // becomes a byte load, and a byte load one step from the register's known value becomes an
    // increment or decrement.
    if (!rulestart(o, "L0")) return false;
    LineNode* self = line;
    int row = self->row();
    std::int32_t v;
    bool imm = immvalue(self->text, v);
    if (imm && v == 0) {
        // A clear also clears C, which a load leaves alone.
        if (!deadafter(o, self, F_C)) return false;
        if (row == mnem("ldd")) {
            rewrite(o, self, mnem("clra"), "");
            insert_after(o, self, mnem("clrb"), "");
        } else {
            rewrite(o, self, row == mnem("ldaa") ? mnem("clra") : mnem("clrb"), "");
        }
        return true;
    }
    if (!imm && row != mnem("ldd")) {
        // A byte load straight after a clr of the same address turns clr v; ldaa v into clra; staa
        // v, which leaves A, memory and all flags as before.
        LineNode* p = previnsn(o, self, false);
        if (p && is(p, mnem("clr")) && p->text == self->text && touchable(p) && nextinsn_text(p) == self &&
            !self->text.empty() && self->text[0] != '#') {
            bool a = row == mnem("ldaa");
            rewrite(o, p, a ? mnem("clra") : mnem("clrb"), "");
            rewrite(o, self, a ? mnem("staa") : mnem("stab"), std::string(self->text));
            // Each rewrite counts a modification, so one count is taken back to make the pair
            // count as a single change.
            --o.modifications;
            return true;
        }
        return false;
    }
    if (!imm) return false;
    if (row == mnem("ldd")) {
        Known hi = known_byte(o, self, R_A), lo = known_byte(o, self, R_B);
        bool hi_ok = hi.found && hi.value == ((v >> 8) & 0xff), lo_ok = lo.found && lo.value == (v & 0xff);
        if (!hi_ok && !lo_ok) return false;
        // When the half that allows the shrink was set by an immediate byte load, the rule goes
        // ahead only if late(o) is true.
        if ((hi_ok && hi.byte_load) || (!hi_ok && lo.byte_load)) {
            if (!late(o)) return false;
        }
        // The byte load sets N and Z from its byte only.
        if (!deadafter(o, self, F_N | F_Z)) return false;
        // For example, clra followed later by ldd #0x0005 becomes ldab #5. When B is the half
        // already in place, ldaa takes the high byte instead.
        if (hi_ok) rewrite(o, self, mnem("ldab"), num_join("#", v & 0xff, ""));
        else rewrite(o, self, mnem("ldaa"), num_join("#", (v >> 8) & 0xff, ""));
        return true;
    }
    std::uint16_t reg = row == mnem("ldaa") ? R_A : R_B;
    Known k = known_byte(o, self, reg);
    if (!k.found) return false;
    // The difference is taken modulo 256. So ldab #0xff after clrb becomes decb, and ldab #0 after
    // a known 0xff becomes incb.
    std::int32_t diff = (v - k.value) & 0xff;
    if (diff != 1 && diff != 0xff) return false;
    if (k.byte_load && !late(o)) return false;
    // An increment to 0x80 and a decrement to 0x7f set V; a load clears it.
    std::int32_t target = v & 0xff;
    if (((diff == 1 && target == 0x80) || (diff == 0xff && target == 0x7f)) && !deadafter(o, self, F_V)) return false;
    int nrow = diff == 1 ? (reg == R_A ? mnem("inca") : mnem("incb")) : (reg == R_A ? mnem("deca") : mnem("decb"));
    rewrite(o, self, nrow, "");
    return true;
}

bool rule_L1(Opt& o, LineNode*& line) {
    // Removes a load when its register already holds the operand's value on every path back, or
    // when the register and flags are dead. For Y it can instead turn an earlier std into std;
    // xgdy.
    if (!rulestart(o, "L1")) return false;
    LineNode* self = line;
    const std::uint16_t reg = loadreg(self);
    const std::uint16_t flags = flagsof(self);
    const std::uint16_t addr = addrregs(self);
    const std::string op = self->text;
    const int size = opsize(self);
    int row = self->row();
    // While o.phase is not negative, two cases are left for late(o): a load right after a label
    // (looking past text lines), and a B load whose next reader also writes X or Y.
    if (o.phase >= 0) {
        LineNode* p = self->prev;
        while (p && p->is_text()) p = p->prev;
        if (p && p->is_label()) {
            late(o);
            return false;
        }
        if (reg == R_B) {
            for (LineNode* x = self; (x = nextinsn(o, x, W_FLOW));) {
                if (x->uses & R_B) {
                    if (x->effects & (R_X | R_Y)) {
                        late(o);
                        return false;
                    }
                    break;
                }
                if (x->effects & R_B) break;
            }
        }
    }
    if (self->uses & reg) return false;  // ldx 0,x
    // If the load's flags are live, they must already come from the same load or from a store of
    // the register, with nothing between writing those flags, the register or the address
    // registers.
    bool flags_live = !deadafter(o, self, flags);
    bool need_test = false;
    if (flags_live) {
        // The flags are already set when the last instruction that could
        // change them, R or the address is the store or the same load.
        bool source = false;
        for (LineNode* x = self; (x = previnsn(o, x, false));) {
            bool same_load = x->row() == row && x->text == op;
            bool store_r = isstore(x) && storereg(x) == reg && x->text == op;
            if (same_load || store_r) {
                source = true;
                break;
            }
            if (x->effects & (flags | reg | addr)) break;
        }
        if (!source) {
            if (row != mnem("ldaa") && row != mnem("ldab")) return false;
            // The test clears C, which the load leaves alone.
            if (!deadafter(o, self, F_C)) return false;
            need_test = true;
        }
    }
    // Only an immediate or a parsed memory operand can be matched.
    if (op.empty() || (op[0] != '#' && !memref(op).memory)) return false;
    // Every backward path must end at the same load or a store of R.
    poplabel(o, 1);
    // previnsn with true may fork at labels. Each path that ends at a match takes the next pending
    // one from poplabel(o, 0), and the walk succeeds when none is left.
    o.single_mark = true;
    bool ok = true;
    bool single = true;  // one path, no fork met
    bool y_or_cond = false;
    LineNode* x = self;
    for (;;) {
        x = previnsn(o, x, true);
        if (!x) {
            ok = false;
            break;
        }
        // pending_used shows that a fork was met, which rules out the xgdy change because it needs
        // a single path.
        if (o.pending_used) single = false;
        bool same_load = x->row() == row && x->text == op && x->uses == self->uses;
        // A store of D counts for A, because std writes A to the first byte: after std v, an ldaa
        // v finds A already holding v's byte.
        bool store_r = isstore(x) && x->text == op && op[0] != '#' &&
                       (storereg(x) == reg || (reg == R_A && storereg(x) == R_D));
        if (same_load || store_r) {
            x = poplabel(o, 0);
            if (!x) break;
            single = false;
            continue;
        }
        // In the late phase a load of Y after a store of D takes D by xgdy.
        if (reg == R_Y && o.phase < 0 && is(x, mnem("std")) && x->text == op && single && !o.pending_used &&
            !y_or_cond && touchable(x) && deadafter(o, x, R_D)) {
            // For example, std v; ...; ldy v becomes std v; xgdy; ... and the ldy goes. D must be
            // dead after the store because xgdy gives D the old Y, and nothing between may use Y
            // or F_COND.
            insert_after(o, x, mnem("xgdy"), "");
            ++o.modifications;
            line = killline(o, self);
            return true;
        }
        if (x->uses & (R_Y | F_COND)) y_or_cond = true;
        // A changed address register means the operand now names different memory.
        if (x->effects & addr) {
            ok = false;
            break;
        }
        if (op[0] != '#' && clobbers(x, op, size)) {
            ok = false;
            break;
        }
        if (x->effects & reg) {
            // A definition of R that nothing reads before this load is dead.
            if ((x->effects & R_ALL) == reg && touchable(x) && !(x->effects & (R_SP | E_END | E_STORE | E_RMW)) &&
                !iscall(x) && !(x->uses & reg) &&
                isdead(o, x->next, static_cast<std::uint16_t>(reg | flagsof(x)))) {
                destroy(o, x);
                return true;
            }
            ok = false;
            break;
        }
        if (x->effects & R_Y && reg == R_Y) y_or_cond = true;
    }
    if (ok) {
        if (need_test) {
            // Reached only when the flags were live and not already set. The tst sets N and Z from
            // the register as the load did.
            rewrite(o, self, row == mnem("ldaa") ? mnem("tsta") : mnem("tstb"), "");
            return true;
        }
        line = destroy(o, self);
        return true;
    }
    // Even when some path holds a different value, a load whose register and flags are dead can
    // go.
    if (isdead(o, self->next, static_cast<std::uint16_t>(reg | flags))) {
        line = destroy(o, self);
        return true;
    }
    return false;
}

bool rule_L2(Opt& o, LineNode*& line) {
    // Removes a byte load whose value a nearby ldd or std already put in A or B.
    if (!rulestart(o, "L2")) return false;
    LineNode* self = line;
    const std::string op = self->text;
    if (op.empty() || op[0] == '#') return false;
    if (is(self, mnem("ldab"))) {
        // before names the word whose low byte is op, so an ldd or std of it leaves B holding op's
        // byte.
        std::string before = bumpopnd(op, 2);
        if (before.empty()) return false;
        std::uint16_t addr = addrregs(self);
        for (LineNode* x = self; (x = previnsn(o, x, false));) {
            if ((is(x, mnem("ldd")) || is(x, mnem("std"))) && x->text == before) {
                // The load goes when its flags are dead. If only C must survive, tstb sets N, Z
                // and V as the load would.
                if (deadafter(o, self, flagsof(self))) {
                    line = destroy(o, self);
                } else if (deadafter(o, self, F_C)) {
                    rewrite(o, self, mnem("tstb"), "");
                } else {
                    return false;
                }
                return true;
            }
            // Any write to A or B, to the address registers, or over the byte ends the search.
            if ((x->effects & (R_D | addr)) || clobbers(x, op, 1)) return false;
        }
        return false;
    }
    if (!is(self, mnem("ldd"))) return false;
    // After ldd v, A holds v and B holds the low byte. A later ldaa of the low byte becomes tba,
    // ldab of v becomes tab, and a load into the register already holding that byte goes, as long
    // as that register still holds it.
    std::string high = op, low = bumpopnd(op, 0);
    if (low.empty()) return false;
    std::uint16_t addr = addrregs(self);
    bool a_holds = true, b_holds = true;
    for (LineNode* x = self; (x = nextinsn(o, x, W_STRAIGHT));) {
        if (x->effects & addr) return false;
        if ((x->effects & R_SP) && !(x->uses & R_SP)) return false;
        if (iscall(x)) return false;
        if (touchable(x) && (is(x, mnem("ldaa")) || is(x, mnem("ldab")))) {
            bool is_a = is(x, mnem("ldaa"));
            if (x->text == low && b_holds) {
                if (is_a) {
                    rewrite(o, x, mnem("tba"), "");
                    return true;
                }
                // Without the load, the flags are those of the line before it, so the load's flags
                // must be dead.
                if (!deadafter(o, x, flagsof(x))) return false;
                destroy(o, x);
                return true;
            }
            if (x->text == high && a_holds) {
                if (!is_a) {
                    rewrite(o, x, mnem("tab"), "");
                    return true;
                }
                if (!deadafter(o, x, flagsof(x))) return false;
                destroy(o, x);
                return true;
            }
        }
        // Each byte is tracked separately, so a write over one keeps the other usable.
        if (clobbers(x, high, 1)) a_holds = false;
        if (clobbers(x, low, 1)) b_holds = false;
        if (x->effects & R_A) a_holds = false;
        if (x->effects & R_B) b_holds = false;
        if (!a_holds && !b_holds) return false;
    }
    return false;
}

// L3 routes a word through Y where that lets a load go: the ldd, or a
// later ldy of the same word.
bool rule_L3(Opt& o, LineNode*& line) {
    if (!rulestart(o, "L3") || !is(line, mnem("ldd"))) return false;
    LineNode* self = line;
    const std::string op = self->text;
    // Operands addressed through Y are refused, since Y is the register being taken over.
    if (op.empty() || (self->uses & R_Y)) return false;
    bool imm = op[0] == '#';
    if (!imm && !memref(op).memory) return false;
    std::uint16_t addr = addrregs(self);
    // Earlier: Y already holds the word.
    bool y_holds = false, flags_between = false;
    // The backward walk stops at a change to Y, the address registers or the word, and at any
    // conditional branch.
    for (LineNode* x = self; (x = previnsn(o, x, false));) {
        if ((is(x, mnem("ldy")) || is(x, mnem("sty"))) && x->text == op) {
            y_holds = true;
            break;
        }
        if ((x->effects & (R_Y | addr)) || iscond(x) || (!imm && clobbers(x, op, 2))) break;
        if (x->effects & F_ALL) flags_between = true;
    }
    // Without the ldd its flags are those of the line before it: the same
    // as its own only when that load or store of Y set them last.
    if (y_holds && flags_between && !deadafter(o, self, flagsof(self))) y_holds = false;
    // Forward: D's only readers are one store and one compare before D is
    // overwritten; Y stays unchanged over them.
    LineNode* store = nullptr;
    LineNode* compare = nullptr;
    LineNode* later = nullptr;
    bool d_gone = false;
    bool y_read = false;
    bool word_changed = false;  // the store may write over the word itself
    bool flags_set = false;     // a line other than the store set flags
    for (LineNode* x = self; (x = nextinsn(o, x, W_STRAIGHT));) {
        // A conditional branch's target must not need what changes: D and Y while D is still live,
        // and afterwards Y unless Y already held the word.
        if (iscond(x)) {
            LineNode* t = x->link;
            if (!t || !isdead(o, t, static_cast<std::uint16_t>(d_gone ? (y_holds ? 0 : R_Y) : R_D | R_Y)) ||
                (!d_gone && !isdead(o, t, R_D)))
                return false;
        }
        if (!d_gone) {
            // The first std not indexed by Y becomes sty. If that store may write over the word, a
            // later ldy can no longer be dropped.
            if (is(x, mnem("std")) && !store && touchable(x) && !(x->uses & R_Y)) {
                store = x;
                if (!imm && x->text != op && clobbers(x, op, 2)) word_changed = true;
                continue;
            }
            if (x->effects & F_ALL) flags_set = true;
            // In the same way, the first such cpd becomes cpy.
            if (is(x, mnem("cpd")) && !compare && touchable(x) && !(x->uses & R_Y)) {
                compare = x;
                continue;
            }
            if (x->uses & R_D) return false;
            if (x->uses & R_Y) return false;
            if (x->effects & R_Y) return false;
            // A write of the whole of D ends its life. Writing only A or B leaves the other half
            // live, so the rule gives up.
            if ((x->effects & R_D) == R_D) {
                d_gone = true;
                if (y_holds) break;
                if (!store && !compare) return false;
            } else if (x->effects & R_D) {
                return false;
            }
            if (!imm && clobbers(x, op, 2)) return false;
            if (x->effects & addr) return false;
            continue;
        }
        // After D is gone: look for a later ldy of the word. Without it
        // its flags are those of the line before it.
        if (is(x, mnem("ldy")) && x->text == op && touchable(x) && !y_read && !word_changed &&
            (!flags_set || deadafter(o, x, flagsof(x)))) {
            later = x;
            break;
        }
        if (x->uses & R_Y) y_read = true;
        if (x->effects & F_ALL) flags_set = true;
        // Any use or write of Y, any change of an address register, or a write over the word stops
        // the search.
        if ((x->effects & (R_Y | addr)) || (!imm && clobbers(x, op, 2)) || y_read) break;
    }
    if (!d_gone) return false;
    if (!y_holds && !later) return false;
    // For example, ldd v; std w; ldd #0; ...; ldy v becomes ldy v; sty w; ldd #0; ... and the
    // later ldy is removed.
    if (store) setinsn(o, store, mnem("sty"));
    if (compare) setinsn(o, compare, mnem("cpy"));
    if (y_holds) {
        line = destroy(o, self);
        return true;
    }
    setinsn(o, self, mnem("ldy"));
    destroy(o, later);
    return true;
}

bool rule_L6(Opt& o, LineNode*& line) {
    // An adjacent ldd a; std b before self becomes ldy a; sty b, and self is removed. D must be
    // dead after self, and the std may not be indexed by Y, since Y now changes before it.
    if (!rulestart(o, "L6")) return false;
    LineNode* self = line;
    LineNode* st = previnsn(o, self, false);
    if (!st || !is(st, mnem("std")) || !touchable(st) || (st->uses & R_Y) || nextinsn_text(st) != self) return false;
    LineNode* ld = previnsn(o, st, false);
    if (!ld || !is(ld, mnem("ldd")) || !touchable(ld) || nextinsn_text(ld) != st) return false;
    if (!deadafter(o, self, R_D)) return false;
    setinsn(o, ld, mnem("ldy"));
    setinsn(o, st, mnem("sty"));
    line = destroy(o, self);
    return true;
}

bool rule_L7(Opt& o, LineNode*& line) {
    // Only when late(o) is true: an ldd whose one half is unused shrinks to a byte load, or goes
    // entirely when nothing it sets is read.
    if (!rulestart(o, "L7") || !is(line, mnem("ldd")) || !late(o)) return false;
    LineNode* self = line;
    const std::string op = self->text;
    std::int32_t v = 0;
    bool imm = immvalue(op, v);
    // An immediate that immvalue cannot read, such as a symbol, has no bytes to split.
    if (op.empty() || (op[0] == '#' && !imm)) return false;
    // Z comes from all sixteen bits, so a byte load needs Z dead. Keeping the high byte keeps N,
    // which is bit 15.
    if (deadafter(o, self, R_B | F_Z)) {
        if (deadafter(o, self, R_D | F_N | F_Z | F_V)) {
            line = destroy(o, self);
            return true;
        }
        // ldd #0x1234 becomes ldaa #0x12; a memory ldd keeps its operand, which addresses the high
        // byte.
        rewrite(o, self, mnem("ldaa"), imm ? num_join("#", (v >> 8) & 0xff, "") : op);
        return true;
    }
    if (deadafter(o, self, R_A | F_N | F_Z)) {
        // ldd #0x1234 becomes ldab #0x34; a memory operand moves to the low byte's operand.
        std::string low = imm ? num_join("#", v & 0xff, "") : bumpopnd(op, 0);
        if (low.empty()) return false;
        rewrite(o, self, mnem("ldab"), low);
        return true;
    }
    return false;
}

// ----------------------------------------------------------------- stores

bool rule_S2(Opt& o, LineNode*& line) {
    // Removes a store that a later store of the same bytes overwrites before anything reads them.
    // It also lets an std serve later byte loads of its bytes from A or B.
    if (!rulestart(o, "S2")) return false;
    LineNode* self = line;
    const std::string op = self->text;
    if (op.empty() || !memref(op).memory) return false;
    const std::uint16_t reg = storereg(self);
    const bool word = reg != R_A && reg != R_B;
    const int size = word ? 2 : 1;
    // For an std, nb is its low byte. For a byte store, nb is an operand where a word store is
    // taken to cover this byte.
    const std::string nb = bumpopnd(op, word ? 0 : 1);
    const std::uint16_t addr = addrregs(self);
    bool label_passed = false, cond_passed = false;
    bool is_std = is(self, mnem("std"));
    bool a_holds = reg == R_A || is_std, b_holds = reg == R_B || is_std;
    // The walk passes labels. After one, other paths may join, so loads are no longer served from
    // registers, but an overwriting store still makes this store dead on its own path. A
    // conditional branch passed on the way blocks removal.
    for (LineNode* x = self; (x = nextinsn(o, x, W_LABELS));) {
        if (x->is_label()) {
            label_passed = true;
            continue;
        }
        if (x->effects & addr) return false;
        if ((x->effects & R_SP) && !(x->uses & R_SP)) return false;
        if (iscall(x)) return false;
        if (iscond(x)) cond_passed = true;
        bool on_nb = !nb.empty() && x->text == nb;
        bool on_op = x->text == op;
        // Any other instruction naming either operand, such as an inc, may read it and ends the
        // search.
        if (on_nb && !(isload(x) || isstore(x))) return false;
        if (on_op && !(isload(x) || isstore(x))) return false;
        if (on_nb) {
            if (is_std && !label_passed && touchable(x)) {
                // For std v: an ldaa of the low byte becomes tba while B still holds it, and an
                // ldab of it goes when its flags are dead.
                if (is(x, mnem("ldaa")) && b_holds) {
                    rewrite(o, x, mnem("tba"), "");
                    return true;
                }
                if (is(x, mnem("ldab")) && b_holds && deadafter(o, x, flagsof(x))) {
                    destroy(o, x);
                    return true;
                }
            }
            // A word store at the neighbour rewrites this byte, but a byte store there would not.
            if (isstore(x) && !cond_passed && !word && storereg(x) != R_A && storereg(x) != R_B &&
                touchable(self) && deadafter(o, self, flagsof(self))) {
                line = destroy(o, self);
                return true;
            }
            return false;
        }
        if (on_op) {
            if (is_std && !label_passed && touchable(x)) {
                if (is(x, mnem("ldaa")) && a_holds && deadafter(o, x, flagsof(x))) {
                    destroy(o, x);
                    return true;
                }
                if (is(x, mnem("ldab")) && a_holds) {
                    rewrite(o, x, mnem("tab"), "");
                    return true;
                }
            }
            // A later store to the same operand must be at least as wide: staa v does not cover
            // the second byte of std v.
            if (isstore(x) && !cond_passed && !(word && opsize(x) == 1) && deadafter(o, self, flagsof(self))) {
                line = destroy(o, self);
                return true;
            }
            return false;
        }
        // Any other possible read or write of the stored bytes ends the search.
        if (mayread(x, op, size) || clobbers(x, op, size)) return false;
        if (!nb.empty() && clobbers(x, nb, 1)) return false;
        if (x->effects & R_A) a_holds = false;
        if (x->effects & R_B) b_holds = false;
    }
    return false;
}

bool rule_S4(Opt& o, LineNode*& line) {
    // Self and the clr after it, covering the two bytes of one word in either order, become clra;
    // clrb; std of the word. D must be dead after, and the clr may not use A or B.
    if (!rulestart(o, "S4")) return false;
    LineNode* self = line;
    LineNode* n = nextinsn(o, self, W_STRAIGHT);
    if (!n || !is(n, mnem("clr")) || !touchable(n)) return false;
    std::string low;
    if (n->text == bumpopnd(self->text, 0) && !n->text.empty()) low = self->text;
    else if (self->text == bumpopnd(n->text, 0) && !self->text.empty()) low = n->text;
    else return false;
    if ((n->uses & (R_A | R_B)) || !deadafter(o, n, R_D)) return false;
    rewrite(o, self, mnem("clra"), "");
    insert_after(o, self, mnem("clrb"), "");
    rewrite(o, n, mnem("std"), low);
    return true;
}

bool rule_S5(Opt& o, LineNode*& line) {
    // Removes a store when every backward path shows the register was loaded from the same
    // operand, with nothing between changing the operand, the address registers or SP; ldaa v;
    // ...; staa v loses the staa. The store's flags must be dead.
    if (!rulestart(o, "S5")) return false;
    LineNode* self = line;
    const std::string op = self->text;
    if (op.empty() || !memref(op).memory) return false;
    const std::uint16_t reg = storereg(self), addr = addrregs(self);
    const int size = opsize(self);
    if (!deadafter(o, self, flagsof(self))) return false;
    // This uses the same multi-path walk as rule_L1: each path ends at the matching load, and the
    // next path comes from poplabel(o, 0).
    poplabel(o, 1);
    o.single_mark = true;
    LineNode* x = self;
    for (;;) {
        x = previnsn(o, x, true);
        if (!x) return false;
        if (x->effects & R_SP) return false;
        if (x->effects & reg) {
            // The first write of the register must be that load; any other definition means the
            // register and memory may differ.
            if (!isload(x) || loadreg(x) != reg || x->text != op) return false;
            x = poplabel(o, 0);
            if (!x) break;
            continue;
        }
        if ((x->effects & addr) || clobbers(x, op, size)) return false;
    }
    line = destroy(o, self);
    return true;
}

// ------------------------------------------------------- clears, transfers

bool rule_C0(Opt& o, LineNode*& line) {
    // Works on clra and clrb: drops a clear the register already has, moves a nearby memory clr
    // onto the register, or hands the clear on to a later clr or ora.
    if (!rulestart(o, "C0")) return false;
    LineNode* self = line;
    const bool a = is(self, mnem("clra"));
    const std::uint16_t reg = a ? R_A : R_B;
    // Back: the register is already clear, or a clr of memory nearby can
    // clear it instead.
    bool flags_between = false, read_between = false;
    for (LineNode* x = self; (x = previnsn(o, x, false));) {
        if (x->effects & reg) {
            std::int32_t n;
            bool same = x->row() == self->row();
            // An ldd with a zero high byte counts for clra and one with a zero low byte counts for
            // clrb; ldd #0x0012 leaves A clear.
            bool ldd_zero = is(x, mnem("ldd")) && immvalue(x->text, n) && ((a ? (n >> 8) : n) & 0xff) == 0;
            if (same || ldd_zero) {
                // Only the same clear with no flag change since leaves identical flags; otherwise
                // all flags must be dead.
                if (!(same && !flags_between) && !deadafter(o, self, F_ALL)) return false;
                line = destroy(o, self);
                return true;
            }
            break;
        }
        if (is(x, mnem("clr")) && touchable(x) && !read_between) {
            // Straight text only: what follows the clr reaches this clear
            // alone. (The walk may have come to the clr through a jump from
            // further down.)
            bool straight = true;
            LineNode* l = x->next;
            for (; l && l != self && straight; l = l->next)
                if (l->is_label() || (l->is_insn() && (l->effects & (E_BRANCH | E_END)))) straight = false;
            if (l != self) straight = false;
            if (straight && (!flags_between || deadafter(o, self, F_ALL))) {
                std::string target = x->text;
                // clr v; ...; clra becomes clra; staa v; ... and the later clear goes. Storing
                // zero sets N, Z and V as clr did, and clra clears C as clr did.
                rewrite(o, x, self->row(), "");
                LineNode* st = insert_after(o, x, a ? mnem("staa") : mnem("stab"), target);
                // The new store takes K_KEEP from the clr it replaces.
                st->kind = static_cast<std::uint16_t>(st->kind | (x->kind & K_KEEP));
                line = killline(o, self);
                return true;
            }
        }
        // Once something reads the register, clearing it earlier would change that read, so
        // earlier clrs are no longer used.
        if (x->uses & reg) read_between = true;
        if (x->effects & F_ALL) flags_between = true;
    }
    // Forward.
    // leaves: a branch (brset, brclr) that reads no flag carries the clear
    // elsewhere.
    bool label_passed = false, c_set = false, leaves = false;
    for (LineNode* x = self; (x = nextinsn(o, x, W_LABELS));) {
        if (x->is_label()) {
            label_passed = true;
            continue;
        }
        if (iscond(x) && !isdead(o, x->link, static_cast<std::uint16_t>(reg | F_ALL))) leaves = true;
        // A later memory clr before any label becomes a store of the cleared register. The store
        // leaves C where clr would clear it, so if C was set in between it must be dead.
        if (is(x, mnem("clr")) && !label_passed && touchable(x) && (!c_set || deadafter(o, x, F_C)) &&
            !(x->uses & reg)) {
            rewrite(o, x, a ? mnem("staa") : mnem("stab"), std::string(x->text));
            return true;
        }
        if (x->uses & (reg | F_ALL)) {
            if (label_passed) break;
            // An ora of memory on a cleared register yields the memory value, so clra; ...; oraa v
            // becomes ldaa v and the clear goes. C must be dead because the removed clear had
            // cleared it.
            if (is(x, a ? mnem("oraa") : mnem("orab")) && touchable(x) && x->text != "" && !leaves &&
                deadafter(o, x, F_C)) {
                rewrite(o, x, a ? mnem("ldaa") : mnem("ldab"), std::string(x->text));
                line = destroy(o, self);
                return true;
            }
            break;
        }
        if (x->effects & reg) break;
        if (x->effects & F_C) c_set = true;
    }
    // Failing all else, a clear whose register and flags are dead goes.
    if (isdead(o, self->next, static_cast<std::uint16_t>(reg | F_ALL))) {
        line = destroy(o, self);
        return true;
    }
    return false;
}

bool rule_T1(Opt& o, LineNode*& line) {
    // Removes a tab or tba by loading the destination directly: ldaa v; ...; tab becomes ldab v
    // when A is dead after it.
    if (!rulestart(o, "T1")) return false;
    LineNode* self = line;
    const bool tab = is(self, mnem("tab"));
    const std::uint16_t src = tab ? R_A : R_B;
    if (!deadafter(o, self, src)) return false;
    bool flags_between = false;
    LineNode* ld = nullptr;
    // The walk back stops at labels. It fails at any use or write of A or B, and at a branch whose
    // target needs D.
    for (LineNode* x = self; (x = adjacent_before(x));) {
        if (is(x, mnem("ldaa")) || is(x, mnem("ldab")) || is(x, mnem("ldd"))) {
            ld = x;
            break;
        }
        if ((x->uses | x->effects) & R_D) return false;
        // The new load leaves other values in A and B where a branch
        // between goes.
        if (iscond(x) && !isdead(o, x->link, R_D)) return false;
        if (x->effects & F_ALL) flags_between = true;
    }
    if (!ld || !touchable(ld)) return false;
    // The load now sets flags earlier than the transfer did, so if flags changed between, the
    // transfer's flags must be dead.
    if (flags_between && !deadafter(o, self, flagsof(self))) return false;
    const std::string op = ld->text;
    if (is(ld, mnem("ldd"))) {
        // The byte load sets N and Z from one byte, unlike the ldd, so the ldd's flags must be
        // dead.
        if (!deadafter(o, ld, flagsof(ld))) return false;
        std::int32_t v;
        std::string operand;
        if (immvalue(op, v)) {
            // With ldd #0x1234, tab gives ldab #0x12 and tba gives ldaa #0x34. A memory operand
            // keeps its address for tab and moves to the low byte's operand for tba.
            operand = num_join("#", tab ? (v >> 8) & 0xff : v & 0xff, "");
        } else if (op[0] == '#') {
            return false;
        } else {
            operand = tab ? op : bumpopnd(op, 0);
            if (operand.empty()) return false;
        }
        LineNode* nl = insert_after(o, ld, tab ? mnem("ldab") : mnem("ldaa"), operand);
        (void)nl;
        ++o.modifications;
        killline(o, ld);
    } else {
        bool byte_a = is(ld, mnem("ldaa"));
        if (byte_a != tab) return false;  // the load must fill the source
        setinsn(o, ld, tab ? mnem("ldab") : mnem("ldaa"));
        ++o.modifications;
    }
    line = destroy(o, self);
    return true;
}

bool rule_X0(Opt& o, LineNode*& line) {
    // Simplifies around xgdy: an adjacent pair cancels, xgdy; pshy becomes pshd, and the first of
    // two exchanges goes when the code between makes it pointless.
    if (!rulestart(o, "X0")) return false;
    LineNode* self = line;
    LineNode* n = nextinsn(o, self, W_STRAIGHT);
    if (n && is(n, mnem("xgdy")) && touchable(n) && nextinsn_text(self) == n) {
        destroy(o, n);
        line = destroy(o, self);
        return true;
    }
    if (n && is(n, mnem("pshy")) && touchable(n) && nextinsn_text(self) == n) {
        // xgdy; pshy pushes D's value, just as pshd does. When late(o) is true and D and Y are
        // dead after the push, the exchange goes.
        if (!late(o)) return false;
        if (isdead(o, n->next, R_D | R_Y)) {
            setinsn(o, n, mnem("pshd"));
            ++o.modifications;
            line = destroy(o, self);
            return true;
        }
    }
    // A second xgdy: between, Y untouched, A and B written before read,
    // straight code.
    LineNode* second = nullptr;
    std::uint16_t set = 0;
    bool clean = true;
    for (LineNode* x = self; (x = nextinsn(o, x, W_STRAIGHT));) {
        if (is(x, mnem("xgdy"))) {
            second = x;
            break;
        }
        if (iscond(x) || ((x->uses | x->effects) & R_Y) || iscall(x)) {
            clean = false;
            break;
        }
        // A read of a half of D that has not been written since self would see the old Y; set
        // gathers the halves written so far.
        if (x->uses & R_D & ~set) {
            clean = false;
            break;
        }
        set |= x->effects & R_D;
    }
    if (second && clean && set == R_D && touchable(second)) {
        // Y after the second is what D was there, in both forms.
        if (deadafter(o, second, R_D)) {
            // With D dead after the second exchange, only its Y matters, and that is the same
            // either way.
            line = destroy(o, self);
            return true;
        }
        LineNode* before = previnsn(o, self, false);
        // ldd m; xgdy; ...; xgdy becomes ...; xgdy; ldd m, which still leaves m in D. This needs m
        // and its address registers unchanged between, and the ldd's flags dead at both places.
        if (before && is(before, mnem("ldd")) && touchable(before) && !(before->uses & R_Y) &&
            nextinsn_text(before) == self && deadafter(o, self, flagsof(before)) &&
            deadafter(o, second, flagsof(before))) {
            bool memory_ok = !before->text.empty();
            clrmarks(o, K_MARKFLOW);
            for (LineNode* x = self; (x = nextinsn(o, x, W_STRAIGHT)) && x != second;)
                if ((before->text[0] != '#' && clobbers(x, before->text, 2)) || (x->effects & addrregs(before)))
                    memory_ok = false;
            if (memory_ok) {
                std::string op = before->text;
                insert_after(o, second, mnem("ldd"), op);
                killline(o, before);
                line = destroy(o, self);
                return true;
            }
        }
    }
    if ((self->uses & R_Y) && deadafter(o, self, R_D)) {
        // With D dead after, the old Y that the exchange moves into D is never read, so Y is
        // dropped from self's uses.
        self->uses = static_cast<std::uint16_t>(self->uses & ~R_Y);
        return true;
    }
    return false;
}

bool rule_P0(Opt& o, LineNode*& line) {
    // Removes a push whose value is pulled back, or dropped by two ins, in straight code before
    // anything changes the pushed register or SP, branches or calls.
    if (!rulestart(o, "P0")) return false;
    LineNode* self = line;
    // Any push other than pshd or pshx is treated as pshy.
    int pull = is(self, mnem("pshd")) ? mnem("puld") : is(self, mnem("pshx")) ? mnem("pulx") : mnem("puly");
    const std::uint16_t reg = static_cast<std::uint16_t>(self->uses & R_DATA);
    for (LineNode* x = self; (x = nextinsn(o, x, W_STRAIGHT));) {
        if (is(x, pull) && touchable(x)) {
            destroy(o, x);
            line = destroy(o, self);
            return true;
        }
        // Two ins take off the two bytes of the push.
        if (is(x, mnem("ins")) && touchable(x)) {
            LineNode* y = nextinsn(o, x, W_STRAIGHT);
            if (y && is(y, mnem("ins")) && touchable(y)) {
                destroy(o, y);
                destroy(o, x);
                line = destroy(o, self);
                return true;
            }
            return false;
        }
        if ((x->effects & reg) || touches_sp(x) || iscond(x) || iscall(x)) break;
    }
    clrmarks(o, K_MARKFLOW);
    LineNode* p = previnsn(o, self, false);
    // pulx; pshx leaves the stack as it was and changes only the register, so the pair goes when
    // that register is dead.
    if (p && is(p, pull) && touchable(p) && nextinsn_text(p) == self && deadafter(o, self, reg)) {
        destroy(o, p);
        line = destroy(o, self);
        return true;
    }
    return false;
}

bool rule_I0(Opt& o, LineNode*& line) {
    // Removes self and the ins lines that follow it up to a label or another instruction, skipping
    // text lines, when SP is dead after them.
    if (!rulestart(o, "I0")) return false;
    LineNode* self = line;
    std::vector<LineNode*> run{self};
    LineNode* after = self->next;
    for (LineNode* x = self->next; x; x = x->next) {
        if (x->is_label()) break;
        if (!x->is_insn()) continue;
        if (is(x, mnem("ins")) && touchable(x)) {
            run.push_back(x);
            after = x->next;
            continue;
        }
        break;
    }
    if (!isdead(o, after, R_SP)) return false;
    for (std::size_t i = 1; i < run.size(); ++i) destroy(o, run[i]);
    line = destroy(o, self);
    return true;
}

bool rule_I1(Opt& o, LineNode*& line) {
    // Self and the next ins, with no label between, become one pulx. Since pulx also writes X, X
    // must be dead after.
    if (!rulestart(o, "I1")) return false;
    LineNode* self = line;
    LineNode* n = adjacent(self);
    if (!n || !is(n, mnem("ins")) || !touchable(n)) return false;
    if (!deadafter(o, n, R_X)) return false;
    destroy(o, n);
    setinsn(o, self, mnem("pulx"));
    return true;
}

bool rule_D0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "D0")) return false;
    LineNode* self = line;
    LineNode* st = previnsn(o, self, false);
    // Needs iny; sty p directly before self, adjacent in the text, with the sty not indexed by Y.
    if (!st || !is(st, mnem("sty")) || !touchable(st) || nextinsn_text(st) != self || (st->uses & R_Y & addrregs(st)))
        return false;
    LineNode* inc = previnsn(o, st, false);
    if (!inc || !is(inc, mnem("iny")) || !touchable(inc) || nextinsn_text(inc) != st) return false;
    // Nothing after reads the restored Y or the Z of the decrement.
    if (isdead(o, self->next, R_Y | F_Z)) {
        line = destroy(o, self);
        return true;
    }
    // Move the increment and the store after the last reader of Y.
    const std::string op = st->text;
    LineNode* u = nullptr;
    // For example, iny; sty p; self; ldaa 0,y; ldab w becomes ldaa 0,y; iny; sty p; ldab w.
    for (LineNode* x = self; (x = adjacent(x));) {
        // Branches, ends, calls, any access to p, and a line that both reads and writes Y end the
        // attempt.
        if ((x->effects & (E_BRANCH | E_END)) || iscall(x)) return false;
        if (mayread(x, op, 2) || clobbers(x, op, 2)) return false;
        if ((x->uses & R_Y) && (x->effects & R_Y)) return false;
        const bool reads_y = x->uses & R_Y;
        // If Y is replaced before a reader is found, nothing is moved.
        if (!reads_y && (x->effects & R_Y)) break;
        // The first line after a reader that reads neither Y nor the flags takes the moved iny and
        // sty before it. Y and the N, Z and V they set must be dead there, and self's flags must
        // be dead after it.
        if (!reads_y && u && !(x->uses & F_ALL)) {
            if (!isdead(o, x, R_Y | F_N | F_Z | F_V)) return false;
            if (!isdead(o, self->next, F_N | F_Z | F_V)) return false;
            insert_before(o, x, mnem("iny"), "");
            insert_before(o, x, mnem("sty"), op);
            killline(o, inc);
            killline(o, st);
            line = destroy(o, self);
            return true;
        }
        // The store cannot move past a change of its address register.
        if (x->effects & addrregs(st)) return false;
        if (reads_y) u = x;
    }
    return false;
}

}  // namespace ccopt
