// The file-type associations (associations_window.cpp): read from the
// registry's class root, WIN.INI and the programs' own icons at start-up.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ide/frame/associations.h"

namespace vesk {

// The associations, as start-up read them.
extern std::vector<Association> associations;
void LoadAssociations();
// The association of a file's name, or null.
const Association* FindAssociation(const std::string& name);
// A program's first icon group at 16 x 16 (the program loaded as data),
// else its first icon, else null.
HICON LoadProgramIcon(const std::string& program);

}  // namespace vesk
