// The template rows: for every operator a list of rows, each with the
// operand forms it accepts (two descriptors), its flags and its text in the
// template language. Rows are tried in order; the first that fits wins.
//
// Descriptor: high nibble the operand kind, low nibble the type class.
//   kind  modes            kind  modes
//   1     S                7     Y or memory
//   3     imm., D or Y     8     memory
//   4     D                9     memory, direct or small index
//   5     Y                10    memory (direct, small index) or imm.
//   6     D or Y           11    Y, or register + small offset
// Descriptors 0x00-0x0E stand for constants (0x09 -1, 0x0A any 16-bit
// unsigned, 0x0B 16, 0x0D a byte, 0x0E low byte 0, else the value itself),
// 0x0F for any plain constant, 0x20-0x2F for the constants 32, 64, 128,
// 256, 512, 1024, 2048, 4096, 9, 10, 11, 12, 13, 14, 15, 24.
//
// Flags: ROW_D_FREE D must be free (unless the right is in D); ROW_DIRECT
// the left must be a register or direct-page operand; both: not for port
// operands; ROW_MARKS sets the node's flag NF_ROW4 (for the test rows the
// bits 0x08-0x20 are instead the condition classes the row leaves valid:
// 0x08 eq/ne, 0x10 lt/ge, 0x18 le/gt, 0x20 lo/hs, 0x28 ls/hi); ROW_UNUSED
// only for a value that is not used (in-place rows of the compound
// assignments); ROW_SPECIAL: `first` is the handler number, plus ROW_SKIP
// for a skip row.
//
// Classes after the operator's mapping: = and the arithmetic operators see
// unsigned forms (char 2, int 5, long 8); / % and the test see the
// operands' own (char 1, int 3, long 6 signed); >> sees the left's own.
//
// A value of class long or float "in D" is the long register: the high
// word at 2,x (letter Y), the low word in D. Rows that hand it to a routine
// without naming 2,x mark it with '!'. Instructions on Y carry a prefix
// byte that the operand text does not count: their rows add an 'I'.
#include "ccgen/ccgen.h"

