// Tags and their bodies: structures and unions with the layout of their
// members and bit-fields, and enumerations.
#include "ccparse/declare.h"

#include "ccparse/constexpr.h"
#include "ccparse/diag.h"
#include "ccparse/options.h"

#include <algorithm>
#include <unordered_set>

namespace vy::cc {

namespace {

Symbol* lookup_tag(Scope& scope, const Name* name) {
    auto it = scope.tag_index.find(name);
    return it == scope.tag_index.end() ? nullptr : it->second;
}

Symbol* new_tag(const Name* name, std::uint8_t code) {
    Scope& scope = current_scope();
    Symbol* tag = alloc_symbol();
    tag->name = name;
    tag->kind = code;
    tag->type = newtype(code, nullptr);
    tag->type->tag = name;
    if (scope.tags_tail)
        scope.tags_tail->link = tag;
    else
        scope.tags = tag;
    scope.tags_tail = tag;
    if (name) scope.tag_index[name] = tag;
    return tag;
}

void struct_body(Symbol* tag);

void enum_body(Symbol* tag);

// Appends to a member list kept by its head and tail.
void append_member(Symbol*& head, Symbol*& tail, Symbol* member) {
    if (tail)
        tail->link = member;
    else
        head = member;
    tail = member;
}

void enum_body(Symbol* tag) {
    TypeNode* type = tag->type;
    std::int64_t next = 0;
    std::int32_t low = 0, high = 0;
    Scope& scope = current_scope();
    Symbol* members = nullptr;
    Symbol* members_tail = nullptr;
    for (;;) {
        const Token& t = nexttoken();
        if (t.kind != K_IDENT) {
            ungettoken();
            puterr("missing enumeration member");
            set_recovery(K_RBRACE);
            break;
        }
        const Name* name = t.name;
        std::int32_t value = static_cast<std::int32_t>(next);
        if (nexttoken().kind == K_ASSIGN)
            constant_expression(&value, true);
        else
            ungettoken();
        if (scope.index.count(name)) puterr("redeclared enum member %.*s", 0, name->str());
        Symbol* sym = alloc_symbol();
        sym->name = name;
        sym->kind = KIND_ENUM_CONST;
        sym->type = type;
        sym->value = value;
        sym->flags = SYM_DECLARED;
        if (decl_state.scopes.size() == 1) sym->flags |= SYM_FILE_LEVEL;
        add_to_scope(scope, sym);
        // The enumeration's own member list holds a record of each member.
        Symbol* member = alloc_symbol();
        *member = *sym;
        member->link = nullptr;
        append_member(members, members_tail, member);
        if (value < low) low = value;
        if (value > high) high = value;
        next = static_cast<std::int64_t>(value) + 1;
        int sep = nexttoken().kind;
        if (sep == K_COMMA) continue;
        if (sep != K_RBRACE) {
            ungettoken();
            puterr("missing } in enum definition");
            set_recovery(K_RBRACE);
        }
        break;
    }
    if (members_tail) members_tail->flags |= SYM_LAST_MEMBER;
    type->members = members;
    type->base = enum_base(low, high);
    type->complete = true;
    tag->flags |= SYM_COMPLETE;
}

// Bit-field unit size in bits of a declared type; 0 when it cannot hold one.
int field_unit(const TypeNode* type, std::uint8_t* field_code) {
    switch (effective_code(type)) {
    case T_CHAR:
    case T_UCHAR: *field_code = T_CHAR_FIELD; return 8;
    case T_SHORT:
    case T_USHORT: *field_code = T_SHORT_FIELD; return 16;
    case T_INT:
    case T_UINT: *field_code = T_INT_FIELD; return 2 * 8;
    case T_LONG:
    case T_ULONG: *field_code = T_LONG_FIELD; return 32;
    default: return 0;
    }
}

// Whether a field of this type holds negative values: an enumeration
// with a negative member, whose underlying type is signed (a field of
// another enumeration, like a plain field, is unsigned).
bool enum_field_signed(const TypeNode* type) {
    if (!type || type->code != T_ENUM) return false;
    for (const Symbol* m = type->members; m; m = m->link)
        if (m->value < 0) return true;
    return false;
}

bool contains_type(const TypeNode* t, const TypeNode* target) {
    for (; t; t = t->base) {
        if (t == target) return true;
        if (t->code == T_POINTER || t->code == T_FUNCTION) return false;
    }
    return false;
}

// The layout of a structure or union being read: members follow each other
// without padding; consecutive bit-fields share a unit of their kind. The
// sums are 64 bits wide: members each below the largest object still add
// up past any 32-bit size.
struct Layout {
    bool is_union;
    std::uint64_t offset = 0;  // next free byte
    std::uint64_t size = 0;
    std::uint8_t unit_code = 0;  // the open bit-field unit, 0 when none
    int unit_bits = 0;
    int bits_used = 0;

