// The console interrupt: the output file is removed and the run ends with status 2.
#pragma once

namespace vy::cc {

// Installs the handler.
void install_interrupt_handler();
void remove_interrupt_handler();
// True once the interrupt came (where it cannot end the program at once).
bool interrupt_requested();

}  // namespace vy::cc
