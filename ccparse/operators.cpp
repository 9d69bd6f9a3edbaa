// The constructors of expression nodes: every check, promotion and
// conversion of the operators, pointer arithmetic, calls, tests, and the
// folds made while a tree is built.
#include "ccparse/decl.h"
#include "ccparse/expr.h"
#include "ccparse/fold.h"
#include "ccparse/init.h"
#include "ccparse/lexer.h"
#include "ccparse/options.h"
#include "ccparse/stmt.h"
#include "ccparse/types.h"

namespace vy::cc {

namespace {

// Reads the effective code of the node's type, so the classifications below (pointer, struct,
// arithmetic) all see through whatever effective_code resolves.
std::uint8_t code_of(const Expr* e) { return effective_code(e->type); }
bool is_struct_code(std::uint8_t c) { return c == T_STRUCT || c == T_UNION; }
// Unlike code_of, this tests the type's own code rather than effective_code, and it answers false
// for a node that has no type.
bool is_pointer(const Expr* e) { return e->type && e->type->code == T_POINTER; }

// A copy of a node with more node flags, so that a node that may be
// referenced elsewhere keeps its own.
Expr* with_flags(Expr* e, std::uint8_t flags) {
    // When e already carries every requested flag it is returned as it is. Otherwise the struct
    // copy shares e's children and differs only in the added flags, so other holders of e see no
    // change.
    if ((e->node_flags & flags) == flags) return e;
    Expr* copy = new_expr(e->op, e->type);
    *copy = *e;
    copy->node_flags |= flags;
    return copy;
}

// The same value under a type equal to its own but for qualifiers: the
// type given is the one that counts (a cast that drops `const` from the
// pointed-to type makes the target writable; one that adds `volatile`
// makes every access through it volatile).
Expr* retyped(Expr* e, TypeNode* type) {
    // An identical type pointer needs no copy. Otherwise the node is copied shallowly and only the
    // copy's type changes.
    if (e->type == type) return e;
    Expr* copy = new_expr(e->op, type);
    *copy = *e;
    copy->type = type;
    return copy;
}

// Every node built here is marked as not an lvalue and has its depth recomputed. Callers must use
// the node that bound_depth returns, not e.
Expr* finish(Expr* e) {
    e->node_flags |= NODE_NOT_LVALUE;
    set_depth(e);
    return bound_depth(e);
}

// Each call makes a fresh pointer type carrying the given attribute word, so two results are never
// the same TypeNode.
TypeNode* pointer_to(TypeNode* target, std::uint16_t attr) {
    TypeNode* p = newtype(T_POINTER, target);
    p->attr = attr;
    return p;
}

// The larger of two promoted types by internal code: unsigned over signed
// of one size, long over int, floating over integer, double over float.
TypeNode* larger(TypeNode* a, TypeNode* b) { return effective_code(a) >= effective_code(b) ? a : b; }

// Whether *(&x) may fold back to the leaf x: the pointer word has bit 0x800,
// or none of 0xC0FF and not the far pair.
bool deref_folds(std::uint16_t word) {
    // make_unary's indirection case uses this: only when it holds does *(address) turn back into a
    // memory leaf. Otherwise an OP_DEREF node is kept.
    return (word & 0x0800) || (!(word & 0xC0FF) && (word & SPACE_CLASS) != SPACE_FAR);
}

// The values an integer type holds.
bool type_range(const TypeNode* type, std::int64_t* low, std::int64_t* high) {
    // A bit-field's range comes from its width. A signed 5-bit field has magnitude 4, giving
    // -16..15; an unsigned 5-bit field gives 0..31. Non-integer types answer false, and that makes
    // preserves false.
    std::uint8_t code = effective_code(type);
    if (is_bitfield_code(code)) {
        bool has_sign = field_signed(type);
        int magnitude = has_sign ? type->bit_width - 1 : type->bit_width;
        *low = has_sign ? -(std::int64_t{1} << magnitude) : 0;
        *high = (std::int64_t{1} << magnitude) - 1;
        return true;
    }
    switch (code) {
    case T_CHAR: *low = -128; *high = 127; return true;
    case T_UCHAR:
    // T_INTERNAL1 has the same range as unsigned char.
    case T_INTERNAL1: *low = 0; *high = 255; return true;
    case T_SHORT:
    case T_INT: *low = -32768; *high = 32767; return true;
    case T_USHORT:
    case T_UINT: *low = 0; *high = 65535; return true;
    case T_LONG: *low = -2147483648LL; *high = 2147483647LL; return true;
    case T_ULONG: *low = 0; *high = 4294967295LL; return true;
    default: return false;
    }
}

// Whether every value of `from` is a value of `to`.
bool preserves(const TypeNode* from, const TypeNode* to) {
    // A false result from either type_range stops the test. For example, unsigned char to int
    // holds (0..255 lies within -32768..32767), but int to unsigned int does not.
    std::int64_t fl, fh, tl, th;
    return type_range(from, &fl, &fh) && type_range(to, &tl, &th) && tl <= fl && fh <= th;
}

// The operand under the conversions that keep its values.
const Expr* natural(const Expr* e) {
    while (e->op == OP_CAST && preserves(e->left->type, e->type)) e = e->left;
    return e;
}

// The shift count: promoted, and a long count made an int. A constant
// count beyond int keeps shifting every bit out.
Expr* shift_count(Expr* count) {
    // The count is promoted on its own and never joins the shifted operand's type. Only a long or
    // unsigned long count is changed further.
    count = castto(count, promote(count->type, false));
    std::uint8_t code = code_of(count);
    if (code != T_LONG && code != T_ULONG) return count;
    if (isconstint(count)) {
        std::int64_t v = const_value(count);
        // A constant outside int range becomes 32767 at either end. For example, 70000 and -40000
        // both become 32767, which still exceeds every width.
        return makeconst(v >= -32768 && v <= 32767 ? v : 32767, type_int());
    }
    // A non-constant long count is cut down to int by a cast.
    return castto(count, type_int());
}

// An integer scaled by the size of a pointer's target.
Expr* scale(Expr* index, std::uint32_t size, bool far_pointer) {
    // For a far pointer (4-byte pointer) the index is widened to long or unsigned long, keeping
    // its signedness, so that the scaled offset has the pointer's 32 bits.
    TypeNode* type = promote(index->type, false);
    if (far_pointer && value_width(type) < 4)
        type = is_unsigned_code(effective_code(type)) ? type_ulong() : type_long();
    index = castto(index, type);
    // A target of size 1 needs no multiply.
    if (size == 1) return index;
    // A constant index is scaled now. For example, index 3 with a 4-byte target becomes the
    // constant 12 in the promoted type.
    if (isconstint(index)) return makeconst(const_value(index) * static_cast<std::int64_t>(size), type);
    // A variable index becomes a multiply node built through binary.
    return binary(K_STAR, index, makeconst(static_cast<std::int64_t>(size), type));
}

// The assignment operator of a binary operator (x = x op y to x op= y).
int compound_of(int op) {
    // Operators without an assignment form give 0, which as_compound takes as "no compound form".
    switch (op) {
    case K_PLUS: return K_ADD_ASSIGN;
    case K_MINUS: return K_SUB_ASSIGN;
    case K_STAR: return K_MUL_ASSIGN;
    case K_SLASH: return K_DIV_ASSIGN;
    case K_PERCENT: return K_MOD_ASSIGN;
    case K_SHL: return K_SHL_ASSIGN;
    case K_SHR: return K_SHR_ASSIGN;
    case K_AMP: return K_AND_ASSIGN;
    case K_CARET: return K_XOR_ASSIGN;
    case K_PIPE: return K_OR_ASSIGN;
    default: return 0;
    }
}

// The binary operator of an assignment operator.
int base_operator(int op) {
    // Postfix steps map to + and -. Plain assignment and anything else give 0, which make_assign
    // treats as having no arithmetic.
    switch (op) {
    case K_ADD_ASSIGN:
    case OP_POST_INC: return K_PLUS;
    case K_SUB_ASSIGN:
    case OP_POST_DEC: return K_MINUS;
    case K_MUL_ASSIGN: return K_STAR;
    case K_DIV_ASSIGN: return K_SLASH;
    case K_MOD_ASSIGN: return K_PERCENT;
    case K_SHL_ASSIGN: return K_SHL;
    case K_SHR_ASSIGN: return K_SHR;
    case K_AND_ASSIGN: return K_AMP;
    case K_XOR_ASSIGN: return K_CARET;
    case K_OR_ASSIGN: return K_PIPE;
    default: return 0;
    }
}

// Only casts flagged NODE_IMPLICIT (those made by castto) are stripped. A cast written in the
// source stays and blocks the match.
Expr* strip_implicit(Expr* e) {
    while (e->op == OP_CAST && (e->node_flags & NODE_IMPLICIT)) e = e->left;
    return e;
}

// x = x op y (and x = y op x for +, * and &) as x op= y.
Expr* as_compound(Expr* dest, Expr* value) {
    // x op= y evaluates the destination once where x = x op y evaluates it twice, so a destination
    // with side effects keeps the long form.
    if (side_effects(dest)) return nullptr;
    int op = compound_of(value->op);
    if (!op) return nullptr;
    Expr* other = nullptr;
    // Promotion casts are stripped before matching. With a char c, in c = c + 1 the left operand
    // (int)c still matches c.
    if (sametree(strip_implicit(value->left), dest))
        other = value->right;
    else if ((value->op == K_PLUS || value->op == K_STAR || value->op == K_AMP) &&
             sametree(strip_implicit(value->right), dest))
        other = value->left;
    if (!other) return nullptr;
    // The compound node takes the destination's type, with the remaining operand on its right.
    return finish(new_expr(op, dest->type, dest, other));
}

// -------------------------------------------------------- comparisons

// The signed bit-field whose value `e` is, as a read of it gives it:
// (bits ^ M) - M, with M its top bit.
const TypeNode* signed_field_read(const Expr* e) {
    // This matches exactly the shape that signed_field_value builds, (bits ^ M) - M, with both
    // constants present.
    if (e->op != K_MINUS || e->left->op != K_CARET || !isconstint(e->right) || !isconstint(e->left->right))
        return nullptr;
    // natural removes the value-keeping cast that signed_field_value put around the field read.
    const TypeNode* field = natural(e->left->left)->type;
    if (!field_signed(field)) return nullptr;
    // For example, a 5-bit field gives top 16, so the read must be (bits ^ 16) - 16.
    std::int64_t top = std::int64_t{1} << (field->bit_width - 1);
    return const_value(e->right) == top && const_value(e->left->right) == top ? field : nullptr;
}

// make_compare calls this after moving any constant to the right, so only k is tested for being a
// constant.
Expr* compare_out_of_range(int op, Expr* x, Expr* k) {
    if (!isconstint(k)) return nullptr;
    // natural looks past widening casts. For an unsigned char c in c < 300, the operand is (int)c,
    // natural gives c, and its range is 0..255.
    const Expr* n = natural(x);
    std::int64_t low, high;
    if (const TypeNode* field = signed_field_read(n)) {
        type_range(field, &low, &high);
    } else if (n == x || !type_range(n->type, &low, &high)) {
        // An uncast operand compares in its own type: every constant of
        // that type is in range, except for bit-fields.
        if (!is_bitfield_code(code_of(x)) || !type_range(x->type, &low, &high)) return nullptr;
    }
    // With the range known, a constant inside it leaves the comparison to be made at run time.
    std::int64_t value = const_value(k);
    bool above = value > high;
    bool below = value < low;
    if (!above && !below) return nullptr;
    bool result;
    // For a constant above the range, < and <= are true and > and >= false; below the range the
    // reverse holds. == is false either way, and the default case (!=) is true.
    switch (op) {
    case K_LT:
    case K_LE: result = above; break;
    case K_GT:
    case K_GE: result = below; break;
    case K_EQ: result = false; break;
    default: result = true; break;
    }
    // With opt.ck the diagnostic is issued, but the comparison is still replaced by its known
    // result.
    if (opt.ck) experr("compare out of range");
    Expr* constant = makeconst(result ? 1 : 0);
    // An operand with side effects is kept on the left of a comma, so it is still evaluated before
    // the constant result.
    if (side_effects(x)) return finish(new_expr(OP_COMMA, type_int(), x, constant));
    return constant;
}

Expr* make_compare(int op, Expr* l, Expr* r) {
    std::uint8_t lc = code_of(l), rc = code_of(r);
    bool lp = lc == T_POINTER, rp = rc == T_POINTER;
    if (lp || rp) {
        // A pointer compared with the literal 0 has the 0 converted to the pointer's type. The
        // mirrored case follows.
        if (lp && isconstint(r) && const_value(r) == 0) {
            r = castto(r, l->type);
        } else if (rp && isconstint(l) && const_value(l) == 0) {
            l = castto(l, r->type);
        } else if (!(lp && rp && (assigncompat(l->type, r) || assigncompat(r->type, l)))) {
            experr("incompatible compare types");
        }
    } else if (!is_arith_code(lc) || !is_arith_code(rc)) {
        // Non-arithmetic, non-pointer operands (structs, void) give the constant 0 after the
        // error.
        experr("incompatible compare types");
        return makeconst(0);
    } else {
        // Each side is promoted first, and the larger of the two promoted types is the type of the
        // comparison.
        TypeNode* type = larger(promote(l->type, false), promote(r->type, false));
        bool real = is_real_code(effective_code(type));
        // A floating 0.0 compared with a floating operand is the integer 0.
        if (real && isconstreal(r) && r->literal->real == 0 && !isconst(l) && is_real_code(lc))
            r = makeconst(0);
        else if (real && isconstreal(l) && l->literal->real == 0 && !isconst(r) && is_real_code(rc))
            l = makeconst(0);
        else {
            // Without the floating-zero shortcut, both sides are converted to the common type.
            l = castto(l, type);
            r = castto(r, type);
        }
    }
    // A constant on the left moves to the right with the relation mirrored, so 5 < x becomes x >
    // 5. This is the form that compare_out_of_range expects.
    if (isconst(l) && !isconst(r)) {
        std::swap(l, r);
        op = mirror_relation(op);
    }
    if (isconst(l) && isconst(r)) {
        // fold_binary may return null, and then construction continues.
        if (Expr* folded = fold_binary(op, l, r, l->type)) return folded;
    }
    if (Expr* known = compare_out_of_range(op, l, r)) return known;
    // Every comparison node has type int whatever its operands' type.
    return finish(new_expr(op, type_int(), l, r));
}

// ------------------------------------------------ pointer arithmetic

// Whether an offset may be folded into the address of a parameter. The
// first parameter may arrive in registers and then lies apart from the
// others (its caller's X and the return address come between): an address
// that leaves its bytes (&n + 1) is computed from its own address, since
// folded it would name the stack arguments. In a function with `...` it
// does name them: va_start's &n + 1 is the first further argument there.
bool offset_folds(const Expr* address, std::int64_t moved) {
    const Symbol* p = address->sym;
    // Only a parameter flagged SYM_FIRST_PARAM is restricted. Any other address or symbol folds
    // freely.
    if (!p || p->kind != KIND_PARAM || !(p->flags & SYM_FIRST_PARAM)) return true;
    const FunctionDef* f = current_function();
    if (!f || !f->type) return true;
    const Symbol* last = f->type->params;
    while (last && last->link) last = last->link;
    // A last entry that is an unnamed void type marks a list with no further arguments. A
    // prototype whose last entry is something else takes more arguments.
    bool end_mark = last && last->type && last->type->code == T_VOID && !last->name;
    if (f->type->prototype && last && !end_mark) return true;  // `...`
    std::int64_t own = type_size_quiet(p->type);
    // The offset folds only while it stays within the parameter's own bytes. For an int of 2 bytes
    // at offset 4, moved offsets 4 and 5 fold but 6 (&n + 1) does not.
    return moved >= p->value && moved < p->value + own;
}

// The byte distance of two addresses known now, with its 17th bit: two
// constant addresses, or two addresses in one object. An object may hold
// 65535 bytes, and a constant index scaled to an int wraps past 32767
// bytes: the offsets into one as large are read as the 16 bits of the
// address they give.
bool known_distance(const Expr* l, const Expr* r, std::int64_t* diff) {
    // Two constants subtract directly.
    if (isconst(l) && isconst(r)) {
        *diff = const_value(l) - const_value(r);
        return true;
    }
    // Addresses are comparable only within one symbol and one literal.
    if (!isaddress(l) || !isaddress(r) || l->sym != r->sym || l->literal != r->literal) return false;
    std::int64_t a = l->value, b = r->value;
    // In an object of more than 32767 bytes, offsets are read as 16 bits. For example, 40000
    // stored wrapped as -25536, minus 100, gives 39900 rather than a negative distance.
    if (l->sym && type_size_quiet(l->sym->type) > 32767) {
        a = static_cast<std::uint16_t>(a);
        b = static_cast<std::uint16_t>(b);
    }
    *diff = a - b;
    return true;
}

Expr* pointer_arithmetic(int op, Expr* l, Expr* r) {
    bool lp = is_pointer(l), rp = is_pointer(r);
    // Only for + is an integer on the left swapped with the pointer. 3 - p stays invalid.
    if (op == K_PLUS && rp && !lp) {
        std::swap(l, r);
        std::swap(lp, rp);
    }
    if (!lp || (op != K_PLUS && op != K_MINUS)) {
        experr("invalid pointer operation");
        return makeconst(0);
    }
    TypeNode* target = l->type->base;
    if (rp) {
        if (op != K_MINUS) {
            experr("invalid pointer operation");
            return makeconst(0);
        }
        if (!assigncompat(l->type, r) && !assigncompat(r->type, l)) experr("invalid pointer types");
        if (target && target->code == T_VOID) {
            experr("invalid void pointer");
            return makeconst(0);
        }
        // A size of 0 is treated as 1, so the divisions below never divide by zero.
        std::uint32_t size = ctypesize(target);
        if (size == 0) size = 1;
        std::int64_t distance;
        // A known distance is divided now. For example, two int addresses 8 bytes apart, with
        // 2-byte ints, give 4.
        if (known_distance(l, r, &distance)) return makeconst(distance / static_cast<std::int64_t>(size), type_int());
        // An unknown distance is a byte difference typed int, then divided by the element size
        // when that exceeds 1.
        Expr* diff = finish(new_expr(K_MINUS, type_int(), l, r));
        if (size > 1) return binary(K_SLASH, diff, makeconst(static_cast<std::int64_t>(size), type_int()));
        return diff;
    }
    if (!is_integer_code(code_of(r))) {
        experr("invalid pointer operand");
        return makeconst(0);
    }
    if (!target || target->code == T_VOID) {
        experr("invalid void pointer");
        // After the error, the pointer is returned without the integer.
        return l;
    }
    std::uint32_t size = ctypesize(target);
    // The fourth argument of scale is true when the pointer has 4 bytes, so a far pointer is moved
    // by a long offset.
    Expr* offset = scale(r, size, pointer_size(l->type->attr) == 4);
    // A constant offset folds into a constant pointer, or into an address leaf when offset_folds
    // allows the resulting offset.
    if (isconstint(offset) && (isconst(l) || (isaddress(l) && offset_folds(l, static_cast<std::int64_t>(l->value) +
                                                                            (op == K_PLUS ? const_value(offset)
                                                                                          : -const_value(offset)))))) {
        std::int64_t delta = const_value(offset);
        Expr* moved = new_expr(OP_LEAF, l->type);
        *moved = *l;
        moved->node_flags |= NODE_NOT_LVALUE;
        std::int64_t v = static_cast<std::int64_t>(l->value) + (op == K_PLUS ? delta : -delta);
        // A constant pointer's value is reduced to the pointer's type. An address offset is kept
        // as computed. Both are stored in the 32-bit value field.
        moved->value = static_cast<std::int32_t>(static_cast<std::uint32_t>(isconst(l) ? reduce_to(v, l->type) : v));
        return moved;
    }
    // Any other case builds a runtime +/- node with the pointer's type.
    return finish(new_expr(op, l->type, l, offset));
}

// ----------------------------------------------------- && and ||

bool truth(const Expr* c) { return !is_zero(c); }

Expr* make_logical(int op, Expr* left, Expr* right) {
    // Both operands become tests first, so each one yields 0 or 1.
    Expr* l = make_test(left);
    Expr* r = make_test(right);
    // A null test means a non-scalar operand. It is replaced by 0 so that construction can go on
    // after the error.
    if (!l || !r) {
        experr("invalid conditional operand");
        if (!l) l = makeconst(0);
        if (!r) r = makeconst(0);
    }
    bool is_and = op == K_ANDAND;
    // A false operand decides && as 0, and a true operand decides || as 1.
    int decided = is_and ? 0 : 1;  // the value an operand of this truth decides
    if (isconst(l) && isconst(r)) return makeconst(is_and ? (truth(l) && truth(r)) : (truth(l) || truth(r)));
    // A left constant that decides the result gives that result, since the right operand is never
    // evaluated. Otherwise the result is the right test: 1 && y is y, and 0 && y is 0.
    if (isconst(l)) return truth(l) != is_and ? makeconst(decided) : r;
    if (isconst(r)) {
        // A right constant that cannot decide leaves the left test as the value. A deciding one
        // replaces the whole expression only if the left has no side effects.
        if (truth(r) == is_and) return l;
        if (!side_effects(l)) return makeconst(decided);
    } else if (!side_effects(l) && !side_effects(r)) {
        // Two identical side-effect-free tests combine to one: x && x is x.
        if (sametree(l, r)) return l;
        // Two relations on the same operands merge through combine_relations. The code maps -1 to
        // always 0 and -2 to always 1.
        if (is_relation(l->op) && is_relation(r->op) && sametree(l->left, r->left) && sametree(l->right, r->right)) {
            int combined = combine_relations(is_and, l->op, r->op);
            if (combined == -1) return makeconst(0);
            if (combined == -2) return makeconst(1);
            return finish(new_expr(combined, type_int(), l->left, l->right));
        }
    }
    return finish(new_expr(op, type_int(), l, r));
}

// --------------------------------------------------------- arguments

// Converts one argument for the parameter type `param` (null: none known).
Expr* convert_argument(Expr* a, const Symbol* param) {
    // Arrays and functions decay, and signed bit-field reads are extended, before any conversion.
    a = rvalue(a);
    // With no known parameter and no opt.nw, the default argument promotions apply. These include
    // float to double unless opt.f, and tiny pointers to unsigned int.
    if (!param) return opt.nw ? a : castto(a, promote(a->type, true));
    TypeNode* ptype = param->type;
    // A literal 0 passed for a pointer parameter becomes a null of that pointer type.
    if (ptype->code == T_POINTER && isconstint(a) && const_value(a) == 0) return castto(a, ptype);
    if (!assigncompat(ptype, a) || code_of(a) == T_VOID) {
        experr("incompatible argument type");
        // An incompatible or void argument is reported and passed through unconverted.
        return a;
    }
    // Conversion happens under opt.nw, or when either side's code lies above T_UINT in code order.
    // Smaller integer arguments are left as they are.
    if (opt.nw || code_of(a) > T_UINT || effective_code(ptype) > T_UINT) {
        if (opt.ck) rangecheck(ptype, a);
        return castto(a, ptype);
    }
    return a;
}

// An unnamed void parameter entry marks the end of a fixed list, and it is never matched to an
// argument.
bool is_end_mark(const Symbol* p) { return p && p->type && p->type->code == T_VOID && !p->name; }

}  // namespace

// ---------------------------------------------------------- promotions

TypeNode* promote(TypeNode* type, bool argument) {
    // A missing type promotes as int.
    if (!type) return type_int();
    TypeNode* t = type;
    // An enum promotes as its base type, or as int when it has none.
    if (t->code == T_ENUM) t = t->base ? t->base : type_int();
    if (is_bitfield_code(t->code)) return basic_type(field_promoted_code(t));
    switch (t->code) {
    case T_CHAR:
    case T_UCHAR:
    case T_SHORT:
    // char, unsigned char, short and T_INTERNAL1 all become int. Unsigned short becomes unsigned
    // int, since int cannot hold every value of it.
    case T_INTERNAL1: return type_int();
    case T_USHORT: return type_uint();
    // float widens to double only as an argument, and only without opt.f.
    case T_FLOAT: return argument && !opt.f ? type_double() : t;
    case T_POINTER: return argument && (t->attr & SPACE_CLASS) == SPACE_TINY ? type_uint() : t;
    default: return t;
    }
}

Expr* castto(Expr* node, TypeNode* type) {
    // A null target, an untyped node or an identical type pointer gives the node back unchanged.
    if (!type || !node->type || node->type == type) return node;
    std::uint8_t to = effective_code(type);
    std::uint8_t from = code_of(node);
    // A type equal except for qualifiers only swaps the type pointer on a copy. Bit-fields are
    // excluded, so a field always gets a real conversion.
    if (from == to && sametype(node->type, type) && !is_bitfield_code(from)) return retyped(node, type);
    bool scalar_target = is_arith_code(to) || to == T_POINTER;
    // A constant meeting an arithmetic or pointer target is converted now by convert_const. A
    // floating constant headed for a pointer is the exception.
    if (scalar_target && isconst(node) && (to != T_POINTER || !isconstreal(node))) return convert_const(node, type);
    // An address leaf is simply retyped as the new pointer, with no cast node.
    if (to == T_POINTER && isaddress(node)) {
        Expr* moved = new_expr(OP_LEAF, type);
        *moved = *node;
        moved->type = type;
        moved->node_flags |= NODE_NOT_LVALUE;
        return moved;
    }
    Expr* e = new_expr(OP_CAST, type, node);
    // NODE_IMPLICIT marks this cast as one that strip_implicit and narrow_additive may look
    // through.
    e->node_flags |= NODE_NOT_LVALUE | NODE_IMPLICIT;
    return bound_depth(e);
}

// ------------------------------------------------------------ values

Expr* address_of(Expr* node) {
    // &*p is p itself.
    if (node->op == OP_DEREF) return node->left;
    // A memory leaf with a symbol or literal, no storage, and not a floating constant has its
    // address taken as a copy without LEAF_MEMORY.
    if (node->is_leaf() && (node->leaf_flags & LEAF_MEMORY) && (node->sym || node->literal) && !node->storage &&
        !isconstreal(node)) {
        Expr* e = new_expr(OP_LEAF, nullptr);
        *e = *node;
        e->leaf_flags &= static_cast<std::uint8_t>(~LEAF_MEMORY);
        e->node_flags |= NODE_NOT_LVALUE;
        // The leaf's attribute word is cleared. The new pointer type's word comes from defspace,
        // applied to that attribute and the node's type.
        e->attr = 0;
        e->type = pointer_to(node->type, defspace(node->attr, 3, node->type));
        return e;
    }
    // A call returning a struct or union gets an OP_ADDR node around it, not a leaf.
    if (node->op == OP_CALL && is_struct_code(code_of(node))) {
        Expr* e = new_expr(OP_ADDR, pointer_to(node->type, defspace(0, 3, node->type)), node);
        return finish(e);
    }
    // Null tells callers that no address exists; make_unary reports that as an error.
    return nullptr;
}

Expr* add_offset(Expr* address, std::int64_t offset, TypeNode* type, std::uint16_t attr) {
    TypeNode* p = pointer_to(type, attr);
    // An address or a constant folds the offset into its value. A constant's value is reduced to
    // the pointer type.
    if (isaddress(address) || isconst(address)) {
        Expr* e = new_expr(OP_LEAF, p);
        *e = *address;
        e->type = p;
        std::int64_t v = static_cast<std::int64_t>(address->value) + offset;
        e->value = static_cast<std::int32_t>(static_cast<std::uint32_t>(isconst(address) ? reduce_to(v, p) : v));
        return e;
    }
    // A zero offset needs only a retype to the new pointer.
    if (offset == 0) return castto(address, p);
    // Otherwise a K_PLUS node adds the offset as an int constant.
    return finish(new_expr(K_PLUS, p, address, makeconst(offset, type_int())));
}

Expr* make_address(Expr* node) {
    TypeNode* type = node->type;
    if (!type) return node;
    // A function designator becomes its address. *f gives back f's pointer operand.
    if (type->code == T_FUNCTION) {
        if (node->op == OP_DEREF) return node->left;
        if (Expr* a = address_of(node)) return a;
        return node;
    }
    // Only arrays and functions change. Every other node is returned unchanged.
    if (type->code != T_ARRAY) return node;
    TypeNode* element = type->base;
    if (Expr* a = address_of(node)) {
        // An array decays to a pointer to its element that keeps the address's attribute word. For
        // example, int a[10] becomes a pointer to int.
        TypeNode* p = pointer_to(element, a->type->attr);
        if (isaddress(a)) {
            a->type = p;
            return a;
        }
        return castto(a, p);
    }
    return node;
}

// The signed bit-field whose value a node gives: the field read itself, or
// a postfix step of one (its value the field's old bits, zero-extended).
TypeNode* signed_field(const Expr* e) { return field_signed(e->type) ? e->type : nullptr; }

// The value of a signed bit-field from its bits, which every read gives as
// an unsigned unit does: sign-extended from the field's top bit M as
// (bits ^ M) - M.
Expr* signed_field_value(Expr* bits, TypeNode* field) {
    // The field promotes first, and then the bits are sign-extended. With width 3 (M = 4), bits 6
    // give 6 ^ 4 = 2 and 2 - 4 = -2, while bits 3 give 7 - 4 = 3.
    TypeNode* type = promote(field, false);
    std::int64_t top = std::int64_t{1} << (field->bit_width - 1);
    return binary(K_MINUS, binary(K_CARET, castto(bits, type), makeconst(top, type)), makeconst(top, type));
}

Expr* rvalue(Expr* node) {
    if (!node || !node->type) return node;
    // Arrays and functions decay before anything else.
    if (node->type->code == T_ARRAY || node->type->code == T_FUNCTION) return make_address(node);
    // A read that const_read can give as a constant is replaced by that constant.
    if (Expr* known = const_read(node)) return known;
    // A signed bit-field read is rebuilt as its sign-extended value.
    if (TypeNode* field = signed_field(node)) return signed_field_value(node, field);
    return node;
}

// ------------------------------------------------------------- unary

Expr* unary_plus(Expr* operand) {
    Expr* x = rvalue(operand);
    if (!is_arith_code(code_of(x))) {
        experr("invalid arithmetic operand");
        return makeconst(0);
    }
    // The flag copy makes +x a value that cannot be assigned to, even when x is an lvalue.
    return with_flags(castto(x, promote(x->type, false)), NODE_NOT_LVALUE);
}

Expr* make_unary(Expr* node) {
    Expr* x = node->left;
    switch (node->op) {
    case OP_NEG:
    case OP_COMPL: {
        bool neg = node->op == OP_NEG;
        x = rvalue(x);
        std::uint8_t c = code_of(x);
        // Unary minus accepts any arithmetic type, but ~ accepts only integers.
        if (neg ? !is_arith_code(c) : !is_integer_code(c)) {
            experr("invalid operand type");
            return makeconst(0);
        }
        // A double negation or complement is the operand itself.
        if (x->op == node->op) return with_flags(x->left, NODE_NOT_LVALUE);
        // -(a - b) is b - a.
        if (neg && x->op == K_MINUS && is_arith_code(c))
            return finish(new_expr(K_MINUS, x->type, x->right, x->left));
        // The operand is promoted, so -c of a char c is computed as an int.
        TypeNode* type = promote(x->type, false);
        x = castto(x, type);
        // A constant operand is folded in its promoted type.
        if (isconst(x)) return fold_unary(node->op, x, type);
        node->left = x;
        node->type = type;
        return finish(node);
    }
    case OP_NOT: {
        x = rvalue(x);
        // A constant operand gives 1 or 0 directly. Otherwise its test is negated by negatecond.
        if (isconst(x)) return makeconst(is_zero(x) ? 1 : 0);
        Expr* test = make_test(x);
        if (!test) {
            experr("invalid operand type");
            return makeconst(0);
        }
        return negatecond(test);
    }
    case OP_DEREF: {
        x = rvalue(x);
        const TypeNode* pt = x->type;
        // A non-pointer, an untyped target, or void * cannot be dereferenced.
        if (!pt || pt->code != T_POINTER || !pt->base || pt->base->code == T_VOID) {
            experr("invalid indirection operand");
            return makeconst(0);
        }
        TypeNode* type = pt->base;
        // An enum target is read as its base type.
        if (type->code == T_ENUM && type->base) type = type->base;
        // *(address) becomes a memory leaf again when deref_folds allows it. The leaf takes the
        // pointer's attribute word.
        if (isaddress(x) && deref_folds(pt->attr)) {
            Expr* leaf = new_expr(OP_LEAF, type);
            *leaf = *x;
            leaf->type = type;
            leaf->leaf_flags |= LEAF_MEMORY;
            // NODE_NOT_LVALUE is cleared because the address it is copied from carries it, yet the
            // leaf must be assignable.
            leaf->node_flags &= static_cast<std::uint8_t>(~NODE_NOT_LVALUE);
            leaf->attr = pt->attr;
            return leaf;
        }
        // Otherwise the OP_DEREF node is kept, typed as the target and carrying the pointer's
        // attribute word.
        node->left = x;
        node->type = type;
        node->attr = pt->attr;
        set_depth(node);
        return bound_depth(node);
    }
    case OP_ADDR: {
        // &*p gives p back, marked as not an lvalue.
        if (x->op == OP_DEREF) return with_flags(x->left, NODE_NOT_LVALUE);
        if (is_bitfield_code(code_of(x))) {
            experr("invalid address type");
            return makeconst(0);
        }
        // Apart from &*p, only leaves and struct-returning calls have addresses.
        if (!x->is_leaf()) {
            if (x->op == OP_CALL && is_struct_code(code_of(x))) return address_of(x);
            experr("invalid address expression");
            return makeconst(0);
        }
        if (x->node_flags & NODE_NOT_LVALUE) {
            experr("invalid lvalue");
            return makeconst(0);
        }
        // Leaves that are not memory, that have storage, or that belong to register variables or
        // register parameters have no address.
        if (!(x->leaf_flags & LEAF_MEMORY) || x->storage ||
            (x->sym && (x->sym->kind == KIND_REGISTER || x->sym->kind == KIND_REG_PARAM))) {
            experr("invalid address operand");
            return makeconst(0);
        }
        Expr* a = address_of(x);
        if (!a) {
            experr("invalid address operand");
            return makeconst(0);
        }
        // The symbol is marked SYM_ADDRESS_TAKEN, so its uses can tell that it is reachable
        // through a pointer.
        if (x->sym) x->sym->flags |= SYM_ADDRESS_TAKEN;
        return a;
    }
    default: return node;
    }
}

// -------------------------------------------------------------- casts

Expr* make_cast(Expr* node) {
    TypeNode* type = node->type;
    Expr* x = rvalue(node->left);
    std::uint8_t to = effective_code(type);
    std::uint8_t from = code_of(x);
    // A cast to a struct, union, array or function type is an error, and the operand is returned
    // unconverted.
    if (is_struct_code(to) || type->code == T_ARRAY || type->code == T_FUNCTION) {
        experr("invalid cast type");
        return x;
    }
    if (is_struct_code(from)) {
        experr("invalid cast operand");
        return makeconst(0);
    }
    // A cast to void keeps the operand as the cast node's child.
    if (to == T_VOID) {
        node->left = x;
        return finish(node);
    }
    if (from == T_VOID) {
        experr("invalid cast operand");
        return makeconst(0);
    }
    if (to == T_POINTER) {
        if (from != T_POINTER && !is_integer_code(from)) {
            experr("invalid pointer cast operand");
            return makeconst(0, type);
        }
        // Moving a pointer to a class of lower class_rank is an error unless opt.np is set. The
        // same holds for a pointer cast to a narrower integer.
        if (from == T_POINTER && class_rank(type->attr) < class_rank(x->type->attr) && !opt.np)
            experr("invalid narrow pointer cast");
    } else if (from == T_POINTER && is_integer_code(to) && value_width(type) < value_width(x->type) && !opt.np) {
        experr("invalid narrow pointer cast");
    }
    if (isconstreal(x) && is_integer_code(to) && opt.ck) {
        // With opt.ck, a floating constant outside [-2147483648, 4294967296) is reported before it
        // is cast to an integer.
        double d = x->literal->real;
        if (!(d < 4294967296.0 && d >= -2147483648.0)) experr("float value too large for integer cast");
    }
    // Constants, and addresses cast to pointers, are converted now. The result is used only when
    // castto actually made a new node.
    if (isconst(x) || (to == T_POINTER && isaddress(x))) {
        Expr* converted = castto(x, type);
        if (converted != x) return with_flags(converted, NODE_NOT_LVALUE);
    }
    // A cast to the same type except for qualifiers becomes a retyped copy, not a cast node.
    // Bit-fields are excluded.
    if (sametype(x->type, type) && !is_bitfield_code(from)) return with_flags(retyped(x, type), NODE_NOT_LVALUE);
    node->left = x;
    return finish(node);
}

// -------------------------------------------------------- assignments

Expr* make_assign(Expr* node, bool initialiser) {
    // Only an initialiser may store into a const destination.
    int op = node->op;
    Expr* dest = node->left;
    // A node without a right operand (a postfix step) steps by the constant 1.
    Expr* value = node->right ? rvalue(node->right) : makeconst(1);
    TypeNode* dtype = dest->type;
    // An untyped destination yields the value alone.
    if (!dtype) return value;
    if (dtype->code == T_ARRAY || dtype->code == T_FUNCTION) {
        experr("invalid assignment type");
        return value;
    }
    if (!is_lvalue(dest))
        experr("invalid lvalue");
    else if ((dest->attr & ATTR_CONST) && !initialiser)
        experr("const assignment");
    // base is 0 for plain assignment, and otherwise the arithmetic operator that the assignment
    // performs.
    int base = base_operator(op);
    std::uint8_t dc = effective_code(dtype);
    std::uint8_t vc = code_of(value);
    if (is_struct_code(dc)) {
        if (op != K_ASSIGN)
            experr("invalid struct/union operation");
        else if (!dtype->complete)
            experr("incomplete type for assignment");
        else if (!sametype(dtype, value->type))
            experr("incompatible types in struct/union assignment");
    } else if (dc == T_POINTER) {
        // For pointer += n and -= n the integer is scaled by the target size, with void counting
        // as 1. For example, p += 3 with 2-byte ints becomes p += 6.
        if (base == K_PLUS || base == K_MINUS) {
            if (!is_integer_code(vc)) {
                experr("incompatible pointer operand");
            } else {
                TypeNode* target = dtype->base;
                std::uint32_t size = target && target->code != T_VOID ? ctypesize(target) : 1;
                value = scale(value, size, pointer_size(dtype->attr) == 4);
            }
        } else if (op == K_ASSIGN) {
            // A pointer accepts the literal 0, or a compatible pointer, converted to its own type.
            if (isconstint(value) && const_value(value) == 0)
                value = castto(value, dtype);
            else if (vc == T_POINTER && assigncompat(dtype, value))
                value = castto(value, dtype);
            else
                experr("incompatible pointer types");
        } else {
            experr("incompatible pointer operation");
        }
    } else if ((base == K_SHL || base == K_SHR) && (vc == T_POINTER || is_real_code(vc))) {
        // A pointer or floating shift count is rejected.
        experr("invalid shift count type");
    } else if (vc == T_POINTER) {
        experr("incompatible pointer assignment");
    } else if (is_struct_code(vc)) {
        experr("incompatible struct/union assignment");
    } else if (vc == T_VOID || dc == T_VOID) {
        experr("illegal void usage");
    } else {
        bool real = is_real_code(dc) || is_real_code(vc);
        if (base == K_SHL || base == K_SHR) {
            // Shifting a floating destination is rejected. Otherwise the count is prepared as
            // make_binary prepares it.
            if (is_real_code(dc))
                experr("invalid floating point operation");
            else
                value = shift_count(value);
        } else if (real && op != K_ASSIGN && base != K_PLUS && base != K_MINUS && base != K_STAR && base != K_SLASH) {
            // With floating operands, only =, +=, -=, *= and /= are allowed.
            experr("invalid floating point operation");
        }
        if (op == K_ASSIGN) {
            // x = x op y is rewritten as x op= y where as_compound allows it. In that case the
            // value is not range-checked or converted here.
            if (Expr* compound = as_compound(dest, value)) return compound;
            // With opt.ck, a value the destination cannot hold is reported before the conversion.
            if (opt.ck) rangecheck(dtype, value);
            value = castto(value, dtype);
        } else if (op == OP_POST_INC || op == OP_POST_DEC || !node->right) {
            // A postfix step's constant 1 is converted to the destination type. Other compound
            // operators keep their value's own type.
            value = castto(value, dtype);
        }
    }
    // Pointer assignments get the same compound rewrite, so p = p + n becomes p += n.
    if (op == K_ASSIGN && dc == T_POINTER && code_of(value) == T_POINTER) {
        if (Expr* compound = as_compound(dest, value)) return compound;
    }
    node->right = value;
    // The value of a postfix step of a bit-field is the field's old value:
    // of the field's own type, so that it promotes and extends its sign as
    // a read of the field does.
    node->type = dtype;
    // The assignment node's type is the destination's, whatever the type of its value.
    return finish(node);
}

// ------------------------------------------------------------ binary

Expr* make_binary(Expr* node) {
    int op = node->op;
    // && and || skip the rvalue and void checks here, since make_logical builds tests from raw
    // operands.
    if (op == K_ANDAND || op == K_OROR) return make_logical(op, node->left, node->right);
    Expr* l = rvalue(node->left);
    Expr* r = rvalue(node->right);
    std::uint8_t lc = code_of(l), rc = code_of(r);
    if (lc == T_VOID || rc == T_VOID) {
        experr("illegal void operation");
        return makeconst(0);
    }
    if (is_struct_code(lc) || is_struct_code(rc)) {
        experr("incompatible struct/union operation");
        return makeconst(0);
    }
    // Relations go to make_compare, and any operand that is a pointer goes to pointer_arithmetic,
    // before the arithmetic checks.
    if (is_relation(op)) return make_compare(op, l, r);
    if (lc == T_POINTER || rc == T_POINTER) return pointer_arithmetic(op, l, r);
    if (!is_arith_code(lc) || !is_arith_code(rc)) {
        experr("invalid operand type");
        return makeconst(0);
    }
    TypeNode* lt = promote(l->type, false);
    TypeNode* rt = promote(r->type, false);
    bool shift = op == K_SHL || op == K_SHR;
    bool real = is_real_code(effective_code(lt)) || is_real_code(effective_code(rt));
    // %, &, |, ^ and shifts need integers on both sides.
    if (real && (op == K_PERCENT || op == K_AMP || op == K_PIPE || op == K_CARET || shift)) {
        experr("invalid floating point operation");
        return makeconst(0);
    }
    // A shift takes its promoted left type, and its count is prepared on its own. For example,
    // char << long is an int shift with an int count.
    TypeNode* type = shift ? lt : larger(lt, rt);
    l = castto(l, type);
    r = shift ? shift_count(r) : castto(r, type);
    bool divide = op == K_SLASH || op == K_PERCENT;
    // A constant zero divisor is not folded. It is flagged so that the narrowing pass can report
    // it.
    if (divide && isconst(r) && is_zero(r)) {
        // Reported by the narrowing pass, which sees the whole statement.
        r = with_flags(r, op == K_SLASH ? NODE_ZERO_DIVIDE : NODE_ZERO_MODULUS);
    } else if (isconst(l) && isconst(r)) {
        // fold_binary may decline, leaving the node to be built.
        if (Expr* folded = fold_binary(op, l, r, type)) return folded;
    }
    // The rewrite needs l free of side effects, since its value is dropped.
    if ((op == K_AMP || op == K_PIPE) && !side_effects(l)) {
        // x & ~x is 0 and x | ~x is -1.
        if ((r->op == OP_COMPL && sametree(r->left, l)) || (l->op == OP_COMPL && sametree(l->left, r)))
            return makeconst(op == K_AMP ? 0 : -1, type);
    }
    // The shifts must have the same type and the same side-effect-free count, so that the count is
    // evaluated once in the rebuilt form.
    if ((op == K_AMP || op == K_PIPE || op == K_CARET) && l->op == r->op && (l->op == K_SHL || l->op == K_SHR) &&
        sametype(l->type, r->type) && sametree(l->right, r->right) && !side_effects(l->right)) {
        // (a << n) op (b << n) is (a op b) << n; the same for >>.
        return binary(l->op, binary(op, l->left, r->left), l->right);
    }
    node->left = l;
    node->right = r;
    // The node takes the promoted common type, or the left's type for a shift.
    node->type = type;
    return finish(node);
}

// -------------------------------------------------------------- tests

Expr* make_test(Expr* test) {
    Expr* x = rvalue(test);
    // A comma's value is its right part, so only that part becomes the test.
    if (x->op == OP_COMMA) {
        Expr* right = make_test(x->right);
        if (!right) return nullptr;
        return finish(new_expr(OP_COMMA, type_int(), x->left, right));
    }
    std::uint8_t c = code_of(x);
    // A non-scalar returns null. Callers report the error in their own words.
    if (c != T_POINTER && !is_arith_code(c)) return nullptr;
    // a constant test is its truth value, 0 or 1, so that a test that
    // stands for the value of && or || (1 && (g = 3, 5)) is one
    if (isconst(x)) return makeconst(is_zero(x) ? 0 : 1);
    // Relations, && and || already give 0 or 1, so they are tests as they stand.
    if (is_relation(x->op) || x->op == K_ANDAND || x->op == K_OROR) return x;
    // With opt.ck, a constant assigned inside a test, as in if (x = 5), is reported.
    if (opt.ck && x->op == K_ASSIGN && isconst(x->right)) experr("constant assignment in a test");
    // A floating value is compared with the integer 0 directly. A pointer is compared with a 0 of
    // its own type.
    if (is_real_code(c)) return finish(new_expr(K_NE, type_int(), x, makeconst(0)));
    if (c == T_POINTER) return finish(new_expr(K_NE, type_int(), x, makeconst(0, x->type)));
    // Integers go through make_compare, which can still fold a comparison that is out of range.
    return make_compare(K_NE, x, makeconst(0));
}

// -------------------------------------------------------------- ? :

Expr* make_conditional(Expr* test, Expr* yes, Expr* no) {
    Expr* t = make_test(test);
    if (!t) {
        experr("invalid ? test expression");
        t = makeconst(0);
    }
    yes = rvalue(yes);
    no = rvalue(no);
    TypeNode* yt = promote(yes->type, false);
    TypeNode* nt = promote(no->type, false);
    std::uint8_t yc = effective_code(yt), nc = effective_code(nt);
    TypeNode* type = yt;
    // Two arithmetic arms take the larger of their promoted types.
    if (is_arith_code(yc) && is_arith_code(nc)) {
        type = larger(yt, nt);
    } else if (yc == T_POINTER && nc == T_POINTER) {
        if (!assigncompat(yt, no) && !assigncompat(nt, yes)) experr("incompatible operand types");
        // When the two pointer words differ under mask 0xC000, both arms are converted to a
        // pointer to yes's target. Its word is yes's, with no's bits of that mask ORed in.
        if ((yt->attr ^ nt->attr) & 0xC000) {
            type = pointer_to(yt->base, static_cast<std::uint16_t>(yt->attr | (nt->attr & 0xC000)));
            yes = castto(yes, type);
            no = castto(no, type);
        }
    } else if (yc == T_POINTER && isconstint(no) && const_value(no) == 0) {
        // A literal 0 arm becomes a null of the other arm's pointer type. When the 0 is the yes
        // arm, the result takes no's type.
        no = castto(no, yt);
    } else if (nc == T_POINTER && isconstint(yes) && const_value(yes) == 0) {
        type = nt;
        yes = castto(yes, nt);
    } else if (!(is_struct_code(yc) && sametype(yt, nt)) && !(yc == T_VOID && nc == T_VOID)) {
        // Apart from the cases above, only two equal struct or union types, or two void arms, are
        // accepted.
        experr("incompatible operand types");
    }
    bool arith = is_arith_code(effective_code(type));
    // A constant test keeps only the arm it chooses. An arithmetic arm is converted to the common
    // type.
    if (isconst(t)) {
        Expr* chosen = truth(t) ? yes : no;
        return with_flags(arith ? castto(chosen, type) : chosen, NODE_NOT_LVALUE);
    }
    if (arith) {
        yes = castto(yes, type);
        no = castto(no, type);
    }
    // The test goes on the left, yes on the right and no in third.
    Expr* e = new_expr(OP_QUEST, type, t, yes);
    e->third = no;
    return finish(e);
}

// ------------------------------------------------------------- comma

Expr* make_comma(Expr* left, Expr* right) {
    right = rvalue(right);
    // A left operand without side effects is dropped, and the right value is returned as a value
    // that cannot be assigned to.
    if (isconst(left) || !side_effects(left)) return with_flags(right, NODE_NOT_LVALUE);
    return finish(new_expr(OP_COMMA, right->type, left, right));
}

// -------------------------------------------------------------- calls

Expr* make_call(Expr* callee, Expr* args) {
    // The callee goes through rvalue, so a function name arrives as a pointer to the function.
    Expr* f = rvalue(callee);
    const TypeNode* pt = f->type;
    if (!pt || pt->code != T_POINTER || !pt->base || pt->base->code != T_FUNCTION) {
        experr("invalid function type");
        return makeconst(0);
    }
    TypeNode* ft = pt->base;
    // A function type without a result type returns int.
    TypeNode* result = ft->base ? ft->base : type_int();
    if (is_struct_code(result->code) && !result->complete) experr("incomplete struct/union type");
    Expr* target = unary(OP_DEREF, f);
    // A call to _asm is exempt from the prototype requirement of opt.p.
    bool is_asm = target->is_leaf() && target->sym && target->sym->name && target->sym->name->str() == "_asm";
    if (opt.p && !ft->prototype && !is_asm) experr("missing prototype");
    // The arguments, converted in place along the chain.
    const Symbol* param = ft->prototype ? ft->params : nullptr;
    // A prototype starts out open. Any end-mark entry in its list closes it.
    bool open_end = ft->prototype;  // a prototype ending in ... takes more arguments
    for (const Symbol* p = param; p; p = p->link)
        if (is_end_mark(p)) open_end = false;
    bool too_many = false;
    // In the argument chain, each OP_ARG node holds one argument on its left and the rest on its
    // right. The last argument may stand alone, and then the walk stops after converting it.
    Expr** slot = &args;
    while (*slot) {
        Expr** arg = (*slot)->op == OP_ARG ? &(*slot)->left : slot;
        // Past the declared parameters, an argument is converted as if no parameter were known.
        const Symbol* this_param = param && !is_end_mark(param) ? param : nullptr;
        // too_many makes sure the excess is reported only once per call.
        if (ft->prototype && !this_param && !open_end && !too_many) {
            experr("too many arguments");
            too_many = true;
        }
        *arg = convert_argument(*arg, this_param);
        if (param && !is_end_mark(param)) param = param->link;
        if ((*slot)->op != OP_ARG) break;
        slot = &(*slot)->right;
    }
    // A declared parameter that is left over after the arguments run out is reported.
    if (ft->prototype && param && !is_end_mark(param)) experr("missing argument");
    fix_chain_depth(args);
    if (args && args->op != OP_ARG) set_depth(args);
    // A call with no arguments has a null right operand.
    Expr* call = new_expr(OP_CALL, result, target, args ? bound_depth(args) : nullptr);
    return finish(call);
}

}  // namespace vy::cc
