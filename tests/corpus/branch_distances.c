/* Runs of small loops, whose long back branches all become short in one
 * pass of the code generator's branch shortening, then a loop whose body is
 * as long as the bytes those branches gave up: measured against the
 * addresses from before the pass, its back branch looked like a branch to
 * the next instruction and was removed, so the loop ran once. Each
 * function is such a run with another last loop. */
#include "harness.h"

i16 a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
i16 calls;
i16 sum;
u8 c8;

void ck(i16 v, i16 w)
{
    calls++;
    sum = (i16)(sum + v * 3 + w);
}

/* ten loops, then one that calls with its counter */
void ten_then_call(void)
{
    i16 i;
    for (i = 0; i < 2; i++) ck(a[i], 1);
    for (i = 0; i < 3; i++) ck(a[i], 2);
    for (i = 0; i < 4; i++) ck(a[i], 3);
    for (i = 0; i < 2; i++) ck(a[i], 4);
    for (i = 0; i < 3; i++) ck(a[i], 5);
    for (i = 0; i < 4; i++) ck(a[i], 6);
    for (i = 0; i < 2; i++) ck(a[i], 7);
    for (i = 0; i < 3; i++) ck(a[i], 8);
    for (i = 0; i < 4; i++) ck(a[i], 9);
    for (i = 0; i < 2; i++) ck(a[i], 10);
    for (i = 0; i < 6; i++) ck(i, 0);
}

/* fourteen loops, then one that calls with an element and its counter */
void fourteen_then_element(void)
{
    i16 i;
    for (i = 0; i < 2; i++) ck(a[i], 1);
    for (i = 0; i < 3; i++) ck(a[i], 2);
    for (i = 0; i < 4; i++) ck(a[i], 3);
    for (i = 0; i < 2; i++) ck(a[i], 4);
    for (i = 0; i < 3; i++) ck(a[i], 5);
    for (i = 0; i < 4; i++) ck(a[i], 6);
    for (i = 0; i < 2; i++) ck(a[i], 7);
    for (i = 0; i < 3; i++) ck(a[i], 8);
    for (i = 0; i < 4; i++) ck(a[i], 9);
    for (i = 0; i < 2; i++) ck(a[i], 10);
    for (i = 0; i < 3; i++) ck(a[i], 11);
    for (i = 0; i < 4; i++) ck(a[i], 12);
    for (i = 0; i < 2; i++) ck(a[i], 13);
    for (i = 0; i < 3; i++) ck(a[i], 14);
    for (i = 0; i < 6; i++) ck(a[i], i);
}

/* seven loops, then one that counts a byte */
void seven_then_count(void)
{
    i16 i;
    for (i = 0; i < 2; i++) ck(a[i], 1);
    for (i = 0; i < 3; i++) ck(a[i], 2);
    for (i = 0; i < 4; i++) ck(a[i], 3);
    for (i = 0; i < 2; i++) ck(a[i], 4);
    for (i = 0; i < 3; i++) ck(a[i], 5);
    for (i = 0; i < 4; i++) ck(a[i], 6);
    for (i = 0; i < 2; i++) ck(a[i], 7);
    for (i = 0; i < 6; i++) c8++;
}

int main(void)
{
    ten_then_call();
    report(calls);
    report(sum);
    fourteen_then_element();
    report(calls);
    report(sum);
    seven_then_count();
    report(calls);
    report(sum);
    report(c8);
    VY_END();
}
