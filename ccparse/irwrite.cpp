// The writer of the intermediate file.
#include "ccparse/irwrite.h"

#include "ccparse/decl.h"
#include "ccparse/diag.h"
#include "ccparse/expr.h"
#include "ccparse/lexer.h"
#include "ccparse/options.h"
#include "ccparse/output.h"
#include "ccparse/source.h"
#include "ccparse/types.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

namespace vy::cc {

namespace {

// The shared state of the writer. `last_file` and `file_written` let ir_file_record skip a file
// record that would repeat the previous one. `spaces_written` counts the space names already
// written, so that ir_space_names writes only those added since. ir_reset clears all of it.
struct IrState {
    std::string last_file;
    bool file_written = false;
    std::size_t spaces_written = 0;
};

IrState state;

// ir_name writes the length plus one in its count byte, for the attribute byte. A limit of 254
// keeps that count within 255.
constexpr std::size_t max_name = 254;

// A count byte and the bytes of a name; a longer name is reported and cut.
void ir_counted_text(std::string_view name) {
    // Here the count byte holds the length alone, so 255 bytes still fit. The message shows only
    // the first 32 characters.
    if (name.size() > 255) {
        puterr("name too long: %.*s", 0, name.substr(0, 32));
        name = name.substr(0, 255);
    }
    ir_u8(static_cast<std::uint8_t>(name.size()));
    for (char c : name) ir_u8(static_cast<std::uint8_t>(c));
}

}  // namespace

void ir_reset() { state = IrState{}; }

void ir_u8(std::uint8_t value) { out_byte(value); }

// Least significant byte first: 0x1234 is written as 0x34, 0x12. ir_u32 follows the same order
// over four bytes.
void ir_u16(std::uint16_t value) {
    out_byte(static_cast<std::uint8_t>(value));
    out_byte(static_cast<std::uint8_t>(value >> 8));
}

void ir_u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out_byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Four bytes: the magic byte, a zero, the option flags ORed together, and a zero.
void write_ir_header() {
    ir_u8(ir::MAGIC);
    ir_u8(0);
    ir_u8(static_cast<std::uint8_t>((opt.f ? ir::HEADER_SINGLE_FLOATS : 0) | (opt.nw ? ir::HEADER_NO_WIDENING : 0) |
                                    (opt.x ? ir::HEADER_DEBUG : 0) | (opt.xd ? ir::HEADER_DEBUG_DATA : 0)));
    ir_u8(0);
}

// A non-empty name is a count byte of length + 1, the 16-bit number, the attribute, then the
// characters. For example, "main" gives 5, the number, the attribute, then m a i n. An empty name
// is a zero byte and the number, with no attribute; this is the form that labels take.
void ir_name(std::string_view text, std::uint16_t number, std::uint8_t attribute) {
    if (text.size() > max_name) {
        puterr("name too long: %.*s", 0, text.substr(0, 32));
        text = text.substr(0, max_name);
    }
    if (text.empty()) {
        ir_u8(0);
        ir_u16(number);
        return;
    }
    ir_u8(static_cast<std::uint8_t>(text.size() + 1));
    ir_u16(number);
    ir_u8(attribute);
    for (char c : text) ir_u8(static_cast<std::uint8_t>(c));
}

void ir_label_name(std::uint16_t label) { ir_name({}, label, 0); }

// A function's attribute depends on its return type. double and long double select
// NAME_FUNCTION_DOUBLE, and structures and unions select NAME_FUNCTION_STRUCT. The far and
// absolute bits are then ORed onto whichever base attribute was chosen.
std::uint8_t name_attribute(const Symbol* sym) {
    std::uint8_t attribute = ir::NAME_OBJECT;
    const TypeNode* type = sym->type;
    if (type && type->code == T_FUNCTION) {
        std::uint8_t ret = effective_code(type->base);
        attribute = ir::NAME_FUNCTION;
        if (ret == T_DOUBLE || ret == T_LDOUBLE) attribute = ir::NAME_FUNCTION_DOUBLE;
        if (ret == T_STRUCT || ret == T_UNION) attribute = ir::NAME_FUNCTION_STRUCT;
    }
    if ((sym->attr & SPACE_CLASS) == SPACE_FAR) attribute |= ir::NAME_FAR;
    if (sym->kind == KIND_ABSOLUTE) attribute |= ir::NAME_ABSOLUTE;
    return attribute;
}

void ir_symbol_name(const Symbol* sym) {
    // Only statics local to a function carry their number in the name.
    std::uint16_t number = sym->kind == KIND_STATIC && !(sym->flags & SYM_FILE_LEVEL) ? sym->label : 0;
    ir_name(sym->name ? sym->name->str() : std::string_view(), number, name_attribute(sym));
}

// Arrays and functions are classed as int. short and int share one class, and so do unsigned short
// and unsigned int. Void is classed as unsigned char. An unknown code is reported, and the char
// class is returned so that writing can go on.
std::uint8_t machine_type(const TypeNode* type) {
    std::uint8_t code = effective_code(type);
    if (code == T_ARRAY || code == T_FUNCTION) code = T_INT;
    switch (code) {
    case T_CHAR: return ir::CLASS_CHAR;
    case T_UCHAR: return ir::CLASS_UCHAR;
    case T_SHORT:
    case T_INT: return ir::CLASS_INT;
    case T_USHORT:
    case T_UINT: return ir::CLASS_UINT;
    case T_LONG: return ir::CLASS_LONG;
    case T_ULONG: return ir::CLASS_ULONG;
    case T_FLOAT: return ir::CLASS_FLOAT;
    case T_DOUBLE:
    case T_LDOUBLE: return ir::CLASS_DOUBLE;
    case T_SHORT_REAL: return ir::CLASS_SHORT_REAL;
    case T_CHAR_FIELD: return ir::CLASS_FIELD8;
    case T_SHORT_FIELD:
    case T_INT_FIELD: return ir::CLASS_FIELD16;
    case T_LONG_FIELD: return ir::CLASS_FIELD32;
    case T_POINTER: return ir::CLASS_POINTER;
    case T_STRUCT:
    case T_UNION: return ir::CLASS_STRUCT;
    case T_VOID: return ir::CLASS_UCHAR;
    case T_INTERNAL1: return ir::CLASS_FIELD8;
    default:
        puterr("PANIC! bad type code: %x", code);
        return ir::CLASS_CHAR;
    }
}

namespace {

// A bit-field's width, and how the front end reads it: its value promoted
// to a signed type, sign-extended.
std::uint8_t field_width_byte(const TypeNode* t) {
    return static_cast<std::uint8_t>(t->bit_width | (field_signed(t) ? ir::FIELD_WIDTH_SIGNED : 0) |
                                     (is_unsigned_code(field_promoted_code(t)) ? 0 : ir::FIELD_WIDTH_PROMOTES_SIGNED));
}

}  // namespace

// The first byte is the machine class, with TYPE_ATTRIBUTE_FOLLOWS set when an attribute word
// follows it. What comes next depends on the class: a pointer's attribute word, a bit-field's
// position and width byte, or a structure's size as 32 bits. Other classes add nothing.
void ir_type(const TypeNode* type, std::uint16_t attr, bool with_attr) {
    std::uint8_t machine = machine_type(type);
    ir_u8(static_cast<std::uint8_t>(machine | (with_attr ? ir::TYPE_ATTRIBUTE_FOLLOWS : 0)));
    if (with_attr) ir_u16(attr);
    // An enum that has a base type takes its pointer attribute, field data or size from that base.
    const TypeNode* t = type && type->code == T_ENUM && type->base ? type->base : type;
    switch (machine) {
    case ir::CLASS_POINTER: ir_u16(t->attr); break;
    case ir::CLASS_FIELD16:
    case ir::CLASS_FIELD32:
    case ir::CLASS_FIELD8:
        // Bit-fields: position and width (the internal one-byte type has none of its own).
        ir_u8(t && is_bitfield_code(t->code) ? t->bit_offset : 0);
        ir_u8(t && is_bitfield_code(t->code) ? field_width_byte(t) : 8);
        break;
    case ir::CLASS_STRUCT: ir_u32(type_size_quiet(t)); break;
    default: break;
    }
}

void ir_file_if_changed() { ir_file_record(diag_file_name()); }

void ir_file_record(std::string_view name) {
    // The first call always writes a record, because `file_written` starts false. This holds even
    // for a name equal to the empty initial `last_file`.
    if (state.file_written && state.last_file == name) return;
    state.file_written = true;
    state.last_file = name;
    ir_u8(ir::REC_FILE);
    ir_name(ir_file_text(name), 0, 0);
}

std::string ir_file_text(std::string_view full) {
    // The base name, then a NUL and the directory when there is one.
    auto slash = full.find_last_of("\\/");
    // For example, "src/a.c" becomes "a.c", a NUL, then "src/". With opt.xp set it is only "a.c".
    // A name with no slash or backslash is returned whole.
    if (slash == std::string_view::npos) return std::string(full);
    std::string text(full.substr(slash + 1));
    if (!opt.xp) {
        text += '\0';
        text += full.substr(0, slash + 1);
    }
    return text;
}

void ir_line(std::uint32_t line) {
    ir_file_if_changed();
    ir_line_record(line);
}

void ir_line_record(std::uint32_t line) {
    ir_u8(ir::REC_LINE);
    // Only the low 16 bits of the line number are written.
    ir_u16(static_cast<std::uint16_t>(line));
}

// Each chunk of at most CHUNK_BYTES gets its own record, with its own count byte. Empty text
// writes no record at all.
void ir_asm(std::string_view text) {
    while (!text.empty()) {
        std::size_t n = std::min(text.size(), ir::CHUNK_BYTES);
        ir_u8(ir::REC_ASM);
        ir_u8(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) ir_u8(static_cast<std::uint8_t>(text[i]));
        text.remove_prefix(n);
    }
}

void ir_section(std::uint16_t word, std::string_view name) {
    ir_u8(ir::REC_SECTION);
    ir_u16(word);
    ir_counted_text(name);
}

void ir_space_names() {
    for (; state.spaces_written < space_name_count(); ++state.spaces_written) {
        ir_u8(ir::REC_SPACE_NAME);
        ir_name(space_name(state.spaces_written), 0, 0);
    }
}

// A symbol with a nonzero attribute word uses the space form of the record, which carries that
// word. A zero attribute gives the plain form.
void ir_declare(const Symbol* sym) {
    ir_u8(sym->attr ? ir::REC_DECLARE_SPACE : ir::REC_DECLARE);
    ir_u8(0);  // model byte
    if (sym->attr) ir_u16(sym->attr);
    ir_symbol_name(sym);
}

void ir_absolute(const Symbol* sym, std::uint32_t address) {
    ir_u8(ir::REC_ABSOLUTE);
    ir_u8(0);
    ir_symbol_name(sym);
    ir_u32(address);
}

void ir_public(const Symbol* sym, std::uint32_t size) {
    ir_u8(ir::REC_PUBLIC);
    ir_symbol_name(sym);
    ir_u16(sym->attr);
    ir_u32(size);
}

void ir_external(const Symbol* sym) {
    // A symbol named "_asm" never gets an external record.
    if (sym->name && sym->name->str() == "_asm") return;
    ir_u8(ir::REC_EXTERN);
    ir_symbol_name(sym);
    ir_u16(sym->attr);
    ir_u32(0);
}

void ir_label_data(std::uint16_t label) {
    ir_u8(ir::REC_LABEL_DATA);
    ir_u8(0);
    ir_u16(0);
    ir_label_name(label);
}

void ir_end_data() { ir_u8(ir::REC_END_DATA); }

void ir_int_item(std::uint8_t size, std::uint32_t value) {
    ir_u8(ir::REC_INT_ITEM);
    ir_u8(size);
    ir_u32(value);
}

void ir_real_item(std::uint8_t size, double value) {
    ir_u8(ir::REC_REAL_ITEM);
    ir_u8(size);
    unsigned char bytes[8];
    // The host's 8-byte representation of the double is copied. It is written whole whatever
    // `size` says; only the size byte tells the width.
    std::memcpy(bytes, &value, 8);
    for (unsigned char b : bytes) ir_u8(b);
}

void ir_zero(std::uint32_t count) {
    ir_u8(ir::REC_ZERO);
    ir_u32(count);
}

void ir_string(std::string_view bytes) {
    for (;;) {
        std::size_t n = std::min(bytes.size(), ir::CHUNK_BYTES);
        ir_u8(ir::REC_STRING);
        ir_u8(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) ir_u8(static_cast<std::uint8_t>(bytes[i]));
        bytes.remove_prefix(n);
        if (n < ir::CHUNK_BYTES) return;
    }
}

// With a symbol, the operand is the symbol's name. Without one, it is the label's name: a zero
// count byte and the label number.
void ir_address(std::uint8_t code, const Symbol* sym, std::uint16_t label, std::uint32_t offset) {
    ir_u8(code);
    if (sym)
        ir_symbol_name(sym);
    else
        ir_label_name(label);
    ir_u32(offset);
}

void ir_function(const Symbol* sym, std::uint32_t size) {
    ir_u8(ir::REC_FUNCTION);
    ir_symbol_name(sym);
    ir_u16(sym->attr);
    ir_u32(size);
}

void ir_body(std::uint16_t first_line, std::uint16_t brace_line) {
    ir_u8(ir::REC_BODY);
    ir_u16(first_line);
    ir_u16(brace_line);
}

void ir_param_type(const TypeNode* type, std::uint16_t attr, bool with_attr) {
    ir_u8(ir::REC_PARAM_TYPE);
    ir_type(type, attr, with_attr);
}

void ir_param_size(std::uint32_t size) {
    ir_u8(ir::REC_PARAM_SIZE);
    ir_u32(size);
}

void ir_frame(std::int32_t lowest) {
    ir_u8(ir::REC_FRAME);
    ir_u32(static_cast<std::uint32_t>(lowest));
}

void ir_end_function() { ir_u8(ir::REC_END_FUNCTION); }

void ir_label(std::uint16_t label, std::uint16_t line, bool loop_test) {
    ir_u8(ir::REC_LABEL);
    ir_u16(label);
    // With `loop_test`, the LINE_LOOP_TEST bit is set in the line word. Otherwise it is cleared,
    // so a line value that happens to have that bit is not read as a loop test.
    ir_u16(static_cast<std::uint16_t>(loop_test ? line | ir::LINE_LOOP_TEST : line & ~ir::LINE_LOOP_TEST));
}

void ir_case_label(std::uint16_t label, std::uint16_t line) {
    ir_u8(ir::REC_SWITCH_LABEL);
    ir_u16(label);
    ir_u16(line);
}

void ir_jump(std::uint16_t label) {
    ir_u8(ir::REC_JUMP);
    ir_u16(label);
}

void ir_expression() { ir_u8(ir::REC_EXPR); }

namespace {

// The relations with their jump and tree node codes.
struct Relation {
    int op;
    std::uint8_t jump;
    std::uint8_t node;
};
const Relation relations[] = {
    {K_LT, ir::REC_JUMP_LT, ir::NODE_LT}, {K_GE, ir::REC_JUMP_GE, ir::NODE_GE}, {K_GT, ir::REC_JUMP_GT, ir::NODE_GT},
    {K_LE, ir::REC_JUMP_LE, ir::NODE_LE}, {K_EQ, ir::REC_JUMP_EQ, ir::NODE_EQ}, {K_NE, ir::REC_JUMP_NE, ir::NODE_NE},
};

const TreeRow tree_rows[] = {
    {OP_LEAF, ir::NODE_LEAF},
    {K_PLUS, ir::NODE_ADD},
    {K_MINUS, ir::NODE_SUB},
    {K_STAR, ir::NODE_MUL},
    {K_SLASH, ir::NODE_DIV},
    {K_PERCENT, ir::NODE_MOD},
    {K_SHL, ir::NODE_SHL},
    {K_SHR, ir::NODE_SHR},
    {K_AMP, ir::NODE_AND},
    {K_CARET, ir::NODE_XOR},
    {K_PIPE, ir::NODE_OR},
    {K_LT, ir::NODE_LT},
    {K_GE, ir::NODE_GE},
    {K_GT, ir::NODE_GT},
    {K_LE, ir::NODE_LE},
    {K_EQ, ir::NODE_EQ},
    {K_NE, ir::NODE_NE},
    {K_ANDAND, ir::NODE_ANDAND},
    {K_OROR, ir::NODE_OROR},
    {K_ASSIGN, ir::NODE_ASSIGN},
    {K_ADD_ASSIGN, ir::NODE_ADD_ASSIGN},
    {K_SUB_ASSIGN, ir::NODE_SUB_ASSIGN},
    {K_MUL_ASSIGN, ir::NODE_MUL_ASSIGN},
    {K_DIV_ASSIGN, ir::NODE_DIV_ASSIGN},
    {K_MOD_ASSIGN, ir::NODE_MOD_ASSIGN},
    {K_SHL_ASSIGN, ir::NODE_SHL_ASSIGN},
    {K_SHR_ASSIGN, ir::NODE_SHR_ASSIGN},
    {K_AND_ASSIGN, ir::NODE_AND_ASSIGN},
    {K_XOR_ASSIGN, ir::NODE_XOR_ASSIGN},
    {K_OR_ASSIGN, ir::NODE_OR_ASSIGN},
    {OP_POST_INC, ir::NODE_POST_INC},
    {OP_POST_DEC, ir::NODE_POST_DEC},
    {OP_COMMA, ir::NODE_COMMA},
    {OP_QUEST, ir::NODE_CONDITIONAL},
    {OP_NEG, ir::NODE_NEGATE},
    {OP_COMPL, ir::NODE_COMPLEMENT},
    {OP_NOT, ir::NODE_NOT},
    {OP_DEREF, ir::NODE_INDIRECT},
    {OP_ADDR, ir::NODE_ADDRESS},
    {OP_CAST, ir::NODE_CAST},
    {OP_CALL, ir::NODE_CALL_ARGS},
    {OP_ARG, ir::NODE_ARGUMENT},
};

}  // namespace

// The search is linear over the six relations. An unknown relation is reported and nothing is
// written for it.
void ir_cond_jump(int relation, std::uint16_t label) {
    for (const Relation& r : relations) {
        if (r.op == relation) {
            ir_u8(r.jump);
            ir_u16(label);
            return;
        }
    }
    puterr("PANIC! unknown op %o", relation);
}

std::span<const TreeRow> ir_tree_rows() { return tree_rows; }

// An op with no row in the table gives 0.
std::uint8_t ir_tree_code(int op) {
    for (const TreeRow& row : tree_rows)
        if (row.op == op) return row.node;
    return 0;
}

void ir_return() { ir_u8(ir::REC_RETURN); }

void ir_switch_head(int value_size, std::uint16_t table) {
    ir_u8(value_size == 1 ? ir::REC_SWITCH1 : value_size == 2 ? ir::REC_SWITCH2 : ir::REC_SWITCH4);
    ir_u16(table);
}

void ir_position(std::uint16_t from_line, std::uint16_t from_column, std::uint16_t to_line, std::uint16_t to_column) {
    ir_u8(ir::REC_POSITION);
    ir_u16(from_line);
    ir_u16(from_column);
    ir_u16(to_line);
    ir_u16(to_column);
}

// The header gives the table label, the default (the exit label when there is no default), the
// case count and the value size. Jump tables are then cut from the densest runs, and the rest
// become value and label pairs. The run search and the table fill both walk the cases in order as
// ascending values, so `cases` is expected to be sorted by value. The result is true when no
// default label was given.
bool write_ir_switch(std::uint16_t table, std::uint16_t exit, const SwitchCase* cases, std::size_t count,
                     std::uint16_t default_label, std::uint16_t value_size) {
    std::uint16_t dflt = default_label ? default_label : exit;
    std::vector<SwitchCase> left(cases, cases + count);
    ir_u8(ir::REC_TABLE);
    ir_u8(0);
    ir_u16(table);
    ir_u16(dflt);
    ir_u16(static_cast<std::uint16_t>(count));
    ir_u16(value_size);
    while (left.size() > 6) {
        // The longest run that stays at least half full, the first on a tie.
        std::size_t best = 0, best_length = 0;
        // A run from a later start can be no longer than what is left after
        // it: once that is not longer than the best, no later start wins.
        for (std::size_t start = 0; start < left.size() && left.size() - start > best_length; ++start) {
            std::size_t length = 0;
            for (std::size_t k = start; k < left.size(); ++k) {
                std::uint32_t distance = static_cast<std::uint32_t>(left[k].value) - static_cast<std::uint32_t>(left[start].value);
                // A run stops at the first case where the count falls below half the distance. For
                // values 0,1,2,3,4,10: at 10 the count is 6 and half the distance is 5, so the run
                // has length 6. For 0..4 then 20, half the distance is 10, so the run stops at 5.
                if (k - start + 1 < (distance >> 1)) break;
                length = k - start + 1;
            }
            if (length > best_length) {
                best = start;
                best_length = length;
            }
        }
        // A table needs at least six cases. A best run shorter than that ends the loop, and every
        // remaining case goes into the pair list.
        if (best_length < 6) break;
        const SwitchCase& first = left[best];
        const SwitchCase& last = left[best + best_length - 1];
        std::uint32_t span = static_cast<std::uint32_t>(last.value) - static_cast<std::uint32_t>(first.value) + 1;
        ir_u8(ir::REC_JUMP_TABLE);
        ir_u16(static_cast<std::uint16_t>(span));
        ir_u32(static_cast<std::uint32_t>(first.value));
        std::size_t k = best;
        // Values in the span that no case holds jump to the default. For a run 1,2,4 the span is
        // 4: label1, label2, dflt, label4.
        for (std::uint32_t v = 0; v < span; ++v) {
            std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(first.value) + v);
            if (k < best + best_length && left[k].value == value)
                ir_u16(left[k++].label);
            else
                ir_u16(dflt);
        }
        // The cases in the table are dropped, so the next pass searches only those left. One
        // switch can therefore produce several jump tables.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best),
                   left.begin() + static_cast<std::ptrdiff_t>(best + best_length));
    }
    ir_u8(ir::REC_CASES);
    ir_u16(static_cast<std::uint16_t>(left.size()));
    for (const SwitchCase& c : left) {
        ir_u32(static_cast<std::uint32_t>(c.value));
        ir_u16(c.label);
    }
    ir_u8(ir::REC_SWITCH_END);
    return default_label == 0;
}

