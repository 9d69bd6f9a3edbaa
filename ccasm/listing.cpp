// The listing: one line per statement with address and code bytes, page
// headers, the symbol table with reference lines, and the verilog file.
#include <algorithm>

#include "ccparse/toolkit/toolkit.h"
#include "ccasm/asm.h"

namespace ccasm {
namespace {

void out_line(Asm& a, const std::string& text);

// Each title is recorded with the source line count at which it appeared. The last one at or
// before line is in force, so a new TITLE takes effect from the next page header.
const std::string* in_force(const std::vector<TitleEntry>& list, uint32_t line) {
    const std::string* found = nullptr;
    for (const TitleEntry& t : list)
        if (t.line <= line) found = &t.text;
    return found;
}

// Writes a form feed or two blank lines before every page except the first, then a header if there
// is a title or force_title is set. After a header, lines_on_page restarts at 6, or 7 with a
// subtitle; without one it restarts at 3.
void new_page(Asm& a) {
    Listing& l = a.list;
    if (l.page > 0) std::fputs(a.opt.formfeed ? "\f" : "\n\n", l.file);
    ++l.page;
    const std::string* title = in_force(l.titles, a.pass_lines);
    const std::string* subtitle = in_force(l.subtitles, a.pass_lines);
    int name_len = static_cast<int>(a.source.size());
    bool header = false;
    if (title) {
        // The title field shrinks as the source name grows, so the header width stays fixed. With
        // %-*.*s the title is padded or cut to that field, and a name of 50 characters or more
        // drops the title text entirely.
        int field = std::max(0, 50 - name_len);
        std::fprintf(l.file, "%s %-*.*s %s page %d\n", a.date.c_str(), field, field, title->c_str(), a.source.c_str(),
                     l.page);
        header = true;
    } else if (a.opt.force_title) {
        int field = std::max(0, 70 - name_len);
        std::fprintf(l.file, "%-*.*s %s page %d\n", field, field, a.date.c_str(), a.source.c_str(), l.page);
        header = true;
    }
    if (header) {
        if (subtitle) std::fprintf(l.file, "%s\n", subtitle->c_str());
        std::fputs("\n\n", l.file);
        l.lines_on_page = subtitle ? 7 : 6;
    } else {
        l.lines_on_page = 3;
    }
}

void out_line(Asm& a, const std::string& text) {
    Listing& l = a.list;
    // Pages break only when paging is on and page_length is at least 10. The first line ever
    // written opens page 1.
    if (l.paging && l.page_length >= 10 && (l.page == 0 || l.lines_on_page >= l.page_length)) new_page(a);
    std::fputs(text.c_str(), l.file);
    std::fputc('\n', l.file);
    ++l.lines_on_page;
}

// NOLIST and suppress win over everything else. Conditional lines need clist. Debug statements and
// lines in debug sections need dlist. Macro expansion lines need mlist.
bool suppressed(Asm& a, bool from_expansion) {
    const Listing& l = a.list;
    if (l.nolist || l.suppress) return true;
    if ((l.is_conditional || l.in_false_block) && !l.clist) return true;
    // address_section is range-checked because it can be negative.
    bool in_debug = l.address_section >= 0 && static_cast<size_t>(l.address_section) < a.sections.size() &&
                    a.sections[l.address_section].debug;
    if ((l.is_debug || in_debug) && !l.dlist) return true;
    if (from_expansion && !l.mlist) return true;
    return false;
}

// Builds a line of this shape: a line number, a 4-hex-digit address or blanks, six two-character
// byte columns, then the source text. With cross_ref the number is pass_lines, so it matches the
// numbers printed in the symbol table.
std::string format_line(Asm& a, std::string_view text) {
    Listing& l = a.list;
    char buf[64];
    uint32_t number = a.opt.cross_ref ? a.pass_lines : current_line(a);
    std::snprintf(buf, sizeof buf, "%4lu  ", static_cast<unsigned long>(number));
    std::string s = buf;
    std::vector<uint8_t> bytes = l.bytes;
    if (l.blank_line) {
        bytes.clear();
        s += "     ";
    } else if (l.value_line) {
        uint32_t v = static_cast<uint32_t>(l.value);
        bytes = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                 static_cast<uint8_t>(v)};
        s += "     ";
    } else if (!l.bytes.empty() || l.show_address) {
        std::snprintf(buf, sizeof buf, "%0*lx ", 4, static_cast<unsigned long>(l.line_address));
        s += buf;
    } else {
        s += "     ";
    }
    // Only the first six bytes are shown.
    for (size_t i = 0; i < 6; ++i) {
        if (i < bytes.size()) {
            std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
            s += buf;
        } else {
            s += "  ";
        }
    }
    s += "  ";
    s.append(text);
    return s;
}

// The listing and the verilog file are saved whole when the pass ends: the
// file of an earlier run stays until then, and an input (the source, an
// included file) is never replaced.
FILE* begin_save(Asm& a, vy::FileSave& save, const std::string& name) {
    if (save.begin(name, vy::SaveMode::text) == vy::SaveResult::ok) return save.stream();
    diag_noline(a, a.source, "can't create " + name + ": " + save.reason());
    ++a.errors;
    return nullptr;
}

// False after the diagnostic: the file is then not tried again in later passes.
bool finish_save(Asm& a, vy::FileSave& save, const std::string& name) {
    if (save.finish() == vy::SaveResult::ok) return true;
    diag_noline(a, a.source, "can't write " + name + ": " + save.reason());
    ++a.errors;
    return false;
}

// Locals, registers, debug symbols and symbols in debug sections are left out of the symbol table.
bool symbol_listed(const Asm& a, const Symbol* s) {
    if (s->attr & (SA_LOCAL | SA_REGISTER | SA_DEBUG)) return false;
    return !(s->section >= 0 && a.sections[s->section].debug);
}

}  // namespace

