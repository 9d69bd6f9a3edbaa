// Declarations in a function body: the parameters' declarations of an
// old-style definition, and the local declarations of a block with their
// storage, linkage and initialisers.
#include "ccparse/declare.h"

#include "ccparse/diag.h"
#include "ccparse/init.h"
#include "ccparse/options.h"

#include <vector>

namespace vy::cc {

namespace {

// The storage class written in the specifiers wins; without one, a function type defaults to
// KIND_EXTERN and anything else, including a null type, to KIND_AUTO.
std::uint8_t local_kind(const DeclSpec& spec, const TypeNode* type) {
    if (spec.storage != KIND_NONE) return spec.storage;
    return type && type->code == T_FUNCTION ? KIND_EXTERN : KIND_AUTO;
}

// KIND_NONE counts as having linkage here, alongside extern, static and absolute symbols.
bool has_linkage(const Symbol* s) {
    return s->kind == KIND_NONE || s->kind == KIND_EXTERN || s->kind == KIND_STATIC || s->kind == KIND_ABSOLUTE;
}

// The name is declared in the block itself (or, in the outermost block of a
// body, as a parameter).
Symbol* declared_here(const Name* name) {
    Scope& scope = current_scope();
    auto it = scope.index.find(name);
    if (it != scope.index.end()) return it->second;
    // Only the scope directly below is checked, and only when it holds a function's parameters, so
    // a local in the body's outermost block that repeats a parameter name is found, while names of
    // enclosing blocks are not.
    if (decl_state.scopes.size() >= 2) {
        Scope& below = decl_state.scopes[decl_state.scopes.size() - 2];
        if (below.function_params) {
            auto p = below.index.find(name);
            if (p != below.index.end()) return p->second;
        }
    }
    return nullptr;
}

// A function declared in a block has linkage: it is the file's symbol.
Symbol* local_function(const Declarator& d, std::uint8_t kind) {
    if (d.type->param_names) puterr("useless argument list");
    // Only static or extern reach the file-level declaration; any other storage class is treated
    // as extern.
    Symbol* sym = declare_global(d, kind == KIND_STATIC ? KIND_STATIC : KIND_EXTERN);
    sym->flags |= SYM_DECLARED | SYM_FILE_LEVEL;
    // A static function keeps a label it already has, so a repeated block declaration does not
    // give it a new one.
    if (sym->kind == KIND_STATIC && !sym->label) sym->label = nextlabel();
    // Binding the name in the block makes lookups inside the block find the file's symbol.
    current_scope().index[d.name] = sym;
    return sym;
}

// An extern object declared in a block: the file's symbol when there is
// one, else a symbol of the block.
Symbol* local_extern(const Declarator& d) {
    Symbol* outer = find_symbol(d.name);
    // A symbol is reused only when it has linkage and is not undefined; a type mismatch is
    // reported, but the outer symbol is still reused.
    if (outer && has_linkage(outer) && !outer->undefined) {
        if (!sametype(outer->type, d.type)) puterr("redeclared external %.*s", 0, d.name->str());
        current_scope().index[d.name] = outer;
        return outer;
    }
    // Without a usable outer symbol, the extern is known only inside this block.
    Symbol* sym = alloc_symbol();
    sym->name = d.name;
    sym->kind = KIND_EXTERN;
    sym->type = d.type;
    sym->attr = defspace(d.attr, 0, d.type);
    sym->flags = SYM_DECLARED;
    add_to_scope(current_scope(), sym);
    return sym;
}

}  // namespace

void parameter_declarations(TypeNode* function) {
    for (;;) {
        const Token& t = peek_token();
        // The loop ends at '{', at the end of input, or at any token that cannot begin a
        // declaration.
        if (t.kind == K_LBRACE || t.kind == K_EOF || !token_starts_declspec(t)) return;
        DeclSpec spec;
        declspec(spec, ALLOW_PARAM);
        if (opt.ck && spec.implicit) puterr("implicit int type in argument declaration");
        for (;;) {
            Declarator d = declarator(spec, false);
            Symbol* p = nullptr;
            if (!d.name) {
                puterr("missing argument name");
            } else {
                // Names are matched against the function's own parameter list only for a
                // non-prototype function; for a prototype, every name is reported as not an
                // argument.
                if (function && !function->prototype)
                    for (Symbol* q = function->params; q && !p; q = q->link)
                        if (q->name == d.name) p = q;
                if (!p) {
                    const TokenPos* saved = current_token();
                    // The report is placed at the declarator's name, and the position is then
                    // restored for the tokens that follow.
                    set_current_token(&d.name_pos);
                    puterr("%.*s not an argument", 0, d.name->str());
                    set_current_token(saved);
                }
            }
            if (p) {
                p->type = adjust_parameter(d.type, d.attr);
                // The declarator's attributes are passed on only when adjustment left the type
                // unchanged.
                p->attr = defspace(p->type == d.type ? d.attr : 0, 2, p->type);
                p->kind = spec.storage == K_REGISTER ? KIND_REG_PARAM : KIND_PARAM;
                p->implicit = spec.implicit;
            }
            int sep = nexttoken().kind;
            // A comma continues with the same specifiers.
            if (sep == K_COMMA) continue;
            if (sep != K_SEMI) {
                ungettoken();
                puterr("missing ; in argument declaration");
                // The body may begin right here.
                if (sep != K_LBRACE) {
                    set_recovery(K_SEMI);
                    recover();
                }
            }
            break;
        }
    }
}

bool local_declaration_follows() {
    // Every path gives back the token it read; in the identifier case, peek_kind also looks one
    // token further.
    const Token& t = nexttoken();
    if (!token_starts_declspec(t)) {
        ungettoken();
        return false;
    }
    if (t.kind != K_IDENT) {
        ungettoken();
        return true;
    }
    // A typedef name followed by ':' is a label.
    bool label = peek_kind() == K_COLON;
    ungettoken();
    return !label;
}

void local_declaration(std::vector<LocalInit>& inits) {
    DeclSpec spec;
    if (!declaration_head(spec, ALLOW_BLOCK, "implicit int type in local declaration")) return;
    for (;;) {
        Declarator d = declarator(spec, false);
        if (!d.name) {
            puterr("missing local name");
        } else {
            std::uint8_t kind = local_kind(spec, d.type);
            bool is_function = d.type && d.type->code == T_FUNCTION;
            Symbol* sym = nullptr;
            // A block-level function declaration other than a typedef goes to the file's symbol.
            if (is_function && kind != KIND_TYPEDEF) {
                sym = local_function(d, kind);
            } else if (kind == KIND_EXTERN) {
                Symbol* here = declared_here(d.name);
                if (here && !here->undefined && here->kind != KIND_EXTERN && !has_linkage(here))
                    puterr("redeclared local %.*s", 0, d.name->str());
                sym = local_extern(d);
            } else {
                Symbol* here = declared_here(d.name);
                // Only a symbol in the block's own index is adopted, not a parameter found through
                // declared_here.
                if (here && here->undefined && current_scope().index.count(d.name)) {
                    // A name used before its declaration takes the declaration.
                    sym = here;
                    sym->undefined = false;
                } else {
                    if (here) puterr("redeclared local %.*s", 0, d.name->str());
                    sym = alloc_symbol();
                    sym->name = d.name;
                    add_to_scope(current_scope(), sym);
                }
                sym->kind = kind;
                sym->type = d.type;
                // A typedef keeps its attributes as written; other kinds are placed by defspace in
                // the slot for their kind.
                sym->attr = kind == KIND_TYPEDEF ? d.attr : defspace(d.attr, slot_of(kind), d.type);
                sym->implicit = spec.implicit;
                sym->explicit_signed = d.explicit_signed;
                if (kind != KIND_TYPEDEF) sym->flags |= SYM_DECLARED;
                // Each declaration of a static local draws a fresh label.
                if (kind == KIND_STATIC) sym->label = nextlabel();
            }
            const Token& t = nexttoken();
            // '@' after an object declarator gives it an absolute address instead of an
            // initialiser.
            if (t.kind == K_AT && !is_function && kind != KIND_TYPEDEF && kind != KIND_EXTERN) {
                absolute_address(sym, d.attr);
            } else {
                ungettoken();
                TokenPos start = d.name_pos;
                // A recorded initialiser spans from the declarator's name to the token after the
                // initialiser.
                if (Expr* assign = init_local(sym)) inits.push_back({assign, start, *current_token()});
            }
        }
        const Token& sep = nexttoken();
        if (sep.kind == K_COMMA) continue;
        // A missing ';' skips to the next ';' before the declaration ends.
        if (sep.kind != K_SEMI) {
            ungettoken();
            puterr("missing ; in local declaration");
            set_recovery(K_SEMI);
            recover();
        }
        return;
    }
}

}  // namespace vy::cc
