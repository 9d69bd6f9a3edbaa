/*
 * Runs BuildPlan values one step after another. RunPlan holds a Run that owns the batch file and
 * the progress box, hands each step to run_step, and stops at the first message step or failed
 * step. tool_ended turns BuildAborted and a tool's exit code into a RunOutcome. The file-local
 * ended then writes that outcome to the middle status field and keeps the build records.
 * StepLeftovers notes which files named after a step's outputs exist before the step, so that a
 * Cancel deletes only the ones that appeared while it ran. The Run*Tool functions run one
 * post-link tool outside a plan and report through the same outcome path.
 */
#include "ide/project/build_run.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "ide/project/build_commands.h"
#include "ide/project/error_lines.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project_file.h"
#include "ide/project/runner.h"
#include "support/file_save.h"

namespace vesk {

std::string ProgressCommandText(const std::string& command) {
    // Example: a 100-character command becomes "..." and its last 72 characters, 75 in all. A
    // 72-character command is shown as it is.
    return command.size() >= 73 ? "..." + command.substr(command.size() - 72) : command;
}

// The switch covers every RunEnd value; the final return is reached only for a value outside the
// enum.
std::string RunStatus(const RunOutcome& outcome) {
    switch (outcome.end) {
        case RunEnd::success: return "No Errors";
        case RunEnd::errors: return ErrorCountText(outcome.errors);
        case RunEnd::not_run: return NOT_RUN;
        case RunEnd::aborted: return outcome.aborted;
        case RunEnd::not_linked: return NOT_LINKED;
    }
    return "";
}

namespace {

namespace fs = std::filesystem;

// A name as the file system compares it.
std::string compared(std::string name) {
#ifdef _WIN32
    // Names are folded to lower case only on Windows, so "Slow.C" and "slow.c" match there and
    // differ elsewhere.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
    return name;
}

}  // namespace

// Empty names are skipped. folder is everything before the base name. stem is the base name
// without its last extension, unless the base has no dot or its only dot leads: "slow.c" gives
// "slow", while ".profile" stays whole.
StepLeftovers::StepLeftovers(const std::vector<std::string>& writes) {
    for (const std::string& name : writes) {
        if (name.empty()) continue;
        std::string base = base_name(name);
        Watched w;
        w.folder = name.substr(0, name.size() - base.size());
        std::size_t dot = base.rfind('.');
        w.stem = compared(dot == std::string::npos || dot == 0 ? base : base.substr(0, dot));
        // The snapshot is taken here, and run_step builds the object just before the tool starts.
        // Files that were already there are therefore never removed.
        w.before = named_after(w);
        watched_.push_back(std::move(w));
    }
}

// A name matches "stem." or ".stem." at its start. For stem "slow", "slow.ir" and ".slow.os.x~"
// match, but "slowly.c" does not. An error while listing the folder ends the scan and returns what
// was found so far.
std::set<std::string> StepLeftovers::named_after(const Watched& w) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(w.folder.empty() ? "." : w.folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = compared(it->path().filename().string());
        if (name.compare(0, w.stem.size() + 1, w.stem + ".") == 0 || name.compare(0, w.stem.size() + 2, "." + w.stem + ".") == 0)
            names.insert(name);
    }
    return names;
}

