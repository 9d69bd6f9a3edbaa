// The codes of the intermediate file: record codes, tree node codes,
// machine types, the storage byte of a leaf and the header's bits. Four
// readers name every code from here, so that a code means the same to
// each: the front end that writes the file (ccparse), the code generator
// that reads it (ccgen), the dump tool (irdump: ccparse/tools/irdecode.cpp)
// and the environment's browse reader (ide/project/browse_file.cpp), which
// reads the browse files that "analyzer" writes in this format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vy::ir {

// The header: magic, model byte, flags, parser configuration.
constexpr std::size_t HEADER_BYTES = 4;
constexpr std::uint8_t MAGIC = 0xCB;
// The bits of the model byte that no file for the 68HC11 has.
constexpr std::uint8_t MODEL_FOREIGN = 0xE3;
enum HeaderFlag : std::uint8_t {
    HEADER_SINGLE_FLOATS = 0x01,  // -f: double is float
    HEADER_NO_WIDENING = 0x02,    // -nw: char arguments are not widened
    HEADER_DEBUG = 0x04,          // -x
    HEADER_DEBUG_DATA = 0x08,     // -xd
};

// Record codes: each a code byte and its operands.
enum Record : std::uint8_t {
    REC_FILE = 19,
    REC_LINE = 20,
    REC_FRAME = 129,         // the lowest frame offset of the locals
    REC_SWITCH_LABEL = 130,  // a label that a switch table names
    REC_DECLARE = 131,
    REC_PUBLIC = 132,
    REC_REAL_ITEM = 133,
    REC_FUNCTION = 134,
    REC_JUMP_GE = 135,       // compare and jump: >=
    REC_JUMP_GT = 136,       //                    >
    REC_INT_ITEM = 137,
    REC_JUMP_EQ = 138,       //                    ==
    REC_JUMP = 139,          // unconditional jump
    REC_LABEL = 140,
    REC_JUMP_LT = 141,       //                    <
    REC_JUMP_LE = 142,       //                    <=
    REC_JUMP_NE = 143,       //                    !=
    REC_EXTERN = 144,
    REC_FREE_REGISTERS = 145,  // the registers a statement leaves free
    REC_RETURN = 146,
    REC_ZERO = 147,
    REC_STRING = 148,
    REC_SWITCH2 = 149,       // switch on a 2-byte value
    REC_EXPR = 150,
    REC_SWITCH_END = 151,
    REC_LABEL_DATA = 184,
    REC_TABLE = 185,
    REC_SPACE_NAME = 186,
    REC_USED_NAME = 187,
    REC_POSITION = 188,
    REC_SWITCH4 = 189,       // switch on a 4-byte value
    REC_SWITCH1 = 190,       // switch on a 1-byte value
    REC_ADDRESS2 = 192,
    // Address items of other kinds, a name and a 32-bit value as the
    // address items: a browse file may hold them; the front end writes none.
    REC_OTHER_ADDRESS1 = 193,
    REC_OTHER_ADDRESS2 = 194,
    REC_OTHER_ADDRESS3 = 195,
    REC_OTHER_ADDRESS4 = 196,
    REC_ADDRESS1 = 197,
    REC_DECLARE_SPACE = 199,
    REC_ADDRESS4 = 200,
    REC_ABSOLUTE = 201,
    REC_OTHER_MARK1 = 202,   // a mark without operands that a browse file may hold
    REC_ASM = 203,
    REC_SECTION = 204,
    REC_JUMP_TABLE = 205,
    REC_CASES = 206,
    REC_IGNORED1 = 208,      // read and ignored by the code generator
    REC_IGNORED2 = 209,
    REC_END_DATA = 210,
    REC_END_FUNCTION = 211,
    REC_DEBUG_LABEL = 213,
    REC_DEBUG_FUNCTION = 214,
    REC_DEBUG_FILE = 215,
    REC_PARAM_TYPE = 217,
    REC_PARAM_SIZE = 218,
    REC_OTHER_MARK2 = 219,   // another such mark
    REC_OTHER_TEXT = 220,    // a counted text that a browse file may hold
    REC_BODY = 251,
    REC_FAILED = 254,        // text of a failed run, copied to the output
};

