// The editor's model of one document: the line list with the current line
// held in an edit buffer and written back lazily, the caret, the selection
// and the scroll position in display columns and rows, and every key of
// the editing engine as an operation on them. The document window turns
// pixels into rows and columns and paints what the model says is to be
// repainted; nothing here knows of windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class Clipboard;

// The edit buffer holds at most this many characters; no edit makes a
// line longer.
constexpr std::size_t MAX_LINE_LENGTH = 1023;
// Lines read from a file into a document are cut into pieces of this size.
constexpr std::size_t LOAD_PIECE = 1022;

enum DocumentKind : std::uint8_t {
    DOC_OTHER = 0,
    DOC_C = 1,
    DOC_ASM = 2,
    DOC_HEADER = 4,
    DOC_LINK = 8,
    DOC_ABSLISTING = 16,
    DOC_LISTING = 32,
};

// The kind of a file by its name: C source, assembler source, header,
// absolute listing (".la"), listing (".ls"), link file, in that order;
// other files 0.
std::uint8_t document_kind(const std::string& name);
// The window class of a kind: "CWIN", "SWIN", "HWIN", "LNKWIN", "LSWIN"
// (both listings) or "XEDITWIN".
const char* document_class(std::uint8_t kind);

struct LineRecord {
    std::string text;
    std::int32_t endState = 0;   // 1: the line ends inside a block comment
    std::uint8_t endColour = 1;  // colour index in effect at its end
};

// What the window repaints after an operation: one line, the lines from
// one line down to the window's bottom, or the whole window; the larger
// wins.
enum class Repaint { None, Line, FromLine, Window };

struct EditResult {
    bool beep = false;
    Repaint repaint = Repaint::None;
    std::int32_t from = 0;  // the line index of Line and FromLine
    std::string warning;    // a refusal, shown in a warning box
    std::string info;       // shown in an information box
    void add(Repaint r, std::int32_t line = 0) {
        if (r > repaint) {
            repaint = r;
            from = line;
        } else if (r == repaint && line < from) {
            from = line;
        }
    }
};

enum class CaretKeyCode { PageUp, PageDown, End, Home, Left, Up, Right, Down };

// The scroll bars' requests.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom, Track, EndScroll };

// Keys of `EditKeystroke` besides the typed character codes.
constexpr int KEY_SHIFT_INSERT = 0xFF2D;
constexpr int KEY_DELETE = 0xFF2E;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;

// The display column after a character that starts at a column.
std::int32_t next_column(std::int32_t column, char c, std::int32_t tabwidth);
// Display width of a text, tabs to the next multiple of the tab width.
std::int32_t linewidth(std::string_view text, std::int32_t tabwidth);
// Display width of the first n characters.
std::int32_t PrefixWidth(std::string_view text, std::size_t n, std::int32_t tabwidth);
// The number of characters whose right edge lies at or left of a column.
std::size_t IndexAtOrLeft(std::string_view text, std::int32_t column, std::int32_t tabwidth);
// The index of the first character whose start column is at or beyond the
// column (the text's length when none is).
std::size_t ColumnToIndex(std::string_view text, std::int32_t column, std::int32_t tabwidth);

// How a file's lines came in.
struct ReadLines {
    bool opened = false;
    bool split = false;  // a line longer than the piece size was cut
    bool toolarge = false;
    bool bom = false;    // the file began with a byte-order mark, no part of its first line
    std::vector<std::string> lines;
};
// Reads a text file in lines of at most `piece` characters (LF, CR LF and a
// CR alone end a line; a line end right after a full piece ends that line; a
// last line without one is a whole line; an empty file has no lines).
ReadLines read_text_lines(const std::string& path, std::size_t piece);
// The warning after a file whose long lines were split.
std::string split_warning(const std::string& path);

// The tab width the editor, its printing and the error window use: the
// project's, or 8 when it has none.
std::int32_t EditorTabWidth();

class DocModel {
public:
    explicit DocModel(std::uint8_t kind = DOC_OTHER);

    // The record of the document.
    std::uint8_t kind;
    bool readOnly = false;
    bool modified = false;
    bool untitled = false;
    bool bom = false;  // the file read began with a byte-order mark: a save writes it again
    std::string fileName;
    std::int32_t tabWidth = 8;
    bool colouring = true;  // syntax colouring on (the painters read it)

    // Scrolling, in display columns and lines; the window's size in whole
    // characters and whole lines.
    std::int32_t hScroll = 0, firstLine = 0;
    std::int32_t widestLine = 0, lineCount = 1;
    std::int32_t viewRows = 25, viewColumns = 80;

