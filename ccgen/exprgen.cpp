// Expression code: a tree is walked and each node's value obtained through
// a template row; operands are brought into the addressing modes that the
// row asks for, moves are assignments to a register, and a failed attempt
// restores the saved generation state so that the next order or row can be
// tried. Conversions and double arithmetic are in convert.cpp, calls in
// calls.cpp, truth values and the conditional operator in branches.cpp.
#include "ccgen/ccgen.h"

namespace ccgen {

namespace {

constexpr long ATTEMPT_LIMIT = 1000000;

// The operator a compound assignment or an in-place form applies.
int base_operator(int code) {
    switch (code) {
    case NODE_MUL_ASSIGN: return NODE_MUL;
    case NODE_DIV_ASSIGN: return NODE_DIV;
    case NODE_MOD_ASSIGN: return NODE_MOD;
    case NODE_ADD_ASSIGN: return NODE_ADD;
    case NODE_SUB_ASSIGN: return NODE_SUB;
    case NODE_SHL_ASSIGN: return NODE_SHL;
    case NODE_SHR_ASSIGN: return NODE_SHR;
    case NODE_AND_ASSIGN: return NODE_AND;
    case NODE_XOR_ASSIGN: return NODE_XOR;
    case NODE_OR_ASSIGN: return NODE_OR;
    case NODE_NEGATE_IN_PLACE: return NODE_NEGATE;
    case NODE_COMPLEMENT_IN_PLACE: return NODE_COMPLEMENT;
    default: return 0;
    }
}

bool is_relation(int code) {
    switch (code) {
    case NODE_LT: case NODE_GE: case NODE_GT: case NODE_LE: case NODE_EQ: case NODE_NE: return true;
    default: return false;
    }
}

bool is_shift(int code) {
    return code == NODE_SHL || code == NODE_SHR || code == NODE_SHL_ASSIGN || code == NODE_SHR_ASSIGN;
}

bool is_empty(const Gen& g, const ExprNode* n) { return !n || n == &g.empty_node; }

}  // namespace

// A value read from a bit-field is the unsigned type of its unit.
std::uint16_t read_type(std::uint16_t type) {
    switch (type_class(type)) {
    case CLASS_FIELD16:
    case CLASS_FIELD8: return CLASS_UINT;
    case CLASS_FIELD32: return CLASS_ULONG;
    default: return type;
    }
}

namespace {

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

// An operand of a node converted to `type` when its size differs.
ExprNode* converted(Gen& g, ExprNode* x, std::uint16_t type) {
    if (is_empty(g, x)) return x;
    std::uint8_t from = type_class(x->code == NODE_LEAF ? x->leaf.type : x->type), to = type_class(type);
    if (from == to) return x;
    if (x->code == NODE_LEAF && is_const(x->leaf) && to <= CLASS_ULONG && from <= CLASS_ULONG) {
        ExprNode* c = new_expr(g);
        *c = *x;
        c->type = c->leaf.type = c->place.type = type;
        return c;
    }
    return cast_node(g, x, type);
}

// The operands of an arithmetic node in its own class (shift counts as
// unsigned ints), so that a row never takes a narrower value for a wider.
void normalize_operands(Gen& g, ExprNode* n) {
    std::uint16_t t = read_type(n->type);
    if (type_class(t) == CLASS_STRUCT || type_class(t) == CLASS_NONE) return;
    if (!is_assignment(n->code)) n->left = converted(g, n->left, t);
    if (is_empty(g, n->right)) return;
    if (is_shift(n->code))
        n->right = converted(g, n->right, CLASS_UINT);
    else
        n->right = converted(g, n->right, t);
}

}  // namespace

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

bool is_move(int code) { return code == NODE_ASSIGN; }

bool is_compound(int code) { return base_operator(code) != 0 && !is_in_place(code); }

bool is_in_place(int code) { return code == NODE_NEGATE_IN_PLACE || code == NODE_COMPLEMENT_IN_PLACE; }

bool is_assignment(int code) { return is_move(code) || is_compound(code) || is_in_place(code); }

int class_bytes(std::uint8_t c) {
    static constexpr int bytes[16] = {0, 1, 1, 2, 2, 2, 4, 4, 4, 4, 8, 2, 2, 1, 0, 0};
    return bytes[c & 15];
}

bool bit_field_class(std::uint8_t c) { return c == CLASS_FIELD16 || c == CLASS_FIELD32 || c == CLASS_FIELD8; }

// The registers an operand holds: its value, or the base of its address.
std::uint16_t held_mask(const Operand& o) {
    if (o.reg == REG_D) return RM_D;
    if (o.reg == REG_Y) return RM_Y;
    return 0;
}

void emit_code(Gen& g, const std::string& text, int size) {
    code_text(g, text);
    g.code_offset = static_cast<std::uint16_t>(g.code_offset + size);
}

// A name an operand points at, kept as long as the run: the node's own
// text may not change under a leaf that names it.
const char* kept_name(Gen& g, const std::string& text) { return g.names.insert(text).first->c_str(); }

// A conversion of `x` to `type`.
ExprNode* cast_node(Gen& g, ExprNode* x, std::uint16_t type) {
    ExprNode* cast = new_expr(g);
    cast->code = NODE_CAST;
    cast->type = type;
    cast->space = x->space;
    cast->left = x;
    cast->right = &g.empty_node;
    return cast;
}

ExprNode* place_leaf(Gen& g, const Operand& o) {
    ExprNode* n = new_expr(g);
    n->type = o.type;
    n->space = o.space;
    n->leaf = n->place = o;
    return n;
}

// Expands `text` with `left` and `right` as the operands' places.
bool expand_places(Gen& g, const Operand& left, const Operand& right, const std::string& text, std::uint16_t regs) {
    ExprNode* n = new_expr(g);
    n->left = place_leaf(g, left);
    n->right = place_leaf(g, right);
    return expand_template(g, n, nullptr, text.c_str(), regs);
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
    std::vector<const TemplateRow*> rows = select_rows(g, n, left_given, regs);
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

// Postfix ++ and --: the old value kept in a register (Y for an int when
// Y is free) or a temporary, the variable changed in place.
bool gen_postfix(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    ExprNode* op = new_expr(g);
    *op = *n;
    op->code = n->code == NODE_POST_INC ? NODE_ADD_ASSIGN : NODE_SUB_ASSIGN;
    if (n->unused) return gen_node(g, op, MODE_VOID, regs);
    GenState saved;
    save_gen_state(g, saved);
    if (!gen_node(g, n->left, MODE_DEST, regs)) return false;
    Operand var = n->left->place;
    std::uint8_t cls = type_class(var.type);
    ExprNode* old = place_leaf(g, var);
    if (cls == CLASS_DOUBLE) {
        // a double has no register to wait in: its old value is copied
        // into a temporary of eight bytes. A variable reached through Y
        // (p->x, a[i]) keeps its address in a word of the frame, since
        // the copy takes Y for the temporary's address.
        if (var.ind == 1 && var.reg == REG_Y) {
            Operand address = var;
            address.ind = 0;
            address.type = CLASS_UINT;
            address.flags = 0;
            Operand word;
            alloc_value_temp(g, word, CLASS_UINT);
            if (!move_to(g, place_leaf(g, address), word, regs)) {
                restore_gen_state(g, saved);
                return false;
            }
            word.ind = 2;
            word.type = var.type;
            word.space = var.space;
            word.flags = var.flags;
            var = word;
            old = place_leaf(g, var);
        }
        Operand t;
        alloc_value_temp(g, t, var.type);
        op->left = place_leaf(g, var);
        op->unused = true;
        if (!move_to(g, old, t, regs) || !gen_node(g, op, MODE_VOID, regs)) {
            restore_gen_state(g, saved);
            return false;
        }
        n->place = t;
        return settle(g, n, modes, regs);
    }
    std::uint16_t held;
    // a bit-field is read into D only: no row loads one into Y
    bool y = class_bytes(cls) == 2 && !bit_field_class(cls) && (regs & RM_Y) && var.reg != REG_Y;
    Operand holder;
    if (y) {
        init_operand(holder, read_type(var.type), 0, REG_Y, 0);
        held = RM_Y;
    } else {
        // D holding a value of the other operand is no place for the old
        // value: another order of evaluation is tried instead
        if (!(regs & RM_D)) {
            restore_gen_state(g, saved);
            return false;
        }
        init_operand(holder, read_type(var.type), 0, REG_D, 0);
        held = RM_D;
    }
    if (!move_to(g, old, holder, regs)) {
        restore_gen_state(g, saved);
        return false;
    }
    if (y) take_free_reg(g, RM_Y);
    op->left = place_leaf(g, var);
    op->unused = true;
    std::uint16_t rest = static_cast<std::uint16_t>(regs & ~held);
    GenState before;
    save_gen_state(g, before);
    if (!gen_node(g, op, MODE_VOID, rest)) {
        // the old value into a temporary, and the change with D free
        restore_gen_state(g, before);
        // the temporary holds the value read, of the held type (a field of
        // a char unit is read as an unsigned int: two bytes, not the unit's
        // one)
        Operand t;
        alloc_value_temp(g, t, holder.type);
        if (!move_to(g, old, t, regs)) {
            restore_gen_state(g, saved);
            return false;
        }
        if (!gen_node(g, op, MODE_VOID, regs)) {
            restore_gen_state(g, saved);
            return false;
        }
    }
    n->place = old->place;
    std::uint16_t type = read_type(n->type);
    if (class_bytes(type_class(type)) != class_bytes(type_class(n->place.type))) {
        // the value read has the size of the field's unit as the code
        // generator reads it (a field within one byte or one word of its
        // unit is read from there); the result is of the node's own type,
        // whose size its users take for the value's
        ExprNode* value = cast_node(g, place_leaf(g, n->place), type);
        if (!gen_node(g, value, modes, regs)) {
            restore_gen_state(g, saved);
            return false;
        }
        n->place = value->place;
    }
    return settle(g, n, modes, regs);
}

// EEPROM stores: the value in D (the long register; a double pushed) and
// the routine of its type with the cell's address in Y.
bool eeprom_store(Gen& g, ExprNode* n, const Operand& dest, ExprNode* value, std::uint16_t regs) {
    std::uint8_t cls = type_class(dest.type);
    if (!(regs & RM_Y) && dest.reg != REG_Y) return false;
    if (cls == CLASS_DOUBLE) {
        if (!gen_node(g, value, MODE_ANY_MEMORY, regs)) return false;
        return expand_places(g, dest, value->place, "&RKdtos;&LKeewrd;Kmsps; dc.b 8", regs);
    }
    if (!gen_node(g, value, MODE_D, static_cast<std::uint16_t>(regs & ~reg_to_mask(dest.reg)))) return false;
    const char* text = class_bytes(cls) == 1 ? "&LKeewrc" : class_bytes(cls) == 2 ? "&LKeewrw" : "!&LKeewrl";
    return expand_places(g, dest, value->place, text, regs);
}

std::uint16_t node_type(const ExprNode* x) { return x->code == NODE_LEAF ? x->leaf.type : x->type; }

bool arithmetic_class(std::uint8_t c) { return c >= CLASS_CHAR && c <= CLASS_DOUBLE; }

// The type in which a compound assignment `dest op= right` computes: the
// destination's type, or the right operand's when it is wider or floating;
// a division or remainder in the usual arithmetic conversions of both (chars
// promoted to int, unsigned winning at equal width), since there the
// signedness decides the value. A char divided by a constant of its own
// range stays a char division: that is exact.
std::uint16_t operation_type(const Gen& g, const ExprNode* n) {
    std::uint16_t dt = read_type(n->left->type);
    int op = base_operator(n->code);
    if (is_in_place(n->code) || is_shift(op) || is_empty(g, n->right)) return dt;
    std::uint16_t rt = read_type(node_type(n->right));
    std::uint8_t dc = type_class(dt), rc = type_class(rt);
    if (!arithmetic_class(dc) || !arithmetic_class(rc)) return class_bytes(rc) > class_bytes(dc) ? rt : dt;
    if (dc == CLASS_DOUBLE || rc == CLASS_DOUBLE) return dc == CLASS_DOUBLE ? dt : rt;
    if (dc == CLASS_FLOAT || rc == CLASS_FLOAT) return dc == CLASS_FLOAT ? dt : rt;
    if (op != NODE_DIV && op != NODE_MOD) return class_bytes(rc) > class_bytes(dc) ? rt : dt;
    const ExprNode* r = n->right;
    if ((dc == CLASS_CHAR || dc == CLASS_UCHAR) && r->code == NODE_LEAF && is_const(r->leaf)) {
        std::int32_t v = r->leaf.offset;
        if (dc == CLASS_CHAR ? v >= -128 && v <= 127 : v >= 0 && v <= 255) return dt;
    }
    // a field of a char unit is promoted to int, as the front end reads it
    std::uint8_t pd = type_class(n->left->type) == CLASS_FIELD8 ? CLASS_INT : promote_class(dc), pr = promote_class(rc);
    if (pd == CLASS_ULONG || pr == CLASS_ULONG) return CLASS_ULONG;
    if (pd == CLASS_LONG || pr == CLASS_LONG) return CLASS_LONG;
    if (pd == CLASS_UINT || pr == CLASS_UINT) return CLASS_UINT;
    return CLASS_INT;
}

bool gen_assign(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    bool in_place = is_in_place(n->code);
    std::uint16_t dtype = n->left->type;
    if (n->code == NODE_ASSIGN) n->right = converted(g, n->right, read_type(dtype));
    std::uint16_t optype = n->code == NODE_ASSIGN ? read_type(dtype) : operation_type(g, n);
    if (n->code != NODE_ASSIGN && !in_place && !is_shift(base_operator(n->code)) && n->right->code == NODE_LEAF &&
        is_const(n->right->leaf) && type_class(optype) <= CLASS_ULONG &&
        class_bytes(type_class(optype)) == class_bytes(type_class(read_type(dtype))))
        // a constant that the front end narrowed takes the operation's
        // type, so that a row working in place sees it at its full width
        n->right = converted(g, n->right, optype);
    std::uint8_t opclass = type_class(optype);
    if (n->code != NODE_ASSIGN && !in_place && (opclass == CLASS_FLOAT || opclass == CLASS_DOUBLE) &&
        type_class(node_type(n->right)) != opclass)
        // a floating operation takes its right operand converted: a row
        // in place would take an integer constant's bytes for the floating
        // value's (d /= 3L handed the routine 4 bytes as a double)
        n->right = converted(g, n->right, optype);
    GenState saved;
    save_gen_state(g, saved);
    // the destination placed on trial, to choose the row
    if (!gen_node(g, n->left, MODE_DEST, regs)) return false;
    Operand dest = n->left->place;
    restore_gen_state(g, saved);
    if (n->code == NODE_ASSIGN && n->right->code == NODE_LEAF && same_place(dest, n->right->leaf)) {
        // x = x: nothing to do
        n->place = dest;
        return settle(g, n, modes, regs);
    }
    bool eeprom = (dest.flags & SP_EEPROM) && !bit_field_class(type_class(dest.type));
    if (!eeprom && find_template(g, n, &dest, regs)) return settle(g, n, modes, regs);
    restore_gen_state(g, saved);
    if (!gen_node(g, n->left, MODE_DEST, regs)) return false;
    dest = n->left->place;
    // the value computed, then moved into the destination
    ExprNode* value = n->right;
    if (n->code != NODE_ASSIGN) {
        std::uint16_t t = optype;  // then narrowed to the destination's type
        ExprNode* op = new_expr(g);
        op->code = static_cast<std::uint16_t>(base_operator(n->code));
        op->type = t;
        op->space = n->space;
        op->left = converted(g, place_leaf(g, dest), t);
        op->right = in_place ? &g.empty_node : n->right;
        normalize_operands(g, op);
        value = converted(g, op, read_type(dtype));
    }
    std::uint16_t rest = static_cast<std::uint16_t>(regs & ~held_mask(dest));
    std::uint16_t vmodes = type_class(dtype) == CLASS_DOUBLE ? MODE_ANY_MEMORY : MODE_Y | MODE_D;
    GenState placed;
    save_gen_state(g, placed);
    bool ok;
    if (eeprom)
        ok = eeprom_store(g, n, dest, value, rest);
    else
        ok = gen_node(g, value, vmodes, rest) && (same_place(dest, value->place) || move_to(g, value, dest, regs));
    if (!ok && dest.reg == REG_Y && dest.ind >= 1 && (regs & RM_Y) && !eeprom) {
        // the destination's address saved on the stack while the value
        // takes Y; the value leaves Y before the address comes back
        restore_gen_state(g, placed);
        emit_code(g, " pshy;", 2);
        ok = gen_node(g, value, vmodes, regs);
        if (ok && (held_mask(value->place) & RM_Y)) {
            if (type_class(dtype) == CLASS_DOUBLE) {
                Operand t;
                alloc_value_temp(g, t, dtype);
                ok = move_to(g, value, t, static_cast<std::uint16_t>(regs & ~RM_Y));
            } else {
                ok = force_reg(g, value, MODE_D, static_cast<std::uint16_t>(regs & ~RM_Y));
            }
        }
        if (ok) {
            emit_code(g, " puly;", 2);
            ok = same_place(dest, value->place) || move_to(g, value, dest, static_cast<std::uint16_t>(regs & ~RM_Y));
        }
    }
    if (!ok && n->code != NODE_ASSIGN && !in_place && n->right->code != NODE_LEAF) {
        // a value that needs the registers that hold the destination's
        // address (a truth value into a local beyond the index's reach):
        // the value first into a temporary, then the operation with it
        restore_gen_state(g, saved);
        std::uint16_t rtype = read_type(n->right->type);
        Operand t;
        alloc_value_temp(g, t, rtype);
        ExprNode* store = new_expr(g);
        store->code = NODE_ASSIGN;
        store->type = rtype;
        store->space = n->right->space;
        store->left = place_leaf(g, t);
        store->right = n->right;
        store->unused = true;
        ExprNode* right = n->right;
        if (gen_node(g, store, MODE_VOID, regs)) {
            n->right = place_leaf(g, t);
            if (gen_assign(g, n, modes, regs)) return true;
            // the store is undone below: a later try computes the value again
            n->right = right;
        }
    }
    if (!ok) {
        restore_gen_state(g, saved);
        return false;
    }
    n->place = dest;
    return settle(g, n, modes, regs);
}

// The object a far pointer addresses: its second word is the address (the
// first is the page, which the program's one map of memory ignores).
bool far_object(Gen& g, ExprNode* n, ExprNode* p, std::uint16_t regs) {
    if (!gen_node(g, p, MODE_ANY_MEMORY | MODE_D | MODE_IMMEDIATE, regs)) return false;
    Operand o = p->place;
    if (o.ind >= 1 && o.reg != REG_D) {
        o.offset = wrap_add(o.offset, 2);
        o.ind = static_cast<std::uint8_t>(o.ind + 1);
    } else if (o.ind == 0 && o.reg == REG_NONE && o.name[0] == '\0') {
        o.offset = static_cast<std::uint16_t>(o.offset);
        o.type = CLASS_UINT;
        o.ind = 1;
    } else if (o.ind == 0 && o.reg == REG_D && (regs & RM_Y)) {
        emit_code(g, " xgdy;", 2);
        take_free_reg(g, RM_Y);
        init_operand(o, CLASS_UINT, 0, REG_Y, 1);
    } else {
        return false;
    }
    n->place = o;
    return true;
}

// The object a tiny pointer (one byte, in the zero page) addresses: the
// pointer widened into Y.
bool tiny_object(Gen& g, ExprNode* n, ExprNode* p, std::uint16_t regs) {
    if (!(regs & RM_Y) || !(regs & RM_D) || !gen_node(g, p, MODE_D, regs)) return false;
    emit_code(g, " clra; xgdy;", 3);
    take_free_reg(g, RM_Y);
    init_operand(n->place, CLASS_UINT, 0, REG_Y, 1);
    return true;
}

bool gen_indirection(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    ExprNode* p = n->left;
    std::uint8_t pc = type_class(p->code == NODE_LEAF ? p->leaf.type : p->type);
    if (pc == CLASS_ULONG || pc == CLASS_UCHAR) {
        if (!(pc == CLASS_ULONG ? far_object(g, n, p, regs) : tiny_object(g, n, p, regs))) return false;
        n->place.type = n->type;
        n->place.space = n->space;
        n->place.flags = static_cast<std::uint16_t>(mode_class(p->space) | 1);
        return settle(g, n, modes, regs);
    }
    if (!gen_node(g, p, MODE_IMMEDIATE | MODE_Y | MODE_REG_OFFSET, regs)) return false;
    n->place = p->place;
    n->place.ind = static_cast<std::uint8_t>(n->place.ind + 1);
    n->place.type = n->type;
    n->place.space = n->space;
    n->place.flags = static_cast<std::uint16_t>(mode_class(p->space) | (n->place.ind ? 1 : 0));
    return settle(g, n, modes, regs);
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

// A char divided, or its remainder, is computed in int (the byte routine
// serves only a divisor from 1 to 127) and its low byte taken.
bool promoted_char_division(Gen& g, ExprNode* n) {
    std::uint8_t cls = type_class(n->type);
    if ((cls != CLASS_CHAR && cls != CLASS_UCHAR) || (n->code != NODE_DIV && n->code != NODE_MOD)) return false;
    ExprNode* r = n->right;
    if (r->code == NODE_LEAF && is_const(r->leaf) && r->leaf.offset >= 1 && r->leaf.offset <= 127) return false;
    return true;
}

// The operand of a widening cast from `from` (a class), or null.
ExprNode* widened_from(const Gen& g, ExprNode* x, std::uint8_t from) {
    if (!x || x == &g.empty_node || x->code != NODE_CAST) return nullptr;
    ExprNode* inner = x->left;
    return type_class(inner->code == NODE_LEAF ? inner->leaf.type : inner->type) == from ? inner : nullptr;
}

bool byte_constant(const ExprNode* x, std::int32_t lo, std::int32_t hi) {
    return x && x->code == NODE_LEAF && is_const(x->leaf) && x->leaf.offset >= lo && x->leaf.offset <= hi;
}

// Forms of + and * that the rows reach only through the operands'
// narrower types: an int product of two unsigned chars (or of one and a
// constant from 3 to 255 other than 4 and 8) by the hardware multiply, an
// int plus an unsigned char in memory with the carry into A, and a long
// product of two ints cast to long by the 16 x 16 routines under -alu.
bool gen_special_form(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs, bool& done) {
    done = false;
    std::uint8_t cls = type_class(n->type);
    if (n->code == NODE_MUL && (cls == CLASS_INT || cls == CLASS_UINT) && (regs & RM_D)) {
        ExprNode* a = widened_from(g, n->left, CLASS_UCHAR);
        ExprNode* b = widened_from(g, n->right, CLASS_UCHAR);
        bool constant = byte_constant(n->right, 3, 255) && n->right->leaf.offset != 4 && n->right->leaf.offset != 8;
        if (a && (b || constant)) {
            Operand right = b ? Operand{} : n->right->leaf;
            if (b) {
                if (!gen_node(g, b, MODE_ANY_MEMORY | MODE_IMMEDIATE, regs)) return false;
                right = b->place;
            }
            if (!gen_node(g, a, MODE_D, static_cast<std::uint16_t>(regs & ~held_mask(right)))) return false;
            right.type = CLASS_UCHAR;
            if (!expand_places(g, a->place, right, "Maa BR; mul", regs)) return false;
            init_operand(n->place, n->type, 0, REG_D, 0);
            done = true;
            return settle(g, n, modes, regs);
        }
    }
    if (n->code == NODE_ADD && (cls == CLASS_INT || cls == CLASS_UINT)) {
        ExprNode* b = widened_from(g, n->right, CLASS_UCHAR);
        if (b && b->code == NODE_LEAF && b->leaf.ind == 1) {
            ExprNode* copy = new_expr(g);
            *copy = *n;
            copy->left = converted(g, n->left, CLASS_UINT);
            copy->right = b;
            copy->type = CLASS_UINT;
            if (!find_template(g, copy, nullptr, regs)) return false;
            n->place = copy->place;
            n->place.type = n->type;
            done = true;
            return settle(g, n, modes, regs);
        }
    }
    if (n->code == NODE_MUL && (cls == CLASS_LONG || cls == CLASS_ULONG) && g.opt.alu && (regs & (RM_D | RM_Y)) == (RM_D | RM_Y)) {
        bool sgn = true;
        ExprNode* a = widened_from(g, n->left, CLASS_INT);
        ExprNode* b = widened_from(g, n->right, CLASS_INT);
        if (!a || !b) {
            a = widened_from(g, n->left, CLASS_UINT);
            b = widened_from(g, n->right, CLASS_UINT);
            sgn = false;
        }
        if (a && b) {
            ExprNode* product = new_expr(g);
            product->code = NODE_MUL;
            product->type = CLASS_UINT;
            product->left = a;
            product->right = b;
            // the operands in D and Y, the product in the long register
            if (!gen_node(g, b, MODE_Y, regs)) return false;
            if (!gen_node(g, a, MODE_D, static_cast<std::uint16_t>(regs & ~RM_Y))) return false;
            if (!expand_places(g, a->place, b->place, sgn ? "!Kslmla" : "!Kulmla", regs)) return false;
            init_operand(n->place, n->type, 0, REG_D, 0);
            done = true;
            return settle(g, n, modes, regs);
        }
    }
    return false;
}

bool gen_binary(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    std::uint8_t cls = type_class(n->type);
    {
        GenState saved;
        save_gen_state(g, saved);
        bool done;
        bool ok = gen_special_form(g, n, modes, regs, done);
        if (done) return ok;
        restore_gen_state(g, saved);
    }
    if (cls == CLASS_DOUBLE && (n->code == NODE_ADD || n->code == NODE_SUB || n->code == NODE_MUL || n->code == NODE_DIV || n->code == NODE_NEGATE))
        return gen_double_operation(g, n, modes, regs);
    if (promoted_char_division(g, n)) {
        ExprNode* wide = new_expr(g);
        *wide = *n;
        wide->type = cls == CLASS_CHAR ? CLASS_INT : CLASS_UINT;
        wide->left = converted(g, n->left, wide->type);
        wide->right = converted(g, n->right, wide->type);
        if (!gen_node(g, wide, MODE_D, regs)) return false;
        n->place = wide->place;
        n->place.type = n->type;
        return settle(g, n, modes, regs);
    }
    normalize_operands(g, n);
    if (!operator_rows(n->code)) genpanic(g, "FIXOP");
    if (!find_template(g, n, nullptr, regs)) return false;
    return settle(g, n, modes, regs);
}

}  // namespace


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
        int bytes = class_bytes(type_class(tree->place.type));
        emit_code(g, stack_adjust_text(g, bytes ? bytes : 2) + ";", 0);
    }
    return true;
}

}  // namespace ccgen
