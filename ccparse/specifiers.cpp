// Declaration specifiers: storage classes, type specifiers and qualifiers,
// space modifiers and typedef names, turned into the declared type.
#include "ccparse/declare.h"

#include "ccparse/diag.h"
#include "ccparse/options.h"

namespace vy::cc {

namespace {

// The type of a specifier mask (qualifiers taken out), null when none.
TypeNode* mask_type(std::uint16_t mask) {
    // Each row maps one OR of type_bit values, qualifiers already removed, to its type. For
    // example, unsigned long int is 0x080|0x008|0x004 = 0x08C and maps to type_ulong.
    struct Row {
        std::uint16_t mask;
        TypeNode* (*type)();
    };
    static const Row rows[] = {
        {0x001, type_char},   {0x041, type_signed_char}, {0x081, type_uchar}, {0x002, type_short},
        {0x042, type_short},  {0x082, type_ushort},      {0x006, type_short}, {0x046, type_short},
        {0x086, type_ushort}, {0x004, type_int},         {0x044, type_int},   {0x084, type_uint},
        {0x040, type_int},    {0x080, type_uint},        {0x008, type_long},  {0x048, type_long},
        {0x088, type_ulong},  {0x00C, type_long},        {0x04C, type_long},  {0x08C, type_ulong},
        {0x010, type_float},  {0x020, type_double},      {0x028, type_ldouble}, {0x400, type_void},
    };
    // The search is linear over the rows. A combination with no row, such as short double (0x022),
    // gives null, and declspec reports it as an illegal type specification.
    for (const Row& row : rows)
        if (row.mask == mask) return row.type();
    return nullptr;
}

}  // namespace

// Each type word and qualifier gets its own bit, and any other kind gives 0, which callers read as
// "not a type word". Bits 0x800 (a tag) and 0x1000 (a typedef name) are never returned here;
// declspec sets them itself.
std::uint16_t type_bit(int kind) {
    switch (kind) {
    case K_CHAR: return 0x001;
    case K_SHORT: return 0x002;
    case K_INT: return 0x004;
    case K_LONG: return 0x008;
    case K_FLOAT: return 0x010;
    case K_DOUBLE: return 0x020;
    case K_SIGNED: return 0x040;
    case K_UNSIGNED: return 0x080;
    case K_CONST: return 0x100;
    case K_VOLATILE: return 0x200;
    case K_VOID: return 0x400;
    default: return 0;
    }
}

// Tokens are taken until one is not a specifier, and that token is put back. A misplaced storage
// class is reported and skipped, so parsing goes on. The return value says whether any specifier
// was seen at all.
bool declspec(DeclSpec& spec, Allowed allowed) {
    std::uint16_t mask = 0;
    TypeNode* tag_type = nullptr;
    bool typedef_signed = false;
    for (;;) {
        const Token& t = nexttoken();
        int kind = t.kind;
        if (kind == K_AT) {
            spacemod(&spec.attr);
            spec.any = true;
            continue;
        }
        if (kind == K_EXTERN || kind == K_STATIC || kind == K_AUTO || kind == K_REGISTER || kind == K_TYPEDEF) {
            spec.any = true;
            if (allowed == ALLOW_MEMBER) {
                puterr("unexpected storage class");
                continue;
            }
            if (spec.has_storage) {
                puterr("invalid storage class");
                continue;
            }
            // A block takes every storage class. File scope takes all but auto and register. A
            // parameter takes only register, and a member takes none.
            bool ok = allowed == ALLOW_BLOCK || (allowed == ALLOW_FILE && kind != K_AUTO && kind != K_REGISTER) ||
                      (allowed == ALLOW_PARAM && kind == K_REGISTER);
            if (!ok) {
                puterr("illegal storage class");
                continue;
            }
            spec.has_storage = true;
            spec.storage = static_cast<std::uint8_t>(kind);
            continue;
        }
        if (std::uint16_t bit = type_bit(kind)) {
            spec.any = true;
            // Each bit can be set once, so "long long" or "const const" is reported here.
            if (mask & bit)
                puterr("repeated type specification");
            mask |= bit;
            continue;
        }
        if (kind == K_STRUCT || kind == K_UNION || kind == K_ENUM) {
            // A tag with nothing before it may be a declaration of the tag alone.
            bool alone = !spec.any && (allowed == ALLOW_FILE || allowed == ALLOW_BLOCK);
            spec.any = true;
            if (mask & 0x800) puterr("repeated type specification");
            mask |= 0x800;
            tag_type = parse_tag(kind, spec, alone);
            continue;
        }
        // An identifier is read as a typedef name only while nothing but const or volatile has
        // been seen. So in "int T" or "T U", the second name is left for the declarator.
        if (kind == K_IDENT && (mask & ~0x300) == 0) {
            if (Symbol* td = find_typedef(t.name)) {
                spec.any = true;
                // The typedef's own qualifiers count as written here. So "const T", where T
                // already carries const, is a repeated specification.
                std::uint16_t quals = static_cast<std::uint16_t>(((td->attr & ATTR_CONST) ? 0x100 : 0) |
                                                                 ((td->attr & ATTR_VOLATILE) ? 0x200 : 0));
                if (mask & quals) puterr("repeated type specification");
                mask |= static_cast<std::uint16_t>(0x1000 | quals);
                tag_type = td->type;
                typedef_signed = td->explicit_signed;
                spec.from_typedef = true;
                spec.attr |= td->attr;
                continue;
            }
        }
        ungettoken();
        break;
    }
    if (mask & 0x100) spec.attr |= ATTR_CONST;
    if (mask & 0x200) spec.attr |= ATTR_VOLATILE;
    spec.explicit_signed = (mask & 0x040) != 0 || typedef_signed;
    // Qualifiers are taken out before the type is chosen; they live on in spec.attr.
    std::uint16_t m = mask & static_cast<std::uint16_t>(~0x300);
    // No type word at all gives an implicit int. The flag lets declaration_head warn under opt.ck.
    if (m == 0) {
        spec.type = type_int();
        spec.implicit = true;
    } else if (m == 0x1000 || m == 0x800) {
        // A tag or a typedef name on its own. When no type was produced for it, int stands in.
        spec.type = tag_type ? tag_type : type_int();
    } else if (TypeNode* type = mask_type(m)) {
        spec.type = type;
    } else {
        puterr("illegal type specification");
        spec.type = type_int();
    }
    if (!spec.has_storage) spec.storage = KIND_NONE;
    return spec.any;
}

// Returns true when declarators follow the specifiers, and false when a ';' ended the declaration
// at once.
bool declaration_head(DeclSpec& spec, Allowed allowed, const char* implicit_int) {
    declspec(spec, allowed);
    if (opt.ck && spec.implicit) puterr(implicit_int);
    if (!take(K_SEMI)) return true;
    // Specifiers without a declarator: they must declare a tag, by its body
    // or alone.
    if (!spec.tag_body && !spec.tag_alone) puterr("incomplete declaration");
    return false;
}

// Any storage class starts a declaration. An identifier starts one only if it names a typedef when
// asked.
bool token_starts_declspec(const Token& t) {
    switch (t.kind) {
    case K_AT:
    case K_EXTERN:
    case K_STATIC:
    case K_AUTO:
    case K_REGISTER:
    case K_TYPEDEF:
    case K_STRUCT:
    case K_UNION:
    case K_ENUM: return true;
    case K_IDENT: return find_typedef(t.name) != nullptr;
    default: return type_bit(t.kind) != 0;
    }
}

bool starts_typename(int kind, const Name* name) {
    if (kind == K_IDENT) return find_typedef(name) != nullptr;
    // Unlike token_starts_declspec, storage classes are left out, so this answers whether a type
    // name, not a full declaration, begins.
    return type_bit(kind) != 0 || kind == K_STRUCT || kind == K_UNION || kind == K_ENUM || kind == K_AT;
}

}  // namespace vy::cc
