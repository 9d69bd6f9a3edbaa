// The out-of-date test: whether a source's object is missing or older than
// the source, its options or anything it includes; the include scans behind
// it, the dependency tree of the project window and the ".dep" listing.
//
// Include scans never enter a file twice on one path (a file including
// itself, headers including each other) and stop at a depth bound.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ide/project/project.h"

namespace vesk {

// The object of a source: the name with its extension replaced by ".o" (or
// ".o" appended when it has none) when that file opens, else the same base
// name in each directory of the object path; none when no object exists.
std::optional<std::string> objectname(const std::string& source);

// 1 when the project file must be compiled (C) or assembled again.
std::uint32_t coutofdate(const ProjectFile& file);
std::uint32_t asmoutofdate(const ProjectFile& file);

// What a source's object is made with is kept with the project (MadeWith
// and MadeAt): an object made with another command, include path, options
// or definitions than a build would use now, or not by the build that the
// record names (its time differs: made by hand, by another project's
// build, or copied), is out of date, however the change came about. So is
// an object of which the project has no record: a project knows only what
// its own builds made (another project file over the same sources, New or
// Add File over sources built before, an object built outside), and it is
// made once more. Both tests above ask it.
//
// The record of a source just built as `kind` (1 C, 2 assembler): the only
// way a record comes about.
void NoteMadeWith(ProjectFile& file, std::uint16_t kind);
// The sources that a change of the project's settings may concern, their
// marks brought up to date (by the tests above), after the change was
// made in the editor or an option sheet.
void RecheckSources(ProjectRecord& project);

// A regular file that opens for reading as text.
bool isreadable(const std::string& name);

// The modification time of a file in seconds since 1970; none when it
// cannot be read.
std::optional<std::int64_t> file_time(const std::string& name);

// The headers that the C test looks at for a source, as found (where the
// tools find them: the name as it stands first, then along the include
// path, whatever its delimiters), in the order met.
std::vector<std::string> cheaders(const std::string& source);

// A node of the dependency tree: the include name with its delimiters.
struct DependencyNode {
    std::string text;
    std::vector<DependencyNode> children;
};

// The include nodes of a C or assembler source (nothing for other files):
// C includes nest; an assembler file's nested includes stand beside its
// own. Each include is entered where the tools find it.
std::vector<DependencyNode> DependencyTree(const std::string& name);

// The ".dep" listing of the current project: for each file a line break,
// its name and a line break, then each include name on its own line after
// as many tabs as its depth (2 for the source's own).
std::string DependencyText();

}  // namespace vesk
