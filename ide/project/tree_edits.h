// The changes the project tree makes to the project: its labels edited in
// place (the name, the description, the executable, the directory, a
// define), project files and documents removed, documents added, the
// directory and the path lists changed. The tree window calls these and
// then shows what they return; the listings below a node it rebuilds
// itself.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "ide/project/project.h"

namespace vesk {

// A label edited on a node of kind 100 (Name), 102 (Description) or 130
// (ExecName, also the linker's output file). Nothing for another kind.
void EditProjectLabel(std::uint16_t kind, const std::string& text);
// The project directory node edited: the text lower-cased, made current
// when it exists, else created when the user agrees. False when it was not
// confirmed (the node shows the old Directory again).
bool EditDirectoryLabel(const std::string& text);
// After the directory chooser: Directory becomes the current directory
// (lower case), and the project is modified, whatever the chooser did.
void ChangeProjectDirectory();

// A define edited in place: the define at `position` of the file's list
// (`file` null: the project's) becomes `text`, stamped with `now`. An
// empty text changes nothing. The Defines node's new label (DefinesLabel),
// or empty when nothing changed.
std::string EditDefine(ProjectFile* file, std::size_t position, const std::string& text, std::time_t now);

// A project file's record removed (names compared ignoring case). False
// when the project holds no such file.
bool RemoveProjectFile(const std::string& name);
// A document removed from its owner's list (`file` null: the project's).
// True when the list is empty afterwards (the closed book).
bool RemoveDocument(ProjectFile* file, const std::string& name);
// The documents chosen in the "Add File" dialog (one full path, or a
// directory followed by names) added at the end of the owner's list, in
// lower case, as the tree appends their nodes; one already listed is
// refused. The names added, in order.
std::vector<std::string> AddDocuments(ProjectFile* file, const std::vector<std::string>& chosen);
// The owner of "Add Documentation" for a file name: its project file, or
// none after the error " PANIC ADD DOC TO FILE ".
ProjectFile* DocumentOwner(const std::string& name);

// A path list edited in the path editor: IncPath (and the include search)
// or ObjPath (and the object path); the node's new label. Another include
// path brings the sources' marks up to date: the objects made with the
// old one are out of date (out_of_date.h).
std::string EditIncludePaths(const std::string& text);
std::string EditObjectPaths(const std::string& text);

}  // namespace vesk
