#include "support/file_read.h"

#include <vector>

#include "support/file_host.h"
#include "support/run_guard.h"

namespace vy {

namespace {

template <class Bytes>
FileRead read_into(std::FILE* file, Bytes& content, std::uint64_t limit) {
    content.clear();
    // A regular file tells its size: one allocation, and a file past the
    // bound is refused without reading it. Devices and pipes read as they come.
    bool sized = false;
    const long start = std::ftell(file);
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        std::fseek(file, start, SEEK_SET);
        if (end > start) {
            const auto size = static_cast<std::uint64_t>(end - start);
            if (size > limit) return FileRead::too_large;
            content.reserve(static_cast<std::size_t>(size));
            sized = true;
        }
    }
    // What comes without a size is kept in blocks, joined once it has
    // ended: its memory is written once (one growing buffer is copied at
    // each doubling), and an endless input is refused after `limit` bytes
    // without a copy of them.
    constexpr std::size_t block_bytes = std::size_t{1} << 20;
    std::vector<Bytes> blocks;
    std::uint64_t total = 0;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        if (n == 0) break;
        if (total + n > limit) {
            content = Bytes();
            return FileRead::too_large;
        }
        total += n;
        Bytes* into = &content;
        if (!sized) {
            if (blocks.empty() || blocks.back().size() + n > block_bytes) {
                blocks.emplace_back();
                blocks.back().reserve(block_bytes);
            }
            into = &blocks.back();
        }
        into->insert(into->end(), buffer, buffer + n);
    }
    if (!blocks.empty()) {
        content.reserve(static_cast<std::size_t>(total));
        for (Bytes& block : blocks) {
            content.insert(content.end(), block.begin(), block.end());
            Bytes().swap(block);
        }
    }
    return std::ferror(file) ? FileRead::failed : FileRead::ok;
}

template <class Bytes>
FileRead read_path(const std::string& path, Bytes& content, std::uint64_t limit) {
    content.clear();
    FileRead result = FileRead::ok;
    std::FILE* file = open_input(path, result);
    if (!file) return result;
    result = read_into(file, content, limit);
    std::fclose(file);
    return result;
}

}  // namespace

std::FILE* open_input(const std::string& path, FileRead& result) {
    // No file name holds a NUL: the host would open the name before it.
    std::FILE* file = path.find('\0') == std::string::npos ? std::fopen(path.c_str(), "rb") : nullptr;
    result = FileRead::ok;
    if (file && is_folder(file)) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        result = is_folder(path) ? FileRead::folder : FileRead::failed;
        return nullptr;
    }
    // No output of the run may replace it.
    note_input(file, path);
    return file;
}

FileRead read_whole(std::FILE* file, std::string& content, std::uint64_t limit) {
    return read_into(file, content, limit);
}

FileRead read_whole(std::FILE* file, std::vector<std::uint8_t>& content, std::uint64_t limit) {
    return read_into(file, content, limit);
}

FileRead read_whole(const std::string& path, std::string& content, std::uint64_t limit) {
    return read_path(path, content, limit);
}

FileRead read_whole(const std::string& path, std::vector<std::uint8_t>& content, std::uint64_t limit) {
    return read_path(path, content, limit);
}

const char* file_read_message(FileRead result) {
    switch (result) {
    case FileRead::too_large: return "file too large";
    case FileRead::failed: return "read error";
    case FileRead::folder: return "the name is a folder";
    default: return nullptr;
    }
}

}  // namespace vy
