// Full devices for the tests of the writers.
//
// FailingSaves: while one lives, the saves (support/file_save.h) from the
// n-th on fail at their end as on a full device; every host has it.
//
// FullDevice: while one lives, no file that this process (or a program it
// starts) writes grows past a bound: the write that would is cut there and
// fails, as on a full disk. Only the hosts with file-size limits have it.
#pragma once

#include "support/file_save.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace vytest {

class FailingSaves {
public:
    explicit FailingSaves(int from = 1) { vy::fail_saves_from(from); }
    ~FailingSaves() { vy::fail_saves_from(0); }
    FailingSaves(const FailingSaves&) = delete;
    FailingSaves& operator=(const FailingSaves&) = delete;
};

#ifndef _WIN32

class FullDevice {
public:
    explicit FullDevice(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The signal that a write past the bound raises would end the process.
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit bound = old_;
        bound.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &bound);
    }
    ~FullDevice() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }
    FullDevice(const FullDevice&) = delete;
    FullDevice& operator=(const FullDevice&) = delete;

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};
#endif

}  // namespace vytest
