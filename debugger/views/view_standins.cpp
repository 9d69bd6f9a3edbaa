// Stand-ins for the parts that the list windows call before those parts
// exist: the symbol pop-up says so through the error output; the word
// pop-up and drags do nothing yet. Each goes when its part is
// built.
#include <string>

#include "debugger/target/services.h"
#include "debugger/views/view_calls.h"

namespace vy {

void OpenAsmPopup(HWND, int, int, const char* symbol) {
    dberror({"Symbol pop-up for ", symbol ? symbol : "", ": not built into this debugger yet"});
}
void AsmSymbolCommand(HWND, int) {}
void WordPopup(HWND, int, int) {}
void BeginDrag(HWND, int, const char*) {}

}  // namespace vy
