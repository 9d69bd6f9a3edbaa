// Console tool library: the start-up and command-line layer that every
// console pass (ccparse, ccgen, ccopt, ccasm) links. Program name, banner
// and version line, the option parser with its usage text, wildcard
// expansion, directory lists from the environment, numbers, and allocation
// that ends the program when memory runs out.
//
// Every message here goes to standard error and every fatal path ends the
// program with status 1 through `toolexit`, whose hook tests may replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/run_guard.h"

namespace vy {

class FileSave;

// ---------------------------------------------------------------- texts

// Version and release-date texts of the program (ccparse: "V4.3k" and
// "03 Jan 2002"); either may stay null.
extern const char* version_text;
extern const char* date_text;

// The program name: the base name of argv[0] after the last '/' or '\', up to
// the first '.', lower-cased. Empty until `setprogname` ran.
const char* progname();
void setprogname(const char* first_word);

// "Talvex Software", the title and the version text, without a line end.
std::string banner_text(const char* title);

// The banner, " - " and the date when set, " - Win32" and a line end.
std::string version_line(const char* title);

// ------------------------------------------------------------- options

// A list of option values (or directories from `envpaths`): N slots filled
// from the top. `free_slots()` is the number of slots still free; values
// land in slot N, N-1, ... so the used slots are free_slots()+1 .. N, the
// most recent one lowest.
class OptionList {
public:
    explicit OptionList(int capacity = 0) { reset(capacity); }
    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;

    // N free slots, nothing stored.
    void reset(int capacity);
    // Stores a value in the next slot; false (nothing stored) when no slot is free.
    bool add(const char* value);
    // Keeps a copy of `text` for as long as the list lives and returns it.
    const char* keep(std::string_view text);

    int capacity() const { return static_cast<int>(slots_.size()) - 1; }
    int free_slots() const { return free_; }
    int size() const { return capacity() - free_; }
    // Slot i (1..N) as the layout above numbers them; null when unused.
    const char* slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }
    // The used values, most recent first, and in the order they were given.
    std::vector<const char*> newest_first() const;
    std::vector<const char*> oldest_first() const;

private:
    std::vector<const char*> slots_;  // slot 0 is unused
    int free_ = 0;
    std::deque<std::string> owned_;
};

// Where an option's value goes: an int (flags, numbers, characters), a text
// pointer ('*'), or a list ('>').
using OptionTarget = std::variant<int*, const char**, OptionList*>;

// One option: its descriptor text (match characters, kind characters
// '#', '##', '*', '?', '>', then blanks and the help text; a leading '<'
// hides it from the usage listing) and the target of its value.
struct OptionDescriptor {
    const char* text;
    OptionTarget target;
};

// Parses the options. On entry `argc` counts all words and `argv` points at
// the program name; on return `argv` points at the first word that is not an
// option and `argc` counts the words left (after wildcard expansion). A null
// `usage_tail` makes the parser tolerant: an unknown option returns at once,
// and there is neither wildcard expansion nor usage for an empty command line.
void parse_command_line(int& argc, char**& argv, const char* title, const char* usage_tail,
                        std::span<const OptionDescriptor> options);

// The usage text for `title`, `usage_tail` and the options (what "-help"
// prints before the program ends with status 1).
std::string usage_text(const char* title, const char* usage_tail,
                       std::span<const OptionDescriptor> options);

// Called once by the parser before it reads the first argument; does nothing.
void optionhook();

// Expands the arguments that hold '*' or '?' into the names of the files
// that match; a pattern that matches nothing is removed. At most 127
// arguments, else `toomanynames`.
void expandwild(int& argc, char**& argv);

// Appends the ';'-separated directories of an environment variable to a list;
// a trailing '\' or '/' of a directory is dropped. Unset: nothing happens.
void envpaths(OptionList& list, const char* variable);

// Parses a number (blanks, an optional sign, digits in `base`; base 1 picks
// 16 for "0x", 8 for a leading 0, else 10) into `result` in 32-bit wrapping
// arithmetic, and returns the position of the first character not used.
const char* getnum(const char* text, std::int32_t* result, int base);

