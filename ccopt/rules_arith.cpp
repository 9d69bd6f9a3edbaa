// Arithmetic, logic, compare and bit rules: immediate operations that do
// nothing or merge, compares and tests whose flags are already set, memory
// operations done in the register about to be stored, shift sequences, and
// byte tests made with brclr and brset.
#include <cstring>

#include "ccopt/rules.h"
#include "ccparse/toolkit/toolkit.h"

namespace ccopt {

namespace {

// True when the line's mnemonic row has one of the given names, compared as C strings; the first
// match ends the search.
bool named(const LineNode* l, std::initializer_list<const char*> names) {
    const char* n = row_of(l).name;
    for (const char* s : names)
        if (std::strcmp(n, s) == 0) return true;
    return false;
}

// The instruction that makes a byte-register row from a stem: "inc" and
// A give "inca".
int regrow(const char* stem, std::uint16_t reg) {
    // Any register other than A and B takes the suffix "d". findmnem's result is passed on as it
    // is, and rule_M0 refuses a negative row.
    return findmnem(std::string(stem) + (reg == R_A ? "a" : reg == R_B ? "b" : "d"));
}

// The flags live after a line, one by one.
std::uint16_t liveflags(Opt& o, LineNode* l) {
    // Each flag is asked of isdead on its own. When only C is dead after the line, the result is
    // N, Z and V.
    std::uint16_t live = 0;
    for (std::uint16_t f : {F_C, F_N, F_Z, F_V})
        if (!isdead(o, l->next, f)) live |= f;
    return live;
}

// The flags that `p` leaves as a compare of R with 0 would set them
// (N and Z of R, V and C clear).
std::uint16_t provides(const LineNode* p, std::uint16_t r) {
    // Rules T2a and C2 use this to drop a test when the line before already left flags the test
    // would repeat.
    int row = p->row();
    bool zero = p->text == "#0";
    // A test, or a compare with #0 of the same register, sets all four flags exactly as the
    // compare would. For D, only cpd #0 counts.
    if ((r == R_A && (row == mnem("tsta") || (row == mnem("cmpa") && zero))) ||
        (r == R_B && (row == mnem("tstb") || (row == mnem("cmpb") && zero))) || (r == R_D && row == mnem("cpd") && zero))
        return F_ALL;
    // A call leaves the flags of whatever it did last; these others set
    // them apart from their result.
    if (iscall(p) || named(p, {"tap", "tpa", "mul", "idiv", "fdiv", "daa", "rti"})) return 0;
    // The value the flags come from: the register a store stores, or the registers the row sets.
    std::uint16_t res = isstore(p) ? storereg(p) : static_cast<std::uint16_t>(row_of(p).effects & R_ALL);
    // A line with no register result, or a read-modify-write of memory, is given no flags.
    if (!res || (row_of(p).effects & E_RMW)) return 0;
    std::uint16_t m = 0;
    // N is the top bit of the value. For B only a result in B gives it. For A or D a result that
    // includes A gives it, since A's top bit is also the sign of D.
    if ((r == R_B && res == R_B) || (r != R_B && (res & R_A) && !(res == R_B))) m |= F_N;
    // Z only for a result in exactly the compared register: a 16-bit ldd's Z is not a test of A
    // alone.
    if (res == r) m |= F_Z;
    // These rows clear V, as a compare with 0 does.
    if (named(p, {"ldaa", "ldab", "ldd", "staa", "stab", "std", "anda", "andb", "oraa", "orab", "eora", "eorb", "tab",
                  "tba", "clra", "clrb", "coma", "comb", "sex"}))
        m |= F_V;
    // A clear also clears C, so its flags are all four of a compare with 0.
    if (named(p, {"clra", "clrb"})) m |= F_C;
    // Masking by the line's own effects drops a flag that the line leaves alone. For example, ldab
    // gives N, Z and V but not C, so a tstb whose C is live stays.
    return static_cast<std::uint16_t>(m & p->effects);
}

// Masks of bit instructions: "n" or "~n" (the complement), 8 bits.
bool maskvalue(std::string_view text, std::int32_t& value) {
    // "~4" is the complement of 4, and after the byte mask it gives 251.
    bool complement = !text.empty() && text[0] == '~';
    std::string t(text.substr(complement ? 1 : 0));
    if (t.empty()) return false;
    const char* end = vy::getnum(t.c_str(), &value, 1);
    // Text after the number makes the mask unknown, and the caller refuses the rule.
    if (*end) return false;
    if (complement) value = ~value;
    value &= 0xff;
    return true;
}

// Exactly one bit of a byte: 4 qualifies, but 6 and 0 do not.
bool onebit(std::int32_t m) { return m > 0 && m < 256 && (m & (m - 1)) == 0; }

// An operand that brclr and brset can address.
bool bitaddressable(const Opt& o, std::string_view op) {
    // Only a memory operand can take a bit instruction. An immediate or empty operand fails here.
    MemRef m = memref(op);
    if (!m.memory) return false;
    if (m.index) {
        if (!m.known) return true;  // frame offsets: the load addressed it the same way
        // An indexed operand with a known numeric offset needs an 8-bit offset, 0 to 255. A
        // symbolic offset is accepted.
        return m.symbol.empty() ? m.offset >= 0 && m.offset <= 255 : true;
    }
    // A plain number must be a direct-page address, 0 to 255.
    if (m.known && m.symbol.empty()) return m.offset >= 0 && m.offset <= 255;
    // Any other operand must name a direct-page symbol of the pre-scan.
    return isdirect(o, op);
}

// On every backward path from `from`, the word at `op` was loaded into the
// register `reg` or stored from it, and neither the register, the
// operand's address registers nor the word changed since.
bool word_in(Opt& o, LineNode* from, const std::string& op, std::uint16_t reg, std::uint16_t addr) {
    // Resets the pending set of the backward walk. previnsn then follows each label to its
    // referrers and leaves the other paths pending.
    poplabel(o, 1);
    o.single_mark = true;
    for (LineNode* x = from;;) {
        x = previnsn(o, x, true);
        if (!x) return false;
        if ((isload(x) && loadreg(x) == reg && x->text == op) || (isstore(x) && storereg(x) == reg && x->text == op)) {
            // This path is settled, so the walk takes up the next pending one. When none is left,
            // every path ended at the load or store.
            x = poplabel(o, 0);
            if (!x) return true;
            continue;
        }
        // A write to the register or to an address register, or a possible write to either byte of
        // the word, fails the whole search.
        if ((x->effects & (reg | addr)) || clobbers(x, op, 2)) return false;
    }
}

// Dead on both successors of a conditional branch.
bool deadbranch(Opt& o, LineNode* b, std::uint16_t mask) {
    // A branch without a target label is refused.
    return b->link && isdead(o, b->next, mask) && isdead(o, b->link, mask);
}

}  // namespace

bool rule_A0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "A0")) return false;
    LineNode* self = line;
    const std::uint16_t reg = namereg(self);
    std::int32_t v;
    bool imm = immvalue(self->text, v);
    // An and with 0 leaves the register 0, as a clear does. A clear also clears C where the and
    // leaves it, so C must be dead.
    if (imm && (v & 0xff) == 0) {
        if (!deadafter(o, self, F_C)) return false;
        rewrite(o, self, regrow("clr", reg), "");
        return true;
    }
    // The first later reader of R or of a flag.
    LineNode* first = nullptr;
    // W_LABELS returns labels too, and the search stops at the first one: past it, other paths may
    // reach the reader.
    for (LineNode* x = self; (x = nextinsn(o, x, W_LABELS));) {
        if (x->is_label()) break;
        if (x->uses & (reg | F_ALL)) {
            first = x;
            break;
        }
        // A write to the register before any reader ends the search with no reader.
        if (x->effects & reg) break;
    }
    // An and with $ff keeps the register. Only its flags matter: with them dead the line goes, and
    // otherwise a test gives them, except C.
    if (imm && (v & 0xff) == 0xff) {
        if (deadafter(o, self, flagsof(self))) {
            line = destroy(o, self);
            return true;
        }
        if (!deadafter(o, self, F_C)) return false;
        rewrite(o, self, regrow("tst", reg), "");
        return true;
    }
    std::int32_t w;
    // Two adjacent ands with immediates merge: andb #$f0 and then andb #$3c give andb #48, that is
    // $30.
    if (imm && first && first->row() == self->row() && touchable(first) && immvalue(first->text, w) &&
        adjacent(self) == first) {
        rewrite(o, first, self->row(), num_join("#", v & w & 0xff, ""));
        // The merge counts as one destruction, so the modification that rewrite counted is taken
        // back.
        --o.modifications;
        line = destroy(o, self);
        return true;
    }
    // Neither the result nor the flags are needed after the line, so it goes.
    if (deadafter(o, self, static_cast<std::uint16_t>(reg | flagsof(self)))) {
        line = destroy(o, self);
        return true;
    }
    // Only the flags are used: bit ands with the same operand and sets the flags without writing
    // the register.
    if (deadafter(o, self, reg)) {
        rewrite(o, self, regrow("bit", reg), std::string(self->text));
        return true;
    }
    return false;
}

