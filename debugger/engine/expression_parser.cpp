// The expression evaluator's parser: tokens, the names it resolves (the
// registers, the cycle counter, the debugger's own variables, the program's
// C names and the symbol table), type names of casts and sizeof, and the
// grammar (precedence climbing over a unary expression with its postfix
// operators); and the exported entries. The operators it applies are those
// of typed_arithmetic.cpp.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/location.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/typed_arithmetic.h"
#include "debugger/target/messages.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "support/double_text.h"
#include "support/number_text.h"

namespace vy {

using namespace debugcode;

bool exprassign = true;

namespace {

using namespace expr;

// Nesting of unary expressions (prefix operators, parentheses, casts,
// indexes) beyond which an expression is refused: no text, however deep,
// exhausts the stack.
constexpr int MAXDEPTH = 128;
// The largest element count that "[i#n]" prints.
constexpr int32_t MAXCOUNT = 65536;

struct Token {
    Tok kind = TK_END;
    const char* start = nullptr;
    int32_t integer = 0;
    uint32_t type = BT_INT;   // an integer constant's type
    double real = 0;
};

// A name as the location parser reads it: a plain name, a function form
// "name()", or a form qualified by a file or function ("f.c:x", "main():i").
struct NameRef {
    std::string name, file, function;
    bool hasname = false, hasfile = false, hasfunction = false;
    bool call = false;        // "name()"
    bool qualified = false;   // a form with ':'
};

// Where the parser stands in the text.
struct Parser {
    const char* pos = nullptr;
    bool haspushed = false;
    Token pushed;
    int depth = 0;
    NameRef name;             // the name of the last name token
    // Where the word at a position ends and where its next ':' stands,
    // found once per stretch of text so that reading names stays linear.
    const char* wordfrom = nullptr;
    const char* wordend = nullptr;
    const char* colonfrom = nullptr;
    const char* colonat = nullptr;
};

Parser P;

Val parsebinary(int minprec);
Val parseunary();

// ---------------------------------------------------------------------------
// Tokens

bool endsword(char c) { return c == '\0' || static_cast<signed char>(c) < 33 || c == 127 || c == ';'; }
bool namestart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
// A ':' starts a name too: a line form without its file (":x").
bool identch(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

const char* endofword(const char* p) {
    if (!(P.wordfrom && P.wordfrom <= p && p <= P.wordend)) {
        const char* q = p;
        while (!endsword(*q)) ++q;
        P.wordfrom = p;
        P.wordend = q;
    }
    return P.wordend;
}

// The next ':' at or after p, or null.
const char* nextcolon(const char* p) {
    if (!(P.colonfrom && P.colonfrom <= p && (!P.colonat || p <= P.colonat))) {
        P.colonfrom = p;
        P.colonat = std::strchr(p, ':');
    }
    return P.colonat;
}

// Whether the word at p has the colon of a line form (the location parser's
// rule: any ':' of the word but one in second place that is followed by
// something other than a digit or the word's end).
bool haslinecolon(const char* p) {
    const char* end = endofword(p);
    const char* c = nextcolon(p);
    if (!c || c >= end) return false;
    if (c - p != 1) return true;
    char next = c[1];
    if (endsword(next) || std::isdigit(static_cast<unsigned char>(next))) return true;
    c = nextcolon(c + 1);
    return c && c < end;
}

void readname() {
    NameRef& n = P.name;
    n = NameRef{};
    const char* p = P.pos;
    if (!haslinecolon(p)) {
        // No line form: the name is the run of name characters (and '@').
        const char* q = p;
        while (identch(*q) || *q == '@') ++q;
        n.name.assign(p, q);
        n.hasname = true;
        if (q[0] == '(' && q[1] == ')') {
            n.call = true;
            q += 2;
        }
        P.pos = q;
        return;
    }
    LocationSpec r;
    P.pos = parseloc(p, r);
    n.qualified = true;
    if (r.name) n.name = r.name, n.hasname = true;
    if (r.file) n.file = r.file, n.hasfile = true;
    if (r.function) n.function = r.function, n.hasfunction = true;
}

// A constant: an integer by the support library's scanner (which takes an
// 'l' after the digits) with its suffixes, read again as a double when '.',
// 'e' or 'E' follows it.
void readnumber(Token& t) {
    const char* p = P.pos;
    const char* q = p;
    while (std::isalnum(static_cast<unsigned char>(*q))) ++q;
    uint32_t v = 0;
    bool wide = false;
    int32_t used = scanulong(p, static_cast<int32_t>(q - p), v, 1, wide);
    if (used <= 0) used = 1;
    char after = p[used];
    if (after == '.' || after == 'e' || after == 'E') {
        const char* r = p;
        while (std::isdigit(static_cast<unsigned char>(*r))) ++r;
        if (*r == '.')
            for (++r; std::isdigit(static_cast<unsigned char>(*r));) ++r;
        if ((*r == 'e' || *r == 'E')) {
            const char* s = r + 1;
            if (*s == '+' || *s == '-') ++s;
            if (std::isdigit(static_cast<unsigned char>(*s))) {
                while (std::isdigit(static_cast<unsigned char>(*s))) ++s;
                r = s;
            }
        }
        double d = 0;
        int32_t n = scandouble(p, static_cast<int32_t>(r - p), d);
        t.kind = TK_REAL;
        t.real = d;
        P.pos = p + (n > 0 ? n : used);
        return;
    }
    // 'u' and 'l' each at most once, in any order; any other letter or
    // digit left makes no constant.
    const char* s = p + used;
    bool longsuffix = s[-1] == 'l' || s[-1] == 'L', unsignedsuffix = false;
    for (;; ++s) {
        bool u = *s == 'u' || *s == 'U', l = *s == 'l' || *s == 'L';
        if ((u && unsignedsuffix) || (l && longsuffix) || !(u || l)) break;
        (u ? unsignedsuffix : longsuffix) = true;
    }
    if (identch(*s)) {
        seterror(MSG_SYNTAX);
        while (identch(*s)) ++s;
    }
    // A constant beyond unsigned long fits no type: refused, never cut.
    if (wide) seterror(MSG_VALUETOOLARGE);
    t.kind = TK_INT;
    t.integer = static_cast<int32_t>(v);
    t.type = constanttype(v, p[0] != '0', unsignedsuffix, longsuffix);
    P.pos = s;
}

// 'abc': the characters shifted in from the right, no escapes.
void readcharconst(Token& t) {
    const char* p = P.pos + 1;
    uint32_t v = 0;
    while (*p && *p != '\'') v = v << 8 | static_cast<unsigned char>(*p++);
    t.kind = TK_INT;
    t.integer = static_cast<int32_t>(v);
    if (*p == '\'') {
        P.pos = p + 1;
    } else {
        seterror(MSG_SYNTAX);
        P.pos = p;
    }
}

Token next() {
    if (P.haspushed) {
        P.haspushed = false;
        return P.pushed;
    }
    while (*P.pos == ' ' || *P.pos == '\t') ++P.pos;
    Token t;
    t.start = P.pos;
    const char* p = P.pos;
    char c = *p;
    auto op = [&](Tok k, int length) {
        t.kind = k;
        P.pos = p + length;
        return t;
    };
    switch (c) {
    case '\0': case '"': case ',': case ';': case '?': case '{':
        t.kind = TK_END;
        return t;
    case '=':
        if (p[1] == '=') return op(TK_EQ, 2);
        if (!exprassign) {
            t.kind = TK_END;
            return t;
        }
        return op(TK_ASSIGN, 1);
    case '(': return op(TK_LP, 1);
    case ')': return op(TK_RP, 1);
    case '[': return op(TK_LB, 1);
    case ']': return op(TK_RB, 1);
    case '.': return op(TK_DOT, 1);
    case '#': return op(TK_HASH, 1);
    case '~': return op(TK_TILDE, 1);
    case '*': return op(TK_STAR, 1);
    case '/': return op(TK_SLASH, 1);
    case '%': return op(TK_PERCENT, 1);
    case '+': return op(TK_PLUS, 1);
    case '^': return op(TK_XOR, 1);
    case '!': return p[1] == '=' ? op(TK_NE, 2) : op(TK_NOT, 1);
    case '-': return p[1] == '>' ? op(TK_ARROW, 2) : op(TK_MINUS, 1);
    case '&': return p[1] == '&' ? op(TK_ANDAND, 2) : op(TK_AMP, 1);
    case '|': return p[1] == '|' ? op(TK_OROR, 2) : op(TK_BAR, 1);
    case '<': return p[1] == '<' ? op(TK_SHL, 2) : p[1] == '=' ? op(TK_LE, 2) : op(TK_LT, 1);
    case '>': return p[1] == '>' ? op(TK_SHR, 2) : p[1] == '=' ? op(TK_GE, 2) : op(TK_GT, 1);
    case '\'':
        readcharconst(t);
        return t;
    default: break;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
        readnumber(t);
        return t;
    }
    if (namestart(c) || c == ':') {
        readname();
        t.kind = TK_NAME;
        return t;
    }
    return op(TK_BAD, 1);
}

void pushback(const Token& t) {
    if (P.haspushed) {
        seterror(MSG_INTERNAL);
        return;
    }
    P.haspushed = true;
    P.pushed = t;
}

bool expect(Tok k) {
    Token t = next();
    if (t.kind == k) return true;
    seterror(MSG_SYNTAX);
    pushback(t);
    return false;
}

// Passes over the rest of the expression without reading it: the end of
// an expression that nests too deeply.
void skiprest() {
    P.haspushed = false;
    const char* p = P.pos;
    while (*p && !std::strchr("\",;?{", *p)) {
        if (*p == '=' && !exprassign) {
            bool part = p[1] == '=' || (p > P.pos && std::strchr("=!<>", p[-1]));
            if (!part) break;
        }
        ++p;
    }
    P.pos = p;
}
// ---------------------------------------------------------------------------
// Names

bool readregister(const std::string& name, Val& v) {
    std::string lower;
    for (char c : name.substr(1)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "time") {
        v = intval(static_cast<int32_t>(timeptr ? *timeptr : 0));
        v.storage = ST_CYCLES;
        v.address = 1;
        return true;
    }
    uint16_t code = regcode(lower.c_str());
    if (!code) return false;
    v = intval(static_cast<int32_t>(getreg(code)));
    v.storage = ST_REGISTER;
    v.address = code;
    return true;
}

Val debugvariable() {
    Token t = next();
    if (t.kind != TK_NAME || P.name.qualified || P.name.call || !P.name.hasname) {
        seterror(MSG_BADVARIABLE);
        if (t.kind != TK_NAME) pushback(t);
        return intval(0);
    }
    std::string symbol = ".." + P.name.name;
    SymRec* s = rensym(symbol.c_str());
    if (!s) s = defsym(symbol.c_str(), 0);
    Val v = intval(static_cast<int32_t>(s->value));
    v.storage = ST_DEBUGVAR;
    v.symbol = symbol;
    return v;
}

Val fromvariable(const VarRef& var) {
    Val v;
    v.address = var.address;
    v.type = var.type;
    v.detail = var.detail;
    v.aux = var.aux;
    v.storage = var.storage;
    fetch(v);
    return v;
}

Val sizeofexpr();

Val lookupname() {
    NameRef n = P.name;
    if (n.qualified) {
        if (!n.hasname) {
            seterror(MSG_BADVARIABLE);
            return intval(0);
        }
        VarRef var{};
        int e = names().variable(n.hasfile ? n.file.c_str() : nullptr, n.hasfunction ? n.function.c_str() : nullptr,
                                 n.name.c_str(), evaluation.evaluate, var);
        if (e == 0 || e == MSG_NOTADDRESSABLE) {
            seterror(e);
            return fromvariable(var);
        }
        seterror(e < 0 ? MSG_NOACCESS : e);
        return intval(0);
    }
    const char* name = n.name.c_str();
    Val v;
    if (name[0] == '$' && !n.call) {
        if (!readregister(n.name, v)) seterror(MSG_NOACCESS);
        return v;
    }
    uint16_t start = 0;
    uint32_t ftype = 0;
    if (names().function(name, start, ftype)) {
        v = intval(start, addderivation(ftype, DERIV_POINTER));
        return v;
    }
    if (n.call) {
        // "f()" of a variable (a pointer to a function) is a call.
        VarRef var{};
        int e = names().variable(nullptr, nullptr, name, false, var);
        seterror(e == 0 || e == MSG_NOTADDRESSABLE ? MSG_NOCALLS : MSG_NOACCESS);
        return intval(0);
    }
    if (n.name == "sizeof") {
        const char* p = skipblanks(P.pos);
        if (*p == '(' && !P.haspushed) return sizeofexpr();
    }
    VarRef var{};
    // A variable without an address (a local held in a register) is still
    // found, with its message.
    int e = names().variable(nullptr, nullptr, name, evaluation.evaluate, var);
    if (e == 0 || e == MSG_NOTADDRESSABLE) {
        seterror(e);
        return fromvariable(var);
    }
    if (e > 0) {
        seterror(e);
        return intval(0);
    }
    if (SymRec* s = rensym(name)) {
        v = intval(static_cast<int32_t>(s->value));
        v.address = static_cast<uint16_t>(s->value);
        v.storage = ST_SYMBOL;
        return v;
    }
    if (SymRec* s = rensym(("_" + n.name).c_str())) {
        v.type = BT_UCHAR;
        v.address = static_cast<uint16_t>(s->value);
        v.storage = ST_UNDERSCORE;
        fetch(v);
        return v;
    }
    seterror(MSG_NOACCESS);
    return intval(0);
}

// ---------------------------------------------------------------------------
// Type names of casts and sizeof

enum : uint32_t {
    KW_CHAR = 1, KW_SHORT = 2, KW_INT = 4, KW_LONG = 8, KW_FLOAT = 16, KW_DOUBLE = 32, KW_SIGNED = 64,
    KW_UNSIGNED = 128, KW_CONST = 256, KW_VOLATILE = 512, KW_VOID = 1024, KW_STRUCT = 2048, KW_UNION = 4096,
    KW_ENUM = 8192, KW_TYPEDEF = 32768,
};

const char* const keywords[] = {"char", "short", "int", "long", "float", "double", "signed", "unsigned",
                                "const", "volatile", "void", "struct", "union", "enum"};

// The accepted keyword sets (const and volatile dropped) with the type each
// names.
struct TypeWords {
    uint32_t mask;
    uint8_t base;
};
const TypeWords typewords[] = {
    {KW_CHAR, BT_UCHAR}, {KW_SIGNED | KW_CHAR, BT_CHAR}, {KW_UNSIGNED | KW_CHAR, BT_UCHAR},
    {KW_SHORT, BT_SHORT}, {KW_SIGNED | KW_SHORT, BT_SHORT}, {KW_UNSIGNED | KW_SHORT, BT_USHORT},
    {KW_SHORT | KW_INT, BT_SHORT}, {KW_SIGNED | KW_SHORT | KW_INT, BT_SHORT}, {KW_UNSIGNED | KW_SHORT | KW_INT, BT_USHORT},
    {KW_INT, BT_SHORT}, {KW_SIGNED | KW_INT, BT_SHORT}, {KW_UNSIGNED | KW_INT, BT_USHORT},
    {KW_SIGNED, BT_SHORT}, {KW_UNSIGNED, BT_USHORT},
    {KW_LONG, BT_LONG}, {KW_SIGNED | KW_LONG, BT_LONG}, {KW_UNSIGNED | KW_LONG, BT_ULONG},
    {KW_LONG | KW_INT, BT_LONG}, {KW_SIGNED | KW_LONG | KW_INT, BT_LONG}, {KW_UNSIGNED | KW_LONG | KW_INT, BT_ULONG},
    {KW_FLOAT, BT_FLOAT}, {KW_DOUBLE, BT_DOUBLE}, {KW_LONG | KW_DOUBLE, BT_LDOUBLE}, {KW_VOID, BT_VOID},
};

// Reads a type name and its ')' at P.pos; without one, leaves the position.
bool readtypename(TypeName& tn) {
    if (P.haspushed) return false;
    const char* p = P.pos;
    uint32_t mask = 0;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!namestart(*p) || *p == '$') break;
        const char* q = p;
        while (identch(*q)) ++q;
        std::string word(p, q);
        uint32_t bit = 0;
        for (std::size_t k = 0; k < std::size(keywords); ++k)
            if (word == keywords[k]) bit = 1u << k;
        if (bit & (KW_STRUCT | KW_UNION | KW_ENUM)) {
            while (*q == ' ' || *q == '\t') ++q;
            const char* e = q;
            while (identch(*e)) ++e;
            std::string tag(q, e);
            uint8_t kind = bit == KW_STRUCT ? BT_STRUCT : bit == KW_UNION ? BT_UNION : BT_ENUM;
            TypeDetail detail;
            if (tag.empty() || !names().tag(kind, tag.c_str(), tn.type, detail)) return false;
            tn.detail = std::make_shared<TypeDetail>(detail);
            tn.named = true;
            q = e;
        } else if (!bit) {
            // A typedef name can only be followed by '*' or ')': other
            // words in parentheses are not looked up among the types.
            const char* after = q;
            while (*after == ' ' || *after == '\t') ++after;
            if ((mask & ~(KW_CONST | KW_VOLATILE)) || (*after != '*' && *after != ')')) return false;
            TypeDetail detail;
            if (!names().typedefname(word.c_str(), tn.type, detail)) return false;
            tn.detail = std::make_shared<TypeDetail>(detail);
            tn.named = true;
            bit = KW_TYPEDEF;
        }
        mask |= bit;
        p = q;
    }
    mask &= ~(KW_CONST | KW_VOLATILE);
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != '*') break;
        ++tn.stars;
        ++p;
    }
    if (*p != ')' || !mask) return false;
    if (!tn.named) {
        bool found = false;
        for (const TypeWords& w : typewords)
            if (w.mask == mask) tn.type = w.base, found = true;
        if (!found) return false;
    } else if (mask != KW_STRUCT && mask != KW_UNION && mask != KW_ENUM && mask != KW_TYPEDEF) {
        return false;
    }
    P.pos = p + 1;
    return true;
}


