/* Addresses of parameters: the first parameter arrives in registers and is
 * stored apart from the others, so an address one past it (&n + 1) is
 * computed from its own address, while the others and the first one of a
 * function with `...` are contiguous with what follows (va_start). */
#include "harness.h"

#ifdef VY_HOST
#include <stdarg.h>
#else
/* the classic definitions: the further arguments follow the last named one */
typedef char *va_list;
#define va_start(ap, last) ((ap) = (char *)&(last) + sizeof (last))
#define va_arg(ap, type) (*(type *)(((ap) += sizeof (type)) - sizeof (type)))
#define va_end(ap) ((void)0)
#endif

i16 cnt(i16 n)
{
    i16 *p, *end = &n + 1, c = 0;
    for (p = &n; p < end; p++)
        c++;
    return c;
}

i16 cnt2(i16 n, i16 m)
{
    i16 *p, *end = &n + 1, c = 0;
    for (p = &n; p < end; p++)
        c++;
    for (p = &m; p < &m + 1; p++)
        c += 10;
    return (i16)(c + *(&m));
}

i16 long_bytes(i32 n)
{
    u8 *p = (u8 *)&n, *e = (u8 *)&n + sizeof n;
    return (i16)(e - p);
}

i16 char_bytes(i8 c)
{
    i8 *p, *e = &c + 1;
    i16 k = 0;
    for (p = &c; p < e; p++)
        k++;
    return k;
}

i32 same_long = 0x11223344L;

/* a byte inside the parameter, as the same value in memory holds it */
i16 second_byte(i32 n)
{
    return *((u8 *)&n + 1) == *((u8 *)&same_long + 1);
}

i16 through_address(i16 n)
{
    i16 *p = &n;
    *p += 5;
    return n;
}

i16 sum(i16 n, ...)
{
    va_list ap;
    i16 s = 0, i;
    va_start(ap, n);
    for (i = 0; i < n; i++)
        s = (i16)(s + va_arg(ap, int));
    va_end(ap);
    return s;
}

i32 sum_long(i32 n, ...)
{
    va_list ap;
    i32 s = 0, i;
    va_start(ap, n);
    for (i = 0; i < n; i++)
        s += va_arg(ap, i32);
    va_end(ap);
    return s;
}

int main(void)
{
    report(cnt(5));
    report(cnt2(5, 7));
    report(long_bytes(5L));
    report(char_bytes(-3));
    report(second_byte(0x11223344L));
    report(through_address(10));
    report(sum(3, 10, 20, 30));
    report(sum_long(2L, 100000L, 5L));
    VY_END();
}
