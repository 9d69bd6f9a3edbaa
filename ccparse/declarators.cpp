// Declarators: pointers with their qualifiers and spaces, arrays,
// functions with their parameter lists and prototypes, and type names.
#include "ccparse/declare.h"

#include "ccparse/constexpr.h"
#include "ccparse/diag.h"

#include <vector>

namespace vy::cc {

namespace {

// Reads the attributes after a '*': @name, const, volatile.
std::uint16_t pointer_qualifiers() {
    std::uint16_t attr = 0;
    for (;;) {
        const Token& t = nexttoken();
        if (t.kind == K_AT) {
            spacemod(&attr);
        } else if (t.kind == K_CONST || t.kind == K_VOLATILE) {
            std::uint16_t bit = t.kind == K_CONST ? ATTR_CONST : ATTR_VOLATILE;
            if (attr & bit) puterr("repeated type specification");
            attr |= bit;
        } else {
            ungettoken();
            return attr;
        }
    }
}

TypeNode* parameter_list();

struct DeclaratorParser {
    std::vector<TypeNode*> pointers;  // pointer nodes made here: their targets take the defaults
    std::vector<TypeNode*> functions;  // function nodes made here (not taken from a typedef)
    int derivations = 0;

    // Every pass over a type follows its chain: a chain longer than the
    // nesting bound is reported once and cut there.
    bool one_more_derivation() {
        if (++derivations <= nesting_limit) return true;
        if (derivations == nesting_limit + 1) puterr("nesting too deep");
        return false;
    }

    // Parses a declarator over `base`, whose object has the attributes `attr`.
    TypeNode* parse(TypeNode* base, std::uint16_t attr, Declarator& out) {
        TypeNode* type = base;
        while (nexttoken().kind == K_STAR) {
            if (!one_more_derivation()) {
                pointer_qualifiers();
                continue;
            }
            TypeNode* p = newtype(T_POINTER, type);
            p->attr = attr;
            pointers.push_back(p);
            type = p;
            attr = pointer_qualifiers();
        }
        ungettoken();

        TypeNode* hole = nullptr;
        TypeNode* inner = nullptr;
        NestingGuard guard(decl_state.depth);
        const Token& t = nexttoken();
        if (t.kind == K_LPAREN && guard.ok() && nested_follows()) {
            hole = newtype(0, nullptr);
            inner = parse(hole, attr, out);
            expect(K_RPAREN);
        } else if (t.kind == K_IDENT) {
            out.name = t.name;
            out.name_pos = t;
            out.attr = attr;
        } else {
            ungettoken();
            out.attr = attr;
        }
        type = suffixes(type);
        if (!hole) return type;
        // Plug the outer type into the hole of the inner declarator.
        if (inner == hole) return type;
        for (TypeNode* n = inner; n; n = n->base) {
            if (n->base == hole) {
                n->base = type;
                break;
            }
        }
        return inner;
    }

    // After '(': a nested declarator rather than a parameter list.
    bool nested_follows() {
        const Token& next = nexttoken();
        bool nested = next.kind == K_STAR || next.kind == K_LPAREN || next.kind == K_LBRACKET ||
                      (next.kind == K_IDENT && !find_typedef(next.name));
        ungettoken();
        return nested;
    }

