/*
 * Turns the segment and symbol dialogs' values into link-file lines, and reads word lists back out
 * of the document's lines. The dialog rules (exclusive boxes, enabled controls, checks) are kept
 * here as plain functions over SegmentForm and SymbolForm, so the window code only copies control
 * states in and out. The readers look at each line whose first byte after leading blanks and
 * control characters begins "+seg" or "+def", and take the word that follows the keyword or an
 * option.
 */
#include "ide/frame/link_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vesk {

namespace {

// Bytes up to the blank (tab and carriage return included) and DEL end a word; bytes above 127
// count as word characters.
bool word_end(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 127;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The word at `at` after blanks, ending at a blank, a control character,
// DEL or one of `stops`.
std::string word_from(const std::string& line, std::size_t at, const char* stops = "") {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < line.size() && !word_end(line[end]) && !std::strchr(stops, line[end])) ++end;
    return line.substr(at, end - at);
}

// The line is a "+seg" or "+def" line: its first character that is neither
// a blank nor a control character starts the keyword.
bool keyword_line(const std::string& line, const char* keyword) {
    std::size_t at = 0;
    while (at < line.size() && static_cast<unsigned char>(line[at]) <= ' ') ++at;
    return line.compare(at, std::strlen(keyword), keyword) == 0;
}

std::string after_keyword(const std::string& line, const char* keyword, const char* stops = "") {
    // Only blanks precede the keyword on a line that passed keyword_line, so the first find lands
    // on that keyword.
    return word_from(line, line.find(keyword) + std::strlen(keyword), stops);
}

// Every word after an option ("-n", "-s") in the "+seg" lines, in order.
std::vector<std::string> option_words(const DocModel& doc, const char* option) {
    std::vector<std::string> words;
    for (std::int32_t i = 0; i < doc.size(); ++i) {
        const std::string& line = doc.line(i);
        if (!keyword_line(line, "+seg")) continue;
        // Each occurrence of the option anywhere in the line counts, and its word starts after the
        // option's two characters and any blanks: "+seg .text -ncode -n far" gives "code" and
        // "far", duplicates kept.
        for (std::size_t at = line.find(option); at != std::string::npos; at = line.find(option, at + 2))
            words.push_back(word_from(line, at + 2));
    }
    return words;
}

void add_once(std::vector<std::string>& words, const std::string& word) {
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
}

}  // namespace

void segment_box_checked(SegmentForm& form, std::int32_t control) {
    // The form is read after the click, so only a box that is now checked clears the others;
    // unchecking a box clears nothing.
    if (control == IDC_SEG_INITIALIZE && form.initialize) form.noinitialize = form.shared = false;
    if ((control == IDC_SEG_NO_INITIALIZE && form.noinitialize) || (control == IDC_SEG_SHARED && form.shared))
        form.initialize = false;
}

bool segment_control_enabled(const SegmentForm& f, std::int32_t control) {
    switch (control) {
    case IDC_BANK_SIZE: return f.bankon;
    case IDC_SEG_BANK_NUMBER: return !f.bankon;
    case IDC_SEG_AFTER_NAME: return f.after;
    case IDC_SEG_PHYSICAL:
    case IDC_SEG_LOGICAL: return !f.after;
    default: return true;
    }
}

std::string check_segment(const SegmentForm& f) {
    // The first failing check wins, in this order, and the blanks around each message are part of
    // what the error box shows.
    if (f.bankon && f.banksize.empty()) return " Missing Bank Size ";
    if (f.after && f.aftername.empty()) return " Missing (After) Segment name ";
    if (f.input.empty()) return " Missing Input Spec ";
    return {};
}

