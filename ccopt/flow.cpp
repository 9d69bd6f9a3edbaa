// Labels and their referrers, the flow walks (forward, backward with the
// pending set of open paths, the dead-register walk), the register hints,
// the Y-to-X renaming, and the rule driver of one chunk.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ccopt/opt.h"
#include "ccopt/rules.h"

namespace ccopt {

// The walks of one rule call, and one dead-register walk, look at no more
// than so many lines, so that a pass stays linear in the size of the
// function; past that the answer is the cautious one.
const long WALK_STEPS = 4000;
const int ISDEAD_STEPS = 2000;

// --------------------------------------------------------------- helpers

void setnoopt(Opt& o, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7') {
            o.noopt[c - 'a'] = static_cast<std::uint8_t>(o.noopt[c - 'a'] | (1 << (text[i + 1] - '0')));
            ++i;
        }
    }
}

bool rulestart(Opt& o, const char* code) {
    o.rule = code;
    return !(o.noopt[code[0] - 'A'] & (1 << (code[1] - '0')));
}

bool late(Opt& o) {
    if (o.phase < 0) return true;
    o.phase = 1;
    return false;
}

bool fallsthrough(const LineNode* line) {
    return !(line->effects & (E_END | E_BRANCH)) || (line->uses & F_COND);
}

bool nofallin(const LineNode* label) {
    for (const LineNode* l = label->prev; l; l = l->prev) {
        if (l->is_insn()) return !fallsthrough(l);
        if (l->is_label()) return false;
    }
    return false;
}

LineNode* previnsn_text(LineNode* line) {
    for (LineNode* l = line->prev; l; l = l->prev)
        if (l->is_insn()) return l;
    return nullptr;
}

LineNode* nextinsn_text(LineNode* line) {
    for (LineNode* l = line->next; l; l = l->next)
        if (l->is_insn()) return l;
    return nullptr;
}

bool isdata(const LineNode* line) {
    if (!line->is_text()) return false;
    std::string_view t = line->text;
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i == 0) return false;  // a label or a comment in column 0
    std::string_view w = t.substr(i);
    for (const char* d : {"dc", "ds", "fcb", "fdb", "fcc", "rmb", "dcb"})
        if (w.substr(0, std::strlen(d)) == d) return true;
    return false;
}

// Visit marks are remembered so that clearing them costs only what was set.
static void mark(Opt& o, LineNode* label, std::uint16_t bit) {
    label->kind |= bit;
    o.pending_marks |= bit;
    (bit == K_MARKFLOW ? o.marked_flow : o.marked_dead).push_back(label);
}

void clrmarks(Opt& o, int mask) {
    if (mask & K_MARKFLOW) {
        for (LineNode* l : o.marked_flow) l->kind &= static_cast<std::uint16_t>(~K_MARKFLOW);
        o.marked_flow.clear();
    }
    if (mask & K_MARKDEAD) {
        for (LineNode* l : o.marked_dead) {
            l->kind &= static_cast<std::uint16_t>(~K_MARKDEAD);
            l->uses = 0;
        }
        o.marked_dead.clear();
    }
    o.pending_marks &= ~mask;
}

void forgetmarks(Opt& o, LineNode* label) {
    if (label->kind & K_MARKFLOW) std::erase(o.marked_flow, label);
    if (label->kind & K_MARKDEAD) std::erase(o.marked_dead, label);
    label->kind &= static_cast<std::uint16_t>(~(K_MARKFLOW | K_MARKDEAD));
}

// ----------------------------------------------------------- the labels

