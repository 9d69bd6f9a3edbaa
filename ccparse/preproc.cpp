// The preprocessor: reads logical lines (trigraphs, joined lines), obeys
// directives and conditionals, expands macros and hands each line on.
#include "ccparse/preproc.h"

#include "ccparse/decl.h"
#include "ccparse/diag.h"
#include "ccparse/lexer.h"
#include "ccparse/macro.h"
#include "ccparse/options.h"
#include "ccparse/output.h"
#include "ccparse/ppexpr.h"
#include "ccparse/ppscan.h"
#include "ccparse/source.h"

#include <algorithm>
#include <optional>

namespace vy::cc {

namespace {

// When a logical line grows past this, "line too long" is reported and the whole logical line is
// emptied; the joined physical lines are still consumed.
constexpr std::size_t line_buffer = 5120;   // a physical line and its joined lines
constexpr std::size_t logical_limit = 4096; // characters of one logical line
constexpr int include_depth_limit = 200;

// `pieces` records, for each joined physical line, the offset in `text` where it starts and its
// source line number, so tokens can carry their own line.
struct LogicalLine {
    std::string text;
    std::vector<LinePiece> pieces;
};

// 'I' is a group whose condition was evaluated, and taken tells whether its current branch is
// active. 'i' is a group whose branches are all skipped, either because it opened inside an
// inactive region or because a branch was already taken. 'E' and 'e' are the #else of an 'I' and
// an 'i'.
struct CondFrame {
    char state;  // 'I', 'E', 'i', 'e'
    bool taken;
};

struct PpState {
    TextArena arena;
    TokenList line;
    LogicalLine logical;
    // A line read ahead by pp_read_more or pp_next_asm_line and given back; next_logical returns
    // it before reading the source again.
    std::optional<LogicalLine> pending;  // read ahead, not yet handled
    bool pending_comment = false;        // comment state before the pending line
    std::string physical;
    // True while a comment continues past the end of the last scanned line; scan_line carries it
    // from line to line.
    bool comment_open = false;
    bool asm_mode = false;
    // pponly compares this count to notice that a new #asm block began, even when no ordinary line
    // lies between two blocks.
    int asm_block = 0;  // counts the #asm blocks begun
    // While set, pp_read_more refuses to pull further lines into the directive being handled.
    bool in_directive = false;
    std::vector<CondFrame> conds;
    TokenList asm_line;  // a line of an #asm block read ahead by the lexer
};

PpState state;

void replace_trigraphs(std::string& s) {
    if (s.find("??") == std::string::npos) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '?' && i + 2 < s.size() && s[i + 1] == '?') {
            char r = 0;
            switch (s[i + 2]) {
            case '(': r = '['; break;
            case '/': r = '\\'; break;
            case ')': r = ']'; break;
            case '\'': r = '^'; break;
            case '<': r = '{'; break;
            case '!': r = '|'; break;
            case '>': r = '}'; break;
            case '-': r = '~'; break;
            case '=': r = '#'; break;
            }
            if (r) {
                s[out++] = r;
                i += 2;
                continue;
            }
        }
        s[out++] = s[i];
    }
    s.resize(out);
}

// Reads the next logical line. False at the end of input.
bool read_logical(LogicalLine& logical) {
    logical.text.clear();
    logical.pieces.clear();
    bool too_long = false;
    bool any = false;
    while (readsrc(state.physical)) {
        any = true;
        replace_trigraphs(state.physical);
        bool joined = !state.physical.empty() && state.physical.back() == '\\';
        if (joined) state.physical.pop_back();
        if (!too_long) {
            logical.pieces.push_back({static_cast<std::uint32_t>(logical.text.size()), current_line()});
            // Checks the text so far, this piece and two more characters against 5120. Once too
            // long, nothing more is appended, but the joined lines are still read so they are not
            // taken as new lines.
            if (logical.text.size() + state.physical.size() + 2 > line_buffer) {
                puterr("line too long");
                too_long = true;
            } else {
                logical.text += state.physical;
            }
        }
        // A line joined at the end of its file ends there: it never takes the
        // including file's next line, so a directive on it is handled in its
        // own file (an #include on it nests as deep as the file does).
        if (!joined || source_at_end()) break;
    }
    if (!any) return false;
    if (too_long) {
        logical.text.clear();
    } else if (logical.text.size() > logical_limit) {
        puterr("logical line too long");
        logical.text.clear();
    }
    // Guarantees at least one piece, so pieces[0].line is always valid for callers. An emptied
    // text keeps only its first piece.
    if (logical.pieces.empty()) logical.pieces.push_back({0, current_line()});
    if (logical.text.empty()) logical.pieces.resize(1);
    return true;
}

