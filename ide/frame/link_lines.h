// The link-command-file editor's lines: the "+seg" and "+def" lines its
// dialogs build, the object-file lines it inserts, and the word lists it
// reads back from the document for the dialogs' combo boxes. The window
// types each line into the document followed by a carriage return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/frame/text_model.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

// The values of the segment dialog "LKFSEG".
struct SegmentForm {
    std::string input;       // IDC_SEGMENTS Input
    std::string name;        // IDC_SEG_NAME (-n)
    std::string space;       // IDC_SEG_SPACE (-s)
    std::string physical;    // IDC_SEG_PHYSICAL (-b)
    std::string logical;     // IDC_SEG_LOGICAL (-o)
    std::string maxsize;     // IDC_SEG_MAXSIZE (-m)
    bool after = false;      // IDC_SEG_AFTER "Yes": after another segment (-a)
    std::string aftername;   // IDC_SEG_AFTER_NAME
    bool symbolsonly = false;   // IDC_SEG_SYMBOLS_ONLY -c
    bool nooverlay = false;     // IDC_SEG_NO_OVERLAY -v
    bool bankon = false;        // IDC_BANK_ON "On " (else IDC_BANK_OFF "Off ")
    std::string banksize;       // IDC_BANK_SIZE -w
    std::string banknumber;     // IDC_SEG_BANK_NUMBER -p
    bool initialize = false;    // IDC_SEG_INITIALIZE -id
    bool noinitialize = false;  // IDC_SEG_NO_INITIALIZE -ib
    bool hostinit = false;      // IDC_SEG_HOST_INIT -it
    bool shared = false;        // IDC_SEG_SHARED -is
};

// The check boxes that exclude each other: checking "Initialize" clears
// "Do Not Initialize " and "Shared segment", and either of those clears
// "Initialize". `control` is the box just checked.
void segment_box_checked(SegmentForm& form, std::int32_t control);

// Whether a control of the segment dialog is enabled: the bank size with
// "On ", the bank number with "Off ", the after-segment list with "Yes",
// the physical and logical addresses without it.
bool segment_control_enabled(const SegmentForm& form, std::int32_t control);

// The message that keeps the dialog open, or empty.
std::string check_segment(const SegmentForm& form);
// "+seg " and the options, without the carriage return.
std::string segment_line(const SegmentForm& form);

enum class SymbolType { Absolute, Symbol, SegmentStart, SegmentSize, SegmentEnd };

// The values of the symbol dialog "LKFSYMB".
struct SymbolForm {
    SymbolType type = SymbolType::Absolute;
    std::string symbol;      // IDC_SYM_NAME
    std::string value;       // IDC_ITEM Definition (absolute)
    std::string definition;  // IDC_SYM_DEFINITION: a segment or another symbol
};

// What the symbol dialog's combo box IDC_SYM_DEFINITION offers for a type:
// nothing (the value edit IDC_ITEM is enabled instead), the symbols or the segment names.
enum class SymbolChoices { None, Symbols, SegmentNames };
SymbolChoices symbol_choices(SymbolType type);

std::string check_symbol(const SymbolForm& form);
std::string symbol_line(const SymbolForm& form);

// The object name of a project file: what follows the last dot of its
// last part replaced by "o"; a name without a dot stays as it is.
std::string link_object_name(const std::string& name);
// File names in lower case, as the environment keeps them.
std::string lower_case(std::string text);
// A dropped file: its path in lower case.
std::string dropped_file_line(const std::string& path);
// A chosen object file: directory, backslash and name in lower case, in
// double quotes.
std::string object_file_line(const std::string& directory, const std::string& name);
// "Insert File List": one quoted line per project file, in project order.
std::vector<std::string> file_list_lines(const std::vector<std::string>& projectfiles);

// The word lists read from the document's lines.
std::vector<std::string> input_segments(const DocModel& doc);
std::vector<std::string> segment_names(const DocModel& doc);
std::vector<std::string> segment_spaces(const DocModel& doc);
std::vector<std::string> defined_symbols(const DocModel& doc);

}  // namespace vesk
