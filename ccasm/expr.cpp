// Expressions with relocatable values: primaries, unary and binary operators.
#include <climits>

#include "ccasm/asm.h"

namespace ccasm {
namespace {

// Returns how tightly a binary operator binds, higher meaning tighter: multiplicative operators
// are 14 and logical or is 5. A result of 0 means the token is not a binary operator, which is how
// exprbinop knows to stop, so in 1+2*3 the product is grouped first.
int precedence(const Token& t) {
    if (t.kind != T_OP) return 0;
    switch (t.op) {
    case OP_MUL: case OP_DIV: case OP_MOD: return 14;
    case OP_PLUS: case OP_MINUS: return 13;
    case OP_SHL: case OP_SHR: return 12;
    case OP_LT: case OP_LE: case OP_GT: case OP_GE: return 11;
    case OP_EQ: case OP_NE: return 10;
    case OP_AND: return 9;
    case OP_XOR: return 8;
    case OP_OR: return 7;
    case OP_LAND: return 6;
    case OP_LOR: return 5;
    default: return 0;
    }
}

// Sets only the number; kind, section, base and marks keep their ExprValue defaults, and callers
// use the result as a plain non-relocatable value.
ExprValue absolute(int32_t v) {
    ExprValue r;
    r.value = v;
    return r;
}

// Returns true for a relocatable value tied to a symbol that is not yet defined. combine refuses
// to cancel such a value in a subtraction, because its offset is not final.
bool rests_on_undefined(const ExprValue& v) {
    return v.relocatable() && v.base && !v.base->defined();
}

void bad_relocatable(Asm& a) { error(a, "bad relocatable expression"); }

// Gives the value of a lone '*'. In a SEC_ABS section it stays a plain number. Otherwise it
// becomes relocatable against the current section, as VK_LONG for SEC_LONG sections and VK_REL for
// the rest, so that end-start within one section can later reduce to an absolute distance.
ExprValue current_address(Asm& a) {
    Section& s = cursec(a);
    ExprValue v;
    v.value = static_cast<int32_t>(s.address());
    if (s.attr & SEC_ABS) return v;
    v.kind = (s.attr & SEC_LONG) ? VK_LONG : VK_REL;
    v.section = a.cur;
    return v;
}

ExprValue exprterm(Asm& a);

// Expects the '(' to be consumed already. Parses a full expression and then requires ')'. If an
// end token stands where the ')' should be, it is pushed back so the caller still sees the end of
// the statement.
ExprValue parenthesised(Asm& a) {
    ExprValue v = getexpr(a);
    Token t = gettoken(a);
    if (t.kind != T_OP || t.op != OP_RPAREN) {
        error(a, "syntax error");
        if (t.kind == T_END) backtoken(a, t);
    }
    return v;
}

// Backs both the prefix '<' and LOW. An absolute value is masked to 8 bits, so 0x1234 gives 0x34.
// A relocatable value keeps its section and offset and becomes VK_BYTE, so the byte can be fixed
// up later. A value already carrying a mark is reported.
ExprValue low_byte(Asm& a, ExprValue v) {
    if (!v.relocatable()) return absolute(v.value & 0xFF);
    if (v.marks) bad_relocatable(a);
    v.kind = VK_BYTE;
    return v;
}

// The first token read is the '(' and is discarded. F_STRLEN takes a string token and returns its
// length, so "abc" gives 3; a bad or overlong string is reported but still measured. The other
// functions take a parenthesised expression.
ExprValue opfunc(Asm& a, uint8_t f) {
    Token t = gettoken(a);  // the '(' that made the name an operator
    (void)t;
    if (f == F_STRLEN) {
        Token s = gettoken(a);
        ExprValue r;
        if (s.kind != T_STRING) {
            error(a, "syntax error");
            if (s.kind == T_END) backtoken(a, s);
            return r;
        }
        if (s.bad) error(a, "bad string constant");
        else if (s.too_long) error(a, "string constant too long");
        r.value = static_cast<int32_t>(s.text.size());
        Token c = gettoken(a);
        if (c.kind != T_OP || c.op != OP_RPAREN) {
            error(a, "syntax error");
            if (c.kind == T_END) backtoken(a, c);
        }
        return r;
    }
    ExprValue v = parenthesised(a);
    switch (f) {
    case F_HIGH:
        // For an absolute value HIGH returns bits 8 to 15, so 0x1234 gives 0x12. A relocatable
        // value keeps its offset and is marked MARK_HIGH instead.
        if (!v.relocatable()) return absolute((v.value >> 8) & 0xFF);
        if (v.marks) bad_relocatable(a);
        v.marks = MARK_HIGH;
        return v;
    case F_LOW:
        return low_byte(a, v);
    // Accepts only an unmarked relocatable value. The MARK_PAGE mark is set even after the error
    // has been reported.
    default:  // page
        if (!v.relocatable() || v.marks) bad_relocatable(a);
        v.marks = MARK_PAGE;
        return v;
    }
}

// Terms nest through parentheses, unary operators and functions: past this
// depth the expression is "nesting too deep" and the rest of the statement
// is dropped, so that no line, however deep, overflows the stack.
constexpr int MAX_TERM_DEPTH = 256;

ExprValue term(Asm& a);

ExprValue exprterm(Asm& a) {
    if (a.expr_depth >= MAX_TERM_DEPTH) {
        error(a, "nesting too deep");
        // Moving pos to the end of the line and zeroing nback leaves no input for the callers
        // further up the recursion, so they unwind quickly.
        a.pos = a.line.size();
        a.nback = 0;
        return absolute(0);
    }
    ++a.expr_depth;
    ExprValue v = term(a);
    --a.expr_depth;
    return v;
}

// Parses one term: a number, a character constant, a symbol, a function, '*', a parenthesised
// expression, or a prefix operator applied to a term.
ExprValue term(Asm& a) {
    Token t = gettoken(a);
    switch (t.kind) {
    case T_NUMBER:
        // A malformed number is reported, but its value is still used.
        if (t.bad) error(a, "bad constant");
        return absolute(t.number);
    // A string in an expression is a character constant of exactly one character. The character is
    // read as unsigned, so a byte 0xFF gives 255, not -1.
    case T_STRING:
        if (t.bad) {
            error(a, "bad string constant");
            return absolute(0);
        }
        if (t.text.size() != 1) {
            error(a, "bad character constant");
            return absolute(0);
        }
        return absolute(static_cast<uint8_t>(t.text[0]));
    case T_NAME:
    case T_LOCAL: {
        Symbol* s = name_symbol(a, t);
        if (!s) return absolute(0);
        reference(a, s);
        if ((s->attr & SA_SET) && s->def_pass != a.pass) {
            // the pass has not set it yet: the value of an earlier pass, or
            // none, would be a guess
            error_name(a, "symbol ", s->name, " not defined");
            return absolute(0);
        }
        return symbol_value(a, s);
    }
    case T_OPFUNC:
        return opfunc(a, t.op);
    case T_OP:
        switch (t.op) {
        case OP_MUL:
            return current_address(a);
        case OP_LPAREN:
            return parenthesised(a);
        // A prefix '<' selects the low byte. A prefix '>' passes the term through unchanged.
        case OP_LT:
            return low_byte(a, exprterm(a));
        case OP_GT:
            return exprterm(a);
        // These operators work only on absolute values; a relocatable operand is reported and
        // reduced to its offset. The arithmetic is unsigned, so negating INT32_MIN wraps back to
        // INT32_MIN instead of overflowing. '!' gives 1 for 0 and 0 for anything else, and unary
        // '+' changes nothing.
        case OP_MINUS: case OP_PLUS: case OP_NOT: case OP_COMPL: {
            ExprValue v = exprterm(a);
            if (v.relocatable()) {
                bad_relocatable(a);
                v = absolute(v.value);
            }
            uint32_t u = static_cast<uint32_t>(v.value);
            if (t.op == OP_MINUS) u = 0u - u;
            else if (t.op == OP_NOT) u = u == 0;
            else if (t.op == OP_COMPL) u = ~u;
            v.value = static_cast<int32_t>(u);
            v.base = nullptr;
            return v;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Reached for any token that cannot start a term. An end token is pushed back so that callers
    // still see the end of the statement.
    error(a, "syntax error");
    if (t.kind == T_END) backtoken(a, t);
    return absolute(0);
}

// Operands are taken as uint32_t, so addition, subtraction, multiplication and left shifts wrap
// modulo 2^32 instead of overflowing.
ExprValue combine(Asm& a, uint8_t op, ExprValue l, const ExprValue& r) {
    uint32_t x = static_cast<uint32_t>(l.value), y = static_cast<uint32_t>(r.value);
    // At most one side of an addition may be relocatable. The result takes that side's section and
    // kind, so 4+label stays relocatable like label.
    if (op == OP_PLUS) {
        if (l.relocatable() && r.relocatable()) {
            bad_relocatable(a);
            return absolute(static_cast<int32_t>(x + y));
        }
        ExprValue res = r.relocatable() ? r : l;
        if (res.relocatable() && res.marks) bad_relocatable(a);
        if (!res.relocatable()) res.base = nullptr;
        res.value = static_cast<int32_t>(x + y);
        return res;
    }
    // Relocatable minus absolute stays relocatable. Relocatable minus relocatable becomes absolute
    // only when both are in the same section (index 0 or above), neither is marked, and neither
    // depends on an undefined symbol; end-start then gives their distance.
    if (op == OP_MINUS) {
        if (r.relocatable()) {
            if (l.relocatable() && l.section == r.section && l.section >= 0 && !l.marks && !r.marks &&
                !rests_on_undefined(l) && !rests_on_undefined(r))
                return absolute(static_cast<int32_t>(x - y));
            bad_relocatable(a);
            return absolute(static_cast<int32_t>(x - y));
        }
        if (l.relocatable() && l.marks) bad_relocatable(a);
        if (!l.relocatable()) l.base = nullptr;
        l.value = static_cast<int32_t>(x - y);
        return l;
    }
    // Every other operator requires absolute operands. After the error the offsets are still
    // combined.
    if (l.relocatable() || r.relocatable()) bad_relocatable(a);
    int32_t sx = static_cast<int32_t>(x), sy = static_cast<int32_t>(y);
    uint32_t res = 0;
    switch (op) {
    case OP_MUL: res = x * y; break;
    case OP_DIV:
        // On a zero divisor the result stays 0. INT32_MIN / -1 would overflow in signed division,
        // so it yields INT32_MIN instead.
        if (y == 0) { error(a, "zero divide"); break; }
        if (sx == INT32_MIN && sy == -1) res = x;
        else res = static_cast<uint32_t>(sx / sy);
        break;
    case OP_MOD:
        if (y == 0) { error(a, "zero divide"); break; }
        // The remainder is unsigned: -1 % 3 works on 4294967295 and gives 0.
        res = x % y;
        break;
    // A shift count of 32 or more gives 0, where a native shift would be undefined.
    case OP_SHL: res = y >= 32 ? 0 : x << y; break;
    case OP_SHR: res = y >= 32 ? 0 : x >> y; break;
    // The comparisons are signed. && and || give 1 or 0, and their right side has already been
    // evaluated.
    case OP_LT: res = sx < sy; break;
    case OP_LE: res = sx <= sy; break;
    case OP_GT: res = sx > sy; break;
    case OP_GE: res = sx >= sy; break;
    case OP_EQ: res = x == y; break;
    case OP_NE: res = x != y; break;
    case OP_AND: res = x & y; break;
    case OP_XOR: res = x ^ y; break;
    case OP_OR: res = x | y; break;
    case OP_LAND: res = x && y; break;
    case OP_LOR: res = x || y; break;
    default: break;
    }
    return absolute(static_cast<int32_t>(res));
}

// Checks only the next raw character before tokenizing. If it is not one of the listed characters,
// the expression ends without consuming a token.
bool may_be_operator(char c) {
    switch (c) {
    case '*': case '/': case '%': case '+': case '-': case '<': case '>': case '=': case '!':
    case '&': case '^': case '|': case '\x01':
        return true;
    default:
        return false;
    }
}

// Uses precedence climbing. An operator binding at least min_prec is taken, and its right side is
// parsed at prec+1, so operators of equal level group to the left: 8-3-2 is (8-3)-2 = 3. A weaker
// operator or a non-operator is pushed back for an outer level.
ExprValue exprbinop(Asm& a, int min_prec) {
    ExprValue left = exprterm(a);
    for (;;) {
        if (!may_be_operator(next_char(a))) return left;
        Token t = gettoken(a);
        int prec = precedence(t);
        if (prec == 0 || prec < min_prec) {
            backtoken(a, t);
            return left;
        }
        ExprValue right = exprbinop(a, prec + 1);
        left = combine(a, t.op, left, right);
    }
}

}  // namespace

// A min_prec of 1 admits every binary operator.
ExprValue getexpr(Asm& a) { return exprbinop(a, 1); }

bool getabs(Asm& a, int32_t& value) {
    ExprValue v = getexpr(a);
    // The value is stored even for a relocatable expression, so the caller gets the offset along
    // with false.
    value = v.value;
    if (v.relocatable()) {
        error(a, "relocatable expression not allowed");
        return false;
    }
    return true;
}

}  // namespace ccasm
