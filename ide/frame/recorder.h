// The keystroke recorder's file, "VESK.RCD": 20-byte records of the
// system's journal events (message, two parameters, time in milliseconds,
// window), each field 32 bits, least significant byte first; and the
// playback's timing, four times the recorded speed. The journal hooks
// themselves are the Windows side's (recorder_window.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace vesk {

inline constexpr const char* RECORDFILE = "VESK.RCD";
inline constexpr std::size_t RECORD_SIZE = 20;

struct JournalRecord {
    std::uint32_t message = 0, paraml = 0, paramh = 0, time = 0, window = 0;
};

bool write_record(std::FILE* file, const JournalRecord& record);
// The next whole record, or none at the end of the file.
std::optional<JournalRecord> read_record(std::FILE* file);

// Playback over an open file: `next` gives the current record and the
// delay still pending before it (then none); `skip` reads the next record,
// whose delay is a quarter of the time since the previous one (0 for the
// first); false when no record was left, playback then ends.
class Playback {
public:
    explicit Playback(std::FILE* file);
    std::uint32_t next(JournalRecord& event);
    bool skip();

private:
    std::FILE* file_;
    JournalRecord current_;
    std::optional<std::uint32_t> previous_;
    std::uint32_t delay_ = 0;
};

}  // namespace vesk
