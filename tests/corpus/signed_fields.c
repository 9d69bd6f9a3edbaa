/* Bit-fields declared signed: each holds its negative values and reads
 * them back sign-extended, in every unit (char, int, long) and at the
 * widths' edges (1 bit, the whole unit), as a value, compared, switched
 * on, stepped and assigned; a constant structure's fields give their
 * initial values. Unsigned fields beside them keep their own values.
 * Fields declared through typedefs of signed types are signed too, and
 * every compound assignment (a division, a remainder, a right shift, a
 * floating right operand) works on the field's signed value, also through
 * a pointer whose step is part of the destination. A plain field of a short
 * unit narrower than 16 bits is an int (divided by a negative int, the
 * quotient is negative), one of an int unit an unsigned int (also when it
 * is read from one byte of its unit), and so are its postfix ++ and --,
 * whose value a read of the field gives. A field of an enumeration with a
 * negative member is signed (of a char, short or long unit by the
 * enumeration's values) and holds its enumerators; one of an enumeration
 * without one stays unsigned. */
#include "harness.h"

#ifdef VY_HOST
typedef i16 SI;
typedef i16 SS;
typedef i8 SC;
typedef i32 SL;
#else
typedef signed int SI;
typedef signed short SS;
typedef signed char SC;
typedef signed long SL;
#endif
typedef SI SI2;
typedef const SL CSL;

struct typed {
    SI a : 5;
    SS b : 8;
    SC c : 3;
    SL d : 21;
    SI2 e : 7;
    volatile SI f : 9;
};

struct typed typed_g[2];
const struct { CSL k : 20; SI2 m : 4; } typed_known = {-300000L, -7};

#ifdef VY_HOST
struct plain {
    u16 s : 12;
    u16 i : 5;
    u16 j : 3;
};
#else
struct plain {
    short s : 12;
    int i : 5;
    int j : 3;
};
#endif

struct plain plain_g = {3000, 20, 5};

void plain_units(struct plain *p, i16 by)
{
    p->s /= by;
    report(p->s);
    p->s = 3000;
    p->s %= by - 4;
    report(p->s);
    p->s = 3000;
    /* the host's int is wider: the target's unsigned division by 65533 */
    p->i /= (u16)by;
    report(p->i);
    p->j = 5;
    p->j %= (u16)(by - 4);
    report(p->j);
    /* an unsigned int: divided by -3, by 65533 (the host's j is an int) */
#ifdef VY_HOST
    p->j = (u16)p->j / (u16)by;
#else
    p->j /= by;
#endif
    report(p->j);
}

/* The steps' values in int arithmetic: 3 - 10 is below 0, 30 / -3 is -10. */
void plain_steps(struct plain *p, i16 by)
{
    i16 x;
    p->s = 3;
    report(p->s++ - 10 < 0);
    report(p->s-- - 10 < 0);
    report(++p->s - 10 < 0);
    p->s = 30;
    x = p->s-- / by;
    report(x);
    report((i32)(p->s++ - 100));
    x = p->s++ < by ? 1 : 2;
    report(x);
    report(p->s);
}

enum narrow { NEG = -2, ZERO = 0, POS = 3 };
enum spread { LOWEST = -300, HIGHEST = 300 };
enum far_low { FAR_LOW = -40000L, FAR_HIGH = 5 };
enum counts { NONE, FIVE = 5, SIX };

struct enums {
    u8 before;
    enum narrow e : 3;
    enum spread s : 10;
    enum far_low w : 17;
    enum counts c : 3;
    u8 after;
};

struct enums enum_g = {0x5A, NEG, LOWEST, FAR_LOW, SIX, 0xC3};

i16 which(enum narrow v)
{
    switch (v) {
    case NEG: return 1;
    case ZERO: return 2;
    case POS: return 3;
    default: return 4;
    }
}

