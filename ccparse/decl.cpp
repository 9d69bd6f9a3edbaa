// Declarations at file scope: each external declaration with its
// declarators, absolute addresses, initialisers and function definitions,
// and the pass at the end of the file over what stayed undefined and the
// tentative definitions.
#include "ccparse/declare.h"

#include "ccparse/constexpr.h"
#include "ccparse/debuginfo.h"
#include "ccparse/diag.h"
#include "ccparse/function.h"
#include "ccparse/init.h"
#include "ccparse/irwrite.h"
#include "ccparse/options.h"
#include "ccparse/source.h"

namespace vy::cc {

// Enters or merges a file-level declaration; returns the symbol.
Symbol* declare_global(const Declarator& d, std::uint8_t kind) {
    Symbol* old = global_symbol(d.name);
    // Typedefs keep the declarator's attributes as written; every other kind gets the default
    // space masks of its storage slot applied.
    std::uint16_t attr = kind == KIND_TYPEDEF ? d.attr : defspace(d.attr, slot_of(kind), d.type);
    // A new name is added to the outermost scope, the file scope.
    if (!old) {
        Symbol* sym = alloc_symbol();
        sym->name = d.name;
        sym->kind = kind;
        sym->type = d.type;
        sym->attr = attr;
        sym->explicit_signed = d.explicit_signed;
        add_to_scope(decl_state.scopes.front(), sym);
        return sym;
    }
    // A name first used undeclared takes over kind, type, attributes and signedness wholesale, so
    // uses already made point to the declared symbol.
    if (old->undefined) {
        // A name used before its declaration takes the declaration.
        old->undefined = false;
        old->kind = kind;
        old->type = d.type;
        old->attr = attr;
        old->explicit_signed = d.explicit_signed;
        return old;
    }
    // Any redeclaration involving a typedef is an error, and the old symbol comes back unchanged.
    if (old->kind == KIND_TYPEDEF || kind == KIND_TYPEDEF) {
        puterr("redeclared typedef %.*s", 0, d.name->str());
        return old;
    }
    // A static after a non-static is rejected, but an extern after a static passes, and the symbol
    // stays static.
    if (old->kind == KIND_ENUM_CONST || !sametype(old->type, d.type) ||
        (kind == KIND_STATIC && old->kind != KIND_STATIC)) {
        puterr("redeclared external %.*s", 0, d.name->str());
        return old;
    }
    compose(old->type, d.type);
    mergespace(&old->attr, attr);
    // Only an extern is upgraded: after `extern int x; int x;` the symbol has KIND_NONE, so the
    // final pass of endscope makes it public.
    if (old->kind == KIND_EXTERN && kind != KIND_EXTERN) old->kind = kind;
    return old;
}

void absolute_address(Symbol* sym, std::uint16_t explicit_attr) {
    // A symbol already used is reported, but it still becomes absolute.
    if (sym->flags & SYM_USED) puterr("redefined alias %.*s", 0, sym->name->str());
    std::int32_t address = 0;
    // When the expression is not constant, the address stays 0.
    if (!quiet_constant_expression(&address)) puterr("bad alias value");
    sym->kind = KIND_ABSOLUTE;
    sym->value = address;
    // Functions and declarators that spelled a space class keep their space. Otherwise `@0x40`
    // moves the object into tiny space, while `@300` clears a tiny class that came from the
    // defaults.
    if (sym->type && sym->type->code != T_FUNCTION && !(explicit_attr & SPACE_CLASS)) {
        if (address >= 0 && address <= 255)
            sym->attr = static_cast<std::uint16_t>((sym->attr & ~SPACE_CLASS) | SPACE_TINY);
        else if ((sym->attr & SPACE_CLASS) == SPACE_TINY)
            sym->attr &= static_cast<std::uint16_t>(~SPACE_CLASS);
    }
    ir_absolute(sym, static_cast<std::uint32_t>(address));
}

void extdecl() {
    const Token& first = nexttoken();
    if (first.kind == K_EOF) return;
    std::uint32_t first_line = first.line;
    SourceFile* source = current_source();
    // The line is recorded before the empty-declaration test, so a lone ';' also gets a line
    // entry.
    ir_line(first_line);
    if (first.kind == K_SEMI) return;  // an empty declaration
    ungettoken();

    DeclSpec spec;
    if (!declaration_head(spec, ALLOW_FILE, "implicit int type in global declaration")) return;
    for (;;) {
        // Each pass of the loop handles one declarator of a comma-separated list sharing `spec`.
        Declarator d = declarator(spec, false);
        if (!d.name) {
            puterr("missing name in declaration");
        } else {
            Symbol* sym = declare_global(d, spec.storage);
            if (sym->kind != KIND_TYPEDEF) {
                sym->flags |= SYM_DECLARED | SYM_FILE_LEVEL;
                // A static gets its label only once, so a redeclaration reuses the first number.
                if (sym->kind == KIND_STATIC && !sym->label) sym->label = nextlabel();
                bool is_function = d.type && d.type->code == T_FUNCTION;
                const Token& t = nexttoken();
                if (t.kind == K_AT) {
                    absolute_address(sym, d.attr);
                } else if (is_function) {
                    ungettoken();
                    bool body = function_follows();
                    // A body is only valid when the outermost function node was made by this
                    // declarator, not taken from a typedef.
                    if (body && !d.own_function) puterr("invalid function declaration");
                    if (body) {
                        decl_state.any_object = true;
                        parse_function(sym, d.own_function ? d.own_function : d.type, first_line);
                        // A function definition ends the external declaration: no ',' or ';' is
                        // read after its body.
                        return;
                    }
                    if (d.type->param_names) puterr("useless argument list");
                    // A function declared without a storage class and not yet defined is treated
                    // as extern.
                    if (sym->kind == KIND_NONE && !sym->defined) sym->kind = KIND_EXTERN;
                } else {
                    ungettoken();
                    if (init_global(sym)) decl_state.any_object = true;
                }
                if (!is_function && sym->kind != KIND_EXTERN) filelink(sym, source);
            } else if (opt.xx) {
                filelink(sym, source);
            }
        }
        const Token& sep = nexttoken();
        if (sep.kind == K_COMMA) continue;
        // Anything other than ',' or ';' is reported as a missing ';', then the parser resyncs.
        if (sep.kind != K_SEMI) {
            ungettoken();
            expect(K_SEMI);
            recover();
        }
        return;
    }
}

void endscope(bool final) {
    for (Symbol* sym = global_symbols(); sym; sym = sym->link) {
        if (sym->undefined) {
            // Undefined names are reported only in the final pass; an earlier pass skips them.
            if (final) report_undefined(sym);
            continue;
        }
        if (!(sym->flags & SYM_DECLARED)) continue;
        bool is_function = sym->type && sym->type->code == T_FUNCTION;
        // Declared objects of kind none or static that have no data written yet are tentative
        // definitions: without an initialiser they get zero-filled storage here.
        if ((sym->kind == KIND_NONE || sym->kind == KIND_STATIC) && !(sym->flags & SYM_WRITTEN)) {
            if (is_function) {
                if (sym->kind == KIND_STATIC && (sym->flags & SYM_USED) && !sym->defined)
                    puterr("static function %.*s undefined", 0, sym->name->str());
            } else if (!sym->defined) {
                // `int a[];` is reported and given one element, so storage for one int is zeroed.
                if (sym->type && sym->type->code == T_ARRAY && sym->type->count == 0) {
                    puterr("array size unknown %.*s", 0, sym->name->str());
                    sym->type->count = 1;
                }
                ir_space_names();
                ir_declare(sym);
                ir_zero(ctypesize(sym->type));
                ir_end_data();
                sym->flags |= SYM_WRITTEN;
            }
            // A defined object is marked written as well, so no later pass emits it again.
            if (!is_function) sym->flags |= SYM_WRITTEN;
        }
        if (!final) continue;
        // Externs become external references only when used; KIND_NONE symbols become public,
        // functions with size 0.
        if (sym->kind == KIND_EXTERN && (sym->flags & SYM_USED)) {
            ir_external(sym);
        } else if (sym->kind == KIND_NONE) {
            std::uint32_t size = 0;
            if (!is_function) {
                // An array still without a size is reported and published with size 0.
                if (sym->type && sym->type->code == T_ARRAY && sym->type->count == 0)
                    puterr("array %.*s size unknown", 0, sym->name->str());
                else
                    size = ctypesize(sym->type);
            }
            ir_public(sym, size);
        }
    }
}

}  // namespace vy::cc
