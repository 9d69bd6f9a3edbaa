#include "support/line_read.h"

#include "support/fatal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file of the given bytes, removed again at the end of its scope. Each
// has a name of its own: a name removed and at once made again, case after
// case, was seen to read back empty under Wine on a busy machine.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& content)
        : name_("line_read_test_" + std::to_string(++made_) + ".txt") {
        std::FILE* f = std::fopen(name_.c_str(), "wb");
        EXPECT_NE(f, nullptr) << name_;
        if (!f) return;
        EXPECT_EQ(std::fwrite(content.data(), 1, content.size(), f), content.size()) << name_;
        EXPECT_EQ(std::fclose(f), 0) << name_;
    }
    ~ScratchFile() { std::remove(name_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    std::FILE* open() const {
        std::FILE* f = std::fopen(name_.c_str(), "rb");
        EXPECT_NE(f, nullptr) << name_;
        return f;
    }

private:
    static inline int made_ = 0;
    std::string name_;
};

// Reads a whole file line by line with pieces of at most n bytes.
std::vector<std::string> read_lines(const std::string& content, std::int32_t n) {
    ScratchFile file(content);
    std::FILE* f = file.open();
    std::vector<std::string> lines;
    if (!f) return lines;
    char buffer[64];
    for (std::int32_t got; (got = vy::getl(f, buffer, n)) > 0;) {
        lines.emplace_back(buffer, static_cast<std::size_t>(got));
    }
    std::fclose(f);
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
    ScratchFile file(content);
    if (std::FILE* f = file.open()) {
        vy::skip_bom(f);
        for (std::string line; vy::getwholeline(f, line);) r.stream.push_back(line);
        std::fclose(f);
    }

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
    ScratchFile file("abc\r" + std::string(2000, 'x') + "\r\nnext\n12345\rlast");
    std::FILE* f = file.open();
    ASSERT_NE(f, nullptr);
    std::vector<std::pair<vy::LineRead, std::string>> got;
    std::string line;
    for (vy::LineRead r; (r = vy::getboundedline(f, line, 5)) != vy::LineRead::ended;) got.emplace_back(r, line);
    std::fclose(f);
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

// The one scanner of line ends: every way of cutting a text into blocks
// (two blocks at every point, three blocks, a byte at a time) gives the
// same lines with the same ends, whatever falls on a block's edge: a CR
// whose LF comes in the next block, the CR after an LF of a report, a
// byte-order mark.
namespace {

// The lines of `text` fed as the blocks that `cuts` (ascending offsets) make:
// each line's text, then its end in brackets.
std::string scanned_lines(std::string_view text, const std::vector<std::size_t>& cuts, vy::LineRules rules) {
    vy::LineScanner scan(rules);
    std::string out, line;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        std::size_t to = i < cuts.size() ? cuts[i] : text.size();
        scan.feed(text.substr(from, to - from), i == cuts.size());
        std::string_view piece;
        vy::LineEnd end;
        while (scan.next(piece, end)) {
            line.append(piece);
            if (end == vy::LineEnd::open) continue;
            const char* name[] = {"open", "lf", "crlf", "cr", "end"};
            out += line + "[" + name[static_cast<int>(end)] + "]";
            line.clear();
        }
        from = to;
    }
    EXPECT_EQ(line, "") << "a piece left without its end";
    return out;
}

struct LineScanCase {
    const char* name;
    std::string text;
    vy::LineRules rules;
    const char* lines;
};

const LineScanCase line_scan_cases[] = {
    {"every_end", "a\nb\r\nc\rd", vy::text_lines, "a[lf]b[crlf]c[cr]d[end]"},
    {"empty_lines", "\n\r\n\r\r", vy::text_lines, "[lf][crlf][cr][cr]"},
    {"cr_then_lf_line", "a\r\r\nb\n", vy::text_lines, "a[cr][crlf]b[lf]"},
    {"no_text", "", vy::text_lines, ""},
    {"bom_only", "\xEF\xBB\xBF", vy::text_lines, ""},
    {"bom_then_lines", "\xEF\xBB\xBFx\r\ny", vy::text_lines, "x[crlf]y[end]"},
    {"bom_kept_in_a_stream", "\xEF\xBB\xBFx\n", vy::stream_lines, "\xEF\xBB\xBFx[lf]"},
    {"ends_with_cr", "a\rb\r", vy::text_lines, "a[cr]b[cr]"},
    // A report's "\n\r" is written CR LF CR: one line end; so is LF CR. A CR
    // before anything but an LF is a byte of its line.
    {"report_ends", "\r\n\r head\r\n\r  x\r\nplain\nlast", vy::report_lines, "[crlf] head[crlf]  x[crlf]plain[lf]last[end]"},
    {"report_lf_cr", "a\n\rb\n\r", vy::report_lines, "a[lf]b[lf]"},
    {"report_lone_cr", "a\rb\r\r\nc\r", vy::report_lines, "a\rb\r[crlf]c\r[end]"},
    {"report_blank_lines", "a\r\n\r\r\n\rb", vy::report_lines, "a[crlf][crlf]b[end]"},
};

class LineScan : public ::testing::TestWithParam<LineScanCase> {};

TEST_P(LineScan, EveryCutOfTheInputReadsTheSame) {
    const LineScanCase& c = GetParam();
    EXPECT_EQ(scanned_lines(c.text, {}, c.rules), c.lines) << "one block";
    // A byte-order mark comes whole in the first block (of a file read in
    // blocks of kilobytes).
    const std::size_t first = c.rules.skip_bom ? vy::bom_length(c.text) : 0;
    for (std::size_t cut = first; cut <= c.text.size(); ++cut) {
        EXPECT_EQ(scanned_lines(c.text, {cut}, c.rules), c.lines) << "cut at " << cut;
        for (std::size_t second = cut; second <= c.text.size(); ++second)
            EXPECT_EQ(scanned_lines(c.text, {cut, second}, c.rules), c.lines) << "cuts at " << cut << ", " << second;
    }
    std::vector<std::size_t> bytes;
    for (std::size_t i = std::max<std::size_t>(first, 1); i < c.text.size(); ++i) bytes.push_back(i);
    EXPECT_EQ(scanned_lines(c.text, bytes, c.rules), c.lines) << "a byte at a time";
}

INSTANTIATE_TEST_SUITE_P(LineRead, LineScan, ::testing::ValuesIn(line_scan_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The readers built on it: a whole text (next_line, plain_line_ends) and a
// stream (getl) read the same lines as the scanner does.
TEST(LineRead, TextAndStreamReadersFollowTheScanner) {
    const std::string text = "\xEF\xBB\xBF" "a\nb\r\nc\rd\r\r\ne";
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::string_view line; vy::next_line(text, pos, line);) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    std::string plain = text;
    vy::plain_line_ends(plain);
    EXPECT_EQ(plain, "a\nb\nc\nd\n\ne");

    // A CR as the n-th byte takes its LF along; the byte after a lone CR
    // stays for the next line.
    std::vector<std::string> got = read_lines("ab\r\ncd\rx\r", 2);
    EXPECT_EQ(got, (std::vector<std::string>{"ab", "\n", "cd", "\n", "x\n"}));
}

}  // namespace
