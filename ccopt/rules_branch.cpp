// Label and branch rules: branches that lead nowhere new, threading and
// inversion, unreachable code, hoisting the first instruction of both
// successors, cross-jumping, and loop-invariant loads.
#include <algorithm>
#include <cstring>

#include "ccopt/rules.h"

namespace ccopt {

namespace {

// The jb form of a branch row ("bne" gives "jbne", "bra" gives "jbr").
int jbform(int row) {
    if (row == mnem("bra")) return mnem("jbr");
    const char* name = mnemonics[row].name;
    if (name[0] == 'j') return row;
    int r = findmnem(std::string("j") + name);
    return r < 0 ? row : r;
}

// Condition index with bhs counted as bcc and blo as bcs.
int samecond(std::uint16_t kind) {
    int c = condindex(kind);
    if (c == 6) return 0;  // jbhs
    if (c == 8) return 1;  // jblo
    return c;
}

// The inverse condition's jb row.
int inverse(int row) {
    static const char* const pairs[][2] = {
        {"jbcc", "jbcs"}, {"jbeq", "jbne"}, {"jbge", "jblt"}, {"jbgt", "jble"},
        {"jbhi", "jbls"}, {"jbhs", "jblo"}, {"jbmi", "jbpl"}, {"jbvc", "jbvs"},
    };
    const char* name = mnemonics[jbform(row)].name;
    for (const auto& p : pairs) {
        if (std::strcmp(name, p[0]) == 0) return findmnem(p[1]);
        if (std::strcmp(name, p[1]) == 0) return findmnem(p[0]);
    }
    return jbform(row);
}

bool opposite(const LineNode* a, const LineNode* b) { return jbform(inverse(a->row())) == jbform(b->row()); }

// A data line between two lines (exclusive).
bool data_between(const LineNode* from, const LineNode* to) {
    for (const LineNode* l = from->next; l && l != to; l = l->next)
        if (isdata(l)) return true;
    return false;
}

bool label_between(const LineNode* from, const LineNode* to) {
    for (const LineNode* l = from->next; l && l != to; l = l->next)
        if (l->is_label()) return true;
    return false;
}

// A copy of a line: same row, operand and words; linked when it branches.
LineNode* copyline(Opt& o, LineNode* after, const LineNode* from) {
    LineNode* c = newinsn(o, from->row(), from->text);
    c->uses = from->uses;
    c->effects = from->effects;
    c->kind = static_cast<std::uint16_t>(c->kind | (from->kind & K_KEEP));
    linsert(o, after, c);
    if (from->link) findlabel(o, c);
    return c;
}

}  // namespace

// ------------------------------------------------------------ label rules

bool rule_B4(Opt& o, LineNode* label) {
    if (!rulestart(o, "B4")) return false;
    // Removes a branch whose target label comes next: taking the branch lands where falling
    // through already goes. A data line in between means the label is not the next thing executed,
    // so it blocks the rule.
    LineNode* p = previnsn_text(label);
    if (!p || !isbranch(p) || p->link != label || !touchable(p) || data_between(p, label)) return false;
    destroy(o, p);
    return true;
}

bool rule_M1(Opt& o, LineNode* label) {
    if (!rulestart(o, "M1") || !late(o)) return false;
    // Exactly one referrer, a conditional branch, and no fall-through into the label: the label's
    // code is reached only by taking that branch.
    if (label->tab().refs.size() != 1) return false;
    LineNode* r = label->tab().refs[0];
    if (!iscond(r)) return false;
    if (!nofallin(label)) return false;
    // a starts the taken path and b starts the fall-through path; they must match in row, operand
    // and uses, so both successors begin with the same instruction.
    LineNode* a = nextinsn(o, label, W_STRAIGHT);
    LineNode* b = nextinsn(o, r, W_STRAIGHT);
    if (!a || !b || a == b || !touchable(a) || !touchable(b)) return false;
    if (a->row() != b->row() || a->text != b->text || a->uses != b->uses) return false;
    // a is hoisted above r, so it must not change anything r reads. It must not carry the E_STORE,
    // E_RMW, E_BRANCH, E_END, F_COND or R_SP effects, and must not be a call.
    if ((a->effects & r->uses) || (a->effects & (E_STORE | E_RMW | E_BRANCH | E_END | F_COND | R_SP)) || iscall(a)) return false;
    if (data_between(a, nextinsn_text(a) ? nextinsn_text(a) : a)) return false;
    // a moves to r->prev's position, ahead of the branch, and b is now a duplicate that is killed.
    lmove(o, a, r->prev);
    killline(o, b);
    return true;
}

// Does every backward path from `start` bring N's value into its register
// (and the flags of V) unchanged?
static bool m2paths(Opt& o, LineNode* start, LineNode* n, std::uint16_t v) {
    // The walk state is reset with poplabel(o, 1) before the first path. Each finished path
    // resumes from the next pending referrer given by poplabel(o, 0).
    poplabel(o, 1);
    o.single_mark = true;
    const std::string& op = n->text;
    std::uint16_t reg = loadreg(n), addr = addrregs(n);
    LineNode* x = start;
    for (;;) {
        x = previnsn(o, x, true);
        // A null result means this path ran out without meeting a line that brings the value, so
        // the check fails.
        if (!x) return false;
        // With qvnolo set, a path that comes back round to N itself does not count.
        if (x == n && o.opts.qvnolo) return false;
        // An identical load brings the same value only when it leaves its
        // address registers alone: after `ldy 0,y` Y no longer holds the
        // address that the next `ldy 0,y` reads.
        bool satisfied = false;
        if (x->text == op && isload(x) && x->effects == n->effects && x->uses == n->uses && !(x->effects & addr))
            satisfied = true;
        else if (x->text == op && isstore(x) && storereg(x) == reg) satisfied = true;
        if (!satisfied) {
            // Any other line must not overwrite N's operand (at N's size), N's address registers,
            // or any register or flag in v.
            if (clobbers(x, op, opsize(n))) return false;
            if (x->effects & (addr | v)) return false;
            continue;
        }
        // This path is done: the next one starts at a pending referrer.
        x = poplabel(o, 0);
        if (!x) return true;
    }
}

bool rule_M2(Opt& o, LineNode* label) {
    if (!rulestart(o, "M2") || !late(o)) return false;
    LineNode* p = previnsn_text(label);
    // There must be no line before L, or one that falls straight into L with no other label in
    // between.
    if (p && !fallsthrough(p)) return false;
    if (p && label_between(p, label)) return false;
    // Only branches may refer to L, so every entry is a path that m2paths can walk back from.
    for (LineNode* r : label->tab().refs)
        if (!isbranch(r)) return false;
    // F: registers not yet read or changed after L; E: what changed; U: what was read.
    std::uint16_t f = R_A | R_B | R_Y, e = 0, u = 0;
    std::size_t steps = 0;
    for (LineNode* x = label; (x = nextinsn(o, x, W_STRAIGHT));) {
        // The walk is capped at o.lines steps, so a straight path that loops back on itself still
        // ends.
        if (++steps > o.lines) return false;
        // Stores, read-modify-writes, F_COND lines, calls and SP changes end the search for a load
        // to move.
        if (x->effects & (E_STORE | E_RMW | F_COND)) return false;
        if (iscall(x) || (x->effects & R_SP)) return false;
        LineNode* n2 = nextinsn_text(x);
        std::uint16_t reg = loadreg(x);
        // x qualifies when it loads only registers still untouched since L and reads no register
        // changed since L. It must also set no flag that an earlier line after L read, and must
        // have a following text instruction.
        bool candidate = isload(x) && touchable(x) && n2 && reg && (reg & ~f) == 0 &&
                         !(x->uses & e & R_ALL) && !(u & flagsof(x));
        if (candidate) {
            // The flags of N that a later line reads (N2 or one after it)
            // must come in with the value.
            std::uint16_t v = reg;
            std::uint16_t live = 0;
            for (std::uint16_t flag : {F_C, F_N, F_Z, F_V})
                if ((flagsof(x) & flag) && !isdead(o, x->next, flag)) live |= flag;
            // A live flag changed between L and x would not reach x's position unchanged, so x is
            // dropped.
            if (live & e) candidate = false;
            v |= live;
            if (candidate) {
                // Every jump into the head must bring the value; one jump
                // may fail when the fall-through entry brings it.
                LineNode* failed = nullptr;
                bool ok = true;
                std::vector<LineNode*> refs = label->tab().refs;
                for (LineNode* r : refs) {
                    if (m2paths(o, r, x, v)) continue;
                    // A failing conditional referrer, or a second failure, rules x out. Only one
                    // unconditional jump can take a copy in front of it.
                    if (iscond(r) || failed) {
                        ok = false;
                        break;
                    }
                    failed = r;
                }
                if (ok && !failed) {
                    // Every jump already brings the value, so only the fall-through entry needs
                    // the load. A copy goes just before L and x is removed.
                    copyline(o, label->prev, x);
                    killline(o, x);
                    return true;
                }
                // One jump fails, so the fall-through path must bring the value itself. The load
                // is then copied in front of the failing jump only.
                if (ok && p && m2paths(o, label, x, v)) {
                    copyline(o, failed->prev, x);
                    killline(o, x);
                    return true;
                }
            }
        }
        e |= x->effects;
        u |= x->uses;
        // f keeps only registers neither read nor written since L; once it is empty no later load
        // can qualify.
        f = static_cast<std::uint16_t>(f & ~(x->uses | x->effects));
        if (!f) return false;
    }
    return false;
}

bool rule_F0(Opt& o, LineNode* label) {
    if (!rulestart(o, "F0") || !late(o)) return false;
    LineNode* p = previnsn_text(label);
    LineNode* t = nullptr;
    if (p && fallsthrough(p)) {
        if (label_between(p, label) || data_between(p, label) || !p->is_insn()) return false;
        t = p;
    }
    std::vector<LineNode*> same;
    // The function's entry, or a label before it, falls into L without T.
    bool other = !t && !nofallin(label);
    LineNode* own = nullptr;  // the jump that T itself precedes
    for (std::size_t i = label->tab().refs.size(); i-- > 0;) {
        LineNode* r = label->tab().refs[i];
        // A conditional branch, or a referrer that is not an instruction, enters L without a
        // shared preceding line.
        if (!r->is_insn() || iscond(r)) {
            other = true;
            continue;
        }
        LineNode* q = r->prev;
        while (q && !q->is_insn() && !q->is_label()) q = q->prev;
        // A label just before the jump means q is not always executed on the way to r, so the rule
        // gives up.
        if (!q || q->is_label()) return false;
        if (data_between(q, r)) {
            other = true;
            continue;
        }
        if (!t) {
            // With no falling-through T, the first jump preceded by a plain falling-through
            // instruction supplies T. own records that jump.
            if (!fallsthrough(q) || isjump(q)) {
                other = true;
            } else {
                t = q;
                own = r;
            }
        } else if (q->kind == t->kind && q->text == t->text && q->uses == t->uses && q->effects == t->effects) {
            same.push_back(r);
        } else {
            other = true;
        }
    }
    if (same.empty() || !t) return false;
    // Hinted lines whose operand text has certain patterns are not merged.
    if (t->effects & F_HINT) {
        const std::string& n = t->text;
        if ((n.size() > 2 && n[2] == 'm') || (n.size() > 6 && n[2] == 'i' && n[6] == 'b') ||
            (n.size() > 5 && n[2] == 'e' && n[5] == 'b'))
            return false;
    }
    if (t->kept()) return false;
    // When every entry to L comes with T, one copy after L replaces them all. For example, two
    // `clra; jbr L` pairs plus a fall-through `clra` leave a single `clra` after L.
    if (!other) {
        copyline(o, label, t);
        for (LineNode* r : same) {
            LineNode* q = r->prev;
            while (!q->is_insn()) q = q->prev;
            destroy(o, q);
        }
        destroy(o, t);
        return true;
    }
    // Otherwise a new label is placed at T, given same.size(). Each duplicate jump is retargeted
    // to it and loses its own copy, so those paths run the one T before reaching L.
    LineNode* nl = newlabel(o, t, static_cast<int>(same.size()));
    for (LineNode* r : same) {
        if (r == own) continue;
        LineNode* q = r->prev;
        while (!q->is_insn()) q = q->prev;
        droplink(o, r);
        setinsn(o, r, mnem("jbr"), nl->name());
        r->link = nl;
        nl->tab().refs.push_back(r);
        destroy(o, q);
    }
    return true;
}

// ----------------------------------------------------------- branch rules

// Follows a chain of unconditional jumps from a label; true when it comes
// back to `stop` or goes round in a circle.
static bool jumps_back(Opt& o, LineNode* from, LineNode* stop) {
    // After 64 hops the chain is treated as a circle, so threading stops.
    for (int steps = 0; from && steps < 64; ++steps) {
        if (from == stop) return true;
        LineNode* n = nextinsn(o, from, W_TEXT);
        if (!n || !isjump(n) || !n->link) return false;
        from = n->link;
    }
    return true;
}

bool rule_B1(Opt& o, LineNode*& line) {
    if (!rulestart(o, "B1")) return false;
    LineNode* self = line;
    if (LineNode* t = self->link) {
        LineNode* n = nextinsn(o, t, W_TEXT);
        if (n && n != self && n->is_insn()) {
            // The target starts with an unconditional jump elsewhere, or with a branch on the same
            // condition (brclr/brset excluded). Either way, self can go straight to n's target.
            bool uncond_to_other = isjump(n) && n->link && n->link != t;
            bool same_cond = iscond(n) && iscond(self) && n->link && samecond(n->kind) == samecond(self->kind) &&
                             n->row() != mnem("brclr") && n->row() != mnem("brset");
            // This is skipped when n's jump chain leads back to t, since threading would only
            // build a loop.
            if ((uncond_to_other || same_cond) && !jumps_back(o, n->link, t)) {
                // A new branch in self's jb form takes n's operand and replaces self; line is
                // updated so the caller carries on from the new branch.
                LineNode* nb = insert_branch_after(o, self, jbform(self->row()), n->text);
                ++o.modifications;
                killline(o, self);
                line = nb;
                return true;
            }
            // The target starts with the opposite condition on the same flags, so that branch is
            // never taken after self's is. Self is pointed at a new label just past n instead.
            if (iscond(n) && iscond(self) && (n->uses & F_ALL) == (self->uses & F_ALL) && opposite(self, n) &&
                n->row() != mnem("brclr") && n->row() != mnem("brset")) {
                LineNode* nl = newlabel(o, n->next, 1);
                droplink(o, self);
                self->text = std::string(nl->name());
                self->link = nl;
                nl->tab().refs.push_back(self);
                ++o.modifications;
                return true;
            }
            // An unconditional jump to a line carrying both E_END and F_COND is replaced by a copy
            // of that line.
            if ((n->effects & (E_END | F_COND)) == (E_END | F_COND) && isjump(self) && self->row() != mnem("brclr")) {
                if (!late(o)) return false;
                // Operands starting with c_ are never copied.
                if (n->text.rfind("c_", 0) == 0) return false;
                // A jump out of the function is copied with its operand; the
                // copy is longer than the branch it replaces, so it is made
                // only where the original then goes (no other way reaches it).
                if (!n->text.empty() && !(t->tab().refs.size() == 1 && nofallin(t))) return false;
                for (LineNode* l = n->next; l && !l->is_insn() && !l->is_label(); l = l->next)
                    if (isdata(l)) return false;
                std::vector<LineNode*> quits;
                // Text lines starting with .dquit directly before n are copied too, ahead of the
                // copy, in their original order.
                for (LineNode* l = n->prev; l && l->is_text() && l->text.rfind("\t.dquit", 0) == 0; l = l->prev)
                    quits.insert(quits.begin(), l);
                LineNode* at = self;
                for (LineNode* q : quits) {
                    LineNode* c = new LineNode;
                    c->kind = K_TEXT;
                    c->text = q->text;
                    at = linsert(o, at, c);
                }
                LineNode* c = newinsn(o, n->row(), n->text);
                c->uses = n->uses;
                c->effects = n->effects;
                linsert(o, at, c);
                ++o.modifications;
                killline(o, self);
                line = c;
                return true;
            }
        }
    }
    if (!iscond(self) || self->row() == mnem("brclr") || self->row() == mnem("brset")) return false;
    LineNode* n2 = nextinsn(o, self, W_STRAIGHT);
    if (!n2 || !isbranch(n2) || !n2->link || !touchable(n2) || n2->row() == mnem("brclr") || n2->row() == mnem("brset"))
        return false;
    if (isjump(n2)) {
        LineNode* after = nextinsn(o, n2, W_TEXT | W_LABELS);
        // Self skips over an unconditional jump to the line after it, so both become one inverse
        // branch. For example, `jbeq L; jbr M; L:` becomes `jbne M`.
        if (after && after == self->link && n2 == nextinsn_text(self)) {
            LineNode* nb = insert_branch_after(o, n2, inverse(self->row()), n2->text);
            ++o.destructions;
            killline(o, n2);
            killline(o, self);
            line = nb;
            return true;
        }
        return false;
    }
    // On the same flags, a repeated condition can never be taken after self falls through, so n2
    // goes. An opposite condition is always taken, so n2 becomes jbr, and self is dropped too when
    // both share a target.
    if ((n2->uses & F_ALL) == (self->uses & F_ALL)) {
        if (samecond(n2->kind) == samecond(self->kind)) {
            destroy(o, n2);
            return true;
        }
        if (opposite(self, n2)) {
            bool same_target = self->link == n2->link;
            setinsn(o, n2, mnem("jbr"));
            if (same_target) {
                line = destroy(o, self);
            }
            return true;
        }
    }
    // A branch after one whose failing leaves its condition impossible.
    const char* sn = mnemonics[jbform(self->row())].name;
    const char* nn = mnemonics[jbform(n2->row())].name;
    bool eq = std::strcmp(nn, "jbeq") == 0, ne = std::strcmp(nn, "jbne") == 0;
    auto in = [&](std::initializer_list<const char*> names) {
        for (const char* s : names)
            if (std::strcmp(sn, s) == 0) return true;
        return false;
    };
    // kind names the pairs where self failing makes n2's condition false. For example, jble
    // failing means Z is clear, so a following jbeq cannot branch.
    int kind = 0;  // which setters are sound
    if (eq && in({"jble", "jbls"})) kind = 1;
    else if (eq && in({"jbge"})) kind = 2;
    else if (eq && in({"jbhs"})) kind = 3;
    else if (eq && in({"jbpl"})) kind = 4;
    else if (ne && in({"jbhi"})) kind = 5;
    if (!kind) return false;
    std::uint16_t flags = static_cast<std::uint16_t>((self->uses | n2->uses) & F_ALL);
    // Finds the nearest earlier line that sets any flag the two branches read; that line must set
    // all of them.
    LineNode* p = previnsn(o, self, false);
    while (p && !(p->effects & flags)) p = previnsn(o, p, false);
    if (!p || (p->effects & flags) != flags) return false;
    const char* pn = row_of(p).name;
    auto setter = [&](std::initializer_list<const char*> names) {
        for (const char* s : names)
            if (std::strcmp(pn, s) == 0) return true;
        return false;
    };
    bool sound = false;
    switch (kind) {
    case 1:
        // jble and jbls both branch when Z is set, so failing means Z is clear whatever line set
        // it.
        sound = true;
        break;
    case 2:  // Z set means N xor V clear: not after an add or a shift
        sound = setter({"cmpa", "cmpb", "cpd", "cpx", "cpy", "suba", "subb", "subd", "sba", "cba", "tst", "tsta",
                        "tstb", "ldaa", "ldab", "ldd", "ldx", "ldy", "lds", "anda", "andb", "oraa", "orab", "eora",
                        "eorb", "bita", "bitb", "clr", "clra", "clrb", "com", "coma", "comb", "neg", "nega", "negb",
                        "inc", "inca", "incb", "dec", "deca", "decb", "staa", "stab", "std", "stx", "sty", "sts",
                        "tab", "tba", "sex", "inx", "dex", "iny", "dey"}) &&
                (flags & F_V) && (p->effects & F_V);
        break;
    case 3:  // Z set means C clear
        sound = setter({"cmpa", "cmpb", "cpd", "cpx", "cpy", "suba", "subb", "subd", "sba", "cba", "tst", "tsta",
                        "tstb", "clr", "clra", "clrb", "neg", "nega", "negb"});
        break;
    case 4:  // N and Z of one result
        // Any setter other than tap gives N and Z from one result.
        sound = !setter({"tap"});
        break;
    case 5:  // C is clear
        sound = setter({"tst", "tsta", "tstb", "clr", "clra", "clrb"});
        break;
    }
    if (!sound) return false;
    destroy(o, n2);
    return true;
}

bool rule_B2(Opt& o, LineNode*& line) {
    if (!rulestart(o, "B2")) return false;
    LineNode* self = line;
    bool label_seen = false;
    LineNode* n = self->next;
    for (; n && !n->is_insn(); n = n->next)
        if (n->is_label()) label_seen = true;
    if (!n) return false;
    // With no label between them, n has no entry of its own besides following self, so it is
    // removed.
    if (!label_seen) {
        if (!touchable(n)) return false;
        destroy(o, n);
        return true;
    }
    // With a label between, self goes when n repeats it: the same jump operand when self is
    // linked, or the same row and operand otherwise. n must carry F_COND and read no condition
    // flag.
    if (!(n->effects & F_COND) || (n->uses & F_COND) || data_between(self, n)) return false;
    if (self->link) {
        if (!isjump(n) || n->text != self->text) return false;
    } else {
        if (n->row() != self->row() || n->text != self->text) return false;
    }
    line = destroy(o, self);
    return true;
}

bool rule_C6(Opt& o, LineNode*& line) {
    if (!rulestart(o, "C6")) return false;
    LineNode* self = line;
    int jb = jbform(self->row());
    bool beq = jb == mnem("jbeq");
    if (!beq && jb != mnem("jbne")) return false;
    // The nearest earlier flag-setting line must set Z; the rows listed below are excluded.
    LineNode* p = previnsn(o, self, false);
    while (p && !(p->effects & F_ALL)) p = previnsn(o, p, false);
    if (!p || !(p->effects & F_Z)) return false;
    const char* pn = row_of(p).name;
    for (const char* bad : {"tap", "idiv", "fdiv", "mul", "cba", "daa"})
        if (std::strcmp(pn, bad) == 0) return false;
    std::uint16_t r;
    // r becomes the register whose zero value Z reflects: a stored register, a data register
    // changed by the row, or a tsta/tstb or compare with zero.
    if (isstore(p)) {
        r = storereg(p);
    } else if (p->effects & R_DATA) {
        r = static_cast<std::uint16_t>(row_of(p).effects & R_ALL);
    } else {
        int pr = p->row();
        bool zero = p->text == "#0" || p->text == "#00";
        if (pr == mnem("tsta") || (pr == mnem("cmpa") && zero)) r = R_A;
        else if (pr == mnem("tstb") || (pr == mnem("cmpb") && zero)) r = R_B;
        else if (pr == mnem("cpd") && zero) r = R_D;
        else return false;
    }
    // Only A and B count, and a setter that changes other registers is refused.
    r &= R_D;
    if (!r || (isstore(p) && storereg(p) != r) || (!isstore(p) && (row_of(p).effects & R_ALL & ~R_D))) return false;
    LineNode* x;
    // For jbeq the zero path is the target, which must be entered only by this branch. For jbne it
    // is the fall-through after self.
    if (beq) {
        LineNode* t = self->link;
        if (!t || t->tab().refs.size() != 1 || !nofallin(t)) return false;
        x = t;
    } else {
        x = self;
    }
    while ((x = nextinsn(o, x, W_STRAIGHT))) {
        if (isjump(x)) return false;
        // A clra or clrb on a register already known to be zero is removed, provided every flag it
        // sets is dead afterwards.
        if ((is(x, mnem("clra")) && (r & R_A)) || (is(x, mnem("clrb")) && (r & R_B))) {
            if (!touchable(x) || !deadafter(o, x, F_ALL)) return false;
            destroy(o, x);
            return true;
        }
        // Any change to r ends the search.
        if (x->effects & r) return false;
    }
    return false;
}

bool rule_C3(Opt& o, LineNode*& line) {
    if (!rulestart(o, "C3")) return false;
    LineNode* n = nextinsn(o, line, W_STRAIGHT);
    // A touchable kvol line straight after line is removed.
    if (!n || !is(n, mnem("kvol")) || !touchable(n)) return false;
    destroy(o, n);
    return true;
}

}  // namespace ccopt