void enum_fields(struct enums *p, i16 by)
{
    enum narrow v = NEG;
    i16 x;
    report(p->e == NEG);
    report(p->e);
    report(p->s);
    report(p->w);
    report(p->c);
    report(p->w == FAR_LOW);
    p->e = POS;
    report(p->e);
    p->e = v;
    report(p->e == NEG);
    report(p->e < ZERO);
    report(which(p->e));
    x = p->e++;
    report(x);
    report(p->e);
    report(p->e-- - 1 < 0);
    report(p->e);
    p->s = LOWEST;
    p->s /= by;
    report(p->s);
    p->s = HIGHEST;
    report(p->s == HIGHEST);
    p->s = -p->s;
    report(p->s == LOWEST);
    p->w = FAR_LOW;
    report(p->w == FAR_LOW);
    report(p->w / 8);
    p->c = SIX;
    report(p->c == SIX);
    report(p->c - 7 < 0);
    p->c = FIVE;
    report(p->c);
    report(p->before);
    report(p->after);
}

struct fields {
    signed int a : 3;
    unsigned int u : 3;
    signed int one : 1;
    signed int whole : 16;
    signed char c : 5;
    signed long l : 20;
    signed long wide : 32;
    signed int last : 9;
};

struct fields global_f;
const struct fields known = {-2, 5, -1, -30000, -9, -300000L, -2000000000L, -200};

i16 pick(i16 v)
{
    switch (v) {
    case -4: return 40;
    case -1: return 10;
    case 3: return 30;
    default: return 0;
    }
}

void through(struct fields *p, i16 big)
{
    i16 x;
    p->a = -1;
    report(p->a);
    p->a = 3;
    x = p->a++;
    report(x);
    report(p->a);
    x = (p->a += 2);
    report(x);
    x = (p->a = big);
    report(x);
    x = (p->u = big);
    report(x);
    report(p->a == -3);
    report(p->a < 0);
    report(pick(p->a));
    p->a = -4;
    report(pick(p->a));
    p->one = -1;
    report(p->one);
    report(p->one == -1);
    p->whole = -32768;
    report(p->whole);
    p->whole = 32767;
    report(p->whole);
    p->c = -16;
    report(p->c);
    p->c = 15;
    report(p->c + 1);
    p->l = -300000L;
    report(p->l);
    p->l = 524287L;
    report(p->l);
    p->l = p->l + 1;
    report(p->l);
    p->wide = -2000000000L;
    report(p->wide);
    p->last = -256;
    report(p->last);
    report((i32)p->last * 3);
}

void compound(struct typed *p)
{
    struct typed *q = p;
    f64 half = 0.5;
    p->a = -9;
    report(p->a);
    p->b = -20;
    report(p->b);
    p->c = -2;
    report(p->c);
    p->d = -300000L;
    report(p->d);
    p->e = -50;
    p->e /= 3;
    report(p->e);
    p->e = -50;
    p->e %= 7;
    report(p->e);
    p->e = -50;
    p->e >>= 2;
    report(p->e);
    p->e = -50;
    p->e += 1.5;
    report(p->e);
    p->e = -50;
    p->e *= half;
    report(p->e);
    p->d = -100000L;
    p->d /= 3;
    report(p->d);
    p->d = -100000L;
    p->d >>= 3;
    report(p->d);
    p->d = -100000L;
    p->d -= 0.75f;
    report(p->d);
    p->f = -200;
    p->f /= 7L;
    report(p->f);
    p->f = -200;
    report(p->f %= 9);
    p->c = -3;
    report(p->c /= 2);
    /* the destination's pointer steps once */
    q->a = -12;
    q++->a /= 5;
    report(q - p);
    report(p->a);
    q->b = -100;
    (--q)[1].b >>= 4;
    report(q - p);
    report(p[1].b);
}

int main(void)
{
    struct fields local_f;
    struct typed local_t[2];
    compound(typed_g);
    compound(local_t);
    plain_units(&plain_g, -3);
    plain_steps(&plain_g, -3);
    enum_fields(&enum_g, -3);
    report(typed_known.k);
    report(typed_known.m);
    through(&global_f, 13);
    through(&local_f, 13);
    global_f.a = -2;
    local_f.a = global_f.a;
    report(local_f.a);
    report(known.a);
    report(known.u);
    report(known.one);
    report(known.whole);
    report(known.c);
    report(known.l);
    report(known.wide);
    report(known.last);
    VY_END();
}