bool rule_A1(Opt& o, LineNode*& line) {
    if (!rulestart(o, "A1")) return false;
    LineNode* self = line;
    std::int32_t v;
    if (!immvalue(self->text, v) || v != 0) return false;
    // The walk stops at labels. The nearest earlier writer of A must be a clra, so that A is 0
    // when the line runs.
    for (LineNode* x = self; (x = previnsn(o, x, false));) {
        if (is(x, mnem("clra"))) {
            rewrite(o, self, findmnem("rola"), "");
            return true;
        }
        if (x->effects & R_A) return false;
    }
    return false;
}

bool rule_A2(Opt& o, LineNode*& line) {
    if (!rulestart(o, "A2")) return false;
    LineNode* self = line;
    std::int32_t m;
    if (!immvalue(self->text, m)) return false;
    m &= 0xff;
    LineNode* cmp = nullptr;
    LineNode* br = adjacent(self);
    // An optional compare with the same mask turns "all masked bits clear" into "all masked bits
    // set".
    if (br && is(br, mnem("cmpb"))) {
        std::int32_t c;
        if (!immvalue(br->text, c) || (c & 0xff) != m || !touchable(br)) return false;
        cmp = br;
        br = adjacent(br);
    }
    if (!br || !touchable(br) || !br->link) return false;
    int jb = br->row();
    bool beq = jb == mnem("beq") || jb == mnem("jbeq"), bne = jb == mnem("bne") || jb == mnem("jbne");
    if (!beq && !bne) return false;
    // Without a compare, bne is taken when any masked bit is set. That is one bit's test only when
    // the mask has a single bit.
    if (bne && !onebit(m)) return false;
    LineNode* ld = adjacent_before(self);
    bool is_and = is(self, mnem("andb"));
    // A load of a bit-addressable byte just before: the load, the mask, the compare and the branch
    // become one brset or brclr "operand,#mask,label".
    if (ld && is(ld, mnem("ldab")) && touchable(ld) && bitaddressable(o, ld->text)) {
        // brset and brclr leave B unloaded and set no flags of the test, so B and all flags must
        // be dead at both successors.
        if (!deadbranch(o, br, R_B | F_ALL)) return false;
        // beq with a compare branches when all bits are set, so brset. beq without a compare
        // branches when they are clear, so brclr. The one-bit bne cases are the reverse of these.
        bool set = beq == (cmp != nullptr);
        std::string operand = ld->text + ",#" + std::to_string(m) + "," + br->text;
        rewrite(o, ld, set ? mnem("brset") : mnem("brclr"), operand);
        if (cmp) destroy(o, cmp);
        destroy(o, br);
        line = destroy(o, self);
        return true;
    }
    // Otherwise only andb with a one-bit mask and its compare is shortened. (B & 4) == 4 is the
    // same as (B & 4) != 0, so the compare goes and the branch sense flips.
    if (!is_and || !cmp || !onebit(m)) return false;
    // The compare set the flags the branch's targets see, so they must not read them.
    if (!deadbranch(o, br, F_ALL)) return false;
    destroy(o, cmp);
    setinsn(o, br, beq ? mnem("jbne") : mnem("jbeq"));
    return true;
}

