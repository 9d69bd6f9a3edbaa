// Printing a document: its lines (the edit buffer brought in first) for the
// print engine that the debugger's printouts use, which lays them out on
// pages with a tab stop every average character width x the editor's tab
// width.
#pragma once

#include "debugger/frame/shared/print_layout.h"
#include "ide/frame/text_model.h"

namespace vesk {

// The warning after a print that failed or was cancelled.
using vy::PRINT_CANCELLED;

// The document's lines one by one for the print engine (the edit buffer
// brought in first).
vy::PrintReader DocumentLineReader(DocModel& doc);

}  // namespace vesk
