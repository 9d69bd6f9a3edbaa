// Test fixture of the project layer: a private directory per test, a frame
// that records what the environment would show, and a clean current project.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ide/project/error_lines.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/runner.h"
#include "ide/project/tool_definitions.h"

namespace vesk_test {

// A path written with '/' as the system writes it, with its own separator.
inline std::string hostpath(std::string text) {
    for (char& c : text)
        if (c == '/') c = vesk::PATH_SEPARATOR;
    return text;
}

// What endprogram throws, so that a test sees the exit code.
struct ProgramEnd {
    int code;
};

class RecordingFrame : public vesk::ProjectFrame {
public:
    std::vector<std::string> messages;  // "Error: ...", "Warning: ...", "TITLE: ..."
    std::vector<int> filetypes;
    int answer = 1;

    void error(const std::string& text) override { messages.push_back("Error: " + text); }
    void warning(const std::string& text) override { messages.push_back("Warning: " + text); }
    int yesno(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
        return answer;
    }
    [[noreturn]] void endprogram(int code) override { throw ProgramEnd{code}; }
    void filetype(int command) override { filetypes.push_back(command); }

    // The project commands' side.
    std::deque<std::vector<std::string>> chosen;  // the file dialogs' answers, in turn
    std::vector<std::string> dialogs;             // the titles of the dialogs shown
    std::vector<std::string> folders;             // and the folders they open in
    std::string frame_title = "vesk11";
    std::map<int, bool> enabled;
    std::vector<std::string> recent;
    std::string middle, left;
    bool error_window = false;
    std::vector<std::string> shown;     // "file | title" of the texts shown read-only
    std::vector<std::string> progress;  // "open BOX caption total", "step title | command", "close"
    int cancel_after = -1;              // pumps before Cancel is pressed (-1 never)
    std::string cancel_on;              // Cancel is pressed while a step of this title runs
    std::function<bool()> cancel_when;  // Cancel is pressed once this holds
    int saves = 0;                      // the documents saved before a run, so often
    int save_answer = 0;                // what saving them answers (-1: Cancel at a question)

    int yesnocancel(const std::string& title, const std::string& text) override { return yesno(title, text); }
    std::vector<std::string> choosefiles(const vesk::FileDialog& dialog) override {
        dialogs.push_back(dialog.title);
        folders.push_back(dialog.folder);
        if (chosen.empty()) return {};
        std::vector<std::string> answer = chosen.front();
        chosen.pop_front();
        return answer;
    }
    std::string title() override { return frame_title; }
    void settitle(const std::string& text) override { frame_title = text; }
    void enable(int command, bool on) override { enabled[command] = on; }
    void middlestatus(const std::string& text) override { middle = text; }
    void leftstatus(const std::string& text) override { left = text; }
    int beeps = 0;
    void beep() override { ++beeps; }
    void recentitems(const std::vector<std::string>& texts) override { recent = texts; }
    int documentcloses = 0;  // the documents closed before another project opens
    void closedocuments() override { ++documentcloses; }
    std::map<std::string, std::string> documents;  // the windows' titles by the paths they show
    std::string documentshowing(const std::string& path, const void*) override {
        auto shown = documents.find(path);
        return shown == documents.end() ? "" : shown->second;
    }
    std::vector<std::string> nodes;  // "+name" and "-name" of the file nodes put in and taken out
    void insertfilenode(const vesk::ProjectFile& file) override { nodes.push_back("+" + file.FileName); }
    void removefilenode(const vesk::ProjectFile& file) override { nodes.push_back("-" + file.FileName); }
    int filenodeshows = 0;  // the file nodes shown again with their marks
    void filenodes() override { ++filenodeshows; }
    void errorwindow(bool show) override { error_window = show; }
    int savedocuments() override {
        ++saves;
        return save_answer;
    }
    void showtext(const std::string& file, const std::string& title) override { shown.push_back(file + " | " + title); }
    void openprogress(const std::string& box, const std::string& caption, int total) override {
        progress.push_back("open " + box + " " + caption + " " + std::to_string(total));
    }
    void progressstep(const std::string& title, const std::string& command) override {
        progress.push_back("step " + title + " | " + command);
    }
    void closeprogress() override { progress.push_back("close"); }
    void pumpmessages() override {
        if (cancel_after >= 0 && cancel_after-- == 0) vesk::BuildAborted = 1;
        if (!cancel_on.empty() && !progress.empty() && progress.back().find(cancel_on) != std::string::npos)
            vesk::BuildAborted = 1;
        if (cancel_when && cancel_when()) vesk::BuildAborted = 1;
    }
};

class ProjectFixture : public ::testing::Test {
protected:
    RecordingFrame frame;
    std::filesystem::path old_dir, dir;

