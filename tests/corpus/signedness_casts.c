/* Conversions that change only the signedness, of values whose own type
 * the code generator would otherwise go by: a value read through a
 * pointer, a call's result, and the results of >>, /, % and ?:. Each is
 * then widened, compared, shifted, converted to a floating type or used
 * as an index, so the new signedness shows. */
#include "harness.h"

i8 c = -2;
i8 *pc = &c;
u8 uc = 0xFE;
u8 *puc = &uc;
i16 x = -1;
i16 *px = &x;
u16 u = 65534U;
u16 *pu = &u;
i32 l = -3L;
i32 *pl = &l;
u32 ul = 0xFFFFFFFDUL;
u32 *pul = &ul;
i16 g = -6;
u16 ug = 65530U;

i16 k(void)
{
    return -1;
}

u16 uk(void)
{
    return 65535U;
}

i8 kc(void)
{
    return -3;
}

u16 tbl[256];

/* the reproducers as they were found */
void as_found(void)
{
    char text[2];
    char *s = text;
    f32 f;
    text[0] = (char)-56;
    text[1] = 0;
    tbl[200] = 0x1234;
    tbl[56] = 0x5678;
    report((u8)*pc);
    report((u8)*pc == 254);
    report((i16)*pu < 0);
    report((u32)(u16)*px);
    f = (f32)(u16)*px;
    report_f32(f);
    report((u16)(g >> 1));
    report((u32)(u16)k());
    report((u16)(g / 2));
    report(tbl[(u8)*s]);
}

/* each operand form, widened with the new signedness */
void widened(void)
{
    i16 i = 1;
    report((i16)(u8)*pc);
    report((i32)(u8)*pc);
    report((u16)(i8)*puc);
    report((i32)(i8)*puc);
    report((i32)(u16)*px);
    report((u32)(i16)*pu);
    report((i32)(u16)k());
    report((i32)(i16)uk());
    report((i16)(u8)kc());
    report((i32)(u16)(g >> 1));
    report((i32)(i16)(ug >> 1));
    report((i32)(u16)(g / 4));
    report((i32)(u16)(g % 4));
    report((i32)(u16)(i ? g : 0));
    report((i32)(i16)(i ? ug : 0u));
    report((i32)(u8)(i ? *pc : 0));
    report((u32)(i32)*pul);
    report((i32)(u32)*pl);
}

/* compared with constants of each sign */
void compared(void)
{
    report((i16)*pu < 0);
    report((i16)*pu == -2);
    report((u16)*px > 100);
    report((u16)*px == 65535U);
    report((u8)*pc > 0);
    report((i8)*puc < 0);
    report((i16)uk() < 0);
    report((u16)k() > 0);
    report((u16)(g >> 1) > 100);
    report((i16)(ug >> 1) < 0);
    report((u16)(g / 2) > 100);
    report((i32)*pul < 0);
    report((u32)*pl > 7);
}

/* shifted right: arithmetic or logical by the new type */
void shifted(void)
{
    report((u16)*px >> 4);
    report((i16)*pu >> 4);
    report((u8)*pc >> 1);
    report((i8)*puc >> 1);
    report((u16)k() >> 8);
    report((u32)*pl >> 28);
    report((i32)*pul >> 28);
}

/* converted to floating types */
void floated(void)
{
    f32 f;
    f64 d;
    f = (f32)(u16)*px;
    report_f32(f);
    f = (f32)(i16)*pu;
    report_f32(f);
    f = (f32)(u8)*pc;
    report_f32(f);
    d = (f64)(u16)k();
    report_f64(d);
    d = (f64)(u32)*pl;
    report_f64(d);
    d = (f64)(i32)*pul;
    report_f64(d);
}

i32 take_long(i32 v)
{
    return v;
}

i16 take_int(i16 v)
{
    return v;
}

/* passed as arguments and returned */
i32 give_back(void)
{
    return (u16)*px;
}

void passed(void)
{
    report(take_long((u16)*px));
    report(take_long((u8)*pc));
    report(take_int((u8)*pc));
    report(give_back());
}

int main(void)
{
    as_found();
    widened();
    compared();
    shifted();
    floated();
    passed();
    VY_END();
}
