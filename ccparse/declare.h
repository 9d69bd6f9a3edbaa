// What the declaration parsers share: the scopes with their symbols, and
// the specifiers and declarators being read. The parsers: scopes.cpp (the
// symbol tables), specifiers.cpp, tags.cpp (structures, unions and
// enumerations), declarators.cpp (with prototypes), decl.cpp (declarations
// at file scope), locals.cpp (declarations in function bodies) and
// pragmas.cpp.
#pragma once

#include "ccparse/decl.h"
#include "ccparse/lexer.h"
#include "ccparse/nesting.h"
#include "ccparse/types.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace vy::cc {

// A list of symbols with an index by name; symbols keep their order.
struct Scope {
    bool parameters = false;  // a prototype's or identifier list's own scope
    bool function_params = false;  // the scope of a definition's parameters
    Symbol* head = nullptr;
    Symbol* tail = nullptr;
    std::unordered_map<const Name*, Symbol*> index;  // latest symbol of a name
    Symbol* tags = nullptr;
    Symbol* tags_tail = nullptr;
    std::unordered_map<const Name*, Symbol*> tag_index;
};

struct DeclState {
    std::deque<Symbol> symbols;  // every symbol of the run
    std::deque<Scope> scopes;    // [0] is the file scope; then parameter scopes
    std::uint16_t label = 0;
    bool labels_exhausted = false;
    bool any_object = false;
    Nesting depth;  // nesting of declarators and structure bodies
};

extern DeclState decl_state;

enum Allowed { ALLOW_FILE, ALLOW_PARAM, ALLOW_BLOCK, ALLOW_MEMBER };

struct DeclSpec {
    std::uint8_t storage = KIND_NONE;
    bool has_storage = false;
    TypeNode* type = nullptr;
    std::uint16_t attr = 0;
    bool implicit = false;
    bool any = false;
    bool tag_body = false;  // a structure, union or enumeration body was read
    bool tag_alone = false;  // `struct s;` or `union u;`: the tag declared in this scope
    // The keyword `signed` was given, or the typedef named stands for a type
    // spelled with it: a bit-field of this type has a sign.
    bool explicit_signed = false;
    bool from_typedef = false;  // the type is a typedef's, shared with its other users
};

struct Declarator {
    const Name* name = nullptr;
    TokenPos name_pos;
    TypeNode* type = nullptr;
    std::uint16_t attr = 0;        // attributes of the declared object itself
    TypeNode* own_function = nullptr;  // the outermost function node made by this declarator
    bool explicit_signed = false;  // an integer type spelled with `signed` (a typedef keeps it)
};

// ---- scopes.cpp
Symbol* alloc_symbol();
Scope& current_scope();
void add_to_scope(Scope& scope, Symbol* sym);
// The innermost visible symbol of a name in the open scopes.
Symbol* find_symbol(const Name* name);
Symbol* find_typedef(const Name* name);
// The slot of the default spaces for a kind of symbol.
int slot_of(std::uint8_t kind);

// ---- specifiers.cpp
// The specifier bit of a keyword (0 for none).
std::uint16_t type_bit(int kind);
// Parses declaration specifiers; returns whether any were given.
bool declspec(DeclSpec& spec, Allowed allowed);
// The specifiers that begin a declaration (with -ck, `implicit_int` for a
// declaration without a type); false when `;` follows them: then they
// must have declared a tag, and the declaration is done.
bool declaration_head(DeclSpec& spec, Allowed allowed, const char* implicit_int);
bool token_starts_declspec(const Token& t);

// ---- tags.cpp
// `struct`, `union` or `enum` and what follows: the tag's type.
TypeNode* parse_tag(int kind, DeclSpec& spec, bool alone);

// ---- declarators.cpp
Declarator declarator(const DeclSpec& spec, bool abstract_ok);
// A parameter's type as it is passed: an array or a function as a pointer.
TypeNode* adjust_parameter(TypeNode* type, std::uint16_t attr);

// ---- decl.cpp
// An absolute address after '@' for a declared symbol.
void absolute_address(Symbol* sym, std::uint16_t explicit_attr);
// Enters or merges a file-level declaration; returns the symbol.
Symbol* declare_global(const Declarator& d, std::uint8_t kind);

}  // namespace vy::cc
