// The template engine: the rows that fit an operator node, in the order
// in which the generator tries them (`select_row`, `fits`), and the
// expansion of a row's text in the template language into the code store
// (`expand_template`, `operand_text`), with the byte counts that branch
// shortening relies on.
#include <algorithm>
#include <cstring>

#include "ccgen/ccgen.h"

namespace ccgen {

// ------------------------------------------------------------ choosing a row

namespace {

// Addressing modes each operand kind allows.
constexpr std::uint16_t kind_modes[16] = {
    MODE_IMMEDIATE,                      // 0
    MODE_STACK,                          // KIND_STACK
    MODE_IMMEDIATE,                      // 2
    MODE_IMMEDIATE | MODE_Y | MODE_D,    // KIND_IMMEDIATE_OR_REG
    MODE_D,                              // KIND_D
    MODE_Y,                              // KIND_Y
    MODE_Y | MODE_D,                     // KIND_D_OR_Y
    MODE_ANY_MEMORY | MODE_Y,            // KIND_Y_OR_MEMORY
    MODE_ANY_MEMORY,                     // KIND_MEMORY
    MODE_MEMORY,                         // KIND_NEAR_MEMORY
    MODE_MEMORY | MODE_IMMEDIATE,        // KIND_NEAR_OR_IMMEDIATE
    MODE_Y | MODE_REG_OFFSET,            // KIND_Y_OR_OFFSET
    0, 0, 0, 0,
};

// Values for the table descriptors, indexed by desc - DESC_TABLE_FIRST; fits takes an operand for
// such a row only if it is a plain constant equal to the entry.
constexpr std::int32_t constant_of[16] = {32, 64, 128, 256, 512, 1024, 2048, 4096, 9, 10, 11, 12, 13, 14, 15, 24};

// A plain constant has no register, no name and no indirection, so its offset is its whole value.
bool plain_constant(const Operand& o) { return o.reg == REG_NONE && o.name[0] == '\0' && o.ind == 0; }

// The smallest class that holds a constant, none when no char or int does.
std::uint8_t constant_class(std::int32_t v) {
    // Signed classes are tried before unsigned ones: -1 gives char, 200 unsigned char, 40000
    // unsigned int, and 70000 none.
    if (v >= -128 && v <= 127) return CLASS_CHAR;
    if (v >= 0 && v <= 255) return CLASS_UCHAR;
    if (v >= -32768 && v <= 32767) return CLASS_INT;
    if (v >= 0 && v <= 65535) return CLASS_UINT;
    return CLASS_NONE;
}

// These descriptors accept constants only, so their addressing mode is always immediate.
bool constant_descriptor(std::uint8_t desc) {
    return desc <= DESC_CONSTANT || (desc >= DESC_TABLE_FIRST && desc <= DESC_TABLE_LAST);
}

// A missing child reads as g.zero, so callers need no null check.
const Operand& place_of(const Gen& g, const ExprNode* n) { return n ? n->place : g.zero; }

// A value fits only a row of its own class (after the operator's mapping
// of signedness): a char is not taken for an int, a signed value not for
// an unsigned division, nor a bit-field for the unit that holds it; a
// conversion or a special row does that.
bool same_storage(std::uint8_t operand, std::uint8_t descriptor) { return operand == descriptor; }

// The class of an operand: its place's once it has one, else its node's.
std::uint8_t operand_class(const ExprNode* n) {
    if (!n) return CLASS_NONE;
    // A leaf is judged by the type of the place it already has, and any other node by its own
    // type.
    return type_class(n->code == NODE_LEAF ? n->place.type : n->type);
}

}  // namespace

std::uint16_t descriptor_modes(std::uint8_t desc) {
    if (constant_descriptor(desc)) return MODE_IMMEDIATE;
    // The high nibble of a descriptor is its operand kind, which indexes kind_modes.
    return kind_modes[desc >> 4];
}

// `n` is the operand's node (null for a given place); an operator node
// that is not evaluated yet is no constant.
bool fits(const Gen& g, const ExprNode* n, const Operand& o, std::uint8_t desc, std::uint16_t modes, std::uint8_t cls) {
    (void)g;
    bool plain = (!n || n->code == NODE_LEAF) && plain_constant(o);
    std::int32_t v = o.offset;
    if (desc < DESC_CONSTANT) {
        if (!plain) return false;
        // Descriptors below DESC_CONSTANT each name a value or a range; one that is not listed
        // stands for the number equal to the descriptor itself.
        switch (desc) {
        case DESC_MINUS_ONE: return v == -1;
        case DESC_UNSIGNED16: return v >= 0 && v <= 65535;
        case DESC_SIXTEEN: return v == 16;
        case DESC_BYTE: return v >= 0 && v <= 255;
        case DESC_LOW_ZERO: return (v & 0xFF) == 0;
        default: return v == desc;
        }
    }
    if (desc >= DESC_TABLE_FIRST && desc <= DESC_TABLE_LAST) return plain && v == constant_of[desc - DESC_TABLE_FIRST];
    if (desc == DESC_CONSTANT) return plain;
    std::uint8_t dcls = descriptor_class(desc);
    // A value in a register or in memory must match the descriptor's class exactly; constants are
    // checked by their value below instead.
    if (!plain && !same_storage(cls, dcls)) return false;
    if (plain) {
        // a constant brought into the long register must be of its class:
        // a narrower one would set only D, not the high word at 2,x, and
        // an integer's bits are no float
        int kind = desc >> 4;
        if ((kind == KIND_D || kind == KIND_Y || kind == KIND_D_OR_Y) && dcls >= CLASS_LONG && dcls <= CLASS_FLOAT &&
            (class_bytes(cls) != 4 || (cls == CLASS_FLOAT) != (dcls == CLASS_FLOAT)))
            return false;
        std::uint8_t c = cls;
        // A constant typed wider than the row may still fit by its value: an int 100 is checked as
        // char, since constant_class(100) is char. If even the value's smallest class orders above
        // the descriptor's, the row fails.
        if (class_order(c) > class_order(dcls)) {
            c = constant_class(v);
            if (c == CLASS_NONE || class_order(c) > class_order(dcls)) return false;
        }
    } else {
        if (class_order(cls) > class_order(dcls)) return false;
        if (modes && class_order(cls) < class_order(dcls)) return false;
    }
    // With a known mode, the operand must already sit where the descriptor's kind can take it.
    // Modes 0 skips this check, because the operand may then be moved.
    if (modes && !(modes & kind_modes[desc >> 4])) return false;
    return true;
}

// Every row that fits, in the order of the search: the rows that take the
// operands where they are first, then those for which they must move.
std::vector<const TemplateRow*> select_row(Gen& g, ExprNode* n, const Operand* left_given, std::uint16_t free) {
    std::vector<const TemplateRow*> found;
    // An operator with no rows yields an empty list.
    const OperatorRows* ops = operator_rows(n->code);
    if (!ops || !ops->rows) return found;
    int code = n->code;
    const Operand& left = left_given ? *left_given : place_of(g, n->left);
    const Operand& right = place_of(g, n->right);
    const ExprNode* lnode = left_given ? nullptr : n->left;
    // A given left place is judged by its own type, and otherwise by its node through
    // operand_class.
    std::uint8_t lc = left_given ? type_class(left.type) : operand_class(n->left);
    std::uint8_t rc = operand_class(n->right);
    // A result nobody uses has CLASS_NONE, the only case in which rows flagged ROW_UNUSED are
    // tried. A test takes its class from n->cls when that is set.
    std::uint8_t res = n->unused ? CLASS_NONE : (code == NODE_TEST && n->cls ? n->cls : type_class(n->type));
    // Except for tests and assignments, the left class follows the result. A non-byte result
    // promotes it; a byte result keeps a byte but turns a bit-field into unsigned char (8-bit
    // field) or its promoted class.
    if (code != NODE_TEST && code != NODE_ASSIGN && !left_given) {
        bool byte_result = res == CLASS_CHAR || res == CLASS_UCHAR || res == CLASS_FIELD8;
        if (res != CLASS_NONE && !byte_result) lc = promote_class(lc);
        if (byte_result && bit_field_class(lc)) lc = lc == CLASS_FIELD8 ? CLASS_UCHAR : promote_class(lc);
    }
    // Flag value 2 makes both operands unsigned, and flag value 1 only the right one.
    int flag = operator_flag(code);
    if (flag & 2) {
        lc = unsigned_class(lc);
        rc = unsigned_class(rc);
    } else if (flag & 1) {
        rc = unsigned_class(rc);
    }
    // Modes are known only for a given left place or for the left of a test or assignment. A value
    // of 0 means the place is not fixed, and fits then skips its mode check.
    std::uint16_t lmodes = left_given ? mode_of_operand(g, left)
                           : (code == NODE_TEST || code == NODE_ASSIGN) ? mode_of_tree(g, n->left)
                                                          : 0;
    // The right's mode is taken only when the left's is, so the first pass needs both operands in
    // place.
    std::uint16_t rmodes = lmodes && n->right ? mode_of_tree(g, n->right) : 0;
    bool unary_pair = n->left && n->right && n->left->code != NODE_LEAF && n->right->code != NODE_LEAF &&
                      is_unary_op(n->left->code) && is_unary_op(n->right->code);
    // When both operands are non-leaf unary nodes of long or float class, the right is never
    // matched in place, and for a test neither operand is.
    if (unary_pair && lc >= CLASS_LONG && lc <= CLASS_FLOAT) {
        rmodes = 0;
        if (code == NODE_TEST) lmodes = 0;
    }
    // True for an indirection, or for a unary operator applied directly to one.
    auto over_indirection = [](const ExprNode* x) {
        return x && (x->code == NODE_INDIRECT || (x->code != NODE_LEAF && is_unary_op(x->code) && x->left && x->left->code == NODE_INDIRECT));
    };
    // Each pass relaxes one fixed place: first both modes are used, then the right's is dropped,
    // then the left's unless the left was given. Rows found earlier are not added again, so
    // in-place rows come first.
    for (;;) {
        for (std::size_t i = 0; i < ops->count; ++i) {
            const TemplateRow& row = ops->rows[i];
            std::uint8_t flags = row.flags;
            if (code == NODE_TEST) {
                std::uint8_t cond = static_cast<std::uint8_t>(g.condition_class);
                // For a test, a row must carry every bit of the current condition class.
                if ((flags & cond) != cond) continue;
            }
            if ((flags & ROW_UNUSED) && res != CLASS_NONE) continue;
            constexpr std::uint8_t not_for_ports = ROW_D_FREE | ROW_DIRECT;
            // A row flagged both D-free and direct is barred for port operands. For other operands
            // both flags are cleared, so the checks below do not apply to that row.
            if ((flags & not_for_ports) == not_for_ports) {
                if (left.flags & SP_PORT) continue;
                flags &= static_cast<std::uint8_t>(~not_for_ports);
            }
            // A D-free row needs D in free, unless its right operand is D itself.
            if ((flags & ROW_D_FREE) && (row.right >> 4) != KIND_D && !(free & RM_D)) continue;
            // A memory-to-memory row on near operands is skipped when the right operand has no
            // fixed mode, or when the left is in Y and the right goes through an indirection.
            if ((row.left >> 4) == KIND_NEAR_MEMORY &&
                ((row.right >> 4) == KIND_NEAR_MEMORY || (row.right >> 4) == KIND_NEAR_OR_IMMEDIATE) &&
                (rmodes == 0 || (left.reg == REG_Y && over_indirection(n->right))))
                continue;
            // A direct row needs the left in a register or in zero-page space.
            if ((flags & ROW_DIRECT) && left.reg == REG_NONE && !(left.flags & SP_DIR)) continue;
            // The result class must not order above the left descriptor's class, except for a test
            // or a constant left descriptor.
            bool match = fits(g, lnode, left, row.left, lmodes, lc) &&
                         fits(g, n->right, right, row.right, rmodes, rc) &&
                         (code == NODE_TEST || constant_descriptor(row.left) ||
                          class_order(res) <= class_order(descriptor_class(row.left)));
            if (!match) continue;
            // A fitting special row with ROW_SKIP adds no row itself; it makes the search skip the
            // next (first & ROW_HANDLER) rows.
            if ((row.flags & ROW_SPECIAL) && (row.first & ROW_SKIP)) {
                i += row.first & ROW_HANDLER;
                continue;
            }
            // Later passes find the earlier rows again, and only the first copy is kept.
            if (std::find(found.begin(), found.end(), &row) == found.end()) found.push_back(&row);
        }
        if (rmodes) {
            rmodes = 0;
        } else if (lmodes && !left_given) {
            lmodes = 0;
        } else {
            return found;
        }
    }
}

// ------------------------------------------------------------ operand text

namespace {

// The part of a wide operand that an operand letter writes: B the low byte, W the word, S the high
// word, H the high byte of the word.
enum Part { PART_WORD, PART_LOW, PART_HIGHWORD, PART_HIGH };

// The stem families of the template language: a letter and a digit from 1
// name a member (F2 is sub, Z1 tst).
struct StemFamily {
    char letter;
    int count;
    Stem stems[5];
};
constexpr StemFamily stem_families[] = {
    {'F', 4, {STEM_ADD, STEM_SUB, STEM_INC, STEM_DEC}},
    {'D', 5, {STEM_ASR, STEM_LSR, STEM_ROR, STEM_LSL, STEM_ROL}},
    {'N', 5, {STEM_AND, STEM_BIT, STEM_ORA, STEM_EOR, STEM_TST}},
    {'Z', 4, {STEM_TST, STEM_CP, STEM_NEG, STEM_COM}},
};

// The stem of a family's member; 0 when the family has no such member.
int family_stem(char letter, int digit) {
    // A letter outside the families, or a digit that is 0 or above the family's count, gives 0.
    for (const StemFamily& f : stem_families)
        if (f.letter == letter) return digit >= 1 && digit <= f.count ? f.stems[digit - 1] : 0;
    return 0;
}

// Stems without a direct-page form: their memory operands take two bytes.
bool no_direct_form(int stem) {
    switch (stem) {
    case STEM_CLR:
    case STEM_INC:
    case STEM_DEC:
    case STEM_ASR:
    case STEM_LSR:
    case STEM_ROR:
    case STEM_LSL:
    case STEM_ROL:
    case STEM_TST:
    case STEM_NEG:
    case STEM_COM:
        return true;
    default: return false;
    }
}

char register_letter(std::uint8_t reg) {
    switch (reg) {
    case REG_D: return 'd';
    case REG_Y: return 'y';
    case REG_S: return 's';
    default: return 'x';  // X, the frame and its temporaries
    }
}

}  // namespace

// Appends the operand's text for byte offset k and the given part, and adds its byte count to
// size. Returns false for a form that cannot be written.
bool operand_text(Gen& g, const Operand& o, int k, int part, int stem, bool complement, std::string& out,
                  int& size) {
    (void)g;
    int n = o.ind;
    // Temporaries live in the frame and print like it.
    std::uint8_t r = o.reg == REG_TEMP ? std::uint8_t{REG_FRAME} : o.reg;
    bool symbol = o.name[0] != '\0';
    std::int32_t value;
    // A constant picks its bytes from the offset: for 0x12345678, S gives 0x1234, H gives 0x56 and
    // B gives 0x78.
    if (n == 0) {
        std::uint32_t u = static_cast<std::uint32_t>(o.offset);
        std::uint32_t sel = part == PART_HIGHWORD && (k & 3) < 2 ? u >> 16 : u & 0xFFFF;
        if ((k % 2 == 0 && part == PART_HIGH) || k > 3) sel = (sel >> 8) & 0xFF;
        if ((k & 1) || part == PART_LOW || part == PART_HIGH) sel &= 0xFF;
        value = static_cast<std::int32_t>(sel);
    } else {
        // In memory, k moves the address to the k-th byte, so offset 10 with U reads 12.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(o.offset) + static_cast<std::uint32_t>(k & 3));
    }
    bool immediate = n == 0 && r == REG_NONE;
    if (r == REG_D && n >= 1) return false;  // memory through D cannot be written
    if (n >= 2) return false;                // contents of contents: its address comes first
    if (immediate) {
        out += '#';
        // Only the low byte is complemented, so 0x0F is written as #240.
        if (complement) value = ~value & 0xFF;
    }
    // Only a bare address, meaning memory with neither register nor symbol, prints unsigned.
    // Offset 0xFFFF shows there as 65535 and elsewhere as -1.
    bool as_signed = n == 0 || symbol || r != REG_NONE;
    std::int32_t shown = as_signed ? static_cast<std::int16_t>(value) : static_cast<std::uint16_t>(value);
    // A symbol gets '+' only before a positive number; a negative number brings its own '-', and
    // zero prints nothing.
    if (symbol) {
        out += o.name;
        if (shown > 0) out += '+';
    } else if (r == REG_FRAME) {
        out += "OFST";
        if (shown >= 0) out += '+';
    }
    // A zero offset is still printed for a bare immediate or memory operand, as #0 or 0,x, but not
    // after a symbol.
    if (shown != 0 || (!symbol && (immediate || n >= 1))) out += std::to_string(shown);
    if (r != REG_NONE) {
        if (n >= 1) out += ',';
        out += register_letter(r);
    }
    // bytes of the operand
    if (immediate) {
        // An immediate takes two bytes for a word or a high word, and one for a byte.
        size += part == PART_WORD || part == PART_HIGHWORD ? 2 : 1;
    } else if (n == 0) {
        // A register operand adds a byte only for Y, or for D in a push.
        if (r == REG_Y || (r == REG_D && stem == STEM_PSH)) size += 1;
    } else if (r == REG_NONE) {
        // An absolute memory operand takes one address byte when its symbol is in zero-page space
        // and the stem has a direct form, and two bytes otherwise.
        size += !no_direct_form(stem) && symbol && (o.flags & SP_DIR) ? 1 : 2;
    } else {
        // Indexed memory takes two bytes through Y and one through other registers.
        size += r == REG_Y ? 2 : 1;
    }
    return true;
}

// ------------------------------------------------------------ expansion

namespace {

// Carries out one expansion of a row's text. It collects the assembly text in out_ and counts its
// bytes in size_, and run hands both on once the text is done.
class Expander {
public:
    Expander(Gen& g, ExprNode* n, const TemplateRow* row, std::uint16_t free)
        : g_(g), row_(row), free_(free), left_(place_of(g, n->left)), right_(place_of(g, n->right)) {}

