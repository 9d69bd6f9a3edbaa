/*
 * Builds cross-reference text for functions and file-level variables from packed name lists in
 * each function record: `called` lists the names of functions it calls and `refs` the variables it
 * refers to. The window texts walk those lists with an XrefWalk cursor through nextin, counting
 * first and then writing rows in a caller, name and callee layout that xrefrows places.
 * xrefbrackets then draws that layout from the XrefFields filled while the text was built, so it
 * depends on those fields. The report functions instead build one XrefIndex and look up each name
 * in it. xrefsavename proposes a file name for a saved report.
 */
#include "debugger/analysis/xref_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "debugger/analysis/perf_text.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"
#include "debugger/views/list_text.h"

namespace vy {

using namespace debugcode;

namespace {

// The entries of a packed name list: a length byte, the name and a NUL; a
// zero length (or no list) ends it.
std::string_view entryat(const uint8_t* at) { return {reinterpret_cast<const char*>(at + 1), at[0]}; }
// An entry takes its length byte, the name and a NUL, so the next one starts length + 2 bytes on:
// "foo" (length 3) is 5 bytes long.
const uint8_t* afterentry(const uint8_t* at) { return at + at[0] + 2; }

template <class Visit>
void eachname(const uint8_t* list, Visit visit) {
    // A null list or a zero length byte ends the walk.
    for (const uint8_t* at = list; at && at[0]; at = afterentry(at)) visit(entryat(at));
}

// The functions the cross references walk, of every file in list order.
template <class Visit>
void eachxreffunc(Visit visit) {
    // Only functions that shownfunc accepts are visited.
    for (FileRec* f = filelist; morefiles(f); f = f->next)
        for (FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (shownfunc(fn)) visit(fn);
}

// A file's variables: the array of the record that ends its chain, typedef
// names left out.
template <class Visit>
void eachxrefvar(FileRec* file, Visit visit) {
    // As with usage, a file's variables are the locals of the last record in its function chain.
    FuncRec* last = file->funcs;
    while (last && last->next) last = last->next;
    if (!last || !last->locals) return;
    // Nameless records and typedef names are left out.
    for (LocalRec* v = last->locals; v < last->localsend; ++v)
        if (v->name && classof(v) != CL_TYPEDEF) visit(v);
}

// A negative width gives an empty string, so a name wider than its column gets no padding.
std::string blanks(int64_t n) { return std::string(static_cast<std::size_t>(std::max<int64_t>(n, 0)), ' '); }

uint32_t namelength(const char* name) { return static_cast<uint32_t>(std::strlen(name)); }

// A search that can be resumed: `walk` keeps the file, the function and the position in the list.
// Each call carries on just after the previous match, so a function that lists the name twice is
// returned twice.
FuncRec* nextin(const char* name, XrefWalk& walk, uint8_t* FuncRec::*list) {
    std::string_view wanted(name);
    if (!walk.file) walk.file = filelist;
    for (; morefiles(walk.file); walk.file = walk.file->next, walk.func = nullptr, walk.at = nullptr) {
        if (!walk.func) walk.func = walk.file->funcs;
        for (; walk.func; walk.func = walk.func->next, walk.at = nullptr) {
            if (!shownfunc(walk.func)) continue;
            // The position is reset whenever the walk moves to another function or file, so each
            // new list is read from its start.
            if (!walk.at) walk.at = walk.func->*list;
            while (walk.at && walk.at[0]) {
                const uint8_t* entry = walk.at;
                walk.at = afterentry(entry);
                if (entryat(entry) == wanted) return walk.func;
            }
        }
    }
    return nullptr;
}

// Who calls and who refers to what, made in one walk: a report over many
// names looks each up instead of walking every list again.
struct XrefIndex {
    // Maps a callee name to the functions that call it, a variable name to the functions that
    // refer to it, and a function name to its records. The keys view names held by those records.
    std::unordered_map<std::string_view, std::vector<FuncRec*>> callers, users, named;

    XrefIndex() {
        eachxreffunc([&](FuncRec* fn) {
            // Functions of the same name in several files are all kept, in file order.
            named[fn->name].push_back(fn);
            eachname(fn->called, [&](std::string_view n) { callers[n].push_back(fn); });
            eachname(fn->refs, [&](std::string_view n) { users[n].push_back(fn); });
        });
    }
    static const std::vector<FuncRec*>& of(const std::unordered_map<std::string_view, std::vector<FuncRec*>>& map,
                                           std::string_view name) {
        // A static empty vector, so that a name with no entries can still be returned by
        // reference.
        static const std::vector<FuncRec*> none;
        auto found = map.find(name);
        return found == map.end() ? none : found->second;
    }
    // The file of a called function: the caller's own file when it has one
    // of the name, else the first that has one.
    const char* calleefile(std::string_view name, const FileRec* own) const {
        const std::vector<FuncRec*>& fns = of(named, name);
        for (const FuncRec* fn : fns)
            if (fn->file == own) return own->name;
        return fns.empty() ? " ???? " : fns.front()->file->name;
    }
};

std::string functiontext(const XrefIndex& index, const FuncRec* fn) {
    std::string text = "\n" + std::string(fn->name) + "():\n";
    // A null or empty `called` list gives no "References functions" section.
    if (fn->called && fn->called[0]) {
        text += "       References functions:\n";
        eachname(fn->called, [&](std::string_view n) {
            text.append("            ").append(n).append("() in ").append(index.calleefile(n, fn->file)).append("\n");
        });
    }
    const std::vector<FuncRec*>& callers = XrefIndex::of(index.callers, fn->name);
    if (!callers.empty()) {
        text += "       Is Referenced by functions:\n";
        // Callers come in walk order, and a caller that lists the function twice appears twice.
        for (const FuncRec* c : callers) text.append("            ").append(c->name).append("() in ").append(c->file->name).append("\n");
    }
    return text;
}

std::string vartext(const XrefIndex& index, std::string_view name) {
    std::string text = "\n" + std::string(name) + "\n";
    const std::vector<FuncRec*>& users = XrefIndex::of(index.users, name);
    if (!users.empty()) {
        text += "       Is Referenced in:\n";
        for (const FuncRec* u : users) text.append("            ").append(u->name).append("() in ").append(u->file->name).append("\n");
    }
    return text;
}

std::string fileheading(const FileRec* f) { return "\n\nFile: " + std::string(f->name) + "\n"; }

}  // namespace

uint32_t CountCallers(const char* name, uint32_t* longest) {
    uint32_t count = 0, most = 0;
    XrefWalk walk;
    while (FuncRec* fn = NextCaller(name, walk)) {
        ++count;
        // `longest` gets the widest caller name, which sets the width of the caller column.
        most = std::max(most, namelength(fn->name));
    }
    if (longest) *longest = most;
    return count;
}

FuncRec* NextCaller(const char* name, XrefWalk& walk) { return nextin(name, walk, &FuncRec::called); }

uint32_t CountVarRefs(const char* name, uint32_t* longest) {
    uint32_t count = 0, most = 0;
    XrefWalk walk;
    while (FuncRec* fn = NextVarRef(name, walk)) {
        ++count;
        // The width is function name, ':' and file name: "main" in "a.c" gives 4 + 1 + 3 = 8.
        most = std::max(most, namelength(fn->name) + namelength(fn->file->name) + 1);
    }
    if (longest) *longest = most;
    return count;
}

FuncRec* NextVarRef(const char* name, XrefWalk& walk) { return nextin(name, walk, &FuncRec::refs); }

XrefRows xrefrows(uint32_t callers, uint32_t callees) {
    // Gives the row count, the middle row, and the first row of each column, so the shorter column
    // is centred on the middle. For example, 5 callers and 2 callees give 5 rows, middle 2,
    // callers from row 0 and callees from (5 - 2 + 1) / 2 = 2.
    auto rows = static_cast<int32_t>(std::max(callers, callees));
    return {rows, rows / 2, (rows - static_cast<int32_t>(callers) + 1) / 2, (rows - static_cast<int32_t>(callees) + 1) / 2};
}

static void calledlink(TextBuf& text, std::string_view name, bool known) {
    // A callee that findfunc knows gets colour 4 and then colour 1 again; an unknown one gets the
    // same link markup without colour.
    if (known) TextBufCat(text, {colour(4), "\x15" "E", name, "\x1A", colour(1), "()"});
    else TextBufCat(text, {"\x15" "E", name, "\x1A" "()"});
}

bool FunctionXrefWinText(TextBuf& text, XrefFields& fields, const char* name) {
    uint32_t callers, longest, callees = 0, longestcalled = 0;
    const uint8_t* called = nullptr;
    if (FuncRec* fn = findfunc(name)) {
        // A work1 of -1 means the callers are not counted yet; the count is then cached in work1
        // and the longest caller name in work0.
        if (fn->work1 == -1) {
            fn->work1 = static_cast<int32_t>(CountCallers(name, &fn->work0));
        }
        callers = static_cast<uint32_t>(fn->work1);
        longest = fn->work0;
        // Callee count and width come from the record's own ncalled and longestcalled.
        callees = fn->ncalled;
        longestcalled = fn->longestcalled;
        called = fn->called;
    } else {
        // A name with no function record can still show its callers, with no callee column.
        callers = CountCallers(name, &longest);
    }
    if (!callers && !callees) {
        dberror({"No Cross References for ", name});
        return false;
    }
    fields.kind = XREF_FUNCTION;
    // The counts and columns are stored as 16-bit values.
    fields.callers = static_cast<uint16_t>(callers);
    fields.callees = static_cast<uint16_t>(callees);
    // The column is two wider than the longest name, for "()".
    fields.namecolumn = static_cast<uint16_t>(longest + 2);
    fields.calleecolumn = static_cast<uint16_t>(callees ? longestcalled + 2 : 0);
    fields.name = name;

    XrefRows layout = xrefrows(callers, callees);
    XrefWalk walk;
    uint32_t callersleft = callers, calleesleft = callees;
    const uint8_t* next = called;
    // 12 is the width the middle row adds around the name: 5 blanks, "()" and 5 blanks.
    std::string gap = blanks(static_cast<int64_t>(namelength(name)) + 12);
    for (int32_t r = 0; r < layout.rows; ++r) {
        TextBufCat(text, {" "});
        // The caller column fills downward from firstcaller for as long as callers remain.
        FuncRec* caller = r >= layout.firstcaller && callersleft ? NextCaller(name, walk) : nullptr;
        if (caller) {
            --callersleft;
            TextBufCat(text, {colour(4), "\x15" "E", caller->name, "\x1A", colour(1), "()",
                              blanks(static_cast<int64_t>(longest) - namelength(caller->name))});
        } else {
            // Rows without a caller are blanked to the same width, so the name column stays
            // aligned.
            TextBufCat(text, {blanks(static_cast<int64_t>(longest) + 2)});
        }
        if (r == layout.middle) TextBufCat(text, {"     ", name, "()     "});
        else TextBufCat(text, {gap});
        // Callees are taken from the packed list in order, and the list's end marker stops them
        // even when the count says more remain.
        if (r >= layout.firstcallee && calleesleft && next && next[0]) {
            --calleesleft;
            std::string callee(entryat(next));
            next = afterentry(next);
            calledlink(text, callee, findfunc(callee.c_str()) != nullptr);
        }
        TextBufCat(text, {"\n"});
    }
    return true;
}

bool VarXrefWinText(TextBuf& text, XrefFields& fields, const char* name) {
    uint32_t longest;
    uint32_t count = CountVarRefs(name, &longest);
    if (!count) {
        dberror({"No Cross References for ", name});
        return false;
    }
    fields.kind = XREF_VARIABLE;
    fields.callers = static_cast<uint16_t>(count);
    fields.callees = 0;
    fields.calleecolumn = 0;
    fields.namecolumn = static_cast<uint16_t>(longest + 2);
    fields.name = name;

    // The name stands on row count / 2; the 10 in the gap is the 5 blanks on each side of it.
    int32_t middle = static_cast<int32_t>(count / 2);
    std::string gap = blanks(static_cast<int64_t>(namelength(name)) + 10);
    XrefWalk walk;
    for (int32_t r = 0; r < static_cast<int32_t>(count); ++r) {
        // This relies on the second walk yielding as many functions as CountVarRefs just counted.
        FuncRec* fn = NextVarRef(name, walk);
        TextBufCat(text, {" ", colour(4), "\x15" "E", fn->name, "\x1A", colour(1), "():", "\x15" "F", fn->file->name, "\x1A",
                          blanks(static_cast<int64_t>(longest) - (namelength(fn->name) + 1 + namelength(fn->file->name)))});
        if (r == middle) TextBufCat(text, {"     ", name, "     "});
        else TextBufCat(text, {gap});
        TextBufCat(text, {"\n"});
    }
    return true;
}

std::vector<XrefLine> xrefbrackets(const XrefFields& fields, int32_t cw, int32_t lh, int32_t c0, int32_t l0) {
    std::vector<XrefLine> lines;
    XrefRows layout = xrefrows(fields.callers, fields.callees);
    // The vertical centre of a row, measured from the first visible row l0: with lh 16, row 3 and
    // l0 1 this gives 40.
    auto y = [&](int32_t row) { return (row - l0) * lh + lh / 2; };
    auto group = [&](int32_t x, int32_t toward, int32_t first, int32_t count, int32_t tick) {
        // An empty group, or one whose column x works out to 0, draws nothing.
        if (!count || x == 0) return;
        int32_t last = first + count - 1;
        // A stub from the middle row three characters toward the name, a bar from the first row to
        // the last, and ticks pointing at the first and last entries.
        lines.push_back({x, y(layout.middle), x + toward * 3 * cw, y(layout.middle)});
        lines.push_back({x, y(first), x, y(last) + 1});
        lines.push_back({x + tick, y(first), x, y(first)});
        lines.push_back({x + tick, y(last), x, y(last)});
    };
    auto namelength = static_cast<int32_t>(fields.name.size());
    // The caller bracket sits two characters past namecolumn, shifted by the horizontal scroll c0,
    // with its ticks pointing left toward the callers.
    group((fields.namecolumn + 2 - c0) * cw, 1, layout.firstcaller, fields.callers, -cw / 2);
    // The callee bracket sits past the name and its 12 characters of margin, with its stub
    // pointing back to the name and its ticks pointing right.
    group((fields.namecolumn + namelength + 12 - c0) * cw, -1, layout.firstcallee, fields.callees, cw / 2);
    return lines;
}

std::string functionxrefreport(const char* name, bool infile) {
    XrefIndex index;
    std::string text;
    if (name && !infile) {
        // A single function gives its block only, or empty text when findfunc finds no record.
        if (FuncRec* fn = findfunc(name)) text = functiontext(index, fn);
        return text;
    }
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        // With `infile`, only the file of that name is reported, and a null name matches no file;
        // without `infile`, every file is reported.
        if (infile && (!name || std::strcmp(f->name, name) != 0)) continue;
        text += fileheading(f);
        for (FuncRec* fn = f->funcs; fn; fn = fn->next)
            if (shownfunc(fn)) text += functiontext(index, fn);
    }
    return text;
}

std::string varxrefreport(const char* name, bool infile) {
    XrefIndex index;
    std::string text;
    // A single variable always gives at least its name line, even with no references.
    if (name && !infile) return vartext(index, name);
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        if (infile && (!name || std::strcmp(f->name, name) != 0)) continue;
        text += fileheading(f);
        eachxrefvar(f, [&](const LocalRec* v) { text += vartext(index, v->name); });
    }
    return text;
}

std::string xrefsavename(uint16_t kind, const char* name, bool infile) {
    // The file's name up to its first '.' plus ".xrf": "main.c" gives "main.xrf".
    if (infile && name) return std::string(name, std::strcspn(name, ".")) + ".xrf";
    if (kind == XREF_FUNCTION) return name ? "func.xrf" : "allfuncs.xrf";
    // A named variable gives its name plus ".xrf"; with no name, "vars.xrf".
    return name ? std::string(name) + ".xrf" : "vars.xrf";
}

}  // namespace vy
