/* Floating values converted to unsigned types, in range and beyond it, as
 * constants (folded by the front end) and as variables (converted by the
 * runtime): both give the target's values of docs/abi.md, which C leaves
 * undefined beyond the range. An unsigned int takes 65535 from 2^16 up,
 * the nearest end of its range, and a negative value the low 16 bits of
 * its long; an int stops at the ends of its range and the char types take
 * the low byte of that int; unsigned long takes 4294967295 from 2^32 up. */
#include "harness.h"

#ifdef VY_HOST
/* The target's rules, written out for the host, where C leaves them open. */
i32 as_long(f64 v)
{
    if (v < -2147483648.0)
        return (i32)0x80000000UL;
    if (v >= 4294967296.0)
        return -1;
    if (v >= 2147483648.0)
        return (i32)(u32)v;
    return (i32)v;
}

u16 to_u16(f64 v)
{
    return v >= 65536.0 ? 65535u : (u16)(u32)as_long(v);
}

i16 to_i16(f64 v)
{
    return v >= 32767.0 ? 32767 : v <= -32768.0 ? -32768 : (i16)v;
}

u32 to_u32(f64 v)
{
    return (u32)as_long(v);
}

#define U16(v) to_u16(v)
#define I16(v) to_i16(v)
#define U8(v) ((u8)to_i16(v))
#define I8(v) ((i8)to_i16(v))
#define U32(v) to_u32(v)
#else
#define U16(v) ((u16)(v))
#define I16(v) ((i16)(v))
#define U8(v) ((u8)(v))
#define I8(v) ((i8)(v))
#define U32(v) ((u32)(v))
#endif

f64 dv[] = {1e6, 65535.9, 65536.0, 40000.5, 32768.0, -3.0, -70000.0, 5e9, -5e9, 300.0, -1.0, 0.0, 2147483648.0};
f32 fv[] = {1e6f, 65535.5f, 65536.0f, 40000.5f, -3.0f, -70000.0f, 5e9f, 300.0f, -1.0f};

void constants(void)
{
    report(U16(1e6));
    report(U16(65535.9));
    report(U16(65536.0));
    report(U16(-3.0));
    report(U16(-70000.0));
    report(U16(1e6f));
    report(I16(40000.0));
    report(I16(-40000.0));
    report(U8(300.0));
    report(I8(200.0));
    report(U32(5e9));
    report(U32(-1.0));
}

void variables(void)
{
    u16 i;
    for (i = 0; i < sizeof dv / sizeof dv[0]; i++) {
        f64 d = dv[i];
        report(U16(d));
        report(I16(d));
        report(U8(d));
        report(U32(d));
    }
    for (i = 0; i < sizeof fv / sizeof fv[0]; i++) {
        f32 f = fv[i];
        report(U16(f));
        report(I16(f));
        report(U8(f));
    }
}

int main(void)
{
    constants();
    variables();
    VY_END();
}
