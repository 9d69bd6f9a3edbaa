// Script file channels: scripts open text files under channel numbers
// (`fopen`), write formatted values of expressions to them (`fwrite`), read
// formatted input from them into variables (`fread`, which assigns each
// value with an `update` command), go back to their start (`rewind`), close
// them (`fclose`) and delete files (`remove`). The formats follow C's, with
// debugger expressions as their arguments.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace vy {

// One open channel; the list has the newest first.
struct ChannelRecord {
    ChannelRecord* next;
    std::FILE* file;
    uint32_t number;
    std::string name;
    bool lastread;   // the last transfer read (a write after it needs a seek)
    bool failed = false;   // a write failed: reported when the channel is closed
};
extern ChannelRecord* channels;

// Closes every channel (a fresh start of the engine).
void closechannels();

}  // namespace vy
