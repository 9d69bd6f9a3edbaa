// Program name, banner and version line.
#include "ccparse/toolkit/toolkit.h"

#include <string>

namespace vy {

// Keeps the program's short name and builds the banner and version line that the tools print.
// setprogname drops any directory part up to the last slash or backslash, cuts at the first dot
// and lowercases ASCII letters, and progname returns the stored text. banner_text and version_line
// read version_text and date_text, which callers set beforehand; a null pointer leaves that part
// out.
const char* version_text = nullptr;
const char* date_text = nullptr;

namespace {
std::string program_name;
}

const char* progname() { return program_name.c_str(); }

void setprogname(const char* first_word) {
    std::string_view word = first_word ? first_word : "";
    auto slash = word.find_last_of("/\\");
    if (slash != std::string_view::npos) word.remove_prefix(slash + 1);
    // The cut comes after the directory is stripped, so "/opt/v1.2/bin/ccopt" gives "ccopt"; with
    // no dot, find returns npos and substr keeps the whole word.
    word = word.substr(0, word.find('.'));
    program_name.clear();
    for (char c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        program_name += c;
    }
}

std::string banner_text(const char* title) {
    std::string text = "Talvex Software";
    if (title) {
        // A title that already starts with a space gets no second one.
        if (title[0] != ' ') text += ' ';
        text += title;
    }
    if (version_text) {
        text += ' ';
        text += version_text;
    }
    return text;
}

std::string version_line(const char* title) {
    std::string text = banner_text(title);
    if (date_text) {
        text += " - ";
        text += date_text;
    }
    text += " - Win32\n";
    return text;
}

}  // namespace vy