bool next_logical(LogicalLine& logical) {
    if (state.pending) {
        logical = std::move(*state.pending);
        state.pending.reset();
        return true;
    }
    return read_logical(logical);
}

// Scans a logical line into `out`; the texts are copied into the arena.
void scan_logical(const LogicalLine& logical, TokenList& out) {
    // Token texts point into the arena, so they stay valid only until the arena is reset at the
    // next pp_next_line.
    ScanInput input{state.arena.copy(logical.text), static_cast<std::uint32_t>(logical.text.size()),
                    logical.pieces.data(), logical.pieces.size()};
    scan_line(input, out, state.comment_open, !opt.sa);
}

std::size_t first_real(const TokenList& list, std::size_t from = 0) {
    while (from < list.size() && list[from].kind == K_SPACE) ++from;
    return from;
}

bool at_line_end(const TokenList& list, std::size_t i) { return first_real(list, i) >= list.size(); }

// True outside any conditional, or when the innermost group's branch is taken. Inactive parents
// push 'i' frames, so inactivity reaches nested groups.
bool active() { return state.conds.empty() || state.conds.back().taken; }

// -sa: nothing may follow the directive's operand.
void check_trailing(const TokenList& list, std::size_t from) {
    if (opt.sa && !at_line_end(list, from)) puterr("unexpected token");
}

// ---------------------------------------------------------- directives

enum Directive { D_IF, D_ASM, D_ELSE, D_ELIF, D_LINE, D_ENDIF, D_ERROR, D_UNDEF, D_IFDEF, D_DEFINE,
                 D_ENDASM, D_IFNDEF, D_PRAGMA, D_INCLUDE, D_UNKNOWN };

// Entry i names Directive i, so this order must match the enum. D_UNKNOWN equals the count of 14
// names.
const char* const directive_names[] = {"if",    "asm",   "else",  "elif",   "line",   "endif",  "error",
                                       "undef", "ifdef", "define", "endasm", "ifndef", "pragma", "include"};

Directive find_directive(std::string_view name) {
    for (int i = 0; i < D_UNKNOWN; ++i)
        if (name.size() == std::strlen(directive_names[i]) && name == directive_names[i]) return static_cast<Directive>(i);
    return D_UNKNOWN;
}

