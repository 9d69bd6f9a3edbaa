// The compiler and assembler option sheets: five property-sheet pages
// ("General", "Optimizer", "Listings", "Miscellaneous", "User Flags") over
// the sheet state of ide/project/option_sheet.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "ide/project/option_sheet.h"

namespace vesk {

// The sheets' list item height comes from the default GUI font.
void InitCompilerSheetFont();
void InitAssemblerSheetFont();

// A sheet run over `cmd` and `user_flags`, for a file (its pages then
// carry "&Use Defaults") or for the project: the result after OK with
// options of its own, else none.
std::optional<SheetResult> CompilerOptions(const std::string& cmd, const std::string& user_flags, ProjectFile* file,
                                           HWND owner);
std::optional<SheetResult> AssemblerOptions(const std::string& cmd, const std::string& user_flags, ProjectFile* file,
                                            HWND owner);

// The options of the project file named exactly `name`: a C source in the
// compiler sheet, an assembler source in the assembler sheet; a result
// becomes the file's CompCmd and UserFlags.
void EditFileOptions(HWND owner, const std::string& name);

// The project's compiler (222) or assembler (221) sheet, without owner.
std::optional<SheetResult> EditToolOptions(int which, const std::string& cmd, const std::string& user_flags);

// The options of the tool a node of the project or tool tree stands for
// (the compiler or the assembler node, or its Options node): a result
// becomes the project's Cmd and UserFlags. False for any other node.
bool ToolOptionSheet(int kind);

}  // namespace vesk