bool rule_A5(Opt& o, LineNode*& line) {
    if (!rulestart(o, "A5")) return false;
    LineNode* self = line;
    std::int32_t a, b;
    if (!immvalue(self->text, a)) return false;
    // W_STRAIGHT returns null at a label, so both lines run on every path that reaches the second.
    LineNode* n = nextinsn(o, self, W_STRAIGHT);
    if (!n || n->row() != self->row() || !touchable(n) || !immvalue(n->text, b)) return false;
    // The single sum's carry and overflow are not those of the pair, so C and V must be dead.
    if (!deadafter(o, n, F_C | F_V)) return false;
    // The sum is made unsigned, so a wrap is defined. addb #200 and then addb #100 give 300 & $ff
    // = 44.
    std::int32_t sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    sum &= namereg(self) == R_D ? 0xffff : 0xff;
    rewrite(o, self, self->row(), num_join("#", sum, ""));
    --o.modifications;
    destroy(o, n);
    return true;
}

bool rule_B0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "B0")) return false;
    LineNode* self = line;
    const bool set = is(self, mnem("bset"));
    std::string_view addr = bitaddr(self->text);
    std::int32_t m;
    if (!maskvalue(bitmask(self->text), m)) return false;
    // An empty mask changes no bit: only the flags stay, and they must be dead.
    if (m == 0) {
        if (!deadafter(o, self, flagsof(self))) return false;
        line = destroy(o, self);
        return true;
    }
    // Clearing all eight bits is a clr. clr also clears C, so C must be dead.
    if (!set && m == 0xff) {
        if (!deadafter(o, self, F_C)) return false;
        std::string target(addr);
        LineNode* ld = adjacent_before(self);
        MemRef mr = memref(addr);
        // "ldx #_buf" followed by a bclr of "3,x" becomes "clr _buf+3" once X is dead. The load
        // then goes.
        if (ld && mr.known && mr.symbol.empty() && mr.index && touchable(ld) &&
            is(ld, mr.index == 'x' ? mnem("ldx") : mnem("ldy")) && ld->text.size() > 1 && ld->text[0] == '#') {
            MemRef sym = memref(std::string_view(ld->text).substr(1));
            std::uint16_t ireg = mr.index == 'x' ? R_X : R_Y;
            if (sym.known && !sym.index && !sym.symbol.empty() && deadafter(o, self, ireg)) {
                std::int32_t off = sym.offset + mr.offset;
                // Offset 0 gives the bare symbol. A negative offset brings its own sign from
                // num_join.
                target = off ? num_join(sym.symbol + (off > 0 ? "+" : ""), off, "") : sym.symbol;
                destroy(o, ld);
            }
        }
        rewrite(o, self, mnem("clr"), target);
        return true;
    }
    // The next line must be another bset or bclr of the same address, with no label between.
    LineNode* n = adjacent(self);
    if (!n || !touchable(n) || !(is(n, mnem("bset")) || is(n, mnem("bclr"))) || bitaddr(n->text) != addr) return false;
    std::int32_t nm;
    if (!maskvalue(bitmask(n->text), nm)) return false;
    // Two of the same kind merge their masks: bset _x,#1 and then bset _x,#4 give bset _x,#5.
    if (n->row() == self->row()) {
        rewrite(o, n, n->row(), std::string(addr) + ",#" + std::to_string(m | nm));
        --o.modifications;
        line = destroy(o, self);
        return true;
    }
    // The other kind, covering every bit of this line's mask, overwrites them all, so this line
    // goes.
    if ((nm & m) == m) {
        line = destroy(o, self);
        return true;
    }
    // A bset followed by a bclr of other bits: the two commute, so the bclr moves before the bset
    // and the rule goes on at it.
    if (set && (nm & m) == 0) {
        lmove(o, n, self->prev);
        line = n;
        return true;
    }
    return false;
}

