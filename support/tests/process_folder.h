// A folder of a test process's own, for the files its cases write: made
// when first asked for, removed with everything in it when the process ends.
#pragma once

#include <filesystem>
#include <system_error>
#include <utility>

namespace vytest {

class ProcessFolder {
public:
    explicit ProcessFolder(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
    }
    ~ProcessFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vytest