    void close_unit() {
        if (!unit_code) return;
        if (!is_union) offset += static_cast<std::uint64_t>(unit_bits / 8);
        unit_code = 0;
        bits_used = 0;
    }
    void grow(std::uint64_t end) {
        if (end > size) size = end;
    }
    // Places an ordinary member; returns its offset.
    std::uint64_t place(std::uint32_t member_size) {
        close_unit();
        std::uint64_t at = is_union ? 0 : offset;
        if (!is_union) offset += member_size;
        grow(at + member_size);
        return at;
    }
    // Places a bit-field of `width` bits in a unit of `bits`; returns the
    // offset of its unit and sets its position.
    std::uint64_t place_field(std::uint8_t code, int bits, int width, TypeNode* field) {
        if (is_union || unit_code != code || bits_used + width > unit_bits) {
            close_unit();
            unit_code = code;
            unit_bits = bits;
        }
        field->bit_width = static_cast<std::uint8_t>(width);
        field->bit_offset = static_cast<std::uint8_t>(opt.rb ? unit_bits - bits_used - width : bits_used);
        bits_used += width;
        std::uint64_t at = is_union ? 0 : offset;
        grow(at + static_cast<std::uint64_t>(unit_bits / 8));
        return at;
    }
};

void struct_body(Symbol* tag) {
    TypeNode* type = tag->type;
    Layout layout{type->code == T_UNION};
    Symbol* members = nullptr;
    Symbol* members_tail = nullptr;
    std::unordered_set<const Name*> member_names;
    for (;;) {
        const Token& t = nexttoken();
        if (t.kind == K_RBRACE) break;
        if (t.kind == K_EOF) {
            puterr("missing } in struct/union definition");
            break;
        }
        ungettoken();
        DeclSpec spec;
        declspec(spec, ALLOW_MEMBER);
        if (opt.ck && spec.implicit) puterr("implicit int type in struct/union declaration");
        for (;;) {
            Declarator d;
            bool has_width = false;
            if (nexttoken().kind == K_COLON) {
                d.type = spec.type;
                has_width = true;
            } else {
                ungettoken();
                d = declarator(spec, true);
                if (!d.name) puterr("missing member name");
                has_width = take(K_COLON);
            }
            std::int32_t width = 0;
            if (has_width) constant_expression(&width, true);
            TypeNode* mtype = d.type;
            if (mtype && mtype->code == T_FUNCTION) {
                puterr("invalid function member");
                mtype = newtype(T_POINTER, mtype);
            }
            if (contains_type(mtype, type))
                puterr("embedded usage of tag name %.*s", 0, tag->name ? tag->name->str() : std::string_view());
            if (mtype && mtype->code == T_ENUM && !mtype->complete && !opt.ne) puterr("incomplete enum type");
            // names are interned: a set of them finds a repeated one in a
            // time that does not grow with the members before it
            if (d.name && !member_names.insert(d.name).second) puterr("redefined member %.*s", 0, d.name->str());

            bool placed = true;
            std::uint64_t member_offset = 0;
            if (has_width) {
                std::uint8_t field_code = 0;
                int bits = field_unit(mtype, &field_code);
                if (!bits) {
                    puterr("invalid bitfield type");
                    bits = 2 * 8;
                    field_code = T_INT_FIELD;
                }
                if (width < 0 || width > bits || (width == 0 && d.name)) {
                    puterr("invalid bitfield size");
                    width = width == 0 ? 1 : bits;
                }
                if (width == 0) {
                    layout.close_unit();  // an unnamed width-0 field closes the unit
                    placed = false;
                } else {
                    TypeNode* field = newtype(field_code, nullptr);
                    field->bit_signed = spec.explicit_signed || enum_field_signed(mtype);
                    member_offset = layout.place_field(field_code, bits, width, field);
                    mtype = field;
                }
            } else {
                member_offset = layout.place(ctypesize(mtype));
            }
            if (placed && d.name) {
                Symbol* m = alloc_symbol();
                m->name = d.name;
                m->type = mtype;
                m->attr = d.attr;
                // (an offset past the largest object, already reported, is cut)
                m->value = static_cast<std::int32_t>(static_cast<std::uint32_t>(member_offset));
                m->flags = SYM_DECLARED;
                append_member(members, members_tail, m);
            }
            int sep = nexttoken().kind;
            if (sep == K_COMMA) continue;
            if (sep != K_SEMI) {
                ungettoken();
                puterr("missing ; in member definition");
                if (sep != K_RBRACE) set_recovery(K_SEMI);
            }
            break;
        }
    }
    layout.close_unit();
    if (!members) puterr("missing member declaration");
    if (members_tail) members_tail->flags |= SYM_LAST_MEMBER;
    type->members = members;
    type->size = static_cast<std::uint32_t>(std::min<std::uint64_t>(layout.size, 0xFFFFFFFFu));
    type->complete = true;
    tag->flags |= SYM_COMPLETE;
    check_object_size(type, tag->name);
}

}  // namespace

// `alone`: nothing came before the keyword; when only `;` follows the tag's
// name, the declaration declares that tag in the current scope (a new,
// incomplete one unless the scope has it), hiding one of an enclosing scope.
TypeNode* parse_tag(int kind, DeclSpec& spec, bool alone) {
    std::uint8_t code = kind == K_STRUCT ? T_STRUCT : kind == K_UNION ? T_UNION : T_ENUM;
    const Token& t = nexttoken();
    const Name* name = nullptr;
    bool body = false;
    if (t.kind == K_IDENT) {
        name = t.name;
        int after = nexttoken().kind;
        body = after == K_LBRACE;
        if (!body) ungettoken();
        spec.tag_alone = alone && after == K_SEMI && code != T_ENUM;
    } else if (t.kind == K_LBRACE) {
        body = true;
    } else {
        ungettoken();
        puterr("incomplete type");
        return type_int();
    }
    Symbol* tag = nullptr;
    if (name) {
        Symbol* here = lookup_tag(current_scope(), name);
        Symbol* outer = nullptr;
        for (std::size_t i = decl_state.scopes.size() - 1; !here && i-- > 0;)
            if ((outer = lookup_tag(decl_state.scopes[i], name))) break;
        if (here && here->kind == code) {
            if (body && (here->flags & SYM_COMPLETE)) {
                puterr("redefined tag name %.*s", 0, name->str());
                tag = new_tag(name, code);
            } else {
                tag = here;
            }
        } else if (here) {
            puterr("redefined tag type %.*s", 0, name->str());
            tag = new_tag(name, code);
        } else if (outer && outer->kind == code && !body && !spec.tag_alone) {
            tag = outer;
        } else {
            tag = new_tag(name, code);
        }
    } else {
        tag = new_tag(nullptr, code);
    }
    if (body) {
        spec.tag_body = true;
        NestingGuard guard(decl_state.depth);
        if (!guard.ok()) {
            set_recovery(K_RBRACE);
            return type_int();
        }
        if (code == T_ENUM)
            enum_body(tag);
        else
            struct_body(tag);
    } else if (code == T_ENUM && !(tag->flags & SYM_COMPLETE)) {
        if (!opt.ne) puterr("undefined enum type");
        if (!tag->type->base) tag->type->base = type_int();
    }
    return tag->type;
}

}  // namespace vy::cc
