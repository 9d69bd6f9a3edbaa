/* Small functions without a frame that work through Y (a global's old
 * value kept while the new one is stored, a pointer stepped), called in
 * loops from functions whose locals live in their frame: each call must
 * give X, the caller's frame pointer, back as it got it, whatever the
 * optimiser makes of the callee's save of X and of its Y. The results of
 * every type come back in D or B; the callers read and write their locals
 * after every call. */
#include "harness.h"

i16 idx, s;
i16 g = 100;
u16 ug = 3;
i16 arr[8] = {10, -11, 12, 13, -14, 15, 16, 17};
i16 *p = arr;
i8 bytes[6] = {1, -2, 3, -4, 5, -6};
i8 *bp = bytes;

struct inner {
    i8 a;
    i16 b;
};
struct entry {
    i16 k;
    struct inner f;
};
struct entry tab[6] = {{1, {2, 3}}, {4, {5, 6}}, {7, {8, 9}}, {10, {11, 12}}, {13, {14, 15}}, {16, {17, 18}}};
struct entry *ep = tab + 1;
i16 v = 9;

static i16 nx(void) { return idx++; }
static i16 dec_g(void) { return g--; }
static u16 dec_ug(void) { return ug--; }
static i16 next_p(void) { return *p++; }
static i8 next_bp(void) { return *bp++; }
static i16 *step_p(void) { return p++; }
/* compound assignments through a pointer that only Y holds */
static void bump_p(void) { *p += 5; }
static void add_b(void) { ep->f.b += v; }
static i8 inc_a(void) { return ++ep->f.a; }

/* a branch between the save of X and its restore */
static i16 pick(void) { return g & 1 ? g++ : idx--; }

/* the program as it stands */
static i16 sum_nx(void)
{
    i16 i, t = 0;
    for (i = 0; i < 5; i++)
        t += nx();
    s = t;
    return t;
}

/* the callee's result meets operands that live in the caller's frame */
static u16 mixed(void)
{
    i16 i, loc = 7;
    u16 acc = 1;
    for (i = 0; i < 4; i++) {
        acc = mix(acc, (u16)(dec_g() * 3 - loc));
        acc = mix(acc, dec_ug());
        loc += i;
    }
    return (u16)(acc ^ (u16)loc);
}

int main(void)
{
    i16 i, t;
    u16 w;
    i16 (*fp)(void) = nx;

    report(sum_nx());
    report(s);
    report(idx);

    report(mixed());
    report(g);
    report(ug);

    w = 0;
    for (i = 0; i < 6; i++) {
        w = mix(w, (u16)next_p());
        w = mix(w, (u16)next_bp());
    }
    report(w);
    report(p - arr);
    report(bp - bytes);

    p = arr;
    t = 0;
    for (i = 0; i < 3; i++)
        t = (i16)(t * 2 + *step_p());
    report(t);
    report(p - arr);

    p = arr + 2;
    t = 0;
    for (i = 0; i < 3; i++) {
        bump_p();
        add_b();
        t = (i16)(t * 2 + inc_a() + i);
    }
    report(t);
    report(arr[2]);

    idx = 0;
    for (i = 0; i < 6; i++)
        tab[nx()].f.b += 7;
    w = 0;
    for (i = 0; i < 6; i++)
        w = mix(w, (u16)tab[i].f.b);
    report(w);

    t = 0;
    for (i = 0; i < 6; i++)
        t = (i16)(t * 3 + pick());
    report(t);
    report(g);
    report(idx);

    idx = 20;
    t = 0;
    for (i = 0; i < 3; i++)
        t = (i16)(t + fp() - i);
    report(t);
    report(idx);
    return vy_end();
}
