// The project's link command file: which file the link-file editor opens
// (the default "6811LKF.LKF" copied into the project's folder when it has
// none) and its saves, which make the saved file the project's link file.
#pragma once

#include <string>

#include "ide/frame/text_model.h"
#include "ide/project/project.h"

namespace vesk {

constexpr const char* DEFAULT_LINK_FILE = "6811LKF.LKF";

struct LinkFileChoice {
    std::string name;       // in lower case
    bool untitled = false;  // opened from the default name: the first Save asks for one
    std::string error;      // the copy could not be made
};

// The project's InCmd; without one "6811LKF.LKF" in the current folder,
// copied there from the program folder when it does not open.
LinkFileChoice choose_link_file(const ProjectRecord& project, const std::string& currentdir,
                                const std::string& programdir);

// How a file opens in a document window: under its full path (a relative
// name taken from the project's folder, not from the current one, so that
// a save writes the file that was loaded, whatever folder is current by
// then; spelt as DocumentPath spells it), and of the kind of its short name, except that the project's link
// file (InCmd), whatever its name, is the link editor's.
struct DocumentFile {
    std::string path;
    std::uint8_t kind = DOC_OTHER;
};
DocumentFile document_file(const std::string& name, const std::string& shortname);

struct LinkSave {
    bool beep = false;
    bool asksname = false;  // an untitled document goes to Save As
    std::string error;      // an error box
};

// Save: a read-only document refuses, an untitled one asks for a name.
LinkSave SaveLinkFile(DocModel& doc, ProjectRecord& project);
// Save As, once the name is chosen and an existing file may be replaced:
// the document takes the name (lower case) and is no longer untitled.
LinkSave SaveLinkFileAs(DocModel& doc, const std::string& path, ProjectRecord& project);

}  // namespace vesk