bool rule_B3(Opt& o, LineNode*& line) {
    if (!rulestart(o, "B3") || !is(line, mnem("andb"))) return false;
    LineNode* self = line;
    std::int32_t k;
    if (!immvalue(self->text, k)) return false;
    // The leading run: lsrb lines, with clra lines among them, or rolb
    // lines. n rolb rotate B with C through nine bits: they shift right by
    // 9 - n where the mask keeps only the bits that came round from the
    // top. A clra among them would change the C that they rotate in.
    std::vector<LineNode*> lead, trail;
    bool rol = false;
    // Text lines are skipped. A clra stays in place, and only the shift lines are collected.
    for (LineNode* l = self->prev; l; l = l->prev) {
        if (l->is_label()) break;
        if (!l->is_insn()) continue;
        if (is(l, mnem("lsrb")) && touchable(l) && !rol) {
            lead.push_back(l);
        } else if (is(l, mnem("rolb")) && touchable(l) && (rol || lead.empty())) {
            rol = true;
            lead.push_back(l);
        } else if (!is(l, mnem("clra")) || rol) {
            break;
        }
    }
    // The trailing run is lslb lines only: m rorb would rotate C into the
    // result, and nothing here says what C is.
    for (LineNode* l = self->next; l; l = l->next) {
        if (l->is_label()) break;
        if (!l->is_insn()) continue;
        if (is(l, mnem("lslb")) && touchable(l)) trail.push_back(l);
        else break;
    }
    // run is the count of leading lines and m the count of trailing lslb lines. Both runs are
    // needed.
    const int run = static_cast<int>(lead.size()), m = static_cast<int>(trail.size());
    if (!run || !m) return false;
    // The mask must keep only the bits that came round from the top, all below bit run-1.
    if (rol && (run < 2 || (k & 0xff) >= (1 << (run - 1)))) return false;
    const int n = rol ? 9 - run : run;  // right shifts
    // Every leading and trailing line goes and |m-n| shifts come in. For lsrb, lsrb, andb #$0f,
    // lslb, lslb, lslb: n=2, m=3, one lslb is left, and four lines are saved.
    const int saved = run + m - (m > n ? m - n : n - m);
    if (saved <= 0) return false;
    LineNode* last = trail.back();
    // The new shifts leave other C and V than the old last lslb did.
    if (!deadafter(o, last, F_C | F_V)) return false;
    for (LineNode* l : lead) killline(o, l);
    for (LineNode* l : trail) killline(o, l);
    // killline counts nothing, so the saving is counted here.
    o.destructions += saved;
    LineNode* at = self->prev;
    int shift = m > n ? mnem("lslb") : mnem("lsrb");
    for (int i = 0; i < (m > n ? m - n : n - m); ++i) at = insert_after(o, at, shift, "");
    // The mask moves with the final left shift: #$0f after three lslb gives lslb and then andb
    // #$78.
    rewrite(o, self, mnem("andb"), num_join("#", (k << m) & 0xff, ""));
    --o.modifications;
    return true;
}

bool rule_C1(Opt& o, LineNode*& line) {
    if (!rulestart(o, "C1")) return false;
    LineNode* self = line;
    const std::string op = self->text;
    // The line's result depends on the registers and flags it reads and writes, so a change to any
    // of them on the way back fails the rule.
    const std::uint16_t watch = static_cast<std::uint16_t>((self->uses | self->effects) & R_STATE);
    poplabel(o, 1);
    o.single_mark = true;
    LineNode* x = self;
    for (;;) {
        x = previnsn(o, x, true);
        if (!x) return false;
        // A path ends at the same row with the same operand and addressing, which did this line's
        // work already.
        if (x->row() == self->row() && x->text == op && x->uses == self->uses) {
            x = poplabel(o, 0);
            if (!x) break;
            continue;
        }
        if (x->effects & watch) return false;
        // An immediate or empty operand has no memory that can change.
        if (!op.empty() && op[0] != '#' && clobbers(x, op, opsize(self))) return false;
    }
    line = destroy(o, self);
    return true;
}

