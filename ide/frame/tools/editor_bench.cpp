// Figures of the editor's model on a 50,000-line C source: opening it (the
// lines read and their comment states followed), colouring every line as
// the painters do, and one keystroke at its end.
#include <chrono>
#include <cstdio>
#include <string>

#include "ide/frame/syntax_colour.h"
#include "ide/frame/text_model.h"

namespace {

// Milliseconds since start, as a fraction, from the steady clock so wall-clock changes do not skew
// it.
double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "editor_bench.c";
    const int lines = 50000;
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        // Lines cycle through five shapes: remainder 0 opens a block comment and 1 closes it, so
        // the comment state flips twice every five lines; 3 hides "//" inside a string literal; 4
        // ends with a real line comment.
        for (int i = 0; i < lines; ++i) {
            switch (i % 5) {
            case 0: std::fprintf(f, "/* block %d\n", i); break;
            case 1: std::fprintf(f, "   still comment */ int x%d;\n", i); break;
            case 2: std::fprintf(f, "#include \"file%d.h\"\n", i); break;
            case 3: std::fprintf(f, "\tif (x) printf (\"%%d // not a comment\", memcpy(a, b, %d));\n", i); break;
            default: std::fprintf(f, "static unsigned long value%d = KS_delay(TASK, %d); // done\n", i, i); break;
            }
        }
        std::fclose(f);
    } else {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }

    vesk::DocModel doc(vesk::DOC_C);
    std::string warning;
    auto start = std::chrono::steady_clock::now();
    if (!doc.LoadFile(path, 0, warning)) return 1;
    double open = since(start);

    start = std::chrono::steady_clock::now();
    // Carries the comment state from line to line: the lines are painted in order from 0, so each
    // starts in the state the line before it left.
    std::int32_t state = 0;
    std::size_t runs = 0;
    for (std::int32_t i = 0; i < doc.size(); ++i) runs += vesk::PaintLine(doc, i, state).size();
    double colour = since(start);

    // The caret goes after the last character of the last line, so the keystrokes below edit the
    // end of the text.
    doc.ShowDocumentLine(doc.size());
    doc.PlaceCaret(doc.size() - 1, doc.line(doc.size() - 1).size());
    start = std::chrono::steady_clock::now();
    doc.EditKeystroke('x', nullptr);
    double key = since(start);
    start = std::chrono::steady_clock::now();
    doc.EditKeystroke('/', nullptr);
    doc.EditKeystroke('*', nullptr);
    double comment = since(start) / 2;

    std::printf("lines %d, runs %zu\n", doc.size(), runs);
    std::printf("open and follow comment states: %.1f ms\n", open);
    std::printf("colour every line: %.1f ms\n", colour);
    std::printf("keystroke at the end: %.2f ms\n", key);
    std::printf("comment mark at the end: %.2f ms each\n", comment);
    // The generated source is removed once its figures are printed.
    std::remove(path.c_str());
    return 0;
}
