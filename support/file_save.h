// Saving a file whole or not at all: the one way every file of the
// debugger and the environment is written (sessions, layouts, settings,
// saved state, output and command logs, projects, documents, link files,
// libraries).
//
// The text goes to a temporary file of a unique name in the file's own
// folder; every write, the flush to the disk and the close are checked, and
// only when all of them succeeded does the temporary take the file's place,
// in one step. On any failure the file stays as it was and the temporary is
// removed. A read-only file is refused and never replaced. Two saves of one
// file at once each write their own temporary, so the file ends as one of
// them, whole. A name that is a device (not a plain file) is written
// directly, with the same checks.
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
    // when no temporary can be made beside it (a missing or unwritable
    // folder, a name that is a folder) or, appending, when the file's text
    // cannot be copied into it. With `append` what is written follows the
    // file's present text.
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

private:
    std::FILE* file_ = nullptr;
    std::string target_;     // the file the text is for
    std::string temporary_;  // the temporary, or empty when written directly
    bool failed_ = false;
};

// A whole text saved at once.
SaveResult save_file(const std::string& path, std::string_view text, SaveMode mode = SaveMode::binary);

// Whether `path` could be saved, without changing it (nothing is truncated or
// created there): `read_only` for a read-only file, `failed` for a folder or
// when no temporary can be made beside it.
SaveResult can_save(const std::string& path);

// For tests: the n-th save from now (1: the next one) and every one after it
// fail at their end as on a full device; 0 ends this.
void fail_saves_from(int n);

}  // namespace vy
