// Declaration texts of the browse data, and the order of its variables.
#include <algorithm>

#include "ide/project/browse.h"
#include "support/debug_codes.h"

namespace vesk {
namespace {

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

const char* class_word(std::uint8_t storage_class) {
    for (const ClassWord& c : CLASS_WORDS)
        if (c.storage_class == storage_class) return c.word;
    return "";
}

const char* base_name_of(std::uint8_t code) {
    const char* name = debugcode::basetypename(code);
    return name ? name : "BUG !!!!!!";
}

}  // namespace

bool type_has_tag(std::uint32_t type) { return debugcode::hasmemberlist(debugcode::basecode(type)); }

int derivation_count(std::uint32_t type) {
    int count = 0;
    for (std::uint32_t rest = type & ~debugcode::BASE_MASK; rest; rest <<= 2) ++count;
    return count;
}

std::string FormatDeclaration(const std::string& name, std::uint8_t storage_class, std::uint32_t type,
                              const TypeExtra& extra) {
    std::string declarator = name;
    std::size_t word = 0;
    for (std::uint32_t rest = type & ~debugcode::BASE_MASK; rest; rest <<= 2, ++word) {
        switch (debugcode::derivation(rest, 0)) {
        case debugcode::DERIV_POINTER: declarator = "*" + declarator; break;
        case debugcode::DERIV_FUNCTION: declarator = "(" + declarator + ")()"; break;
        case debugcode::DERIV_ARRAY: {
            std::uint32_t n = word < extra.words.size() ? extra.words[word] : 0;
            declarator += "[" + std::to_string(n) + "]";
            break;
        }
        default: break;
        }
    }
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
        if (pa != pb) return pa;
        return pa && a.Value < b.Value;
    });
}

}  // namespace vesk
