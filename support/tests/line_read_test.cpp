#include "support/line_read.h"

#include "support/fatal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads a whole file line by line with pieces of at most n bytes.
std::vector<std::string> read_lines(const std::string& content, std::int32_t n) {
    const char* name = "getl_test.txt";
    std::FILE* f = std::fopen(name, "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    f = std::fopen(name, "rb");
    std::vector<std::string> lines;
    char buffer[64];
    for (std::int32_t got; (got = vy::getl(f, buffer, n)) > 0;) {
        lines.emplace_back(buffer, static_cast<std::size_t>(got));
    }
    std::fclose(f);
    std::remove(name);
    return lines;
}

TEST(LineRead, Lines) {
    using Lines = std::vector<std::string>;
    const struct { const char* name; std::string content; std::int32_t n; Lines lines; } cases[] = {
        {"LF lines, last without a line end", "ab\ncd\nlast", 64, {"ab\n", "cd\n", "last"}},
        {"CRLF lines read as LF", "ab\r\ncd\r\n", 64, {"ab\n", "cd\n"}},
        {"a lone CR ends a line", "a\rb\n", 64, {"a\n", "b\n"}},
        {"a CR at the end ends the last line", "x\r", 64, {"x\n"}},
        {"CR CR LF: an empty line between", "a\r\r\nb", 64, {"a\n", "\n", "b"}},
        {"n bytes without a newline", "abcdef", 3, {"abc", "def"}},
        {"CRLF across the limit", "ab\r\n", 3, {"ab\n"}},
        {"CRLF after a full piece", "abcdef\r\ng", 3, {"abc", "def", "\n", "g"}},
        {"a lone CR at the limit ends the piece", "ab\rc", 3, {"ab\n", "c"}},
        {"a line longer than the buffer comes in pieces", std::string(150, 'x') + "\r\n", 64,
         {std::string(64, 'x'), std::string(64, 'x'), std::string(22, 'x') + "\n"}},
        {"empty lines", "\n\r\n", 64, {"\n", "\n"}},
        {"NUL bytes are bytes", std::string("a\0b\n", 4), 64, {std::string("a\0b\n", 4)}},
        {"empty file", "", 64, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_lines(c.content, c.n), c.lines) << c.name;
}

// Every line reader of the library over the same text: the lines of a
// stream (the byte-order mark skipped first), of a text in memory, and of a
// text made LF lines in place.
struct ReadAll {
    std::vector<std::string> stream, memory, plain;
};

ReadAll read_all(const std::string& content) {
    ReadAll r;
    const char* name = "getl_lines_test.txt";
    std::FILE* f = std::fopen(name, "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    f = std::fopen(name, "rb");
    vy::skip_bom(f);
    for (std::string line; vy::getwholeline(f, line);) r.stream.push_back(line);
    std::fclose(f);
    std::remove(name);

    std::size_t pos = 0;
    for (std::string_view line; vy::next_line(content, pos, line);) r.memory.emplace_back(line);

    std::string plain = content;
    vy::plain_line_ends(plain);
    EXPECT_EQ(plain.find('\r'), std::string::npos);
    for (std::size_t at = 0; at < plain.size();) {
        std::size_t lf = plain.find('\n', at);
        if (lf == std::string::npos) lf = plain.size();
        r.plain.push_back(plain.substr(at, lf - at));
        at = lf + 1;
    }
    return r;
}

TEST(LineRead, LineEndsAndByteOrderMark) {
    using Lines = std::vector<std::string>;
    const std::string bom = "\xEF\xBB\xBF";
    const Lines two = {"a b", "c"};
    const struct { const char* name; std::string content; Lines lines; } cases[] = {
        {"LF", "a b\nc\n", two},
        {"CR LF", "a b\r\nc\r\n", two},
        {"CR alone", "a b\rc\r", two},
        {"mixed", "a b\r\nc\r", two},
        {"last line without an end", "a b\r\nc", two},
        {"byte-order mark and LF", bom + "a b\nc\n", two},
        {"byte-order mark and CR alone", bom + "a b\rc", two},
        {"empty lines of every kind", "\n\r\n\r\r\n", {"", "", "", ""}},
        {"CR CR LF: an empty line between", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR: two line ends", "a\n\rb", {"a", "", "b"}},
        {"a byte-order mark alone", bom, {}},
        {"a byte-order mark later is text", "a\n" + bom + "b", {"a", bom + "b"}},
        {"a cut byte-order mark is text", "\xEF\xBBx\n", {"\xEF\xBBx"}},
        {"0xEF alone is text", "\xEF\n", {"\xEF"}},
        {"NUL bytes are bytes", std::string("a\0b\rc", 5), {std::string("a\0b", 3), "c"}},
        {"a line past a piece of the stream reader", std::string(700, 'x') + "\ry", {std::string(700, 'x'), "y"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        ReadAll r = read_all(c.content);
        EXPECT_EQ(r.stream, c.lines) << "stream: " << c.name;
        EXPECT_EQ(r.memory, c.lines) << "memory: " << c.name;
        EXPECT_EQ(r.plain, c.lines) << "plain: " << c.name;
    }
}

// The word-at-a-time search against a plain one, with the line ends at every
// place of a word and among bytes that differ from them in one bit.
// A bounded line keeps its first `bound` bytes and is read to its end: the
// next line follows it whatever ends the lines.
TEST(LineRead, BoundedLines) {
    const char* name = "getl_bounded_test.txt";
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    const std::string content = "abc\r" + std::string(2000, 'x') + "\r\nnext\n12345\rlast";
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    f = std::fopen(name, "rb");
    std::vector<std::pair<vy::LineRead, std::string>> got;
    std::string line;
    for (vy::LineRead r; (r = vy::getboundedline(f, line, 5)) != vy::LineRead::ended;) got.emplace_back(r, line);
    std::fclose(f);
    std::remove(name);
    const std::vector<std::pair<vy::LineRead, std::string>> expected = {
        {vy::LineRead::line, "abc"},
        {vy::LineRead::too_long, "xxxxx"},
        {vy::LineRead::line, "next"},
        {vy::LineRead::line, "12345"},
        {vy::LineRead::line, "last"},
    };
    EXPECT_EQ(got, expected);
}

TEST(LineRead, FindLineEnd) {
    std::string text(300, 'a');
    const char fillers[] = {'a', '\x0c', '\x0e', '\x8a', '\x8d', '\0', '\x0b', '\x09'};
    for (char filler : fillers) {
        std::fill(text.begin(), text.end(), filler);
        for (std::size_t at = 0; at < 40; ++at) {
            for (char end : {'\n', '\r'}) {
                text[at] = end;
                for (std::size_t from = 0; from <= at; from += 3)
                    ASSERT_EQ(vy::find_line_end(text.data() + from, text.data() + text.size()), text.data() + at)
                        << int(filler) << " " << at << " " << from;
                text[at] = filler;
            }
        }
        EXPECT_EQ(vy::find_line_end(text.data(), text.data() + text.size()), text.data() + text.size());
    }
}

TEST(LineRead, NullStreamIsFatal) {
    char buffer[8];
    EXPECT_EXIT(
        {
            vy::programname = "Vyr";
            vy::getl(nullptr, buffer, 8);
        },
        testing::ExitedWithCode(1), "Vyr: getl error");
}

TEST(LineRead, FatalExitMessage) {
    EXPECT_EXIT(vy::fatalexit("cannot open ", "x.c"), testing::ExitedWithCode(1), "cannot open x.c");
    EXPECT_EXIT(
        {
            vy::programname = "Vyr";
            vy::fatalexit("no memory", nullptr);
        },
        testing::ExitedWithCode(1), "Vyr: no memory");
}

}  // namespace
