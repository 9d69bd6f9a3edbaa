// Expression trees in the intermediate file.
#include "ccparse/treewrite.h"

#include "ccparse/decl.h"
#include "ccparse/diag.h"
#include "ccparse/expr.h"
#include "ccparse/fold.h"
#include "ccparse/irwrite.h"
#include "ccparse/lexer.h"
#include "ccparse/types.h"
#include "support/ir_codes.h"

namespace vy::cc {

namespace {

// Declared ahead because write_in_place and write_asm_call call write, and write calls both of
// them.
void write(const Expr* e, bool discarded);

// Passes ir_node the attribute together with a flag that is false exactly when attr is 0.
void node(std::uint8_t code, const TypeNode* type, std::uint16_t attr) { ir_node(code, type, attr, attr != 0); }

// When any of bits 3 to 5 of reg is set, the result is reg shifted right one with the top bit set;
// otherwise it is the low three bits shifted left two. For example, 0x08 gives 0x84 and 0x05 gives
// 0x14.
std::uint8_t register_storage(std::uint8_t reg) {
    if (reg & 0x38) return static_cast<std::uint8_t>((reg >> 1) | 0x80);
    return static_cast<std::uint8_t>((reg & 0x07) << 2);
}

// Writes one leaf node and then its operands. A floating literal picks its label by the width of
// the leaf's type. For example, a double (index 2) of a literal labelled 10 uses label 14 and sets
// bit 2 of the literal's widths mask.
void write_leaf(const Expr* e) {
    // LEAF_MEMORY selects the object's contents; without it the leaf stands for the address.
    std::uint8_t memory = (e->leaf_flags & LEAF_MEMORY) ? ir::LEAF_CONTENTS : ir::LEAF_ADDRESS;
    if (e->literal && e->literal->is_real) {
        int k = real_width_index(effective_code(e->type));
        std::uint16_t label = static_cast<std::uint16_t>(literal_label(e->literal) + 2 * k);
        e->literal->widths = static_cast<std::uint8_t>(e->literal->widths | (1 << k));
        // The floating literal's attribute comes from defspace with ATTR_CONST and not from
        // e->attr, and its operand is always read as contents.
        node(ir::NODE_LEAF, e->type, defspace(ATTR_CONST, 0, e->type));
        ir_leaf_operands(nullptr, label, 0, ir::STORAGE_NAMED, ir::LEAF_CONTENTS);
        return;
    }
    node(ir::NODE_LEAF, e->type, e->attr);
    if (e->literal) {
        // A string literal is its label plus the leaf's offset in e->value.
        ir_leaf_operands(nullptr, literal_label(e->literal), static_cast<std::uint32_t>(e->value), ir::STORAGE_NAMED, memory);
        return;
    }
    const Symbol* sym = e->sym;
    std::uint32_t value = static_cast<std::uint32_t>(e->value);
    if (!sym) {
        // Without a symbol, a leaf with a storage class drops its value and is an address, and one
        // without is the bare value.
        ir_leaf_operands(nullptr, 0, e->storage ? 0 : value, e->storage, e->storage ? ir::LEAF_ADDRESS : memory);
        return;
    }
    // The frame offset is the symbol's own offset plus the leaf's offset. For example, an auto at
    // 4 with offset 2 gives 6.
    std::uint32_t frame = static_cast<std::uint32_t>(sym->value) + value;
    // The flag set by note_taken_addresses is carried into the storage byte.
    std::uint8_t taken = (sym->flags & SYM_ADDRESS_TAKEN) ? ir::STORAGE_ADDRESS_TAKEN : 0;
    switch (sym->kind) {
    case KIND_AUTO: ir_leaf_operands(nullptr, 0, frame, ir::STORAGE_LOCAL | taken, memory); break;
    case KIND_PARAM:
    case KIND_REG_PARAM: ir_leaf_operands(nullptr, 0, frame, ir::STORAGE_PARAM | taken, memory); break;
    // A register variable uses the leaf offset alone with register_storage's byte, and is always
    // written in address mode.
    case KIND_REGISTER: ir_leaf_operands(nullptr, 0, value, register_storage(sym->reg), ir::LEAF_ADDRESS); break;
    // Every other kind is named through its symbol.
    default: ir_leaf_operands(sym, 0, value, ir::STORAGE_NAMED, memory); break;
    }
}

// The value under integer conversions that keep at least the destination's
// width: the in-place forms compute in the destination's width, which is
// exact for negation and complement.
const Expr* under_wide_casts(const Expr* e, int width) {
    // Strips integer-to-integer casts whose width is at least `width`. For example, with a char
    // destination (width 1), (char)-(int)c becomes -c once both casts are stripped.
    while (e->op == OP_CAST && is_integer_code(effective_code(e->type)) &&
           is_integer_code(effective_code(e->left->type)) && value_width(e->type) >= width)
        e = e->left;
    return e;
}

// x = -x and x = ~x written as the in-place forms (114, 115); so is a
// one-bit field b = (b == 0).
bool write_in_place(const Expr* e) {
    const Expr* dest = e->left;
    // Only plain assignment to an integer destination qualifies. The in-place node names dest
    // once, so a destination with side effects is refused.
    if (e->op != K_ASSIGN || side_effects(dest) || !is_integer_code(effective_code(dest->type))) return false;
    int width = value_width(dest->type);
    const Expr* v = under_wide_casts(e->right, width);
    std::uint8_t code = 0;
    if ((v->op == OP_NEG || v->op == OP_COMPL) && sametree(under_wide_casts(v->left, width), dest))
        code = v->op == OP_NEG ? ir::NODE_NEGATE_IN_PLACE : ir::NODE_COMPLEMENT_IN_PLACE;
    else if (is_bitfield_code(effective_code(dest->type)) && dest->type->bit_width == 1 && v->op == K_EQ &&
             isconstint(v->right) && v->right->value == 0 && sametree(under_wide_casts(v->left, 1), dest))
        code = ir::NODE_COMPLEMENT_IN_PLACE;
    if (!code) return false;
    // The node carries the destination's type and attribute, and its one operand is the
    // destination.
    node(code, dest->type, dest->attr);
    write(dest, false);
    return true;
}

// A call of _asm with a string literal as its first argument: the text
// goes into the node.
bool write_asm_call(const Expr* e) {
    const Expr* callee = e->left;
    // Only a call whose callee is a leaf symbol named exactly _asm is handled here; every other
    // call returns false and is written as an ordinary call.
    if (!callee->is_leaf() || !callee->sym || !callee->sym->name || callee->sym->name->str() != "_asm") return false;
    const Expr* args = e->right;
    // After the error the call falls back to the ordinary call form.
    if (!args) {
        puterr("missing _asm() argument");
        return false;
    }
    // Arguments are chained through OP_ARG nodes: left is the first, right the rest; a single
    // argument is the list itself.
    const Expr* first = args->op == OP_ARG ? args->left : args;
    const Expr* rest = args->op == OP_ARG ? args->right : nullptr;
    // The first argument must be the address of a literal, whose bytes become the node's text.
    if (!isaddress(first) || !first->literal) {
        puterr("bad _asm() argument type");
        return false;
    }
    // The operands are written in this order: the callee, the text, then any remaining arguments.
    node(rest ? ir::NODE_ASM_ARGS : ir::NODE_ASM, e->type, e->attr);
    write(callee, false);
    ir_asm_call_text(first->literal->bytes);
    if (rest) write(rest, false);
    return true;
}

void write(const Expr* e, bool discarded) {
    int op = e->op;
    if (op == OP_LEAF) {
        write_leaf(e);
        return;
    }
    // A cast to void writes no node of its own; its operand keeps the caller's discarded flag.
    if (op == OP_CAST && effective_code(e->type) == T_VOID) {
        write(e->left, discarded);
        return;
    }
    // An unused && or || is rewritten only when its right side has no side effects, since both
    // operands are then written as unused comma operands.
    if (discarded && (is_relation(op) || ((op == K_ANDAND || op == K_OROR) && !side_effects(e->right)))) {
        // A value nobody uses needs no comparison.
        node(ir::NODE_COMMA, e->right->type, 0);
        write(e->left, true);
        write(e->right, true);
        return;
    }
    // The in-place rewrite is tried first; when it declines, the assignment is written normally
    // below.
    if (is_assignment_op(op) && write_in_place(e)) return;
    if (op == OP_CALL && write_asm_call(e)) return;
    // A call with arguments takes its code from ir_tree_code like any other operator.
    std::uint8_t code = op == OP_CALL && !e->right ? ir::NODE_CALL : ir_tree_code(op);
    if (!code) {
        // The operator is printed in octal, and the subtree is not written.
        puterr("PANIC! unknown op %o", op);
        return;
    }
    node(code, e->type, e->attr);
    switch (op) {
    // The left operand of a comma is never used; the right inherits the caller's flag.
    case OP_COMMA:
        write(e->left, true);
        write(e->right, discarded);
        break;
    // The condition's value is always used; only the two arms inherit the flag.
    case OP_QUEST:
        write(e->left, false);
        write(e->right, discarded);
        write(e->third, discarded);
        break;
    // These operators need their operands' values even when their own result is unused.
    case K_ANDAND:
    case K_OROR:
    case OP_DEREF:
    case OP_ADDR:
    case OP_CALL:
    case OP_ARG:
    case OP_POST_INC:
    case OP_POST_DEC:
        write(e->left, false);
        if (e->right) write(e->right, false);
        break;
    default:
        // Operands of assignments are always used; for other operators an unused result makes the
        // operands unused too (a + b unused leaves a and b unused).
        if (is_assignment_op(op)) {
            write(e->left, false);
            write(e->right, false);
        } else {
            write(e->left, discarded);
            if (e->right) write(e->right, discarded);
        }
        break;
    }
}

}  // namespace

int real_width_index(std::uint8_t code) {
    switch (code) {
    case T_SHORT_REAL: return 0;
    case T_FLOAT: return 1;
    case T_DOUBLE: return 2;
    default: return 3;
    }
}

std::uint16_t literal_label(Constant* c) {
    if (!c->number) {
        c->number = nextlabel();
        // A floating literal owns four labels, one per width.
        if (c->is_real)
            for (int k = 0; k < 3; ++k) nextlabel();
    }
    return c->number;
}

void note_taken_addresses(const Expr* tree) {
    for (const Expr* e = tree; e; e = e->right) {
        if (e->is_leaf()) {
            if (e->sym && !(e->leaf_flags & LEAF_MEMORY) &&
                (e->sym->kind == KIND_AUTO || e->sym->kind == KIND_PARAM || e->sym->kind == KIND_REG_PARAM))
                e->sym->flags |= SYM_ADDRESS_TAKEN;
            return;
        }
        note_taken_addresses(e->left);
        note_taken_addresses(e->third);
    }
}

void write_ir_tree(const Expr* tree) { write(tree, false); }
void write_ir_discarded(const Expr* tree) { write(tree, true); }

}  // namespace vy::cc
