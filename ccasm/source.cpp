// Source input: the stack of files and expansions, include files, macro
// definitions and calls, repeat blocks and the expansion of body lines.
#include <cstring>
#include <set>

#include "ccasm/asm.h"
#include "support/file_read.h"
#include "support/include_search.h"
#include "support/run_guard.h"
#include "support/line_read.h"

namespace ccasm {
namespace {

constexpr size_t MAX_FILE_DEPTH = 64;
constexpr size_t MAX_EXPANSION_DEPTH = 1000;
constexpr size_t MAX_ARGUMENTS = 62;

// Sources name files with '/' or '\' as they were written on either kind
// of host; the file is opened with the host's separator.
std::string host_path(const std::string& name) {
#ifdef _WIN32
    return name;
#else
    std::string p = name;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
#endif
}


size_t count_kind(const Asm& a, char kind) {
    size_t n = 0;
    for (const InputEntry& e : a.input)
        if (e.kind == kind) ++n;
    return n;
}

bool ident_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Drops the input entries above the first `keep`, with the conditional
// blocks opened inside dropped expansions: a nesting too deep is given up
// as a whole, so that a definition that calls or includes itself more than
// once per level ends with one diagnostic instead of one per call.
void give_up_nesting(Asm& a, size_t keep) {
    while (a.input.size() > keep) {
        const InputEntry& e = a.input.back();
        if (e.kind == 'M' && a.conds.size() > e.if_depth) a.conds.resize(e.if_depth);
        a.input.pop_back();
    }
}

void append_argument(Asm& a, InputEntry& e, size_t index, std::string& out) {
    if (index < e.args.size()) {
        out += e.args[index];
    } else if (!a.opt.old_syntax && a.expand_error.empty()) {
        a.expand_error = "bad argument number";
    }
}

}  // namespace

std::string refusal(vy::FileRead result, const std::string& name) {
    switch (result) {
    case vy::FileRead::too_large: return "file too large: " + name;
    case vy::FileRead::folder: return "can't open " + name + ": " + vy::file_read_message(result);
    default: return "can't open " + name;
    }
}

// Loads a file once per source; later passes reuse the text.
SourceFile* load_source(Asm& a, const std::string& name, vy::FileRead* result) {
    auto it = a.file_cache.find(name);
    if (it != a.file_cache.end()) return it->second;
    auto refused = a.unreadable.find(name);
    if (refused != a.unreadable.end()) {
        if (result) *result = refused->second;
        return nullptr;
    }
    // A whole file, bounded in size: an endless one (a device, a pipe) is
    // "file too large" instead of filling memory. No output of the run may
    // replace it.
    std::string content;
    vy::FileRead read = vy::read_whole(host_path(name), content);
    if (result) *result = read;
    if (read != vy::FileRead::ok) {
        // An endless file or a folder is not read again in every pass.
        if (read == vy::FileRead::too_large || read == vy::FileRead::folder) a.unreadable.emplace(name, read);
        return nullptr;
    }
    // Lines are found by their LFs from here on, whatever ends them in the file.
    vy::plain_line_ends(content);
    auto f = std::make_unique<SourceFile>();
    f->name = name;
    f->content = std::move(content);
    SourceFile* p = f.get();
    if (a.quiet) a.read_names.push_back(name);
    a.files.push_back(std::move(f));
    a.file_cache.emplace(name, p);
    return p;
}

void push_file(Asm& a, SourceFile* f) {
    InputEntry e;
    e.kind = 'F';
    e.file = f;
    a.input.push_back(std::move(e));
}

bool openinc(Asm& a, const std::string& name, bool report) {
    if (count_kind(a, 'F') >= MAX_FILE_DEPTH) {
        if (report) error(a, "include nesting too deep: " + name);
        give_up_nesting(a, 1);  // back to the source itself
        return false;
    }
    vy::FileRead read = vy::FileRead::failed;
    SourceFile* f = nullptr;
    // A file that is there but cannot be taken (a folder, too large) ends
    // the search with its own refusal.
    vy::search_include(name, a.opt.include_dirs, [&](const std::string& candidate) {
        f = load_source(a, candidate, &read);
        return f || read != vy::FileRead::failed;
    });
    if (!f) {
        if (report) error(a, refusal(read, name));
        return false;
    }
    push_file(a, f);
    return true;
}

InputEntry* current_file_entry(Asm& a) {
    for (auto it = a.input.rbegin(); it != a.input.rend(); ++it)
        if (it->kind == 'F') return &*it;
    return nullptr;
}

std::string current_file(Asm& a) {
    InputEntry* e = current_file_entry(a);
    if (!e) return a.source;
    return e->sfile ? e->sfile_name : e->file->name;
}

uint32_t current_line(Asm& a) {
    InputEntry* e = current_file_entry(a);
    if (!e) return a.last_line;
    if (e->sfile) return e->sfile_line + (e->line - e->sfile_base - 1);
    return e->line;
}

void push_expansion(Asm& a, InputEntry e) {
    if (count_kind(a, 'M') >= MAX_EXPANSION_DEPTH) {
        error(a, "macro nesting too deep");
        size_t file = a.input.size();
        while (file > 0 && a.input[file - 1].kind != 'F') --file;
        give_up_nesting(a, file);  // back to the file that made the first call
        return;
    }
    e.kind = 'M';
    e.unique = ++a.unique;
    e.if_depth = a.conds.size();
    a.input.push_back(std::move(e));
}

void end_expansion(Asm& a, bool by_exit) {
    size_t depth = a.input.back().if_depth;
    a.input.pop_back();
    if (a.conds.size() != depth && !by_exit) diag(a, "bad if/endif balance");
    if (a.conds.size() > depth) a.conds.resize(depth);
}

bool nextsrc(Asm& a, std::string_view& line) {
    a.skip_macro = false;
    a.expand_error.clear();
    // A line past the bound on the lines of a pass ends the pass, said at
    // that line (it also stops a runaway repeat count in reasonable time);
    // a source of just that many lines is taken.
    auto too_many = [&a] {
        if (a.pass_lines < vy::pass_line_limit) return false;
        diag(a, "too many lines");
        a.input.clear();
        return true;
    };
    while (!a.input.empty()) {
        InputEntry& e = a.input.back();
        if (e.kind == 'F') {
            const std::string& text = e.file->content;
            if (e.pos >= text.size()) {
                a.last_line = e.line;
                a.input.pop_back();
                continue;
            }
            ++e.line;
            if (too_many()) return false;
            size_t end = text.find('\n', e.pos);
            if (end == std::string::npos) end = text.size();
            line = std::string_view(text).substr(e.pos, end - e.pos);
            e.pos = end + 1;
            ++a.pass_lines;
            if (a.input.size() == 1) ++a.source_lines;
            a.from_expansion = false;
            a.from_preamble = false;
            return true;
        }
        if (e.cursor >= e.body->size()) {
            if (e.is_repeat) {
                bool again = e.items.empty() ? --e.repeat_left > 0 : ++e.item < e.items.size();
                if (again) {
                    e.cursor = 0;
                    e.unique = ++a.unique;
                    if (!e.items.empty()) e.args.assign(1, e.items[e.item]);
                    continue;
                }
            }
            end_expansion(a, false);
            continue;
        }
        if (too_many()) return false;
        const std::string& body_line = (*e.body)[e.cursor++];
        a.expanded = expandline(a, e, body_line);
        line = a.expanded;
        ++a.pass_lines;
        a.from_expansion = true;
        a.from_preamble = e.preamble;
        return true;
    }
    return false;
}

// Expands one body line: arguments, the expansion number, the argument
// count, the size suffix, and the mark that looks past a macro.
std::string expandline(Asm& a, InputEntry& e, std::string_view line) {
    std::string out;
    out.reserve(line.size() + 16);
    const std::vector<std::string>* params = e.is_repeat ? &e.params_store : e.params;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c != '\\' || i + 1 >= line.size()) {
            out += c;
            continue;
        }
        char n = line[i + 1];
        if (n == '@') {
            out += '.';
            out += std::to_string(e.unique);
            ++i;
        } else if (n == '#') {
            out += std::to_string(e.args.size());
            ++i;
        } else if (n == '0') {
            if (e.suffix) out += e.suffix;
            ++i;
        } else if (n >= '1' && n <= '9') {
            append_argument(a, e, static_cast<size_t>(n - '1'), out);
            ++i;
        } else if (n == '*') {
            for (size_t k = 0; k < e.args.size(); ++k) {
                if (k) out += ',';
                out += e.args[k];
            }
            ++i;
        } else if (n == '\\') {
            a.skip_macro = true;
            ++i;
        } else if (n == '(' && params && !params->empty()) {
            size_t close = line.find(')', i + 2);
            std::string_view name = close == std::string_view::npos ? line.substr(i + 2) : line.substr(i + 2, close - i - 2);
            size_t k = 0;
            while (k < params->size() && (*params)[k] != name) ++k;
            if (k < params->size()) {
                if (k < e.args.size()) out += e.args[k];
            } else if (a.expand_error.empty()) {
                a.expand_error = "unknown macro argument " + std::string(name);
            }
            i = close == std::string_view::npos ? line.size() : close;
        } else if (ident_char(n) && params && !params->empty()) {
            size_t end = i + 1;
            while (end < line.size() && ident_char(line[end])) ++end;
            std::string_view name = line.substr(i + 1, end - i - 1);
            size_t k = 0;
            while (k < params->size() && (*params)[k] != name) ++k;
            if (k < params->size()) {
                if (k < e.args.size()) out += e.args[k];
                i = end - 1;
            } else if (n >= 'A' && n <= 'Z') {
                append_argument(a, e, static_cast<size_t>(n - 'A' + 9), out);
                ++i;
            } else {
                if (a.expand_error.empty()) a.expand_error = "unknown macro argument " + std::string(name);
                i = end - 1;
            }
        } else if (n >= 'A' && n <= 'Z') {
            append_argument(a, e, static_cast<size_t>(n - 'A' + 9), out);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits the operands of a macro call: at ',', blanks around an argument
// dropped, a quoted argument taken without its quotes, ';' ends the list.
bool split_arguments(Asm& a, std::vector<std::string>& args) {
    std::string_view line = a.line;
    size_t p = a.pos;
    auto blanks = [&] {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    };
    blanks();
    if (p >= line.size() || line[p] == ';') {
        a.pos = p;
        return true;
    }
    for (;;) {
        blanks();
        std::string arg;
        if (p < line.size() && (line[p] == '"' || line[p] == '\'') && !a.opt.old_syntax) {
            char q = line[p];
            size_t close = line.find(q, p + 1);
            if (close == std::string_view::npos) {
                error(a, "bad string constant");
                close = line.size();
            }
            arg = std::string(line.substr(p + 1, close - p - 1));
            p = close < line.size() ? close + 1 : close;
            blanks();
            if (p < line.size() && line[p] != ',' && line[p] != ';') {
                // text behind the closing quote belongs to the argument
                size_t end = p;
                while (end < line.size() && line[end] != ',' && line[end] != ';') ++end;
                arg += std::string(line.substr(p, end - p));
                p = end;
                while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t')) arg.pop_back();
            }
        } else {
            size_t end = p;
            while (end < line.size() && line[end] != ',' && line[end] != ';') ++end;
            arg = std::string(line.substr(p, end - p));
            while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t')) arg.pop_back();
            p = end;
        }
        if (args.size() >= MAX_ARGUMENTS) {
            error(a, "too many arguments");
            a.pos = line.size();
            return false;
        }
        args.push_back(std::move(arg));
        if (p < line.size() && line[p] == ',') {
            ++p;
            continue;
        }
        break;
    }
    a.pos = p;
    return true;
}

void call_macro(Asm& a, Macro* m) {
    InputEntry e;
    if (!split_arguments(a, e.args)) return;
    a.pos = a.line.size();
    a.nback = 0;
    e.body = &m->body;
    e.params = &m->params;
    e.is_macro = true;
    e.suffix = a.size_suffix;
    push_expansion(a, std::move(e));
}

bool collecting(Asm& a) { return a.collect.kind != Collect::NONE; }

void collect_line(Asm& a, std::string_view line, std::string_view op) {
    Collect& c = a.collect;
    if (c.kind == Collect::MACRO) {
        if (op == "macro") {
            ++c.nesting;
        } else if (op == "endm" && --c.nesting == 0) {
            c.kind = Collect::NONE;
            c.macro = nullptr;
            return;
        }
        if (c.macro) c.macro->body.emplace_back(line);
        return;
    }
    if (op == "repeat" || op == "repeatl" || op == "irp") {
        ++c.nesting;
    } else if (op == "endr" && --c.nesting == 0) {
        c.kind = Collect::NONE;
        bool runs = c.list ? !c.items.empty() : c.count > 0;
        if (runs && !c.body->empty()) {
            InputEntry e;
            e.is_repeat = true;
            e.owned_body = c.body;
            e.body = c.body.get();
            e.repeat_left = c.count;
            e.items = std::move(c.items);
            if (c.list) {
                e.params_store.assign(1, c.param);
                e.args.assign(1, e.items[0]);
            }
            push_expansion(a, std::move(e));
        }
        c.body.reset();
        c.items.clear();
        return;
    }
    c.body->emplace_back(line);
}

// ---------------------------------------------------------------- includes known beforehand
//
// The files a source includes, known before it is assembled: a run of
// several sources (ccasm's own, or the compile driver's passes) knows
// every file it reads before it writes the first one.

namespace {

// The word at `pos` (letters, digits and the name characters), moving past
// it and the blanks after it.
std::string_view statement_word(std::string_view line, size_t& pos) {
    size_t start = pos;
    while (pos < line.size() && is_name_char(line[pos])) ++pos;
    std::string_view word = line.substr(start, pos - start);
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    return word;
}

bool names_include(std::string_view word) {
    constexpr std::string_view keyword = "include";
    if (word.size() != keyword.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != keyword[i]) return false;
    }
    return true;
}

// The includes of `text` and of the files they find, in turn; each file
// found is read (and so noted as an input of the run) once.
void scan_included(std::string_view text, const std::vector<std::string>& folders, std::set<std::string>& seen,
                   std::vector<std::string>& found, size_t depth) {
    if (depth >= MAX_FILE_DEPTH) return;
    std::string_view line;
    for (size_t at = 0; vy::next_line(text, at, line);) {
        std::optional<std::string> name = include_name(line);
        if (!name) continue;
        std::string content;
        vy::FileRead read = vy::FileRead::failed;
        // As openinc takes a file: one that is there but cannot be read
        // (a folder, too large) ends the search too.
        std::optional<std::string> path = vy::search_include(*name, folders, [&](const std::string& candidate) {
            read = vy::read_whole(host_path(candidate), content);
            return read != vy::FileRead::failed;
        });
        if (!path || !seen.insert(*path).second) continue;
        found.push_back(*path);
        if (read == vy::FileRead::ok) scan_included(content, folders, seen, found, depth + 1);
    }
}

}  // namespace

std::optional<std::string> include_name(std::string_view line) {
    size_t pos = 0;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    // The operation is the first word, or the second after a label (with
    // its colon, or without one at the start of a line in the old syntax);
    // "#include" is the same statement.
    for (int word = 0; word < 2 && pos < line.size(); ++word) {
        const bool hash = line[pos] == '#';
        if (hash) ++pos;
        std::string_view w = statement_word(line, pos);
        if (w.empty()) return std::nullopt;
        if (names_include(w) && pos < line.size() && (line[pos] == '"' || line[pos] == '\'')) {
            size_t close = line.find(line[pos], pos + 1);
            if (close == std::string_view::npos) return std::nullopt;
            return std::string(line.substr(pos + 1, close - pos - 1));
        }
        if (hash) return std::nullopt;   // another operation
        if (pos < line.size() && line[pos] == ':') {
            ++pos;
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        }
    }
    return std::nullopt;
}

std::vector<std::string> included_files(const std::string& file, const std::vector<std::string>& folders, bool searched) {
    std::set<std::string> seen;
    std::vector<std::string> found;
    if (searched) {
        // As a line that includes it.
        std::string line = "\tinclude\t\"" + file + "\"";
        scan_included(line, folders, seen, found, 0);
        return found;
    }
    seen.insert(file);
    std::string content;
    if (vy::read_whole(host_path(file), content) == vy::FileRead::ok) scan_included(content, folders, seen, found, 0);
    return found;
}

}  // namespace ccasm
