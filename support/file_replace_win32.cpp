// Replacing a file with MoveFileEx: one step, written through to the disk.
#include "support/file_replace.h"

#include <windows.h>

namespace vy {

bool replace_file(const char* from, const char* to) {
    // A reader that has the file open for a moment (without leave to delete
    // it) holds the replacement back; it is tried again for a while.
    for (int tries = 0;; ++tries) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        DWORD error = GetLastError();
        if (tries >= 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
                            error != ERROR_LOCK_VIOLATION))
            return false;
        Sleep(20);
    }
}

}  // namespace vy