    TypeNode* suffixes(TypeNode* base) {
        std::vector<TypeNode*> list;
        for (;;) {
            const Token& t = nexttoken();
            if (t.kind == K_LPAREN) {
                TypeNode* fn = parameter_list();
                if (one_more_derivation()) list.push_back(fn);
            } else if (t.kind == K_LBRACKET) {
                TypeNode* array = newtype(T_ARRAY, nullptr);
                if (!take(K_RBRACKET)) {
                    std::int32_t count = 0;
                    if (constant_expression(&count, true)) {
                        if (count <= 0)
                            puterr("invalid array dimension");
                        else
                            array->count = static_cast<std::uint32_t>(count);
                    }
                    expect(K_RBRACKET);
                }
                if (one_more_derivation()) list.push_back(array);
            } else {
                ungettoken();
                break;
            }
        }
        TypeNode* type = base;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            (*it)->base = type;
            type = *it;
        }
        for (TypeNode* n : list)
            if (n->code == T_FUNCTION) functions.push_back(n);
        return type;
    }
};

// Checks the finished chain and gives the pointer targets their default spaces.
void finish_type(DeclaratorParser& parser, TypeNode* type) {
    for (TypeNode* n = type; n && n->base; n = n->base) {
        std::uint8_t base = n->base->code;
        if (n->code == T_FUNCTION && (base == T_FUNCTION || base == T_ARRAY)) {
            puterr("invalid function return type");
            n->base = type_int();
        } else if (n->code == T_ARRAY && base == T_FUNCTION) {
            puterr("invalid array type");
        }
    }
    for (TypeNode* p : parser.pointers) p->attr = defspace(p->attr, 3, p->base);
}

// A copy of the pointer, array and function nodes at the top of a chain:
// a redeclaration completes its symbol's own nodes (array count, prototype,
// pointer attributes), never those of a typedef that others use too.
TypeNode* copy_derivations(TypeNode* type) {
    TypeNode* head = type;
    TypeNode** link = &head;
    for (TypeNode* t = type; t && (t->code == T_POINTER || t->code == T_ARRAY || t->code == T_FUNCTION); t = t->base) {
        TypeNode* copy = newtype(t->code, nullptr);
        *copy = *t;
        *link = copy;
        link = &copy->base;
    }
    return head;
}

// Parses a parameter list after '(' up to its ')'; returns the function node.
TypeNode* parameter_list() {
    TypeNode* fn = newtype(T_FUNCTION, nullptr);
    decl_state.scopes.emplace_back().parameters = true;
    Scope& scope = decl_state.scopes.back();
    const Token& first = nexttoken();
    if (first.kind == K_RPAREN) {
        decl_state.scopes.pop_back();
        return fn;
    }
    if (first.kind == K_ELLIPSIS) {
        expect(K_RPAREN);
        decl_state.scopes.pop_back();
        return fn;
    }
    if (first.kind == K_IDENT && !find_typedef(first.name)) {
        // An identifier list.
        ungettoken();
        fn->param_names = true;
        for (;;) {
            const Token& t = nexttoken();
            if (t.kind != K_IDENT) {
                ungettoken();
                puterr("syntax error");
                break;
            }
            if (scope.index.count(t.name))
                puterr("redeclared argument %.*s", 0, t.name->str());
            Symbol* p = alloc_symbol();
            p->name = t.name;
            p->kind = KIND_PARAM;
            add_to_scope(scope, p);
            if (!take(K_COMMA)) break;
        }
        expect(K_RPAREN);
        fn->params = scope.head;
        decl_state.scopes.pop_back();
        return fn;
    }
    ungettoken();
    fn->prototype = true;
    bool ellipsis = false;
    bool first_param = true;
    for (;;) {
        const Token& t = nexttoken();
        if (!first_param && t.kind == K_ELLIPSIS) {
            ellipsis = true;
            break;
        }
        if (!token_starts_declspec(t)) {
            ungettoken();
            puterr("bad proto argument type");
            break;
        }
        ungettoken();
        DeclSpec spec;
        declspec(spec, ALLOW_PARAM);
        Declarator d = declarator(spec, true);
        if (d.type && d.type->code == T_VOID) {
            bool alone = first_param && !d.name && peek_kind() == K_RPAREN;
            if (!alone) puterr("bad void argument");
            if (alone) {
                Symbol* mark = alloc_symbol();
                mark->type = type_void();
                mark->kind = KIND_PARAM;
                add_to_scope(scope, mark);
                break;
            }
        }
        if (d.name && scope.index.count(d.name)) puterr("redeclared proto argument %.*s", 0, d.name->str());
        Symbol* p = alloc_symbol();
        p->name = d.name;
        p->type = adjust_parameter(d.type, d.attr);
        p->kind = spec.storage == K_REGISTER ? KIND_REG_PARAM : KIND_PARAM;
        p->attr = defspace(p->type == d.type ? d.attr : 0, 2, p->type);
        p->implicit = spec.implicit;
        add_to_scope(scope, p);
        first_param = false;
        if (!take(K_COMMA)) break;
    }
    expect(K_RPAREN);
    if (!ellipsis && !(scope.tail && scope.tail->type && scope.tail->type->code == T_VOID && !scope.tail->name)) {
        Symbol* mark = alloc_symbol();
        mark->type = type_void();
        mark->kind = KIND_PARAM;
        add_to_scope(scope, mark);
    }
    fn->params = scope.head;
    decl_state.scopes.pop_back();
    return fn;
}

}  // namespace

// A parameter of array or function type is passed as a pointer. The
// attributes given with it (space bits and qualifiers) are those of the
// elements or of the function: they become the pointer's, as with '*'.
TypeNode* adjust_parameter(TypeNode* type, std::uint16_t attr) {
    if (type && (type->code == T_ARRAY || type->code == T_FUNCTION)) {
        TypeNode* target = type->code == T_ARRAY ? type->base : type;
        TypeNode* p = newtype(T_POINTER, target);
        p->attr = defspace(attr, 3, target);
        return p;
    }
    return type;
}

Declarator declarator(const DeclSpec& spec, bool abstract_ok) {
    Declarator d;
    DeclaratorParser parser;
    d.type = parser.parse(spec.from_typedef ? copy_derivations(spec.type) : spec.type, spec.attr, d);
    finish_type(parser, d.type);
    check_object_size(d.type, d.name);
    for (TypeNode* fn : parser.functions)
        if (fn == d.type) d.own_function = fn;
    d.explicit_signed = spec.explicit_signed && d.type && is_integer_code(d.type->code);
    (void)abstract_ok;
    return d;
}

TypeNode* parse_typename() {
    DeclSpec spec;
    declspec(spec, ALLOW_MEMBER);
    Declarator d = declarator(spec, true);
    if (d.name) puterr("name unexpected in abstract type");
    return d.type;
}

}  // namespace vy::cc
