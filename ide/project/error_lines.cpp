/*
 * Keeps the error window's state over ERROR_FILE. CountErrors counts the error lines after a tool
 * fails and may open the window. LoadErrorFile fills the errors record and jumps to the first
 * error. GotoError, ErrorNavigate and ErrorDoubleClick move currentError and show that line
 * through whichever ErrorDocuments setdocuments installed. DiskDocuments is the default, and it
 * rereads a file only when its path, size or time has changed. Dock heights are computed here as
 * well.
 */
#include "ide/project/error_lines.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "ide/project/error_line.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/text_lines.h"

namespace vesk {

ErrorWindowRecord errors;
bool ErrorWindowShown = false;
bool AutomaticErrors = true;
std::int32_t LastErrorCount = 0;

namespace {

// The lines of VESK.ERR (none when it is missing), each cut to what the
// window shows.
std::vector<std::string> error_file_lines() {
    std::vector<std::string> lines;
    try {
        // A missing file gives no lines. Lines longer than ERROR_LINE_MAX are cut, and
        // shrink_to_fit frees the rest.
        if (!read_lines(ERROR_FILE, lines)) return {};
        for (std::string& l : lines)
            if (l.size() > ERROR_LINE_MAX) {
                l.resize(ERROR_LINE_MAX);
                l.shrink_to_fit();
            }
    } catch (const std::bad_alloc&) {
        frame().error(std::string("Not enough memory to read ") + ERROR_FILE);
        return {};
    }
    return lines;
}

void enable_navigation(bool on) {
    // The four navigation commands must be consecutive values from CMD_ERROR_TOP to
    // CMD_ERROR_PREV, since they are switched on or off together.
    for (int c = CMD_ERROR_TOP; c <= CMD_ERROR_PREV; ++c) frame().enable(c, on);
}

}  // namespace

std::string ErrorCountText(std::int32_t count) {
    // 3 gives " 3 Error(s) found ", and 0 gives " Error(s) Found ".
    return count ? " " + std::to_string(count) + " Error(s) found " : " Error(s) Found ";
}

std::int32_t CountErrors() {
    std::int32_t count = 0;
    for (const std::string& l : error_file_lines()) count += IsErrorLine(l);
    LastErrorCount = count;
    // ClearErrors first hides the window and empties the record. With AutomaticErrors on and
    // errors found, the window is then reopened and reloaded. The status written last replaces
    // ClearErrors' "No Errors".
    ClearErrors();
    if (AutomaticErrors && count) ShowErrorWindow(true);
    frame().middlestatus(ErrorCountText(count));
    return count;
}

void ClearErrors() {
    if (ErrorWindowShown) ShowErrorWindow(false);
    frame().middlestatus("No Errors");
}

void ShowErrorWindow(bool show) {
    ErrorWindowShown = show;
    // Hiding the window empties the record and disables navigation.
    if (!show) {
        errors = {};
        enable_navigation(false);
        frame().errorwindow(false);
        return;
    }
    frame().errorwindow(true);
    // LoadErrorFile also jumps to the first error, as a move the user did not ask for.
    LoadErrorFile();
    enable_navigation(errors.errorCount > 0);
}

void LoadErrorFile() {
    errors = {};
    std::int32_t index = 0;
    for (std::string& l : error_file_lines()) {
        ErrorLineRecord r;
        r.index = index++;
        r.isError = IsErrorLine(l);
        r.text = std::move(l);
        // The post-increment makes the first error line the current one. Lines warning, error,
        // error give currentError 1 and errorCount 2.
        if (r.isError && errors.errorCount++ == 0) errors.currentError = r.index;
        errors.lines.push_back(std::move(r));
    }
    LastErrorCount = errors.errorCount;
    frame().errorwindow(true);
    GotoError();
}

namespace {

// The current error's line parsed, when it names a file.
std::optional<ErrorLine> current_error_line() {
    // An index outside the lines gives nothing to show.
    if (errors.currentError < 0 || errors.currentError >= static_cast<std::int32_t>(errors.lines.size()))
        return std::nullopt;
    std::optional<ErrorLine> e = ParseErrorLine(errors.lines[errors.currentError].text);
    // An error line without a file name cannot be jumped to.
    if (!e || e->file.empty()) return std::nullopt;
    return e;
}

// An error that names an object, a library or a program (a link error) is
// shown by its line alone: the file is not opened as a document.
bool names_binary_file(const ErrorLine& e) { return binary_file(FullPath(e.file)); }

// Shows the current error in its document; `asked` when the user asked for
// it (a double click, a move between errors), which a file that cannot be
// shown answers with a beep.
int goto_error(bool asked) {
    std::optional<ErrorLine> e = current_error_line();
    if (!e) return 0;
    // The status bar says why nothing opened.
    if (names_binary_file(*e)) {
        if (asked) frame().beep();
        frame().leftstatus("Not A Text File: " + e->file);
        frame().errorwindow(true);
        return 0;
    }
    ErrorDocuments& docs = documents();
    if (!docs.open(e->file)) {
        frame().warning("Can't Locate File: " + e->file);
        return 0;
    }
    // target_line keeps the line within the document's count, and the span is worked out from that
    // line's text and the tab width.
    std::int32_t line = target_line(*e, docs.linecount());
    DisplaySpan span = ErrorSpan(*e, docs.line(line), docs.tabwidth());
    docs.select(line, span.start, span.end);
    frame().errorwindow(true);
    return 1;
}

}  // namespace

int GotoError() { return goto_error(false); }

// Example: errors at rows 2, 5 and 9, with 5 current. Top gives 2, bottom gives 9, next gives 9
// and prev gives 2. With 9 current, bottom searches only above 9 and so finds nothing.
void ErrorNavigate(int command) {
    if (errors.errorCount == 0) return;
    const auto& lines = errors.lines;
    std::int32_t now = errors.currentError, next = now;
    auto error_at = [&](std::int32_t i) { return lines[i].isError; };
    std::int32_t n = static_cast<std::int32_t>(lines.size());
    switch (command) {
        case CMD_ERROR_TOP:
            for (std::int32_t i = 0; i < n; ++i)
                if (error_at(i)) {
                    next = i;
                    break;
                }
            break;
        case CMD_ERROR_BOTTOM:
            for (std::int32_t i = n - 1; i > now; --i)
                if (error_at(i)) {
                    next = i;
                    break;
                }
            break;
        case CMD_ERROR_NEXT:
            for (std::int32_t i = now + 1; i < n; ++i)
                if (error_at(i)) {
                    next = i;
                    break;
                }
            break;
        case CMD_ERROR_PREV:
            // std::min keeps the starting row inside the list even if currentError lies past its
            // end.
            for (std::int32_t i = std::min(now, n) - 1; i >= 0; --i)
                if (error_at(i)) {
                    next = i;
                    break;
                }
            break;
        default: return;
    }
    if (next == now) {
        // No move to make: an error that has no document to show says so
        // again, as a double click on it does, instead of nothing at all.
        std::optional<ErrorLine> e = current_error_line();
        if (e && names_binary_file(*e)) goto_error(true);
        return;
    }
    errors.currentError = next;
    goto_error(true);
}

// The row must lie within the lines and be an error line; anything else gets the warning.
void ErrorDoubleClick(std::int32_t row) {
    if (errors.errorCount == 0 || row < 0 || row >= static_cast<std::int32_t>(errors.lines.size()) ||
        !errors.lines[row].isError) {
        frame().warning("Not An Error Line");
        return;
    }
    errors.currentError = row;
    goto_error(true);
}

// A visible index keeps the top row. An index above the view becomes the top. An index below the
// view is centred: first 0, rows 10, index 25 gives 20, and the result is never below 0.
std::int32_t ErrorScrollTop(std::int32_t first, std::int32_t rows, std::int32_t index) {
    if (index < first) return index;
    if (index >= first + rows) return std::max<std::int32_t>(index - rows / 2, 0);
    return first;
}

namespace {
constexpr std::int32_t DOCK_MINIMUM = 100;
}

// Example: 1200 gives 150, and 600 gives 100, since 75 is below the minimum.
std::int32_t ErrorDockHeight(std::int32_t available) { return std::max(available / 8, DOCK_MINIMUM); }

std::int32_t ErrorDockClamp(std::int32_t wanted, std::int32_t available) {
    // wanted is clamped to the range from 100 to available - 100, and the minimum wins when
    // available is under 200. With available 1000, wanted 950 gives 900 and wanted 50 gives 100.
    return std::max(std::min(wanted, available - DOCK_MINIMUM), DOCK_MINIMUM);
}

namespace {

// A file's size and time of last change; false when there is no file.
bool file_stamp(const std::string& path, std::uintmax_t& size, std::int64_t& time) {
    std::error_code ec;
    auto when = std::filesystem::last_write_time(path, ec);
    if (ec) return false;
    size = std::filesystem::file_size(path, ec);
    // The time is the raw tick count of the file clock and is only compared for equality.
    time = when.time_since_epoch().count();
    return !ec;
}

}  // namespace

bool DiskDocuments::open(const std::string& file) {
    std::string path = FullPath(file);
    std::uintmax_t size = 0;
    std::int64_t time = 0;
    bool stamped = file_stamp(path, size, time);
    // A cached read is reused only when the stamp was read and the path, size and time all match;
    // only the name changes then.
    if (stamped && path == read_path_ && size == read_size_ && time == read_time_) {
        name = file;
        return true;
    }
    // The cache is cleared before reading, so a failed read cannot match the old text later.
    read_path_.clear();
    std::vector<std::string> lines;
    try {
        if (!read_lines(path, lines)) return false;
    } catch (const std::bad_alloc&) {
        return false;  // a file that cannot be shown
    }
    name = file;
    text = std::move(lines);
    // A file whose stamp cannot be read is still shown, but it is not cached, so it is read again
    // next time.
    if (stamped) {
        read_path_ = path;
        read_size_ = size;
        read_time_ = time;
    }
    return true;
}

std::string DiskDocuments::line(std::int32_t number) {
    // Line numbers start at 1; a number out of range gives an empty string.
    return number >= 1 && number <= linecount() ? text[number - 1] : std::string();
}

std::int32_t DiskDocuments::tabwidth() { return shared.TabWidth; }

void DiskDocuments::select(std::int32_t number, std::int32_t start, std::int32_t end) {
    selected_line = number;
    selected_start = start;
    selected_end = end;
}

namespace {
DiskDocuments disk;
ErrorDocuments* current_documents = &disk;
}  // namespace

ErrorDocuments& documents() { return *current_documents; }

ErrorDocuments* setdocuments(ErrorDocuments* d) {
    ErrorDocuments* old = current_documents;
    // A null pointer restores the disk reader. The previous pointer is returned so the caller can
    // put it back.
    current_documents = d ? d : &disk;
    return old;
}

}  // namespace vesk
