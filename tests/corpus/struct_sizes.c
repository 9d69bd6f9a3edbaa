/* Structures passed and returned by value at the sizes where the code
 * changes its way: loads and pushes of 1 to 4 bytes, the byte loop and
 * the byte-counted block move below 256 bytes, the word-counted move and
 * stack adjustment from 256 on, and offsets either side of 127/128 and
 * 255/256 bytes from a frame or a pointer. Each size is passed from a
 * named object, a local, through a pointer, as a call's result straight
 * to another call, behind and before other arguments, and returned from a
 * parameter, a local and a global. */
#include "harness.h"

#define SIZE_CASE(N)                                                        \
    struct s##N {                                                           \
        u8 b[N];                                                            \
    };                                                                      \
    struct s##N global##N;                                                  \
    struct s##N *pointer##N = &global##N;                                   \
    u16 sum##N(struct s##N v)                                               \
    {                                                                       \
        u16 i, acc = 0;                                                     \
        for (i = 0; i < N; i++)                                             \
            acc = mix(acc, v.b[i]);                                         \
        return acc;                                                         \
    }                                                                       \
    /* the structure between other arguments: their offsets lie past it */ \
    u16 between##N(u16 first, struct s##N v, u8 last)                       \
    {                                                                       \
        return mix(mix(first, sum##N(v)), (u16)(last + v.b[N - 1]));        \
    }                                                                       \
    struct s##N make##N(u8 seed)                                            \
    {                                                                       \
        struct s##N v;                                                      \
        u16 i;                                                              \
        for (i = 0; i < N; i++)                                             \
            v.b[i] = (u8)(seed + i * 7);                                    \
        return v;                                                           \
    }                                                                       \
    struct s##N bumped##N(struct s##N v)                                    \
    {                                                                       \
        v.b[0]++;                                                           \
        v.b[N - 1] ^= 0x55;                                                 \
        return v;                                                           \
    }                                                                       \
    struct s##N from_global##N(void)                                        \
    {                                                                       \
        return global##N;                                                   \
    }                                                                       \
    void run##N(void)                                                       \
    {                                                                       \
        struct s##N local;                                                  \
        global##N = make##N(3);                                             \
        report(sum##N(global##N));                                          \
        local = make##N(11);                                                \
        report(sum##N(local));                                              \
        report(sum##N(*pointer##N));                                        \
        report(sum##N(make##N(5)));                                         \
        report(sum##N(bumped##N(make##N(9))));                              \
        report(between##N(0x1234, make##N(1), 0x42));                       \
        report(between##N(0x4321, local, 0x24));                            \
        local = bumped##N(local);                                           \
        report(mix(local.b[0], local.b[N - 1]));                            \
        report(sum##N(from_global##N()));                                   \
        *pointer##N = from_global##N();                                     \
        report(pointer##N->b[N - 1]);                                       \
    }

SIZE_CASE(1)
SIZE_CASE(2)
SIZE_CASE(3)
SIZE_CASE(4)
SIZE_CASE(5)
SIZE_CASE(127)
SIZE_CASE(128)
SIZE_CASE(129)
SIZE_CASE(255)
SIZE_CASE(256)
SIZE_CASE(257)
SIZE_CASE(300)

int main(void)
{
    run1();
    run2();
    run3();
    run4();
    run5();
    run127();
    run128();
    run129();
    run255();
    run256();
    run257();
    run300();
    VY_END();
}