void ir_node(std::uint8_t code, const TypeNode* type, std::uint16_t attr, bool with_attr) {
    ir_u8(code);
    ir_type(type, attr, with_attr);
}

void ir_leaf_operands(const Symbol* sym, std::uint16_t label, std::uint32_t value, std::uint8_t storage,
                      std::uint8_t memory) {
    if (sym)
        ir_symbol_name(sym);
    else
        ir_label_name(label);
    ir_u32(value);
    ir_u8(storage);
    ir_u8(memory);
}

// The text is followed by a zero byte, which the count does not include beyond its +1.
void ir_asm_call_text(std::string_view text) {
    // The count byte holds the length + 1.
    if (text.size() > max_name) {
        puterr("_asm string too long");
        text = text.substr(0, max_name);
    }
    ir_u8(static_cast<std::uint8_t>(text.size() + 1));
    for (char c : text) ir_u8(static_cast<std::uint8_t>(c));
    ir_u8(0);
}

// Unlike ir_u32, the word is written most significant byte first, inside an ordinary 4-byte
// integer item.
void ir_type_word(std::uint32_t word) {
    ir_u8(ir::REC_INT_ITEM);
    ir_u8(4);
    for (int shift = 24; shift >= 0; shift -= 8) ir_u8(static_cast<std::uint8_t>(word >> shift));
}