bool rule_C2(Opt& o, LineNode*& line) {
    if (!rulestart(o, "C2")) return false;
    LineNode* self = line;
    const bool zero = self->text == "#0";
    // Late phase: cpd against #0, or with D dead after it, becomes subd. subd sets the same flags,
    // but writes D.
    if (o.phase < 0) {
        if (is(self, mnem("cpd")) && (zero || deadafter(o, self, R_D))) {
            rewrite(o, self, mnem("subd"), std::string(self->text));
            return true;
        }
        return false;
    }
    if (!zero) return false;
    // The register compared with 0. Only A, B and D take part.
    const std::uint16_t r = static_cast<std::uint16_t>(self->uses & R_ALL);
    if (r != R_A && r != R_B && r != R_D) return false;
    const std::uint16_t live = liveflags(o, self);
    poplabel(o, 1);
    o.single_mark = true;
    LineNode* x = self;
    for (;;) {
        x = previnsn(o, x, true);
        // The rule fails for now, and late asks for the late phase, where the cpd form may apply.
        if (!x) {
            late(o);
            return false;
        }
        // The nearest flag-setter on each path must leave every live flag as the compare would.
        if (x->effects & F_ALL) {
            if ((provides(x, r) & live) != live) {
                late(o);
                return false;
            }
            x = poplabel(o, 0);
            if (!x) break;
            continue;
        }
        // A write to the register that sets no flags leaves earlier flags describing an old value.
        if (x->effects & r) {
            late(o);
            return false;
        }
    }
    line = destroy(o, self);
    return true;
}

bool rule_C4(Opt& o, LineNode*& line) {
    if (!rulestart(o, "C4")) return false;
    LineNode* self = line;
    const std::uint16_t reg = namereg(self);
    const std::string op = self->text;
    // Only a memory operand. With an immediate nothing of this rule applies.
    if (op.empty() || op[0] == '#') return false;
    int load = reg == R_A ? mnem("ldaa") : reg == R_B ? mnem("ldab") : mnem("ldd");
    int store = reg == R_A ? mnem("staa") : reg == R_B ? mnem("stab") : mnem("std");
    bool add = named(self, {"adda", "addb", "addd"});
    if (add) {
        for (LineNode* x = self; (x = previnsn(o, x, false));) {
            // Adding the word the register was loaded from doubles it: "ldaa _x" and then "adda
            // _x" become ldaa and lsla. The load must use the same address registers.
            if (is(x, load) && x->text == op && x->uses == (self->uses & ~row_of(self).uses)) {
                rewrite(o, self, reg == R_A ? mnem("lsla") : reg == R_B ? mnem("lslb") : mnem("lsld"), "");
                return true;
            }
            // The register, the operand's address registers or the operand changed, so the
            // register no longer holds the word.
            if ((x->effects & (self->uses | reg)) || clobbers(x, op, opsize(self))) break;
        }
    }
    LineNode* ld = adjacent_before(self);
    if (!ld || !is(ld, load) || !touchable(ld) || ld->text.empty()) return false;
    LineNode* st = adjacent_before(ld);
    // "staa _t; ldaa _u; adda _t": _t holds the old A, so the line takes the load's operand and
    // the load goes, giving "staa _t; adda _u".
    if (!st || !is(st, store) || st->text != op) return false;
    rewrite(o, self, self->row(), std::string(ld->text));
    --o.modifications;
    destroy(o, ld);
    return true;
}

bool rule_C5(Opt& o, LineNode*& line) {
    if (!rulestart(o, "C5") || !(is(line, mnem("cmpa")) || is(line, mnem("cmpb"))) || !late(o)) return false;
    LineNode* self = line;
    std::int32_t v;
    if (!immvalue(self->text, v)) return false;
    v &= 0xff;
    // cmpa #1 computes A-1, as deca does, and cmpa #255 computes A+1 modulo 256, as inca does. The
    // register itself then changes, so it must be dead along with C.
    if (v != 1 && v != 255) return false;
    const std::uint16_t reg = namereg(self);
    if (!deadafter(o, self, static_cast<std::uint16_t>(reg | F_C))) return false;
    rewrite(o, self, regrow(v == 1 ? "dec" : "inc", reg), "");
    return true;
}

// "#0" of or and eor: nothing changes but the flags.
static bool zero_op(Opt& o, LineNode*& line) {
    LineNode* self = line;
    // With every flag the line sets dead, it does nothing and goes. Otherwise a test sets N, Z and
    // V alike but clears C.
    if (deadafter(o, self, flagsof(self))) {
        line = destroy(o, self);
        return true;
    }
    if (!deadafter(o, self, F_C)) return false;
    rewrite(o, self, regrow("tst", namereg(self)), "");
    return true;
}

bool rule_E0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "E0")) return false;
    LineNode* self = line;
    std::int32_t v;
    if (!immvalue(self->text, v)) return false;
    // An eor with $ff complements the register, as com does. com also sets C, so C must be dead.
    if ((v & 0xff) == 0xff) {
        if (!deadafter(o, self, F_C)) return false;
        rewrite(o, self, regrow("com", namereg(self)), "");
        return true;
    }
    if ((v & 0xff) == 0) return zero_op(o, line);
    return false;
}

bool rule_O0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "O0")) return false;
    LineNode* self = line;
    std::int32_t v, w;
    if (!immvalue(self->text, v)) return false;
    if ((v & 0xff) == 0) return zero_op(o, line);
    // Two adjacent ors merge into the second, with the masks or'ed. The first goes.
    LineNode* n = adjacent(self);
    if (!n || n->row() != self->row() || !touchable(n) || !immvalue(n->text, w)) return false;
    rewrite(o, n, n->row(), num_join("#", (v | w) & 0xff, ""));
    --o.modifications;
    line = destroy(o, self);
    return true;
}

