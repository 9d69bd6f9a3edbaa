/* Values wider than a bit-field stored into it, at bit 0 and above: the
 * field takes the value's low bits, its neighbours keep theirs, and the
 * value of the assignment is the field's new value. Units of char, int
 * and long, the values of every integer type, named and through a
 * pointer. The fields are unsigned; each value read is stored into a
 * typed variable or converted first. */
#include "harness.h"

struct c8 { u8 before; u8 lo : 4; u8 f : 4; u8 after; };
struct i16f { u16 lo : 5; u16 f : 6; u16 hi : 5; };
struct l32 { u32 lo : 7; u32 f : 13; u32 hi : 12; };

struct c8 gc = {1, 2, 3, 4};
struct i16f gi = {3, 9, 17};
struct l32 gl = {100, 5000, 3000};

void chars(void)
{
    struct c8 *p = &gc;
    u16 v = 0xB7C5;
    u32 w = 0x12345678UL;
    i16 s = 0x2A3B;
    u8 b = 0xC5;
    u16 r;
    gc.f = v;
    report(gc.f);
    p->f = w;
    report(gc.f);
    r = (u16)(gc.f = s);
    report(r);
    r = (u16)(p->f = v);
    report(r);
    r = (u16)(p->f = b);
    report(r);
    report(gc.before);
    report(gc.lo);
    report(gc.f);
    report(gc.after);
}

void ints(void)
{
    struct i16f *p = &gi;
    u16 v = 0xB7C5;
    u32 w = 0x12345678UL;
    u8 b = 0xF3;
    u32 r;
    gi.f = v;
    report(gi.f);
    p->f = w;
    report(gi.f);
    r = (gi.f = b);
    report(r);
    r = (p->f = w);
    report(r);
    report(gi.lo);
    report(gi.f);
    report(gi.hi);
}

void longs(void)
{
    struct l32 *p = &gl;
    u16 v = 0xB7C5;
    u32 w = 0x12345678UL;
    i16 s = 0x2A3B;
    u32 r;
    gl.f = v;
    report(gl.f);
    p->f = w;
    report(gl.f);
    r = (gl.f = s);
    report(r);
    r = (p->f = v);
    report(r);
    report(gl.lo);
    report(gl.f);
    report(gl.hi);
}

int main(void)
{
    chars();
    ints();
    longs();
    VY_END();
}
