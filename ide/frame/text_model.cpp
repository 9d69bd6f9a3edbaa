/*
 * Holds an editor document as a vector of line records and a separate edit buffer for the current
 * line, and maps between character indexes and display columns where tabs advance to the next tab
 * stop. Files are read in blocks with a size limit, and overlong lines are cut into pieces. Text
 * goes out again through a whole-file save. Edits to the current line live in buffer_ until
 * StoreEditLine copies them back, so code that reads lines_ directly must store first, while
 * line() always sees the live text. The caret is kept as a 1-based line and display column; the
 * anchor and selection use 0-based lines and columns.
 */
#include "ide/frame/text_model.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/text_lines.h"
#include "support/file_read.h"
#include "support/file_save.h"
#include "support/line_read.h"

namespace vesk {

namespace {

// The end state of a line whose state is still to be followed.
constexpr std::int32_t UNSETTLED = -1;

// Deleter that lets File close the stream on every return path of read_text_lines, including the
// early ones.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The start column of the character a column lies in (the column itself
// beyond the text); `right` gives its end column when the column lies
// inside the character, past its start.
std::int32_t snap(std::string_view text, std::int32_t column, std::int32_t tabwidth, bool right) {
    // Example: text "a\tb" with tab width 4 covers columns 0, 1-3 and 4; column 2 lies in the tab,
    // so this gives 1, or 4 with `right`; column 1 gives 1 either way.
    std::int32_t col = 0;
    for (char c : text) {
        std::int32_t next = next_column(col, c, tabwidth);
        if (column < next) return right ? (column > col ? next : col) : col;
        col = next;
    }
    return column;
}

}  // namespace

// Stops at the first character whose end column passes `column`, giving the index of the character
// that column lies in; for "a\tb" with width 4, column 2 gives 1, and any column beyond the text
// gives its size.
std::size_t IndexAtOrLeft(std::string_view text, std::int32_t column, std::int32_t tabwidth) {
    std::int32_t col = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::int32_t next = next_column(col, text[i], tabwidth);
        if (next > column) break;
        col = next;
        ++i;
    }
    return i;
}

// A tab always advances to the next multiple of the width, even from a stop: column 5 or 4 with
// width 4 gives 8. A width of zero or less makes a tab one column wide.
std::int32_t next_column(std::int32_t column, char c, std::int32_t tabwidth) {
    if (c == '\t' && tabwidth > 0) return (column / tabwidth + 1) * tabwidth;
    return column + 1;
}

// Display width of the first n characters; an n past the end counts only the text there is.
std::int32_t PrefixWidth(std::string_view text, std::size_t n, std::int32_t tabwidth) {
    std::int32_t col = 0;
    for (std::size_t i = 0; i < n && i < text.size(); ++i) col = next_column(col, text[i], tabwidth);
    return col;
}

std::int32_t linewidth(std::string_view text, std::int32_t tabwidth) { return PrefixWidth(text, text.size(), tabwidth); }

// Returns the first index whose start column reaches `column`, so a column inside a tab rounds
// right: for "a\tb" with width 4, column 2 gives 2, unlike IndexAtOrLeft, which gives 1.
std::size_t ColumnToIndex(std::string_view text, std::int32_t column, std::int32_t tabwidth) {
    std::int32_t col = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (col >= column) return i;
        col = next_column(col, text[i], tabwidth);
    }
    return text.size();
}

