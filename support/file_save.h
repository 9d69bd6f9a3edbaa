// Saving a file whole or not at all: the one way every file of the
// debugger, the environment and the tools is written (sessions, layouts,
// settings, saved state, projects, documents, link files, objects,
// libraries, programs). Logs are the exception: they are written as they
// go (support/log_file.h).
//
// The text goes to a temporary file of a unique name in the file's own
// folder; every write, the flush to the disk and the close are checked, and
// only when all of them succeeded does the temporary take the file's place,
// in one step. On any failure the file stays as it was and the temporary is
// removed. A read-only file is refused and never replaced, and so is a file
// the process reads as an input (support/run_guard.h). Two saves of one
// file at once each write their own temporary, so the file ends as one of
// them, whole. A name that is a device (not a plain file) is written
// directly, with the same checks.
//
// A temporary's name holds the computer's name and the number of the process
// that writes it: a save first removes the temporaries of the same file that
// saves of this computer's processes no longer running left behind (a
// program killed in the middle of a save), and leaves those of running saves
// and of other computers (a folder shared on a network) alone.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vy {

enum class SaveResult {
    ok,
    read_only,  // the file is read-only: refused, nothing written
    failed,     // the file could not be written: it is as it was
};

// How line ends are written: `text` writes "\n" as the host's line end (as
// fopen's "w" does), `binary` writes the bytes as they are.
enum class SaveMode { binary, text };

// One save in progress.
class FileSave {
public:
    FileSave() = default;
    ~FileSave();  // a save not finished is abandoned
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    // Starts a save of `path`: `read_only` for a read-only file, `failed`
    // for an input of the process (and at the end for one read since), or
    // when no temporary can be made beside it (a missing or unwritable
    // folder, a name that is a folder) or, appending, when the file's text
    // cannot be copied into it. With `append` what is written follows the
    // file's present text (copied: a log appends in place instead).
    SaveResult begin(const std::string& path, SaveMode mode = SaveMode::binary, bool append = false);
    bool active() const { return file_ != nullptr; }
    // The stream that takes the text (null when no save is in progress):
    // for writers that print to a stream. Every failure on it is seen at
    // the end.
    std::FILE* stream() const { return file_; }
    // Adds text; false when the write failed (the save then fails at its end).
    bool write(std::string_view text);
    // Puts the text in the file's place: `ok` when every write, the flush and
    // the close succeeded and the file was replaced; otherwise `failed`, with
    // the file as it was. The save is over either way.
    SaveResult finish();
    // Gives the save up: the temporary is removed, the file stays as it was.
    void abandon();
    // The file being saved.
    const std::string& path() const { return target_; }
    // Why the save was refused or failed, as a user reads it ("the file is
    // read-only", "No space left on device"); empty while nothing failed.
    const std::string& reason() const { return reason_; }
    // The temporary being written (empty when none).
    const std::string& temporary() const { return temporary_; }

private:
    std::FILE* file_ = nullptr;
    std::string target_;     // the file the text is for
    std::string temporary_;  // the temporary, or empty when written directly
    std::string reason_;
    bool failed_ = false;
    int slot_ = -1;          // where remove_unfinished_saves finds the temporary

    SaveResult refuse(SaveResult result, std::string reason);
    void failed(int error);
};

// A whole text saved at once; `reason`, when given, gets why it was not.
SaveResult save_file(const std::string& path, std::string_view text, SaveMode mode = SaveMode::binary,
                     std::string* reason = nullptr);

// Whether `path` could be saved, without changing it (nothing is truncated or
// created there): `read_only` for a read-only file, `failed` for a folder,
// an input of the process or when no temporary can be made beside it; `reason`, when given, gets why.
SaveResult can_save(const std::string& path, std::string* reason = nullptr);

// Whether `path` is a file that is read-only: its mode says so, whoever
// runs the program (an administrator could write it, and still is refused).
bool read_only_file(const std::string& path);

// The reason texts of saves and logs.
extern const char* const READ_ONLY_REASON;   // "the file is read-only"
std::string error_reason(int error);         // the host's text for an errno value

// For a handler of signals that ends the program: removes the temporaries
// of the saves under way, so that an interrupted save leaves its file as it
// was and nothing beside it. Removes nothing else, allocates nothing and
// takes no lock: the names were put in fixed places when the saves began,
// and only files that this process made as temporaries are named there.
void remove_unfinished_saves();

// For a program that ends in the middle of its saves (a fatal condition,
// memory run out; not for a handler of signals): each save under way is
// given up as `abandon` does, its file left as it was.
void abandon_unfinished_saves();

// For tests: the n-th save from now (1: the next one) and every one after it
// fail at their end as on a full device; 0 ends this.
void fail_saves_from(int n);

}  // namespace vy
