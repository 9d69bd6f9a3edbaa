/*
 * The report files are written in binary, with each LF turned into CR LF, so every build stores
 * the same bytes.
 */
#include "debugger/analysis/report_file.h"

#include "support/file_save.h"

namespace vy {

std::string reportbytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // "a\n\rb" becomes "a\r\n\rb".
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

bool writereport(const std::string& path, std::string_view text, std::string* reason) {
    return save_file(path, reportbytes(text), SaveMode::binary, reason) == SaveResult::ok;
}

}  // namespace vy
