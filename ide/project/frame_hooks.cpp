#include "ide/project/frame_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ide/project/runner.h"

namespace vesk {

bool ProjectFrame::changedir(const std::string& directory) {
    std::error_code ec;
    std::filesystem::current_path(directory, ec);
    return !ec;
}

// The line is split into words as the runner splits every tool's line, and
// never given to a shell: a file name is a word, whatever it holds.
int ProjectFrame::runhidden(const std::string& command) {
    std::fflush(stdout);
    return RunAndWait(command, 0);
}

bool ProjectFrame::hiddenentry(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    return start < path.size() && path[start] == '.';
}

void HeadlessFrame::error(const std::string& text) { std::printf("Error: %s\n", text.c_str()); }

void HeadlessFrame::warning(const std::string& text) { std::printf("Warning: %s\n", text.c_str()); }

int HeadlessFrame::yesno(const std::string& title, const std::string& text) {
    std::printf("%s: %s\n", title.c_str(), text.c_str());
    return answer;
}

void HeadlessFrame::endprogram(int code) {
    std::fflush(stdout);
    std::exit(code);
}

namespace {
HeadlessFrame headless;
ProjectFrame* current = &headless;
}  // namespace

ProjectFrame& frame() { return *current; }

ProjectFrame* setframe(ProjectFrame* f) {
    ProjectFrame* old = current;
    current = f ? f : &headless;
    return old;
}

}  // namespace vesk
