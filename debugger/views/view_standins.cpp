// Stand-ins for the parts that the list windows call before those parts
// exist: drags do nothing yet. Each goes when its part is built.
#include <string>

#include "debugger/target/services.h"
#include "debugger/views/view_calls.h"

namespace vy {

void BeginDrag(HWND, int, const char*) {}

}  // namespace vy
