/* The shapes of double_temporaries.c in float, long and int: balanced
 * trees of 32 and 64 products into a local and into a global, with the
 * conditional operator (plain and with a comparison), and a chain of 40
 * products each nested in the right operand of the one before. The
 * operands are small binary fractions for float and small integers for
 * long and int, so that every sum is exact. */
#include "harness.h"

/* A balanced tree of 2^k products P(i) ... P(i + 2^k - 1). */
#define S2(i) (P(i) + P((i) + 1))
#define S4(i) (S2(i) + S2((i) + 2))
#define S8(i) (S4(i) + S4((i) + 4))
#define S16(i) (S8(i) + S8((i) + 8))
#define S32(i) (S16(i) + S16((i) + 16))
#define S64(i) (S32(i) + S32((i) + 32))
/* Eight products nested to the right around t: P(i) + (P(i+1) + (... + t)). */
#define R8(i, t)                                                                                 \
    (P(i) + (P((i) + 1) + (P((i) + 2) + (P((i) + 3) + (P((i) + 4) + (P((i) + 5) + (P((i) + 6) + \
                                                                                      (P((i) + 7) + (t)))))))))
/* Forty products, each in the right operand of the one before. */
#define R40(t) R8(0, R8(8, R8(16, R8(24, R8(32, t)))))

f32 fx[8] = {1.5f, -2.25f, 0.75f, 3.0f, -0.5f, 1.25f, 2.5f, -1.75f};
f32 fy[5] = {2.0f, -0.5f, 1.5f, 4.0f, -3.0f};
f32 fa = 1.5f, fb = -0.25f, fr;

i32 lx[8] = {3, -2, 5, 7, -4, 1, 6, -3};
i32 ly[5] = {2, -1, 3, 4, -2};
i32 la = 3, lb = -2, lr;

i16 ix[8] = {3, -2, 5, 7, -4, 1, 6, -3};
i16 iy[5] = {2, -1, 3, 4, -2};
i16 ia = 3, ib = -2, ir;

#define P(i) (fx[(i) % 8] * fy[(i) % 5])

void float_trees(void)
{
    f32 r;
    r = S32(0);
    report_f32(r);
    fr = S16(0) + (fa ? fb : fa);
    report_f32(fr);
    fr = S16(0) + (fa < fb ? fb : fa);
    report_f32(fr);
    r = S64(0);
    report_f32(r);
    r = R40(fa);
    report_f32(r);
}

#undef P
#define P(i) (lx[(i) % 8] * ly[(i) % 5])

void long_trees(void)
{
    i32 r;
    r = S32(0);
    report(r);
    lr = S16(0) + (la ? lb : la);
    report(lr);
    lr = S16(0) + (la < lb ? lb : la);
    report(lr);
    r = S64(0);
    report(r);
    r = R40(la);
    report(r);
}

#undef P
#define P(i) (ix[(i) % 8] * iy[(i) % 5])

void int_trees(void)
{
    i16 r;
    r = (i16)S32(0);
    report(r);
    ir = (i16)(S16(0) + (ia ? ib : ia));
    report(ir);
    ir = (i16)(S16(0) + (ia < ib ? ib : ia));
    report(ir);
    r = (i16)S64(0);
    report(r);
    r = (i16)R40(ia);
    report(r);
}

int main(void)
{
    float_trees();
    long_trees();
    int_trees();
    VY_END();
}