// Runs with the same settings every time it is called. A listing that cannot be created turns the
// listing off, and verilog_refused stops further attempts at a verilog file that failed once.
void listing_open(Asm& a) {
    Listing& l = a.list;
    l.paging = a.opt.force_title;
    l.page = 0;
    l.lines_on_page = 0;
    l.page_length = 66;
    l.nolist = false;
    l.clist = l.dlist = l.mlist = false;
    if (a.quiet) l.on = false;
    if (!l.on) return;
    l.file = begin_save(a, l.save, a.listing_name);
    if (!l.file) {
        l.on = false;
        return;
    }
    if (!a.opt.verilog_name.empty() && !l.verilog_refused) {
        l.verilog = begin_save(a, l.verilog_save, a.opt.verilog_name);
        l.verilog_refused = !l.verilog;
    }
}

void listing_close(Asm& a) {
    Listing& l = a.list;
    // A failed finish turns the listing off, or refuses the verilog file, for later calls.
    if (l.file && !finish_save(a, l.save, a.listing_name)) l.on = false;
    l.file = nullptr;
    if (l.verilog && !finish_save(a, l.verilog_save, a.opt.verilog_name)) l.verilog_refused = true;
    l.verilog = nullptr;
}

void listing_line(Asm& a, std::string_view text, bool from_expansion) {
    Listing& l = a.list;
    if (!l.on || !l.file) return;
    if (!suppressed(a, from_expansion)) out_line(a, format_line(a, text));
    // Queued source_lines are written after the statement's own line even when that line is
    // suppressed, and are then cleared.
    for (const std::string& s : l.source_lines) out_line(a, s);
    l.source_lines.clear();
}

void listing_error(Asm& a, const std::string& message) {
    if (!a.list.on || !a.list.file) return;
    out_line(a, "******** ERROR:  " + message + "  ********");
}

// A which of 0 means a title, which also turns paging on; any other value means a subtitle.
// Entries are recorded only in pass 1, with the current line count, so later passes reuse the same
// list without duplicates.
void list_title(Asm& a, int which) {
    Token t = gettoken(a);
    if (t.kind != T_STRING || t.bad) {
        error(a, "missing string");
        a.pos = a.line.size();
        a.nback = 0;
        return;
    }
    if (which == 0) a.list.paging = true;
    if (a.pass == 1) (which == 0 ? a.list.titles : a.list.subtitles).push_back({a.pass_lines, std::string(t.text)});
}