// A code 0 where a record would start: the readers stop there as at the
// end of the file (the front end writes none).
constexpr std::uint8_t END_OF_RECORDS = 0;

// Whether a code is one of the records above: codes of a reader's own
// must stay clear of them.
constexpr bool is_record(unsigned code) {
    if (code > 0xFF) return false;
    switch (static_cast<Record>(code)) {
    case REC_FILE: case REC_LINE: case REC_FRAME: case REC_SWITCH_LABEL: case REC_DECLARE: case REC_PUBLIC:
    case REC_REAL_ITEM: case REC_FUNCTION: case REC_JUMP_GE: case REC_JUMP_GT: case REC_INT_ITEM: case REC_JUMP_EQ:
    case REC_JUMP: case REC_LABEL: case REC_JUMP_LT: case REC_JUMP_LE: case REC_JUMP_NE: case REC_EXTERN:
    case REC_FREE_REGISTERS: case REC_RETURN: case REC_ZERO: case REC_STRING: case REC_SWITCH2: case REC_EXPR:
    case REC_SWITCH_END: case REC_LABEL_DATA: case REC_TABLE: case REC_SPACE_NAME: case REC_USED_NAME:
    case REC_POSITION: case REC_SWITCH4: case REC_SWITCH1: case REC_ADDRESS2: case REC_OTHER_ADDRESS1:
    case REC_OTHER_ADDRESS2: case REC_OTHER_ADDRESS3: case REC_OTHER_ADDRESS4: case REC_ADDRESS1:
    case REC_DECLARE_SPACE: case REC_ADDRESS4: case REC_ABSOLUTE: case REC_OTHER_MARK1: case REC_ASM:
    case REC_SECTION: case REC_JUMP_TABLE: case REC_CASES: case REC_IGNORED1: case REC_IGNORED2:
    case REC_END_DATA: case REC_END_FUNCTION: case REC_DEBUG_LABEL: case REC_DEBUG_FUNCTION:
    case REC_DEBUG_FILE: case REC_PARAM_TYPE: case REC_PARAM_SIZE: case REC_OTHER_MARK2: case REC_OTHER_TEXT:
    case REC_BODY: case REC_FAILED:
        return true;
    }
    return false;
}

// A string (148) or an assembly text (203) is cut into records of at most
// this many bytes; a full one goes on in the next record of its code.
constexpr std::size_t CHUNK_BYTES = 255;

// The line of a label record: bit 15 marks the label of a loop's test at
// its bottom.
constexpr std::uint16_t LINE_LOOP_TEST = 0x8000;