void linkrefs(Opt& o) {
    std::unordered_map<std::string_view, LineNode*> byname;
    for (LineNode* l = o.chain; l; l = l->tab().chain_next) byname.emplace(l->name(), l);
    // Where each label stands in the list, for the direction bits.
    std::size_t index = 0;
    for (LineNode* l = o.head; l; l = l->next, ++index)
        if (l->table) l->tab().lineno = static_cast<int>(index);
    index = 0;
    for (LineNode* l = o.head; l; l = l->next, ++index) {
        if (l->is_insn() && (l->effects & E_BRANCH)) {
            std::string_view t = l->text;
            std::size_t comma = t.rfind(',');
            std::string_view name = comma == std::string_view::npos ? t : t.substr(comma + 1);
            auto it = byname.find(name);
            if (it == byname.end()) continue;
            LineNode* label = it->second;
            l->link = label;
            l->kind |= index < static_cast<std::size_t>(label->tab().lineno) ? K_FWD : K_BACK;
            label->tab().refs.push_back(l);
        } else if (l->is_text() && (l->text.rfind("\tdc.w\tL", 0) == 0 || l->text.rfind("\tdc.l\tL", 0) == 0)) {
            auto it = byname.find(std::string_view(l->text).substr(6));
            if (it != byname.end()) it->second->tab().refs.push_back(l);
        }
    }
    for (LineNode* l = o.chain; l;) {
        LineNode* next = l->tab().chain_next;
        l->tab().lineno = 0;
        if (l->tab().refs.empty()) {
            if (l->kept()) {
                // Written as it stands; it leaves the chain.
                unlabel(o, l);
            } else {
                killline(o, l);
            }
        }
        l = next;
    }
    for (LineNode* l = o.head; l; l = l->next) {
        if (!l->is_insn() || !(l->effects & E_BRANCH) || l->link) continue;
        if (!(l->uses & F_COND)) {
            // A jump out of the function: whatever it reaches returns to
            // this function's caller. A runtime routine reads the
            // registers of its row, anything else may read every register.
            bool routine = l->effects & F_HINT;
            l->effects = E_END | F_COND;
            l->uses = static_cast<std::uint16_t>(l->uses | R_FRAME | (routine ? 0 : R_D | R_Y));
        } else if (!l->kept()) {
            optfatal("bad branch to label ", l->text);
        }
    }
}

bool mergelabels(Opt& o) {
    bool changed = false;
    for (LineNode* l = o.chain; l; l = l->tab().chain_next) {
        if (l->kept()) continue;
        for (;;) {
            LineNode* n = l->next;
            while (n && n->is_text()) n = n->next;
            if (!n || !n->is_label() || n->kept() || !n->table) break;
            for (LineNode* r : n->tab().refs) {
                if (r->is_insn()) {
                    r->link = l;
                    r->text.resize(r->text.size() - n->name().size());
                    r->text += l->name();
                } else {
                    r->text = r->text.substr(0, 6) + std::string(l->name());
                }
                l->tab().refs.push_back(r);
            }
            n->tab().refs.clear();
            killline(o, n);
            changed = true;
        }
    }
    return changed;
}

LineNode* newlabel(Opt& o, LineNode* before, int count) {
    char name[32];
    std::snprintf(name, sizeof name, "LC%03i:", ++o.label_counter);
    LineNode* label = new LineNode;
    label->kind = K_LABEL;
    label->text = name;
    label->table = true;
    label->tab().refs.reserve(static_cast<std::size_t>(count));
    linsert(o, before ? before->prev : o.tail, label);
    LineNode* earlier = nullptr;
    for (LineNode* l = label->prev; l; l = l->prev)
        if (l->is_label() && l->table) {
            earlier = l;
            break;
        }
    label->tab().chain_prev = earlier;
    label->tab().chain_next = earlier ? earlier->tab().chain_next : o.chain;
    if (label->tab().chain_next) label->tab().chain_next->tab().chain_prev = label;
    if (earlier) earlier->tab().chain_next = label;
    else o.chain = label;
    return label;
}

void findlabel(Opt& o, LineNode* line) {
    std::string_view t = line->text;
    std::size_t comma = t.rfind(',');
    std::string_view name = comma == std::string_view::npos ? t : t.substr(comma + 1);
    for (LineNode* l = o.chain; l; l = l->tab().chain_next) {
        if (l->name() == name) {
            line->link = l;
            l->tab().refs.push_back(line);
            return;
        }
    }
}

// ------------------------------------------------------------ the walks

// A label that only its one jump reaches: nothing falls into it.
static bool sole_entry(LineNode* label, LineNode* jump) {
    return label->tab().refs.size() == 1 && label->tab().refs[0] == jump && nofallin(label);
}

LineNode* nextinsn(Opt& o, LineNode* line, int mode) {
    LineNode* x = line;
    for (;;) {
        if (--o.walk_budget < 0) return nullptr;  // the walks of one rule call are bounded
        if (!(mode & W_TEXT) && x->is_insn()) {
            if (x->effects & E_END) return nullptr;
            if ((x->effects & E_BRANCH) && !(x->uses & F_COND)) {
                LineNode* target = x->link;
                if (!target || (target->kind & K_MARKFLOW)) return nullptr;
                // Straight-line walks do not enter code that other paths
                // share, so that what they find belongs to this path.
                if ((mode & W_STRAIGHT) && !(mode & W_SHARED) && !sole_entry(target, x)) return nullptr;
                mark(o, target, K_MARKFLOW);
                if (mode & W_LABELS) return target;
                x = target;
            }
        }
        x = x->next;
        if (!x) return nullptr;
        if (x->is_label()) {
            if (mode & W_LABELS) return x;
            if (mode & W_STRAIGHT) return nullptr;
            continue;
        }
        if (x->is_insn()) return x;
    }
}