bool rule_N0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "N0")) return false;
    LineNode* self = line;
    LineNode* ld = adjacent_before(self);
    LineNode* nb = adjacent(self);
    LineNode* sb = nb ? adjacent(nb) : nullptr;
    std::int32_t v;
    // ldd, this line, negb and sbca #0 in a row, all touchable. They become clra, clrb and subd of
    // the load's operand: 0 minus the word.
    if (!ld || !is(ld, mnem("ldd")) || !touchable(ld) || !nb || !is(nb, mnem("negb")) || !touchable(nb) || !sb ||
        !is(sb, mnem("sbca")) || !touchable(sb) || !immvalue(sb->text, v) || v != 0)
        return false;
    // subd's flags are not those of the old sequence, so all must be dead after it.
    if (!deadafter(o, sb, F_ALL)) return false;
    std::string op = ld->text;
    setinsn(o, ld, mnem("clra"), "");
    setinsn(o, self, mnem("clrb"), "");
    setinsn(o, nb, mnem("subd"), op);
    killline(o, sb);
    return true;
}

bool rule_M0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "M0")) return false;
    LineNode* self = line;
    const bool bit = is(self, mnem("bset")) || is(self, mnem("bclr"));
    std::string addr(bit ? bitaddr(self->text) : std::string_view(self->text));
    LineNode* p = previnsn(o, self, false);
    // The instruction before must be the adjacent one: no label, so no other path, between.
    if (!p || !touchable(p) || adjacent_before(self) != p) return false;
    // A second clear of the same operand makes the first one useless.
    if (is(self, mnem("clr")) && is(p, mnem("clr")) && p->text == self->text) {
        destroy(o, p);
        return true;
    }
    // A byte store to the same address just before: the operation is done in the register, which
    // is then stored. "stab _f; bclr _f,#$04" becomes "andb #251; stab _f".
    if (!(is(p, mnem("staa")) || is(p, mnem("stab"))) || p->text != addr) return false;
    const std::uint16_t reg = storereg(p);
    // The register now ends holding the result instead of the stored value, so it must be dead.
    if (!deadafter(o, self, reg)) return false;
    // These set V from the value, where the store clears it.
    if (named(self, {"inc", "dec", "asl", "asr", "lsl", "lsr", "rol", "ror", "neg"}) && !deadafter(o, self, F_V))
        return false;
    int row;
    std::string operand;
    if (bit) {
        std::int32_t m;
        if (!maskvalue(bitmask(self->text), m)) return false;
        row = regrow(is(self, mnem("bset")) ? "ora" : "and", reg);
        operand = num_join("#", is(self, mnem("bset")) ? m : (~m & 0xff), "");
    } else {
        // A memory row's name plus the register's suffix: inc with A gives inca.
        row = regrow(row_of(self).name, reg);
    }
    if (row < 0) return false;
    rewrite(o, p, row, operand);
    setinsn(o, self, reg == R_A ? mnem("staa") : mnem("stab"), addr);
    return true;
}

bool rule_S0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "S0")) return false;
    LineNode* self = line;
    // The line goes outright when A, N, Z and V are all dead after it.
    if (isdead(o, self->next, static_cast<std::uint16_t>(R_A | F_N | F_Z | F_V))) {
        line = destroy(o, self);
        return true;
    }
    bool flags_between = false;
    // The walk goes back only through lines with no label between. It looks for the clrb that last
    // wrote B.
    for (LineNode* x = self; (x = adjacent_before(x));) {
        // A is clear from the clrb on, also where a branch between goes.
        if (iscond(x) && !isdead(o, x->link, R_A)) return false;
        if (x->effects & R_B) {
            if (!is(x, mnem("clrb")) || !touchable(x)) return false;
            // Lines between reset the flags. The moved clra's flags would be overwritten, so this
            // line's flags must be dead.
            if (flags_between && !deadafter(o, self, F_N | F_Z | F_V)) return false;
            insert_after(o, x, mnem("clra"), "");
            ++o.modifications;
            line = killline(o, self);
            return true;
        }
        // Any line between that reads or writes A stops the move.
        if ((x->uses | x->effects) & R_A) return false;
        if (x->effects & F_ALL) flags_between = true;
    }
    return false;
}

bool rule_S1(Opt& o, LineNode*& line) {
    if (!rulestart(o, "S1")) return false;
    LineNode* self = line;
    LineNode* n = adjacent(self);
    if (!n || !is(n, mnem("rorb")) || !touchable(n)) return false;
    const bool arith = is(self, mnem("asra"));
    // The nearest earlier writer of A decides. After clra, A stays 0 and shifts 0 into C, so rorb
    // acts as lsrb.
    for (LineNode* x = self; (x = previnsn(o, x, false));) {
        if (!(x->effects & R_A)) continue;
        if (is(x, mnem("clra"))) {
            setinsn(o, n, mnem("lsrb"));
        } else if (arith && is(x, mnem("sex"))) {
            setinsn(o, n, findmnem("asrb"));
        } else {
            return false;
        }
        ++o.modifications;
        line = destroy(o, self);
        return true;
    }
    return false;
}

