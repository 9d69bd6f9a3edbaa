// Where a byte of an object's section comes from in the source, read from
// the object's line records: what the linker names in a report about a
// reference, so that the user is led to the line that makes it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ccasm/tools/objfile.h"

namespace lomar {

struct SourceLine {
    std::string file;
    uint32_t line = 0;
};

// The source line of offset `offset` of section `section` (numbered from
// 1, as relocations and debug records number them): the line record of
// that section nearest at or before the offset. None when the object has
// no such record, or when its records name functions instead of files.
std::optional<SourceLine> source_line(const objfile::Object& obj, uint32_t section, uint32_t offset);

// The source line of the first field of the object that refers to the
// symbol `name` and has one; none when no such field has a line.
std::optional<SourceLine> reference_line(const objfile::Object& obj, const std::string& name);

}  // namespace lomar
