// The codes of the intermediate file that ccparse writes and ccgen reads:
// record codes, tree node codes, machine types, the storage byte of a leaf
// and the header's bits. Both ends name every code from here, so that a
// code means the same on both sides.
#pragma once

#include <cstdint>

namespace vy::ir {

// The header: magic, model byte, flags, parser configuration.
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
    REC_ADDRESS1 = 197,
    REC_DECLARE_SPACE = 199,
    REC_ADDRESS4 = 200,
    REC_ABSOLUTE = 201,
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
    REC_BODY = 251,
    REC_FAILED = 254,        // text of a failed run, copied to the output
};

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
// signed (declared with `signed`, also through a typedef: sign-extended),
// bit 6 for a field whose value promotes to int or long (every signed field,
// and a char unit's or a short unit's narrower than 16 bits).
constexpr std::uint8_t FIELD_WIDTH_BITS = 0x3F;
constexpr std::uint8_t FIELD_WIDTH_PROMOTES_SIGNED = 0x40;
constexpr std::uint8_t FIELD_WIDTH_SIGNED = 0x80;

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
