// Running a build: the steps of a plan one after the other through the
// runner, each command line also written to VESKBLD.BAT, the progress box
// shown through the frame, the first failing step ending the run, and
// "VESK.ERR" counted by the error window when a tool reports errors.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ide/project/build_plan.h"

namespace vesk {

inline const char* const BATCH_FILE = "VESKBLD.BAT";

// How a run ended, and what the middle field of the status bar says of it
// (the one place that decides it, for every run: Make, Build, Link,
// Compile and the tools of the tool tree):
//   success      "No Errors"
//   errors       the count of "#error" lines, as CountErrors says it
//   not_run      "Not Run"
//   aborted      the warning of the step cancelled ("BUILD Aborted",
//                "Command Aborted", "User Filter Aborted")
//   not_linked   "Not Linked"
struct RunOutcome {
    RunEnd end = RunEnd::success;
    std::string aborted;      // the cancelled step's warning
    std::int32_t errors = 0;  // the "#error" lines counted
};
inline const char* const NOT_LINKED = "Not Linked";
inline const char* const NOT_RUN = "Not Run";
std::string RunStatus(const RunOutcome& outcome);

// What a cancelled step leaves: the files beside the ones it writes that
// are named after them ("slow.ir", ".slow.os.<host>-<pid>-<n>~" beside
// "slow.c": a compile driver's intermediates, a save's temporary) and
// appeared while it ran. Noted before the step; removed after a Cancel,
// when the tool was ended before it could remove them itself.
class StepLeftovers {
public:
    explicit StepLeftovers(const std::vector<std::string>& writes);
    void remove_new() const;

private:
    struct Watched {
        std::string folder;  // "" for the current one
        std::string stem;    // the name without its extension
        std::set<std::string> before;
    };
    std::vector<Watched> watched_;
    static std::set<std::string> named_after(const Watched& w);
};

// The command text of a progress box: a line of 73 characters or more
// shows as "..." and its last 72 characters.
std::string ProgressCommandText(const std::string& command);

// The title of the window that shows a tool's temporary output: the file
// the tool ran on and the report it is ("calc.h11 (Object Inspector)").
std::string ReportTitle(const std::string& file, const std::string& report);

// Runs a plan: 1 when every step succeeded.
int RunPlan(const BuildPlan& plan);

// Make (build = 0) or Build (build = 1) of the current project.
int BuildProject(bool build);
// The link step alone.
int LinkProject();
// Compiles or assembles one file.
int CompileFile(const std::string& name);

// The post-link tools run on one file from the tool tree, with the
// project's own tool blocks: 1 on success.
int RunTeskTool(const std::string& file);
int RunPirnTool(const std::string& file);
int RunNorvikTool(const std::string& file);
int RunDremoTool(const std::string& file);
int RunTovanTool(const std::string& file);

}  // namespace vesk