// ---------------------------------------------------------- allocation

// A zero-filled block of at least `size` bytes (at least one pointer) whose
// first word holds `link`. Never returns null: when memory runs out it ends
// the program as `nomemory` does.
void* toolalloc(std::size_t size, void* link);
// Frees `node` and returns `next`, so that a list's head is popped in one step.
void* toolfree(void* node, void* next);

// Running out of memory is a failure like any other: writes the diagnostic
// line "#error <program> <input>:0 no memory" and ends the program with
// status 1. Installed by the programs as the new-handler so that library
// containers end the same way.
[[noreturn]] void nomemory();
// The input that `nomemory` names: the file the program is working on (the
// program name until one is set).
void set_input_name(std::string_view name);

// The program name and ": too many expanded filenames\n"; status 1.
[[noreturn]] void toomanynames();

// ------------------------------------------------------------- start

// The start of a tool's run, held by its main function for the whole run:
// running out of memory ends the program as `nomemory` does; the run's
// guard of the files it reads and writes lasts as long as this does; a
// stop leaves the saves under way as they were (support/save_interrupt.h),
// unless `own_stops` (the tool installs its own handling, or does so at
// its own time); and -vers shows `version` and `date`.
class ToolStart {
public:
    explicit ToolStart(const char* version, const char* date = nullptr, bool own_stops = false);

private:
    RunGuard inputs_;
};

// ------------------------------------------------------------- endings

// Ends the program with `status`. The saves under way are given up, each
// file left as it was (support/file_save.h), then the exit hook runs; when it returns, the
// process exits. Tests install a hook that throws `ToolExit` instead.
[[noreturn]] void toolexit(int status);
using ExitHook = void (*)(int status);
ExitHook set_exit_hook(ExitHook hook);

// What a test hook throws to unwind out of a program-ending path.
struct ToolExit {
    int status;
};

// Messages of this library are written straight to standard error (file
// descriptor 2, unbuffered); `toolstream` ones go through the stderr stream.
// Tests may route both into a buffer.
void toolwrite(std::string_view text);
void toolstream(std::string_view text);
using ErrorWriter = void (*)(std::string_view text);
ErrorWriter set_error_writer(ErrorWriter writer);

// Removes a file that the program wrote and now gives up (a partial output,
// an error file without errors), but only a plain file that is none of the
// program's inputs (support/run_guard.h): a name that is a device
// (/dev/null, /dev/full, NUL), a directory or an input is left alone. True
// when the file was removed. Not for a handler of signals (it looks at the
// inputs, which allocates): a handler ends the saves under way with
// `remove_unfinished_saves` (support/file_save.h).
bool removefile(const char* path);

// ---------------------------------------------------------- error files

// The error file of a run (`+e`, `-e`): the diagnostics are kept while the
// program works and go to the file at its end, saved whole, so that nothing
// is written before the inputs are read and a name that is an input (the
// source, an included file) is never touched.
//
// `error_file_problem` says, before the work, why `name` cannot take the
// errors (read-only, a missing folder, an input named on the command line
// and noted so): empty when it can. `end_error_file` ends the run's file:
// with errors `text` is saved and "errors reported in NAME" written on
// standard error; without errors an error file of an earlier run is removed.
// When the file cannot be written (or, without errors, is an input) `text`
// goes to standard error, so that no error is lost, followed by the line
// that `failure` makes of the reason ("can't write NAME: ..." in the
// program's form), and the result is false.
std::string error_file_problem(const char* name);
bool end_error_file(const char* name, const std::string& text, bool errors,
                    const std::function<std::string(const std::string& message)>& failure);

// The same for a pass that writes its diagnostics as they come (ccgen):
// they go to `save`'s temporary beside the error file, which stays as it
// was until the end. `begin_error_save` starts it (empty, or "can't create
// NAME: why"); `end_error_save` puts it in place with errors, and without
// gives it up and removes an error file of an earlier run, as
// `end_error_file` does.
std::string begin_error_save(FileSave& save, const char* name);
bool end_error_save(FileSave& save, bool errors,
                    const std::function<std::string(const std::string& message)>& failure);

}  // namespace vy
