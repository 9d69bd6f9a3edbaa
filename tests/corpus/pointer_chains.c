/* Loads through chains of pointers kept beyond the reach of the frame
 * index (a local array of 300 bytes puts them there, so each one is reached
 * through Y): two returns of **pp whose tails the optimiser merges, after
 * which the load of *pp ("ldy 0,y") must not be taken for one that an
 * earlier identical load already made, since that load changed its own
 * address register. */
#include "harness.h"

i32 gl = 0x12345678L;
i32 *gp = &gl;
i16 gi = 0x2468;
i16 *gip = &gi;
u8 gc = 0xA5;
u8 *gcp = &gc;

i32 long_through_two(i16 c)
{
    i32 **pp = &gp;
    if (c) {
        char big[300];
        big[0] = 0;
        report(big[0]);
        return **pp;
    }
    return **pp;
}

i16 int_through_two(i16 c)
{
    i16 **pp = &gip;
    if (c) {
        char big[300];
        big[0] = 1;
        report(big[0]);
        return **pp;
    }
    return **pp;
}

u8 byte_through_three(i16 c)
{
    u8 **pp = &gcp;
    u8 ***ppp = &pp;
    if (c) {
        char big[300];
        big[0] = 2;
        report(big[0]);
        return ***ppp;
    }
    return ***ppp;
}

int main(void)
{
    report(long_through_two(1));
    report(long_through_two(0));
    report(int_through_two(1));
    report(int_through_two(0));
    report(byte_through_three(1));
    report(byte_through_three(0));
    VY_END();
}
