// The values of the tool settings dialogs (TESKEDIT, PIRNEDIT, NORVIKEDIT,
// DREMOEDIT, TOVANEDIT, DBGEDIT, DEFINEEDIT, LINKEDIT and "BUILDER") as
// plain records: each dialog is filled from its tool block or settings by
// one function, and its OK checks the values and stores them back through
// another, which returns the message that keeps the dialog open (empty
// when the values were stored). The dialog windows only copy between their
// controls and these records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/project/project.h"

namespace vesk {

// Every confirmed dialog marks the current project modified.
void MarkProjectModified();

// Appends a text to a dialog's list: nothing for an empty text; for one
// already listed, the list stays and the message is returned.
std::string AddListItem(std::vector<std::string>& list, const std::string& item);

struct TeskValues {
    std::string command;  // the option edit
    bool to_file = false;
    std::string output_file;
};
// The tesk option set marked from the block's Cmd and its command string.
TeskValues TeskDialogValues(const ToolBlock& block);
std::string StoreTeskValues(const TeskValues& values, ToolBlock& block);

struct PirnValues {
    int format = -1;  // combo index; -1 none chosen
    bool noheader = false, paginated = false, increasing = false;
    int style = 0;  // 0 standard, 1 NORAL, 2 PROMIC
    std::string abs_addr, bias, entry, max_bytes;
    bool header = false;
    std::string header_string;
    bool to_file = false;
    std::string output_file;
    std::vector<std::string> segments;
};
PirnValues PirnDialogValues(const ToolBlock& block);
std::string StorePirnValues(const PirnValues& values, ToolBlock& block);

struct NorvikValues {
    bool add_libs = false, verbose = false, local_dir = false;
    bool paging = false;  // "&Enable"
    int radio = 0;        // 0 none, 1 paged, 2 with mapping, 3 in bank only
    std::string ls_suffix, la_suffix, ls_dir;
};
NorvikValues NorvikDialogValues(const ToolBlock& block);
void StoreNorvikValues(const NorvikValues& values, ToolBlock& block);

struct DremoValues {
    bool to_file = false;
    std::string output_file;
    std::vector<std::string> files, functions;
};
DremoValues DremoDialogValues(const ToolBlock& block);
std::string StoreDremoValues(const DremoValues& values, ToolBlock& block);

struct TovanValues {
    bool to_file = false;
    std::string output_file;
    bool verbose = false, paging = false;
    int radio = 1;  // 1 "+page1", 2 "+page2", 0 none checked
    bool reverse = false, v4 = false, old_format = false;
};
TovanValues TovanDialogValues(const ToolBlock& block);
std::string StoreTovanValues(const TovanValues& values, ToolBlock& block);

// DBGEDIT: the Options of the first (0) or second (1) debugger.
std::string DebugDialogValue(const ProjectRecord& project, int which);
void StoreDebugValue(const std::string& options, ProjectRecord& project, int which);

// DEFINEEDIT on the list of `file`, or of the project when null.
// "Add &Project Defines": the project's entries not yet listed are
// appended; the message of each one that is, in order.
std::vector<std::string> AddProjectDefines(std::vector<std::string>& list, const ProjectRecord& project);
void StoreDefines(const std::vector<std::string>& list, ProjectRecord& project, ProjectFile* file,
                  std::uint32_t now);

struct LinkValues {
    bool to_file = false, command = false, map = false, errors = false;
    std::string output_file, command_file, map_file, error_file;
    bool verbose = false, symbols_only = false, physical = false;
    bool bank = false;
    std::string bank_size;  // as shown: "0x" and lower-case hexadecimal digits
    std::string lib_path;
};
LinkValues LinkDialogValues(const ProjectRecord& project);
// A new output file also becomes the project's ExecName; `exec_changed`
// tells the caller to relabel the output-file node.
std::string StoreLinkValues(const LinkValues& values, ProjectRecord& project, bool& exec_changed);

struct BuilderValues {
    bool tesk = false, pirn = false, dremo = false, norvik = false, tovan = false;
    bool user1 = false, user2 = false;
    std::string user1_cmd, user2_cmd;
};
BuilderValues BuilderDialogValues(const ProjectRecord& project);
std::string StoreBuilderValues(const BuilderValues& values, ProjectRecord& project);

}  // namespace vesk
