// The stand-in libraries' call log: each call appends one line to a file
// named after the library in the current directory ("vyrrtk.log"), so that
// a test reads what the debugger called, in order.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

namespace vy::standin {

inline void logcall(const char* logname, const std::string& line) {
    if (std::FILE* f = std::fopen(logname, "ab")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
    }
}

// A window handle as the log writes it: "null" or its number.
inline std::string handletext(const void* handle) {
    return handle ? std::to_string(reinterpret_cast<uintptr_t>(handle)) : "null";
}

}  // namespace vy::standin
