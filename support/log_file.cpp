/*
 * Writes a log through one stdio stream whose null pointer means the log is over. Any failed write
 * or flush goes through fail, which keeps the errno reason and closes the stream, so every later
 * call returns false without writing.
 */
#include "support/log_file.h"

#include <cerrno>

namespace vy {

SaveResult LogFile::open(const std::string& path, bool append) {
    close();
    reason_.clear();
    if (path.empty()) {
        reason_ = "no file name";
        return SaveResult::failed;
    }
    // Refused by its mode, as a save refuses it: fopen would write it for
    // an administrator.
    if (read_only_file(path)) {
        reason_ = READ_ONLY_REASON;
        return SaveResult::read_only;
    }
    file_ = std::fopen(path.c_str(), append ? "a" : "w");
    if (!file_) {
        reason_ = error_reason(errno);
        return SaveResult::failed;
    }
    return SaveResult::ok;
}

// An errno left at zero by the failed call, which stdio may do, gives the generic reason instead
// of an empty one.
bool LogFile::fail(int error) {
    reason_ = error ? error_reason(error) : "writing it failed";
    std::fclose(file_);
    file_ = nullptr;
    return false;
}

bool LogFile::write(std::string_view text) {
    if (!file_) return false;
    if (text.empty()) return true;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::ferror(file_)) return fail(errno);
    return true;
}

bool LogFile::flush() {
    if (!file_) return false;
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) return fail(errno);
    return true;
}

bool LogFile::close() {
    if (!file_) return true;
    // A failed flush has already closed the stream through fail, so close returns false with no
    // second fclose.
    if (!flush()) return false;
    errno = 0;
    int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) {
        reason_ = error_reason(errno);
        return false;
    }
    return true;
}

}  // namespace vy
