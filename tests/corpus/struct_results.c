/* Structure results stored where the callee reads: a call's result is a
 * value, whole before its store begins. The callee returns bytes it reads
 * through a pointer that overlaps the destination, ahead of it and behind
 * it, for every kind of destination (through a pointer, a global, a local
 * whose address is taken, an array element, a parameter, a union member),
 * also through a callee that returns another call's result, in a comma,
 * as the value of an assignment, and for sizes of 1, 5, 8 and 33 bytes.
 * A local whose address is never taken, which the call may fill in place,
 * gets its value too. */
#include "harness.h"

struct one {
    u8 b[1];
};

struct five {
    u8 b[5];
};

struct eight {
    u8 b[8];
};

struct big {
    u8 b[33];
};

union window {
    u8 bytes[48];
    struct one o;
    struct five f;
    struct eight e;
    struct big g;
};

union window global_w;
const u8 *source;

struct one read_one(void)
{
    return *(const struct one *)source;
}

struct five read_five(void)
{
    return *(const struct five *)source;
}

struct eight read_eight(void)
{
    return *(const struct eight *)source;
}

struct big read_big(void)
{
    return *(const struct big *)source;
}

/* Hands on the result area its caller gave it. */
struct eight forward_eight(void)
{
    return read_eight();
}

void fill(u8 *bytes)
{
    u8 i;
    for (i = 0; i < 48; ++i)
        bytes[i] = i;
}

/* The 48 bytes, folded so that a byte out of place shows. */
void report_window(const u8 *bytes)
{
    u32 sum = 0;
    u8 i;
    for (i = 0; i < 48; ++i)
        sum = sum * 31u + bytes[i];
    report(sum);
    report((u32)bytes[0] << 24 | (u32)bytes[1] << 16 | (u32)bytes[2] << 8 | bytes[3]);
    report((u32)bytes[4] << 24 | (u32)bytes[5] << 16 | (u32)bytes[6] << 8 | bytes[7]);
}

/* Through a pointer, with the source `shift` bytes after the destination
 * (negative: before it). */
void through_pointer(int shift)
{
    u8 *base = global_w.bytes + 8;
    fill(global_w.bytes);
    source = base + shift;
    *(struct eight *)base = read_eight();
    report_window(global_w.bytes);
    fill(global_w.bytes);
    *(struct five *)base = read_five();
    report_window(global_w.bytes);
    fill(global_w.bytes);
    *(struct big *)base = read_big();
    report_window(global_w.bytes);
    fill(global_w.bytes);
    *(struct one *)base = read_one();
    report_window(global_w.bytes);
    fill(global_w.bytes);
    *(struct eight *)base = forward_eight();
    report_window(global_w.bytes);
}

/* A global union's member, the source inside the same union. */
void global_member(void)
{
    fill(global_w.bytes);
    source = global_w.bytes + 2;
    global_w.e = read_eight();
    report_window(global_w.bytes);
    fill(global_w.bytes);
    source = global_w.bytes + 3;
    global_w.g = read_big();
    report_window(global_w.bytes);
}

/* A local whose address the function takes. */
void taken_local(void)
{
    union window local;
    fill(local.bytes);
    source = local.bytes + 1;
    local.e = read_eight();
    report_window(local.bytes);
    fill(local.bytes);
    source = local.bytes + 4;
    local.g = read_big();
    report_window(local.bytes);
}

/* An element of an array, the source in the next element. */
void array_element(void)
{
    struct eight row[6];
    fill((u8 *)row);
    source = (const u8 *)&row[1] + 3;
    row[1] = read_eight();
    report_window((u8 *)row);
    fill((u8 *)row);
    source = (const u8 *)&row[2] - 3;
    row[2] = read_eight();
    report_window((u8 *)row);
}

/* A parameter whose address the function takes. */
void parameter(union window w)
{
    source = w.bytes + 5;
    w.e = read_eight();
    report_window(w.bytes);
}

/* In a comma, and as the value of an assignment. */
void comma_and_value(void)
{
    struct eight copy;
    u8 n = 0;
    u8 *base = global_w.bytes + 8;
    fill(global_w.bytes);
    source = base + 2;
    *(struct eight *)base = (++n, read_eight());
    report_window(global_w.bytes);
    report(n);
    fill(global_w.bytes);
    source = base - 2;
    copy = *(struct eight *)base = read_eight();
    report_window(global_w.bytes);
    report((u32)copy.b[0] << 24 | (u32)copy.b[1] << 16 | (u32)copy.b[6] << 8 | copy.b[7]);
}

/* Locals whose address is never taken: the callee cannot read them. */
void private_locals(void)
{
    struct eight e;
    struct big g;
    fill(global_w.bytes);
    source = global_w.bytes + 5;
    e = read_eight();
    g = read_big();
    report((u32)e.b[0] << 24 | (u32)e.b[3] << 16 | (u32)e.b[7] << 8 | g.b[32]);
    e = forward_eight();
    report((u32)e.b[0] << 24 | (u32)e.b[7]);
}

int main(void)
{
    union window w;
    through_pointer(2);
    through_pointer(-2);
    through_pointer(1);
    through_pointer(-7);
    global_member();
    taken_local();
    array_element();
    fill(w.bytes);
    parameter(w);
    comma_and_value();
    private_locals();
    VY_END();
}