// Only a regular file is read: a device or a pipe named by a diagnostic or
// typed in a dialog could be read without end.
ReadLines read_text_lines(const std::string& path, std::size_t piece) {
    // Left with `opened` false on every failure, including the size limit and a read error, so no
    // lines are returned then.
    ReadLines r;
    if (!regular_file(path)) return r;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return r;
    vy::LineScanner scan(vy::text_lines);
    std::vector<std::string> lines;
    std::string line;
    char block[65536];
    std::uint64_t total = 0;
    std::string_view part;
    vy::LineEnd end;
    for (bool more = true; more;) {
        std::size_t got = std::fread(block, 1, sizeof block, f.get());
        total += got;
        // The limit is checked on the running total after each block, before any of that block is
        // scanned.
        if (total > vy::input_size_limit) {
            r.toolarge = true;
            return r;
        }
        // A zero-byte read ends the loop and is fed as the final block so the scanner can finish
        // its last line.
        more = got > 0;
        scan.feed(std::string_view(block, got), !more);
        while (scan.next(part, end)) {
            // A full piece ends its line unless the line ends right after it.
            while (!part.empty()) {
                // The check comes before appending, so with piece 4 "abcdefgh\n" gives "abcd" and
                // "efgh" and sets `split`, while "abcd\n" stays one line.
                if (line.size() == piece) {
                    lines.push_back(std::move(line));
                    line.clear();
                    r.split = true;
                }
                std::size_t n = std::min(part.size(), piece - line.size());
                line.append(part.substr(0, n));
                part.remove_prefix(n);
            }
            // A part with an open end continues in the next block, so `line` carries over
            // unfinished.
            if (end == vy::LineEnd::open) continue;
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    // A read error also ends the loop through a short read; it is caught here and discards the
    // lines read so far.
    if (std::ferror(f.get())) return r;
    r.opened = true;
    r.bom = scan.bom();
    r.lines = std::move(lines);
    return r;
}

std::string split_warning(const std::string& path) { return "Lines too long for the editor were split in file: " + path; }

// Order matters: the C and assembly tests run before the suffix tests. Each suffix is matched only
// in all lower or all upper case, so a mixed case falls through to DOC_OTHER.
std::uint8_t document_kind(const std::string& name) {
    auto ends = [&](const char* a, const char* b) { return hassuffix(name, a) || hassuffix(name, b); };
    if (iscsource(name)) return DOC_C;
    if (isasmsource(name)) return DOC_ASM;
    if (ends(".h", ".H")) return DOC_HEADER;
    if (ends(".la", ".LA")) return DOC_ABSLISTING;
    if (ends(".ls", ".LS")) return DOC_LISTING;
    if (islinkfile(name)) return DOC_LINK;
    return DOC_OTHER;
}

// Both listing kinds share one class name, and any unlisted kind gets the default.
const char* document_class(std::uint8_t kind) {
    switch (kind) {
    case DOC_C: return "CWIN";
    case DOC_ASM: return "SWIN";
    case DOC_HEADER: return "HWIN";
    case DOC_LINK: return "LNKWIN";
    case DOC_ABSLISTING:
    case DOC_LISTING: return "LSWIN";
    default: return "XEDITWIN";
    }
}

// A shared tab width of zero or less falls back to 8.
std::int32_t EditorTabWidth() { return shared.TabWidth > 0 ? shared.TabWidth : 8; }

DocModel::DocModel(std::uint8_t k) : kind(k), tabWidth(EditorTabWidth()) {
    // Starts with one empty line so that line(0) and the clamps on size() - 1 have a line to work
    // with.
    lines_.emplace_back();
}

// The current line is read from buffer_ because its edits may not be stored yet; other indexes are
// not range checked.
const std::string& DocModel::line(std::int32_t index) const {
    return index == current_ ? buffer_ : lines_[static_cast<std::size_t>(index)].text;
}

// Only a dirty buffer is copied back, so calling this often costs nothing.
void DocModel::StoreEditLine() {
    if (!dirty_) return;
    lines_[static_cast<std::size_t>(current_)].text = buffer_;
    dirty_ = false;
}

// Stores the old line before switching so its edits are kept; the index is clamped into the
// document.
void DocModel::LoadEditLine(std::int32_t index) {
    StoreEditLine();
    current_ = std::clamp(index, 0, size() - 1);
    buffer_ = lines_[static_cast<std::size_t>(current_)].text;
}

// Replaces the whole document and resets the view, caret, anchor and selection. An empty input
// still leaves one empty line, and every line's end state is worked out again.
void DocModel::SetLines(std::vector<std::string> text) {
    lines_.clear();
    for (std::string& t : text) lines_.push_back({std::move(t), UNSETTLED, 1});
    if (lines_.empty()) lines_.push_back({"", UNSETTLED, 1});
    current_ = 0;
    buffer_ = lines_[0].text;
    dirty_ = false;
    hScroll = firstLine = 0;
    caretLine = caretColumn = 1;
    selectionShown = false;
    anchorLine = anchorCol = 0;
    SettleStates(0, size() - 1);
    UpdateDocumentExtent();
}

std::vector<std::string> DocModel::Lines() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    // Goes through line() so unstored edits are included without changing the object.
    for (std::int32_t i = 0; i < size(); ++i) out.push_back(line(i));
    return out;
}

// A file over the limit sets the warning and then fails, because `opened` is false; on any failure
// the document is left as it was.
bool DocModel::LoadFile(const std::string& path, std::int32_t startline, std::string& warning) {
    warning.clear();
    ReadLines r = read_text_lines(path, LOAD_PIECE);
    if (r.toolarge) warning = "file too large: " + path;
    if (!r.opened) return false;
    SetLines(std::move(r.lines));
    if (r.split) warning = split_warning(path);
    bom = r.bom;
    fileName = path;
    untitled = false;
    modified = false;
    ShowDocumentLine(startline);
    return true;
}

void DocModel::ShowDocumentLine(std::int32_t startline) {
    // The start line is 1-based; 0 shows the top, and lines past 2 keep two lines above in view.
    // For example, 10 gives top 8, so firstLine is 7 and the caret goes to column 1 of that top
    // line.
    std::int32_t top = startline == 0 ? 1 : startline > 2 ? startline - 2 : startline;
    top = std::clamp(top, 1, size());
    firstLine = top - 1;
    PlaceCaret(firstLine, 0);
    AnchorAtCaret();
}

std::string DocModel::SaveFile(const std::string& path) {
    StoreEditLine();
    // Every line, the last included, gets a newline; the BOM is written again only when the loaded
    // file had one.
    std::string text(bom ? vy::utf8_bom : "");
    for (const LineRecord& l : lines_) {
        text += l.text;
        text += '\n';
    }
    // Saved whole or not at all: a failed save leaves the file as it was.
    std::string why;
    if (vy::save_file(path, text, vy::SaveMode::text, &why) != vy::SaveResult::ok)
        return "Can't write " + path + ": " + why;
    // The document counts as unmodified only after a successful save; an empty return means
    // success.
    modified = false;
    return {};
}

std::size_t DocModel::caretCharIndex() const { return ColumnToIndex(line(caretIndex()), caretColumn - 1, tabWidth); }

// Takes a character index and keeps the caret as a 1-based display column; an index past the
// line's end counts only the text there is.
void DocModel::PlaceCaret(std::int32_t index, std::size_t at) {
    index = std::clamp(index, 0, size() - 1);
    if (index != current_) LoadEditLine(index);
    caretLine = index + 1;
    caretColumn = PrefixWidth(buffer_, at, tabWidth) + 1;
}

void DocModel::SetCaretFromColumn(std::int32_t index, std::int32_t column) {
    index = std::clamp(index, 0, size() - 1);
    // The 0-based column goes to an index and back, so the caret always lands on a character
    // boundary, after a tab when the column lies inside it.
    PlaceCaret(index, ColumnToIndex(line(index), column, tabWidth));
}

void DocModel::AnchorAtCaret() {
    anchorLine = caretIndex();
    anchorCol = caretColumn - 1;
}

// Above the view, the top moves to one line above the caret; below it, the caret is centred.
// Horizontally, the offset is halved until the caret shows and drops to 0 under 11, so 40 with
// caret column 5 goes 40, 20, 10, 0. Returns whether the view moved.
bool DocModel::KeepCaretVisible() {
    std::int32_t oldfirst = firstLine, oldh = hScroll;
    std::int32_t rows = std::max(viewRows, 1), columns = std::max(viewColumns, 1);
    std::int32_t row = caretIndex() - firstLine;
    if (row < 0)
        firstLine = std::max(0, caretIndex() - (caretIndex() > 0 ? 1 : 0));
    else if (row >= rows)
        firstLine = std::max(0, caretIndex() - rows / 2);
    std::int32_t col = caretColumn - 1;
    while (col < hScroll) hScroll = hScroll < 11 ? 0 : hScroll - hScroll / 2;
    if (col - hScroll > columns) hScroll = col - columns / 2;
    return firstLine != oldfirst || hScroll != oldh;
}

// These become the scroll limits used by Scroll.
void DocModel::UpdateDocumentExtent() {
    std::int32_t widest = 0;
    for (std::int32_t i = 0; i < size(); ++i) widest = std::max(widest, linewidth(line(i), tabWidth));
    widestLine = widest;
    lineCount = size();
}

// Positions are display columns, so each is turned back into a character index under the old width
// and then measured under the new one. For example, on "\tx", going from width 8 to 4 moves
// 0-based column 8 to 4. Line indexes are clamped because the selection lines may be stale.
void DocModel::SetTabWidth(std::int32_t width) {
    if (width == tabWidth) return;
    auto clamped = [&](std::int32_t index) { return std::clamp(index, 0, size() - 1); };
    // Each position as a character index under the old width, then as a
    // display column under the new one.
    auto recount = [&](std::int32_t line, std::int32_t& column, std::int32_t old) {
        const std::string& text = this->line(clamped(line));
        column = PrefixWidth(text, ColumnToIndex(text, column, old), width);
    };
    std::int32_t old = tabWidth;
    std::int32_t caret = caretColumn - 1;
    recount(caretIndex(), caret, old);
    recount(selStartLine, selStartCol, old);
    recount(selEndLine, selEndCol, old);
    recount(anchorLine, anchorCol, old);
    caretColumn = caret + 1;
    tabWidth = width;
    UpdateDocumentExtent();
}

std::string DocModel::StatusText() const {
    char text[64];
    std::snprintf(text, sizeof text, "Line %i Col %i ", static_cast<int>(caretLine), static_cast<int>(caretColumn));
    return text;
}

// Orders the anchor and the point so the start comes first. The start snaps left and the end snaps
// right, so a tab the range only partly covers is selected whole; the clamped anchor line is
// written back.
void DocModel::ExtendSelection(std::int32_t pointline, std::int32_t pointcol) {
    pointline = std::clamp(pointline, 0, size() - 1);
    anchorLine = std::clamp(anchorLine, 0, size() - 1);
    std::int32_t sl = anchorLine, sc = anchorCol, el = pointline, ec = pointcol;
    if (el < sl || (el == sl && ec < sc)) {
        std::swap(sl, el);
        std::swap(sc, ec);
    }
    selectionShown = true;
    selStartLine = sl;
    selStartCol = snap(line(sl), sc, tabWidth, false);
    selEndLine = el;
    selEndCol = snap(line(el), ec, tabWidth, true);
}

EditResult DocModel::PlaceCaretAtPoint(std::int32_t row, std::int32_t column) {
    EditResult result;
    // Stores the edit line first, since the click may move the caret to another line.
    StoreEditLine();
    if (selectionShown) {
        selectionShown = false;
        result.add(Repaint::Window);
    }
    mouseSelecting = true;
    // Row and column are relative to the view; a click below the last line puts the caret at its
    // end.
    std::int32_t l = firstLine + std::max(row, 0);
    if (l > size() - 1) {
        PlaceCaret(size() - 1, line(size() - 1).size());
    } else {
        // Snapping left and then mapping the column puts a click inside a tab before that tab.
        std::int32_t at = snap(line(l), hScroll + std::max(column, 0), tabWidth, false);
        SetCaretFromColumn(l, at);
    }
    AnchorAtCaret();
    return result;
}

// Keeps the point for AutoScroll. Dragging at the right edge scrolls one column per call while the
// caret is short of the widest line, and at the left edge scrolls back.
EditResult DocModel::ExtendSelectionToPoint(std::int32_t row, std::int32_t column) {
    EditResult result;
    result.add(Repaint::Window);
    lastMouseRow = row;
    lastMouseColumn = column;
    if (column >= viewColumns - 1 && caretColumn - 1 < widestLine)
        ++hScroll;
    else if (hScroll > 0 && column < 1)
        --hScroll;
    row = std::clamp(row, 0, std::max(viewRows - 1, 0));
    std::int32_t l = std::min(firstLine + row, size() - 1);
    std::int32_t c = hScroll + std::max(column, 0);
    // A point at or after the anchor gets one column more, so the character under the pointer is
    // included once the end snaps right.
    bool after = l > anchorLine || (l == anchorLine && c >= anchorCol);
    ExtendSelection(l, after ? c + 1 : c);
    return result;
}

// Moves the view one line and then replays the last drag point so the selection follows the
// scroll.
EditResult DocModel::AutoScroll(bool down) {
    if (down && firstLine < size() - 1)
        ++firstLine;
    else if (!down && firstLine > 0)
        --firstLine;
    return ExtendSelectionToPoint(lastMouseRow, lastMouseColumn);
}

// `at` is bound to either firstLine or hScroll, and moves within 0 to the extent from
// UpdateDocumentExtent. Thumb, Top and Bottom always ask for a repaint, and Track and EndScroll
// never move the view.
EditResult DocModel::Scroll(bool vertical, ScrollCode code, std::int32_t position) {
    EditResult result;
    std::int32_t& at = vertical ? firstLine : hScroll;
    std::int32_t limit = vertical ? lineCount : widestLine;
    std::int32_t page = std::max(vertical ? viewRows : viewColumns, 1);
    std::int32_t before = at;
    switch (code) {
    case ScrollCode::LineUp: at -= at > 0 ? 1 : 0; break;
    case ScrollCode::LineDown: at += at < limit ? 1 : 0; break;
    case ScrollCode::PageUp: at -= std::min(at, page); break;
    case ScrollCode::PageDown: at += std::max(std::min(limit - at, page), 0); break;
    case ScrollCode::Thumb: at = std::clamp(position, 0, std::max(limit, 0)); break;
    case ScrollCode::Top: at = 0; break;
    case ScrollCode::Bottom: at = limit; break;
    case ScrollCode::Track: break;
    case ScrollCode::EndScroll: break;
    }
    if (at != before || code == ScrollCode::Thumb || code == ScrollCode::Top || code == ScrollCode::Bottom)
        result.add(Repaint::Window);
    return result;
}

// Any key hides the selection. A page key moves the view and the caret by the same count, bounded
// by the lines there are, and keeps the display column. Left and Right wrap across line ends and
// beep at the document's ends.
EditResult DocModel::CaretKey(CaretKeyCode key, bool shift) {
    EditResult result;
    if (selectionShown) {
        selectionShown = false;
        result.add(Repaint::Window);
    }
    std::int32_t l = caretIndex(), col = caretColumn - 1, last = size() - 1;
    std::size_t at = caretCharIndex();
    switch (key) {
    case CaretKeyCode::PageUp: {
        std::int32_t n = std::min(std::max(viewRows, 1), l);
        firstLine = std::max(0, firstLine - n);
        SetCaretFromColumn(l - n, col);
        result.add(Repaint::Window);
        break;
    }
    case CaretKeyCode::PageDown: {
        std::int32_t n = std::min(std::max(viewRows, 1), last - l);
        firstLine = std::min(firstLine + n, last);
        SetCaretFromColumn(l + n, col);
        result.add(Repaint::Window);
        break;
    }
    case CaretKeyCode::End: PlaceCaret(l, line(l).size()); break;
    case CaretKeyCode::Home: PlaceCaret(l, 0); break;
    case CaretKeyCode::Left:
        if (at > 0)
            PlaceCaret(l, at - 1);
        else if (l > 0)
            PlaceCaret(l - 1, line(l - 1).size());
        else
            result.beep = true;
        break;
    case CaretKeyCode::Right:
        if (at < line(l).size())
            PlaceCaret(l, at + 1);
        else if (l < last)
            PlaceCaret(l + 1, 0);
        else
            result.beep = true;
        break;
    case CaretKeyCode::Up:
        if (l > 0)
            SetCaretFromColumn(l - 1, col);
        else
            result.beep = true;
        break;
    case CaretKeyCode::Down:
        if (l < last)
            SetCaretFromColumn(l + 1, col);
        else
            result.beep = true;
        break;
    }
    // The selection is extended only after the move, from the unchanged anchor to the new caret;
    // without shift the anchor follows the caret.
    if (shift) {
        ExtendSelection(caretIndex(), caretColumn - 1);
        result.add(Repaint::Window);
    } else {
        AnchorAtCaret();
    }
    if (KeepCaretVisible()) result.add(Repaint::Window);
    return result;
}

// Works from buffer_ directly, so unstored edits are kept in the join; at the first line or over
// MAX_LINE_LENGTH it returns false and changes nothing.
bool DocModel::joinWithPrevious() {
    if (current_ == 0) return false;
    std::string joined = lines_[static_cast<std::size_t>(current_ - 1)].text + buffer_;
    if (joined.size() > MAX_LINE_LENGTH) return false;
    std::int32_t above = current_ - 1;
    // The joined line ends where the lower one ended.
    std::int32_t endstate = lines_[static_cast<std::size_t>(current_)].endState;
    lines_.erase(lines_.begin() + current_);
    lines_[static_cast<std::size_t>(above)].text = joined;
    lines_[static_cast<std::size_t>(above)].endState = endstate;
    current_ = above;
    buffer_ = std::move(joined);
    // Clean, because the stored line and the buffer now hold the same text.
    dirty_ = false;
    return true;
}

// `at` must not pass the buffer's size, or substr throws std::out_of_range; afterwards the tail
// becomes the current line.
void DocModel::splitLine(std::size_t at) {
    std::string tail = buffer_.substr(at);
    buffer_.resize(at);
    LineRecord& head = lines_[static_cast<std::size_t>(current_)];
    head.text = buffer_;
    // The tail ends where the whole line ended; the head's state is new.
    LineRecord second{tail, head.endState, 1};
    head.endState = UNSETTLED;
    lines_.insert(lines_.begin() + current_ + 1, second);
    ++current_;
    buffer_ = std::move(tail);
    dirty_ = false;
}

// Replaces `count` lines from `first` with the given text, with both values clamped into the
// document. Replacing every line with nothing leaves one empty line. Only the new lines are
// settled; with none the range is empty.
void DocModel::ReplaceLines(std::int32_t first, std::int32_t count, std::vector<std::string> with) {
    StoreEditLine();
    first = std::clamp(first, 0, size());
    count = std::clamp(count, 0, size() - first);
    // The last new line is compared with where the old ones ended; the
    // others are new.
    std::int32_t endstate = count > 0 ? lines_[static_cast<std::size_t>(first + count - 1)].endState : UNSETTLED;
    auto begin = lines_.begin() + first;
    lines_.erase(begin, begin + count);
    std::vector<LineRecord> records;
    for (std::string& t : with) records.push_back({std::move(t), UNSETTLED, 1});
    if (!records.empty()) records.back().endState = endstate;
    lines_.insert(lines_.begin() + first, records.begin(), records.end());
    if (lines_.empty()) lines_.emplace_back();
    current_ = std::clamp(first, 0, size() - 1);
    buffer_ = lines_[static_cast<std::size_t>(current_)].text;
    dirty_ = false;
    SettleStates(first, first + static_cast<std::int32_t>(records.size()) - 1);
}

}  // namespace vesk
