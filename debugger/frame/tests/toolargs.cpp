// Test tool: a program for the Utilities menu to start. It appends its
// whole command line to "toolargs.log" in the current directory and ends.
#include <windows.h>

#include <cstdio>

int main() {
    if (std::FILE* f = std::fopen("toolargs.log", "ab")) {
        std::fprintf(f, "%s\n", GetCommandLineA());
        std::fclose(f);
    }
    return 0;
}
