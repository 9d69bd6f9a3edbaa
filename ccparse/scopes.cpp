// The symbol tables of the declarations: the file scope, the scopes of
// parameter lists and blocks, their lookups, the symbols made on the spot
// (implicit functions, names used undeclared, unnamed statics), label
// numbers and the default spaces of declared objects.
#include "ccparse/declare.h"

#include "ccparse/diag.h"
#include "ccparse/function.h"

namespace vy::cc {

// Symbols and the stack of open scopes; the front scope is the file scope, and decl_reset rebuilds
// the state with that scope alone.
DeclState decl_state;

Symbol* alloc_symbol() { return &decl_state.symbols.emplace_back(); }

Scope& current_scope() { return decl_state.scopes.back(); }

// Symbols are linked in declaration order, while the index keeps only the latest symbol of a name,
// so a redeclaration in the same scope replaces the lookup but both stay in the list.
void add_to_scope(Scope& scope, Symbol* sym) {
    if (scope.tail)
        scope.tail->link = sym;
    else
        scope.head = sym;
    scope.tail = sym;
    if (sym->name) scope.index[sym->name] = sym;
}

// The innermost symbol of a name in the open scopes.
Symbol* find_symbol(const Name* name) {
    // Searches from the innermost scope outward; a SYM_HIDDEN match is skipped, so an outer symbol
    // of the same name is found instead.
    for (auto it = decl_state.scopes.rbegin(); it != decl_state.scopes.rend(); ++it) {
        auto found = it->index.find(name);
        if (found != it->index.end() && !(found->second->flags & SYM_HIDDEN)) return found->second;
    }
    return nullptr;
}

Symbol* find_typedef(const Name* name) {
    Symbol* sym = name ? find_symbol(name) : nullptr;
    return sym && sym->kind == KIND_TYPEDEF ? sym : nullptr;
}

// The index into the mask tables of defspace: 1 for statics, 2 for automatics and parameters, 0
// for everything else.
int slot_of(std::uint8_t kind) {
    switch (kind) {
    case KIND_STATIC: return 1;
    case KIND_AUTO:
    case KIND_REGISTER:
    case KIND_PARAM:
    case KIND_REG_PARAM: return 2;
    default: return 0;
    }
}

void decl_reset() {
    decl_state = DeclState{};
    decl_state.scopes.emplace_back();
}

std::uint16_t nextlabel() {
    // Label numbers are 16 bits wide and 0 means none: past the last one
    // the numbers would repeat, and jumps would go to the wrong labels.
    if (decl_state.label >= 0xFFFE) {
        // Reported once; every later call quietly returns 0xFFFE.
        if (!decl_state.labels_exhausted) puterr("too many labels");
        decl_state.labels_exhausted = true;
        return 0xFFFE;
    }
    decl_state.label = static_cast<std::uint16_t>(decl_state.label + 2);
    return decl_state.label;
}

// Pushes onto the front of the given list only; no scope index learns of the symbol.
Symbol* newsym(Symbol** list, const Name* name, std::uint8_t kind, TypeNode* type) {
    Symbol* sym = alloc_symbol();
    sym->name = name;
    sym->kind = kind;
    sym->type = type;
    sym->link = *list;
    *list = sym;
    return sym;
}

// Looks only in the file scope and, unlike find_symbol, also returns hidden symbols.
Symbol* global_symbol(const Name* name) {
    if (!name) return nullptr;
    auto& index = decl_state.scopes.front().index;
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

Symbol* global_symbols() { return decl_state.scopes.front().head; }

Symbol* file_tags() { return decl_state.scopes.front().tags; }

Symbol* find_visible(const Name* name) { return name ? find_symbol(name) : nullptr; }

// An implicit declaration is an extern function returning int, put in the file scope even when the
// call is inside a block.
Symbol* declare_implicit_function(const Name* name) {
    TypeNode* fn = newtype(T_FUNCTION, type_int());
    Symbol* sym = alloc_symbol();
    sym->name = name;
    sym->kind = KIND_EXTERN;
    sym->type = fn;
    sym->attr = defspace(0, 0, fn);
    sym->flags = SYM_DECLARED | SYM_FILE_LEVEL;
    add_to_scope(decl_state.scopes.front(), sym);
    return sym;
}

// Example: with scopes [file, parameters], level drops to 0 and the symbol is a file-level
// KIND_NONE; with [file, block], it stays at 1 and becomes a KIND_AUTO local of that block.
Symbol* declare_undefined(const Name* name, const TokenPos& where) {
    // Not in a parameter list, whose scope lists the parameters.
    std::size_t level = decl_state.scopes.size() - 1;
    while (level > 0 && decl_state.scopes[level].parameters) --level;
    Symbol* sym = alloc_symbol();
    sym->name = name;
    sym->kind = level == 0 ? KIND_NONE : KIND_AUTO;
    sym->type = type_int();
    sym->undefined = true;
    sym->first_use = where;
    if (level == 0) sym->flags |= SYM_FILE_LEVEL;
    add_to_scope(decl_state.scopes[level], sym);
    return sym;
}

// Belongs to no scope: it is reached only through its label, and it takes constant spaces from the
// static slot.
Symbol* unnamed_static(TypeNode* type) {
    Symbol* sym = alloc_symbol();
    sym->kind = KIND_STATIC;
    sym->type = type;
    sym->label = nextlabel();
    sym->attr = defspace(ATTR_CONST, 1, type);
    sym->flags = SYM_DECLARED;
    sym->defined = true;
    return sym;
}

// The current token is pointed at the first use for the message, then restored, so later
// diagnostics keep their position.
void report_undefined(const Symbol* sym) {
    const TokenPos* saved = current_token();
    TokenPos at = sym->first_use;
    at.kind = K_IDENT;
    set_current_token(&at);
    puterr("%.*s undefined", 0, sym->name->str());
    set_current_token(saved);
}

bool enum_constant_value(std::string_view name, std::int32_t* value) {
    Symbol* sym = find_symbol(intern(name));
    if (!sym || sym->kind != KIND_ENUM_CONST) return false;
    *value = sym->value;
    return true;
}

// Functions, constants and other data each have their own mask table. The table's class bits are
// added only when attr has no SPACE_CLASS bit, and its other bits only when attr has none of the
// 0x05FF bits.
std::uint16_t defspace(std::uint16_t attr, int slot, const TypeNode* type) {
    const DefaultSpaces& spaces = default_spaces();
    const std::uint16_t* masks = spaces.data;
    if (type && type->code == T_FUNCTION)
        masks = spaces.function;
    else if (attr & ATTR_CONST)
        masks = spaces.constant_masks();
    std::uint16_t m = masks[slot];
    if (!(attr & SPACE_CLASS)) attr |= m & SPACE_CLASS;
    if (!(attr & 0x05FF)) attr |= m & 0xCFFF;
    return attr;
}

bool any_object_declared() { return decl_state.any_object; }

bool in_function_body() { return function_body_open(); }

// The parameters flag makes declare_undefined look past this scope.
void open_parameter_scope(const std::vector<Symbol*>& params) {
    Scope& scope = decl_state.scopes.emplace_back();
    scope.parameters = true;
    scope.function_params = true;
    // Only the index: the parameters stay linked as their prototype lists them.
    for (Symbol* p : params)
        if (p->name) scope.index[p->name] = p;
}

void close_parameter_scope() {
    // The file scope is never popped, even by an unmatched close.
    if (decl_state.scopes.size() > 1) decl_state.scopes.pop_back();
}

void open_block_scope() { decl_state.scopes.emplace_back(); }

// Returns the block's symbols in declaration order, or nothing when only the file scope is open.
std::vector<Symbol*> close_block_scope() {
    std::vector<Symbol*> out;
    if (decl_state.scopes.size() <= 1) return out;
    for (Symbol* s = current_scope().head; s; s = s->link) out.push_back(s);
    decl_state.scopes.pop_back();
    return out;
}

}  // namespace vy::cc