void StepLeftovers::remove_new() const {
    for (const Watched& w : watched_) {
        for (const std::string& name : named_after(w)) {
            // A name that existed before the step is kept even if the step rewrote it.
            if (w.before.count(name)) continue;
            fs::path path = fs::path(w.folder.empty() ? "." : w.folder) / name;
            std::error_code ec;
            // symlink_status does not follow links, so links, folders and missing names are all
            // skipped.
            if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
            // A tool just ended may hold the file for a moment longer.
            for (int tries = 0; tries < 40 && !fs::remove(path, ec) && ec; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
}

namespace {

// Errors are ignored, so a file that is not there is not a failure.
void remove_file(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(name, ec);
}

// What a run holds from its start to its end: the batch file and the box.
class Run {
public:
    // The plan is held by reference and must outlive the Run.
    explicit Run(const BuildPlan& plan) : plan_(plan) {}
    // Calling end here closes the batch file and the box on every return path of RunPlan.
    ~Run() { end(); }

    // The batch file is removed and reopened so it holds only this run's commands. On failure the
    // error box is shown, false is returned, and no progress box has been opened.
    bool start() {
        if (plan_.batch) {
            remove_file(BATCH_FILE);
            batch_ = std::fopen(BATCH_FILE, "w");
            if (!batch_) {
                // Why, on the line after the text.
                frame().error(std::string("Can't Access File: ") + BATCH_FILE +
                              " in Project directory. Check access rights ..... \n" + vy::error_reason(errno));
                return false;
            }
        }
        if (!plan_.box.empty()) {
            frame().openprogress(plan_.box, plan_.caption, plan_.total);
            box_ = true;
        }
        return true;
    }

    // The flush after each line keeps every started command in the file, even while a tool is
    // still running.
    void write(const std::string& command) {
        if (!batch_) return;
        std::fputs(command.c_str(), batch_);
        std::fputc('\n', batch_);
        std::fflush(batch_);
    }

    // end can be called more than once: run_step calls it before a message box, and the later
    // destructor call then does nothing.
    void end() {
        if (batch_) std::fclose(batch_);
        batch_ = nullptr;
        if (box_) frame().closeprogress();
        box_ = false;
    }

private:
    const BuildPlan& plan_;
    std::FILE* batch_ = nullptr;
    bool box_ = false;
};

// How a tool's run ended: Cancel (its leftovers removed), its exit code.
RunOutcome tool_ended(int code, const std::string& aborted, const StepLeftovers& leftovers) {
    // BuildAborted is checked before the exit code, so a cancelled tool counts as aborted whatever
    // code it returned.
    if (BuildAborted) {
        leftovers.remove_new();
        // The error window shows what this run's cancelled tool said, or
        // nothing: never the errors of a run before.
        CountErrors();
        return {RunEnd::aborted, aborted};
    }
    // A negative code means the tool did not start, and the error window is left alone. Example:
    // code 2 with three "#error" lines in the file gives {errors, "", 3}.
    if (code < 0) return {RunEnd::not_run};
    if (code > 0) return {RunEnd::errors, "", CountErrors()};
    ClearErrors();
    return {};
}

// A step run: how it ended (success: the run goes on).
RunOutcome run_step(Run& run, const PlanStep& s) {
    // Message steps close the batch file and the box before their own box appears; a skipped step
    // shows nothing.
    if (s.kind == StepKind::error || s.kind == StepKind::warning || s.kind == StepKind::skipped) {
        run.end();
        if (s.kind == StepKind::error)
            frame().error(s.title);
        else if (s.kind == StepKind::warning)
            frame().warning(s.title);
        return {s.outcome};
    }
    // Changed is cleared as the step starts, even if the step later fails.
    if (s.file) s.file->Changed = 0;
    frame().waitcursor(true);
    run.write(s.command);
    frame().progressstep(s.title, ProgressCommandText(s.command));
    if (!s.status.empty()) frame().leftstatus(s.status);
    // The old temporary is removed before the snapshot, so a new one written by the tool counts as
    // a leftover on Cancel.
    if (!s.remove.empty()) remove_file(s.remove);
    StepLeftovers leftovers(s.writes);
    int code = RunCaptured(s.command, static_cast<int>(shared.ShowSubProcs), ERROR_FILE);
    frame().waitcursor(false);
    if (BuildAborted || code != 0) {
        run.end();
        // The step's text goes before the errors are counted: the jump to
        // the first error may leave its own text there ("Not A Text File").
        if (!BuildAborted) frame().leftstatus("");
        RunOutcome ended = tool_ended(code, s.aborted, leftovers);
        // Only a Cancel gets the status text and warning here; tool_ended has already set the
        // status for errors.
        if (ended.end == RunEnd::aborted) {
            frame().leftstatus(RunStatus(ended));
            frame().warning(s.aborted);
        }
        return ended;
    }
    // The NoteMadeWith check is needed because PlanCompile can hand a project file whose name is
    // not a source of the kind being built.
    if (s.file) {
        s.file->OutOfDate = 0;
        std::uint16_t kind = s.kind == StepKind::compile ? KIND_C : KIND_ASM;
        if (kind == KIND_C ? iscsource(s.file->FileName) : isasmsource(s.file->FileName)) NoteMadeWith(*s.file, kind);
        frame().filenodes();
    }
    ClearErrors();
    // The window title reads, for example, "calc.h11 (Hex Conversion)".
    if (!s.show.empty()) frame().showtext(s.show, ReportTitle(current_project()->ExecName, s.title));
    return {};
}

// The end of a run: its outcome in the status bar, and what the objects
// were made with in the project's file.
int ended(const RunOutcome& outcome, int result) {
    // result passes through unchanged, so callers can return this call directly. Build records are
    // kept only when a real project exists.
    frame().middlestatus(RunStatus(outcome));
    if (ProjectRecord* p = real_project()) KeepBuildRecords(*p);
    return result;
}

}  // namespace

std::string ReportTitle(const std::string& file, const std::string& report) { return file + " (" + report + ")"; }

int RunPlan(const BuildPlan& plan) {
    // A plan that is only a message (no project) runs nothing.
    if (!plan.batch) {
        // A plan with batch false holds only message steps: each is shown as an error box if it is
        // an error and as a warning box otherwise, and nothing is written to the status bar.
        for (const PlanStep& s : plan.steps)
            s.kind == StepKind::error ? frame().error(s.title) : frame().warning(s.title);
        return 0;
    }
    // The flag is reset so that a Cancel from an earlier run does not end this one.
    BuildAborted = 0;
    Run run(plan);
    if (!run.start()) return ended({RunEnd::not_run}, 0);
    for (const PlanStep& s : plan.steps) {
        bool message = s.kind == StepKind::error || s.kind == StepKind::warning || s.kind == StepKind::skipped;
        RunOutcome outcome = run_step(run, s);
        // A message step ends the run with 0 even when its outcome is success.
        if (message || outcome.end != RunEnd::success) return ended(outcome, 0);
    }
    // Every step succeeded: the left field is cleared, the middle one reads "No Errors", and 1 is
    // returned.
    run.end();
    frame().leftstatus("");
    return ended({}, 1);
}

// Cancel at a save question stops the run before anything runs.
int BuildProject(bool build) {
    // A negative answer from savedocuments is a Cancel. With no project no question is asked, and
    // the plan is just the warning.
    if (real_project() && frame().savedocuments() < 0) return 0;
    return RunPlan(PlanBuild(build));
}

int LinkProject() {
    if (real_project() && frame().savedocuments() < 0) return 0;
    return RunPlan(PlanLink());
}

int CompileFile(const std::string& name) {
    frame().waitcursor(true);
    int ok = RunPlan(PlanCompile(name));
    frame().waitcursor(false);
    return ok;
}

namespace {

// A post-link tool run on one file: the temporary output it shows, and the
// error box when it fails.
int run_tool(const std::string& command, const std::string& file, const std::string& output, const char* report,
             const std::string& failed) {
    frame().waitcursor(true);
    if (!output.empty()) remove_file(output);
    BuildAborted = 0;
    // An empty output is skipped by StepLeftovers, so only the input file is watched in that case.
    StepLeftovers leftovers({file, output});
    int code = RunCaptured(command, static_cast<int>(shared.ShowSubProcs), ERROR_FILE);
    frame().waitcursor(false);
    // This error box depends only on the exit code; a Cancel that ends with code 0 shows no error
    // box here.
    if (code != 0) frame().error(failed);
    RunOutcome outcome = tool_ended(code, failed, leftovers);
    // Unlike a plan run, a single tool keeps no build records.
    frame().middlestatus(RunStatus(outcome));
    if (outcome.end != RunEnd::success) return 0;
    if (!output.empty()) frame().showtext(output, ReportTitle(file, report));
    return 1;
}

}  // namespace

// Unlike in PlanBuild, TESK.TMP is also removed before the run, because run_tool deletes any
// output it is given.
int RunTeskTool(const std::string& file) {
    const ToolBlock& b = current_project()->Tesk;
    return run_tool(TeskCommand(file, b), file, b.OutputFile.empty() ? "TESK.TMP" : "", "Object Inspector",
                    "File Inspection failed");
}

int RunPirnTool(const std::string& file) {
    const PirnOptions* o = options_of<PirnOptions>(current_project()->Pirn);
    return run_tool(PirnCommand(file, o), file, !o || o->OutputFile.empty() ? "PIRN.TMP" : "", "Hex Conversion",
                    "Conversion failed");
}

// Norvik and Tovan are given no temporary output, so nothing is shown after they succeed.
int RunNorvikTool(const std::string& file) {
    return run_tool(NorvikCommand(file, options_of<NorvikOptions>(current_project()->Norvik)), file, "",
                    "Absolute Lister", "Conversion failed");
}

int RunDremoTool(const std::string& file) {
    const DremoOptions* o = options_of<DremoOptions>(current_project()->Dremo);
    return run_tool(DremoCommand(file, o), file, !o || o->OutputFile.empty() ? "DREMO.TMP" : "",
                    "Debug Info Examiner", "Dremo failed");
}

int RunTovanTool(const std::string& file) {
    return run_tool(TovanCommand(file, options_of<TovanOptions>(current_project()->Tovan)), file, "",
                    "IEEE695 Conversion", "tovan failed ");
}

}  // namespace vesk
