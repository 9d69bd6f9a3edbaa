// Conversions between the arithmetic types (casts), and double arithmetic,
// whose values live in memory: a result is a temporary of eight bytes in
// the frame, made by copying the left operand and applying the routine of
// the operation with the right.
#include <cstring>

#include "ccgen/ccgen.h"

namespace ccgen {

std::string double_const_label(Gen& g, double value);

namespace {

enum Kind { K_CHAR, K_INT, K_LONG, K_FLOAT, K_DOUBLE, K_OTHER };

Kind kind_of(std::uint8_t c) {
    switch (c) {
    case CLASS_CHAR: case CLASS_UCHAR: case CLASS_FIELD8: return K_CHAR;
    case CLASS_INT: case CLASS_FIELD16: case CLASS_UINT: case CLASS_POINTER: case CLASS_SHORT_REAL: return K_INT;
    case CLASS_LONG: case CLASS_FIELD32: case CLASS_ULONG: return K_LONG;
    case CLASS_FLOAT: return K_FLOAT;
    case CLASS_DOUBLE: return K_DOUBLE;
    default: return K_OTHER;
    }
}

// The plain constant `v` of class `from` as a value of class `to`.
bool fold_constant(Gen& g, std::int32_t v, std::uint8_t from, std::uint8_t to, Operand& out, ExprNode* n) {
    double d;
    if (kind_of(from) == K_LONG && !signed_class(from))
        d = static_cast<double>(static_cast<std::uint32_t>(v));
    else if (kind_of(from) == K_INT && !signed_class(from))
        d = static_cast<double>(static_cast<std::uint16_t>(v));
    else if (kind_of(from) == K_CHAR && !signed_class(from))
        d = static_cast<double>(static_cast<std::uint8_t>(v));
    else if (kind_of(from) == K_INT)
        d = static_cast<double>(static_cast<std::int16_t>(v));
    else if (kind_of(from) == K_CHAR)
        d = static_cast<double>(static_cast<std::int8_t>(v));
    else
        d = static_cast<double>(v);
    init_operand(out, n->type, 0, REG_NONE, 0);
    std::uint8_t host[8], target[8];
    std::memcpy(host, &d, 8);
    switch (kind_of(to)) {
    case K_CHAR: out.offset = signed_class(to) ? static_cast<std::int8_t>(v) : static_cast<std::uint8_t>(v); return true;
    case K_INT: out.offset = signed_class(to) ? static_cast<std::int16_t>(v) : static_cast<std::uint16_t>(v); return true;
    case K_LONG: out.offset = v; return true;
    case K_FLOAT:
        target_float(host, false, target);
        out.offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(target[0]) << 24 | target[1] << 16 |
                                               target[2] << 8 | target[3]);
        return true;
    case K_DOUBLE:
        out.name = kept_name(g, double_const_label(g, d));
        out.ind = 1;
        return true;
    default: return false;
    }
}

bool d_and_y(std::uint16_t regs) { return (regs & (RM_D | RM_Y)) == (RM_D | RM_Y); }

// A value already evaluated, in D or memory, converted by `text` (its left
// operand the destination place, its right the value).
bool convert_with(Gen& g, ExprNode* n, const Operand& value, const Operand& dest, const char* text,
                  std::uint16_t regs) {
    if (!expand_places(g, dest, value, text, regs)) return false;
    n->place = dest;
    return true;
}

Operand d_place(std::uint16_t type) {
    Operand d;
    init_operand(d, type, 0, REG_D, 0);
    return d;
}

}  // namespace

