/* Comparisons whose result the operands' types settle before they run: a
 * 0 or 1 against a constant outside that range, a narrow value against a
 * bound it cannot pass, an unsigned value against 0. The result is known,
 * but the operands' side effects still happen, wherever the comparison
 * stands: an argument, an operand of another comparison, of & or of ||.
 * Beside them, comparisons of such a 0 or 1 with an unsigned char above
 * 127 and with an unsigned long constant, a comparison's result stored
 * into an unsigned int, and a long stored through a pointer and compared;
 * and a signed char against an unsigned constant above 0x7FFF, whose
 * result the sign of the char decides, so it is not known in advance;
 * last, more effects inside known comparisons, and comparisons' results
 * widened to an int or a long. (A second compiler got each of these wrong
 * in random programs.) */
#include "harness.h"

#ifdef VY_HOST
/* the host compiler would warn of what these comparisons are meant to be */
#pragma GCC diagnostic ignored "-Wbool-compare"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif

u16 count16 = 2;
u8 count8 = 1;
i32 wide = 2;
u8 big_byte = 247;
u32 big = 0xF3D47941UL;
u16 stored = 7;
i8 small = -3;
i32 target32 = 0x5AD33D2AL;
i32 *to_target32 = &target32;
u32 utarget32 = 1;
u32 *to_utarget32 = &utarget32;

u16 same_u16(u16 v)
{
    return v;
}

i16 level = 2;

i8 same_i8(i8 v)
{
    return v;
}

i32 same_i32(i32 v)
{
    return v;
}

i16 same_i16(i16 v)
{
    return v;
}

/* each call's argument is a comparison known in advance */
void known_arguments(void)
{
    report(same_u16((u16)(count16 += 1) >= 0u));
    report(count16);
    report(same_i32(0xD2AE == count8++));
    report(count8);
    report(same_i32(0x56A9 < ((++wide) || count8)));
    report(wide);
    report(same_i32(same_i16((i16)(stored = 0x4C42)) < (i16)0));
    report(stored);
    /* under a unary plus, and a 0 or 1 compared with 0 */
    report(same_i32(+(same_i16((i16)(stored = 0x1234)) == 0x0452CFD9L)));
    report(stored);
    report(same_u16(((level = 0) <= wide) >= 0));
    report(level);
    /* no long is above the largest unsigned long */
    report(same_i32(0xFFFFFFFFUL >= (wide = 0x06695998L)));
    report(wide);
}

/* known comparisons inside other expressions */
void known_operands(void)
{
    i16 r;
    r = ((((wide = 7) >= -7) == 0x5969) <= (i16)count16);
    report(r);
    report(wide);
    r = ((((small = (i8)(small - 1)) != 0) || count8) > 0x38);
    report(r);
    report(small);
    r = (i16)((((count8 = 9) != 0) > 0x7FFF) & 1);
    report(r);
    report(count8);
    r = (i16)((count16 += 5) & 0);
    report(r);
    report(count16);
    /* the right operand of || after a nonzero constant never runs */
    r = ((-10) || (same_u16(count16 = 5) >= 0u));
    report(r);
    report(count16);
}

/* a 0 or 1 against an unsigned char above 127 and an unsigned long, and
 * stored into an unsigned int */
void zero_or_one(void)
{
    i16 r;
    r = (((wide = 5) != 0) > big_byte);
    report(r);
    report(wide);
    r = (i16)((((count8 <= big) & 1u) < 4294967287UL));
    report(r);
    stored = (0x5F79 <= big);
    report(stored);
    stored = (big_byte <= big) + 0u;
    report(stored);
    r = ((*to_target32 = (i32)0xAE8EF335UL) <= (i16)-2);
    report(r);
    report(target32);
    r = ((*to_utarget32 = (0xBAC0u < (u16)!small)) != (u32)-1);
    report(r);
    report(utarget32);
    r = ((*to_target32 = -4) >= same_u16(5));
    report(r);
    report(target32);
    target32 = (same_u16(9) != 0);
    report(target32);
    target32 = (same_u16(0) != 0);
    report(target32);
}

/* A signed char converts to unsigned int before it meets an unsigned
 * constant: only a negative one is at or above 0xD0C0 (on the host the
 * unsigned int is wider, but the results are the same). */
void signed_char_against_unsigned(void)
{
    report(same_i8(-1) >= 0xD0C0u);
    report(same_i8(0) >= 0xD0C0u);
    report(same_i8(5) >= 0xD0C0u);
    report(same_i8(-128) < 0xD0C0u);
    report(same_i8(127) < 0xD0C0u);
}

i32 **no_pointers[2];
i32 cleared = 0;

/* more effects inside known comparisons: a pointer assigned, a 16-bit
 * value and-ed with a long; a 0 or 1 xor-ed with a constant above 0x7FFF
 * (unsigned on the target, so never negative there); and a local's
 * address against a null element of a table of pointers, and-ed through
 * a pointer to a pointer */
void known_effects(void)
{
    i16 r;
    i32 *first = 0;
    i32 *second = &target32;
    u16 all16 = 0xFFFF;
    i32 minus1 = -1;
    i32 *local = &minus1;
    i32 **to_local = &local;
    r = (0x26C7 != ((first = second) != 0));
    report(r);
    report(first == &target32);
    r = ((((count16 += 3) == 7) ^ 0x9D20) >= 0);
    report(r);
    report(count16);
    r = (0xE164CAF1 == ((((all16 &= 0xF65E790EUL) != 0) || count8) <= 1));
    report(r);
    report(all16);
    **to_local &= (&local == no_pointers[1]) & cleared;
    report(minus1);
}

/* a comparison's 0 or 1 widened: stored into an unsigned char and from
 * there into an int, and xor-ed with a long */
void widened_results(void)
{
    i8 eight = 8;
    u16 near_top = 65526u;
    u8 byte = 7;
    i16 r;
    i32 one = 1;
    i32 mixed;
    r = (byte = (eight <= near_top));
    report(r);
    report(byte);
    mixed = one ^ (near_top != 0);
    report(mixed);
    mixed = cleared ^ (near_top != 0);
    report(mixed);
}

int main(void)
{
    known_arguments();
    known_operands();
    zero_or_one();
    signed_char_against_unsigned();
    known_effects();
    widened_results();
    VY_END();
}
