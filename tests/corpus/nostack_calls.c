/* Functions with a static frame (@nostack): arguments whose evaluation
 * calls the same function again (the inner call writes the frame the outer
 * one is filling), results returned through memory (the result area's
 * address takes the frame's first word), a structure copied through Y
 * in a function that must leave its caller's X alone, and the long register
 * of a function with a static frame, which only calls and runtime routines
 * read (through the X it sets). */
#include "harness.h"

struct s3 {
    i16 a;
    i8 b;
};

struct s3 ks3 = {3, 1};
i16 ticks;

NOSTACK i16 f(i16 a, i16 b, i32 c)
{
    return (i16)(a * 100 + b * 10 + (i16)c);
}

i16 g(void)
{
    return f(1, 2, 3L);
}

/* a result through memory, and a last argument just past the frame's
 * argument bytes */
NOSTACK f64 scaled(i16 a, i16 b)
{
    return a * 0.5 + b;
}

NOSTACK struct s3 copied(struct s3 x)
{
    return x;
}

INTERRUPT void tick(void)
{
    ticks++;
}

i32 after;  /* lies after the frames in memory, often */

/* k widened to a long for the report: the high word goes to c_lreg */
NOSTACK u8 widened(f64 a)
{
    i16 k = 3;
    report(k);
    report_f64(a);
    return 99;
}

/* X here points at the saved X, with the return address at 2,x */
f64 via_ordinary(void)
{
    widened(2.5);
    return 0.25;
}

void nested_arguments(void)
{
    report(f(g(), 4, 5L));
    report(f(f(1, 2, 3L), 4, 5L));
    report(f(7, 8, (i32)f(1, 2, 3L)));
    report(f(7, g(), 9L));
    report(f((tick(), 6), f(1, 1, 1L), 2L));
    report(ticks);
}

void results_through_memory(void)
{
    f64 d;
    struct s3 s;
    i16 local = 77;
    after = 0x12345678L;
    d = scaled(3, 4);
    report_f64(d);
    report(after);
    d = scaled((i16)scaled(2, 1), 10);
    report_f64(d);
    s = copied(ks3);
    report(s.a);
    report(s.b);
    /* the caller's frame is intact after the copy */
    report(local);
    report_f64(via_ordinary());
}

int main(void)
{
    nested_arguments();
    results_through_memory();
    VY_END();
}
