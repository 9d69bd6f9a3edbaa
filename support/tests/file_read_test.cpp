/*
 * Tests the bounded whole-file reader. It reads a stream from its current position, or a named
 * file, to its end into a string or a byte vector. A result code reports ok, too_large, folder or
 * failed, and `file_read_message` gives the text for each. Each test writes its input into the
 * temporary folder and removes it afterwards. On POSIX systems, endless inputs (/dev/zero, a fifo)
 * and pipes, which tell no size, are read as well. After a refusal the destination is empty rather
 * than holding its earlier or partial contents.
 */
#include "support/file_read.h"

#include "support/tests/endless_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes in binary mode so that a NUL and "\r\n" reach the file unchanged; the stream is a
// temporary, so the file is flushed and closed before the path is returned.
std::string temp_file(const std::string& name, const std::string& content) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(FileRead, WholeFilesUpToTheBound) {
    std::string path = temp_file("vy_file_read_ok.bin", std::string("ab\0\r\ncd", 7));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string content;
    // The bound is inclusive: the 7-byte file fits a bound of 7, while the bound of 6 below gives
    // too_large.
    EXPECT_EQ(vy::read_whole(f, content, 7), vy::FileRead::ok);
    EXPECT_EQ(content, std::string("ab\0\r\ncd", 7));
    std::fclose(f);

    f = std::fopen(path.c_str(), "rb");
    std::vector<std::uint8_t> bytes{9, 9};
    EXPECT_EQ(vy::read_whole(f, bytes, 6), vy::FileRead::too_large);
    // The vector's earlier bytes {9, 9} are cleared by the refusal, not kept or partly
    // overwritten.
    EXPECT_TRUE(bytes.empty());
    std::fclose(f);
    std::filesystem::remove(path);
    EXPECT_STREQ(vy::file_read_message(vy::FileRead::too_large), "file too large");
    EXPECT_EQ(vy::file_read_message(vy::FileRead::ok), nullptr);
}

TEST(FileRead, ReadsFromTheCurrentPosition) {
    std::string path = temp_file("vy_file_read_pos.bin", "0123456789");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // One byte is taken first, so the read starts at '1' and its 9 bytes fit a bound of 9.
    ASSERT_EQ(std::fgetc(f), '0');
    std::string content;
    EXPECT_EQ(vy::read_whole(f, content, 9), vy::FileRead::ok);
    EXPECT_EQ(content, "123456789");
    std::fclose(f);
    std::filesystem::remove(path);
}

#ifndef _WIN32
TEST(FileRead, EndlessInputsStopAtTheBound) {
    if (vytest::has_dev_zero()) {
        std::FILE* zero = std::fopen("/dev/zero", "rb");
        std::string content;
        // /dev/zero never ends, so only the bound of 1 MiB stops this read.
        EXPECT_EQ(vy::read_whole(zero, content, 1 << 20), vy::FileRead::too_large);
        std::fclose(zero);
    }
    std::string fifo_path = (std::filesystem::temp_directory_path() / "vy_file_read.fifo").string();
    vytest::EndlessFifo fifo(fifo_path, "S1 endless text\n");
    ASSERT_TRUE(fifo.made());
    std::FILE* f = std::fopen(fifo.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string content;
    EXPECT_EQ(vy::read_whole(f, content, 1 << 20), vy::FileRead::too_large);
    std::fclose(f);
}

// A pipe tells no size: what comes through it is read whole, every byte in
// its place across the blocks it is kept in, up to the bound and not past it.
TEST(FileRead, AnInputWithoutASizeIsReadWholeUpToTheBound) {
    std::string text;
    // Distinct numbers keep the text from repeating, so a block put in the wrong place shows; the
    // size, 2.5 MiB plus 77 bytes and the 3 below, is no round figure.
    for (std::size_t i = 0; text.size() < (std::size_t{5} << 19) + 77; ++i) text += std::to_string(i * 7919) + ' ';
    text += std::string("\0\r\n", 3);
    const std::string path = temp_file("vy_file_read_pipe.bin", text);
    const std::string command = "cat '" + path + "'";
    std::string content = "old";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The bound equals the text's size exactly and the read is ok; with one byte less, at 538, it
    // is too_large.
    EXPECT_EQ(vy::read_whole(pipe, content, text.size()), vy::FileRead::ok);
    ::pclose(pipe);
    EXPECT_TRUE(content == text) << content.size() << " bytes read of " << text.size();

    std::vector<std::uint8_t> bytes{9};
    pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(vy::read_whole(pipe, bytes, text.size()), vy::FileRead::ok);
    ::pclose(pipe);
    EXPECT_TRUE(bytes == std::vector<std::uint8_t>(text.begin(), text.end())) << bytes.size() << " bytes";

    pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(vy::read_whole(pipe, content, text.size() - 1), vy::FileRead::too_large);
    EXPECT_TRUE(content.empty());
    ::pclose(pipe);
    std::filesystem::remove(path);
}
#endif

// A folder is no input: the reader says so where it opens it, whatever
// the host would read from it; a missing file cannot be opened.
TEST(FileRead, AFolderIsRefusedAsOne) {
    std::string folder = (std::filesystem::temp_directory_path() / "vy_file_read_folder").string();
    std::filesystem::create_directories(folder);
    // Starts as ok, so the check shows that open_input itself sets folder.
    vy::FileRead result = vy::FileRead::ok;
    EXPECT_EQ(vy::open_input(folder, result), nullptr);
    EXPECT_EQ(result, vy::FileRead::folder);
    std::string content = "left";
    EXPECT_EQ(vy::read_whole(folder, content), vy::FileRead::folder);
    EXPECT_EQ(content, "");
    EXPECT_STREQ(vy::file_read_message(vy::FileRead::folder), "the name is a folder");
    std::vector<std::uint8_t> bytes;
    // A missing name under the folder gives failed, not folder.
    EXPECT_EQ(vy::read_whole(folder + "/missing", bytes), vy::FileRead::failed);
    std::string path = temp_file("vy_file_read_path.bin", "whole");
    EXPECT_EQ(vy::read_whole(path, content), vy::FileRead::ok);
    EXPECT_EQ(content, "whole");
    std::filesystem::remove(path);
    std::filesystem::remove(folder);
}

}  // namespace
