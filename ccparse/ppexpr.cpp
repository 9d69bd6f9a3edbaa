// The arithmetic of #if and #elif. C does it in long and unsigned long:
// every constant of the line is taken as the long or unsigned long of its
// type (int as long, unsigned int as unsigned long), and the operators work
// in 32 bits with C's usual conversions, so that a header computing with
// clock rates or baud divisors takes the branch C says. `sizeof` is left to
// the expression parser, which knows the types.
#include "ccparse/ppexpr.h"

#include "ccparse/constexpr.h"
#include "ccparse/diag.h"
#include "ccparse/lexer.h"
#include "ccparse/nesting.h"

namespace vy::cc {

namespace {

struct Value {
    std::uint32_t bits = 0;
    bool is_unsigned = false;

    std::int32_t as_signed() const { return static_cast<std::int32_t>(bits); }
};

Value signed_value(std::int64_t v) { return {static_cast<std::uint32_t>(v), false}; }
Value truth(bool b) { return {b ? 1u : 0u, false}; }

// The binary operators by precedence, lowest first: || && | ^ & (== !=)
// (< > <= >=) (<< >>) (+ -) (* / %).
int precedence(std::uint16_t kind) {
    switch (kind) {
    case K_OROR: return 1;
    case K_ANDAND: return 2;
    case K_PIPE: return 3;
    case K_CARET: return 4;
    case K_AMP: return 5;
    case K_EQ: case K_NE: return 6;
    case K_LT: case K_GT: case K_LE: case K_GE: return 7;
    case K_SHL: case K_SHR: return 8;
    case K_PLUS: case K_MINUS: return 9;
    case K_STAR: case K_SLASH: case K_PERCENT: return 10;
    default: return 0;
    }
}

class IfParser {
public:
    IfParser(const TokenList& tokens, const PpTok& end) : tokens_(tokens), end_(end) {}

    IfOutcome run() {
        Value v;
        if (!conditional(v)) return IfOutcome::BAD;
        if (i_ < tokens_.size()) return IfOutcome::INCOMPLETE;
        if (zero_divisor_) {
            TokenPos pos{K_SEMI, end_.line, end_.column, 1};
            const TokenPos* saved = current_token();
            set_current_token(&pos);
            puterr(zero_divisor_);
            set_current_token(saved);
            return IfOutcome::FALSE;
        }
        return v.bits != 0 ? IfOutcome::TRUE : IfOutcome::FALSE;
    }

private:
    const PpTok* peek() const { return i_ < tokens_.size() ? &tokens_[i_] : nullptr; }
    bool at(std::uint16_t kind) const { return i_ < tokens_.size() && tokens_[i_].kind == kind; }
    bool evaluated() const { return skipped_ == 0; }

    // conditional: logical-or [? expression : conditional]
    bool conditional(Value& v) {
        NestingGuard guard(depth_);
        if (!guard.ok()) return false;
        if (!binary(v, 1)) return false;
        if (!at(K_QUEST)) return true;
        ++i_;
        bool take_first = v.bits != 0;
        Value a, b;
        if (!take_first) ++skipped_;
        bool ok = expression(a);
        if (!take_first) --skipped_;
        if (!ok || !at(K_COLON)) return false;
        ++i_;
        if (take_first) ++skipped_;
        ok = conditional(b);
        if (take_first) --skipped_;
        if (!ok) return false;
        v = take_first ? a : b;
        v.is_unsigned = a.is_unsigned || b.is_unsigned;
        return true;
    }

    // expression: conditional [, conditional]... (inside parentheses)
    bool expression(Value& v) {
        if (!conditional(v)) return false;
        while (at(K_COMMA)) {
            ++i_;
            if (!conditional(v)) return false;
        }
        return true;
    }

    // The binary operators from `level` up, by precedence climbing.
    bool binary(Value& left, int level) {
        if (!unary(left)) return false;
        for (;;) {
            const PpTok* op = peek();
            int p = op ? precedence(op->kind) : 0;
            if (p < level) return true;
            std::uint16_t kind = op->kind;
            ++i_;
            // The right operand of && and || is not evaluated when the left
            // one decides.
            bool skip = (kind == K_ANDAND && left.bits == 0) || (kind == K_OROR && left.bits != 0);
            if (skip) ++skipped_;
            Value right;
            bool ok = binary(right, p + 1);
            if (skip) --skipped_;
            if (!ok) return false;
            left = apply(kind, left, right);
        }
    }

