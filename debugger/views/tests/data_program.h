// The program of the browser, monitor and event tests, loaded into a fresh
// engine with its variables in target memory:
//
//   struct inner { int x; int y; };  struct outer { int a; struct inner inner; };
//   data.c:  int ten[10] = {1..10};          0x0300
//            int grid[2][3] = {0..5};        0x0320
//            struct outer s = {7, {8, 9}};   0x0340
//            char *np = 0;                   0x0350
//            char *str;                      0x0354 -> 0x0400, 600 'a', no NUL
//            struct inner pts[2];            0x0360  {{1, 2}, {3, 4}}
//            float f = 1.5;                  0x0370
//            struct inner zs;                at address 0
//            int main(void), static int count(void)
//   util.c:  int add(int a, int b)
#pragma once
#include "debugger/engine/tests/engine_fixture.h"

namespace vy {

class DataProgramTest : public EngineTest {
protected:
    void SetUp() override;
};

}  // namespace vy