// Each option is its letter joined directly to its value, and it is skipped when the value is
// empty. For example, input ".text", name "code", physical "0x8000", bank off and Initialize
// checked give "+seg .text -ncode -b0x8000 -id".
std::string segment_line(const SegmentForm& f) {
    std::string line = "+seg " + f.input;
    auto option = [&](const char* letter, const std::string& value) {
        if (!value.empty()) line += std::string(" ") + letter + value;
    };
    option("-n", f.name);
    option("-s", f.space);
    // An after segment takes the place of the physical and logical addresses; "after" set with no
    // name falls back to the addresses.
    if (f.after && !f.aftername.empty()) {
        option("-a", f.aftername);
    } else {
        option("-b", f.physical);
        option("-o", f.logical);
    }
    option("-m", f.maxsize);
    // check_segment refuses an empty bank size when bank is on, so -w carries a value whenever
    // this line is reached from the dialog.
    if (f.bankon)
        line += " -w" + f.banksize;
    else
        option("-p", f.banknumber);
    // Member pointers let one loop append the flag of each checked box in a fixed order: -c, -v,
    // -id, -ib, -it, -is.
    struct Flag { bool SegmentForm::*box; const char* text; };
    static const Flag flags[] = {
        {&SegmentForm::symbolsonly, " -c"}, {&SegmentForm::nooverlay, " -v"},    {&SegmentForm::initialize, " -id"},
        {&SegmentForm::noinitialize, " -ib"}, {&SegmentForm::hostinit, " -it"}, {&SegmentForm::shared, " -is"},
    };
    for (const Flag& flag : flags)
        if (f.*flag.box) line += flag.text;
    return line;
}

SymbolChoices symbol_choices(SymbolType type) {
    switch (type) {
    case SymbolType::Absolute: return SymbolChoices::None;
    case SymbolType::Symbol: return SymbolChoices::Symbols;
    default: return SymbolChoices::SegmentNames;
    }
}

std::string check_symbol(const SymbolForm& f) {
    if (f.symbol.empty()) return " Missing Symbol name";
    // An absolute symbol needs only its value; every other type needs a definition from the combo
    // box.
    if (f.type == SymbolType::Absolute) return f.value.empty() ? " MISSING Symbol Value" : "";
    return f.definition.empty() ? " Missing Segment name" : "";
}

std::string symbol_line(const SymbolForm& f) {
    // For example, "_stext" as SegmentStart of ".text" gives "+def _stext=start(.text)", and an
    // absolute "count" of 5 gives "+def count=5".
    std::string line = "+def " + f.symbol + "=";
    switch (f.type) {
    case SymbolType::Absolute: return line + f.value;
    case SymbolType::Symbol: return line + f.definition;
    case SymbolType::SegmentStart: return line + "start(" + f.definition + ")";
    case SymbolType::SegmentSize: return line + "size(" + f.definition + ")";
    case SymbolType::SegmentEnd: return line + "end(" + f.definition + ")";
    }
    return line;
}

std::string link_object_name(const std::string& name) {
    std::size_t dot = name.rfind('.');
    std::size_t dir = name.find_last_of("/\\:");
    // A dot that comes before the last slash, backslash or colon belongs to a folder. So
    // "src.v1\make" stays as it is, "src\main.c" becomes "src\main.o", and "a.b.c" becomes
    // "a.b.o".
    if (dot == std::string::npos || (dir != std::string::npos && dot < dir)) return name;
    return name.substr(0, dot + 1) + "o";
}

std::string lower_case(std::string text) {
    // Each byte goes through unsigned char because tolower of a negative char value is undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string dropped_file_line(const std::string& path) { return lower_case(path); }

std::string object_file_line(const std::string& directory, const std::string& name) {
    // The whole path, folder included, is lowered before it is quoted.
    return quoted(lower_case(directory + "\\" + name));
}

std::vector<std::string> file_list_lines(const std::vector<std::string>& projectfiles) {
    std::vector<std::string> lines;
    for (const std::string& file : projectfiles) lines.push_back(quoted(link_object_name(file)));
    return lines;
}

std::vector<std::string> input_segments(const DocModel& doc) {
    std::vector<std::string> words;
    for (std::int32_t i = 0; i < doc.size(); ++i) {
        const std::string& line = doc.line(i);
        if (keyword_line(line, "+seg")) add_once(words, after_keyword(line, "+seg"));
    }
    // The standard section names follow the document's own names and are skipped when already
    // present.
    for (const char* standard : {".text", ".data", ".bss", ".bsct", ".ubsct", ".const", ".share"})
        add_once(words, standard);
    return words;
}

std::vector<std::string> segment_names(const DocModel& doc) { return option_words(doc, "-n"); }
std::vector<std::string> segment_spaces(const DocModel& doc) { return option_words(doc, "-s"); }

std::vector<std::string> defined_symbols(const DocModel& doc) {
    std::vector<std::string> words;
    for (std::int32_t i = 0; i < doc.size(); ++i) {
        const std::string& line = doc.line(i);
        // "=" is a stop here, so "+def count=5" gives "count" even without blanks around the sign.
        if (keyword_line(line, "+def")) words.push_back(after_keyword(line, "+def", "="));
    }
    return words;
}

}  // namespace vesk