    Value apply(std::uint16_t kind, Value l, Value r) {
        if (kind == K_ANDAND) return truth(l.bits != 0 && r.bits != 0);
        if (kind == K_OROR) return truth(l.bits != 0 || r.bits != 0);
        if (kind == K_SHL || kind == K_SHR) {
            // the type is the left operand's; a count of 32 or more (or
            // below 0) leaves nothing but the sign
            std::uint32_t count = r.bits;
            bool in_range = r.is_unsigned ? count < 32 : r.as_signed() >= 0 && r.as_signed() < 32;
            if (kind == K_SHL) return {in_range ? l.bits << count : 0u, l.is_unsigned};
            if (l.is_unsigned) return {in_range ? l.bits >> count : 0u, true};
            std::int32_t s = l.as_signed();
            return signed_value(in_range ? s >> count : (s < 0 ? -1 : 0));
        }
        bool u = l.is_unsigned || r.is_unsigned;
        std::uint32_t a = l.bits, b = r.bits;
        std::int32_t sa = l.as_signed(), sb = r.as_signed();
        switch (kind) {
        case K_STAR: return {a * b, u};
        case K_SLASH:
        case K_PERCENT:
            if (b == 0) {
                if (evaluated() && !zero_divisor_) zero_divisor_ = kind == K_SLASH ? "zero divide" : "zero modulus";
                return {0, u};
            }
            if (u) return {kind == K_SLASH ? a / b : a % b, true};
            // the smallest long divided by -1 stays itself, with no rest
            if (sb == -1) return signed_value(kind == K_SLASH ? -static_cast<std::int64_t>(sa) : 0);
            return signed_value(kind == K_SLASH ? sa / sb : sa % sb);
        case K_PLUS: return {a + b, u};
        case K_MINUS: return {a - b, u};
        case K_LT: return truth(u ? a < b : sa < sb);
        case K_GT: return truth(u ? a > b : sa > sb);
        case K_LE: return truth(u ? a <= b : sa <= sb);
        case K_GE: return truth(u ? a >= b : sa >= sb);
        case K_EQ: return truth(a == b);
        case K_NE: return truth(a != b);
        case K_AMP: return {a & b, u};
        case K_CARET: return {a ^ b, u};
        case K_PIPE: return {a | b, u};
        default: return {};
        }
    }

    bool unary(Value& v) {
        const PpTok* t = peek();
        if (!t) return false;
        switch (t->kind) {
        case K_PLUS:
        case K_MINUS:
        case K_TILDE:
        case K_NOT: {
            NestingGuard guard(depth_);
            if (!guard.ok()) return false;
            ++i_;
            if (!unary(v)) return false;
            if (t->kind == K_MINUS) v.bits = 0u - v.bits;
            if (t->kind == K_TILDE) v.bits = ~v.bits;
            if (t->kind == K_NOT) v = truth(v.bits == 0);
            return true;
        }
        default: break;
        }
        if (!primary(v)) return false;
        // a call, an index or a member is no constant
        const PpTok* next = peek();
        if (next && (next->kind == K_LPAREN || next->kind == K_LBRACKET || next->kind == K_DOT ||
                     next->kind == K_ARROW || next->kind == K_INC || next->kind == K_DEC))
            return false;
        return true;
    }

    bool primary(Value& v) {
        const PpTok& t = tokens_[i_];
        switch (t.kind) {
        case K_LPAREN: {
            ++i_;
            if (!expression(v) || !at(K_RPAREN)) return false;
            ++i_;
            return true;
        }
        case K_NUMBER: {
            // an enumeration constant below 0 stands as its negative value
            std::string_view text = t.str();
            bool negative = !text.empty() && text[0] == '-';
            std::uint32_t value = 0;
            int kind = integer_constant_kind(negative ? text.substr(1) : text, &value);
            if (!kind) return false;
            ++i_;
            v = {negative ? 0u - value : value, !negative && (kind == K_UINT_CONST || kind == K_ULONG_CONST)};
            return true;
        }
        case K_CHARCONST:
            // an int, as the compiler takes it, then as a long
            ++i_;
            v = signed_value(static_cast<std::int16_t>(char_constant_value(t.str())));
            return true;
        case K_IDENT:
            if (t.str() == "sizeof") return size_of(v);
            return false;
        default: return false;
        }
    }

    // sizeof and its operand (a parenthesised type or expression, or one
    // token) through the expression parser: an unsigned value.
    bool size_of(Value& v) {
        std::size_t from = i_++;
        if (at(K_LPAREN)) {
            int depth = 0;
            for (; i_ < tokens_.size(); ++i_) {
                if (tokens_[i_].kind == K_LPAREN) ++depth;
                if (tokens_[i_].kind == K_RPAREN && --depth == 0) break;
            }
            if (i_ == tokens_.size()) return false;
        }
        if (i_ >= tokens_.size()) return false;
        ++i_;
        TokenList operand(tokens_.begin() + static_cast<std::ptrdiff_t>(from),
                          tokens_.begin() + static_cast<std::ptrdiff_t>(i_));
        PpTok semi = tokens_[i_ - 1];
        semi.kind = K_SEMI;
        semi.text = ";";
        semi.len = 1;
        semi.wslen = 0;
        operand.push_back(semi);
        std::int32_t size = 0;
        if (!if_expression(operand, &size) || last_stop_kind() != K_SEMI) return false;
        v = {static_cast<std::uint32_t>(size), true};
        return true;
    }

    const TokenList& tokens_;
    const PpTok& end_;
    std::size_t i_ = 0;
    int skipped_ = 0;  // inside operands that are not evaluated
    const char* zero_divisor_ = nullptr;
    Nesting depth_;
};

}  // namespace

IfOutcome if_arithmetic(const TokenList& tokens, const PpTok& end) { return IfParser(tokens, end).run(); }

}  // namespace vy::cc
