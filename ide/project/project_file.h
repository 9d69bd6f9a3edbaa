// The project file ".prj": a profile file with the sections [Project],
// [Assembler], [Compiler], [Linker], [Debug], [Debug1], [Tesk], [Dremo],
// [Pirn], [Norvik], [Tovan], the seven [Builder.*] steps, [PROJ_DEFINES],
// [PROJ_DOCS], [Files] and one FILE<n>OPTS section per file.
#pragma once

#include <string>

#include "ide/project/project.h"

namespace vesk {

// Makes a new real record from the file and makes it the current project
// (the caller keeps the previous record and frees it). Problems are
// reported through the frame and loading goes on.
ProjectRecord* LoadProject(const std::string& path);

// Writes the current project into `path`: into a new file beside it, put
// in place only when every write succeeded. On failure "Can't Write Project
// File: ", the path and why, the old file untouched, and false.
bool SaveProject(const std::string& path);

// After a build: what the objects of the project's files were made with
// (MadeWith, MadeAt) written into the project's file at once, each under
// the number the file holds it by, every other line as it is; so the
// records hold for the objects whether the project is saved or not, and a
// file edited by hand keeps its edits. Nothing for a project never saved,
// nor for files the project's file does not hold under the same numbers.
void KeepBuildRecords(ProjectRecord& project);

// Whether the project's file holds other bytes than this run last read or
// wrote there (an edit by hand, another program's save): a save would
// lose them. A file that is gone, or a project never read nor written,
// holds nothing to lose.
bool ProjectFileChangedOutside(const ProjectRecord& project);
// The project's file as it is now taken as read or written by this run.
void NoteProjectFileSeen(ProjectRecord& project);

// The largest count of a list that the loader takes from a file.
constexpr int MAX_LIST_COUNT = 4096;

}  // namespace vesk
