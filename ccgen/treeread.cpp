// Reading one expression tree of the intermediate file into `ExprNode`s,
// with the rewrites that the generator relies on: leaves placed in the
// frame or in registers, casts dropped, operands ordered, constants folded,
// and structure and double values given their addresses and result areas.
#include "ccgen/ccgen.h"

namespace ccgen {


namespace {

// Expression trees nest no deeper than this; a deeper one is refused.
constexpr int TREE_DEPTH_LIMIT = 2000;

struct DepthGuard {
    Gen& g;
    explicit DepthGuard(Gen& gen) : g(gen) {
        if (++g.tree_depth > TREE_DEPTH_LIMIT) genfatal(g, "nesting too deep");
    }
    ~DepthGuard() { --g.tree_depth; }
};

bool is_plain_constant(const ExprNode* n) { return n->code == NODE_LEAF && is_const(n->leaf); }

// An address constant: a named object's address, or a zero-page address.
bool is_address_constant(const ExprNode* n) {
    return n->code == NODE_LEAF && n->leaf.ind == 0 && n->leaf.reg == 0 && n->leaf.name[0] != '\0';
}

void set_place(ExprNode* n) { n->place = n->leaf; }

// The register of a register variable's storage byte.
std::uint8_t register_of_storage(std::uint8_t storage) {
    enum : std::uint8_t { IN_D = 1, IN_X = 2, IN_Y = 4, IN_S = 32 };
    switch (storage) {
    case IN_D: return REG_D;
    case IN_X: return REG_X;
    case IN_Y: return REG_Y;
    case IN_S: return REG_S;
    default: return REG_NONE;
    }
}

// `own_space` is the space of the object itself; a pointer node's space is
// already that of the object it points to.
void read_leaf(Gen& g, ExprNode* n, bool pointer, std::uint16_t pointer_space, std::uint16_t own_space) {
    read_ir_name(g, &n->text);
    std::uint32_t value = read_ir_long(g);
    std::uint8_t storage = read_ir_byte(g);
    std::uint8_t memory = read_ir_byte(g);
    if (storage == STORAGE_LOCAL || storage == STORAGE_PARAM) n->private_object = true;
    if (storage == (STORAGE_LOCAL | STORAGE_ADDRESS_TAKEN) ||
        storage == (STORAGE_PARAM | STORAGE_ADDRESS_TAKEN))
        storage = static_cast<std::uint8_t>(storage & ~STORAGE_ADDRESS_TAKEN);
    Operand& o = n->leaf;
    o.type = n->type;
    o.space = n->space;
    o.offset = static_cast<std::int32_t>(value);
    o.name = n->text.c_str();
    o.ind = memory;
    o.reg = REG_NONE;
    bool returns_through_memory = g.func_kind == 'r' || g.func_kind == 'w';

    if (pointer && memory == LEAF_ADDRESS && storage == STORAGE_NAMED && (pointer_space & SP_FUNC) && n->text != "<@_asm" &&
        !n->text.empty())
        emit_asm(g, " .dcall \":%p\";", n->text);

    switch (storage) {
    case STORAGE_PARAM:
        if (!g.stackless) {
            g.frame_flags |= FRAME_ARGS;
            o.reg = REG_FRAME;
            bool in_register = o.offset >= 0 && o.offset < g.regarg_size;
            if (!(g.func_attrs & SP_INTERRUPT) && !in_register) o.offset = wrap_add(o.offset, 4);
        } else {
            o.name = g.frame_name.c_str();
        }
        if (returns_through_memory) o.offset = wrap_add(o.offset, 2);
        break;
    case STORAGE_LOCAL:
        if (!g.stackless) {
            g.frame_flags |= FRAME_LOCALS;
            o.reg = REG_FRAME;
        } else {
            o.name = g.frame_name.c_str();
        }
        break;
    case STORAGE_RESULT:
    case STORAGE_SWITCH:
        if (storage == STORAGE_RESULT && returns_through_memory) {
            // the result area's address, in the word at offset 4 of the
            // frame (the lowest stack word), or in the first word of a
            // static frame, where the caller stores it
            ExprNode* word = new_expr(g);
            word->type = CLASS_UINT;
            init_operand(word->leaf, CLASS_UINT, 0, REG_NONE, 1);
            word->leaf.offset = g.stackless ? 0 : 4;
            if (!g.stackless) {
                g.frame_flags |= FRAME_ARGS;
                word->leaf.reg = REG_FRAME;
            } else {
                word->leaf.name = g.frame_name.c_str();
                if (g.opt.static_model & STATIC_ZERO_PAGE) {
                    word->leaf.space |= SP_DIR;
                    word->leaf.flags |= SP_DIR;
                }
            }
            set_place(word);
            word->private_target = true;  // the caller's result area
            n->code = NODE_INDIRECT;
            n->left = word;
            n->right = &g.empty_node;
            return;
        }
        o.reg = REG_D;
        if (storage == STORAGE_RESULT) g.result_type = n->type;
        break;
    default: o.reg = register_of_storage(storage); break;
    }

    if (pointer && (pointer_space & SP_FAR) && memory == LEAF_ADDRESS && o.offset == 0 && o.reg == REG_NONE &&
        !n->text.empty()) {
        // a far object's address is read from its descriptor
        n->text = far_descriptor(g, n->text);
        o.name = n->text.c_str();
        o.ind = 1;
        o.type = n->type = CLASS_ULONG;
    }

    if (type_class(n->type) == CLASS_STRUCT)
        o.flags = own_space;
    else if (o.ind == 0)
        o.flags = 0;
    else
        o.flags = mode_class(own_space);
    set_place(n);
}

// (x + c1) + c2 folds; (x + c) + y becomes (x + y) + c, so that the
// constant meets the next one.
ExprNode* rewrite_plus(Gen& g, ExprNode* n) {
    if (is_plain_constant(n->left) && !is_plain_constant(n->right)) std::swap(n->left, n->right);
    ExprNode* l = n->left;
    ExprNode* r = n->right;
    if (!is_plain_constant(r)) {
        if (l->code == NODE_ADD && is_plain_constant(l->right) &&
            g.size_class[type_class(l->type)] == g.size_class[type_class(n->type)]) {
            ExprNode* c = l->right;
            l->right = r;
            n->right = c;
        }
        return n;
    }
    auto add = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    if (is_plain_constant(l) || is_address_constant(l)) {
        l->leaf.offset = add(l->leaf.offset, r->leaf.offset);
        if (is_plain_constant(l)) l->leaf.type = l->type = n->type;
        set_place(l);
        return l;
    }
    if (l->code == NODE_ADD && is_plain_constant(l->right) && g.size_class[type_class(l->type)] == g.size_class[type_class(n->type)]) {
        l->right->leaf.offset = add(l->right->leaf.offset, r->leaf.offset);
        set_place(l->right);
        return l;
    }
    return n;
}

// A constant's value in the width of the type it takes.
std::int32_t narrowed(std::int32_t v, std::uint16_t type) {
    switch (type_class(type)) {
    case CLASS_CHAR: return static_cast<std::int8_t>(v);
    case CLASS_UCHAR: case CLASS_FIELD8: return static_cast<std::uint8_t>(v);
    case CLASS_INT: return static_cast<std::int16_t>(v);
    case CLASS_FIELD16: case CLASS_UINT: case CLASS_POINTER: case CLASS_SHORT_REAL: return static_cast<std::uint16_t>(v);
    default: return v;
    }
}

ExprNode* rewrite(Gen& g, ExprNode* n) {
    switch (n->code) {
    case NODE_CAST: {
        ExprNode* o = n->left;
        if (g.size_class[type_class(o->type)] == g.size_class[type_class(n->type)] && o->space == n->space) {
            // The same bytes. A change of signedness stays with the value,
            // whose consumers (widening, comparison, shift, conversion) go
            // by its type: a leaf or a read is retyped, any other operand
            // (a call, >>, /, %, ?:) keeps the cast.
            if (signed_class(type_class(o->type)) == signed_class(type_class(n->type))) return o;
            if (o->code != NODE_LEAF && o->code != NODE_INDIRECT) return n;
            o->type = n->type;
            if (o->code == NODE_LEAF) {
                o->leaf.type = n->type;
                if (is_plain_constant(o)) o->leaf.offset = narrowed(o->leaf.offset, n->type);
                set_place(o);
            }
            return o;
        }
        // an integer constant takes an integer or pointer type; a floating
        // type is a conversion of its value, done by the generator
        if (is_plain_constant(o) && type_class(o->type) < CLASS_LONG && type_class(n->type) < CLASS_FLOAT) {
            o->type = o->leaf.type = n->type;
            o->leaf.offset = narrowed(o->leaf.offset, n->type);
            set_place(o);
            return o;
        }
        return n;
    }
    case NODE_OR:
    case NODE_XOR:
    case NODE_AND: {
        auto plain = [](const ExprNode* x) { return x->code == NODE_LEAF || x->code == NODE_INDIRECT; };
        if (plain(n->left) && !plain(n->right)) std::swap(n->left, n->right);
        return n;
    }
    case NODE_ADD: n = rewrite_plus(g, n); break;
    default: break;
    }
    if ((n->code == NODE_MUL || n->code == NODE_DIV || n->code == NODE_ADD || n->code == NODE_SUB) &&
        type_class(n->type) == CLASS_DOUBLE && n->left && n->right && type_class(n->left->type) == CLASS_FLOAT &&
        type_class(n->right->type) == CLASS_FLOAT)
        n->type = CLASS_FLOAT;
    return n;
}

bool is_call(const ExprNode* n) { return n->code == NODE_CALL || n->code == NODE_CALL_ARGS; }

// A copy of an address computed without side effects (leaves, reads,
// address arithmetic and casts), or null.
ExprNode* pure_copy(Gen& g, const ExprNode* n, int depth = 0) {
    if (n == &g.empty_node) return &g.empty_node;
    if (!n || depth > 64) return nullptr;
    switch (n->code) {
    case NODE_LEAF: case NODE_CAST: case NODE_INDIRECT: case NODE_ADD: case NODE_SUB: case NODE_MUL: break;
    default: return nullptr;
    }
    if (n->code == NODE_INDIRECT && (n->space & SP_VOL)) return nullptr;
    ExprNode* c = new_expr(g);
    std::string text = n->text;
    *c = *n;
    c->text = text;
    if (n->code == NODE_LEAF) {
        if (n->leaf.name == n->text.c_str()) c->leaf.name = c->text.c_str();
        if (n->place.name == n->text.c_str()) c->place.name = c->text.c_str();
        return c;
    }
    c->left = pure_copy(g, n->left, depth + 1);
    c->right = pure_copy(g, n->right, depth + 1);
    if (!c->left || !c->right) return nullptr;
    return c;
}

// (left, right): left for its effects, right for the value.
ExprNode* comma_node(Gen& g, ExprNode* left, ExprNode* right, std::uint16_t type, std::uint16_t space) {
    ExprNode* comma = new_expr(g);
    comma->code = NODE_COMMA;
    comma->type = type;
    comma->space = space;
    comma->left = left;
    comma->right = right;
    return comma;
}

// The destination of a structure assignment whose value is used, its
// address taken again; the assignment writes into it first.
ExprNode* destination_again(Gen& g, const ExprNode* destination) {
    ExprNode* again = pure_copy(g, destination);
    if (!again) genfatal(g, "structure assignment as a value, its destination an address with side effects");
    return again;
}

// A structure assignment whose value is used (an operand, an argument):
// the copy, then the destination's address again, as the value of a
// comma, the form a structure's value takes.
ExprNode* structure_value(Gen& g, ExprNode* copy) {
    ExprNode* again = destination_again(g, copy->left);
    ExprNode* comma = comma_node(g, copy, again, again->type, copy->space);
    comma->struct_size = copy->struct_size;
    return comma;
}

// An operand that its parent uses as a structure's value: a copy there, or
// a copy that ends a comma (a = (b, c) became (b, a = c)), gives its
// destination's address.
ExprNode* used_structure(Gen& g, ExprNode* n) {
    if (n->code == NODE_STRUCT_COPY) return structure_value(g, n);
    if (n->code == NODE_COMMA && n->right != &g.empty_node) {
        ExprNode* value = used_structure(g, n->right);
        if (value != n->right) {
            n->right = value;
            n->type = value->type;
        }
    }
    return n;
}

ExprNode* finish_structure(Gen& g, ExprNode* n) {
    std::uint32_t size = n->struct_size;
    switch (n->code) {
    case NODE_LEAF:
    case NODE_INDIRECT: n = addrof(g, n); break;
    case NODE_CALL:
    case NODE_CALL_ARGS: make_temp_operand(g, n, size); break;
    case NODE_ASSIGN: {
        ExprNode* v = n->right;
        if (v->code == NODE_COMMA) {
            // (a, b) assigned: a, then the assignment of b, so that a call
            // there writes its result into the destination like any other;
            // b a copy itself (a = (b, c = d)) gives its destination
            n->right = v->right->code == NODE_STRUCT_COPY ? structure_value(g, v->right) : v->right;
            v->right = finish_structure(g, n);
            v->type = v->right->type;
            n = v;
            break;
        }
        if (is_call(v) && v->third) {
            if (type_class(v->type) == type_class(n->type) && v->third->leaf.reg == REG_TEMP && result_in_place(n->left)) {
                // the call writes its result straight into the destination
                drop_result_area(g, v->third);
                v->third = n->left;
                n = v;
                break;
            }
            // The call into its result area (its own, or the destination
            // of the assignment it was given: a = (b = f())), then the copy
            // from there: the callee may read what it returns from memory
            // that overlaps the destination.
            n->right = destination_again(g, v->third);
            n->code = NODE_STRUCT_COPY;
            n->struct_size = size;
            n = comma_node(g, v, n, n->type, n->space);
            break;
        }
        n->code = NODE_STRUCT_COPY;
        break;
    }
    case NODE_CONDITIONAL:
        n->type = CLASS_UINT;
        n->space = n->third->space & n->right->space;
        break;
    case NODE_COMMA: n->type = n->right->type; break;
    default: genpanic(g, "STROP");
    }
    n->struct_size = size;
    return n;
}

}  // namespace

ExprNode* read_ir_tree(Gen& g) {
    DepthGuard depth(g);
    std::uint16_t code = read_ir_byte(g);
    std::uint16_t space, pointer_space;
    std::uint32_t size;
    std::uint16_t type = read_ir_node_type(g, space, pointer_space, size);
    bool pointer = type == CLASS_POINTER;
    if (code == NODE_ADDRESS) return read_ir_tree(g);

    ExprNode* n = new_expr(g);
    n->code = code;
    n->type = type;
    n->space = space;
    n->struct_size = size;
    if (pointer) {
        n->type = space_access_kind(pointer_space);
        n->space = pointer_space;
    }
    int operands = node_operands(static_cast<std::uint8_t>(code));
    if (operands == 0) {
        read_leaf(g, n, pointer, pointer_space, space);
    } else {
        n->left = read_ir_tree(g);
        // the middle operand of ?: goes to the third slot
        if (operands == 3) n->third = read_ir_tree(g);
        if (node_has_text(static_cast<std::uint8_t>(code))) {
            std::uint8_t m = read_ir_byte(g);
            std::string text;
            for (int i = 0; i < m; ++i) text += static_cast<char>(read_ir_byte(g));
            text.resize(std::min(text.size(), text.find('\0')));
            ExprNode* callee = n->left;
            if (callee->code == NODE_LEAF) {
                callee->text = text;
                callee->leaf.name = callee->place.name = callee->text.c_str();
            } else {
                n->text = text;
            }
        }
        n->right = operands >= 2 ? read_ir_tree(g) : &g.empty_node;
        if (code != NODE_COMMA) n->left = used_structure(g, n->left);
        n->right = used_structure(g, n->right);
        if (n->third) n->third = used_structure(g, n->third);
        n = rewrite(g, n);
    }
    if (pointer) n->flags |= NF_POINTER;

    if (type_class(n->type) == CLASS_STRUCT) {
        n = finish_structure(g, n);
    } else if (type_class(n->type) == CLASS_DOUBLE) {
        if (is_call(n))
            make_temp_operand(g, n, class_bytes(CLASS_DOUBLE));
        else if (n->code == NODE_ASSIGN && is_call(n->right))
            n = call_into_target(g, n);
    }
    return n;
}

}  // namespace ccgen
