#include "support/file_save.h"

#include "support/file_host.h"
#include "support/run_guard.h"
#include "support/tests/full_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class FileSave : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vy_file_save_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this) & 0xffff));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        vy::fail_saves_from(0);
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    static std::string content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // The names in the folder: a save leaves no temporary behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        return out;
    }
    fs::path folder;
};

TEST_F(FileSave, ReplacesTheFileWholeAndLeavesNothingBeside) {
    std::string path = at("a.txt");
    EXPECT_EQ(vy::save_file(path, "first\n"), vy::SaveResult::ok);
    EXPECT_EQ(content(path), "first\n");
    EXPECT_EQ(vy::save_file(path, "second, longer\n"), vy::SaveResult::ok);
    EXPECT_EQ(content(path), "second, longer\n");
    EXPECT_EQ(vy::save_file(path, ""), vy::SaveResult::ok);
    EXPECT_EQ(content(path), "");
    EXPECT_EQ(names(), std::vector<std::string>{"a.txt"});
}

TEST_F(FileSave, StreamWritesAppendingAndAbandoning) {
    std::string path = at("log.txt");
    put(path, "old\n");
    {
        vy::FileSave save;
        ASSERT_EQ(save.begin(path, vy::SaveMode::binary, true), vy::SaveResult::ok);
        std::fprintf(save.stream(), "%s %d\n", "new", 7);
        EXPECT_EQ(content(path), "old\n");   // nothing shows until the end
        EXPECT_EQ(save.finish(), vy::SaveResult::ok);
    }
    EXPECT_EQ(content(path), "old\nnew 7\n");
    {
        vy::FileSave save;
        ASSERT_EQ(save.begin(path), vy::SaveResult::ok);
        save.write("given up");
    }   // abandoned when it goes
    EXPECT_EQ(content(path), "old\nnew 7\n");
    EXPECT_EQ(names(), std::vector<std::string>{"log.txt"});
}

TEST_F(FileSave, TextModeWritesTheHostsLineEnds) {
    std::string path = at("t.txt");
    ASSERT_EQ(vy::save_file(path, "a\nb\n", vy::SaveMode::text), vy::SaveResult::ok);
#ifdef _WIN32
    EXPECT_EQ(content(path), "a\r\nb\r\n");
#else
    EXPECT_EQ(content(path), "a\nb\n");
#endif
    vy::FileSave save;   // appended text after bytes copied as they were
    ASSERT_EQ(save.begin(path, vy::SaveMode::text, true), vy::SaveResult::ok);
    save.write("c\n");
    ASSERT_EQ(save.finish(), vy::SaveResult::ok);
#ifdef _WIN32
    EXPECT_EQ(content(path), "a\r\nb\r\nc\r\n");
#else
    EXPECT_EQ(content(path), "a\nb\nc\n");
#endif
}

// A save that fails anywhere keeps the old file as it was: a failing n-th
// save (the seam of the tests of every writer) and a device that is full.
TEST_F(FileSave, AFailedSaveKeepsTheOldFile) {
    std::string path = at("keep.txt");
    put(path, "the old text\n");
    vy::fail_saves_from(2);
    EXPECT_EQ(vy::save_file(path, "one\n"), vy::SaveResult::ok);
    std::string why;
    EXPECT_EQ(vy::save_file(path, "two\n", vy::SaveMode::binary, &why), vy::SaveResult::failed);
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(vy::save_file(path, "three\n"), vy::SaveResult::failed);   // a full device stays full
    vy::fail_saves_from(0);
    EXPECT_EQ(content(path), "one\n");
    EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});
#ifndef _WIN32
    std::string big(100000, 'x');
    {
        vytest::FullDevice full(4096);
        EXPECT_EQ(vy::save_file(path, big), vy::SaveResult::failed);
        vy::FileSave save;   // failures on the stream are seen at the end, with their reason
        ASSERT_EQ(save.begin(path), vy::SaveResult::ok);
        for (int i = 0; i < 1000; ++i) std::fputs("0123456789", save.stream());
        EXPECT_EQ(save.finish(), vy::SaveResult::failed);
        EXPECT_EQ(save.reason(), "File too large");
        // Appending: the copy of the old text fails the same way.
        put(at("long.txt"), std::string(3000, 'l'));
        vy::FileSave more;
        ASSERT_EQ(more.begin(at("long.txt"), vy::SaveMode::binary, true), vy::SaveResult::ok);
        more.write(std::string(2000, 'm'));
        EXPECT_EQ(more.finish(), vy::SaveResult::failed);
    }
    EXPECT_EQ(content(path), "one\n");
    EXPECT_EQ(content(at("long.txt")), std::string(3000, 'l'));
    EXPECT_EQ(names().size(), 2u);
    // A device that is always full is written directly, and fails.
    EXPECT_EQ(vy::save_file("/dev/full", "x\n"), vy::SaveResult::failed);
    EXPECT_EQ(vy::save_file("/dev/null", "x\n"), vy::SaveResult::ok);
