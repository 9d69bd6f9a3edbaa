/*
 * Reads source files found through the services' search path. It keeps one file in a single
 * module-wide HeldSource, so that srcline and srclinecount, which are asked line after line, read
 * each file once. holdsource reads again only when a different name is asked for, and
 * srclineforget empties the hold so that the next call reads afresh. The rest answers the C
 * cache's hints from the debug tables: definevalue searches a file's define entries, findtypedef
 * searches the file-scope locals of the file and then of every listed file, and cachehints wraps
 * both as the predicates buildcache takes.
 */
#include "debugger/views/source_files.h"

#include <algorithm>
#include <new>

#include "debugger/target/debug_tables.h"
#include "debugger/target/services.h"
#include "debugger/views/source_cache.h"
#include "support/file_read.h"
#include "support/line_read.h"

namespace vy {

using namespace debugcode;

// A file not found is not reported here; the caller decides. Once the file is open, it is closed
// on every path. Any failure leaves the text empty and has been reported through dberror.
SourceRead readsource(const char* name, std::string& text) {
    std::FILE* f = services().srcopen(name);
    if (!f) return SourceRead::notfound;
    FileRead result;
    try {
        result = read_whole(f, text);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        text.clear();
        dberror({"Not Enough Memory for file: ", name, "\n"});
        return SourceRead::failed;
    }
    std::fclose(f);
    if (result != FileRead::ok) {
        text.clear();
        dberror({name, ": ", file_read_message(result), "\n"});
        return SourceRead::failed;
    }
    // The windows find lines by their LFs, as the compiler counted them.
    plain_line_ends(text);
    return SourceRead::ok;
}

namespace {
struct HeldSource {
    std::string name;
    std::string text;
    bool named = false;
    std::string result;
};
// The single held file. named separates "nothing held" from a held name whose read gave no text.
HeldSource held;
}  // namespace

// After a failed or missing read, named stays set with empty text. Asking again for the same name
// therefore neither rereads nor reports it again, until another name or srclineforget.
static void holdsource(const char* name) {
    if (!held.named || held.name != name) {
        held.name = name;
        held.named = true;
        held.text.clear();
        SourceRead r = readsource(name, held.text);
        if (r == SourceRead::notfound) dberror({"Can't open ", name, "\n"});
    }
}

const char* srcline(const char* name, uint32_t line, bool withname) {
    holdsource(name);
    // The result is kept in held.result, so the returned pointer stays valid until the next
    // srcline call or srclineforget.
    held.result = srclinetext(held.text, held.name, line, withname);
    return held.result.c_str();
}

uint32_t srclinecount(const char* name) {
    holdsource(name);
    const std::string& t = held.text;
    // Line feeds, plus one for a last line without one. "a\nb" gives 2, "a\n" gives 1, and an
    // empty or unreadable file gives 0. The count is clamped to fit 32 bits.
    std::size_t lines = static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n'));
    if (!t.empty() && t.back() != '\n') ++lines;
    return static_cast<uint32_t>(std::min<std::size_t>(lines, UINT32_MAX));
}

void srclineforget() {
    held = HeldSource{};
}

const char* definevalue(const FileRec* file, std::string_view word) {
    if (!file) return nullptr;
    for (uint32_t k = 0; k < file->ndefines; ++k) {
        const char* name = file->defentries[k]->text();   // "~#" and the name
        // An entry counts only when its second byte is '#', and the name after those two bytes
        // must equal the word. Testing name[0] first keeps an empty entry from being read past its
        // end. The value is deftexts at the same index.
        if (name[0] && name[1] == '#' && word == name + 2) return file->deftexts[k];
    }
    return nullptr;
}

// The file-scope node is the last function record of the file's chain.
static const LocalRec* filetypedef(const FileRec* file, std::string_view word) {
    // Walks to the last record of the chain. Its locals are an array ended by an entry with a null
    // name.
    const FuncRec* scope = file->funcs;
    while (scope && scope->next) scope = scope->next;
    if (!scope || !scope->locals) return nullptr;
    for (const LocalRec* v = scope->locals; v->name; ++v)
        if (v->cls == CL_TYPEDEF && word == v->name) return v;
    return nullptr;
}

const LocalRec* findtypedef(const FileRec* file, std::string_view word) {
    // The file's own file scope first, then every file from filelist in table order; the first
    // match wins.
    if (const LocalRec* v = file ? filetypedef(file, word) : nullptr) return v;
    for (const FileRec* f = filelist; morefiles(f); f = f->next)
        if (const LocalRec* v = filetypedef(f, word)) return v;
    return nullptr;
}

bool istypedefname(const FileRec* file, std::string_view word) { return findtypedef(file, word) != nullptr; }

// A null name or a file not in the tables gives empty hints, and buildcache then colours no macros
// or typedefs. The two predicates capture the FileRec pointer.
CacheHints cachehints(const char* name) {
    const FileRec* file = name ? findfile(name) : nullptr;
    if (!file) return {};
    return {[file](std::string_view w) { return definevalue(file, w) != nullptr; },
            [file](std::string_view w) { return istypedefname(file, w); }};
}

}  // namespace vy
