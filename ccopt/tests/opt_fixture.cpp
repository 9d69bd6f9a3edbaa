/*
 * Converts function bodies between the compact '|'-separated form and assembly lines, and runs a
 * body through the optimiser. optimize_body wraps the body with sim_program and optimises it, then
 * walks the result from the "_f:" label to "\tend". Each walked line is joined back with '|'.
 * all_rules builds the "-d" string that switches every rule off.
 */
#include "ccopt/tests/opt_fixture.h"

#include "ccopt/tests/sim_harness.h"

namespace opttest {

std::string all_rules() {
    std::string codes;
    // Codes are joined without separators: "B4" and "M1" give "B4M1".
    for (const std::string& code : ccopt::rulecodes()) codes += code;
    return codes;
}

std::string asm_lines(std::string_view compact) {
    std::string out;
    std::size_t pos = 0;
    // The "<=" lets the piece after the last '|' be handled; at the end find gives npos, so the
    // piece is empty and skipped.
    while (pos <= compact.size()) {
        std::size_t bar = compact.find('|', pos);
        if (bar == std::string_view::npos) bar = compact.size();
        std::string piece(compact.substr(pos, bar - pos));
        pos = bar + 1;
        if (piece.empty()) continue;
        std::size_t space = piece.find(' ');
        // With no space, substr(0, npos) takes the whole piece, so "L1:" counts as labelled.
        bool labelled = piece.substr(0, space).back() == ':';  // "L1:" or "OFST: set 2"
        if (labelled || piece[0] == '\t' || piece[0] == ';' || piece[0] == '.') {
            out += piece;
        } else {
            // "ldaa #0" becomes "\tldaa\t#0"; "nod" becomes "\tnod" with no operand field.
            out += "\t" + piece.substr(0, space);
            if (space != std::string::npos) out += "\t" + piece.substr(space + 1);
        }
        out += "\n";
    }
    return out;
}

std::string optimize_body(std::string_view compact, const ccopt::Options& options) {
    std::string text = ccopt::optimize_text(sim_program(compact), options);
    // Back to the compact form: the lines between the function's label and the end.
    std::string out;
    std::size_t pos = text.find("\n_f:\n");
    // Skips the five characters of "\n_f:\n"; with no such label pos starts at the end and the
    // result is "".
    pos = pos == std::string::npos ? text.size() : pos + 5;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (line == "\tend") break;
        // Only the tab after the mnemonic becomes a space ("\tldaa\t#0" gives "ldaa #0");
        // directive and comment lines stay as written.
        if (line.size() > 1 && line[0] == '\t' && line[1] != '.' && line[1] != ';') {
            std::string rest = line.substr(1);
            std::size_t tab = rest.find('\t');
            if (tab != std::string::npos) rest[tab] = ' ';
            line = rest;
        }
        if (!out.empty()) out += "|";
        out += line;
    }
    return out;
}

std::string optimize_body(std::string_view compact, const char* disable) {
    ccopt::Options o;
    // A null `disable` switches no rule off.
    o.disable = disable ? disable : "";
    return optimize_body(compact, o);
}

}  // namespace opttest