namespace ccgen {

namespace {

constexpr std::uint8_t D(int kind, int cls) { return descriptor(kind, cls); }

// Condition classes left valid by a test row: a test against zero (N and
// Z, V and C cleared) serves eq/ne, lt/ge and le/gt; a compare serves all.
constexpr std::uint8_t CC_EQ = 0x08;
constexpr std::uint8_t CC_LT = 0x10;
constexpr std::uint8_t CC_TST = 0x18;
constexpr std::uint8_t CC_UNS = 0x28;
constexpr std::uint8_t CC_ALL = 0x38;

// ------------------------------------------------------------------ =
const TemplateRow assign_rows[] = {
    // char: into B
    {D(KIND_D, CLASS_UCHAR), D(KIND_D, CLASS_UCHAR), 0, 0, ""},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), 0, 0, "Mab R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "Mab R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_D, CLASS_UINT), 0, 0, ""},          // the low byte of an int in D
    {D(KIND_D, CLASS_UCHAR), D(KIND_Y, CLASS_UINT), 0, 0, "AIy"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "Mab VR"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UINT), 0, 0, "Mab VR"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_D, CLASS_ULONG), 0, 0, ""},          // the low byte of the long register
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), 0, 0, "Mab UVR"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "Mab UVR"},
    // char: stores
    {D(KIND_NEAR_MEMORY, CLASS_UCHAR), 0x09, 0, 0, " bset I?2255,L?L,#255?"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x00, 0, 0, "Q L"},
    {D(KIND_MEMORY, CLASS_UCHAR), D(KIND_D, CLASS_UCHAR), 0, 0, "Cab L"},
    {D(KIND_MEMORY, CLASS_UCHAR), D(KIND_D, CLASS_UINT), 0, 0, "Cab L"},
    {D(KIND_MEMORY, CLASS_UCHAR), D(KIND_D, CLASS_ULONG), 0, 0, "Cab L"},
    // bit-fields of a char, an int or a long unit
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_FIELD8), ROW_SPECIAL, 3, ""},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_FIELD16), ROW_SPECIAL, 3, ""},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_FIELD32), ROW_SPECIAL, 3, ""},
    {D(KIND_MEMORY, CLASS_FIELD8), 0x0F, ROW_SPECIAL, 1, ""},
    {D(KIND_MEMORY, CLASS_FIELD16), 0x0F, ROW_SPECIAL, 1, ""},
    {D(KIND_MEMORY, CLASS_FIELD32), 0x0F, ROW_SPECIAL, 9, ""},
    {D(KIND_MEMORY, CLASS_FIELD8), D(KIND_D, CLASS_UINT), ROW_SPECIAL, 2, ""},
    {D(KIND_MEMORY, CLASS_FIELD16), D(KIND_D, CLASS_UINT), ROW_SPECIAL, 2, ""},
    {D(KIND_MEMORY, CLASS_FIELD32), D(KIND_D, CLASS_ULONG), ROW_SPECIAL, 10, ""},
    // int and near pointers: into D or Y
    {D(KIND_D, CLASS_UINT), D(KIND_D, CLASS_UINT), 0, 0, ""},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "AIy"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "Md R"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, "Md R"},
    {D(KIND_D, CLASS_UINT), D(KIND_D, CLASS_ULONG), 0, 0, ""},          // the low word of the long register
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), 0, 0, "Md UR"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "Md UR"},
    {D(KIND_Y, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, ""},
    {D(KIND_Y, CLASS_UINT), D(KIND_D, CLASS_UINT), 0, 0, "AIy"},
    {D(KIND_Y, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "MIy R"},
    {D(KIND_Y, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, "MIy R"},
    {D(KIND_Y, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), 0, 0, "MIy UR"},
    {D(KIND_Y, CLASS_UINT), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "MIy UR"},
    // int: stores
    {D(KIND_MEMORY, CLASS_UINT), 0x00, ROW_D_FREE, 0, "Qa;Qb;Cd L"},
    {D(KIND_MEMORY, CLASS_UINT), 0x00, 0, 0, "Q L;Q VL"},
    {D(KIND_MEMORY, CLASS_UINT), D(KIND_D, CLASS_UINT), 0, 0, "Cd L"},
    {D(KIND_MEMORY, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "CIy L"},
    {D(KIND_MEMORY, CLASS_UINT), D(KIND_D, CLASS_ULONG), 0, 0, "Cd L"},
    // long and float: into the long register
    {D(KIND_D, CLASS_ULONG), D(KIND_D, CLASS_ULONG), 0, 0, ""},
    {D(KIND_D, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), 0, 0, "SMd R;CdY;Md UR"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "SMd R;CdY;Md UR"},
    {D(KIND_D, CLASS_ULONG), D(KIND_D, CLASS_UINT), 0, 0, "QY;QYY"},    // an unsigned int or near pointer widened
    {D(KIND_D, CLASS_ULONG), D(KIND_Y, CLASS_UINT), 0, 0, "AIy;QY;QYY"},
    {D(KIND_D, CLASS_FLOAT), D(KIND_D, CLASS_FLOAT), 0, 0, ""},
    {D(KIND_D, CLASS_FLOAT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_FLOAT), 0, 0, "SMd R;CdY;Md UR"},
    {D(KIND_D, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), 0, 0, "SMd R;CdY;Md UR"},
    // long and float: stores, and moves between memory
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), 0, 0, "Cd UL;MdY;Cd L"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_SPECIAL, 5, ""},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_SPECIAL, 5, ""},
    {D(KIND_MEMORY, CLASS_FLOAT), D(KIND_D, CLASS_FLOAT), 0, 0, "Cd UL;MdY;Cd L"},
    {D(KIND_MEMORY, CLASS_FLOAT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_FLOAT), ROW_SPECIAL, 5, ""},
    {D(KIND_MEMORY, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), ROW_SPECIAL, 5, ""},
    // double: copies between memory
    {D(KIND_MEMORY, CLASS_DOUBLE), D(KIND_MEMORY, CLASS_DOUBLE), 0, 0, "OKdtod"},
    // pushes of arguments: the stack is the destination
    {D(KIND_STACK, CLASS_UCHAR), D(KIND_D, CLASS_UCHAR), 0, 0, "Pb"},
    {D(KIND_STACK, CLASS_UINT), D(KIND_D, CLASS_UINT), 0, 0, "PId"},
    {D(KIND_STACK, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "PIy"},
    {D(KIND_STACK, CLASS_ULONG), D(KIND_D, CLASS_ULONG), 0, 0, "PId;MdY;PId"},
    {D(KIND_STACK, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_SPECIAL, 6, ""},
    {D(KIND_STACK, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_SPECIAL, 6, ""},
    {D(KIND_STACK, CLASS_FLOAT), D(KIND_D, CLASS_FLOAT), 0, 0, "PId;MdY;PId"},
    {D(KIND_STACK, CLASS_FLOAT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_FLOAT), ROW_SPECIAL, 6, ""},
    {D(KIND_STACK, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), ROW_SPECIAL, 6, ""},
    {D(KIND_STACK, CLASS_DOUBLE), D(KIND_MEMORY, CLASS_DOUBLE), ROW_SPECIAL, 6, ""},
    {D(KIND_STACK, CLASS_DOUBLE), D(KIND_D, CLASS_UINT), ROW_SPECIAL, 6, ""},
    {D(KIND_STACK, CLASS_DOUBLE), D(KIND_D, CLASS_ULONG), ROW_SPECIAL, 6, ""},
    {D(KIND_STACK, CLASS_DOUBLE), D(KIND_D, CLASS_FLOAT), ROW_SPECIAL, 6, ""},
};

// ------------------------------------------------------------------ test
const TemplateRow test_rows[] = {
    // char against 0: tstb, tst
    {D(KIND_D, CLASS_CHAR), 0x00, CC_TST, 0, "Z1b"},
    {D(KIND_D, CLASS_UCHAR), 0x00, CC_TST, 0, "Z1b"},
    {D(KIND_MEMORY, CLASS_CHAR), 0x00, CC_TST, 0, "Z1 L"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x00, CC_TST, 0, "Z1 L"},
    // char against a constant or a byte in memory: cmpb
    {D(KIND_D, CLASS_CHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_CHAR), CC_ALL, 0, "Xb R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), CC_ALL, 0, "Xb R"},
    {D(KIND_D, CLASS_CHAR), D(KIND_MEMORY, CLASS_CHAR), CC_ALL, 0, "Xb R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), CC_ALL, 0, "Xb R"},
    // int against 0: the load sets N and Z; in D subd #0; in Y cpy #0
    {D(KIND_D, CLASS_INT), 0x00, CC_ALL, 0, "F2d R"},
    {D(KIND_D, CLASS_UINT), 0x00, CC_ALL, 0, "F2d R"},
    {D(KIND_MEMORY, CLASS_INT), 0x00, ROW_D_FREE | CC_TST, 0, "Md L"},
    {D(KIND_MEMORY, CLASS_UINT), 0x00, ROW_D_FREE | CC_TST, 0, "Md L"},
    {D(KIND_Y, CLASS_INT), 0x00, CC_ALL, 0, "Z2Iy R"},
    {D(KIND_Y, CLASS_UINT), 0x00, CC_ALL, 0, "Z2Iy R"},
    // int against a constant or a word in memory: cpd, cpy
    {D(KIND_D, CLASS_INT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_INT), CC_ALL, 0, "Z2Id R"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), CC_ALL, 0, "Z2Id R"},
    {D(KIND_D, CLASS_INT), D(KIND_MEMORY, CLASS_INT), CC_ALL, 0, "Z2Id R"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), CC_ALL, 0, "Z2Id R"},
    {D(KIND_Y, CLASS_INT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_INT), CC_ALL, 0, "Z2Iy R"},
    {D(KIND_Y, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), CC_ALL, 0, "Z2Iy R"},
    {D(KIND_Y, CLASS_INT), D(KIND_MEMORY, CLASS_INT), CC_ALL, 0, "Z2Iy R"},
    {D(KIND_Y, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), CC_ALL, 0, "Z2Iy R"},
    // bit-fields in memory against a constant: masked in place
    {D(KIND_MEMORY, CLASS_FIELD8), 0x0F, ROW_SPECIAL | ROW_D_FREE | CC_ALL, 0, ""},
    {D(KIND_MEMORY, CLASS_FIELD16), 0x0F, ROW_SPECIAL | ROW_D_FREE | CC_ALL, 0, ""},
    // long against 0: the high word first, the low word only when it is 0
    {D(KIND_MEMORY, CLASS_LONG), 0x00, ROW_D_FREE | CC_EQ, 0, "Md L; bne T;Md UL"},
    {D(KIND_MEMORY, CLASS_ULONG), 0x00, ROW_D_FREE | CC_EQ, 0, "Md L; bne T;Md UL"},
    {D(KIND_MEMORY, CLASS_LONG), 0x00, CC_LT, 0, "Z1 L"},
    {D(KIND_MEMORY, CLASS_LONG), 0x00, CC_TST, 0, "&LKlzmp"},
    {D(KIND_D, CLASS_LONG), 0x00, CC_TST, 0, "!Klrzmp"},
    {D(KIND_D, CLASS_ULONG), 0x00, CC_TST, 0, "!Klrzmp"},
    // long against long: word by word for eq/ne (a constant's low word
    // SUR, its high word SR), else the routines
    {D(KIND_MEMORY, CLASS_LONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_LONG), ROW_D_FREE | CC_EQ, 0, "Md UL;Z2Id SUR; bne T;Md L;Z2Id SR"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_D_FREE | CC_EQ, 0, "Md UL;Z2Id SUR; bne T;Md L;Z2Id SR"},
    {D(KIND_MEMORY, CLASS_LONG), D(KIND_MEMORY, CLASS_LONG), ROW_D_FREE | CC_EQ, 0, "Md UL;Z2Id SUR; bne T;Md L;Z2Id SR"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_D_FREE | CC_EQ, 0, "Md UL;Z2Id SUR; bne T;Md L;Z2Id SR"},
    {D(KIND_D, CLASS_LONG), D(KIND_MEMORY, CLASS_LONG), CC_TST, 0, "!&RKlcmp"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), CC_UNS, 0, "!&RKulcmp"},
    // float and double
    {D(KIND_D, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), CC_TST, 0, "!&RKfcmp"},
    {D(KIND_MEMORY, CLASS_DOUBLE), D(KIND_MEMORY, CLASS_DOUBLE), CC_TST, 0, "OKdcmp"},
};

// ------------------------------------------------------------------ + += ++
const TemplateRow add_rows[] = {
    // char
    {D(KIND_D, CLASS_UCHAR), 0x01, 0, 0, "F3b"},
    {D(KIND_D, CLASS_UCHAR), 0x09, 0, 0, "F4b"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), 0, 0, "F1b R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "F1b R"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x01, ROW_UNUSED, 0, "F3 L"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x09, ROW_UNUSED, 0, "F4 L"},
    // int and pointers: the telling row first
    {D(KIND_D, CLASS_UINT), 0x0F, ROW_MARKS, 0, "F1d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "F1b BR; adca #I0"},  // an unsigned char added
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "F1d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, "F1d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "PIy; Itsy;F1d 0,y; pulIy"},
    {D(KIND_Y, CLASS_UINT), 0x01, 0, 0, " Iiny"},
    {D(KIND_Y, CLASS_UINT), 0x02, 0, 0, " Iiny; Iiny"},
    {D(KIND_Y, CLASS_UINT), 0x09, 0, 0, " Idey"},
    // long: in place, word by word with carry
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md UL;F1d SUR;Cd UL;Md L; adcb SVR; adca SUUR;Cd L"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md UL;F1d SUR;Cd UL;Md L; adcb SVR; adca SUUR;Cd L"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&LKlgadd"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&RKladd"},
    // float
    {D(KIND_MEMORY, CLASS_FLOAT), D(KIND_D, CLASS_FLOAT), ROW_UNUSED, 0, "!&LKfgadd"},
    {D(KIND_D, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), 0, 0, "!&RKfadd"},
    // double
    {D(KIND_MEMORY, CLASS_DOUBLE), D(KIND_MEMORY, CLASS_DOUBLE), 0, 0, "OKdadd"},
};

// ------------------------------------------------------------------ - -= --
const TemplateRow sub_rows[] = {
    // char
    {D(KIND_D, CLASS_UCHAR), 0x01, 0, 0, "F4b"},
    {D(KIND_D, CLASS_UCHAR), 0x09, 0, 0, "F3b"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), 0, 0, "F2b R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "F2b R"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x01, ROW_UNUSED, 0, "F4 L"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x09, ROW_UNUSED, 0, "F3 L"},
    // a constant right operand of an int or a long is not a byte: the
    // byte rows that follow are passed over
    {D(KIND_D, CLASS_UINT), 0x0F, ROW_SPECIAL, 0x40 | 1, ""},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "F2b BR; sbca #I0"},
    {D(KIND_D, CLASS_UINT), 0x0F, 0, 0, "F2d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "F2d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, "F2d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "PIy; Itsy;F2d 0,y; pulIy"},
    {D(KIND_Y, CLASS_UINT), 0x01, 0, 0, " Idey"},
    {D(KIND_Y, CLASS_UINT), 0x02, 0, 0, " Idey; Idey"},
    {D(KIND_Y, CLASS_UINT), 0x09, 0, 0, " Iiny"},
    // long
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md UL;F2d SUR;Cd UL;Md L; sbcb SVR; sbca SUUR;Cd L"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md UL;F2d SUR;Cd UL;Md L; sbcb SVR; sbca SUUR;Cd L"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&LKlgsub"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&RKlsub"},
    // float
    {D(KIND_MEMORY, CLASS_FLOAT), D(KIND_D, CLASS_FLOAT), ROW_UNUSED, 0, "!&LKfgsub"},
    {D(KIND_D, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), 0, 0, "!&RKfsub"},
    // double
    {D(KIND_MEMORY, CLASS_DOUBLE), D(KIND_MEMORY, CLASS_DOUBLE), 0, 0, "OKdsub"},
};