Val sizeofexpr() {
    next();   // the '('
    TypeName tn;
    if (readtypename(tn)) {
        Val t;
        starred(tn, t);
        return intval(static_cast<int32_t>(sizeoftype(t.type, t.detail)), BT_UINT);
    }
    bool evaluate = evaluation.evaluate, noeffects = evaluation.noeffects;
    evaluation.evaluate = false;
    evaluation.noeffects = true;
    Val v = parsebinary(1);
    evaluation.evaluate = evaluate;
    evaluation.noeffects = noeffects;
    expect(TK_RP);
    return intval(static_cast<int32_t>(sizeoftype(v.type, v.detail)), BT_UINT);
}

// ---------------------------------------------------------------------------
// Grammar

int precedence(Tok t) {
    switch (t) {
    case TK_STAR: case TK_SLASH: case TK_PERCENT: return 14;
    case TK_PLUS: case TK_MINUS: return 13;
    case TK_SHL: case TK_SHR: return 12;
    case TK_LT: case TK_LE: case TK_GT: case TK_GE: return 11;
    case TK_EQ: case TK_NE: return 10;
    case TK_AMP: return 9;
    case TK_XOR: return 8;
    case TK_BAR: return 7;
    case TK_ANDAND: return 6;
    case TK_OROR: return 5;
    case TK_ASSIGN: return 1;
    default: return 0;
    }
}

