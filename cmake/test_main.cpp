// The main program of every test program: runs the tests the command line
// selects and, when every one of them was skipped (an outside tool it needs
// is missing), ends with status 77, which CTest reports as skipped rather
// than passed.
#include <cstdlib>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The programs a test starts (the passes, the assembler, the debugger run
// from the command line) skip the sanitizer's leak check at their exit: in
// a sanitized build it costs a short program's run twice over, and the
// tests start such programs tens of thousands of times. The test program
// keeps its own check: its options were read when it started.
void programs_started_skip_the_leak_check() {
#ifndef _WIN32
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options && *options ? std::string(options) + ":detect_leaks=0" : "detect_leaks=0";
    setenv("ASAN_OPTIONS", value.c_str(), 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    programs_started_skip_the_leak_check();
    testing::InitGoogleMock(&argc, argv);
    int status = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (status == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        return 77;
    return status;
}
