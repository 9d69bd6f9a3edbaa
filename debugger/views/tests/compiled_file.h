// A C file built by cc11 -x -link once for a test suite and loaded into the
// engine for each of its tests; a run that never stops is cut after a
// million instructions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "debugger/analysis/tests/compiled_program.h"
#include "debugger/engine/headless.h"
#include "debugger/engine/tests/engine_fixture.h"

namespace vy {

class CompiledFile : public EngineTest {
protected:
    static void build(const char* prefix, const char* name, const char* source) {
        dir = sourcefolder(prefix, {{name, source}});
        built = shell(dir, bin("cc11") + " -x -link -o prog.h11 " + name) == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadbuilt(dir, built));
        headless.runbound = 1000000;
    }

    static inline std::filesystem::path dir;
    static inline bool built = false;
};

}  // namespace vy