// ------------------------------------------------------------------ * *=
const TemplateRow mul_rows[] = {
    // char: shifts, the hardware multiply
    {D(KIND_D, CLASS_UCHAR), 0x01, 0, 0, ""},
    {D(KIND_D, CLASS_UCHAR), 0x02, 0, 0, "D4b"},
    {D(KIND_D, CLASS_UCHAR), 0x04, 0, 0, "D4b;D4b"},
    {D(KIND_D, CLASS_UCHAR), 0x08, 0, 0, "D4b;D4b;D4b"},
    {D(KIND_D, CLASS_UCHAR), 0x0B, 0, 0, "D4b;D4b;D4b;D4b"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), 0, 0, "Maa BR; mul"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "Maa BR; mul"},
    // int: shifts, byte moves, the routines
    {D(KIND_D, CLASS_UINT), 0x01, 0, 0, ""},
    {D(KIND_D, CLASS_UINT), 0x02, 0, 0, "D4d"},
    {D(KIND_D, CLASS_UINT), 0x04, 0, 0, "D4d;D4d"},
    {D(KIND_D, CLASS_UINT), 0x08, 0, 0, "D4d;D4d;D4d"},
    {D(KIND_D, CLASS_UINT), 0x0B, 0, 0, "D4d;D4d;D4d;D4d"},
    {D(KIND_D, CLASS_UINT), 0x23, 0, 0, " tba;Qb"},
    {D(KIND_D, CLASS_UINT), 0x24, 0, 0, " tba;Qb;D4a"},
    {D(KIND_D, CLASS_UINT), 0x29, 0, 0, "Kimul10"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "?3Kimula?Kimul?"},
    // long, float, double
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&L?3Klgmula?Klgmul?"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&R?3Klmula?Klmul?"},
    {D(KIND_MEMORY, CLASS_FLOAT), D(KIND_D, CLASS_FLOAT), ROW_UNUSED, 0, "!&L?3Kfgmula?Kfgmul?"},
    {D(KIND_D, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), 0, 0, "!&R?3Kfmula?Kfmul?"},
    {D(KIND_MEMORY, CLASS_DOUBLE), D(KIND_MEMORY, CLASS_DOUBLE), 0, 0, "O?3Kdmula?Kdmul?"},
};

