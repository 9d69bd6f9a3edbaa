// Diagnostic lines and the messages of whole-file reads and writes.
#include "outside/lomar/diag.h"

#include "ccparse/toolkit/toolkit.h"
#include "support/file_save.h"
#include "support/one_line.h"

#include <cstdio>

namespace lomar {

// Each line is stored with its newline already on it, so text() only has to join them and count()
// is the number of errors so far. The linker checks count() after each of its stages to decide
// whether to stop.
void Diagnostics::error(const std::string& file, uint32_t line, const std::string& message) {
    std::string s = "#error " + program_ + " ";
    vy::append_one_line(s, file);
    s += ':';
    s += std::to_string(line);
    s += ' ';
    vy::append_one_line(s, message);
    lines_.push_back(s + "\n");
}

std::string Diagnostics::text() const {
    std::string all;
    for (const std::string& l : lines_) all += l;
    return all;
}

// Only FileRead::failed gets its own wording. Every other result that is not ok takes the reader's
// message after the name.
std::string read_refusal(vy::FileRead result, const std::string& name) {
    if (result == vy::FileRead::failed) return "can't open " + name;
    return name + ": " + vy::file_read_message(result);
}

// The save is begun, written and finished in that order. When begin fails, nothing is written.
// `reason` is taken from the save whether begin or finish failed.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
    vy::FileSave save;
    bool ok = save.begin(path) == vy::SaveResult::ok;
    if (ok) {
        save.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ok = save.finish() == vy::SaveResult::ok;
    }
    if (!ok && reason) *reason = save.reason();
    return ok;
}

// "a/b\c" gives "c". A path that ends in a separator gives an empty name.
std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot counts only when it lies in the base name. For example, "dir.v1/prog" with ".abs" becomes
// "dir.v1/prog.abs" because the dot lies before the base starts, while "a/b.obj" becomes
// "a/b.abs".
std::string replace_extension(const std::string& path, const std::string& extension) {
    size_t base = path.find_last_of("/\\");
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < base) return path + extension;
    return path.substr(0, dot) + extension;
}

}  // namespace lomar
