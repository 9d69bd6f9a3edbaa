/*
 * Builds the text of variable usage logs in two forms: a coloured window text added to a TextBuf,
 * and a plain report string. Both take the same selection through eachshown, which sits on
 * eachvariable. For each variable they write a heading with its read, write and total counts, then
 * one line per logged entry through entryline. findusagevar and usagevarfile map between a
 * variable record and its name plus file, so that a caller can keep names and find the record
 * again later.
 */
#include "debugger/analysis/usage_text.h"

#include <cstring>
#include <string_view>

#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/output.h"
#include "debugger/target/recorder.h"
#include "debugger/views/list_text.h"

namespace vy {

namespace {

// The file-level variables of every file in list order, each with its file.
template <class Visit>
void eachvariable(Visit visit) {
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        // A file's variables are the locals of the last record in its function chain, so the walk
        // runs to the end of that chain first.
        FuncRec* last = f->funcs;
        while (last && last->next) last = last->next;
        // A file with no function records, or whose last record has no locals, adds nothing.
        if (!last || !last->locals) continue;
        // Records without a name are skipped.
        for (LocalRec* v = last->locals; v < last->localsend; ++v)
            if (v->name) visit(v, f);
    }
}

// The logged variables a text shows, in order.
template <class Visit>
void eachshown(const char* file, const LocalRec* var, Visit visit) {
    // A given variable overrides `file` and is shown only when it has a usage log; otherwise
    // nothing is shown.
    if (var) {
        if (var->usage) visit(var);
        return;
    }
    eachvariable([&](const LocalRec* v, const FileRec* f) {
        // A null `file` takes every file; variables without a log are left out.
        if (v->usage && (!file || std::strcmp(f->name, file) == 0)) visit(v);
    });
}

// One entry's line; `paint` gives a colour's codes, or nothing for a report.
template <class Paint>
std::string entryline(const UsageEntry& e, Paint paint) {
    std::string line = " at " + usagestamp(e.stamp) + " ";
    // Only ACC_READ is written as a read, and "READ " is padded to the width of "WRITE" so the
    // columns line up; every other kind is written as WRITE.
    line += e.kind == ACC_READ ? paint(4) + "READ " : paint(2) + "WRITE";
    // Colour 1 is the base colour again for the rest of the line.
    line += paint(1);
    if (e.func) {
        line += " Line: " + std::to_string(e.line) + " in: ";
        // A function whose name starts with '.' gets no name here, only its file.
        if (e.func->name[0] != '.') line += std::string(e.func->name) + "():";
        line += e.func->file ? e.func->file->name : "";
    }
    return line + "\n";
}

}  // namespace

std::string usagestamp(uint32_t stamp) {
    std::string text = hexaddr(stamp);
    // Only texts of 8 to 11 characters are padded. For example, "0x1A2B3C" (8 characters) gets 4
    // blanks to reach 12; a text of 7 or fewer characters is returned as hexaddr gave it.
    if (text.size() > 7 && text.size() < 12) text.append(12 - text.size(), ' ');
    return text;
}

LocalRec* findusagevar(const char* name, const char* file) {
    LocalRec* found = nullptr;
    eachvariable([&](LocalRec* v, const FileRec* f) {
        // The first match wins, because `found` stays set once a variable is found.
        if (!found && std::strcmp(v->name, name) == 0 && (!file || std::strcmp(f->name, file) == 0)) found = v;
    });
    return found;
}

const char* usagevarfile(const LocalRec* var) {
    const char* name = "";
    eachvariable([&](const LocalRec* v, const FileRec* f) {
        // Gives "" when `var` is not among any file's variables.
        if (v == var) name = f->name;
    });
    return name;
}

void usagewintext(TextBuf& text, const char* file, const LocalRec* var) {
    eachshown(file, var, [&](const LocalRec* v) {
        const UsageLog* log = v->usage;
        TextBufCat(text, {"\n\n        ", colour(3), "Usage for: ", colour(1), v->name, "\n", "       (", colour(4), "READS",
                          colour(1), ": ", std::to_string(log->reads), ", ", colour(2), " WRITES: ", colour(1),
                          std::to_string(log->writes), ", ", colour(3), "Total: ", colour(1), std::to_string(log->count()),
                          ") \n\n"});
        // Entries come in the order forusage gives them.
        forusage(log, [&](const UsageEntry& e) { TextBufCat(text, {entryline(e, colour)}); });
    });
}

std::string UsageFileText(const char* file, const LocalRec* var) {
    std::string text;
    eachshown(file, var, [&](const LocalRec* v) {
        const UsageLog* log = v->usage;
        text += "\n\n        Usage for: " + std::string(v->name) + "\n     (READS: " + std::to_string(log->reads) +
                ", WRITES: " + std::to_string(log->writes) + ", Total: " + std::to_string(log->count()) + ") \n\n";
        // A painter that returns empty strings gives the same layout as the window text, without
        // colour codes.
        forusage(log, [&](const UsageEntry& e) { text += entryline(e, [](int) { return std::string(); }); });
    });
    return text;
}

}  // namespace vy
