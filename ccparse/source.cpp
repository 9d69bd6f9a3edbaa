// Source files: opening with the include search, the stack of suspended
// files, and reading physical lines (plain or scrambled).
#include "ccparse/source.h"

#include "ccparse/diag.h"
#include "ccparse/driver.h"
#include "ccparse/options.h"
#include "ccparse/output.h"
#include "ccparse/preproc.h"

#include "support/include_search.h"
#include "support/run_guard.h"
#include "support/file_read.h"
#include "support/line_read.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vy::cc {

namespace {

// Bytes of one physical line that are kept: far more than a logical line may
// hold, so a longer line is still "line too long" while an endless one
// (a device, a file without line ends) fills no memory.
constexpr std::size_t kept_line_limit = 1 << 16;

// Reads physical lines from a file in large blocks; lines may hold any byte
// and end as the line scanner says. Past `vy::input_size_limit` bytes the
// file reads as ended and `too_large` tells why.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)) {}
    ~LineReader() { close(); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    void close() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }

    // The first byte of a plain file, or, when it is 0xFE, the mark of a
    // scrambled one: the bytes after it are unscrambled as they are read.
    // A plain file's byte-order mark is passed over.
    bool begin_scrambled() {
        if (!fill()) return false;
        if (static_cast<unsigned char>(buffer_[0]) != 0xFE) {
            scan_ = vy::LineScanner(vy::text_lines);
            feed_block(0);
            return false;
        }
        scrambled_ = true;
        for (std::size_t i = 1; i < end_; ++i) buffer_[i] = static_cast<char>(buffer_[i] ^ scramble_key(key_index_++));
        scan_ = vy::LineScanner(vy::stream_lines);
        feed_block(1);
        return true;
    }

    // True when no line is left (between lines, where no line end is
    // left undecided).
    bool at_end() {
        while (scan_.left() == 0) {
            if (ended_) return true;
            refill();
        }
        return false;
    }

    // A line without its line end. Of a line longer than `kept_line_limit`
    // the first bytes are kept and the last byte stays last, so that a
    // joining backslash still joins.
    bool read_line(std::string& line) {
        line.clear();
        bool cut = false;
        char last = 0;  // the last byte of a cut line
        std::string_view piece;
        vy::LineEnd end = vy::LineEnd::open;
        for (;;) {
            if (!scan_.next(piece, end)) {
                if (!refill()) return false;
                continue;
            }
            if (!piece.empty()) {
                std::size_t room = kept_line_limit - line.size();
                line.append(piece.data(), std::min(piece.size(), room));
                if (piece.size() > room) cut = true;
                last = piece.back();
            }
            if (end != vy::LineEnd::open) break;
        }
        if (cut) line.back() = last;
        return true;
    }

    bool too_large() const { return too_large_; }

private:
    // The next block into the buffer: false at the end of the file or past
    // the bound.
    bool fill() {
        if (!file_ || too_large_) return false;
        end_ = std::fread(buffer_.get(), 1, buffer_size, file_);
        read_ += end_;
        if (read_ > vy::input_size_limit) {
            too_large_ = true;
            end_ = 0;
            return false;
        }
        if (scrambled_)
            for (std::size_t i = 0; i < end_; ++i) buffer_[i] = static_cast<char>(buffer_[i] ^ scramble_key(key_index_++));
        return end_ > 0;
    }

    void feed_block(std::size_t from) { scan_.feed(std::string_view(buffer_.get() + from, end_ - from)); }

    // The next block for the scanner; at the end of the file the scanner
    // hears so (once) and false comes back.
    bool refill() {
        if (ended_) return false;
        if (fill()) {
            feed_block(0);
            return true;
        }
        ended_ = true;
        scan_.finish();
        return true;
    }

    std::FILE* file_;
    // Not cleared: only the bytes read are looked at (a small file touches
    // a page of it, each file included opens one).
    static constexpr std::size_t buffer_size = 1 << 16;
    std::unique_ptr<char[]> buffer_;
    std::size_t end_ = 0;
    vy::LineScanner scan_;
    bool scrambled_ = false;
    bool ended_ = false;
    std::uint32_t key_index_ = 0;
    std::uint64_t read_ = 0;
    bool too_large_ = false;
};

