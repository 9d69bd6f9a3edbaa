// What every generator of the table tests shares: its command line,
//   gen_NAME KIND [CASES|all] DIR
// and the writing of a program file.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace tables {

constexpr long FIRST_ROUND = -2;  // no count given
constexpr long ALL = -1;          // "all"

struct GeneratorArgs {
    std::string kind, dir;
    long count = FIRST_ROUND;  // FIRST_ROUND, ALL or a count above 0
};

// The arguments, or the usage (status 2) on a wrong command line or a count
// that is no number above 0. `kind`: the one kind the generator writes
// (null: the generator checks the kind itself); `more` what else may stand
// for the count in the usage ("|shapes").
inline GeneratorArgs generator_args(int argc, char** argv, const char* tool, const char* kind, const char* more = "") {
    if ((argc != 3 && argc != 4) || (kind && std::string(argv[1]) != kind)) {
        std::cerr << "usage: " << tool << " " << (kind ? kind : "KIND") << " [CASES|all" << more << "] DIR\n";
        std::exit(2);
    }
    GeneratorArgs a{argv[1], argv[argc - 1]};
    if (argc == 4) {
        std::string c = argv[2];
        a.count = c == "all" ? ALL : std::strtol(c.c_str(), nullptr, 10);
        if (a.count <= 0 && c != "all") {
            std::cerr << tool << ": bad count " << c << "\n";
            std::exit(2);
        }
    }
    return a;
}

// Writes a program; a file that cannot be written ends the generator
// (status 1).
inline void write_text(const std::string& path, const std::string& text, const char* tool) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << tool << ": cannot write " << path << "\n";
        std::exit(1);
    }
}

}  // namespace tables