// ------------------------------------------------------------------ / /=
const TemplateRow div_rows[] = {
    // char by a byte constant: the routine with its inline operand
    {D(KIND_D, CLASS_CHAR), 0x0D, ROW_SPECIAL, 8, "E;Kidivb"},
    {D(KIND_D, CLASS_UCHAR), 0x0D, ROW_SPECIAL, 8, "Qa;Kidivb"},
    // unsigned int: shifts, the divide instruction
    {D(KIND_D, CLASS_UINT), 0x01, 0, 0, ""},
    {D(KIND_D, CLASS_UINT), 0x02, 0, 0, "D2d"},
    {D(KIND_D, CLASS_UINT), 0x04, 0, 0, "D2d;D2d"},
    {D(KIND_D, CLASS_UINT), 0x08, 0, 0, "D2d;D2d;D2d"},
    {D(KIND_D, CLASS_UINT), 0x23, 0, 0, " tab;Qa"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, " pshx;Mx R; idiv;Ax; pulx"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, " pshx;Mx R; idiv;Ax; pulx"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, " pshx;PIy; pulx; idiv;Ax; pulx"},
    // signed int
    {D(KIND_D, CLASS_INT), 0x01, 0, 0, ""},
    {D(KIND_D, CLASS_INT), D(KIND_Y, CLASS_INT), 0, 0, "?3Kidiva?Kidiv?"},
    // long, float, double
    {D(KIND_MEMORY, CLASS_LONG), D(KIND_D, CLASS_LONG), ROW_UNUSED, 0, "!&L?3Klgdiva?Klgdiv?"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&L?3Klgudva?Klgudv?"},
    {D(KIND_D, CLASS_LONG), D(KIND_MEMORY, CLASS_LONG), 0, 0, "!&R?3Kldiva?Kldiv?"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&R?3Kludva?Kludv?"},
    {D(KIND_MEMORY, CLASS_FLOAT), D(KIND_D, CLASS_FLOAT), ROW_UNUSED, 0, "!&LKfgdiv"},
    {D(KIND_D, CLASS_FLOAT), D(KIND_MEMORY, CLASS_FLOAT), 0, 0, "!&RKfdiv"},
    {D(KIND_MEMORY, CLASS_DOUBLE), D(KIND_MEMORY, CLASS_DOUBLE), 0, 0, "OKddiv"},
};

// ------------------------------------------------------------------ % %=
const TemplateRow mod_rows[] = {
    {D(KIND_D, CLASS_CHAR), 0x0D, ROW_SPECIAL, 8, "E;Kidivb; tab"},
    {D(KIND_D, CLASS_UCHAR), 0x0D, ROW_SPECIAL, 8, "Qa;Kidivb; tab"},
    // unsigned int: masks, the divide instruction
    {D(KIND_D, CLASS_UINT), 0x01, 0, 0, "Qa;Qb"},
    {D(KIND_D, CLASS_UINT), 0x02, 0, 0, "Qa;N1b #I1"},
    {D(KIND_D, CLASS_UINT), 0x04, 0, 0, "Qa;N1b #I3"},
    {D(KIND_D, CLASS_UINT), 0x08, 0, 0, "Qa;N1b #I7"},
    {D(KIND_D, CLASS_UINT), 0x0B, 0, 0, "Qa;N1b #I15"},
    {D(KIND_D, CLASS_UINT), 0x23, 0, 0, "Qa"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, " pshx;Mx R; idiv; pulx"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, " pshx;Mx R; idiv; pulx"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, " pshx;PIy; pulx; idiv; pulx"},
    // signed int
    {D(KIND_D, CLASS_INT), D(KIND_Y, CLASS_INT), 0, 0, "?3Kimoda?Kimod?"},
    // long
    {D(KIND_MEMORY, CLASS_LONG), D(KIND_D, CLASS_LONG), ROW_UNUSED, 0, "!&L?3Klgmoda?Klgmod?"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&L?3Klgumda?Klgumd?"},
    {D(KIND_D, CLASS_LONG), D(KIND_MEMORY, CLASS_LONG), 0, 0, "!&R?3Klmoda?Klmod?"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&R?3Klumda?Klumd?"},
};

// ------------------------------------------------------------------ << <<=
const TemplateRow lsh_rows[] = {
    // char
    {D(KIND_D, CLASS_UCHAR), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_UCHAR), 0x01, 0, 0, "D4b"},
    {D(KIND_D, CLASS_UCHAR), 0x02, 0, 0, "D4b;D4b"},
    {D(KIND_D, CLASS_UCHAR), 0x03, 0, 0, "D4b;D4b;D4b"},
    {D(KIND_D, CLASS_UCHAR), 0x04, 0, 0, "D4b;D4b;D4b;D4b"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x01, ROW_UNUSED, 0, "D4 L"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "Maa BVR; beq $$;T:D4b;F4a; bne T"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UINT), 0, 0, "Maa BVR; beq $$;T:D4b;F4a; bne T"},
    // int
    {D(KIND_D, CLASS_UINT), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_UINT), 0x01, 0, 0, "D4d"},
    {D(KIND_D, CLASS_UINT), 0x02, 0, 0, "D4d;D4d"},
    {D(KIND_D, CLASS_UINT), 0x03, 0, 0, "D4d;D4d;D4d"},
    {D(KIND_D, CLASS_UINT), 0x04, 0, 0, "D4d;D4d;D4d;D4d"},
    {D(KIND_D, CLASS_UINT), 0x08, 0, 0, " tba;Qb"},
    {D(KIND_D, CLASS_UINT), 0x28, 0, 0, " tba;Qb;D4a"},
    {D(KIND_D, CLASS_UINT), 0x2A, 0, 0, " tba;Qb;D4a;D4a;D4a"},
    {D(KIND_D, CLASS_UINT), 0x0B, 0, 0, "Qa;Qb"},
    {D(KIND_MEMORY, CLASS_UINT), 0x01, ROW_UNUSED, 0, "D4 VL;D5 L"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "Kilsh"},
    // long
    {D(KIND_D, CLASS_ULONG), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_ULONG), 0x01, 0, 0, "D4d;D5YY;D5Y"},
    {D(KIND_D, CLASS_ULONG), 0x0B, 0, 0, "CdY;Qa;Qb"},
    {D(KIND_D, CLASS_ULONG), 0x2F, 0, 0, "CabY;QYY;Qa;Qb"},
    {D(KIND_MEMORY, CLASS_ULONG), 0x01, ROW_UNUSED, 0, "D4 UVL;D5 UL;D5 VL;D5 L"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_UINT), ROW_UNUSED, 0, "&LKlglsh"},
    {D(KIND_D, CLASS_ULONG), D(KIND_Y, CLASS_UINT), 0, 0, "!Kllsh"},
};

