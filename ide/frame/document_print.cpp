#include "ide/frame/document_print.h"

namespace vesk {

vy::PrintMetrics document_print_metrics(std::int32_t charheight, std::int32_t externalleading,
                                        std::int32_t printableheight, std::int32_t avecharwidth,
                                        std::int32_t tabwidth) {
    vy::PrintMetrics m;
    m.lineheight = charheight + externalleading;
    m.linesperpage = m.lineheight > 0 ? printableheight / m.lineheight : 1;
    m.tabstop = avecharwidth * tabwidth;
    return m;
}

vy::PrintReader DocumentLineReader(DocModel& doc) {
    doc.StoreEditLine();
    return [&doc, next = std::int32_t{0}](bool first) mutable -> const char* {
        if (first) next = 0;
        return next < doc.size() ? doc.line(next++).c_str() : nullptr;
    };
}

vy::PrintResult PrintDocumentLines(vy::PrintDevice& device, const vy::PrintMetrics& metrics, DocModel& doc) {
    return vy::printlines(device, metrics, DocumentLineReader(doc));
}

}  // namespace vesk