std::string double_const_label(Gen& g, double value) {
    std::uint8_t host[8], t[8];
    std::memcpy(host, &value, 8);
    target_float(host, true, t);
    std::string key(reinterpret_cast<const char*>(t), 8);
    for (const Gen::DoubleEntry& e : g.double_pool)
        if (e.bytes == key) return e.label;
    std::string label = pool_entry_label(g);
    g.double_pool.push_back({key, label});
    emit_asm(g, " dc.w %i,%i,%i,%i;", static_cast<std::int16_t>(t[0] << 8 | t[1]),
             static_cast<std::int16_t>(t[2] << 8 | t[3]), static_cast<std::int16_t>(t[4] << 8 | t[5]),
             static_cast<std::int16_t>(t[6] << 8 | t[7]));
    return label;
}

namespace {

// A value converted for a store into a bit-field: the store keeps the
// field's bits of it, so it is converted to the unsigned type of the unit.
// A place of the field's own type would stand for a field at the value's
// address (its low byte read as the field's bits, shifted down by the
// field's position).
bool cast_for_field(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    ExprNode* c = new_expr(g);
    *c = *n;
    c->type = read_type(n->type);
    if (!gen_cast(g, c, modes, regs)) return false;
    n->place = c->place;
    return true;
}

// Narrowing between integers: the low bytes, in D or further on in memory.
bool narrow_integer(Gen& g, ExprNode* n, std::uint8_t from, std::uint8_t to, bool evaluated, std::uint16_t modes,
                    std::uint16_t regs) {
    ExprNode* l = n->left;
    if (!evaluated && !gen_node(g, l, MODE_ANY_MEMORY | MODE_IMMEDIATE | MODE_D, regs)) return false;
    Operand p = l->place;
    if (p.ind == 1 && p.reg != REG_D && p.reg != REG_S && !(p.flags & SP_VOL)) {
        p.offset = wrap_add(p.offset, class_bytes(from) - class_bytes(to));
    } else if (!(p.ind == 0 && (p.reg == REG_D || is_const(p)))) {
        if (!force_reg(g, l, MODE_D, regs)) return false;
        p = l->place;
    }
    p.type = n->type;
    n->place = p;
    return settle(g, n, modes, regs);
}

// A float or double converted to a char or an int. An unsigned int goes
// through a long, so that 32768 and above arrive; from 2^16 up it takes its
// largest value, the nearest end of its range (a negative value keeps the
// low bits of its long).
bool convert_to_integer(Gen& g, ExprNode* n, const Operand& v, Kind fk, std::uint16_t regs, std::uint16_t rest) {
    std::uint8_t to = type_class(n->type);
    if (kind_of(to) == K_INT && !signed_class(to) && (fk == K_FLOAT || fk == K_DOUBLE)) {
        if (!(regs & RM_Y) && v.reg != REG_Y) return false;
        std::string done = label_text(new_label_number(g));
        if (fk == K_FLOAT) {
            // the float's sign, which the long's bits do not tell, in Y
            emit_code(g, " ldy 2,x;", 3);
            if (!convert_with(g, n, v, d_place(n->type), "!Kftol", rest)) return false;
            emit_code(g, " cpy #0; bmi " + done + ";", 6);
        } else {
            // the double's address stays in Y
            if (!convert_with(g, n, v, d_place(n->type), "!&RKdtol", rest)) return false;
            emit_code(g, " tst 0,y; bmi " + done + ";", 5);
        }
        emit_code(g, " ldy 2,x; beq " + done + "; ldd #-1;" + done + ":;", 8);
        take_free_reg(g, RM_Y);
        g.frame_flags |= FRAME_LREG;
        return true;
    }
    if (fk == K_FLOAT) return convert_with(g, n, v, d_place(n->type), "!Kftoi", rest);
    if (fk == K_DOUBLE) {
        if (!(regs & RM_Y) && v.reg != REG_Y) return false;
        return convert_with(g, n, v, d_place(n->type), "&RKdtoi", rest);
    }
    return false;
}

// An int, a float or a double converted to a long.
bool convert_to_long(Gen& g, ExprNode* n, const Operand& v, Kind fk, bool sgn, std::uint16_t regs,
                     std::uint16_t rest) {
    if (fk == K_INT) return convert_with(g, n, v, d_place(n->type), sgn ? "!Kitol" : "QY;QYY", rest);
    if (fk == K_FLOAT) return convert_with(g, n, v, d_place(n->type), "!Kftol", rest);
    if (fk == K_DOUBLE) {
        if (!(regs & RM_Y) && v.reg != REG_Y) return false;
        return convert_with(g, n, v, d_place(n->type), "!&RKdtol", rest);
    }
    return false;
}

// An int, a long or a double converted to a float.
bool convert_to_float(Gen& g, ExprNode* n, const Operand& v, Kind fk, bool sgn, std::uint16_t regs,
                      std::uint16_t rest) {
    if (fk == K_INT) return convert_with(g, n, v, d_place(n->type), sgn ? "!Kitof" : "!Kuitof", rest);
    if (fk == K_LONG) return convert_with(g, n, v, d_place(n->type), sgn ? "!Kltof" : "!Kultof", rest);
    if (fk == K_DOUBLE) {
        if (!(regs & RM_Y) && v.reg != REG_Y) return false;
        return convert_with(g, n, v, d_place(n->type), "!&RKdtof", rest);
    }
    return false;
}

// An int, a long or a float converted to a double, in a temporary.
bool convert_to_double(Gen& g, ExprNode* n, const Operand& v, Kind fk, bool sgn, std::uint16_t regs,
                       std::uint16_t rest) {
    if (!(regs & RM_Y)) return false;
    Operand t;
    alloc_value_temp(g, t, n->type);
    const char* text = fk == K_INT     ? (sgn ? "&LKitod" : "&LKuitod")
                       : fk == K_LONG  ? (sgn ? "!&LKltod" : "!&LKultod")
                       : fk == K_FLOAT ? "!&LKftod"
                                       : nullptr;
    return text && convert_with(g, n, v, t, text, rest);
}

// A conversion that changes the value's representation: the operand
// evaluated where the conversion takes it (in D, the long register, or a
// double in memory), a char widened to an int first, then the
// conversion's own code or runtime routine.
bool convert_value(Gen& g, ExprNode* n, std::uint8_t from, bool evaluated, std::uint16_t modes, std::uint16_t regs) {
    ExprNode* l = n->left;
    Kind fk = kind_of(from), tk = kind_of(type_class(n->type));
    std::uint16_t want = fk == K_DOUBLE ? MODE_ANY_MEMORY : MODE_D;
    // a double is converted from memory into D: D must be free (any other
    // operand is converted where it stands, in D)
    if (fk == K_DOUBLE && !(regs & RM_D)) return false;
    if (!evaluated && !gen_node(g, l, want, regs)) return false;
    Operand v = l->place;
    std::uint16_t rest = static_cast<std::uint16_t>(regs | RM_D);
    if (fk == K_CHAR) {
        // widened to an int first
        if (!expand_places(g, v, v, signed_class(from) ? "E" : "Qa", rest)) return false;
        std::uint8_t c = signed_class(from) ? CLASS_INT : CLASS_UINT;
        v = d_place(c);
        from = c;
        fk = K_INT;
        if (tk == K_INT) {
            n->place = d_place(n->type);
            return settle(g, n, modes, regs);
        }
    }
    bool sgn = signed_class(from);
    bool converted = false;
    switch (tk) {
    case K_CHAR:
    case K_INT: converted = convert_to_integer(g, n, v, fk, regs, rest); break;
    case K_LONG: converted = convert_to_long(g, n, v, fk, sgn, regs, rest); break;
    case K_FLOAT: converted = convert_to_float(g, n, v, fk, sgn, regs, rest); break;
    case K_DOUBLE: converted = convert_to_double(g, n, v, fk, sgn, regs, rest); break;
    default: break;
    }
    if (!converted) return false;
    n->place.type = n->type;
    return settle(g, n, modes, regs);
}

}  // namespace

