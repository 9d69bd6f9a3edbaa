// Expression nodes and operand places: allocation, addresses, result
// areas, the addressing-mode classification, type classes, register masks
// and the saved generation state.
#include <algorithm>
#include <cstring>

#include "ccgen/ccgen.h"

namespace ccgen {

ExprNode* new_expr(Gen& g) {
    g.nodes.emplace_back();
    return &g.nodes.back();
}

ExprNode* place_leaf(Gen& g, const Operand& o) {
    ExprNode* n = new_expr(g);
    n->type = o.type;
    n->space = o.space;
    n->leaf = n->place = o;
    return n;
}

ExprNode* constant_leaf(Gen& g, std::int32_t value, std::uint16_t type) {
    Operand k;
    init_operand(k, type, 0, REG_NONE, 0);
    k.offset = value;
    return place_leaf(g, k);
}

// A conversion of `x` to `type`.
ExprNode* cast_node(Gen& g, ExprNode* x, std::uint16_t type) {
    ExprNode* cast = new_expr(g);
    cast->code = NODE_CAST;
    cast->type = type;
    cast->space = x->space;
    cast->left = x;
    cast->right = &g.empty_node;
    return cast;
}

// A name an operand points at, kept as long as the run: the node's own
// text may not change under a leaf that names it.
const char* kept_name(Gen& g, const std::string& text) { return g.names.insert(text).first->c_str(); }

void free_exprs(Gen& g) {
    g.nodes.clear();
    g.evaluations.clear();
}

void init_operand(Operand& o, std::uint16_t type, std::uint16_t space, std::uint8_t reg, std::uint8_t ind) {
    o = Operand{};
    o.type = type;
    o.space = space;
    o.reg = reg;
    o.ind = ind;
    o.flags = ind ? 1 : 0;
}

// The address of a node: a leaf that stands for contents loses one level
// of indirection; an indirection gives its operand.
ExprNode* addrof(Gen& g, ExprNode* n) {
    if (n->code == NODE_LEAF) {
        if (n->leaf.ind == 0) genpanic(g, "ADDROF1");
        n->leaf.ind -= 1;
        n->leaf.type = n->type = CLASS_UINT;
        n->leaf.space = n->space = n->leaf.flags;
        n->place = n->leaf;
        return n;
    }
    if (n->code == NODE_INDIRECT) return n->left;
    genpanic(g, "ADDROF2");
}

std::int16_t alloc_temp(Gen& g, int size) {
    std::int32_t offset;
    if (g.temp_low == g.frame_cur) {
        // below the statement's locals and the temporaries before it
        offset = g.frame_cur - size;
        check_frame(g, offset);
        g.frame_cur = g.temp_low = static_cast<std::int16_t>(offset);
    } else if (g.temp_low + size < g.frame_cur) {
        // from below, in the free space at the bottom of the frame (never
        // up to the statement's base: there the temporaries would start
        // below it again, over those taken from below)
        offset = g.temp_low;
        g.temp_low = static_cast<std::int16_t>(g.temp_low + size);
    } else {
        // too large for that space: below the whole frame
        offset = g.frame_low - size;
        check_frame(g, offset);
    }
    if (offset < g.frame_low) g.frame_low = static_cast<std::int16_t>(offset);
    if (g.frame_low < g.frame_reached) g.frame_reached = g.frame_low;
    if (!g.stackless) g.frame_flags |= FRAME_LOCALS;
    return offset;
}

namespace {

std::int16_t place_temp(Gen& g, int bytes, Operand& t, std::uint16_t type) {
    init_operand(t, type, 0, g.stackless ? REG_NONE : REG_FRAME, 1);
    t.offset = alloc_temp(g, bytes);
    if (g.stackless) t.name = g.frame_name.c_str();
    return static_cast<std::int16_t>(t.offset);
}

}  // namespace

std::int16_t alloc_value_temp(Gen& g, Operand& t, std::uint16_t type) {
    return place_temp(g, value_bytes(type), t, type);
}

std::int16_t alloc_raw_temp(Gen& g, int bytes, Operand& t) { return place_temp(g, bytes, t, CLASS_UINT); }

TempMark temp_mark(const Gen& g) { return {g.frame_cur, g.temp_low}; }

void release_temps(Gen& g, TempMark m) {
    g.frame_cur = m.frame_cur;
    g.temp_low = m.temp_low;
}

bool temp_since(const Gen& g, const Operand& o, TempMark m) {
    bool frame = (o.reg == REG_FRAME || o.reg == REG_TEMP) && o.name[0] == '\0';
    bool static_frame = g.stackless && o.reg == REG_NONE && g.frame_name == o.name;
    if (o.ind != 1 || !(frame || static_frame)) return false;
    std::int32_t v = o.offset;
    // below the base of the statement's temporaries, or from below
    return (v >= g.frame_cur && v < m.frame_cur) || (v >= m.temp_low && v < g.temp_low);
}

// A statement's temporaries begin below its locals, unless the frame is
// known to reach so far below them that temporaries there would be beyond
// the index's reach from X (a call's result area of an earlier statement,
// now free, lies between, or will in this function): then they are taken
// from the bottom of that free space, near X. The reach must leave room
// below the locals for what a statement's temporaries commonly take (four
// doubles and three words). A static frame has no index.
void start_statement_temps(Gen& g) {
    constexpr int temporaries_room = 38;
    g.temp_low = g.frame_cur;
    if (g.stackless) return;
    std::int16_t low = g.frame_low;
    if (g.frame_floor > INT16_MIN && g.frame_floor < low) low = g.frame_floor;
    if (!within_index_reach(frame_index(g.frame_cur, low) + temporaries_room)) g.temp_low = low;
}

void make_temp_operand(Gen& g, ExprNode* n, std::uint32_t size) {
    g.last_area.frame_low = g.frame_low;
    g.last_area.frame_cur = g.frame_cur;
    g.last_area.temp_low = g.temp_low;
    g.last_area.frame_flags = g.frame_flags;
    // (an area past every offset is refused by the frame's check)
    std::int16_t offset = alloc_temp(g, static_cast<int>(std::min<std::uint32_t>(size, 0x10000)));
    g.last_area.after_cur = g.frame_cur;
    g.last_area.after_low = g.temp_low;
    g.last_area.offset = g.stackless ? std::int16_t{1} : offset;
    ExprNode* t = new_expr(g);
    t->type = CLASS_UINT;
    init_operand(t->leaf, CLASS_UINT, 0, g.stackless ? REG_NONE : REG_TEMP, 0);
    t->leaf.offset = offset;
    if (g.stackless) t->leaf.name = g.frame_name.c_str();
    t->place = t->leaf;
    n->third = t;
}

// A call's result area that its destination replaces: when it is the
// latest one and nothing was allocated below it, the frame gives it back
// (a large structure's area would otherwise grow the frame for nothing,
// and push the offsets of code already written out of the indexed range).
void drop_result_area(Gen& g, const ExprNode* area) {
    if (!area || area->code != NODE_LEAF || area->leaf.reg != REG_TEMP) return;
    auto offset = static_cast<std::int16_t>(area->leaf.offset);
    if (offset != g.last_area.offset || g.frame_cur != g.last_area.after_cur || g.temp_low != g.last_area.after_low)
        return;
    g.frame_low = g.last_area.frame_low;
    g.frame_cur = g.last_area.frame_cur;
    g.temp_low = g.last_area.temp_low;
    g.frame_flags = g.last_area.frame_flags;
    g.last_area.offset = 1;
}

bool result_in_place(const ExprNode* address) {
    if (address->code != NODE_LEAF) return false;
    if (address->leaf.ind == 0) return address->private_object;
    return address->leaf.ind == 1 && address->private_target;
}

ExprNode* call_into_target(Gen& g, ExprNode* a) {
    ExprNode* v = a->right;
    if (!v || !(v->code == NODE_CALL || v->code == NODE_CALL_ARGS) || type_class(v->type) != type_class(a->type)) return a;
    ExprNode* t = a->left;
    if (t->code == NODE_LEAF && t->leaf.ind > 0) {
        drop_result_area(g, v->third);
        v->third = addrof(g, t);
        return v;
    }
    if (t->code == NODE_INDIRECT && type_class(t->left->type) == CLASS_UINT) {
        drop_result_area(g, v->third);
        v->third = t->left;
        return v;
    }
    return a;
}

// ------------------------------------------------------------ operand tests

bool is_leaf(const ExprNode* n) { return n->code == NODE_LEAF; }

bool is_const(const Operand& o) {
    return o.reg == REG_NONE && o.name[0] == '\0' && o.ind == 0 && type_class(o.type) <= CLASS_ULONG;
}

bool is_unary_op(int code) { return code == NODE_INDIRECT || is_move(code) || is_compound(code); }

std::uint16_t mode_class(std::uint16_t value) {
    constexpr std::uint16_t ports = SP_PORT | SP_BUILTIN;
    return value & ports ? value & (SP_VOL | ports) : value;
}

std::uint16_t field_type(std::uint8_t cls, unsigned offset, std::uint8_t width_byte) {
    unsigned width = std::clamp(width_byte & FIELD_WIDTH_BITS, 1, 32);
    return static_cast<std::uint16_t>(cls | (offset & 31u) << 4 | (width - 1) << 10 |
                                      (width_byte & FIELD_WIDTH_SIGNED ? TYPE_FIELD_SIGNED : 0) |
                                      (width_byte & FIELD_WIDTH_PROMOTES_SIGNED ? TYPE_FIELD_PROMOTES_SIGNED : 0));
}

unsigned field_offset(std::uint16_t type) { return (type >> 4) & 31u; }

unsigned field_width(std::uint16_t type) { return ((type >> 10) & 31u) + 1; }

std::uint32_t field_mask(std::uint16_t type) {
    unsigned width = field_width(type), offset = field_offset(type);
    std::uint32_t ones = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    return ones << offset;
}

namespace {

constexpr std::int64_t index_reach = 240;
constexpr std::int32_t link_word_bytes = 2;  // X at the link word, below the frame's lowest place

}  // namespace

bool within_index_reach(std::int64_t index) { return index >= 0 && index <= index_reach; }

namespace {

// Offsets in the frame are 16-bit signed numbers: every place of the frame
// lies within this distance from X. Above the locals and temporaries, the
// link word, the long register, the saved registers, the return address
// and the address of the caller's result area take at most the margin;
// the arguments lie above them.
constexpr std::int64_t frame_span_limit = 0x7FFF;
constexpr std::int64_t frame_margin = 16;

}  // namespace

void check_frame(Gen& g, std::int64_t low) {
    std::int64_t span = -std::min<std::int64_t>(low, 0) + frame_margin + g.regarg_size + g.stackarg_size;
    if (span > frame_span_limit) genfatal(g, "frame too large");
}

std::int64_t frame_index(std::int32_t offset, std::int32_t low) { return std::int64_t{offset} - low + link_word_bytes; }

// The lowest frame that still reaches the place at `offset`.
std::int32_t lowest_frame_reaching(std::int32_t offset) {
    return static_cast<std::int32_t>(offset + link_word_bytes - index_reach);
}

// The addressing-mode bit of a place:
//   0x001 an address to form first  0x002 memory, direct or small index
//   0x004 immediate                 0x008 memory, extended or far index
//   0x010 register Y                0x020 register S
//   0x040 an address to be formed   0x080 register D
//   0x100 register + small offset   0x800, 0x4000 special operands
std::uint16_t mode_of_operand(const Gen& g, const Operand& o) {
    std::int64_t offset = o.offset;
    bool frame = o.reg == REG_FRAME;
    // the index of a frame place counts from below the whole frame, so it
    // depends on the final frame: a small index taken now must fit that too
    if (frame) offset = frame_index(o.offset, g.frame_low < g.frame_floor ? g.frame_low : g.frame_floor);
    auto small_index = [&](std::uint16_t mode) {
        if (frame && lowest_frame_reaching(o.offset) > g.frame_need) g.frame_need = lowest_frame_reaching(o.offset);
        return mode;
    };
    if (o.reg == REG_S) return MODE_STACK;
    if (o.ind >= 2) return MODE_FORM_FIRST;
    bool symbol = o.name[0] != '\0';
    if (o.ind == 1) {
        if (o.flags & SP_BUILTIN) return MODE_BUILTIN;
        if (o.flags & SP_PORT) return o.reg ? MODE_MEMORY : MODE_PORT;
        if (symbol) return o.flags & SP_DIR ? MODE_MEMORY : MODE_EXTENDED;
        if (o.reg == REG_NONE) return offset >= 0 && offset <= 255 ? MODE_MEMORY : MODE_EXTENDED;
        // an index too far for the indexed mode: its address is formed
        // first; a double's, wherever it lies, by the rows of doubles
        // themselves, which take every operand by its address (formed from
        // X and the offset in a register), so that there it is memory
        if (!within_index_reach(offset)) return frame && type_class(o.type) == CLASS_DOUBLE ? MODE_EXTENDED : MODE_FORM_FIRST;
        return small_index(MODE_MEMORY);
    }
    if (o.reg == REG_NONE) return MODE_IMMEDIATE;
    if (symbol) return o.flags & SP_DIR ? MODE_REG_OFFSET : MODE_ADDRESS;
    if (offset == 0) {
        if (o.reg == REG_D) return MODE_D;
        if (o.reg == REG_Y) return MODE_Y;
        return MODE_ADDRESS;
    }
    if (o.reg != REG_D && within_index_reach(offset)) return small_index(MODE_REG_OFFSET);
    return MODE_ADDRESS;
}

std::uint16_t mode_of_tree(const Gen& g, const ExprNode* n) {
    if (n->code == NODE_LEAF) return mode_of_operand(g, n->place);
    if (n->code == NODE_INDIRECT) return MODE_MEMORY;
    if (is_unary_op(n->code) && n->left) return mode_of_tree(g, n->left);
    return 0;
}

// ------------------------------------------------------------ type classes

int class_bytes(std::uint8_t c) {
    static constexpr int bytes[16] = {0, 1, 1, 2, 2, 2, 4, 4, 4, 4, 8, 2, 2, 1, 0, 0};
    return bytes[c & TYPE_CLASS_BITS];
}

int value_bytes(std::uint16_t type) {
    int bytes = class_bytes(type_class(type));
    return bytes ? bytes : 2;
}

bool bit_field_class(std::uint8_t c) { return c == CLASS_FIELD16 || c == CLASS_FIELD32 || c == CLASS_FIELD8; }

// A value read from a bit-field is the unsigned type of its unit.
std::uint16_t read_type(std::uint16_t type) {
    switch (type_class(type)) {
    case CLASS_FIELD16:
    case CLASS_FIELD8: return CLASS_UINT;
    case CLASS_FIELD32: return CLASS_ULONG;
    default: return type;
    }
}

bool field_read_signed(std::uint16_t type) { return bit_field_class(type_class(type)) && (type & TYPE_FIELD_SIGNED); }

std::uint16_t field_value_type(std::uint16_t type) {
    bool wide = type_class(type) == CLASS_FIELD32;
    if (type & TYPE_FIELD_PROMOTES_SIGNED) return wide ? CLASS_LONG : CLASS_INT;
    return wide ? CLASS_ULONG : CLASS_UINT;
}

ExprNode* signed_field_value(Gen& g, ExprNode* field) {
    std::uint16_t t = field_value_type(field->type);
    unsigned width = field_width(field->type);
    auto node = [&](std::uint16_t code, ExprNode* left, ExprNode* right) {
        ExprNode* n = new_expr(g);
        n->code = code;
        n->type = t;
        n->left = left;
        n->right = right;
        return n;
    };
    auto top = static_cast<std::int32_t>(std::uint32_t{1} << (width - 1));
    ExprNode* bits = cast_node(g, converted(g, field, read_type(field->type)), t);
    return node(NODE_SUB, node(NODE_XOR, bits, constant_leaf(g, top, t)), constant_leaf(g, top, t));
}

std::uint8_t type_class(std::uint16_t type) { return static_cast<std::uint8_t>(type & TYPE_CLASS_BITS); }

std::uint8_t promote_class(std::uint8_t c) {
    // the promoted class of each class, in their order
    static constexpr std::uint8_t t[16] = {
        CLASS_NONE, CLASS_INT,    CLASS_INT,  CLASS_INT,  CLASS_UINT, CLASS_UINT, CLASS_LONG,   CLASS_ULONG,
        CLASS_ULONG, CLASS_FLOAT, CLASS_DOUBLE, CLASS_UINT, CLASS_UINT, CLASS_UINT, CLASS_STRUCT, 15,
    };
    return t[c & TYPE_CLASS_BITS];
}

std::uint8_t unsigned_class(std::uint8_t c) {
    // the unsigned form of each class, in their order
    static constexpr std::uint8_t t[16] = {
        CLASS_NONE,  CLASS_UCHAR, CLASS_UCHAR,  CLASS_UINT, CLASS_FIELD16, CLASS_UINT,   CLASS_ULONG,  CLASS_FIELD32,
        CLASS_ULONG, CLASS_FLOAT, CLASS_DOUBLE, CLASS_UINT, CLASS_UINT,    CLASS_FIELD8, CLASS_STRUCT, 15,
    };
    return t[c & TYPE_CLASS_BITS];
}

bool signed_class(std::uint8_t c) { return c == CLASS_CHAR || c == CLASS_INT || c == CLASS_LONG; }

// A char unit's field ranks with the chars, every other class by its number.
int class_order(std::uint8_t c) { return c == CLASS_FIELD8 ? 3 : 2 * c; }

// ------------------------------------------------------------ registers

// The registers an operand holds: its value, or the base of its address.
std::uint16_t held_mask(const Operand& o) {
    if (o.reg == REG_D) return RM_D;
    if (o.reg == REG_Y) return RM_Y;
    return 0;
}


std::uint16_t reg_to_mask(std::uint8_t reg) {
    switch (reg) {
    case REG_D: return RM_D;
    case REG_X: return RM_X;
    case REG_Y: return RM_Y;
    case REG_S:
    case REG_FRAME: return RM_S;
    default: return 0;
    }
}

std::uint16_t take_free_reg(Gen& g, std::uint16_t mask) {
    std::uint16_t lowest = static_cast<std::uint16_t>(mask & -mask);
    g.func_free = static_cast<std::uint16_t>(g.func_free & ~mask);
    return lowest;
}

bool same_place(const Operand& a, const Operand& b) {
    return a.reg == b.reg && a.ind == b.ind && a.offset == b.offset && std::strcmp(a.name, b.name) == 0 &&
           !(a.flags & SP_VOL) && !(b.flags & SP_VOL) &&
           promote_class(type_class(a.type)) == promote_class(type_class(b.type)) &&
           class_order(type_class(a.type)) == class_order(type_class(b.type));
}

// ------------------------------------------------------------ generation state

void save_gen_state(const Gen& g, GenState& s, std::uint16_t value) {
    s.label_counter = g.label_counter;
    s.item_text = g.item_text;
    s.func_free = g.func_free;
    s.store_pos = g.store.write_pos;
    s.code_offset = g.code_offset;
    s.frame_low = g.frame_low;
    s.frame_cur = g.frame_cur;
    s.temp_low = g.temp_low;
    s.frame_flags = g.frame_flags;
    s.value = value;
}

std::uint16_t restore_gen_state(Gen& g, const GenState& s) {
    g.label_counter = s.label_counter > g.pool_label_high ? s.label_counter : g.pool_label_high;
    g.item_text = s.item_text;
    g.func_free = s.func_free;
    g.store.write_pos = s.store_pos;
    g.code_offset = s.code_offset;
    g.frame_low = s.frame_low;
    g.frame_cur = s.frame_cur;
    g.temp_low = s.temp_low;
    g.frame_flags = s.frame_flags;
    return s.value;
}

}  // namespace ccgen
