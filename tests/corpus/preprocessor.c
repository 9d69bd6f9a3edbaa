/* What the preprocessor gives the program: __LINE__ in a macro's body is
 * the line where the macro is used, and #if computes in long and unsigned
 * long, so a header's arithmetic with clock rates takes the right branch. */
#include "harness.h"

#define HERE __LINE__
#define AT_LINE(x) ((x) * 1000 + __LINE__)
#define CHECKED(x) ((x) ? 0 : __LINE__)

#define E_CLOCK 2000000L
#define BAUD 9600

#if E_CLOCK / 16 / BAUD == 13
#define DIVISOR 13
#else
#define DIVISOR 0
#endif

i16 wide_if(void)
{
    i16 bits = 0;
#if (1 << 16) != 0
    bits |= 1;
#endif
#if 200 * 200 == 40000
    bits |= 2;
#endif
#if 32767 + 1 > 0
    bits |= 4;
#endif
#if 0u - 1 > 0
    bits |= 8;
#endif
#if -1 < 0 && 100000 / 10 == 10000
    bits |= 16;
#endif
#if 0x7FFFFFFF + 0 > 0 && (65536 >> 8) == 256
    bits |= 32;
#endif
    return bits;
}

int main(void)
{
    i16 line;
    report(HERE);
    line = HERE;
    report(line);
    report(AT_LINE(2));
    report(CHECKED(1));
    report(CHECKED(0));
    report(
        HERE);
    report(wide_if());
    report(DIVISOR);
    VY_END();
}
