/*
 * Colours one line of a document by its kind. C files and headers go through a scan that carries
 * the block-comment state from line to line. Assembler files and listings colour mnemonic and
 * directive words and treat ';' or '//' as a comment to the end of the line. Link files colour
 * from the first '#' onward as a comment. PaintLine colours a line from the state passed in,
 * stores that line's end state and end colour in its record, and cuts the text into runs that
 * share a colour and a selection flag, with tabs expanded. SettleStates walks the stored end
 * states again after an edit, because each line starts from the endState of the line before it.
 */
#include "ide/frame/syntax_colour.h"

#include "ide/frame/keyword_tables.h"
#include "ide/frame/text_model.h"
#include "ide/project/paths.h"

#include <cctype>

namespace vesk {

namespace {

// Bounds-checked, so a look-ahead past the end gives false.
bool at(std::string_view text, std::size_t i, char c) { return i < text.size() && text[i] == c; }

// Visible ASCII only, so a space or tab ends a preprocessor word.
bool printable(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 126;
}

bool ident(char c) { return IsIdentChar(static_cast<unsigned char>(c)); }

// The next character after `from` that is not a blank is "(".
bool paren_follows(std::string_view text, std::size_t from) {
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
    return at(text, from, '(');
}

// A keyword wins anywhere. A library or kernel-service name counts only before "(", blanks
// allowed, so "printf (x" is library but "printf;" is not. Kernel-object names count without a
// parenthesis.
std::uint8_t c_word_colour(std::string_view text, std::size_t start, std::size_t end) {
    std::string_view word = text.substr(start, end - start);
    if (CKeywordWord(word)) return COLOUR_KEYWORD;
    if (paren_follows(text, end)) {
        if (LibraryFunctionWord(word)) return COLOUR_LIBRARY;
        if (KernelServiceWord(word)) return COLOUR_KERNEL_SERVICE;
    }
    if (KernelObjectWord(word)) return COLOUR_KERNEL_OBJECT;
    return COLOUR_NORMAL;
}

// The C painter's scan. With `colours` null only the comment state is
// followed (no word is looked up).
std::uint8_t scan_c(std::string_view text, std::int32_t& state, std::vector<std::uint8_t>* colours) {
    // Does nothing when colours is null and never writes past the vector's end.
    auto paint = [&](std::size_t from, std::size_t to, std::uint8_t colour) {
        if (colours)
            for (std::size_t k = from; k < to && k < colours->size(); ++k) (*colours)[k] = colour;
    };
    // A non-zero state means the line starts inside a block comment; string state never carries to
    // the next line.
    bool block = state != 0, string = false;
    // The returned colour is the one in force at the end of the line: comment while a block is
    // open or after '//'.
    std::uint8_t colour = block ? COLOUR_COMMENT : COLOUR_NORMAL;
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        char c = text[i];
        if (block) {
            if (c == '*' && at(text, i + 1, '/')) {
                paint(i, i + 2, COLOUR_COMMENT);
                i += 2;
                block = false;
                colour = COLOUR_NORMAL;
            } else {
                paint(i, i + 1, COLOUR_COMMENT);
                ++i;
            }
            continue;
        }
        // Comment openers are ignored inside a string.
        if (!string && c == '/' && at(text, i + 1, '*')) {
            block = true;
            colour = COLOUR_COMMENT;
            paint(i, i + 2, COLOUR_COMMENT);
            i += 2;
            continue;
        }
        if (!string && c == '/' && at(text, i + 1, '/')) {
            colour = COLOUR_COMMENT;
            paint(i, n, COLOUR_COMMENT);
            break;
        }
        // A quote toggles the string unless a backslash precedes it or it stands as the character
        // literal '"', which has a quote on both sides.
        if (c == '"') {
            bool escaped = i > 0 && text[i - 1] == '\\';
            bool quoted = i > 0 && text[i - 1] == '\'' && at(text, i + 1, '\'');
            if (!escaped && !quoted) string = !string;
            ++i;
            continue;
        }
        if (string) {
            ++i;
            continue;
        }
        // The whole run of printable characters after '#' is looked up at once: "#include
        // <stdio.h>" stops at the space and tests "#include".
        if (c == '#') {
            std::size_t j = i + 1;
            while (j < n && printable(text[j])) ++j;
            if (colours && PreprocessorWord(text.substr(i, j - i))) paint(i, j, COLOUR_PREPROCESSOR);
            i = j;
            continue;
        }
        if (ident(c)) {
            std::size_t j = i;
            while (j < n && ident(text[j])) ++j;
            if (colours) paint(i, j, c_word_colour(text, i, j));
            i = j;
            continue;
        }
        ++i;
    }
    // 1 means the line ends inside a block comment.
    state = block ? 1 : 0;
    return colour;
}

// A word starts with a letter and takes letters and dots, so digits or '_' end it. Mnemonics are
// checked before directives, and the end colour is always normal.
std::uint8_t scan_asm(std::string_view text, std::vector<std::uint8_t>& colours) {
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        char c = text[i];
        if (c == ';' || (c == '/' && at(text, i + 1, '/'))) {
            for (std::size_t k = i; k < n; ++k) colours[k] = COLOUR_COMMENT;
            break;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < n && (std::isalpha(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
            std::string_view word = text.substr(i, j - i);
            std::uint8_t colour = MnemonicWord(word) ? COLOUR_MNEMONIC : DirectiveWord(word) ? COLOUR_DIRECTIVE : COLOUR_NORMAL;
            for (std::size_t k = i; k < j; ++k) colours[k] = colour;
            i = j;
            continue;
        }
        ++i;
    }
    return COLOUR_NORMAL;
}

// Everything from the first '#' is comment, and that colour is also reported as the line's end
// colour.
std::uint8_t scan_link(std::string_view text, std::vector<std::uint8_t>& colours) {
    std::size_t hash = text.find('#');
    if (hash == std::string_view::npos) return COLOUR_NORMAL;
    for (std::size_t k = hash; k < text.size(); ++k) colours[k] = COLOUR_COMMENT;
    return COLOUR_COMMENT;
}

}  // namespace

// Scans with null colours, so no word lookups run; the result is the state after the line.
std::int32_t c_comment_state(std::string_view text, std::int32_t state) {
    scan_c(text, state, nullptr);
    return state;
}

std::vector<std::uint8_t> colour_line(std::uint8_t kind, std::string_view text, bool colouring, std::int32_t& state,
                                      std::uint8_t* endcolour) {
    std::vector<std::uint8_t> colours(text.size(), COLOUR_NORMAL);
    std::uint8_t end = COLOUR_NORMAL;
    // The kind is a bit set, and the C bits are tested first.
    if (kind & (DOC_C | DOC_HEADER)) {
        // The C scan runs even with colouring off, so block-comment state stays right for the
        // lines below.
        end = scan_c(text, state, colouring ? &colours : nullptr);
    } else if (kind & (DOC_ASM | DOC_ABSLISTING | DOC_LISTING)) {
        if (colouring) end = scan_asm(text, colours);
    } else if (kind & DOC_LINK) {
        if (colouring) end = scan_link(text, colours);
    } else {
        // Any other kind resets the carried state to 0.
        state = 0;
    }
    // With colouring off the end colour is normal, even when the C scan ended inside a comment.
    if (!colouring) end = COLOUR_NORMAL;
    if (endcolour) *endcolour = end;
    return colours;
}

// The column counts display cells after tabs are expanded, and each cell is inverted when it falls
// in [invertfrom, invertto).
std::vector<PaintRun> paint_runs(std::string_view text, const std::vector<std::uint8_t>& colours,
                                 std::int32_t tabwidth, std::int32_t invertfrom, std::int32_t invertto) {
    std::vector<PaintRun> runs;
    std::int32_t column = 0;
    auto put = [&](char c, std::uint8_t colour) {
        bool inverted = column >= invertfrom && column < invertto;
        PaintRun* last = runs.empty() ? nullptr : &runs.back();
        if (last && last->colour == colour && last->inverted == inverted)
            last->text += c;
        else
            runs.push_back({column, std::string(1, c), colour, inverted});
        ++column;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint8_t colour = i < colours.size() ? colours[i] : std::uint8_t{COLOUR_NORMAL};
        if (text[i] == '\t') {
            // Each tab becomes spaces up to the column next_column returns, in the tab's own
            // colour.
            std::int32_t stop = next_column(column, '\t', tabwidth);
            while (column < stop) put(' ', colour);
        } else {
            put(text[i], colour);
        }
    }
    // One normal-coloured cell is always added, so an empty line still gives a run and a selection
    // past the end shows one inverted cell.
    put(' ', COLOUR_NORMAL);
    return runs;
}

void selection_columns(const DocModel& doc, std::int32_t line, std::int32_t& from, std::int32_t& to) {
    from = to = 0;
    if (!doc.selectionShown || line < doc.selStartLine || line > doc.selEndLine) return;
    // Lines strictly between the selection's first and last lines are inverted by the wide ±1024
    // bounds.
    from = line == doc.selStartLine ? doc.selStartCol : -1024;
    to = line == doc.selEndLine ? doc.selEndCol : 1024;
}

std::int32_t state_before(const DocModel& doc, std::int32_t line) {
    return line > 0 && line <= doc.size() ? doc.record(line - 1).endState : 0;
}

std::vector<PaintRun> PaintLine(DocModel& doc, std::int32_t line, std::int32_t& paintState) {
    // An out-of-range line returns no runs and leaves every record untouched.
    if (line < 0 || line >= doc.size()) return {};
    const std::string& text = doc.line(line);
    std::uint8_t endcolour = COLOUR_NORMAL;
    // paintState is updated in place to this line's end state, ready for the caller to pass on to
    // the next line.
    std::vector<std::uint8_t> colours = colour_line(doc.kind, text, doc.colouring, paintState, &endcolour);
    LineRecord& record = doc.record(line);
    record.endState = paintState;
    record.endColour = endcolour;
    std::int32_t from = 0, to = 0;
    selection_columns(doc, line, from, to);
    return paint_runs(text, colours, doc.tabWidth, from, to);
}

// The block-comment states follow the C painter's rule: defined here,
// beside it.
bool DocModel::SettleStates(std::int32_t from, std::int32_t changedto) {
    // Documents that are not C keep every end state at 0.
    bool c = (kind & (DOC_C | DOC_HEADER)) != 0;
    std::int32_t state = c ? state_before(*this, from) : 0;
    for (std::int32_t i = std::max(from, 0); i < size(); ++i) {
        std::int32_t next = c ? c_comment_state(line(i), state) : 0;
        bool differs = lines_[static_cast<std::size_t>(i)].endState != next;
        lines_[static_cast<std::size_t>(i)].endState = next;
        state = next;
        if (i >= changedto && !differs) return i > changedto;
    }
    return true;
}

}  // namespace vesk
