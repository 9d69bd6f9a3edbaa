#include "debugger/analysis/spool_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "debugger/analysis/report_file.h"
#include "debugger/target/services.h"

namespace vy {

bool writespool(std::string_view text, bool* made) {
    std::error_code error;
    bool existed = std::filesystem::exists(SPOOLNAME, error);
    bool written = writereport(SPOOLNAME, text);
    if (made) *made = written && !existed;
    return written;
}

bool spoolprint(std::string_view text, const SpoolJob& job, const std::function<void(const char*)>& print, bool* made) {
    if (!writespool(text, made)) {
        dberror({job.failure});
        return false;
    }
    print(job.document);
    return true;
}

namespace {
std::FILE* spool = nullptr;
char spoolline[512];

void closespool() {
    if (spool) std::fclose(spool);
    spool = nullptr;
}
}  // namespace

const char* ReadSpoolLine(bool restart) {
    if (restart) {
        closespool();
        spool = std::fopen(SPOOLNAME, "rb");
    }
    if (!spool) return nullptr;
    std::size_t n = 0;
    int c = std::fgetc(spool);
    if (c == EOF) {
        closespool();
        return nullptr;
    }
    for (; c != EOF; c = std::fgetc(spool)) {
        if (c == '\n') {
            // A CR right after the LF belongs to the same line end.
            int after = std::fgetc(spool);
            if (after != '\r' && after != EOF) std::ungetc(after, spool);
            break;
        }
        if (c == '\r') {
            int after = std::fgetc(spool);
            if (after == '\n') {
                int third = std::fgetc(spool);
                if (third != '\r' && third != EOF) std::ungetc(third, spool);
                break;
            }
            if (after != EOF) std::ungetc(after, spool);
        }
        spoolline[n++] = static_cast<char>(c);
        if (n == sizeof spoolline - 2) break;
    }
    spoolline[n++] = '\n';
    spoolline[n] = '\0';
    return spoolline;
}

}  // namespace vy