// ------------------------------------------------------------------ >> >>=
const TemplateRow rsh_rows[] = {
    // char: signed and unsigned
    {D(KIND_D, CLASS_CHAR), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_CHAR), 0x01, 0, 0, "D1b"},
    {D(KIND_D, CLASS_CHAR), 0x02, 0, 0, "D1b;D1b"},
    {D(KIND_D, CLASS_CHAR), 0x03, 0, 0, "D1b;D1b;D1b"},
    {D(KIND_D, CLASS_UCHAR), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_UCHAR), 0x01, 0, 0, "D2b"},
    {D(KIND_D, CLASS_UCHAR), 0x02, 0, 0, "D2b;D2b"},
    {D(KIND_D, CLASS_UCHAR), 0x03, 0, 0, "D2b;D2b;D2b"},
    {D(KIND_MEMORY, CLASS_CHAR), 0x01, ROW_UNUSED, 0, "D1 L"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x01, ROW_UNUSED, 0, "D2 L"},
    {D(KIND_D, CLASS_CHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "Maa BVR; beq $$;T:D1b;F4a; bne T"},
    {D(KIND_D, CLASS_CHAR), D(KIND_MEMORY, CLASS_UINT), 0, 0, "Maa BVR; beq $$;T:D1b;F4a; bne T"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "Maa BVR; beq $$;T:D2b;F4a; bne T"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UINT), 0, 0, "Maa BVR; beq $$;T:D2b;F4a; bne T"},
    // int: signed and unsigned
    {D(KIND_D, CLASS_INT), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_INT), 0x01, 0, 0, "D1a;D3b"},
    {D(KIND_D, CLASS_INT), 0x02, 0, 0, "D1a;D3b;D1a;D3b"},
    {D(KIND_D, CLASS_INT), 0x08, 0, 0, " tab;E"},
    {D(KIND_D, CLASS_INT), D(KIND_Y, CLASS_UINT), 0, 0, "Kirsh"},
    {D(KIND_D, CLASS_UINT), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_UINT), 0x01, 0, 0, "D2d"},
    {D(KIND_D, CLASS_UINT), 0x02, 0, 0, "D2d;D2d"},
    {D(KIND_D, CLASS_UINT), 0x03, 0, 0, "D2d;D2d;D2d"},
    {D(KIND_D, CLASS_UINT), 0x04, 0, 0, "D2d;D2d;D2d;D2d"},
    {D(KIND_D, CLASS_UINT), 0x08, 0, 0, " tab;Qa"},
    {D(KIND_D, CLASS_UINT), 0x28, 0, 0, " tab;Qa;D2b"},
    {D(KIND_D, CLASS_UINT), 0x0B, 0, 0, "Qa;Qb"},
    {D(KIND_MEMORY, CLASS_INT), 0x01, ROW_UNUSED, 0, "D1 L;D3 VL"},
    {D(KIND_MEMORY, CLASS_UINT), 0x01, ROW_UNUSED, 0, "D2 L;D3 VL"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "Kursh"},
    // long: signed and unsigned
    {D(KIND_D, CLASS_LONG), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_LONG), 0x01, 0, 0, "D1Y;D3YY;D3a;D3b"},
    {D(KIND_D, CLASS_ULONG), 0x00, 0, 0, ""},
    {D(KIND_D, CLASS_ULONG), 0x01, 0, 0, "D2Y;D3YY;D3a;D3b"},
    {D(KIND_D, CLASS_ULONG), 0x0B, 0, 0, "MdY;QY;QYY"},
    {D(KIND_MEMORY, CLASS_LONG), 0x01, ROW_UNUSED, 0, "D1 L;D3 VL;D3 UL;D3 UVL"},
    {D(KIND_MEMORY, CLASS_ULONG), 0x01, ROW_UNUSED, 0, "D2 L;D3 VL;D3 UL;D3 UVL"},
    {D(KIND_MEMORY, CLASS_LONG), D(KIND_D, CLASS_UINT), ROW_UNUSED, 0, "&LKlgrsh"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_UINT), ROW_UNUSED, 0, "&LKlgursh"},
    {D(KIND_D, CLASS_LONG), D(KIND_Y, CLASS_UINT), 0, 0, "!Klrsh"},
    {D(KIND_D, CLASS_ULONG), D(KIND_Y, CLASS_UINT), 0, 0, "!Klursh"},
};

