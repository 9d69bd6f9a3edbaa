#include "support/file_read.h"

#include <cstring>

#include "support/file_host.h"
#include "support/input_files.h"

namespace vy {

namespace {

template <class Bytes>
FileRead read_into(std::FILE* file, Bytes& content, std::uint64_t limit) {
    content.clear();
    // A regular file tells its size: one allocation, and a file past the
    // bound is refused without reading it. Devices and pipes read as they come.
    const long start = std::ftell(file);
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        std::fseek(file, start, SEEK_SET);
        if (end > start) {
            const auto size = static_cast<std::uint64_t>(end - start);
            if (size > limit) return FileRead::too_large;
            content.reserve(static_cast<std::size_t>(size));
        }
    }
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        if (n == 0) break;
        if (content.size() + n > limit) {
            content = Bytes();
            return FileRead::too_large;
        }
        const std::size_t old_size = content.size();
        content.resize(old_size + n);
        std::memcpy(content.data() + old_size, buffer, n);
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