Val parsebinary(int minprec) {
    Val left = parseunary();
    for (;;) {
        Token t = next();
        int p = precedence(t.kind);
        if (p == 0 || p < minprec) {
            pushback(t);
            return left;
        }
        Val right = parsebinary(p + 1);
        left = binop(t.kind, std::move(left), std::move(right));
    }
}

// The member of a structure or union after '.' or "->".
void member(Val& v) {
    while (*P.pos == ' ' || *P.pos == '\t') ++P.pos;
    const char* p = P.pos;
    while (identch(*p)) ++p;
    std::string name(P.pos, p);
    P.pos = p;
    if (name.empty()) {
        seterror(MSG_SYNTAX);
        return;
    }
    uint8_t base = basecode(v.type);
    if (!underived(v.type) || (base != BT_STRUCT && base != BT_UNION)) {
        seterror(MSG_ILLEGALTYPE);
        return;
    }
    const LocalRec* m = findmember(v.detail, name.c_str());
    if (!m) {
        seterror(MSG_UNKNOWNFIELD);
        return;
    }
    v.address = static_cast<uint16_t>(v.address + m->value);
    v.type = m->type;
    v.own.reset();
    v.detail = m->detail;
    v.aux = m->offset5;
    v.storage = ST_MEMORY;
    v.count = 0;
    v.symbol.clear();
    fetch(v);
}

