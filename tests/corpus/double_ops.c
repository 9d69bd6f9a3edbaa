/* Doubles in the operations that have no register to keep them in: the
 * value of d++ and d-- (a variable, an element, a member reached through a
 * pointer), compound assignments whose right operand is an integer constant
 * of every width, and the builtin fabs of a double. */
#include "harness.h"

#ifdef VY_HOST
#include <math.h>
#else
@builtin double fabs(double);
#endif

struct holder {
    f64 x;
    i16 k;
};

f64 gd = 2.5;
f64 arr[3] = {1.0, 2.0, 3.0};
struct holder gh = {4.5, 1};
i16 one = 1;
i32 glong = 3;
u32 gulong = 0xFFFFFFFFUL;

f64 same(f64 v)
{
    return v;
}

void postfix_values(void)
{
    f64 d = 1.5, r;
    struct holder *p = &gh;
    r = d++;
    report_f64(r);
    report_f64(d);
    report_f64(same(d--));
    report_f64(d);
    if (d++ > 1.0)
        report(1);
    else
        report(2);
    report_f64(d);
    r = arr[1]++;
    report_f64(r);
    report_f64(arr[1]);
    r = arr[one]--;
    report_f64(r);
    report_f64(arr[1]);
    r = p->x--;
    report_f64(r);
    report_f64(p->x);
    r = gd++ + 1.0;
    report_f64(r);
    r = ++gd;
    report_f64(r);
}

void compound_with_integers(void)
{
    f64 d;
    f32 f;
    d = 12.0;
    d /= 3L;
    report_f64(d);
    d = 12.0;
    d += 3L;
    report_f64(d);
    d = 12.0;
    d *= 3L;
    report_f64(d);
    d = 12.0;
    d -= 0xFFFFFFFFUL;
    report_f64(d);
    d = 12.0;
    d /= glong;
    report_f64(d);
    d = 12.0;
    d -= gulong;
    report_f64(d);
    d = 12.0;
    d *= (i8)-3;
    report_f64(d);
    d = 12.0;
    d -= 40000U;
    report_f64(d);
    f = 12.0f;
    f /= 3L;
    report_f32(f);
    f = 12.0f;
    f += 3L;
    report_f32(f);
    f = 12.0f;
    f *= 3L;
    report_f32(f);
    f = 12.0f;
    f -= 0x10000UL;
    report_f32(f);
    f = 12.0f;
    f -= 40000U;
    report_f32(f);
}

void builtin_fabs(void)
{
    f64 d = -7.25, r;
    f32 f = -1.5f;
    r = fabs(d);
    report_f64(r);
    report_f64(fabs(gd - 10.0));
    report_f64(fabs(d * 2.0));
    report_f64(fabs(3.5));
    report_f64(fabs(f));
    report_f64(fabs(-0.0));
}

int main(void)
{
    postfix_values();
    compound_with_integers();
    builtin_fabs();
    VY_END();
}
