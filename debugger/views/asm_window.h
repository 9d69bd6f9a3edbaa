// The disassembly window: ASMWIN inside the host ASMHOST, with the child
// menu bar GENERIC_MENU3 (Dump). It shows one page of instructions around
// the PC (asm_page.h) beside the current source, runs and steps on single
// keys and sets breakpoints on a double click of an address.
#pragma once
#include <windows.h>

#include <cstdint>

#include "debugger/views/asm_page.h"

namespace vy {

bool RegisterAsmClass();
void UnregisterAsmClass();

// Opens the window (placing it beside the current source when it exists)
// or closes it; the work window, or null when closed.
HWND ShowAsmWindow(bool show);
// Brings an address into the page; true when the page was built anew.
bool AsmShowPC(uint16_t address);
// The page built from an address and painted.
void AsmShowFrom(uint16_t address);
// Repaints the address columns with the events' colours.
void AsmRedrawMarks();
void FreeAsmLines();

// The window's page, for tests; null while closed.
const AsmPage* asmpage();

}  // namespace vy