    // A failed expansion writes nothing and leaves code_offset alone. A successful one closes any
    // open line, places a T label that was used but never placed, and then places the $$ label at
    // the end of the code.
    bool run(std::string_view text) {
        if (!expand(text)) return false;
        if (wrote_) {
            if (line_open_ || directive_open_) line_end();
            if (t_label_ && !t_defined_) out_ += label_text(t_label_) + ":;";
            if (dollar_) out_ += label_text(dollar_) + ":;";
        }
        code_text(g_, out_);
        // The byte count moves code_offset, which is 16 bits and wraps.
        g_.code_offset = static_cast<std::uint16_t>(g_.code_offset + size_);
        return true;
    }

private:
    Gen& g_;
    const TemplateRow* row_;
    // Mask of the free registers (RM_D, RM_Y), read by the conditions and the address forms.
    std::uint16_t free_;
    // Copies of the places, so that J can raise an operand's indirection without changing the
    // nodes.
    Operand left_, right_;
    std::string out_;
    // Bytes of the code produced, added to code_offset by run.
    int size_ = 0;
    int part_ = PART_WORD;
    // Byte offset for the next operand; U raises it by 2 and V by 1, and it resets after each
    // operand.
    int k_ = 0;
    bool complement_ = false;
    // The last stem put, which operand_text uses for its byte count.
    int stem_ = 0;
    bool wrote_ = false;
    bool line_open_ = false;       // an instruction line is open
    bool directive_open_ = false;  // a call-graph line is open
    // Set when the open line reads or writes volatile memory.
    bool volatile_line_ = false;
    // Number of the T label, 0 until first used; t_defined_ records whether T: has placed it.
    std::uint32_t t_label_ = 0;
    bool t_defined_ = false;
    std::uint32_t dollar_ = 0;