bool gen_cast(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    ExprNode* l = n->left;
    std::uint8_t to = type_class(n->type);
    std::uint8_t from = type_class(l->code == NODE_LEAF ? l->leaf.type : l->type);
    if (bit_field_class(to)) return cast_for_field(g, n, modes, regs);
    if (to == CLASS_NONE || to == CLASS_STRUCT || from == CLASS_STRUCT) {
        // a structure's value is its address
        if (!gen_node(g, l, modes, regs)) return false;
        n->place = l->place;
        if (from == CLASS_STRUCT && to != CLASS_STRUCT && to != CLASS_NONE) n->place.type = n->type;
        return settle(g, n, modes, regs);
    }
    // a constant converted at compile time
    if (l->code == NODE_LEAF && is_const(l->leaf) && kind_of(from) <= K_LONG) {
        Operand c;
        if (fold_constant(g, l->leaf.offset, from, to, c, n)) {
            n->place = c;
            return settle(g, n, modes, regs);
        }
    }
    bool evaluated = false;
    if (bit_field_class(from)) {
        // a bit-field is read first: the unsigned type of its unit
        if (!gen_node(g, l, MODE_D, regs)) return false;
        from = type_class(l->place.type);
        evaluated = true;
    }
    Kind fk = kind_of(from), tk = kind_of(to);
    if (fk == K_OTHER || tk == K_OTHER) genpanic(g, "FIXOP");
    if (fk == tk) {
        // the same size: only the type changes
        if (!evaluated && !gen_node(g, l, modes, regs)) return false;
        n->place = l->place;
        n->place.type = n->type;
        return settle(g, n, modes, regs);
    }
    if (tk <= K_LONG && fk <= K_LONG && tk < fk) return narrow_integer(g, n, from, to, evaluated, modes, regs);
    return convert_value(g, n, from, evaluated, modes, regs);
}

