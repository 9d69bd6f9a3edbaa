// Printing a document: its lines (the edit buffer brought in first) laid
// out on pages by the print layout that the debugger's printouts use.
#pragma once

#include <cstdint>

#include "debugger/frame/print_layout.h"
#include "ide/frame/text_model.h"

namespace vesk {

// The warning after a print that failed or was cancelled.
using vy::PRINT_CANCELLED;

// Line height = character height + external leading; lines per page =
// printable height / line height; a tab stop every average character
// width x tab width.
vy::PrintMetrics document_print_metrics(std::int32_t charheight, std::int32_t externalleading,
                                        std::int32_t printableheight, std::int32_t avecharwidth,
                                        std::int32_t tabwidth);

// The document's lines one by one for the print engine (the edit buffer
// brought in first).
vy::PrintReader DocumentLineReader(DocModel& doc);

vy::PrintResult PrintDocumentLines(vy::PrintDevice& device, const vy::PrintMetrics& metrics, DocModel& doc);

}  // namespace vesk
