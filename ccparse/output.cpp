// The output stream of ccparse, buffered and checked.
#include "ccparse/output.h"

#include "ccparse/options.h"
#include "support/file_save.h"

#include <cstdio>
#include <string>

namespace vy::cc {

namespace {

// Every out_ and depend_ function shares this one state. Bytes collect in `buffer` and go to
// `file` in chunks of at least 65536 bytes (1 << 16), or when the output is closed or abandoned.
struct OutputState {
    vy::FileSave save;
    std::FILE* file = nullptr;
    bool is_stdout = false;
    // Once a write has failed this stays set until output_reset, so out_close reports the failure
    // even when later writes succeed.
    bool failed = false;
    std::string buffer;
    // -md
    bool depend = false;
    // Width of the current dependency line so far, which depend_on uses to wrap before 78 columns.
    std::size_t column = 1;
};

OutputState state;

// A short write, or a write with no file open, marks the output failed. The buffer is cleared
// either way, so failed bytes are never tried again.
void flush() {
    if (state.buffer.empty()) return;
    if (!state.file || std::fwrite(state.buffer.data(), 1, state.buffer.size(), state.file) != state.buffer.size())
        state.failed = true;
    state.buffer.clear();
}

}  // namespace

void output_reset() {
    state.save.abandon();
    state.file = nullptr;
    state.is_stdout = state.failed = state.depend = false;
    state.buffer.clear();
    state.column = 1;
}

// When the save cannot begin, `file` stays null and the return is false; out_failure then gives
// the reason.
bool out_open_file(const char* name, bool binary) {
    state.is_stdout = false;
    state.file = nullptr;
    if (state.save.begin(name, binary ? vy::SaveMode::binary : vy::SaveMode::text) == vy::SaveResult::ok)
        state.file = state.save.stream();
    return state.file != nullptr;
}

const std::string& out_failure() { return state.save.reason(); }

void out_abandon() {
    // Standard output cannot be taken back, so what is buffered is still written and flushed. For
    // a file, the buffer and the pending save are simply dropped.
    if (state.is_stdout) {
        flush();
        std::fflush(stdout);
    }
    state.buffer.clear();
    state.save.abandon();
    state.file = nullptr;
    state.is_stdout = false;
}

void out_use_stdout() {
    state.file = stdout;
    state.is_stdout = true;
}

void out_byte(std::uint8_t byte) {
    state.buffer += static_cast<char>(byte);
    if (state.buffer.size() >= (1 << 16)) flush();
}

void out_text(std::string_view text) {
    state.buffer += text;
    if (state.buffer.size() >= (1 << 16)) flush();
}

bool out_close() {
    flush();
    bool ok = !state.failed;
    // Standard output only needs flushing. A file is put in place by finish() only when no write
    // failed; otherwise the save is abandoned and the earlier file stays.
    if (state.file && state.is_stdout) {
        if (std::fflush(state.file) != 0 || std::ferror(state.file)) ok = false;
    } else if (state.file) {
        if (!ok) state.save.abandon();
        else ok = state.save.finish() == vy::SaveResult::ok;
    }
    state.file = nullptr;
    state.is_stdout = false;
    return ok;
}

void depend_begin(const char* target) {
    state.depend = true;
    state.column = 1;
    if (target) {
        out_text(target);
        out_text(":");
        // For example, target "a.o" writes "a.o:" and sets the column to 4.
        state.column = std::string_view(target).size() + 1;
    }
}

void depend_on(std::string_view name) {
    if (!state.depend) return;
    // Under -xp only the last path component is listed, so "inc/x.h" becomes "x.h".
    if (opt.xp) {
        auto slash = name.find_last_of("\\/");
        if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    }
    // The line wraps when the name and its leading space would pass 78 columns. At column 70, an
    // 8-character name gives 70 + 8 + 1 = 79, so " \" and a newline are written, the column
    // restarts at 0, and " name" brings it to 9.
    if (state.column + name.size() + 1 > 78) {
        out_text(" \\\n");
        state.column = 0;
    }
    out_text(" ");
    out_text(name);
    state.column += name.size() + 1;
}

}  // namespace vy::cc
