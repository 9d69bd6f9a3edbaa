#include "ide/frame/recorder.h"

#include "support/byte_order.h"

namespace vesk {

namespace {

bool put32(std::FILE* file, std::uint32_t v) {
    std::uint8_t b[4];
    vy::store_le32(b, v);
    return std::fwrite(b, 1, 4, file) == 4;
}

}  // namespace

bool write_record(std::FILE* file, const JournalRecord& r) {
    return put32(file, r.message) && put32(file, r.paraml) && put32(file, r.paramh) && put32(file, r.time) &&
           put32(file, r.window);
}

std::optional<JournalRecord> read_record(std::FILE* file) {
    unsigned char b[RECORD_SIZE];
    if (std::fread(b, 1, RECORD_SIZE, file) != RECORD_SIZE) return std::nullopt;
    return JournalRecord{vy::load_le32(b), vy::load_le32(b + 4), vy::load_le32(b + 8), vy::load_le32(b + 12),
                         vy::load_le32(b + 16)};
}

Playback::Playback(std::FILE* file) : file_(file) {
    if (std::optional<JournalRecord> first = read_record(file_)) {
        current_ = *first;
        previous_ = first->time;
    }
}

std::uint32_t Playback::next(JournalRecord& event) {
    event = current_;
    std::uint32_t delay = delay_;
    delay_ = 0;
    return delay;
}

bool Playback::skip() {
    std::optional<JournalRecord> r = read_record(file_);
    if (!r) return false;
    delay_ = previous_ ? (r->time - *previous_) / 4 : 0;
    previous_ = r->time;
    current_ = *r;
    return true;
}

}  // namespace vesk
