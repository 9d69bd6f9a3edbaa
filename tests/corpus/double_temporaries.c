/* Statements of many floating operations, whose intermediate doubles live
 * in temporaries of the frame: balanced trees of 32 and 64 products into a
 * local and into a global, with the conditional operator (plain and with a
 * comparison) and calls among the operands; chains of 40 products, each
 * nested in the right operand of the one before, whose temporaries alone
 * reach beyond X+255, in functions with large locals and after a call whose
 * large result pushed the frame that far (its freed area filled exactly by
 * temporaries, or not); and a tree in a static frame. deep_expressions.c
 * has the same shapes in float, long and int. The operands are small binary
 * fractions, so that every sum is exact. */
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

struct big250 {
    u8 pad[248];
    i16 tail;
};

struct big256 {
    u8 pad[254];
    i16 tail;
};

f64 dx[8] = {1.5, -2.25, 0.75, 3.0, -0.5, 1.25, 2.5, -1.75};
f64 dy[5] = {2.0, -0.5, 1.5, 4.0, -3.0};
f64 ga = 1.5, gb = -0.25, gz = 0.0, gr;

f64 half(i16 i)
{
    return dx[i & 7] * 0.5;
}

f64 twice(f64 v)
{
    return v + v;
}

struct big250 mk250(i16 t)
{
    struct big250 b;
    b.pad[0] = (u8)t;
    b.tail = t;
    return b;
}

struct big256 mk256(i16 t)
{
    struct big256 b;
    b.pad[0] = (u8)t;
    b.tail = t;
    return b;
}

void use(u8 *p)
{
    p[0] = 1;
    p[299] = 2;
}

#define P(i) (dx[(i) % 8] * dy[(i) % 5])

/* The shapes as they were first met: 32 products into a local, 16 and a
 * conditional with and without a comparison, 64 products. */
void double_trees(void)
{
    f64 r;
    r = S32(0);
    report_f64(r);
    gr = S16(0) + (ga ? gb : ga);
    report_f64(gr);
    gr = S16(0) + (ga < gb ? gb : ga);
    report_f64(gr);
    gr = S16(0) + (gz ? gb : ga);
    report_f64(gr);
    r = S64(0);
    report_f64(r);
    /* the conditional first, its temporary under all the others */
    r = (ga < gb ? gb : S8(1)) + S16(2);
    report_f64(r);
    /* a comparison of two trees */
    report(S8(0) < S8(1));
    report(S4(5) != S4(5));
}

/* Calls among the operands: each with its own result area, the argument of
 * one a tree itself. */
void double_calls(void)
{
    f64 r;
    r = S16(0) + half(3) * S8(4) + (half(1) < ga ? twice(S8(2)) : half(2));
    report_f64(r);
    r = twice(S8(1) - S4(0)) + S16(0) * half(5);
    report_f64(r);
    gr = -S8(2) - (ga ? half(7) : twice(gb)) + S8(0) / 4.0;
    report_f64(gr);
}

/* After a discarded result of 256 bytes, the statements' temporaries are
 * taken from the bottom of its freed area: 32 of them fill it, and the
 * others of a chain of 40 go below the frame, not over those. */
void double_chain_filling_the_area(f64 p)
{
    f64 r;
    mk256(1);
    r = R40(p);
    report_f64(r);
}

/* A function with a static frame keeps its temporaries there. */
NOSTACK void double_tree_without_stack(void)
{
    f64 r;
    r = S16(0) + (ga < gb ? gb : S8(3));
    gr = r - S8(1) * (ga ? ga : gb);
}

#undef P
#define P(i) (l[(i) % 8] * dy[(i) % 5])

/* Temporaries of one statement beyond X+255, and locals beyond it too. */
void double_chains(f64 p)
{
    f64 l[8], r;
    u8 big[300];
    i16 i;
    use(big);
    for (i = 0; i < 8; i++)
        l[i] = dx[i];
    r = R40(p);
    report_f64(r);
    r = (ga < r ? R8(0, gb) : r) + R40(ga ? gb : p);
    report_f64(r);
    report(R40(p < r ? twice(r) : half(3)) < r);
    report(big[299]);
}

/* The same after a call whose large result, discarded, pushed the frame
 * beyond the index's reach of the statements that follow. */
void double_chains_after_result(void)
{
    f64 l[8], r;
    i16 i;
    mk250(1);
    for (i = 0; i < 8; i++)
        l[i] = dx[i];
    r = R40(ga);
    report_f64(r);
    r = S8(0) + (ga < gb ? gb : R40(r));
    report_f64(r);
    report(mk250(7).tail);
}

int main(void)
{
    double_trees();
    double_calls();
    double_tree_without_stack();
    report_f64(gr);
    double_chain_filling_the_area(-1.5);
    double_chains(0.5);
    double_chains_after_result();
    VY_END();
}