// Evaluates the expression of #if or #elif in list[from..].
bool if_condition(const TokenList& line, std::size_t from, bool is_elif) {
    // The operand is copied and macro-expanded first. Every identifier left then becomes a number:
    // its enumeration constant value, or 0. Under -sa it is always 0, so an unknown FOO becomes
    // "0".
    TokenList list(line.begin() + static_cast<std::ptrdiff_t>(from), line.end());
    expand(list, 0);
    TokenList expr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        PpTok tok = list[i];
        if (tok.kind == K_SPACE) continue;
        if (tok.kind == K_IDENT) {
            if (!opt.sa && tok.str() == "sizeof") {
                // sizeof ( ... ) stays for the expression parser.
                expr.push_back(tok);
                std::size_t j = first_real(list, i + 1);
                // Only a parenthesised operand of sizeof is copied whole, with spaces dropped. Any
                // other token after sizeof goes through the loop as usual.
                if (j < list.size() && list[j].kind == K_LPAREN) {
                    int depth = 0;
                    for (; j < list.size(); ++j) {
                        if (list[j].kind == K_SPACE) continue;
                        expr.push_back(list[j]);
                        if (list[j].kind == K_LPAREN) ++depth;
                        if (list[j].kind == K_RPAREN && --depth == 0) break;
                    }
                    i = j;
                }
                continue;
            }
            std::int32_t value = 0;
            if (!opt.sa) enum_constant_value(tok.str(), &value);
            std::string text = std::to_string(value);
            tok.kind = K_NUMBER;
            tok.text = state.arena.copy(text);
            tok.len = static_cast<std::uint32_t>(text.size());
        }
        expr.push_back(tok);
    }
    // The last token of the expanded line places diagnostics such as a zero divide; an empty line
    // uses a default token.
    PpTok end = list.empty() ? PpTok{} : list.back();
    switch (if_arithmetic(expr, end)) {
    case IfOutcome::TRUE: return true;
    case IfOutcome::FALSE: return false;
    case IfOutcome::BAD: puterr(is_elif ? "bad #elif expression" : "bad #if expression"); return false;
    case IfOutcome::INCOMPLETE:
        puterr(is_elif ? "incomplete #elif expression" : "incomplete #if expression");
        return false;
    }
    return false;
}

void do_ifdef(const TokenList& line, std::size_t from, bool negate) {
    // Inside an inactive region the name is not even read, so no syntax errors come from skipped
    // lines.
    if (!active()) {
        state.conds.push_back({'i', false});
        return;
    }
    std::size_t i = first_real(line, from);
    bool taken = false;
    if (i < line.size() && line[i].kind == K_IDENT) {
        // Predefined names count as defined as well as names in the macro table.
        taken = is_predefined(line[i].str()) || find_macro(line[i].str());
        if (negate) taken = !taken;
        check_trailing(line, i + 1);
    } else {
        puterr(negate ? "bad #ifndef syntax" : "bad #ifdef syntax");
    }
    state.conds.push_back({'I', taken});
}

void do_include(const TokenList& line, std::size_t from) {
    TokenList list(line.begin() + static_cast<std::ptrdiff_t>(from), line.end());
    std::size_t i = first_real(list);
    // Macros are expanded only when the operand does not already start with a string or '<'.
    if (i < list.size() && list[i].kind != K_STRING && list[i].kind != K_LT) {
        expand(list, 0);
        i = first_real(list);
    }
    std::string name;
    if (i < list.size() && list[i].kind == K_STRING && list[i].text[0] == '"' && quote_closed(list[i].str())) {
        name = std::string(list[i].text + 1, list[i].len - 2);
    } else if (i < list.size() && list[i].kind == K_LT) {
        std::size_t j = i + 1;
        // Tokens up to '>' are joined without spaces, so "< sys / io . h >" gives "sys/io.h".
        for (; j < list.size() && list[j].kind != K_GT; ++j)
            if (list[j].kind != K_SPACE) name += list[j].str();
        if (j >= list.size()) {
            puterr("missing '>' in #include");
            return;
        }
    } else {
        puterr("bad #include syntax");
        return;
    }
    if (name.empty()) {
        puterr("missing file name in #include");
        return;
    }
    // At 200 nested files the include is reported and give_up_includes is called instead of
    // opening it.
    if (include_depth() >= include_depth_limit) {
        puterr("#include nested too deeply: %s", 0, name);
        give_up_includes();
        return;
    }
    if (openfile(name, true)) current_source()->included = true;
}

