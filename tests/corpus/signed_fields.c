/* Bit-fields declared signed: each holds its negative values and reads
 * them back sign-extended, in every unit (char, int, long) and at the
 * widths' edges (1 bit, the whole unit), as a value, compared, switched
 * on, stepped and assigned; a constant structure's fields give their
 * initial values. Unsigned fields beside them keep their own values. */
#include "harness.h"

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

int main(void)
{
    struct fields local_f;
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
