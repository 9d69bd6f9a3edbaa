// Stand-ins for what other parts of the environment bring (later.h).
#include <string>

#include "debugger/frame/recent_files.h"
#include "ide/frame/later.h"
#include "ide/frame/settings_values.h"
#include "ide/project/profile.h"

namespace vesk {

bool RegisterErrorClass() { return true; }
void UnregisterErrorClass() {}

void CompileDocument(HWND) {}

void GotoError(int) {}
HWND DockedErrorWindow() { return nullptr; }


}  // namespace vesk
