// The browse data of a C source: its functions with their locals and its
// file-level variables as C declaration texts, read from the debug tree of
// the source's object when that object is newer than the source, else from
// the browse file (".sbr", the front end's intermediate file) that
// "analyzer" writes.
//
// Both readers take damaged files: every offset, count and chain is checked
// against the file, trees and strings are bounded, and a file that cannot
// be read to its end gives a message and keeps no lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/project/project.h"
#include "support/debug_codes.h"

namespace vesk {

// The front end's class of a statement label, which the lists leave out.
constexpr std::uint8_t CLASS_STATEMENT_LABEL = vy::debugcode::CL_LABEL;
// The longest name the readers take.
constexpr std::size_t BROWSE_NAME_LIMIT = 512;

// What a declaration needs beyond its type word: one word for each
// derivation from the top of the type word (an array's word is its
// dimension) and the tag of a structure, union or enumeration.
struct TypeExtra {
    std::vector<std::uint32_t> words;
    std::string tag;
};

// The class word, the base type, the tag and the declarator built around
// the name: "static char  *names[4]", "global int  (*f)()".
std::string FormatDeclaration(const std::string& name, std::uint8_t storage_class, std::uint32_t type,
                              const TypeExtra& extra);

// Whether a type word's base is a structure, a union or an enumeration:
// a type with a tag.
bool type_has_tag(std::uint32_t type);

// Parameters (the argument classes) first in ascending Value, then the
// others in file order.
void SortVariables(std::vector<BrowseVariable>& variables);
bool is_parameter_class(std::uint8_t storage_class);

// The object's debug tree: 0 when read; 2 the object cannot be opened, 3 it
// has no debug records, 1 no usable debug tree or not newer than the source.
int ReadObjectDebug(ProjectFile& file, std::int64_t source_time);

// The browse file, made first by "analyzer" when missing or older than the
// source: 0 when read; 2 "analyzer" failed (its file is removed), 3 the
// browse file cannot be opened, 4 its reading stopped.
int LoadBrowseInfo(ProjectFile& file, std::int64_t source_time);

// 0 when lists were built; 1 not a C source; 10 the source's time cannot be
// read; else the browse file's failure.
int BuildBrowseData(ProjectFile& file);

void FreeBrowseData(ProjectFile& file);

}  // namespace vesk