    // A stem is written as its code in one character, and it opens an instruction line.
    void put_stem(int code) {
        out_ += static_cast<char>(code);
        stem_ = code;
        line_open_ = wrote_ = true;
    }

    // Each instruction line counts one opcode byte, and a call-graph line counts none. A line on
    // volatile memory gets a VL:; marker unless optimisation is off.
    void line_end() {
        out_ += ';';
        if (line_open_) ++size_;
        if (volatile_line_ && !g_.opt.no_opt) out_ += "VL:;";
        line_open_ = directive_open_ = volatile_line_ = false;
    }

    // An offset or a complement set before an operand applies to that operand alone.
    bool operand(const Operand& o) {
        if (!operand_text(g_, o, k_, part_, stem_, complement_, out_, size_)) return false;
        if ((o.flags & SP_VOL) && o.ind >= 1) volatile_line_ = true;
        k_ = 0;
        complement_ = false;
        line_open_ = wrote_ = true;
        return true;
    }

    // Conditions of ?c then?else?: 1 means the right operand is X itself, 3 the alu option, and 4
    // that D is free and the left is a zero-page variable. Any other condition is false.
    bool condition(char c) const {
        switch (c) {
        case '1': return right_.reg == REG_X && right_.ind == 0;
        case '3': return g_.opt.alu;
        case '4': return (free_ & RM_D) && direct_variable(left_);
        default: return false;
        }
    }