// "[i]", "[#]" and "[i#n]".
void index(Val& v) {
    bool indexable = ispointerlike(v.type);
    if (!indexable) seterror(MSG_ILLEGALTYPE);
    Token t = next();
    if (t.kind == TK_HASH) {
        if (derivation(v.type, 0) != DERIV_ARRAY) {
            seterror(MSG_ILLEGALTYPE);
            expect(TK_RB);
            return;
        }
        uint32_t count = derivword(v.type, v.detail, 0);
        expect(TK_RB);
        deref(v);
        v.count = count <= static_cast<uint32_t>(MAXCOUNT) ? count : static_cast<uint32_t>(MAXCOUNT);
        return;
    }
    pushback(t);
    Val i = parsebinary(1);
    if (!isintegral(arithtype(i.type))) seterror(MSG_ILLEGALTYPE);
    int32_t count = 0;
    t = next();
    if (t.kind == TK_HASH) {
        Val n = parsebinary(1);
        if (!isintegral(arithtype(n.type)) || n.i < 0 || n.i > MAXCOUNT) seterror(MSG_ILLEGALTYPE);
        else count = n.i;
    } else {
        pushback(t);
    }
    expect(TK_RB);
    if (!indexable) return;
    uint32_t size = elementsize(v);
    if (derivation(v.type, 0) == DERIV_POINTER) v.address = static_cast<uint16_t>(v.i);
    v.address = static_cast<uint16_t>(v.address + static_cast<uint32_t>(i.i) * size);
    dropone(v);
    v.storage = ST_MEMORY;
    v.symbol.clear();
    fetch(v);
    v.count = static_cast<uint32_t>(count);
}

