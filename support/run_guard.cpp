#include "support/run_guard.h"

#include <filesystem>
#include <vector>

#include "support/file_host.h"

namespace vy {

namespace {

struct Input {
    FileIdentity identity;
    std::string name;   // as first noted
    int notes = 0;
};

// No lock: the programs that note inputs do so on one thread. A handler of
// signals never looks here (it allocates).
std::vector<Input>& inputs() {
    static std::vector<Input> noted;
    return noted;
}

// What decides whether two names are one file: the host's identity when
// the file is there, else the full name as links lead, without "./" and
// "..", in one case where names ignore it.
struct FileKey {
    bool there = false;
    FileIdentity identity;
    std::string name;
};

FileKey file_key(const std::string& path) {
    FileKey key;
    key.there = file_identity(path, key.identity);
    // The folders that are there as the host names them (links followed,
    // "..", a relative name made full), the rest as written.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(link_target(path), ec);
    if (ec) full = link_target(path);
    std::filesystem::path found = std::filesystem::weakly_canonical(full, ec);
    if (!ec) full = found;
    key.name = full.lexically_normal().generic_string();
#ifdef _WIN32
    for (char& c : key.name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
#endif
    return key;
}

bool same_key(const FileKey& a, const FileKey& b) {
    if (a.there && b.there) return a.identity == b.identity;
    return a.name == b.name;
}

struct Output {
    std::string why;   // what a second note of the file is told
    FileKey key;
};

std::vector<Output>& outputs() {
    static std::vector<Output> noted;
    return noted;
}

int runs = 0;   // the RunGuard objects alive

Input* by_name(const std::string& name) {
    for (Input& input : inputs())
        if (input.name == name) return &input;
    return nullptr;
}

Input* by_identity(const FileIdentity& identity) {
    for (Input& input : inputs())
        if (input.identity == identity) return &input;
    return nullptr;
}

void add(const FileIdentity& identity, const std::string& name) {
    if (Input* held = by_identity(identity)) {
        ++held->notes;
        return;
    }
    inputs().push_back({identity, name, 1});
}

// A name noted before: counted again, no look at the host.
bool noted_again(const std::string& name) {
    Input* held = by_name(name);
    if (held) ++held->notes;
    return held != nullptr;
}

}  // namespace

RunGuard::RunGuard() { ++runs; }

RunGuard::~RunGuard() {
    if (--runs > 0) return;
    inputs().clear();
    outputs().clear();
}

void note_input(const std::string& name) {
    FileIdentity identity;
    if (runs > 0 && !noted_again(name) && file_identity(name, identity)) add(identity, name);
}

void note_input(std::FILE* stream, const std::string& name) {
    FileIdentity identity;
    if (runs > 0 && !noted_again(name) && file_identity(stream, identity)) add(identity, name);
}

void forget_input(const std::string& name) {
    Input* held = by_name(name);
    FileIdentity identity;
    if (!held && file_identity(name, identity)) held = by_identity(identity);
    if (!held || --held->notes > 0) return;
    std::vector<Input>& noted = inputs();
    noted.erase(noted.begin() + (held - noted.data()));
}

std::string input_named(const std::string& path) {
    FileIdentity identity;
    if (inputs().empty() || path.empty() || !file_identity(path, identity)) return {};
    const Input* input = by_identity(identity);
    return input ? input->name : std::string();
}

std::string input_clash(const std::string& path) {
    std::string input = input_named(path);
    if (input.empty()) return {};
    std::string reason = "the file is the input " + input;
    // A link names a file that neither name shows: it is said.
    const std::string reached = link_target(path);
    if (reached != path) reason += " (" + path + " is a link to " + reached + ")";
    const std::string input_reached = link_target(input);
    if (input_reached != input && input_reached != reached)
        reason += " (" + input + " is a link to " + input_reached + ")";
    return reason;
}

bool same_file(const std::string& a, const std::string& b) { return same_key(file_key(a), file_key(b)); }

std::string note_output(const std::string& name, const std::string& what, const std::string& owner) {
    if (runs == 0) return {};
    if (std::string clash = input_clash(name); !clash.empty()) return clash;
    // Each name is looked up once: a run of many sources notes thousands.
    FileKey key = file_key(name);
    for (const Output& output : outputs())
        if (same_key(key, output.key)) return output.why;
    std::string why = "the file is the " + what + " " + name;
    if (!owner.empty()) why += " of " + owner;
    outputs().push_back({std::move(why), std::move(key)});
    return {};
}

}  // namespace vy