// + - * / and unary - of doubles: the left copied into a temporary, the
// operation applied to it with the right; the temporary is the result. A
// left that is already a temporary of its own (the result of an operation,
// a conversion or a conditional) is that temporary: the operation takes it
// over. What the right took is free again once the operation is done, so
// that a statement needs a temporary for each level of nesting of its right
// operands, not one for each operation.
bool gen_double_operation(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    if (!d_and_y(regs)) return false;
    GenState saved;
    save_gen_state(g, saved);
    ExprNode* l = n->left;
    if (type_class(l->type) != CLASS_DOUBLE) l = cast_node(g, l, CLASS_DOUBLE);
    TempMark before = temp_mark(g);
    if (!gen_node(g, l, MODE_ANY_MEMORY, regs)) return false;
    Operand t;
    if (temp_since(g, l->place, before)) {
        t = l->place;
        t.type = CLASS_DOUBLE;
        t.space = 0;
        t.flags = 1;
    } else {
        alloc_value_temp(g, t, CLASS_DOUBLE);
        if (!expand_places(g, t, l->place, "OKdtod", regs)) {
            restore_gen_state(g, saved);
            return false;
        }
    }
    TempMark result = temp_mark(g);
    if (n->code == NODE_NEGATE) {
        if (!expand_places(g, t, t, "&LKdneg", regs)) {
            restore_gen_state(g, saved);
            return false;
        }
    } else {
        ExprNode* r = n->right;
        if (type_class(r->type) != CLASS_DOUBLE) r = cast_node(g, r, CLASS_DOUBLE);
        if (!gen_node(g, r, MODE_ANY_MEMORY, regs)) {
            restore_gen_state(g, saved);
            return false;
        }
        const char* text = n->code == NODE_ADD ? "OKdadd" : n->code == NODE_SUB ? "OKdsub" : n->code == NODE_MUL ? "O?3Kdmula?Kdmul?" : "OKddiv";
        if (!expand_places(g, t, r->place, text, regs)) {
            restore_gen_state(g, saved);
            return false;
        }
        release_temps(g, result);
    }
    n->place = t;
    return settle(g, n, modes, regs);
}

}  // namespace ccgen
