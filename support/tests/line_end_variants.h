// The ways an editor may write the same text: CR LF, a CR alone or a mix of
// the three line ends, with and without a UTF-8 byte-order mark, the last
// line with and without its line end. A reader of what users write must read
// each of them as it reads the plain LF text.
#pragma once

#include <string>
#include <vector>

namespace vytest {

struct LineEndVariant {
    std::string name;
    std::string text;
};

// The variants of `lf`, a text of LF lines that ends with a line end.
inline std::vector<LineEndVariant> line_end_variants(const std::string& lf) {
    // 0 LF, 1 CR LF, 2 CR, 3 the three in turn; but an empty line after a
    // CR ends with CR LF there: a CR and the LF of an empty line are one CR LF.
    auto ends = [&](int kind) {
        std::string out;
        int line = 0;
        int last = -1;
        bool empty = true;
        for (char c : lf) {
            if (c != '\n') {
                out += c;
                empty = false;
                continue;
            }
            int k = kind == 3 ? (line + 1) % 3 : kind;
            if (k == 0 && empty && last == 2) k = 1;
            out += k == 0 ? "\n" : k == 1 ? "\r\n" : "\r";
            last = k;
            empty = true;
            ++line;
        }
        return out;
    };
    auto cut = [](std::string text) {  // without the last line end
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
    };
    const std::string bom = "\xEF\xBB\xBF";
    return {
        {"CR LF", ends(1)},
        {"CR alone", ends(2)},
        {"mixed", ends(3)},
        {"byte-order mark, LF", bom + lf},
        {"byte-order mark, CR LF", bom + ends(1)},
        {"byte-order mark, CR alone", bom + ends(2)},
        {"LF, last line without an end", cut(lf)},
        {"CR alone, last line without an end", cut(ends(2))},
        {"byte-order mark, mixed, last line without an end", bom + cut(ends(3))},
    };
}

}  // namespace vytest
