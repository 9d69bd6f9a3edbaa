// The error window's lines: "VESK.ERR" as the tools left it, with its
// "#error" lines marked, the error shown last, and the moves between
// errors. The window itself (class "ERRWIN") paints these lines and
// passes its commands and double clicks here; `CountErrors` after a tool
// run opens it through the frame when errors were found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/project/vesk_ids.h"

namespace vesk {

// The capture file of the tools, in the current (project) directory.
inline const char* const ERROR_FILE = "VESK.ERR";
// The longest line the window shows; a longer one is cut.
constexpr std::size_t ERROR_LINE_MAX = 510;

struct ErrorLineRecord {
    std::int32_t index = 0;  // 0-based line number
    bool isError = false;    // begins with "#error"
    std::string text;
};

struct ErrorWindowRecord {
    std::int32_t errorCount = 0;
    std::int32_t currentError = -1;  // index of the error shown last, or -1
    std::vector<ErrorLineRecord> lines;
};

// The window's record while it is open.
extern ErrorWindowRecord errors;
// IDM_SHOW_ERRORS's flag: the error window exists.
extern bool ErrorWindowShown;
// IDM_AUTOMATIC_ERRORS, "Automatic Errors Toggle" (on at start).
extern bool AutomaticErrors;
// The count of the last CountErrors.
extern std::int32_t LastErrorCount;

// Error window commands.
enum : int {
    CMD_ERROR_WINDOW = IDM_SHOW_ERRORS,
    CMD_ERROR_TOP = IDM_ERROR_TOP,
    CMD_ERROR_BOTTOM = IDM_ERROR_BOTTOM,
    CMD_ERROR_NEXT = IDM_ERROR_NEXT,
    CMD_ERROR_PREV = IDM_ERROR_PREV,
    CMD_ERROR_DOCKING = IDM_DOCK_ERRORS,
};

// Counts the "#error" lines of VESK.ERR, closes the error window and
// reopens it when errors were found and the automatic option is on; the
// count goes to the middle status field. The count.
std::int32_t CountErrors();
// What the middle field says of a count of errors: " %i Error(s) found ",
// or " Error(s) Found " for none.
std::string ErrorCountText(std::int32_t count);
// Closes the error window when it is open; "No Errors" in the middle field.
void ClearErrors();
// IDM_SHOW_ERRORS with its flag set (create, load, show the first error) or
// clear (destroy).
void ShowErrorWindow(bool show);
// Reads VESK.ERR into the record and shows its first error.
void LoadErrorFile();
// Shows the current error in its document; 0 when nothing was shown.
int GotoError();
// IDM_ERROR_TOP, IDM_ERROR_BOTTOM, IDM_ERROR_NEXT, IDM_ERROR_PREV.
void ErrorNavigate(int command);
// A double click on a row of the window.
void ErrorDoubleClick(std::int32_t row);

// The top line that shows the error line `index` in a window whose top line
// is `first` and that shows `rows` lines: unchanged when it is visible; the
// error itself when it is above; the error less half the rows when below.
std::int32_t ErrorScrollTop(std::int32_t first, std::int32_t rows, std::int32_t index);

// The docked window's height in `available` pixels between the toolbar and
// the status bar: an eighth of it, at least 100; a size the user drags to
// is kept between 100 and `available` less 100.
std::int32_t ErrorDockHeight(std::int32_t available);
std::int32_t ErrorDockClamp(std::int32_t wanted, std::int32_t available);

// The documents that GotoError shows errors in. The frame's side finds the
// document window of a name (by full path ignoring case), opening the file
// when no window shows it; the headless side reads the file from disk.
class ErrorDocuments {
public:
    virtual ~ErrorDocuments() = default;
    // Makes the document of `name` the one shown; false when it cannot be
    // opened.
    virtual bool open(const std::string& name) = 0;
    // The lines of that document.
    virtual std::int32_t linecount() = 0;
    virtual std::string line(std::int32_t number) = 0;  // from 1
    virtual std::int32_t tabwidth() = 0;
    // Selects display columns [start, end) of a line (from 1), caret at the
    // start, and gives the document the focus.
    virtual void select(std::int32_t number, std::int32_t start, std::int32_t end) = 0;
};

// The headless side: the file read from disk, the selection kept. The file
// shown last is read again only when it changed on disk, as a document
// window stays open for the next error in it.
class DiskDocuments : public ErrorDocuments {
public:
    std::string name;  // the document shown last
    std::vector<std::string> text;
    std::int32_t selected_line = 0, selected_start = 0, selected_end = 0;
    bool open(const std::string& file) override;
    std::int32_t linecount() override { return static_cast<std::int32_t>(text.size()); }
    std::string line(std::int32_t number) override;
    std::int32_t tabwidth() override;
    void select(std::int32_t number, std::int32_t start, std::int32_t end) override;

private:
    // The file read last, by full path, with its size and time then.
    std::string read_path_;
    std::uintmax_t read_size_ = 0;
    std::int64_t read_time_ = 0;
};

ErrorDocuments& documents();
// Sets the documents in use (the headless ones when null); the previous.
ErrorDocuments* setdocuments(ErrorDocuments* documents);

}  // namespace vesk