// ------------------------------------------------------------------ & &=
const TemplateRow and_rows[] = {
    // bit-fields in memory: in place
    {D(KIND_MEMORY, CLASS_FIELD8), 0x0F, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    {D(KIND_MEMORY, CLASS_FIELD16), 0x0F, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    // char
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), 0, 0, "N1b R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "N1b R"},
    {D(KIND_NEAR_MEMORY, CLASS_UCHAR), 0x0F, ROW_UNUSED, 0, " bclr L,{BR"},
    // int
    {D(KIND_D, CLASS_UINT), 0x0D, 0, 0, "Qa;N1b BR"},
    {D(KIND_D, CLASS_UINT), 0x0E, 0, 0, "N1a HR;Qb"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "N1a HR;N1b BVR"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, "N1a HR;N1b BVR"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "PIy; Itsy;N1a 0,y;N1b 1,y; pulIy"},
    {D(KIND_NEAR_MEMORY, CLASS_UINT), 0x0F, ROW_UNUSED, 0, " bclr L,{HR; bclr VL,{BVR"},
    // long
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md L;N1a SUUR;N1b SVR;Cd L;Md UL;N1a HUR;N1b BUVR;Cd UL"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md L;N1a SUUR;N1b SVR;Cd L;Md UL;N1a HUR;N1b BUVR;Cd UL"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&LKlgand"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&RKland"},
};

