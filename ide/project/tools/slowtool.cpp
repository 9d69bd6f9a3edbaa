// slowtool STATUS MILLISECONDS [LINE...]: writes each LINE and a line end
// to standard error, sleeps, then ends with STATUS. It stands in for a
// build tool that is slow, reports errors or fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: slowtool STATUS MILLISECONDS [LINE...]\n", stdout);
        return 2;
    }
    for (int i = 3; i < argc; ++i) std::fprintf(stderr, "%s\n", argv[i]);
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    return std::atoi(argv[1]);
}