// Does nothing before the first page. With formfeed, marking the page full makes the next out_line
// start a new page; without it, blank lines fill out the page.
void list_page(Asm& a) {
    Listing& l = a.list;
    if (!l.on || !l.file || !l.paging || l.page_length < 10 || l.page == 0) return;
    if (a.opt.formfeed) {
        l.lines_on_page = l.page_length;
        return;
    }
    while (l.lines_on_page < l.page_length) {
        std::fputc('\n', l.file);
        ++l.lines_on_page;
    }
}

void list_space(Asm& a, int count) {
    if (!a.list.on || !a.list.file || a.list.nolist) return;
    for (int i = 0; i < count; ++i) out_line(a, "");
}

void verilog_line(Asm& a, std::string_view text) {
    if (!a.list.on || !a.list.verilog) return;
    std::fwrite(text.data(), 1, text.size(), a.list.verilog);
    std::fputc('\n', a.list.verilog);
}

// Lists the symbols sorted by name, in a name column two wider than the longest name. Each symbol
// gets a line with its value in hex and status words. A second line follows with the defining line
// number, or *** if undefined, and then its references, ten per line.
void listing_symbols(Asm& a) {
    std::vector<const Symbol*> syms;
    size_t width = 0;
    for (const Symbol* s = a.sym_head; s; s = s->next)
        if (symbol_listed(a, s)) {
            syms.push_back(s);
            width = std::max(width, s->name.size());
        }
    std::sort(syms.begin(), syms.end(), [](const Symbol* x, const Symbol* y) { return x->name < y->name; });
    int w = static_cast<int>(width + 2);
    out_line(a, "");
    out_line(a, "Symbol table:");
    out_line(a, "");
    for (const Symbol* s : syms) {
        char buf[512];
        std::string text;
        std::snprintf(buf, sizeof buf, "%-*.*s %-10.08x ", w, w, s->name.c_str(), static_cast<unsigned>(s->value));
        text = buf;
        if (s->multiply) text += " Multiply";
        else if (!s->defined()) text += " Not Defined";
        std::vector<const char*> words;
        if (s->flags & SF_DEFINED) words.push_back("Defined");
        if (!(s->flags & SF_REFERENCED)) words.push_back("Not Referenced");
        if (s->flags & SF_PUBLIC) words.push_back("Public");
        if (s->flags & SF_ZPAGE) words.push_back("Zero Page");
        if (s->flags & SF_ABSOLUTE) words.push_back("Absolute");
        for (size_t i = 0; i < words.size(); ++i) {
            if (i) text += ",";
            text += " ";
            text += words[i];
        }
        out_line(a, text);
        std::string first = s->defined() ? std::to_string(a.opt.cross_ref ? s->xref_line : s->line) : "***";
        // Pads so the defining number ends at column w+6. The %6lu references then follow it, and
        // continuation lines indent by w, so their first reference sits under the defining number.
        text.assign(static_cast<size_t>(w + 6) > first.size() ? static_cast<size_t>(w + 6) - first.size() : 0, ' ');
        text += first;
        for (size_t i = 0; i < s->refs.size(); ++i) {
            if (i && i % 10 == 0) {
                out_line(a, text);
                text.assign(static_cast<size_t>(w), ' ');
            }
            std::snprintf(buf, sizeof buf, "%6lu", static_cast<unsigned long>(s->refs[i]));
            text += buf;
        }
        out_line(a, text);
    }
}

void listing_end(Asm& a) {
    Listing& l = a.list;
    if (!l.on || !l.file) return;
    if (a.opt.cross_ref) listing_symbols(a);
    // After the optional symbol table, the last page is closed with a form feed or filled with
    // blank lines.
    if (l.paging && l.page_length >= 10) {
        if (a.opt.formfeed) std::fputc('\f', l.file);
        else
            while (l.lines_on_page < l.page_length) {
                std::fputc('\n', l.file);
                ++l.lines_on_page;
            }
    }
}

}  // namespace ccasm
