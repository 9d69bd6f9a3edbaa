// A log: a file written as it goes (the debugger's command log and output
// redirection), not saved whole. What was flushed is in the file however
// the program ends, and appending adds to the file in place, whatever its
// size. Each write and flush is checked: the first failure ends the log
// (nothing more is written) and keeps its reason. A read-only file is
// refused and never written, as by a save.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "support/file_save.h"

namespace vy {

class LogFile {
public:
    LogFile() = default;
    ~LogFile() { close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens `path`, emptied, or with `append` to write after its text:
    // `read_only` for a read-only file, `failed` when it cannot be opened
    // (reason() says why). Line ends are the host's.
    SaveResult open(const std::string& path, bool append);
    bool active() const { return file_ != nullptr; }
    // Adds text; false when this write failed: the log is then over.
    bool write(std::string_view text);
    // Puts what was written into the file; false when that failed: the log
    // is then over.
    bool flush();
    // Ends the log; false when what was still to be written failed.
    bool close();
    // Why the log could not be opened or written.
    const std::string& reason() const { return reason_; }

private:
    std::FILE* file_ = nullptr;
    std::string reason_;

    bool fail(int error);
};

}  // namespace vy