bool pushlabel(Opt& o, LineNode* line) {
    if (line->is_label()) {
        if (line->kind & K_MARKFLOW) return true;
        mark(o, line, K_MARKFLOW);
        for (std::size_t i = line->tab().refs.size(); i-- > 0;) {
            LineNode* r = line->tab().refs[i];
            if (!r->is_insn()) return false;  // a table entry: the path is not known
            int slot = 0;
            while (slot < 16 && (o.pending_used & (1u << slot))) ++slot;
            if (slot == 16) return false;
            o.pending[slot] = r;
            o.pending_used = static_cast<std::uint16_t>(o.pending_used | (1u << slot));
        }
        return true;
    }
    for (int slot = 0; slot < 16; ++slot) {
        if ((o.pending_used & (1u << slot)) && o.pending[slot] == line) {
            o.pending_used = static_cast<std::uint16_t>(o.pending_used & ~(1u << slot));
            return true;
        }
    }
    return false;
}

LineNode* poplabel(Opt& o, int reset) {
    if (reset) {
        o.pending_used = 0;
        if (o.pending_marks & K_MARKFLOW) clrmarks(o, K_MARKFLOW);
        return nullptr;
    }
    for (int slot = 0; slot < 16; ++slot) {
        if (o.pending_used & (1u << slot)) {
            o.pending_used = static_cast<std::uint16_t>(o.pending_used & ~(1u << slot));
            return o.pending[slot];
        }
    }
    return nullptr;
}

LineNode* previnsn(Opt& o, LineNode* line, bool follow) {
    LineNode* x = line;
    for (;;) {
        if (--o.walk_budget < 0) return nullptr;  // bounded; also a walk round a loop that never ends
        x = x->prev;
        if (!x) return nullptr;
        if (x->is_insn()) {
            if (follow && (x->effects & E_BRANCH)) pushlabel(o, x);
            return x;
        }
        if (!x->is_label()) continue;
        LineNode* p = x;
        if (!p->table) return nullptr;
        for (LineNode* r : p->tab().refs)
            if (!r->is_insn()) return nullptr;  // reached through a jump table
        LineNode* q = p->prev;
        while (q && !q->is_insn() && !q->is_label()) q = q->prev;
        if (!q || q->is_label()) return nullptr;  // the function's entry or another label's paths
        if (fallsthrough(q)) {
            if (!follow || !pushlabel(o, p)) return nullptr;
            x = q;
            if (x->effects & E_BRANCH) pushlabel(o, x);
            return x;
        }
        if (p->tab().refs.size() == 1) {
            if (o.single_mark) {
                if (p->kind & K_MARKFLOW) return nullptr;
                mark(o, p, K_MARKFLOW);
            }
            x = p->tab().refs[0];
            if (follow) pushlabel(o, x);
            return x;
        }
        if (!follow || !pushlabel(o, p)) return nullptr;
        return poplabel(o, 0);
    }
}

