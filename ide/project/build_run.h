// Running a build: the steps of a plan one after the other through the
// runner, each command line also written to VESKBLD.BAT, the progress box
// shown through the frame, the first failing step ending the run, and
// "VESK.ERR" counted by the error window when a tool reports errors.
#pragma once

#include <string>

#include "ide/project/build_plan.h"

namespace vesk {

inline const char* const BATCH_FILE = "VESKBLD.BAT";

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
