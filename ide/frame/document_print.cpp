/*
 * Gives the print engine a reader that returns a document's lines one by one, restarting whenever
 * asked.
 */
#include "ide/frame/document_print.h"

namespace vesk {

vy::PrintReader DocumentLineReader(DocModel& doc) {
    doc.StoreEditLine();
    return [&doc, next = std::int32_t{0}](bool first) mutable -> const char* {
        if (first) next = 0;
        return next < doc.size() ? doc.line(next++).c_str() : nullptr;
    };
}

}  // namespace vesk
