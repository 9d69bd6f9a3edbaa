// Declaration texts of the browse data, and the order of its variables.
#include <algorithm>

#include "ide/project/browse.h"

namespace vesk {
namespace {

struct ClassWord {
    std::uint8_t storage_class;
    const char* word;
};

// Classes not listed have no word.
constexpr ClassWord CLASS_WORDS[] = {
    {1, "static "},        {3, " "},           {4, "register "},         {5, "register "},
    {7, " "},              {8, "absolute "},   {12, "enum member "},     {14, "static argument "},
    {15, "static argument "}, {16, "static auto "}, {17, "typedef "}, {18, "local "},
    {19, "global "},
};

struct BaseName {
    std::uint8_t code;
    const char* name;
};

constexpr BaseName BASE_NAMES[] = {
    {1, "_Bool"},          {8, "signed char"},     {9, "char"},          {10, "unsigned char"},
    {11, "char bit-field"}, {16, "short"},          {17, "unsigned short"}, {24, "int"},
    {25, "bit-field"},     {26, "unsigned int"},   {32, "long"},         {33, "unsigned long"},
    {40, "float"},         {41, "double"},         {42, "long double"},  {64, "pointer to"},
    {65, "array"},         {72, "struct"},         {73, "union"},        {74, "enum"},
    {75, "(char) enum "},  {76, "(short) enum "},  {77, "(int) enum"},   {78, "(long) enum"},
    {80, "void"},          {88, "label "},
};

const char* class_word(std::uint8_t storage_class) {
    for (const ClassWord& c : CLASS_WORDS)
        if (c.storage_class == storage_class) return c.word;
    return "";
}

const char* base_name_of(std::uint8_t code) {
    for (const BaseName& b : BASE_NAMES)
        if (b.code == code) return b.name;
    return "BUG !!!!!!";
}

enum : std::uint32_t { DERIVED_POINTER = 1, DERIVED_FUNCTION = 2, DERIVED_ARRAY = 3 };

}  // namespace

bool type_has_tag(std::uint32_t type) {
    std::uint8_t base = static_cast<std::uint8_t>(type & 0xFF);
    return base >= 72 && base <= 78;
}

int derivation_count(std::uint32_t type) {
    int count = 0;
    for (std::uint32_t rest = type & 0xFFFFFF00u; rest; rest <<= 2) ++count;
    return count;
}

std::string FormatDeclaration(const std::string& name, std::uint8_t storage_class, std::uint32_t type,
                              const TypeExtra& extra) {
    std::string declarator = name;
    std::size_t word = 0;
    for (std::uint32_t rest = type & 0xFFFFFF00u; rest; rest <<= 2, ++word) {
        switch (rest >> 30) {
        case DERIVED_POINTER: declarator = "*" + declarator; break;
        case DERIVED_FUNCTION: declarator = "(" + declarator + ")()"; break;
        case DERIVED_ARRAY: {
            std::uint32_t n = word < extra.words.size() ? extra.words[word] : 0;
            declarator += "[" + std::to_string(n) + "]";
            break;
        }
        default: break;
        }
    }
    std::uint8_t base = static_cast<std::uint8_t>(type & 0xFF);
    std::string text = std::string(class_word(storage_class)) + base_name_of(base);
    if (type_has_tag(type) && !extra.tag.empty())
        text += " " + extra.tag + " ";
    else
        text += "  ";
    return text + declarator;
}

bool is_parameter_class(std::uint8_t storage_class) {
    switch (storage_class) {
    case 2: case 5: case 7: case 14: case 15: return true;
    default: return false;
    }
}

void SortVariables(std::vector<BrowseVariable>& variables) {
    std::stable_sort(variables.begin(), variables.end(), [](const BrowseVariable& a, const BrowseVariable& b) {
        bool pa = is_parameter_class(a.Class), pb = is_parameter_class(b.Class);
        if (pa != pb) return pa;
        return pa && a.Value < b.Value;
    });
}

}  // namespace vesk
