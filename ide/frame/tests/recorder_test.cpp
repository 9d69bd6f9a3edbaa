/*
 * Tests the journal file format and its replay. write_record appends fixed 20-byte records, and
 * read_record decodes them again. Playback walks such a file, handing out each record with the
 * delay to wait before it. Writing and reading share only the FILE position, so each test rewinds
 * between them.
 */
#include "ide/frame/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

// tmpfile gives an anonymous file that the system removes when fclose closes it, so no test leaves
// a file behind.
struct TempFile {
    std::FILE* f = std::tmpfile();
    ~TempFile() { std::fclose(f); }
};

TEST(Recorder, RecordsAreTwentyBytesFieldByFieldLowByteFirst) {
    TempFile t;
    ASSERT_TRUE(write_record(t.f, {0x100, 0x41, 0x1e, 0x12345678, 0xabcd}));
    ASSERT_TRUE(write_record(t.f, {0x101, 0x41, 0x1e, 0x12345680, 0xabcd}));
    // Two records of 20 bytes each leave the position at byte 40.
    EXPECT_EQ(std::ftell(t.f), 40);
    std::rewind(t.f);
    unsigned char b[20];
    ASSERT_EQ(std::fread(b, 1, 20, t.f), 20u);
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0x01);
    // The fourth field, 0x12345678, sits in bytes 12 to 15, low byte first.
    EXPECT_EQ(b[12], 0x78);
    EXPECT_EQ(b[15], 0x12);
    std::rewind(t.f);
    std::optional<JournalRecord> r = read_record(t.f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->paramh, 0x1eu);
    EXPECT_EQ(r->window, 0xabcdu);
}

TEST(Recorder, PlaybackRunsAtFourTimesTheSpeedAndEndsWithTheFile) {
    TempFile t;
    // The records are 400 and then 4 time units apart.
    for (std::uint32_t time : {1000u, 1400u, 1404u}) write_record(t.f, {0x100, 0, 0, time, 0});
    std::rewind(t.f);
    Playback p(t.f);
    JournalRecord e;
    EXPECT_EQ(p.next(e), 0u) << "the first record plays at once";
    EXPECT_EQ(e.time, 1000u);
    std::vector<std::uint32_t> delays;
    while (p.skip()) {
        delays.push_back(p.next(e));
        EXPECT_EQ(p.next(e), 0u) << "a delay is given once";
    }
    // Each gap is divided by four, so 400 gives 100 and 4 gives 1.
    EXPECT_EQ(delays, (std::vector<std::uint32_t>{100, 1}));

    TempFile empty;
    Playback none(empty.f);
    EXPECT_FALSE(none.skip()) << "an empty file ends at the first skip";
}

}  // namespace
}  // namespace vesk