// A 4-byte address of the label, at offset 0.
void ir_link(std::uint16_t label) {
    ir_u8(ir::REC_ADDRESS4);
    ir_label_name(label);
    ir_u32(0);
}

void ir_named_address(std::string_view name, std::uint16_t number, std::uint8_t attribute, std::uint32_t offset) {
    ir_u8(ir::REC_ADDRESS4);
    ir_name(name, number, attribute);
    ir_u32(offset);
}

void ir_debug_file(std::string_view name) {
    ir_u8(ir::REC_DEBUG_FILE);
    ir_u8(0);
    ir_name(name, 0, 0);
}

void ir_debug_function(std::string_view name) {
    ir_u8(ir::REC_DEBUG_FUNCTION);
    ir_u8(0);
    ir_name(name, 0, 0);
}

void ir_debug_label(std::uint16_t label) {
    ir_u8(ir::REC_DEBUG_LABEL);
    ir_u8(0);
    ir_label_name(label);
}

void ir_used_name(std::string_view name) {
    ir_u8(ir::REC_USED_NAME);
    ir_counted_text(name);
}

// A real constant has a bit in `widths` for each width it is used at. Bit k is labelled `number +
// 2*k` and has size 2, 4, 8 or 8. Bits already set in `written` are skipped, because real_item in
// init.cpp already wrote those literals inline. Any other constant is written once. An empty byte
// string becomes a single zero byte.
void ir_literal_pool() {
    static const std::uint8_t sizes[4] = {2, 4, 8, 8};
    for (Constant* c = first_constant(); c; c = c->link) {
        // A constant whose number is zero has no label, so it is never written to the pool.
        if (!c->number) continue;
        if (c->is_real) {
            for (int k = 0; k < 4; ++k) {
                std::uint8_t width = static_cast<std::uint8_t>(1 << k);
                if (!(c->widths & width) || (c->written & width)) continue;
                c->written |= width;
                ir_label_data(static_cast<std::uint16_t>(c->number + 2 * k));
                ir_real_item(sizes[k], c->real);
                ir_end_data();
            }
        } else if (!c->written) {
            c->written = 1;
            ir_label_data(c->number);
            if (c->bytes.empty())
                ir_int_item(1, 0);
            else
                ir_string(c->bytes);
            ir_end_data();
        }
    }
}

// Only the space names can be pending.
void ir_flush_pending() { ir_space_names(); }

// Space names come first, so any names added late are written before the literal pool that ends
// the unit.
void ir_end_unit() {
    ir_space_names();
    ir_literal_pool();
}

}  // namespace vy::cc