    void SetUp() override {
        old_dir = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process's own folder: two runs of the tests side by side
        // (two trees on one machine) never share one.
        dir = std::filesystem::temp_directory_path() /
              (std::string("vesk_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        vesk::setframe(&frame);
        vesk::shared = {};
        vesk::LibDir.clear();
        vesk::DefaultDebugger.clear();
        vesk::LibModels.clear();
        vesk::LibModelCount = 0;
        vesk::DefaultLibs.clear();
        vesk::errors = {};
        vesk::ErrorWindowShown = false;
        vesk::AutomaticErrors = true;
        vesk::BuildAborted = 0;
    }

    void TearDown() override {
        vesk::ProjectRecord* p = vesk::current_project();
        vesk::set_current_project(nullptr);
        vesk::FreeProject(p);
        vesk::default_project() = {};
        vesk::setframe(nullptr);
        std::filesystem::current_path(old_dir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A file written in text mode, read back in text mode: its line ends
    // are '\n' on every host.
    static std::string readtext(const std::string& name) {
        std::ifstream in(name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // As the project stores names.
    static std::string lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // A new real project, made current.
    static vesk::ProjectRecord* open_project() {
        vesk::ProjectRecord* p = vesk::NewProjectRecord();
        vesk::set_current_project(p);
        return p;
    }
    // A file added at the end of a project's list, with its kind.
    static vesk::ProjectFile& add_file(vesk::ProjectRecord& p, const std::string& name) {
        vesk::ProjectFile& f = p.Files.emplace_back();
        f.FileName = name;
        f.Kind = vesk::filekind(name);
        return f;
    }
    // The objects of a project's sources as its own build leaves them: each
    // with the record of what it was made with.
    static void made_by_build(vesk::ProjectRecord& p) {
        for (vesk::ProjectFile& f : p.Files)
            if (vesk::iscsource(f.FileName) || vesk::isasmsource(f.FileName))
                vesk::NoteMadeWith(f, vesk::iscsource(f.FileName) ? vesk::KIND_C : vesk::KIND_ASM);
    }
    // Sets a file's time `seconds` away from now (made, with one line, when missing).
    static void stamp(const std::string& name, int seconds) {
        if (!std::filesystem::exists(name)) std::ofstream(name) << "x\n";
        std::filesystem::last_write_time(
            name, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }
};

// The fixture with a new real project `p`, made current.
class OpenProjectFixture : public ProjectFixture {
protected:
    vesk::ProjectRecord* p = nullptr;
    void SetUp() override {
        ProjectFixture::SetUp();
        p = open_project();
    }
};

// What this process has read ("rchar") or written ("wchar") so far, in
// bytes, as the system counts it; none where it does not (Linux only: under
// Wine the count holds the system's own traffic too).
inline std::optional<std::uint64_t> io_bytes([[maybe_unused]] const std::string& counter) {
#ifndef _WIN32
    std::ifstream in("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (in >> name >> value)
        if (name == counter + ":") return value;
#endif
    return std::nullopt;
}

}  // namespace vesk_test

