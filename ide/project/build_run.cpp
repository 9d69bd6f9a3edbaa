#include "ide/project/build_run.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "ide/project/build_commands.h"
#include "ide/project/error_window.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/runner.h"
#include "support/file_save.h"

namespace vesk {

std::string ProgressCommandText(const std::string& command) {
    return command.size() >= 73 ? "..." + command.substr(command.size() - 72) : command;
}

namespace {

void remove_file(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(name, ec);
}

// What a run holds from its start to its end: the batch file and the box.
class Run {
public:
    explicit Run(const BuildPlan& plan) : plan_(plan) {}
    ~Run() { end(); }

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

    void write(const std::string& command) {
        if (!batch_) return;
        std::fputs(command.c_str(), batch_);
        std::fputc('\n', batch_);
        std::fflush(batch_);
    }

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

// A step run: 1 success, 0 ended (its message given).
int run_step(Run& run, const PlanStep& s) {
    if (s.kind == StepKind::error || s.kind == StepKind::warning || s.kind == StepKind::skipped) {
        run.end();
        if (!s.outcome.empty()) frame().middlestatus(s.outcome);
        if (s.kind == StepKind::error)
            frame().error(s.title);
        else if (s.kind == StepKind::warning)
            frame().warning(s.title);
        return 0;
    }
    if (s.file) s.file->Changed = 0;
    frame().waitcursor(true);
    run.write(s.command);
    frame().progressstep(s.title, ProgressCommandText(s.command));
    if (!s.status.empty()) frame().leftstatus(s.status);
    if (!s.remove.empty()) remove_file(s.remove);
    int code = RunCaptured(s.command, static_cast<int>(shared.ShowSubProcs), ERROR_FILE);
    frame().waitcursor(false);
    if (BuildAborted) {
        run.end();
        frame().warning(s.aborted);
        return 0;
    }
    if (code != 0) {
        run.end();
        // The step's text goes before the errors are counted: the jump to
        // the first error may leave its own text there ("Not A Text File").
        frame().leftstatus("");
        if (code > 0) CountErrors();
        return 0;
    }
    if (s.file) {
        s.file->OutOfDate = 0;
        frame().filenodes();
    }
    ClearErrors();
    if (!s.show.empty()) frame().showtext(s.show, ReportTitle(current_project()->ExecName, s.title));
    return 1;
}

}  // namespace

std::string ReportTitle(const std::string& file, const std::string& report) { return file + " (" + report + ")"; }

int RunPlan(const BuildPlan& plan) {
    // A plan that is only a message (no project) runs nothing.
    if (!plan.batch) {
        for (const PlanStep& s : plan.steps)
            s.kind == StepKind::error ? frame().error(s.title) : frame().warning(s.title);
        return 0;
    }
    BuildAborted = 0;
    Run run(plan);
    if (!run.start()) return 0;
    for (const PlanStep& s : plan.steps)
        if (!run_step(run, s)) return 0;
    if (plan.steps.empty()) return 0;
    run.end();
    frame().leftstatus("");
    return 1;
}

// Cancel at a save question stops the run before anything runs.
int BuildProject(bool build) {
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
    int code = RunCaptured(command, static_cast<int>(shared.ShowSubProcs), ERROR_FILE);
    frame().waitcursor(false);
    if (code != 0) {
        frame().error(failed);
        if (code > 0) CountErrors();
        return 0;
    }
    ClearErrors();
    if (!output.empty()) frame().showtext(output, ReportTitle(file, report));
    return 1;
}

}  // namespace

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