void do_line(const TokenList& line, std::size_t from) {
    TokenList list(line.begin() + static_cast<std::ptrdiff_t>(from), line.end());
    expand(list, 0);
    std::size_t i = first_real(list);
    if (i >= list.size()) {
        puterr("missing line number");
        return;
    }
    std::uint32_t number = 0;
    if (list[i].kind != K_NUMBER || !integer_constant_value(list[i].str(), &number)) {
        puterr("invalid line number");
        return;
    }
    std::size_t j = first_real(list, i + 1);
    if (j < list.size()) {
        if (list[j].kind != K_STRING || list[j].text[0] != '"') {
            puterr("string constant expected");
            return;
        }
        // The name is decoded from its string token. It replaces the diagnostic name only when
        // none is set or it differs, and the number applies to the next line read.
        std::string name = decode_string_text(list[j].str());
        // A line end in the name would split every diagnostic line in two.
        if (name.find_first_of("\r\n") != std::string::npos) {
            puterr("string constant expected");
            return;
        }
        if (!has_line_name() || diag_file_name() != name) set_line_name(name);
    }
    set_next_line(number);
}

void do_error(const TokenList& line, std::size_t from) {
    std::string text;
    std::size_t i = first_real(line, from);
    for (std::size_t k = i; k < line.size(); ++k) {
        if (line[k].kind == K_SPACE) continue;
        // Each token after the first keeps the white space that preceded it, so the message reads
        // as written.
        if (k != i) text += line[k].space();
        text += line[k].str();
    }
    puterr("%s", 0, text);
}

void do_pragma(const TokenList& line, std::size_t from) {
    std::size_t i = first_real(line, from);
    if (i >= line.size() || line[i].kind != K_IDENT) return;
    std::string_view what = line[i].str();
    if (what == "asm" || what == "endasm") {
        if (what == "asm" ? state.asm_mode : !state.asm_mode)
            puterr(what == "asm" ? "bad #asm directive" : "bad #endasm directive");
        else if ((state.asm_mode = what == "asm"))
            ++state.asm_block;
        return;
    }
    if (what != "space" && what != "section") return;
    TokenList rest(line.begin() + static_cast<std::ptrdiff_t>(i + 1), line.end());
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](const PpTok& t) { return t.kind == K_SPACE; }),
               rest.end());
    PpTok end = line.back();
    end.kind = K_SEMI;
    end.text = ";";
    end.len = 1;
    end.wslen = 0;
    rest.push_back(end);
    if (what == "space")
        pragma_space(rest);
    else
        pragma_section(rest);
}

