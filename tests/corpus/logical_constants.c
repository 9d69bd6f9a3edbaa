/* && and || with a constant operand that leaves the result open: the
 * value is still 0 or 1, whatever the other operand is (a comma, an
 * assignment, a call, a long), used as a value, compared, stored into
 * each width and tested. */
#include "harness.h"

#ifdef VY_HOST
/* the comparison of a truth value with 7 is the point */
#pragma GCC diagnostic ignored "-Wbool-compare"
#endif

i16 g;
i32 lg;

i16 five(void)
{
    ++g;
    return 5;
}

/* the reproducers as they were found */
void as_found(void)
{
    i16 r;
    report(1 && (g = 3, 5));
    report(g);
    report(0 || (g = 4, 0x10000L));
    report(g);
    report((g = 3, 5) && 1);
    r = (1 && (g = 3, 5L)) < 7;
    report(r);
}

/* each side, each operator, with each kind of operand */
void every_side(void)
{
    i16 v = 9;
    i32 big = 0x10000L;
    i8 c;
    u8 b;
    i32 w;
    report(1 && v);
    report(v && 1);
    report(0 || v);
    report(v || 0);
    report(1 && big);
    report(0 || big);
    report(big && 1);
    report(big || 0);
    report(1 && (v = 2));
    report(0 || (v = 0, 0));
    report((v = 256, v) || 0);
    report(1 && five());
    report(five() || 0);
    report(g);
    report(0 || (lg = 0x20000L));
    report(lg);
    c = 1 && (g = 3, 512);
    b = 0 || (g = 3, 256);
    w = (g = 3, 0x10000L) && 1;
    report(c);
    report(b);
    report(w);
    report((1 && (g = 3, 5L)) + 7);
    report((0 || (g = 3, 2)) == 1);
    report(!(1 && (g = 3, 5)));
    if ((1 && (g = 3, 5)) == 1)
        report(1);
    else
        report(2);
}

/* the comma's left operand still runs, once */
void side_effects(void)
{
    i16 n = 0;
    i16 r;
    r = 1 && (n++, n);
    report(r);
    r = (n++, 0) || 0;
    report(r);
    r = 0 || (n++, g = n, 7);
    report(r);
    report(n);
}

int main(void)
{
    as_found();
    every_side();
    side_effects();
    VY_END();
}
