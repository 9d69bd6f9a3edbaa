// Assignments: moves, the compound assignments and the in-place forms,
// done in place by a row or computed and then moved into the destination
// (the stores of EEPROM through their routines), and postfix ++ and --.
#include "ccgen/ccgen.h"

namespace ccgen {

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

bool is_move(int code) { return code == NODE_ASSIGN; }

bool is_in_place(int code) { return code == NODE_NEGATE_IN_PLACE || code == NODE_COMPLEMENT_IN_PLACE; }

bool is_compound(int code) { return base_operator(code) != 0 && !is_in_place(code); }

bool is_assignment(int code) { return is_move(code) || is_compound(code) || is_in_place(code); }

namespace {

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

// A compound assignment to a field read signed whose result depends on the
// field's sign: a division, a remainder, a right shift, or an operation
// with a floating right operand. It works on the field's signed value (an
// int, a long for a long unit), never in place.
bool takes_field_sign(const Gen& g, const ExprNode* n) {
    if (!is_compound(n->code) || !field_read_signed(n->left->type) || is_empty(g, n->right)) return false;
    int op = base_operator(n->code);
    std::uint8_t rc = type_class(node_type(n->right));
    return op == NODE_DIV || op == NODE_MOD || op == NODE_SHR || rc == CLASS_FLOAT || rc == CLASS_DOUBLE;
}

// The type in which a compound assignment `dest op= right` computes: the
// destination's type, or the right operand's when it is wider or floating;
// a division or remainder in the usual arithmetic conversions of both (chars
// promoted to int, unsigned winning at equal width), since there the
// signedness decides the value. A char divided by a constant of its own
// range stays a char division: that is exact.
std::uint16_t operation_type(const Gen& g, const ExprNode* n) {
    std::uint16_t dt = takes_field_sign(g, n) ? field_value_type(n->left->type) : read_type(n->left->type);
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
    // a field's value is promoted as the front end reads it
    std::uint8_t pd = bit_field_class(type_class(n->left->type)) ? type_class(field_value_type(n->left->type))
                                                                 : promote_class(dc);
    std::uint8_t pr = promote_class(rc);
    if (pd == CLASS_ULONG || pr == CLASS_ULONG) return CLASS_ULONG;
    if (pd == CLASS_LONG || pr == CLASS_LONG) return CLASS_LONG;
    if (pd == CLASS_UINT || pr == CLASS_UINT) return CLASS_UINT;
    return CLASS_INT;
}

}  // namespace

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
    bool field_sign = takes_field_sign(g, n);
    if (!eeprom && !field_sign && find_template(g, n, &dest, regs)) return settle(g, n, modes, regs);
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
        ExprNode* old = place_leaf(g, dest);
        op->left = converted(g, field_sign ? signed_field_value(g, old) : old, t);
        op->right = in_place ? &g.empty_node : n->right;
        normalize_operands(g, op);
        // a field read signed takes the result as its signed type: its bits
        value = converted(g, op, field_sign ? field_value_type(dtype) : read_type(dtype));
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

}  // namespace ccgen
