#include "ide/project/option_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string_view>
#include <unordered_map>

#include "ide/project/frame_hooks.h"
#include "ide/project/paths.h"
#include "ide/project/text_lines.h"
#include "support/number_text.h"

namespace vesk {

OptionSet AsmOptions, CompOptions, TeskOptions;

namespace {

const char* const DEFAULT_LINK_FILE = "6811LKF.LKF";

// Reads a file line by line: the first line is the header, `each` takes
// every other one. False for a file that cannot be opened or holds nothing.
// A line too long is said with the file (named in full, as every reader of
// the environment names its file) and its number, and left out; the other
// lines are read. Memory that runs out is said too: the set is then empty
// and the file counts as not read.
bool read_set(OptionSet& set, const std::string& name, const std::function<void(const std::string&)>& each) {
    set.Options.clear();
    set.UserFlags.clear();
    set.Header.clear();
    LineScan scan;
    bool any = false;
    try {
        std::string line;
        bool read = scan_lines(name, scan, [&](const ScannedLine& l) {
            bool header = !any;
            any = true;
            if (l.too_long) return;
            line.assign(l.text);
            if (header)
                set.Header = line;
            else
                each(line);
        });
        if (!read) return false;
    } catch (const std::bad_alloc&) {
        set = {};
        frame().error("Not enough memory to read " + AbsolutePath(name));
        return false;
    }
    if (!scan.too_long.empty()) frame().error(too_long_message(AbsolutePath(name), scan.too_long));
    return any;
}

std::int32_t number_of(const std::string& text) {
    std::int32_t n = 0;
    vy::scanlong(text.data(), static_cast<std::int32_t>(text.size()), n, 10);
    return n;
}

// Skips blanks and control characters.
std::size_t skip_blanks(const std::string& s, std::size_t pos) {
    while (pos < s.size() && static_cast<unsigned char>(s[pos]) <= ' ') ++pos;
    return pos;
}

// option "," label "," number from `pos`; false when a comma is missing.
bool parse_fields(const std::string& line, std::size_t pos, OptionRecord& r) {
    std::size_t comma = line.find(',', pos);
    r.Option = line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    if (comma == std::string::npos) return false;
    pos = skip_blanks(line, comma + 1);
    comma = line.find(',', pos);
    r.Label = line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    if (comma == std::string::npos) return false;
    r.Number = number_of(line.substr(comma + 1));
    return true;
}

// Each record read went in front of the chain.
void in_chain_order(OptionSet& set) { std::reverse(set.Options.begin(), set.Options.end()); }

// A list that cannot show all of its options is said so, with the file.
// (It shows them in chain order, the last of the file first: "the first"
// would mislead.)
void say_list_limit(const OptionSet& set, const std::string& name, char page, const std::string& list) {
    std::size_t count = 0;
    for (const OptionRecord& r : set.Options) count += r.Page == page;
    if (count <= OPTION_LIST_LIMIT) return;
    frame().warning(AbsolutePath(name) + ": " + std::to_string(count) + " options" + list + ": the list shows " +
                    std::to_string(OPTION_LIST_LIMIT) + " of them");
}

[[noreturn]] void incorrect(const std::string& line, const std::string& name) {
    frame().error("INCORRECT OPTIONS: " + line + " IN FILE: " + name);
    frame().endprogram(3);
    std::abort();  // a frame's endprogram does not come back
}

}  // namespace

int LoadOptionFile(OptionSet& set, const std::string& name) {
    if (!read_set(set, name, [&](const std::string& line) {
            OptionRecord r;
            if (line.size() < 2 || line[1] != ',') incorrect(line, name);
            r.Page = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
            if (!parse_fields(line, 2, r)) incorrect(line, name);
            set.Options.push_back(std::move(r));
        }))
        return 0;
    in_chain_order(set);
    for (const OptionPage& page : option_pages)
        say_list_limit(set, name, page.letter, std::string(" on the page \"") + page.title + "\"");
    return 1;
}

int LoadToolOptionFile(OptionSet& set, const std::string& name) {
    if (!read_set(set, name, [&](const std::string& line) {
            OptionRecord r;
            parse_fields(line, 0, r);
            set.Options.push_back(std::move(r));
        }))
        return 0;
    in_chain_order(set);
    say_list_limit(set, name, 0, "");
    return 1;
}

int CheckDefaultLinkFile() {
    std::FILE* f = std::fopen(DEFAULT_LINK_FILE, "r");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

int LoadOptionFiles() {
    const char* message = nullptr;
    if (!LoadOptionFile(AsmOptions, "ASM11.OPT"))
        message = "Missing Asm Options File";
    else if (!LoadOptionFile(CompOptions, "COMP11.OPT"))
        message = "Missing Compiler Options File";
    else if (!CheckDefaultLinkFile())
        message = "Missing Linker Config File";
    else if (!LoadToolOptionFile(TeskOptions, "TESK.OPT"))
        message = "Missing Tesk Options File";
    if (!message) return 1;
    frame().error(message);
    return 0;
}

std::vector<std::size_t> PageOptions(const OptionSet& set, char page) {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < set.Options.size() && shown.size() < OPTION_LIST_LIMIT; ++i)
        if (set.Options[i].Page == page) shown.push_back(i);
    return shown;
}

// Each word finds the first record of its text at once: a command of many
// words over many options takes a time linear in both.
void MarkOptions(const std::string& text, OptionSet& set, char page) {
    std::unordered_map<std::string_view, OptionRecord*> first;
    for (OptionRecord& r : set.Options) {
        if (page != 0 && r.Page != page) continue;
        r.Selected = 0;
        first.try_emplace(r.Option, &r);
    }
    std::size_t pos = 0;
    auto printable = [](char c) { return c >= 33 && c <= 126; };
    while (pos < text.size()) {
        while (pos < text.size() && !printable(text[pos])) ++pos;
        std::size_t end = pos;
        while (end < text.size() && printable(text[end])) ++end;
        if (end == pos) break;
        auto found = first.find(std::string_view(text).substr(pos, end - pos));
        if (found != first.end()) found->second->Selected = 1;
        pos = end;
    }
}

std::string CommandString(const OptionSet& set) {
    std::string command = set.Header;
    for (const OptionRecord& r : set.Options)
        if (r.Selected) command += " " + r.Option;
    return command;
}

}  // namespace vesk
