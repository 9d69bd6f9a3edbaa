/*
 * Decides whether a typed character is taken, refused or swallowed for each edit class. editfilter
 * finds a class's row by name, or null, and typed tests the character against that row's character
 * sets.
 */
#include "debugger/frame/shared/edit_filters.h"

#include <cctype>
#include <cstring>

namespace vy {

const EditFilter editfilters[5] = {
    //  class        hex    digits controls others   readonly
    {"GENEDIT",  true,  false, true,  "xX%$", false},
    {"HEXEDIT",  true,  false, true,  "xX",   false},
    {"MASKEDIT", true,  false, true,  "xX?",  false},
    {"NUMEDIT",  false, true,  true,  "",     false},
    {"READEDIT", false, false, false, "",     true},
};

const EditFilter* editfilter(std::string_view classname) {
    for (const EditFilter& f : editfilters)
        if (classname == f.classname) return &f;
    return nullptr;
}

Typed typed(const EditFilter& filter, unsigned char c) {
    // A read-only row swallows every character before any set is checked.
    if (filter.readonly) return Typed::SWALLOWED;
    bool taken = (filter.hexdigits && std::isxdigit(c)) || (filter.digits && std::isdigit(c)) ||
                 (filter.controls && std::iscntrl(c)) || (c != 0 && std::strchr(filter.others, c));
    return taken ? Typed::TAKEN : Typed::REFUSED;
}

}  // namespace vy
