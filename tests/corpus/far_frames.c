/* Frames larger than the index reaches: locals that lie more than 255
 * bytes above X, a double among them tested in every way, and the
 * statements that follow a call whose result area (a structure of 250 to
 * 300 bytes, discarded, read or passed on) pushed the frame that far. */
#include "harness.h"

struct big250 {
    u8 pad[248];
    i16 tail;
};

struct big300 {
    u8 pad[298];
    i16 tail;
};

f64 gd = 2.0;
i16 gs = 1;
i16 gl = 5;

void use(u8 *p)
{
    p[0] = 1;
    p[299] = 2;
}

struct big250 mk250(i16 t)
{
    struct big250 b;
    u16 i;
    for (i = 0; i < 248; i++)
        b.pad[i] = (u8)i;
    b.tail = t;
    return b;
}

struct big300 mk300(i16 t)
{
    struct big300 b;
    b.pad[0] = 9;
    b.tail = t;
    return b;
}

i16 tail300(struct big300 b)
{
    return (i16)(b.tail + b.pad[0]);
}

i16 add(i16 a, i16 b)
{
    return (i16)(a + b);
}

/* A double beyond X+255 (the array lies nearer X): every kind of test,
 * each in a function of its own. */
void far_double_if(void)
{
    f64 d;
    u8 big[300];
    use(big);
    d = 1.5;
    if (d > 0)
        report(1);
    else
        report(2);
    report(big[299]);
}

void far_double_compared(void)
{
    f64 d;
    u8 big[300];
    use(big);
    d = 1.5;
    report(d != gd);
    report(gd <= d);
    report(big[299]);
}

void far_double_not(void)
{
    f64 d, z;
    u8 big[300];
    use(big);
    d = 1.5;
    z = 0.0;
    report(!d);
    report(!z);
    report(big[299]);
}

void far_double_choice(void)
{
    f64 d;
    u8 big[300];
    use(big);
    d = 1.5;
    report(d ? 1 : 2);
    report(big[299]);
}

void far_double_logical(void)
{
    f64 d, z;
    u8 big[300];
    use(big);
    d = 1.5;
    z = 0.0;
    report(d && gs);
    report(z || gs);
    while (d < 4.0)
        d += 1.0;
    report_f64(d);
    report(big[299]);
}

/* The statements after a call whose large result is discarded. */
void after_discarded(void)
{
    i32 l = 3;
    i16 s = 2, r;
    mk250(1);
    l ^= (s >= 0);
    report(l);
    r = gl++;
    report(r);
    report(gl);
    report(add(0, gl--));
    report(add(gl--, 0));
    report(gl);
    {
        i16 k = 3;
        l += k;
    }
    report(l);
    {
        f64 v = 1.5, w;
        w = v;
        report_f64(w);
    }
}

/* The same after a member of the result is read, and after the result is
 * passed on. */
void after_read(void)
{
    i32 l = 7;
    i16 s = -2, r;
    r = mk250(4).tail;
    report(r);
    l ^= (s >= 0);
    report(l);
    r = gl++;
    report(r);
    {
        f64 v = -2.25, w;
        w = v * 2.0;
        report_f64(w);
    }
}

void after_passed(void)
{
    i32 l = 1;
    i16 r;
    r = tail300(mk300(6));
    report(r);
    l += (r > 5);
    report(l);
    report(add(gl++, 0));
    report(add(0, gl--));
    {
        f64 v = 0.5, w;
        w = v;
        w++;
        report_f64(w);
    }
}

int main(void)
{
    far_double_if();
    far_double_compared();
    far_double_not();
    far_double_choice();
    far_double_logical();
    after_discarded();
    after_read();
    after_passed();
    VY_END();
}