    static bool direct_variable(const Operand& o) {
        return o.ind == 1 && o.reg == REG_NONE && o.name[0] != '\0' && (o.flags & SP_DIR);
    }

    // A local label's number, taken on first use.
    std::uint32_t label(std::uint32_t& l) {
        if (!l) l = new_label_number(g_);
        return l;
    }

    void put_text(const AddrText& t) {
        // Address code goes on lines of its own, so an open line is closed first.
        if (line_open_ || directive_open_) line_end();
        out_ += t.text;
        size_ += t.size;
        if (!t.text.empty()) wrote_ = true;
    }

    // Y may be taken: it is free, or it holds the operand's own base.
    bool y_usable(const Operand& o) const { return (free_ & RM_Y) || (o.reg == REG_Y && o.ind >= 1); }

    // '&': the operand's address into Y.
    bool address_into_y(const Operand& o) {
        if (!y_usable(o)) return false;
        AddrText t;
        if (!ccgen::address_into_y(g_, o, t)) return false;
        put_text(t);
        return true;
    }

    // 'O': the left operand's address into Y and the right's into D.
    bool addresses() {
        // Y must be free, or it must hold the base of either operand.
        if (!(free_ & RM_Y) && !(left_.reg == REG_Y && left_.ind >= 1) && !(right_.reg == REG_Y && right_.ind >= 1))
            return false;
        AddrText t;
        // With the left through Y, its address stays in Y and the right's goes to D; when both
        // operands go through Y, the form cannot be served.
        if (left_.reg == REG_Y && left_.ind == 1) {
            if (right_.reg == REG_Y && right_.ind >= 1) return false;
            if (!ccgen::address_into_y(g_, left_, t) || !ccgen::address_into_d(g_, right_, t)) return false;
        } else if (right_.ind == 1 && right_.reg != REG_Y && right_.reg != REG_D) {
            // the left's first, formed in D, then the right's into D, which
            // keeps Y: shorter than the right's through Y and an exchange
            if (!ccgen::address_into_y(g_, left_, t, false) || !ccgen::address_into_d(g_, right_, t)) return false;
        } else {
            // Otherwise the right's address goes through Y and into D by the exchange, and the
            // left's goes into Y after it; the exchange counts two bytes.
            if (!ccgen::address_into_y(g_, right_, t)) return false;
            t.add(" xgdy;", 2);
            if (!ccgen::address_into_y(g_, left_, t)) return false;
        }
        put_text(t);
        return true;
    }

