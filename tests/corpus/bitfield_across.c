/* A bit-field that crosses a byte boundary of its unit, named directly
 * (global and local), under postfix ++ and -- whose old value is used:
 * assigned to every result type and passed as an argument. The fields are
 * unsigned; each value read is stored into a typed variable or converted
 * first. */
#include "harness.h"

struct s16 { u16 a : 4; u16 c : 5; u16 d : 7; };

struct s16 g16 = {9, 21, 100};

u16 plus1(u16 v)
{
    return (u16)(v + 1);
}

void across(void)
{
    struct s16 l;
    u8 q;
    i8 sq;
    i16 si;
    u16 r;
    u32 w;
    i32 sw;
    l.a = 3;
    l.c = 17;
    l.d = 5;
    r = g16.c--;
    report(r);
    q = g16.c++;
    report(q);
    sq = (i8)g16.c--;
    report(sq);
    si = (i16)g16.c++;
    report(si);
    w = g16.c--;
    report(w);
    sw = (i32)g16.c--;
    report(sw);
    report(plus1(g16.c++));
    r = l.c--;
    report(r);
    q = l.c++;
    report(q);
    w = l.c++;
    report(w);
    report(plus1(l.c++));
    report(plus1(l.c--));
    report(g16.a);
    report(g16.c);
    report(g16.d);
    report(l.a);
    report(l.c);
    report(l.d);
}

int main(void)
{
    across();
    VY_END();
}