bool rule_S3(Opt& o, LineNode*& line) {
    if (!rulestart(o, "S3")) return false;
    LineNode* self = line;
    const std::uint16_t reg = namereg(self);
    LineNode* n = nullptr;
    // A branch ends the search too: brset and brclr read no flag, but the
    // shifted value goes with them.
    for (LineNode* x = self; (x = nextinsn(o, x, W_STRAIGHT));) {
        // The first later line that touches A, B, SP or a flag, or is a conditional branch, is the
        // only candidate.
        if (((x->uses | x->effects) & (R_A | R_B | R_SP | F_ALL)) || iscond(x)) {
            n = x;
            break;
        }
    }
    if (!n || !touchable(n)) return false;
    bool left = reg == R_A ? (is(n, mnem("asla")) || is(n, mnem("lsla"))) : is(n, mnem("lslb"));
    // A right shift then a left shift of the same register only clears bit 0: and #254.
    if (left) {
        if (!deadafter(o, n, F_C | F_V)) return false;
        rewrite(o, self, regrow("and", reg), "#254");
        destroy(o, n);
        return true;
    }
    std::int32_t k;
    if (n->row() == regrow("and", reg) && immvalue(n->text, k)) {
        if (!late(o)) return false;
        k &= 0xff;
        // For asra, the shifted result's top bit copies bit 7. The doubled mask puts k's bit 6
        // there, so bits 7 and 6 of k must agree.
        if (is(self, mnem("asra")) && ((k >> 7) & 1) != ((k >> 6) & 1)) return false;
        if (!deadafter(o, n, F_C | F_V)) return false;
        // The and moves before the shift with its mask doubled: "lsrb; andb #$0f" becomes "andb
        // #$1e; lsrb".
        std::int32_t doubled = (k << 1) & 0xff;
        LineNode* moved = insert_before(o, self, n->row(), num_join("#", doubled, ""));
        (void)moved;
        killline(o, n);
        ++o.modifications;
        return true;
    }
    return false;
}

bool rule_T0(Opt& o, LineNode*& line) {
    if (!rulestart(o, "T0") || !late(o)) return false;
    LineNode* self = line;
    if (!is(self, mnem("tst"))) return false;
    // Every replacement load leaves C where tst clears it.
    if (!deadafter(o, self, F_C)) return false;
    // A later ldd of the same operand: the test loads D at once and that
    // load goes. The word's Z is not the byte's, so Z must be dead.
    if (deadafter(o, self, F_Z)) {
        const std::string& op = self->text;
        const std::uint16_t addr = addrregs(self);
        bool flags_between = false;
        for (LineNode* x = self; (x = nextinsn(o, x, W_STRAIGHT));) {
            // Same operand, same addressing, no label between. The tst becomes that ldd: N from
            // the word's top byte equals the byte's N, and V is cleared by both.
            if (is(x, mnem("ldd")) && x->text == op && x->uses == self->uses && touchable(x)) {
                // The later ldd set flags that lines between had changed. With it gone, those
                // flags must not be read.
                if (flags_between && !deadafter(o, x, flagsof(x))) break;
                rewrite(o, self, mnem("ldd"), op);
                destroy(o, x);
                return true;
            }
            // D read or written, an address register changed, a call, or a possible write to the
            // word: the load cannot move up.
            if (((x->uses | x->effects) & R_D) || (x->effects & addr) || iscall(x) || clobbers(x, op, 2)) break;
            // D now holds the word where the branch goes.
            if (iscond(x) && !isdead(o, x->link, R_D)) break;
            if (x->effects & F_ALL) flags_between = true;
        }
        // The forward walk's visit marks are cleared before the rule goes on.
        clrmarks(o, K_MARKFLOW);
    }
    int row;
    // A byte load sets N and Z as tst does, and it may use whichever of A or B is dead.
    if (deadafter(o, self, R_A)) row = mnem("ldaa");
    else if (deadafter(o, self, R_B)) row = mnem("ldab");
    else return false;
    rewrite(o, self, row, std::string(self->text));
    return true;
}

bool rule_T2a(Opt& o, LineNode*& line) {
    if (!rulestart(o, "T2")) return false;
    LineNode* self = line;
    if (!is(self, mnem("tsta")) && !is(self, mnem("tstb"))) return false;
    const std::uint16_t r = is(self, mnem("tsta")) ? R_A : R_B;
    const std::uint16_t live = liveflags(o, self);
    // The walk stops at labels. The nearest line that writes the register or any flag must provide
    // every live flag.
    for (LineNode* x = self; (x = previnsn(o, x, false));) {
        // A line that sets SP without reading it ends the search without a change.
        if ((x->effects & R_SP) && !(x->uses & R_SP)) return false;
        if (x->effects & (r | F_ALL)) {
            if ((provides(x, r) & live) != live) return false;
            line = destroy(o, self);
            return true;
        }
    }
    return false;
}