// Tree node codes. A node is its code, its type and its operands: a leaf
// none, ?: three, other codes below 128 one, codes from 128 up two.
enum Node : std::uint8_t {
    NODE_LEAF = 0,
    NODE_COMPLEMENT = 67,             // ~
    NODE_NOT = 90,                    // !
    NODE_ADDRESS = 100,               // unary &
    NODE_CAST = 102,
    NODE_CALL = 105,                  // a call without arguments
    NODE_INDIRECT = 107,              // unary *
    NODE_NEGATE = 108,                // unary -
    NODE_ASM = 113,                   // _asm with its text
    NODE_NEGATE_IN_PLACE = 114,       // x = -x
    NODE_COMPLEMENT_IN_PLACE = 115,   // x = ~x
    NODE_ANDAND = 130,
    NODE_DIV = 133,
    NODE_AND_ASSIGN = 134,
    NODE_DIV_ASSIGN = 135,
    NODE_ASSIGN = 136,
    NODE_SHL_ASSIGN = 137,
    NODE_SHR_ASSIGN = 138,
    NODE_SUB_ASSIGN = 139,
    NODE_MOD_ASSIGN = 140,
    NODE_OR_ASSIGN = 141,
    NODE_ADD_ASSIGN = 142,
    NODE_GT = 143,
    NODE_GE = 144,
    NODE_MUL_ASSIGN = 145,
    NODE_XOR_ASSIGN = 146,
    NODE_EQ = 148,
    NODE_LT = 149,
    NODE_LE = 150,
    NODE_SHL = 151,
    NODE_MOD = 153,
    NODE_NE = 155,
    NODE_OR = 156,
    NODE_OROR = 157,
    NODE_CONDITIONAL = 159,           // ?:
    NODE_SHR = 160,
    NODE_XOR = 163,
    NODE_ARGUMENT = 165,              // argument link
    NODE_POST_DEC = 167,
    NODE_COMMA = 168,
    NODE_CALL_ARGS = 169,             // a call with arguments
    NODE_POST_INC = 170,
    NODE_ASM_ARGS = 180,              // _asm with its text and arguments
    NODE_AND = 193,
    NODE_SUB = 216,
    NODE_ADD = 222,
    NODE_MUL = 226,
};

// Whether a code is one of the nodes above: codes of a reader's own must
// stay clear of them.
constexpr bool is_node(unsigned code) {
    if (code > 0xFF) return false;
    switch (static_cast<Node>(code)) {
    case NODE_LEAF: case NODE_COMPLEMENT: case NODE_NOT: case NODE_ADDRESS: case NODE_CAST: case NODE_CALL:
    case NODE_INDIRECT: case NODE_NEGATE: case NODE_ASM: case NODE_NEGATE_IN_PLACE: case NODE_COMPLEMENT_IN_PLACE:
    case NODE_ANDAND: case NODE_DIV: case NODE_AND_ASSIGN: case NODE_DIV_ASSIGN: case NODE_ASSIGN:
    case NODE_SHL_ASSIGN: case NODE_SHR_ASSIGN: case NODE_SUB_ASSIGN: case NODE_MOD_ASSIGN: case NODE_OR_ASSIGN:
    case NODE_ADD_ASSIGN: case NODE_GT: case NODE_GE: case NODE_MUL_ASSIGN: case NODE_XOR_ASSIGN: case NODE_EQ:
    case NODE_LT: case NODE_LE: case NODE_SHL: case NODE_MOD: case NODE_NE: case NODE_OR: case NODE_OROR:
    case NODE_CONDITIONAL: case NODE_SHR: case NODE_XOR: case NODE_ARGUMENT: case NODE_POST_DEC: case NODE_COMMA:
    case NODE_CALL_ARGS: case NODE_POST_INC: case NODE_ASM_ARGS: case NODE_AND: case NODE_SUB: case NODE_ADD:
    case NODE_MUL:
        return true;
    }
    return false;
}

// The first node code with two operands.
constexpr std::uint8_t NODE_TWO_OPERANDS = 128;

// The operand trees of a node, which follow its type: a leaf none (its
// name, value, storage byte and memory flag instead), ?: three, other codes
// below 128 one, codes from 128 up two. Every reader of trees asks here.
constexpr int node_operands(std::uint8_t code) {
    if (code == NODE_LEAF) return 0;
    if (code == NODE_CONDITIONAL) return 3;
    return code < NODE_TWO_OPERANDS ? 1 : 2;
}

// The _asm calls carry their text after the first operand (the callee): a
// byte of its length + 1, the bytes and a 0.
constexpr bool node_has_text(std::uint8_t code) { return code == NODE_ASM || code == NODE_ASM_ARGS; }

