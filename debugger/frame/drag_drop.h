// Drag and drop: names, monitors, functions, files and code locations are
// dragged with the right mouse button onto the monitors window or the
// ribbon's buttons. A view begins the drag (BeginDrag, view_calls.h); a
// mouse hook of the thread moves a small yellow window with the name along
// and, when the button goes up, drops the item on the window under the
// cursor and posts the frame command 1501, which ends the drag.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "debugger/frame/drop_table.h"

namespace vy {

bool RegisterDragDrop();
void UnregisterDragDrop();
LRESULT CALLBACK DragDropWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK DragMouseHook(int code, WPARAM wparam, LPARAM lparam);

// The drag's item on the window under the point (screen coordinates).
void DropOnTarget(HWND window, int x, int y);
// Frame command 1501: the drag ends, its hook and window go.
void EndDrag();

// A button of the ribbon as a drop target (null: none).
void SetDropTargetWindow(DropTarget target, HWND button);

// The state of a drag, for the frame's tests.
bool Dragging();
bool DragHookInstalled();
HWND DragFeedbackWindow();

// Prints a source file found along the source path; OpenDroppedFile is its
// line reader: the file's next line (at most 512 characters, without its
// line end), or null at its end or when it cannot be opened ("Can't Open: "
// and the name is then shown).
void PrintSourceFile(const char* name);
const char* OpenDroppedFile(bool first, HWND owner, const char* name);

}  // namespace vy