#endif
}

TEST_F(FileSave, AReadOnlyFileIsRefusedAndNeverReplaced) {
    std::string path = at("ro.txt");
    put(path, "read only\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(vy::save_file(path, "replaced\n"), vy::SaveResult::read_only);
    EXPECT_EQ(vy::can_save(path), vy::SaveResult::read_only);
    vy::FileSave save;
    EXPECT_EQ(save.begin(path, vy::SaveMode::binary, true), vy::SaveResult::read_only);
    EXPECT_EQ(content(path), "read only\n");
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

// The check that a file could be saved changes nothing: an existing file
// keeps its text, a missing one is not made.
TEST_F(FileSave, TheCheckNeverTruncatesOrCreates) {
    std::string path = at("kept.txt");
    put(path, "kept\n");
    EXPECT_EQ(vy::can_save(path), vy::SaveResult::ok);
    EXPECT_EQ(content(path), "kept\n");
    EXPECT_EQ(vy::can_save(at("new.txt")), vy::SaveResult::ok);
    EXPECT_FALSE(fs::exists(at("new.txt")));
    // Each refusal says why.
    std::string why;
    EXPECT_EQ(vy::can_save(at("nofolder/x.txt"), &why), vy::SaveResult::failed);
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(vy::save_file(at("nofolder/x.txt"), "x", vy::SaveMode::binary, &why), vy::SaveResult::failed);
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(vy::can_save(folder.string(), &why), vy::SaveResult::failed);
    EXPECT_EQ(why, "the name is a folder");
    EXPECT_EQ(vy::save_file(folder.string(), "x", vy::SaveMode::binary, &why), vy::SaveResult::failed);
    EXPECT_EQ(why, "the name is a folder");
    EXPECT_EQ(names(), std::vector<std::string>{"kept.txt"});
}

#ifndef _WIN32
TEST_F(FileSave, KeepsTheFilesModeAndItsLink) {
    std::string path = at("real.txt");
    put(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.txt", at("link.txt"));
    EXPECT_EQ(vy::save_file(at("link.txt"), "new"), vy::SaveResult::ok);
    EXPECT_TRUE(fs::is_symlink(at("link.txt")));
    EXPECT_EQ(content(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// The number of a process that has ended.
unsigned long ended_process() {
#ifdef _WIN32
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char line[] = "cmd.exe /c exit";
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
#else
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return static_cast<unsigned long>(child);
#endif
}

// A save removes the temporaries of its file that saves of this computer's
// processes no longer running left (a save killed in the middle); those of
// running saves, of other files and of other computers (a folder shared on
// a network, where a number says nothing of a process elsewhere) stay.
TEST_F(FileSave, TheNextSaveRemovesTheTemporariesOfEndedSaves) {
    std::string path = at("k.txt");
    put(path, "old\n");
    unsigned long ended = ended_process();
    ASSERT_NE(ended, 0u);
#ifdef _WIN32
    unsigned long running = GetCurrentProcessId();
#else
    auto running = static_cast<unsigned long>(getpid());
#endif
    const std::string here = vy::this_host() + "-";
    const std::string left = ".k.txt." + here + std::to_string(ended) + "-0123abcd~";
    const std::string kept = ".k.txt." + here + std::to_string(running) + "-0123abcd~";
    const std::string other = ".other.txt." + here + std::to_string(ended) + "-0123abcd~";
    const std::string unlike = ".k.txt." + here + std::to_string(ended) + "-0123abcd";   // not of the form
    // Another computer's save in progress, whose number runs nothing here;
    // and one of a name ending in digits and '-', as computers' names may.
    const std::string elsewhere = ".k.txt.x" + here + std::to_string(ended) + "-0123abcd~";
    const std::string elsewhere2 = ".k.txt.box-7-" + std::to_string(ended) + "-0123abcd~";
    const std::string no_host = ".k.txt." + std::to_string(ended) + "-0123abcd~";
    for (const std::string& name : {left, kept, other, unlike, elsewhere, elsewhere2, no_host}) put(at(name), "left\n");
    EXPECT_EQ(vy::save_file(path, "new\n"), vy::SaveResult::ok);
    std::vector<std::string> now = names(), stay = {kept, unlike, other, elsewhere, elsewhere2, no_host, "k.txt"};
    std::sort(now.begin(), now.end());
    std::sort(stay.begin(), stay.end());
    EXPECT_EQ(now, stay);
    EXPECT_EQ(content(path), "new\n");

#ifndef _WIN32
    // A save killed in the middle: its temporary stays while it runs, and
    // the next save after its end removes it; a long name too, whose
    // temporaries are named by its hash.
    for (const std::string& name : {kept, other, unlike, elsewhere, elsewhere2, no_host}) fs::remove(at(name));
    for (const std::string& file : {std::string("k.txt"), std::string(200, 'n') + ".txt"}) {
        SCOPED_TRACE(file.size());
        path = at(file);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t saver = fork();
        if (saver == 0) {
            vy::FileSave save;
            if (save.begin(path) == vy::SaveResult::ok && save.write(std::string(100000, 'x')) &&
                std::fflush(save.stream()) == 0 && ::write(ready[1], "r", 1) == 1)
                for (;;) pause();
            _exit(1);
        }
        char said = 0;
        ASSERT_EQ(::read(ready[0], &said, 1), 1);
        close(ready[0]);
        close(ready[1]);
        EXPECT_EQ(vy::save_file(path, "while it runs\n"), vy::SaveResult::ok);
        std::vector<std::string> beside = names();
        EXPECT_EQ(beside.size(), 2u);
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        std::vector<std::string> after = names();
        std::sort(beside.begin(), beside.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, beside);
        EXPECT_EQ(vy::save_file(path, "after it\n"), vy::SaveResult::ok);
        EXPECT_EQ(names(), std::vector<std::string>{file});
        EXPECT_EQ(content(path), "after it\n");
        fs::remove(path);
    }
#endif
}

// A save never replaces a file the process reads as an input, whatever the
// name it is given: the same name, a path through another folder, a hard
// link, and a symbolic link (POSIX) or another case (Windows) all name the
// one file. The refusal names the input; the file stays whole and nothing
// is left beside it. A file read after the save began is refused at its
// end. Outside a run nothing is noted, and a run's notes end with it.
TEST_F(FileSave, AnInputOfTheRunIsNeverReplaced) {
    fs::create_directories(folder / "sub");
    std::string input = at("in.s");
    put(input, "source\n");
    fs::create_hard_link(input, at("hard.s"));
    std::vector<std::string> spellings = {input, at("sub/../in.s"), at("hard.s")};
#ifdef _WIN32
    spellings.push_back(at("IN.S"));
#else
    fs::create_symlink("in.s", at("soft.s"));
    spellings.push_back(at("soft.s"));
#endif
    {
        vy::RunGuard run;
        std::FILE* read = std::fopen(input.c_str(), "rb");
        ASSERT_NE(read, nullptr);
        vy::note_input(read, "in.s");
        std::fclose(read);
        for (const std::string& name : spellings) {
            SCOPED_TRACE(name);
            // A link is said with the file it reaches.
            std::string reason = "the file is the input in.s";
            if (name == at("soft.s")) reason += " (" + name + " is a link to " + input + ")";
            std::string why;
            EXPECT_EQ(vy::save_file(name, "output\n", vy::SaveMode::binary, &why), vy::SaveResult::failed);
            EXPECT_EQ(why, reason);
            EXPECT_EQ(vy::can_save(name, &why), vy::SaveResult::failed);
            EXPECT_EQ(why, reason);
            EXPECT_EQ(vy::input_named(name), "in.s");
        }
        EXPECT_EQ(vy::input_named(at("other.s")), "");
        EXPECT_EQ(vy::save_file(at("other.s"), "output\n"), vy::SaveResult::ok);

        // Read while the save is under way: refused at its end.
        put(at("late.s"), "late\n");
        vy::FileSave save;
        ASSERT_EQ(save.begin(at("late.s")), vy::SaveResult::ok);
        save.write("output\n");
        vy::note_input(at("late.s"));
        EXPECT_EQ(save.finish(), vy::SaveResult::failed);
        EXPECT_EQ(save.reason(), "the file is the input " + at("late.s"));
        EXPECT_EQ(content(at("late.s")), "late\n");

        // A file the run saves over on purpose once it was read.
        vy::forget_input(at("late.s"));
        EXPECT_EQ(vy::save_file(at("late.s"), "changed\n"), vy::SaveResult::ok);
    }
    EXPECT_EQ(content(input), "source\n");
    std::vector<std::string> now = names(), stay = {"hard.s", "in.s", "late.s", "other.s", "sub"};
#ifndef _WIN32
    stay.push_back("soft.s");
#endif
    std::sort(now.begin(), now.end());
    std::sort(stay.begin(), stay.end());
    EXPECT_EQ(now, stay);
    // The run is over: the file is no input any more, and outside a run
    // nothing is noted.
    EXPECT_EQ(vy::input_named(input), "");
    vy::note_input(input);
    EXPECT_EQ(vy::save_file(input, "output\n"), vy::SaveResult::ok);
}

// Two saves of one file at once: each writes its own temporary, and the
// file is always one of the two texts whole.
TEST_F(FileSave, TwoSavesAtOnceNeverMix) {
    std::string path = at("both.txt");
    const std::string a(48 * 1024, 'a'), b(40 * 1024, 'b');
    for (int round = 0; round < 60; ++round) {
        std::atomic<int> ready{0};
        auto saver = [&](const std::string* text) {
            ++ready;
            while (ready.load() < 2) {
            }
            vy::FileSave save;
            ASSERT_EQ(save.begin(path), vy::SaveResult::ok);
            // In pieces, so that the two writers meet.
            for (std::size_t at = 0; at < text->size(); at += 4096) save.write(text->substr(at, 4096));
            EXPECT_EQ(save.finish(), vy::SaveResult::ok);
        };
        std::thread first(saver, &a), second(saver, &b);
        first.join();
        second.join();
        std::string now = content(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
    EXPECT_EQ(names(), std::vector<std::string>{"both.txt"});
}

// A file is held once, however often and under whichever names it is
// noted; each note is forgotten once, and the file stays an input while a
// note is left (a command file that runs itself, a library read and saved).
TEST_F(FileSave, NotesAreCountedAndForgottenOneByOne) {
    put(at("a.s"), "a\n");
    fs::create_directories(folder / "sub");
    vy::RunGuard run;
    vy::note_input(at("a.s"));
    vy::note_input(at("a.s"));
    vy::note_input(at("sub/../a.s"));
    EXPECT_EQ(vy::input_named(at("a.s")), at("a.s")) << "held under the first name";
    for (const std::string& name : {at("sub/../a.s"), at("a.s")}) {
        vy::forget_input(name);
        EXPECT_EQ(vy::input_named(at("a.s")), at("a.s")) << "notes are left";
    }
    vy::forget_input(at("a.s"));
    EXPECT_EQ(vy::input_named(at("a.s")), "");
    EXPECT_EQ(vy::input_clash(at("a.s")), "");
    vy::forget_input(at("a.s"));   // nothing left to forget
    EXPECT_EQ(vy::save_file(at("a.s"), "saved\n"), vy::SaveResult::ok);

#ifndef _WIN32
    // An input named through a link: a refusal names the file it reaches,
    // which the output's own name may be.
    fs::create_symlink("a.s", at("link.s"));
    fs::create_symlink("a.s", at("out.s"));
    vy::note_input(at("link.s"));
    EXPECT_EQ(vy::input_clash(at("a.s")), "the file is the input " + at("link.s"));
    EXPECT_EQ(vy::input_clash(at("out.s")), "the file is the input " + at("link.s") + " (" + at("out.s") +
                                                " is a link to " + at("a.s") + ")");
    EXPECT_EQ(vy::input_clash(at("link.s")), "the file is the input " + at("link.s") + " (" + at("link.s") +
                                                 " is a link to " + at("a.s") + ")");
#endif
}

// Two outputs that must not be one file: by identity when both are there,
// by their names (through links, "./" and "..") when not.
TEST_F(FileSave, SameFileByIdentityOrByName) {
    put(at("a.s"), "a\n");
    fs::create_directories(folder / "sub");
    EXPECT_TRUE(vy::same_file(at("a.s"), at("sub/../a.s")));
    EXPECT_TRUE(vy::same_file(at("new.o"), at("sub/../new.o")));
    EXPECT_FALSE(vy::same_file(at("new.o"), at("new.ls")));
    EXPECT_FALSE(vy::same_file(at("a.s"), at("new.o")));
    // A full name and a name from the current folder.
    struct Back {
        fs::path was = fs::current_path();
        ~Back() { fs::current_path(was); }
    } back;
    fs::current_path(folder / "sub");
    EXPECT_TRUE(vy::same_file(at("new.o"), "../new.o"));
    EXPECT_TRUE(vy::same_file(at("a.s"), "../a.s"));
#ifdef _WIN32
    EXPECT_TRUE(vy::same_file(at("new.o"), at("NEW.O")));
#else
    fs::create_symlink("new.o", at("alias.o"));
    EXPECT_TRUE(vy::same_file(at("alias.o"), at("new.o")));
    // A folder reached through a link.
    fs::create_directory_symlink("sub", at("linked"));
    EXPECT_TRUE(vy::same_file(at("linked/x.o"), at("sub/x.o")));
#endif
}

// Every output of a run is noted before any is written: one that is an
// input, or that another output of the run is already, is refused with
// the first one's part in the run; a refused name is not noted. Outside a
// run nothing is noted, and a run's outputs go with it.
TEST_F(FileSave, TwoOutputsOfARunAreNeverOneFile) {
    put(at("a.s"), "a\n");
    put(at("old.o"), "object of an earlier run\n");
    fs::create_directories(folder / "sub");
    EXPECT_EQ(vy::note_output(at("x.o"), "object"), "");
    {
        vy::RunGuard run;
        vy::note_input(at("a.s"));
        EXPECT_EQ(vy::note_output(at("sub/../a.s"), "object"), "the file is the input " + at("a.s"));
        EXPECT_EQ(vy::note_output(at("x.o"), "object"), "");
        EXPECT_EQ(vy::note_output(at("x.ls"), "listing", at("a.s")), "");
        EXPECT_EQ(vy::note_output(at("old.o"), "verilog file"), "");
        EXPECT_EQ(vy::note_output(at("sub/../x.o"), "error file"), "the file is the object " + at("x.o"));
        EXPECT_EQ(vy::note_output(at("x.ls"), "listing", at("b.s")),
                  "the file is the listing " + at("x.ls") + " of " + at("a.s"));
        EXPECT_EQ(vy::note_output(at("old.o"), "object"), "the file is the verilog file " + at("old.o"));
        EXPECT_EQ(vy::note_output(at("a.s"), "error file"), "the file is the input " + at("a.s"));
        EXPECT_EQ(vy::note_output(at("y.o"), "object"), "");
#ifdef _WIN32
        EXPECT_EQ(vy::note_output(at("X.O"), "listing"), "the file is the object " + at("x.o"));
        EXPECT_EQ(vy::note_output(at("OLD.O"), "listing"), "the file is the verilog file " + at("old.o"));
#else
        fs::create_hard_link(at("old.o"), at("hard.o"));
        fs::create_symlink("x.o", at("alias.o"));
        EXPECT_EQ(vy::note_output(at("hard.o"), "listing"), "the file is the verilog file " + at("old.o"));
        EXPECT_EQ(vy::note_output(at("alias.o"), "listing"), "the file is the object " + at("x.o"));
#endif
    }
    vy::RunGuard next;
    EXPECT_EQ(vy::note_output(at("x.o"), "listing"), "") << "the earlier run's outputs went with it";
    EXPECT_EQ(vy::note_output(at("a.s"), "object"), "");
}

}  // namespace

// Counts the allocations of this program while `counting`: the removal of
// an interrupted run's temporaries runs in a handler of signals, where no
// allocation may happen.
namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST_F(FileSave, AnInterruptRemovesOnlyTheTemporariesOfSavesUnderWay) {
    put(at("out.s"), "old\n");
    put(at("other.s"), "other\n");
    vy::FileSave save, second;
    ASSERT_EQ(save.begin(at("out.s")), vy::SaveResult::ok);
    ASSERT_EQ(second.begin(at("new.s")), vy::SaveResult::ok);
    save.write("new\n");
    ASSERT_EQ(names().size(), 4u);
    counting = true;
    vy::remove_unfinished_saves();
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << "the handler's part allocates";
    EXPECT_EQ(content(at("out.s")), "old\n");
#ifndef _WIN32
    // (Windows removes no file while it is open: there the next save
    // removes what an interrupted one left.)
    std::vector<std::string> now = names(), stay = {"other.s", "out.s"};
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, stay);
    EXPECT_EQ(save.finish(), vy::SaveResult::failed);
#else
    save.abandon();
#endif
    // A save that ended is no longer the interrupt's.
    second.abandon();
    vy::remove_unfinished_saves();
    ASSERT_EQ(vy::save_file(at("out.s"), "done\n"), vy::SaveResult::ok);
    vy::remove_unfinished_saves();
    EXPECT_EQ(content(at("out.s")), "done\n");
}

}  // namespace
