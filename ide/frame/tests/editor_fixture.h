// Small documents and files for the editor's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ide/frame/text_model.h"

namespace vesk::test {

inline DocModel document(std::vector<std::string> lines, std::uint8_t kind = DOC_C) {
    DocModel doc(kind);
    doc.SetLines(std::move(lines));
    return doc;
}

// A text as a file written in text mode holds it: CR LF line ends on
// Windows.
inline std::string text_mode(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
#else
    return text;
#endif
}

// A folder of its own for a test's files, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vesk_editor_" + std::to_string(std::random_device{}()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path path_;
};

}  // namespace vesk::test