    // The caret: 1-based line and display column.
    std::int32_t caretLine = 1, caretColumn = 1;
    // The selection: line indexes, display columns (start inclusive, end
    // exclusive); the anchor where an extension starts, as a line index and
    // display column.
    bool selectionShown = false;
    std::int32_t selStartLine = 0, selStartCol = 0, selEndLine = 0, selEndCol = 0;
    std::int32_t anchorLine = 0, anchorCol = 0;

    // The line list and the edit buffer.
    std::int32_t size() const { return static_cast<std::int32_t>(lines_.size()); }
    // The line's text: the edit buffer for the current line.
    const std::string& line(std::int32_t index) const;
    LineRecord& record(std::int32_t index) { return lines_[static_cast<std::size_t>(index)]; }
    const LineRecord& record(std::int32_t index) const { return lines_[static_cast<std::size_t>(index)]; }
    std::int32_t currentLine() const { return current_; }
    bool lineDirty() const { return dirty_; }
    // Writes the edit buffer back into its line.
    void StoreEditLine();
    // Makes the line current, its text in the edit buffer.
    void LoadEditLine(std::int32_t index);

    // The whole text, lines replaced; at least one line. The caret goes to
    // the top, the comment states are computed.
    void SetLines(std::vector<std::string> lines);
    std::vector<std::string> Lines() const;
    // Reads a file into the document with the top line chosen by the start
    // line (0: the top); false when it cannot be read. A warning tells of
    // split lines or a file too large.
    bool LoadFile(const std::string& path, std::int32_t startline, std::string& warning);
    // Puts a line at the top as a start line does, the caret on it.
    void ShowDocumentLine(std::int32_t startline);
    // Writes every line followed by a newline, through a file beside the
    // target that replaces it only when the whole write succeeded. The
    // message on failure ("Can't write ", the path, ": " and why), else
    // empty; a success clears the modified mark.
    std::string SaveFile(const std::string& path);

    // Line index of the caret, and the index of its character in the line.
    std::int32_t caretIndex() const { return caretLine - 1; }
    std::size_t caretCharIndex() const;
    // Puts the caret on a line at a character index.
    void PlaceCaret(std::int32_t line, std::size_t index);
    // The caret on the character boundary at or right of a display column
    // of a line (the end of the line when it is shorter); the line becomes
    // current.
    void SetCaretFromColumn(std::int32_t line, std::int32_t column);
    // Scrolls so that the caret lies in the window; true when it scrolled.
    bool KeepCaretVisible();
    void UpdateDocumentExtent();
    // Another tab width: the caret, the selection and the anchor stay on
    // their characters and their display columns are counted again, as the
    // widest line is.
    void SetTabWidth(std::int32_t width);
    // "Line %i Col %i " of the caret.
    std::string StatusText() const;

    // Selection from the anchor to a point (display columns): the earlier
    // one starts it, snapped to its character's left edge; the end snapped
    // to the right edge of a character it lies inside.
    void ExtendSelection(std::int32_t line, std::int32_t column);
    void AnchorAtCaret();

    // The mouse, at a point given as a window row and the character cell
    // under it (window column). A click: the caret and the anchor at the
    // start of that character (below the last line, at its end), any
    // selection removed.
    EditResult PlaceCaretAtPoint(std::int32_t row, std::int32_t column);
    // A drag: the selection from the anchor to the point, the character
    // under the point included; near the right or left edge one column
    // scrolls.
    EditResult ExtendSelectionToPoint(std::int32_t row, std::int32_t column);
    // A tick of the auto-scroll while the mouse is above (up) or below the
    // text: one line scrolls and the selection follows the last point.
    EditResult AutoScroll(bool down);
    bool mouseSelecting = false;
    std::int32_t lastMouseRow = 0, lastMouseColumn = 0;

    // A scroll bar's request; the caret and the anchor stay on their text.
    EditResult Scroll(bool vertical, ScrollCode code, std::int32_t position = 0);

    // The keys of the engine. A clipboard serves the keys that cut or paste.
    EditResult CaretKey(CaretKeyCode key, bool shift);
    EditResult EditKeystroke(int key, Clipboard* clipboard);

    // Line surgery for the edit commands: each writes the edit buffer back
    // first and leaves the caret's line current; the comment states of the
    // lines from the first changed one are brought up to date.
    void ReplaceLines(std::int32_t first, std::int32_t count, std::vector<std::string> with);
    // The comment states from a line on, until they agree with what was
    // stored and the changed range is passed; true when a line after the
    // range changed its state.
    bool SettleStates(std::int32_t from, std::int32_t changedto);

private:
    std::vector<LineRecord> lines_;
    std::int32_t current_ = 0;
    std::string buffer_;
    bool dirty_ = false;

    bool joinWithPrevious();
    void splitLine(std::size_t index);
};

}  // namespace vesk
