#include "debugger/engine/held_files.h"

#include <optional>
#include <vector>

#include "support/run_guard.h"

namespace vy {

namespace {

// How a refusal names each use, in the order of Held.
constexpr const char* USETEXTS[] = {
    "the program loaded",
    "a source file of the program",
    "a command file being run",
    "the output redirection file",
    "the command log",
    "the older core's output file",
    "a file open on a script channel",
};

// Files read are kept noted after their holds (holdreadfiles).
bool keepreads = false;

bool isread(Held use) { return use <= Held::commandfile || use == Held::channel; }

struct HeldFile {
    Held use;
    std::string name;
    int holds = 1;
    // Noted under this name; otherwise the file was noted already under
    // another (a second name of one file, or a file the process reads
    // besides), and is noted under this one only once that note goes.
    bool noted = false;
};

std::vector<HeldFile> held;
// Notes count while an input run lives: the debugger's lives while it holds
// a file.
std::optional<RunGuard> run;

HeldFile* find(Held use, const std::string& name) {
    for (auto at = held.rbegin(); at != held.rend(); ++at)
        if (at->use == use && at->name == name) return &*at;
    return nullptr;
}

// The held file noted as `noted` (the name the guard gives for a path), or
// null.
const HeldFile* notedas(const std::string& noted) {
    if (noted.empty()) return nullptr;
    for (const HeldFile& f : held)
        if (f.noted && f.name == noted) return &f;
    return nullptr;
}

std::string whyheld(const HeldFile& f) { return "the file is " + f.name + ", " + USETEXTS[static_cast<int>(f.use)]; }

// The file of held[index] is let go: its note goes, and a file held under
// another name of it is noted under that name instead.
void letgo(std::size_t index) {
    bool noted = held[index].noted;
    std::string name = held[index].name;
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
    if (noted) {
        forget_input(name);
        for (HeldFile& f : held)
            if (!f.noted && input_named(f.name).empty()) {
                note_input(f.name);
                f.noted = true;
            }
    }
    if (held.empty()) run.reset();
}

}  // namespace

void holdfile(Held use, const std::string& name, std::FILE* stream) {
    if (HeldFile* f = find(use, name)) {
        if (use != Held::source) ++f->holds;
        return;
    }
    if (!run) run.emplace();
    if (keepreads && isread(use)) {
        // A note of its own, never forgotten.
        if (stream) note_input(stream, name);
        else note_input(name);
    }
    HeldFile f{use, name};
    if (stream) {
        note_input(stream, name);
        f.noted = true;
    } else if (input_named(name).empty()) {
        note_input(name);
        f.noted = true;
    }
    held.push_back(std::move(f));
}

void releasefile(Held use, const std::string& name) {
    HeldFile* f = find(use, name);
    if (!f || --f->holds > 0) return;
    letgo(static_cast<std::size_t>(f - held.data()));
}

void releaseall(Held use) {
    for (std::size_t i = held.size(); i-- > 0;)
        if (held[i].use == use) letgo(i);
}

void releaseall() {
    while (!held.empty()) letgo(held.size() - 1);
}

void holdreadfiles() { keepreads = true; }

bool openheldlog(LogFile& log, Held use, const std::string& name, bool append, std::string& why) {
    why = heldreason(name);
    if (!why.empty()) return false;
    if (log.open(name, append) != SaveResult::ok) {
        why = log.reason();
        return false;
    }
    holdfile(use, name);
    return true;
}

bool closeheldlog(LogFile& log, Held use, const std::string& name) {
    releasefile(use, name);
    return log.close();
}

std::string heldreason(const std::string& path) {
    std::string noted = input_named(path);
    if (noted.empty()) return {};
    const HeldFile* f = notedas(noted);
    return f ? whyheld(*f) : input_clash(path);
}

bool heldaslog(const std::string& path, std::string& reason) {
    const HeldFile* f = notedas(input_named(path));
    if (!f || f->use < Held::redirection || f->use > Held::coreoutput) return false;
    reason = whyheld(*f);
    return true;
}

bool oneheldfile(const std::string& a, const std::string& b) {
    std::string noted = input_named(a);
    return !noted.empty() && noted == input_named(b);
}

}  // namespace vy