// Type classes: the machine type of a node's type byte (bit 0x80: an
// attribute word follows), which the code generator also keeps as the
// class of every operand (its type's low four bits).
enum TypeClass : std::uint8_t {
    CLASS_NONE = 0,
    CLASS_CHAR = 1,
    CLASS_UCHAR = 2,        // also void
    CLASS_INT = 3,          // short and int
    CLASS_FIELD16 = 4,      // a bit-field of a short or int unit
    CLASS_UINT = 5,         // unsigned short and unsigned int
    CLASS_LONG = 6,
    CLASS_FIELD32 = 7,      // a bit-field of a long unit
    CLASS_ULONG = 8,
    CLASS_FLOAT = 9,
    CLASS_DOUBLE = 10,      // double and long double
    CLASS_POINTER = 11,
    CLASS_SHORT_REAL = 12,  // the type of real constants with the suffix s
    CLASS_FIELD8 = 13,      // a bit-field of a char unit
    CLASS_STRUCT = 14,      // structure or union: its size follows
};
constexpr std::uint8_t TYPE_ATTRIBUTE_FOLLOWS = 0x80;
constexpr std::uint8_t TYPE_CLASS_BITS = 0x0F;  // the class in a type word's low bits

// A bit-field's type: its bit offset, then its width byte, which also says
// how the front end reads the field, so that a compound assignment computes
// with the field's value as every other use does: bit 7 for a field read
// signed (declared with `signed`, also through a typedef, or of an
// enumeration with a negative member: sign-extended),
// bit 6 for a field whose value promotes to int or long (every signed field,
// and a char unit's or a short unit's narrower than 16 bits).
constexpr std::uint8_t FIELD_WIDTH_BITS = 0x3F;
constexpr std::uint8_t FIELD_WIDTH_PROMOTES_SIGNED = 0x40;
constexpr std::uint8_t FIELD_WIDTH_SIGNED = 0x80;

// The bytes that follow a type byte of a class (after its attribute word):
// a pointer's word, a bit-field's offset and width, a structure's size.
constexpr int type_extra_bytes(std::uint8_t cls) {
    switch (cls) {
    case CLASS_POINTER: return 2;
    case CLASS_FIELD16: case CLASS_FIELD32: case CLASS_FIELD8: return 2;
    case CLASS_STRUCT: return 4;
    default: return 0;
    }
}

// The word of a section record: the kind of section, and the low bits the
// space modifiers of the directive.
enum SectionWord : std::uint16_t {
    SECTION_CONST = 0x8000,  // the const prefix was given
    SECTION_DATA = 0x4000,   // variables with initial values: {name}
    SECTION_CODE = 0x0800,   // code: (name); with neither, [name]: variables without
};

// The attribute byte of a symbol's name.
enum NameAttribute : std::uint8_t {
    NAME_SYMBOL = 0x80,           // bit 7: the name is a symbol's, its kind in the low three bits
    NAME_KIND = 0x07,             // those three bits
    NAME_OBJECT = 0x81,
    NAME_FUNCTION = 0x84,
    NAME_FUNCTION_DOUBLE = 0x85,  // returns a double through memory
    NAME_FUNCTION_STRUCT = 0x86,  // returns a structure or union through memory
    NAME_FAR = 0x08,              // added: the symbol is far
    NAME_ABSOLUTE = 0x10,         // added: the symbol lies at a fixed address
};

// The storage byte of a leaf.
enum Storage : std::uint8_t {
    STORAGE_NAMED = 0,      // a named object, a literal or a constant
    STORAGE_RESULT = 1,     // the function's return-value slot
    STORAGE_SWITCH = 2,     // the switch-value slot
    STORAGE_LOCAL = 32,     // an automatic local: the u32 is its frame offset
    STORAGE_PARAM = 160,    // a parameter: the u32 is its offset among them
    // Added to STORAGE_LOCAL and STORAGE_PARAM: the function takes the
    // object's address, so that what it calls may read or write it.
    STORAGE_ADDRESS_TAKEN = 0x40,
};

// The memory flag of a leaf.
enum LeafMemory : std::uint8_t {
    LEAF_ADDRESS = 0,   // the leaf stands for the object's address
    LEAF_CONTENTS = 1,  // for its contents
};

}  // namespace vy::ir
