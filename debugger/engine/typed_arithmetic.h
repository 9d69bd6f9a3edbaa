// The values of the expression evaluator while it computes, and C's
// operators on them: the typing of constants, the conversions of C with a
// 16-bit int and a 32-bit long, casts, and the unary and binary operators,
// pointers included. The parser (expression_parser.cpp) reads the text and
// calls these; an assignment stores through target_assignment.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/typecode.h"

namespace vy::expr {

// The tokens of the grammar; the operators among them name the operations
// below.
enum Tok : uint8_t {
    TK_END, TK_INT, TK_REAL, TK_NAME, TK_DOT, TK_ARROW, TK_LP, TK_RP, TK_LB, TK_RB, TK_HASH,
    TK_NOT, TK_TILDE, TK_STAR, TK_AMP, TK_PLUS, TK_MINUS, TK_SLASH, TK_PERCENT, TK_SHL, TK_SHR,
    TK_LT, TK_LE, TK_GT, TK_GE, TK_EQ, TK_NE, TK_XOR, TK_BAR, TK_ANDAND, TK_OROR, TK_ASSIGN, TK_BAD,
};

// What the operators share with the parser of the evaluation in progress.
struct Evaluation {
    int error = 0;            // the first error, a message number
    bool evaluate = true;     // objects are read from (and written to) the target
    bool noeffects = false;   // inside sizeof: nothing is assigned
};
extern Evaluation evaluation;

// Keeps the first error of the evaluation.
void seterror(int e);

// A value while it is being computed.
struct Val {
    uint16_t address = 0;
    uint32_t type = debugcode::BT_INT;
    uint16_t aux = 0;
    const TypeDetail* detail = nullptr;
    std::shared_ptr<TypeDetail> own;   // holds the detail when this value made it
    int32_t i = 0;
    double d = 0;
    uint32_t count = 0;
    uint8_t storage = ST_VALUE;
    bool known = true;               // the value was computed, not left unread
    std::string symbol;              // a debugger variable's symbol

    void setdetail(TypeDetail* nd) {
        own.reset(nd);
        detail = nd;
    }
};

Val intval(int32_t value, uint32_t type = debugcode::BT_INT);
// The type of an integer constant, as C gives it with a 16-bit int and a
// 32-bit long: without a suffix int up to 32767, then (not for a decimal)
// unsigned int up to 65535, then long, then unsigned long; with 'u'
// unsigned int or unsigned long; with 'l' long or unsigned long; with both
// unsigned long.
uint32_t constanttype(uint32_t value, bool decimal, bool unsignedsuffix, bool longsuffix);
// The value as a 32-bit integer (a floating value cut toward zero and held
// to 32 bits), and as a double.
int32_t asint(const Val& v);
double asdouble(const Val& v);
ResultRecord asrecord(const Val& v);
// Loads an object's value from the target (while evaluating).
void fetch(Val& v);

// An array as a pointer to its first element.
void decay(Val& v);
// The object a pointer or array points to ('*').
void deref(Val& v);
// A value with the outermost pointer or array derivation removed.
void dropone(Val& v);
uint32_t elementsize(const Val& v);
// An enumeration counts as int in arithmetic.
uint32_t arithtype(uint32_t type);

// A type name as a cast or sizeof writes it: the base type (or a typedef's
// or tag's type and detail) and the pointers after it.
struct TypeName {
    uint32_t type = 0;
    std::shared_ptr<TypeDetail> detail;   // a copy of the typedef's or tag's
    int stars = 0;
    bool named = false;   // a structure, union, enumeration or typedef
};
// The value with the type name's type (pointers added outside).
void starred(const TypeName& tn, Val& v);
Val cast(const TypeName& tn, Val v);

Val unaryop(Tok op, Val v);
Val binop(Tok op, Val l, Val r);

// '=': stores the right value into the object on the left
// (target_assignment.cpp); the result is the value the object holds.
Val assign(Val left, const Val& right);

}  // namespace vy::expr
