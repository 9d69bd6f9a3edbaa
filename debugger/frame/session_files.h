// Sessions and layouts on the File menu (131-134): the open and save
// dialogs, and the engine's WriteSession and ReadSession. What the files
// hold is session_text.h's.
#pragma once

namespace vy {

// 131, 133 load; 132, 134 save; session 1 for 131 and 132, else 0.
void SessionMenu(int id, int session);

}  // namespace vy
