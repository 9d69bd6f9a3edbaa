// Option-description files: the options that the assembler, the compiler
// and tesk accept, read at start-up from "ASM11.OPT", "COMP11.OPT" and
// "TESK.OPT" in the current directory, and the marking of options from a
// command text that every option dialog uses.
//
// Line 1 of a file is the header, which starts every command built from the
// set. In ASM11.OPT and COMP11.OPT every further line is
//     page letter "," option "," label "," number
// (a line whose second character is no comma, or that lacks a comma after
// its option text or label, ends the program with exit code 3); TESK.OPT's
// lines have no page letter and no check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

struct OptionRecord {
    std::uint32_t Selected = 0;
    char Page = 0;  // 'g', 'o', 'l', 'm' (lower case); 0 in the tesk set
    std::int32_t Number = 0;
    std::string Label;
    std::string Option;  // as it stands on the command line
};

struct OptionSet {
    // Chain order: each record read goes in front, so the options stand in
    // the reverse of their order in the file.
    std::vector<OptionRecord> Options;
    std::string UserFlags;
    std::string Header;
};

extern OptionSet AsmOptions, CompOptions, TeskOptions;

// The option pages of the sheets, in their order: the letter of their
// options and their title.
struct OptionPage {
    char letter;
    const char* title;
};
inline constexpr OptionPage option_pages[] = {
    {'g', "General"}, {'o', "Optimizer"}, {'l', "Listings"}, {'m', "Miscellaneous"}};

// The most options that one list (a page of a sheet, the tesk dialog's)
// shows: a list box's scroll bar reaches no further, its thumb's position
// being 16 bits. A file that holds more for one list says so as it is read;
// the options past the limit are still marked from a command's words.
constexpr std::size_t OPTION_LIST_LIMIT = 65535;

// The options a list shows, as indexes into the set's Options in chain
// order: those of a page letter (0: the tesk set's, which have none), at
// most OPTION_LIST_LIMIT.
std::vector<std::size_t> PageOptions(const OptionSet& set, char page);

// 1 when the file was opened and its header read, 0 when it could not be
// opened or is empty.
int LoadOptionFile(OptionSet& set, const std::string& name);
int LoadToolOptionFile(OptionSet& set, const std::string& name);

// The start-up load, in order: "ASM11.OPT", "COMP11.OPT", the default link
// command file "6811LKF.LKF", "TESK.OPT"; the first missing one gives its
// error box and 0.
int LoadOptionFiles();
int CheckDefaultLinkFile();

// Sets the Selected flags from the words of a command text; page 0 means
// every page.
void MarkOptions(const std::string& text, OptionSet& set, char page);

// The header, then a blank and the option text of every selected option,
// in chain order.
std::string CommandString(const OptionSet& set);

}  // namespace vesk