// A call's argument list: the evaluator runs no code of the program, so a
// call is refused; the list is passed over whole, to its ')'.
void call() {
    seterror(MSG_NOCALLS);
    P.haspushed = false;
    int depth = 1;
    const char* p = P.pos;
    for (; *p && *p != ';'; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) {
            ++p;
            break;
        }
    }
    P.pos = p;
}

void postfix(Val& v) {
    for (;;) {
        Token t = next();
        switch (t.kind) {
        case TK_DOT: member(v); break;
        case TK_ARROW:
            deref(v);
            member(v);
            break;
        case TK_LB: index(v); break;
        case TK_LP: call(); break;
        default:
            pushback(t);
            return;
        }
    }
}

struct Nesting {
    Nesting() { ++P.depth; }
    ~Nesting() { --P.depth; }
};

Val parseunary() {
    Nesting nesting;
    if (P.depth > MAXDEPTH) {
        seterror(MSG_NESTING);
        skiprest();
        return intval(0);
    }
    Token t = next();
    Val v;
    switch (t.kind) {
    case TK_NOT: case TK_TILDE: case TK_STAR: case TK_AMP: case TK_PLUS: case TK_MINUS: case TK_HASH:
        return unaryop(t.kind, parseunary());
    case TK_DOT:
        v = debugvariable();
        break;
    case TK_LP: {
        TypeName tn;
        if (readtypename(tn)) return cast(tn, parseunary());
        v = parsebinary(1);
        expect(TK_RP);
        break;
    }
    case TK_NAME:
        v = lookupname();
        break;
    case TK_INT:
        v = intval(t.integer, t.type);
        break;
    case TK_REAL:
        v.type = BT_DOUBLE;
        v.d = t.real;
        break;
    default:
        seterror(MSG_SYNTAX);
        if (t.kind != TK_BAD) pushback(t);
        return intval(0);
    }
    postfix(v);
    return v;
}

}  // namespace
}  // namespace vy

