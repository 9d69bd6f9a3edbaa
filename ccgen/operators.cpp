// The operators: their operands converted to the operation's class,
// indirection through near, far and tiny pointers, and the arithmetic and
// logical operators through their rows (with the forms that the rows reach
// only through narrower operands).
#include <bit>

#include "ccgen/ccgen.h"

namespace ccgen {

bool is_relation(int code) {
    switch (code) {
    case NODE_LT: case NODE_GE: case NODE_GT: case NODE_LE: case NODE_EQ: case NODE_NE: return true;
    default: return false;
    }
}

bool is_shift(int code) {
    return code == NODE_SHL || code == NODE_SHR || code == NODE_SHL_ASSIGN || code == NODE_SHR_ASSIGN;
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

namespace {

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

// A difference of two pointers (the front end's p - q, an int).
bool pointer_difference(const ExprNode* x) {
    return x->code == NODE_SUB && (x->left->flags & NF_POINTER) && (x->right->flags & NF_POINTER);
}

// The inverse of an odd number modulo 65536 (each step doubles the bits
// that are right, three to begin with).
std::uint16_t odd_inverse(std::uint32_t m) {
    std::uint32_t x = m;
    for (int i = 0; i < 4; ++i) x *= 2 - m * x;
    return static_cast<std::uint16_t>(x);
}

// p - q divided by the element size s = 2^k * m, m odd. An object may
// hold 65535 bytes, and a division of the 16-bit difference is wrong past
// 32767: the distance is taken with its 17th bit, the borrow of the
// subtraction, shifted right by k, and multiplied by the inverse of m
// modulo 65536. The element difference is exact and an int holds it, so
// the product is it.
bool gen_pointer_difference(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs, bool& done) {
    std::uint32_t size = static_cast<std::uint16_t>(n->right->leaf.offset);
    if (size < 2) return false;
    done = true;
    int k = std::countr_zero(size);
    std::uint32_t m = size >> k;
    ExprNode* sub = n->left;
    ExprNode* d = new_expr(g);
    d->code = k ? NODE_POINTER_DISTANCE : NODE_SUB;
    d->shift = static_cast<std::uint8_t>(k);
    d->type = CLASS_UINT;  // the operands' own class: no conversion of theirs
    d->space = sub->space;
    d->left = converted(g, sub->left, CLASS_UINT);
    d->right = converted(g, sub->right, CLASS_UINT);
    ExprNode* q = d;
    if (m > 1) {
        q = new_expr(g);
        q->code = NODE_MUL;
        q->type = CLASS_INT;
        q->left = d;
        q->right = constant_leaf(g, static_cast<std::int16_t>(odd_inverse(m)), CLASS_INT);
    }
    if (!gen_node(g, q, modes, regs)) return false;
    n->place = q->place;
    n->place.type = n->type;
    return true;
}

// Forms of + and * that the rows reach only through the operands'
// narrower types: an int product of two unsigned chars (or of one and a
// constant from 3 to 255 other than 4 and 8) by the hardware multiply, an
// int plus an unsigned char in memory with the carry into A, and a long
// product of two ints cast to long by the 16 x 16 routines under -alu.
bool gen_special_form(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs, bool& done) {
    done = false;
    std::uint8_t cls = type_class(n->type);
    if (n->code == NODE_DIV && cls == CLASS_INT && pointer_difference(n->left) && n->right->code == NODE_LEAF &&
        is_const(n->right->leaf))
        return gen_pointer_difference(g, n, modes, regs, done);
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

}  // namespace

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

namespace {

// A special form when one applies (done), from a state left as it was
// when none does. Never inlined: gen_binary stands on the stack at every
// level of a deeply nested expression, and this one's locals need not.
[[gnu::noinline]] bool try_special_form(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs, bool& done) {
    GenState saved;
    save_gen_state(g, saved);
    bool ok = gen_special_form(g, n, modes, regs, done);
    if (!done) restore_gen_state(g, saved);
    return ok;
}

}  // namespace

bool gen_binary(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    std::uint8_t cls = type_class(n->type);
    bool done;
    bool ok = try_special_form(g, n, modes, regs, done);
    if (done) return ok;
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

}  // namespace ccgen
