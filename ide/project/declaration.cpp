// Declaration texts of the browse data, and the order of its variables.
#include <algorithm>

#include "ide/project/browse.h"
#include "support/debug_codes.h"
#include "support/debug_declarator.h"

namespace vesk {
namespace {

// Pairs a storage class code with the word written before the type in a declaration.
struct ClassWord {
    std::uint8_t storage_class;
    const char* word;
};

namespace debugcode = vy::debugcode;

// Classes not listed have no word.
constexpr ClassWord CLASS_WORDS[] = {
    {debugcode::CL_STATIC, "static "},
    {debugcode::CL_AUTO, " "},
    {debugcode::CL_REGISTER, "register "},
    {debugcode::CL_REGARG, "register "},
    {debugcode::CL_ARGREG, " "},
    {debugcode::CL_ABSOLUTE, "absolute "},
    {debugcode::CL_ENUMMEMBER, "enum member "},
    {debugcode::CL_STATICARG, "static argument "},
    {debugcode::CL_STATICARGREG, "static argument "},
    {debugcode::CL_STATICAUTO, "static auto "},
    {debugcode::CL_TYPEDEF, "typedef "},
    {debugcode::CL_LABEL, "local "},
    {debugcode::CL_GLOBAL, "global "},
};

// The first match wins. A class that is not listed gives "", so the text then starts with the base
// type name.
const char* class_word(std::uint8_t storage_class) {
    for (const ClassWord& c : CLASS_WORDS)
        if (c.storage_class == storage_class) return c.word;
    return "";
}

// A code that basetypename cannot name shows as "BUG !!!!!!" instead of passing a null into the
// text.
const char* base_name_of(std::uint8_t code) {
    const char* name = debugcode::basetypename(code);
    return name ? name : "BUG !!!!!!";
}

}  // namespace

bool type_has_tag(std::uint32_t type) { return debugcode::hasmemberlist(debugcode::basecode(type)); }

// The text is the class word, the base type name, then the tag between spaces (when the type has a
// member list and a tag is given, otherwise two spaces), then the declarator. The callback answers
// "*" for every value it is asked about.
std::string FormatDeclaration(const std::string& name, std::uint8_t storage_class, std::uint32_t type,
                              const TypeExtra& extra) {
    std::string declarator =
        debugcode::declarator(name, type, extra.words, [](std::uint32_t) { return std::string("*"); });
    std::uint8_t base = debugcode::basecode(type);
    std::string text = std::string(class_word(storage_class)) + base_name_of(base);
    if (type_has_tag(type) && !extra.tag.empty())
        text += " " + extra.tag + " ";
    else
        text += "  ";
    return text + declarator;
}

bool is_parameter_class(std::uint8_t storage_class) { return debugcode::isargclass(storage_class); }

void SortVariables(std::vector<BrowseVariable>& variables) {
    std::stable_sort(variables.begin(), variables.end(), [](const BrowseVariable& a, const BrowseVariable& b) {
        bool pa = is_parameter_class(a.Class), pb = is_parameter_class(b.Class);
        // Parameters come before all other variables, and parameters are ordered by Value.
        // Non-parameters compare equal, so stable_sort keeps their order.
        if (pa != pb) return pa;
        return pa && a.Value < b.Value;
    });
}

}  // namespace vesk
