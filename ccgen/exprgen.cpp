// Expression code: a tree is walked and each node's value obtained through
// a template row; operands are brought into the addressing modes that the
// row asks for, moves are assignments to a register, and a failed attempt
// restores the saved generation state so that the next order or row can be
// tried. Assignments are in assign.cpp, the operators in operators.cpp,
// conversions and double arithmetic in convert.cpp, calls in calls.cpp,
// truth values and the conditional operator in branches.cpp.
#include "ccgen/ccgen.h"

namespace ccgen {

namespace {

constexpr long ATTEMPT_LIMIT = 1000000;

// Pushes of an operand saved by an evaluation order: the operand's place
// becomes the stack; `bytes` is what was pushed.
struct Saved {
    ExprNode* node = nullptr;
    int bytes = 0;
};

bool push_place(Gen& g, ExprNode* n, Saved& s, std::uint16_t regs) {
    Operand& p = n->place;
    s.node = n;
    s.bytes = 0;
    if (p.ind != 0 && p.reg == REG_Y) {
        // memory reached through Y: copied into a temporary of the frame
        Operand t;
        alloc_value_temp(g, t, p.type);
        return move_to(g, n, t, regs);
    }
    if (p.ind != 0 || (p.reg != REG_D && p.reg != REG_Y)) return p.reg != REG_D;
    std::uint8_t c = type_class(p.type);
    std::string text;
    int size = 0, bytes = 0;
    if (p.reg == REG_Y) {
        if (class_bytes(c) != 2) return false;
        text = " pshy;";
        size = 2;
        bytes = 2;
    } else if (class_bytes(c) == 1) {
        text = " pshb;";
        size = 1;
        bytes = 1;
    } else if (class_bytes(c) == 2) {
        text = " pshd;";
        size = 2;
        bytes = 2;
    } else if (class_bytes(c) == 4) {
        text = " pshd; ldd 2,x; pshd;";
        size = 6;
        bytes = 4;
        g.frame_flags |= FRAME_LREG;
    } else {
        return false;
    }
    emit_code(g, text, size);
    Operand s_place;
    init_operand(s_place, p.type, p.space, REG_S, 0);
    p = s_place;
    s.node = n;
    s.bytes = bytes;
    return true;
}

// Takes a saved operand back: into a register the row allows, or, for a row
// that wants memory, addressed on the stack through Y until the row is done.
bool pop_place(Gen& g, Saved& s, std::uint16_t modes, std::uint16_t free, int& release) {
    if (s.bytes == 0) return true;  // nothing on the stack
    ExprNode* n = s.node;
    Operand& p = n->place;
    std::uint8_t c = type_class(p.type);
    if (s.bytes == 2 && (modes & MODE_Y) && (free & RM_Y)) {
        emit_code(g, " puly;", 2);
        init_operand(p, p.type, p.space, REG_Y, 0);
        take_free_reg(g, RM_Y);
        return true;
    }
    if ((modes & MODE_D) && (free & RM_D)) {
        if (s.bytes == 1)
            emit_code(g, " pulb;", 1);
        else if (s.bytes == 2)
            emit_code(g, " puld;", 2);
        else
            emit_code(g, " puld; std 2,x; puld;", 6);
        init_operand(p, p.type, p.space, REG_D, 0);
        return true;
    }
    if ((modes & MODE_ANY_MEMORY) && (free & RM_Y) && c != CLASS_DOUBLE) {
        emit_code(g, " tsy;", 2);
        take_free_reg(g, RM_Y);
        init_operand(p, p.type, p.space, REG_Y, 1);
        release += s.bytes;
        return true;
    }
    return false;
}

}  // namespace

bool is_empty(const Gen& g, const ExprNode* n) { return !n || n == &g.empty_node; }

// The value brought into one of the modes asked.
bool settle(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    if (modes & MODE_DEST) {
        // a destination that needs its address formed first (contents of
        // contents, a far index) is brought within reach of Y
        if (n->place.ind >= 1 && (mode_of_operand(g, n->place) & MODE_FORM_FIRST)) return force_reg(g, n, MODE_ANY_MEMORY, regs);
        return true;
    }
    if (modes & MODE_VOID) return true;
    if (mode_of_operand(g, n->place) & modes) return true;
    return force_reg(g, n, modes, regs);
}

// A move of `n`'s value into `dest`, as an assignment.
bool move_to(Gen& g, ExprNode* n, const Operand& dest, std::uint16_t regs) {
    if (g.move_count <= 1) {
        if ((regs & RM_TOP) == RM_TOP) return generation_failed(g, "MOVCNT");
        return false;
    }
    ExprNode* mv = new_expr(g);
    mv->code = NODE_ASSIGN;
    mv->type = dest.type;
    mv->space = dest.space;
    mv->left = place_leaf(g, dest);
    mv->right = place_leaf(g, n->place);
    --g.move_count;
    bool ok = find_template(g, mv, &dest, regs);
    ++g.move_count;
    if (ok) n->place = dest;
    return ok;
}

bool force_reg(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    Operand& p = n->place;
    if (mode_of_operand(g, p) & modes) return true;
    std::uint8_t cls = type_class(p.type);
    if ((modes & MODE_ANY_MEMORY) && p.reg == REG_NONE && p.name[0] == '\0' && p.ind == 0 && cls >= CLASS_LONG && cls <= CLASS_FLOAT) {
        // a long constant needed in memory
        p.name = kept_name(g, long_const_label(g, static_cast<std::uint32_t>(p.offset)));
        p.offset = 0;
        p.ind = 1;
        p.flags = 0;
        return true;
    }
    if (p.ind == 0 && p.reg != REG_NONE && p.reg != REG_D && p.reg != REG_S &&
        !(p.reg == REG_Y && p.offset == 0 && p.name[0] == '\0')) {
        // an address that the operand stands for, formed in a register
        std::uint8_t target = (modes & MODE_D) && (regs & RM_D) ? REG_D
                              : (modes & MODE_Y) && (regs & RM_Y) ? REG_Y
                                                                : REG_NONE;
        if (target != REG_NONE) {
            AddrText t;
            if (!form_address(g, p, target, t)) return false;
            emit_code(g, t.text, t.size);
            if (target == REG_Y) take_free_reg(g, RM_Y);
            Operand r;
            init_operand(r, CLASS_UINT, p.space, target, 0);
            p = r;
            return force_reg(g, n, modes, regs);
        }
    }
    if (p.ind == 1 && p.reg != REG_NONE && p.reg != REG_D && p.reg != REG_S && (mode_of_operand(g, p) & MODE_FORM_FIRST) &&
        (regs & RM_Y)) {
        // Y := the base register plus the offset, D kept
        Operand base = p;
        base.ind = 0;
        AddrText t;
        if (!form_address(g, base, REG_Y, t)) return false;
        emit_code(g, t.text, t.size);
        take_free_reg(g, RM_Y);
        Operand through = p;
        through.reg = REG_Y;
        through.offset = 0;
        through.name = "";
        p = through;
        // Y holds the address; it may take the word there itself (ldy 0,y)
        // when the value is wanted in Y rather than in D
        bool into_y = (modes & MODE_Y) && !((modes & MODE_D) && (regs & RM_D)) && class_bytes(cls) == 2;
        return force_reg(g, n, modes, into_y ? regs : static_cast<std::uint16_t>(regs & ~RM_Y));
    }
    if (p.ind >= 2 && (regs & RM_Y)) {
        // contents of contents: the pointer into Y, then through Y one
        // level at a time, each a move of its own
        Operand pointer = p;
        pointer.ind = 1;
        pointer.type = CLASS_UINT;
        pointer.flags &= SP_DIR;
        Operand y;
        init_operand(y, CLASS_UINT, 0, REG_Y, 0);
        if (!move_to(g, place_leaf(g, pointer), y, regs)) return false;
        Operand through;
        init_operand(through, CLASS_UINT, 0, REG_Y, 1);
        for (int level = 2; level < p.ind; ++level)
            if (!move_to(g, place_leaf(g, through), y, regs)) return false;
        take_free_reg(g, RM_Y);
        through.type = p.type;
        through.space = p.space;
        through.flags = p.flags;
        p = through;
        return force_reg(g, n, modes, static_cast<std::uint16_t>(regs & ~RM_Y));
    }
    if (cls == CLASS_DOUBLE || cls == CLASS_STRUCT) return false;  // doubles and structures stay in memory
    std::uint8_t reg = REG_NONE;
    if ((modes & MODE_D) && (regs & RM_D))
        reg = REG_D;
    else if ((modes & MODE_Y) && (regs & RM_Y) && class_bytes(cls) == 2)
        reg = REG_Y;
    if (reg != REG_NONE) {
        Operand d;
        init_operand(d, read_type(p.type), p.space, reg, 0);
        if (!move_to(g, n, d, regs)) return false;
        if (reg == REG_Y) take_free_reg(g, RM_Y);
        return true;
    }
    if ((modes & MODE_ANY_MEMORY) && p.ind == 0 && (p.reg == REG_D || p.reg == REG_Y)) {
        // a register value needed in memory: a temporary of the frame
        Operand t;
        alloc_value_temp(g, t, p.type);
        return move_to(g, n, t, regs);
    }
    return false;
}

bool apply_row(Gen& g, ExprNode* n, const TemplateRow* row, std::uint16_t regs) {
    ExprNode* l = n->left;
    ExprNode* r = is_empty(g, n->right) ? nullptr : n->right;
    // a move onto its own place is done; a compound assignment whose right
    // operand is its own left one (g += g, both in memory) still reads both
    if (n->code == NODE_ASSIGN && l && r && same_place(l->place, r->place)) {
        n->place = l->place;
        return true;
    }
    if (l) {
        n->place = l->place;
        n->place.type = read_type(n->type);
        if (is_move(n->code) || is_compound(n->code)) n->place.type = l->place.type;
    }
    std::uint8_t c = promote_class(type_class(n->type));
    n->cls = type_class(n->type) == CLASS_FIELD8 ? CLASS_UCHAR : c;
    if ((l && l->place.reg == REG_Y) || (r && r->place.reg == REG_Y)) take_free_reg(g, RM_Y);
    if ((row->flags & ROW_MARKS) && n->code != NODE_TEST) n->flags |= NF_ROW4;
    // the registers that hold the operands are not free for the text
    std::uint16_t free = regs;
    if (l) free = static_cast<std::uint16_t>(free & ~reg_to_mask(l->place.reg));
    if (r) free = static_cast<std::uint16_t>(free & ~reg_to_mask(r->place.reg));
    std::string text = row->text ? row->text : "";
    if (row->flags & ROW_SPECIAL) {
        std::size_t handler = row->first & ROW_HANDLER;
        if (handler >= std::size(special_handlers) || !special_handlers[handler](g, n, free, *row, text)) return false;
    }
    return expand_template(g, n, row, text.c_str(), free);
}

namespace {

// Whether a leaf could reach the modes asked, directly or by a move; an
// operator node is not known before it is evaluated. Rows that a leaf
// operand cannot take are passed over before anything is evaluated, so
// that a failed row does not cost the evaluation of the other operand.
bool reachable(const Gen& g, const ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    if (!n || n->code != NODE_LEAF) return true;
    Operand p = n->leaf;
    if (p.reg == REG_TEMP) p.reg = REG_FRAME;
    std::uint16_t mode = mode_of_operand(g, p);
    if ((mode & modes) || (modes & (MODE_VOID | MODE_DEST))) return true;
    std::uint8_t cls = type_class(p.type);
    // memory whose address is formed in Y first (a frame place beyond the
    // index's reach), doubles and structures too
    if ((mode & MODE_FORM_FIRST) && (modes & MODE_ANY_MEMORY)) return regs & RM_Y;
    if (cls == CLASS_DOUBLE || cls == CLASS_STRUCT) return false;
    if (((modes & MODE_D) && (regs & RM_D)) || ((modes & MODE_Y) && (regs & RM_Y))) return true;
    if (mode & MODE_FORM_FIRST) return regs & RM_Y;
    if ((modes & MODE_ANY_MEMORY) && p.reg == REG_NONE && p.name[0] == '\0' && p.ind == 0 && cls >= CLASS_LONG && cls <= CLASS_FLOAT) return true;
    if ((modes & MODE_ANY_MEMORY) && p.ind == 0 && p.reg != REG_NONE) return true;
    return false;
}

// The registers that places already reached inside a tree hold (leaves
// made by the generator for a value in D or Y, or for memory through Y):
// evaluating the other operand first must leave them alone.
std::uint16_t tree_regs(const Gen& g, const ExprNode* n, int depth = 0) {
    if (!n || n == &g.empty_node || depth > 64) return 0;
    if (n->code == NODE_LEAF) return held_mask(n->leaf);
    return static_cast<std::uint16_t>(tree_regs(g, n->left, depth + 1) | tree_regs(g, n->right, depth + 1) |
                                      tree_regs(g, n->third, depth + 1));
}

}  // namespace

// Tries the rows that fit, each in up to five evaluation orders, until
// one applies: (0) the left first (the right first for an assignment),
// (1) the other way round, (2) the right into a register and saved on the
// stack, then the left (when the right may be memory), (3) the left saved,
// then the right, (4) the right saved, then the left. Without a given left
// (the destination of an assignment or a move) an operator without any row
// is the fatal "MISSING ENTRY".
bool find_template(Gen& g, ExprNode* n, const Operand* left_given, std::uint16_t regs) {
    GenState saved;
    save_gen_state(g, saved);
    std::vector<const TemplateRow*> rows = select_row(g, n, left_given, regs);
    if (rows.empty() && !left_given) return generation_failed(g, "MISSING ENTRY");
    bool assign = is_assignment(n->code);
    ExprNode* l = n->left;
    ExprNode* r = is_empty(g, n->right) ? nullptr : n->right;
    // a register that is the destination holds nothing yet
    std::uint16_t lheld = left_given ? (left_given->ind ? held_mask(*left_given) : 0) : tree_regs(g, l);
    std::uint16_t rheld = tree_regs(g, r);
    for (const TemplateRow* row : rows) {
        if ((row->flags & ROW_UNUSED) && !assign) continue;  // in place only for an assignment
        std::uint16_t lmodes = descriptor_modes(row->left);
        if (n->code != NODE_TEST && n->code != NODE_STRUCT_COPY && !(row->flags & ROW_UNUSED)) lmodes &= MODE_Y | MODE_D;
        if (assign) lmodes |= MODE_DEST;
        std::uint16_t rmodes = descriptor_modes(row->right);
        if (!reachable(g, l, lmodes, regs) || !reachable(g, r, rmodes, regs)) continue;
        for (int order = 0; order < 5; ++order) {
            restore_gen_state(g, saved);
            if (order >= 2 && (!l || !r || assign)) break;
            if (order == 2 && !(rmodes & MODE_ANY_MEMORY)) continue;
            bool ok = true;
            Saved pushed;
            int release = 0;
            if (order < 2) {
                bool left_first = (order == 0) != assign;
                ExprNode* first = left_first ? l : r;
                ExprNode* second = left_first ? r : l;
                std::uint16_t m1 = left_first ? lmodes : rmodes, m2 = left_first ? rmodes : lmodes;
                std::uint16_t other = left_first ? rheld : lheld;
                if (first && !gen_node(g, first, m1, static_cast<std::uint16_t>(regs & ~other))) continue;
                std::uint16_t rest = first ? static_cast<std::uint16_t>(regs & ~held_mask(first->place)) : regs;
                if (second && !gen_node(g, second, m2, rest)) continue;
            } else {
                ExprNode* first = order == 3 ? l : r;
                ExprNode* second = order == 3 ? r : l;
                std::uint16_t m2 = order == 3 ? rmodes : lmodes;
                bool wide = class_bytes(type_class(first->type)) > 4 || type_class(first->type) == CLASS_STRUCT;
                std::uint16_t other = order == 3 ? rheld : lheld;
                if (!gen_node(g, first, wide ? MODE_ANY_MEMORY : MODE_Y | MODE_D, static_cast<std::uint16_t>(regs & ~other))) {
                    if (order == 3 && !wide && (regs & RM_TOP) == RM_TOP && l->code != NODE_LEAF)
                        return generation_failed(g, "LTR bop");
                    continue;
                }
                if (!push_place(g, first, pushed, regs)) continue;
                if (!gen_node(g, second, m2, regs)) continue;
                std::uint16_t free = static_cast<std::uint16_t>(regs & ~held_mask(second->place));
                ok = pop_place(g, pushed, order == 3 ? lmodes : rmodes, free, release);
            }
            if (ok && apply_row(g, n, row, regs)) {
                if (release) emit_code(g, stack_adjust_text(g, release) + ";", 0);
                return true;
            }
        }
    }
    restore_gen_state(g, saved);
    return false;
}

namespace {

bool evaluate(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);

// The bytes stored from `from` up to the write position.
std::string stored_text(const Gen& g, std::int32_t from) {
    std::string text;
    for (std::int32_t p = from; p < g.store.write_pos; ++p) {
        std::int32_t offset = p % CodeStore::CHUNK;
        if (offset == CodeStore::CHUNK - 1) continue;
        text += (*g.store.chunks[static_cast<std::size_t>(p / CodeStore::CHUNK)])[static_cast<std::size_t>(offset)];
    }
    return text;
}

}  // namespace

bool gen_node(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    if (g.beyond_reach) return false;  // the generation is given up
    if (n->code == NODE_LEAF) return evaluate(g, n, modes, regs);
    EvalKey key{n, modes, regs, g.label_counter, g.frame_low, g.frame_cur, g.temp_low, g.move_count};
    auto it = g.evaluations.find(key);
    bool seen = it != g.evaluations.end();
    if (seen && !it->second.ok) return false;
    if (seen && it->second.kept) {
        const EvalResult& r = it->second;
        code_text(g, r.text);
        g.code_offset = static_cast<std::uint16_t>(g.code_offset + r.code_bytes);
        g.label_counter = r.label_counter;
        g.func_free = r.func_free;
        g.frame_low = r.frame_low;
        g.frame_cur = r.frame_cur;
        g.temp_low = r.temp_low;
        g.frame_flags = r.frame_flags;
        n->place = r.place;
        n->cls = r.cls;
        n->flags = r.flags;
        return true;
    }
    std::int32_t start = g.store.write_pos;
    std::uint16_t offset = g.code_offset;
    bool ok = evaluate(g, n, modes, regs);
    EvalResult r;
    r.ok = ok;
    if (ok && seen) {
        r.kept = true;
        r.text = stored_text(g, start);
        r.code_bytes = static_cast<std::uint16_t>(g.code_offset - offset);
        r.label_counter = g.label_counter;
        r.func_free = g.func_free;
        r.frame_low = g.frame_low;
        r.frame_cur = g.frame_cur;
        r.temp_low = g.temp_low;
        r.frame_flags = g.frame_flags;
        r.place = n->place;
        r.cls = n->cls;
        r.flags = n->flags;
    }
    g.evaluations[key] = std::move(r);
    return ok;
}

namespace {

bool evaluate(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    // the attempts of one statement are bounded, whatever its trees
    if (++g.attempts > ATTEMPT_LIMIT) genfatal(g, "expression too complex");
    switch (n->code) {
    case NODE_LEAF:
        n->place = n->leaf;
        if (n->place.reg == REG_TEMP) n->place.reg = REG_FRAME;
        if (modes & MODE_VOID) {
            std::uint8_t c = type_class(n->place.type);
            if (is_const(n->place) || n->place.ind == 0 || c == CLASS_DOUBLE || c == CLASS_STRUCT || c == CLASS_NONE) return true;
            return force_reg(g, n, MODE_Y | MODE_D, regs);
        }
        return settle(g, n, modes, regs);
    case NODE_CAST: return gen_cast(g, n, modes, regs);
    case NODE_INDIRECT: return gen_indirection(g, n, modes, regs);
    case NODE_COMMA:
        if (!gen_void(g, n->left, regs)) return false;
        if (!gen_node(g, n->right, modes, regs)) return false;
        n->place = n->right->place;
        return true;
    case NODE_CONDITIONAL: return emit_conditional(g, n, modes, regs);
    case NODE_CALL:
    case NODE_CALL_ARGS:
    case NODE_ASM:
    case NODE_ASM_ARGS: return emit_call(g, n, modes, regs);
    case NODE_NOT:
    case NODE_ANDAND:
    case NODE_OROR: return gen_truth_value(g, n, modes, regs);
    case NODE_POST_INC:
    case NODE_POST_DEC: return gen_postfix(g, n, modes, regs);
    case NODE_STRUCT_COPY:
        if (!find_template(g, n, nullptr, regs)) return false;
        return settle(g, n, modes, regs);
    default: break;
    }
    if (is_relation(n->code)) return gen_truth_value(g, n, modes, regs);
    if (is_assignment(n->code)) return gen_assign(g, n, modes, regs);
    if (n->code > NODE_MUL) genpanic(g, "FIXOP");  // the largest node code
    return gen_binary(g, n, modes, regs);
}

// An operator with no effect of its own: only its operands are evaluated
// for their effects.
bool has_no_effect(int code) {
    switch (code) {
    case NODE_LEAF: case NODE_CAST: case NODE_INDIRECT: case NODE_ADD: case NODE_SUB: case NODE_MUL: case NODE_DIV:
    case NODE_MOD: case NODE_SHL: case NODE_SHR: case NODE_AND: case NODE_XOR: case NODE_OR: case NODE_NEGATE:
    case NODE_COMPLEMENT: case NODE_NOT: case NODE_ANDAND: case NODE_OROR: case NODE_COMMA:
        return true;
    default: return is_relation(code);
    }
}

}  // namespace

bool gen_void(Gen& g, ExprNode* tree, std::uint16_t regs) {
    tree->unused = true;
    if (tree->code == NODE_COMMA) return gen_void(g, tree->left, regs) && gen_void(g, tree->right, regs);
    // a right operand with more than a leaf in it may have effects, which
    // happen only when the left one leaves the value open
    if ((tree->code == NODE_ANDAND || tree->code == NODE_OROR) && !is_empty(g, tree->right) && tree->right->code != NODE_LEAF)
        return emit_void_logical(g, tree, regs);
    if (tree->code != NODE_LEAF && has_no_effect(tree->code)) {
        // an operator whose value is discarded: its operands for their effects
        if (tree->left && !is_empty(g, tree->left) && !gen_void(g, tree->left, regs)) return false;
        if (tree->right && !is_empty(g, tree->right) && !gen_void(g, tree->right, regs)) return false;
        return true;
    }
    if (!gen_node(g, tree, MODE_VOID, regs)) return false;
    if (tree->place.reg == REG_S) {
        // a value left on the stack, not wanted
        emit_code(g, stack_adjust_text(g, value_bytes(tree->place.type)) + ";", 0);
    }
    return true;
}

}  // namespace ccgen
