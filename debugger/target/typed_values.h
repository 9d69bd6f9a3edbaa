// Typed values of the target: reading a value of a C type from wherever its
// storage class says it is (memory, a register, the function result, a
// constant), writing one back, choosing its display format by type and
// radix, and printing whole variables, arrays and structures.
//
// Storage classes as read here: 4 the function result; 7, 15, 20 a
// register; 12 a constant (the address is the value); 5 the result for
// single bits; any other class target memory. A variable record of a frame
// goes through readvar, which gives its address and the class to read it
// with (an argument that arrived in a register is in memory once its frame
// is set up).
#pragma once
#include <cstdint>
#include <string>

#include "debugger/target/debug_tables.h"

namespace vy {

struct FrameNode;
struct FuncRec;
struct LocalRec;

// The number of derivations (at most eleven; the first empty field ends them).
int nderivations(uint32_t type);
// Whether a base type carries a position word in its detail: a bit-field
// its field word, a one-bit type its bit number.
inline bool hasbitfield(uint8_t base) { return isbitfield(base) || base == BT_BOOL; }

// Size in target bytes of a variable: the base type's size (2 for a
// pointer), a structure's or union's size from its member list, arrays
// times their counts.
uint32_t typesize(const LocalRec* rec);
// The number of pointer derivations from the outermost; setptrdepth makes
// a record's type its base type under n pointers.
int ptrdepth(uint32_t type);
void setptrdepth(LocalRec* rec, int n);
// 1 for unsigned char, short, int and long.
int isunsigned(uint32_t type);

// A value read from the target: 32 bits, or a host double for the floating
// types.
struct TargetValue {
    uint32_t bits = 0;
    double real = 0;
    bool isreal = false;
};
// Reads a value of a type (a pointer-derived type reads as a pointer).
// detail is the type's first detail word: the bit-field word (width in bits
// 0-7, shift in bits 8-12; the bit number for one-bit types) or the pointer
// word (its bits 0x3000 give the pointer's width). 8- and 16-bit values
// are sign-extended, unsigned char and unsigned int masked.
TargetValue rdvalue(uint16_t address, uint32_t detail, uint8_t cls, uint32_t type);
// Writes a value of a type back; a bit-field keeps every bit outside the
// field. Register and result classes set D.
void wrvalue(const TargetValue& value, uint16_t address, uint32_t type, uint8_t cls, uint32_t detail);
// A pointer-sized value: registers for classes 4, 7 and 15, else 8, 16 or
// 32 bits of memory by the pointer word's width bits; writepointer leaves
// registers alone.
uint32_t readpointer(uint8_t cls, uint16_t address, uint32_t detail);
void writepointer(uint8_t cls, uint16_t address, uint32_t value, uint32_t detail);

// Not a class of the debug information: the registers that an interrupt
// stacked, the address being the stack pointer after the stacking (the
// condition codes at +1, then B, A, X, Y and the PC).
constexpr uint8_t CL_STACKEDREGS = 0xF0;
// Not a class of the debug information either: a long register argument
// half pushed by its frame's set-up, the address being its frame's
// argument base F: the low word at F+2, the high word still in the
// caller's long register (2,x of the caller's X, saved at F+4).
constexpr uint8_t CL_SETUPLONG = 0xF1;

// A variable of a frame: its address (varaddr), the class and the type to
// read it with: a variable held in a register is read from the registers
// live on top, or from where an interrupt that struck its frame stacked
// them; an argument that came in a register is in its frame once the frame
// is set up; a float argument is the double its caller passed until the
// entry sequence narrows it. Also the first detail word of its type, as
// rdvalue takes it (an enumeration's is its sign word, enumsign).
struct VarPlace {
    uint16_t address = 0;
    uint8_t cls = 0;
    uint32_t type = 0;   // the type it reads as where it is now
};
VarPlace readvar(const LocalRec* rec, const FrameNode* frame);
uint32_t firstdetail(const LocalRec* rec);

// The shapes of a variable: an array (outermost derivation), a structure
// or union, an enumeration; an array's element count (its outermost
// dimension) and its element: the type without that derivation and the
// detail words without its count; the member list of a structure, union or
// enumeration.
bool isarray(const LocalRec* rec);
bool isaggregate(const LocalRec* rec);
bool isenum(const LocalRec* rec);
// The name of the enumerator of a list whose value is the value, compared
// at the width and sign of the enumeration type; null when none is. An
// enumerator's value (all 32 bits), and the sign word of an enumeration
// (FIELD_SIGNED when an enumerator is negative: its unit is signed).
const char* enumerator(const MemberList* list, uint32_t type, uint32_t value);
uint32_t enumvalue(const LocalRec& e);
uint32_t enumsign(const MemberList* list);
uint32_t arraycount(const LocalRec* rec);
struct ArrayElement {
    LocalRec rec{};
    TypeDetail detail;
    explicit ArrayElement(const LocalRec* array);
    ArrayElement(const ArrayElement&) = delete;
    ArrayElement& operator=(const ArrayElement&) = delete;
};
const MemberList* membersof(const LocalRec* rec);

// Display formats. A type's position is its place in the base-type order
// (26 for a type not in it); the radix is 0 decimal, 1 octal, 2
// hexadecimal, 4 binary.
extern int radix;
int typeposition(uint32_t type);
const char* typefmt(int position, uint32_t detail);
// 1 when the first conversion of a format prints a string.
int fmtisstr(const char* format);
// 460 decimal, 461 octal, 462 hexadecimal, 463 binary (0 when taken);
// other ids are returned unchanged.
int setradix(int id);

// Prints one value of a type position with the format (null: the type's):
// a string format prints the string the value points to (" NULL" for 0),
// floats print through the services' float text, a type without a format
// prints "(no format)".
void showvalue(uint16_t address, const char* format, uint32_t detail, uint8_t cls, int position);
// showvalue in two: the value as it reads it, and the printing of a value
// so read (a value kept now prints later as it would have printed now).
TargetValue readshown(uint16_t address, uint32_t detail, uint8_t cls, int position);
void printshown(const TargetValue& v, const char* format, uint32_t detail, int position);
// Prints a variable at an address: arrays element by element, structures
// and unions member by member with their declarations and addresses,
// enumerations by the name of their value; returns the size shown.
// dispshort does the same on one line.
uint32_t dispvar(const LocalRec* rec, uint16_t address, const char* format);
uint32_t dispshort(const LocalRec* rec, uint16_t address, const char* format);
// " = " and the variable in the current frame.
void showlocal(const LocalRec* rec, const char* format);
// The variables of a frame in the variables browser: letters 'v' or 'V'
// plain, 'p' with pointed-to values, '&' with addresses.
void showvars(FrameNode* frame, const char* letters);

// File-level variables: the first of a name over all files; of a name and
// class in a named file; the static (class 1) and the file-level (class 6)
// one of a file.
LocalRec* findglobal(const char* name);
LocalRec* filevar(const char* name, const char* file, uint8_t cls);
LocalRec* filestatic(const char* name, const char* file);
LocalRec* fileglobal(const char* name, const char* file);
// 0 when the function's result or an argument is a structure, union, float
// or double, or an array; else 1 (the debugger can call it).
int callable(const FuncRec* fn);
// A copy of the call-frame stack, for a source-trace snapshot; the caller
// frees it (freechain).
FrameNode* copyframes();

}  // namespace vy