// ------------------------------------------------------------------ ^ ^=
const TemplateRow xor_rows[] = {
    {D(KIND_MEMORY, CLASS_FIELD8), 0x0F, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    {D(KIND_MEMORY, CLASS_FIELD16), 0x0F, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), 0, 0, "N4b R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "N4b R"},
    {D(KIND_D, CLASS_UINT), 0x0D, 0, 0, "N4b BR"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "N4a HR;N4b BVR"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, "N4a HR;N4b BVR"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "PIy; Itsy;N4a 0,y;N4b 1,y; pulIy"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md L;N4a SUUR;N4b SVR;Cd L;Md UL;N4a HUR;N4b BUVR;Cd UL"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md L;N4a SUUR;N4b SVR;Cd L;Md UL;N4a HUR;N4b BUVR;Cd UL"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&LKlgxor"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&RKlxor"},
};

// ------------------------------------------------------------------ | |=
const TemplateRow or_rows[] = {
    {D(KIND_MEMORY, CLASS_FIELD8), 0x0F, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    {D(KIND_MEMORY, CLASS_FIELD16), 0x0F, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    {D(KIND_D, CLASS_UCHAR), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UCHAR), 0, 0, "N3b R"},
    {D(KIND_D, CLASS_UCHAR), D(KIND_MEMORY, CLASS_UCHAR), 0, 0, "N3b R"},
    {D(KIND_NEAR_MEMORY, CLASS_UCHAR), 0x0F, ROW_UNUSED, 0, " bset L,BR"},
    {D(KIND_D, CLASS_UINT), 0x0D, 0, 0, "N3b BR"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), 0, 0, "N3a HR;N3b BVR"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), 0, 0, "N3a HR;N3b BVR"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), 0, 0, "PIy; Itsy;N3a 0,y;N3b 1,y; pulIy"},
    {D(KIND_NEAR_MEMORY, CLASS_UINT), 0x0F, ROW_UNUSED, 0, " bset L,HR; bset VL,BVR"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_NEAR_OR_IMMEDIATE, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md L;N3a SUUR;N3b SVR;Cd L;Md UL;N3a HUR;N3b BUVR;Cd UL"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), ROW_D_FREE | ROW_UNUSED, 0, "Md L;N3a SUUR;N3b SVR;Cd L;Md UL;N3a HUR;N3b BUVR;Cd UL"},
    {D(KIND_MEMORY, CLASS_ULONG), D(KIND_D, CLASS_ULONG), ROW_UNUSED, 0, "!&LKlgor"},
    {D(KIND_D, CLASS_ULONG), D(KIND_MEMORY, CLASS_ULONG), 0, 0, "!&RKlor"},
};