bool isdead(Opt& o, LineNode* line, std::uint16_t mask) {
    // The walk forks at each conditional branch: the target side first, the
    // fall-through side when that path is done.
    struct Fork {
        LineNode* branch;
        std::uint16_t set;
    };
    std::vector<Fork> forks;
    LineNode* x = nullptr;
    std::uint16_t s = mask;
    // Goes to the first instruction at or after `from`; true when a label on
    // the way was passed by a walk whose set covers this one.
    auto advance = [&](LineNode* from) {
        for (x = from; x && !x->is_insn(); x = x->next)
            if (x->is_label() && (x->kind & K_MARKDEAD) && (x->uses & s) == s) return true;
        return false;
    };
    auto record = [&](LineNode* label) {
        if (!(label->kind & K_MARKDEAD)) mark(o, label, K_MARKDEAD);
        label->uses |= s;
    };
    bool dead = true;
    bool done = advance(line);
    bool target_walked = false;
    // A walk this long answers "live": the rules then leave the code alone.
    for (int steps = 0;; ++steps) {
        if (steps > ISDEAD_STEPS) {
            dead = false;
            break;
        }
        if (!done && s == 0) done = true;
        if (done) {
            if (forks.empty()) break;
            x = forks.back().branch;
            s = forks.back().set;
            forks.pop_back();
            target_walked = true;
            done = false;
            continue;
        }
        if (!x) {
            dead = false;  // the end of the function reads what is left
            break;
        }
        if ((x->effects & E_BRANCH) && !target_walked) {
            LineNode* t = x->link;
            if (!t) {
                dead = false;
                break;
            }
            bool covered = (t->kind & K_MARKDEAD) && (t->uses & s) == s;
            if (!(x->uses & F_COND)) {
                if (!covered) {
                    record(t);
                    done = advance(t->next);
                } else {
                    done = true;
                }
                continue;
            }
            if (!covered) {
                record(t);
                forks.push_back({x, s});
                done = advance(t->next);
                continue;
            }
        }
        target_walked = false;
        if (x->uses & s) {
            dead = false;
            break;
        }
        std::uint16_t effects = x->effects;
        if ((s & R_SP) && (effects & R_SP) && (effects & (R_Y | F_HINT))) {
            // A call moves SP and comes back: SP is not overwritten.
            if (!(effects & F_HINT)) {
                dead = false;
                break;
            }
            effects = static_cast<std::uint16_t>(effects & ~R_SP);
        }
        s = static_cast<std::uint16_t>(s & ~(effects & R_STATE));
        if (x->effects & E_END) {
            if (s) {
                dead = false;
                break;
            }
            done = true;
            continue;
        }
        done = advance(x->next);
    }
    clrmarks(o, K_MARKDEAD);
    return dead;
}

// --------------------------------------------------- hints and renaming

void usehints(Opt& o) {
    for (LineNode* l = o.head; l;) {
        if (!l->is_insn() || !(l->uses & F_HINT)) {
            l = l->next;
            continue;
        }
        std::uint16_t m = l->effects;
        o.walk_budget = WALK_STEPS;
        for (LineNode* x = l; (x = nextinsn(o, x, W_STRAIGHT | W_SHARED));) {
            // swi hands every register to its handler: a hint before it
            // takes none away.
            if (x->effects == (F_COND | R_SP)) break;
            if ((x->effects & R_SP) && (x->uses & R_D)) {
                if ((m & R_D) && (x->effects & E_END)) {
                    m |= R_Y;
                    x->effects |= F_ALL;
                }
                x->uses &= static_cast<std::uint16_t>(~m);
                break;
            }
        }
        clrmarks(o, K_MARKFLOW);
        l->kind = static_cast<std::uint16_t>(l->kind & ~K_INSN);
        l = killline(o, l);
    }
}

// The X form of each instruction that names Y.
static int xform(int row) {
    static const int pairs[][2] = {
        {mnem("aby"), mnem("abx")}, {mnem("cpy"), mnem("cpx")}, {mnem("dey"), mnem("dex")}, {mnem("iny"), mnem("inx")},
        {mnem("ldy"), mnem("ldx")}, {mnem("pshy"), mnem("pshx")}, {mnem("puly"), mnem("pulx")}, {mnem("sty"), mnem("stx")},
        {mnem("xgdy"), mnem("xgdx")}, {mnem("tsy"), mnem("tsx")}, {mnem("tys"), mnem("txs")},
    };
    for (const auto& p : pairs)
        if (p[0] == row) return p[1];
    return -1;
}

static std::string yoperand(std::string_view text) {
    std::string t(text);
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == ',' && t[i + 1] == 'y' && (i + 2 == t.size() || t[i + 2] == ',')) {
            t[i + 1] = 'x';
            break;
        }
    }
    return t;
}

void ytox(Opt& o) {
    // The renaming puts Y's values into X. It holds when every reader of Y
    // is renamed with it and no value of Y is live where X holds one that
    // is read later: where a line sets one of the two, the other is dead.
    // The hint says only that the code generator saved X around the body;
    // the rules may since have removed that save (a push and pull of X with
    // nothing between that changes X), and X is read at every call and at
    // the return, so the renaming asks the flow itself. The caller's X
    // counts as set at the entry, where Y must be dead. (An xgdy that only
    // moves D into Y reads no Y once rule X0 has seen that D is dead after
    // it.)
    if (!isdead(o, o.head, R_Y)) return;
    for (LineNode* l = o.head; l; l = l->next) {
        if (!l->is_insn()) continue;
        bool renamed = xform(l->row()) >= 0 || yoperand(l->text) != l->text;
        if ((l->uses & R_Y) && !renamed) return;
        // After a line that ends the flow (a return, rti, a jump out, a
        // switch routine that leaves Y undefined) this code has no value
        // of its own in X or Y.
        if (l->effects & E_END) continue;
        // A line that sets Y and is not renamed (a call) leaves a value
        // that X would not carry; one that is renamed sets X instead.
        if ((l->effects & R_Y) && !isdead(o, l->next, renamed ? R_X : R_Y)) return;
        if ((l->effects & R_X) && !isdead(o, l->next, R_Y)) return;
    }
    for (LineNode* l = o.head; l; l = l->next) {
        if (!l->is_insn()) continue;
        int row = xform(l->row());
        std::string text = (l->uses & R_Y) ? yoperand(l->text) : l->text;
        if (row < 0 && text == l->text) continue;
        std::uint16_t uses = l->uses, effects = l->effects;
        l->kind = static_cast<std::uint16_t>((l->kind & ~K_ROW) | (row < 0 ? l->row() : row));
        l->text = text;
        // Y's bits become X's.
        auto swap = [](std::uint16_t w) {
            return static_cast<std::uint16_t>(w & R_Y ? (w & ~R_Y) | R_X : w);
        };
        l->uses = swap(uses);
        l->effects = swap(effects);
    }
}

