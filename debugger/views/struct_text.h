// What the structure and array browsers show: the title, and the text of
// every element or member with its value in a value field (list text with
// the array marker or the structure marker), together with the place of
// each value field, so that a click finds the element it falls on and the
// update dialog (WINUPDATE) writes a new value into it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/target/debug_tables.h"

namespace vy {

struct ResultRecord;

// The browsed value, kept by the browser (its own copy of the type's
// detail): the text is built again from it after an update.
struct Browsed {
    std::string name;
    uint16_t address = 0;
    uint32_t type = 0;
    TypeDetail detail;
    char letter = 0;
    bool array = false;
};
Browsed browsed(const ResultRecord& r, const char* name, char letter, bool array);

// One value field of the text, in the order the text shows them.
struct BrowsedField {
    std::string name;
    uint16_t address;
    uint32_t type;
    const TypeDetail* detail;
    uint16_t aux;   // a bit field's position
};

struct BrowserText {
    std::string text;
    std::vector<BrowsedField> fields;
    // The details made for array elements, which the fields point at.
    std::vector<std::unique_ptr<TypeDetail>> details;
};
// The text of an array browser (eight scalar elements to a row, each
// structure element on rows of its own) or of a structure browser (one
// member to a row, nested members named with a further ".").
BrowserText browsertext(const Browsed& b);

// The title: name, "  [", the address as hexaddr writes it, "] (Time: ",
// the cycle count, ")".
std::string browsertitle(const std::string& name, uint16_t address, uint32_t cycles);

// The value field under a column of line n (from 1): its index in
// `fields`, or -1 outside every field.
int fieldat(std::string_view text, int32_t line, int32_t column);
// Whether a field can be given a new value (it is no array, structure or
// union).
bool editablefield(const BrowsedField& field);

// WINUPDATE: the value shown when it opens ("0x%hl" for a pointer, the
// short form of a floating value, else "%l"); the value re-written by the
// format items 710 to 717 (a text that does not evaluate keeps the field's
// value); and OK: the text evaluated and written into the field, false
// when it does not evaluate.
std::string fieldvaluetext(const BrowsedField& field);
std::string formattedfield(const BrowsedField& field, const std::string& text, int id);
bool writefield(const BrowsedField& field, const std::string& text);

}  // namespace vy
