// The interrupt simulation's dialogs: "Timed Interrupts" (VYRTIMEIT),
// "Location Interrupts" (VYRADDRIT) and "Interrupt Vectors" (VYRSHOWIT),
// each modal over the frame; and the save dialog of the interrupt table.
// What the controls hold is interrupt_forms.h's.
#pragma once
#include <windows.h>

#include <string>

namespace vy {

// Opens the dialog of an interrupt menu id: 221 timed, 222 location, 224
// vectors.
void InterruptDialog(int id);
// Adds every source's name to a combo box; without ".irq" says so first.
void FillIntCombo(HWND dialog, int control);
// The system's save dialog with a title, one filter "Text(*.ext)" (with
// "All Files(*.*)" after it) and a default name: the path chosen, empty
// when cancelled. The filter lists "*.ext", or the pattern when one is
// given.
std::string SaveFileName(const char* title, const char* filter, const char* name, const char* pattern = nullptr);

INT_PTR CALLBACK TimedIntDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK LocationIntDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK VectorsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vy
