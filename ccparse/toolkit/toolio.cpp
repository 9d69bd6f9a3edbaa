// Program endings, standard-error writes and allocation of the console passes.
#include "ccparse/toolkit/toolkit.h"

#include "support/file_read.h"
#include "support/file_save.h"
#include "support/run_guard.h"
#include "support/one_line.h"
#include "support/save_interrupt.h"

#include <cstdio>
#include <new>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vy {

namespace {

ExitHook exit_hook = nullptr;
ErrorWriter error_writer = nullptr;
std::string input_name;  // already one line: nothing is made when memory has run out

void write_fd2(std::string_view text) {
    while (!text.empty()) {
#ifdef _WIN32
        int n = _write(2, text.data(), static_cast<unsigned>(text.size()));
#else
        auto n = ::write(2, text.data(), text.size());
#endif
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

bool removefile(const char* path) {
    if (!path || !*path || !input_named(path).empty()) return false;
#ifdef _WIN32
    struct _stat64 st;
    if (_stat64(path, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
    return _unlink(path) == 0;
#else
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlink(path) == 0;
#endif
}

std::string error_file_problem(const char* name) {
    std::string why;
    if (can_save(name, &why) == SaveResult::ok) return {};
    return "can't create " + std::string(name) + ": " + why;
}

namespace {

// Without errors: an error file of an earlier run goes, unless it is an
// input (then false with `why`).
bool no_error_file(const char* name, std::string& why) {
    why = input_clash(name);
    if (!why.empty()) return false;
    removefile(name);
    return true;
}

// The errors could not be saved: they go to standard error, and so does
// why, as `failure` words it.
bool errors_to_stderr(const char* name, std::string_view text, const std::string& why,
                      const std::function<std::string(const std::string& message)>& failure) {
    toolstream(text);
    toolstream(failure("can't write " + std::string(name) + ": " + why));
    return false;
}

}  // namespace

bool end_error_file(const char* name, const std::string& text, bool errors,
                    const std::function<std::string(const std::string& message)>& failure) {
    std::string why;
    if (!errors) {
        if (no_error_file(name, why)) return true;
    } else if (save_file(name, text, SaveMode::text, &why) == SaveResult::ok) {
        toolstream("errors reported in " + one_line(name) + "\n");
        return true;
    }
    return errors_to_stderr(name, text, why, failure);
}

std::string begin_error_save(FileSave& save, const char* name) {
    if (save.begin(name, SaveMode::text) == SaveResult::ok) return {};
    return "can't create " + std::string(name) + ": " + save.reason();
}

bool end_error_save(FileSave& save, bool errors,
                    const std::function<std::string(const std::string& message)>& failure) {
    const std::string name = save.path();
    std::string why;
    if (!errors) {
        save.abandon();
        if (no_error_file(name.c_str(), why)) return true;
        return errors_to_stderr(name.c_str(), "", why, failure);
    }
    // What was written, for standard error should the file not take it.
    std::string text;
    if (save.stream()) std::fflush(save.stream());
    if (std::FILE* back = save.temporary().empty() ? nullptr : std::fopen(save.temporary().c_str(), "rb")) {
        read_whole(back, text);
        std::fclose(back);
    }
    if (save.finish() == SaveResult::ok) {
        toolstream("errors reported in " + one_line(name) + "\n");
        return true;
    }
    return errors_to_stderr(name.c_str(), text, save.reason(), failure);
}

void toolexit(int status) {
    // A save that did not finish leaves its file as it was and nothing
    // beside it (its object is never destroyed on this way out): running
    // out of memory or a fatal condition in the middle of one.
    abandon_unfinished_saves();
    if (exit_hook) exit_hook(status);
    std::fflush(stdout);
    std::exit(status);
}

ExitHook set_exit_hook(ExitHook hook) {
    ExitHook old = exit_hook;
    exit_hook = hook;
    return old;
}

ErrorWriter set_error_writer(ErrorWriter writer) {
    ErrorWriter old = error_writer;
    error_writer = writer;
    return old;
}

void toolwrite(std::string_view text) {
    if (error_writer) {
        error_writer(text);
        return;
    }
    write_fd2(text);
}

void toolstream(std::string_view text) {
    if (error_writer) {
        error_writer(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void set_input_name(std::string_view name) { input_name = one_line(name); }

void nomemory() {
    toolstream("#error ");
    toolstream(progname());
    toolstream(" ");
    toolstream(input_name.empty() ? std::string_view(progname()) : std::string_view(input_name));
    toolstream(":0 no memory\n");
    toolexit(1);
}

void toomanynames() {
    toolwrite(std::string(progname()) + ": too many expanded filenames\n");
    toolexit(1);
}

void* toolalloc(std::size_t size, void* link) {
    if (size < sizeof(void*)) size = sizeof(void*);
    void* block = std::calloc(1, size);
    if (!block) nomemory();
    *static_cast<void**>(block) = link;
    return block;
}

void* toolfree(void* node, void* next) {
    std::free(node);
    return next;
}

ToolStart::ToolStart(const char* version, const char* date, bool own_stops) {
    std::set_new_handler(nomemory);
    if (!own_stops) install_save_interrupt();
    version_text = version;
    date_text = date;
}

}  // namespace vy
