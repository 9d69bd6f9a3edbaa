// The compiler and assembler option sheets without their windows: the state
// of one run of a sheet over its option set, what the pages do when the
// user ticks an option, types into "Command", into a page's flags or the
// user flags, or clicks "&Use Defaults", the texts the edits show, and the
// result: the option command (header and selected options) and the user
// flags, two strings.
#pragma once

#include <optional>
#include <string>

#include "ide/project/option_files.h"
#include "ide/project/project.h"

namespace vesk {

// The fifth page, which holds the user flags, has no option letter.
constexpr char USER_FLAGS_PAGE = 0;

struct SheetResult {
    std::string command;     // becomes Cmd or the file's CompCmd
    std::string user_flags;  // becomes UserFlags when not empty
};

struct OptionSheet {
    OptionSet& set;
    const ToolBlock& defaults;  // the default record's compiler or assembler
    bool UseDefaults = false;
    bool Confirmed = false;
    SheetResult result;
};

// The sheets over the compiler and the assembler option sets.
OptionSheet CompilerSheet();
OptionSheet AssemblerSheet();

// Starts a run: the set marked from `cmd` on all pages, its user flags
// replaced; "&Use Defaults" is on without a file or for a file that
// follows the project.
void OpenSheet(OptionSheet& sheet, const std::string& cmd, const std::string& user_flags, const ProjectFile* file);

// What the two edits of a page show ('g', 'o', 'l', 'm' or
// USER_FLAGS_PAGE); the result follows.
struct SheetTexts {
    std::string command;  // "Command": header, options, then the user flags
    std::string flags;    // the page's own options, or the user flags
};
SheetTexts RefreshOptionStrings(OptionSheet& sheet, char page);

// The n-th option of a page (chain order) ticked or unticked.
void ToggleOption(OptionSheet& sheet, char page, std::size_t n);
// Text typed into "Command" marks every page; into a page's flags edit,
// that page; into the user-flags page's edit, it is the user flags.
void TypedCommand(OptionSheet& sheet, const std::string& text);
void TypedPageFlags(OptionSheet& sheet, char page, const std::string& text);
void TypedUserFlags(OptionSheet& sheet, const std::string& text);
void UseDefaultsClicked(OptionSheet& sheet, bool checked);
// The sheet's OK.
void ApplySheet(OptionSheet& sheet);

// The end of a run: none after Cancel; a file's sheet confirmed with
// "&Use Defaults" on makes the file follow the project again and gives
// none; else the result.
std::optional<SheetResult> FinishSheet(OptionSheet& sheet, ProjectFile* file);

// Where a sheet's result goes: the project that was current when the
// sheet opened and, for a file's sheet, the file by its name. Both are
// found again when the sheet has ended, and are none when the project was
// closed (or another made current) or the file left it meanwhile: nothing
// is written through a record that went while the sheet was open.
struct SheetTarget {
    const ProjectRecord* project = nullptr;
    std::uint64_t serial = 0;
    std::string file;  // empty for the project's own sheet
};
SheetTarget TargetOf(const ProjectRecord& project, const std::string& file = "");
ProjectRecord* TargetProject(const SheetTarget& target);
ProjectFile* TargetFile(const SheetTarget& target);

// The end of a file's sheet written into the file found again: its own
// command and options, or (confirmed with "&Use Defaults") the project's
// again. Nothing when the file or its project went.
void FinishFileSheet(OptionSheet& sheet, const SheetTarget& target);
// The end of the project's compiler or assembler sheet written into the
// project found again; nothing when it went.
void FinishToolSheet(OptionSheet& sheet, const SheetTarget& target, bool compiler);

// A file's own options from a sheet's result. The project's compiler or
// assembler command and options from a sheet's result. The sources whose
// objects were made with other options are out of date (out_of_date.h);
// their marks are brought up to date at once.
void StoreFileOptions(ProjectFile& file, const SheetResult& result);
void StoreToolOptions(ProjectRecord& project, bool compiler, const SheetResult& result);

}  // namespace vesk
