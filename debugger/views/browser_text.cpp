/*
 * Builds the text of the file and function browsers and the plain lists saved from them. The fill
 * functions write into a TextBuf, with colours and listlink markers tagged 'F' (file), 'L' (file
 * heading), 'E' (function) and 'S' (state toggle). functionlinkname and togglecommand later read
 * an 'E' link and an 'S' link back out of that text. Only files without FILE_NOTUNIQUE, and
 * functions that pass listedfunction, appear, in either form.
 */
#include "debugger/views/browser_text.h"

#include <cstring>

#include "debugger/target/debug_tables.h"
#include "debugger/target/output.h"
#include "debugger/views/list_text.h"

namespace vy {

// Null text becomes empty, so signatures and argument texts that are absent can still be
// concatenated.
static const char* text(const char* t) { return t ? t : ""; }

bool listedfile(const FileRec& file) { return !(file.flags & FILE_NOTUNIQUE); }

bool listedfunction(const FuncRec& function) {
    // A listed function needs a start, because its line prints fn->start->addr, and a non-empty
    // name that does not begin with '.'.
    return function.start && function.name && function.name[0] && function.name[0] != '.';
}

// A file with no listed function gets no heading in the function browser or the saved function
// list.
static bool haslisted(const FileRec& file) {
    for (const FuncRec* fn = file.funcs; fn; fn = fn->next)
        if (listedfunction(*fn)) return true;
    return false;
}

// Ends a fill: the text, or no text at all when memory ran out.
static bool filled(TextBuf& buf) {
    if (buf.base) return true;
    TextBufFree(buf);
    return false;
}

bool fillfilebrowser(TextBuf& buf) {
    if (!TextBufOpen(buf)) return false;
    TextBufCat(buf, {"\n"});
    for (const FileRec* f = filelist; morefiles(f); f = f->next)
        if (listedfile(*f)) TextBufCat(buf, {"         ", colour(4), listlink('F', f->name), colour(1), "         \n"});
    TextBufCat(buf, {"\n"});
    return filled(buf);
}

// " (on)   " and " (off)  " are both eight characters, so the names after the mark line up.
std::string statemark(bool on) {
    return on ? " (" + colour(12) + listlink('S', "on") + colour(1) + ")   "
              : " (" + colour(13) + listlink('S', "off") + colour(1) + ")  ";
}

// Both forms are six characters: " (on) " and " (off)".
std::string togglebytes(bool on) {
    return on ? " (" + colour(12) + listlink('S', "on") + colour(1) + ") " : " (" + colour(13) + listlink('S', "off") + colour(1) + ")";
}

static void functionlines(TextBuf& buf, const FileRec& file) {
    TextBufCat(buf, {colour(2), "\nFunctions in file: ", colour(4), listlink('L', file.name), colour(1), "\n"});
    for (const FuncRec* fn = file.funcs; fn; fn = fn->next) {
        if (!listedfunction(*fn)) continue;
        TextBufCat(buf, {statemark(fn->active == 1), std::string(1, LT_END), colour(3), text(fn->signature), colour(2),
                         listlink('E', fn->name), colour(1), "(", text(fn->argtext), ")", " at ", colour(2),
                         hexaddr(fn->start->addr), "\n"});
    }
    TextBufCat(buf, {"\n"});
}

bool fillfunctionbrowser(TextBuf& buf, const char* file) {
    if (!TextBufOpen(buf)) return false;
    for (const FileRec* f = filelist; morefiles(f); f = f->next) {
        // With a file name, only the first file of that name is listed and the loop stops; with
        // null, every listed file is.
        if (file && std::strcmp(f->name, file) != 0) continue;
        if (listedfile(*f) && haslisted(*f)) functionlines(buf, *f);
        if (file) break;
    }
    TextBufCat(buf, {""});
    return filled(buf);
}

std::string functionlinkname(std::string_view line) {
    std::size_t at = 0;
    // Steps past each LT_LINK that is not followed by 'E'; a marker at the very end is skipped
    // too.
    while ((at = line.find(LT_LINK, at)) != std::string_view::npos && (at + 1 >= line.size() || line[at + 1] != 'E'))
        ++at;
    if (at == std::string_view::npos) return {};
    std::size_t end = line.find(LT_END, at);
    // Skips the marker and its letter and stops at LT_END, or at the line's end when there is
    // none.
    return plaintext(line.substr(at + 2, end == std::string_view::npos ? std::string_view::npos : end - at - 2));
}

std::string togglecommand(std::string_view link, std::string_view name) {
    // Link text "on" after its first character means the function is active, so it is deactivated.
    // Anything else, including a link shorter than three characters, activates it.
    bool on = link.size() >= 3 && link.substr(1, 2) == "on";
    return std::string(on ? "deact " : "activ ") + std::string(name) + "()";
}

std::string savedfilelist() {
    std::string list = "\n\t\tFiles List\n\n";
    for (const FileRec* f = filelist; morefiles(f); f = f->next)
        if (listedfile(*f)) list += std::string("\t") + f->name + "\n";
    return list;
}

std::string savedfunctionlist(bool printed) {
    // The printed form drops the leading tab on headings and function lines.
    const char* tab = printed ? "" : "\t";
    std::string list = "\n\t\tFunction List\n\n";
    for (const FileRec* f = filelist; morefiles(f); f = f->next) {
        if (!listedfile(*f) || !haslisted(*f)) continue;
        list += std::string("\n") + tab + "Functions in file: " + f->name + "\n";
        for (const FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (listedfunction(*fn))
                list += std::string(tab) + text(fn->signature) + fn->name + "(" + text(fn->argtext) + ")" + " at " +
                        hexaddr(fn->start->addr) + "\n\n";
    }
    return list;
}

}  // namespace vy
