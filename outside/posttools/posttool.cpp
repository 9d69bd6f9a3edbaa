/*
 * Helpers shared by the post-link tools. read_program takes the single word left after the options
 * and reads it as an object file. Every failure goes through error, which prints one diagnostic on
 * standard error. put_output hands its text to write_output, or prints it to standard output when
 * no output name is given.
 */
#include "outside/posttools/posttool.h"

#include <cstdio>
#include <vector>

#include "ccparse/toolkit/toolkit.h"
#include "outside/lomar/diag.h"

namespace posttool {

// Always returns 1, so a caller can return its result as the exit status.
int error(const std::string& file, const std::string& message) {
    lomar::Diagnostics d(vy::progname());
    d.error(file, 0, message);
    std::fputs(d.text().c_str(), stderr);
    return 1;
}

bool read_program(int argc, char** argv, std::string& path, objfile::Object& obj) {
    if (argc < 1) {
        error(vy::progname(), "no program file");
        return false;
    }
    path = argv[0];
    vy::note_input(path);
    if (argc > 1) {
        error(path, "only one program file");
        return false;
    }
    std::string message;
    if (!objfile::read_file(path, obj, message)) {
        error(path, message);
        return false;
    }
    return true;
}

bool write_output(const std::string& output, const std::string& text, const std::string& file) {
    std::string why;
    if (lomar::write_file(output, std::vector<uint8_t>(text.begin(), text.end()), &why)) return true;
    error(file, "can't write " + output + ": " + why);
    return false;
}

bool put_output(const std::string& output, const std::string& text, const std::string& file) {
    if (!output.empty()) return write_output(output, text, file);
    std::fputs(text.c_str(), stdout);
    return true;
}

}  // namespace posttool