// Handles a directive line whose '#' is list[hash]. Returns true when the
// line is to be handed on as it is (a #pragma under -e).
bool handle_directive(TokenList& list, std::size_t hash) {
    // Conditional directives are processed even in inactive regions so that nesting stays
    // balanced. Errors about malformed or unknown directives are reported only in active regions.
    std::size_t i = first_real(list, hash + 1);
    if (i >= list.size()) return false;  // '#' alone
    if (list[i].kind != K_IDENT) {
        if (active()) puterr("bad # syntax");
        return false;
    }
    Directive d = find_directive(list[i].str());
    if (d == D_UNKNOWN) {
        if (active()) puterr("bad # directive: %.*s", 0, list[i].str());
        return false;
    }
    std::size_t rest = i + 1;
    state.in_directive = true;
    // Clears in_directive on every return path, including the early returns below.
    struct Leave {
        ~Leave() { state.in_directive = false; }
    } leave;

    switch (d) {
    case D_IF:
        if (!active())
            state.conds.push_back({'i', false});
        else
            state.conds.push_back({'I', if_condition(list, rest, false)});
        return false;
    case D_IFDEF: do_ifdef(list, rest, false); return false;
    case D_IFNDEF: do_ifdef(list, rest, true); return false;
    case D_ELIF:
        // An #elif after an #else, or with no open group, is rejected. On an 'I' whose branch was
        // taken it becomes 'i', so later conditions are never evaluated. An 'i' group stays
        // skipped.
        if (state.conds.empty() || state.conds.back().state == 'E' || state.conds.back().state == 'e') {
            puterr("bad #else");
        } else if (state.conds.back().state == 'I') {
            CondFrame& frame = state.conds.back();
            if (frame.taken)
                frame = {'i', false};
            else
                frame.taken = if_condition(list, rest, true);
        }
        return false;
    case D_ELSE:
        if (state.conds.empty() || state.conds.back().state == 'E' || state.conds.back().state == 'e') {
            puterr("bad #else");
        } else {
            CondFrame& frame = state.conds.back();
            if (frame.state == 'I')
                frame = {'E', !frame.taken};
            else
                frame = {'e', false};
            check_trailing(list, rest);
        }
        return false;
    case D_ENDIF:
        if (state.conds.empty()) {
            puterr("bad #endif");
        } else {
            state.conds.pop_back();
            check_trailing(list, rest);
        }
        return false;
    default: break;
    }
    // Every directive below takes effect only in active groups.
    if (!active()) return false;

    switch (d) {
    case D_DEFINE: ppdefine(list.data() + rest, list.size() - rest); break;
    case D_UNDEF: {
        std::size_t n = first_real(list, rest);
        if (n < list.size() && list[n].kind == K_IDENT) {
            ppundef(list[n]);
            check_trailing(list, n + 1);
        } else {
            puterr("bad #undef syntax");
        }
        break;
    }
    case D_INCLUDE: do_include(list, rest); break;
    case D_LINE: do_line(list, rest); break;
    case D_ERROR: do_error(list, rest); break;
    case D_ASM:
        if (state.asm_mode) {
            puterr("bad #asm directive");
        } else {
            state.asm_mode = true;
            ++state.asm_block;
        }
        break;
    case D_ENDASM:
        if (!state.asm_mode)
            puterr("bad #endasm directive");
        else
            state.asm_mode = false;
        break;
    case D_PRAGMA:
        if (opt.e) return true;
        do_pragma(list, rest);
        break;
    default: break;
    }
    return false;
}

bool first_is_hash(const TokenList& list) {
    std::size_t i = first_real(list);
    return i < list.size() && list[i].kind == K_HASH;
}

// A line of an #asm block that is not a directive: the whole line is one token.
bool is_directive_text(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t\f\v\r");
    return i != std::string_view::npos && text[i] == '#';
}

// Static text, so a token pointing at it survives arena resets.
const char line_end[] = "\n";

}  // namespace

void pp_reset() { state = PpState{}; }

TextArena& pp_arena() { return state.arena; }

// Reports and clears an open comment, so each unclosed comment is reported for its own file.
bool pp_comment_at_end_of_file() {
    bool open = state.comment_open;
    state.comment_open = false;
    return open;
}

void pp_finish() {
    // One error for each conditional still open at the end of input.
    for (std::size_t i = 0; i < state.conds.size(); ++i) puterr("missing #endif directive");
    state.conds.clear();
}

// Appends the next line's tokens to `list`. A directive line is not appended: it is kept pending
// and the comment state restored, so it is rescanned the same way later.
bool pp_read_more(TokenList& list) {
    if (state.in_directive) return false;
    LogicalLine logical;
    if (!next_logical(logical)) return false;
    bool comment_before = state.comment_open;
    TokenList more;
    scan_logical(logical, more);
    if (first_is_hash(more)) {
        state.comment_open = comment_before;
        state.pending = std::move(logical);
        return false;
    }
    list.insert(list.end(), more.begin(), more.end());
    return true;
}

