#include "debugger/views/source_files.h"

#include <new>

#include "debugger/target/services.h"
#include "debugger/views/source_cache.h"
#include "support/file_read.h"

namespace vy {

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
    return SourceRead::ok;
}

namespace {
struct HeldSource {
    std::string name;
    std::string text;
    bool named = false;
    std::string result;
};
HeldSource held;
}  // namespace

const char* srcline(const char* name, uint32_t line, bool withname) {
    if (!held.named || held.name != name) {
        held.name = name;
        held.named = true;
        held.text.clear();
        SourceRead r = readsource(name, held.text);
        if (r == SourceRead::notfound) dberror({"Can't open ", name, "\n"});
    }
    held.result = srclinetext(held.text, held.name, line, withname);
    return held.result.c_str();
}

void srclineforget() {
    held = HeldSource{};
}

}  // namespace vy
