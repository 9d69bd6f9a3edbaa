#include "support/input_files.h"

#include <vector>

#include "support/file_host.h"

namespace vy {

namespace {

struct Input {
    FileIdentity identity;
    std::string name;
};

// No lock: the programs that note inputs do so on one thread, and a
// handler of signals that removes a file may look here.
std::vector<Input>& inputs() {
    static std::vector<Input> noted;
    return noted;
}

int runs = 0;   // the InputRun objects alive

void add(const FileIdentity& identity, const std::string& name) {
    if (runs > 0) inputs().push_back({identity, name});
}

}  // namespace

InputRun::InputRun() { ++runs; }

InputRun::~InputRun() {
    if (--runs == 0) inputs().clear();
}

void note_input(const std::string& name) {
    FileIdentity identity;
    if (runs > 0 && file_identity(name, identity)) add(identity, name);
}

void note_input(std::FILE* stream, const std::string& name) {
    FileIdentity identity;
    if (runs > 0 && file_identity(stream, identity)) add(identity, name);
}

void forget_input(const std::string& name) {
    std::vector<Input>& noted = inputs();
    for (auto at = noted.end(); at != noted.begin();) {
        --at;
        if (at->name == name) {
            noted.erase(at);
            return;
        }
    }
}

std::string input_named(const std::string& path) {
    FileIdentity identity;
    if (inputs().empty() || path.empty() || !file_identity(path, identity)) return {};
    for (const Input& input : inputs())
        if (input.identity == identity) return input.name;
    return {};
}

std::string input_reason(const std::string& input) { return "the file is the input " + input; }

}  // namespace vy
