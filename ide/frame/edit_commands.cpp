/*
 * Carries out the Edit menu's commands and the typed keys on a DocModel, each reporting through an
 * EditResult what the window must do: the repaint it needs, a beep, a warning or a notice.
 * EditCommand turns a menu or accelerator id into a command. Replace, Insert File and Search only
 * name the dialog to open, and that dialog's answers come back through FindNextFromDialog,
 * ReplaceOnce, ReplaceAll and ApplySearchDialog. The selection is kept as display columns, and
 * selection_span turns it into character indexes before any text is cut, copied or compared. Cut,
 * Copy and Paste go through the Clipboard interface, and SearchState keeps the last search text
 * for Search Next and Search Previous.
 */
#include "ide/frame/edit_commands.h"

#include <algorithm>

namespace vesk {

namespace {

constexpr const char* READ_ONLY = "File is READ ONLY !";
constexpr const char* NO_SELECTION = "No Current Selection";
constexpr const char* NO_CLIPBOARD = "Can't Open ClipBoard";
constexpr const char* FINISHED = "Vesk has finished searching the file";
constexpr std::size_t SEARCH_DIALOG_LIMIT = 511;

// The selection as character indexes of its first and last line.
struct Span {
    // Line indexes, both inside the document and first never after last.
    std::int32_t first, last;
    // Character indexes: from is in the first line, and to is one past the selection's end in the
    // last.
    std::size_t from, to;
};

Span selection_span(const DocModel& doc) {
    Span s;
    // Clamping keeps both lines inside the document, even for a selection whose end line lies
    // above its start: start 5 with end 2 gives 5 for both first and last.
    s.first = std::clamp(doc.selStartLine, 0, doc.size() - 1);
    s.last = std::clamp(doc.selEndLine, s.first, doc.size() - 1);
    s.from = ColumnToIndex(doc.line(s.first), doc.selStartCol, doc.tabWidth);
    s.to = ColumnToIndex(doc.line(s.last), doc.selEndCol, doc.tabWidth);
    // A one-line selection whose end lies left of its start becomes empty, so to - from never
    // wraps below zero.
    if (s.first == s.last && s.to < s.from) s.to = s.from;
    return s;
}

// The selected characters of a selection on one line.
std::string selected_on_one_line(const DocModel& doc) {
    if (!doc.selectionShown || doc.selStartLine != doc.selEndLine) return {};
    Span s = selection_span(doc);
    return doc.line(s.first).substr(s.from, s.to - s.from);
}

bool selection_is(const DocModel& doc, const std::string& text) {
    // True only for a one-line selection whose text equals `text` exactly; the replace commands
    // use it to tell whether a match is already selected.
    return doc.selectionShown && doc.selStartLine == doc.selEndLine && selected_on_one_line(doc) == text;
}

// Pieces of a text between line breaks: CR LF, CR and LF each end a piece.
std::vector<std::string> pieces_of(const std::string& text) {
    // Starting with one empty piece means empty text gives one piece, and a trailing break gives
    // an empty last piece: "a\r\nb\n" gives "a", "b" and "".
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Sets the warning only when refusing. When chained with ||, the first refusal's warning stands
// and the later checks are not made.
bool refused(bool condition, const char* message, EditResult& result) {
    if (condition) result.warning = message;
    return condition;
}

}  // namespace

bool TextClipboard::put(const std::string& t) {
    if (!opens) return false;
    text = t;
    return true;
}

Clipboard::Read TextClipboard::get(std::string& t) {
    if (!opens) return Read::NotOpened;
    // An absent or empty text reads as Empty, so an empty string never comes back as Text.
    if (!text || text->empty()) return Read::Empty;
    t = *text;
    return Read::Text;
}

std::int32_t edit_menu_command(std::int32_t id) {
    static const std::int32_t accelerated[] = {CMD_CUT, CMD_COPY, CMD_PASTE, CMD_SEARCH, CMD_REPLACE};
    // The accelerator ids from IDA_CUT's to IDA_REPLACE's must be consecutive and in this table's
    // order; the third of them gives CMD_PASTE. Any other id passes through unchanged.
    if (id >= IDA_COMMAND(IDA_CUT) && id <= IDA_COMMAND(IDA_REPLACE)) return accelerated[id - IDA_COMMAND(IDA_CUT)];
    return id;
}

std::string SelectionText(const DocModel& doc) {
    Span s = selection_span(doc);
    std::string text;
    for (std::int32_t l = s.first; l <= s.last; ++l) {
        const std::string& line = doc.line(l);
        std::size_t from = l == s.first ? s.from : 0;
        std::size_t to = l == s.last ? s.to : line.size();
        text.append(line, from, to - from);
        // A line's CR LF is added when the selection reaches that line's end. Selecting from "bc"
        // in "abc" to the end of the next line "de" gives "bc\r\nde\r\n".
        if (to >= line.size()) text += "\r\n";
    }
    return text;
}

void SelectMatch(DocModel& doc, std::int32_t line, std::size_t index, std::size_t length, EditResult& result) {
    std::int32_t rows = std::max(doc.viewRows, 1);
    if (line < doc.firstLine)
        doc.firstLine = line;
    else if (line >= doc.firstLine + rows)
        doc.firstLine = std::max(0, line - rows / 2);
    doc.PlaceCaret(line, index);
    doc.KeepCaretVisible();
    doc.AnchorAtCaret();
    doc.selectionShown = true;
    doc.selStartLine = doc.selEndLine = line;
    // caretColumn counts from 1 while selection columns count from 0; the end column is the width
    // of the text up to the end of the match.
    doc.selStartCol = doc.caretColumn - 1;
    doc.selEndCol = PrefixWidth(doc.line(line), index + length, doc.tabWidth);
    result.add(Repaint::Window);
}

// Looks forward for an exact match inside a single line, starting from the caret. It selects the
// match and returns its character index plus one, or 0 for empty text or no match. It stops at the
// document's end without wrapping, and beeps there only when asked.
std::int32_t SearchNext(DocModel& doc, const std::string& text, bool skipcurrent, bool beep, EditResult& result) {
    if (text.empty()) return 0;
    doc.StoreEditLine();
    std::int32_t l = doc.caretIndex();
    std::size_t at = doc.caretCharIndex();
    // Skipping starts one character past the caret, or at the next line's start when the caret is
    // at its line's end, so a match selected at the caret is not found again.
    if (skipcurrent) {
        if (at < doc.line(l).size()) {
            ++at;
        } else {
            ++l;
            at = 0;
        }
    }
    for (; l < doc.size(); ++l, at = 0) {
        std::size_t pos = doc.line(l).find(text, at);
        if (pos != std::string::npos) {
            SelectMatch(doc, l, pos, text.size(), result);
            return static_cast<std::int32_t>(pos) + 1;
        }
    }
    if (beep) result.beep = true;
    return 0;
}

bool SearchPrevious(DocModel& doc, const std::string& text, EditResult& result) {
    if (text.empty()) return false;
    doc.StoreEditLine();
    std::int32_t l = doc.caretIndex();
    std::size_t at = doc.caretCharIndex();
    // rfind from at - 1 only finds matches that start before the caret, so the match selected at
    // the caret is passed over. A caret at a line's start begins on the line above.
    std::size_t pos = at > 0 ? doc.line(l).rfind(text, at - 1) : std::string::npos;
    while (pos == std::string::npos && --l >= 0) pos = doc.line(l).rfind(text);
    if (pos == std::string::npos) {
        result.beep = true;
        return false;
    }
    SelectMatch(doc, l, pos, text.size(), result);
    return true;
}

// Removes the selection, first putting its text on the clipboard when a clipboard is given, and
// leaves the caret where the selection began. A refused cut leaves the document unchanged.
bool CutSelection(DocModel& doc, Clipboard* clipboard, bool repaint, EditResult& result) {
    doc.StoreEditLine();
    Span s = selection_span(doc);
    const std::string& first = doc.line(s.first);
    const std::string& last = doc.line(s.last);
    std::vector<std::string> with;
    if (s.first == s.last) {
        with.push_back(first.substr(0, s.from) + first.substr(s.to));
    } else {
        std::string joined = first.substr(0, s.from) + last.substr(s.to);
        // The first line's head joined to the last line's tail must fit an edit line; this is
        // checked before the clipboard or the lines change.
        if (joined.size() > MAX_LINE_LENGTH) {
            result.beep = true;
            return false;
        }
        // An empty join removes the selected lines altogether. A one-line cut always leaves its
        // line, even when that line is empty.
        if (!joined.empty()) with.push_back(std::move(joined));
    }
    // SelectionText reads the lines, so the clipboard is written before ReplaceLines changes them;
    // a clipboard that refuses the text stops the cut.
    if (clipboard && !clipboard->put(SelectionText(doc))) {
        result.warning = NO_CLIPBOARD;
        return false;
    }
    doc.modified = true;
    doc.ReplaceLines(s.first, s.last - s.first + 1, std::move(with));
    // Once lines are removed, the first line may lie past the end; the caret then goes to the
    // start of the last line.
    std::int32_t caretline = std::min(s.first, doc.size() - 1);
    doc.PlaceCaret(caretline, caretline == s.first ? s.from : 0);
    doc.AnchorAtCaret();
    // Without repaint, the selection stays shown and the extent is not updated; ReplaceAll does
    // both once, after its loop.
    if (repaint) {
        doc.selectionShown = false;
        doc.UpdateDocumentExtent();
        doc.KeepCaretVisible();
        result.add(Repaint::Window);
    }
    return true;
}

bool CopySelection(DocModel& doc, Clipboard& clipboard, EditResult& result) {
    doc.StoreEditLine();
    if (!clipboard.put(SelectionText(doc))) {
        result.warning = NO_CLIPBOARD;
        return false;
    }
    return true;
}

bool InsertText(DocModel& doc, const std::string& text, bool repaint, EditResult& result) {
    std::vector<std::string> pieces = pieces_of(text);
    std::int32_t l = doc.caretIndex();
    std::size_t at = doc.caretCharIndex();
    const std::string& line = doc.line(l);
    std::string head = line.substr(0, at), tail = line.substr(at);
    // The caret goes after the inserted text. On "abcd" with the caret at 2, "X\r\nYZ" gives "abX"
    // and "YZcd" with the caret at 2 on the second line, while "XY" gives "abXYcd" with the caret
    // at 4.
    std::size_t caretat = pieces.back().size() + (pieces.size() == 1 ? head.size() : 0);
    pieces.front().insert(0, head);
    pieces.back() += tail;
    for (const std::string& p : pieces) {
        // If any line would be too long, the whole insertion is refused before the document
        // changes.
        if (p.size() > MAX_LINE_LENGTH) {
            result.beep = true;
            return false;
        }
    }
    std::int32_t added = static_cast<std::int32_t>(pieces.size()) - 1;
    doc.modified = true;
    doc.ReplaceLines(l, 1, std::move(pieces));
    doc.PlaceCaret(l + added, caretat);
    if (repaint) {
        doc.UpdateDocumentExtent();
        doc.KeepCaretVisible();
        result.add(Repaint::Window);
    }
    return true;
}

void PasteClipboard(DocModel& doc, Clipboard& clipboard, EditResult& result) {
    std::string text;
    switch (clipboard.get(text)) {
    case Clipboard::Read::NotOpened: result.warning = NO_CLIPBOARD; return;
    case Clipboard::Read::Empty: result.warning = "No text in Clipboard"; return;
    case Clipboard::Read::Text: InsertText(doc, text, true, result); return;
    }
}

bool InsertFile(DocModel& doc, const std::string& path, EditResult& result) {
    ReadLines r = read_text_lines(path, INSERT_PIECE);
    // A file that cannot be opened returns false without a warning; a file with no lines changes
    // nothing but may still warn.
    if (!r.opened) return false;
    if (r.split) result.warning = split_warning(path);
    if (r.lines.empty()) return true;
    std::int32_t l = doc.caretIndex();
    std::size_t at = doc.caretCharIndex();
    std::string line = doc.line(l);
    std::vector<std::string> with;
    // A caret strictly inside its line splits that line around the file's lines. At the line's
    // start or end, the file's lines all go above the whole line.
    if (at > 0 && at < line.size()) {
        with.push_back(line.substr(0, at));
        with.insert(with.end(), r.lines.begin(), r.lines.end());
        with.push_back(line.substr(at));
    } else {
        with = std::move(r.lines);
        with.push_back(line);
    }
    doc.modified = true;
    doc.ReplaceLines(l, 1, std::move(with));
    doc.SetCaretFromColumn(doc.anchorLine, doc.anchorCol);
    doc.UpdateDocumentExtent();
    result.add(Repaint::Window);
    return true;
}

void CutCommand(DocModel& doc, Clipboard& clipboard, EditResult& result) {
    if (refused(doc.readOnly, READ_ONLY, result) || refused(!doc.selectionShown, NO_SELECTION, result)) return;
    CutSelection(doc, &clipboard, true, result);
}

void PasteCommand(DocModel& doc, Clipboard& clipboard, EditResult& result) {
    if (refused(doc.readOnly, READ_ONLY, result)) return;
    PasteClipboard(doc, clipboard, result);
}

namespace {

void substitute_clipboard(DocModel& doc, Clipboard& clipboard, EditResult& result) {
    if (refused(!doc.selectionShown, NO_SELECTION, result)) return;
    std::string text;
    Clipboard::Read read = clipboard.get(text);
    if (refused(read == Clipboard::Read::NotOpened, NO_CLIPBOARD, result) ||
        refused(read == Clipboard::Read::Empty, "Empty ClipBoard", result))
        return;
    // What was selected comes back when the clipboard's text does not fit.
    std::string cut = SelectionText(doc);
    // SelectionText ends a selection that reaches its line's end with CR LF. That trailing break
    // is dropped so that putting the text back adds no extra line.
    if (cut.size() >= 2 && cut.compare(cut.size() - 2, 2, "\r\n") == 0) cut.resize(cut.size() - 2);
    if (!CutSelection(doc, nullptr, true, result)) return;
    // If the clipboard's text would make a line too long, the cut text goes back in at the cut
    // point and the caret returns there. The restore's own result is discarded, so the refusal's
    // beep stands.
    if (!InsertText(doc, text, true, result)) {
        std::int32_t line = doc.caretIndex();
        std::size_t at = doc.caretCharIndex();
        EditResult restore;
        InsertText(doc, cut, true, restore);
        doc.PlaceCaret(line, at);
    }
}

}  // namespace

EditCommandResult EditCommand(DocModel& doc, std::int32_t id, Clipboard& clipboard, SearchState& search) {
    EditCommandResult result;
    switch (edit_menu_command(id)) {
    case CMD_CUT: CutCommand(doc, clipboard, result); break;
    case CMD_COPY:
        if (!refused(!doc.selectionShown, NO_SELECTION, result)) CopySelection(doc, clipboard, result);
        break;
    case CMD_PASTE: PasteCommand(doc, clipboard, result); break;
    case CMD_DELETE:
        if (refused(doc.readOnly, READ_ONLY, result) || refused(!doc.selectionShown, NO_SELECTION, result)) break;
        CutSelection(doc, nullptr, true, result);
        break;
    case CMD_REPLACE: result.dialog = EditDialog::Replace; break;
    case CMD_INSERT_FILE: result.dialog = EditDialog::InsertFile; break;
    case CMD_SEARCH: result.dialog = EditDialog::Search; break;
    case CMD_SEARCH_NEXT:
        // Search Next skips the match at the caret and beeps at the end; the dialog's Find Next
        // also skips it but reports FINISHED instead.
        if (!refused(search.text.empty(), "No String To Search", result)) SearchNext(doc, search.text, true, true, result);
        break;
    case CMD_SEARCH_PREVIOUS:
        if (!refused(search.text.empty(), "No String To Search", result)) SearchPrevious(doc, search.text, result);
        break;
    case CMD_SUBSTITUTE: substitute_clipboard(doc, clipboard, result); break;
    default: break;
    }
    return result;
}

std::string ReplaceDialogText(const DocModel& doc) { return selected_on_one_line(doc); }

void FindNextFromDialog(DocModel& doc, SearchState& search, const std::string& findtext, EditResult& result) {
    search.text = findtext;
    if (SearchNext(doc, search.text, true, false, result) == 0) result.info = FINISHED;
}

namespace {

// The selected match replaced, the caret after the replacement; refused
// with a beep when its line would grow past the edit buffer.
bool replace_selection(DocModel& doc, const std::string& findtext, const std::string& replacement, bool repaint,
                       EditResult& result) {
    Span s = selection_span(doc);
    // The selection is the match, so the line is never shorter than findtext and the new length is
    // exact: a 10-character line with "ab" replaced by "xyz" gives 11.
    if (doc.line(s.first).size() - findtext.size() + replacement.size() > MAX_LINE_LENGTH) {
        result.beep = true;
        return false;
    }
    CutSelection(doc, nullptr, repaint, result);
    // The caret stays after the replacement, so the next search starts past it; replacing "a" by
    // "aa" never finds its own output again.
    if (!replacement.empty()) InsertText(doc, replacement, repaint, result);
    return true;
}

}  // namespace

void ReplaceOnce(DocModel& doc, SearchState& search, const std::string& findtext, const std::string& replacement,
                 EditResult& result) {
    search.text = findtext;
    if (findtext.empty()) return;
    // A match that is already selected is replaced and the next one selected. Otherwise the first
    // press only selects the next match, and a second press replaces it.
    if (selection_is(doc, findtext)) {
        if (replace_selection(doc, findtext, replacement, true, result)) SearchNext(doc, search.text, false, true, result);
        return;
    }
    if (SearchNext(doc, search.text, false, false, result) == 0) result.info = FINISHED;
}

std::int32_t ReplaceAll(DocModel& doc, SearchState& search, const std::string& findtext,
                        const std::string& replacement, EditResult& result) {
    search.text = findtext;
    // -1 tells the caller that nothing was found, either because the text is empty or because
    // there is no match from the caret on. A count of 0 means the first match was refused as too
    // long.
    if (findtext.empty() || (!selection_is(doc, findtext) && SearchNext(doc, search.text, false, false, result) == 0)) {
        result.info = FINISHED;
        return -1;
    }
    std::int32_t count = 0;
    for (;;) {
        // Runs from the caret to the document's end without wrapping. It stops after the last
        // match, or at the first replacement that would make a line too long, which beeps.
        if (!replace_selection(doc, findtext, replacement, false, result)) break;
        ++count;
        if (SearchNext(doc, search.text, false, false, result) == 0) break;
    }
    // The loop ran without repaints. The caret goes to the anchor, set by the last cut or the last
    // match selected, and one repaint covers every change.
    doc.SetCaretFromColumn(doc.anchorLine, doc.anchorCol);
    doc.selectionShown = false;
    doc.UpdateDocumentExtent();
    doc.KeepCaretVisible();
    result.add(Repaint::Window);
    return count;
}

std::int32_t ApplySearchDialog(SearchState& search, const std::string& text, bool next) {
    // The direction is stored even for empty text; a return of 0 tells the caller there is nothing
    // to search.
    search.text = text.substr(0, SEARCH_DIALOG_LIMIT);
    search.direction = next ? CMD_SEARCH_NEXT : CMD_SEARCH_PREVIOUS;
    return search.text.empty() ? 0 : search.direction;
}

bool edit_command_enabled(std::int32_t id, const EditMenuContext& c) {
    switch (edit_menu_command(id)) {
    case CMD_PASTE: return c.clipboardtext;
    case CMD_REPLACE:
    case CMD_INSERT_FILE:
    case CMD_SEARCH: return c.document;
    case CMD_CUT:
    case CMD_COPY:
    case CMD_DELETE: return c.selection;
    // Ids outside the Edit commands are disabled; Substitute needs both a selection and clipboard
    // text.
    case CMD_SUBSTITUTE: return c.selection && c.clipboardtext;
    case CMD_SEARCH_NEXT:
    case CMD_SEARCH_PREVIOUS: return c.document && c.searchstring;
    default: return false;
    }
}

namespace {

// Typing or erasing one of these repaints from the changed line down, not only that line.
bool is_comment_mark(char c) { return c == '*' || c == '/'; }

}  // namespace

// Typing calls the commands (a typed key cuts the selection first, Shift+
// Insert pastes): it is defined here, beside them.
EditResult DocModel::EditKeystroke(int key, Clipboard* clipboard) {
    EditResult result;
    // Every key except Shift+Insert and Delete is a character and must lie in 0 to 255, or it is
    // ignored with an empty result.
    bool typed = key != KEY_SHIFT_INSERT && key != KEY_DELETE;
    if (typed && (key < 0 || key > 255)) return result;
    // Typing and Delete in a read-only document only beep; Shift+Insert
    // reaches Paste, which refuses.
    if (readOnly && key != KEY_SHIFT_INSERT) {
        result.beep = true;
        return result;
    }
    modified = true;
    if (KeepCaretVisible()) result.add(Repaint::Window);
    std::int32_t x;
    if (selectionShown) {
        LoadEditLine(selStartLine);
        x = selStartCol;
    } else {
        LoadEditLine(caretIndex());
        x = caretColumn - 1;
    }
    // The edit starts at the selection's start when one is shown, else at the caret. caretColumn
    // counts from 1, so it is lowered to the 0-based column.
    std::size_t at = IndexAtOrLeft(buffer_, x, tabWidth);
    std::int32_t changed = current_;
    bool following = false;  // the lines below need repainting too
    TextClipboard none;
    // When no clipboard is given, a local TextClipboard takes its place, so the cuts and paste
    // below need no null checks.
    Clipboard& board = clipboard ? *clipboard : none;
    // Typing over a selection cuts it first; false when the cut was refused.
    auto cut_first = [&]() {
        if (!selectionShown) return true;
        EditResult cut;
        // Typing over a selection goes through Cut, so the replaced text lands on the clipboard.
        CutCommand(*this, board, cut);
        result.beep |= cut.beep;
        result.warning = cut.warning;
        result.add(cut.repaint, cut.from);
        // A selection that is still shown means Cut refused, and the key is then dropped.
        if (selectionShown) return false;
        // The cut changed the lines, so the caret's line is loaded again and the position is
        // retaken from the caret.
        LoadEditLine(caretIndex());
        at = caretCharIndex();
        changed = current_;
        return true;
    };
    auto backspace = [&]() {
        if (at > 0) {
            following = is_comment_mark(buffer_[at - 1]);
            buffer_.erase(at - 1, 1);
            dirty_ = true;
            --at;
            return true;
        }
        // The line above is measured before the join, because its old length is where the caret
        // lands.
        std::size_t above = current_ > 0 ? lines_[static_cast<std::size_t>(current_ - 1)].text.size() : 0;
        if (!joinWithPrevious()) return false;
        at = above;
        changed = current_;
        result.add(Repaint::Window);
        return true;
    };

    switch (key) {
    case KEY_SHIFT_INSERT:
        PasteCommand(*this, board, result);
        return result;
    case KEY_DELETE:
        if (selectionShown) {
            CutCommand(*this, board, result);
            return result;
        }
        // Deleting the character at the caret is done as a backspace from one place to its right.
        if (at < buffer_.size()) {
            ++at;
        } else if (current_ < size() - 1 && buffer_.size() + line(current_ + 1).size() <= MAX_LINE_LENGTH) {
            // At a line's end, moving to the next line's start lets the backspace join the two
            // lines. On the last line, or when the joined line would be too long, Delete beeps
            // instead.
            PlaceCaret(current_ + 1, 0);
            at = 0;
        } else {
            result.beep = true;
            return result;
        }
        if (!backspace()) result.beep = true;
        break;
    case KEY_BACKSPACE:
        if (selectionShown) {
            CutCommand(*this, board, result);
            return result;
        }
        if (!backspace()) {
            result.beep = true;
            return result;
        }
        break;
    case KEY_ENTER:
        if (!cut_first()) return result;
        // Enter splits the edit line at the position, and the caret goes to the start of the new
        // line.
        splitLine(at);
        at = 0;
        following = true;
        break;
    default:
        if (!cut_first()) return result;
        if (buffer_.size() + 1 > MAX_LINE_LENGTH) {
            result.beep = true;
            return result;
        }
        buffer_.insert(at, 1, static_cast<char>(key));
        dirty_ = true;
        following = is_comment_mark(static_cast<char>(key));
        ++at;
        break;
    }
    // The caret is set 1-based from the edit line and position, and the anchor follows it, so no
    // selection remains.
    caretLine = current_ + 1;
    caretColumn = PrefixWidth(buffer_, at, tabWidth) + 1;
    AnchorAtCaret();
    // When SettleStates returns true, the repaint widens to the lines below.
    if (SettleStates(changed, current_)) following = true;
    if (selectionShown) {
        selectionShown = false;
        result.add(Repaint::Window);
    }
    // The repaint starts at the first changed line, which is the line above after a join.
    result.add(following ? Repaint::FromLine : Repaint::Line, changed);
    UpdateDocumentExtent();
    if (KeepCaretVisible()) result.add(Repaint::Window);
    return result;
}

}  // namespace vesk