    bool expand(std::string_view t) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            char c = t[i];
            char next = i + 1 < t.size() ? t[i + 1] : '\0';
            switch (c) {
            case 'M': put_stem(STEM_LD); break;
            case 'C': put_stem(STEM_ST); break;
            case 'A': put_stem(STEM_XGD); break;
            // The sign extension counts four bytes beyond its opcode byte.
            case 'E':
                put_stem(STEM_SEX);
                size_ += 4;
                break;
            case 'P': put_stem(STEM_PSH); break;
            // Before a blank, with D free and the left a zero-page variable, the clear goes
            // through a register line and a store. Two bytes are counted for the clear line, and
            // line_end counts the store's opcode byte.
            case 'Q':
                if (next == ' ' && direct_variable(left_) && (free_ & RM_D)) {
                    out_ += static_cast<char>(STEM_CLR);
                    out_ += "b;";
                    out_ += static_cast<char>(STEM_ST);
                    out_ += "ab";
                    stem_ = STEM_ST;
                    size_ += 2;
                    line_open_ = wrote_ = true;
                } else {
                    put_stem(STEM_CLR);
                }
                break;
            case 'X': put_stem(STEM_CMP); break;
            // The family letter takes the next digit, and an unknown member fails the expansion.
            case 'F':
            case 'D':
            case 'N':
            case 'Z': {
                ++i;
                int stem = family_stem(c, next - '0');
                if (!stem) return false;
                put_stem(stem);
                break;
            }
            case 'B': part_ = PART_LOW; break;
            case 'W': part_ = PART_WORD; break;
            case 'S': part_ = PART_HIGHWORD; break;
            case 'H': part_ = PART_HIGH; break;
            case 'U': k_ += 2; break;
            case 'V': k_ += 1; break;
            case 'L':
                if (!operand(left_)) return false;
                break;
            case 'R':
                if (!operand(right_)) return false;
                break;
            // { complements the next immediate operand, and } has no effect.
            case '{': complement_ = true; break;
            case '}': break;
            case 'I': ++size_; break;
            // J raises the indirection of L or R for the rest of this expansion, and it swallows
            // the next character in any case.
            case 'J':
                if (next == 'L') ++left_.ind;
                else if (next == 'R') ++right_.ind;
                ++i;
                break;
            // K names a runtime routine, up to ';' or '?', and writes its call with a .dcall line
            // for the call graph, counting three bytes. The terminator itself is read next.
            case 'K': {
                std::size_t end = i + 1;
                while (end < t.size() && t[end] != ';' && t[end] != '?') ++end;
                std::string name(t.substr(i + 1, end - i - 1));
                if (line_open_ || directive_open_) line_end();
                out_ += "\x07" "c~" + name + "; .dcall \"" + g_.func_name + ":c~" + name + "\"";
                note_runtime_ref(g_, name);
                size_ += 3;
                // A row whose right operand is Y uint marks the frame as pushing.
                if (row_ && row_->right == descriptor(KIND_Y, CLASS_UINT)) g_.frame_flags |= FRAME_PUSHES;
                directive_open_ = wrote_ = true;
                i = end - 1;
                break;
            }
            // &L or &R puts that operand's address into Y; it fails when Y is neither free nor the
            // operand's base.
            case '&':
                if (!address_into_y(next == 'L' ? left_ : right_)) return false;
                ++i;
                break;
            case 'O':
                if (!addresses()) return false;
                break;
            // Y writes 2,x and YY writes 3,x, both offsets into the long register, and each marks
            // the frame as using it and counts one byte.
            case 'Y': {
                if (out_.empty() || out_.back() != ',') out_ += ' ';
                bool two = next == 'Y';
                out_ += two ? "3,x" : "2,x";
                if (two) ++i;
                g_.frame_flags |= FRAME_LREG;
                ++size_;
                line_open_ = wrote_ = true;
                break;
            }
            case '!': g_.frame_flags |= FRAME_LREG; break;
            // T refers to a local label, T: places it, and T:: places it and then forgets it, so
            // the next T gets a new number.
            case 'T': {
                std::uint32_t l = label(t_label_);
                if (next == ':') {
                    bool forget = i + 2 < t.size() && t[i + 2] == ':';
                    if (line_open_ || directive_open_) line_end();
                    out_ += label_text(l) + ":;";
                    wrote_ = true;
                    i += forget ? 2 : 1;
                    if (forget) {
                        t_label_ = 0;
                        t_defined_ = false;
                    } else {
                        t_defined_ = true;
                    }
                } else {
                    out_ += label_text(l);
                    // A label reference counts one byte.
                    ++size_;
                    line_open_ = wrote_ = true;
                }
                break;
            }
            // $$ refers to a label that run places at the end of the expansion, and a lone $ is
            // written as is; either one counts one byte.
            case '$':
                if (next == '$') {
                    out_ += label_text(label(dollar_));
                    ++i;
                } else {
                    out_ += '$';
                }
                ++size_;
                line_open_ = wrote_ = true;
                break;
            case ';': line_end(); break;
            // In ?c then?else?, first skips the '?' and the condition character. The chosen branch
            // is expanded with the same state, and reading goes on after the closing '?'. A
            // missing '?' fails the expansion.
            case '?': {
                std::size_t first = i + 2;
                std::size_t mid = t.find('?', first);
                if (mid == std::string_view::npos) return false;
                std::size_t end = t.find('?', mid + 1);
                if (end == std::string_view::npos) return false;
                bool holds = condition(next);
                if (!expand(holds ? t.substr(first, mid - first) : t.substr(mid + 1, end - mid - 1))) return false;
                i = end;
                break;
            }
            // Quoted text is copied without its quotes and counts no bytes; an unclosed quote runs
            // to the end of the text.
            case '"': {
                std::size_t end = t.find('"', i + 1);
                if (end == std::string_view::npos) end = t.size();
                out_ += t.substr(i + 1, end - i - 1);
                line_open_ = wrote_ = true;
                i = end;
                break;
            }
            // A backquote writes nothing.
            case '`': break;
            default:
                out_ += c;
                // Other characters are copied, and a blank alone does not open a line.
                if (c != ' ') line_open_ = wrote_ = true;
                break;
            }
        }
        return true;
    }
};

}  // namespace

// Expands one row's text for node n, with its children's places as the operands.
bool expand_template(Gen& g, ExprNode* n, const TemplateRow* row, const char* text, std::uint16_t free) {
    Expander e(g, n, row, free);
    return e.run(text);
}

// Expands `text` with `left` and `right` as the operands' places.
bool expand_places(Gen& g, const Operand& left, const Operand& right, const std::string& text, std::uint16_t regs) {
    // A fresh node with leaves for the two places lets ad hoc text use the same expander; with no
    // row, K never marks the frame as pushing.
    ExprNode* n = new_expr(g);
    n->left = place_leaf(g, left);
    n->right = place_leaf(g, right);
    return expand_template(g, n, nullptr, text.c_str(), regs);
}

}  // namespace ccgen