// ------------------------------------------------------------------ ~
const TemplateRow com_rows[] = {
    {D(KIND_MEMORY, CLASS_FIELD8), 0x00, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    {D(KIND_MEMORY, CLASS_FIELD16), 0x00, ROW_SPECIAL | ROW_UNUSED, 7, ""},
    {D(KIND_D, CLASS_UCHAR), 0x00, 0, 0, "Z4b"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x00, ROW_UNUSED, 0, "Z4 L"},
    {D(KIND_D, CLASS_UINT), 0x00, 0, 0, "Z4a;Z4b"},
    {D(KIND_MEMORY, CLASS_UINT), 0x00, ROW_UNUSED, 0, "Z4 L;Z4 VL"},
    {D(KIND_D, CLASS_ULONG), 0x00, 0, 0, "Z4a;Z4b;Z4Y;Z4YY"},
    {D(KIND_MEMORY, CLASS_ULONG), 0x00, ROW_UNUSED, 0, "Z4 L;Z4 VL;Z4 UL;Z4 UVL"},
};

// ------------------------------------------------------------------ unary -
const TemplateRow neg_rows[] = {
    {D(KIND_D, CLASS_UCHAR), 0x00, 0, 0, "Z3b"},
    {D(KIND_MEMORY, CLASS_UCHAR), 0x00, ROW_UNUSED, 0, "Z3 L"},
    {D(KIND_D, CLASS_UINT), 0x00, 0, 0, "Z3a;Z3b; sbca #I0"},
    {D(KIND_MEMORY, CLASS_UINT), 0x00, ROW_UNUSED, 0, "Z4 L;Z3 VL; bcs $$;F3 L"},
    {D(KIND_D, CLASS_ULONG), 0x00, 0, 0, "!Klneg"},
    {D(KIND_D, CLASS_FLOAT), 0x00, 0, 0, "!Kfneg"},
    {D(KIND_MEMORY, CLASS_DOUBLE), 0x00, 0, 0, "&LKdneg"},
};

// ------------------------------------------------------------------ structure copy
const TemplateRow copy_rows[] = {
    {D(KIND_IMMEDIATE_OR_REG, CLASS_UINT), D(KIND_IMMEDIATE_OR_REG, CLASS_UINT), ROW_SPECIAL, 4, ""},
    {D(KIND_Y_OR_OFFSET, CLASS_UINT), D(KIND_IMMEDIATE_OR_REG, CLASS_UINT), ROW_SPECIAL, 4, ""},
    {D(KIND_IMMEDIATE_OR_REG, CLASS_UINT), D(KIND_Y_OR_OFFSET, CLASS_UINT), ROW_SPECIAL, 4, ""},
    {D(KIND_Y_OR_OFFSET, CLASS_UINT), D(KIND_Y_OR_OFFSET, CLASS_UINT), ROW_SPECIAL, 4, ""},
    // the routines take the destination's address in Y and the source's
    // in D: the last row puts them there
    {D(KIND_Y, CLASS_UINT), D(KIND_D, CLASS_UINT), ROW_SPECIAL, 4, ""},
};

// ------------------------------------------------------------------ pointer distance
// The subtraction, then its 17 bits (the borrow the top one) shifted right
// (the special handler writes the shifts).
const TemplateRow distance_rows[] = {
    {D(KIND_D, CLASS_UINT), 0x0F, ROW_SPECIAL, 11, "F2d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_NEAR_OR_IMMEDIATE, CLASS_UINT), ROW_SPECIAL, 11, "F2d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_MEMORY, CLASS_UINT), ROW_SPECIAL, 11, "F2d R"},
    {D(KIND_D, CLASS_UINT), D(KIND_Y, CLASS_UINT), ROW_SPECIAL, 11, "PIy; Itsy;F2d 0,y; pulIy"},
};

template <std::size_t N>
constexpr OperatorRows rows_of(std::uint8_t a, std::uint8_t b, std::uint8_t c, const TemplateRow (&rows)[N]) {
    return OperatorRows{{a, b, c}, rows, N};
}

// The 30 operator codes in their row lists.
const OperatorRows operator_table[] = {
    rows_of(NODE_MUL, NODE_MUL_ASSIGN, 0, mul_rows),    // * *=
    rows_of(NODE_DIV, NODE_DIV_ASSIGN, 0, div_rows),    // / /=
    rows_of(NODE_MOD, NODE_MOD_ASSIGN, 0, mod_rows),    // % %=
    rows_of(NODE_ADD, NODE_ADD_ASSIGN, NODE_POST_INC, add_rows),  // + += postfix ++
    rows_of(NODE_SUB, NODE_SUB_ASSIGN, NODE_POST_DEC, sub_rows),  // - -= postfix --
    rows_of(NODE_SHL, NODE_SHL_ASSIGN, 0, lsh_rows),    // << <<=
    rows_of(NODE_SHR, NODE_SHR_ASSIGN, 0, rsh_rows),    // >> >>=
    rows_of(NODE_AND, NODE_AND_ASSIGN, 0, and_rows),    // & &=
    rows_of(NODE_XOR, NODE_XOR_ASSIGN, 0, xor_rows),    // ^ ^=
    rows_of(NODE_OR, NODE_OR_ASSIGN, 0, or_rows),     // or, or-assign
    rows_of(NODE_COMPLEMENT, NODE_COMPLEMENT_IN_PLACE, 0, com_rows),     // ~, complement in place
    rows_of(NODE_NEGATE, NODE_NEGATE_IN_PLACE, 0, neg_rows),    // unary -, negate in place
    rows_of(NODE_TEST, 0, 0, test_rows),     // test for a branch
    rows_of(NODE_ASSIGN, 0, 0, assign_rows),   // =
    rows_of(NODE_STRUCT_COPY, 0, 0, copy_rows),     // structure copy
    rows_of(NODE_POINTER_DISTANCE, 0, 0, distance_rows),  // a pointer difference's distance, shifted
};

}  // namespace

const OperatorRows* operator_rows(int code) {
    if (code <= 0) return nullptr;
    for (const OperatorRows& o : operator_table)
        for (std::uint8_t c : o.codes)
            if (c == code) return &o;
    return nullptr;
}

// Operator flags: 2 both classes to their unsigned forms, 1 the right
// class only, 3 both.
int operator_flag(int code) {
    switch (code) {
    case NODE_MUL: case NODE_ADD: case NODE_SUB: case NODE_POINTER_DISTANCE: case NODE_ASSIGN: case NODE_MUL_ASSIGN: case NODE_ADD_ASSIGN:
    case NODE_SUB_ASSIGN: case NODE_NEGATE_IN_PLACE: case NODE_COMPLEMENT_IN_PLACE:
        return 2;
    case NODE_SHL: case NODE_AND: case NODE_XOR: case NODE_OR: case NODE_COMPLEMENT: case NODE_NEGATE:
    case NODE_SHL_ASSIGN: case NODE_AND_ASSIGN: case NODE_XOR_ASSIGN: case NODE_OR_ASSIGN: case NODE_POST_INC:
    case NODE_POST_DEC:
        return 3;
    case NODE_SHR: case NODE_SHR_ASSIGN: return 1;
    default: return 0;
    }
}

}  // namespace ccgen