// ---------------------------------------------------------------------------
// The exported entries

using namespace vy;
using namespace vy::expr;

ResultRecord* xexpr(const char** position, int* error, int evaluate) {
    // A nested evaluation (a monitor refreshed during a command) leaves the
    // outer one as it was.
    Parser saved = P;
    Evaluation savedevaluation = evaluation;
    P = Parser{};
    P.pos = *position;
    evaluation = Evaluation{};
    evaluation.evaluate = evaluate != 0;
    const char* start = *position;

    Val v = parsebinary(1);
    // A token read but given back is not part of the expression, whether
    // or not it ended in an error.
    const char* end = P.haspushed ? P.pushed.start : P.pos;

    auto* r = new ResultRecord{};
    r->address = v.address;
    r->type = v.type;
    r->aux = v.aux;
    r->count = v.count;
    r->storage = v.storage;
    if (isfloating(v.type)) r->value.real = v.d;
    else r->value.integer = v.i;
    if (v.own && v.detail == v.own.get()) {
        r->detail = new TypeDetail(*v.own);
        r->owned = 1;
    } else {
        r->detail = v.detail;
    }
    r->size = v.storage != ST_VALUE ? sizeoftype(v.type, v.detail) : 0;

    // The text as written: blanks before it and blanks and control bytes
    // after it left out, and one leading ':'.
    const char* from = start;
    while (from < end && (*from == ' ' || *from == '\t')) ++from;
    if (from < end && *from == ':') ++from;
    const char* to = end;
    while (to > from && (static_cast<unsigned char>(to[-1]) <= 32 || to[-1] == 127)) --to;
    std::size_t n = static_cast<std::size_t>(to - from);
    r->text = new char[n + 2];
    std::memcpy(r->text, from, n);
    r->text[n] = '\0';
    r->text[n + 1] = static_cast<char>(v.storage ? v.storage : 9);

    *position = end;
    *error = evaluation.error;
    P = saved;
    evaluation = savedevaluation;
    return r;
}

int Expression(int evaluate, const char* text, int* isfloat, int32_t* integer, double* real) {
    const char* p = text;
    int error = 0;
    ResultRecord* r = xexpr(&p, &error, evaluate);
    if (isfloating(r->type)) {
        *isfloat = 1;
        *real = r->value.real;
    } else {
        *isfloat = 0;
        *integer = r->value.integer;
    }
    if (!error && *skipblanks(p)) error = MSG_BADEXTENSION;
    xfree(r);
    return error;
}

void xfree(ResultRecord* r) {
    if (!r) return;
    delete[] r->text;
    if (r->owned) delete r->detail;
    delete r;
}