struct IncludeFrame {
    SourceFile* file;
    std::unique_ptr<LineReader> reader;
};

struct SourceState {
    std::deque<SourceFile> files;  // every file opened, in opening order
    std::unordered_set<std::string> names;  // their names, for the dependency line
    SourceFile* current = nullptr;
    std::unique_ptr<LineReader> reader;
    std::vector<IncludeFrame> stack;
    std::string line_name;
    bool has_line_name = false;
};

SourceState state;

}  // namespace

std::uint8_t scramble_key(std::uint32_t index) { return static_cast<std::uint8_t>(0xA7 + 0x3B * index); }

std::string scramble(std::string_view plain) {
    std::string out(1, static_cast<char>(0xFE));
    for (std::size_t i = 0; i < plain.size(); ++i)
        out += static_cast<char>(static_cast<std::uint8_t>(plain[i]) ^ scramble_key(static_cast<std::uint32_t>(i)));
    return out;
}

void source_reset() { state = SourceState{}; }

SourceFile* current_source() { return state.current; }
int include_depth() { return static_cast<int>(state.stack.size()); }

std::uint32_t current_line() { return state.current ? state.current->lines : 0; }

void set_next_line(std::uint32_t next) {
    if (state.current) state.current->lines = next - 1;
}

std::string_view diag_file_name() {
    if (state.has_line_name) return state.line_name;
    if (state.current) return state.current->name;
    return opt.source ? opt.source : "";
}

void set_line_name(std::string_view name) {
    state.line_name = name;
    state.has_line_name = true;
}

bool has_line_name() { return state.has_line_name; }

std::FILE* open_source_path(const std::string& name) {
#ifdef _WIN32
    return std::fopen(name.c_str(), "rb");
#else
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A directory opens here but reads nothing; it is no source file.
    struct stat info;
    if (file && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
#endif
}

bool openfile(std::string_view name, bool search) {
    // No file name holds a NUL; the system would open the name before it.
    if (name.find('\0') != std::string_view::npos) {
        puterr("can't open %s", 0, name);
        return false;
    }
    std::FILE* file = nullptr;
    std::vector<std::string> folders;
    if (search)
        for (const char* dir : opt.includes.oldest_first()) folders.emplace_back(dir ? dir : "");
    std::optional<std::string> found = vy::search_include(name, folders, [&](const std::string& candidate) {
        file = open_source_path(candidate);
        return file != nullptr;
    });
    if (!found) {
        puterr("can't open %s", 0, name);
        return false;
    }
    // No output of the run may replace it.
    const std::string& opened = *found;
    vy::note_input(file, opened);
    if (state.names.insert(opened).second) depend_on(opened);

    auto reader = std::make_unique<LineReader>(file);
    if (!state.files.empty()) state.files.back().next = nullptr;
    SourceFile* previous = state.files.empty() ? nullptr : &state.files.back();
    SourceFile& source = state.files.emplace_back();
    if (previous) previous->next = &source;
    source.name = opened;
    source.scrambled = reader->begin_scrambled();
    if (state.current) state.stack.push_back({state.current, std::move(state.reader)});
    state.current = &source;
    state.reader = std::move(reader);
    return true;
}

namespace {

// The current file has ended: back to the file that opened it.
void resume_including_file() {
    state.current = state.stack.back().file;
    state.reader = std::move(state.stack.back().reader);
    state.stack.pop_back();
}

// The current file has been read to its end (or refused as too large).
void end_current_file() {
    state.reader->close();
    if (state.reader->too_large()) puterr("file too large");
    if (pp_comment_at_end_of_file()) puterr("unclosed comment at end of file");
    file_ended(state.current);
}

}  // namespace

void give_up_includes() {
    while (state.current && state.current->included && !state.stack.empty()) {
        end_current_file();
        resume_including_file();
    }
}

bool source_at_end() { return !state.reader || state.reader->at_end(); }

bool readsrc(std::string& line) {
    for (;;) {
        if (!state.reader) return false;
        if (state.reader->read_line(line)) {
            ++state.current->lines;
            return true;
        }
        end_current_file();
        if (state.stack.empty()) {
            state.reader.reset();
            return false;
        }
        resume_including_file();
    }
}

}  // namespace vy::cc