bool rule_T2b(Opt& o, LineNode*& line) {
    if (!rulestart(o, "T2")) return false;
    LineNode* self = line;
    if (!is(self, mnem("tst"))) return false;
    const std::string op = self->text;
    if (op.empty() || !memref(op).memory) return false;
    const std::uint16_t addr = addrregs(self);
    const std::uint16_t live = liveflags(o, self);
    // Each path ends where the value is in A or B, or where a
    // read-modify-write of the operand left its flags; all paths agree.
    enum { NONE, IN_A, IN_B, RMW };
    int agreed = NONE;
    poplabel(o, 1);
    o.single_mark = true;
    LineNode* x = self;
    std::uint16_t changed = 0;
    bool flags_set = false;
    for (;;) {
        x = previnsn(o, x, true);
        if (!x) return false;
        int found = NONE;
        // A load or store of the operand through A or B holds the byte. ldd and std count as A, as
        // the byte at the operand is D's high byte.
        if (x->text == op && (isload(x) || isstore(x))) {
            std::uint16_t reg = isload(x) ? loadreg(x) : storereg(x);
            found = (reg & R_A) ? IN_A : reg == R_B ? IN_B : NONE;
            if (found == NONE || (changed & (found == IN_A ? R_A : R_B))) return false;
        } else if (x->text == op && isrmw(x) && !is(x, mnem("bset")) && !is(x, mnem("bclr"))) {
            // It leaves N and Z of the value; V and C its own way.
            std::uint16_t own = named(x, {"clr"}) ? F_ALL : named(x, {"com"}) ? (F_N | F_Z | F_V) : (F_N | F_Z);
            if (flags_set || (own & live) != live) return false;
            found = RMW;
        }
        if (found != NONE) {
            // Every path must end the same way, since one replacement serves all paths.
            if (agreed != NONE && agreed != found) return false;
            agreed = found;
            x = poplabel(o, 0);
            if (!x) break;
            // A new path starts clean: no register change and no flag-setter seen on it yet.
            changed = 0;
            flags_set = false;
            continue;
        }
        if (x->effects & addr) return false;
        if (clobbers(x, op, 1)) return false;
        // A register written on the way back no longer holds the byte when its path ends there.
        changed |= x->effects & (R_A | R_B);
        if (x->effects & F_ALL) flags_set = true;
    }
    if (agreed == RMW) {
        line = destroy(o, self);
        return true;
    }
    rewrite(o, self, agreed == IN_A ? mnem("tsta") : mnem("tstb"), "");
    return true;
}

bool rule_I2(Opt& o, LineNode*& line) {
    if (!rulestart(o, "I2")) return false;
    LineNode* self = line;
    LineNode* br = adjacent(self);
    if (!br || !touchable(br) || !(is(br, mnem("bne")) || is(br, mnem("jbne"))) || !br->link) return false;
    LineNode* hi = adjacent(br);
    if (!hi || !is(hi, mnem("inc")) || !touchable(hi)) return false;
    // The low byte's operand is the high byte's operand bumped by one: "inc _n+1; bne L; inc _n;
    // L:".
    if (bumpopnd(hi->text, 0) != self->text || self->text.empty()) return false;
    // The branch skips just the high byte's increment.
    LineNode* label = hi->next;
    while (label && label->is_text()) label = label->next;
    if (label != br->link) return false;
    const std::string op = hi->text;
    MemRef m = memref(op);
    if (!m.memory) return false;
    const std::uint16_t flags = F_N | F_Z | F_V;
    // addd and iny leave other N, Z and V than the pair of incs, so these must be dead at the
    // label.
    if (!isdead(o, label, flags)) return false;
    const bool d_free = isdead(o, label, static_cast<std::uint16_t>(R_D | F_C));
    // The word cannot be addressed through Y while ldy or iny changes Y.
    const bool y_usable = m.index != 'y';
    const bool y_free = y_usable && isdead(o, label, R_Y);
    const std::uint16_t addr = addrregs(hi);
    // Without its load where the word is in the register already; Y then
    // goes back to the old word with "dey" where that is still needed.
    const bool d_holds = d_free && word_in(o, self, op, R_D, addr);
    const bool y_holds = !d_holds && y_usable && word_in(o, self, op, R_Y, addr);
    // D is chosen when it holds the word already, or else when it is free and Y does not hold the
    // word.
    const bool use_d = d_holds || (!y_holds && d_free);
    if (!use_d && !y_holds && !y_free) return false;
    LineNode* at = hi;
    // Only when no register holds the word is it loaded first. For example, "inc _n+1; bne L; inc
    // _n" becomes "ldd _n; addd #1; std _n".
    if (!d_holds && !y_holds) at = insert_after(o, at, use_d ? mnem("ldd") : mnem("ldy"), op);
    at = insert_after(o, at, use_d ? mnem("addd") : mnem("iny"), use_d ? "#1" : "");
    at = insert_after(o, at, use_d ? mnem("std") : mnem("sty"), op);
    // Y still live after the store: dey puts back the old word it held.
    if (y_holds && !y_free) insert_after(o, at, mnem("dey"), "");
    // With the load saved, three lines give way to two, so there is one destruction. Otherwise all
    // three are rewritten.
    if (d_holds || y_holds) {
        o.modifications += 2;
        ++o.destructions;
    } else {
        o.modifications += 3;
    }
    killline(o, hi);
    killline(o, br);
    line = killline(o, self);
    return true;
}

}  // namespace ccopt