// ------------------------------------------------------------ the driver

using LabelRule = bool (*)(Opt& o, LineNode* label);
static const LabelRule label_rules[] = {rule_B4, rule_M1, rule_M2, rule_F0};

std::vector<std::string> rulecodes() {
    // A rule names itself as it starts; with every rule switched off it
    // does nothing more.
    Opt o;
    std::fill(std::begin(o.noopt), std::end(o.noopt), std::uint8_t{0xff});
    LineNode probe;
    probe.kind = K_INSN;
    LineNode* line = &probe;
    std::vector<std::string> codes;
    auto named = [&] {
        if (std::find(codes.begin(), codes.end(), o.rule) == codes.end()) codes.emplace_back(o.rule);
    };
    for (LabelRule rule : label_rules) {
        rule(o, &probe);
        named();
    }
    for (int i = 0; i < mnemonic_count; ++i) {
        for (const Rule* rule = mnemonics[i].rules; rule && *rule; ++rule) {
            (*rule)(o, line);
            named();
        }
    }
    return codes;
}

void newcall(Opt& o) {
    if (o.pending_marks & K_MARKFLOW) clrmarks(o, K_MARKFLOW);
    o.pending_used = 0;
    o.single_mark = false;
    o.walk_budget = WALK_STEPS;
}

void optchunk(Opt& o) {
    set_equates(&o.equates);
    linkrefs(o);
    usehints(o);
    o.phase = 0;
    // Each change shortens or rewrites the code; a chunk that goes on
    // changing far beyond its size is left as it stands then.
    long budget = 64 * static_cast<long>(o.lines) + 256;
    for (;;) {
        // Label passes until one changes nothing. After a change the pass
        // goes on at the same label (or, when the change removed it, at the
        // label that followed it), so that a pass costs the labels it walks
        // and not, as a pass begun again from the first label would, that
        // many for each change; what a change made possible at a label
        // already passed is seen by the next pass.
        bool again = true;
        while (again && budget > 0) {
            again = false;
            mergelabels(o);
            for (LineNode* l = o.chain; l && budget > 0;) {
                o.resume = l;
                bool hit = false;
                for (LabelRule rule : label_rules) {
                    newcall(o);
                    if (rule(o, l)) {
                        hit = true;
                        break;
                    }
                }
                if (!hit) {
                    l = l->tab().chain_next;
                    continue;
                }
                again = true;
                --budget;
                l = o.resume;
            }
            o.resume = nullptr;
        }
        bool changed = false;
        for (LineNode* l = o.head; l && budget > 0;) {
            if (!l->is_insn() || l->kept()) {
                l = l->next;
                continue;
            }
            const Rule* rules = mnemrow(l->kind).rules;
            bool hit = false;
            LineNode* current = l;
            for (int i = 0; rules && rules[i]; ++i) {
                newcall(o);
                current = l;
                if (rules[i](o, current)) {
                    hit = true;
                    break;
                }
            }
            if (!hit) {
                l = l->next;
                continue;
            }
            changed = true;
            --budget;
            // The rule may have changed the current line: look at it again.
            l = current ? current : o.head;
        }
        clrmarks(o, K_MARKFLOW | K_MARKDEAD);
        if (budget <= 0) break;
        if (changed) continue;
        if (o.phase == 1) {
            o.phase = -1;
            continue;
        }
        break;
    }
    if (o.ytox && !o.ytox_off) ytox(o);
    o.rule = "";
    set_equates(nullptr);
}

}  // namespace ccopt
