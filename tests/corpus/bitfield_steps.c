/* Postfix ++ and -- of bit-fields whose old value is used: the old value
 * waits in a register or a temporary of the frame while the field changes,
 * and must neither spill onto the bytes around that temporary (a local
 * above it, the caller's saved X, a local structure) nor be read from the
 * wrong bytes of it. Fields of char, int and long units, global, local
 * and through pointers, within one byte and across the words of a long
 * unit. The fields are unsigned;
 * each value read is stored into a typed variable or converted first. */
#include "harness.h"

struct s8 { u8 a : 3; u8 b : 5; };
struct s16 { u16 a : 4; u16 c : 5; u16 d : 7; };
struct s32 { u32 a : 4; u32 c : 6; u32 d : 22; };

struct s8 g8 = {5, 17}, *p8 = &g8;
struct s16 g16 = {9, 21, 100}, *p16 = &g16;
struct s32 g32 = {9, 50, 1000}, *p32 = &g32;
u16 gu;
u32 gl;

u16 plus1(u16 v)
{
    return (u16)(v + 1);
}

/* No local: the temporary lies right below the saved X. */
void nolocal(void)
{
    gu = p8->a++;
    gl = p16->c--;
}

/* A byte local right above the temporary. */
void bytelocal(void)
{
    u8 k = 7;
    gu = p8->a++;
    report(k);
    k = 9;
    gu = (u16)(gu * 16 + p16->c--);
    report(k);
    k = 11;
    gl = p32->c++;
    report(k);
    k = 13;
    gl = gl * 4096 + p32->d--;
    report(k);
    report(gu);
    report(gl);
}

/* A local structure beside the temporaries. */
void localstruct(void)
{
    u8 k = 3;
    struct s16 l;
    u8 m = 4;
    u16 u;
    l.a = 1;
    l.c = 2;
    l.d = 3;
    u = l.a++;
    report(u);
    u = l.d--;
    report(u);
    report(l.a);
    report(l.c);
    report(l.d);
    report(k);
    report(m);
}

int main(void)
{
    nolocal();
    report(gu);
    report(gl);
    bytelocal();
    localstruct();
    report(g8.a);
    report(g8.b);
    report(g16.a);
    report(g16.c);
    report(g16.d);
    report(g32.a);
    report(g32.c);
    report(g32.d);
    VY_END();
}
