// The compiler and assembler option sheets: five property-sheet pages
// ("General", "Optimizer", "Listings", "Miscellaneous", "User Flags") over
// the sheet state of ide/project/option_sheet.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "ide/project/option_sheet.h"

namespace vesk {

// A list of options (a sheet's page, the tesk dialog) holding `count`
// items at once: the list keeps no data (it is made LBS_NODATA) and each
// item is drawn from its option, so that a list of many options fills in a
// time that does not grow with them.
void FillOptionList(HWND list, std::size_t count);

// The sheets' list item height comes from the default GUI font.
void InitCompilerSheetFont();
void InitAssemblerSheetFont();
// Both, at start-up.
void MakeOptionSheetFonts();

// Every sheet is modal and owned by the frame (the frame is disabled while
// it is open), whatever window `owner` is.
//
// The project's sheet run over `cmd` and `user_flags`: the result after OK,
// else none.
std::optional<SheetResult> CompilerOptions(const std::string& cmd, const std::string& user_flags, HWND owner);

// The options of the project file named exactly `name`: a C source in the
// compiler sheet (its pages carry "&Use Defaults"), an assembler source in
// the assembler sheet; a result becomes the file's CompCmd and UserFlags,
// when the file is still in the current project.
void EditFileOptions(HWND owner, const std::string& name);

// The options of the tool a node of the project or tool tree stands for
// (the compiler or the assembler node, or its Options node): a result
// becomes the project's Cmd and UserFlags, when the project is still the
// current one. False for any other node.
bool ToolOptionSheet(int kind);

}  // namespace vesk