TokenList* pp_next_line() {
    for (;;) {
        // The previous line's token texts become invalid here.
        state.arena.reset();
        macro_release_retired();
        TokenList& list = state.line;
        list.clear();
        if (!next_logical(state.logical)) return nullptr;

        // A non-directive line of an #asm block becomes one K_ASM token followed by a newline
        // space token; such lines in inactive groups are dropped.
        if (state.asm_mode && !is_directive_text(state.logical.text)) {
            if (!active()) continue;
            PpTok tok;
            tok.kind = K_ASM;
            tok.text = state.arena.copy(state.logical.text);
            tok.len = static_cast<std::uint32_t>(state.logical.text.size());
            tok.line = state.logical.pieces[0].line;
            list.push_back(tok);
            PpTok end = tok;
            end.kind = K_SPACE;
            end.text = line_end;
            end.len = 1;
            list.push_back(end);
            return &list;
        }

        bool comment_before = state.comment_open;
        scan_logical(state.logical, list);
        if (first_is_hash(list)) {
            // A comment begun on a directive line takes the following lines
            // of its file in; each new line alone tells whether the comment
            // goes on, and the whole is cut into tokens once. When the file
            // ends inside the comment the directive is incomplete and dropped.
            if (state.comment_open && !comment_before) {
                bool open = true;
                while (open && !source_at_end()) {
                    LogicalLine more;
                    if (!next_logical(more)) break;
                    // Appended pieces are shifted by the current text length, so after a
                    // 20-character first line, offset 0 of the next line becomes 20.
                    std::uint32_t base = static_cast<std::uint32_t>(state.logical.text.size());
                    state.logical.text += more.text;
                    for (LinePiece piece : more.pieces) state.logical.pieces.push_back({base + piece.offset, piece.line});
                    open = comment_open_after(more.text, !opt.sa);
                }
                if (open) {
                    state.comment_open = false;
                    puterr("unclosed comment at end of file");
                    continue;
                }
                list.clear();
                // Restores the comment state from before the directive so the joined text is
                // rescanned from its start.
                state.comment_open = comment_before;
                scan_logical(state.logical, list);
            }
            if (handle_directive(list, first_real(list))) return &list;
            continue;
        }
        if (!active()) continue;
        // An ordinary line is macro-expanded. If the expansion starts with a K_BSHASH token, that
        // token is turned into '#' and the line is handled as a directive.
        expand(list, 0);
        std::size_t first = first_real(list);
        if (first < list.size() && list[first].kind == K_BSHASH) {
            list[first].kind = K_HASH;
            list[first].text = "#";
            list[first].len = 1;
            if (handle_directive(list, first)) return &list;
            continue;
        }
        return &list;
    }
}

// Lets the lexer read ahead inside an #asm block. Directive lines and lines in inactive groups are
// put back as pending and nullptr is returned. The separate asm_line list keeps state.line intact,
// though its text shares the arena.
TokenList* pp_next_asm_line() {
    if (!state.asm_mode) return nullptr;
    LogicalLine logical;
    if (!next_logical(logical)) return nullptr;
    if (is_directive_text(logical.text) || !active()) {
        state.pending = std::move(logical);
        return nullptr;
    }
    TokenList& list = state.asm_line;
    list.clear();
    PpTok tok;
    tok.kind = K_ASM;
    tok.text = state.arena.copy(logical.text);
    tok.len = static_cast<std::uint32_t>(logical.text.size());
    tok.line = logical.pieces[0].line;
    list.push_back(tok);
    return &list;
}

void pponly() {
    bool in_asm = false;
    int block = 0;  // the block whose "#asm" was written
    while (TokenList* list = pp_next_line()) {
        // Under -md every line is still read, so directives and includes run, but no text is
        // written.
        if (opt.md) continue;
        bool is_asm = !list->empty() && (*list)[0].kind == K_ASM;
        // Runs of K_ASM lines are wrapped in #asm and #endasm. A change of block number closes the
        // old block and opens a new one, so two adjacent blocks stay apart.
        if (in_asm && (!is_asm || block != state.asm_block)) {
            out_text("#endasm\n");
            in_asm = false;
        }
        if (is_asm && !in_asm) {
            out_text("#asm\n");
            in_asm = true;
            block = state.asm_block;
        }
        for (const PpTok& tok : *list) {
            out_text(tok.space());
            out_text(tok.str());
        }
    }
    // Closes a block still open at the end of input.
    if (in_asm && !opt.md) out_text("#endasm\n");
    pp_finish();
}

}  // namespace vy::cc
